// The stand-alone control host: a window class of its own whose procedure
// routes to the control types.
#include "ui/host/control-host.h"

#include <new>

#include "ui/host/binding.h"
#include "ui/host/control-dispatch.h"
#include "ui/host/control-types.h"

namespace {

constexpr const WCHAR* kHostClass = u"VoxtControlHost";
constexpr int kRowHeight = 24;
constexpr int kListHeight = 120;
constexpr int kWidth = 240;
// The installable options' tray list: a report list view its page draws.
constexpr uint16_t kControlTrayReportList = 2166;

// What the host window keeps: its context and dialog row, and where the next
// control goes.
struct Host {
  // Context and dialog are borrowed; deleting the Host frees neither.
  DriverContext* ctx;
  DialogRecord* dialog;
  int nextY;
};

// Null until UiHostOpen has stored the pointer and again after WM_NCDESTROY, so messages outside
// that span get default handling.
Host* HostOf(HWND window) { return reinterpret_cast<Host*>(GetWindowLongPtrW(window, GWLP_USERDATA)); }

ControlRecord* ControlOf(const Host* host, UINT id) {
  ControlRecord* controls = UiControls(host->dialog);
  // Rows whose window has not been created are skipped, and the first row with the id wins.
  for (int i = 0; controls && i < host->dialog->controlCount; ++i)
    if (controls[i].controlId == id && controls[i].window) return &controls[i];
  return nullptr;
}

void RefreshAll(const Host* host) {
  ControlRecord* controls = UiControls(host->dialog);
  for (int i = 0; controls && i < host->dialog->controlCount; ++i)
    if (controls[i].window) CtlRefreshControl(host->ctx, host->dialog, &controls[i]);
}

// Finds the control row a message belongs to, routes it to the control type, and refreshes the
// controls when the type reports a handled change.
LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Host* host = HostOf(window);
  if (host && message == WM_COMMAND) {
    ControlRecord* control = ControlOf(host, LOWORD(wParam));
    // One setting can alter what other controls show, so a handled command refreshes them all; a
    // result of 0 refreshes nothing.
    if (control && CtlRouteCommand(host->ctx, host->dialog, control, wParam, lParam)) RefreshAll(host);
    return 0;
  }
  if (host && (message == WM_MEASUREITEM || message == WM_DRAWITEM)) {
    // These two messages carry the control id in wParam, not a window handle.
    ControlRecord* control = ControlOf(host, static_cast<UINT>(wParam));
    return control ? CtlRouteNotify(host->ctx, host->dialog, control, message, wParam, lParam) : 0;
  }
  // A posted WM_PAINT refreshes the controls, as a page's does.
  if (host && message == WM_PAINT) RefreshAll(host);
  // Scroll bars and trackbars name themselves in lParam, tabs and trees in the
  // notification's header.
  if (host && (message == WM_HSCROLL || message == WM_VSCROLL || message == WM_CTLCOLORSCROLLBAR ||
               (message == WM_NOTIFY && lParam))) {
    HWND from = message == WM_NOTIFY ? reinterpret_cast<const NMHDR*>(lParam)->hwndFrom : reinterpret_cast<HWND>(lParam);
    // A null handle, as with the window's own scroll bars, finds no control and the message is
    // answered with 0.
    ControlRecord* control = from ? ControlOf(host, static_cast<UINT>(GetDlgCtrlID(from))) : nullptr;
    const LRESULT r = control ? CtlRouteNotify(host->ctx, host->dialog, control, message, wParam, lParam) : 0;
    // The colour query follows the dialog convention: a non-zero result means the real answer is
    // in DWLP_MSGRESULT. It returns before the refresh below, since it is part of painting and
    // changes no value.
    if (message == WM_CTLCOLORSCROLLBAR)
      return r ? GetWindowLongPtrW(window, DWLP_MSGRESULT) : DefWindowProcW(window, message, wParam, lParam);
    if (r) RefreshAll(host);
    return 0;
  }
  // WM_NCDESTROY is the last message a window gets, so the Host is freed here; the pointer is
  // cleared first so that HostOf cannot return freed memory.
  if (host && message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    delete host;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

bool RegisterHostClass() {
  WNDCLASSW cls{};
  // The class is registered once; later hosts find it and go on.
  if (GetClassInfoW(nullptr, kHostClass, &cls)) return true;
  cls.lpfnWndProc = HostProc;
  cls.cbWndExtra = DWLP_USER + static_cast<int>(sizeof(LONG_PTR));  // the answer slot and the context, as a dialog keeps them
  cls.lpszClassName = kHostClass;
  return RegisterClassW(&cls) != 0;
}

}  // namespace

// Maps a control type to a window class and its extra style bits. Both outputs are written only
// when the result is true.
bool UiHostWindowClass(uint16_t type, const WCHAR** className, DWORD* style) {
  switch (type) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 44: case 45: case 46: case 64: case 65: case 83:
    case 101: case 102:
      *className = WC_STATICW, *style = 0;
      return true;
    case 21: case 24: *className = WC_BUTTONW, *style = BS_OWNERDRAW; return true;
    case 22: *className = WC_BUTTONW, *style = BS_AUTOCHECKBOX; return true;
    case 41: *className = WC_BUTTONW, *style = BS_AUTORADIOBUTTON; return true;
    case 42: *className = WC_LISTBOXW, *style = LBS_NOTIFY | LBS_HASSTRINGS; return true;
    case 47: case 49: case 50:
      *className = WC_LISTBOXW, *style = LBS_NOTIFY | LBS_HASSTRINGS | LBS_OWNERDRAWFIXED;
      return true;
    case 43: *className = WC_COMBOBOXW, *style = CBS_DROPDOWNLIST | CBS_HASSTRINGS; return true;
    // Same drop-down list as type 43, but with entries the owner draws, so it sends the measure
    // and draw messages HostProc routes.
    case 48: *className = WC_COMBOBOXW, *style = CBS_DROPDOWNLIST | CBS_HASSTRINGS | CBS_OWNERDRAWFIXED; return true;
    case 61: case 63: *className = WC_EDITW, *style = WS_BORDER | ES_AUTOHSCROLL; return true;
    case 62: *className = WC_EDITW, *style = WS_BORDER | ES_MULTILINE | ES_WANTRETURN; return true;
    case 23: case 81: *className = WC_SCROLLBARW, *style = SBS_VERT; return true;
    case 82: case 84: *className = WC_SCROLLBARW, *style = SBS_HORZ; return true;
    case 85: *className = TRACKBAR_CLASSW, *style = TBS_HORZ; return true;
    case 104: *className = WC_TABCONTROLW, *style = 0; return true;
    case 105: *className = WC_TREEVIEWW, *style = 0; return true;
    default: return false;
  }
}

bool UiHostControlClass(const ControlRecord* control, const WCHAR** className, DWORD* style) {
  if (!control) return false;
  // This one control is recognised by its id before its type is looked at, so its type has no say
  // in the class.
  if (control->controlId != kControlTrayReportList) return UiHostWindowClass(control->type, className, style);
  *className = WC_LISTVIEWW, *style = LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDRAWFIXED;
  return true;
}

HWND UiHostOpen(DriverContext* ctx, DialogRecord* dialog) {
  if (!ctx || !dialog || !RegisterHostClass()) return nullptr;
  auto* host = new (std::nothrow) Host{ctx, dialog, 4};
  if (!host) return nullptr;
  HWND window = CreateWindowExW(0, kHostClass, u"", WS_VISIBLE, 0, 0, kWidth + 8, 400, nullptr, nullptr, nullptr,
                                nullptr);
  // The window never received the pointer, so WM_NCDESTROY could not free the Host; it is deleted
  // here.
  if (!window) {
    delete host;
    return nullptr;
  }
  // From here on the window owns the Host and frees it when destroyed.
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(host));
  SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LONG_PTR>(ctx));
  dialog->window = window;
  // The context names this dialog as current until UiHostClose resets it.
  ctx->dialogId = dialog->dialogId;
  return window;
}

bool UiHostAdd(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control) {
  // Needs a dialog opened by UiHostOpen; without its window there is no Host and the result is
  // false.
  Host* host = dialog && dialog->window ? HostOf(dialog->window) : nullptr;
  const WCHAR* className = nullptr;
  DWORD style = 0;
  if (!host || !control || !UiHostControlClass(control, &className, &style)) return false;
  // List boxes (42, 47, 49, 50) and the tree (105) get the tall height; 48 is a combo box and
  // keeps one row.
  const bool tall = control->type == 42 || (control->type >= 47 && control->type <= 50 && control->type != 48) ||
                    control->type == 105;
  const int height = tall ? kListHeight : kRowHeight;
  // For a child window the menu argument is its id, which GetDlgCtrlID returns and ControlOf looks
  // up.
  control->window = CreateWindowExW(0, className, u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 4, host->nextY,
                                    kWidth, height, dialog->window,
                                    reinterpret_cast<HMENU>(static_cast<intptr_t>(control->controlId)), nullptr, nullptr);
  if (!control->window) return false;
  // Moves on only after a successful creation: a first row at 4 with height 24 puts the next one
  // at 32.
  host->nextY += height + 4;
  // Initialisation comes before the first refresh, and both need control->window set, since the
  // edit handlers do nothing without it.
  CtlInitControl(ctx, dialog, control);
  CtlRefreshControl(ctx, dialog, control);
  return true;
}

void UiHostClose(DriverContext* ctx, DialogRecord* dialog) {
  if (!dialog || !dialog->window) return;
  // Destroys the child controls too, and through WM_NCDESTROY frees the Host.
  DestroyWindow(dialog->window);
  dialog->window = nullptr;
  ControlRecord* controls = UiControls(dialog);
  // The handles died with the host window; clearing them and the saved procedures lets the rows be
  // added to a new host.
  for (int i = 0; controls && i < dialog->controlCount; ++i) {
    controls[i].window = nullptr;
    controls[i].oldWindowProc = 0;
  }
  // Another dialog may have become current meanwhile, so the id is reset only if it is still this
  // one.
  if (ctx && ctx->dialogId == dialog->dialogId) ctx->dialogId = 0;
}
