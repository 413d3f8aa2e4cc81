// Node queries: primary and alternative nodes, kinds, defaults and options.
#include "core/model/rule-engine.h"
#include "core/model/model-query.h"

#include "core/model/model-query-internal.h"

namespace {

// Looks up nodes of the context's model and reads their kinds, defaults, options and rule sets.
// Most lookups start from the primary node, found through a header slot or by walking the linked
// list; the enabled-node search then falls back to alternatives whose rules pass. Nodes and
// options are copied before their fields are read, but returned pointers lead into the model and
// are borrowed. A context without a model acts like one without the node. QueryTempSet and
// QueryTempRestore must be paired around any query that needs another item value.
ModelNode* NextNode(const ModelNode* n) { return ImageLoad<ModelNode*>(n); }

// The default as ModelGetDefault reads it, from the low byte of the kind.
uint32_t NodeDefault(const ModelNode* p) {
  if (!p) return 0;
  const ModelNode n = ModelReadNode(p);
  if (!n.data) return 0;
  const auto* data = static_cast<const BYTE*>(n.data);
  switch (n.kind & 0xFF) {
    case 0x01: {
      const BYTE* o = data;
      // The default is a position in the list: 2 follows two links and takes the third option's
      // low 16 bits at offset 8. A list that ends too soon gives 0.
      for (uint16_t i = 0; o && i < n.defaultValue; ++i) o = ImageLoad<const BYTE*>(o);
      return o ? static_cast<uint16_t>(ImageLoad<uint64_t>(o + 8)) : 0;
    }
    case 0x04: return static_cast<uint32_t>(ImageLoad<int64_t>(data));
    case 0x08: return static_cast<uint32_t>(ImageLoad<int32_t>(data + 12));
    case 0x10: return ImageLoad<uint16_t>(data);
    default: return 0;
  }
}

// Whether the flagged rule tests of the node's rule set pass for the item itself.
bool NodePasses(const ModelNode* node, uint32_t flags, DriverContext* ctx) {
  const RuleSet* rules = ModelReadNode(node).rules;
  // Bit 1 asks for the hidden test and bit 2 for the disabled test, so 3 demands both.
  if ((flags & 1) && RuleIsHidden(rules, 0, ctx) != 0) return false;
  if ((flags & 2) && RuleIsDisabled(rules, 0, ctx) != 0) return false;
  return true;
}

}  // namespace

ModelOption ModelReadOption(const ModelOption* o, uint16_t kind) {
  ModelOption copy{};
  if (o) {
    // Entry size depends on the kind. Copying a full structure from a shorter entry would read
    // past it; fields beyond the entry stay zero.
    uint32_t n = ModelOptionEntrySize(kind);
    std::memcpy(&copy, o, n < sizeof copy ? n : sizeof copy);
  }
  return copy;
}

void QueryTempSet(DriverContext* ctx, uint32_t item, uint64_t value, QueryItemSave* save) {
  save->value = ItemGetValue(ctx, item, &save->record);
  // The change state has to be captured before ItemSetValue, which may alter it.
  save->flags = save->record ? save->record->flags : 0;
  if (ctx->work) {
    save->dirty = ctx->work->dirty;
    save->changeFlags = ctx->work->changeFlags;
  }
  ItemSetValue(ctx, item, value);
}

void QueryTempRestore(DriverContext* ctx, uint32_t item, const QueryItemSave& save) {
  // The value goes back first, since this write may mark the item changed as well; the saved flags
  // and change words then overwrite those marks.
  ItemSetValue(ctx, item, save.value);
  if (save.record) save.record->flags = save.flags;
  if (ctx->work) {
    ctx->work->dirty = save.dirty;
    ctx->work->changeFlags = save.changeFlags;
  }
}

// ModelHeaderGetPrimaryNode: the three slot ranges by index, other items by
// walking the list.
ModelNode* ModelHeaderGetPrimaryNode(uint16_t item, const ModelHeader* header) {
  if (!header || item == 0) return nullptr;
  // An item with a slot is answered from it alone: an empty slot gives null and the list is not
  // searched.
  if (ModelNode** slot = ModelHeaderSlot(const_cast<ModelHeader*>(header), item)) return *slot;
  for (ModelNode* n = header->nodes; n; n = NextNode(n))
    if (ModelReadNode(n).item == item) return n;
  return nullptr;
}

ModelNode* ModelGetPrimaryNode(uint16_t item, DriverContext* ctx) {
  return ModelHeaderGetPrimaryNode(item, QueryHeader(ctx));
}

RuleSet* ModelGetRuleSet(uint16_t item, DriverContext* ctx) {
  ModelNode* n = ModelGetPrimaryNode(item, ctx);
  return n ? ModelReadNode(n).rules : nullptr;
}

uint16_t ModelGetNodeKind(uint16_t item, DriverContext* ctx) {
  // Clears bits 0x3000, so a raw kind of 0x3001 is reported as 0x0001.
  return static_cast<uint16_t>(ModelGetNodeKindRaw(item, ctx) & 0xCFFF);
}

uint16_t ModelGetNodeKindRaw(uint16_t item, DriverContext* ctx) {
  ModelNode* n = ModelGetPrimaryNode(item, ctx);
  return n ? ModelReadNode(n).kind : 0;
}

uint32_t ModelGetDefault(uint16_t item, DriverContext* ctx) { return NodeDefault(ModelGetPrimaryNode(item, ctx)); }

uint32_t ModelHeaderGetDefault(uint32_t item, const ModelHeader* header) {
  // Refused rather than narrowed, as 0x10008 would otherwise be answered as item 8.
  if (item > 0xFFFF) return 0;
  return NodeDefault(ModelHeaderGetPrimaryNode(static_cast<uint16_t>(item), header));
}

void* ModelGetOptions(uint16_t item, DriverContext* ctx, uint16_t* defaultIndex) {
  ModelNode* p = ModelGetPrimaryNode(item, ctx);
  if (!p) return nullptr;
  const ModelNode n = ModelReadNode(p);
  // The index is written only for kinds with bit 0 set, so callers should give it a starting
  // value.
  if (defaultIndex && (ModelKindMasked(n.kind) & 1)) *defaultIndex = n.defaultValue;
  return n.data;
}

// ModelCountOptions: value records are not lists.
int32_t ModelCountOptions(uint16_t item, DriverContext* ctx) {
  ModelNode* p = ModelGetPrimaryNode(item, ctx);
  // -1 means there is no node, which keeps it apart from 0 for a value record or an empty list.
  if (!p) return -1;
  const ModelNode n = ModelReadNode(p);
  const ImageShape shape = ImageDataShape(n.kind);
  if (shape == kShapeBool || shape == kShapeRange || shape == kShapeString) return 0;
  return ModelCountList(n.data);
}

int32_t ModelCountList(const void* list) {
  int32_t n = 0;
  for (const BYTE* p = static_cast<const BYTE*>(list); p; p = ImageLoad<const BYTE*>(p)) ++n;
  return n;
}

// ModelFindNode: the free-size width and length have one node per input type;
// the one for type 1 is found with item 1048 set for the moment.
ModelNode* ModelFindNode(uint16_t item, DriverContext* ctx) {
  if (item != 340 && item != 341) return ModelGetPrimaryNode(item, ctx);
  // Checked before the temporary write, which needs a non-null context.
  if (!QueryHeader(ctx)) return nullptr;
  QueryItemSave save;
  QueryTempSet(ctx, 1048, 1, &save);
  ModelNode* n = ModelFindEnabledNode(item, ctx, 1);
  QueryTempRestore(ctx, 1048, save);
  return n;
}

ModelNode* ModelFindEnabledNode(uint16_t item, DriverContext* ctx, uint32_t flags) {
  ModelNode* primary = ModelGetPrimaryNode(item, ctx);
  if (!primary || flags == 0 || NodePasses(primary, flags, ctx)) return primary;
  // The header is not null here, because a primary node was found through it. Only nodes with
  // variant 0 qualify, and the first that passes wins.
  for (ModelNode* p = QueryHeader(ctx)->nodes; p; p = NextNode(p)) {
    const ModelNode n = ModelReadNode(p);
    if (n.item == item && n.variant == 0 && NodePasses(p, flags, ctx)) return p;
  }
  return nullptr;
}

ModelNode* ModelFindNodeBySymbol(int16_t symbol, DriverContext* ctx) {
  const ModelHeader* h = QueryHeader(ctx);
  for (ModelNode* p = h ? h->nodes : nullptr; p; p = NextNode(p))
    if (ModelReadNode(p).symbol == symbol) return p;
  return nullptr;
}

ModelNode* ModelFindNodeBySymbolW(int16_t symbol, DriverContext* ctx) { return ModelFindNodeBySymbol(symbol, ctx); }

ModelNode* ModelFindNodeAt(DriverContext* ctx, int32_t index) {
  if (!ctx || !ctx->items.rows || index < 0 || index >= ctx->items.count) return nullptr;
  // Going through ModelFindNode means that rows for items 340 and 341 also get the temporary write
  // to item 1048.
  return ModelFindNode(static_cast<uint16_t>(ctx->items.rows[index].item), ctx);
}

int32_t RuleEvalOptionRule(uint16_t item, uint16_t option, DriverContext* ctx) {
  RuleSet* rules = ModelGetRuleSet(item, ctx);
  // -1 reports that the item has no rule set to evaluate.
  return rules ? RuleEvalFirstJudge(rules, option, ctx) : -1;
}

const WCHAR* ModelGetResDllName(DriverContext* ctx) {
  const ModelHeader* h = QueryHeader(ctx);
  return h ? h->uiResDllName : nullptr;
}
