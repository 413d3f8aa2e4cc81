// The system's texts for error codes (system-messages.h).
#include "platform/system-messages.h"

#include <cstring>

#include "platform/base.h"
#include "platform/heap.h"

namespace {

// Turns a system error code into its English text, following the Win32 calling convention.
// FormatMessageW checks the flags and the language, looks the code up in a constant table, then
// copies the text into the caller's buffer or into one it allocates. Each failure sets the last
// error and returns 0, while success returns the length without the terminator.
struct MessageRow {
  DWORD code;
  const char16_t* text;
};

const MessageRow kMessages[] = {
    {0, u"The operation completed successfully.\r\n"},
    {2, u"The system cannot find the file specified.\r\n"},
    {3, u"The system cannot find the path specified.\r\n"},
    {4, u"The system cannot open the file.\r\n"},
    {5, u"Access is denied.\r\n"},
    {6, u"The handle is invalid.\r\n"},
    {8, u"Not enough memory resources are available to process this command.\r\n"},
    {14, u"Not enough memory resources are available to complete this operation.\r\n"},
    {15, u"The system cannot find the drive specified.\r\n"},
    {19, u"The media is write protected.\r\n"},
    {21, u"The device is not ready.\r\n"},
    {32, u"The process cannot access the file because it is being used by another process.\r\n"},
    {33, u"The process cannot access the file because another process has locked a portion of the file.\r\n"},
    {39, u"The disk is full.\r\n"},
    {80, u"The file exists.\r\n"},
    {82, u"The directory or file cannot be created.\r\n"},
    {87, u"The parameter is incorrect.\r\n"},
    {112, u"There is not enough space on the disk.\r\n"},
    {122, u"The data area passed to a system call is too small.\r\n"},
    {123, u"The filename, directory name, or volume label syntax is incorrect.\r\n"},
    {183, u"Cannot create a file when that file already exists.\r\n"},
    {206, u"The filename or extension is too long.\r\n"},
    {1801, u"The printer name is invalid.\r\n"},
    {1812, u"The specified image file did not contain a resource section.\r\n"},
    {1813, u"The specified resource type cannot be found in the image file.\r\n"},
    {1814, u"The specified resource name cannot be found in the image file.\r\n"},
};

bool KnownLanguage(DWORD language) {
  // The low ten bits hold the primary language, so regional variants of English pass: 0x0409 and
  // 0x0809 both mask to 9. Zero and the two default ids pass as well and get the same English
  // text.
  const DWORD primary = language & 0x3FF;
  return language == 0 || language == LANG_USER_DEFAULT || language == LANG_SYSTEM_DEFAULT ||
         primary == LANG_ENGLISH;
}

}  // namespace

extern "C" {

DWORD FormatMessageW(DWORD flags, LPCVOID, DWORD messageId, DWORD languageId, LPWSTR buffer, DWORD size, va_list*) {
  // Only the system table is served, so a request that also names a string or a module as source
  // is refused.
  if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || (flags & (FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_FROM_HMODULE)) ||
      !buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (!KnownLanguage(languageId)) {
    SetLastError(ERROR_RESOURCE_LANG_NOT_FOUND);
    return 0;
  }
  const char16_t* text = nullptr;
  for (const MessageRow& row : kMessages)
    if (row.code == messageId) text = row.text;
  if (!text) {
    SetLastError(ERROR_MR_MID_NOT_FOUND);
    return 0;
  }
  const size_t length = VxWideLen(text);
  WCHAR* out = buffer;
  // In this mode buffer is really the address of a pointer, which receives the new block. The
  // caller owns that block and releases it with LocalFree.
  if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
    // Here size is a minimum, not a limit. Code 5 has 19 characters, so a size of 0 allocates 20
    // and a size of 64 allocates 64.
    const size_t chars = length + 1 > size ? length + 1 : size;
    out = static_cast<WCHAR*>(LocalAlloc(LMEM_FIXED, chars * sizeof(WCHAR)));
    if (!out) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return 0;
    }
    *reinterpret_cast<LPWSTR*>(buffer) = out;
  } else if (length + 1 > size) {
    // The terminator has to fit too: for code 5 a size of 19 fails and 20 succeeds. Nothing has
    // been written to the buffer at this point.
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(out, text, (length + 1) * sizeof(WCHAR));
  return static_cast<DWORD>(length);
}

}  // extern "C"
