// The item template: the static description of every numbered setting.
//
// Each context turns these rows into its own run-time item table (ItemRecord,
// core/model/item.h). Rows are in ascending item number: 1 to 1,596, then 10,001
// to 10,434. Nothing writes to the rows; every library carries the same bytes.
#pragma once

#include <cstdint>

#include "platform/types.h"

// One row of a static table's header: its row count and its first row.
template <class Row>
struct TableHeader {
  int16_t count;
  const Row* rows;
};

// One entry of an item's option list: a stored value and the model's option
// number for it. A list ends with option 0; option 0xFFFF marks a stored value
// that has no option. Items 92, 94, 120 and 121 carry a second list right after
// the first list's terminator.
struct OptionMapEntry {
  DWORD value;
  WORD option;
  WORD zero;
};
static_assert(sizeof(OptionMapEntry) == 8);

inline constexpr WORD kOptionNone = 0xFFFF;
inline constexpr WORD kOptionEnd = 0;

// Where a field lives (packed-layout bits 30-31).
enum DevmodeArea : uint32_t {
  kAreaNone = 0,
  kAreaDocument = 1,  // the DEVMODE the system sees
  kAreaDevice = 2,
  kAreaWork = 3,
};

// How an item is stored outside the DEVMODE.
enum ItemStoreSource : uint32_t {
  kStoreNone = 0,
  kStorePrinterData = 1,
  kStoreSettingsIni = 2,
};

// Packed layout word: bits 0-15 size, bits 24-29 ItemType, bits 30-31 area.
constexpr uint64_t ItemLayout(uint32_t size, uint32_t type, uint32_t area) {
  return (static_cast<uint64_t>(size) & 0xFFFF) | ((static_cast<uint64_t>(type) & 0x3F) << 24) |
         ((static_cast<uint64_t>(area) & 0x3) << 30);
}
constexpr uint32_t ItemLayoutSize(uint64_t layout) { return static_cast<uint32_t>(layout & 0xFFFF); }
constexpr uint32_t ItemLayoutType(uint64_t layout) { return static_cast<uint32_t>((layout >> 24) & 0x3F); }
constexpr uint32_t ItemLayoutArea(uint64_t layout) { return static_cast<uint32_t>((layout >> 30) & 0x3); }

// One setting (eleven 64-bit words), plus the option-list entry counts of the
// catalogue so the lists can be checked against them.
struct ItemTemplate {
  uint64_t item;
  uint64_t symbol;  // 0 = none
  uint64_t layout;  // ItemLayout()
  uint64_t offset;  // inside the area
  uint64_t source;  // ItemStoreSource
  const WCHAR* section;
  const WCHAR* key;
  const OptionMapEntry* options;  // null when the item has no list
  uint64_t special;
  uint64_t flags;  // bits 2-9: save classes used by settings files
  const WCHAR* name;
  uint16_t optionCount;   // entries of the (first) list
  uint16_t optionCount2;  // entries of the second list (items 92, 94, 120, 121)
};

// A row in catalogue order: number, name, type, size, area, offset, source,
// section, key, symbol, special code, flags, option list and its counts.
constexpr ItemTemplate ItemRow(uint64_t item, const WCHAR* name, uint32_t type, uint32_t size, uint32_t area,
                               uint64_t offset, uint64_t source, const WCHAR* section, const WCHAR* key,
                               uint64_t symbol, uint64_t special, uint64_t flags, const OptionMapEntry* options,
                               uint16_t count, uint16_t count2) {
  return ItemTemplate{item,    symbol,  ItemLayout(size, type, area), offset, source, section, key,
                      options, special, flags,                        name,   count,  count2};
}

inline constexpr int kItemTemplateCount = 2030;
inline constexpr int kItemLowCount = 1596;  // items 1..1596 sit at positions 1..1596

// The template table (2,030 rows).
extern const TableHeader<ItemTemplate> kItemTemplateTable;
