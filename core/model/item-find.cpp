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
#include <string_view>
#include <unordered_map>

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

// Hash indexes over the constant symbol and option-name tables, built once on
// first use. Each key keeps its first row (table 1 before table 2), as a scan
// from the top would find it. Should building them run out of memory, the
// finders scan instead.
struct NameIndexes {
  bool ready = false;
  std::unordered_map<std::string_view, const SymbolEntry*> symbolByName;
  std::unordered_map<int16_t, const SymbolEntry*> symbolByNumber;
  std::unordered_map<std::string_view, const OptionNameEntry*> optionByName;
  std::unordered_map<uint64_t, const OptionNameEntry*> optionByNumbers;

  NameIndexes() {
    try {
      const TableHeader<SymbolEntry>& st = kSymbolTable;
      symbolByName.reserve(static_cast<size_t>(st.count));
      symbolByNumber.reserve(static_cast<size_t>(st.count));
      for (int i = 0; i < st.count; ++i) {
        if (st.rows[i].name) symbolByName.emplace(st.rows[i].name, &st.rows[i]);
        symbolByNumber.emplace(static_cast<int16_t>(st.rows[i].symbol), &st.rows[i]);
      }
      for (const auto* t : {&kOptionNameTable1, &kOptionNameTable2}) {
        for (int i = 0; i < t->count; ++i) {
          if (t->rows[i].name) optionByName.emplace(t->rows[i].name, &t->rows[i]);
          optionByNumbers.emplace(OptionKey(t->rows[i].item, t->rows[i].option), &t->rows[i]);
        }
      }
      ready = true;
    } catch (...) {
      symbolByName.clear();
      symbolByNumber.clear();
      optionByName.clear();
      optionByNumbers.clear();
    }
  }

  static uint64_t OptionKey(uint16_t item, uint32_t option) { return static_cast<uint64_t>(item) << 32 | option; }

  static const NameIndexes& Get() {
    static const NameIndexes indexes;
    return indexes;
  }
};

template <class Map, class Key>
auto Lookup(const Map& map, const Key& key) -> typename Map::mapped_type {
  auto it = map.find(key);
  return it == map.end() ? nullptr : it->second;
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

// ItemFindSymbolByNumber: the first symbol row with that number.
const SymbolEntry* ItemFindSymbolByNumber(int32_t symbol) {
  const NameIndexes& x = NameIndexes::Get();
  if (x.ready) return Lookup(x.symbolByNumber, static_cast<int16_t>(symbol));
  const TableHeader<SymbolEntry>& t = kSymbolTable;
  for (int i = 0; i < t.count; ++i) {
    if (static_cast<int16_t>(t.rows[i].symbol) == static_cast<int16_t>(symbol)) return &t.rows[i];
  }
  return nullptr;
}

// ItemFindSymbolByName: exact, case-sensitive.
const SymbolEntry* ItemFindSymbolByName(const char* name) {
  if (!name) return nullptr;
  const NameIndexes& x = NameIndexes::Get();
  if (x.ready) return Lookup(x.symbolByName, std::string_view(name));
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
  const NameIndexes& x = NameIndexes::Get();
  if (x.ready) return Lookup(x.optionByNumbers, NameIndexes::OptionKey(i16, o16));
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
  const NameIndexes& x = NameIndexes::Get();
  if (x.ready) return Lookup(x.optionByName, std::string_view(name));
  for (const auto* t : {&kOptionNameTable1, &kOptionNameTable2}) {
    for (int i = 0; i < t->count; ++i) {
      if (t->rows[i].name && std::strcmp(t->rows[i].name, name) == 0) return &t->rows[i];
    }
  }
  return nullptr;
}
