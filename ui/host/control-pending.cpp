// Control-type handlers whose behaviour later work of the dialog engine builds.
// Each placeholder names that work and does nothing (0) until it lands; the
// table rows and the dispatch already reach them.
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
// Placeholder for the push buttons' procedure (owner-drawn faces and captions):
// passes every message on.
LRESULT CALLBACK CtlButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return PassOn(window, message, wParam, lParam);
}

// Placeholders for the text, picture, button, check-box and radio-list types.
LRESULT CtlStaticRefresh(DriverContext*, DialogRecord*, ControlRecord*) { return 0; }
LRESULT CtlPictureClick(DriverContext*, DialogRecord*, ControlRecord*) { return 0; }
LRESULT CtlPictureRefresh(DriverContext*, DialogRecord*, ControlRecord*) { return 0; }
LRESULT CtlOptionPictureRefresh(DriverContext*, DialogRecord*, ControlRecord*) { return 0; }
LRESULT CtlButtonInit(DriverContext*, DialogRecord*, ControlRecord*) { return 0; }
LRESULT CtlCaptionButtonInit(DriverContext*, DialogRecord*, ControlRecord*) { return 0; }
LRESULT CtlButtonCommand(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM) { return 0; }
LRESULT CtlButtonDraw(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM) { return 0; }
LRESULT CtlCheckLinkClick(DriverContext*, DialogRecord*, ControlRecord*) { return 0; }
LRESULT CtlCheckRefresh(DriverContext*, DialogRecord*, ControlRecord*) { return 0; }
LRESULT CtlCheckCommand(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM) { return 0; }
LRESULT CtlRadioLinkClick(DriverContext*, DialogRecord*, ControlRecord*) { return 0; }
LRESULT CtlRadioRefresh(DriverContext*, DialogRecord*, ControlRecord*) { return 0; }
LRESULT CtlRadioCommand(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM) { return 0; }

// Placeholders for the list and combo types.
LRESULT CtlListInit(DriverContext*, DialogRecord*, ControlRecord*) { return 0; }
LRESULT CtlListSelectValue(DriverContext*, DialogRecord*, ControlRecord*) { return 0; }
LRESULT CtlListCommand(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM) { return 0; }
LRESULT CtlComboInit(DriverContext*, DialogRecord*, ControlRecord*) { return 0; }
LRESULT CtlSelectComboValue(DriverContext*, DialogRecord*, ControlRecord*) { return 0; }
LRESULT CtlComboCommand(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM) { return 0; }
LRESULT CtlOdListInit(DriverContext*, DialogRecord*, ControlRecord*) { return 0; }
LRESULT CtlOdListDraw(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM) { return 0; }
LRESULT CtlOdComboRefresh(DriverContext*, DialogRecord*, ControlRecord*) { return 0; }
LRESULT CtlOdComboDraw(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM) { return 0; }
LRESULT CtlCheckListDraw(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM) { return 0; }
LRESULT CtlPresetListInit(DriverContext*, DialogRecord*, ControlRecord*) { return 0; }
LRESULT CtlPresetListCommand(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM) { return 0; }
LRESULT CtlPresetListDraw(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM) { return 0; }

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
