// The finishing and layout statuses with more than one setting or a rule of
// their own: the margin group (edge corner, margin overlap, crop marks, creep
// margins), fold, load share, index-paper rotation, page separation, folding,
// and the statuses whose change is also stored at once (preview printing and
// the job actions).
//
// Each struct is 32 bytes with the values from +4 (a function switch at +28);
// the shared families of status-values.h verify and read the switch statuses
// and the pairs.
//
// A set checks what it needs before it writes; what a refused set has written
// the engine's rollback takes back, except what went to the settings ini.
#include "core/model/item.h"
#include "core/model/rule-engine.h"
#include "core/model/units.h"
#include "core/settings/paths.h"
#include "core/settings/store.h"
#include "query/api/session.h"
#include "query/api/shared-tables.h"
#include "query/api/status-finishing.h"
#include "query/api/status-handlers.h"
#include "query/api/status-values.h"
#include "query/api/value-checks.h"
#include "query/api/versions.h"
#include "query/include/voxtdrv.h"
#include "tables/item-ids.h"

namespace {

// Signed, because the get handlers return this size through the same int32_t that carries -1 for a
// refusal.
constexpr auto kStructSize = static_cast<int32_t>(StatusItemValue::kSize);
// The margin function is the switch of margin shift.
// Index paper, the one media type that takes index rotation.
constexpr uint64_t kMediaIndexPaper = 272;
constexpr uint32_t kIndexRotationOff = 0;
constexpr uint32_t kIndexRotate = 1;
constexpr uint32_t kIndexRotateAndShift = 2;
// "VOXTAPIFunc1" bit 9 offers page separation.
constexpr uint32_t kFunc1PageSeparation = 0x200;
// Folding type 255: folding off.
constexpr uint32_t kFoldingOff = 255;
// Bits of the flags word at +12 of the folding struct; a caller that wants both punch and corner
// passes 3.
constexpr uint32_t kFoldingPunch = 0x1;
constexpr uint32_t kFoldingCorner = 0x2;

// `at` is a byte offset into the caller's struct, so the second value is at 8, not at 1.
uint32_t Word(const void* value, uint32_t at) { return ApiValueWord(value, at); }
bool On(DriverContext* ctx, uint32_t item) { return ItemGetValue(ctx, item) != 0; }

// Lengths travel in 0.1 mm; items hold 1/1200 inch.
uint32_t FromTenthMm(uint32_t v) { return UnitDisplayToInternal(kUnitTenthMm, v, kInternalPerInch); }
// Takes the 64-bit form in which items are read and narrows it to 32 bits before the conversion.
uint32_t ToTenthMm(uint64_t v) {
  return UnitInternalToDisplay(kUnitTenthMm, static_cast<uint32_t>(v), kInternalPerInch);
}

// The margin group's gate: the margin function has a model node that the
// rules do not disable.
bool MarginFunctionUsable(DriverContext* ctx) {
  const ModelNode* node = ApiMarginFunctionNode(ctx);
  // The null test comes first, so the rule check is not asked about a missing node. An answer
  // other than 1 leaves the function usable.
  return node && RuleIsOptionDisabled(node, 0, ctx) != 1;
}

// The sub-type item of folding types 5, 6 and 7; 0 for the others.
uint32_t FoldingSubTypeItem(uint32_t type) {
  // Set and get both go through this mapping, so the word at +8 reaches the same item in both
  // directions. Callers must test for 0 before they use the result as an item id.
  switch (type) {
    case 5: return kItemQdmFoldingLongFanType;
    case 6: return kItemQdmFoldingCustomType;
    case 7: return kItemQdmFoldingProgramType;
    default: return 0;
  }
}

}  // namespace

// Finds the switch item through the status table instead of naming it here, so the margin group is
// gated on the same item that margin shift is registered with.
const ModelNode* ApiMarginFunctionNode(DriverContext* ctx) {
  return ApiFindItemNode(ApiFindStatusSwitch(VOXTDRV_STATUS_MARGIN_SHIFT, nullptr), ctx);
}

// ---- margin group

int32_t ApiSetEdgeCorner(DriverContext* ctx, uint32_t id, void* value, uint8_t*, int32_t) {
  // The gate stands before the switch exit, so even turning edge corner off is refused while the
  // margin function is unusable.
  if (!MarginFunctionUsable(ctx)) return -1;
  if (ApiSwitchValueOff(ctx, id, value)) return 1;
  uint32_t on = Word(value, StatusSwitchValue::kSwitch), corner = Word(value, StatusSwitchValue::kValue);
  // Last check before the first write; a refusal here leaves the margin switch as it was.
  if (!ApiValueAllowed(ctx, kItemQdmCornerPosi, corner)) return -1;
  ItemSetValue(ctx, kItemQdmFuncSelectMargin, 1);
  ItemSetValue(ctx, kItemQdmFunc2SelectEdgeCorner, on);
  ItemSetValue(ctx, kItemQdmCornerPosi, corner);
  return 1;
}

// Once the value is accepted the margin function goes on whatever the overlap is, so an accepted 0
// turns it on as well.
int32_t ApiSetMarginOverlap(DriverContext* ctx, uint32_t, void* value, uint8_t*, int32_t) {
  if (!MarginFunctionUsable(ctx)) return -1;
  uint32_t overlap = Word(value, 4);
  if (!ApiValueAllowed(ctx, kItemQdmFuncSelectMarginOverlap, overlap)) return -1;
  ItemSetValue(ctx, kItemQdmFuncSelectMargin, 1);
  ItemSetValue(ctx, kItemQdmFuncSelectMarginOverlap, overlap);
  return 1;
}

int32_t ApiSetCrops(DriverContext* ctx, uint32_t, void* value, uint8_t*, int32_t) {
  if (!MarginFunctionUsable(ctx)) return -1;
  uint32_t crops = Word(value, 4), first = Word(value, 8);
  if (!ApiValueAllowed(ctx, kItemQdmFuncSelectCrops, crops)) return -1;
  // The first-page choice is judged only when crops is 1. For another crops value the word at +8
  // may hold anything, and the stored first-page choice keeps its old value.
  if (crops == 1 && !ApiValueAllowed(ctx, kItemQdmFuncSelectCropsFirst, first)) return -1;
  ItemSetValue(ctx, kItemQdmFuncSelectCrops, crops);
  if (crops == 1) ItemSetValue(ctx, kItemQdmFuncSelectCropsFirst, first);
  ItemSetValue(ctx, kItemQdmFuncSelectMargin, 1);
  return 1;
}

int32_t ApiVerifyCrops(DriverContext* ctx, uint32_t, void* value, uint8_t*, int32_t) {
  if (!ApiItemHolds(ctx, kItemQdmFuncSelectCrops, value, 4)) return -1;
  // The conditional covers the whole `||` expression: with crops other than 1 the answer is 1
  // without a look at +8, matching what the set skipped.
  return Word(value, 4) != 1 || ApiItemHolds(ctx, kItemQdmFuncSelectCropsFirst, value, 8) ? 1 : -1;
}

int32_t ApiSetCreepMargins(DriverContext* ctx, uint32_t, void* value, uint8_t*, int32_t) {
  if (!MarginFunctionUsable(ctx)) return -1;
  // Converted before the checks, because the model check and the items both work in 1/1200 inch. A
  // caller's 10 (1.0 mm) is 10 * 1200 / 254 = 47.2 and is stored as 47.
  uint32_t inside = FromTenthMm(Word(value, 4)), outside = FromTenthMm(Word(value, 8));
  if (!ApiValueAllowed(ctx, kItemQdmCreepMarginInside, inside) ||
      !ApiValueAllowed(ctx, kItemQdmCreepMarginOutside, outside))
    return -1;
  ItemSetValue(ctx, kItemQdmCreepMarginInside, inside);
  ItemSetValue(ctx, kItemQdmCreepMarginOutside, outside);
  ItemSetValue(ctx, kItemQdmFuncSelectMargin, 1);
  return 1;
}

// Compares in 0.1 mm, not in item units, so the rounding of the set does not count as a mismatch.
// The stored 47 from a caller's 10 converts back to 9.95, which rounds up to 10 again; one item
// unit is finer than 0.1 mm, so the two roundings cancel out.
int32_t ApiVerifyCreepMargins(DriverContext* ctx, uint32_t, void* value, uint8_t*, int32_t) {
  return ToTenthMm(ItemGetValue(ctx, kItemQdmCreepMarginInside)) == Word(value, 4) &&
                 ToTenthMm(ItemGetValue(ctx, kItemQdmCreepMarginOutside)) == Word(value, 8)
             ? 1
             : -1;
}

int32_t ApiGetCreepMargins(DriverContext* ctx, uint32_t, void* value, uint32_t) {
  // A null `value` asks for the struct size only.
  if (value) {
    bool on = On(ctx, kItemQdmFuncSelectMargin);
    ApiSetValueWord(value, 4, on ? ToTenthMm(ItemGetValue(ctx, kItemQdmCreepMarginInside)) : 0);
    ApiSetValueWord(value, 8, on ? ToTenthMm(ItemGetValue(ctx, kItemQdmCreepMarginOutside)) : 0);
  }
  return kStructSize;
}

// ---- fold (51)

int32_t ApiSetFold(DriverContext* ctx, uint32_t id, void* value, uint8_t*, int32_t) {
  // With the switch at 0 the set ends here, before the fold type is looked at, so a caller turning
  // fold off need not pass a valid type.
  if (ApiSwitchValueOff(ctx, id, value)) return 1;
  uint32_t on = Word(value, StatusSwitchValue::kSwitch), type = Word(value, StatusSwitchValue::kValue);
  if (!ApiValueAllowed(ctx, kItemQdmFoldType, type)) return -1;
  // The trial matters only while fold is off: with the switch already on, ApiTrialSwitchOn answers
  // 1 at once and the check above is the one that decides.
  if (ApiTrialSwitchOn(ctx, id, kItemQdmFuncSelectFold, kItemQdmFoldType, type) != 1) return -1;
  // The trial put its own writes back, so type and switch have to be written again here.
  ItemSetValue(ctx, kItemQdmFoldType, type);
  ItemSetValue(ctx, kItemQdmFuncSelectFold, on);
  return 1;
}

// ---- load share (61)

int32_t ApiSetLoadShare(DriverContext* ctx, uint32_t, void* value, uint8_t*, int32_t) {
  uint32_t wanted = Word(value, 4);
  // Kept so that a geometry conflict can be undone on the spot, without waiting for the engine's
  // rollback.
  uint64_t kept = ItemGetValue(ctx, kItemQdmLoadShare);
  for (uint32_t n = 0; n < kLoadShareRows; ++n) {
    const LoadShareRow* row = ApiLoadShareRow(n);
    // A row must carry the wanted code and also be offered. The search goes on past a matching row
    // that is not offered, so a later row with the same code can still serve.
    if (row->publicCode != wanted || !ApiLoadShareOffered(n)) continue;
    ItemSetValue(ctx, kItemQdmLoadShare, row->stored);
    // The new value has to be in the item before the geometry is recomputed, as the recompute is
    // the test of it. A nonzero answer is a conflict.
    if (ApiRecomputePaperGeometry(ctx) != 0) {
      ItemSetValue(ctx, kItemQdmLoadShare, kept);
      ApiSetLastError(ctx, 15);
      return -1;
    }
    return 1;
  }
  // No offered row has this code: refused with nothing written and no last error set here.
  return -1;
}

int32_t ApiVerifyLoadShare(DriverContext* ctx, uint32_t, void* value, uint8_t*, int32_t) {
  uint64_t stored = ItemGetValue(ctx, kItemQdmLoadShare);
  for (uint32_t n = 0; n < kLoadShareRows; ++n) {
    // The item holds a row's `stored` value, not the public code, so the caller's code is
    // translated through the table before the comparison.
    const LoadShareRow* row = ApiLoadShareRow(n);
    if (row->publicCode == Word(value, 4) && ApiLoadShareOffered(n) && row->stored != stored) return -1;
  }
  return 1;
}

int32_t ApiGetLoadShare(DriverContext* ctx, uint32_t, void* value, uint32_t) {
  if (!value) return kStructSize;
  uint64_t stored = ItemGetValue(ctx, kItemQdmLoadShare);
  for (uint32_t n = 0; n < kLoadShareRows; ++n) {
    const LoadShareRow* row = ApiLoadShareRow(n);
    // The reverse of the set's translation, from stored value to public code. When no offered row
    // holds the stored value, the word at +4 stays as it came in.
    if (row->stored == stored && ApiLoadShareOffered(n)) ApiSetValueWord(value, 4, row->publicCode);
  }
  return kStructSize;
}

// ---- index-paper rotation (62)

int32_t ApiSetIndexRotation(DriverContext* ctx, uint32_t, void* value, uint8_t*, int32_t) {
  uint32_t how = Word(value, 4);
  // Checked before the media type, so an unknown mode is refused without last error 15.
  if (how != kIndexRotationOff && how != kIndexRotate && how != kIndexRotateAndShift) return -1;
  // The comma expression stores the error and then yields -1 as the return value.
  if (ItemGetValue(ctx, kItemQdmMediaType) != kMediaIndexPaper) return ApiSetLastError(ctx, 15), -1;
  // One mode becomes two switches: 0 gives off and off, 1 gives rotation without shift, 2 gives
  // both. Both items are written for each mode, so going from 2 to 1 clears the shift.
  ItemSetValue(ctx, kItemQdmExtOutputIndexRotation, how != kIndexRotationOff ? 1 : 0);
  ItemSetValue(ctx, kItemQdmExtOutputShiftPrint, how == kIndexRotateAndShift ? 1 : 0);
  return 1;
}

int32_t ApiVerifyIndexRotation(DriverContext* ctx, uint32_t, void* value, uint8_t*, int32_t) {
  uint32_t how = Word(value, 4);
  // Both switches are compared for each known mode, since a shift left on would turn a requested 1
  // into a 2.
  bool rotate = On(ctx, kItemQdmExtOutputIndexRotation), shift = On(ctx, kItemQdmExtOutputShiftPrint);
  switch (how) {
    case kIndexRotationOff: return !rotate && !shift ? 1 : -1;
    case kIndexRotate: return rotate && !shift ? 1 : -1;
    case kIndexRotateAndShift: return rotate && shift ? 1 : -1;
    default: return 1;
  }
}

int32_t ApiGetIndexRotation(DriverContext* ctx, uint32_t, void* value, uint32_t) {
  if (value) {
    // Rotation is tested first, so a shift switch that is on without rotation still reads as 0,
    // off.
    uint32_t how = !On(ctx, kItemQdmExtOutputIndexRotation) ? kIndexRotationOff
                   : On(ctx, kItemQdmExtOutputShiftPrint)   ? kIndexRotateAndShift
                                                             : kIndexRotate;
    ApiSetValueWord(value, 4, how);
  }
  return kStructSize;
}

// ---- page separation (73)

int32_t ApiSetPageSeparation(DriverContext* ctx, uint32_t, void* value, uint8_t*, int32_t) {
  if (!ApiFunc1HasAny(ctx, kFunc1PageSeparation)) return -1;
  uint32_t on = Word(value, 4);
  // This range check stands in for the model check that the other sets make.
  if (on > 1) return -1;
  ItemSetValue(ctx, kItemQdmFunc2SelectPageSeparation, on);
  return 1;
}

int32_t ApiGetPageSeparation(DriverContext* ctx, uint32_t, void* value, uint32_t) {
  // Stands before the null test, so a mere size query is also refused while page separation is not
  // offered.
  if (!ApiFunc1HasAny(ctx, kFunc1PageSeparation)) return -1;
  if (value) ApiSetValueWord(value, 4, ItemGetValue(ctx, kItemQdmFunc2SelectPageSeparation));
  return kStructSize;
}

// ---- folding (79)

int32_t ApiSetFolding(DriverContext* ctx, uint32_t, void* value, uint8_t*, int32_t) {
  uint32_t type = Word(value, 4), subType = Word(value, 8), flags = Word(value, 12);
  // Only the switch is cleared; type, sub-type, punch and corner keep their last values, and the
  // other words of the struct are not checked.
  if (type == kFoldingOff) {
    ItemSetValue(ctx, kItemQdmFunc2SelectFolding, 0);
    return 1;
  }
  // Each flag bit becomes a plain 0 or 1 for its item, and bits above these two are ignored. Flags
  // 2 gives punch 0 and corner 1.
  uint32_t punch = flags & kFoldingPunch ? 1 : 0, corner = flags & kFoldingCorner ? 1 : 0;
  // Type 6, for example, takes its sub-type from +8 into the custom-type item. For a type without
  // a sub-type item the word at +8 is neither checked nor stored.
  uint32_t subItem = FoldingSubTypeItem(type);
  // The switch value 1 is checked against the model like the settings are, and all checks come
  // before the first write.
  if (!ApiValueAllowed(ctx, kItemQdmFunc2SelectFolding, 1) || !ApiValueAllowed(ctx, kItemQdmFunc2SelectFoldingPunch, punch) ||
      !ApiValueAllowed(ctx, kItemQdmFunc2SelectFoldingCorner, corner) || !ApiValueAllowed(ctx, kItemQdmFoldingType, type) ||
      (subItem && !ApiValueAllowed(ctx, subItem, subType)))
    return -1;
  ItemSetValue(ctx, kItemQdmFunc2SelectFolding, 1);
  ItemSetValue(ctx, kItemQdmFunc2SelectFoldingPunch, punch);
  ItemSetValue(ctx, kItemQdmFunc2SelectFoldingCorner, corner);
  ItemSetValue(ctx, kItemQdmFoldingType, type);
  if (subItem) ItemSetValue(ctx, subItem, subType);
  return 1;
}

int32_t ApiVerifyFolding(DriverContext* ctx, uint32_t, void* value, uint8_t*, int32_t) {
  // Confirms just the switch: a request for 255 passes at once, and for another type folding must
  // still be on. Type, sub-type and flags are not compared.
  return Word(value, 4) == kFoldingOff || On(ctx, kItemQdmFunc2SelectFolding) ? 1 : -1;
}

int32_t ApiGetFolding(DriverContext* ctx, uint32_t, void* value, uint32_t) {
  if (!value) return kStructSize;
  // Off is reported as 255, the same code the set takes, so a struct that was read can be handed
  // back to the set.
  uint32_t type = On(ctx, kItemQdmFunc2SelectFolding) ? static_cast<uint32_t>(ItemGetValue(ctx, kItemQdmFoldingType))
                                                       : kFoldingOff;
  // Type 255 has no sub-type item, so +8 reads 0 while folding is off.
  uint32_t subItem = FoldingSubTypeItem(type);
  // Read without regard to the switch, so the flags can be nonzero beside type 255.
  uint32_t flags = (ItemGetValue(ctx, kItemQdmFunc2SelectFoldingPunch) == 1 ? kFoldingPunch : 0) |
                   (ItemGetValue(ctx, kItemQdmFunc2SelectFoldingCorner) == 1 ? kFoldingCorner : 0);
  ApiSetValueWord(value, 4, type);
  ApiSetValueWord(value, 8, subItem ? ItemGetValue(ctx, subItem) : 0);
  ApiSetValueWord(value, 12, flags);
  return kStructSize;
}

// ---- stored at once

int32_t ApiSetPreview(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode) {
  // Check and item write are done by the shared handler; the ini is touched only after it answered
  // 1, so a refused value does not get there.
  if (ApiSetGatedItem(ctx, id, value, changed, mode) != 1) return -1;
  StoreWriteItem(ctx->printer, ctx, ItemFindById(ctx, kItemQdmPreviewPrint), IniGetSettingsPath(ctx));
  return 1;
}

int32_t ApiGetPreview(DriverContext* ctx, uint32_t id, void* value, uint32_t version) {
  // Comes before the ini read, so a refused get leaves the item as it is.
  if (!ApiStatusGateOpen(ctx, id)) return -1;
  // Refreshes the item from the ini before the shared get reads it. This runs for a null `value`
  // too.
  StoreReadItemIni(ctx, ItemFindById(ctx, kItemQdmPreviewPrint), IniGetSettingsPath(ctx), nullptr, nullptr);
  return ApiGetSingleValue(ctx, id, value, version);
}

int32_t ApiSetJobActionNow(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode) {
  if (ApiSetSingleValue(ctx, id, value, changed, mode) != 1) return -1;
  // The table row tells which item belongs to `id`, which lets one handler serve several job
  // actions. The row is used without a null test, so `id` must have one.
  const StatusTableEntry* row = ApiStatusRow(id);
  // Has to follow the set above, since what is saved is taken from the context and not from the
  // caller's struct.
  ApiSaveActionWord(ctx->printer, ctx, ItemFindById(ctx, row->mainItem), IniGetSettingsPath(ctx));
  return 1;
}
