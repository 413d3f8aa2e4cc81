// Finding PJL command rows, value rows and model nodes; the recorded value set.
#include <cstring>

#include "core/model/model-query.h"
#include "core/model/model-query-internal.h"
#include "core/model/pjl.h"
#include "core/model/rule-engine.h"

namespace {

// The lower bound matters as much as the upper one: the arrays are indexed with item - 1, which
// would wrap around for item 0.
bool InSet(uint32_t item) { return item >= 1 && item <= kPjlSetItems; }

// Lets a command row without its own name be found through its value rows; other row kinds never
// match this way.
bool HasValueNamed(const PjlCommandRow& row, const char* name) {
  if (!row.values || (row.kind != kPjlKindList && row.kind != kPjlKindBoolean)) return false;
  for (uint64_t i = 0; i < row.values->count; ++i)
    if (row.values->rows[i].name && std::strcmp(row.values->rows[i].name, name) == 0) return true;
  return false;
}

// Null equals nothing here, not even another null.
bool Equal(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

}  // namespace

void PjlValueSetInit(PjlValueSet* set) {
  if (!set) return;
  std::memset(set, 0, sizeof *set);
  // The accessors also check items against count, so a set that is only zero-filled would ignore
  // every PjlRecord.
  set->count = kPjlSetItems;
}

int PjlIsRecorded(const PjlValueSet* set, uint32_t item) {
  return set && InSet(item) && item <= set->count && set->marks[item - 1] ? 1 : 0;
}

// A 0 can mean a recorded zero, an unrecorded item or a bad one; ask PjlIsRecorded where the
// difference matters.
int32_t PjlRecordedValue(const PjlValueSet* set, uint32_t item) {
  return set && InSet(item) && item <= set->count ? set->values[item - 1] : 0;
}

void PjlRecord(PjlValueSet* set, uint32_t item, int32_t value) {
  if (!set || !InSet(item) || item > set->count) return;
  set->marks[item - 1] = 1;
  set->values[item - 1] = value;
}

// PjlFindByName: the first row that names it decides.
const PjlCommandRow* PjlFindByName(DriverContext* ctx, const char* name, uint64_t classMask) {
  if (!name) return nullptr;
  const PjlCommandTable* table = PjlGetCommandTable(ctx, 0);
  for (uint64_t i = 0; i < table->count; ++i) {
    const PjlCommandRow& row = table->rows[i];
    if (row.name ? std::strcmp(row.name, name) != 0 : !HasValueNamed(row, name)) continue;
    // A class mismatch ends the search instead of moving on, so the order of rows with the same
    // name is significant.
    if (!(row.classMask & classMask)) return nullptr;
    if ((row.classMask & kPjlClassOption) && row.condition && !PjlTestRowCondition(ctx, row.condition))
      return nullptr;
    return &row;
  }
  return nullptr;
}

// PjlFindByItem: item 0 names no setting (the forced-feed row has none).
const PjlCommandRow* PjlFindByItem(uint32_t item, uint64_t classMask, DriverContext* ctx) {
  if (item == 0) return nullptr;
  const PjlCommandTable* table = PjlGetCommandTable(ctx, 0);
  for (uint64_t i = 0; i < table->count; ++i)
    if (table->rows[i].item == item) return (table->rows[i].classMask & classMask) ? &table->rows[i] : nullptr;
  return nullptr;
}

// The answer 0 can go straight into PjlFindByItem, which finds nothing for it.
uint32_t PjlMapAlias(uint32_t item) {
  const PjlAliasList* aliases = PjlGetItemAliases();
  for (uint32_t i = 0; i < aliases->count; ++i)
    if (aliases->pairs[i].item == item) return aliases->pairs[i].target;
  return 0;
}

// PjlFindModelNode: a node of the wanted marker replaces an earlier find and
// ends the walk when it has a command text.
const ModelNode* PjlFindModelNode(DriverContext* ctx, uint32_t item, uint64_t alias) {
  const ModelHeader* header = QueryHeader(ctx);
  if (!header || item == 0 || item > 0xFFFF) return nullptr;
  const ModelNode* found = nullptr;
  // The link to the next node is loaded from the start of the node itself.
  for (const ModelNode* p = header->nodes; p; p = ImageLoad<const ModelNode*>(p)) {
    const ModelNode n = ModelReadNode(p);
    if (n.item != item) continue;
    // The variant is cut to 16 unsigned bits before widening, so -1 compares as 65535 and not as a
    // huge 64-bit number.
    if (static_cast<uint64_t>(static_cast<uint16_t>(n.variant)) == alias) {
      found = p;
      // Without a command text the walk goes on, and a later node of the same marker takes over
      // even if it has none either.
      if (n.command) break;
    } else if (!found) {
      // Only the first node of another marker is kept, and any later node of the wanted marker
      // still replaces it.
      found = p;
    }
  }
  return found;
}

// PjlFindValueRowByText: an available row first, else any with that text.
const PjlValueRow* PjlFindValueRowByText(DriverContext* ctx, const PjlCommandRow* row, const char* name,
                                         const char* valueText) {
  if (!row || !row->values || !valueText) return nullptr;
  const PjlValueRow* first = nullptr;
  for (uint64_t i = 0; i < row->values->count; ++i) {
    const PjlValueRow& v = row->values->rows[i];
    // Value rows under a nameless command can share a text across different names, so the name has
    // to match as well; a null name then matches no row.
    if (!Equal(v.text, valueText) || (!row->name && !Equal(v.name, name))) continue;
    if (PjlTestCondition(ctx, v.condition)) return &v;
    if (!first) first = &v;
  }
  // The fallback row's condition has failed, so a non-null result does not prove that the value is
  // available.
  return first;
}
