// Text drawn by the engine (EngTextOut) and text runs handed to a driver's
// DrvTextOut.
#include <gtest/gtest.h>

#include <string>

#include "font-fixture.h"

namespace {

using voxt::test::BitAt;
using voxt::test::BitsOf;
using voxt::test::Bitmap;
using voxt::test::BrushHolder;
using voxt::test::ClipHolder;
using voxt::test::EngineTest;
using voxt::test::FontHolder;
using voxt::test::StringHolder;

// A MIX holds the foreground operation in its low byte and the background operation in the next
// one; here both copy.
constexpr MIX kCopy = R2_COPYPEN | (R2_COPYPEN << 8);
constexpr ULONG kWhite = 0xFFFFFF, kRed = 0x0000FF, kGreen = 0x00FF00;

// Whether the glyph of an "L" placed with its position at `at` covers (x, y).
bool InkAt(const GLYPHBITS* gb, POINTL at, LONG x, LONG y) {
  // The glyph bitmap's top left corner lies at the position plus ptlOrigin, so subtracting both
  // turns a page pixel into a glyph pixel. The bounds are tested before BitAt, which is reached
  // only for coordinates inside the bitmap.
  const LONG gx = x - at.x - gb->ptlOrigin.x, gy = y - at.y - gb->ptlOrigin.y;
  return gx >= 0 && gy >= 0 && gx < gb->sizlBitmap.cx && gy < gb->sizlBitmap.cy && BitAt(gb, gx, gy);
}

// Works out the expected colour of each page pixel from the glyph's own bits and compares the
// whole page, so stray pixels fail the test as well as missing ones.
TEST_F(EngineTest, TextOutPutsTheGlyphBitsOnTheBitmap) {
  FontHolder font("DejaVu Sans", 40);
  const GLYPHBITS* gb = BitsOf(font.f, u'L');
  ASSERT_NE(gb, nullptr);
  const POINTL at{10, 50};
  StringHolder str(font.f, u"L", at);
  BrushHolder ink{VxEngCreateSolidBrush(kRed)}, back{VxEngCreateSolidBrush(kGreen)};
  ClipHolder clip{EngCreateClip()};
  const RECTL left{0, 0, 20, 60};
  ASSERT_TRUE(VxEngSetClipRects(clip.c, 1, &left));
  RECTL opaque{60, 0, 80, 10};
  // An empty rectangle ends the list. If the engine read on, the third entry would paint the whole
  // page in the foreground colour.
  RECTL extra[] = {{10, 55, 40, 57}, {0, 0, 0, 0}, {0, 0, 80, 60}};  // the last lies past the end

  struct Case {
    const char* what;
    CLIPOBJ* pco;
    bool decorated;
  } cases[] = {{"plain", nullptr, false}, {"clipped", clip.c, false}, {"opaque and underline", nullptr, true}};
  for (const Case& c : cases) {
    Bitmap page(80, 60, BMF_32BPP);
    page.Fill(kWhite);
    ASSERT_TRUE(EngTextOut(page.so(), str.s, font.f, c.pco, c.decorated ? extra : nullptr,
                           c.decorated ? &opaque : nullptr, ink.b, back.b, nullptr, kCopy))
        << c.what;
    int inked = 0;
    for (LONG y = 0; y < 60; ++y) {
      for (LONG x = 0; x < 80; ++x) {
        // Later assignments win: paper, then ink inside the clip (x below 20), then the opaque
        // rectangle in the background brush, then the extra rectangle in the foreground brush.
        ULONG want = kWhite;
        if (InkAt(gb, at, x, y) && (!c.pco || x < 20)) want = kRed;
        if (c.decorated && x >= 60 && y < 10) want = kGreen;
        if (c.decorated && x >= 10 && x < 40 && y >= 55 && y < 57) want = kRed;
        ASSERT_EQ(page.Get(x, y) & 0xFFFFFF, want) << c.what << " at " << x << "," << y;
        inked += want == kRed;
      }
    }
    // Guards against an empty glyph, with which the comparison above would pass without any text
    // drawn.
    EXPECT_GT(inked, 40) << c.what;
  }

  // The mix is the raster operation: exclusive-or twice leaves the page as it was.
  Bitmap page(80, 60, BMF_8BPP);
  page.Fill(0x5A);
  BrushHolder ones{VxEngCreateSolidBrush(0xFF)};
  // With a brush of 0xFF the first pass turns 0x5A into 0xA5 under the glyph and the second turns
  // it back. Drawing a pixel an uneven number of times per pass would cancel out too, but a plain
  // copy would leave 0xFF.
  for (int i = 0; i < 2; ++i)
    ASSERT_TRUE(EngTextOut(page.so(), str.s, font.f, nullptr, nullptr, nullptr, ones.b, nullptr, nullptr,
                           R2_XORPEN | (R2_XORPEN << 8)));
  EXPECT_EQ(page.Get(at.x + gb->ptlOrigin.x, at.y - 1), 0x5Au);

  // A zeroed STROBJ that the engine did not make must be refused with an error, not drawn from.
  STROBJ stranger{};
  SetLastError(0);
  EXPECT_FALSE(EngTextOut(page.so(), &stranger, font.f, nullptr, nullptr, nullptr, ones.b, nullptr, nullptr, kCopy));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// What a recording DrvTextOut saw of its last call.
struct Seen {
  int calls = 0;
  SURFOBJ* pso = nullptr;
  CLIPOBJ* pco = nullptr;
  std::u16string text, family;
  ULONG uniq = 0, color = 0;
  FLONG accel = 0;
  MIX mix = 0;
  bool extras = false;
  POINTL first{};
};
// The hook is a plain function with no context argument, so its findings go into a global. A test
// that counts calls must reset it first.
Seen g_seen;

BOOL RecordTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                   BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL*, MIX mix) {
  Seen& s = g_seen;
  ++s.calls;
  s.pso = pso;
  s.pco = pco;
  // The text is copied by glyph count, so the test can compare it after the call has returned.
  s.text.assign(pstro->pwszOrg, pstro->cGlyphs);
  s.accel = pstro->flAccel;
  s.uniq = pfo->iUniq;
  const IFIMETRICS* ifi = FONTOBJ_pifi(pfo);
  // dpwszFamilyName is an offset in bytes from the start of the IFIMETRICS, hence the cast to
  // BYTE* before adding it.
  s.family = ifi ? reinterpret_cast<const char16_t*>(reinterpret_cast<const BYTE*>(ifi) + ifi->dpwszFamilyName) : u"";
  s.color = pboFore ? pboFore->iSolidColor : 0;
  s.mix = mix;
  s.extras = prclExtra || prclOpaque || pboOpaque;
  ULONG n = 0;
  GLYPHPOS* gp = nullptr;
  // Restarts the enumeration so that the first batch holds the first glyph. If no glyph comes
  // back, `first` keeps its earlier value.
  STROBJ_vEnumStart(pstro);
  STROBJ_bEnum(pstro, &n, &gp);
  if (n) s.first = gp[0].ptl;
  return TRUE;
}

VxTextRun TextRun(const char16_t* text, const char* family, LONG height, POINTL at) {
  // The length counts UTF-16 units without the terminator. The three bytes of the colour 0x123456
  // differ, so a change of byte order on the way to the driver would show.
  return VxTextRun{text, static_cast<ULONG>(std::u16string(text).size()), family, height, at, 0x123456, 0};
}

TEST_F(EngineTest, TextRunsReachTheDriversTextOut) {
  Bitmap page(100, 60, BMF_24BPP);
  ClipHolder clip{EngCreateClip()};
  const PFN hook = reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(&RecordTextOut));
  g_seen = Seen{};
  VxTextRun run = TextRun(u"Hi", "DejaVu Sans", 30, POINTL{5, 40});
  ASSERT_TRUE(VxEngPlayTextRun(page.so(), clip.c, hook, &run));
  EXPECT_EQ(g_seen.calls, 1);
  EXPECT_EQ(g_seen.pso, page.so());
  EXPECT_EQ(g_seen.pco, clip.c);
  EXPECT_EQ(g_seen.text, u"Hi");
  EXPECT_EQ(g_seen.family, u"DejaVu Sans");
  EXPECT_EQ(g_seen.color, 0x123456u);
  EXPECT_EQ(g_seen.mix, kCopy);
  EXPECT_EQ(g_seen.accel, static_cast<FLONG>(SO_FLAG_DEFAULT_PLACEMENT | SO_HORIZONTAL));
  EXPECT_FALSE(g_seen.extras);
  EXPECT_EQ(g_seen.first.x, 5);
  EXPECT_EQ(g_seen.first.y, 40);
  const ULONG firstFont = g_seen.uniq;

  // The same font again is the same realisation, as the driver's caches expect.
  run = TextRun(u"there", "DejaVu Sans", 30, POINTL{5, 50});
  ASSERT_TRUE(VxEngPlayTextRun(page.so(), nullptr, hook, &run));
  EXPECT_EQ(g_seen.uniq, firstFont);
  // An empty family leaves the choice of font to the engine. For these two kanji it is expected to
  // pick IPAMincho, a different realisation from the one before.
  run = TextRun(u"\u660E\u671D", "", 30, POINTL{5, 50});
  ASSERT_TRUE(VxEngPlayTextRun(page.so(), nullptr, hook, &run));
  EXPECT_EQ(g_seen.family, u"IPAMincho");
  EXPECT_NE(g_seen.uniq, firstFont);

  // Nothing to draw: no call. A run the engine cannot realise: no call either.
  run = TextRun(u"", "DejaVu Sans", 30, POINTL{0, 0});
  EXPECT_TRUE(VxEngPlayTextRun(page.so(), nullptr, hook, &run));
  // A height of 0 is the run that cannot be realised. It fails with an error, while the empty text
  // above counts as success; the call count stays at the three runs that drew.
  run = TextRun(u"x", "DejaVu Sans", 0, POINTL{0, 0});
  SetLastError(0);
  EXPECT_FALSE(VxEngPlayTextRun(page.so(), nullptr, hook, &run));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(g_seen.calls, 3);
}

TEST_F(EngineTest, TextRunsWithoutADriverHookAreDrawnByTheEngine) {
  Bitmap page(100, 60, BMF_24BPP);
  page.Fill(kWhite);
  VxTextRun run = TextRun(u"Ink", nullptr, 30, POINTL{5, 40});
  run.color = kRed;
  ASSERT_TRUE(VxEngPlayTextRun(page.so(), nullptr, nullptr, &run));
  int red = 0, other = 0;
  for (LONG y = 0; y < 60; ++y)
    for (LONG x = 0; x < 100; ++x) {
      const ULONG v = page.Get(x, y);
      red += v == kRed;
      other += v != kRed && v != kWhite;
      // None of the letters in "Ink" descends, so no red may appear at or below the baseline row
      // 40, nor left of the start at x = 5.
      if (v == kRed) {
        EXPECT_TRUE(y < 40 && x >= 5) << x << "," << y;  // above the baseline, after the start
      }
    }
  EXPECT_GT(red, 60);
  // Each pixel is either full ink or untouched paper: the engine draws without blended edges here.
  EXPECT_EQ(other, 0);
}

// A run with the n-th engine allocation failing, for n = 0, 1, ... until it
// succeeds: each failure leaves no font or surface behind.
TEST_F(EngineTest, TextRunsSurviveEveryAllocationFailure) {
  Bitmap page(100, 60, BMF_8BPP);
  // Fonts cached by earlier work would raise the baseline, and the flushes in the loop would then
  // bring the count below it.
  VxEngFlushFonts();
  const ULONG fonts = VxEngFontCount(), surfaces = VxEngSurfaceCount();
  VxTextRun run = TextRun(u"Abc", "DejaVu Sans", 24, POINTL{5, 40});
  for (int n = 0;; ++n) {
    ASSERT_LT(n, 50) << "never succeeds";
    VxEngFlushFonts();  // realised afresh each time
    SetLastError(0);
    VxEngFailAfter(n);
    const BOOL ok = VxEngPlayTextRun(page.so(), nullptr, nullptr, &run);
    // Disarms the failure before the flush and the counts, so they run normally. None of these
    // calls may change the last error, which is checked further down.
    VxEngFailAfter(-1);
    VxEngFlushFonts();
    EXPECT_EQ(VxEngFontCount(), fonts) << n;
    EXPECT_EQ(VxEngSurfaceCount(), surfaces) << n;
    if (ok) break;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY)) << n;
  }
}

}  // namespace
