// Narrow and wide text in the system's ANSI code page.
#include <algorithm>
#include <cstring>

#include "core/model/sys-services.h"
#include "platform/base.h"
#include "platform/codepage.h"

// SysAnsiToWide: the last character is always a terminator.
int SysAnsiToWide(WCHAR* dst, const char* src, int length) {
  if (!dst || !src) return 0;
  if (length < 1) length = static_cast<int>(std::strlen(src)) + 1;
  std::memset(dst, 0, static_cast<size_t>(length) * sizeof(WCHAR));
  int n = MultiByteToWideChar(CP_ACP, 0, src, -1, dst, length);
  if (n == 0 && length > 1) {  // too long: convert what fits
    int srcLen = static_cast<int>(std::strlen(src));
    for (int take = std::min(srcLen, 2 * length); take > 0 && n == 0; --take) {
      std::memset(dst, 0, static_cast<size_t>(length) * sizeof(WCHAR));
      n = MultiByteToWideChar(CP_ACP, 0, src, take, dst, length - 1);
    }
  }
  dst[length - 1] = 0;
  return n;
}

// SysWideToAnsi: the destination is cleared first; a text filling it keeps no
// terminator.
int SysWideToAnsi(char* dst, const WCHAR* src, int length) {
  if (!dst || !src) return 0;
  if (length < 1) length = static_cast<int>(VxWideLen(src)) + 1;
  std::memset(dst, 0, static_cast<size_t>(length));
  int srcLen = static_cast<int>(VxWideLen(src));
  int n = WideCharToMultiByte(CP_ACP, 0, src, srcLen + 1, dst, length, nullptr, nullptr);
  if (n == 0) {  // no room for the terminator (or more): keep what fits
    for (int take = std::min(srcLen, length); take > 0 && n == 0; --take) {
      std::memset(dst, 0, static_cast<size_t>(length));
      n = WideCharToMultiByte(CP_ACP, 0, src, take, dst, length, nullptr, nullptr);
    }
  }
  return n;
}
