// Lookups over the constant value lists and device maps.
#include "core/model/value-list.h"

#include "core/model/predicates.h"

// ItemFindAllowedValues - first row of the item; the table is not sorted, so a
// scan to the terminator.
const ValueListRow* ItemFindAllowedValues(uint16_t item) {
  if (item == 0) return nullptr;  // 0 is the terminator, never an item
  for (const ValueListRow* row = ItemGetAllowedValuesTable(); row->item != 0; ++row)
    if (row->item == item) return row;
  return nullptr;
}

// ItemGetValueList - row n of the numbered lists; the last row only ends them.
const ValueListRow* ItemGetValueList(uint32_t n) {
  int rows = 0;
  const ValueListRow* table = ItemGetValueListTable(&rows);
  return n < static_cast<uint32_t>(rows - 1) ? &table[n] : nullptr;
}

// ItemListHasValue - membership in one row.
bool ItemListHasValue(const ValueListRow* row, int32_t value) {
  if (!row || !row->values) return false;
  for (uint32_t i = 0; i < row->count; ++i)
    if (row->values[i] == value) return true;
  return false;
}

bool ItemIsValueAllowed(uint16_t item, int32_t value) {
  return ItemListHasValue(ItemFindAllowedValues(item), value);
}

bool ItemIsValueInList(uint32_t n, int32_t value) { return ItemListHasValue(ItemGetValueList(n), value); }

// ItemFindUiLocation - compares as signed 16-bit, as the callers pass control
// items that way.
const UiLocationRow* ItemFindUiLocation(int16_t item) {
  const UiLocationRow* rows = ItemGetUiLocationTable();
  for (int i = 0; i < ItemGetUiLocationCount(); ++i)
    if (static_cast<int16_t>(rows[i].item) == item) return &rows[i];
  return nullptr;
}

// ItemIsPaperInAutoSizeList - the list holds a part for the A4 and Letter
// targets, the separator 1027, then a part for the other targets, then 0.
bool ItemIsPaperInAutoSizeList(DriverContext* ctx, uint32_t paper) {
  const uint32_t* list = ItemGetAutoSizePaperList();
  if (list[0] == 0) return false;  // empty in this build: no target at all
  constexpr uint32_t kSeparator = 1027;
  uint32_t target = PaperGetAutoOutputSize(ctx);
  const uint32_t* p = list;
  if (target == 9 || target == 1) {
    for (; *p != 0 && *p != kSeparator; ++p)
      if (*p == paper) return true;
    return false;
  }
  while (*p != 0 && *p != kSeparator) ++p;
  if (*p == 0) return false;
  for (++p; *p != 0; ++p)
    if (*p == paper) return true;
  return false;
}

// BidiMapFind - scans until the code matches or the map ends; the end row's
// first word is 0, so an unknown code yields 0.
uint16_t BidiMapFind(const DeviceMapRow* map, uint32_t code) {
  if (!map) return 0;
  const DeviceMapRow* row = map;
  while (row->value != 0 && row->code != code) ++row;
  return row->value;
}

const LockCommandRow* LockFindCommand(uint16_t command) {
  if (command == 0) return nullptr;
  for (const LockCommandRow* row = LockGetCommandItemTable(); row->command != 0; ++row)
    if (row->command == command) return row;
  return nullptr;
}

const ResolutionRow* CapFindResolution(uint16_t code) {
  if (code == 0) return nullptr;
  for (const ResolutionRow* row = CapGetResolutionTable(); row->code != 0; ++row)
    if (row->code == code) return row;
  return nullptr;
}
