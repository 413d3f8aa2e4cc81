// The statuses of the optional printing functions: scale, cover and separator
// sheets, N-up, duplex, margin shift, sort, staple and punch.
//
// Each struct is 32 bytes: +0 version, values from +4, the function's switch
// at +28. A set checks every value against the model before it writes any, so
// a refused set leaves nothing half written that the engine's rollback would
// have to find; the N-up kind and the cover tray, written before a later
// check, are put back by the handler itself.
#include <vector>

#include "core/model/item.h"
#include "core/model/no-throw.h"
#include "core/model/predicates.h"
#include "core/model/units.h"
#include "core/settings/public-fields.h"
#include "core/settings/value-check.h"
#include "query/api/caps-dispatch.h"
#include "query/api/caps-handlers.h"
#include "query/api/devmode-export.h"
#include "query/api/session.h"
#include "query/api/shared-tables.h"
#include "query/api/status-handlers.h"
#include "query/api/value-checks.h"
#include "query/api/versions.h"
#include "query/include/voxtdrv.h"
#include "tables/build-switches.h"
#include "tables/item-ids.h"

namespace {

constexpr uint32_t kStructSize = 32;
constexpr uint32_t kSwitchAt = 28;
// Administrator locks (of duplex and N-up) are a feature of this build.
constexpr uint32_t kFeatureAdminLocks = 2;
// Capability numbers that the sets below ask about before they accept some values.
constexpr uint32_t kCapsSeparationSheets = 76;
constexpr uint32_t kCapsDuplexTypes = 104;
// Cover type 3: printed on both sides.
constexpr uint32_t kCoverBothSides = 3;
// Duplex binding types of the booklets.
constexpr uint32_t kBookletFirst = 17;
constexpr uint32_t kBookletLast = 19;
// Scale types: 1 zoom, 2 fit to paper, 3 horizontal and vertical apart.
constexpr uint32_t kScaleZoom = 1;
constexpr uint32_t kScaleFit = 2;
constexpr uint32_t kScaleApart = 3;
// N-up layouts from here on are poster layouts, which have no separation line.
constexpr uint32_t kNupPosterFirst = 32769;
// Double and speed imposition come with interface version 15.
constexpr int32_t kImpositionVersion = 15;
// Paper synchronisation after a paper change.
constexpr uint32_t kPaperSync = 1;

// Struct version 0 reads as version 1.
uint32_t VersionOf(const void* value) {
  // Set and verify handlers take the version from the struct through here; get handlers receive it
  // as an argument.
  uint32_t v = ApiValueWord(value, 0);
  return v == 0 ? 1 : v;
}
// The callers treat 0 as a status without a switch item.
uint16_t SwitchOf(uint32_t status) { return ApiFindStatusSwitch(status, nullptr); }

// The switch exit of a set: with +28 = 0 the function is turned off and
// nothing else changes.
bool TurnedOff(DriverContext* ctx, uint32_t status, const void* value) {
  uint16_t sw = SwitchOf(status);
  // A status without a switch item does not end here, whatever its word at +28 holds.
  if (!sw || ApiValueWord(value, kSwitchAt) != 0) return false;
  ItemSetValue(ctx, sw, 0);
  return true;
}
// Stores the caller's word as it is, not reduced to 1. The sets call it after the TurnedOff exit,
// so for a status with a switch the word is nonzero by then.
void WriteSwitch(DriverContext* ctx, uint32_t status, const void* value) {
  if (uint16_t sw = SwitchOf(status)) ItemSetValue(ctx, sw, ApiValueWord(value, kSwitchAt));
}

// The verify's switch step: -1 without a switch item or with the function
// off although asked on; 1 when the caller turned it off (nothing more to
// confirm); 0 to go on with the fields.
int32_t SwitchVerdict(DriverContext* ctx, uint32_t status, const void* value) {
  uint16_t sw = SwitchOf(status);
  if (!sw) return -1;
  if (ApiValueWord(value, kSwitchAt) == 0) return 1;
  // Because 0 means go on, callers can write `if (verdict) return verdict` and pass both final
  // answers straight through.
  return ItemGetValue(ctx, sw) != 0 ? 0 : -1;
}

// Margins and shifts travel in 0.1 mm; items hold 1/1200 inch.
uint32_t FromTenthMm(uint32_t v) { return UnitDisplayToInternal(kUnitTenthMm, v, kInternalPerInch); }
// Narrows the 64-bit item value to 32 bits before converting it.
uint32_t ToTenthMm(uint64_t v) {
  return UnitInternalToDisplay(kUnitTenthMm, static_cast<uint32_t>(v), kInternalPerInch);
}
// Two lengths in 0.1 mm while the margin function is on, else 0.
void PutMargins(DriverContext* ctx, void* value, uint32_t first, uint32_t second) {
  // The offsets +8 and +12 are fixed here, so this serves only structs that keep their two lengths
  // there, as duplex and margin shift do.
  bool on = ItemGetValue(ctx, kItemQdmFuncSelectMargin) != 0;
  ApiSetValueWord(value, 8, on ? ToTenthMm(ItemGetValue(ctx, first)) : 0);
  ApiSetValueWord(value, 12, on ? ToTenthMm(ItemGetValue(ctx, second)) : 0);
}

bool SeparationSheetsOffered(DriverContext* ctx) {
  // Both a failed query (-1) and an answer of 0 count as not offered.
  int32_t caps = ApiGetCaps(ctx, kCapsSeparationSheets, nullptr);
  return caps != -1 && caps != 0;
}

// The N-up kind of a layout; false when the layout needs a newer interface
// version. *kind 0: the layout leaves the kind as it is.
bool NupKindOf(uint32_t layout, uint32_t* kind) {
  // Both ends of a range are inclusive. `version` is the lowest interface version that may use the
  // range; 0 sets no limit.
  struct Range {
    uint32_t first, last, kind;
    int32_t version;
  };
  // Layout 34 falls in 33 to 34 and gives kind 2; layout 129 gives kind 11 from interface version
  // 15 on; layout 40 is in no range and leaves the kind at 0. The ranges do not overlap, so at
  // most one applies.
  static constexpr Range kRanges[] = {
      {1, 3, 1, 0},       {33, 34, 2, 0},     {37, 38, 2, 0},       {65, 66, 3, 0},   {69, 70, 3, 0},
      {97, 98, 4, 0},     {101, 102, 4, 0},   {129, 130, 11, kImpositionVersion},
      {161, 163, 10, kImpositionVersion},     {32769, 32772, 9, 0},
  };
  *kind = 0;
  for (const Range& r : kRanges) {
    if (layout < r.first || layout > r.last) continue;
    // Leaves *kind at 0, so a refused layout does not hand out a kind.
    if (ApiGetVersion() < r.version) return false;
    *kind = r.kind;
  }
  // A layout outside the ranges also ends here with true. Whether the model has it at all is for
  // the caller to check.
  return true;
}

bool DuplexTypeUnlocked(DriverContext* ctx, uint32_t type) {
  // Without the lock feature, or with duplex not locked, every type passes and no list is fetched.
  if (!BuildHasFeature(ctx, kFeatureAdminLocks) || !ItemIsDuplexLocked(ctx)) return true;
  // Asked from its handler directly, as a count and then the values.
  int32_t n = CapsDuplexTypes(ctx, kCapsDuplexTypes, nullptr, 0);
  // An error and an empty list both refuse the type while duplex is locked.
  if (n <= 0) return false;
  std::vector<uint32_t> list;
  // The resize may throw when memory runs out; the wrapper turns that into a false answer, which
  // becomes last error 100 here.
  if (!NoThrowRan([&] { list.resize(static_cast<size_t>(n)); })) {
    ApiSetLastError(ctx, 100);
    return false;
  }
  n = CapsDuplexTypes(ctx, kCapsDuplexTypes, list.data(), static_cast<uint32_t>(list.size()));
  // Bounded by the second count and by the buffer, so a second call that reports more entries than
  // the first does not lead past the end of the list. A negative second count skips the loop and
  // refuses the type.
  for (int32_t i = 0; i < n && i < static_cast<int32_t>(list.size()); ++i)
    if (list[static_cast<size_t>(i)] == type) return true;
  return false;
}

void DeriveDuplex(DriverContext* ctx) {
  // A context without a devmode is left alone.
  if (DriverDevmode* dm = CtxGetDevmode(ctx)) DmDeriveDuplexField(dm, ctx);
}

}  // namespace

// Answers whether `value` would hold if the function were on: it writes switch and value for real,
// lets the rules run, looks at the result and restores the devmode. Nothing of the trial stays, so
// after a 1 the caller must still write its values.
int ApiTrialSwitchOn(DriverContext* ctx, uint32_t status, uint32_t switchItem, uint32_t item, uint64_t value) {
  // With the function already on there is nothing to try, and `value` is not judged here. Callers
  // check it against the model themselves beforehand.
  if (ItemGetValue(ctx, switchItem) != 0) return 1;
  BYTE* copy = ApiSnapshotDevmode(ctx);
  // The 0 counts as a refusal, since callers go on only with 1.
  if (!copy) return ApiSetLastError(ctx, 100), 0;
  ItemSetValue(ctx, switchItem, 1);
  ItemSetValue(ctx, item, value);
  // For duplex the derived field must match the new switch and type before the rules run; the
  // second call below follows whatever the rules changed.
  if (status == VOXTDRV_STATUS_DUPLEX) DeriveDuplex(ctx);
  DmApplyItemNodesRules(ctx, switchItem);
  DeriveDuplex(ctx);
  ApiMergeDevmode(ctx, nullptr);
  // Two things must survive the rules: the switch may not have been turned off again, and the
  // value must still be allowed with the function on.
  int held = ItemGetValue(ctx, switchItem) != 0 && ApiValueAllowed(ctx, item, value) ? 1 : 0;
  // Done for both outcomes, and only after `held` has been worked out, because the restore wipes
  // out the state it was read from.
  ApiRestoreDevmode(ctx, copy, 1);
  return held;
}

int32_t ApiVerifySwitch(DriverContext* ctx, uint32_t id, void* value, uint8_t*, int32_t) {
  int32_t verdict = SwitchVerdict(ctx, id, value);
  // A verdict of 0 means that fields remain to be compared. This handler compares none, so it
  // becomes 1.
  return verdict == 0 ? 1 : verdict;
}

// ---- scale (11)

int32_t ApiSetScale(DriverContext* ctx, uint32_t id, void* value, uint8_t*, int32_t) {
  uint32_t version = VersionOf(value);
  // Comes before the switch exit, so even turning scale off needs a struct version that is
  // accepted.
  if (ApiGateStructVersion(ctx, id, version, false) < 0) return -1;
  if (TurnedOff(ctx, id, value)) return 1;
  uint32_t type = ApiValueWord(value, 4);
  if (!ApiValueAllowed(ctx, kItemQdmScaleType, type)) return -1;
  // Only these two types carry ratios. For another type the words from +8 on are neither checked
  // nor stored.
  bool sized = type == kScaleZoom || type == kScaleApart;
  if (sized) {
    if (!ApiValueAllowed(ctx, kItemQdmScaleH, ApiValueWord(value, 8))) return -1;
    if (type == kScaleApart && !ApiValueAllowed(ctx, kItemQdmScaleV, ApiValueWord(value, 12))) return -1;
    if (version >= 2 && !ApiValueAllowed(ctx, kItemQdmScaleCentering, ApiValueWord(value, 16))) return -1;
  }
  // All checks are done by now. A version 1 struct with type 1 writes type, horizontal ratio and
  // switch; the vertical ratio and the centering keep their old values.
  ItemSetValue(ctx, kItemQdmScaleType, type);
  if (sized) {
    ItemSetValue(ctx, kItemQdmScaleH, ApiValueWord(value, 8));
    if (type == kScaleApart) ItemSetValue(ctx, kItemQdmScaleV, ApiValueWord(value, 12));
    if (version >= 2) ItemSetValue(ctx, kItemQdmScaleCentering, ApiValueWord(value, 16));
  }
  WriteSwitch(ctx, id, value);
  // Runs after type and switch are stored, and only for fit to paper.
  if (type == kScaleFit) ApiPaperSyncOrDispatch(ctx, kPaperSync);
  return 1;
}

int32_t ApiVerifyScale(DriverContext* ctx, uint32_t id, void* value, uint8_t*, int32_t) {
  if (int32_t verdict = SwitchVerdict(ctx, id, value)) return verdict;
  uint32_t type = ApiValueWord(value, 4);
  if (!ApiItemHolds(ctx, kItemQdmScaleType, value, 4)) return -1;
  // From here on the comparison follows the set's own conditions, so fields that the set did not
  // write are not held against it.
  if (type != kScaleZoom && type != kScaleApart) return 1;
  if (!ApiItemHolds(ctx, kItemQdmScaleH, value, 8)) return -1;
  if (type == kScaleApart && !ApiItemHolds(ctx, kItemQdmScaleV, value, 12)) return -1;
  if (VersionOf(value) >= 2 && !ApiItemHolds(ctx, kItemQdmScaleCentering, value, 16)) return -1;
  return 1;
}

int32_t ApiGetScale(DriverContext* ctx, uint32_t id, void* value, uint32_t version) {
  int32_t size = ApiGateStructVersion(ctx, id, version, true);
  // `size` is either the refusal or the struct size, so one return serves a version that is not
  // accepted and a size query with a null `value`.
  if (size < 0 || !value) return size;
  // For fit to paper the synchronisation comes before the reads, so that the values reported are
  // those it leaves behind.
  if (ItemGetValue(ctx, kItemQdmScaleType) == kScaleFit) ApiPaperSyncOrDispatch(ctx, kPaperSync);
  ApiSetValueWord(value, 4, ItemGetValue(ctx, kItemQdmScaleType));
  ApiSetValueWord(value, 8, ItemGetValue(ctx, kItemQdmScaleH));
  ApiSetValueWord(value, 12, ItemGetValue(ctx, kItemQdmScaleV));
  if (version >= 2) ApiSetValueWord(value, 16, ItemGetValue(ctx, kItemQdmScaleCentering));
  ApiSetValueWord(value, kSwitchAt, ItemGetValue(ctx, SwitchOf(id)));
  return size;
}

// ---- cover (12) and separator (13) sheets

int32_t ApiSetCoverSheet(DriverContext* ctx, uint32_t id, void* value, uint8_t*, int32_t) {
  if (TurnedOff(ctx, id, value)) return 1;
  uint32_t type = ApiValueWord(value, 4), tray = ApiValueWord(value, 8);
  if (!ApiValueAllowed(ctx, kItemQdmCoverType, type) || !ApiValueAllowed(ctx, kItemQdmCoverInputTray, tray)) return -1;
  // Taken because the new tray must be written before the cover type can be judged, and that write
  // has to be undone whatever the outcome.
  BYTE* copy = ApiSnapshotDevmode(ctx);
  if (!copy) return ApiSetLastError(ctx, 100), -1;
  // The rules judge the type with the new tray in place.
  ItemSetValue(ctx, kItemQdmCoverInputTray, tray);
  // The checks collect their result in `ok` instead of returning, so that each path passes the
  // restore below.
  bool ok = true;
  if (type == kCoverBothSides) {
    ItemRecord* record = ItemFindById(ctx, kItemQdmCoverType);
    // A missing item record counts as a refusal.
    ok = record && DmCheckItemValueRaw(record, kItemQdmCoverType, type, ctx) != kValueDisabled;
  }
  uint64_t binding = ItemGetValue(ctx, kItemQdmDuplexType);
  // With duplex on and a booklet binding, 17 to 19, the cover type's option must also be neither
  // hidden nor disabled. Binding 18 brings this check in; binding 16, or duplex switched off,
  // skips it.
  if (ok && ItemGetValue(ctx, kItemQdmFuncSelectDuplex) != 0 && binding >= kBookletFirst && binding <= kBookletLast) {
    uint16_t option = ApiFindOptionByValue(ctx, kItemQdmCoverType, type);
    ok = option && ApiIsOptionUsable(ctx, kItemQdmCoverType, option, kUsableNotHidden | kUsableNotDisabled);
  }
  // Takes the trial tray back before the verdict is used, so a refused set leaves the old tray and
  // an accepted one writes type and tray afresh.
  ApiRestoreDevmode(ctx, copy, 1);
  if (!ok) return -1;
  ItemSetValue(ctx, kItemQdmCoverType, type);
  ItemSetValue(ctx, kItemQdmCoverInputTray, tray);
  WriteSwitch(ctx, id, value);
  return 1;
}

int32_t ApiSetSeparatorSheet(DriverContext* ctx, uint32_t id, void* value, uint8_t*, int32_t) {
  if (TurnedOff(ctx, id, value)) return 1;
  uint32_t type = ApiValueWord(value, 4), tray = ApiValueWord(value, 8);
  if (!ApiValueAllowed(ctx, kItemQdmMarkPaperType, type) || !ApiValueAllowed(ctx, kItemQdmMPInputTray, tray)) return -1;
  // Beyond the value check, the option behind the type must exist and be neither hidden nor
  // disabled. No trial write is needed, so there is no snapshot to restore.
  uint16_t option = ApiFindOptionByValue(ctx, kItemQdmMarkPaperType, type);
  if (!option || !ApiIsOptionUsable(ctx, kItemQdmMarkPaperType, option, kUsableNotHidden | kUsableNotDisabled))
    return -1;
  ItemSetValue(ctx, kItemQdmMarkPaperType, type);
  ItemSetValue(ctx, kItemQdmMPInputTray, tray);
  WriteSwitch(ctx, id, value);
  return 1;
}

namespace {
// The type and tray items of a sheet status.
void SheetItems(uint32_t id, uint32_t* type, uint32_t* tray) {
  // Any id other than the cover sheet is taken as the separator sheet, so this may be called for
  // those two statuses only.
  bool cover = id == VOXTDRV_STATUS_COVER_SHEET;
  *type = cover ? kItemQdmCoverType : kItemQdmMarkPaperType;
  *tray = cover ? kItemQdmCoverInputTray : kItemQdmMPInputTray;
}
}  // namespace

int32_t ApiVerifySheet(DriverContext* ctx, uint32_t id, void* value, uint8_t*, int32_t) {
  if (int32_t verdict = SwitchVerdict(ctx, id, value)) return verdict;
  uint32_t type = 0, tray = 0;
  SheetItems(id, &type, &tray);
  // Compares both type and tray; one that the rules changed after the set makes the verify fail.
  return ApiItemHolds(ctx, type, value, 4) && ApiItemHolds(ctx, tray, value, 8) ? 1 : -1;
}

int32_t ApiGetSheet(DriverContext* ctx, uint32_t id, void* value, uint32_t) {
  if (value) {
    uint32_t type = 0, tray = 0;
    SheetItems(id, &type, &tray);
    ApiSetValueWord(value, 4, ItemGetValue(ctx, type));
    ApiSetValueWord(value, 8, ItemGetValue(ctx, tray));
    ApiSetValueWord(value, kSwitchAt, ItemGetValue(ctx, SwitchOf(id)));
  }
  return kStructSize;
}

// ---- N-up (14)

int32_t ApiSetNup(DriverContext* ctx, uint32_t id, void* value, uint8_t*, int32_t) {
  uint32_t version = VersionOf(value);
  if (ApiGateStructVersion(ctx, id, version, false) < 0) return -1;
  uint32_t layout = ApiValueWord(value, 4);
  // Stands before the switch exit, so while N-up is locked a struct with layout 0 is refused even
  // if its switch word is 0.
  if (layout == 0 && BuildHasFeature(ctx, kFeatureAdminLocks) && ItemIsNupLocked(ctx)) return -1;
  if (TurnedOff(ctx, id, value)) return 1;
  if (!ApiValueAllowed(ctx, kItemQdmNUPType, layout)) return -1;
  uint32_t kind = 0;
  if (!NupKindOf(layout, &kind)) return -1;
  // Remembered because the kind is written before the last checks are made.
  uint64_t oldKind = ItemGetValue(ctx, kItemQdmNUPPOSTKind);
  if (kind) {
    if (!ApiValueAllowed(ctx, kItemQdmNUPPOSTKind, kind)) return -1;
    // Must precede the trial, so that the layout is judged together with its own kind. For layout
    // 34 that is kind 2.
    ItemSetValue(ctx, kItemQdmNUPPOSTKind, kind);
  }
  // The word at +8 counts only in structs of version 2 or later and below the poster layouts; for
  // layout 32769 it is ignored.
  bool line = version >= 2 && layout < kNupPosterFirst;
  if (ApiTrialSwitchOn(ctx, id, kItemQdmFuncSelectNup, kItemQdmNUPType, layout) != 1 ||
      (line && !ApiValueAllowed(ctx, kItemQdmNUPLine, ApiValueWord(value, 8)))) {
    // The trial took its snapshot after the new kind was written, so its restore does not bring
    // the old one back; that has to happen here. If no kind was written, this stores the same
    // value again.
    ItemSetValue(ctx, kItemQdmNUPPOSTKind, oldKind);
    return -1;
  }
  ItemSetValue(ctx, kItemQdmNUPType, layout);
  if (line) ItemSetValue(ctx, kItemQdmNUPLine, ApiValueWord(value, 8));
  WriteSwitch(ctx, id, value);
  return 1;
}

int32_t ApiVerifyNup(DriverContext* ctx, uint32_t id, void* value, uint8_t*, int32_t) {
  if (int32_t verdict = SwitchVerdict(ctx, id, value)) return verdict;
  // Besides the switch only the separation line is compared, under the same conditions as in the
  // set. Layout and kind are not compared.
  if (VersionOf(value) >= 2 && ApiValueWord(value, 4) < kNupPosterFirst && !ApiItemHolds(ctx, kItemQdmNUPLine, value, 8)) return -1;
  return 1;
}

int32_t ApiGetNup(DriverContext* ctx, uint32_t id, void* value, uint32_t version) {
  int32_t size = ApiGateStructVersion(ctx, id, version, true);
  if (size < 0 || !value) return size;
  ApiSetValueWord(value, 4, ItemGetValue(ctx, kItemQdmNUPType));
  // Read for every layout, poster layouts included.
  if (version >= 2) ApiSetValueWord(value, 8, ItemGetValue(ctx, kItemQdmNUPLine));
  ApiSetValueWord(value, kSwitchAt, ItemGetValue(ctx, SwitchOf(id)));
  return size;
}

// ---- duplex (15)

int32_t ApiSetDuplex(DriverContext* ctx, uint32_t id, void* value, uint8_t*, int32_t) {
  uint32_t type = ApiValueWord(value, 4);
  // Comes before the switch exit, so under the lock the type at +4 must be in the offered list
  // even when the caller turns duplex off.
  if (!DuplexTypeUnlocked(ctx, type)) return -1;
  if (TurnedOff(ctx, id, value)) {
    // The switch has just changed, so the derived duplex field must be brought up to date on this
    // early exit too.
    DeriveDuplex(ctx);
    return 1;
  }
  if (!ApiValueAllowed(ctx, kItemQdmDuplexType, type)) return -1;
  if (ApiTrialSwitchOn(ctx, id, kItemQdmFuncSelectDuplex, kItemQdmDuplexType, type) != 1) return -1;
  // Only plain duplex types use the two margins; for the others the words at +8 and +12 are
  // neither checked nor stored.
  bool plain = ApiIsPlainDuplexType(type);
  // A caller's 50 (5.0 mm) is 50 * 1200 / 254 = 236.2 and becomes 236 units; the checks below see
  // that converted value.
  uint32_t odd = FromTenthMm(ApiValueWord(value, 8)), even = FromTenthMm(ApiValueWord(value, 12));
  if (plain && (!ApiValueAllowed(ctx, kItemQdmMarginOdd, odd) || !ApiValueAllowed(ctx, kItemQdmMarginEven, even))) return -1;
  ItemSetValue(ctx, kItemQdmDuplexType, type);
  WriteSwitch(ctx, id, value);
  // Needs type and switch in place, so it follows both writes.
  DeriveDuplex(ctx);
  if (plain) {
    // The margins take effect through the margin function, so it goes on with them, even when both
    // are 0. Booklets and other types that are not plain leave it as it was.
    ItemSetValue(ctx, kItemQdmFuncSelectMargin, 1);
    ItemSetValue(ctx, kItemQdmMarginOdd, odd);
    ItemSetValue(ctx, kItemQdmMarginEven, even);
  }
  return 1;
}

int32_t ApiGetDuplex(DriverContext* ctx, uint32_t id, void* value, uint32_t) {
  if (value) {
    ApiSetValueWord(value, 4, ItemGetValue(ctx, kItemQdmDuplexType));
    // The margins read 0 while the margin function is off, although the items keep their values.
    PutMargins(ctx, value, kItemQdmMarginOdd, kItemQdmMarginEven);
    ApiSetValueWord(value, kSwitchAt, ItemGetValue(ctx, SwitchOf(id)));
  }
  return kStructSize;
}

// ---- margin shift (18): always turns the margin function on

int32_t ApiSetMarginShift(DriverContext* ctx, uint32_t, void* value, uint8_t*, int32_t) {
  // The switch word at +28 is not read, so a 0 there does not turn anything off.
  uint32_t direction = ApiValueWord(value, 4);
  uint32_t x = FromTenthMm(ApiValueWord(value, 8)), y = FromTenthMm(ApiValueWord(value, 12));
  // The shifts are checked after conversion, in item units, and all three values before the first
  // write.
  if (!ApiValueAllowed(ctx, kItemQdmShiftDir, direction) || !ApiValueAllowed(ctx, kItemQdmShiftMarginX, x) ||
      !ApiValueAllowed(ctx, kItemQdmShiftMarginY, y))
    return -1;
  ItemSetValue(ctx, kItemQdmShiftDir, direction);
  ItemSetValue(ctx, kItemQdmShiftMarginX, x);
  ItemSetValue(ctx, kItemQdmShiftMarginY, y);
  ItemSetValue(ctx, kItemQdmFuncSelectMargin, 1);
  return 1;
}

int32_t ApiGetMarginShift(DriverContext* ctx, uint32_t, void* value, uint32_t) {
  if (value) {
    // The direction is reported even with the margin function off, when both shifts read 0.
    ApiSetValueWord(value, 4, ItemGetValue(ctx, kItemQdmShiftDir));
    PutMargins(ctx, value, kItemQdmShiftMarginX, kItemQdmShiftMarginY);
  }
  return kStructSize;
}

// ---- sort (19)

int32_t ApiSetSort(DriverContext* ctx, uint32_t id, void* value, uint8_t*, int32_t) {
  uint32_t version = VersionOf(value);
  if (ApiGateStructVersion(ctx, id, version, false) < 0) return -1;
  if (TurnedOff(ctx, id, value)) return 1;
  uint32_t type = ApiValueWord(value, 4), sheet = ApiValueWord(value, 8), cycle = ApiValueWord(value, 12);
  if (!ApiValueAllowed(ctx, kItemQdmSortType, type)) return -1;
  // Needs both a struct of version 2 or later and a device that offers separation sheets.
  // Otherwise the words at +8 and +12 are ignored without an error.
  bool sheets = version >= 2 && SeparationSheetsOffered(ctx);
  if (sheets && !ApiValueAllowed(ctx, kItemQdmExtOutput2SeparationSheet, sheet)) return -1;
  // The cycle counts only with separation sheets on. With sheet 0 a version 2 set writes type,
  // sheet and switch and leaves the stored cycle alone.
  if (sheets && sheet == 1 && !ApiValueAllowed(ctx, kItemQdmSeparationSheetCycle, cycle)) return -1;
  ItemSetValue(ctx, kItemQdmSortType, type);
  if (sheets) ItemSetValue(ctx, kItemQdmExtOutput2SeparationSheet, sheet);
  if (sheets && sheet == 1) ItemSetValue(ctx, kItemQdmSeparationSheetCycle, cycle);
  WriteSwitch(ctx, id, value);
  return 1;
}

int32_t ApiVerifySort(DriverContext* ctx, uint32_t id, void* value, uint8_t*, int32_t) {
  if (int32_t verdict = SwitchVerdict(ctx, id, value)) return verdict;
  // The separation sheet is compared under the same conditions under which the set wrote it; sort
  // type and cycle are not compared.
  if (VersionOf(value) >= 2 && SeparationSheetsOffered(ctx) &&
      !ApiItemHolds(ctx, kItemQdmExtOutput2SeparationSheet, value, 8))
    return -1;
  return 1;
}

int32_t ApiGetSort(DriverContext* ctx, uint32_t id, void* value, uint32_t version) {
  int32_t size = ApiGateStructVersion(ctx, id, version, true);
  if (size < 0 || !value) return size;
  ApiSetValueWord(value, 4, ItemGetValue(ctx, kItemQdmSortType));
  if (version >= 2) {
    // Asked once for both words, which read 0 when the device does not offer separation sheets,
    // whatever the items hold.
    bool sheets = SeparationSheetsOffered(ctx);
    ApiSetValueWord(value, 8, sheets ? ItemGetValue(ctx, kItemQdmExtOutput2SeparationSheet) : 0);
    ApiSetValueWord(value, 12, sheets ? ItemGetValue(ctx, kItemQdmSeparationSheetCycle) : 0);
  }
  ApiSetValueWord(value, kSwitchAt, ItemGetValue(ctx, SwitchOf(id)));
  return size;
}

// ---- staple (20) and punch (21)

namespace {
// Any id other than staple is taken as punch.
uint32_t FinishingItem(uint32_t id) { return id == VOXTDRV_STATUS_STAPLE ? kItemQdmStapleType : kItemQdmPunchType; }
}  // namespace

int32_t ApiSetFinishing(DriverContext* ctx, uint32_t id, void* value, uint8_t*, int32_t) {
  if (TurnedOff(ctx, id, value)) return 1;
  uint32_t item = FinishingItem(id), position = ApiValueWord(value, 4);
  // Judged under the current state first; this is the check that decides when the function is
  // already on, since the trial then answers 1 at once.
  if (!ApiValueAllowed(ctx, item, position)) return -1;
  // The switch comes from the status table, as staple and punch share this handler. The trial
  // finds out whether the rules would turn the function off again or disallow the position.
  if (ApiTrialSwitchOn(ctx, id, SwitchOf(id), item, position) != 1) return -1;
  // Written after the trial, whose restore would otherwise discard it.
  ItemSetValue(ctx, item, position);
  WriteSwitch(ctx, id, value);
  return 1;
}

int32_t ApiGetFinishing(DriverContext* ctx, uint32_t id, void* value, uint32_t) {
  if (value) {
    // The position is reported even while the function is off, so a caller must look at the switch
    // word too.
    ApiSetValueWord(value, 4, ItemGetValue(ctx, FinishingItem(id)));
    ApiSetValueWord(value, kSwitchAt, ItemGetValue(ctx, SwitchOf(id)));
  }
  return kStructSize;
}
