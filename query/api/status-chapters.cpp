// Covers, the media type of the special pages, and chapters.
//
// The chapter list belongs to the chapter module of the settings library: its
// work items are reloaded from the settings ini before every set and read, and
// the list changes only through the module's operations. The engine saves the
// chapter work items after a successful set and puts the chapter table back
// after a refused one.
#include "query/api/status-chapters.h"

#include <cstdio>
#include <cstring>

#include "core/model/item.h"
#include "core/settings/helpers.h"
#include "core/settings/modules.h"
#include "core/settings/public-fields.h"
#include "core/settings/value-check.h"
#include "query/api/session.h"
#include "query/api/shared-tables.h"
#include "query/api/status-handlers.h"
#include "query/api/status-values.h"
#include "query/api/value-checks.h"
#include "query/api/versions.h"
#include "query/include/voxtdrv.h"
#include "tables/item-ids.h"

namespace {

// Sets, verifies and reads covers, special-page media and chapters, each carried in a caller's
// struct of 32-bit words. Setters check the words and then write items; a cover is first tried on
// the live settings between a DEVMODE snapshot and its restore. Chapter handlers that set or read
// reload the work items first and then work through ModRunApiOp, passing an array of slots. In the
// add and delete operations the last slot brings back the outcome, with 0 for success. The status
// engine calls a verifier after the setter with the same struct, so verifiers compare the stored
// items with the words just requested.
constexpr int32_t kStructSize = 32;
constexpr int32_t kLastErrorRefused = 15;
constexpr int32_t kLastErrorModule = 100;
constexpr int32_t kLastErrorNoChapter = 7;

uint32_t Word(const void* value, uint32_t at) { return ApiValueWord(value, at); }
bool On(DriverContext* ctx, uint32_t item) { return ItemGetValue(ctx, item) != 0; }

// ---- covers

constexpr uint32_t kCoverMode = 4;
constexpr uint32_t kCoverTray = 8;
constexpr uint32_t kCoverOutside = 12;
// Fills the typeOfMode places that have no stored type. ModeOfType starts at mode 1 and stops
// below the mode count, so it never compares a stored type with this value.
constexpr uint32_t kNoType = 0xFFFFFFFF;

// Holds what differs between the two covers, so that one set, verify and get path serves both
// status ids.
struct CoverKind {
  uint32_t switchItem;
  uint32_t typeItem;
  uint32_t trayItem;
  uint32_t modes;           // modes 0 to modes - 1
  uint32_t typeOfMode[4];   // mode 0 has no type
  bool bothSidesChecked;    // the last mode needs duplex and the raw type check
};

// Modes 1, 2 and 3 are stored as types 0, 2 and 3. Because mode 1 is stored as 0, the type cannot
// show that the cover is off; the switch item has to.
constexpr CoverKind kBackCover{kItemQdmFuncSelectBack, kItemQdmBackCoverType, kItemQdmBackCoverInputTray,
                               4, {kNoType, 0, 2, 3}, true};
// Here the stored type equals the mode, and mode 3 is out of range, so ApiSetCover refuses it.
constexpr CoverKind kReverseCover{kItemQdmFuncSelectReverseCover, kItemQdmReverseCoverType,
                                  kItemQdmReverseCoverInputTray, 3, {kNoType, 1, 2, kNoType}, false};

// Every id other than the back cover's gets the reverse cover, so callers must pass one of these
// two statuses.
const CoverKind& CoverOf(uint32_t id) { return id == VOXTDRV_STATUS_BACK_COVER ? kBackCover : kReverseCover; }

// The mode a stored type stands for; 0 when no mode has it.
uint32_t ModeOfType(const CoverKind& k, uint64_t type) {
  // Mode 0 means off and is left out of the search. For the back cover, type 3 gives mode 3, while
  // type 1 matches nothing and gives 0.
  for (uint32_t m = 1; m < k.modes; ++m)
    if (k.typeOfMode[m] == type) return m;
  return 0;
}

bool OutsideUsable(DriverContext* ctx) {
  return ApiIsOptionUsable(ctx, kItemQdmExtOutput2ReverseCoverOutside, 0, kUsableNotHidden | kUsableNotDisabled) != 0;
}

// Writes the switch and tray a second time, because restoring the DEVMODE after the trial takes
// the first writes back.
void WriteCover(DriverContext* ctx, const CoverKind& k, uint32_t type, uint32_t tray) {
  ItemSetValue(ctx, k.switchItem, 1);
  ItemSetValue(ctx, k.typeItem, type);
  ItemSetValue(ctx, k.trayItem, tray);
}

// The trial of a cover's type and outside flag, on the live settings with the
// switch and tray already written; false refuses the set.
bool CoverHolds(DriverContext* ctx, const CoverKind& k, uint32_t mode, uint32_t type, uint32_t outside,
                bool outsideUsable) {
  // The raw check runs before the type is written. Only kValueDisabled refuses; a missing record
  // or another answer lets the trial go on.
  if (k.bothSidesChecked && mode == k.modes - 1) {
    ItemRecord* record = ItemFindById(ctx, k.typeItem);
    if (record && DmCheckItemValueRaw(record, k.typeItem, type, ctx) == kValueDisabled) {
      ApiSetLastError(ctx, kLastErrorRefused);
      return false;
    }
  }
  // The type must be in place before the outside flag is checked, so that the check sees the cover
  // being tried.
  ItemSetValue(ctx, k.typeItem, type);
  // An unusable outside flag is ignored rather than refused, whatever the caller put in that word.
  return !outsideUsable || ApiValueAllowed(ctx, kItemQdmExtOutput2ReverseCoverOutside, outside);
}

// ---- chapters

constexpr uint32_t kChapterSwitch = 4;
constexpr uint32_t kChapterOperation = 8;
constexpr uint32_t kChapterCount = 12;
constexpr uint32_t kChapterNumber = 16;
constexpr uint32_t kChapterPage = 20;
constexpr uint32_t kChapterKind = 24;
constexpr uint32_t kChapterTray = 28;
constexpr uint32_t kChapterPrint = 32;
constexpr uint32_t kChapterLastPage = 36;

constexpr uint32_t kOpSwitchOnly = 0;
constexpr uint32_t kOpAdd = 1;
constexpr uint32_t kOpDelete = 2;
constexpr uint32_t kOpDeleteAll = 3;

constexpr uint32_t kKindOwnTray = 0;
constexpr uint32_t kKindBreak = 1;
constexpr uint32_t kKindRange = 3;
constexpr uint32_t kPrintBothSides = 2;
constexpr uint32_t kPageLast = 30000;
// Page ranges arrive with interface version 15.
constexpr int32_t kRangeInterface = 15;

// The chapter module's operations.
constexpr uint32_t kModOpAdd = 2;
// The module numbers its operations differently from the caller's struct: delete is 2 in the
// struct and 3 here, so the two sets of constants must not be mixed.
constexpr uint32_t kModOpDelete = 3;
constexpr uint32_t kModOpDeleteAll = 4;
constexpr uint32_t kModOpRead = 5;

bool PageInRange(uint32_t page) { return page >= 1 && page <= kPageLast; }

// The chapter work items as the settings ini holds them; the chapter count.
uint32_t ReloadChapters(DriverContext* ctx) {
  // Clearing the loaded mark makes StoreEnsureWorkItems fetch the chapters again instead of
  // keeping those in memory.
  ctx->work->chapterLoaded = 0;
  StoreEnsureWorkItems(ctx);
  return static_cast<uint32_t>(ItemGetValue(ctx, kItemWdmChapterNum));
}

// The page text of the chapter work items, as a decimal text.
void WritePageText(DriverContext* ctx, uint32_t page) {
  ItemRecord* record = ItemFindById(ctx, kItemWdmChapterPage);
  // ItemWriteBytes is given no length, so the buffer has to cover the whole item; a size of 0 or
  // above 1024 is skipped. The zero fill leaves no stray bytes after the digits.
  char bytes[1024] = {};
  if (!record || ItemGetSize(record) == 0 || ItemGetSize(record) > sizeof(bytes)) return;
  std::snprintf(bytes, sizeof(bytes), "%u", page);
  ItemWriteBytes(ctx, record, bytes);
}

// The decimal value of the page text; 0 without one.
uint32_t ReadPageText(DriverContext* ctx) {
  ItemRecord* record = ItemFindById(ctx, kItemWdmChapterPage);
  const BYTE* field = record ? ItemGetFieldPtr(ctx, record) : nullptr;
  if (!field) return 0;
  uint32_t page = 0;
  // Stops at the end of the field, at the first non-digit, or once the value passes 30000, which
  // rules out overflow. The text 12a gives 12, and 300001 stops after its sixth digit.
  for (uint32_t i = 0; i < ItemGetSize(record) && field[i] >= '0' && field[i] <= '9' && page <= kPageLast; ++i)
    page = page * 10 + (field[i] - '0');
  return page;
}

// The checks of an added chapter's kind, tray, printing and last page; false
// refuses it (with last error 15 where the rules refuse the printing).
bool ChapterAddAllowed(DriverContext* ctx, const void* value, bool version2) {
  // A plain false sets no error here. The engine puts last error 7 in place before it calls the
  // setter, and that one remains.
  if (!PageInRange(Word(value, kChapterPage))) return false;
  uint32_t kind = Word(value, kChapterKind), tray = Word(value, kChapterTray);
  if (kind == kKindRange && ApiGetVersion() < kRangeInterface) return false;
  if (kind == kKindOwnTray) {
    uint32_t print = Word(value, kChapterPrint);
    if (!ApiValueAllowed(ctx, kItemWdmChapterTray, tray) || print > kPrintBothSides) return false;
    if (print == kPrintBothSides && !On(ctx, kItemQdmFuncSelectDuplex))
      return ApiSetLastError(ctx, kLastErrorRefused), false;
    // Written before the printing check so that the raw check judges the printing together with
    // the new tray.
    ItemSetValue(ctx, kItemWdmChapterTray, tray);
    ItemRecord* record = ItemFindById(ctx, kItemWdmChapterPrint);
    // For chapter printing it is kValueHidden that refuses, unlike the cover type, where
    // kValueDisabled does.
    if (record && DmCheckItemValueRaw(record, kItemWdmChapterPrint, print, ctx) == kValueHidden)
      return ApiSetLastError(ctx, kLastErrorRefused), false;
    return true;
  }
  if (kind == kKindRange) {
    if (!ApiValueAllowed(ctx, kItemWdmChapterTray, tray)) return false;
    uint32_t last = Word(value, kChapterLastPage);
    // A version 1 struct has no last page, so nothing is checked and AddChapter passes 0 to the
    // module. In version 2 a chapter starting at page 5 may end at 5 but not at 4.
    return !version2 || (PageInRange(last) && last >= Word(value, kChapterPage));
  }
  // A break needs no further words. Any other kind that gets here, such as 2, is refused.
  return kind == kKindBreak;
}

// Expects ChapterAddAllowed to have passed. Kind, tray and printing reach the module through the
// work items, not the slots, so they must be written before the operation runs.
int32_t AddChapter(DriverContext* ctx, const void* value, bool version2) {
  uint32_t kind = Word(value, kChapterKind), page = Word(value, kChapterPage);
  ItemSetValue(ctx, kItemWdmChapterKind, kind);
  WritePageText(ctx, page);
  if (kind == kKindOwnTray || kind == kKindRange) ItemSetValue(ctx, kItemWdmChapterTray, Word(value, kChapterTray));
  if (kind == kKindOwnTray) ItemSetValue(ctx, kItemWdmChapterPrint, Word(value, kChapterPrint));
  // The answer slot starts as a refusal: an operation that did not run added
  // nothing.
  ModuleSlot r[4] = {page, 0, version2 ? Word(value, kChapterLastPage) : 0u, 1};
  ModRunApiOp(ctx, kModOpAdd, r);
  if (r[3] != 0) return ApiSetLastError(ctx, kLastErrorRefused), -1;
  return 1;
}

}  // namespace

// ---- covers

int32_t ApiSetCover(DriverContext* ctx, uint32_t id, void* value, uint8_t*, int32_t) {
  const CoverKind& k = CoverOf(id);
  uint32_t mode = Word(value, kCoverMode), tray = Word(value, kCoverTray), outside = Word(value, kCoverOutside);
  if (mode >= k.modes) return -1;
  // Turning a cover off writes the switch alone; the tray and outside words are not even checked.
  if (mode == 0) {
    ItemSetValue(ctx, k.switchItem, 0);
    return 1;
  }
  // Refused before the snapshot is taken, so there is nothing to undo or free on this path.
  if (k.bothSidesChecked && mode == k.modes - 1 && !On(ctx, kItemQdmFuncSelectDuplex))
    return ApiSetLastError(ctx, kLastErrorRefused), -1;
  if (!ApiValueAllowed(ctx, k.trayItem, tray)) return -1;
  uint32_t type = k.typeOfMode[mode];
  // Between here and ApiRestoreDevmode no path may return early, or the trial values would stay in
  // the settings and the copy would leak.
  BYTE* copy = ApiSnapshotDevmode(ctx);
  if (!copy) return ApiSetLastError(ctx, kLastErrorModule), -1;
  ItemSetValue(ctx, k.switchItem, 1);
  ItemSetValue(ctx, k.trayItem, tray);
  // Asked after the switch and tray are written, so the answer applies to the cover being on. The
  // same answer later decides whether the flag is written for good.
  bool outsideUsable = OutsideUsable(ctx);
  bool holds = CoverHolds(ctx, k, mode, type, outside, outsideUsable);
  // Put back whether or not the trial held, so an accepted cover is written onto the DEVMODE as it
  // was before the trial.
  ApiRestoreDevmode(ctx, copy, 1);
  if (!holds) return -1;
  WriteCover(ctx, k, type, tray);
  if (outsideUsable) ItemSetValue(ctx, kItemQdmExtOutput2ReverseCoverOutside, outside);
  return 1;
}

int32_t ApiVerifyCover(DriverContext* ctx, uint32_t id, void* value, uint8_t*, int32_t) {
  const CoverKind& k = CoverOf(id);
  uint32_t mode = Word(value, kCoverMode);
  if (mode >= k.modes) return -1;
  if (mode == 0) return On(ctx, k.switchItem) ? -1 : 1;
  // The outside flag is compared only while it is usable, matching ApiSetCover, which leaves it
  // unwritten otherwise.
  bool held = ItemGetValue(ctx, k.typeItem) == k.typeOfMode[mode] && ApiItemHolds(ctx, k.trayItem, value, kCoverTray) &&
              (!OutsideUsable(ctx) || ApiItemHolds(ctx, kItemQdmExtOutput2ReverseCoverOutside, value, kCoverOutside));
  return held ? 1 : -1;
}

int32_t ApiGetCover(DriverContext* ctx, uint32_t id, void* value, uint32_t) {
  // A null value asks for the struct size alone.
  if (!value) return kStructSize;
  const CoverKind& k = CoverOf(id);
  if (!On(ctx, k.switchItem)) {
    ApiSetValueWord(value, kCoverMode, 0);
  } else if (uint32_t mode = ModeOfType(k, ItemGetValue(ctx, k.typeItem)); mode != 0) {
    // When the stored type fits no mode, this write is skipped and the caller's mode word stays as
    // it came in.
    ApiSetValueWord(value, kCoverMode, mode);
  }
  // Tray and outside flag are reported even while the cover is off.
  ApiSetValueWord(value, kCoverTray, ItemGetValue(ctx, k.trayItem));
  ApiSetValueWord(value, kCoverOutside, ItemGetValue(ctx, kItemQdmExtOutput2ReverseCoverOutside));
  return kStructSize;
}

// ---- media type of the special pages

int32_t ApiSetSpecialPageMedia(DriverContext* ctx, uint32_t, void* value, uint8_t*, int32_t) {
  uint32_t media = Word(value, StatusItemValue::kValue);
  if (!ApiValueAllowed(ctx, kItemQdmCoverMediaType, media)) return -1;
  for (uint32_t item : {kItemQdmCoverMediaType, kItemQdmBackCoverMediaType, kItemQdmMPInputMediaType,
                        kItemQdmChapterMediaType, kItemQdmReverseCoverMediaType})
    ItemSetValue(ctx, item, media);
  return 1;
}

int32_t ApiGetSpecialPageMedia(DriverContext* ctx, uint32_t, void* value, uint32_t) {
  // A set writes one value to all five items, so reading one is enough after it; if the items were
  // changed separately, the others may differ from this answer.
  if (value) ApiSetValueWord(value, StatusItemValue::kValue, ItemGetValue(ctx, kItemQdmMPInputMediaType));
  return kStructSize;
}

// ---- chapters

int32_t ApiSetChapters(DriverContext* ctx, uint32_t, void* value, uint8_t*, int32_t) {
  uint32_t version = Word(value, 0);
  // A version word of 0 is treated as version 1 by the gate, and it also fails the later test for
  // version 2, so the last page is not used.
  if (ApiGateStructVersion(ctx, VOXTDRV_STATUS_CHAPTERS, version == 0 ? 1 : version, false) == -1) return -1;
  uint32_t on = Word(value, kChapterSwitch), op = Word(value, kChapterOperation);
  if (on > 1) return -1;
  // Reloaded before any check, so that the chapter number is tested against the stored list.
  uint32_t count = ReloadChapters(ctx);
  if (op == kOpSwitchOnly) {
    // The switch cannot be on with an empty list: a request for 1 with no chapters stores 0.
    ItemSetValue(ctx, kItemQdmFuncSelectChapter, count == 0 ? 0 : on);
    return 1;
  }
  // On during the checks, so that the rules judge the new chapter with chapters active. The
  // caller's own value replaces it once the checks pass; a refusal in between leaves it at 1 and
  // relies on the engine's rollback.
  ItemSetValue(ctx, kItemQdmFuncSelectChapter, 1);
  if (op != kOpAdd && op != kOpDelete && op != kOpDeleteAll) return -1;
  uint32_t number = Word(value, kChapterNumber);
  if (op == kOpDelete && (number < 1 || number > count)) return -1;
  bool version2 = version >= 2;
  if (op == kOpAdd && !ChapterAddAllowed(ctx, value, version2)) return -1;
  ItemSetValue(ctx, kItemQdmFuncSelectChapter, on);
  if (op == kOpAdd) return AddChapter(ctx, value, version2);
  if (op == kOpDelete) {
    // The caller counts chapters from 1 and the module from 0, so chapter 3 goes out as 2. The
    // second slot starts as a failure, which covers an operation that did not run.
    ModuleSlot r[2] = {number - 1, 1};
    ModRunApiOp(ctx, kModOpDelete, r);
    if (r[1] != 0) return ApiSetLastError(ctx, kLastErrorModule), -1;
    // The count was taken before the deletion, so 1 means the last chapter has just gone and the
    // switch must follow.
    if (count == 1) ItemSetValue(ctx, kItemQdmFuncSelectChapter, 0);
    return 1;
  }
  ModuleSlot r[1] = {1};
  ModRunApiOp(ctx, kModOpDeleteAll, r);
  if (r[0] != 0) return ApiSetLastError(ctx, kLastErrorModule), -1;
  ItemSetValue(ctx, kItemQdmFuncSelectChapter, 0);
  return 1;
}

// Reads the work items as they stand, without a reload, and compares them with the request
// according to its operation.
int32_t ApiVerifyChapters(DriverContext* ctx, uint32_t, void* value, uint8_t*, int32_t) {
  uint64_t count = ItemGetValue(ctx, kItemWdmChapterNum);
  uint64_t on = ItemGetValue(ctx, kItemQdmFuncSelectChapter);
  bool held = true;
  switch (Word(value, kChapterOperation)) {
    case kOpSwitchOnly:
      // Mirrors the setter's rule that an empty list forces the switch to 0.
      held = on == (count != 0 ? Word(value, kChapterSwitch) : 0u);
      break;
    case kOpAdd: {
      uint32_t kind = Word(value, kChapterKind);
      // The page item holds text, so it is turned back into a number before the comparison.
      held = count != 0 && on == Word(value, kChapterSwitch) && ApiItemHolds(ctx, kItemWdmChapterKind, value, kChapterKind) &&
             ReadPageText(ctx) == Word(value, kChapterPage);
      if (kind == kKindOwnTray || kind == kKindRange) held = held && ApiItemHolds(ctx, kItemWdmChapterTray, value, kChapterTray);
      if (kind == kKindOwnTray) held = held && ApiItemHolds(ctx, kItemWdmChapterPrint, value, kChapterPrint);
      break;
    }
    case kOpDelete:
      // With chapters left, any switch value passes; with none left, the switch has to be off.
      held = count != 0 || on == 0;
      break;
    case kOpDeleteAll:
      held = count == 0 && on == 0;
      break;
    // ApiSetChapters refuses unknown operations, so a set through the engine does not get here
    // with one.
    default:
      break;
  }
  return held ? 1 : -1;
}

int32_t ApiGetChapters(DriverContext* ctx, uint32_t, void* value, uint32_t version) {
  int32_t size = ApiGateStructVersion(ctx, VOXTDRV_STATUS_CHAPTERS, version, true);
  if (size == -1 || !value) return size;
  uint32_t count = ReloadChapters(ctx);
  uint32_t number = Word(value, kChapterNumber);
  if (number > count) return ApiSetLastError(ctx, kLastErrorNoChapter), -1;
  ModRaiseChapterRecheck(ctx);
  StoreSaveWorkItemsToIni(ctx);
  ApiSetValueWord(value, kChapterSwitch, ItemGetValue(ctx, kItemQdmFuncSelectChapter));
  ApiSetValueWord(value, kChapterCount, count);
  // Number 0 asks for the switch and count without any chapter's details.
  if (number == 0) return size;
  // Slot 0 sends the zero-based chapter number; slots 1 to 5 bring back page, kind, tray, printing
  // and last page. There is no outcome slot, so slots the module leaves alone are reported as 0.
  ModuleSlot r[6] = {number - 1, 0, 0, 0, 0, 0};
  ModRunApiOp(ctx, kModOpRead, r);
  ApiSetValueWord(value, kChapterPage, r[1]);
  ApiSetValueWord(value, kChapterKind, r[2]);
  ApiSetValueWord(value, kChapterTray, r[3]);
  ApiSetValueWord(value, kChapterPrint, r[4]);
  // This word belongs to version 2; a version 1 caller may have no room for it.
  if (version >= 2) ApiSetValueWord(value, kChapterLastPage, r[5]);
  return size;
}
