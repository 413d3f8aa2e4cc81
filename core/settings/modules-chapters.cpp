// Module 4: the chapter table, its ini keys, the add check with its tray rules,
// delete, clear and compare, the re-check through the tray and print rules,
// the chapter work items, the chapter default trays and the cover media types.
//
// Invariants: the table has `chapterEntries` zero-filled entries once
// allocated and is never indexed at or past that number; the usable entries
// are the first ChapterGetMax, so one entry past them is always free to end
// the list. The table only grows while the context lives.
#include "core/settings/modules-chapters.h"

#include <algorithm>
#include <bitset>
#include <cstring>

#include "core/model/context-modules.h"
#include "core/model/core-variant.h"
#include "core/model/dialog-find.h"
#include "core/model/item-option.h"
#include "core/model/item.h"
#include "core/model/model-query.h"
#include "core/model/module-events.h"
#include "core/model/rule-engine.h"
#include "core/model/sys-services.h"
#include "core/model/value-list.h"
#include "core/settings/ini.h"
#include "core/settings/helpers.h"
#include "core/settings/paths.h"
#include "core/settings/setfile.h"
#include "core/settings/store.h"
#include "platform/format.h"
#include "tables/device-maps.h"
#include "tables/item-ids.h"

namespace {

constexpr int32_t kDialogChapter = 1044;
constexpr int32_t kControlChapterList = 2800;
constexpr uint32_t kUseTrays = kChapterUseTrays;
constexpr uint32_t kMediaItems[5] = {kItemQdmCoverMediaType, kItemQdmBackCoverMediaType, kItemQdmMPInputMediaType,
                                     kItemQdmChapterMediaType, kItemQdmReverseCoverMediaType};

// {tray option id, bit}; the second id of the catalogue is not used here.
struct TrayBitRow {
  uint16_t option;
  uint8_t bit;
};
constexpr TrayBitRow kTrayBits[] = {
    {2, 0},      {3, 1},      {5, 2},      {6, 3},      {7, 25},     {169, 25},   {4, 27},     {618, 27},
    {8, 28},     {800, 25},   {801, 25},   {823, 29},   {13743, 26}, {439, 4},    {839, 5},    {837, 6},
    {865, 3},    {866, 4},    {13260, 16}, {13551, 30}, {13552, 31}, {13261, 17}, {13262, 18}, {13263, 19},
    {13738, 14}, {13663, 15}, {13254, 14}, {13255, 15}, {13364, 13}, {13624, 1},  {13625, 2},  {13626, 3},
    {13627, 4},
};

int32_t Signed32(DriverContext* ctx, uint32_t item) { return static_cast<int32_t>(ItemGetValue(ctx, item)); }

// "ChapterMax", bounded.
uint32_t WantedMax(DriverContext* ctx) {
  const int32_t m = Signed32(ctx, kItemWdmChapterMax);
  return m <= 0 ? 0u : std::min<uint32_t>(static_cast<uint32_t>(m), kChapterMaxLimit);
}

// The table, grown to the current maximum (kept entries stay); null without
// one. A table that cannot grow stays as it is.
ChapterEntry* Table(DriverContext* ctx) {
  if (!ctx || !ctx->work) return nullptr;
  WorkArea* w = ctx->work;
  const uint32_t want = WantedMax(ctx) + 1;
  if (!w->chapterTable || w->chapterEntries < want) {
    auto* grown = static_cast<ChapterEntry*>(SysAllocZero(int64_t{want} * sizeof(ChapterEntry)));
    if (grown) {
      if (w->chapterTable) std::memcpy(grown, w->chapterTable, size_t{w->chapterEntries} * sizeof(ChapterEntry));
      SysFree(w->chapterTable);
      w->chapterTable = grown;
      w->chapterEntries = want;
    }
  }
  return w->chapterTable ? static_cast<ChapterEntry*>(w->chapterTable) : nullptr;
}

// The used-entry count (item 1016), never past the usable entries.
int32_t Count(DriverContext* ctx, int32_t max) {
  const int32_t n = Signed32(ctx, kItemWdmChapterNum);
  return n < 0 ? 0 : std::min(n, max);
}

void SetRange(ChapterEntry& e, const WCHAR* text) {
  std::memset(e.range, 0, sizeof e.range);
  for (uint32_t k = 0; text && text[k] && k + 1 < kChapterRangeChars; ++k) e.range[k] = text[k];
}

const WCHAR* Section(DriverContext* ctx) { return SysGetPrinterName(ctx); }
const WCHAR* IniOrSettings(DriverContext* ctx, const WCHAR* ini) { return ini ? ini : IniGetSettingsPath(ctx); }

int ReadInt(DriverContext* ctx, const WCHAR* ini, int32_t n, int field) {
  WCHAR key[40];
  return ChapterFormatKey(key, 40, n, field) ? IniReadInt(Section(ctx), key, 0, ini) : 0;
}

void WriteInt(DriverContext* ctx, const WCHAR* ini, int32_t n, int field, int value) {
  WCHAR key[40], text[16];
  if (!ChapterFormatKey(key, 40, n, field)) return;
  VxFormatW(text, 16, u"%d", value);
  IniWriteString(Section(ctx), key, text, ini);
}

// The tray and use-tray items the add check writes, to put back on refusal.
struct TrayItems {
  uint64_t values[2 * kUseTrays + 2];
  void Save(DriverContext* ctx) {
    for (uint32_t k = 0; k < kUseTrays; ++k) {
      values[k] = ItemGetValue(ctx, kChapterUseTrayItems[k]);
      values[kUseTrays + k] = ItemGetValue(ctx, kDesignUseTrayItems[k]);
    }
    values[2 * kUseTrays] = ItemGetValue(ctx, kItemWdmChapterTrayNum);
    values[2 * kUseTrays + 1] = ItemGetValue(ctx, kItemWdmDesignTrayNum);
  }
  void Restore(DriverContext* ctx) const {
    for (uint32_t k = 0; k < kUseTrays; ++k) {
      ItemSetValue(ctx, kChapterUseTrayItems[k], values[k]);
      ItemSetValue(ctx, kDesignUseTrayItems[k], values[kUseTrays + k]);
    }
    ItemSetValue(ctx, kItemWdmChapterTrayNum, values[2 * kUseTrays]);
    ItemSetValue(ctx, kItemWdmDesignTrayNum, values[2 * kUseTrays + 1]);
  }
};

// Step 2 of the add check: the old entries and the new pages merged into the
// live table; kChapterAdded with *used the new count.
uint32_t MergePages(DriverContext* ctx, ChapterEntry* table, const ChapterEntry* copy, int32_t max,
                    const int32_t* pages, const WCHAR* const* ranges, int32_t* used) {
  const auto kind = static_cast<uint8_t>(ItemGetValue(ctx, kItemWdmChapterKind));
  const auto tray = static_cast<int16_t>(ItemGetValue(ctx, kItemWdmChapterTray));
  const auto print = static_cast<uint8_t>(ItemGetValue(ctx, kItemWdmChapterPrint));
  const bool frontCover = ItemGetValue(ctx, kItemQdmFuncSelectCover) != 0 && ItemGetValue(ctx, kItemQdmCoverType) != 1;
  const ChapterEntry end{};
  int32_t i = 0, p = 0, j = 0;
  for (;;) {
    // The old entry the merge stands at (past the usable entries: the end).
    const ChapterEntry& old = p < max ? copy[p] : end;
    const int32_t page = pages[i];
    if (old.page == 0 && page == 0) break;
    if (j >= max) return kChapterTableFull;
    // The overlap test looks at the old entry the merge stands at, not at the
    // live entry j: once a page of this add went in before it, entry j is an
    // old entry further on (or the end), and a range the new page overlaps
    // would pass unseen.
    if (page != 0 && ranges) {
      const int32_t first = page;
      const int32_t last = kind == kChapterKindRange ? ChapterRangeEnd(ranges[i], page) : page;
      if (old.page != 0 && old.kind == kChapterKindRange) {
        const int32_t s = old.page, t = ChapterRangeEnd(old.range, old.page);
        if ((first >= s && first <= t) || (last >= s && last <= t) || (first < s && last > t))
          return kChapterRangesOverlap;
      } else if (old.page != 0 && kind == kChapterKindRange && old.page >= first && old.page <= last) {
        return kChapterRangesOverlap;
      }
      if (kind == kChapterKindRange && frontCover && first == 1) return kChapterRangeOnCoverPage;
    }
    if (page != 0 && j >= 1 && table[j - 1].page == page) {
      ++i;
      continue;
    }
    if (old.page == 0 || (page != 0 && old.page >= page)) {
      ChapterEntry e{};
      e.page = static_cast<int16_t>(page);
      e.kind = kind;
      if (kind == kChapterKindOwnTray || kind == kChapterKindRange) {
        e.tray = tray;
        e.print = print;
      }
      if (kind == kChapterKindRange && ranges) SetRange(e, ranges[i]);
      if (old.page == page) ++p;
      table[j++] = e;
      ++i;
    } else {
      table[j++] = old;
      ++p;
    }
  }
  *used = j;
  return kChapterAdded;
}

// Step 3: the distinct trays of kind-0 and kind-3 entries against the tray
// maximum, into the use-tray items; print 2 never on a print-1 tray.
uint32_t CheckTrays(DriverContext* ctx, const ChapterEntry* table, int32_t max) {
  const auto trayMax = static_cast<int32_t>(ItemGetOptionId(ctx, kItemWdmChapterTrayMax));
  std::bitset<65536> printOne;
  for (int32_t k = 0; k < max && table[k].page != 0; ++k)
    if (table[k].print == 1) printOne.set(static_cast<uint16_t>(table[k].tray));
  uint32_t own = 0, design = 0;
  int32_t distinct = 0;
  uint32_t u = 0, v = 0;
  for (int32_t k = 0; k < max && table[k].page != 0; ++k) {
    const ChapterEntry& e = table[k];
    const uint32_t bit = 1u << ChapterGetTrayBit(ctx, e.tray);
    const bool hasTray = e.kind == kChapterKindOwnTray || e.kind == kChapterKindRange;
    if (hasTray && !(own & bit) && !(design & bit)) ++distinct;
    if (hasTray) {
      uint32_t& set = e.kind == kChapterKindOwnTray ? own : design;
      uint32_t& n = e.kind == kChapterKindOwnTray ? u : v;
      if (!(set & bit)) {
        set |= bit;
        ++n;
        // Only eight use-tray items exist: a ninth tray is refused, not
        // written over the first.
        if (distinct > trayMax || n > kUseTrays) return kChapterTooManyTrays;
        const bool chapter = e.kind == kChapterKindOwnTray;
        ItemSetValue(ctx, chapter ? kItemWdmChapterTrayNum : kItemWdmDesignTrayNum, n);
        ItemSetValue(ctx, (chapter ? kChapterUseTrayItems : kDesignUseTrayItems)[n - 1],
                     static_cast<uint32_t>(static_cast<int32_t>(e.tray)));
      }
    }
    if (e.print == 2 && printOne.test(static_cast<uint16_t>(e.tray))) return kChapterPrintOnPrintOneTray;
  }
  return kChapterAdded;
}

// One value through an item's rule actions: the value as the rules leave it.
int64_t ThroughRules(DriverContext* ctx, uint32_t item, int64_t value) {
  ItemSetValue(ctx, item, static_cast<uint64_t>(value));
  if (ModelNode* node = ModelFindNode(static_cast<uint16_t>(item), ctx)) RuleApplyNodeActions(node, ctx);
  return static_cast<int64_t>(ItemGetValue(ctx, item));
}

}  // namespace

int32_t ChapterGetMax(DriverContext* ctx) {
  if (!Table(ctx)) return 0;
  return static_cast<int32_t>(std::min(WantedMax(ctx), ctx->work->chapterEntries - 1));
}

const ChapterEntry* ChapterGetEntry(DriverContext* ctx, int32_t n) {
  const int32_t max = ChapterGetMax(ctx);
  if (n < 0 || n >= Count(ctx, max)) return nullptr;
  return Table(ctx) + n;
}

int ChapterAllocTable(DriverContext* ctx, uint32_t entries) {
  if (!ctx || !ctx->work) return 0;
  WorkArea* w = ctx->work;
  SysFree(w->chapterTable);
  w->chapterTable = SysAllocZero(int64_t{entries} * sizeof(ChapterEntry));
  w->chapterEntries = w->chapterTable ? entries : 0;
  return w->chapterTable ? 1 : 0;
}

// ChapterRangeEnd: digits only, stopping before the number would pass 32-bit.
int32_t ChapterRangeEnd(const WCHAR* range, int32_t page) {
  if (!range || !range[0]) return page;
  const WCHAR* p = range;
  while (*p && *p != u'-') ++p;
  p = *p == u'-' ? p + 1 : range;
  int32_t v = 0;
  while (*p >= u'0' && *p <= u'9' && v < 100000000) v = v * 10 + (*p++ - u'0');
  return v;
}

int ChapterFormatKey(WCHAR* buffer, uint32_t capacity, int32_t n, int field) {
  static const char16_t* const kFormats[5] = {u"wdmChapterPage%d", u"wdmChapterTray%d", u"wdmChapterKind%d",
                                               u"wdmChapterPrint%d", u"wdmChapterPageRange%d"};
  if (!buffer || field < 1 || field > 5) return 0;
  return VxFormatW(buffer, capacity, kFormats[field - 1], n + 1) >= 0 ? 1 : 0;
}

// ChapterReadAll: entries from the count on are cleared. The count and the
// maximum come from the file as much as the entries do, so neither is taken on
// trust: the count stays within the table, and the entries read end at the
// first whose page is 0 (which ends the used entries anyway), the count then
// becoming that entry's index. A file claiming thousands of chapters costs
// only the entries it holds.
int32_t ChapterReadAll(DriverContext* ctx, const WCHAR* ini) {
  const int32_t max = ChapterGetMax(ctx);
  int32_t n = Count(ctx, max);
  ChapterEntry* table = Table(ctx);
  ini = IniOrSettings(ctx, ini);
  if (!table || n < 1 || !ini || !Section(ctx)) return Signed32(ctx, kItemWdmChapterNum);
  for (int32_t i = 0; i < n; ++i) {
    ChapterEntry& e = table[i];
    e = ChapterEntry{};
    e.page = static_cast<int16_t>(ReadInt(ctx, ini, i, 1));
    if (e.page == 0) {
      n = i;
      break;
    }
    e.kind = static_cast<uint8_t>(ReadInt(ctx, ini, i, 3));
    e.tray = static_cast<int16_t>(ReadInt(ctx, ini, i, 2));
    e.print = static_cast<uint8_t>(ReadInt(ctx, ini, i, 4));
    WCHAR key[40];
    if (ChapterFormatKey(key, 40, i, 5)) IniReadString(Section(ctx), key, u"", e.range, kChapterRangeChars, ini);
    e.range[kChapterRangeChars - 1] = 0;
  }
  std::fill(table + n, table + max, ChapterEntry{});
  if (Signed32(ctx, kItemWdmChapterNum) != n) ItemSetValue(ctx, kItemWdmChapterNum, static_cast<uint32_t>(n));
  return n;
}

// ChapterWriteAll: the entry whose page is 0 is written too, then ends the
// count.
int ChapterWriteAll(DriverContext* ctx, const WCHAR* ini) {
  const int32_t max = ChapterGetMax(ctx);
  const ChapterEntry* table = Table(ctx);
  ini = IniOrSettings(ctx, ini);
  if (!table || !ini || !Section(ctx)) return 0;
  for (int32_t i = 0; i < Count(ctx, max); ++i) {
    const ChapterEntry& e = table[i];
    WriteInt(ctx, ini, i, 1, e.page);
    WriteInt(ctx, ini, i, 2, e.tray);
    WriteInt(ctx, ini, i, 3, e.kind);
    WriteInt(ctx, ini, i, 4, e.print);
    WCHAR key[40];
    if (ChapterFormatKey(key, 40, i, 5)) IniWriteString(Section(ctx), key, e.range, ini);
    if (e.page == 0) {
      ItemSetValue(ctx, kItemWdmChapterNum, static_cast<uint32_t>(i));
      break;
    }
  }
  return 0;
}

// ChapterAddPages: a refusal puts back the table and the tray items. The tray
// check writes the use-tray items and counts as it walks the merged table, so
// a refusal part way would leave them naming trays of a table that was never
// taken (and missing trays of the one kept), to be saved with the work items.
int ChapterAddPages(DriverContext* ctx, const int32_t* pages, const WCHAR* const* ranges, uint32_t* reason) {
  uint32_t why = kChapterNoMemory;
  ChapterEntry* table = Table(ctx);
  const int32_t max = ChapterGetMax(ctx);
  ChapterEntry* copy = table ? static_cast<ChapterEntry*>(SysAllocZero(int64_t{max + 1} * sizeof(ChapterEntry)))
                             : nullptr;
  if (copy && pages) {
    why = kChapterAdded;
    // A page the 16-bit field cannot hold would land on another page.
    for (const int32_t* p = pages; *p != 0 && why == kChapterAdded; ++p)
      if (*p < 0 || *p > 0x7FFF) why = kChapterBadPage;
  } else if (copy) {
    why = kChapterBadPage;
  }
  if (why == kChapterAdded) {
    std::memcpy(copy, table, size_t(max + 1) * sizeof(ChapterEntry));
    TrayItems trays{};
    trays.Save(ctx);
    int32_t used = 0;
    why = MergePages(ctx, table, copy, max, pages, ranges, &used);
    if (why == kChapterAdded) why = CheckTrays(ctx, table, max);
    if (why == kChapterAdded) {
      ItemSetValue(ctx, kItemWdmChapterNum, static_cast<uint32_t>(used));
    } else {
      std::memcpy(table, copy, size_t(max + 1) * sizeof(ChapterEntry));
      trays.Restore(ctx);
    }
  }
  SysFree(copy);
  if (reason) *reason = why;
  return why == kChapterAdded ? 0 : 1;
}

// ChapterDeleteEntry: later entries move down; the freed last place is
// cleared and the count ends at the first empty entry.
int ChapterDeleteEntry(DriverContext* ctx, int32_t entry) {
  const DialogRecord* dialog = CtxFindDialog(ctx, kDialogChapter);
  if (!dialog || !CtxFindControlById(ctx, dialog, kControlChapterList)) return 1;
  const int32_t max = ChapterGetMax(ctx);
  ChapterEntry* table = Table(ctx);
  const int32_t count = Count(ctx, max);
  if (!table || entry < 0 || entry >= count) return 1;
  auto* copy = static_cast<ChapterEntry*>(SysAllocZero(int64_t{max + 1} * sizeof(ChapterEntry)));
  if (!copy) return 1;
  std::memcpy(copy, table, size_t(max + 1) * sizeof(ChapterEntry));
  int32_t j = 0;
  for (int32_t i = 0; i < max; ++i)
    if (i != entry) table[j++] = copy[i];
  if (max > 0) table[max - 1] = ChapterEntry{};
  SysFree(copy);
  int32_t k = 0;
  while (k < max && table[k].page != 0) ++k;
  ctx->work->chapterCount = static_cast<uint32_t>(Signed32(ctx, kItemWdmChapterNum));
  ItemSetValue(ctx, kItemWdmChapterNum, static_cast<uint32_t>(k));
  return 0;
}

int ChapterClearAll(DriverContext* ctx) {
  ChapterEntry* table = Table(ctx);
  if (!table) return 0;
  const int32_t max = ChapterGetMax(ctx);
  for (int32_t i = 0; i < max; ++i) table[i] = ChapterEntry{};
  ctx->work->chapterCount = static_cast<uint32_t>(Signed32(ctx, kItemWdmChapterNum));
  ItemSetValue(ctx, kItemWdmChapterNum, 0);
  return 0;
}

// ChapterTablesDiffer: range texts are not compared.
int ChapterTablesDiffer(DriverContext* ctx, const void* a, const void* b) {
  if (!a || !b) return 1;
  const auto* x = static_cast<const ChapterEntry*>(a);
  const auto* y = static_cast<const ChapterEntry*>(b);
  const int32_t n = Count(ctx, ChapterGetMax(ctx));
  for (int32_t i = 0; i < n; ++i)
    if (x[i].page != y[i].page || x[i].kind != y[i].kind || x[i].tray != y[i].tray || x[i].print != y[i].print)
      return 1;
  return 0;
}

// ChapterRevalidateEntries: items 1023 and 1024 are put back afterwards.
void ChapterRevalidateEntries(DriverContext* ctx) {
  const int32_t max = ChapterGetMax(ctx);
  ChapterEntry* table = Table(ctx);
  if (!table) return;
  const uint64_t keptTray = ItemGetValue(ctx, kItemWdmChapterTray);
  const uint64_t keptPrint = ItemGetValue(ctx, kItemWdmChapterPrint);
  for (int32_t i = 0; i < Count(ctx, max); ++i) {
    ChapterEntry& e = table[i];
    const auto tray = static_cast<int16_t>(ThroughRules(ctx, kItemWdmChapterTray, e.tray));
    if (tray != e.tray) {
      for (uint32_t item : kChapterUseTrayItems)
        if (static_cast<int16_t>(ItemGetValue(ctx, item)) == e.tray) {
          ItemSetValue(ctx, item, static_cast<uint32_t>(static_cast<int32_t>(tray)));
          break;
        }
      e.tray = tray;
    }
    e.print = static_cast<uint8_t>(ThroughRules(ctx, kItemWdmChapterPrint, e.print));
  }
  ItemSetValue(ctx, kItemWdmChapterTray, keptTray);
  ItemSetValue(ctx, kItemWdmChapterPrint, keptPrint);
}

// ChapterLoadWorkItems: the limits are read first, so the table the load
// reads (event 18) is sized for them.
int ChapterLoadWorkItems(DriverContext* ctx) {
  if (!ctx || !ctx->work) return 0;
  if (ctx->work->chapterLoaded) return 1;
  ChapterReadLimits(ctx);
  const int result = StoreLoadArea(ctx->printer, ctx, kAreaWork, kStoreLoadOwnName);
  CtxBroadcastEvent(ctx, kModEventChapterRecheck, nullptr);
  ctx->work->chapterLoaded = 1;
  return result;
}

void ChapterEnsureLoaded(DriverContext* ctx) {
  if (ItemGetValue(ctx, kItemQdmFuncSelectChapter) != 0) StoreEnsureWorkItems(ctx);
}

uint32_t TrayCodeToBit(uint16_t option) {
  for (const TrayBitRow& r : kTrayBits)
    if (r.option == option) return r.bit;
  return 0;
}

uint32_t ChapterGetTrayBit(DriverContext* ctx, int32_t tray) {
  const ItemRecord* r = ItemFindById(ctx, kItemWdmChapterTray);
  return TrayCodeToBit(static_cast<uint16_t>(ItemValueToOptionId(ctx, r, static_cast<uint32_t>(tray))));
}

int ChapterTestDefTrayFlag(uint32_t flags, uint32_t type) {
  switch (type) {
    case 0: return (flags & 0xE0) ? 1 : 0;
    case 1: return (flags & 0x20) ? 1 : 0;
    case 2: return (flags & 0x40) ? 1 : 0;
    case 3: return (flags & 0x80) ? 1 : 0;
    default: return 0;
  }
}

// ChapterSetDefTray: the first flag of 0x20, 0x40, 0x80 decides.
void ChapterSetDefTray(uint32_t flags, uint32_t tray, uint8_t* mask, DriverContext* ctx) {
  uint32_t item = 0;
  uint8_t bit = 0;
  if (flags & 0x20) {
    item = kItemQdmChapterDefTray1;
    bit = 4;
  } else if (flags & 0x40) {
    item = kItemQdmChapterDefTray2;
    bit = 8;
  } else if (flags & 0x80) {
    item = kItemQdmChapterDefTray3;
    bit = 16;
  } else {
    return;
  }
  ItemSetValue(ctx, item, tray);
  if (mask) *mask |= bit;
}

// ChapterResetDefTrays: the bin value of device tray code 3.
void ChapterResetDefTrays(DriverContext* ctx) {
  if (CoreGetVariant().flavour == kFlavourGraphics) return;
  const uint16_t tray = BidiMapFind(BidiGetTrayBinMap(), 3);
  for (uint32_t item : {kItemQdmChapterDefTray1, kItemQdmChapterDefTray2, kItemQdmChapterDefTray3})
    ItemSetValue(ctx, item, tray);
}

void CoverSyncMediaTypes(DriverContext* ctx, uint32_t item) {
  const uint64_t value = ItemGetValue(ctx, item);
  for (uint32_t other : kMediaItems)
    if (other != item) ItemSetValue(ctx, other, value);
}

int ChapterIsChapterItem(const ItemRecord* r) {
  return r && r->item >= kItemWdmChapterNum && r->item <= kItemWdmChapterUseTray8 ? 1 : 0;
}

int ChapterIsOutsideDesignItems(const ItemRecord* r) {
  return r && r->item >= kItemWdmDesignUseTray1 && r->item <= kItemWdmDesignTrayNum ? 0 : 1;
}

// ChapterRunCommand: 303-307 name items 404-407 and 409.
void ChapterRunCommand(DriverContext* ctx, int16_t command) {
  if (command >= 303 && command <= 307) CoverSyncMediaTypes(ctx, kMediaItems[command - 303]);
}

void ChapterRunEvent(DriverContext* ctx, uint32_t event, ModuleSlot* s) {
  switch (event) {
    case kModEventTrayStatus:
      if (s) s[2] = static_cast<uint16_t>(ChapterTestDefTrayFlag(static_cast<uint32_t>(s[0]), static_cast<uint32_t>(s[1])));
      return;
    case kModEventTrayFlag:
      if (s)
        ChapterSetDefTray(static_cast<uint32_t>(s[0]), static_cast<uint32_t>(s[1]),
                          reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(s[2])), ctx);
      return;
    case kModEventTrayReset:
      CoreGetVariant().chapterResetDefTrays(ctx);
      return;
    case kModEventChapterRecheck:
      ChapterRevalidateEntries(ctx);
      return;
    case kModEventEnsureWorkItems: {
      const int result = ChapterLoadWorkItems(ctx);
      if (s) s[0] = static_cast<uint32_t>(result);
      return;
    }
    case kModEventChapterLoad:
      ChapterEnsureLoaded(ctx);
      return;
    case kModEventStoreLoaded:
    case kModEventStoreSaved:
      // The store's ini mode of its load (18) and of its save (23).
      if (s && static_cast<int32_t>(s[0]) == static_cast<int32_t>(kAreaWork) &&
          s[1] == (event == kModEventStoreLoaded ? kStoreLoadOwnName : kStoreSaveOwnName)) {
        if (event == kModEventStoreLoaded) ChapterReadAll(ctx, nullptr);
        else ChapterWriteAll(ctx, nullptr);
      }
      return;
    case kModEventSetFileDone: {
      if (!s) return;
      const auto flags = static_cast<uint32_t>(s[0]);
      const auto* file = reinterpret_cast<const WCHAR*>(static_cast<uintptr_t>(s[1]));
      const ItemRecord* r = ItemFindById(ctx, kItemWdmChapterNum);
      const bool classed = r && (r->flags & 0xC);
      if (!file) return;
      if (flags == kSetFileRead || ((flags & 5) == 5 && classed)) ChapterReadAll(ctx, file);
      else if (flags == kSetFileWrite || ((flags & 6) == 6 && classed)) ChapterWriteAll(ctx, file);
      return;
    }
    default:
      return;
  }
}
