// Control-type handlers whose behaviour later work of the dialog engine builds.
// Each placeholder names that work and does nothing (0) until it lands; the
// table rows and the dispatch already reach them.
#include "ui/host/control-pending.h"
#include "ui/host/control-types.h"

namespace {

// The subclassed window's own procedure, as CtlInitControl kept it.
LRESULT PassOn(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto* control = reinterpret_cast<const ControlRecord*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (control && control->oldWindowProc)
    return CallWindowProcW(reinterpret_cast<WNDPROC>(control->oldWindowProc), window, message, wParam, lParam);
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

// Placeholder for the control subclass procedure (character filters, key
// stepping, auto-repeat, cursors, picture painting): passes every message on.
LRESULT CALLBACK CtlSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return PassOn(window, message, wParam, lParam);
}
// Placeholder for stepping a picture's linked setting to its next shown option.
LRESULT CtlPictureClick(DriverContext*, DialogRecord*, ControlRecord*) { return 0; }

// Placeholders for the text and numeric edit types.
LRESULT CtlTextEditInit(DriverContext*, DialogRecord*, ControlRecord*) { return 0; }
LRESULT CtlTextEditRefresh(DriverContext*, DialogRecord*, ControlRecord*) { return 0; }
LRESULT CtlTextEditCommand(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM) { return 0; }
LRESULT CtlNumEditInit(DriverContext*, DialogRecord*, ControlRecord*) { return 0; }
LRESULT CtlNumEditRefresh(DriverContext*, DialogRecord*, ControlRecord*) { return 0; }
LRESULT CtlNumEditCommand(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM) { return 0; }
LRESULT CtlNumEditKillFocus(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM) { return 0; }

// Placeholders for the spin, scroll-bar, trackbar, tab and tree types.
LRESULT CtlSpinInit(DriverContext*, DialogRecord*, ControlRecord*) { return 0; }
LRESULT CtlSpinRefresh(DriverContext*, DialogRecord*, ControlRecord*) { return 0; }
LRESULT CtlSpinScroll(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM) { return 0; }
LRESULT CtlScrollInit(DriverContext*, DialogRecord*, ControlRecord*) { return 0; }
LRESULT CtlScrollRefresh(DriverContext*, DialogRecord*, ControlRecord*) { return 0; }
LRESULT CtlPaintedScrollRefresh(DriverContext*, DialogRecord*, ControlRecord*) { return 0; }
LRESULT CtlScrollNotify(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM) { return 0; }
LRESULT CtlTrackbarInit(DriverContext*, DialogRecord*, ControlRecord*) { return 0; }
LRESULT CtlTrackbarRefresh(DriverContext*, DialogRecord*, ControlRecord*) { return 0; }
LRESULT CtlTrackbarScroll(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM) { return 0; }
LRESULT CtlTabInit(DriverContext*, DialogRecord*, ControlRecord*) { return 0; }
LRESULT CtlTabNotify(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM) { return 0; }
LRESULT CtlTreeInit(DriverContext*, DialogRecord*, ControlRecord*) { return 0; }
LRESULT CtlTreeNotify(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM) { return 0; }

// Placeholders for the painting work the control types call.
int UiPaintButtonFace(DriverContext*, DialogRecord*, ControlRecord*, HWND, HDC, const RECT*, int, int, int) { return 0; }
void PicDrawPicture(DriverContext*, DialogRecord*, ControlRecord*, HDC, const RECT*, uint16_t, uint32_t, int) {}
void PicDrawBitmap(DriverContext*, DialogRecord*, ControlRecord*, HDC, const RECT*, int, int, uint16_t, uint32_t, int) {}
void PreviewPaintControl(DriverContext*, DialogRecord*, ControlRecord*, HDC, const RECT*) {}
void UiShowTooltip(DriverContext*, ControlRecord*, HWND, int, int, int) {}
