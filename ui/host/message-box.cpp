// Message boxes, the progress window and the per-user path join (message-box.h).
#include "ui/host/message-box.h"

#include <iterator>

#include "core/model/res-strings.h"
#include "core/model/sys-services.h"
#include "core/settings/paths.h"
#include "platform/base.h"
#include "platform/format.h"
#include "platform/heap.h"
#include "platform/sheet.h"
#include "platform/system-messages.h"

namespace {

constexpr uint32_t kCaptionChars = 261;
constexpr uint32_t kFormatChars = 1025;  // a message's format: up to 1,024 characters
constexpr uint32_t kNumberChars = 32;    // room for one formatted number
constexpr std::u16string_view kLineBreaks = u"\r\n\r\n";

// Appends what fits; the text stays terminated.
void Append(WCHAR* buffer, size_t capacity, std::u16string_view text) {
  const size_t len = VxWideLen(buffer);
  VxWideCopy(buffer + len, capacity - len, text);
}

// The message's own part: the format filled with the descriptor's argument, by
// fields checked against it. An argument kind other than 1 or 2 gives nothing.
void FormatMessagePart(const MessageBoxDescriptor& d, const WCHAR* format, WCHAR* out, size_t capacity) {
  if (!d.arg) {
    VxWideCopy(out, capacity, VxView(format));
    return;
  }
  VxFormatArg args[kMsgMaxNumbers];
  size_t count = 0;
  if (d.argKind == kMsgArgString) {
    args[0].isText = true;
    args[0].text = static_cast<const WCHAR*>(d.arg);
    count = 1;
  } else if (d.argKind == kMsgArgNumbers) {
    const auto* numbers = static_cast<const uint16_t*>(d.arg);
    count = d.argCount <= kMsgMaxNumbers ? d.argCount : 1;  // a larger count formats the first only
    for (size_t i = 0; i < count; ++i) args[i].number = numbers[i];
  }
  if (count) VxFormatFieldsW(out, capacity, format, args, count);
}

}  // namespace

// UiMessageBox: the message is prefix, two line breaks, the formatted text,
// then two line breaks, suffix and two more; every piece is appended bounded by
// its block, which is sized with room for the line breaks and terminators.
int UiMessageBox(DriverContext* ctx, const MessageBoxDescriptor* descriptor, HWND owner) {
  if (!descriptor) return 0;
  const MessageBoxDescriptor& d = *descriptor;
  if (d.arg && (d.argKind == 0 || (d.argKind == kMsgArgNumbers && d.argCount == 0))) return 0;
  size_t chars = kFormatChars + 3 * kLineBreaks.size() + 1;
  if (d.prefix) chars += VxWideLen(d.prefix) + 1;
  if (d.suffix) chars += VxWideLen(d.suffix) + 1;
  if (d.arg && d.argKind == kMsgArgString) chars += VxWideLen(static_cast<const WCHAR*>(d.arg)) + 1;
  if (d.arg && d.argKind == kMsgArgNumbers) chars += size_t{d.argCount} * kNumberChars;
  auto* message = static_cast<WCHAR*>(SysAllocZero(static_cast<int64_t>(chars * sizeof(WCHAR))));
  auto* part = static_cast<WCHAR*>(SysAllocZero(static_cast<int64_t>(chars * sizeof(WCHAR))));
  auto* format = static_cast<WCHAR*>(SysAllocZero(static_cast<int64_t>(kFormatChars * sizeof(WCHAR))));
  int answer = 0;
  if (message && part && format) {
    WCHAR caption[kCaptionChars] = {};
    if (d.captionId)
      ResLoadString(ctx, d.captionId, caption, kCaptionChars, 1);
    else
      VxWideCopy(caption, kCaptionChars, VxView(SysGetPrinterName(ctx)));
    if (d.prefix) {
      Append(message, chars, VxView(d.prefix));
      Append(message, chars, kLineBreaks);
    }
    ResLoadString(ctx, d.textId, format, kFormatChars, 1);
    FormatMessagePart(d, format, part, chars);
    Append(message, chars, VxView(part));
    if (d.suffix) {
      Append(message, chars, kLineBreaks);
      Append(message, chars, VxView(d.suffix));
      Append(message, chars, kLineBreaks);
    }
    answer = MessageBoxW(owner, message, caption, UINT{d.iconFlags} | UINT{d.buttonFlags});
  }
  SysFree(message);
  SysFree(part);
  SysFree(format);
  return answer;
}

int UiWarnBox(DriverContext* ctx, HWND owner, uint16_t textId, uint16_t buttons) {
  MessageBoxDescriptor d;
  d.textId = textId;
  d.iconFlags = MB_ICONWARNING;
  d.buttonFlags = buttons;
  d.argKind = kMsgArgString;
  return UiMessageBox(ctx, &d, owner ? owner : GetActiveWindow());
}

int UiWarnOk(DriverContext* ctx, HWND owner, uint16_t textId) { return UiWarnBox(ctx, owner, textId, MB_OK); }
int UiWarnOkCancel(DriverContext* ctx, HWND owner, uint16_t textId) {
  return UiWarnBox(ctx, owner, textId, MB_OKCANCEL);
}

int UiWarnBoxWithText(DriverContext* ctx, HWND owner, uint16_t textId, const WCHAR* text) {
  MessageBoxDescriptor d;
  d.textId = textId;
  d.iconFlags = MB_ICONWARNING;
  d.buttonFlags = MB_OK;
  d.argKind = kMsgArgString;
  d.arg = text;
  return UiMessageBox(ctx, &d, owner);
}

int UiMessageBoxStyled(DriverContext* ctx, HWND owner, uint16_t textId, uint16_t iconFlags, uint16_t buttonFlags) {
  MessageBoxDescriptor d;
  d.textId = textId;
  d.iconFlags = iconFlags;
  d.buttonFlags = buttonFlags;
  d.argKind = kMsgArgString;
  return UiMessageBox(ctx, &d, owner);
}

int UiShowSystemError(DriverContext* ctx, DWORD error, HWND owner) {
  WCHAR* text = nullptr;
  const DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER;
  if (FormatMessageW(flags, nullptr, error, LANG_USER_DEFAULT, reinterpret_cast<LPWSTR>(&text), 0, nullptr) && text)
    MessageBoxW(owner, text, SysGetPrinterName(ctx), MB_ICONWARNING);
  if (text) LocalFree(text);
  return 1;
}

// UiShowProgressBox: the dialog has no procedure; the caller's work runs while
// it shows, and no message loop is run here.
HWND UiShowProgressBox(DriverContext* ctx, DialogRecord*, uint16_t textId) {
  HMODULE bundle = ResLoadLanguageDll(ctx);
  if (!bundle) return nullptr;
  HWND window = CreateDialogParamW(bundle, MAKEINTRESOURCEW(kDialogStatus), GetActiveWindow(), nullptr, 0);
  if (!window) return nullptr;
  SetWindowTextW(window, SysGetPrinterName(ctx));
  WCHAR* text = ctx && ctx->work ? ctx->work->scratch : nullptr;
  if (text) {
    ResLoadString(ctx, textId, text, static_cast<uint32_t>(std::size(ctx->work->scratch)), 1);
    SetDlgItemTextW(window, kControlStatusText, text);
  }
  return window;
}

void UiCloseProgressBox(DriverContext*, HWND window) {
  if (window) DestroyWindow(window);
}

WCHAR* PathJoinUserDir(WCHAR* buffer, uint32_t capacity, const WCHAR* name) {
  if (!buffer || !name || capacity == 0) return buffer;
  WCHAR dir[kCaptionChars];
  buffer[0] = 0;
  if (PathGetUserDirDefault(dir, kCaptionChars) <= 0) return buffer;
  const size_t need = VxWideLen(dir) + 1 + VxWideLen(name) + 1;
  if (need > capacity) return buffer;
  VxWideCopy(buffer, capacity, VxView(dir));
  Append(buffer, capacity, u"\\");
  Append(buffer, capacity, VxView(name));
  return buffer;
}
