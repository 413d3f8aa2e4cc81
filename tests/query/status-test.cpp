// The status engine: set and get frames through the exports and the C
// program, the gates and struct sizes in the linked library, and the changed
// report's size by interface version.
#include <cstring>

#include "core/model/devmode-private.h"
#include "core/model/item.h"
#include "handle-fixture.h"
#include "core/model/dialog-find.h"
#include "core/settings/paths.h"
#include "query/api/devmode-export.h"
#include "query/api/reevaluate.h"
#include "query/api/session.h"
#include "query/api/shared-tables.h"
#include "query/api/status-engine.h"
#include "query/api/status-handlers.h"
#include "query/api/value-checks.h"
#include "query/api/versions.h"
#include "reset.h"
#include "tables/devmode-layout.h"
#include "tables/item-ids.h"

namespace voxt::test {
namespace {

// The C program's scenarios: copies changed and read (modes, refusals,
// statuses without handlers), and DEVMODEs taken from each source and merged.
TEST_F(QueryTest, ACProgramChangesCopiesAndTakesDevmodes) {
  GrantVersion(18);
  for (std::string scenario : {"status", "devmode"}) {
    int status = -1;
    std::string out = RunClient(scenario, &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find(scenario + " ok\n"), std::string::npos) << out;
  }
}

// A refused set zeroes the report in the size of the version in effect and
// writes nothing past it; below 9 no last error is kept.
struct ReportCase {
  int32_t version;
  uint32_t zeroed;     // bytes zeroed by a refused set
  int32_t lastError;   // after the refusal
};
const ReportCase kReportCases[] = {{5, 32, -1}, {6, 64, -1}, {8, 64, -1}, {9, 64, 7}};

TEST_F(QueryTest, ARefusedSetZeroesTheReportOfItsVersion) {
  for (const ReportCase& c : kReportCases) {
    SCOPED_TRACE(c.version);
    Settle(c.version);
    VOXTDRV_HANDLE h = enable("P1");
    ASSERT_NE(h, 0u);
    VOXTDRV_ITEM_VALUE v{1, 1000, {}};
    uint8_t changed[VOXTDRV_CHANGED_BYTES];
    std::memset(changed, 0xFF, sizeof changed);
    EXPECT_EQ(setStatus(h, 9, &v, changed, 0), -1);
    for (uint32_t i = 0; i < sizeof changed; ++i) EXPECT_EQ(changed[i], i < c.zeroed ? 0 : 0xFF) << i;
    EXPECT_EQ(getLastError(h), c.lastError);
    disable(h);
  }
}

// The engine in the linked library, on a handle opened in this process.
class StatusEngine : public QueryHandleTest {};

TEST_F(StatusEngine, StructSizesByVersionOfTheJobType) {
  struct Case {
    int32_t interface;
    uint32_t version;
    int32_t size;  // -1: refused
  };
  const Case cases[] = {
      {14, 1, 392}, {14, 2, 408}, {14, 3, 484}, {14, 9, 484},  // past the end: the last row
      {13, 3, -1},  {10, 2, 408}, {9, 2, -1},   {9, 1, 392},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.interface << "/" << c.version);
    Use(c.interface);
    ApiSetLastError(ctx, 0);
    EXPECT_EQ(ApiGateStructVersion(ctx, 10, c.version, true), c.size);
    EXPECT_EQ(LastError(), c.size == -1 ? 6 : 0);
  }
  EXPECT_EQ(ApiFindStatusSize(56, 1)->size, 0u);  // no version-1 struct
  EXPECT_EQ(ApiFindStatusSize(56, 2)->size, 824u);
  EXPECT_EQ(ApiFindStatusSize(10, 4), nullptr);
  EXPECT_EQ(ApiFindStatusSize(9, 1), nullptr);
  EXPECT_EQ(ApiGateStructVersion(ctx, 9, 1, true), -1);
}

TEST_F(StatusEngine, GatesBeforeTheHandler) {
  VOXTDRV_SWITCH_VALUE v{1, {}, 0};
  // Job actions on a terminal server.
  CtxSetDmTSE(ctx, 1);
  EXPECT_EQ(ApiCheckSetGates(ctx, ApiStatusRow(29), &v), 0);
  EXPECT_EQ(LastError(), 1002);
  CtxSetDmTSE(ctx, 0);
  ApiSetLastError(ctx, 0);
  EXPECT_EQ(ApiCheckSetGates(ctx, ApiStatusRow(29), &v), 1);
  EXPECT_EQ(LastError(), 0);
  // Statuses 70 and 71 below interface 15.
  Use(14);
  EXPECT_EQ(ApiCheckSetGates(ctx, ApiStatusRow(70), &v), 0);
  EXPECT_EQ(LastError(), 2);
  Use(18);
  // Quality settings: the sample model offers no user print macros, so they
  // pass whatever the quality mode.
  ItemSetValue(ctx, kItemQdmUseUserMacro, 0);
  ApiSetLastError(ctx, 0);
  ApiCheckSetGates(ctx, ApiStatusRow(40), &v);
  EXPECT_NE(LastError(), 1000);
  // A main item the rules leave usable passes.
  ApiSetLastError(ctx, 0);
  EXPECT_EQ(ApiCheckSetGates(ctx, ApiStatusRow(9), &v), 1);
}

// The sample model with the sort setting hidden in colour and disabled for a
// single copy.
class SortGate : public StatusEngine {
 protected:
  void PrepareModel() override {
    std::string model = voxt::sample::ReadSampleModel();
    const std::string row = "{ QPD_IDC_FINISH_CHOICE_SORT NULL SingleCopy";
    const size_t at = model.find(row);
    ASSERT_NE(at, std::string::npos);
    model.replace(at, row.size(), "{ QPD_IDC_FINISH_CHOICE_SORT IsColor SingleCopy");
    HANDLE h = voxt::sample::SetUpSamplePrinter(u"P1", u"VOXT Test Driver", model);
    ASSERT_NE(h, nullptr);
    ClosePrinter(h);
  }
};

// Sorting may be set while the rules disable it, hidden as well or not, when
// word 7 of the value asks for it; a setting that is only hidden is refused.
TEST_F(SortGate, ADisabledSortPassesWhenWordSevenAsks) {
  const struct {
    const char* what;
    uint32_t colour, copies, word7;
    int allowed;
  } cases[] = {
      {"usable", 1, 2, 0, 1},
      {"disabled", 1, 1, 1, 1},
      {"disabled, word 7 clear", 1, 1, 0, 0},
      {"hidden and disabled", 2, 1, 1, 1},
      {"hidden and disabled, word 7 clear", 2, 1, 0, 0},
      {"hidden only", 2, 2, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ItemSetValue(ctx, kItemDmColor, c.colour);
    ItemSetValue(ctx, kItemDmCopies, c.copies);
    const uint32_t value[8] = {1, 1, 0, 0, 0, 0, 0, c.word7};
    ApiSetLastError(ctx, 0);
    EXPECT_EQ(ApiCheckSetGates(ctx, ApiStatusRow(19), value), c.allowed);
    EXPECT_EQ(LastError(), c.allowed ? 0 : 7);
  }
}

TEST_F(StatusEngine, SetAndGetFrames) {
  VOXTDRV_ITEM_VALUE v{1, 7, {}};
  ItemSetValue(ctx, kItemQdmPresetNo, 3);
  EXPECT_EQ(ApiSetStatus(ctx, 9, &v, nullptr, 0), 0);
  EXPECT_EQ(ItemGetValue(ctx, kItemDmCopies), 7u);
  DWORD fields = 0;
  std::memcpy(&fields, CtxGetDevmode(ctx)->bytes + offsetof(DEVMODEW, dmFields), 4);
  EXPECT_TRUE(fields & DM_COPIES);
  // A successful set leaves no preset selected; the printer is closed again.
  EXPECT_NE(ItemGetValue(ctx, kItemQdmPresetNo), 3u);
  EXPECT_EQ(ctx->printer, nullptr);
  // A refused set gives back areas 1 and 3 as they were, byte for byte.
  std::vector<BYTE> before(CtxGetDevmode(ctx)->bytes, CtxGetDevmode(ctx)->bytes + DmGetExternalSize());
  std::vector<BYTE> work(CtxGetArea3(ctx), CtxGetArea3(ctx) + DmGetArea3Size());
  v.value = 1000;
  EXPECT_EQ(ApiSetStatus(ctx, 9, &v, nullptr, 0), -1);
  EXPECT_EQ(std::memcmp(before.data(), CtxGetDevmode(ctx)->bytes, before.size()), 0);
  EXPECT_EQ(std::memcmp(work.data(), CtxGetArea3(ctx), work.size()), 0);
  // Rows: missing, disabled, without handlers.
  ApiSetLastError(ctx, 0);
  EXPECT_EQ(ApiSetStatus(ctx, 270, &v, nullptr, 0), -1);
  EXPECT_EQ(LastError(), 100);
  EXPECT_EQ(ApiSetStatus(ctx, 37, &v, nullptr, 0), -1);
  EXPECT_EQ(LastError(), 2);
  ApiSetLastError(ctx, 4);
  EXPECT_EQ(ApiGetStatus(ctx, 36, &v, 0), -1);
  EXPECT_EQ(LastError(), 4);  // no get handler: untouched
  // A read writes the version asked into word 0 and keeps the last error.
  v.version = 0xEEEE;
  EXPECT_EQ(ApiGetStatus(ctx, 9, &v, 0), 32);
  EXPECT_EQ(v.version, 1u);
  EXPECT_EQ(v.value, 7);
  EXPECT_EQ(LastError(), 4);
}

TEST_F(StatusEngine, AdjustedItemsAndTerminalServerUsers) {
  ItemSetValue(ctx, kItemQdmAdjustMode, 0);
  ItemSetValue(ctx, kItemQdmAdjustObject, 2);
  EXPECT_EQ(ApiAdjustedItem(ctx, 139), 139u);
  ItemSetValue(ctx, kItemQdmAdjustMode, 1);
  EXPECT_EQ(ApiAdjustedItem(ctx, 139), 995u);
  EXPECT_EQ(ApiAdjustedItem(ctx, 200), 200u);

  CtxSetDmTSE(ctx, 1);
  CtxSetDmAdmin(ctx, 1);
  EXPECT_EQ(ApiIsTerminalServer(ctx), 1);
  EXPECT_EQ(ApiIsTerminalServerUser(ctx), 0);
  CtxSetDmAdmin(ctx, 0);
  EXPECT_EQ(ApiIsTerminalServerUser(ctx), 1);
  CtxSetDmTSE(ctx, 0);
  EXPECT_EQ(ApiIsTerminalServerUser(ctx), 0);
}

TEST_F(StatusEngine, StateSlotsStopAtTheArrayMadeForTheGrantedVersion) {
  ApiSessionBlock* s = ApiGetSession(ctx);
  ASSERT_EQ(s->stateEntries, 269u);
  EXPECT_EQ(ApiStateSlots(s, 1), s->stateArray);
  EXPECT_EQ(ApiStateSlots(s, 269), s->stateArray + 268 * kApiStateSlots);
  EXPECT_EQ(ApiStateSlots(s, 270), nullptr);
  EXPECT_EQ(ApiStateSlots(s, 0), nullptr);
  s->stateEntries = 35;  // a handle opened while only version 3 was granted
  EXPECT_EQ(ApiStateSlots(s, 36), nullptr);
  s->stateEntries = 269;
}

std::vector<uint32_t> Reported(const uint8_t* changed, uint32_t bytes) {
  std::vector<uint32_t> ids;
  for (uint32_t id = 1; id <= bytes * 8; ++id)
    if (changed[(id - 1) / 8] & (0x80u >> ((id - 1) % 8))) ids.push_back(id);
  return ids;
}

// A copies change reports the sort function that the sample model's rules
// switch off and disable for a single copy, unless the rules disabled it
// already before the change.
struct CopiesReport {
  const char* what;
  uint64_t copiesBefore, sortBefore;
  int32_t copies;
  std::vector<uint32_t> reported;
};

TEST_F(StatusEngine, ChangedReportNamesExactlyTheDependants) {
  const CopiesReport cases[] = {
      {"sort switched off and disabled by the change", 3, 1, 1, {19}},
      {"sort switched off, disabled before and after", 1, 1, 1, {}},
      {"sort usable again and unchanged", 1, 0, 3, {}},
      {"nothing depends on more copies", 3, 0, 5, {}},
  };
  // The first change of a handle also brings its opening settings in line with
  // the rules (the balance macro takes its default); the cases start after it.
  VOXTDRV_ITEM_VALUE first{1, 2, {}};
  ASSERT_EQ(ApiSetStatus(ctx, 9, &first, nullptr, 0), 0);
  for (const CopiesReport& c : cases) {
    SCOPED_TRACE(c.what);
    ItemSetValue(ctx, kItemDmCopies, c.copiesBefore);
    ItemSetValue(ctx, kItemQdmFuncSelectSort, c.sortBefore);
    VOXTDRV_ITEM_VALUE v{1, c.copies, {}};
    uint8_t changed[VOXTDRV_CHANGED_BYTES];
    std::memset(changed, 0xFF, sizeof changed);
    ASSERT_EQ(ApiSetStatus(ctx, 9, &v, changed, 0), 0);
    EXPECT_EQ(Reported(changed, sizeof changed), c.reported);
  }
  // Without a report the rules still ran, and the print method is stored.
  ItemSetValue(ctx, kItemDmCopies, 3);
  ItemSetValue(ctx, kItemQdmFuncSelectSort, 1);
  VOXTDRV_ITEM_VALUE v{1, 1, {}};
  ASSERT_EQ(ApiSetStatus(ctx, 9, &v, nullptr, 0), 0);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmFuncSelectSort), 0u);
  EXPECT_NE(CtxIni(u"PrnMethod"), "<none>");
}

TEST_F(StatusEngine, RuleStatesAndReportBitsStayInsideTheirArrays) {
  ApiSessionBlock* s = ApiGetSession(ctx);
  ItemSetValue(ctx, kItemDmCopies, 1);
  ApiRecordRuleStates(ctx);
  EXPECT_EQ(ApiStateSlots(s, 19)[0], 1);  // sort disabled by a single copy
  ItemSetValue(ctx, kItemDmCopies, 3);
  ApiRecordRuleStates(ctx);
  EXPECT_EQ(ApiStateSlots(s, 19)[0], 0);
  s->stateEntries = 35;  // a handle opened while version 3 was granted
  ApiRecordRuleStates(ctx);
  s->stateEntries = 269;

  for (int32_t version : {5, 6}) {
    Use(version);
    uint8_t changed[VOXTDRV_CHANGED_BYTES] = {};
    ApiMarkChanged(changed, 257);
    ApiMarkChanged(changed, 1);
    ApiMarkChanged(changed, 0);
    EXPECT_EQ(changed[0], 0x80);
    EXPECT_EQ(changed[32], version == 5 ? 0 : 0x80) << version;
  }
}

TEST_F(StatusEngine, ExportedDevmodeCarriesNoPasswords) {
  const struct {
    uint32_t item;
    const char* text;
  } secrets[] = {{kItemQdmJOBPassword, "1234"}, {kItemQdmStoredPassword, "5678"},
                 {kItemQdmSavePrintPassword, "9012"}, {kItemQdmPrintAndSavePassword, "3456"}};
  for (const auto& x : secrets) {
    char field[9] = {};
    std::memcpy(field, x.text, 4);
    ItemWriteBytes(ctx, ItemFindById(ctx, x.item), field);
  }
  const BYTE* own = CtxGetDevmode(ctx)->bytes;
  std::vector<BYTE> out(DmGetExternalSize());
  ASSERT_EQ(ApiExportDevmode(ctx, out.data()), 1);
  std::vector<bool> blank(out.size());
  for (const auto& x : secrets) {
    ItemRecord* r = ItemFindById(ctx, x.item);
    size_t at = static_cast<size_t>(ItemGetFieldPtr(ctx, r) - own);
    EXPECT_STREQ(reinterpret_cast<const char*>(own + at), x.text);  // the context keeps it
    for (size_t i = at; i < at + ItemGetSize(r); ++i) blank[i] = true;
  }
  for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], blank[i] ? 0 : own[i]) << i;
}

TEST_F(StatusEngine, QualityDataBringsBackOnlyQualityItems) {
  const uint64_t opened = ItemGetValue(ctx, kItemQdmBrightness);
  ItemSetValue(ctx, kItemQdmBrightness, 12);
  EXPECT_EQ(ApiRestoreQualityDataByHandle(handle), 1);  // the settings at opening
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmBrightness), opened);

  ItemSetValue(ctx, kItemQdmBrightness, static_cast<uint32_t>(-20));
  ItemSetValue(ctx, kItemDmCopies, 2);
  ASSERT_EQ(ApiSaveQualityDataByHandle(handle), 1);
  ItemSetValue(ctx, kItemQdmBrightness, 30);
  ItemSetValue(ctx, kItemDmCopies, 7);
  ASSERT_EQ(ApiRestoreQualityDataByHandle(handle), 1);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmBrightness), static_cast<uint32_t>(-20));
  EXPECT_EQ(ItemGetValue(ctx, kItemDmCopies), 7u);
  EXPECT_EQ(ApiSaveQualityDataByHandle(0), 0);
  EXPECT_EQ(ApiRestoreQualityDataByHandle(0), 0);

  // Saved values decode by type: a signed byte, one bit of a word, a text.
  ItemSetValue(ctx, kItemQdmActionProof, 1);
  std::vector<BYTE> saved(CtxGetDevmode(ctx)->bytes, CtxGetDevmode(ctx)->bytes + DmGetInternalSize());
  EXPECT_EQ(ApiReadSavedItem(ItemFindById(ctx, kItemQdmBrightness), saved.data()), static_cast<uint32_t>(-20));
  EXPECT_EQ(ApiReadSavedItem(ItemFindById(ctx, kItemQdmActionProof), saved.data()), 1u);
  EXPECT_EQ(ApiReadSavedItem(ItemFindById(ctx, kItemQdmActionSecurity), saved.data()), 0u);
  ItemRecord* text = ItemFindById(ctx, kItemQdmOwnerName);
  EXPECT_EQ(ApiReadSavedItem(text, saved.data()),
            reinterpret_cast<uintptr_t>(saved.data() + (ItemGetFieldPtr(ctx, text) - CtxGetDevmode(ctx)->bytes)));
}

TEST_F(StatusEngine, CustomSizeSurvivesTheMergeAndShiftsClear) {
  const uint32_t value[8] = {1, 256, 2100, 2970};
  ApiSetCustomPaperFromValue(ctx, value);
  ApiReapplyDevmode(ctx, nullptr);
  const BYTE* dm = CtxGetDevmode(ctx)->bytes;
  DWORD fields = DmRead32(dm, offsetof(DEVMODEW, dmFields));
  EXPECT_EQ(fields & (DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH), DWORD{DM_PAPERLENGTH | DM_PAPERWIDTH});
  EXPECT_EQ(DmRead16(dm, offsetof(DEVMODEW, dmPaperWidth)), 2100);
  EXPECT_EQ(DmRead16(dm, offsetof(DEVMODEW, dmPaperLength)), 2970);

  const uint32_t cleared[] = {96, 97, 98, 99, 100, 101, 102, 537, 81, 82, 691, 692};
  for (uint32_t item : cleared) ItemSetValue(ctx, item, 1);
  ApiClearShiftItems(ctx);
  for (uint32_t item : cleared) EXPECT_EQ(ItemGetValue(ctx, item), 0u) << item;
}

// The action word goes to the settings ini whole, under one key, through the
// record of any of its bits; the record is as it was afterwards.
TEST_F(StatusEngine, ActionWordIsSavedWhole) {
  for (uint32_t item = kItemQdmActionSecurity; item <= kItemQdmActionSecurity + 15; ++item) ItemSetValue(ctx, item, 0);
  ItemSetValue(ctx, kItemQdmActionSecurity, 1);  // bit 0
  ItemSetValue(ctx, kItemQdmActionPause, 1);      // bit 7
  ItemRecord* r = ItemFindById(ctx, kItemQdmActionStored);
  const ItemRecord before = *r;
  HANDLE printer = nullptr;
  ASSERT_TRUE(ApiReopenPrinter(ctx, &printer, nullptr));
  ApiSaveActionWord(ctx->printer, ctx, r, IniGetSettingsPath(ctx));
  ApiEndPrinterCall(ctx, printer);
  EXPECT_EQ(CtxIni(u"qdmAction"), "129");
  EXPECT_EQ(r->key, before.key);
  EXPECT_EQ(r->layout, before.layout);
  ApiSaveActionWord(ctx->printer, ctx, nullptr, IniGetSettingsPath(ctx));
}

// The copies alert of the sample model (its message string) holds only for a
// value out of range; mode 1 tries the value and puts the kept one back.
TEST_F(StatusEngine, AlertProbe) {
  const MessageEntry* m = ResFindMessageByName(ctx, "QPD_CopiesIllegalMessage");
  ASSERT_NE(m, nullptr);
  ItemSetValue(ctx, kItemDmCopies, 3);
  EXPECT_EQ(ApiProbeAlert(ctx, kItemDmCopies, m->stringId, 1000, 1), 1);
  EXPECT_EQ(ItemGetValue(ctx, kItemDmCopies), 3u);
  EXPECT_EQ(ApiProbeAlert(ctx, kItemDmCopies, m->stringId + 1, 1000, 1), 0);
  EXPECT_EQ(ItemGetValue(ctx, kItemDmCopies), 3u);
  EXPECT_EQ(ApiProbeAlert(ctx, kItemDmCopies, m->stringId, 1000, 0), 0);  // 3 raises no alert
  EXPECT_EQ(ApiProbeAlert(ctx, kItemQdmFuncSelectPunch, m->stringId, 0, 0), 0);
}

TEST_F(StatusEngine, PaperSyncFitsTheZoomOrDispatches) {
  // Output "same as input" without scaling: the zoom is 100 again.
  ItemSetValue(ctx, kItemQdmOutPaperSize, 1024);
  ItemSetValue(ctx, kItemQdmFuncSelectScale, 0);
  ItemSetOptionId(ctx, kItemQdmScaleH, 50);
  ApiPaperSyncOrDispatch(ctx, 1);
  EXPECT_EQ(ItemGetOptionId(ctx, kItemQdmScaleH), 100u);
  ApiPaperSyncOrDispatch(ctx, 9999);  // no module takes it
  ApiPaperSyncOrDispatch(nullptr, 1);
}

}  // namespace
}  // namespace voxt::test
