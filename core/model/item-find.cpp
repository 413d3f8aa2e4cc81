// Finders: items by number and symbol, symbols, names and option names.
//
// Item numbers map straight to positions: items 1..1,596 at positions 1..1,596,
// items above 10,000 at position number - 10,000 + the gap index (the position,
// from 0, of the first row whose number does not follow its predecessor's). A
// row found by position is checked against the number asked for, so numbers
// that are not items give null instead of a neighbour's record.
#include "core/model/item-find.h"

#include <atomic>
#include <cstring>

namespace {

// Process-wide: every context's table has the same layout.
std::atomic<int> gGapIndex{0};

// The gap index of a table (its row count when the numbers never jump).
int ComputeGapIndex(const ItemTable& t) {
  for (int i = 1; i < t.count; ++i) {
    if (t.rows[i].item != t.rows[i - 1].item + 1) return i;
  }
  return t.count;
}

// Binary search of an ascending table for an item number.
ItemRecord* SearchById(const ItemTable& t, uint64_t item) {
  int lo = 0, hi = t.count - 1;
  while (lo <= hi) {
    int mid = lo + (hi - lo) / 2;
    if (t.rows[mid].item == item) return &t.rows[mid];
    if (t.rows[mid].item < item)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return nullptr;
}

}  // namespace

// Test hook: forget the gap index (declared for tests only).
void ItemResetGapIndexForTests() { gGapIndex.store(0); }

// ItemFindById: direct index, checked; a table of another layout falls back to a
// search.
ItemRecord* ItemFindById(const DriverContext* ctx, uint32_t item) {
  if (!ctx || !ctx->items.rows || ctx->items.count <= 0) return nullptr;
  const ItemTable& t = ctx->items;
  uint16_t number = static_cast<uint16_t>(item);
  if (number == 0) return nullptr;
  int position = number;
  if (number > 10000) {
    int gap = gGapIndex.load(std::memory_order_relaxed);
    if (gap == 0) {
      gap = ComputeGapIndex(t);
      gGapIndex.store(gap, std::memory_order_relaxed);
    }
    position = number - 10000 + gap;
  }
  if (position <= t.count && t.rows[position - 1].item == number) return &t.rows[position - 1];
  return SearchById(t, number);
}

// ItemFindBySymbol: a record carrying the symbol, else the item the symbol table
// binds to it. Symbol 0 means "none" on a record, so it finds nothing rather
// than the first item without a symbol.
ItemRecord* ItemFindBySymbol(const DriverContext* ctx, uint32_t symbol) {
  if (!ctx || !ctx->items.rows) return nullptr;
  uint16_t s = static_cast<uint16_t>(symbol);
  if (s == 0) return nullptr;
  for (int i = 0; i < ctx->items.count; ++i) {
    if (ctx->items.rows[i].symbol == s) return &ctx->items.rows[i];
  }
  const SymbolEntry* e = ItemFindSymbolByNumber(s);
  return (e && e->item) ? ItemFindById(ctx, e->item) : nullptr;
}

// ItemFindSymbolByNumber: the first symbol row with that number; the table is not
// sorted, so it is scanned.
const SymbolEntry* ItemFindSymbolByNumber(int32_t symbol) {
  const TableHeader<SymbolEntry>& t = kSymbolTable;
  for (int i = 0; i < t.count; ++i) {
    if (static_cast<int16_t>(t.rows[i].symbol) == static_cast<int16_t>(symbol)) return &t.rows[i];
  }
  return nullptr;
}

// ItemFindSymbolByName: exact, case-sensitive.
const SymbolEntry* ItemFindSymbolByName(const char* name) {
  if (!name) return nullptr;
  const TableHeader<SymbolEntry>& t = kSymbolTable;
  for (int i = 0; i < t.count; ++i) {
    if (t.rows[i].name && std::strcmp(t.rows[i].name, name) == 0) return &t.rows[i];
  }
  return nullptr;
}

// ItemGetName: the wide name from the item's ItemInfo.
const WCHAR* ItemGetName(const DriverContext* ctx, uint32_t item) {
  ItemRecord* r = ItemFindById(ctx, item);
  return (r && r->info) ? r->info->name : nullptr;
}

// ItemFindOptionName: by item and option number, table 1 before table 2.
const OptionNameEntry* ItemFindOptionName(uint32_t item, uint32_t option) {
  uint16_t i16 = static_cast<uint16_t>(item), o16 = static_cast<uint16_t>(option);
  for (const auto* t : {&kOptionNameTable1, &kOptionNameTable2}) {
    for (int i = 0; i < t->count; ++i) {
      if (t->rows[i].item == i16 && t->rows[i].option == o16) return &t->rows[i];
    }
  }
  return nullptr;
}

// ItemFindOptionByName: by exact name, table 1 before table 2.
const OptionNameEntry* ItemFindOptionByName(const char* name) {
  if (!name) return nullptr;
  for (const auto* t : {&kOptionNameTable1, &kOptionNameTable2}) {
    for (int i = 0; i < t->count; ++i) {
      if (t->rows[i].name && std::strcmp(t->rows[i].name, name) == 0) return &t->rows[i];
    }
  }
  return nullptr;
}
