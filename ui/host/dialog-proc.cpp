// Placeholder bodies of the page and dialog procedures: the procedures,
// relayout and guard are being built; until then no message is handled.
#include "ui/host/dialog-proc.h"

INT_PTR CALLBACK DlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
INT_PTR CALLBACK PageDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DlgProc(window, message, wParam, lParam);
}
void DlgRelayout(DriverContext*, HWND) {}
void DlgResetRuleDialogGuard(DriverContext*, UINT, WPARAM, LPARAM, int) {}
