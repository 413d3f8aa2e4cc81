// The engine's services a driver meets first: palettes, narrow text and the clock.
#include <gtest/gtest.h>

#include <string>

#include "platform/base.h"
#include "platform/codepage.h"
#include "platform/engine.h"
#include "platform/time.h"
#include "support/test-root.h"

namespace {

// Checks palette handles, the local time query and the conversion of wide text to the current ANSI
// page. Palette tests compare the live count with one taken beforehand, so a leaked entry or a
// failed creation that left one behind shows up. Injected allocation failures and the ANSI code
// page outlast a single call and are shared by the tests.
class Engine : public voxt::test::RootTest {
 protected:
  // Runs even when an ASSERT leaves a test early, so neither an armed failure nor page 932 reaches
  // the next test.
  void TearDown() override {
    VxEngFailAfter(-1);
    VxSetAnsiCodePage(1252);
  }
};

TEST_F(Engine, PalettesAreTableEntries) {
  const ULONG before = VxEngPaletteCount();
  ULONG mono[2] = {0x000000, 0xFFFFFF};
  HPALETTE indexed = EngCreatePalette(PAL_INDEXED, 2, mono, 0, 0, 0);
  HPALETTE bgr = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
  HPALETTE fields = EngCreatePalette(PAL_BITFIELDS, 0, nullptr, 0xF800, 0x07E0, 0x001F);
  ASSERT_TRUE(indexed && bgr && fields);
  EXPECT_EQ(VxEngPaletteCount(), before + 3);

  ULONG mode = 0, got[4] = {7, 7, 7, 7};
  EXPECT_EQ(EngQueryPalette(indexed, &mode, 4, got), 2u);
  EXPECT_EQ(mode, static_cast<ULONG>(PAL_INDEXED));
  EXPECT_EQ(got[0], 0x000000u);
  EXPECT_EQ(got[1], 0xFFFFFFu);
  EXPECT_EQ(got[2], 7u);  // nothing past the entries
  EXPECT_EQ(EngQueryPalette(indexed, nullptr, 1, got), 1u);  // bounded by the caller's count
  EXPECT_EQ(EngQueryPalette(bgr, &mode, 0, nullptr), 0u);
  EXPECT_EQ(mode, static_cast<ULONG>(PAL_BGR));
  // A bitfields palette has no entries, so the answer is 0, yet its three masks are still written:
  // got[0] goes from 0 to 0xF800.
  EXPECT_EQ(EngQueryPalette(fields, &mode, 3, got), 0u);
  EXPECT_EQ(got[0], 0xF800u);
  EXPECT_EQ(got[2], 0x001Fu);

  EXPECT_TRUE(EngDeletePalette(indexed));
  EXPECT_FALSE(EngDeletePalette(indexed));  // a dead number stays dead
  EXPECT_EQ(EngQueryPalette(indexed, &mode, 0, nullptr), 0u);
  EXPECT_TRUE(EngDeletePalette(bgr));
  EXPECT_TRUE(EngDeletePalette(fields));
  EXPECT_EQ(VxEngPaletteCount(), before);
}

TEST_F(Engine, PaletteRefusals) {
  ULONG c = 0;
  struct Case {
    ULONG mode, count;
    ULONG* colors;
  } cases[] = {{PAL_INDEXED, 0, &c}, {PAL_INDEXED, 1, nullptr}, {PAL_INDEXED, 65537, &c}, {0x40, 0, nullptr}};
  // `colors` points at a single ULONG, so the count of 65537 must be refused before any colour is
  // read.
  for (const Case& k : cases) {
    SetLastError(0);
    EXPECT_EQ(EngCreatePalette(k.mode, k.count, k.colors, 0, 0, 0), nullptr) << k.mode << " " << k.count;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  const ULONG before = VxEngPaletteCount();
  // Zero makes the very next allocation fail. The arguments are valid, so the error can only come
  // from memory.
  VxEngFailAfter(0);
  EXPECT_EQ(EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  EXPECT_EQ(VxEngPaletteCount(), before);
  HPALETTE again = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);  // the failure came once
  EXPECT_NE(again, nullptr);
  EngDeletePalette(again);
}

TEST_F(Engine, LocalTimeFollowsTheInjectedClock) {
  // The third field is the weekday, given as 0 (Sunday) although the date is a Monday; the 1
  // expected below must therefore be worked out from the date.
  SYSTEMTIME at{2007, 11, 0, 5, 9, 5, 7, 250};
  ASSERT_TRUE(VxSetLocalTime(&at));
  ENG_TIME_FIELDS t{};
  EngQueryLocalTime(&t);
  // TearDown leaves the clock alone, so the injected time is dropped here, before the checks.
  VxSetLocalTime(nullptr);
  EXPECT_EQ(t.usYear, 2007);
  EXPECT_EQ(t.usMonth, 11);
  EXPECT_EQ(t.usDay, 5);
  EXPECT_EQ(t.usHour, 9);
  EXPECT_EQ(t.usMinute, 5);
  EXPECT_EQ(t.usSecond, 7);
  EXPECT_EQ(t.usMilliseconds, 250);
  EXPECT_EQ(t.usWeekday, 1);  // a Monday
  EngQueryLocalTime(nullptr);  // no answer asked for
}

TEST_F(Engine, CodePagesFollowThePlatform) {
  USHORT oem = 0, ansi = 0;
  EngGetCurrentCodePage(&oem, &ansi);
  EXPECT_EQ(ansi, 1252);
  ASSERT_TRUE(VxSetAnsiCodePage(932));
  // Either result may be left out by passing null.
  EngGetCurrentCodePage(nullptr, &ansi);
  EXPECT_EQ(ansi, 932);
}

TEST_F(Engine, UnicodeToMultiByteNeverSplitsACharacter) {
  ASSERT_TRUE(VxSetAnsiCodePage(932));
  const char16_t text[] = u"A\u660E\u671D";  // A, then two double-byte characters
  char out[8] = {};
  ULONG n = 99;
  // Lengths are in bytes on both sides: 6 bytes of input are three UTF-16 units.
  EngUnicodeToMultiByteN(out, 8, &n, text, 6);
  EXPECT_EQ(std::string(out, n), "A\x96\xBE\x92\xA9");
  n = 99;
  EngUnicodeToMultiByteN(out, 4, &n, text, 6);  // room for A and one character and a half
  // A takes one byte and the next character two; the one byte left cannot hold 0x92 0xA9, so n is
  // 3, not 4.
  EXPECT_EQ(std::string(out, n), "A\x96\xBE");
  // Five bytes hold two whole units, A and one double-byte character, which gives 3 bytes.
  EngUnicodeToMultiByteN(out, 8, &n, text, 5);  // an odd byte count: whole units only
  EXPECT_EQ(n, 3u);

  ASSERT_TRUE(VxSetAnsiCodePage(1252));
  EngUnicodeToMultiByteN(out, 8, &n, u"\u00E9\u660E", 4);
  EXPECT_EQ(std::string(out, n), "\xE9?");  // a character the page lacks
}

}  // namespace
