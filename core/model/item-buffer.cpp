// The context's buffer table.
#include "core/model/item-buffer.h"

#include <cstdlib>

#include "core/model/item.h"

// ItemBufferAdd: a new slot with a fresh id.
uint32_t ItemBufferAdd(DriverContext* ctx, void* data, uint32_t size) {
  if (!ctx || !data) {
    std::free(data);
    return 0;
  }
  ItemBufferTable& t = ctx->buffers;
  if (t.nextId == UINT32_MAX) {  // ids are not reused, even after 4 billion
    std::free(data);
    return 0;
  }
  if (t.count == t.capacity) {
    uint32_t cap = t.capacity ? t.capacity * 2 : 8;
    auto* slots = static_cast<ItemBufferSlot*>(std::realloc(t.slots, cap * sizeof(ItemBufferSlot)));
    if (!slots) {
      std::free(data);
      return 0;
    }
    t.slots = slots;
    t.capacity = cap;
  }
  uint32_t id = ++t.nextId;
  t.slots[t.count++] = ItemBufferSlot{id, data, size};
  return id;
}

// ItemBufferGet: a live slot's buffer.
void* ItemBufferGet(const DriverContext* ctx, uint32_t id, uint32_t* outSize) {
  if (outSize) *outSize = 0;
  if (!ctx || id == 0) return nullptr;
  const ItemBufferTable& t = ctx->buffers;
  for (uint32_t i = 0; i < t.count; ++i) {
    if (t.slots[i].id == id) {
      if (outSize) *outSize = t.slots[i].size;
      return t.slots[i].data;
    }
  }
  return nullptr;
}

// ItemBufferFree: drops the slot (the last slot takes its place).
int ItemBufferFree(DriverContext* ctx, uint32_t id) {
  if (!ctx || id == 0) return 0;
  ItemBufferTable& t = ctx->buffers;
  for (uint32_t i = 0; i < t.count; ++i) {
    if (t.slots[i].id == id) {
      std::free(t.slots[i].data);
      t.slots[i] = t.slots[--t.count];
      return 1;
    }
  }
  return 0;
}

// ItemBufferFreeAll: every buffer and the table; ids stay unused afterwards.
void ItemBufferFreeAll(DriverContext* ctx) {
  if (!ctx) return;
  ItemBufferTable& t = ctx->buffers;
  for (uint32_t i = 0; i < t.count; ++i) std::free(t.slots[i].data);
  std::free(t.slots);
  t.slots = nullptr;
  t.count = t.capacity = 0;
}

// ItemGetBuffer: the buffer whose id the item holds.
void* ItemGetBuffer(DriverContext* ctx, uint32_t item, uint32_t* outSize) {
  return ItemBufferGet(ctx, static_cast<uint32_t>(ItemGetValue(ctx, item)), outSize);
}
