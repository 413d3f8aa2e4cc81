// The DEVMODE export, the re-merge steps it shares with the status engine, and
// the quality data of a handle.
#include "query/api/devmode-export.h"

#include <cstddef>
#include <cstring>
#include <iterator>

#include "core/model/caps.h"
#include "core/model/change-flags.h"
#include "core/model/devmode-private.h"
#include "core/model/dots.h"
#include "core/model/item-option.h"
#include "core/model/item.h"
#include "core/model/model-query.h"
#include "core/model/predicates.h"
#include "core/model/rule-engine.h"
#include "core/model/snapshot.h"
#include "core/model/sys-services.h"
#include "core/settings/admin-defaults.h"
#include "core/settings/bidi-link.h"
#include "core/settings/bidi-state.h"
#include "core/settings/devmode-merge.h"
#include "core/settings/devmode.h"
#include "core/settings/public-fields.h"
#include "core/settings/fonts.h"
#include "core/settings/helpers.h"
#include "core/settings/presets-default.h"
#include "core/settings/paths.h"
#include "core/model/context.h"
#include "core/settings/modules.h"
#include "core/settings/lists.h"
#include "core/settings/store.h"
#include "query/api/caps-dispatch.h"
#include "query/api/session.h"
#include "query/api/shared-tables.h"
#include "query/api/status-handlers.h"
#include "query/api/value-checks.h"
#include "query/api/versions.h"
#include "tables/build-switches.h"
#include "tables/devmode-layout.h"
#include "tables/item-ids.h"

namespace {

constexpr uint32_t kMaskAllCredentials = 0x389F;
// LoadCurrent saves the quality under slot 128 when the user macro item holds this value. It lies
// outside 32-39, so ApiApplyUserQualityPlanes leaves it alone.
constexpr uint64_t kApiQualityMacro = 160;
constexpr int32_t kApiQualitySlot = 128;
constexpr uint32_t kCapsMarginShift = 34;
constexpr uint32_t kChangeUiModeBit = 0x4000000;
constexpr uint16_t kNodeKindPickOne = 1;
constexpr uint16_t kNodeKindNumeric = 8;
// Tested as a pair: a DEVMODE with just one of the two bits does not count as a custom size.
constexpr DWORD kPaperFieldBits = DM_PAPERLENGTH | DM_PAPERWIDTH;
// Machine whose large pages need the 600 dpi cap, and its memory sizes.
constexpr uint64_t kMachineDotLimited = 130;
constexpr uint64_t kMemoryWithCfUnit = 160;
constexpr uint64_t kMemoryPlain = 32;
// Used both as the resolution written by the cap and as the print quality at which
// ApiIsWithinDotLimits skips its paper checks.
constexpr uint64_t kResolutionCapped = 600;
constexpr uint64_t kResolutionBothCapped = 3;
constexpr uint64_t kResolutionBothHigh = 4;
// Administrator locks are a feature of this build.
constexpr uint32_t kFeatureAdminLocks = 2;
// Interface versions from which flags 0x20 and 0x40 are honoured.
constexpr int32_t kNotifyVersion = 10;
constexpr int32_t kPresetsVersion = 11;
// User qualities 0-7 as print macros.
constexpr uint64_t kUserQualityFirst = 32;
// The index of a user quality is its macro minus 32, so 32 gives 0 and 39 gives 7.
constexpr uint64_t kUserQualityLast = 39;
// Below this interface version a user quality also brings its colour planes.
constexpr int32_t kPlanesVersion = 6;

// Passwords blanked in a DEVMODE handed out: job, stored, save-print and
// print-and-save.
constexpr uint32_t kExportSecrets[] = {kItemQdmJOBPassword, kItemQdmStoredPassword, kItemQdmSavePrintPassword,
                                       kItemQdmPrintAndSavePassword};

// The finishing functions whose value survives a re-merge while the rules
// disable them: {function, value item}.
struct KeptFinishing {
  uint32_t function, valueItem;
};
// ApiReapplyDevmode sizes its arrays from this table, so a new pair needs no other change there.
constexpr KeptFinishing kKeptFinishing[] = {
    {kItemQdmFuncSelectDuplex, kItemQdmDuplexType},
    {kItemQdmFuncSelectStaple, kItemQdmStapleType},
    {kItemQdmFuncSelectPunch, kItemQdmPunchType},
    {kItemQdmFuncSelectFold, kItemQdmFoldType},
};

// Items cleared by ApiClearShiftItems after qdmShiftDir.
constexpr uint32_t kShiftItemsCleared[] = {96, 97, 98, 99, 100, 101, 102,
                                           kItemQdmFunc2SelectEdgeCorner, kItemQdmFuncSelectCrops,
                                           kItemQdmFuncSelectCropsFirst, kItemQdmCreepMarginInside,
                                           kItemQdmCreepMarginOutside};
// Items of the user-quality colour planes.
constexpr uint32_t kPlaneFirst = 144;
constexpr uint32_t kPlaneCount = 4;

uint64_t Value(DriverContext* ctx, uint32_t item) { return ItemGetValue(ctx, item); }

// An item without a node in the model counts as enabled.
bool NodeDisabled(DriverContext* ctx, uint32_t item) {
  const ModelNode* node = ApiFindItemNode(item, ctx);
  return node && RuleIsOptionDisabled(node, 0, ctx) == 1;
}

void ApplyNodeOf(DriverContext* ctx, uint32_t item) {
  if (const ModelNode* node = ApiFindItemNode(item, ctx)) RuleApplyNodeActions(node, ctx);
}

DWORD ReadFields(const BYTE* dm) { return DmRead32(dm, offsetof(DEVMODEW, dmFields)); }

// A custom size in the DEVMODE: both size bits and both sizes non-zero.
bool CustomSizeIn(const BYTE* dm, uint16_t* width, uint16_t* length) {
  *width = DmRead16(dm, offsetof(DEVMODEW, dmPaperWidth));
  *length = DmRead16(dm, offsetof(DEVMODEW, dmPaperLength));
  // Width and length are written even when the answer is false, so a caller must test the answer
  // before using them.
  return (ReadFields(dm) & kPaperFieldBits) == kPaperFieldBits && *width && *length;
}

// Writes a custom width and length into the context's DEVMODE and marks them
// present instead of the paper size.
void WriteCustomSize(DriverContext* ctx, uint16_t width, uint16_t length) {
  DriverDevmode* dm = CtxGetDevmode(ctx);
  if (!dm) return;
  DmWrite16(dm->bytes, offsetof(DEVMODEW, dmPaperWidth), width);
  DmWrite16(dm->bytes, offsetof(DEVMODEW, dmPaperLength), length);
  // Other field bits stay as they are: 0x3 (orientation and paper size) becomes 0xD (orientation,
  // length and width).
  DmWrite32(dm->bytes, offsetof(DEVMODEW, dmFields), (ReadFields(dm->bytes) | kPaperFieldBits) & ~DWORD{DM_PAPERSIZE});
}

// The optional loads of flags 0x20 and 0x40 under the version in effect.
void LoadOptional(DriverContext* ctx, int32_t flags) {
  // Each load needs both its flag and its version: at version 10 flag 0x20 works while 0x40 is
  // still ignored.
  if (ApiGetVersion() >= kNotifyVersion && (flags & kDevmodeNotify)) NotifyLoadSettings(ctx, 1);
  if (ApiGetVersion() >= kPresetsVersion && (flags & kDevmodePresets)) PresetInstallDefaults(ctx, 0);
}

// Flag 0x10: a pending fallback section taken in, then the device asked over
// the bidirectional link (a failure leaves its mapped code as the last error).
void AskDevice(DriverContext* ctx, int32_t flags) {
  if (!(flags & kDevmodeAskDevice)) return;
  if (BidiIniFlagOn(ctx)) BidiImportIni(ctx);
  BidiQueryDeviceDefault(ctx);
}

// Flag 1: the driver defaults, or the administrator's locked defaults.
void LoadDefaults(DriverContext* ctx, int32_t flags) {
  // Cleared first, so that a code left by AskDevice belongs to this load and not to an earlier
  // call.
  ApiSetLastError(ctx, 0);
  bool locked = BuildHasFeature(ctx, kFeatureAdminLocks) && ItemIsLockDefaultOn(ctx);
  if (locked) {
    StoreSyncLockDefaults(ctx);
  } else {
    DmSetAllDefaults(ctx);
    ApiSetOsKindFlag(ctx);
    ApiResetUiModeItems(ctx, flags);
    StoreFreeFontData(ctx);
    StoreLoadOnCreate(ctx);
  }
  // Runs on both paths, once the locked or the driver defaults are in place.
  AskDevice(ctx, flags);
  LoadOptional(ctx, flags);
  // Locked defaults end here: the stored items, credentials, locale defaults, default paper and
  // re-merge below are for the unlocked path.
  if (locked) return;
  StoreLoadItems(ctx->printer, 1, ctx);
  ApiLoadCredentials(ctx, kMaskAllCredentials);
  LocaleApplyDefaults(ctx);
  if (ctx->constants && ctx->constants->driverType == 1 && ctx->work->defaultPaper)
    ItemSetValue(ctx, kItemDmPaperSize, ctx->work->defaultPaper);
  // Comes last so that the merge and its rules work on the items set above. Null stands for the
  // context's own DEVMODE.
  ApiReapplyDevmode(ctx, nullptr);
}

// Flag 2: the printer's stored settings in a new DEVMODE. 0 when none can be
// made (the context keeps the one it has).
int LoadStored(DriverContext* ctx, int32_t flags) {
  ApiSetLastError(ctx, 0);
  StoreFreeFontData(ctx);
  // Made before the old DEVMODE is freed, so a failure leaves ctx->devmode valid. The font data is
  // already gone by then.
  DriverDevmode* fresh = DmCreateDefault(ctx, 0);
  if (!fresh) return 0;
  // From here on, pointers into the old DEVMODE, such as those from ItemGetFieldPtr, are dead and
  // must be fetched again.
  SysFree(ctx->devmode);
  ctx->devmode = fresh;
  StoreLoadOnCreate(ctx);
  ApiResetUiModeItems(ctx, flags);
  AskDevice(ctx, flags);
  LoadOptional(ctx, flags);
  ApiDefaultShiftItems(ctx);
  // With the margin function off, the shift items must not keep stored values.
  if (!Value(ctx, kItemQdmFuncSelectMargin)) ApiClearShiftItems(ctx);
  ApiLoadCredentials(ctx, kMaskAllCredentials);
  CtxSetDmTSE(ctx, static_cast<uint32_t>(SysDetectTerminalServer(ctx->printer)));
  CtxSetDmAdmin(ctx, static_cast<uint32_t>(SysIsAdministrator()));
  ApiReapplyDevmode(ctx, nullptr);
  return 1;
}

// Flag 4: the handle's current settings, adjusted.
void LoadCurrent(DriverContext* ctx, int32_t flags) {
  ApiResetUiModeItems(ctx, flags);
  LoadOptional(ctx, flags);
  // Mode 1 is the numeric resolution with a value set; a pick-one list (0) or no usable node (-1)
  // skips the rules.
  if (ApiGetResolutionMode(ctx) == 1) ApiApplyResolutionRules(ctx);
  if (ApiNeedsResolutionCap(ctx)) {
    // The three items describe one resolution and are changed together: 600 by 600, with the
    // combined item at its own code 3. They must be in place before the re-merge below.
    ItemSetValue(ctx, kItemQdmDstResolutionW, kResolutionCapped);
    ItemSetValue(ctx, kItemQdmDstResolutionH, kResolutionCapped);
    ItemSetValue(ctx, kItemQdmDstResolutionBoth, kResolutionBothCapped);
    DmUpdateFromItems(CtxGetDevmode(ctx), ctx, 3);
  }
  ApiReapplyDevmode(ctx, nullptr);
  // Checked after the re-merge, so that the quality is saved from the merged settings.
  if (Value(ctx, kItemQdmUseUserMacro) == 1 && Value(ctx, kItemQdmUserPrintMacro) == kApiQualityMacro)
    QualitySaveByIndex(ctx, kApiQualitySlot);
}

// A null buffer asks for the size alone, but the load before it has already changed the handle's
// settings. The buffer comes without a length, so the caller must provide DmGetExternalSize()
// bytes.
int32_t Hand(DriverContext* ctx, void* buffer) {
  if (buffer) ApiExportDevmode(ctx, static_cast<BYTE*>(buffer));
  return static_cast<int32_t>(DmGetExternalSize());
}

// Steps 2 to 7 of VOXTDrvGetDevmode with the printer open.
int32_t GetDevmode(DriverContext* ctx, int32_t flags, void* buffer) {
  // Read before the load, because ApiResetUiModeItems sets the item to 0 on each of the three
  // paths. It is put back before the copy is handed out.
  uint64_t uiMode = Value(ctx, kItemQdmUIModeChange);
  ctx->work->chapterLoaded = 0;
  // The lowest flag wins: with flags 3 the defaults are loaded and the stored settings are not.
  if (flags & kDevmodeDefaults) {
    LoadDefaults(ctx, flags);
  } else if (flags & kDevmodeStored) {
    // LoadStored fails before it resets the UI mode item, so this early return has nothing to put
    // back.
    if (!LoadStored(ctx, flags)) return ApiSetLastError(ctx, 100), -1;
  } else if (flags & kDevmodeCurrent) {
    LoadCurrent(ctx, flags);
  } else {
    return ApiSetLastError(ctx, 1), -1;
  }
  ItemSetValue(ctx, kItemQdmUIModeChange, uiMode);
  return Hand(ctx, buffer);
}

// Flags exactly 8: the caller's DEVMODE merged into the handle.
int32_t MergeIn(DriverContext* ctx, int32_t flags, void* buffer, const BYTE* in) {
  // Refused with error 5 before the handle's settings are touched.
  if (!in) return ApiSetLastError(ctx, 5), -1;
  ApiReapplyDevmode(ctx, in);
  // Read after the caller's DEVMODE is merged, so the merged value is the one that outlives the
  // reset. GetDevmode instead keeps the value from before its load.
  uint64_t uiMode = Value(ctx, kItemQdmUIModeChange);
  ApiResetUiModeItems(ctx, flags);
  ApiDefaultShiftItems(ctx);
  if (!Value(ctx, kItemQdmFuncSelectMargin)) ApiClearShiftItems(ctx);
  ApiLoadCredentials(ctx, kMaskAllCredentials);
  // A second merge, this time of the context's own DEVMODE, takes in the resets and credentials
  // set since the first.
  ApiReapplyDevmode(ctx, nullptr);
  ItemSetValue(ctx, kItemQdmUIModeChange, uiMode);
  return Hand(ctx, buffer);
}

}  // namespace

// Copies the external size, the same number Hand reports to the caller. Returns 0 with nothing
// written when there is no DEVMODE or no buffer.
int ApiExportDevmode(DriverContext* ctx, BYTE* out) {
  DriverDevmode* dm = CtxGetDevmode(ctx);
  if (!dm || !out) return 0;
  const uint32_t size = DmGetExternalSize();
  std::memcpy(out, dm->bytes, size);
  // The passwords travel to the printer with the job, not to programs: the
  // copy handed out has them blanked.
  for (uint32_t item : kExportSecrets) {
    ItemRecord* r = ItemFindById(ctx, item);
    BYTE* field = r ? ItemGetFieldPtr(ctx, r) : nullptr;
    if (!field) continue;
    // The copy has the same layout as the live DEVMODE, so a field's distance from the start
    // locates it in both. The live passwords stay in place; the blanking is done on the copy.
    size_t at = static_cast<size_t>(field - dm->bytes);
    // Keeps the blanking inside the bytes just copied, since the caller's buffer may end there.
    if (at + ItemGetSize(r) <= size) std::memset(out + at, 0, ItemGetSize(r));
  }
  return 1;
}

// For callers that already hold a context: the printer is not reopened, and a missing context or
// work block gives -1 without a last error.
int32_t ApiGetDevmodeForContext(DriverContext* ctx, int32_t flags, void* buffer) {
  if (!ctx || !ctx->work) return -1;
  return GetDevmode(ctx, flags, buffer);
}

int32_t ApiGetDevmodeByHandle(uint32_t handle, int32_t flags, void* buffer) {
  DriverContext* ctx = ApiHandleGet(handle);
  if (!ctx) return -1;
  HANDLE printer = nullptr;
  if (!ApiReopenPrinter(ctx, &printer, nullptr)) return ApiSetLastError(ctx, 100), -1;
  int32_t answer = GetDevmode(ctx, flags, buffer);
  // Pairs with the successful ApiReopenPrinter above; GetDevmode's error answers pass through here
  // too.
  ApiEndPrinterCall(ctx, printer);
  return answer;
}

int32_t ApiGetDevmodeExByHandle(uint32_t handle, int32_t flags, void* buffer, const void* in) {
  // With one of the load flags set, `in` is ignored, even if flag 8 is set as well.
  if (flags & (kDevmodeDefaults | kDevmodeStored | kDevmodeCurrent))
    return ApiGetDevmodeByHandle(handle, flags, buffer);
  DriverContext* ctx = ApiHandleGet(handle);
  if (!ctx) return -1;
  HANDLE printer = nullptr;
  if (!ApiReopenPrinter(ctx, &printer, nullptr)) return ApiSetLastError(ctx, 100), -1;
  ctx->work->chapterLoaded = 0;
  // The comparison is exact: 8 together with 0x10 is 0x18 and ends in error 1, not in a merge.
  int32_t answer = flags == kDevmodeMergeIn ? MergeIn(ctx, flags, buffer, static_cast<const BYTE*>(in))
                                            : (ApiSetLastError(ctx, 1), -1);
  ApiEndPrinterCall(ctx, printer);
  return answer;
}

int32_t ApiSaveQualityDataByHandle(uint32_t handle) {
  DriverContext* ctx = ApiHandleGet(handle);
  ApiSessionBlock* s = ApiGetSession(ctx);
  if (!s || !s->savedSettings || !ctx->devmode) return 0;
  // The internal size is saved, because ApiReadSavedItem follows the area offsets in this copy and
  // checks its reads against that size.
  std::memcpy(s->savedSettings, ctx->devmode->bytes, DmGetInternalSize());
  return 1;
}

namespace {

// One item back from the saved settings; text and raw items by their bytes.
void RestoreSavedItem(DriverContext* ctx, ItemRecord* r, const BYTE* saved) {
  // Holds either a number or, for text and raw items, an address inside `saved` cast to an
  // integer. The item type decides which, so 0 is a real value for a number but means "nothing to
  // restore" for text.
  uint64_t v = ApiReadSavedItem(r, saved);
  uint32_t type = ItemGetType(r);
  if (ItemTypeIsNumber(type) || ItemTypeIsBit(type))
    ItemWriteValue(ctx, r, v);
  else if (v)
    ItemWriteBytes(ctx, r, reinterpret_cast<const void*>(static_cast<uintptr_t>(v)));
}

// Either bit is enough to have a row restored.
constexpr uint64_t kQualityClassMask = 0x30;

}  // namespace

int32_t ApiRestoreQualityDataByHandle(uint32_t handle) {
  DriverContext* ctx = ApiHandleGet(handle);
  ApiSessionBlock* s = ApiGetSession(ctx);
  if (!s || !s->savedSettings || !ctx->items.rows) return 0;
  for (int16_t i = 0; i < ctx->items.count; ++i) {
    ItemRecord* r = &ctx->items.rows[i];
    if (r->flags & kQualityClassMask) RestoreSavedItem(ctx, r, s->savedSettings);
  }
  // These three are restored by id, whether or not their rows carry a quality class bit.
  for (uint32_t item : {kItemQdmPrintMacro, kItemQdmBalanceMacro, kItemQdmUseUserMacro})
    if (ItemRecord* r = ItemFindById(ctx, item)) RestoreSavedItem(ctx, r, s->savedSettings);
  return 1;
}

// Returns 0 both for a stored zero and for an item that cannot be read; callers cannot tell the
// two apart.
uint64_t ApiReadSavedItem(const ItemRecord* record, const BYTE* saved) {
  if (!record || !saved) return 0;
  uint32_t area = ItemGetArea(record);
  // Area 0 has no entry in the offset table, and the index below would fall in front of it.
  if (area == 0) return 0;
  // The table holds one 16-bit offset per area: area 1 is read at kDmArea1OffsetAt, area 3 four
  // bytes further on.
  uint64_t base = DmRead16(saved, kDmArea1OffsetAt + 2 * (area - 1));
  uint64_t at = base + record->offset;
  uint32_t size = ItemGetSize(record);
  // The area offset comes from the saved bytes, so the end of the field is checked before it is
  // read. A field of size 0 is counted as one byte, and one ending exactly at the internal size is
  // accepted.
  if (record->offset > kDmInternalSize || at + (size ? size : 1) > kDmInternalSize) return 0;
  return ItemDecodeField(saved + at, record);
}

// Wraps ApiMergeDevmode to protect what the merge would disturb. A null `dm` merges the context's
// own DEVMODE again.
void ApiReapplyDevmode(DriverContext* ctx, const BYTE* dm) {
  if (!ctx) return;
  bool disabled[std::size(kKeptFinishing)] = {};
  uint64_t kept[std::size(kKeptFinishing)] = {};
  for (size_t i = 0; i < std::size(kKeptFinishing); ++i) {
    disabled[i] = NodeDisabled(ctx, kKeptFinishing[i].function);
    // Must be read before the merge, which may replace the value of a disabled function.
    if (disabled[i]) kept[i] = Value(ctx, kKeptFinishing[i].valueItem);
  }
  bool adjust = Value(ctx, kItemQdmAdjustMode) == 1;
  // The adjust mode is off during the merge and back at 1 afterwards, whatever the merged DEVMODE
  // says. If it was not 1 to begin with, the merged value stands.
  if (adjust) ItemSetValue(ctx, kItemQdmAdjustMode, 0);
  ApiMergeDevmode(ctx, dm);
  if (adjust) ItemSetValue(ctx, kItemQdmAdjustMode, 1);
  // A value is put back when its function was disabled before the merge and still is. If the new
  // settings enable the function, the merged value stays.
  for (size_t i = 0; i < std::size(kKeptFinishing); ++i)
    if (disabled[i] && NodeDisabled(ctx, kKeptFinishing[i].function))
      ItemSetValue(ctx, kKeptFinishing[i].valueItem, kept[i]);
  // Collate follows the sort function and overrides what the merge brought: a sort value of 2
  // gives collate 1, and 0 gives 0.
  ItemSetValue(ctx, kItemDmCollate, Value(ctx, kItemQdmFuncSelectSort) ? 1 : 0);
}

void ApiMergeDevmode(DriverContext* ctx, const BYTE* dm) {
  DriverDevmode* own = CtxGetDevmode(ctx);
  if (!own) return;
  const uint32_t external = DmGetExternalSize();
  BYTE* copy = nullptr;
  size_t length = 0;
  uint32_t flags = kMergeFromSpooler;
  if (!dm) {
    // The merge writes into the context's DEVMODE, so it must read from a separate copy. If the
    // copy cannot be allocated, the merge is skipped and the caller is not told.
    copy = static_cast<BYTE*>(SysAllocZero(external));
    if (!copy) return;
    std::memcpy(copy, own->bytes, external);
    dm = copy;
    length = external;
    flags = kMergeOwnAgain;
  } else {
    // The caller's DEVMODE comes without a length: it must hold what its
    // header says.
    length = size_t{DmRead16(dm, offsetof(DEVMODEW, dmSize))} + DmRead16(dm, offsetof(DEVMODEW, dmDriverExtra));
  }
  uint16_t width = 0, length16 = 0;
  // dmPaperWidth is the last field CustomSizeIn reads. It sits at offset 82, so a DEVMODE shorter
  // than 84 bytes is taken as having no custom size.
  bool custom = length >= offsetof(DEVMODEW, dmPaperWidth) + 2 && CustomSizeIn(dm, &width, &length16);
  DmMergeIntoContext(ctx, dm, length, flags);
  // The size was noted before the merge and is written again after it, so that the merge cannot
  // replace it with a paper size.
  if (custom) WriteCustomSize(ctx, width, length16);
  ApplyNodeOf(ctx, kItemQdmMediaType);
  // `copy` is still null when the caller passed a DEVMODE; the caller's memory is not freed here.
  SysFree(copy);
}

void ApiDefaultShiftItems(DriverContext* ctx) {
  // When capability 34 has a positive answer for this handle, the shift items keep their values.
  if (!ctx || ApiGetCaps(ctx, kCapsMarginShift, nullptr) > 0) return;
  for (uint32_t item : {kItemQdmShiftDir, kItemQdmShiftMarginX})
    if (ItemRecord* r = ItemFindById(ctx, item)) ItemWriteOptionId(ctx, r, ModelGetDefault(static_cast<uint16_t>(item), ctx));
}

void ApiClearShiftItems(DriverContext* ctx) {
  if (!ctx) return;
  // The direction goes to the model's default option, while the items below go to 0. Unlike
  // ApiDefaultShiftItems, this does not ask capability 34 first.
  if (ItemRecord* r = ItemFindById(ctx, kItemQdmShiftDir))
    ItemWriteOptionId(ctx, r, ModelGetDefault(kItemQdmShiftDir, ctx));
  for (uint32_t item : kShiftItemsCleared) ItemSetValue(ctx, item, 0);
}

// NT 5 or later gives 2 and older NT gives 1; on Windows 9x the item keeps its value.
void ApiSetOsKindFlag(DriverContext* ctx) {
  if (SysIsNt5OrLater())
    ItemSetValue(ctx, kItemQdmOSKind, 2);
  else if (!SysIsWin9x())
    ItemSetValue(ctx, kItemQdmOSKind, 1);
}

void ApiResetUiModeItems(DriverContext* ctx, int32_t flags) {
  if (!ctx) return;
  // A caller that needs the old value must read it before this call, as GetDevmode and MergeIn do.
  ItemSetValue(ctx, kItemQdmUIModeChange, 0);
  CtxSetDmPresentUIModeOff(ctx);
  CtxClearChangeFlags(ctx, kChangeUiModeBit);
  // With flag 4 the user quality is left alone. Flag 1 drops it; flag 2 keeps it and, below
  // version 6, also brings in its planes. A merge with flag 8 takes neither branch.
  if (!(flags & kDevmodeCurrent)) {
    if (flags & kDevmodeDefaults) {
      ItemSetValue(ctx, kItemQdmUseUserMacro, 0);
      ItemSetValue(ctx, kItemQdmUserPrintMacro, 0);
    } else if ((flags & kDevmodeStored) && ApiGetVersion() < kPlanesVersion) {
      ApiApplyUserQualityPlanes(ctx);
    }
  }
  ApiPaperSyncOrDispatch(ctx, 1);
}

void ApiApplyUserQualityPlanes(DriverContext* ctx) {
  uint64_t macro = Value(ctx, kItemQdmUserPrintMacro);
  if (Value(ctx, kItemQdmUseUserMacro) != 1 || macro < kUserQualityFirst || macro > kUserQualityLast) return;
  // Loading the quality overwrites the current settings, so without a snapshot to return to
  // nothing is done.
  if (!CtxPushDevmodeSnapshot(ctx)) return;
  // Macro 35, for example, loads quality 3.
  QualityLoadByIndex(ctx, static_cast<int32_t>(macro - kUserQualityFirst));
  uint64_t planes[kPlaneCount];
  for (uint32_t i = 0; i < kPlaneCount; ++i) planes[i] = Value(ctx, kPlaneFirst + i);
  // The planes wait in a local array because this brings back the settings from before the load;
  // they are written only afterwards.
  CtxPopDevmodeSnapshot(ctx, 1);
  for (uint32_t i = 0; i < kPlaneCount; ++i) ItemSetValue(ctx, kPlaneFirst + i, planes[i]);
}

void ApiApplyResolutionRules(DriverContext* ctx) {
  // The prompt control is 1 just while the node's actions run. It must return to 0, or later rule
  // runs would see it set.
  ItemSetValue(ctx, kItemWdmCtrlWorkPrompt, 1);
  ApplyNodeOf(ctx, kItemQdmDstResolutionBoth);
  ItemSetValue(ctx, kItemWdmCtrlWorkPrompt, 0);
}

int ApiIsWithinDotLimits(DriverContext* ctx) {
  // The paper geometry must be current before the limit checks below.
  ApiRecomputePaperGeometry(ctx);
  if (Value(ctx, kItemDmPrintQuality) == kResolutionCapped) return 1;
  return RuleIsDstPaperInDotLimit(ctx) && RuleIsScaledSrcPaperInDotLimit(ctx) ? 1 : 0;
}

// Returns 1 for two separate reasons: the paper exceeds the dot limits, or it fits but duplex at
// the high resolution meets the base memory size.
int ApiNeedsResolutionCap(DriverContext* ctx) {
  if (Value(ctx, kItemQdmMachineID) != kMachineDotLimited) return 0;
  uint64_t memory = Value(ctx, kItemQdmOutOptionSupportCFUnit) && Value(ctx, kItemQdmOutputOptionTypeCFUnit)
                        ? kMemoryWithCfUnit
                        : kMemoryPlain;
  if (!ApiIsWithinDotLimits(ctx)) return 1;
  // The memory must equal the chosen size exactly. Without the CF unit, duplex on and combined
  // resolution 4, memory 32 asks for the cap and memory 64 does not.
  return CapHasDuplexUnit(ctx) && Value(ctx, kItemQdmFuncSelectDuplex) && Value(ctx, kItemQdmPrinterMemory) == memory &&
                 Value(ctx, kItemQdmDstResolutionBoth) == kResolutionBothHigh
             ? 1
             : 0;
}

int ApiGetResolutionMode(DriverContext* ctx) {
  if (!ApiFindItemNode(kItemQdmDstResolutionW, ctx)) return -1;
  uint16_t kind = ModelGetNodeKind(kItemQdmDstResolutionW, ctx);
  if (kind == kNodeKindPickOne && ModelCountOptions(kItemQdmDstResolutionW, ctx) > 0) return 0;
  // A numeric node whose value is 0 counts as having no resolution and gives -1.
  if (kind == kNodeKindNumeric && Value(ctx, kItemQdmDstResolutionW) != 0) return 1;
  return -1;
}

void ApiSetCustomPaperFromValue(DriverContext* ctx, const void* value) {
  if (!ctx || !value) return;
  // The paper size is set first: WriteCustomSize then clears DM_PAPERSIZE, so that the width and
  // length are the fields marked present.
  ItemSetValue(ctx, kItemDmPaperSize, ApiValueWord(value, 4));
  WriteCustomSize(ctx, static_cast<uint16_t>(ApiValueWord(value, 8)), static_cast<uint16_t>(ApiValueWord(value, 12)));
}
