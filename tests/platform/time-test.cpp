// Ticks (injected, wrapping), system/file time conversions, local-time injection.
#include <gtest/gtest.h>

#include "platform/base.h"
#include "platform/time.h"

namespace {

// Both injections outlive a single test, so TearDown drops them even when an ASSERT ends the body
// early; otherwise the next test would inherit a fixed clock.
class Time : public ::testing::Test {
 protected:
  void TearDown() override {
    VxClearTickCount();
    VxSetLocalTime(nullptr);
  }
};

SYSTEMTIME St(WORD y, WORD mo, WORD d, WORD h = 0, WORD mi = 0, WORD s = 0, WORD ms = 0) {
  SYSTEMTIME st{};
  st.wYear = y;
  st.wMonth = mo;
  st.wDay = d;
  st.wHour = h;
  st.wMinute = mi;
  st.wSecond = s;
  st.wMilliseconds = ms;
  return st;
}

// The high half is widened before the shift because shifting a 32-bit DWORD by 32 is undefined.
// {low 0, high 1} gives 0x100000000.
uint64_t U64(const FILETIME& ft) { return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; }

TEST_F(Time, InjectedTicksWrapAndCompareByUnsignedSubtraction) {
  // The start lies 0x100 below the wrap, so advancing by 0x200 leaves 0x100 in 32 bits, while the
  // 64-bit counter keeps the carry.
  VxSetTickCount(0xFFFFFF00u);
  DWORD start = GetTickCount();
  VxAdvanceTickCount(0x200);
  DWORD now = GetTickCount();
  EXPECT_EQ(now, 0x100u);
  EXPECT_LT(now, start);                // a plain comparison would be wrong here
  EXPECT_EQ(now - start, 0x200u);       // unsigned subtraction is right
  EXPECT_EQ(GetTickCount64(), 0x100000100ull);
  Sleep(5);
  EXPECT_EQ(GetTickCount(), 0x100u);    // fixed: it moves only when told
  VxClearTickCount();
  ULONGLONG a = GetTickCount64();
  Sleep(2);
  EXPECT_GE(GetTickCount64(), a + 1);
}

TEST_F(Time, SystemTimeFileTimeTable) {
  struct {
    SYSTEMTIME st;
    uint64_t ft;
    // Checked only on the way back: St leaves wDayOfWeek at 0 and the conversion derives it, with
    // Sunday as 0.
    WORD dayOfWeek;
  } const rows[] = {
      {St(1601, 1, 1), 0, 1},
      {St(1970, 1, 1), 116444736000000000ull, 4},
      {St(2000, 2, 29, 12, 34, 56, 789), 125963012967890000ull, 2},
      {St(30827, 12, 31, 23, 59, 59, 999), 0x7FFF35F4F06C58F0ull, 5},
  };
  for (const auto& r : rows) {
    FILETIME ft{};
    ASSERT_TRUE(SystemTimeToFileTime(&r.st, &ft)) << r.st.wYear;
    EXPECT_EQ(U64(ft), r.ft) << r.st.wYear;
    SYSTEMTIME back{};
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
    EXPECT_EQ(back.wYear, r.st.wYear);
    EXPECT_EQ(back.wDay, r.st.wDay);
    EXPECT_EQ(back.wMilliseconds, r.st.wMilliseconds);
    EXPECT_EQ(back.wDayOfWeek, r.dayOfWeek) << r.st.wYear;
  }
  const SYSTEMTIME bad[] = {St(2001, 2, 29), St(2000, 13, 1), St(2000, 1, 1, 24), St(1600, 12, 31), St(2000, 4, 31)};
  for (const auto& st : bad) {
    FILETIME ft;
    // Cleared so that the code read below comes from this call and not from the previous row.
    SetLastError(0);
    EXPECT_FALSE(SystemTimeToFileTime(&st, &ft)) << st.wYear << "-" << st.wMonth << "-" << st.wDay;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  // With the top bit set the value is negative as a signed 64-bit number, and it is refused.
  FILETIME huge{0, 0x80000000u};
  SYSTEMTIME st;
  EXPECT_FALSE(FileTimeToSystemTime(&huge, &st));
}

TEST_F(Time, UnixConversions) {
  FILETIME ft = VxFileTimeFromUnix(1, 500);
  // FILETIME counts 100 ns units: one second is 10000000 of them and 500 ns is 5.
  EXPECT_EQ(U64(ft), 116444736000000000ull + 10000000ull + 5);
  int64_t s = 0, ns = 0;
  VxFileTimeToUnix(ft, &s, &ns);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(ns, 500);
  // This is -1.7 s, kept as -2 s plus 300000000 ns: the seconds round down so the nanoseconds
  // never go negative.
  VxFileTimeToUnix(VxFileTimeFromUnix(-2, 300000000), &s, &ns);  // before 1970
  EXPECT_EQ(s, -2);
  EXPECT_EQ(ns, 300000000);
  // 1601 lies 11644473600 s before 1970, so this moment would be negative and is clamped to 0.
  EXPECT_EQ(U64(VxFileTimeFromUnix(-20000000000LL, 0)), 0u);  // before 1601
  // The values are 1 and 2^32; comparing the low halves first would give the opposite order.
  FILETIME a{1, 0}, b{0, 1};
  EXPECT_EQ(CompareFileTime(&a, &b), -1);
  EXPECT_EQ(CompareFileTime(&b, &a), 1);
  EXPECT_EQ(CompareFileTime(&a, &a), 0);
}

TEST_F(Time, InjectedLocalTime) {
  SYSTEMTIME fixed = St(2024, 2, 29, 8, 30, 15, 250);
  ASSERT_TRUE(VxSetLocalTime(&fixed));
  SYSTEMTIME got{};
  GetLocalTime(&got);
  EXPECT_EQ(got.wYear, 2024);
  EXPECT_EQ(got.wHour, 8);
  EXPECT_EQ(got.wMilliseconds, 250);
  EXPECT_EQ(got.wDayOfWeek, 4);  // a Thursday, filled in
  // The system time is the same moment in UTC.
  FILETIME sys, local, expect;
  // The clock stands still while injected, so the comparison can be exact to the millisecond.
  GetSystemTimeAsFileTime(&sys);
  FileTimeToLocalFileTime(&sys, &local);
  SystemTimeToFileTime(&fixed, &expect);
  EXPECT_EQ(U64(local), U64(expect));
  SYSTEMTIME invalid = St(2024, 2, 30);
  EXPECT_FALSE(VxSetLocalTime(&invalid));
  VxSetLocalTime(nullptr);
  GetLocalTime(&got);
  // Back on the host's clock, which must itself stand at 2024 or later.
  EXPECT_GE(got.wYear, 2024);
}

}  // namespace
