// Heap blocks with a small header: the requested size, a mark that tells our blocks
// from stray pointers, and the lock count of global/local blocks. The header is 16
// bytes so the caller's block keeps malloc's 16-byte alignment.
#include "platform/heap.h"

#include <cstdlib>
#include <cstring>

#include "fail-after.h"
#include "platform/base.h"

namespace {

// Serves the process heap, global, local and task memory calls from one allocator, so a block from
// one family is accepted by the others. Allocate hands out the address just past a header;
// HeaderOf steps back from it, and Release and Resize work through that. The public functions only
// check the heap handle or turn a failure into the value their family reports. A global or local
// handle is the block's own address, so locking counts but moves nothing.
constexpr uint32_t kLive = 0x56584850;  // "VXHP"
constexpr uint32_t kDead = 0x44454144;

struct Header {
  SIZE_T size;
  uint32_t mark;
  uint32_t locks;
};
static_assert(sizeof(Header) == 16);

// The fault hook VxHeapFailAfter sets.
VxFailAfter g_failAfter;

Header* HeaderOf(const void* mem) {
  // Null and a missing live mark give the same result, so each caller picks its own error code.
  // The mark is read from the 16 bytes before mem, which must be readable.
  if (!mem) return nullptr;
  auto* h = reinterpret_cast<Header*>(const_cast<char*>(static_cast<const char*>(mem)) - sizeof(Header));
  return h->mark == kLive ? h : nullptr;
}

void* Allocate(SIZE_T bytes) {
  // The limit keeps the header addition below from wrapping round to a tiny block. An oversized
  // request is refused before the fault hook is asked. Zero bytes is valid and yields a non-null
  // pointer.
  if (bytes > SIZE_MAX / 2 - sizeof(Header) || g_failAfter.Fires()) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto* h = static_cast<Header*>(std::calloc(1, sizeof(Header) + bytes));
  if (!h) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  h->size = bytes;
  h->mark = kLive;
  return h + 1;
}

bool Release(void* mem) {
  if (!mem) return true;
  Header* h = HeaderOf(mem);
  if (!h) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  h->mark = kDead;
  std::free(h);
  return true;
}

void* Resize(void* mem, SIZE_T bytes, bool inPlaceOnly) {
  Header* h = HeaderOf(mem);
  if (!h) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  SIZE_T old = h->size;
  if (bytes <= old) {  // shrink in place; the tail is cleared so a later grow reads zeros
    std::memset(static_cast<char*>(mem) + bytes, 0, old - bytes);
    h->size = bytes;
    return mem;
  }
  if (inPlaceOnly) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // Growing always moves the block, even by one byte. From 10 to 20 bytes, the first 10 are copied
  // and the rest are zero from calloc. The old block is released last, so a failed allocation
  // leaves it intact for the caller.
  void* fresh = Allocate(bytes);
  if (!fresh) return nullptr;
  std::memcpy(fresh, mem, old);
  // Locks taken before the move must still be matched by unlocks on the new address.
  HeaderOf(fresh)->locks = h->locks;
  Release(mem);
  return fresh;
}

// The one process heap's handle: a fixed value, not an entry of the handle table.
HANDLE const kProcessHeap = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x00500000));

bool CheckHeap(HANDLE heap) {
  if (heap == kProcessHeap) return true;
  SetLastError(ERROR_INVALID_HANDLE);
  return false;
}

}  // namespace

void VxHeapFailAfter(int n) { g_failAfter.Set(n); }

HANDLE GetProcessHeap() { return kProcessHeap; }

LPVOID HeapAlloc(HANDLE heap, DWORD, SIZE_T bytes) { return CheckHeap(heap) ? Allocate(bytes) : nullptr; }

LPVOID HeapReAlloc(HANDLE heap, DWORD flags, LPVOID mem, SIZE_T bytes) {
  if (!CheckHeap(heap)) return nullptr;
  return Resize(mem, bytes, (flags & HEAP_REALLOC_IN_PLACE_ONLY) != 0);
}

BOOL HeapFree(HANDLE heap, DWORD, LPVOID mem) { return CheckHeap(heap) && Release(mem) ? TRUE : FALSE; }

SIZE_T HeapSize(HANDLE heap, DWORD, LPCVOID mem) {
  Header* h = CheckHeap(heap) ? HeaderOf(mem) : nullptr;
  if (!h) {
    SetLastError(ERROR_INVALID_PARAMETER);
    // Zero is a real block size here, so failure needs another value.
    return static_cast<SIZE_T>(-1);
  }
  return h->size;
}

HGLOBAL GlobalAlloc(UINT, SIZE_T bytes) { return Allocate(bytes); }

HGLOBAL GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT) { return Resize(mem, bytes, false); }

HGLOBAL GlobalFree(HGLOBAL mem) { return Release(mem) ? nullptr : mem; }

LPVOID GlobalLock(HGLOBAL mem) {
  Header* h = HeaderOf(mem);
  if (!h) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  __atomic_add_fetch(&h->locks, 1, __ATOMIC_RELAXED);
  return mem;
}

BOOL GlobalUnlock(HGLOBAL mem) {
  Header* h = HeaderOf(mem);
  if (!h) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  uint32_t n = __atomic_load_n(&h->locks, __ATOMIC_RELAXED);
  // A failed exchange reloads n, so the zero test runs again and the count cannot drop below zero.
  // With two locks, the first unlock returns TRUE, the second FALSE with NO_ERROR, and a third
  // FALSE with ERROR_NOT_LOCKED.
  do {
    if (n == 0) {
      SetLastError(ERROR_NOT_LOCKED);
      return FALSE;
    }
  } while (!__atomic_compare_exchange_n(&h->locks, &n, n - 1, true, __ATOMIC_RELAXED, __ATOMIC_RELAXED));
  if (n > 1) return TRUE;
  SetLastError(NO_ERROR);
  return FALSE;
}

SIZE_T GlobalSize(HGLOBAL mem) {
  Header* h = HeaderOf(mem);
  if (!h) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return h->size;
}

HLOCAL LocalAlloc(UINT flags, SIZE_T bytes) { return GlobalAlloc(flags, bytes); }
HLOCAL LocalReAlloc(HLOCAL mem, SIZE_T bytes, UINT flags) { return GlobalReAlloc(mem, bytes, flags); }
HLOCAL LocalFree(HLOCAL mem) { return GlobalFree(mem); }
LPVOID LocalLock(HLOCAL mem) { return GlobalLock(mem); }
BOOL LocalUnlock(HLOCAL mem) { return GlobalUnlock(mem); }
SIZE_T LocalSize(HLOCAL mem) { return GlobalSize(mem); }

LPVOID CoTaskMemAlloc(SIZE_T bytes) { return Allocate(bytes); }
// Resize refuses null, so a null block has to be sent to Allocate.
LPVOID CoTaskMemRealloc(LPVOID mem, SIZE_T bytes) { return mem ? Resize(mem, bytes, false) : Allocate(bytes); }
void CoTaskMemFree(LPVOID mem) { Release(mem); }
