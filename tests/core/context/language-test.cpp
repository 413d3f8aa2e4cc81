// Interface languages: by index, by code, by identifier and by help-file name.
#include "context-fixture.h"
#include "core/model/language.h"
#include "platform/registry.h"

namespace voxt::test {
namespace {

// The index range has gaps: 19 and 22 have no row, yet 21 does, so an index has to be checked with
// ResIsLanguageIndex and not against the highest number. A lookup that finds nothing falls back to
// "us", which is row 1.
TEST(Language, ByIndexAndByCode) {
  EXPECT_EQ(VxView(ResLanguageCodeForIndex(15)), u"ru");
  EXPECT_EQ(VxView(ResLanguageCodeForIndex(19)), u"us");  // no such row
  EXPECT_EQ(VxView(ResLanguageCodeForIndex(22)), u"us");
  EXPECT_EQ(ResIsLanguageIndex(21), 1);
  EXPECT_EQ(ResIsLanguageIndex(19), 0);
  // Codes are matched without regard to case; an unknown or null code gives 1, the same answer as
  // a true match on "us".
  EXPECT_EQ(ResLanguageIndexOfCode(u"RU"), 15);
  EXPECT_EQ(ResLanguageIndexOfCode(u"xx"), 1);
  EXPECT_EQ(ResLanguageIndexOfCode(nullptr), 1);
  const WCHAR* own = ResLanguageCodeOf(u"US");
  EXPECT_EQ(VxView(own), u"us");
  EXPECT_EQ(own, ResLanguageCodeForIndex(1));  // the table's own text
  EXPECT_EQ(VxView(ResLanguageCodeOf(nullptr)), u"us");
  int rows = 0;
  // The table carries no count. A row with index -1 ends it, and walks like this one depend on
  // that row.
  for (const LanguageEntry* e = ResGetLanguageTable(); e->index != -1; ++e) ++rows;
  EXPECT_EQ(rows, 21);
}

TEST(Language, IdentifierByTheIndexLowByte) {
  uint16_t sub = 99;
  EXPECT_EQ(ResGetLanguageId(16, &sub), 4);
  EXPECT_EQ(sub, 2);
  EXPECT_EQ(ResGetLanguageId(1, &sub), 9);
  EXPECT_EQ(sub, 0);
  EXPECT_EQ(ResGetLanguageId(0x100 | 17, &sub), 4);  // only the low byte counts
  EXPECT_EQ(sub, 1);
  // Unlike the code lookup, a missing row does not fall back here: "us" would have given 9.
  EXPECT_EQ(ResGetLanguageId(19, &sub), 0);
  EXPECT_EQ(ResGetLanguageId(0, nullptr), 17);
}

// The language is the two letters before the extension, in either case: QD41Egm gives gm. A dot in
// a folder name must not be taken for the extension, and a name with fewer than two letters there
// gets row 1.
TEST(Language, FromFileNames) {
  struct Case {
    const WCHAR* name;
    int16_t index;
    const char16_t* code;
  } cases[] = {
      {u"QD41Egm.chm", 4, u"gm"}, {u"x\\y.z\\QD41EFR.CHM", 6, u"fr"}, {u"abc.chm", 1, u"us"},
      {u"g.chm", 1, u"us"},       {u"x\\g.chm", 1, u"us"},             {u"nodot", 1, u"us"},
      {u".chm", 1, u"us"},        {nullptr, 1, u"us"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name ? VxWideToUtf8(c.name) : "null");
    EXPECT_EQ(ResLanguageIndexFromFileName(c.name), c.index);
    EXPECT_EQ(VxView(ResLanguageCodeFromFileName(c.name)), c.code);
  }
}

TEST_F(ContextTest, HelpLanguageFromPrinterDataAndTheItem) {
  DriverContext* ctx = Create(0);
  ASSERT_NE(ctx, nullptr);
  EXPECT_EQ(ResGetHelpLanguageIndex(ctx), 1);  // no "HelpFileName"
  EXPECT_EQ(VxView(ResGetHelpLanguageCode(ctx)), u"us");
  std::u16string help = u"QD41Efr.chm";
  SysSetPrinterDataTyped(printer, help.c_str(), static_cast<DWORD>((help.size() + 1) * 2), REG_SZ, u"HelpFileName");
  EXPECT_EQ(ResGetHelpLanguageIndex(ctx), 6);
  EXPECT_EQ(VxView(ResGetHelpLanguageCode(ctx)), u"fr");
  // Item 169 holds the interface language as a table index, 4 being gm. The help language read
  // above came from the printer data instead, so the two can differ.
  ItemSetValue(ctx, 169, 4);
  EXPECT_EQ(VxView(ResGetLanguageCode(ctx)), u"gm");
  EXPECT_EQ(VxView(IniGetLanguageSection(ctx)), u"gm");
  EXPECT_EQ(VxView(IniGetPrinterSection(ctx)), u"P1");
  CtxDestroy(ctx, kCtxFreeNow);
}

}  // namespace
}  // namespace voxt::test
