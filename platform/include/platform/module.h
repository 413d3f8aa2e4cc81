// Libraries: LoadLibraryW and friends on dlopen(RTLD_LOCAL).
//
// "X.dll" resolves to "X.so" beside the mapped path; a bare name is looked up in
// the folders of VxAddModuleSearchDir (the driver folder, the build's output
// folder), then the mapped system folder. LOAD_LIBRARY_AS_DATAFILE opens a data
// bundle that is read as data and never run.
#pragma once

#include "platform/types.h"

#define DONT_RESOLVE_DLL_REFERENCES 0x00000001
#define LOAD_LIBRARY_AS_DATAFILE 0x00000002
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008
#define LOAD_LIBRARY_AS_IMAGE_RESOURCE 0x00000020
#define LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE 0x00000040

extern "C" {
VXAPI HMODULE LoadLibraryW(LPCWSTR name);
VXAPI HMODULE LoadLibraryExW(LPCWSTR name, HANDLE reserved, DWORD flags);
VXAPI FARPROC GetProcAddress(HMODULE module, LPCSTR name);
VXAPI BOOL FreeLibrary(HMODULE module);
VXAPI HMODULE GetModuleHandleW(LPCWSTR name);
VXAPI DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);
}

// Adds a host folder searched for bare library names (first added, first searched).
VXAPI void VxAddModuleSearchDir(const char* hostDir);
// For a data-file module: its bytes (null for a code module).
VXAPI const BYTE* VxModuleData(HMODULE module, size_t* size);
