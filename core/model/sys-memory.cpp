// Heap blocks of the settings core: the platform's process heap, zero-filled.
#include "core/model/sys-services.h"

#include "platform/heap.h"

// SysAllocZero: a negative size is refused, as the 32-bit signed size was.
void* SysAllocZero(int64_t n) {
  if (n < 0) return nullptr;
  return HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, static_cast<SIZE_T>(n));
}

// SysFree: null is ignored.
void SysFree(void* p) {
  if (p) HeapFree(GetProcessHeap(), 0, p);
}
