// Control-type handlers whose behaviour later work of the dialog engine builds.
// Each placeholder names that work and does nothing (0) until it lands; the
// table rows and the dispatch already reach them.
#include "core/settings/lists.h"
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

// Placeholders for the painting and preset work the control types call.
void PicDrawPicture(DriverContext*, DialogRecord*, ControlRecord*, HDC, const RECT*, uint16_t, uint32_t, int) {}
void PicDrawBitmap(DriverContext*, DialogRecord*, ControlRecord*, HDC, const RECT*, int, int, uint16_t, uint32_t, int) {}
void PreviewPaintControl(DriverContext*, DialogRecord*, ControlRecord*, HDC, const RECT*) {}
void UiShowTooltip(DriverContext*, ControlRecord*, HWND, int, int, int) {}
int PresetApplyByKey(DriverContext* ctx, const WCHAR* key) {
  PresetLoadByKey(ctx, key);
  return 1;
}
