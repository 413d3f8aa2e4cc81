// The demo printer's defaults are a fixed point: straight after `voxt setup`
// (the full model), closing either sheet with OK, merging the printer's own
// default DEVMODE, loading the stored settings and a query handle's first set
// change nothing but what was asked for.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/test-root.h"
#include "voxt-run.h"

namespace voxt::test {
namespace {

const std::string kPrinter = "VOXT Demo";

// The lines of a change list that name a changed setting ("  ITEM NAME WAS -> NOW"),
// session flags left out.
std::string ChangedSettings(const std::string& out) {
  std::string lines;
  const std::regex changed("^  [0-9]+ +.* -> .*$");
  size_t from = 0;
  while (from < out.size()) {
    size_t to = out.find('\n', from);
    if (to == std::string::npos) to = out.size();
    const std::string line = out.substr(from, to - from);
    if (std::regex_match(line, changed) && line.find("(session flag)") == std::string::npos) lines += line + "\n";
    from = to + 1;
  }
  return lines;
}

class DemoDefaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const Outcome setup = Voxt(root_, {"setup"});
    ASSERT_EQ(setup.code, 0) << setup.err;
  }
  Outcome Run(const std::vector<std::string>& args) { return Voxt(root_, args); }

  TempRoot root_;
};

// OK on the document sheet, then on the device sheet, then on the document
// sheet again: no setting changes, the trays the device named none for
// included; a session flag is shown by its name.
TEST_F(DemoDefaultsTest, SheetsClosedWithOkChangeNothing) {
  for (const char* kind : {"document", "device", "document"}) {
    SCOPED_TRACE(kind);
    const Outcome o = Run({"sheet", kPrinter, kind, "--ok"});
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(ChangedSettings(o.out), "") << o.out;
    if (std::string(kind) == "document") {
      EXPECT_NE(o.out.find("no setting changed"), std::string::npos) << o.out;
    }
    EXPECT_EQ(o.out.find("  ? "), std::string::npos) << o.out;
  }
}

// The printer's own default DEVMODE merged back, and the stored settings
// loaded, report no change.
TEST_F(DemoDefaultsTest, MergeAndLoadOfTheDefaultsChangeNothing) {
  const Outcome exported = Run({"query", kPrinter, "devmode", "--out", "C:\\_voxt\\default.dm"});
  ASSERT_EQ(exported.code, 0) << exported.err;
  const Outcome merged = Run({"devmode", kPrinter, "--merge", "C:\\_voxt\\default.dm"});
  ASSERT_EQ(merged.code, 0) << merged.err;
  EXPECT_NE(merged.out.find("merged: 0 settings changed"), std::string::npos) << merged.out;

  ASSERT_EQ(Run({"sheet", kPrinter, "document", "--ok"}).code, 0);
  const Outcome loaded = Run({"store", kPrinter, "load"});
  ASSERT_EQ(loaded.code, 0) << loaded.err;
  EXPECT_NE(loaded.out.find("loaded: 0 items changed"), std::string::npos) << loaded.out;
}

// A setting saved with `set --save` stays as saved: the sheet's OK changes
// nothing (collation included), and the query library's first set reports
// only the status it was asked to change.
TEST_F(DemoDefaultsTest, SavedSettingAndFirstQuerySetStayPut) {
  const Outcome duplex = Run({"set", kPrinter, "qdmFuncSelectDuplex=1", "--save"});
  ASSERT_EQ(duplex.code, 0) << duplex.err;
  const Outcome sheet = Run({"sheet", kPrinter, "document", "--ok"});
  ASSERT_EQ(sheet.code, 0) << sheet.err;
  EXPECT_EQ(ChangedSettings(sheet.out), "") << sheet.out;

  const Outcome set = Run({"query", kPrinter, "set", "6", "orientation=2"});
  ASSERT_EQ(set.code, 0) << set.err;
  const std::string reported = LineWith(set.out, "changed statuses");
  EXPECT_TRUE(std::regex_match(reported, std::regex("changed statuses +(none reported|6)"))) << set.out;
}

}  // namespace
}  // namespace voxt::test
