// Libraries: LoadLibraryW and friends on dlopen(RTLD_LOCAL).
//
// "X.dll" resolves to "X.so" beside the mapped path; a bare name is looked up in
// the folders of VxAddModuleSearchDir (the driver folder, the build's output
// folder), then the mapped system and Windows folders, then the folders of the
// process's PATH (GetEnvironmentVariableW). LOAD_LIBRARY_AS_DATAFILE opens a data
// bundle that is read as data and never run.
//
// A code library's own exported DllMain(module, reason, reserved) runs with
// DLL_PROCESS_ATTACH when it is first loaded (FALSE: it runs again with
// DLL_PROCESS_DETACH, the library is unloaded and the load fails with
// ERROR_DLL_INIT_FAILED) and with DLL_PROCESS_DETACH when the last reference
// goes. Loading and freeing code libraries is serialised, as under the system's
// loader lock.
#pragma once

#include "platform/types.h"


#define DONT_RESOLVE_DLL_REFERENCES 0x00000001
#define LOAD_LIBRARY_AS_DATAFILE 0x00000002
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008
#define LOAD_LIBRARY_AS_IMAGE_RESOURCE 0x00000020
#define LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE 0x00000040

// Module handles are numbers of our own table, never addresses. Loading the same file
// again returns the same handle with one more reference; FreeLibrary unloads at zero.
// A name with a path ("C:\...\X.dll") is mapped into the root; a bare name is
// looked up in the search folders, then "C:\Windows\System32", "C:\Windows" and
// each absolute folder of PATH, all mapped into the root. The file
// name matches without regard to case; "X.dll" (or "X") is looked for as "X.so"
// first, then as named. Failures: ERROR_MOD_NOT_FOUND (no such file, or it cannot be
// loaded), ERROR_BAD_EXE_FORMAT (not a shared object).
extern "C" {
VXAPI HMODULE LoadLibraryW(LPCWSTR name);
VXAPI HMODULE LoadLibraryA(LPCSTR name);
// LOAD_LIBRARY_AS_DATAFILE (_EXCLUSIVE) and LOAD_LIBRARY_AS_IMAGE_RESOURCE read the
// file into memory as a data bundle: it is never mapped as code, GetProcAddress on it
// fails, VxModuleData gives its bytes. Such modules are not found by GetModuleHandleW.
VXAPI HMODULE LoadLibraryExW(LPCWSTR name, HANDLE reserved, DWORD flags);
// By name only: a value below 0x10000 (an ordinal) fails with ERROR_PROC_NOT_FOUND.
VXAPI FARPROC GetProcAddress(HMODULE module, LPCSTR name);
VXAPI BOOL FreeLibrary(HMODULE module);
// Null: the main program. Otherwise a loaded code module by file name or path; no
// reference is added.
VXAPI HMODULE GetModuleHandleW(LPCWSTR name);
// The Windows-form path for a file under the root, the host path otherwise. A buffer
// too small receives the truncated, terminated path; the result is then `size` with
// ERROR_INSUFFICIENT_BUFFER. Otherwise the length without the terminator.
VXAPI DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);
}

// Adds a host folder searched for bare library names (first added, first searched).
VXAPI void VxAddModuleSearchDir(const char* hostDir);
// For a data-file module: its bytes (null for a code module).
VXAPI const BYTE* VxModuleData(HMODULE module, size_t* size);
