// The sweep of conditional settings: every item with a model node applies its
// node's set rules.
#include "core/model/model-cache.h"
#include "core/model/model-query.h"
#include "core/model/rule-engine.h"
#include "core/settings/value-check.h"

// DmApplyAllItemRules: in item-table order, so a later item's rules see what
// an earlier one set. Only the items whose node carries rules are visited
// when the model keeps their list; a table it does not fit takes the full walk.
int DmApplyAllItemRules(DriverContext* ctx) {
  if (!ctx || !ctx->items.rows) return 0;
  uint32_t count = 0;
  const ModelRuleItem* list = ModelGetRuleItems(ctx, &count);
  bool fits = list != nullptr;
  for (uint32_t i = 0; fits && i < count; ++i)
    fits = list[i].row < ctx->items.count && ctx->items.rows[list[i].row].item == list[i].item;
  if (fits) {
    for (uint32_t i = 0; i < count; ++i) {
      ModelNode* node = list[i].node ? list[i].node : ModelFindNode(list[i].item, ctx);
      if (node) RuleApplyNodeActions(node, ctx);
    }
    return ctx->items.count;
  }
  for (int16_t i = 0; i < ctx->items.count; ++i) {
    const ItemRecord& r = ctx->items.rows[i];
    if (r.item == 0 || r.item > 0xFFFF) continue;
    if (ModelNode* node = ModelFindNode(static_cast<uint16_t>(r.item), ctx)) RuleApplyNodeActions(node, ctx);
  }
  return ctx->items.count;
}

int DmApplyItemRules(DriverContext* ctx, uint32_t item) {
  if (!ItemFindById(ctx, item) || item > 0xFFFF) return 0;
  ModelNode* node = ModelFindNode(static_cast<uint16_t>(item), ctx);
  if (!node) return 0;
  RuleApplyNodeActions(node, ctx);
  return 1;
}

int DmApplyItemNodesRules(DriverContext* ctx, uint32_t item) {
  if (!ctx || !ctx->model || item == 0 || item > 0xFFFF) return 0;
  int applied = 0;
  for (ModelNode* p = ctx->model->header.nodes; p;) {
    const ModelNode n = ModelReadNode(p);
    if (n.item == item) {
      RuleApplyNodeActions(p, ctx);
      ++applied;
    }
    p = n.next;
  }
  return applied;
}
