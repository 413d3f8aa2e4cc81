// Message boxes of the interface library outside the dialog procedures, the
// modeless progress window, and the join of the per-user settings folder.
//
// A box's text is a bundle string, optionally a format filled with one string
// or up to eight numbers, optionally framed by a prefix and a suffix; its
// caption is a bundle string or the printer's name. Formatting is bounded and
// checked: a bundle format whose fields do not match its arguments shows its
// fields unfilled, never reads past them.
//
// Called on the thread of the sheet or dialog; every box is modal to its owner.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "platform/window.h"
#include "tables/name-tables.h"

// Argument kinds of a descriptor.
inline constexpr uint16_t kMsgArgString = 1;   // `arg` is one wide string
inline constexpr uint16_t kMsgArgNumbers = 2;  // `arg` is an array of unsigned 16-bit numbers
// Numbers a format receives at most; a larger count formats the first only.
inline constexpr uint16_t kMsgMaxNumbers = 8;

// Bundle ids of the progress window: its dialog, its text control, and the
// text shown while the printer is asked for its device information.
inline constexpr uint16_t kDialogStatus = 4006;
inline constexpr int kControlStatusText = 5005;
inline constexpr uint16_t kStringAskingDevice = 7001;

// A box as the caller wants it (read only).
struct MessageBoxDescriptor {
  uint16_t textId = 0;       // the message, or its format when `arg` is given
  uint16_t captionId = 0;    // the caption; 0 = the printer's name
  uint16_t iconFlags = 0;    // MB_ICON... bits
  uint16_t buttonFlags = 0;  // MB_OK, MB_OKCANCEL ...
  const WCHAR* prefix = nullptr;  // before the message, then two line breaks
  uint16_t argKind = 0;      // kMsgArgString or kMsgArgNumbers
  uint16_t argCount = 0;     // numbers, for kMsgArgNumbers
  const void* arg = nullptr; // null: the message is the string unchanged
  const WCHAR* suffix = nullptr;  // after the message, between pairs of line breaks
};

// Shows the box: MessageBoxW's answer (IDOK, IDCANCEL ...), or 0 when no box
// was shown (no descriptor, an argument of kind 0, numbers with a count of 0,
// out of memory). Callers read 0 as a refusal.
int UiMessageBox(DriverContext* ctx, const MessageBoxDescriptor* descriptor, HWND owner);
// A warning with the given buttons; a null owner is the active window.
int UiWarnBox(DriverContext* ctx, HWND owner, uint16_t textId, uint16_t buttons);
int UiWarnOk(DriverContext* ctx, HWND owner, uint16_t textId);
int UiWarnOkCancel(DriverContext* ctx, HWND owner, uint16_t textId);
// A warning with OK whose format takes `text` as its one string.
int UiWarnBoxWithText(DriverContext* ctx, HWND owner, uint16_t textId, const WCHAR* text);
// Any icon and buttons, no argument.
int UiMessageBoxStyled(DriverContext* ctx, HWND owner, uint16_t textId, uint16_t iconFlags, uint16_t buttonFlags);
// The system's text for an error code in a warning captioned with the printer's
// name; nothing is shown when the system has no text. Always 1.
int UiShowSystemError(DriverContext* ctx, DWORD error, HWND owner);

// The modeless progress window (bundle dialog 4006, owned by the active window,
// titled with the printer's name, control 5005 showing string `textId`); null
// when it cannot be made. `dialog` is not read. No message loop runs: the
// caller does its work and closes it with UiCloseProgressBox.
HWND UiShowProgressBox(DriverContext* ctx, DialogRecord* dialog, uint16_t textId);
void UiCloseProgressBox(DriverContext* ctx, HWND window);

// The per-user settings folder, "\" and `name` into buffer[capacity]; the
// buffer. Empty when the folder cannot be found or the whole path with its
// terminator does not fit. A null buffer or name or a capacity of 0 returns the
// buffer untouched.
WCHAR* PathJoinUserDir(WCHAR* buffer, uint32_t capacity, const WCHAR* name);
