// The clipboard, as the interface's paste checks read it: opened by a window,
// read as narrow text (CF_TEXT, in the ANSI code page) or UTF-16
// (CF_UNICODETEXT), closed again. The text itself is set by the driving API
// (VxWinSetClipboardText in window-input.h), as a person copying it would.
#pragma once

#include "platform/types.h"
#include "platform/window.h"

#define CF_TEXT 1
#define CF_UNICODETEXT 13

extern "C" {
// Opens the clipboard for the calling thread; FALSE while it is already open
// (ERROR_ACCESS_DENIED). `owner` may be null.
VXAPI BOOL OpenClipboard(HWND owner);
// FALSE when it was not open.
VXAPI BOOL CloseClipboard();
// A global block holding the text, terminated, in the requested format; null
// when the clipboard is not open, holds no text or the format is another.
// The block stays the clipboard's: valid until the clipboard closes.
VXAPI HANDLE GetClipboardData(UINT format);
}
