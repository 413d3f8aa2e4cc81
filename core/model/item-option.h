// Option maps: stored values of an item and the model's option numbers for them.
#pragma once

#include <cstdint>

#include "core/model/item.h"

// The option list in force for the record: the second list of items 92 and 94
// while dmOrientation is 2, and of items 120 and 121 while the printed sheet is
// landscape; the first list otherwise. Null when the item has none.
const OptionMapEntry* ItemGetActiveOptionList(DriverContext* ctx, const ItemRecord* record);

// A stored value as an option number; the value itself when it has none.
uint64_t ItemValueToOptionId(DriverContext* ctx, const ItemRecord* record, uint64_t value);
// An option number as a stored value; the option itself when the list has none.
uint64_t ItemOptionIdToValue(DriverContext* ctx, const ItemRecord* record, uint64_t option);
// 1 when the active list gives the value an option number.
int ItemValueHasOptionId(DriverContext* ctx, const ItemRecord* record, uint64_t value);

uint64_t ItemReadOptionId(DriverContext* ctx, const ItemRecord* record);
uint32_t ItemWriteOptionId(DriverContext* ctx, ItemRecord* record, uint64_t option);
// ItemGetOptionId and ItemSetOptionId (by item number) are declared in item.h.
// Stores a value as the model gives it: an option number for number and bit
// items. Text items take a string number of the language library: its decorated
// text is stored (empty without the library) and the answer is 0.
uint32_t ItemSetModelValue(DriverContext* ctx, uint32_t item, uint64_t value);
uint32_t ItemWriteModelValue(DriverContext* ctx, ItemRecord* record, uint64_t value);

// 1 for the items that select a paper tray.
int ItemIsTraySelectItem(uint32_t item);

// 1 when the printed sheet is landscape (N-up and booklet layouts turn the page).
int RuleIsPrintPaperLandscape(DriverContext* ctx);
