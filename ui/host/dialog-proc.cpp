// The dialog procedure of every page and modal dialog: initialisation,
// relayout, the message table and the per-control routing. Commands and the
// sheet's apply are in dialog-commands.cpp.
#include "ui/host/dialog-proc.h"

#include <algorithm>

#include "core/model/item.h"
#include "core/model/module-events.h"
#include "core/model/res-strings.h"
#include "core/model/sys-services.h"
#include "core/settings/modules.h"
#include "core/settings/paths.h"
#include "core/settings/helpers.h"
#include "core/settings/lists.h"
#include "platform/base.h"
#include "ui/host/binding.h"
#include "ui/host/control-dispatch.h"
#include "ui/host/control-state.h"
#include "ui/host/dialog-proc-internal.h"
#include "ui/host/help-tooltip.h"
#include "ui/host/module-hook.h"
#include "ui/host/pictures.h"
#include "core/model/context.h"
#include "platform/window.h"
#include "platform/types.h"
#include "ui/setup/batch-install.h"
#include "ui/setup/default-lists.h"
#include "ui/setup/driver-setup.h"
#include "ui/setup/readiness.h"
#include "ui/setup/shared-dir.h"
#include "ui/jobinfo/job-info.h"
#include "ui/setup/scenario-export.h"
#include "ui/setup/server-sync.h"
#include "ui/setup/install-defaults.h"
#include "ui/setup/device-info.h"
#include "ui/jobinfo/user-code-provider.h"
#include "ui/host/ui-paths.h"
#include "ui/setup/printer-data.h"
#include "ui/host/sheet-state.h"
#include "ui/host/value-change.h"

namespace dlg {

// Turns window messages into work on the context's dialog and control records. A property page
// enters through PageDlgProc, which unpacks its context and hands over to DlgProc; DlgProc finds
// the records of the window, offers the message to the modules, and then handles it or routes it
// to the controls. Start-up has two stages: OnInitDialog binds the controls with the window
// disabled and posts kDlgMsgRelayout, and DlgRelayout then fits the children, enables the window
// and refreshes it. The context pointer is kept in DWLP_USER from WM_INITDIALOG on, so earlier
// messages find no context.
DialogRecord* FindDialog(DriverContext* ctx, uint32_t dialogId) {
  int count = 0;
  DialogRecord* rows = UiDialogRows(ctx, &count);
  for (int i = 0; rows && i < count; ++i)
    if (rows[i].dialogId == dialogId) return &rows[i];
  return nullptr;
}

// The first match in table order wins, so a second record with the same identifier is not found
// this way.
ControlRecord* FindControl(DialogRecord* dialog, uint32_t controlId) {
  ControlRecord* controls = UiControls(dialog);
  for (int i = 0; controls && i < dialog->controlCount; ++i)
    if (controls[i].controlId == controlId) return &controls[i];
  return nullptr;
}

void RefreshPage(const Call& call, bool full) {
  // Closing a dialog nulls its window, which makes a late refresh harmless.
  if (call.dialog && call.dialog->window) PageRefreshControls(call.ctx, call.dialog, full ? 1 : 0);
}

int CheckNode(const Call& call, ModelNode* node) {
  // A throwaway record with nothing but the node filled in: no window, identifier or flags, so the
  // rules run without a real control behind them.
  ControlRecord blank{};
  blank.node = node;
  return CtlApplyValue(call.ctx, call.dialog, &blank, 0, 0);
}

void HideTooltip(const Call& call) { UiHideTooltip(call.ctx, call.window); }

void ShowDialogHelp(const Call& call) { UiShowPageHelp(call.window); }
void ShowControlHelp(const Call& call, ControlRecord* control, UINT message) {
  if (control && control->window) UiShowHelp(call.window, control->window, message);
}

}  // namespace dlg

using namespace dlg;

namespace {

// Top-level window classes of a drawing host that subclasses the controls of
// the dialogs it opens, which then no longer behave as their classes do.
constexpr const WCHAR* kSubclassingHostClasses[] = {u"DrawHostFrame 8.0", u"DrawHostFrame 9.0"};
// Room for 47 characters and the terminator. A longer class name comes back cut short, is not
// found as a class, and its window is left alone.
constexpr int kClassNameChars = 48;

}  // namespace

// DlgUndoHostSubclassing: only while such a host runs; each direct child gets
// its registered class's procedure back.
void DlgUndoHostSubclassing(HWND window) {
  if (!window) return;
  bool hosted = false;
  for (const WCHAR* cls : kSubclassingHostClasses) hosted = hosted || FindWindowW(cls, nullptr) != nullptr;
  if (!hosted) return;
  for (HWND child = GetTopWindow(window); child; child = GetWindow(child, GW_HWNDNEXT)) {
    WCHAR name[kClassNameChars] = {};
    WNDCLASSEXW cls{};
    cls.cbSize = sizeof cls;
    // With a null instance the lookup covers the system's classes. A child of a class not found
    // there keeps the procedure it has.
    if (GetClassNameW(child, name, kClassNameChars) <= 0 || !GetClassInfoExW(nullptr, name, &cls) || !cls.lpfnWndProc)
      continue;
    // This drops whatever subclassing the child has at that moment, the program's own included.
    // OnInitDialog therefore calls it before CtlInitControl sets up the controls.
    SetWindowLongPtrW(child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(cls.lpfnWndProc));
  }
}

namespace {

constexpr int kRelayoutMargin = 3;
constexpr UINT kStringSaveNew = 372;
constexpr UINT kStringSaveOver = 373;
constexpr UINT kStringHelpMenu = 13775;
constexpr uint32_t kOkWidenNum = 4, kOkWidenDen = 3;

// The rectangle in the parent's client coordinates, the ones MoveWindow takes for a child. It is
// mapped as two points, the top left and the bottom right corner.
RECT ChildRect(HWND parent, HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The direct children of a window, in z-order.
template <class F>
void ForEachChild(HWND window, F f) {
  for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) f(c);
}

// Matches by handle, or by identifier for a record that has no window yet. DlgRelayout uses it to
// tell the bound controls from plain children such as labels.
bool IsControlWindow(DialogRecord* dialog, HWND window) {
  ControlRecord* controls = UiControls(dialog);
  for (int i = 0; controls && i < dialog->controlCount; ++i)
    if (controls[i].window == window || (!controls[i].window && GetDlgCtrlID(window) == controls[i].controlId))
      return true;
  return false;
}

void LoadText(DriverContext* ctx, UINT id, WCHAR (&text)[128]) {
  // Emptied first, so a load that writes nothing gives an empty text and not stray memory.
  text[0] = 0;
  ResLoadString(ctx, id, text, 128, 0);
}

// Step 2 of the page start-up: the parent sheet's OK button in the preset save
// modes (change bits 31 and 30).
void AdaptSheetOk(DriverContext* ctx, HWND page) {
  const uint32_t bits = ctx->work->changeFlags & (kChangeSaveNew | kChangeSaveOver);
  HWND sheet = GetParent(page);
  HWND ok = sheet ? GetDlgItem(sheet, IDOK) : nullptr;
  // This also stops the later pages of a sheet: the first page has used up the mode bits and given
  // the OK button another identifier.
  if (!bits || !ok) return;
  RECT okRect = ChildRect(sheet, ok);
  // Widens the button by a third to the left, its right edge fixed, to make room for the longer
  // text. A button from 200 to 275 is 75 wide, becomes 100 wide, and then runs from 175 to 275.
  const int width = MulDiv(okRect.right - okRect.left, kOkWidenNum, kOkWidenDen);
  const int height = okRect.bottom - okRect.top;
  okRect.left = okRect.right - width;
  MoveWindow(ok, okRect.left, okRect.top, width, height, TRUE);
  WCHAR text[128];
  HWND cancel = GetDlgItem(sheet, IDCANCEL);
  if (bits == (kChangeSaveNew | kChangeSaveOver) && cancel) {
    const RECT cancelRect = ChildRect(sheet, cancel);
    LoadText(ctx, kStringSaveNew, text);
    // The default-button style is left out, so OK stays the only default button.
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(ok, GWL_STYLE) & ~BS_DEFPUSHBUTTON);
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(ok, GWL_EXSTYLE));
    // The left edge lies as far before OK's as Cancel's lies after it, which repeats the gap
    // between those two. With OK at 175 and Cancel at 281 it is 350 - 281 = 69; at a width of 100
    // the button ends at 169, 6 short of OK.
    HWND extra = CreateWindowExW(exStyle, u"BUTTON", text, style, 2 * okRect.left - cancelRect.left, cancelRect.top,
                                 width, height, sheet, reinterpret_cast<HMENU>(uintptr_t{kDlgCmdSavePresetNew}),
                                 nullptr, nullptr);
    if (extra) {
      // The new button takes over OK's window procedure and user data, so it behaves as OK does
      // under any subclassing the sheet has put on it.
      SetWindowLongPtrW(extra, GWLP_WNDPROC, GetWindowLongPtrW(ok, GWLP_WNDPROC));
      SetWindowLongPtrW(extra, GWLP_USERDATA, GetWindowLongPtrW(ok, GWLP_USERDATA));
      SendMessageW(extra, WM_SETFONT, static_cast<WPARAM>(SendMessageW(ok, WM_GETFONT, 0, 0)), TRUE);
    }
    // Saving as new now belongs to the extra button. With this bit gone, the choice below falls to
    // the overwrite branch for OK.
    ctx->work->changeFlags &= ~kChangeSaveNew;
  }
  if (ctx->work->changeFlags & kChangeSaveNew) {
    LoadText(ctx, kStringSaveNew, text);
    SetWindowTextW(ok, text);
    // OnApply looks for the overwrite identifier in the sheet to decide which save to post, so the
    // identifier matters as much as the text.
    SetWindowLongPtrW(ok, GWLP_ID, kDlgCmdSavePresetNew);
    ctx->work->changeFlags &= ~kChangeSaveNew;
  } else if (ctx->work->changeFlags & kChangeSaveOver) {
    LoadText(ctx, kStringSaveOver, text);
    SetWindowTextW(ok, text);
    SetWindowLongPtrW(ok, GWLP_ID, kDlgCmdSavePresetOver);
    ctx->work->changeFlags &= ~kChangeSaveOver;
  }
  // From here on, an apply of this sheet saves the preset first; SavePreset clears the bit once
  // that has worked.
  ctx->work->changeFlags |= kChangeSaveOnApply;
  DlgUndoHostSubclassing(sheet);
}

// The procedure's WM_INITDIALOG once the record is known.
INT_PTR OnInitDialog(const Call& call) {
  HWND w = call.window;
  // The menu belongs to the sheet state, so the first page that needs it creates it and the others
  // share it.
  if (call.sheet && !call.sheet->helpMenu && UiHelpIsHtml(call.ctx)) {
    WCHAR text[128];
    LoadText(call.ctx, kStringHelpMenu, text);
    call.sheet->helpMenu = CreatePopupMenu();
    if (call.sheet->helpMenu) AppendMenuW(call.sheet->helpMenu, MF_STRING, kDlgCmdHelpMenu, text);
  }
  // Held at 1 until DlgRelayout sets it back to 0, as long as the controls are only half set up.
  if (call.sheet) call.sheet->refreshOff = 1;
  // DlgRelayout enables the window again. If its message never arrived, the dialog would stay dead
  // to input.
  EnableWindow(w, FALSE);
  if (SysIsVistaOrLater())
    SetWindowLongPtrW(w, GWL_EXSTYLE, GetWindowLongPtrW(w, GWL_EXSTYLE) & ~static_cast<LONG_PTR>(WS_EX_CONTEXTHELP));
  if (GetWindowTextLengthW(w) == 0) {
    const WCHAR* printer = SysGetPrinterName(call.ctx);
    if (printer) SetWindowTextW(w, printer);
  }
  DlgBindAll(call.ctx, call.dialog);
  DlgUndoHostSubclassing(w);
  ControlRecord* controls = UiControls(call.dialog);
  for (int i = 0; controls && i < call.dialog->controlCount; ++i) {
    ControlRecord* c = &controls[i];
    c->window = GetDlgItem(w, c->controlId);
    // Control records are reused when a dialog opens again, so a procedure saved from the earlier
    // window must not survive.
    c->oldWindowProc = 0;
    CtlInitControl(call.ctx, call.dialog, c);
  }
  // Posted, not called, so the layout runs after WM_INITDIALOG has returned.
  PostMessageW(w, kDlgMsgRelayout, 0, 0);
  return TRUE;
}

// The per-control notify loop.
INT_PTR NotifyControls(const Call& call, UINT message, WPARAM wParam, LPARAM lParam) {
  // The records these messages carry are read by the types: none, no routing.
  if (!lParam && (message == WM_NOTIFY || message == WM_DRAWITEM || message == WM_MEASUREITEM)) return FALSE;
  ControlRecord* controls = UiControls(call.dialog);
  const bool byId = message == WM_MEASUREITEM || message == WM_DRAWITEM;
  for (int i = 0; controls && i < call.dialog->controlCount; ++i) {
    ControlRecord* c = &controls[i];
    // WM_MEASUREITEM can come while the controls are being created, before any handle is recorded,
    // so it is matched by identifier alone.
    if (!c->window && message != WM_MEASUREITEM) continue;
    if (byId && c->controlId != LOWORD(wParam)) continue;
    if (!CtlRouteNotify(call.ctx, call.dialog, c, message, wParam, lParam)) continue;
    // For these messages the dialog procedure must return the brush itself, not TRUE. It is taken
    // from DWLP_MSGRESULT, where the routing is expected to have left it.
    if (message == WM_CTLCOLORSCROLLBAR || message == WM_CTLCOLORLISTBOX)
      return static_cast<INT_PTR>(GetWindowLongPtrW(call.window, DWLP_MSGRESULT));
    return TRUE;
  }
  return FALSE;
}

ControlRecord* ControlOfWindow(const Call& call, HWND window) {
  return call.dialog && window ? CtxFindControlByHwnd(call.ctx, call.dialog, window) : nullptr;
}

POINT ScreenPoint(HWND window, LPARAM lParam) {
  // The casts keep the sign: under mouse capture a point may lie left of or above the window, and
  // 0xFFF6 must read as -10, not 65526.
  POINT p{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
  ClientToScreen(window, &p);
  return p;
}

// WM_TIMER: the armed tooltip shows when the mouse still rests on its control
// and the focus is within the control's dialog.
void OnTooltipTimer(const Call& call) { UiTooltipTimerExpired(call.ctx, call.window); }

INT_PTR OnContextMenu(const Call& call, WPARAM wParam, LPARAM lParam) {
  HWND target = reinterpret_cast<HWND>(wParam);
  ControlRecord* c = ControlOfWindow(call, target);
  // A right click on a disabled control reaches the dialog with the dialog itself as target, so
  // the control is looked up by position. The point is already in screen coordinates here, unlike
  // in the mouse messages.
  if (!c && target == call.window && call.dialog) {
    POINT p{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
    c = CtlHitTest(call.dialog, p.x, p.y);
    if (c && (c->flags & kCtlFlagHiddenGesture)) c = nullptr;
  }
  if (!c || !c->helpId || !IsWindowVisible(c->window)) return TRUE;
  if (!UiHelpIsHtml(call.ctx)) {
    ShowControlHelp(call, c, WM_CONTEXTMENU);
  } else if (call.sheet && call.sheet->helpMenu) {
    // The one-item help menu; its command asks for the control's help.
    call.sheet->helpMenuTarget = c->window;
    // The chosen entry comes back as a kDlgCmdHelpMenu command, and OnCommand then reads the
    // target stored above.
    TrackPopupMenu(call.sheet->helpMenu, TPM_RIGHTBUTTON, static_cast<int16_t>(LOWORD(lParam)),
                   static_cast<int16_t>(HIWORD(lParam)), 0, call.window, nullptr);
  }
  return TRUE;
}

INT_PTR OnMouse(const Call& call, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!call.dialog) return FALSE;
  // The control holding the capture comes first, so a drag keeps reaching it when the pointer has
  // left its area.
  ControlRecord* c = ControlOfWindow(call, GetCapture());
  if (!c) {
    const POINT p = ScreenPoint(call.window, lParam);
    c = CtlHitTest(call.dialog, p.x, p.y);
  }
  if (c) {
    if (CtlRouteNotify(call.ctx, call.dialog, c, message, wParam, lParam) == 1) return FALSE;
    // A tooltip is armed for this very control, so the hiding below is skipped; otherwise each
    // small movement would cancel it.
    if (call.sheet && call.sheet->tooltipTimer && c->controlId == call.sheet->tooltipControlId) return FALSE;
  }
  if (message == WM_MOUSEMOVE) HideTooltip(call);
  return FALSE;
}

INT_PTR OnNotify(const Call& call, WPARAM wParam, LPARAM lParam) {
  HideTooltip(call);
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  const UINT code = header ? header->code : 0;
  if (code == PSN_HELP) {
    ShowDialogHelp(call);
  } else if (code == PSN_RESET) {
    if (call.sheet) call.sheet->okFlag = 0;
  } else if (code == PSN_SETACTIVE) {
    if (call.dialog) {
      // The context follows the page on view, so code that reads dialogId sees the active page.
      call.ctx->dialogId = call.dialog->dialogId;
      RefreshPage(call, true);
    }
  } else if (code == PSN_APPLY && call.dialog && call.sheet) {
    // TRUE means the apply was refused or put off for a preset save, and the controls are not told
    // of it.
    if (OnApply(call)) return TRUE;
  }
  return NotifyControls(call, WM_NOTIFY, wParam, lParam);
}

INT_PTR OnPaint(const Call& call) {
  if (!call.dialog || !call.dialog->window) return FALSE;
  // On this path nothing is validated here; returning FALSE leaves the painting to the default
  // handling.
  if (CtxAnySettingChanged(call.ctx)) {
    RefreshPage(call, false);
    return FALSE;
  }
  PAINTSTRUCT ps{};
  BeginPaint(call.window, &ps);
  if (!IsRectEmpty(&ps.rcPaint)) RefreshPage(call, false);
  EndPaint(call.window, &ps);
  return FALSE;
}

// Step 2 of DlgProc: the context and record of the window.
Call Resolve(HWND window, UINT message, LPARAM lParam) {
  Call call{window, nullptr, nullptr, nullptr};
  if (message == WM_INITDIALOG) {
    call.ctx = reinterpret_cast<DriverContext*>(lParam);
    // Every later message finds its context through this slot, so lParam must be the context
    // itself here.
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    call.sheet = UiGetSheetState(call.ctx);
    // The context names the dialog being opened, so its dialogId must be right before the window
    // is created. The handle stored in the record is what later messages are matched by.
    call.dialog = call.ctx ? FindDialog(call.ctx, static_cast<uint32_t>(call.ctx->dialogId)) : nullptr;
    if (call.dialog) {
      call.dialog->window = window;
      // The first dialog opened for the sheet becomes its root, the one whose apply OnApply
      // carries out.
      if (call.sheet && call.sheet->rootDialogId == 0) call.sheet->rootDialogId = call.dialog->dialogId;
      DlgBindAll(call.ctx, call.dialog);
    }
    return call;
  }
  call.ctx = reinterpret_cast<DriverContext*>(GetWindowLongPtrW(window, DWLP_USER));
  if (!call.ctx) return call;
  call.sheet = UiGetSheetState(call.ctx);
  call.dialog = CtxFindDialogByHwnd(call.ctx, window);
  return call;
}

}  // namespace

INT_PTR CALLBACK DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Owner-drawn items may be measured before WM_INITDIALOG, when the window has no context. The
  // modules are therefore asked with null records, and the size comes from the item's identifier
  // alone.
  if (message == WM_MEASUREITEM) {
    if (ModDispatchWindowMessage(nullptr, nullptr, nullptr, message, wParam, lParam) == 1) return TRUE;
    auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    int width = 0, height = 0;
    // The range test precedes the cast to 16 bits, which would otherwise turn 0x107D1 into 2001
    // and pick another control's picture.
    if (item && item->CtlID <= 0xFFFF && PicItemSize(static_cast<uint16_t>(item->CtlID), &width, &height) && width > 0 && height > 0) {
      item->itemWidth = static_cast<UINT>(width);
      item->itemHeight = static_cast<UINT>(height);
      return TRUE;
    }
  }
  const Call call = Resolve(window, message, lParam);
  if (message == WM_COMMAND && call.sheet) call.sheet->lastCommandId = LOWORD(wParam);
  // Runs before the modules see the message, so a closing command that a module consumes still
  // resets the guard.
  DlgResetRuleDialogGuard(call.ctx, message, wParam, lParam, 0);
  if (ModDispatchWindowMessage(call.ctx, call.dialog, nullptr, message, wParam, lParam) == 1) {
    RefreshPage(call, false);
    // WM_PAINT returns FALSE so that the default handling validates the window. With TRUE the area
    // could stay invalid and the message keep coming.
    return message == WM_PAINT ? FALSE : TRUE;
  }
  switch (message) {
    case WM_INITDIALOG:
      if (!call.dialog) return TRUE;
      return OnInitDialog(call);
    case WM_TIMER:
      OnTooltipTimer(call);
      return FALSE;
    case WM_NCPAINT:
    case WM_LBUTTONDBLCLK:
      return FALSE;
    case WM_COMMAND:
      HideTooltip(call);
      return call.dialog ? OnCommand(call, wParam, lParam) : FALSE;
    case WM_CONTEXTMENU:
      HideTooltip(call);
      return OnContextMenu(call, wParam, lParam);
    case WM_PAINT:
      return OnPaint(call);
    case WM_ERASEBKGND:
      HideTooltip(call);
      RefreshPage(call, false);
      return FALSE;
    case WM_NOTIFY:
      return OnNotify(call, wParam, lParam);
    case WM_HELP: {
      HideTooltip(call);
      const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
      if (info) ShowControlHelp(call, ControlOfWindow(call, static_cast<HWND>(info->hItemHandle)), WM_HELP);
      return TRUE;
    }
    case WM_RBUTTONDBLCLK: {
      // Both keys must be down; other bits, such as that of the right button, are masked out. Ctrl
      // alone gives 8, not the 12 needed.
      if ((wParam & (MK_CONTROL | MK_SHIFT)) != (MK_CONTROL | MK_SHIFT) || !call.dialog) return FALSE;
      const POINT p = ScreenPoint(window, lParam);
      ControlRecord* c = CtlHitTest(call.dialog, p.x, p.y);
      if (c && (c->flags & kCtlFlagHiddenGesture)) {
        ModuleSlot slots[2] = {reinterpret_cast<uintptr_t>(call.dialog), reinterpret_cast<uintptr_t>(c)};
        ModRaiseEvent(call.ctx, kModEventHiddenGesture, slots, nullptr);
      }
      return FALSE;
    }
    case kDlgMsgDeferredAlert: {
      // wParam is the control's identifier and lParam points to the alert. The message is posted,
      // so the entry must stay valid until it is handled.
      ControlRecord* c = FindControl(call.dialog, static_cast<uint32_t>(wParam));
      if (c && lParam) {
        UiShowAlert(call.ctx, reinterpret_cast<const AlertEntry*>(lParam), window);
        if (c->window) SetFocus(c->window);
      }
      return FALSE;
    }
    case kDlgMsgRelayout:
      if (call.ctx) DlgRelayout(call.ctx, window);
      return FALSE;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      return OnMouse(call, message, wParam, lParam);
    default:
      return call.dialog ? NotifyControls(call, message, wParam, lParam) : FALSE;
  }
}

INT_PTR CALLBACK PageDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_INITDIALOG) return DlgProc(window, message, wParam, lParam);
  const auto* page = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
  auto* ctx = page ? reinterpret_cast<DriverContext*>(page->lParam) : nullptr;
  if (ctx) {
    // The page's template is given as a resource number, whose low 16 bits are the dialog
    // identifier that Resolve looks up.
    ctx->dialogId = static_cast<int32_t>(reinterpret_cast<uintptr_t>(page->pszTemplate) & 0xFFFF);
    if (ctx->work) AdaptSheetOk(ctx, window);
  }
  // Keeps the unscaled layout out of sight. DlgRelayout shows the unbound children again and
  // leaves the bound ones to the page refresh.
  ForEachChild(window, [](HWND c) { ShowWindow(c, SW_HIDE); });
  // Passes the context in place of the page structure, because Resolve takes lParam as the
  // context.
  return DlgProc(window, message, wParam, reinterpret_cast<LPARAM>(ctx));
}

void DlgRelayout(DriverContext* ctx, HWND window) {
  RECT client{};
  if (!ctx || !GetClientRect(window, &client)) return;
  const int w = client.right - kRelayoutMargin, h = client.bottom - kRelayoutMargin;
  int wideW = w, wideH = h;
  ForEachChild(window, [&](HWND c) {
    const RECT r = ChildRect(window, c);
    wideW = std::max<int>(wideW, r.right);
    // The extents now cover the farthest child. A child inside the limit changes nothing, so an
    // axis on which everything fits keeps a ratio of 1.
    wideH = std::max<int>(wideH, r.bottom);
  });
  if ((wideW != w || wideH != h) && w > 0 && h > 0) {
    ForEachChild(window, [&](HWND c) {
      const RECT r = ChildRect(window, c);
      // Both edges are scaled and the size is their difference, so neighbours that touched still
      // touch after rounding. In a client 400 wide w is 397; with a farthest edge of 794 a child
      // from 200 to 600 moves to 100 to 300.
      const int left = MulDiv(r.left, w, wideW), top = MulDiv(r.top, h, wideH);
      MoveWindow(c, left, top, MulDiv(r.right, w, wideW) - left, MulDiv(r.bottom, h, wideH) - top, TRUE);
    });
  }
  const Call call{window, ctx, CtxFindDialogByHwnd(ctx, window), UiGetSheetState(ctx)};
  ForEachChild(window, [&](HWND c) {
    if (!IsControlWindow(call.dialog, c)) ShowWindow(c, SW_SHOWNA);
  });
  EnableWindow(window, TRUE);
  if (call.sheet) call.sheet->refreshOff = 0;
  // Comes before the full refresh, so values set while the dialog was being built do not count as
  // the user's changes.
  CtxClearAllChanges(ctx);
  RefreshPage(call, true);
}

void DlgResetRuleDialogGuard(DriverContext* ctx, UINT message, WPARAM wParam, LPARAM lParam, int force) {
  SheetState* sheet = ctx && ctx->work ? ctx->work->sheet : nullptr;
  if (!sheet) return;
  // The guard is reset on force, on PSN_APPLY or PSN_RESET, and on the five commands that close a
  // dialog. Any other message leaves it as it is.
  bool reset = force != 0;
  if (message == WM_NOTIFY && lParam) {
    const UINT code = reinterpret_cast<const NMHDR*>(lParam)->code;
    reset = reset || code == PSN_APPLY || code == PSN_RESET;
  }
  if (message == WM_COMMAND) {
    const WORD id = LOWORD(wParam);
    reset = reset || id == IDOK || id == IDCANCEL || id == IDYES || id == IDNO || id == IDCLOSE;
  }
  if (!reset) return;
  // Flag and node are cleared together, so no node of an earlier rule dialog is left behind a
  // closed flag.
  sheet->ruleDialogOpen = 0;
  sheet->ruleDialogNode = nullptr;
}
