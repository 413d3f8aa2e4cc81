// Heap: the process heap, global and local blocks, task memory.
//
// Every block is zero-filled whatever the flags, and grown blocks are zero-filled
// beyond their old size, so no caller ever reads stale bytes. GMEM_MOVEABLE blocks are
// plain blocks: the handle is the pointer and GlobalLock returns it.
#pragma once

#include "platform/types.h"

typedef HANDLE HGLOBAL;
typedef HANDLE HLOCAL;


#define HEAP_NO_SERIALIZE 0x00000001
#define HEAP_GENERATE_EXCEPTIONS 0x00000004
#define HEAP_ZERO_MEMORY 0x00000008
#define HEAP_REALLOC_IN_PLACE_ONLY 0x00000010

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_ZEROINIT 0x0040
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)

extern "C" {
VXAPI HANDLE GetProcessHeap();
// Null on failure (ERROR_NOT_ENOUGH_MEMORY); heap must be GetProcessHeap().
VXAPI LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes);
// Null on failure with the block untouched; HEAP_REALLOC_IN_PLACE_ONLY fails to grow.
VXAPI LPVOID HeapReAlloc(HANDLE heap, DWORD flags, LPVOID mem, SIZE_T bytes);
// A null block is accepted (TRUE); a pointer that is not a heap block is refused.
VXAPI BOOL HeapFree(HANDLE heap, DWORD flags, LPVOID mem);
// The requested size of a block, (SIZE_T)-1 for a bad one.
VXAPI SIZE_T HeapSize(HANDLE heap, DWORD flags, LPCVOID mem);

VXAPI HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
VXAPI HGLOBAL GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags);
// Null on success, the block itself on failure (as documented).
VXAPI HGLOBAL GlobalFree(HGLOBAL mem);
VXAPI LPVOID GlobalLock(HGLOBAL mem);
// Nonzero while still locked; 0 with NO_ERROR once unlocked.
VXAPI BOOL GlobalUnlock(HGLOBAL mem);
VXAPI SIZE_T GlobalSize(HGLOBAL mem);

VXAPI HLOCAL LocalAlloc(UINT flags, SIZE_T bytes);
VXAPI HLOCAL LocalReAlloc(HLOCAL mem, SIZE_T bytes, UINT flags);
VXAPI HLOCAL LocalFree(HLOCAL mem);
VXAPI LPVOID LocalLock(HLOCAL mem);
VXAPI BOOL LocalUnlock(HLOCAL mem);
VXAPI SIZE_T LocalSize(HLOCAL mem);

// Task memory, for strings the platform returns to its caller (SHGetKnownFolderPath).
VXAPI LPVOID CoTaskMemAlloc(SIZE_T bytes);
VXAPI LPVOID CoTaskMemRealloc(LPVOID mem, SIZE_T bytes);
VXAPI void CoTaskMemFree(LPVOID mem);
}

// Test hook: after n more successful allocations of this heap (any of the functions
// above), the next one fails once; -1 turns the hook off. Lets tests check that
// callers survive an allocation failure.
VXAPI void VxHeapFailAfter(int n);
