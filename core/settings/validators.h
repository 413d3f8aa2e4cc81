// Fallback validators of the private settings 35-654: settings the printer
// model does not know (symbol 0) still need a sane value, so each may carry a
// validator and a default of its own.
//
// Invariants:
// - One constant row per item, row k for item 35 + k, applied by position.
// - A bound item is validated against the model only; its row never acts.
// - Mode 1 writes every acting row's default; mode 2 keeps an acceptable value
//   (kinds that write in every mode excepted).
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "core/model/item.h"

inline constexpr uint32_t kFixupFirstItem = 35;
inline constexpr uint32_t kFixupRowCount = 620;  // items 35-654

// A validator: 1 when it left the value, 0 when it wrote one.
using ItemValidator = int (*)(uint32_t item, int64_t value, ItemRecord* record, uint32_t fallback, uint32_t mode,
                              DriverContext* ctx);

struct ItemValidatorRow {
  uint32_t item;            // the item the row names (not read by the pass)
  ItemValidator validate;   // null: no fallback validation
  uint32_t fallback;        // the default a validator writes
};

// The row applied to `item` (by position); null outside 35-654.
const ItemValidatorRow* DmGetItemValidatorRow(uint32_t item);

// Validates every item 35-654 of the context's DEVMODE: bound items against the
// model, unbound ones by their row. Mode 1 fills defaults, mode 2 repairs. The
// DEVMODE argument is not used.
void DmRunItemFixups(DriverDevmode* dm, DriverContext* ctx, uint32_t mode);
