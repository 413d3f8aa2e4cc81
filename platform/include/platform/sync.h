// Critical sections, named mutexes across processes, and events.
//
// A CRITICAL_SECTION works from all-zero storage (a static one needs no
// InitializeCriticalSection; VX_CRITICAL_SECTION_INIT says so explicitly) and is
// re-entrant for its owning thread.
//
// Named mutexes are shared with other processes through lock files in
// $VOXT_ROOT/locks/ (mode 0660, never world-writable): an open-file-description record
// lock is taken when the owning thread's count goes from 0 to 1 and dropped when it
// returns to 0. Within the process, threads exclude each other and the owner may
// re-enter (a count). "Global\" and "Local\" name two namespaces; a name without a
// prefix is Local. ERROR_ALREADY_EXISTS reports an object that existed in this
// process or that another process holds at the time.
#pragma once

#include <pthread.h>

#include "platform/types.h"

typedef struct _SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;  // opaque here: the security functions own its layout
  BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *PSECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

typedef struct _RTL_CRITICAL_SECTION {
  pthread_mutex_t Lock;      // all-zero is a ready default mutex
  uint64_t OwningThread;     // id of the owner thread, 0 when free
  LONG RecursionCount;
  ULONG_PTR SpinCount;
} CRITICAL_SECTION, *LPCRITICAL_SECTION, *PCRITICAL_SECTION;

#define VX_CRITICAL_SECTION_INIT {PTHREAD_MUTEX_INITIALIZER, 0, 0, 0}

#define MUTEX_MODIFY_STATE 0x0001u
#define MUTEX_ALL_ACCESS 0x001F0001u
#define EVENT_MODIFY_STATE 0x0002u
#define EVENT_ALL_ACCESS 0x001F0003u

extern "C" {
VXAPI void InitializeCriticalSection(LPCRITICAL_SECTION cs);
VXAPI BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION cs, DWORD spinCount);
VXAPI void EnterCriticalSection(LPCRITICAL_SECTION cs);
VXAPI BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs);
// Leaving a section the thread does not own is ignored.
VXAPI void LeaveCriticalSection(LPCRITICAL_SECTION cs);
VXAPI void DeleteCriticalSection(LPCRITICAL_SECTION cs);

// A null name makes a mutex of this process only. With initialOwner the caller owns
// the mutex unless it already existed (ERROR_ALREADY_EXISTS). Names: at most
// MAX_PATH characters, no backslash after the namespace prefix (ERROR_INVALID_NAME).
VXAPI HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES sa, BOOL initialOwner, LPCWSTR name);
// Opens a mutex that exists in this process or has a lock file in the root;
// ERROR_FILE_NOT_FOUND otherwise.
VXAPI HANDLE OpenMutexW(DWORD access, BOOL inherit, LPCWSTR name);
// FALSE with ERROR_NOT_OWNER when the calling thread does not own the mutex.
VXAPI BOOL ReleaseMutex(HANDLE mutex);

// Events of this process (named ones are shared within it).
VXAPI HANDLE CreateEventW(LPSECURITY_ATTRIBUTES sa, BOOL manualReset, BOOL initialState, LPCWSTR name);
VXAPI BOOL SetEvent(HANDLE event);
VXAPI BOOL ResetEvent(HANDLE event);

// Mutex or event: WAIT_OBJECT_0, WAIT_TIMEOUT, or WAIT_FAILED (last error set).
VXAPI DWORD WaitForSingleObject(HANDLE h, DWORD ms);
}
