// Secrets at rest: CryptProtectData / CryptUnprotectData.
//
// A blob is sealed with a key only the current user can read: 32 random bytes in
// $VOXT_ROOT/users/<user>/secret.key (mode 0600; a key file that others may read
// is refused). CRYPTPROTECT_LOCAL_MACHINE uses the root's machine key instead.
// Optional entropy is mixed into the key, so the same entropy must be given to
// unprotect. The description travels sealed inside the blob. A blob that was
// altered, or entropy that differs, fails with ERROR_INVALID_DATA. Output
// buffers are allocated with LocalAlloc; free them with LocalFree.
#pragma once

#include <string>

#include "platform/types.h"

typedef struct _CRYPTOAPI_BLOB {
  DWORD cbData;
  BYTE* pbData;
} DATA_BLOB, *PDATA_BLOB;

typedef struct _CRYPTPROTECT_PROMPTSTRUCT {
  DWORD cbSize;
  DWORD dwPromptFlags;
  void* hwndApp;
  LPCWSTR szPrompt;
} CRYPTPROTECT_PROMPTSTRUCT, *PCRYPTPROTECT_PROMPTSTRUCT;

#define CRYPTPROTECT_UI_FORBIDDEN 0x1
#define CRYPTPROTECT_LOCAL_MACHINE 0x4
#define CRYPTPROTECT_AUDIT 0x10

extern "C" {
VXAPI BOOL CryptProtectData(DATA_BLOB* pDataIn, LPCWSTR szDataDescr, DATA_BLOB* pOptionalEntropy, PVOID pvReserved,
                            CRYPTPROTECT_PROMPTSTRUCT* pPromptStruct, DWORD dwFlags, DATA_BLOB* pDataOut);
// *ppszDataDescr (when asked for) receives the description, LocalAlloc'ed.
VXAPI BOOL CryptUnprotectData(DATA_BLOB* pDataIn, LPWSTR* ppszDataDescr, DATA_BLOB* pOptionalEntropy,
                              PVOID pvReserved, CRYPTPROTECT_PROMPTSTRUCT* pPromptStruct, DWORD dwFlags,
                              DATA_BLOB* pDataOut);
}

// Why this thread's key file was last refused or could not be made, in words
// ("the key file PATH has mode 0644, ..."); empty when none was since the clear.
VXAPI std::string VxKeyFileProblem();
VXAPI void VxKeyFileProblemClear();
// Looks at the current user's key file without using or making it: the words
// of what stands in the way of sealing with it (the same as VxKeyFileProblem
// would say), or empty when it is usable or not made yet. The thread's last
// error and key-file problem are left as they were.
VXAPI std::string VxKeyFileCheck();
