// The visual-styles library's entry for one window: the window model draws
// without visual styles, so switching them for a window only records the call.
#include <string>

#include "platform/base.h"
#include "platform/window-test.h"
#include "platform/window.h"

extern "C" __attribute__((visibility("default"))) HRESULT SetWindowTheme(HWND window, LPCWSTR appName,
                                                                         LPCWSTR idList) {
  if (!IsWindow(window)) return E_INVALIDARG;
  const auto text = [](LPCWSTR s) { return s ? "\"" + VxWideToUtf8(s) + "\"" : std::string("null"); };
  try {
    VxWinLogAdd("SetWindowTheme control " + std::to_string(GetDlgCtrlID(window)) + " " + text(appName) + " " +
                text(idList));
  } catch (...) {
    // The record is lost without memory; the call still succeeds.
  }
  return S_OK;
}
