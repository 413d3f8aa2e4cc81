// Code pages, narrow text and the local time as the engine hands them to a driver.
#include "platform/base.h"
#include "platform/codepage.h"
#include "platform/engine.h"
#include "platform/time.h"
#include "platform/unicode.h"

// EngQueryLocalTime.
void EngQueryLocalTime(PENG_TIME_FIELDS ptf) {
  if (!ptf) return;
  SYSTEMTIME st{};
  GetLocalTime(&st);
  *ptf = ENG_TIME_FIELDS{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds,
                         st.wDayOfWeek};
}

// EngGetCurrentCodePage.
void EngGetCurrentCodePage(USHORT* OemCodePage, USHORT* AnsiCodePage) {
  if (OemCodePage) *OemCodePage = static_cast<USHORT>(GetOEMCP());
  if (AnsiCodePage) *AnsiCodePage = static_cast<USHORT>(GetACP());
}

// EngUnicodeToMultiByteN: one character at a time (a surrogate pair as one), so
// a double-byte character that does not fit is left out whole.
void EngUnicodeToMultiByteN(LPSTR MultiByteString, ULONG MaxBytesInMultiByteString, ULONG* BytesInMultiByteString,
                            LPCWSTR UnicodeString, ULONG BytesInUnicodeString) {
  ULONG written = 0;
  const ULONG units = UnicodeString ? BytesInUnicodeString / 2 : 0;
  const DWORD saved = GetLastError();
  for (ULONG i = 0; i < units && MultiByteString;) {
    size_t pair = 1;
    VxCharAt(UnicodeString, units, i, &pair);
    const int n = static_cast<int>(pair);
    char bytes[8];
    int got = WideCharToMultiByte(CP_ACP, 0, UnicodeString + i, n, bytes, sizeof bytes, nullptr, nullptr);
    if (got <= 0) {
      bytes[0] = '?';
      got = 1;
    }
    if (written + static_cast<ULONG>(got) > MaxBytesInMultiByteString) break;
    for (int k = 0; k < got; ++k) MultiByteString[written++] = bytes[k];
    i += static_cast<ULONG>(n);
  }
  SetLastError(saved);
  if (BytesInMultiByteString) *BytesInMultiByteString = written;
}
