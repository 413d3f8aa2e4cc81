// Per-control work of the dialog engine through the control-type table:
// initialising (with subclassing), refreshing, and routing commands and
// notifications; and the small message helpers the handlers share.
#pragma once

#include "core/model/context.h"
#include "platform/window.h"

// The module message hook is asked first (272); when it answers 1 nothing else
// happens. Otherwise a control with a window and a type whose row has a window
// procedure is subclassed once (the old procedure kept in oldWindowProc, the
// record in GWLP_USERDATA); then the type's init handler runs. Its result, or
// 0.
LRESULT CtlInitControl(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control);
// The module message hook with 15; unless it answers 1, the type's refresh
// handler. A control without a window takes its dialog's child of its
// identifier first.
LRESULT CtlRefreshControl(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control);
// The type's command handler (WM_COMMAND), or 0.
LRESULT CtlDispatchCommand(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, WPARAM wParam,
                           LPARAM lParam);
// The type's notify handler, or 0; WM_LBUTTONDOWN on a painted scroll bar is
// not passed.
LRESULT CtlDispatchNotify(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                          WPARAM wParam, LPARAM lParam);

// A dialog procedure's WM_COMMAND for a control: the module message hook (273)
// first; when it answers 0 and the command's low word is the control's
// identifier, the type's command handler. A non-zero answer posts WM_PAINT to
// the dialog.
LRESULT CtlRouteCommand(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, WPARAM wParam,
                        LPARAM lParam);
// A dialog procedure's notification for a control: 0 for a right click on the
// preset icon list or for a hidden control; else the module message hook,
// then CtlDispatchNotify. A non-zero answer posts WM_PAINT to the dialog except
// for WM_DRAWITEM, WM_CTLCOLORLISTBOX and WM_CTLCOLORSCROLLBAR.
LRESULT CtlRouteNotify(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                       WPARAM wParam, LPARAM lParam);

// Selects the entry of combo `controlId` whose item data is `value` and runs
// the command handler as for CBN_SELCHANGE. The entry's index; the entry count
// (nothing changed) when none matches; -1 without such a combo.
LRESULT CtlSelectComboByValue(DriverContext* ctx, DialogRecord* dialog, uint32_t controlId, LPARAM value);

// The last control of the dialog, searching from the end, whose window holds
// the screen point and which is not hidden; null when none.
ControlRecord* CtlHitTest(DialogRecord* dialog, int x, int y);
// The notification code of a WM_COMMAND.
inline UINT CtlGetNotifyCode(WPARAM wParam) { return HIWORD(wParam); }
// 1 when a scroll or trackbar message comes from the control's window.
inline int CtlIsMessageFor(WPARAM, LPARAM lParam, HWND window) {
  return window && lParam == reinterpret_cast<LPARAM>(window) ? 1 : 0;
}

// Hide state of a control's state word: 1 is hidden.
inline bool CtlIsHidden(const ControlRecord* control) { return control && (control->state & 3u) == 1u; }
