// Item value checks: whether the printer model offers a value for a setting
// now (the setting exists, the value is one of its options or inside its
// range, and no rule hides or disables that option), the repairing variants
// that put the model's default in place of a value it does not allow, and the
// sweep that applies every setting's conditional settings.
//
// Values are handed in as an item stores them; list items convert them to
// option numbers through their active option list. The checks change settings
// only in the N-up consistency step (a check of item 92 keeps item 91 in line)
// and in the repairing variants.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "core/model/item.h"
#include "core/model/model-records.h"

// Verdicts shared by every check.
enum ValueCheckResult : int {
  kValueNotAllowed = 0,  // not an option, outside the range, not a boolean
  kValueAllowed = 1,
  kValueNoItem = 2,       // no record, or the record is not bound (symbol 0)
  kValueNotAvailable = 3, // no model node, or a node flagged not available (0x2000)
  kValueHidden = 4,       // the option's hide program holds
  kValueDisabled = 5,     // the option's disable program holds (counts as allowed)
};

// The verdict's meaning as a short English text ("allowed", "hidden" ...).
const char* ValueCheckResultName(int result);

// The N-up kind (item 91) that an N-up type (item 92) belongs to; 0 for none.
uint32_t NupTypeToKind(uint64_t nupType);

// The full check at a node (null: the item has none): 0, 1, 4 or 5.
int DmCheckValueAtNode(ItemRecord* record, uint32_t item, uint64_t value, DriverContext* ctx, ModelNode* node);
// The shown check: 1 when the value is offered and not hidden (disabling is not
// looked at), else 0.
int DmCheckValueNotHidden(ItemRecord* record, uint32_t item, uint64_t value, DriverContext* ctx);

// 2, 3, else 1 when the full check gives 1 or 5, else 0.
int DmCheckItemValue(uint32_t item, uint64_t value, DriverContext* ctx);
// The full check at the item's node (ModelFindNode): 0, 1, 4 or 5.
int DmCheckItemValueRaw(ItemRecord* record, uint32_t item, uint64_t value, DriverContext* ctx);
// 2, 3, else 1 when the shown check passes, else 0.
int DmCheckItemValueNotHidden(uint32_t item, uint64_t value, DriverContext* ctx);

// Repairing checks: 2 and 3 write nothing; otherwise a value the model does
// not allow is replaced (by the model default, a clamped scale, or no preset)
// and the answer is 1. The context's merge flags steer the repair:
inline constexpr uint32_t kMergeKeepHidden = 1u << 19;  // a hidden value stays
inline constexpr uint32_t kMergeClampScale = 1u << 30;  // scales 89/90 clamp to the range
int DmCheckItemValueRepair(uint32_t item, uint64_t value, DriverContext* ctx);
// 2, 3, else 1; a list item with an option list that fails the shown check
// answers whether its list knows the value, and nothing is written.
int DmCheckItemValueNotHiddenRepair(uint32_t item, uint64_t value, DriverContext* ctx);

// Writes the item's model default (ModelGetDefault) as an option number.
void ItemResetToModelDefault(DriverContext* ctx, ItemRecord* record);

// Applies the conditional settings of every item with a model node, in table
// order; the number of records of the item table.
int DmApplyAllItemRules(DriverContext* ctx);
// The same for one item; 0 when it has no record or node, else 1.
int DmApplyItemRules(DriverContext* ctx, uint32_t item);
// The conditional settings of every node of the model's node list whose item
// is `item` (variants included), in list order; the number of nodes applied.
int DmApplyItemNodesRules(DriverContext* ctx, uint32_t item);
