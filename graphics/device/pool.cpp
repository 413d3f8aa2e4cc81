// DevicePool: a list of fixed blocks, newest first, all freed with the device.
#include <cstring>

#include "graphics/device/pdev.h"
#include "platform/heap.h"

// PoolCreate: the 8-byte head cell.
DevicePool* PoolCreate() { return static_cast<DevicePool*>(GlobalAlloc(GMEM_FIXED, sizeof(DevicePool))); }

// PoolAlloc: a new block pushed at the front; the caller's memory follows the link.
void* PoolAlloc(DevicePool* pool, size_t size) {
  if (!pool || size > SIZE_MAX - sizeof(PoolBlock)) return nullptr;
  auto* block = static_cast<PoolBlock*>(GlobalAlloc(GMEM_FIXED, size + sizeof(PoolBlock)));
  if (!block) return nullptr;
  block->next = pool->first;
  pool->first = block;
  return block + 1;
}

// PoolFree: unlinks the block of p when it is one of the pool's.
void PoolFree(DevicePool* pool, void* p) {
  if (!pool || !p) return;
  for (PoolBlock** at = &pool->first; *at; at = &(*at)->next) {
    if (*at + 1 == p) {
      PoolBlock* block = *at;
      *at = block->next;
      GlobalFree(block);
      return;
    }
  }
}

// PoolDestroy: every block, then the head.
void PoolDestroy(DevicePool* pool) {
  if (!pool) return;
  for (PoolBlock* b = pool->first; b;) {
    PoolBlock* next = b->next;
    GlobalFree(b);
    b = next;
  }
  GlobalFree(pool);
}

// PoolCopy.
void* PoolCopy(DevicePool* pool, const void* src, size_t size) {
  void* p = PoolAlloc(pool, size);
  if (p && size) std::memcpy(p, src, size);
  return p;
}
