// The subclass procedure of every control: character and paste filters, arrow
// stepping, auto-repeat, cursors and hover, picture clicks and painting.
#include "ui/host/control-edit.h"

#include "ui/host/control-types.h"

namespace {

// The subclassed window's own procedure, as CtlInitControl kept it.
LRESULT PassOn(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto* control = reinterpret_cast<const ControlRecord*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (control && control->oldWindowProc)
    return CallWindowProcW(reinterpret_cast<WNDPROC>(control->oldWindowProc), window, message, wParam, lParam);
  return DefWindowProcW(window, message, wParam, lParam);
}

constexpr TrayAreaRow kNoAreas[] = {{{0, 0, 0, 0}, 0, 0, 0, 0, {}}};

}  // namespace

// Placeholders until the subclass procedure lands: every message passes on.
LRESULT CALLBACK CtlSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return PassOn(window, message, wParam, lParam);
}
LRESULT CtlPictureClick(DriverContext*, DialogRecord*, ControlRecord*) { return 0; }
int CtlNumericCharAllowed(DriverContext*, WCHAR) { return 0; }
const TrayAreaRow* PicSourceTrayAreas() { return kNoAreas; }
const TrayAreaRow* PicOutputTrayAreas() { return kNoAreas; }
const TrayAreaRow* PicHitTrayArea(DriverContext*, RECT*, POINT, const TrayAreaRow*) { return nullptr; }
