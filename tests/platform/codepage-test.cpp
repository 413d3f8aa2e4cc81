// Code pages: 1252 and 932 conversions, the two-call protocol, lead bytes, charsets.
#include <gtest/gtest.h>

#include <string>

#include "platform/base.h"
#include "platform/codepage.h"
#include "platform/sysinfo.h"
#include "support/test-root.h"

namespace {

// Checks narrow and wide text conversion, lead-byte queries and the pairing of code pages with
// charsets against exact bytes, counts and error codes. Most conversions go through ToWide and
// ToNarrow, which ask for the size, convert, and expect both counts to agree; direct calls cover
// terminators, short buffers and refusals. CP_ACP and GetACP() follow the shared "codepage"
// setting, which the Shift-JIS test changes, so the settings are reset around each test.
class CodePage : public voxt::test::RootTest {
 protected:
  // The first test expects GetACP() to be 1252 without setting it, so the reset has to bring that
  // default back.
  void SetUp() override { VxSettingsReset(); }
  void TearDown() override { VxSettingsReset(); }
};

// The explicit length means no terminator is counted or stored. If both calls refuse the input, 0
// matches 0 and the result is an empty string with no failure here, so callers must compare the
// text.
std::u16string ToWide(UINT cp, const std::string& s) {
  int n = MultiByteToWideChar(cp, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::u16string out(static_cast<size_t>(n), u'\0');
  EXPECT_EQ(MultiByteToWideChar(cp, 0, s.data(), static_cast<int>(s.size()), out.data(), n), n);
  return out;
}

// Both calls receive `used`, so the caller sees what the converting call left in it. It has to
// stay null for CP_UTF8, which refuses it.
std::string ToNarrow(UINT cp, const std::u16string& s, BOOL* used = nullptr) {
  int n = WideCharToMultiByte(cp, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, used);
  std::string out(static_cast<size_t>(n), '\0');
  EXPECT_EQ(WideCharToMultiByte(cp, 0, s.data(), static_cast<int>(s.size()), out.data(), n, nullptr, used), n);
  return out;
}

TEST_F(CodePage, Ansi1252RoundTripWithEuro) {
  EXPECT_EQ(GetACP(), 1252u);
  EXPECT_EQ(ToWide(CP_ACP, "\x80"), u"\u20AC");
  EXPECT_EQ(ToNarrow(CP_ACP, u"\u20AC"), "\x80");
  // Every byte survives the round trip, the five unassigned ones included (a
  // rewritten narrow ini file must keep them).
  std::string all;
  // Starting at 0x20 puts byte c at index c - 0x20, so 0xE4 is read back at w[196].
  for (int c = 0x20; c <= 0xFF; ++c) all.push_back(static_cast<char>(c));
  std::u16string w = ToWide(1252, all);
  EXPECT_EQ(w.size(), all.size());
  EXPECT_EQ(w[0xE4 - 0x20], u'\u00E4');
  // Unassigned bytes become the control character of the same value, which is what makes the way
  // back possible.
  EXPECT_EQ(w[0x81 - 0x20], u'\u0081');
  EXPECT_EQ(w[0x9D - 0x20], u'\u009D');
  EXPECT_EQ(ToNarrow(1252, w), all);
  WCHAR one[2];
  // Even the strict flag accepts an unassigned byte.
  EXPECT_EQ(MultiByteToWideChar(1252, MB_ERR_INVALID_CHARS, "\x8F", 1, one, 2), 1);
}

TEST_F(CodePage, UnmappableBecomesDefaultChar) {
  BOOL used = FALSE;
  EXPECT_EQ(ToNarrow(1252, u"a\u3042b", &used), "a?b");
  EXPECT_TRUE(used);
  // `used` is still TRUE from the call before, so this passes only if a clean conversion clears
  // it.
  ToNarrow(1252, u"plain", &used);
  EXPECT_FALSE(used);
  // A surrogate pair is one character: one '?'.
  EXPECT_EQ(ToNarrow(1252, u"x\U0001F5A8y"), "x?y");
  char out[8];
  // The count of 2 is the '*' and the terminator, which -1 includes.
  EXPECT_EQ(WideCharToMultiByte(1252, 0, u"\u3042", -1, out, 8, "*", &used), 2);
  EXPECT_STREQ(out, "*");
  // UTF-8 takes no default character; invalid UTF-8 becomes U+FFFD unless refused.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", -1, out, 8, nullptr, &used), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // The literal is split because a hex escape swallows every hex digit after it, 'b' included.
  EXPECT_EQ(ToWide(CP_UTF8, "a\xFF" "b"), u"a\uFFFDb");
  WCHAR w[8];
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xFF", -1, w, 8), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
}

TEST_F(CodePage, SizeQueryProtocol) {
  WCHAR w[8];
  // -1: terminated input, and the count includes the terminator.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0), 4);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, w, 4), 4);
  EXPECT_EQ(std::u16string(w), u"abc");
  // An explicit length converts exactly that, no terminator.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 2, w, 8), 2);
  // Too small: 0 and ERROR_INSUFFICIENT_BUFFER.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, w, 3), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  char n[8];
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u00E9t\u00E9", -1, nullptr, 0, nullptr, nullptr), 4);
  // Three bytes would hold the text but not its terminator, so the call fails.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u00E9t\u00E9", -1, n, 3, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // Bad arguments.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 0, w, 8), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(MultiByteToWideChar(4242, 0, "abc", -1, w, 8), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(CodePage, ShiftJisLeadBytesAndRoundTrip) {
  EXPECT_FALSE(VxSetAnsiCodePage(12345));
  ASSERT_TRUE(VxSetAnsiCodePage(932));
  EXPECT_EQ(GetACP(), 932u);
  EXPECT_EQ(VxSettingGet("codepage"), "932");
  // The cases sit on both sides of each edge: 0x81 to 0x9F and 0xE0 to 0xFC lead, while 0xA0 to
  // 0xDF are single bytes.
  struct {
    BYTE b;
    bool lead;
  } const cases[] = {{0x40, false}, {0x80, false}, {0x81, true},  {0x9F, true}, {0xA0, false},
                     {0xDF, false}, {0xE0, true},  {0xFC, true},  {0xFD, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(IsDBCSLeadByte(c.b) != FALSE, c.lead) << std::hex << int(c.b);
    EXPECT_EQ(IsDBCSLeadByteEx(932, c.b) != FALSE, c.lead);
    // The page passed in decides, not the current one: 1252 has no lead bytes even while 932 is
    // set.
    EXPECT_FALSE(IsDBCSLeadByteEx(1252, c.b));
  }
  const std::u16string font = u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF";  // the default DBCS font name
  std::string sjis = ToNarrow(CP_ACP, font);
  // Seven double-byte characters and a one-byte space make 15 bytes, hence 16 with the terminator
  // below. Trail bytes such as 0x6C fall in the ASCII range.
  EXPECT_EQ(sjis, "\x82\x6C\x82\x72 \x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E");
  EXPECT_EQ(ToWide(CP_ACP, sjis), font);
  // Size in bytes, terminator included.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, font.c_str(), -1, nullptr, 0, nullptr, nullptr), 16);
  // A setting made elsewhere is what GetACP reports.
  ASSERT_TRUE(VxSettingSet("codepage", "1250", false));
  EXPECT_EQ(GetACP(), 1250u);
}

TEST_F(CodePage, TranslateCharsetInfoBothWays) {
  struct {
    UINT cp, charset;
  } const rows[] = {{1250, EASTEUROPE_CHARSET}, {1251, RUSSIAN_CHARSET}, {1252, ANSI_CHARSET},
                    {1253, GREEK_CHARSET},      {1254, TURKISH_CHARSET}, {1255, HEBREW_CHARSET},
                    {1256, ARABIC_CHARSET},     {1257, BALTIC_CHARSET},  {1258, VIETNAMESE_CHARSET},
                    {874, THAI_CHARSET},        {932, SHIFTJIS_CHARSET}, {936, GB2312_CHARSET},
                    {949, HANGEUL_CHARSET},     {950, CHINESEBIG5_CHARSET}};
  for (const auto& r : rows) {
    CHARSETINFO cs{};
    // With these flags the pointer argument carries the number itself, not an address, hence the
    // casts.
    ASSERT_TRUE(TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<UINT_PTR>(r.cp)), &cs, TCI_SRCCODEPAGE));
    EXPECT_EQ(cs.ciCharset, r.charset) << r.cp;
    CHARSETINFO back{};
    ASSERT_TRUE(TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<UINT_PTR>(r.charset)), &back, TCI_SRCCHARSET));
    EXPECT_EQ(back.ciACP, r.cp);
    EXPECT_EQ(back.fs.fsCsb[0], cs.fs.fsCsb[0]);
  }
  CHARSETINFO cs{};
  EXPECT_FALSE(TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<UINT_PTR>(437)), &cs, TCI_SRCCODEPAGE));
}

}  // namespace
