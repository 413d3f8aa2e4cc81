// The common property-sheet library: its one entry runs the window model's
// common property-sheet host, so a sheet opened through the library is the one
// the platform drives and tests script.
#include <dlfcn.h>

#include "platform/base.h"
#include "platform/sheet.h"

namespace {

using HostFn = LONG (*)(HWND, PFNPROPSHEETUI, LPARAM, LPDWORD);

// The host has this entry's name, so it is looked up in the platform library
// itself (the library that holds SetLastError), which is already loaded; a
// plain reference to the name could mean this entry.
HostFn FindHost() {
  Dl_info where{};
  if (!dladdr(reinterpret_cast<void*>(&SetLastError), &where) || !where.dli_fname) return nullptr;
  void* platform = dlopen(where.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
  if (!platform) return nullptr;
  auto host = reinterpret_cast<HostFn>(dlsym(platform, "CommonPropertySheetUIW"));
  dlclose(platform);  // only the reference NOLOAD added
  return host;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) LONG CommonPropertySheetUIW(HWND owner, PFNPROPSHEETUI callback,
                                                                              LPARAM lParam, LPDWORD result) {
  HostFn host = FindHost();
  if (!host) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return ERR_CPSUI_GETLASTERROR;
  }
  return host(owner, callback, lParam, result);
}
