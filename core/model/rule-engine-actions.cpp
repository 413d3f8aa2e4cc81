// Alerts, conditional set rules and the re-derivation after a change.
#include <cstddef>
#include <cstring>

#include "core/model/core-variant.h"
#include "core/model/dots.h"
#include "core/model/image.h"
#include "core/model/item-option.h"
#include "core/model/item.h"
#include "core/model/model-query.h"
#include "core/model/rule-engine-links.h"
#include "core/model/rule-engine.h"
#include "tables/item-ids.h"

namespace {

const uint16_t* Program(uint64_t ref) { return reinterpret_cast<const uint16_t*>(static_cast<uintptr_t>(ref)); }

inline constexpr uint32_t kBuiltInFuncItem = 1047;  // wdmBuiltInFunc: an update code in the user interface

// Runs one holding entry's actions; a dialog action's identifier, else 0.
uint16_t RunActions(const ActionStep* first, DriverContext* ctx) {
  for (const ActionStep* a = first; a; a = ImageLoad<const ActionStep*>(a)) {
    const ActionStep step = ImageLoad<ActionStep>(a);
    if (step.targetKind == 1) return step.target;
    // The user interface hands this item's value to its update dispatcher
    // instead of storing it.
    if (step.target == kBuiltInFuncItem && CoreGetVariant().flavour == kFlavourUserInterface) {
      if (CoreGetVariant().builtInFunc) CoreGetVariant().builtInFunc(ctx, step.value);
      continue;
    }
    ItemSetModelValue(ctx, step.target, static_cast<uint64_t>(static_cast<int64_t>(step.value)));
  }
  return 0;
}

const RuleSet* NodeRules(const ModelNode* node) { return node ? ModelReadNode(node).rules : nullptr; }

}  // namespace

// RuleFindActiveAlert: the first alert whose program holds.
uint16_t RuleFindActiveAlert(const AlertEntry* alerts, DriverContext* ctx) {
  for (const AlertEntry* a = alerts; a; a = ImageLoad<const AlertEntry*>(a)) {
    const AlertEntry e = ImageLoad<AlertEntry>(a);
    if (RuleEvaluate(Program(e.judge), ctx)) return e.message;
  }
  return 0;
}

uint16_t RuleGetActiveAlert(const ModelNode* node, DriverContext* ctx) {
  const RuleSet* rules = NodeRules(node);
  if (!rules) return 0;
  return RuleFindActiveAlert(reinterpret_cast<const AlertEntry*>(ImageLoad<RuleSet>(rules).alertRef), ctx);
}

// RuleApplyActions: set rules in list order. A program that just failed is not
// run again for the next entry that shares it; a dialog action ends the call.
uint16_t RuleApplyActions(const SetRuleStep* steps, DriverContext* ctx) {
  const uint16_t* failed = nullptr;
  for (const SetRuleStep* s = steps; s; s = ImageLoad<const SetRuleStep*>(s)) {
    const SetRuleStep step = ImageLoad<SetRuleStep>(s);
    const uint16_t* program = Program(step.judge);
    if (program && program == failed) continue;
    failed = nullptr;
    if (program && !RuleEvaluate(program, ctx)) {
      failed = program;
      continue;
    }
    const uint16_t dialog = RunActions(reinterpret_cast<const ActionStep*>(step.action), ctx);
    if (dialog) return dialog;
  }
  return 0;
}

uint16_t RuleApplyNodeActions(const ModelNode* node, DriverContext* ctx) {
  const RuleSet* rules = NodeRules(node);
  if (!rules) return 0;
  return RuleApplyActions(reinterpret_cast<const SetRuleStep*>(ImageLoad<RuleSet>(rules).transactRef), ctx);
}

uint16_t RuleApplyBySymbol(uint16_t symbol, uint16_t, DriverContext* ctx) {
  const RuleSet* rules = RuleFindSetBySymbol(symbol, ctx);
  if (!rules) return 0;
  return RuleApplyActions(reinterpret_cast<const SetRuleStep*>(ImageLoad<RuleSet>(rules).transactRef), ctx);
}

// RuleRefreshDerived: the resolution limit, the resolution items, the paper
// geometry, then every item's set rules.
int RuleRefreshDerived(DriverContext* ctx) {
  if (!ctx) return 0;
  const uint16_t limit = RuleGetResolutionLimit(ctx, 0);
  if (limit) ItemSetValue(ctx, 14, limit);
  DriverDevmode* dm = ctx->devmode;
  if (dm) {
    DWORD fields = 0;
    std::memcpy(&fields, dm->bytes + offsetof(DEVMODEW, dmFields), sizeof fields);
    fields |= DM_PRINTQUALITY;
    std::memcpy(dm->bytes + offsetof(DEVMODEW, dmFields), &fields, sizeof fields);
  }
  DmSyncResolutionFromPrintQuality(dm, ctx);
  DmComputeSrcPaperGeometry(static_cast<uint16_t>(ItemGetValue(ctx, kItemDmPaperSize)), 8, ctx, dm);
  DmComputeOutPaperGeometry(static_cast<uint16_t>(ItemGetValue(ctx, kItemQdmOutPaperSize)), 46, ctx, dm);
  DmApplyAllItemRules(ctx);
  return 0;
}
