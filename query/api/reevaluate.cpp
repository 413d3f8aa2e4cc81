// The before state, the re-evaluation after a set, and the changed-status
// report.
#include "query/api/reevaluate.h"

#include <cstddef>
#include <cstring>

#include "core/model/item.h"
#include "core/model/rule-engine.h"
#include "core/model/sys-services.h"
#include "core/settings/devmode.h"
#include "core/settings/helpers.h"
#include "core/settings/modules.h"
#include "core/settings/paths.h"
#include "core/settings/public-fields.h"
#include "core/settings/store.h"
#include "core/settings/value-check.h"
#include "query/api/caps-dispatch.h"
#include "query/api/devmode-export.h"
#include "query/api/session.h"
#include "query/api/shared-tables.h"
#include "query/api/status-engine.h"
#include "query/api/status-handlers.h"
#include "query/api/value-checks.h"
#include "query/api/versions.h"
#include "tables/devmode-layout.h"
#include "tables/item-ids.h"

namespace {

// Finds out which statuses changed as a consequence of setting one of them. ApiTakeBeforeState
// copies the current settings to the default DEVMODE and records which related items are disabled;
// the set handler runs next. ApiReevaluateAfterSet then applies the rules of the affected items,
// rebuilds the DEVMODE and calls FillReport. That walk visits the enabled status rows and compares
// current item values with the default ones, so it depends on the before state having been taken
// first.
constexpr uint32_t kPaperCustom = 256;
constexpr uint32_t kChapterOpCompare = 6;
constexpr uint32_t kCapsSeparationSheet = 76;
// Statuses whose related items are also examined in their text, line and
// image forms.
constexpr uint32_t kByObject[] = {39, 40, 41, 42, 43, 46, 267, 269};
// Text items whose change reports their status at once.
constexpr uint32_t kTextAtOnce[] = {202, 207, 208, 204, 206, 205, 973};
// Items examined only from interface version 10.
constexpr int32_t kSeparationVersion = 10;
// Status 28's own bit counts from interface version 14.
constexpr int32_t kRotationOwnBitVersion = 14;
// Below this interface version, status 35 also switches user macros on.
constexpr int32_t kPlanesVersion = 6;

// (stored, requested) pairs that report statuses 14 and 15 themselves: the
// handler stored a form other than the one asked for.
struct Pair {
  uint32_t stored, requested;
};
constexpr Pair kNupPairs[] = {{1, 3}, {3, 1}, {3, 2}, {129, 130}, {130, 129}, {161, 163}, {163, 161}, {163, 162}};
constexpr Pair kDuplexPairs[] = {{18, 17}, {17, 18}, {17, 19}, {21, 20}, {20, 21}, {20, 22}};

template <class T, size_t N>
bool In(const T (&list)[N], uint32_t x) {
  for (const T& v : list)
    if (static_cast<uint32_t>(v) == x) return true;
  return false;
}

template <size_t N>
bool HasPair(const Pair (&pairs)[N], uint32_t stored, uint32_t requested) {
  for (const Pair& p : pairs)
    if (p.stored == stored && p.requested == requested) return true;
  return false;
}

uint64_t Value(DriverContext* ctx, uint32_t item) { return ItemGetValue(ctx, item); }
// `word` counts 32-bit words, so word 1 is read at byte 4. A null value reads as 0.
uint32_t Word(const void* value, uint32_t word) { return value ? ApiValueWord(value, 4 * word) : 0; }

// Calls `fn(id, row)` for each enabled row of ids 1 to the last low id, then
// 257 to the highest id of the version in effect.
template <class Fn>
void ForEachEnabledStatus(Fn fn) {
  // The low range is capped twice, by the version's limit and by the number of low rows in the
  // table. Ids between the two ranges are not visited.
  const int32_t lastLow = ApiStatusIdLimit(0), highest = ApiStatusIdLimit(1);
  auto visit = [&](uint32_t id) {
    const StatusTableEntry* row = ApiStatusRow(id);
    if (row && row->enabled) fn(id, row);
  };
  for (int32_t id = 1; id <= lastLow && id <= static_cast<int32_t>(kStatusLowRows); ++id)
    visit(static_cast<uint32_t>(id));
  for (int32_t id = kStatusHighFirst; id <= highest; ++id) visit(static_cast<uint32_t>(id));
}

// Whether an item differs from its value before the change. Text items
// compare as strings and count only when both fields exist.
bool Differs(DriverContext* ctx, uint32_t item) {
  ItemRecord* r = ItemFindById(ctx, item);
  if (!r) return false;
  uint32_t type = ItemGetType(r);
  if (ItemTypeIsNarrowText(type) || ItemTypeIsWideText(type)) {
    const BYTE* now = ItemGetFieldPtr(ctx, r);
    const BYTE* before = ItemGetDefaultFieldPtr(ctx, r);
    if (!now || !before) return false;
    uint32_t size = ItemGetSize(r);
    uint32_t unit = ItemTypeIsWideText(type) ? 2 : 1;
    // Comparison goes character by character and ends at the first shared terminator, so leftover
    // bytes behind it do not count as a change. The bound i + unit <= size keeps a wide compare
    // from reading past a field of odd size.
    for (uint32_t i = 0; i + unit <= size; i += unit) {
      if (std::memcmp(now + i, before + i, unit) != 0) return true;
      bool end = unit == 1 ? now[i] == 0 : (now[i] == 0 && now[i + 1] == 0);
      if (end) return false;
    }
    return false;
  }
  return ItemReadValue(ctx, r) != ItemReadDefaultValue(ctx, r);
}

// The rule answer of an item's node; 0 without a node.
int32_t Hidden(DriverContext* ctx, uint32_t item) {
  const ModelNode* n = ApiFindItemNode(item, ctx);
  return n ? RuleIsOptionHidden(n, 0, ctx) : 0;
}
int32_t Disabled(DriverContext* ctx, uint32_t item) {
  const ModelNode* n = ApiFindItemNode(item, ctx);
  return n ? RuleIsOptionDisabled(n, 0, ctx) : 0;
}

// Rules (i) to (iv): a changed item that does not report its status.
bool Dropped(DriverContext* ctx, uint32_t status, uint32_t item, uint32_t slot) {
  const StatusSwitchRow* sw = nullptr;
  // The lookup answers the status's switch item and sets sw to its row. The switch rules below are
  // skipped for the switch item itself.
  uint16_t switchItem = ApiFindStatusSwitch(status, &sw);
  if (sw && switchItem != item) {
    if ((sw->flags & kSwitchIgnoreWhenUnusable) && (Hidden(ctx, switchItem) || Disabled(ctx, switchItem))) return true;
    // With the switch off, only items 124 and 122 are dropped; other changed items go on to the
    // node checks.
    if ((sw->flags & kSwitchIgnoreWhenOff) && Value(ctx, switchItem) == 0 && (item == 124 || item == 122)) return true;
  }
  const ModelNode* node = ApiFindItemNode(item, ctx);
  ApiSessionBlock* s = ApiGetSession(ctx);
  if (!node || !s || !s->stateArray) return false;
  if (RuleIsOptionHidden(node, 0, ctx) == 1) return true;
  const uint8_t* slots = ApiStateSlots(s, status);
  // A disabled item is dropped only when it was already disabled before the set, which its
  // recorded slot tells. An item that this very change disabled still reports its status.
  return RuleIsOptionDisabled(node, 0, ctx) == 1 && slots && slots[slot];
}

// Whether one examined item reports status `id` (rules of the walk).
enum class Verdict { kNo, kYes, kStop };
Verdict Examine(DriverContext* ctx, uint32_t id, uint32_t item, uint32_t slot, int mode34) {
  int32_t version = ApiGetVersion();
  if ((item == kItemQdmExtOutput2SeparationSheet || item == kItemQdmSeparationSheetCycle) && version < kSeparationVersion)
    return Verdict::kNo;
  // A changed paper length or width counts only while the DEVMODE really describes a custom size:
  // both measures non-zero and both field bits set.
  if (id == 7 && (item == kItemDmPaperLength || item == kItemDmPaperWidth)) {
    const DriverDevmode* dm = CtxGetDevmode(ctx);
    if (!dm) return Verdict::kNo;
    DWORD fields = DmRead32(dm->bytes, offsetof(DEVMODEW, dmFields));
    bool custom = DmRead16(dm->bytes, offsetof(DEVMODEW, dmPaperLength)) &&
                  DmRead16(dm->bytes, offsetof(DEVMODEW, dmPaperWidth)) &&
                  (fields & (DM_PAPERLENGTH | DM_PAPERWIDTH)) == (DM_PAPERLENGTH | DM_PAPERWIDTH);
    return custom && Differs(ctx, item) ? Verdict::kYes : Verdict::kNo;
  }
  if (id == 11) {
    // For scale types 0 to 2 the vertical scale is ignored. For type 2 the horizontal scale is
    // judged by its difference alone, bypassing the rules in Dropped.
    uint64_t scale = Value(ctx, kItemQdmScaleType);
    if (scale <= 2 && item == kItemQdmScaleV) return Verdict::kNo;
    if (scale == 2 && item == kItemQdmScaleH) return Differs(ctx, item) ? Verdict::kYes : Verdict::kNo;
  }
  // The resolution mode picks which item speaks for status 34: mode 1 leaves out the W item, mode
  // 0 leaves out the Both item, and -1 leaves out all of them.
  if (id == 34) {
    if (mode34 == -1 || (mode34 == 1 && item == kItemQdmDstResolutionW) ||
        (mode34 == 0 && item == kItemQdmDstResolutionBoth))
      return Verdict::kNo;
  }
  // The switch item of status 18 acts as a gate. Unchanged, it ends the walk and the items listed
  // after it are not examined; changed, it reports nothing itself and leaves the answer to those
  // items.
  if (id == 18 && item == ApiFindStatusSwitch(18, nullptr))
    return Differs(ctx, item) ? Verdict::kNo : Verdict::kStop;
  if (id == 265 || id == 268) return Differs(ctx, item) ? Verdict::kYes : Verdict::kNo;
  if (!Differs(ctx, item)) return Verdict::kNo;
  // These text items skip Dropped, so they report even when their node is hidden or was disabled
  // before.
  if (In(kTextAtOnce, item)) return Verdict::kYes;
  return Dropped(ctx, id, item, slot) ? Verdict::kNo : Verdict::kYes;
}

// Whether status `id` (not the one just set) changed through its related items.
bool RelatedChanged(DriverContext* ctx, uint32_t id, const StatusTableEntry* row, int mode34) {
  bool byObject = In(kByObject, id);
  for (uint32_t j = 0; j < kStatusRelatedMax && row->related[j]; ++j) {
    uint32_t item = row->related[j];
    uint32_t forms[4] = {item, item, item, item};
    uint32_t count = 1;
    if (byObject) {
      // Form 0 is the item itself and the other three are its remapped counterparts. All four are
      // examined with slot j, although ApiRecordRuleStates fills that slot from the item itself.
      for (uint32_t k = 0; k < 3; ++k) forms[k + 1] = ApiRemapItem(ctx, item, k);
      count = 4;
    }
    for (uint32_t k = 0; k < count; ++k) {
      Verdict v = Examine(ctx, id, forms[k], j, mode34);
      if (v == Verdict::kStop) return false;
      if (v == Verdict::kYes) return true;
    }
  }
  return false;
}

// The own bit of the status just set.
bool OwnChanged(DriverContext* ctx, uint32_t id, const void* value, uint8_t* changed) {
  switch (id) {
    case 14:
      // Compares the stored type with the requested one in word 1. A request for 3 that was stored
      // as 1 matches the pair {1, 3} and reports status 14; a request for 3 stored as 3 matches no
      // pair and reports nothing.
      return HasPair(kNupPairs, static_cast<uint32_t>(Value(ctx, kItemQdmNUPType)), Word(value, 1));
    case 15:
      return HasPair(kDuplexPairs, static_cast<uint32_t>(Value(ctx, kItemQdmDuplexType)), Word(value, 1));
    case 19: {
      // Both -1 and 0 from the capability query rule the report out, before the requested cycle in
      // word 3 is compared with the stored one.
      int32_t sheets = ApiGetCaps(ctx, kCapsSeparationSheet, nullptr);
      return sheets != -1 && sheets != 0 && Value(ctx, kItemQdmExtOutput2SeparationSheet) != 0 &&
             Word(value, 3) != Value(ctx, kItemQdmSeparationSheetCycle);
    }
    // Reports a neighbour instead of itself: status 64 when the back-cover function is usable,
    // else 65 when the reverse-cover one is. Marks are only ever added during the walk, so
    // visiting 64 or 65 cannot take this one back.
    case 66:
      if (Differs(ctx, kItemQdmExtOutput2ReverseCoverOutside)) {
        if (ApiIsOptionUsable(ctx, kItemQdmFuncSelectBack, 0, kUsableNotHidden | kUsableNotDisabled))
          ApiMarkChanged(changed, 64);
        else if (ApiIsOptionUsable(ctx, kItemQdmFuncSelectReverseCover, 0, kUsableNotHidden | kUsableNotDisabled))
          ApiMarkChanged(changed, 65);
      }
      return false;
    case 67:
      return Word(value, 1) != Value(ctx, kItemQdmFuncSelectChapter);
    case 28:
      return ApiGetVersion() >= kRotationOwnBitVersion && Differs(ctx, 602) && (Differs(ctx, 679) || Differs(ctx, 680));
    default:
      return false;
  }
}

// The chapter list of the work area compared with the copy taken before the
// set's rules ran; the work items saved when it changed or chapters were set.
void CompareChapters(DriverContext* ctx, uint32_t id, const BYTE* before, uint8_t* changed) {
  if (!before || !ctx->work->chapterTable) return;
  // Slots 0 and 1 carry the two lists into the module operation; slot 2 brings back its answer,
  // non-zero when they differ.
  ModuleSlot r[3] = {reinterpret_cast<uintptr_t>(before), reinterpret_cast<uintptr_t>(ctx->work->chapterTable), 0};
  ModRunApiOp(ctx, kChapterOpCompare, r);
  bool differ = r[2] != 0;
  if (differ) ApiMarkChanged(changed, 67);
  if (differ || id == 67) StoreSaveWorkItemsToIni(ctx);
}

void FillReport(DriverContext* ctx, uint32_t setId, const void* value, const BYTE* chapters, uint8_t* changed) {
  int mode34 = ApiGetResolutionMode(ctx);
  ForEachEnabledStatus([&](uint32_t id, const StatusTableEntry* row) {
    // The status just set is judged by OwnChanged alone, never through its related items. The
    // chapter comparison also hangs on this visit, so it runs once per report, and only if the row
    // of setId is enabled.
    if (id == setId) {
      if (OwnChanged(ctx, id, value, changed)) ApiMarkChanged(changed, id);
      CompareChapters(ctx, id, chapters, changed);
    } else if (RelatedChanged(ctx, id, row, mode34)) {
      ApiMarkChanged(changed, id);
    }
  });
}

// Step 4: the items each status applies beyond its main item.
void ApplyItem(DriverContext* ctx, uint32_t item) { DmApplyItemNodesRules(ctx, item); }

void ApplyJobTypeItems(DriverContext* ctx, uint32_t type, uint32_t flags) {
  struct Rule {
    uint32_t type, flags, item;
  };
  static constexpr Rule kRules[] = {
      {0, 0x1, 202},    {2, 0x1, 202},    {1, 0x1, 202},    {1, 0x82, 207},   {3, 0x1, 202},
      {3, 0x104, 208},  {3, 0x8, 204},    {3, 0x10, 206},   {5, 0x20, 205},   {7, 0x40, 973},
      {8, 0x1, 202},    {8, 0x200, 206},  {9, 0x1, 202},    {9, 0x400, 206},  {9, 0x800, 208},
      {9, 0x4000, 607}, {10, 0x1, 202},   {10, 0x1000, 206}, {10, 0x2000, 208}, {10, 0x4000, 607},
  };
  // Several rows may match, and a mask with two bits matches on either. Type 3 with flags 0x9
  // applies item 202 (0x1) and item 204 (0x8).
  for (const Rule& r : kRules)
    if (r.type == type && (flags & r.flags)) ApplyItem(ctx, r.item);
}

void ApplyStatusItems(DriverContext* ctx, uint32_t id, const void* value) {
  auto applyAll = [&](std::initializer_list<uint32_t> items) {
    for (uint32_t item : items) ApplyItem(ctx, item);
  };
  switch (id) {
    case 3:
      // The flag is 1 only while the media type's rules run. It is put back to 0, not to an
      // earlier value.
      ItemSetValue(ctx, kItemWdmUIStart, 1);
      ApplyItem(ctx, kItemQdmMediaType);
      ItemSetValue(ctx, kItemWdmUIStart, 0);
      return;
    case 262:
      ItemSetValue(ctx, kItemWdmCtrlWorkPrompt, 1);
      applyAll({176, 177, 178, 179});
      ItemSetValue(ctx, kItemWdmCtrlWorkPrompt, 0);
      return;
    case 10: ApplyJobTypeItems(ctx, Word(value, 1), Word(value, 2)); return;
    case 11: {
      ApplyItem(ctx, kItemQdmScaleType);
      // Read after the scale type's own rules have run, so the value they leave decides. Type 3
      // applies the vertical and then the horizontal scale, type 1 only the horizontal, other
      // types neither.
      uint64_t scale = Value(ctx, kItemQdmScaleType);
      if (scale == 1 || scale == 3) {
        if (scale == 3) ApplyItem(ctx, kItemQdmScaleV);
        ApplyItem(ctx, kItemQdmScaleH);
      }
      return;
    }
    case 14: applyAll({91, 92}); return;
    case 15: applyAll({94}); return;
    case 19: applyAll({119}); return;
    case 20: applyAll({121}); return;
    case 21: applyAll({120}); return;
    case 35: applyAll({145, 146, 147}); return;
    case 51: applyAll({511}); return;
    case 79: applyAll({544, 545, 693, 694, 695, 696}); return;
    default: return;
  }
}

}  // namespace

void ApiMarkChanged(uint8_t* changed, uint32_t id) {
  // Bits run from the high end of each byte: id 1 is 0x80 in byte 0, and id 10 gives 9 / 8 = 1 and
  // 9 % 8 = 1, so 0x40 in byte 1. Id 0 and ids past the report are ignored.
  if (changed && id >= 1 && (id - 1) / 8 < ApiChangedBytes())
    changed[(id - 1) / 8] |= static_cast<uint8_t>(0x80u >> ((id - 1) % 8));
}

void ApiRecordRuleStates(DriverContext* ctx) {
  ApiSessionBlock* s = ApiGetSession(ctx);
  if (!s || !s->stateArray) return;
  const int32_t highest = ApiStatusIdLimit(1);
  // Clears the slots of the whole id range, disabled rows included, so no mark from an earlier
  // change survives into this one.
  for (int32_t id = 1; id <= highest; ++id)
    if (uint8_t* slots = ApiStateSlots(s, static_cast<uint32_t>(id))) std::memset(slots, 0, kApiStateSlots);
  ForEachEnabledStatus([&](uint32_t id, const StatusTableEntry* row) {
    uint8_t* slots = ApiStateSlots(s, id);
    if (!slots) return;
    for (uint32_t j = 0; j < kStatusRelatedMax && row->related[j]; ++j) {
      const ModelNode* node = ApiFindItemNode(row->related[j], ctx);
      // The slot index is the item's position in the related list, the same index RelatedChanged
      // later hands to Dropped.
      if (node && RuleIsOptionDisabled(node, 0, ctx) == 1) slots[j] = 1;
    }
  });
}

void ApiTakeBeforeState(DriverContext* ctx, const StatusTableEntry*, const void*, uint8_t*) {
  if (!ctx || !ctx->defaultDevmode) return;
  CtxFreeDefaultFontData(ctx);
  // Must happen before the set handler stores anything. Afterwards the copy would already hold the
  // new values and Differs would find no change.
  CtxSaveDefaultDevmode(ctx);
  ApiRecordRuleStates(ctx);
}

void ApiReevaluateAfterSet(DriverContext* ctx, const StatusTableEntry* row, const void* value, uint8_t* changed) {
  if (!ctx || !row || !ctx->defaultDevmode) return;
  const uint32_t id = row->id;
  // The item is held at 0 while the rules and the report run, and set back to 1 at the end. A
  // return added below this point has to restore it too, as the failed allocation does.
  const bool uiMode = Value(ctx, kItemQdmUIModeChange) == 1;
  if (uiMode) ItemSetValue(ctx, kItemQdmUIModeChange, 0);

  // The chapter list as it was, for the report (records in use and the
  // terminating one, never past the list as allocated).
  BYTE* chapters = nullptr;
  ApiSessionBlock* s = ApiGetSession(ctx);
  if (ctx->work->chapterTable && s && s->chapterRecords) {
    uint64_t records = Value(ctx, kItemWdmChapterNum) + 1;
    if (records > s->chapterRecords) records = s->chapterRecords;
    // With 3 chapters in use, 4 records are copied, 4 * 38 = 152 bytes. The buffer is sized for
    // the full list and zeroed, so the part behind the copied records reads as zeros.
    uint32_t bytes = static_cast<uint32_t>(records) * kApiChapterRecordSize;
    chapters = static_cast<BYTE*>(SysAllocZero(s->chapterRecords * kApiChapterRecordSize));
    if (!chapters) {
      if (uiMode) ItemSetValue(ctx, kItemQdmUIModeChange, 1);
      return;
    }
    std::memcpy(chapters, ctx->work->chapterTable, bytes);
  }

  if (row->mainItem) ApplyItem(ctx, row->mainItem);
  ApplyStatusItems(ctx, id, value);
  if (ItemRecord* method = ItemFindById(ctx, kItemQdmPrnMethod))
    StoreWriteItem(ctx->printer, ctx, method, IniGetSettingsPath(ctx));

  const bool custom = Value(ctx, kItemDmPaperSize) == kPaperCustom;
  // Size and measures are read before DmUpdateFromItems rewrites the DEVMODE, so a custom size can
  // be written back after it.
  const uint64_t width = Value(ctx, kItemDmPaperWidth), length = Value(ctx, kItemDmPaperLength);
  DmUpdateFromItems(CtxGetDevmode(ctx), ctx, 3);
  // When the request itself asks for a custom size, the measures come from the request, not from
  // the items read above.
  if (id == 7 && Word(value, 1) == kPaperCustom) {
    ApiSetCustomPaperFromValue(ctx, value);
  } else if (custom) {
    if (DriverDevmode* dm = CtxGetDevmode(ctx)) {
      DmWrite16(dm->bytes, offsetof(DEVMODEW, dmPaperWidth), static_cast<uint32_t>(width));
      DmWrite16(dm->bytes, offsetof(DEVMODEW, dmPaperLength), static_cast<uint32_t>(length));
      DWORD fields = DmRead32(dm->bytes, offsetof(DEVMODEW, dmFields));
      // Marks the measures as valid in place of a named size: fields of 0x2 (DM_PAPERSIZE) become
      // 0xC. Examine needs both of these bits to accept a custom size.
      DmWrite32(dm->bytes, offsetof(DEVMODEW, dmFields), (fields | DM_PAPERLENGTH | DM_PAPERWIDTH) & ~DWORD{DM_PAPERSIZE});
    }
  }
  if (ApiGetVersion() < kPlanesVersion && id == 35) ItemSetValue(ctx, kItemQdmUseUserMacro, 1);
  ApiReapplyDevmode(ctx, nullptr);
  ModRaiseChapterRecheck(ctx);

  if (changed) {
    // The report is built only after the DEVMODE has been applied again, so it compares settled
    // values. It is cleared first because FillReport only adds bits.
    std::memset(changed, 0, ApiChangedBytes());
    FillReport(ctx, id, value, chapters, changed);
  } else if (id == 67) {
    // Without a report the chapters a set changed are saved all the same.
    StoreSaveWorkItemsToIni(ctx);
  }
  if (uiMode) ItemSetValue(ctx, kItemQdmUIModeChange, 1);
  SysFree(chapters);
}
