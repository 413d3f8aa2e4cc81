// The resolution list and the resolution-table lookups (caps.h).
#include "core/model/caps-internal.h"
#include "core/model/module-events.h"
#include "tables/item-ids.h"
#include "core/model/item.h"
#include "core/model/rule-engine.h"
#include "core/model/value-list.h"

namespace {

// The entries of one list: codes or dpi pairs, counted and written as they fit.
struct ResolutionSink {
  void* buffer;
  uint32_t capacity;
  bool codes;
  int32_t count = 0;
  void Put(uint32_t code, int32_t x, int32_t y) {
    if (buffer && static_cast<uint32_t>(count) < capacity) {
      if (codes) static_cast<uint32_t*>(buffer)[count] = code;
      else static_cast<CapResolution*>(buffer)[count] = {x, y};
    }
    ++count;
  }
};

// The options of item 38 (stored dpi values); false when a name entry is missing.
bool ListDpiOptions(DriverContext* ctx, const ModelNode* at, const ModelNode& node, bool all, ResolutionSink& out) {
  bool ok = true;
  caps::ForEachOption(node, [&](const ModelOption& o) {
    const auto option = static_cast<uint16_t>(o.number);
    const OptionNameEntry* e = CapFindOptionName(ctx, kItemQdmDstResolutionW, option);
    if (!e) return ok = false;
    if (all || !RuleIsOptionHidden(at, option, ctx)) {
      const auto v = static_cast<uint16_t>(e->value);
      out.Put(CapFindResolutionCodeXY(v, v), v, v);
    }
    return true;
  });
  return ok;
}

// The options of item 152 (stored resolution codes). Pairs list only square
// rows, and a row only when both its x and y differ from the last square row
// met; false when a name entry or a code's row is missing.
bool ListCodeOptions(DriverContext* ctx, const ModelNode* at, const ModelNode& node, bool all, ResolutionSink& out) {
  bool ok = true;
  uint16_t lastX = 0, lastY = 0;
  caps::ForEachOption(node, [&](const ModelOption& o) {
    const auto option = static_cast<uint16_t>(o.number);
    const OptionNameEntry* e = CapFindOptionName(ctx, kItemQdmDstResolutionBoth, option);
    if (!e) return ok = false;
    if (!all && RuleIsOptionHidden(at, option, ctx)) return true;
    const auto code = static_cast<uint16_t>(e->value);
    const ResolutionRow* row = CapFindResolution(code);
    if (!row) return ok = false;
    if (out.codes) {
      out.Put(code, 0, 0);
    } else if (row->dpiX == row->dpiY) {
      if (row->dpiX != lastX && row->dpiY != lastY) out.Put(code, row->dpiX, row->dpiY);
      lastX = row->dpiX;
      lastY = row->dpiY;
    }
    return true;
  });
  return ok;
}

// The list, or -1 when it fails (no usable node, a missing entry); 0 entries
// counts as failing too.
int32_t TryList(DriverContext* ctx, ResolutionSink& out, bool all) {
  const ModelNode* at = ModelFindNode(kItemQdmDstResolutionW, ctx);
  if (!at) return -1;
  const ModelNode node = ModelReadNode(at);
  const uint16_t kind = ModelKindMasked(node.kind);
  const auto current = static_cast<int16_t>(ItemGetValue(ctx, kItemQdmDstResolutionW));
  if (kind == kKindPickOne && node.data) return ListDpiOptions(ctx, at, node, all, out) ? out.count : -1;
  if (kind != kKindNumeric || current == 0) return -1;
  const ModelNode* both = ModelFindNode(kItemQdmDstResolutionBoth, ctx);
  if (!both) return -1;
  const ModelNode bnode = ModelReadNode(both);
  const uint16_t bkind = ModelKindMasked(bnode.kind);
  if (bkind == kKindPickOne && bnode.data) return ListCodeOptions(ctx, both, bnode, all, out) ? out.count : -1;
  if (bkind != kKindNumeric) return -1;
  out.Put(CapFindResolutionCodeXY(static_cast<uint16_t>(current), static_cast<uint16_t>(current)), current, current);
  return out.count;
}

}  // namespace

// CapListResolutions: any failure, or no entry, gives the one default entry
// (its table code in code mode).
int32_t CapListResolutions(DriverContext* ctx, void* buffer, uint32_t capacity, uint32_t mode) {
  const bool codes = mode == kCapResolutionCodes;
  if (ctx) {
    const bool all = caps::ModuleAsksForAll(ctx, kModEventListHiddenResolutions);
    // A dry run first, so a failure part way leaves the buffer as it was.
    ResolutionSink count{nullptr, 0, codes};
    if (TryList(ctx, count, all) > 0) {
      ResolutionSink out{buffer, capacity, codes};
      return TryList(ctx, out, all);
    }
  }
  const int32_t d = ctx && ctx->constants ? ctx->constants->defaultResolution : 600;
  ResolutionSink out{buffer, capacity, codes};
  out.Put(CapFindResolutionCodeXY(static_cast<uint16_t>(d), static_cast<uint16_t>(d)), d, d);
  return out.count;
}

int32_t CapListResolutionCodes(DriverContext* ctx, uint32_t* buffer, uint32_t capacity) {
  return CapListResolutions(ctx, buffer, capacity, kCapResolutionCodes);
}

uint16_t CapFindResolutionCodeXY(uint16_t x, uint16_t y) {
  if (x == 0 || y == 0) return 0;
  for (const ResolutionRow* r = CapGetResolutionTable(); r->code != 0; ++r)
    if (r->dpiX == x && r->dpiY == y) return r->code;
  return 0;
}

uint16_t CapFindResolutionCodeX(uint16_t x) {
  if (x == 0) return 0;
  for (const ResolutionRow* r = CapGetResolutionTable(); r->code != 0; ++r)
    if (r->dpiX == x) return r->code;
  return 0;
}

uint16_t CapFindResolutionCodeAfter(uint16_t x, uint16_t code) {
  const ResolutionRow* r = CapGetResolutionTable();
  while (r->code != 0 && r->code != code) ++r;
  if (r->code == 0) return 0;
  for (++r; r->code != 0; ++r)
    if (r->dpiX == x) return r->code;
  return 0;
}
