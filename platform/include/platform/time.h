// Ticks, system and local time, file times.
//
// GetTickCount and the local time are injectable so tests can play any moment:
// VxSetTickCount fixes the tick count (it then moves only by VxAdvanceTickCount) and
// VxSetLocalTime fixes the clock. Tick counts wrap after 49.7 days: compare them by
// unsigned subtraction (now - start >= timeout), never with <.
#pragma once

#include <cstdint>

#include "platform/types.h"

extern "C" {
// Milliseconds since start-up, 32-bit (wraps).
VXAPI DWORD GetTickCount();
VXAPI ULONGLONG GetTickCount64();
VXAPI void GetLocalTime(LPSYSTEMTIME st);
VXAPI void GetSystemTime(LPSYSTEMTIME st);
VXAPI void GetSystemTimeAsFileTime(LPFILETIME ft);
// False with ERROR_INVALID_PARAMETER for a file time past the 63-bit range.
VXAPI BOOL FileTimeToSystemTime(const FILETIME* ft, LPSYSTEMTIME st);
// False with ERROR_INVALID_PARAMETER for a field out of range (wDayOfWeek is ignored).
VXAPI BOOL SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME ft);
// Conversions with the current offset of the local time zone, as documented.
VXAPI BOOL FileTimeToLocalFileTime(const FILETIME* ft, LPFILETIME local);
VXAPI BOOL LocalFileTimeToFileTime(const FILETIME* local, LPFILETIME ft);
// -1, 0 or 1.
VXAPI LONG CompareFileTime(const FILETIME* a, const FILETIME* b);
VXAPI void Sleep(DWORD ms);
}

// Tick injection: fix the count, move it on, or return to the real clock.
VXAPI void VxSetTickCount(DWORD ticks);
// Moves an injected count on (starts injection at the real count when off).
VXAPI void VxAdvanceTickCount(DWORD ms);
VXAPI void VxClearTickCount();
// Fixes the local time returned by GetLocalTime (and the system time derived from
// it); null returns to the real clock. An invalid time is refused (false).
VXAPI bool VxSetLocalTime(const SYSTEMTIME* st);

// FILETIME (100 ns since 1601-01-01 UTC) <-> Unix seconds and nanoseconds.
// Times before 1601 become 0.
VXAPI FILETIME VxFileTimeFromUnix(int64_t sec, int64_t nsec);
VXAPI void VxFileTimeToUnix(const FILETIME& ft, int64_t* sec, int64_t* nsec);
