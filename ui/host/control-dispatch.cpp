/*
 * Runs a control's work in two layers: the module message hook sees a message first, and the
 * handlers of the control's type follow unless the hook's answer stops them. The route functions
 * take what a dialog procedure receives and end in the dispatch functions, which can also be
 * called directly to bypass the hook. The layers share the control record, whose window must be
 * set before initialising if the control is to be subclassed.
 */
#include "ui/host/control-dispatch.h"

#include "core/model/dialog-find.h"
#include "ui/host/control-types.h"
#include "ui/host/module-hook.h"

namespace {

constexpr uint16_t kControlPresetIconList = 2001;

// Subclasses the control's window once: the record and the old procedure are
// in place before the new procedure can see a message.
void Subclass(ControlRecord* control, WNDPROC proc) {
  // A non-zero oldWindowProc marks the control as subclassed; a second pass would record the new
  // procedure as its own predecessor.
  if (!proc || control->oldWindowProc || !control->window) return;
  const LONG_PTR old = GetWindowLongPtrW(control->window, GWLP_WNDPROC);
  if (!old) return;
  control->oldWindowProc = old;
  SetWindowLongPtrW(control->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
  // The call returns the previous procedure, known to be non-zero here, so zero means failure;
  // clearing the field lets a later initialisation try again.
  if (!SetWindowLongPtrW(control->window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)))
    control->oldWindowProc = 0;
}

void RepaintDialog(const DialogRecord* dialog) {
  // Posted, not sent, so the dialog handles it only after the current handler has returned.
  if (dialog && dialog->window) PostMessageW(dialog->window, WM_PAINT, 0, 0);
}

}  // namespace

LRESULT CtlInitControl(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control) {
  if (!control) return 0;
  if (ModDispatchWindowMessage(ctx, dialog, control, WM_INITDIALOG, 0, 0) == 1) return 0;
  const ControlTypeEntry* type = CtlFindType(control->type);
  if (!type) return 0;
  Subclass(control, type->windowProc);
  return type->init ? type->init(ctx, dialog, control) : 0;
}

LRESULT CtlRefreshControl(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control) {
  if (!control) return 0;
  // Done before the hook runs, so the hook already sees the window; a failed lookup is repeated at
  // the next refresh.
  if (!control->window && dialog && dialog->window) control->window = GetDlgItem(dialog->window, control->controlId);
  if (ModDispatchWindowMessage(ctx, dialog, control, WM_PAINT, 0, 0) == 1) return 0;
  const ControlTypeEntry* type = CtlFindType(control->type);
  return type && type->refresh ? type->refresh(ctx, dialog, control) : 0;
}

LRESULT CtlDispatchCommand(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, WPARAM wParam,
                           LPARAM lParam) {
  const ControlTypeEntry* type = control ? CtlFindType(control->type) : nullptr;
  return type && type->command ? type->command(ctx, dialog, control, WM_COMMAND, wParam, lParam) : 0;
}

LRESULT CtlDispatchNotify(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                          WPARAM wParam, LPARAM lParam) {
  if (!control || (message == WM_LBUTTONDOWN && control->type == kCtlTypePaintedScroll)) return 0;
  const ControlTypeEntry* type = CtlFindType(control->type);
  return type && type->notify ? type->notify(ctx, dialog, control, message, wParam, lParam) : 0;
}

LRESULT CtlRouteCommand(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, WPARAM wParam,
                        LPARAM lParam) {
  if (!control) return 0;
  // Any non-zero answer keeps the type handler out and becomes the result: a 2 ends the routing
  // here, while in CtlInitControl only 1 does.
  LRESULT r = ModDispatchWindowMessage(ctx, dialog, control, WM_COMMAND, wParam, lParam);
  if (r == 0 && LOWORD(wParam) == control->controlId) r = CtlDispatchCommand(ctx, dialog, control, wParam, lParam);
  if (r) RepaintDialog(dialog);
  return r;
}

LRESULT CtlRouteNotify(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                       WPARAM wParam, LPARAM lParam) {
  if (!control || CtlIsHidden(control)) return 0;
  if (message == WM_RBUTTONDOWN && control->controlId == kControlPresetIconList) return 0;
  LRESULT r = ModDispatchWindowMessage(ctx, dialog, control, message, wParam, lParam);
  if (r == 0) r = CtlDispatchNotify(ctx, dialog, control, message, wParam, lParam);
  // These messages arise during painting, so a repaint posted for them could trigger the next one
  // endlessly.
  if (r && message != WM_DRAWITEM && message != WM_CTLCOLORLISTBOX && message != WM_CTLCOLORSCROLLBAR)
    RepaintDialog(dialog);
  return r;
}

LRESULT CtlSelectComboByValue(DriverContext* ctx, DialogRecord* dialog, uint32_t controlId, LPARAM value) {
  auto* control = const_cast<ControlRecord*>(dialog ? CtxFindControlById(ctx, dialog, controlId) : nullptr);
  HWND window = control ? control->window : nullptr;
  if (!window && control && dialog->window) window = GetDlgItem(dialog->window, control->controlId);
  if (!window) return -1;
  const LRESULT count = SendMessageW(window, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    if (SendMessageW(window, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) != value) continue;
    SendMessageW(window, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
    // CB_SETCURSEL sends no CBN_SELCHANGE itself, so the handler is called directly; the
    // identifier word is 0, which CtlRouteCommand would normally reject.
    CtlDispatchCommand(ctx, dialog, control, MAKEWPARAM(0, CBN_SELCHANGE), reinterpret_cast<LPARAM>(window));
    return i;
  }
  // With 5 entries a match gives 0 to 4 and no match gives 5; a failed count becomes 0, keeping -1
  // for a missing combo.
  return count < 0 ? 0 : count;
}

ControlRecord* CtlHitTest(DialogRecord* dialog, int x, int y) {
  if (!dialog || !dialog->controls) return nullptr;
  auto* controls = const_cast<ControlRecord*>(dialog->controls);
  const POINT point{x, y};
  // Where rows 2 and 7 overlap, row 7 wins. PtInRect leaves out the right and bottom edges.
  for (int i = dialog->controlCount - 1; i >= 0; --i) {
    ControlRecord* c = &controls[i];
    RECT r{};
    if (c->window && !CtlIsHidden(c) && GetWindowRect(c->window, &r) && PtInRect(&r, point)) return c;
  }
  return nullptr;
}
