// Lookups over the constant value lists and device maps (tables/value-lists.h,
// tables/device-maps.h).
#pragma once

#include <cstdint>

#include "tables/device-maps.h"
#include "tables/value-lists.h"

struct DriverContext;

// The first allowed-values row of the item, or null.
const ValueListRow* ItemFindAllowedValues(uint16_t item);
// Row n of the value-list table when n is below 13 (the last row only ends the
// table), else null.
const ValueListRow* ItemGetValueList(uint32_t n);
// True when the row holds the value; false for a null row.
bool ItemListHasValue(const ValueListRow* row, int32_t value);
// False for an item without a row.
bool ItemIsValueAllowed(uint16_t item, int32_t value);
bool ItemIsValueInList(uint32_t n, int32_t value);
// The item's screen location (16-bit signed comparison), or null.
const UiLocationRow* ItemFindUiLocation(int16_t item);
// True when the paper is in the automatic-size list part of the current
// automatic output size; always false with this build's empty list.
bool ItemIsPaperInAutoSizeList(DriverContext* ctx, uint32_t paper);

// The first word of the first row whose code equals `code`; 0 when the map has
// no such row (or is null).
uint16_t BidiMapFind(const DeviceMapRow* map, uint32_t code);
// The lock row of an administrator-lock command, or null.
const LockCommandRow* LockFindCommand(uint16_t command);
// The resolution row of a code, or null.
const ResolutionRow* CapFindResolution(uint16_t code);
