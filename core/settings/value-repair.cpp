// The repairing value checks: a value the model does not allow gives way to
// the model's default (or, for the preset number, to "no preset").
#include "core/model/image.h"
#include "core/model/item-option.h"
#include "core/model/model-query.h"
#include "core/settings/value-check-links.h"
#include "core/settings/value-check.h"

namespace {

constexpr uint32_t kItemPreset = 37;

// Item 37: preset options 119-134 and 118 (no preset) are known as they are;
// a value naming no preset becomes option 0.
void RepairPreset(uint64_t x, DriverContext* ctx) {
  uint64_t p = x;
  if (x >= 119 && x <= 134) p = x - 119;
  else if (x == 118) p = 255;
  if (p <= 127 || (p & 0xFF) == 255) return;
  ItemSetOptionId(ctx, kItemPreset, 0);
}

uint32_t MergeFlags(const DriverContext* ctx) { return ctx && ctx->work ? ctx->work->mergeFlags : 0; }

}  // namespace

void ItemResetToModelDefault(DriverContext* ctx, ItemRecord* record) {
  if (!ctx || !record || record->item > 0xFFFF) return;
  ItemWriteOptionId(ctx, record, ModelGetDefault(static_cast<uint16_t>(record->item), ctx));
}

// DmCheckItemValueRepair: merges may keep hidden values (bit 19) and clamp
// the scales into their range (bit 30).
int DmCheckItemValueRepair(uint32_t item, uint64_t value, DriverContext* ctx) {
  ItemRecord* record;
  ModelNode* node;
  if (const int r = ValueCheckFindBound(item, ctx, false, &record, &node)) return r;
  const int r = DmCheckValueAtNode(record, item, value, ctx, node);
  if (r == kValueAllowed || r == kValueDisabled) return kValueAllowed;
  if (item == kItemPreset) {
    RepairPreset(value, ctx);
    return kValueAllowed;
  }
  const uint32_t flags = MergeFlags(ctx);
  if (r == kValueHidden && (flags & kMergeKeepHidden)) return kValueAllowed;
  const ModelNode n = ModelReadNode(node);
  if ((flags & kMergeClampScale) && (item == 89 || item == 90) && ModelKindMasked(n.kind) == kKindNumeric && n.data) {
    const auto* data = static_cast<const BYTE*>(n.data);
    const int32_t lo = ImageLoad<int32_t>(data + offsetof(ModelRangeRecord, minimum));
    const int32_t hi = ImageLoad<int32_t>(data + offsetof(ModelRangeRecord, maximum));
    const auto s = static_cast<int32_t>(static_cast<uint32_t>(value));
    if (s < lo) ItemWriteOptionId(ctx, record, static_cast<uint32_t>(lo));
    else if (s > hi) ItemWriteOptionId(ctx, record, static_cast<uint32_t>(hi));
    else ItemResetToModelDefault(ctx, record);
    return kValueAllowed;
  }
  ItemResetToModelDefault(ctx, record);
  return kValueAllowed;
}

// DmCheckItemValueNotHiddenRepair: a list value the item's own list knows is
// left for the caller to judge; nothing is written for it.
int DmCheckItemValueNotHiddenRepair(uint32_t item, uint64_t value, DriverContext* ctx) {
  ItemRecord* record;
  ModelNode* node;
  if (const int r = ValueCheckFindBound(item, ctx, true, &record, &node)) return r;
  if (DmCheckValueNotHidden(record, item, value, ctx)) return kValueAllowed;
  const uint16_t raw = ModelGetNodeKindRaw(static_cast<uint16_t>(item), ctx);
  if (ItemGetActiveOptionList(ctx, record) && ModelKindIsList(raw))
    return ItemValueHasOptionId(ctx, record, value) ? kValueAllowed : kValueNotAllowed;
  if (item == kItemPreset) {
    RepairPreset(value, ctx);
    return kValueAllowed;
  }
  ItemResetToModelDefault(ctx, record);
  return kValueAllowed;
}
