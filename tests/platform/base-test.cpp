// Wide strings, last error and handles.
#include <gtest/gtest.h>

#include <thread>

#include "platform/base.h"
#include "support/test-root.h"

namespace {

TEST(WideStrings, Utf8RoundTripAndInvalidInput) {
  std::string text = "Gr\xC3\xBC\xC3\x9F" "e \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x96\xA8";
  std::u16string w = VxUtf8ToWide(text);
  EXPECT_EQ(w.size(), 11u);  // 5 + space + 2 + space + surrogate pair
  EXPECT_EQ(VxWideToUtf8(w), text);
  // Truncated and overlong sequences become U+FFFD, not lost or merged.
  EXPECT_EQ(VxUtf8ToWide("a\xC3"), u"a\uFFFD");
  EXPECT_EQ(VxUtf8ToWide("\xC0\xAF"), u"\uFFFD\uFFFD");
  EXPECT_EQ(VxWideToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");
}

TEST(WideStrings, BoundedCopyAlwaysTerminates) {
  WCHAR buf[4];
  EXPECT_TRUE(VxWideCopy(buf, 4, u"abc"));
  EXPECT_EQ(std::u16string(buf), u"abc");
  EXPECT_FALSE(VxWideCopy(buf, 4, u"abcdef"));
  EXPECT_EQ(std::u16string(buf), u"abc");
  lstrcpynW(buf, u"xyz123", 2);
  EXPECT_EQ(std::u16string(buf), u"x");
  EXPECT_FALSE(VxWideCopy(buf, 0, u"a"));
}

TEST(WideStrings, CaseInsensitiveCompare) {
  EXPECT_EQ(lstrcmpiW(u"Software\\TAVRO", u"SOFTWARE\\tavro"), 0);
  EXPECT_EQ(lstrcmpiW(u"\u00C4rger", u"\u00E4RGER"), 0);
  EXPECT_LT(lstrcmpiW(u"abc", u"ABD"), 0);
  EXPECT_GT(lstrcmpiW(u"abcd", u"ABC"), 0);
  EXPECT_EQ(lstrcmpiW(nullptr, u""), 0);
  EXPECT_EQ(lstrcmpiA("Key", "kEY"), 0);
}

TEST(LastError, IsPerThread) {
  SetLastError(ERROR_ACCESS_DENIED);
  DWORD other = 1234;
  std::thread([&] { other = GetLastError(); }).join();
  EXPECT_EQ(other, 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST(Handles, BogusHandlesAreRefused) {
  SetLastError(0);
  EXPECT_FALSE(CloseHandle(nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(CloseHandle(reinterpret_cast<HANDLE>(0x12345678)));
  EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
}

}  // namespace
