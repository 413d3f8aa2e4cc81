// Placeholder bodies of the window model; the model itself replaces them.
#include "platform/window-test.h"

extern "C" {
ATOM RegisterClassW(const WNDCLASSW* /*cls*/) { return 0; }
BOOL UnregisterClassW(LPCWSTR /*name*/, HINSTANCE /*module*/) { return 0; }
BOOL GetClassInfoW(HINSTANCE /*module*/, LPCWSTR /*name*/, LPWNDCLASSW /*out*/) { return 0; }
int GetClassNameW(HWND /*window*/, LPWSTR /*buffer*/, int /*max*/) { return 0; }
HWND CreateWindowExW(DWORD /*exStyle*/, LPCWSTR /*className*/, LPCWSTR /*windowName*/, DWORD /*style*/, int /*x*/, int /*y*/, int /*width*/, int /*height*/, HWND /*parent*/, HMENU /*menu*/, HINSTANCE /*module*/, LPVOID /*param*/) { return 0; }
BOOL DestroyWindow(HWND /*window*/) { return 0; }
BOOL IsWindow(HWND /*window*/) { return 0; }
BOOL IsChild(HWND /*parent*/, HWND /*window*/) { return 0; }
HWND GetParent(HWND /*window*/) { return 0; }
HWND GetWindow(HWND /*window*/, UINT /*relation*/) { return 0; }
HWND GetDlgItem(HWND /*dialog*/, int /*id*/) { return 0; }
int GetDlgCtrlID(HWND /*window*/) { return 0; }
BOOL EnumChildWindows(HWND /*parent*/, WNDENUMPROC /*proc*/, LPARAM /*data*/) { return 0; }
BOOL SetWindowTextW(HWND /*window*/, LPCWSTR /*text*/) { return 0; }
int GetWindowTextW(HWND /*window*/, LPWSTR /*buffer*/, int /*max*/) { return 0; }
int GetWindowTextLengthW(HWND /*window*/) { return 0; }
BOOL SetDlgItemTextW(HWND /*dialog*/, int /*id*/, LPCWSTR /*text*/) { return 0; }
UINT GetDlgItemTextW(HWND /*dialog*/, int /*id*/, LPWSTR /*buffer*/, int /*max*/) { return 0; }
BOOL SetDlgItemInt(HWND /*dialog*/, int /*id*/, UINT /*value*/, BOOL /*isSigned*/) { return 0; }
UINT GetDlgItemInt(HWND /*dialog*/, int /*id*/, BOOL* /*translated*/, BOOL /*isSigned*/) { return 0; }
BOOL ShowWindow(HWND /*window*/, int /*command*/) { return 0; }
BOOL EnableWindow(HWND /*window*/, BOOL /*enable*/) { return 0; }
BOOL IsWindowVisible(HWND /*window*/) { return 0; }
BOOL IsWindowEnabled(HWND /*window*/) { return 0; }
BOOL CheckDlgButton(HWND /*dialog*/, int /*id*/, UINT /*check*/) { return 0; }
UINT IsDlgButtonChecked(HWND /*dialog*/, int /*id*/) { return 0; }
BOOL CheckRadioButton(HWND /*dialog*/, int /*first*/, int /*last*/, int /*check*/) { return 0; }
LONG_PTR SetWindowLongPtrW(HWND /*window*/, int /*index*/, LONG_PTR /*value*/) { return 0; }
LONG_PTR GetWindowLongPtrW(HWND /*window*/, int /*index*/) { return 0; }
LONG SetWindowLongW(HWND /*window*/, int /*index*/, LONG /*value*/) { return 0; }
LONG GetWindowLongW(HWND /*window*/, int /*index*/) { return 0; }
LRESULT CallWindowProcW(WNDPROC /*proc*/, HWND /*window*/, UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/) { return 0; }
LRESULT DefWindowProcW(HWND /*window*/, UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/) { return 0; }
LRESULT DefDlgProcW(HWND /*dialog*/, UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/) { return 0; }
LRESULT SendMessageW(HWND /*window*/, UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/) { return 0; }
LRESULT SendDlgItemMessageW(HWND /*dialog*/, int /*id*/, UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/) { return 0; }
BOOL PostMessageW(HWND /*window*/, UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/) { return 0; }
BOOL PeekMessageW(LPMSG /*msg*/, HWND /*window*/, UINT /*filterMin*/, UINT /*filterMax*/, UINT /*remove*/) { return 0; }
BOOL TranslateMessage(const MSG* /*msg*/) { return 0; }
LRESULT DispatchMessageW(const MSG* /*msg*/) { return 0; }
BOOL IsDialogMessageW(HWND /*dialog*/, LPMSG /*msg*/) { return 0; }
UINT_PTR SetTimer(HWND /*window*/, UINT_PTR /*id*/, UINT /*elapse*/, TIMERPROC /*proc*/) { return 0; }
BOOL KillTimer(HWND /*window*/, UINT_PTR /*id*/) { return 0; }
BOOL GetWindowRect(HWND /*window*/, LPRECT /*rect*/) { return 0; }
BOOL GetClientRect(HWND /*window*/, LPRECT /*rect*/) { return 0; }
int MapWindowPoints(HWND /*from*/, HWND /*to*/, LPPOINT /*points*/, UINT /*count*/) { return 0; }
BOOL ScreenToClient(HWND /*window*/, LPPOINT /*point*/) { return 0; }
BOOL ClientToScreen(HWND /*window*/, LPPOINT /*point*/) { return 0; }
BOOL SetWindowPos(HWND /*window*/, HWND /*insertAfter*/, int /*x*/, int /*y*/, int /*width*/, int /*height*/, UINT /*flags*/) { return 0; }
BOOL MoveWindow(HWND /*window*/, int /*x*/, int /*y*/, int /*width*/, int /*height*/, BOOL /*repaint*/) { return 0; }
HWND ChildWindowFromPoint(HWND /*parent*/, POINT /*point*/) { return 0; }
HWND WindowFromPoint(POINT /*point*/) { return 0; }
HWND SetFocus(HWND /*window*/) { return 0; }
HWND GetFocus() { return 0; }
HWND GetActiveWindow() { return 0; }
HWND SetCapture(HWND /*window*/) { return 0; }
HWND GetCapture() { return 0; }
BOOL ReleaseCapture() { return 0; }
BOOL GetCursorPos(LPPOINT /*point*/) { return 0; }
BOOL SetCursorPos(int /*x*/, int /*y*/) { return 0; }
BOOL InvalidateRect(HWND /*window*/, const RECT* /*rect*/, BOOL /*erase*/) { return 0; }
BOOL ValidateRect(HWND /*window*/, const RECT* /*rect*/) { return 0; }
BOOL GetUpdateRect(HWND /*window*/, LPRECT /*rect*/, BOOL /*erase*/) { return 0; }
BOOL UpdateWindow(HWND /*window*/) { return 0; }
HDC BeginPaint(HWND /*window*/, LPPAINTSTRUCT /*paint*/) { return 0; }
BOOL EndPaint(HWND /*window*/, const PAINTSTRUCT* /*paint*/) { return 0; }
BOOL EnableScrollBar(HWND /*window*/, UINT /*which*/, UINT /*arrows*/) { return 0; }
int SetScrollInfo(HWND /*window*/, int /*which*/, LPCSCROLLINFO /*info*/, BOOL /*redraw*/) { return 0; }
BOOL GetScrollInfo(HWND /*window*/, int /*which*/, LPSCROLLINFO /*info*/) { return 0; }
HWND CreateDialogParamW(HINSTANCE /*module*/, LPCWSTR /*name*/, HWND /*parent*/, DLGPROC /*proc*/, LPARAM /*param*/) { return 0; }
INT_PTR DialogBoxParamW(HINSTANCE /*module*/, LPCWSTR /*name*/, HWND /*parent*/, DLGPROC /*proc*/, LPARAM /*param*/) { return 0; }
BOOL EndDialog(HWND /*dialog*/, INT_PTR /*result*/) { return 0; }
BOOL SetRect(LPRECT /*rect*/, int /*left*/, int /*top*/, int /*right*/, int /*bottom*/) { return 0; }
BOOL SetRectEmpty(LPRECT /*rect*/) { return 0; }
BOOL CopyRect(LPRECT /*to*/, const RECT* /*from*/) { return 0; }
BOOL OffsetRect(LPRECT /*rect*/, int /*dx*/, int /*dy*/) { return 0; }
BOOL InflateRect(LPRECT /*rect*/, int /*dx*/, int /*dy*/) { return 0; }
BOOL IsRectEmpty(const RECT* /*rect*/) { return 0; }
BOOL PtInRect(const RECT* /*rect*/, POINT /*point*/) { return 0; }
BOOL EqualRect(const RECT* /*a*/, const RECT* /*b*/) { return 0; }
BOOL IntersectRect(LPRECT /*out*/, const RECT* /*a*/, const RECT* /*b*/) { return 0; }
BOOL UnionRect(LPRECT /*out*/, const RECT* /*a*/, const RECT* /*b*/) { return 0; }
}
bool VxDialogTemplateDecode(const BYTE* /*data*/, size_t /*size*/, VxDialogTemplate* /*out*/) { return 0; }
bool VxDialogTemplateEncode(const VxDialogTemplate& /*tmpl*/, std::vector<BYTE>* /*out*/) { return 0; }
HWND VxCreateDialogFromTemplate(const VxDialogTemplate& /*tmpl*/, UINT /*dialogId*/, HWND /*parent*/, DLGPROC /*proc*/, LPARAM /*param*/) { return 0; }
INT_PTR VxDialogBoxFromTemplate(const VxDialogTemplate& /*tmpl*/, UINT /*dialogId*/, HWND /*parent*/, DLGPROC /*proc*/, LPARAM /*param*/) { return 0; }
size_t VxWinPump(size_t /*limit*/) { return 0; }
size_t VxWinAdvance(DWORD /*ms*/) { return 0; }
bool VxWinClick(HWND /*dialog*/, int /*id*/) { return 0; }
bool VxWinSelect(HWND /*dialog*/, int /*id*/, int /*index*/) { return 0; }
bool VxWinType(HWND /*dialog*/, int /*id*/, std::u16string_view /*text*/, bool /*replace*/) { return 0; }
bool VxWinLeave(HWND /*dialog*/, int /*id*/) { return 0; }
bool VxWinScroll(HWND /*dialog*/, int /*id*/, int /*code*/, int /*pos*/) { return 0; }
bool VxWinKey(HWND /*dialog*/, int /*id*/, UINT /*virtualKey*/) { return 0; }
bool VxWinHover(HWND /*dialog*/, int /*id*/, int /*x*/, int /*y*/, WPARAM /*keys*/) { return 0; }
bool VxWinMouse(HWND /*dialog*/, int /*id*/, UINT /*message*/, int /*x*/, int /*y*/, WPARAM /*keys*/) { return 0; }
std::u16string VxWinText(HWND /*window*/) { return {}; }
std::u16string VxWinClassName(HWND /*window*/) { return {}; }
int VxWinChecked(HWND /*dialog*/, int /*id*/) { return 0; }
int VxWinSelection(HWND /*dialog*/, int /*id*/) { return 0; }
std::vector<std::u16string> VxWinRows(HWND /*dialog*/, int /*id*/) { return {}; }
LPARAM VxWinItemData(HWND /*dialog*/, int /*id*/, int /*index*/) { return 0; }
bool VxWinScrollPos(HWND /*dialog*/, int /*id*/, int* /*pos*/, int* /*min*/, int* /*max*/) { return 0; }
RECT VxWinRect(HWND /*window*/) { return {}; }
std::vector<HWND> VxWinChildren(HWND /*window*/) { return {}; }
std::vector<HWND> VxWinTopWindows() { return {}; }
std::string VxWinDescribe(HWND /*window*/) { return {}; }
void VxWinOnModal(UINT /*dialogId*/, std::vector<VxWinStep> /*steps*/) {}
void VxWinOnModalCall(UINT /*dialogId*/, std::function<void(HWND dialog)> /*script*/) {}
std::vector<std::string> VxWinLog() { return {}; }
void VxWinLogAdd(std::string /*line*/) {}
void VxWinClearLog() {}
void VxWinReset() {}
