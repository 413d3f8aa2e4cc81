// The dialog procedure of every page and modal dialog of the dialog table, the
// page procedure the property sheet calls, the relayout that fits a template to
// its page, and the guard that keeps a rule-opened dialog from opening twice.
#pragma once

#include "core/model/context.h"
#include "platform/window.h"

// Private window messages posted or sent to a page or dialog window.
inline constexpr UINT kDlgMsgDeferredAlert = 32769;  // wParam control id, lParam the alert
inline constexpr UINT kDlgMsgAutoRepeat = 32770;     // to a button: wParam start message, or 0 to stop
inline constexpr UINT kDlgMsgPressOk = 32771;        // press the parent sheet's OK button
inline constexpr UINT kDlgMsgRelayout = 32774;       // DlgRelayout
inline constexpr UINT kDlgMsgRestoreFocus = 32775;   // to the module hook: refocus the failed control

// Command identifiers with a fixed meaning besides IDOK..IDHELP.
inline constexpr WORD kDlgCmdSavePresetNew = 11111;
inline constexpr WORD kDlgCmdSavePresetOver = 22222;
inline constexpr WORD kDlgCmdHelpMenu = 20004;

// The dialog procedure of every modal dialog (the context as the creation
// parameter) and, through PageDlgProc, of every page. TRUE when it handled the
// message; results for the sender go in DWLP_MSGRESULT.
INT_PTR CALLBACK DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The pfnDlgProc of every property page the engine creates: at WM_INITDIALOG
// lParam is the PROPSHEETPAGEW, whose lParam is the context and whose template
// is the dialog identifier. Everything else goes to DlgProc unchanged.
INT_PTR CALLBACK PageDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Gives every direct child of `window` its class's own window procedure back
// while a drawing host that subclasses dialog controls is running; nothing
// happens otherwise. Every page, dialog and file dialog runs it at
// WM_INITDIALOG, before it subclasses controls of its own.
void DlgUndoHostSubclassing(HWND window);

// Fits the dialog's children to its client area (shrinking, never growing),
// shows the children that are not controls, enables the window and refreshes
// the page in full.
void DlgRelayout(DriverContext* ctx, HWND window);

// Clears the rule-dialog guard when `force` is set, on PSN_APPLY or PSN_RESET,
// or on a WM_COMMAND that closes a dialog (IDOK, IDCANCEL, IDYES, IDNO,
// IDCLOSE).
void DlgResetRuleDialogGuard(DriverContext* ctx, UINT message, WPARAM wParam, LPARAM lParam, int force);
