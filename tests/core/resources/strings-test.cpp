// Resource strings on the sample model: the bundle of the interface language,
// plain and decorated strings, cuts at the buffer, labels of sizes, trays,
// units and ranges, number texts and the bitmap-file check.
#include <cstring>

#include "core/model/context-modules.h"
#include "core/model/item-option.h"
#include "core/model/item-text.h"
#include "core/model/module-events.h"
#include "core/model/res-strings.h"
#include "platform/lfile.h"
#include "resources-fixture.h"
#include "tables/item-ids.h"

namespace voxt::test {
namespace {

class StringsTest : public ResourcesTest {
 protected:
  std::u16string Load(uint32_t id, bool decorate = true, uint32_t capacity = 256) {
    std::vector<WCHAR> buf(capacity + 1, u'#');
    ResLoadString(ctx, id, buf.data(), capacity, decorate ? 1 : 0);
    EXPECT_EQ(buf[capacity], u'#') << "wrote past the buffer";
    return std::u16string(buf.data());
  }
  void SetText(uint32_t item, const char16_t* text) { ItemWriteText(ctx, ItemFindById(ctx, item), text); }
  void Metric(bool metric) { ItemSetValue(ctx, kItemQdmDspUnit, metric ? 0 : 1); }
  // After the bundle is loaded, a language that writes a decimal comma.
  void DecimalComma() {
    ASSERT_NE(ResLoadLanguageDll(ctx), nullptr);
    ItemSetValue(ctx, kItemQdmLanguageID, 4);
  }
};

TEST_F(StringsTest, PlainAndDecoratedTrayLabels) {
  SetText(kItemWdmPrintPostTray1Name + 4, u"Letters");
  EXPECT_EQ(Load(2), u"Tray 1");  // no decoration row
  EXPECT_EQ(Load(33, false), u"Output tray 5");
  EXPECT_EQ(Load(33), u"Output tray 5:Letters");
  EXPECT_EQ(Load(817), u"Finisher tray 5:Letters");
  EXPECT_EQ(Load(50021), u"Stacker tray 5:Letters");
  // A number the bundle does not hold reads empty, and is still decorated.
  EXPECT_EQ(Load(9999), u"");
  ItemSetModelValue(ctx, kItemWdmPrintPostTray1Name, 2);  // a text item takes the string
  WCHAR text[32];
  ItemReadText(ctx, ItemFindById(ctx, kItemWdmPrintPostTray1Name), text, 32);
  EXPECT_EQ(VxView(text), u"Tray 1");
}

TEST_F(StringsTest, CutAtTheBuffer) {
  SetText(kItemWdmPrintPostTray1Name, u"Letters");
  EXPECT_EQ(Load(11, true, 6), u"Large");               // 5 characters and the terminator
  EXPECT_EQ(Load(29, true, 16), u"Output tray 1:L");    // the decoration is cut too
  EXPECT_EQ(Load(153, true, 2), u"m");
  EXPECT_EQ(Load(752, true, 14), u"Custom size (");
  EXPECT_EQ(Load(2, true, 1), u"");
  WCHAR untouched = u'#';
  ResLoadString(ctx, 2, &untouched, 0, 1);  // no room at all: nothing written
  EXPECT_EQ(untouched, u'#');
}

TEST_F(StringsTest, WithoutTheBundleEverythingIsEmptyAndTheLoadIsRetried) {
  std::filesystem::remove(BundlePath());
  Recreate();
  SetText(kItemWdmPrintPostTray1Name, u"Letters");
  EXPECT_EQ(Load(29), u"");  // not decorated either
  EXPECT_EQ(ctx->languageLibrary, nullptr);
  InstallBundle(ReadAll(std::string(VOXT_OUT_DIR) + "/QD41E1US.so"));
  EXPECT_EQ(Load(29), u"Output tray 1:Letters");
  // The language in force at the first request keeps its bundle.
  ItemSetValue(ctx, kItemQdmLanguageID, 4);
  EXPECT_EQ(Load(2), u"Tray 1");
  ResFreeLanguageDlls(ctx);
  EXPECT_EQ(ctx->languageLibrary, nullptr);
  EXPECT_EQ(Load(2), u"");  // now the German bundle is asked for, and there is none
}

TEST_F(StringsTest, UnitNamesFollowTheDisplayUnit) {
  Metric(true);
  EXPECT_EQ(Load(153), u"mm");
  EXPECT_EQ(Load(154), u"mm");  // the current unit, whichever was asked for
  EXPECT_EQ(Load(154, false), u"in");
  Metric(false);
  EXPECT_EQ(Load(153), u"in");
}

TEST_F(StringsTest, CustomSizeLabels) {
  // 8.5 x 11 inch.
  ItemSetOptionId(ctx, kItemQdmPaperFreeSizeWidth, 10200);
  ItemSetOptionId(ctx, kItemQdmPaperFreeSizeLength, 13200);
  ItemSetOptionId(ctx, kItemQdmPrintFreeSizeWidth, 4800);
  ItemSetOptionId(ctx, kItemQdmPrintFreeSizeLength, 6000);
  Metric(true);
  EXPECT_EQ(Load(752), u"Custom size (215.9 x 279.4mm)");
  EXPECT_EQ(Load(13383), u"Custom print size (101.6 x 127.0mm)");
  Metric(false);
  EXPECT_EQ(Load(13379), u"Custom paper size (8.50 x 11.00in)");
  EXPECT_EQ(Load(753), u"Print custom size (4.00 x 5.00in)");
  DecimalComma();
  EXPECT_EQ(Load(752), u"Custom size (8,50 x 11,00in)");
}

TEST_F(StringsTest, FreeSizeLabels) {
  FreeSizeRecord r{};
  std::strcpy(r.name, "No.5 sheet");
  r.width = 9921;  // 210 x 297 mm, rounded up to whole 0.1 mm
  r.length = 14031;
  WCHAR buf[64];
  Metric(true);
  ResFormatFreeSizeLabel(ctx, r, buf, 64);
  EXPECT_EQ(VxView(buf), u"No.5 sheet(210.0 x 297.0mm)");
  // The manual tray's limits hold the dimensions: width at most 14408.
  r.tray = 4;
  r.orientation = 1;
  r.width = 20000;
  ResFormatFreeSizeLabel(ctx, r, buf, 64);
  EXPECT_EQ(VxView(buf), u"No.5 sheet(305.0 x 297.0mm)");
  // A decimal comma only after the "(": the name keeps its full stop.
  DecimalComma();
  ResFormatFreeSizeLabel(ctx, r, buf, 64);
  EXPECT_EQ(VxView(buf), u"No.5 sheet(305,0 x 297,0mm)");
  // A name that fills its field is read as 63 characters, and the label stops at the buffer.
  std::memset(r.name, 'x', sizeof r.name);
  ResFormatFreeSizeLabel(ctx, r, buf, 20);
  EXPECT_EQ(VxView(buf), std::u16string(19, u'x'));
}

TEST_F(StringsTest, RangeTexts) {
  Metric(true);
  ctx->dialogId = 1017;
  ItemSetValue(ctx, kItemWdmFreeSizeTray, 4);
  ItemSetValue(ctx, kItemWdmFreeSizeOrient, 1);
  EXPECT_EQ(Load(13273), u"Length (139.7 - 600)");
  EXPECT_EQ(Load(13276), u"Enter a width from 100 to 305.");
  // Dialog 1041 reads the paper or the print custom size's tray by item 1048.
  ctx->dialogId = 1041;
  ItemSetValue(ctx, kItemQdmPrintFreeSizeTray, 4);
  ItemSetValue(ctx, kItemQdmPrintFreeSizeOrient, 2);
  EXPECT_EQ(Load(13273), u"Length (139.7 - 305)");
  ItemSetValue(ctx, kItemWdmInputFreeSizeType, 1);  // the paper size's tray 0 has no limits
  EXPECT_EQ(Load(13273), u"Length (0 - 0)");
  ctx->dialogId = 0;
  Metric(false);
  EXPECT_EQ(Load(13275), u"Width (0.00 - 0.00)");

  // Range ends as shown: metric drops a ".0".
  Metric(true);
  for (auto [value, text] : {std::pair{900, u"90"}, {2975, u"297.5"}, {0, u"0"}}) {
    WCHAR buf[16];
    ResFormatRangeValue(ctx, value, buf, 16);
    EXPECT_EQ(VxView(buf), text) << value;
  }
}

TEST_F(StringsTest, ABundleTextIsNeverAFormat) {
  InstallBundle(StringBundle({{13273, u"%n%d %ls %s%% %s %s"}, {153, u"mm"}}));
  Recreate();
  ctx->dialogId = 0;
  EXPECT_EQ(Load(13273), u"%n%d %ls 0% 0 %s");
}

// A feature module answers event 16 with its text, at most the capacity it is given.
uint32_t WriteModuleText(DriverContext*, uint32_t event, void* parameter, void*) {
  if (event != kModEventModuleText) return 0;
  auto* request = static_cast<ResModuleTextRequest*>(parameter);
  if (request->id != 566) return 0;
  const std::u16string text = u"Stamp from the module";
  VxWideCopy(request->buffer, request->capacity, text);
  return 1;
}

TEST_F(StringsTest, FeatureModuleTexts) {
  ASSERT_NE(ctx->work->modules, nullptr);
  ASSERT_GT(ctx->work->modules->count, 0);
  FeatureModule& first = ctx->work->modules->rows[0];
  auto* saved = first.event;
  first.event = WriteModuleText;
  EXPECT_EQ(Load(566), u"Stamp from the module");
  EXPECT_EQ(Load(566, true, 6), u"Stamp");
  EXPECT_EQ(Load(565), u"");  // the profile list answers: entry 0, none stored
  first.event = saved;
}

TEST_F(StringsTest, FixedPointTexts) {
  struct Case {
    int32_t value;
    uint32_t scale;
    bool signedItem;
    const char16_t* text;
  };
  for (const Case& c : {Case{12345, 10000, false, u"1.2345"}, Case{-15, 10, true, u"-1.5"}, Case{5, 100, false, u"0.05"},
                        Case{7, 1000, false, u"0.007"}, Case{42, 1, false, u"42"}, Case{123, 100000, false, u"123"},
                        Case{INT32_MIN, 10, true, u"-214748364.8"}}) {
    ctx->work->signedEditItem = c.signedItem ? 89 : 0;
    WCHAR buf[32];
    ResFormatFixedPoint(buf, 32, c.scale, c.value, ctx);
    EXPECT_EQ(VxView(buf), c.text) << c.value << "/" << c.scale;
  }
  WCHAR small[4];
  ResFormatFixedPoint(small, 4, 100, 12345, ctx);
  EXPECT_EQ(VxView(small), u"123");
  ItemSetValue(ctx, kItemQdmLanguageID, 6);
  ResFormatFixedPoint(small, 4, 10, 15, ctx);
  EXPECT_EQ(VxView(small), u"1,5");
}

TEST(DecimalComma, OnlyAfterTheLastParenthesis) {
  for (auto [in, out] : {std::pair{u"1.5 (2.5)", u"1.5 (2,5)"}, {u"a.b.c", u"a,b,c"}, {u"(1.5) (2.5", u"(1.5) (2,5"},
                         {u"", u""}, {u"x(", u"x("}}) {
    std::u16string s = in;
    ResApplyDecimalComma(s.data());
    EXPECT_EQ(s, out) << VxWideToUtf8(in);
  }
  ResApplyDecimalComma(nullptr);
}

TEST_F(StringsTest, DecorationTableRows) {
  int rows = 0;
  for (const ResDecorationRow* r = ResGetDecorationTable(); r->id != 0; ++r) ++rows;
  EXPECT_EQ(rows, kResDecorationRows);
}

TEST_F(StringsTest, BitmapFileCheck) {
  auto file = [&](const std::string& name, const std::string& bytes) {
    WriteAll(Host(u"C:\\pics\\" + VxUtf8ToWide(name)), bytes);
    return u"C:\\pics\\" + VxUtf8ToWide(name);
  };
  std::filesystem::create_directories(Host(u"C:\\pics"));
  std::string header(14, 'B');
  const std::u16string good = file("good.bmp", header + std::string("\x28\0\0\0rest", 8));
  HFILE f = 0;
  EXPECT_EQ(SysOpenBitmapFile(good.c_str(), &f), 1);
  ASSERT_NE(f, HFILE_ERROR);
  char rest[4];
  EXPECT_EQ(_lread(f, rest, 4), 4u);  // left open after the size field
  EXPECT_EQ(std::string(rest, 4), "rest");
  EXPECT_EQ(_lclose(f), 0);
  for (const std::u16string& bad :
       {file("core.bmp", header + std::string("\x0c\0\0\0", 4)), file("short.bmp", header + "\x28"),
        std::u16string(u"C:\\pics\\missing.bmp"), u"C:\\pics\\" + std::u16string(300, u'a') + u".bmp"}) {
    f = 0;
    EXPECT_EQ(SysOpenBitmapFile(bad.c_str(), &f), 0) << VxWideToUtf8(bad).substr(0, 40);
    EXPECT_EQ(f, HFILE_ERROR);
  }
  EXPECT_EQ(SysOpenBitmapFile(good.c_str(), nullptr), 0);
}

}  // namespace
}  // namespace voxt::test
