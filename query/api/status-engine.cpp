// The set and get frames of the status engine.
#include "query/api/status-engine.h"

#include <cstring>

#include "core/model/item.h"
#include "core/model/model-query.h"
#include "core/model/predicates.h"
#include "core/model/rule-engine.h"
#include "core/model/sys-services.h"
#include "core/settings/helpers.h"
#include "core/settings/store.h"
#include "platform/files.h"
#include "platform/spooler.h"
#include "query/api/caps-dispatch.h"
#include "query/api/devmode-export.h"
#include "query/api/reevaluate.h"
#include "query/api/session.h"
#include "query/api/shared-tables.h"
#include "query/api/status-handlers.h"
#include "query/api/value-checks.h"
#include "query/api/versions.h"
#include "query/include/voxtdrv.h"
#include "tables/build-switches.h"
#include "tables/item-ids.h"

namespace {

// Statuses whose main item must be shown to the user.
constexpr uint32_t kNeedShown[] = {5, 35, 39, 42, 43, 46, 48, 51, 79};
// Job actions refused on a terminal server.
constexpr uint32_t kJobActions[] = {29, 30, 31, 32, 33, 76, 77, 78};
// Quality settings refused outside the API quality mode while the model offers
// user print macros.
constexpr uint32_t kQualityStatuses[] = {34, 35, 38, 39, 40, 41, 42, 43, 46, 49, 257, 265, 266, 267, 268, 269};
constexpr uint32_t kCapsMarginShift = 34;
constexpr uint32_t kCapsUserMacros = 270;
constexpr uint64_t kNoPreset = 255;
// Administrator locks (of duplex and N-up) are a feature of this build.
constexpr uint32_t kFeatureAdminLocks = 2;

template <size_t N>
bool In(const uint32_t (&ids)[N], uint32_t id) {
  for (uint32_t x : ids)
    if (x == id) return true;
  return false;
}

int32_t LastError(DriverContext* ctx) {
  ApiSessionBlock* s = ApiGetSession(ctx);
  return s ? s->lastError : -1;
}

void ClearChangedBit(uint8_t* changed, uint32_t id) {
  if (changed && id >= 1 && (id - 1) / 8 < ApiChangedBytes())
    changed[(id - 1) / 8] &= static_cast<uint8_t>(~(0x80u >> ((id - 1) % 8)));
}

bool NodeHiddenOrDisabled(const ModelNode* node, DriverContext* ctx, bool* disabled) {
  const bool hidden = RuleIsOptionHidden(node, 0, ctx) == 1;
  const bool off = RuleIsOptionDisabled(node, 0, ctx) == 1;
  if (disabled) *disabled = off;
  return hidden || off;
}

// The main-item gate: 1 when the change may go on. The sort and rotation
// exceptions hold for a disabled node whether or not the rules also hide it.
int MainItemAllows(DriverContext* ctx, const StatusTableEntry* row, const void* value) {
  if (!row->mainItem) return 1;
  const ModelNode* node = ApiFindItemNode(row->mainItem, ctx);
  bool disabled = false;
  if (!node || !NodeHiddenOrDisabled(node, ctx, &disabled)) return 1;
  uint32_t id = row->id;
  if (id >= 265 && id <= 269) return 1;
  if (id == VOXTDRV_STATUS_ROTATION && disabled) return 1;
  if (id == VOXTDRV_STATUS_SORT && disabled) {
    if (ApiValueWord(value, 28) == 0) return 0;
    const ModelNode* sort = ApiFindItemNode(kItemQdmSortType, ctx);
    return !sort || !NodeHiddenOrDisabled(sort, ctx, nullptr) ? 1 : 0;
  }
  if (BuildHasFeature(ctx, kFeatureAdminLocks)) {
    if (id == VOXTDRV_STATUS_DUPLEX && ItemIsDuplexLocked(ctx)) return 1;
    if (id == VOXTDRV_STATUS_NUP && ItemIsNupLocked(ctx)) return 1;
  }
  return 0;
}

}  // namespace

int ApiCheckSetGates(DriverContext* ctx, const StatusTableEntry* row, const void* value) {
  uint32_t id = row->id;
  if (In(kNeedShown, id) && !ApiIsItemShown(ctx, row->mainItem)) return ApiSetLastError(ctx, 2), 0;
  if (In(kJobActions, id) && ApiIsTerminalServer(ctx)) return ApiSetLastError(ctx, 1002), 0;
  if (In(kQualityStatuses, id)) {
    int32_t macros = ApiGetCaps(ctx, kCapsUserMacros, nullptr);
    if (macros != -1 && macros != 0 && !ApiIsUserQualityMode(ctx)) return ApiSetLastError(ctx, 1000), 0;
  }
  if ((id == 70 || id == 71) && ApiGetVersion() < 15) return ApiSetLastError(ctx, 2), 0;
  if (!MainItemAllows(ctx, row, value)) return ApiSetLastError(ctx, 7), 0;
  return 1;
}

namespace {

// What a set took and must give back on failure.
struct SetFrame {
  HANDLE printer = nullptr;
  BYTE* area1 = nullptr;
  BYTE* area3 = nullptr;
  BYTE* chapters = nullptr;
  uint32_t chapterBytes = 0;
};

// Step 22: on failure everything snapshotted goes back and the report is
// zeroed; the copies are freed and the printer closed on every path.
void CleanUp(DriverContext* ctx, SetFrame& f, bool failed, uint8_t* changed) {
  if (f.area1) {
    if (failed && changed) std::memset(changed, 0, ApiChangedBytes());
    ApiRestoreDevmode(ctx, f.area1, failed);
  }
  if (f.area3) {
    if (failed) {
      ApiRestoreWorkArea(ctx, f.area3, 1);
      f.area3 = nullptr;
      if (changed) std::memset(changed, 0, ApiChangedBytes());
      StoreSaveWorkItemsToIni(ctx);
    } else {
      ApiRestoreWorkArea(ctx, f.area3, 0);
    }
  }
  if (f.chapters) {
    if (failed && ctx->work->chapterTable) {
      std::memcpy(ctx->work->chapterTable, f.chapters, f.chapterBytes);
      StoreSaveWorkItemsToIni(ctx);
    }
    SysFree(f.chapters);
  }
  // A failed set may not report changes even when no snapshot could be taken.
  if (failed && changed) std::memset(changed, 0, ApiChangedBytes());
  ApiEndPrinterCall(ctx, f.printer);
}

// Steps 5 to 21 with the printer open; answers the result.
int32_t RunSet(DriverContext* ctx, const StatusTableEntry* row, void* value, uint8_t* changed, int32_t mode,
               SetFrame& f) {
  uint32_t id = row->id;
  bool newer = ApiValueWord(value, 0) > row->latestVersion;
  if (newer && mode == kSetModeOnlyKnown) return static_cast<int32_t>(row->latestVersion);

  f.area1 = ApiSnapshotDevmode(ctx);
  f.area3 = ApiSnapshotWorkArea(ctx);
  ApiSessionBlock* s = ApiGetSession(ctx);
  if (ctx->work->chapterTable && s && s->chapterRecords) {
    f.chapterBytes = s->chapterRecords * kApiChapterRecordSize;
    f.chapters = static_cast<BYTE*>(SysAllocZero(f.chapterBytes));
    if (!f.chapters) return -1;
    std::memcpy(f.chapters, ctx->work->chapterTable, f.chapterBytes);
  }
  bool marginMayGoOff =
      (id == VOXTDRV_STATUS_NUP || id == VOXTDRV_STATUS_DUPLEX) && ItemGetValue(ctx, kItemQdmFuncSelectMargin) != 0;
  StoreLoadItems(ctx->printer, 1, ctx);
  ApiTakeBeforeState(ctx, row, value, changed);
  if (!ApiCheckSetGates(ctx, row, value)) return -1;

  int32_t kept = LastError(ctx);
  ApiSetLastError(ctx, 7);
  if (row->set(ctx, id, value, changed, mode) != 1) return -1;
  ApiSetLastError(ctx, kept);
  ApiReevaluateAfterSet(ctx, row, value, changed);
  if (changed && ApiGetCaps(ctx, kCapsMarginShift, nullptr) <= 0) ClearChangedBit(changed, VOXTDRV_STATUS_MARGIN_SHIFT);
  if (row->verify && row->verify(ctx, id, value, changed, mode) != 1) {
    ApiSetLastError(ctx, 7);
    return -1;
  }
  if (marginMayGoOff && ItemGetValue(ctx, kItemQdmFuncSelectMargin) == 0) ApiClearShiftItems(ctx);
  if (id != VOXTDRV_STATUS_SUB_CODED && id != VOXTDRV_STATUS_PRESET) ItemSetOptionId(ctx, kItemQdmPresetNo, kNoPreset);
  return newer ? static_cast<int32_t>(row->latestVersion) : 0;
}

}  // namespace

uint32_t ApiChangedBytes() { return ApiGetVersion() < kChangedWideVersion ? kChangedBytesOld : kChangedBytes; }

const StatusTableEntry* ApiStatusRow(uint32_t id) {
  if (id >= 1 && id <= kStatusLowRows) return StatusTableLow(id - 1);
  if (id >= kStatusHighFirst) return StatusTableHigh(id - kStatusHighFirst);
  return nullptr;
}

int32_t ApiSetStatus(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode) {
  const StatusTableEntry* row = ApiFindStatusEntry(id);
  if (!row) return ApiSetLastError(ctx, 100), -1;
  if (!row->enabled) return ApiSetLastError(ctx, 2), -1;
  if (!value) return ApiSetLastError(ctx, 5), -1;
  if (!row->set) return ApiSetLastError(ctx, 100), -1;
  // The set loads the stored settings several times: each file is looked for,
  // and the store read, once for all of them (what this process writes meanwhile
  // is seen at once).
  VxLookupBatch lookups;
  VxStoreReadBatch reads;
  SetFrame f;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!ApiReopenPrinter(ctx, &f.printer, &all) && !ApiReopenPrinter(ctx, &f.printer, nullptr))
    return ApiSetLastError(ctx, 100), -1;
  int32_t answer = -1;
  {
    // The settings mutex once for the whole set: the loads and saves inside
    // take it again without waiting.
    SettingsMutexHold hold(ctx);
    answer = RunSet(ctx, row, value, changed, mode, f);
    CleanUp(ctx, f, answer == -1, changed);
  }
  return answer;
}

int32_t ApiGetStatus(DriverContext* ctx, uint32_t id, void* value, uint32_t version) {
  const StatusTableEntry* row = ApiFindStatusEntry(id);
  if (!row) return ApiSetLastError(ctx, 100), -1;
  if (!row->enabled) return ApiSetLastError(ctx, 2), -1;
  if (!row->get) return -1;
  HANDLE printer = nullptr;
  if (!ApiReopenPrinter(ctx, &printer, nullptr)) return ApiSetLastError(ctx, 100), -1;
  int32_t kept = LastError(ctx);
  ApiSetLastError(ctx, 100);
  int32_t answer = -1;
  if (version > row->latestVersion) {
    ApiSetLastError(ctx, 6);
  } else {
    bool older = version != 0 && version < row->latestVersion;
    uint32_t asked = version == 0 ? row->latestVersion : version;
    answer = row->get(ctx, id, value, asked);
    if (value) ApiSetValueWord(value, 0, older ? version : row->latestVersion);
    if (answer != -1) ApiSetLastError(ctx, kept);
  }
  ApiEndPrinterCall(ctx, printer);
  return answer;
}

int32_t ApiSetStatusByHandle(uint32_t handle, uint32_t id, void* value, uint8_t* changed, int32_t mode) {
  DriverContext* ctx = ApiHandleGet(handle);
  if (!ctx) return -1;
  if (!ApiIsIdSupported(kApiKindStatus, id)) return ApiSetLastError(ctx, 2), -1;
  return ApiSetStatus(ctx, id, value, changed, mode);
}

int32_t ApiGetStatusByHandle(uint32_t handle, uint32_t id, void* value, uint32_t version) {
  DriverContext* ctx = ApiHandleGet(handle);
  if (!ctx) return -1;
  if (!ApiIsIdSupported(kApiKindStatus, id)) return ApiSetLastError(ctx, 2), -1;
  return ApiGetStatus(ctx, id, value, version);
}
