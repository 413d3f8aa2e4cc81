// Paper sizes (statuses 7, 8) and the query interface's watermark (16, 17):
// the C program drives them through the exports on a model that offers a
// custom output size, free-size orientations and the watermark function; the
// linked library shows what the exports cannot reach (the custom document
// size, which the item catalogue's paper list does not hold, the inch unit,
// the settings left as they were).
#include <cstring>
#include <string>
#include <vector>

#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/units.h"
#include "core/settings/lists.h"
#include "core/settings/public-fields.h"
#include "handle-fixture.h"
#include "query/api/status-engine.h"
#include "query/api/status-handlers.h"
#include "query/api/status-paper.h"
#include "query/api/status-watermark.h"
#include "tables/item-ids.h"
#include "tables/item-template.h"

namespace voxt::test {
namespace {

// The sample model with a custom output size of 4 to 12 inches by 4 to 20
// inches, both free-size orientations, the paper's own size as output size,
// the watermark function and its order choice.
std::string PaperWatermarkModel() {
  std::string m = voxt::sample::ReadSampleModel();
  const std::string printSize = "*QPD_IDC_PRESET_CHOICE_PRINTSIZE IDS_PAPERSIZE_28: \"\"\n";
  size_t at = m.find(printSize);
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos)
    m.insert(at + printSize.size(),
             "*QPD_IDC_PRESET_CHOICE_PRINTSIZE IDS_OUTPAPERSIZE_448: \"\"\n"
             "*QPD_IDC_PRESET_CHOICE_PRINTSIZE IDS_PAPERSIZE_1024: \"\"\n");
  // The custom document size, for the tests that give item 8 a list with it.
  const std::string paper = "*QPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_FREESIZE: \"CUSTOM\"\n";
  at = m.find(paper);
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos)
    m.insert(at + paper.size(), "*QPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_OUTPAPERSIZE_256: \"CUSTOM\"\n");
  m += R"(
*OpenUI *QPD_RADIOLIST_19: PickOne
*DefaultQPD_RADIOLIST_19: IDC_PAPER_FREE_SIZE_ORIENT_1
*QPD_RADIOLIST_19 IDC_PAPER_FREE_SIZE_ORIENT_1: ""
*QPD_RADIOLIST_19 IDC_PAPER_FREE_SIZE_ORIENT_2: ""
*CloseUI: *QPD_RADIOLIST_19

*OpenUI *QPD_PrintFreeSizeWidth: Numeric
*NumericValue: 0 "4 4800 4800 14400 0 0 1 1"
*CloseUI: *QPD_PrintFreeSizeWidth

*OpenUI *QPD_PrintFreeSizeLength: Numeric
*NumericValue: 0 "4 4800 4800 24000 0 0 1 1"
*CloseUI: *QPD_PrintFreeSizeLength

*OpenUI *QPD_PrintFreeSizeOrient: PickOne
*DefaultQPD_PrintFreeSizeOrient: IDS_PRINT_FREE_SIZE_ORIENT_1
*QPD_PrintFreeSizeOrient IDS_PRINT_FREE_SIZE_ORIENT_1: ""
*QPD_PrintFreeSizeOrient IDS_PRINT_FREE_SIZE_ORIENT_2: ""
*CloseUI: *QPD_PrintFreeSizeOrient

*OpenUI *QPD_IDC_EDIT_CHOICE_STAMP: PickOne
*DefaultQPD_IDC_EDIT_CHOICE_STAMP: BF_FUNC_SELECT_WATER_MARK_OFF
*QPD_IDC_EDIT_CHOICE_STAMP BF_FUNC_SELECT_WATER_MARK_OFF: ""
*QPD_IDC_EDIT_CHOICE_STAMP BF_FUNC_SELECT_WATER_MARK_ON: ""
*CloseUI: *QPD_IDC_EDIT_CHOICE_STAMP

*OpenUI *QPD_IDC_STAMP_CHAR_CHOICE_ORIGINALPAGE: PickOne
*DefaultQPD_IDC_STAMP_CHAR_CHOICE_ORIGINALPAGE: BF_WMFUNC_SELECT_ORDER_OFF
*QPD_IDC_STAMP_CHAR_CHOICE_ORIGINALPAGE BF_WMFUNC_SELECT_ORDER_OFF: ""
*QPD_IDC_STAMP_CHAR_CHOICE_ORIGINALPAGE BF_WMFUNC_SELECT_ORDER_ON: ""
*CloseUI: *QPD_IDC_STAMP_CHAR_CHOICE_ORIGINALPAGE
)";
  return m;
}

class PaperAndWatermark : public QueryHandleTest {
 protected:
  void PrepareModel() override {
    HANDLE h = voxt::sample::SetUpSamplePrinter(u"P1", u"VOXT Test Driver", PaperWatermarkModel());
    ASSERT_NE(h, nullptr);
    ClosePrinter(h);
    std::filesystem::create_directories(Host(u"C:\\Windows\\Fonts"));
    WriteAll(Host(u"C:\\Windows\\Fonts") + "/Plain Sans.ttf", "x");
    std::filesystem::create_directories(Host(u"C:\\wm"));
    std::string bitmap(54, '\0');
    bitmap[0] = 'B';
    bitmap[1] = 'M';
    bitmap[14] = 40;
    WriteAll(Host(u"C:\\wm") + "/a.bmp", bitmap);
    bitmap[14] = 12;
    WriteAll(Host(u"C:\\wm") + "/b.bmp", bitmap);
    WriteAll(Host(u"C:\\wm") + "/form.qpo", "x");
  }
  void SetUp() override {
    QueryHandleTest::SetUp();
    // The driver offers the background pattern (optional function bit 0).
    WriteDriverIni("[VOXTAPI]\r\nVOXTAPIVer=18\r\nVOXTAPIFunc1=1\r\n");
  }
  void TearDown() override {
    if (ItemRecord* r = kept8 ? ItemFindById(ctx, kItemDmPaperSize) : nullptr) r->info->options = kept8;
    QueryHandleTest::TearDown();
  }
  std::string Host(const std::u16string& windowsPath) {
    std::string host;
    EXPECT_TRUE(VxMapPath(windowsPath, &host));
    return host;
  }

  // The catalogue's paper list has no custom size 256 (its custom paper is
  // 449): this printer's context gets a list that adds it.
  void OfferCustomPaper() {
    ItemRecord* r = ItemFindById(ctx, kItemDmPaperSize);
    ASSERT_NE(r, nullptr);
    kept8 = r->info->options;
    for (const OptionMapEntry* e = kept8; e->option != kOptionEnd; ++e) list8.push_back(*e);
    list8.push_back(OptionMapEntry{256, 12834, 0});
    list8.push_back(OptionMapEntry{0, kOptionEnd, 0});
    r->info->options = list8.data();
  }
  uint32_t Fields() { return DmReadFields(CtxGetDevmode(ctx)->bytes); }
  int16_t Short(uint32_t offset) { return DmReadShort(CtxGetDevmode(ctx)->bytes, offset); }

  const OptionMapEntry* kept8 = nullptr;
  std::vector<OptionMapEntry> list8;
};

TEST_F(PaperAndWatermark, ACProgramSetsAndReadsPaperSizes) {
  ApiDisable(handle);
  handle = 0;
  int status = -1;
  std::string out = RunClient("papers", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("papers ok\n"), std::string::npos) << out;
}

TEST_F(PaperAndWatermark, ACProgramDefinesAndChoosesWatermarks) {
  ApiDisable(handle);
  handle = 0;
  int status = -1;
  std::string out = RunClient("watermarks", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("watermarks ok\n"), std::string::npos) << out;
}

// A custom paper wider than long is stored turned upright, and the caller's
// struct says so; the DEVMODE carries width and length instead of the code.
TEST_F(PaperAndWatermark, CustomPaperIsStoredUpright) {
  OfferCustomPaper();
  VOXTDRV_PAPER_SIZE_VALUE v{2, 256, 2970, 2100, 2, {}};
  ASSERT_EQ(ApiSetStatus(ctx, 7, &v, nullptr, 0), 0);
  EXPECT_EQ(v.width, 2100);
  EXPECT_EQ(v.length, 2970);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmPaperFreeSizeWidth), UnitDisplayToInternal(kUnitTenthMm, 2100, 1200));
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmPaperFreeSizeLength), UnitDisplayToInternal(kUnitTenthMm, 2970, 1200));
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmPaperFreeSizeOrient), 2u);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmFuncSelectFreeShortOver), 0u);
  EXPECT_EQ(Fields() & (kDmfPaperSize | kDmfPaperWidth | kDmfPaperLength), kDmfPaperWidth | kDmfPaperLength);
  EXPECT_EQ(Short(kDmOffPaperWidth), 2100);
  EXPECT_EQ(Short(kDmOffPaperLength), 2970);
  VOXTDRV_PAPER_SIZE_VALUE r{};
  ASSERT_EQ(ApiGetStatus(ctx, 7, &r, 0), 32);
  EXPECT_EQ(r.paper, 256);
  EXPECT_EQ(r.width, 2100);
  EXPECT_EQ(r.length, 2970);
  EXPECT_EQ(r.orientation, 2);

  // Outside the model's custom range (at least 100 mm wide), a length of 0,
  // an orientation the model lacks: refused, the size kept.
  const VOXTDRV_PAPER_SIZE_VALUE refused[] = {
      {2, 256, 900, 2970, 1, {}}, {2, 256, 2100, 0, 1, {}}, {2, 256, 2100, 2970, 3, {}}, {2, 256, 3100, 4000, 1, {}}};
  for (VOXTDRV_PAPER_SIZE_VALUE c : refused) {
    EXPECT_EQ(ApiSetStatus(ctx, 7, &c, nullptr, 0), -1) << c.width << " x " << c.length;
    EXPECT_EQ(LastError(), 7);
  }
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmPaperFreeSizeWidth), UnitDisplayToInternal(kUnitTenthMm, 2100, 1200));

  // Another paper marks only its code present.
  VOXTDRV_PAPER_SIZE_VALUE a4{1, 9, 0, 0, 0, {}};
  ASSERT_EQ(ApiSetStatus(ctx, 7, &a4, nullptr, 0), 0);
  EXPECT_EQ(Fields() & (kDmfPaperSize | kDmfPaperWidth | kDmfPaperLength), kDmfPaperSize);
}

// Below interface version 16 the custom limits are 16-bit pairs and only the
// low 16 bits of width and length count; from 16 on all 32 bits do.
TEST_F(PaperAndWatermark, CustomLimitsBySixteenAndThirtyTwoBits) {
  struct Case {
    int32_t version;
    uint32_t width, length;
    int inRange;
  };
  const Case cases[] = {
      {15, 2100, 2970, 1}, {16, 2100, 2970, 1}, {15, 0x10000 + 2100, 2970, 1}, {16, 0x10000 + 2100, 2970, 0},
      {16, 1000, 1397, 1}, {16, 999, 1397, 0},  {16, 3050, 6000, 1},          {16, 3050, 6001, 0},
      {15, 0, 2970, 0},    {16, 2100, 0, 0},
  };
  for (const Case& c : cases) {
    Use(c.version);
    EXPECT_EQ(ApiIsCustomSizeInRange(ctx, c.width, c.length), c.inRange)
        << "version " << c.version << ": " << c.width << " x " << c.length;
  }
}

// A watermark definition changes only watermark 256 of the settings ini:
// the session's watermark, its text included, stays as it was.
TEST_F(PaperAndWatermark, AWatermarkDefinitionLeavesTheSession) {
  ItemSetValue(ctx, kItemQdmWmKind, 2);
  ItemSetValue(ctx, kItemWdmWmPosi, 4);
  ItemWriteText(ctx, ItemFindById(ctx, kItemWdmWmChar), u"SESSION");
  ItemWriteText(ctx, ItemFindById(ctx, kItemWdmWmImage), u"C:\\wm\\a.bmp");
  VOXTDRV_WATERMARK_VALUE v{};
  v.version = 1;
  v.kind = kWatermarkText;
  v.page = 1;
  v.color = 5;
  v.size = 72;
  std::strcpy(v.text, "COPY");
  std::strcpy(v.fontName, "Plain Sans");
  ASSERT_EQ(ApiSetStatus(ctx, 16, &v, nullptr, 0), 0);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmWmKind), 2u);
  EXPECT_EQ(ItemGetValue(ctx, kItemWdmWmPosi), 4u);
  WCHAR text[40] = {};
  ItemReadText(ctx, ItemFindById(ctx, kItemWdmWmChar), text, 40);
  EXPECT_EQ(VxWideToUtf8(VxView(text)), "SESSION");
  ItemReadText(ctx, ItemFindById(ctx, kItemWdmWmImage), text, 40);
  EXPECT_EQ(VxWideToUtf8(VxView(text)), "C:\\wm\\a.bmp");
  // Stored: the text, the magenta preset's colour, no file.
  EXPECT_EQ(ReadIni(u"Stamp256us", u"qdmWmKind"), "1");
  EXPECT_EQ(ReadIni(u"Stamp256us", u"wdmWmChar"), "COPY");
  EXPECT_EQ(ReadIni(u"Stamp256us", u"wdmWmImage"), "");
  EXPECT_EQ(ReadIni(u"Stamp256us", u"wdmWmColorR") + ReadIni(u"Stamp256us", u"wdmWmColorG") +
                ReadIni(u"Stamp256us", u"wdmWmColorB"),
            "2550255");
  EXPECT_EQ(ReadIni(u"Stamp256us", u"wdmWmStartPage"), "1");
}

// Status 17 names watermark 256 only once it exists, and a stored
// watermark only up to the stored count.
TEST_F(PaperAndWatermark, ChoosingAWatermark) {
  HANDLE printer = nullptr;
  ASSERT_TRUE(ApiReopenPrinter(ctx, &printer, nullptr));
  ASSERT_TRUE(WritePrivateProfileStringW(u"Stamp256us", nullptr, nullptr, IniGetSettingsPath(ctx)));
  VOXTDRV_SWITCH_VALUE v{1, {kApiWatermarkNumber}, 1};
  EXPECT_EQ(ApiStatusRow(17)->set(ctx, 17, &v, nullptr, 0), -1);
  VOXTDRV_WATERMARK_VALUE r{};
  ApiSetLastError(ctx, 0);
  EXPECT_EQ(ApiGetStatus(ctx, 16, &r, 0), -1);
  EXPECT_EQ(LastError(), 9);
  // Two stored watermarks: numbers 1 and 2.
  for (int32_t n : {0, 1, kStampScratch}) ASSERT_EQ(StampSaveByIndex(ctx, n), 1);
  ApiEndPrinterCall(ctx, printer);
  EXPECT_EQ(ApiStatusRow(17)->set(ctx, 17, &v, nullptr, 0), 1);
  v.values[0] = 2;
  EXPECT_EQ(ApiSetStatus(ctx, 17, &v, nullptr, 0), 0);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmWmID), 1u);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmFuncSelectWaterMark), 1u);
  VOXTDRV_SWITCH_VALUE got{};
  ASSERT_EQ(ApiGetStatus(ctx, 17, &got, 0), 32);
  EXPECT_EQ(got.values[0], 2);
  v.values[0] = 3;
  EXPECT_EQ(ApiSetStatus(ctx, 17, &v, nullptr, 0), -1);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmWmID), 1u);
}

// Kind 128 needs struct version 2, interface version 3 and the driver's
// optional function; at interface version 2 even its struct is too new.
TEST_F(PaperAndWatermark, BackgroundPatternGates) {
  VOXTDRV_WATERMARK_VALUE v{};
  v.version = 2;
  v.kind = kWatermarkPattern;
  v.page = 1;
  EXPECT_EQ(ApiSetStatus(ctx, 16, &v, nullptr, 0), 0);
  Use(2);
  EXPECT_EQ(ApiSetStatus(ctx, 16, &v, nullptr, 0), -1);
  Use(18);
  WriteDriverIni("[VOXTAPI]\r\nVOXTAPIVer=18\r\n");
  EXPECT_EQ(ApiSetStatus(ctx, 16, &v, nullptr, 0), -1);
  v.version = 1;
  WriteDriverIni("[VOXTAPI]\r\nVOXTAPIVer=18\r\nVOXTAPIFunc1=1\r\n");
  EXPECT_EQ(ApiSetStatus(ctx, 16, &v, nullptr, 0), -1);
}

}  // namespace
}  // namespace voxt::test
