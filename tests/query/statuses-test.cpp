// Statuses 1 to 35: the C program drives them through the exports on a model
// that offers margin shift, N-up layouts and paper rotation; the linked
// library shows what the exports cannot (the N-up kind, the trial of a
// function that is switched on, the settings left as they were).
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/model/item.h"
#include "core/settings/setfile.h"
#include "query/api/status-engine.h"
#include "query/api/status-handlers.h"
#include "handle-fixture.h"
#include "tables/devmode-layout.h"
#include "tables/item-ids.h"

namespace voxt::test {
namespace {

// Replaces `from` (which must occur) by `to`.
void Replace(std::string& text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

// The sample model with a margin function, margin shift, N-up layouts
// (double imposition among them) and paper rotation; the booklet layout is
// disabled while printing in colour (the default).
std::string StatusModel() {
  std::string m = voxt::sample::ReadSampleModel();
  Replace(m, "*QPD_IDC_FINISH_CHOICE_MARGIN: PickOne | TypeUnknown\n", "*QPD_IDC_FINISH_CHOICE_MARGIN: PickOne\n");
  Replace(m, "*QPD_IDC_FINISH_CHOICE_MARGIN BF_FUNC_SELECT_MARGIN_OFF: \"\"\n",
          "*DefaultQPD_IDC_FINISH_CHOICE_MARGIN: BF_FUNC_SELECT_MARGIN_OFF\n"
          "*QPD_IDC_FINISH_CHOICE_MARGIN BF_FUNC_SELECT_MARGIN_OFF: \"\"\n"
          "*QPD_IDC_FINISH_CHOICE_MARGIN BF_FUNC_SELECT_MARGIN_ON: \"\"\n");
  Replace(m, "  { IDB_NUPPOSTKIND_5 \"16\" }\n", "  { IDB_NUPPOSTKIND_5 \"16\" }\n  { IDB_NUPPOSTKIND_11 \"D\" }\n");
  Replace(m, "  { QPD_IDC_PRESET_EDIT_COPIES NULL NULL NULL CopiesAlert NULL NULL NULL }\n",
          "  { QPD_IDC_PRESET_EDIT_COPIES NULL NULL NULL CopiesAlert NULL NULL NULL }\n"
          "  { QPD_IDC_ROTATION3_CHOICE_BOOKLET NULL IsColor NULL NULL NULL NULL NULL }\n");
  m += R"(
*OpenUI *QPD_IDC_MARGIN_CHOICE_POSITION: PickOne
*DefaultQPD_IDC_MARGIN_CHOICE_POSITION: IDB_SHIFT_DIR_0
*QPD_IDC_MARGIN_CHOICE_POSITION IDB_SHIFT_DIR_0: ""
*QPD_IDC_MARGIN_CHOICE_POSITION IDB_SHIFT_DIR_1: ""
*CloseUI: *QPD_IDC_MARGIN_CHOICE_POSITION

*OpenUI *QPD_IDC_MARGIN_SPIN_MARGIN: Numeric
*NumericValue: 0 "4 0 0 2400 0 0 1 1"
*CloseUI: *QPD_IDC_MARGIN_SPIN_MARGIN

*OpenUI *QPD_IDC_MARGIN_SPIN_MARGIN_TB: Numeric
*NumericValue: 0 "4 0 0 2400 0 0 1 1"
*CloseUI: *QPD_IDC_MARGIN_SPIN_MARGIN_TB

*OpenUI *QPD_IDC_EDIT_CHOICE_NUP_TYPE: PickOne
*DefaultQPD_IDC_EDIT_CHOICE_NUP_TYPE: IDB_NUPTYPE_1
*QPD_IDC_EDIT_CHOICE_NUP_TYPE IDB_NUPTYPE_1: ""
*QPD_IDC_EDIT_CHOICE_NUP_TYPE IDB_NUPTYPE_2: ""
*QPD_IDC_EDIT_CHOICE_NUP_TYPE IDB_NUPTYPE_129: ""
*CloseUI: *QPD_IDC_EDIT_CHOICE_NUP_TYPE

*OpenUI *QPD_IDC_ROTATION3_CHOICE_DIRECTION: PickOne
*DefaultQPD_IDC_ROTATION3_CHOICE_DIRECTION: BF_EXT_OUTPUT_PAPER_ROTATION_OFF
*QPD_IDC_ROTATION3_CHOICE_DIRECTION BF_EXT_OUTPUT_PAPER_ROTATION_OFF: ""
*QPD_IDC_ROTATION3_CHOICE_DIRECTION BF_EXT_OUTPUT_PAPER_ROTATION_ON: ""
*CloseUI: *QPD_IDC_ROTATION3_CHOICE_DIRECTION

*OpenUI *QPD_RADIOLIST_33: PickOne
*DefaultQPD_RADIOLIST_33: IDC_ROTATION_MODE_2
*QPD_RADIOLIST_33 IDC_ROTATION_MODE_1: ""
*QPD_RADIOLIST_33 IDC_ROTATION_MODE_2: ""
*CloseUI: *QPD_RADIOLIST_33

*OpenUI *QPD_IDC_ROTATION3_CHOICE_LAYOUT: PickOne
*DefaultQPD_IDC_ROTATION3_CHOICE_LAYOUT: IDS_NUP_LAYOUT_1
*QPD_IDC_ROTATION3_CHOICE_LAYOUT IDS_NUP_LAYOUT_1: ""
*QPD_IDC_ROTATION3_CHOICE_LAYOUT IDS_NUP_LAYOUT_2: ""
*CloseUI: *QPD_IDC_ROTATION3_CHOICE_LAYOUT

*OpenUI *QPD_IDC_ROTATION3_CHOICE_BOOKLET: Numeric
*NumericValue: 0 "1 0 0 5 0 0 1 1"
*CloseUI: *QPD_IDC_ROTATION3_CHOICE_BOOKLET
)";
  return m;
}

// Settings files for status 1: one this printer wrote (7 copies, a preset
// name and a two-line comment), one of another machine.
constexpr char16_t kMatchFile[] = u"C:\\qst\\match.qst";
constexpr char16_t kForeignFile[] = u"C:\\qst\\foreign.qst";

class Statuses : public QueryHandleTest {
 protected:
  void PrepareModel() override {
    HANDLE h = voxt::sample::SetUpSamplePrinter(u"P1", u"VOXT Test Driver", StatusModel());
    ASSERT_NE(h, nullptr);
    ClosePrinter(h);
  }

  // Writes both settings files from the handle's settings with `copies`.
  void WriteSettingsFiles(uint32_t copies) {
    std::string host;
    ASSERT_TRUE(VxMapPath(kMatchFile, &host));
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    uint64_t kept = ItemGetValue(ctx, kItemDmCopies);
    ItemSetValue(ctx, kItemDmCopies, copies);
    HANDLE printer = nullptr;
    ASSERT_TRUE(ApiReopenPrinter(ctx, &printer, nullptr));
    for (const char16_t* file : {kMatchFile, kForeignFile}) ASSERT_EQ(SetFileExport(printer, file, 0, ctx), 1);
    ApiEndPrinterCall(ctx, printer);
    ItemSetValue(ctx, kItemDmCopies, kept);
    // A plain export writes the section named after the driver.
    const char16_t* section = u"VOXT Test Driver";
    ASSERT_TRUE(WritePrivateProfileStringW(section, u"wdmPresetName", u"Monthly report", kMatchFile));
    ASSERT_TRUE(WritePrivateProfileStringW(section, u"wdmPresetComment", u"first line\\nsecond line", kMatchFile));
    ASSERT_TRUE(WritePrivateProfileStringW(section, u"QstMachine", u"9999", kForeignFile));
  }

  std::vector<BYTE> Settings() {
    return std::vector<BYTE>(CtxGetDevmode(ctx)->bytes, CtxGetDevmode(ctx)->bytes + DmGetExternalSize());
  }
};

// The C program: single values and their DEVMODE fields, switches, margin
// shift, N-up, rotation, resolution codes and settings files through the
// exports.
TEST_F(Statuses, ACProgramSetsAndReadsStatusesOneToThirtyFive) {
  WriteSettingsFiles(7);
  ApiDisable(handle);
  handle = 0;
  int status = -1;
  std::string out = RunClient("statuses", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("statuses ok\n"), std::string::npos) << out;
}

// Layout 129 (double imposition) needs interface version 15; there its N-up
// kind becomes 11. A refusal puts the kind back.
TEST_F(Statuses, DoubleImpositionNeedsVersionFifteen) {
  VOXTDRV_SWITCH_VALUE v{1, {129}, 1};
  uint64_t kind = ItemGetValue(ctx, kItemQdmNUPPOSTKind);
  Use(14);
  ApiSetLastError(ctx, 0);
  EXPECT_EQ(ApiSetStatus(ctx, 14, &v, nullptr, 0), -1);
  EXPECT_EQ(LastError(), 7);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmNUPPOSTKind), kind);
  Use(15);
  EXPECT_EQ(ApiSetStatus(ctx, 14, &v, nullptr, 0), 0);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmNUPPOSTKind), 11u);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmNUPType), 129u);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmFuncSelectNup), 1u);
}

// Stapling is off on transparencies' rules: a staple position that passes its
// own check is refused once the trial switches stapling on, and the trial
// leaves every setting as it was.
TEST_F(Statuses, TheTrialOfAFunctionChangesNothing) {
  constexpr uint32_t kTransparency = 2, kPlain = 1, kStapleLeftTop = 50;
  ItemSetValue(ctx, kItemDmMediaType, kTransparency);
  ASSERT_EQ(ItemGetValue(ctx, kItemQdmFuncSelectStaple), 0u);
  std::vector<BYTE> before = Settings();
  EXPECT_EQ(ApiTrialSwitchOn(ctx, 20, kItemQdmFuncSelectStaple, kItemQdmStapleType, kStapleLeftTop), 0);
  EXPECT_EQ(Settings(), before);
  VOXTDRV_SWITCH_VALUE staple{1, {kStapleLeftTop}, 1};
  EXPECT_EQ(ApiStatusRow(20)->set(ctx, 20, &staple, nullptr, 0), -1);
  EXPECT_EQ(Settings(), before);
  // Through the engine the disabled switch refuses it before the handler.
  EXPECT_EQ(ApiSetStatus(ctx, 20, &staple, nullptr, 0), -1);
  EXPECT_EQ(LastError(), 7);
  // On plain paper the trial holds and both items are written.
  ItemSetValue(ctx, kItemDmMediaType, kPlain);
  EXPECT_EQ(ApiSetStatus(ctx, 20, &staple, nullptr, 0), 0);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmFuncSelectStaple), 1u);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmStapleType), kStapleLeftTop);
}

// A file cut short (the right header, most settings missing) is refused by the
// same check as `voxt import` makes, whether the status reads or sets it, and
// no setting changes; the whole file passes both.
TEST_F(Statuses, ASettingsFileCutShortIsRefused) {
  WriteSettingsFiles(7);
  std::string host;
  ASSERT_TRUE(VxMapPath(kMatchFile, &host));
  const std::string whole = ReadAll(host);
  const std::u16string cut = u"C:\\qst\\cut.qst";
  std::string cutHost;
  ASSERT_TRUE(VxMapPath(cut, &cutHost));
  WriteAll(cutHost, whole.substr(0, whole.size() / 2));
  HANDLE printer = nullptr;
  ASSERT_TRUE(ApiReopenPrinter(ctx, &printer, nullptr));
  EXPECT_FALSE(SetFileHoldsEverySetting(printer, cut.c_str(), ctx));
  EXPECT_TRUE(SetFileHoldsEverySetting(printer, kMatchFile, ctx));
  EXPECT_EQ(SetFileImportRefusal(ctx, SetFileImport(printer, cut.c_str(), 0, ctx)),
            std::string("it does not hold every setting"));
  ApiEndPrinterCall(ctx, printer);
  const std::vector<BYTE> before = Settings();
  VOXTDRV_SETTINGS_FILE_VALUE v{};
  const std::string narrow = VxWideToUtf8(cut);
  std::memcpy(v.path, narrow.c_str(), narrow.size() + 1);
  ApiSetLastError(ctx, 0);
  EXPECT_EQ(ApiGetStatus(ctx, 1, &v, 0), -1);
  EXPECT_EQ(LastError(), 10);
  ApiSetLastError(ctx, 0);
  EXPECT_EQ(ApiSetStatus(ctx, 1, &v, nullptr, 0), -1);
  EXPECT_EQ(LastError(), 10);
  EXPECT_EQ(Settings(), before);
  // The whole file is read and taken.
  const std::string matchNarrow = VxWideToUtf8(kMatchFile);
  std::memcpy(v.path, matchNarrow.c_str(), matchNarrow.size() + 1);
  EXPECT_EQ(ApiGetStatus(ctx, 1, &v, 0), static_cast<int32_t>(sizeof v));
  EXPECT_EQ(ApiSetStatus(ctx, 1, &v, nullptr, 0), 0);
  EXPECT_EQ(ItemGetValue(ctx, kItemDmCopies), 7u);
}

// Reading a settings file imports it for a look only: the settings stay as
// they were, whether its header matches or not.
TEST_F(Statuses, ReadingASettingsFileLeavesTheSettings) {
  WriteSettingsFiles(7);
  VOXTDRV_ITEM_VALUE copies{1, 3, {}};
  ASSERT_EQ(ApiSetStatus(ctx, 9, &copies, nullptr, 0), 0);
  std::vector<BYTE> before = Settings();
  for (const char16_t* file : {kMatchFile, kForeignFile}) {
    VOXTDRV_SETTINGS_FILE_VALUE v{};
    std::string narrow = VxWideToUtf8(file);
    std::memcpy(v.path, narrow.c_str(), narrow.size() + 1);
    ApiGetStatus(ctx, 1, &v, 0);
    EXPECT_EQ(Settings(), before);
  }
  // Job types whose files the driver keeps refuse an import.
  ItemSetValue(ctx, kItemQdmPrnMethod, 3);
  VOXTDRV_SETTINGS_FILE_VALUE v{};
  std::string narrow = VxWideToUtf8(kMatchFile);
  std::memcpy(v.path, narrow.c_str(), narrow.size() + 1);
  EXPECT_EQ(ApiStatusRow(1)->set(ctx, 1, &v, nullptr, 0), -1);
  EXPECT_EQ(ItemGetValue(ctx, kItemDmCopies), 3u);
}

// Resolution codes in the list form: a code the table lacks is no value.
TEST_F(Statuses, ResolutionCodes) {
  VOXTDRV_ITEM_VALUE v{1, 0, {}};
  ApiSetLastError(ctx, 0);
  EXPECT_EQ(ApiStatusRow(34)->set(ctx, 34, &v, nullptr, 0), -1);
  EXPECT_EQ(LastError(), 100);
  // All four planes off is refused before any value is looked at.
  VOXTDRV_SWITCH_VALUE planes{1, {}, 0};
  EXPECT_EQ(ApiStatusRow(35)->set(ctx, 35, &planes, nullptr, 0), -1);
}

}  // namespace
}  // namespace voxt::test
