// Message boxes, the progress window and the per-user path join (message-box.h).
#include "ui/host/message-box.h"

// Placeholders (message boxes): no box is shown; callers read 0 as a refusal.
int UiMessageBox(DriverContext*, const MessageBoxDescriptor*, HWND) { return 0; }
int UiWarnBox(DriverContext*, HWND, uint16_t, uint16_t) { return 0; }
int UiWarnOk(DriverContext*, HWND, uint16_t) { return 0; }
int UiWarnOkCancel(DriverContext*, HWND, uint16_t) { return 0; }
int UiWarnBoxWithText(DriverContext*, HWND, uint16_t, const WCHAR*) { return 0; }
int UiMessageBoxStyled(DriverContext*, HWND, uint16_t, uint16_t, uint16_t) { return 0; }
int UiShowSystemError(DriverContext*, DWORD, HWND) { return 1; }
// Placeholders (progress window): none is made.
HWND UiShowProgressBox(DriverContext*, DialogRecord*, uint16_t) { return nullptr; }
void UiCloseProgressBox(DriverContext*, HWND) {}
// Placeholder (per-user path join): the buffer emptied.
WCHAR* PathJoinUserDir(WCHAR* buffer, uint32_t capacity, const WCHAR*) {
  if (buffer && capacity) buffer[0] = 0;
  return buffer;
}
