// The setting each bound control row shows, as the dialog list gives it.
//
// At binding a control reaches its setting through its symbol (the symbol
// table's item); the static rows leave `ControlRecord::item` null. This table
// keeps the listed binding beside the rows so the two can be checked against
// each other: 402 rows, dialog after dialog in table order.
#pragma once

#include <cstdint>

#include "tables/item-template.h"

struct ControlItemEntry {
  uint16_t dialogId;
  uint16_t controlId;
  uint16_t item;
};

inline constexpr int kControlItemCount = 402;

extern const TableHeader<ControlItemEntry> kControlItemTable;

// The item listed for the control of that dialog, or 0 when it shows none.
uint16_t ControlListedItem(uint16_t dialogId, uint16_t controlId);
