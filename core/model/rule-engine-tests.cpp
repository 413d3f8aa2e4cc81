// Hide and disable tests of rule sets, their lookups, and the custom-media
// exception (which this build leaves off).
#include <cstring>

#include "core/model/dialog-find.h"
#include "core/model/image.h"
#include "core/model/item.h"
#include "core/model/model-query.h"
#include "core/model/rule-engine.h"
#include "tables/build-switches.h"
#include "tables/item-ids.h"

namespace {

const uint16_t* Program(uint64_t ref) { return reinterpret_cast<const uint16_t*>(static_cast<uintptr_t>(ref)); }

inline constexpr uint16_t kCustomMediaFirst = 13708;
inline constexpr uint16_t kCustomMediaLast = 13723;

bool CustomMediaOn(DriverContext* ctx, uint16_t option) {
  return option >= kCustomMediaFirst && option <= kCustomMediaLast && BuildHasFeature(ctx, 5) &&
         BuildHasFeatureBit(12) && ModelHasFeature(ctx, 1);
}

// The custom-media exception for an option whose own hide result is 0.
// `hasRule`: the option has an OptionRule (then the media lock is honoured).
int32_t CustomMediaHidden(const RuleSet* rules, uint16_t option, DriverContext* ctx, bool hasRule) {
  const CustomMediaRow* row = RuleFindCustomMediaEntry(option);
  if (!row) return 0;
  if (hasRule && BuildHasFeature(ctx, 2) && ItemGetValue(ctx, kItemQdmLock000InfoBitMedia) != 0) return 0;
  if (static_cast<uint16_t>(ItemGetValue(ctx, kItemWdmCustomMediaDataNum)) < row->slot) return 1;
  const uint16_t* borrowed = RuleFindCustomMediaProgram(ctx, rules, row->quotItem);
  return borrowed ? RuleEvaluate(borrowed, ctx) : 0;
}

}  // namespace

// RuleFindSetBySymbol: the first row of the model's rule section for the symbol.
RuleSet* RuleFindSetBySymbol(uint16_t symbol, DriverContext* ctx) {
  if (!ctx || !ctx->model) return nullptr;
  for (RuleSet* r = ctx->model->header.rules; r; r = ImageLoad<RuleSet*>(r))
    if (ImageLoad<RuleSet>(r).symbol == symbol) return r;
  return nullptr;
}

// RuleFindOptionRule: the OptionRule of an option in the set's item list.
const OptionRule* RuleFindOptionRule(const RuleSet* rules, uint16_t option) {
  if (!rules) return nullptr;
  for (auto* o = reinterpret_cast<const OptionRule*>(static_cast<uintptr_t>(ImageLoad<RuleSet>(rules).itemRef)); o;
       o = ImageLoad<const OptionRule*>(o))
    if (ImageLoad<OptionRule>(o).option == option) return o;
  return nullptr;
}

// RuleIsHidden: the set's or the option's hide program; 0 without one.
int32_t RuleIsHidden(const RuleSet* rules, uint16_t option, DriverContext* ctx) {
  if (!rules) return 0;
  if (!option) return RuleEvaluate(Program(ImageLoad<RuleSet>(rules).hideJudge), ctx);
  const OptionRule* rule = RuleFindOptionRule(rules, option);
  const int32_t own = rule ? RuleEvaluate(Program(ImageLoad<OptionRule>(rule).hideJudge), ctx) : 0;
  if (own || !CustomMediaOn(ctx, option)) return own;
  return CustomMediaHidden(rules, option, ctx, rule != nullptr);
}

// RuleIsDisabled: the set's or the option's disable program; 0 without one.
int32_t RuleIsDisabled(const RuleSet* rules, uint16_t option, DriverContext* ctx) {
  if (!rules) return 0;
  if (!option) return RuleEvaluate(Program(ImageLoad<RuleSet>(rules).disableJudge), ctx);
  const OptionRule* rule = RuleFindOptionRule(rules, option);
  return rule ? RuleEvaluate(Program(ImageLoad<OptionRule>(rule).disableJudge), ctx) : 0;
}

// RuleEvalFirstJudge: the hide program's value, 1 when there is no rule.
int32_t RuleEvalFirstJudge(const RuleSet* rules, uint16_t option, DriverContext* ctx) {
  if (!rules) return 1;
  if (!option) return RuleEvaluate(Program(ImageLoad<RuleSet>(rules).hideJudge), ctx);
  const OptionRule* rule = RuleFindOptionRule(rules, option);
  return rule ? RuleEvaluate(Program(ImageLoad<OptionRule>(rule).hideJudge), ctx) : 1;
}

int32_t RuleIsOptionHidden(const ModelNode* node, uint16_t option, DriverContext* ctx) {
  return node ? RuleIsHidden(ModelReadNode(node).rules, option, ctx) : 0;
}

int32_t RuleIsOptionDisabled(const ModelNode* node, uint16_t option, DriverContext* ctx) {
  return node ? RuleIsDisabled(ModelReadNode(node).rules, option, ctx) : 0;
}

int32_t RuleIsHiddenBySymbol(uint16_t symbol, uint16_t option, DriverContext* ctx) {
  RuleSet* rules = RuleFindSetBySymbol(symbol, ctx);
  return rules ? RuleIsHidden(rules, option, ctx) : -1;
}

int32_t RuleIsDisabledBySymbol(uint16_t symbol, uint16_t option, DriverContext* ctx) {
  RuleSet* rules = RuleFindSetBySymbol(symbol, ctx);
  return rules ? RuleIsDisabled(rules, option, ctx) : -1;
}

// RuleFindCustomMediaEntry: the row of option 13708 + n, or null.
const CustomMediaRow* RuleFindCustomMediaEntry(uint16_t option) {
  if (option < kCustomMediaFirst || option > kCustomMediaLast) return nullptr;
  for (const CustomMediaRow* r = ItemGetCustomMediaTable(); r && r->slot; ++r)
    if (r->slot == option - kCustomMediaFirst + 1) return r;
  return nullptr;
}

// RuleFindCustomMediaProgram: the hide program of the standard medium whose
// stored value the quotient item holds, in the set's own node.
const uint16_t* RuleFindCustomMediaProgram(DriverContext* ctx, const RuleSet* rules, uint16_t quotientItem) {
  if (!ctx || !rules) return nullptr;
  const uint16_t symbol = ImageLoad<RuleSet>(rules).symbol;
  if (!CtxFindControlBySymbol(ctx, nullptr, symbol)) return nullptr;
  ModelNode* found = ModelFindNodeBySymbol(static_cast<int16_t>(symbol), ctx);
  if (!found) return nullptr;
  const ModelNode node = ModelReadNode(found);
  if (!ModelKindIsList(node.kind) || !node.data) return nullptr;
  const auto stored = static_cast<uint32_t>(ItemGetValue(ctx, quotientItem));
  uint32_t option = 0;
  for (const TableHeader<OptionNameEntry>* t : {ctx->optionNames1, ctx->optionNames2}) {
    for (int16_t i = 0; t && !option && i < t->count; ++i) {
      const OptionNameEntry& e = t->rows[i];
      if (e.item == node.item && e.symbol == static_cast<uint16_t>(node.symbol) && e.value == stored) option = e.option;
    }
    if (option) break;
  }
  if (!option) return nullptr;
  bool listed = false;
  for (auto* o = static_cast<const ModelOption*>(node.data); o && !listed; o = ImageLoad<const ModelOption*>(o))
    listed = ModelReadOption(o, node.kind).number == option;
  if (!listed) return nullptr;
  const OptionRule* rule = RuleFindOptionRule(node.rules, static_cast<uint16_t>(option));
  return rule ? Program(ImageLoad<OptionRule>(rule).hideJudge) : nullptr;
}
