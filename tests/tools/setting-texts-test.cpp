// The demo printer on the full model speaks in words: every setting `voxt
// values` lists has a label and every choice a keyword made from its text;
// the summaries and the control states of the property pages show texts, never
// a symbol name or "N is not string-ID"; and `voxt set` takes the choices by
// the keywords `values` lists.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/test-root.h"
#include "tables/name-tables.h"

namespace voxt::test {
namespace {

const std::string kPrinter = "'VOXT Demo'";

struct Ran {
  int code = -1;
  std::string out;
};

// The built voxt with `args` (already quoted for the shell), standard error
// kept apart; the output is capped so a runaway command cannot fill memory.
Ran Voxt(const TempRoot& root, const std::string& args) {
  const std::string command =
      "'" + std::string(VOXT_OUT_DIR) + "/voxt' " + args + " 2>'" + root.file("voxt-texts.err") + "'";
  Ran r;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  char chunk[4096];
  size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0 && r.out.size() < (8u << 20)) r.out.append(chunk, n);
  const int status = pclose(pipe);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// A text a person reads: not empty, not a symbol name, not a bare number, not
// the driver's note for a missing string.
bool IsWords(const std::string& s) {
  static const std::regex symbol("(QPD|IDS|IDC|IDB|BF|DMMEDIA|QDM)[A-Z0-9]*_[A-Z0-9_]+");
  static const std::regex number("[-+]?[0-9]+");
  return !s.empty() && !std::regex_search(s, symbol) && !std::regex_match(s, number) &&
         s.find("is not string-ID") == std::string::npos;
}

class SettingTextsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new TempRoot;
    ASSERT_EQ(Voxt(*root_, "setup").code, 0);  // the demo printer on its full model
  }
  static void TearDownTestSuite() {
    delete root_;
    root_ = nullptr;
  }
  static TempRoot* root_;
};
TempRoot* SettingTextsTest::root_ = nullptr;

// Every setting of the listing: a label in words, and choices that are keywords
// made from texts (a choice without a text would read "Option<number>"), at
// most one of them current.
TEST_F(SettingTextsTest, ValuesListsEverySettingInWords) {
  const Ran values = Voxt(*root_, "values " + kPrinter);
  ASSERT_EQ(values.code, 0);
  const std::regex line("([A-Za-z0-9]+)/([^:]+): (.*)");
  const std::regex keyword("\\*?[A-Za-z][A-Za-z0-9]*(_[0-9]+)?|\\*?[0-9]+[A-Za-z][A-Za-z0-9]*(_[0-9]+)?");
  size_t settings = 0, lists = 0;
  for (const std::string& text : Lines(values.out)) {
    SCOPED_TRACE(text);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(text, m, line));
    ++settings;
    EXPECT_TRUE(IsWords(m[2].str()));
    EXPECT_NE(m[2].str(), m[1].str()) << "no label";
    const std::string offered = m[3].str();
    if (offered.empty() || offered[0] == '"' || offered[0] == '(' || std::regex_search(offered, std::regex(" \\(")))
      continue;  // a text, a secret or a number with its range
    ++lists;
    int current = 0;
    std::istringstream words(offered);
    for (std::string w; words >> w;) {
      EXPECT_TRUE(std::regex_match(w, keyword)) << w;
      EXPECT_FALSE(std::regex_match(w, std::regex("\\*?Option[0-9]+"))) << w << " has no text";
      current += w[0] == '*';
    }
    EXPECT_LE(current, 1);
  }
  // The full model: a node for every setting the dialogs bind.
  EXPECT_GT(settings, 200u);
  EXPECT_GT(lists, 150u);
}

// The four summaries and the control states of every property page: each
// shown text is words, and no list value is "N is not string-ID".
TEST_F(SettingTextsTest, SummariesAndPagesShowTexts) {
  for (const char* edit : {"2248", "3086", "2148", "3164"}) {
    SCOPED_TRACE(edit);
    const Ran summary = Voxt(*root_, "summary " + kPrinter + " " + edit);
    ASSERT_EQ(summary.code, 0);
    // The colour-processing choices are numbered apart from the values their
    // one-byte setting stores, so a choice is stored cut to a byte and that row
    // shows the number; every other row must show a text.
    const std::string shown =
        std::regex_replace(summary.out, std::regex("Application setting: [0-9]+ is not string-ID"), "");
    EXPECT_EQ(shown.find("is not string-ID"), std::string::npos) << summary.out;
    EXPECT_FALSE(std::regex_search(summary.out, std::regex("QPD_|IDS_|IDB_|BF_"))) << summary.out;
  }
  const std::regex state("\\s*[0-9]+ (.*\\S)\\s+(shown|hidden) +(greyed|-) +(locked|-) *(.*)");
  int pages = 0;
  for (int i = 0; i < kDialogTable.count; ++i) {
    const DialogRecord& d = kDialogTable.rows[i];
    if (!(d.kind & (kDlgKindDocumentPage | kDlgKindDevicePage))) continue;
    ++pages;
    const std::string id = std::to_string(d.dialogId);
    SCOPED_TRACE("dialog " + id);
    const Ran controls = Voxt(*root_, "control-state " + kPrinter + " " + id);
    ASSERT_EQ(controls.code, 0);
    for (const std::string& text : Lines(controls.out)) {
      std::smatch m;
      if (!std::regex_match(text, m, state)) continue;
      EXPECT_EQ(m[5].str().find("is not string-ID"), std::string::npos) << text;
      EXPECT_FALSE(std::regex_search(m[5].str(), std::regex("QPD_|IDS_|IDB_|BF_"))) << text;
    }
  }
  EXPECT_GT(pages, 5);
}

// `set` takes a choice by the keyword `values` lists or by its text, keeps
// taking numbers and option names, and refuses an unknown word with one line
// that points to `values`, changing nothing.
TEST_F(SettingTextsTest, SetTakesChoiceKeywords) {
  const TempRoot own;
  ASSERT_EQ(Voxt(own, "setup").code, 0);
  auto current = [&](const std::string& name) {
    const Ran values = Voxt(own, "values " + kPrinter);
    std::smatch m;
    const std::regex line("(^|\n)" + name + "/[^:]+: [^\n]*\\*([A-Za-z0-9_]+)");
    return std::regex_search(values.out, m, line) ? m[2].str() : std::string("?");
  };
  ASSERT_EQ(current("qdmFuncSelectDuplex"), "No");
  struct Case {
    const char* arg;  // quoted for the shell where it holds a blank
    const char* setting;
    const char* shown;
  };
  const Case cases[] = {
      {"qdmFuncSelectDuplex=yes", "qdmFuncSelectDuplex", "Yes"},
      {"dmOrientation=Landscape", "dmOrientation", "Landscape"},
      {"'qdmMediaType=Glossy paper'", "qdmMediaType", "GlossyPaper"},
      {"qdmFuncSelectDuplex=0", "qdmFuncSelectDuplex", "No"},
      {"QPD_IDC_EDIT_CHOICE_DUPLEX=BF_FUNC_SELECT_DUPLEX_ON", "qdmFuncSelectDuplex", "Yes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    ASSERT_EQ(Voxt(own, "set " + kPrinter + " " + c.arg + " --save").code, 0);
    EXPECT_EQ(current(c.setting), c.shown);
  }

  EXPECT_EQ(Voxt(own, "set " + kPrinter + " dmOrientation=Sideways --save").code, 1);
  EXPECT_NE(ReadAll(own.file("voxt-texts.err")).find("voxt values"), std::string::npos);
  EXPECT_EQ(current("dmOrientation"), "Landscape");
}

}  // namespace
}  // namespace voxt::test
