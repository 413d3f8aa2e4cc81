// Around a status's set handler: the state before the change, the model's
// conditional settings applied again after it, the DEVMODE re-derived and
// re-merged, and the report of the statuses that changed as a consequence.
//
// Invariants:
// - The before state is the context's default DEVMODE copy (so the default
//   value of an item is its value before the change) and the handle's
//   StatusStateArray (which related items the rules disabled before it). Both
//   are overwritten by every change.
// - The state array is read and written only inside the entries it was made
//   for; ids past it are never marked and count as unmarked.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "query/api/status-table.h"

// Before the set's gates: the default copy made the current settings, then the
// rule states recorded. Nothing without a default copy.
void ApiTakeBeforeState(DriverContext* ctx, const StatusTableEntry* row, const void* value, uint8_t* changed);
// Marks, per status and related item, whether the item's node is disabled now.
void ApiRecordRuleStates(DriverContext* ctx);
// After a successful set handler: conditional settings, qdmPrnMethod stored,
// the DEVMODE re-derived and re-merged, chapters re-checked, and `changed`
// (null, or the report's size under the version in effect) filled. Nothing
// without a default copy.
void ApiReevaluateAfterSet(DriverContext* ctx, const StatusTableEntry* row, const void* value, uint8_t* changed);
// Sets the bit of status `id` in a changed-status report of the version in
// effect (nothing outside it).
void ApiMarkChanged(uint8_t* changed, uint32_t id);
