// FindWindowW over the top-level windows of the model.
#include "platform/base.h"
#include "platform/window-test.h"
#include "platform/window.h"

extern "C" {

// Returns the first top-level window, in VxWinTopWindows order, whose class name and title match
// regardless of case; a null argument matches everything, and no match or an exception gives null.
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
  try {
    for (HWND w : VxWinTopWindows()) {
      WCHAR text[256] = {};
      if (className) {
        GetClassNameW(w, text, 256);
        if (lstrcmpiW(text, className) != 0) continue;
      }
      if (windowName) {
        text[0] = 0;
        GetWindowTextW(w, text, 256);
        if (lstrcmpiW(text, windowName) != 0) continue;
      }
      return w;
    }
  } catch (...) {
  }
  return nullptr;
}

}  // extern "C"
