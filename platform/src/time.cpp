// Ticks and time, with injection for tests.
#include "platform/time.h"

#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "platform/base.h"

namespace {

// Supplies tick counts, wall-clock time and conversions between FILETIME, SYSTEMTIME and Unix
// time. Tests can pin the tick count and the local time independently; both overrides live in
// globals guarded by one mutex. Calendar conversions go through a day count relative to 1970,
// shifted to the 1601 start of FILETIME. A pinned local time also drives the UTC getters, which
// convert it back with the current zone offset.
constexpr int64_t kTicksPerSecond = 10000000;             // FILETIME units
constexpr int64_t kUnixEpochTicks = 116444736000000000;  // 1970-01-01 in FILETIME units

std::mutex g_lock;
bool g_tickFixed = false;
// Meaningful only while g_tickFixed is true.
ULONGLONG g_tick = 0;
bool g_localFixed = false;
SYSTEMTIME g_local{};

ULONGLONG RealTicks() {
  // The monotonic clock keeps ticks from jumping when the wall clock is set.
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<ULONGLONG>(ts.tv_sec) * 1000u + static_cast<ULONGLONG>(ts.tv_nsec / 1000000);
}

uint64_t ToU64(const FILETIME& ft) { return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; }
FILETIME FromU64(uint64_t v) { return FILETIME{static_cast<DWORD>(v), static_cast<DWORD>(v >> 32)}; }

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, which puts the leap day at the very end; January and February
  // therefore belong to the previous year.
  y -= m <= 2;
  // An era is 400 years, or 146097 days. The adjustment for negative years makes the division
  // round down.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day of the March-based year: 1 March gives 0 and 1 January gives 306.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 is the day number of 1970-01-01 counted from 0000-03-01. For that date era is 4 and doe
  // is 135080, so 584388 + 135080 - 719468 gives 0.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Inverse of DaysFromCivil, using the same March-based years and eras.
void CivilFromDays(int64_t z, int64_t* y, unsigned* m, unsigned* d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Leap days are taken out before dividing by 365. The last term matters only on the final day of
  // an era: doe 146096 would otherwise give year 400 instead of 399.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp < 10 ? mp + 3 : mp - 9;
  *y = static_cast<int64_t>(yoe) + era * 400 + (*m <= 2);
}

bool IsLeap(unsigned y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must be 1 to 12, since it indexes the table.
unsigned DaysInMonth(unsigned y, unsigned m) {
  static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

bool ValidSystemTime(const SYSTEMTIME& st) {
  // The month test must come before DaysInMonth is called. wDayOfWeek is not checked.
  return st.wYear >= 1601 && st.wYear <= 30827 && st.wMonth >= 1 && st.wMonth <= 12 && st.wDay >= 1 &&
         st.wDay <= DaysInMonth(st.wYear, st.wMonth) && st.wHour < 24 && st.wMinute < 60 && st.wSecond < 60 &&
         st.wMilliseconds < 1000;
}

// Offset of local time from UTC now, in FILETIME units.
int64_t LocalBias() {
  // This is the offset in force now, not at the date being converted, so a summer date converted
  // in winter gets the winter offset. Zones east of UTC give a positive value.
  time_t now = time(nullptr);
  struct tm lt {};
  localtime_r(&now, &lt);
  return static_cast<int64_t>(lt.tm_gmtoff) * kTicksPerSecond;
}

bool FixedLocal(SYSTEMTIME* st) {
  std::lock_guard<std::mutex> lock(g_lock);
  // On false, *st is left untouched, so GetLocalTime can pass its caller's buffer directly.
  if (!g_localFixed) return false;
  *st = g_local;
  return true;
}

}  // namespace

// Fractions below 100 ns are dropped, so nsec 150 adds one tick.
FILETIME VxFileTimeFromUnix(int64_t sec, int64_t nsec) {
  // Saturate rather than overflow for absurd inputs.
  constexpr int64_t kMaxSec = (INT64_MAX - kUnixEpochTicks) / kTicksPerSecond - 1;
  constexpr int64_t kMinSec = -kUnixEpochTicks / kTicksPerSecond;
  if (sec > kMaxSec) return FromU64(static_cast<uint64_t>(INT64_MAX));
  if (sec < kMinSec) return FromU64(0);
  int64_t v = kUnixEpochTicks + sec * kTicksPerSecond + nsec / 100;
  return FromU64(v < 0 ? 0 : static_cast<uint64_t>(v));
}

void VxFileTimeToUnix(const FILETIME& ft, int64_t* sec, int64_t* nsec) {
  int64_t v = static_cast<int64_t>(ToU64(ft) & 0x7FFFFFFFFFFFFFFFull) - kUnixEpochTicks;
  int64_t s = v / kTicksPerSecond;
  int64_t r = v % kTicksPerSecond;
  // Division truncates toward zero, so times before 1970 need a borrow to keep nsec non-negative.
  // One tick before the epoch becomes sec -1 and nsec 999999900.
  if (r < 0) {
    r += kTicksPerSecond;
    --s;
  }
  if (sec) *sec = s;
  if (nsec) *nsec = r * 100;
}

// Keeps the low 32 bits, so the value wraps about every 49.7 days.
DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

ULONGLONG GetTickCount64() {
  {
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_tickFixed) return g_tick;
  }
  return RealTicks();
}

void VxSetTickCount(DWORD ticks) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_tickFixed = true;
  g_tick = ticks;
}

void VxAdvanceTickCount(DWORD ms) {
  std::lock_guard<std::mutex> lock(g_lock);
  // The first advance freezes the clock at its present value. RealTicks is called directly because
  // GetTickCount64 would lock the non-recursive mutex again.
  if (!g_tickFixed) {
    g_tickFixed = true;
    g_tick = RealTicks();
  }
  // The sum is 64 bits wide, so GetTickCount64 passes 2^32 where GetTickCount wraps.
  g_tick += ms;
}

void VxClearTickCount() {
  std::lock_guard<std::mutex> lock(g_lock);
  g_tickFixed = false;
}

// Null removes the override. An invalid time returns false and leaves the earlier setting in
// place.
bool VxSetLocalTime(const SYSTEMTIME* st) {
  SYSTEMTIME copy{};
  if (st) {
    copy = *st;
    FILETIME ft;
    if (!SystemTimeToFileTime(&copy, &ft)) return false;
    FileTimeToSystemTime(&ft, &copy);  // fills in the day of the week
  }
  std::lock_guard<std::mutex> lock(g_lock);
  g_localFixed = st != nullptr;
  g_local = copy;
  return true;
}

void GetSystemTimeAsFileTime(LPFILETIME ft) {
  if (!ft) return;
  SYSTEMTIME local;
  // The pinned time is local, so it is converted to UTC here. It does not advance between calls.
  if (FixedLocal(&local)) {
    FILETIME lft;
    SystemTimeToFileTime(&local, &lft);
    LocalFileTimeToFileTime(&lft, ft);
    return;
  }
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  *ft = VxFileTimeFromUnix(ts.tv_sec, ts.tv_nsec);
}

void GetSystemTime(LPSYSTEMTIME st) {
  if (!st) return;
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  FileTimeToSystemTime(&ft, st);
}

void GetLocalTime(LPSYSTEMTIME st) {
  if (!st) return;
  if (FixedLocal(st)) return;
  FILETIME ft, lft;
  GetSystemTimeAsFileTime(&ft);
  FileTimeToLocalFileTime(&ft, &lft);
  FileTimeToSystemTime(&lft, st);
}

BOOL FileTimeToSystemTime(const FILETIME* ft, LPSYSTEMTIME st) {
  if (!ft || !st || (ft->dwHighDateTime & 0x80000000u)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  uint64_t v = ToU64(*ft);
  uint64_t ms = v / 10000;
  uint64_t days = ms / 86400000;
  uint64_t msOfDay = ms % 86400000;
  int64_t y;
  unsigned m, d;
  // days counts from 1601 while CivilFromDays expects 1970, so the negative day number of
  // 1601-01-01, -134774, is added.
  CivilFromDays(static_cast<int64_t>(days) + DaysFromCivil(1601, 1, 1), &y, &m, &d);
  // The largest accepted FILETIME falls in year 30828, beyond the SYSTEMTIME range.
  if (y > 30827) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  st->wYear = static_cast<WORD>(y);
  st->wMonth = static_cast<WORD>(m);
  st->wDay = static_cast<WORD>(d);
  st->wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1601-01-01 was a Monday
  st->wHour = static_cast<WORD>(msOfDay / 3600000);
  st->wMinute = static_cast<WORD>(msOfDay / 60000 % 60);
  st->wSecond = static_cast<WORD>(msOfDay / 1000 % 60);
  st->wMilliseconds = static_cast<WORD>(msOfDay % 1000);
  return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME ft) {
  if (!st || !ft || !ValidSystemTime(*st)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int64_t days = DaysFromCivil(st->wYear, st->wMonth, st->wDay) - DaysFromCivil(1601, 1, 1);
  // Folds days, hours and minutes into milliseconds. For 1970-01-01 00:00:01, days is 134774 and
  // ms is 11644473601000.
  int64_t ms = ((days * 24 + st->wHour) * 60 + st->wMinute) * 60000 + st->wSecond * 1000 + st->wMilliseconds;
  *ft = FromU64(static_cast<uint64_t>(ms) * 10000);
  return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* ft, LPFILETIME local) {
  if (!ft || !local) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The top bit is masked off so the signed sum starts non-negative; a result before 1601 is
  // clamped to 0.
  int64_t v = static_cast<int64_t>(ToU64(*ft) & 0x7FFFFFFFFFFFFFFFull) + LocalBias();
  *local = FromU64(v < 0 ? 0 : static_cast<uint64_t>(v));
  return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* local, LPFILETIME ft) {
  if (!ft || !local) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int64_t v = static_cast<int64_t>(ToU64(*local) & 0x7FFFFFFFFFFFFFFFull) - LocalBias();
  *ft = FromU64(v < 0 ? 0 : static_cast<uint64_t>(v));
  return TRUE;
}

LONG CompareFileTime(const FILETIME* a, const FILETIME* b) {
  // A null pointer compares as time zero, so two nulls are equal.
  uint64_t x = a ? ToU64(*a) : 0, y = b ? ToU64(*b) : 0;
  return x < y ? -1 : (x > y ? 1 : 0);
}

void Sleep(DWORD ms) {
  if (ms == 0) {
    sched_yield();
    return;
  }
  if (ms == INFINITE) {
    // pause returns after a signal handler has run, so the loop is needed to keep waiting.
    for (;;) ::pause();
  }
  timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  // nanosleep writes the remaining time back into ts, so an interrupted sleep resumes rather than
  // starting over.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}
