// Shared by the model query files: the context's header and a temporary item
// write that leaves no trace.
#pragma once

#include "core/model/item.h"
#include "core/model/model-query.h"

inline const ModelHeader* QueryHeader(const DriverContext* ctx) {
  return ctx && ctx->model ? &ctx->model->header : nullptr;
}

// An item's state before a temporary write.
struct QueryItemSave {
  ItemRecord* record = nullptr;
  uint64_t value = 0;
  uint64_t flags = 0;
  uint32_t dirty = 0;
  uint32_t changeFlags = 0;
};
// Writes `value`, keeping what Restore needs.
void QueryTempSet(DriverContext* ctx, uint32_t item, uint64_t value, QueryItemSave* save);
// Writes the saved value back and restores the item's change state, the dirty
// flag and the change word, so the temporary write leaves no mark.
void QueryTempRestore(DriverContext* ctx, uint32_t item, const QueryItemSave& save);
