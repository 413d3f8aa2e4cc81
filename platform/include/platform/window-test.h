// Driving the window model as a person would, and reading it back: for tests and
// for the command line. Every action goes through the windows' procedures (so
// subclasses see it) and then pumps the calling thread's queue until it is idle.
//
// Controls are named by their dialog and identifier. An action on a control that
// does not exist, is hidden or is disabled does nothing and answers false, as a
// person could not do it either.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/window.h"

// Dispatches the calling thread's messages (posted, paint, due timers) until
// none is left; answers how many were dispatched. Stops after `limit` messages
// (a window that posts to itself forever), logging "pump: stopped after N".
VXAPI size_t VxWinPump(size_t limit = 100000);

// Moves the tick count on by `ms` in steps, so that every timer fires at its
// time in order and the queue is pumped after each; answers the WM_TIMER count.
VXAPI size_t VxWinAdvance(DWORD ms);

// Actions.
// A button: BM_CLICK (its own state change, then BN_CLICKED to the parent).
VXAPI bool VxWinClick(HWND dialog, int id);
// A list box, combo box, tab, tree or list view: selects row `index` (-1: none)
// and notifies the parent (LBN_SELCHANGE, CBN_SELCHANGE, TCN_SELCHANGE,
// TVN_SELCHANGEDW, LVN_ITEMCHANGED).
VXAPI bool VxWinSelect(HWND dialog, int id, int index);
// Gives the control the focus and sends WM_CHAR for each character; `replace`
// selects the whole text first, as tabbing into an edit does.
VXAPI bool VxWinType(HWND dialog, int id, std::u16string_view text, bool replace = true);
// Takes the focus away from the control (to its dialog): WM_KILLFOCUS, and from
// an edit EN_KILLFOCUS.
VXAPI bool VxWinLeave(HWND dialog, int id);
// A scroll bar: WM_HSCROLL or WM_VSCROLL with `code` and `pos` to its parent
// (the parent moves the thumb). A trackbar: moves to `pos`, then notifies.
VXAPI bool VxWinScroll(HWND dialog, int id, int code, int pos);
// WM_KEYDOWN and WM_KEYUP of a virtual key to the control, which has the focus.
VXAPI bool VxWinKey(HWND dialog, int id, UINT virtualKey);
// Moves the mouse to (x, y) of the control's client area: WM_NCHITTEST, then
// WM_SETCURSOR and WM_MOUSEMOVE (with the key flags) when it answers other than
// HTNOWHERE / HTTRANSPARENT / HTERROR.
VXAPI bool VxWinHover(HWND dialog, int id, int x, int y, WPARAM keys = 0);
// Any mouse message (WM_LBUTTONDOWN ... WM_RBUTTONDBLCLK) at (x, y) of the
// control's client area, with the key flags.
VXAPI bool VxWinMouse(HWND dialog, int id, UINT message, int x, int y, WPARAM keys = 0);

// Read-back (of any window, whatever its state).
VXAPI std::u16string VxWinText(HWND window);
VXAPI std::u16string VxWinClassName(HWND window);
// BST_* of a button; -1 for no button.
VXAPI int VxWinChecked(HWND dialog, int id);
// The selected row of a list box, combo box, tab, tree (its position in
// depth-first order) or list view; -1 for none.
VXAPI int VxWinSelection(HWND dialog, int id);
// The rows' texts (a tree depth first) and one row's item data or parameter.
VXAPI std::vector<std::u16string> VxWinRows(HWND dialog, int id);
VXAPI LPARAM VxWinItemData(HWND dialog, int id, int index);
// The position of a scroll bar or trackbar and its range.
VXAPI bool VxWinScrollPos(HWND dialog, int id, int* pos, int* min, int* max);
// The rectangle in its parent's client coordinates (the screen's for a top
// window).
VXAPI RECT VxWinRect(HWND window);
// Direct children in z-order (topmost first).
VXAPI std::vector<HWND> VxWinChildren(HWND window);
// The windows of no parent, oldest first.
VXAPI std::vector<HWND> VxWinTopWindows();
// One line per window, children indented: class, identifier, text (the password
// character in place of a password edit's text), rectangle, and the state words
// "hidden", "disabled", "checked", "selected N".
VXAPI std::string VxWinDescribe(HWND window);

// Modal scripts. A step is one action on the dialog that shows; the last one
// usually ends it (End, or a Click on a button that calls EndDialog).
struct VxWinStep {
  enum Kind { kType, kClick, kSelect, kLeave, kKey, kScroll, kAdvance, kEnd } kind;
  int id = 0;               // control; the result for kEnd
  std::u16string text = {};  // kType
  int value = 0;            // row (kSelect), key (kKey), code (kScroll), ms (kAdvance)
  int pos = 0;              // kScroll
};
// Registers what to do when dialog `dialogId` next shows as a modal: the steps
// run in order (pumping between them); each registration serves one showing,
// first registered first. A script that leaves the dialog open ends it with
// IDCANCEL, logged. The callback form gets the dialog window.
VXAPI void VxWinOnModal(UINT dialogId, std::vector<VxWinStep> steps);
VXAPI void VxWinOnModalCall(UINT dialogId, std::function<void(HWND dialog)> script);

// The log of what a person would have seen or answered ("modal 1032: no script,
// answered 2"), oldest first.
VXAPI std::vector<std::string> VxWinLog();
VXAPI void VxWinLogAdd(std::string line);
VXAPI void VxWinClearLog();

// Test-only: destroys every window, drops queues, timers, scripts, the log and
// the registered classes (the built-in ones stay).
VXAPI void VxWinReset();
