// Wide strings, last error and handles.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "platform/base.h"
#include "platform/unicode.h"
#include "support/test-root.h"

namespace {

TEST(WideStrings, Utf8RoundTripAndInvalidInput) {
  // The literal is split before "e" because a hex escape takes every hex digit that follows, and
  // "\x9Fe" would be read as one escape.
  std::string text = "Gr\xC3\xBC\xC3\x9F" "e \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x96\xA8";
  std::u16string w = VxUtf8ToWide(text);
  EXPECT_EQ(w.size(), 11u);  // 5 + space + 2 + space + surrogate pair
  EXPECT_EQ(VxWideToUtf8(w), text);
  // Truncated and overlong sequences become U+FFFD, not lost or merged.
  EXPECT_EQ(VxUtf8ToWide("a\xC3"), u"a\uFFFD");
  // An overlong slash: each of the two bytes gets its own U+FFFD.
  EXPECT_EQ(VxUtf8ToWide("\xC0\xAF"), u"\uFFFD\uFFFD");
  // A lone high surrogate has no UTF-8 form and becomes U+FFFD (EF BF BD); the "x" after it
  // survives.
  EXPECT_EQ(VxWideToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");
}

TEST(WideStrings, Utf8SequenceEdges) {
  struct Case {
    std::string_view bytes;
    size_t length;  // 0: refused
    char32_t cp;
  };
  // The accepted cases sit on the limits: the last one-byte value, the first two-byte one, the
  // last three-byte one and the last code point.
  for (const Case& c : {Case{"\x7F", 1, 0x7F}, Case{"\xC2\x80", 2, 0x80}, Case{"\xEF\xBF\xBF", 3, 0xFFFF},
                        Case{"\xF4\x8F\xBF\xBF", 4, 0x10FFFF}, Case{"\xF4\x90\x80\x80", 0, 0},  // past U+10FFFF
                        Case{"\xED\xA0\x80", 0, 0},                                            // a surrogate
                        Case{"\xE0\x80\x80", 0, 0}, Case{"\xF0\x8F\xBF\xBF", 0, 0},             // overlong
                        Case{"\xE2\x82", 0, 0}, Case{"\x80", 0, 0}, Case{"\xF8\x88\x80\x80\x80", 0, 0}}) {
    char32_t cp = 0;
    EXPECT_EQ(VxUtf8At(c.bytes, 0, &cp), c.length) << testing::PrintToString(std::string(c.bytes));
    if (c.length) {
      EXPECT_EQ(cp, c.cp);
    }
  }
  // A cut never splits a pair; a lone high surrogate at the end is not a pair.
  const std::u16string s = {u'a', 0xD83D, 0xDDA8, u'b'};
  // Two units would end between 0xD83D and 0xDDA8, so the cut moves back to 1; three units end
  // after the pair and stand.
  EXPECT_EQ(VxCutUnits(s.data(), s.size(), 2), 1u);
  EXPECT_EQ(VxCutUnits(s.data(), s.size(), 3), 3u);
  const std::u16string lone = {u'a', 0xD83D};
  EXPECT_EQ(VxCutUnits(lone.data(), lone.size(), 2), 2u);
  size_t units = 0;
  // 0x10000 + (0x3D << 10) + 0x1A8 = 0x1F5A8, read from two units.
  EXPECT_EQ(VxCharAt(s.data(), s.size(), 1, &units), U'\U0001F5A8');
  EXPECT_EQ(units, 2u);
  EXPECT_EQ(VxCharAt(lone.data(), lone.size(), 1, &units), 0xD83Du);
  EXPECT_EQ(units, 1u);
}

TEST(WideStrings, BoundedCopyAlwaysTerminates) {
  WCHAR buf[4];
  EXPECT_TRUE(VxWideCopy(buf, 4, u"abc"));
  EXPECT_EQ(std::u16string(buf), u"abc");
  // False reports the truncation, yet the buffer still holds the three units that fit and a
  // terminator.
  EXPECT_FALSE(VxWideCopy(buf, 4, u"abcdef"));
  EXPECT_EQ(std::u16string(buf), u"abc");
  // The count includes the terminator, so 2 leaves room for one character.
  lstrcpynW(buf, u"xyz123", 2);
  EXPECT_EQ(std::u16string(buf), u"x");
  // With no room even for the terminator the copy must fail.
  EXPECT_FALSE(VxWideCopy(buf, 0, u"a"));
}

TEST(WideStrings, CaseInsensitiveCompare) {
  EXPECT_EQ(lstrcmpiW(u"Software\\TAVRO", u"SOFTWARE\\tavro"), 0);
  EXPECT_EQ(lstrcmpiW(u"\u00C4rger", u"\u00E4RGER"), 0);
  // The sign comes from the folded letters: by raw code units "a" (0x61) would sort after "A"
  // (0x41).
  EXPECT_LT(lstrcmpiW(u"abc", u"ABD"), 0);
  EXPECT_GT(lstrcmpiW(u"abcd", u"ABC"), 0);
  EXPECT_EQ(lstrcmpiW(nullptr, u""), 0);
  EXPECT_EQ(lstrcmpiA("Key", "kEY"), 0);
}

TEST(LastError, IsPerThread) {
  SetLastError(ERROR_ACCESS_DENIED);
  // A start value other than 0 shows that the thread really stored its own result; join must come
  // before the read.
  DWORD other = 1234;
  std::thread([&] { other = GetLastError(); }).join();
  EXPECT_EQ(other, 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

// VxRootIs answers as comparing with VxGetRoot would, from each source of the root.
TEST(Root, RootIsMatchesGetRoot) {
  // The environment belongs to the whole process, so both variables are put back at the end. They
  // are copied into strings because setenv and unsetenv may invalidate what getenv returned.
  const char* env = std::getenv("VOXT_ROOT");
  const std::string savedEnv = env ? env : "";
  const char* home = std::getenv("HOME");
  const std::string savedHome = home ? home : "";
  unsetenv("VOXT_ROOT");
  // Each row drops one more source: override, then VOXT_ROOT, then HOME, until none is left.
  const struct {
    const char* override;
    const char* env;
    const char* home;
  } cases[] = {{"/r/over", "/r/env", "/h"}, {"", "/r/env", "/h"}, {"", "", "/h"}, {"", "", ""}};
  for (const auto& c : cases) {
    VxSetRoot(c.override);
    if (*c.env) setenv("VOXT_ROOT", c.env, 1); else unsetenv("VOXT_ROOT");
    if (*c.home) setenv("HOME", c.home, 1); else unsetenv("HOME");
    const std::string root = VxGetRoot();
    EXPECT_TRUE(VxRootIs(root)) << root;
    // One character more, one less and nothing at all: a comparison of prefixes only would pass
    // one of these. The shortened case needs a root that is not empty, even in the row without a
    // source.
    EXPECT_FALSE(VxRootIs(root + "x")) << root;
    EXPECT_FALSE(VxRootIs(root.substr(0, root.size() - 1))) << root;
    EXPECT_FALSE(VxRootIs("")) << root;
  }
  VxSetRoot("");
  if (savedHome.empty()) unsetenv("HOME"); else setenv("HOME", savedHome.c_str(), 1);
  if (savedEnv.empty()) unsetenv("VOXT_ROOT"); else setenv("VOXT_ROOT", savedEnv.c_str(), 1);
}

TEST(Handles, BogusHandlesAreRefused) {
  // Cleared first, so that the code checked below can only come from the CloseHandle call.
  SetLastError(0);
  EXPECT_FALSE(CloseHandle(nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(CloseHandle(reinterpret_cast<HANDLE>(0x12345678)));
  EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
}

}  // namespace
