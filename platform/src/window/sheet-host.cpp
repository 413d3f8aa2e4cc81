// The common property-sheet host: a sheet callback is asked for its pages and
// its header, the sheet runs, and the callback is told it is gone.
#include <algorithm>

#include "sheet-internal.h"
#include "window-internal.h"

namespace vxwin {
namespace {

// Runs a property sheet for a callback that supplies its pages and header. Run registers a handle
// that leads to a HostState on its own stack, then calls the callback for INIT, GET_INFO_HEADER
// and DESTROY. Until the header has been answered, the callback can hand in page handles through
// Service, which looks the host up by handle and forwards to Serve. The gathered pages go to
// PropertySheetW, or are destroyed here when no sheet was run. The table of hosts is shared and
// locked, but the callback runs without the lock.
struct HostState {
  std::vector<HPROPSHEETPAGE> pages;
  bool adding = true;  // pages are taken until the sheet shows
};

// A std::string must not be built from a null pointer, so the null for an unknown reason becomes
// "?".
const char* ReasonName(WORD reason) {
  const char* name = VxSheetReasonName(reason);
  return name ? name : "?";
}

LONG Call(PFNPROPSHEETUI callback, PROPSHEETUI_INFO& info, WORD reason, LPARAM lParam) {
  info.Reason = reason;
  LONG r = callback(&info, lParam);
  SheetLogAdd(std::string("host ") + ReasonName(reason) + " -> " + std::to_string(r));
  return r;
}

LONG_PTR Serve(HostState& h, UINT function, LPARAM lParam1, LPARAM lParam2) {
  switch (function) {
    case CPSFUNC_ADD_HPROPSHEETPAGE: {
      auto page = reinterpret_cast<HPROPSHEETPAGE>(lParam1);
      // PropertySheetW takes each handle out of the page table, so a handle listed twice would be
      // unknown the second time and make it refuse the whole sheet.
      bool taken = std::find(h.pages.begin(), h.pages.end(), page) != h.pages.end();
      if (!h.adding || taken || !PageIsLive(page)) {
        SheetLogAdd("host ADD_HPROPSHEETPAGE refused");
        return 0;
      }
      h.pages.push_back(page);
      SheetLogAdd("host ADD_HPROPSHEETPAGE page " + std::to_string(h.pages.size() - 1));
      return static_cast<LONG_PTR>(reinterpret_cast<uintptr_t>(page));
    }
    case CPSFUNC_SET_RESULT: SheetLogAdd("host SET_RESULT " + std::to_string(lParam2)); return 1;
  }
  SheetLogAdd("host function " + std::to_string(function) + " not offered");
  return 0;
}

LONG_PTR CALLBACK Service(HANDLE host, UINT function, LPARAM lParam1, LPARAM lParam2) {
  std::function<LONG_PTR(UINT, LPARAM, LPARAM)> serve;
  try {
    SheetLock lock(S().lock);
    auto it = S().hosts.find(host ? reinterpret_cast<uintptr_t>(host) : 0);
    if (it == S().hosts.end()) return -1;
    // Copied so that the lock is released before the function runs.
    serve = it->second;
  } catch (...) {
    return 0;
  }
  return serve(function, lParam1, lParam2);
}

LONG Run(HWND owner, PFNPROPSHEETUI callback, LPARAM lParam, LPDWORD result) {
  if (!callback) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return ERR_CPSUI_GETLASTERROR;
  }
  if (owner && !IsWindow(owner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return ERR_CPSUI_GETLASTERROR;
  }
  HostState h;
  uintptr_t handle;
  {
    SheetLock lock(S().lock);
    handle = S().nextHost++;
    S().hosts[handle] = [&h](UINT f, LPARAM a, LPARAM b) { return Serve(h, f, a, b); };
  }
  // Declared after h and so destroyed before it: the table entry that refers to h is gone first,
  // on a return as on an exception.
  struct Unregister {
    uintptr_t handle;
    ~Unregister() {
      SheetLock lock(S().lock);
      S().hosts.erase(handle);
    }
  } unregister{handle};

  PROPSHEETUI_INFO info{};
  info.cbSize = sizeof info;
  info.Version = PROPSHEETUI_INFO_VERSION;
  info.Flags = PSUIINFO_UNICODE;
  info.hComPropSheet = reinterpret_cast<HANDLE>(handle);
  info.pfnComPropSheet = Service;
  info.lParamInit = lParam;
  LONG answer = CPSUI_CANCEL;
  bool shown = false;
  if (Call(callback, info, PROPSHEETUI_REASON_INIT, lParam) >= 1) {
    PROPSHEETUI_INFO_HEADER header{};
    header.cbSize = sizeof header;
    header.hWndParent = owner;
    if (Call(callback, info, PROPSHEETUI_REASON_GET_INFO_HEADER, reinterpret_cast<LPARAM>(&header)) >= 1) {
      // The header below points into h.pages, and a page added while the sheet runs could move
      // that storage.
      h.adding = false;
      PROPSHEETHEADERW sheet{};
      sheet.dwSize = sizeof sheet;
      sheet.dwFlags = ((header.Flags & PSUIHDRF_NOAPPLYNOW) ? PSH_NOAPPLYNOW : 0) |
                      ((header.Flags & PSUIHDRF_PROPTITLE) ? PSH_PROPTITLE : 0);
      sheet.hwndParent = header.hWndParent && IsWindow(header.hWndParent) ? header.hWndParent : owner;
      sheet.hInstance = header.hInst;
      sheet.pszCaption = header.pTitle;
      sheet.nPages = static_cast<UINT>(h.pages.size());
      sheet.phpage = h.pages.data();
      SheetLogAdd("host sheet flags " + std::to_string(header.Flags) + " icon " + std::to_string(header.IconID));
      INT_PTR r = PropertySheetW(&sheet);
      shown = true;
      answer = r < 0 ? ERR_CPSUI_GETLASTERROR : CPSUI_OK;
    }
  }
  // A sheet that was run has had the handles; otherwise they still belong to this host.
  if (!shown)
    for (HPROPSHEETPAGE page : h.pages) DestroyPropertySheetPage(page);
  // Sent even when INIT was refused. The result is read afterwards, so the callback may still set
  // it here.
  Call(callback, info, PROPSHEETUI_REASON_DESTROY, shown ? 1 : 0);
  if (result) *result = static_cast<DWORD>(info.Result);
  return answer;
}

}  // namespace
}  // namespace vxwin

extern "C" LONG CommonPropertySheetUIW(HWND owner, PFNPROPSHEETUI callback, LPARAM lParam, LPDWORD result) {
  try {
    return vxwin::Run(owner, callback, lParam, result);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return ERR_CPSUI_ALLOCMEM_FAILED;
  }
}

const char* VxSheetReasonName(WORD reason) {
  switch (reason) {
    case PROPSHEETUI_REASON_INIT: return "INIT";
    case PROPSHEETUI_REASON_GET_INFO_HEADER: return "GET_INFO_HEADER";
    case PROPSHEETUI_REASON_DESTROY: return "DESTROY";
    case PROPSHEETUI_REASON_SET_RESULT: return "SET_RESULT";
    case PROPSHEETUI_REASON_GET_ICON: return "GET_ICON";
  }
  return nullptr;
}
