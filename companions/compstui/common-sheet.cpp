// The common property-sheet library: its one entry runs the window model's
// common property-sheet host, so a sheet opened through the library is the one
// the platform drives and tests script.
#include <dlfcn.h>

#include "platform/base.h"
#include "platform/sheet.h"

extern "C" __attribute__((visibility("default"))) LONG CommonPropertySheetUIW(HWND owner, PFNPROPSHEETUI callback,
                                                                              LPARAM lParam, LPDWORD result) {
  // The host has this entry's name: it is the next definition after this one.
  using HostFn = LONG (*)(HWND, PFNPROPSHEETUI, LPARAM, LPDWORD);
  auto host = reinterpret_cast<HostFn>(dlsym(RTLD_NEXT, "CommonPropertySheetUIW"));
  if (!host || host == &CommonPropertySheetUIW) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return ERR_CPSUI_GETLASTERROR;
  }
  return host(owner, callback, lParam, result);
}
