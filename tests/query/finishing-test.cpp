// Finishing and layout statuses, the header and footer and the copy guard: the
// C program drives them through the exports on a model that offers the margin
// function (disabled in landscape) with edge corner, overlap, crop marks and
// creep margins, fold types, load share, the job actions, preview printing,
// header and footer and the copy guard, with one TrueType family installed;
// the linked library shows what the exports cannot (items the model has no
// node for, settings a read does not report, the driver ini without page
// separation).
#include <cstring>
#include <filesystem>
#include <string>

#include "core/model/item.h"
#include "handle-fixture.h"
#include "query/api/status-engine.h"
#include "query/api/status-finishing.h"
#include "query/api/status-handlers.h"
#include "tables/item-ids.h"

namespace voxt::test {
namespace {

void Replace(std::string& text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

// A list node of `symbol` with these options, the first the default.
std::string List(const std::string& symbol, std::initializer_list<const char*> options) {
  std::string m = "*OpenUI *" + symbol + ": PickOne\n*Default" + symbol + ": " + *options.begin() + "\n";
  for (const char* o : options) m += "*" + symbol + " " + o + ": \"\"\n";
  return m + "*CloseUI: *" + symbol + "\n\n";
}
// A numeric node from `minimum` to `maximum`.
std::string Range(const std::string& symbol, int minimum, int maximum) {
  return "*OpenUI *" + symbol + ": Numeric\n*NumericValue: 0 \"4 " + std::to_string(minimum) + " " +
         std::to_string(minimum) + " " + std::to_string(maximum) + " 0 0 1 1\"\n*CloseUI: *" + symbol + "\n\n";
}

std::string FinishingModel() {
  std::string m = voxt::sample::ReadSampleModel();
  // The margin function: offered, disabled in landscape.
  Replace(m, "*QPD_IDC_FINISH_CHOICE_MARGIN: PickOne | TypeUnknown\n", "*QPD_IDC_FINISH_CHOICE_MARGIN: PickOne\n");
  Replace(m, "*QPD_IDC_FINISH_CHOICE_MARGIN BF_FUNC_SELECT_MARGIN_OFF: \"\"\n",
          "*DefaultQPD_IDC_FINISH_CHOICE_MARGIN: BF_FUNC_SELECT_MARGIN_OFF\n"
          "*QPD_IDC_FINISH_CHOICE_MARGIN BF_FUNC_SELECT_MARGIN_OFF: \"\"\n"
          "*QPD_IDC_FINISH_CHOICE_MARGIN BF_FUNC_SELECT_MARGIN_ON: \"\"\n");
  Replace(m, "*Judge 17=", "*Judge 18=IsLandscape: (QPD_Orientation == DMORIENT_LANDSCAPE)\n*Judge 17=");
  // Every load-share choice of the model is offered (no hide program).
  Replace(m, "*Action 1=",
          "*Item 7=LoadShareRules: { { IDC_COMMAND_RADIO_AUTO32 NULL NULL NULL }\n"
          "  { IDC_COMMAND_RADIO_PRINTER32 NULL NULL NULL } { IDC_COMMAND_RADIO_DRIVER32 NULL NULL NULL } }\n\n"
          "*Action 1=");
  Replace(m, "  { QPD_IDC_PRESET_EDIT_COPIES NULL NULL NULL CopiesAlert NULL NULL NULL }\n",
          "  { QPD_IDC_PRESET_EDIT_COPIES NULL NULL NULL CopiesAlert NULL NULL NULL }\n"
          "  { QPD_IDC_FINISH_CHOICE_MARGIN NULL IsLandscape NULL NULL NULL NULL NULL }\n"
          "  { QPD_RADIOLIST_17 NULL NULL LoadShareRules NULL NULL NULL NULL }\n");
  m += "\n";
  m += List("QPD_IDC_MARGIN_CHOICE_EDGE_CORNER", {"BF_FUNC2_SELECT_EDGE_CORNER_OFF", "BF_FUNC2_SELECT_EDGE_CORNER_ON"});
  m += List("QPD_IDC_MARGIN_CHOICE_COMMBO_EDGECORNER", {"IDS_CORNER_POSI_1", "IDS_CORNER_POSI_2", "IDS_CORNER_POSI_3"});
  m += List("QPD_IDC_MARGIN_CHOICE_EDGECORNER", {"BF_FUNC_SELECT_MARGIN_OVERLAP_OFF", "BF_FUNC_SELECT_MARGIN_OVERLAP_ON"});
  m += List("QPD_IDC_MARGIN_CHOICE_CROPS", {"BF_FUNC_SELECT_CROPS_OFF", "BF_FUNC_SELECT_CROPS_ON"});
  m += List("QPD_IDC_MARGIN_CHOICE_CROPS_FIRST_PAGE", {"BF_FUNC_SELECT_CROPS_FIRST_OFF", "BF_FUNC_SELECT_CROPS_FIRST_ON"});
  m += Range("QPD_IDC_MARGIN_SPIN_CREEP_INSIDE_PAGE", 0, 2400);
  m += Range("QPD_IDC_MARGIN_SPIN_CREEP_OUTSIDE_PAGE", 0, 2400);
  m += Range("QPD_IDC_FINISH_CHOICE_Z_FOLD_TYPE", 1, 3);
  m += List("QPD_RADIOLIST_17",
            {"IDC_COMMAND_RADIO_AUTO32", "IDC_COMMAND_RADIO_PRINTER32", "IDC_COMMAND_RADIO_DRIVER32"});
  m += List("QPD_IDC_ACTION_CHOICE_HOLD", {"BF_ACTION_PAUSE_OFF", "BF_ACTION_PAUSE_ON"});
  m += List("QPD_IDC_ACTION_CHOICE_SAVE", {"BF_ACTION_SAVE_OFF", "BF_ACTION_SAVE_ON"});
  m += "*OpenUI *QPD_IDC_UTILITY_CHOICE_PREVIEW: Boolean\n*DefaultQPD_IDC_UTILITY_CHOICE_PREVIEW: False\n"
       "*QPD_IDC_UTILITY_CHOICE_PREVIEW True: \"\"\n*QPD_IDC_UTILITY_CHOICE_PREVIEW False: \"\"\n"
       "*CloseUI: *QPD_IDC_UTILITY_CHOICE_PREVIEW\n\n";
  // Header and footer.
  m += List("QPD_IDC_HF_CHOICE_DATE", {"BF_HFFUNC_SELECT_DATE_OFF", "BF_HFFUNC_SELECT_DATE_ON"});
  m += List("QPD_IDC_HF_CHOICE_PAGE", {"BF_HFFUNC_SELECT_PAGE_OFF", "BF_HFFUNC_SELECT_PAGE_ON"});
  m += List("QPD_IDC_HF_CHOICE_STR", {"BF_HFFUNC_SELECT_STRING_OFF", "BF_HFFUNC_SELECT_STRING_ON"});
  m += List("QPD_IDC_HF_CHOICE_DATE_POS", {"IDB_HFDATE_POSI_0", "IDB_HFDATE_POSI_1", "IDB_HFDATE_POSI_2"});
  m += List("QPD_IDC_HF_CHOICE_DATE_FORM", {"IDB_HFDATE_FORM_0", "IDB_HFDATE_FORM_1", "IDB_HFDATE_FORM_16"});
  m += List("QPD_IDC_HF_CHOICE_PAGE_POS", {"IDB_HFPAGE_POSI_0", "IDB_HFPAGE_POSI_4", "IDB_HFPAGE_POSI_9"});
  m += List("QPD_IDC_HF_CHOICE_PAGE_FORM", {"IDS_HF_PAGE_FORM_ALPHABET", "IDS_HF_PAGE_FORM_NUMBER"});
  m += Range("QPD_IDC_HF_CHOICE_STR_POS", 0, 6);
  m += List("QPD_IDC_HF_CHOICE_STR_FORM", {"IDS_HFSTR_FORM_0", "IDS_HFSTR_FORM_1", "IDS_HFSTR_FORM_2"});
  m += Range("QPD_IDC_HF_SCROLLBAR_SIZE", 6, 72);
  // Copy guard; its position list holds 64 as well.
  m += List("QPD_IDC_EDIT_CHOICE_ILLEGALCOPY_PROTECT", {"BF_FUNC_SELECT_COPY_PROTECT_OFF", "BF_FUNC_SELECT_COPY_PROTECT_ON"});
  m += List("QPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_COLOR",
            {"IDS_COPY_PROTECT_COLOR_0", "IDS_COPY_PROTECT_COLOR_4", "IDS_COPY_PROTECT_COLOR_5", "IDS_COPY_PROTECT_COLOR_6"});
  m += Range("QPD_IDC_ILLEGALCOPY_PROTECT_SCROLLBAR_DENSITY", 1, 5);
  m += List("QPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_PATTERN_TYPE",
            {"IDS_COPY_PROTECT_TILE_MASK_1", "IDS_COPY_PROTECT_TILE_MASK_2", "IDS_COPY_PROTECT_TILE_MASK_3"});
  m += List("QPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_POSITION",
            {"IDS_COPY_PROTECT_POSI_0", "IDS_COPY_PROTECT_POSI_1", "IDS_COPY_PROTECT_POSI_2", "IDS_COPY_PROTECT_POSI_64"});
  m += Range("QPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_FONTSTYLE", 0, 3);
  m += Range("QPD_IDC_ILLEGALCOPY_PROTECT_SCROLLBAR_SIZE", 20, 300);
  m += Range("QPD_IDC_ILLEGALCOPY_PROTECT_SCROLLBAR_ANGLE", 0, 90);
  m += Range("QPD_IDC_ILLEGALCOPY_PROTECT_SCROLLBAR_SPACE", 0, 100);
  return m;
}

class Finishing : public QueryHandleTest {
 protected:
  void PrepareModel() override {
    HANDLE h = voxt::sample::SetUpSamplePrinter(u"P1", u"VOXT Test Driver", FinishingModel() + modelExtra);
    ASSERT_NE(h, nullptr);
    ClosePrinter(h);
    // The one TrueType family of this machine.
    std::string fonts;
    ASSERT_TRUE(VxMapPath(u"C:\\Windows\\Fonts", &fonts));
    std::filesystem::create_directories(fonts);
    WriteAll(fonts + "/Plain Sans.ttf", "x");
  }
  void OfferPageSeparation(bool offered) {
    WriteDriverIni(std::string("[VOXTAPI]\r\nVOXTAPIVer=18\r\n") + (offered ? "VOXTAPIFunc1=512\r\n" : ""));
  }
  VOXTDRV_HEADER_FOOTER_VALUE Header(uint32_t version, uint32_t parts) {
    VOXTDRV_HEADER_FOOTER_VALUE v{};
    v.version = version;
    v.parts = parts;
    std::strcpy(v.fontName, "Plain Sans");
    v.fontSize = 10;
    v.datePosition = 1;
    v.pagePosition = 4;
    v.textKind = 2;
    std::strcpy(v.text, "Draft");
    return v;
  }
  // Model text added to the fixture's model.
  std::string modelExtra;
};

// The C program: every status of the finishing and layout group, the header
// and footer and the copy guard through the exports.
TEST_F(Finishing, ACProgramSetsAndReadsFinishingHeaderFooterAndCopyGuard) {
  OfferPageSeparation(true);
  ApiDisable(handle);
  handle = 0;
  int status = -1;
  std::string out = RunClient("finishing", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("finishing ok\n"), std::string::npos) << out;
}

// Edge corner turned off clears only its switch: the margin function and the
// corner stay as they were.
TEST_F(Finishing, EdgeCornerOffLeavesTheMarginFunction) {
  VOXTDRV_SWITCH_VALUE on{1, {2}, 1}, off{1, {3}, 0};
  ASSERT_EQ(ApiSetStatus(ctx, 68, &on, nullptr, 0), 0);
  ItemSetValue(ctx, kItemQdmFuncSelectMargin, 0);
  ASSERT_EQ(ApiSetStatus(ctx, 68, &off, nullptr, 0), 0);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmFunc2SelectEdgeCorner), 0u);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmFuncSelectMargin), 0u);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmCornerPosi), 2u);
}

// Index rotation only on index paper; its two items by value.
TEST_F(Finishing, IndexRotationOnIndexPaper) {
  constexpr uint64_t kIndexPaper = 272;
  ItemSetValue(ctx, kItemQdmMediaType, kIndexPaper);
  struct Case {
    int32_t how;
    uint64_t rotation, shift;
  };
  for (const Case& c : {Case{2, 1, 1}, Case{1, 1, 0}, Case{0, 0, 0}}) {
    VOXTDRV_ITEM_VALUE v{1, c.how, {}};
    ASSERT_EQ(ApiStatusRow(62)->set(ctx, 62, &v, nullptr, 0), 1) << c.how;
    EXPECT_EQ(ItemGetValue(ctx, kItemQdmExtOutputIndexRotation), c.rotation) << c.how;
    EXPECT_EQ(ItemGetValue(ctx, kItemQdmExtOutputShiftPrint), c.shift) << c.how;
    VOXTDRV_ITEM_VALUE read{};
    ASSERT_EQ(ApiStatusRow(62)->get(ctx, 62, &read, 1), 32);
    EXPECT_EQ(read.value, c.how);
  }
}

// Page separation needs bit 9 of "VOXTAPIFunc1", for a read too; the model
// has no node for it, and a set writes it all the same.
TEST_F(Finishing, PageSeparationFollowsTheDriverIni) {
  VOXTDRV_ITEM_VALUE v{1, 1, {}};
  OfferPageSeparation(false);
  EXPECT_EQ(ApiSetStatus(ctx, 73, &v, nullptr, 0), -1);
  EXPECT_EQ(ApiGetStatus(ctx, 73, &v, 0), -1);
  OfferPageSeparation(true);
  EXPECT_EQ(ApiSetStatus(ctx, 73, &v, nullptr, 0), 0);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmFunc2SelectPageSeparation), 1u);
}

// Folding has no model node in this build, so only "off" (255) can be set:
// it clears the switch alone, and a read reports 255, sub-type 0 and the
// flags as stored; with the switch on a read reports the type's sub-type.
TEST_F(Finishing, FoldingOffClearsOnlyTheSwitch) {
  ItemSetValue(ctx, kItemQdmFunc2SelectFolding, 1);
  ItemSetValue(ctx, kItemQdmFoldingType, 5);
  ItemSetValue(ctx, kItemQdmFoldingLongFanType, 7);
  ItemSetValue(ctx, kItemQdmFunc2SelectFoldingPunch, 1);
  const StatusTableEntry* row = ApiStatusRow(79);
  VOXTDRV_FOLDING_VALUE read{};
  ASSERT_EQ(row->get(ctx, 79, &read, 1), 32);
  EXPECT_EQ(read.type, 5u);
  EXPECT_EQ(read.subType, 7u);
  EXPECT_EQ(read.flags, 1u);
  VOXTDRV_FOLDING_VALUE off{1, 255, 9, 3, {}};
  ASSERT_EQ(row->set(ctx, 79, &off, nullptr, 0), 1);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmFunc2SelectFolding), 0u);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmFoldingType), 5u);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmFoldingLongFanType), 7u);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmFunc2SelectFoldingCorner), 0u);
  ASSERT_EQ(row->get(ctx, 79, &read, 1), 32);
  EXPECT_EQ(read.type, 255u);
  EXPECT_EQ(read.subType, 0u);
  EXPECT_EQ(read.flags, 1u);
  VOXTDRV_FOLDING_VALUE on{1, 5, 7, 0, {}};
  EXPECT_EQ(row->set(ctx, 79, &on, nullptr, 0), -1);
}

// The job actions store the whole action word in the settings ini at once.
TEST_F(Finishing, JobActionsStoreTheActionWord) {
  std::string before = CtxIni(u"qdmAction");
  VOXTDRV_ITEM_VALUE save{1, 1, {}};
  ASSERT_EQ(ApiSetStatus(ctx, 77, &save, nullptr, 0), 0);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmActionSave), 1u);
  EXPECT_NE(CtxIni(u"qdmAction"), before);
}

// Parts off clear their switches only: font, size and the margin function
// stay; a version-1 change never touches the printing order.
TEST_F(Finishing, HeaderFooterOffKeepsFontAndMargin) {
  VOXTDRV_HEADER_FOOTER_VALUE v = Header(2, 7);
  ASSERT_EQ(ApiSetStatus(ctx, 47, &v, nullptr, 0), 0);
  ItemSetValue(ctx, kItemQdmFuncSelectMargin, 0);
  VOXTDRV_HEADER_FOOTER_VALUE off = Header(1, 0);
  std::strcpy(off.fontName, "Gone");
  off.fontSize = 99;
  ASSERT_EQ(ApiSetStatus(ctx, 47, &off, nullptr, 0), 0);
  for (uint32_t item : {kItemQdmHFFuncSelectDate, kItemQdmHFFuncSelectPage, kItemQdmHFFuncSelectString})
    EXPECT_EQ(ItemGetValue(ctx, item), 0u) << item;
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmFuncSelectMargin), 0u);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmHFFontPoint), 10u);
  VOXTDRV_HEADER_FOOTER_VALUE read{};
  ASSERT_EQ(ApiGetStatus(ctx, 47, &read, 0), VOXTDRV_HEADER_FOOTER_SIZE_V2);
  EXPECT_STREQ(read.fontName, "Plain Sans");
  EXPECT_STREQ(read.text, "Draft");
}

// Struct version 2 comes with interface version 10, version 1 with 8: a
// read of a version the interface lacks answers last error 6, a change -1.
TEST_F(Finishing, HeaderFooterStructVersionsByInterface) {
  Use(9);
  VOXTDRV_HEADER_FOOTER_VALUE v = Header(2, 1), read{};
  EXPECT_EQ(ApiSetStatus(ctx, 47, &v, nullptr, 0), -1);
  EXPECT_EQ(ApiGetStatus(ctx, 47, &read, 0), -1);
  EXPECT_EQ(LastError(), 6);
  EXPECT_EQ(ApiGetStatus(ctx, 47, &read, 1), VOXTDRV_HEADER_FOOTER_SIZE_V1);
  v.version = 1;
  EXPECT_EQ(ApiSetStatus(ctx, 47, &v, nullptr, 0), 0);
  Use(7);
  EXPECT_EQ(ApiGetStatus(ctx, 47, &read, 1), -1);
  EXPECT_EQ(LastError(), 6);
}

class FinishingWithOrder : public Finishing {
 protected:
  void PrepareModel() override {
    modelExtra = List("QPD_IDC_HF_CHOICE_ORIGINALPAGE", {"BF_HFFUNC_SELECT_ORDER_OFF", "BF_HFFUNC_SELECT_ORDER_ON"});
    Finishing::PrepareModel();
  }
};

// With the printing order offered (capability 79) version 2 writes and
// reports it; version 1 leaves it whatever +104 holds.
TEST_F(FinishingWithOrder, OnlyVersionTwoCarriesTheOrder) {
  VOXTDRV_HEADER_FOOTER_VALUE v1 = Header(1, 1);
  v1.order = 1;
  ASSERT_EQ(ApiSetStatus(ctx, 47, &v1, nullptr, 0), 0);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmHFFuncSelectOrder), 0u);
  VOXTDRV_HEADER_FOOTER_VALUE v2 = Header(2, 1);
  v2.order = 1;
  ASSERT_EQ(ApiSetStatus(ctx, 47, &v2, nullptr, 0), 0);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmHFFuncSelectOrder), 1u);
  VOXTDRV_HEADER_FOOTER_VALUE read{};
  ASSERT_EQ(ApiGetStatus(ctx, 47, &read, 2), VOXTDRV_HEADER_FOOTER_SIZE_V2);
  EXPECT_EQ(read.order, 1u);
  v2.order = 7;
  EXPECT_EQ(ApiSetStatus(ctx, 47, &v2, nullptr, 0), -1);
}

// Texts and font names go out as quoted command text: they must end within
// their field and hold no `"` and no control byte. Double-byte characters
// pass (no trail byte is one of those).
TEST(PrintableFieldText, RefusesWhatWouldBreakQuotedCommandText) {
  struct Case {
    const char* text;
    uint32_t capacity;
    int ok;
  };
  const Case cases[] = {
      {"", 4, 1},       {"Draft", 6, 1},  {"Draft", 5, 0},  {"a\"b", 8, 0},        {"a\rb", 8, 0},
      {"a\nb", 8, 0},   {"\x1b", 8, 0},   {"a\x7f", 8, 0},  {"\x83\x5c\x83\x7c", 8, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(ApiIsPrintableFieldText(c.text, c.capacity), c.ok) << c.text;
  EXPECT_EQ(ApiIsPrintableFieldText(nullptr, 8), 0);
}

}  // namespace
}  // namespace voxt::test
