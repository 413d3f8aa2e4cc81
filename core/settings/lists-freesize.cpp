// The ten free paper sizes: sections "FreeSize<n><lang>" of the settings ini,
// their edit and source items, the slot items, and the work area's twelve
// cached records (free sizes 0-9, custom input size, custom print size).
#include <cstring>

#include "core/model/change-flags.h"
#include "core/model/core-variant.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/res-strings.h"
#include "core/model/snapshot.h"
#include "core/model/sys-services.h"
#include "core/settings/lists.h"
#include "core/settings/setfile.h"
#include "platform/base.h"
#include "platform/format.h"
#include "tables/item-ids.h"

namespace {

// Moves free paper sizes between three places: ini sections, the settings items, and the cached
// records in the context's work area. A load clears the edit or source items and imports one
// section into them; the cache functions then carry items to a record and back. Ten records mirror
// the ini sections, and the last two take the custom input and print sizes straight from their own
// items. FreeSizeRefreshCache runs the whole path for the ten sizes and marks the cache as filled,
// and small lookups at the end map paper codes to record slots.
constexpr uint32_t kSectionMax = 64;
// Text number of slot 0; the slot number is added to it, so slot 9 reads text 118.
constexpr uint32_t kFirstFreeSizeText = 109;
constexpr uint32_t kCustomInputText = 752;
constexpr uint32_t kCustomPrintText = 753;
constexpr uint16_t kPaperCustomInput = 256;
constexpr uint16_t kPaperCustomPrint = 448;
constexpr uint32_t kTextChars = 260;  // a 520-byte block

struct SlotRow {
  int16_t slot;
  uint16_t paper;
};
// Slots 0 to 9 map to papers 384 to 393; the two custom papers follow at 10 and 11.
// FreeSizePaperFromSlot searches only the first `count` rows, so the order of the rows matters.
constexpr SlotRow kSlots[kFreeSizeSlots] = {{0, 384}, {1, 385}, {2, 386}, {3, 387}, {4, 388},  {5, 389},
                                            {6, 390}, {7, 391}, {8, 392}, {9, 393}, {10, 256}, {11, 448}};

// Four consecutive item ids per size, in the order width, length, tray, orientation: Item(2, 1) is
// the first id plus 9, the length of the third size.
constexpr uint16_t Item(int n, int k) { return static_cast<uint16_t>(kItemWdmFreeSize1Width + 4 * n + k); }
// The row of zeros ends the walk in CopyToSlotRow, so it must stay last.
constexpr uint16_t kSlotItems[kFreeSizeCount + 1][4] = {
    {Item(0, 0), Item(0, 1), Item(0, 2), Item(0, 3)}, {Item(1, 0), Item(1, 1), Item(1, 2), Item(1, 3)},
    {Item(2, 0), Item(2, 1), Item(2, 2), Item(2, 3)}, {Item(3, 0), Item(3, 1), Item(3, 2), Item(3, 3)},
    {Item(4, 0), Item(4, 1), Item(4, 2), Item(4, 3)}, {Item(5, 0), Item(5, 1), Item(5, 2), Item(5, 3)},
    {Item(6, 0), Item(6, 1), Item(6, 2), Item(6, 3)}, {Item(7, 0), Item(7, 1), Item(7, 2), Item(7, 3)},
    {Item(8, 0), Item(8, 1), Item(8, 2), Item(8, 3)}, {Item(9, 0), Item(9, 1), Item(9, 2), Item(9, 3)},
    {0, 0, 0, 0}};

// Takes slots 0 to 11, the custom sizes included; code that indexes kSlotItems with the same
// number needs the tighter limit kFreeSizeCount.
FreeSizeRecord* Record(DriverContext* ctx, int n) {
  return ctx && ctx->work && n >= 0 && n < kFreeSizeSlots ? &ctx->work->freeSizes[n] : nullptr;
}

// A wide text as narrow text of at most 63 bytes, terminated.
void Narrow(char (&out)[64], const WCHAR* text) {
  std::memset(out, 0, sizeof out);
  SysWideToAnsi(out, text, sizeof out - 1);
  out[sizeof out - 1] = 0;
}

// After a section was read or written: the slot items of its row take the
// edit items (the row is found by its section name).
void CopyToSlotRow(DriverContext* ctx, const WCHAR* section) {
  WCHAR name[kSectionMax];
  for (int r = 0; kSlotItems[r][0] != 0; ++r) {
    // The whole name is compared, language part included; a section that matches no row leaves the
    // slot items alone.
    if (!FreeSizeFormatSection(name, kSectionMax, r, ctx) || VxView(name) != VxView(section)) continue;
    for (int k = 0; k < 4; ++k) ItemSetValue(ctx, kSlotItems[r][k], ItemGetValue(ctx, kItemWdmFreeSizeWidth + k));
    return;
  }
}

void ClearItems(DriverContext* ctx, uint32_t first) {
  for (uint32_t item = first; item < first + 5; ++item) ItemSetValue(ctx, item, 0);
}

// Items first..first+4 (name, width, length, tray, orientation) into record n.
void ItemsToRecord(DriverContext* ctx, int32_t n, uint32_t first) {
  FreeSizeRecord* r = Record(ctx, n);
  auto* text = static_cast<WCHAR*>(SysAllocZero(kTextChars * sizeof(WCHAR)));
  // A slot out of range or a failed allocation leaves the record as it was.
  if (r && text) {
    r->width = static_cast<int32_t>(ItemGetOptionId(ctx, first + 1));
    r->length = static_cast<int32_t>(ItemGetOptionId(ctx, first + 2));
    r->tray = static_cast<int16_t>(ItemGetValue(ctx, first + 3));
    r->orientation = static_cast<int16_t>(ItemGetValue(ctx, first + 4));
    if (ItemRecord* name = ItemFindById(ctx, first)) ItemReadText(ctx, name, text, kTextChars);
    Narrow(r->name, text);
    // The graphics library shows the user's name; the others the slot's text.
    if (CoreGetVariant().flavour != kFlavourGraphics) {
      // Emptied first, so the user's name cannot remain as the label if the load writes nothing;
      // r->name already has its copy.
      text[0] = 0;
      ResLoadString(ctx, kFirstFreeSizeText + static_cast<uint32_t>(n), text, kTextChars, 1);
    }
    Narrow(r->label, text);
    Narrow(r->text, text);
  }
  SysFree(text);
}

void RecordToItems(DriverContext* ctx, int32_t n, uint32_t first) {
  const FreeSizeRecord* r = Record(ctx, n);
  if (!r) return;
  WCHAR name[kTextChars + 1] = {};
  SysAnsiToWide(name, r->name, kTextChars + 1);
  if (ItemRecord* item = ItemFindById(ctx, first)) ItemWriteText(ctx, item, name);
  ItemSetOptionId(ctx, first + 1, static_cast<uint32_t>(r->width));
  ItemSetOptionId(ctx, first + 2, static_cast<uint32_t>(r->length));
  // The cast to 16 bits stops sign extension: a stored -1 is passed on as 65535.
  ItemSetValue(ctx, first + 3, static_cast<uint16_t>(r->tray));
  ItemSetValue(ctx, first + 4, static_cast<uint16_t>(r->orientation));
}

}  // namespace

const uint16_t (*FreeSizeGetSlotItemTable())[4] { return kSlotItems; }

// Returns 0 when the language code is missing or empty or the name does not fit; n itself is not
// checked. With n = 3 the name is "FreeSize3" followed by the code.
int FreeSizeFormatSection(WCHAR* buffer, uint32_t capacity, int32_t n, DriverContext* ctx) {
  const WCHAR* code = SetFileGetLanguageSection(ctx);
  return buffer && code && code[0] && VxFormatW(buffer, capacity, u"FreeSize%d%s", n, code) >= 0 ? 1 : 0;
}

void FreeSizeLoadByIndex(DriverContext* ctx, int n) {
  WCHAR section[kSectionMax];
  if (!ctx || !FreeSizeFormatSection(section, kSectionMax, n, ctx)) return;
  // Cleared before the import, so that values of the size loaded earlier do not mix with this one.
  ClearItems(ctx, kItemWdmFreeSizeName);
  ListRwSection(ctx, section, kSetFileFreeSize, false);
  CopyToSlotRow(ctx, section);
}

// Fills the source items only; the edit items do not change, so no slot row is updated.
void FreeSizeLoadSourceByIndex(DriverContext* ctx, int32_t n) {
  WCHAR section[kSectionMax];
  if (!ctx || !FreeSizeFormatSection(section, kSectionMax, n, ctx)) return;
  ClearItems(ctx, kItemWdmSrcFreeSizeName);
  ListRwSection(ctx, section, kSetFileSourceFreeSize, false);
}

int FreeSizeSaveByIndex(DriverContext* ctx, int32_t n) {
  WCHAR section[kSectionMax];
  if (!ctx || !FreeSizeFormatSection(section, kSectionMax, n, ctx)) return 0;
  const int result = ListRwSection(ctx, section, kSetFileFreeSize, true);
  // Runs whether or not the write succeeded; the result tells only about the ini.
  CopyToSlotRow(ctx, section);
  return result;
}

// FreeSizeRefreshCache: the loads go through a DEVMODE snapshot, so the
// settings are as before; the change bit keeps the records until the change
// word is cleared.
void FreeSizeRefreshCache(DriverContext* ctx) {
  if (!ctx || !ctx->work || (CtxGetChangeFlags(ctx) & kChangeFreeSizesCached)) return;
  // Without a snapshot the loads would overwrite the user's edit items, so nothing is read; the
  // change bit stays clear and the next call tries again.
  if (!CtxPushDevmodeSnapshot(ctx)) return;
  for (int n = 0; n < kFreeSizeCount; ++n) {
    FreeSizeLoadByIndex(ctx, n);
    FreeSizeItemsToCache(ctx, n);
  }
  CtxPopDevmodeSnapshot(ctx, 1);
  // Done after the pop, because the slot items written during the loads fall under the snapshot;
  // the records lie in the work area and carry the values across.
  for (int n = 0; n < kFreeSizeCount; ++n) FreeSizeCacheToSlotItems(ctx, n);
  CtxRaiseChangeFlags(ctx, kChangeFreeSizesCached);
}

void FreeSizeItemsToCache(DriverContext* ctx, int32_t n) { ItemsToRecord(ctx, n, kItemWdmFreeSizeName); }
void FreeSizeSourceItemsToCache(DriverContext* ctx, int32_t n) { ItemsToRecord(ctx, n, kItemWdmSrcFreeSizeName); }
void FreeSizeCacheToItems(DriverContext* ctx, int32_t n) { RecordToItems(ctx, n, kItemWdmFreeSizeName); }
void FreeSizeCacheToSourceItems(DriverContext* ctx, int n) { RecordToItems(ctx, n, kItemWdmSrcFreeSizeName); }

void FreeSizeCacheToSlotItems(DriverContext* ctx, int32_t n) {
  const FreeSizeRecord* r = Record(ctx, n);
  // Record also accepts 10 and 11, but kSlotItems has no items for them: row 10 is the end mark
  // and 11 lies past the table.
  if (!r || n >= kFreeSizeCount) return;
  const int64_t values[4] = {r->width, r->length, r->tray, r->orientation};
  for (int k = 0; k < 4; ++k) ItemSetValue(ctx, kSlotItems[n][k], static_cast<uint32_t>(values[k]));
}

// FreeSizeCacheCustomSize: only the label and the size; text and name stay.
void FreeSizeCacheCustomSize(DriverContext* ctx, uint16_t code, int slot) {
  FreeSizeRecord* r = Record(ctx, slot);
  if (!r || (code != kPaperCustomInput && code != kPaperCustomPrint)) return;
  const bool input = code == kPaperCustomInput;
  const uint32_t first = input ? kItemQdmPaperFreeSizeWidth : kItemQdmPrintFreeSizeWidth;
  WCHAR label[33] = {};
  ResLoadString(ctx, input ? kCustomInputText : kCustomPrintText, label, 33, 1);
  Narrow(r->label, label);
  r->width = static_cast<int32_t>(ItemGetOptionId(ctx, first));
  r->length = static_cast<int32_t>(ItemGetOptionId(ctx, first + 1));
  r->tray = static_cast<int16_t>(ItemGetValue(ctx, first + 2));
  r->orientation = static_cast<int16_t>(ItemGetValue(ctx, first + 3));
}

// Hands out the work area's own record, not a copy, so a later refresh shows through the pointer;
// null for a slot out of range.
const FreeSizeRecord* FreeSizeGetRecord(DriverContext* ctx, int slot) { return Record(ctx, slot); }

bool FreeSizeIsUserPaper(uint32_t code) { return code >= 384 && code <= 393; }

int FreeSizeSlotFromPaper(uint16_t code, DriverContext*) {
  for (const SlotRow& row : kSlots)
    if (row.paper == code) return row.slot;
  // An unknown code gives 0, the same answer as paper 384.
  return 0;
}

uint16_t FreeSizePaperFromSlot(int32_t slot, int32_t count, DriverContext*) {
  // Slot 10 with a count of 12 gives 256; with a count of 10 it passes this test, but the loop
  // stops before its row and the result is 0.
  if (count < slot) return 0;
  for (int32_t i = 0; i < count && i < kFreeSizeSlots; ++i)
    if (kSlots[i].slot == slot) return kSlots[i].paper;
  return 0;
}
