// The bounded formatter: conversions as the system's, and never a write past the end.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/codepage.h"
#include "platform/format.h"
#include "platform/sysinfo.h"
#include "support/test-root.h"

namespace {

template <class... A>
std::u16string F(const char16_t* fmt, A... args) {
  WCHAR buf[256];
  int n = VxFormatW(buf, 256, fmt, args...);
  EXPECT_GE(n, 0) << "truncated";
  return buf;
}

TEST(Format, Conversions) {
  LONG neg = -5;
  DWORD big = 0xFFFFFFFFu;
  EXPECT_EQ(F(u"%d|%i|%u|%x|%X|%o", -42, 7, 3000000000u, 0xBEEFu, 0xBEEFu, 8u), u"-42|7|3000000000|beef|BEEF|10");
  // l is 32-bit as on Windows: a LONG followed by an int must both come out right.
  EXPECT_EQ(F(u"%ld %d %lu %lx", neg, 9, big, big), u"-5 9 4294967295 ffffffff");
  EXPECT_EQ(F(u"%I64d|%lld|%I64u|%I64X", INT64_MIN, -1LL, UINT64_MAX, 0x1234567890ABCDEFull),
            u"-9223372036854775808|-1|18446744073709551615|1234567890ABCDEF");
  EXPECT_EQ(F(u"[%5d][%-5d][%05d][%+d][% d][%.3d][%08lX][%#x][%*d]", 42, 42, -42, 3, 3, 7, 0xABu, 255u, 4, 1),
            u"[   42][42   ][-0042][+3][ 3][007][000000AB][0xff][   1]");
  EXPECT_EQ(F(u"%ld.%01d", static_cast<LONG>(12), 5), u"12.5");
  EXPECT_EQ(F(u"%hd|%hu", 70000, 70000), u"4464|4464");
  EXPECT_EQ(F(u"%s|%ls|%S|%hs|%.2s|[%-6s]|[%6s]", u"wide", u"ls", "narrow", "hs", u"abc", u"ab", u"ab"),
            u"wide|ls|narrow|hs|ab|[ab    ]|[    ab]");
  EXPECT_EQ(F(u"%s|%S", static_cast<const WCHAR*>(nullptr), static_cast<const char*>(nullptr)), u"(null)|(null)");
  EXPECT_EQ(F(u"%c%c|%C|100%%|%q", u'o', u'k', 'n'), u"ok|n|100%|q");
  EXPECT_EQ(F(u"%.2f|%5.1f", 3.14159, -2.25), u"3.14| -2.2");
}

TEST(Format, PrecisionBoundsTheRead) {
  // Four characters, no terminator: %.4s must not read a fifth.
  const WCHAR unterminated[4] = {u'a', u'b', u'c', u'd'};
  EXPECT_EQ(F(u"%.4s", unterminated), u"abcd");
}

TEST(Format, PercentNWritesNothing) {
  int target = 7;
  EXPECT_EQ(F(u"ab%ncd", &target), u"abcd");
  EXPECT_EQ(target, 7);
}

TEST(Format, BoundsExactFitAndOneShort) {
  WCHAR buf[8];
  for (auto& c : buf) c = u'#';
  EXPECT_EQ(VxFormatW(buf, 6, u"%s", u"abcde"), 5);  // exact fit: 5 + terminator
  EXPECT_EQ(std::u16string(buf), u"abcde");
  EXPECT_EQ(buf[6], u'#');

  for (auto& c : buf) c = u'#';
  EXPECT_EQ(VxFormatW(buf, 5, u"%d", 12345), -1);  // one short
  EXPECT_EQ(std::u16string(buf), u"1234");
  EXPECT_EQ(buf[5], u'#');

  for (auto& c : buf) c = u'#';
  EXPECT_EQ(VxFormatW(buf, 4, u"%10s", u"x"), -1);  // padding counts too
  EXPECT_EQ(std::u16string(buf), u"   ");
  EXPECT_EQ(buf[4], u'#');

  EXPECT_EQ(VxFormatW(buf, 1, u"x"), -1);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(VxFormatW(buf, 0, u"x"), -1);
}

TEST(Format, SystemForms) {
  WCHAR buf[8];
  EXPECT_EQ(swprintf_s(buf, 8, u"%d", 1234567), 7);
  EXPECT_EQ(swprintf_s(buf, 8, u"%d", 12345678), -1);  // does not fit: empty, -1
  EXPECT_EQ(buf[0], 0);

  EXPECT_EQ(_snwprintf_s(buf, 8, _TRUNCATE, u"%s", u"truncated"), -1);
  EXPECT_EQ(std::u16string(buf), u"truncat");
  EXPECT_EQ(_snwprintf_s(buf, 8, 3, u"%s", u"abcdef"), -1);  // cut at count
  EXPECT_EQ(std::u16string(buf), u"abc");
  EXPECT_EQ(_snwprintf_s(buf, 8, 7, u"%s", u"abc"), 3);
  EXPECT_EQ(_snwprintf_s(buf, 4, 10, u"%s", u"abcdef"), -1);  // count beyond cap: all or nothing
  EXPECT_EQ(buf[0], 0);

  // wsprintfW holds at most 1024 characters with the terminator.
  std::u16string longText(2000, u'z');
  std::u16string big(1100, u'#');
  EXPECT_EQ(wsprintfW(big.data(), u"%s", longText.c_str()), 1023);
  EXPECT_EQ(big[1023], 0);
  EXPECT_EQ(big[1024], u'#');
}

TEST(Format, NarrowFormAndCodePage) {
  voxt::test::TempRoot root;
  char buf[32];
  EXPECT_EQ(VxFormatA(buf, sizeof buf, "%s|%S|%ld|%5.2s", "a", u"w\u20AC", static_cast<LONG>(-1), "xyz"), 13);
  EXPECT_STREQ(buf, "a|w\x80|-1|   xy");  // the euro sign in 1252
  EXPECT_EQ(VxFormatA(buf, 4, "%s", "abcdef"), -1);
  EXPECT_STREQ(buf, "abc");
  // Narrow arguments of a wide format come from the ANSI code page.
  EXPECT_EQ(F(u"%hs", "\x80"), u"\u20AC");
  ASSERT_TRUE(VxSetAnsiCodePage(932));
  EXPECT_EQ(F(u"%hs", "\x82\xA0"), u"\u3042");
  VxSettingsReset();
}

}  // namespace
