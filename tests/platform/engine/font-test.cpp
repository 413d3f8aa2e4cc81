// Realised fonts from the system's font files: the face's metrics, glyph
// images and outlines, strings and their enumeration.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "font-fixture.h"

namespace {

using voxt::test::BitAt;
using voxt::test::BitsOf;
using voxt::test::EngineTest;
using voxt::test::FontHolder;
using voxt::test::StringHolder;

// The offsets count bytes from the start of the structure, hence the step through BYTE before
// adding; the name found there runs to its terminating zero.
std::u16string NameAt(const IFIMETRICS* ifi, PTRDIFF offset) {
  return std::u16string(reinterpret_cast<const char16_t*>(reinterpret_cast<const BYTE*>(ifi) + offset));
}

// Gets the handle by laying out a one-character string and reading its only glyph position. The
// handle is a plain value, so it outlives the string; anything but exactly one glyph gives
// HGLYPH_INVALID.
HGLYPH GlyphOfChar(FONTOBJ* f, char16_t c) {
  StringHolder s(f, std::u16string_view(&c, 1), POINTL{0, 0});
  ULONG n = 0;
  GLYPHPOS* gp = nullptr;
  STROBJ_bEnum(s.s, &n, &gp);
  return n == 1 ? gp[0].hg : HGLYPH_INVALID;
}

TEST_F(EngineTest, FaceMetricsComeFromTheFontFile) {
  FontHolder latin("DejaVu Sans", 40);
  ASSERT_NE(latin.f, nullptr);
  const IFIMETRICS* ifi = FONTOBJ_pifi(latin.f);
  ASSERT_NE(ifi, nullptr);
  EXPECT_EQ(NameAt(ifi, ifi->dpwszFamilyName), u"DejaVu Sans");
  EXPECT_EQ(NameAt(ifi, ifi->dpwszFaceName), u"DejaVu Sans");
  // Only the place of the unique name is checked: it must start inside the block whose size in
  // bytes is cjThis.
  EXPECT_LT(static_cast<size_t>(ifi->dpwszUniqueName), ifi->cjThis);
  EXPECT_EQ(ifi->fwdUnitsPerEm, 2048);
  EXPECT_EQ(ifi->fwdWinAscender, 1901);
  EXPECT_EQ(ifi->fwdWinDescender, 483);
  // The same depth as fwdWinDescender, but signed: the Win field holds a distance below the
  // baseline, this one a coordinate with up as positive.
  EXPECT_EQ(ifi->fwdMacDescender, -483);
  EXPECT_EQ(ifi->usWinWeight, 400);
  EXPECT_EQ(ifi->fsType, 0);
  EXPECT_EQ(ifi->jWinCharSet, ANSI_CHARSET);
  EXPECT_EQ(ifi->jWinPitchAndFamily, VARIABLE_PITCH | FF_SWISS);
  EXPECT_EQ(ifi->wcDefaultChar, u' ');
  EXPECT_TRUE(ifi->flInfo & FM_INFO_TECH_TRUETYPE);
  // Both flags are in the mask and only one is expected, so this also proves that FO_DBCS_FONT is
  // clear.
  EXPECT_EQ(latin.f->flFontType & (FO_TYPE_TRUETYPE | FO_DBCS_FONT), static_cast<FLONG>(FO_TYPE_TRUETYPE));

  // Japanese text without a family takes the Japanese default face.
  FontHolder japanese("", 40, 0, u"\u660E\u671D");
  ASSERT_NE(japanese.f, nullptr);
  const IFIMETRICS* jifi = FONTOBJ_pifi(japanese.f);
  EXPECT_EQ(NameAt(jifi, jifi->dpwszFamilyName), u"IPAMincho");
  EXPECT_EQ(jifi->jWinCharSet, SHIFTJIS_CHARSET);
  EXPECT_EQ(jifi->fwdWinAscender, 1802);
  EXPECT_TRUE(japanese.f->flFontType & FO_DBCS_FONT);
  // The driver's generic name of that face finds it for any text.
  FontHolder named("\u660E\u671D", 40);
  // The sample text is the default "A" here, so the face can only have been found through the
  // name.
  ASSERT_NE(named.f, nullptr);
  const IFIMETRICS* nifi = FONTOBJ_pifi(named.f);
  EXPECT_EQ(NameAt(nifi, nifi->dpwszFamilyName), u"IPAMincho");

  // A font object the engine did not make must be turned away, just like null.
  FONTOBJ stranger{};
  EXPECT_EQ(FONTOBJ_pifi(&stranger), nullptr);
  EXPECT_EQ(FONTOBJ_pifi(nullptr), nullptr);
}

TEST_F(EngineTest, TheSameRequestGivesTheSameFont) {
  // Drops fonts kept from earlier requests, so that the counts below change only through this
  // test.
  VxEngFlushFonts();
  const ULONG before = VxEngFontCount();
  ULONG first = 0;
  {
    // Four holders but three fonts: b repeats a's request, c differs in height and d in
    // escapement, where 900 tenths of a degree is a quarter turn.
    FontHolder a("DejaVu Sans", 30), b("DejaVu Sans", 30), c("DejaVu Sans", 31), d("DejaVu Sans", 30, 900);
    ASSERT_TRUE(a.f && b.f && c.f && d.f);
    EXPECT_EQ(a.f, b.f);
    EXPECT_NE(a.f->iUniq, c.f->iUniq);
    EXPECT_NE(a.f->iUniq, d.f->iUniq);
    // Kept as a number because the font pointers may no longer be used once the holders are gone.
    first = a.f->iUniq;
  }
  EXPECT_EQ(VxEngFontCount(), before + 3);  // kept for the next request
  FontHolder again("DejaVu Sans", 30);
  // The released font was still kept, so the same request finds it again instead of realising a
  // new one.
  EXPECT_EQ(again.f->iUniq, first);
  VxEngFlushFonts();
  EXPECT_EQ(VxEngFontCount(), before + 1);  // only the one still held
  // Released by hand so that the flush can drop it. The holder's pointer is stale until the next
  // request replaces it, and the holder then releases that new font, not the old one a second
  // time.
  VxEngReleaseFont(again.f);
  VxEngFlushFonts();
  again.f = VxEngRealizeFont("DejaVu Sans", 30, 0, u"A", 1);
  EXPECT_NE(again.f->iUniq, first);  // a number never comes back

  for (LONG bad : {0, -5, 16385}) {
    // Cleared first, so that the code read afterwards must come from this call.
    SetLastError(0);
    EXPECT_EQ(VxEngRealizeFont("DejaVu Sans", bad, 0, u"A", 1), nullptr) << bad;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
}

TEST_F(EngineTest, GlyphBitsOfKnownCharacters) {
  FontHolder font("DejaVu Sans", 40);
  // "I" is a solid upright bar standing on the baseline.
  const GLYPHBITS* i = BitsOf(font.f, u'I');
  ASSERT_NE(i, nullptr);
  EXPECT_GE(i->sizlBitmap.cx, 3);
  EXPECT_LE(i->sizlBitmap.cx, 7);
  // 40 * 1493 / 2048 is 29.2 pixels; the tolerance leaves room for rounding and hinting.
  EXPECT_NEAR(i->sizlBitmap.cy, 29, 1);  // the cap height, 1493/2048 of the em
  // The origin is measured from the baseline with y growing downwards, so a top at minus the
  // height puts the bottom edge right on the baseline.
  EXPECT_EQ(i->ptlOrigin.y, -i->sizlBitmap.cy);
  EXPECT_GT(i->ptlOrigin.x, 0);
  for (LONG y = 0; y < i->sizlBitmap.cy; ++y)
    for (LONG x = 0; x < i->sizlBitmap.cx; ++x) ASSERT_TRUE(BitAt(i, x, y)) << x << "," << y;

  // "L": a full left column and a full bottom row, nothing at the top right.
  const GLYPHBITS* l = BitsOf(font.f, u'L');
  ASSERT_NE(l, nullptr);
  const LONG w = l->sizlBitmap.cx, h = l->sizlBitmap.cy;
  EXPECT_GT(w, 15);
  EXPECT_EQ(h, i->sizlBitmap.cy);
  for (LONG y = 0; y < h; ++y) EXPECT_TRUE(BitAt(l, 0, y)) << y;
  for (LONG x = 0; x < w; ++x) EXPECT_TRUE(BitAt(l, x, h - 1)) << x;
  EXPECT_FALSE(BitAt(l, w - 1, 0));
  // The middle of the box lies right of the stem and above the foot, so it must be blank.
  EXPECT_FALSE(BitAt(l, w / 2, h / 2));

  // A space has no ink: one blank pixel.
  const GLYPHBITS* space = BitsOf(font.f, u' ');
  ASSERT_NE(space, nullptr);
  EXPECT_EQ(space->sizlBitmap.cx, 1);
  EXPECT_EQ(space->sizlBitmap.cy, 1);
  EXPECT_FALSE(BitAt(space, 0, 0));
}

// The figures of a glyph's outline: how many, each closed, and their bounds.
struct Figures {
  int count = 0, closed = 0;
  RECTFX bounds{};
};
// Fetches one glyph's outline and walks its path records, adding up the flags. If the glyph cannot
// be fetched, the result stays all zero.
Figures FiguresOf(FONTOBJ* f, char16_t c) {
  HGLYPH hg = GlyphOfChar(f, c);
  void* data = nullptr;
  Figures out;
  if (FONTOBJ_cGetGlyphs(f, FO_PATHOBJ, 1, &hg, &data) != 1) return out;
  // The path is borrowed from the glyph data, so it is not deleted here.
  PATHOBJ* po = static_cast<GLYPHDATA*>(data)->gdf.ppo;
  PATHOBJ_vEnumStart(po);
  PATHDATA pd{};
  for (BOOL more = TRUE; more;) {
    // The record is counted whatever the answer, since the last one comes with FALSE.
    more = PATHOBJ_bEnum(po, &pd);
    // One figure can span several records, for instance when lines and curves alternate. Counting
    // begin and close flags instead of records keeps the number right.
    out.count += (pd.flags & PD_BEGINSUBPATH) != 0;
    out.closed += (pd.flags & PD_CLOSEFIGURE) != 0;
  }
  PATHOBJ_vGetBounds(po, &out.bounds);
  return out;
}

TEST_F(EngineTest, GlyphOutlinesAreClosedFiguresOverTheBits) {
  FontHolder font("DejaVu Sans", 40);
  struct Case {
    char16_t c;
    // Holes count as figures of their own: "O" has an outer and an inner contour, "B" an outer one
    // and two holes, "i" a stem and a dot.
    int figures;
  } cases[] = {{u'I', 1}, {u'O', 2}, {u'B', 3}, {u'i', 2}};
  for (const Case& c : cases) {
    const Figures f = FiguresOf(font.f, c.c);
    EXPECT_EQ(f.count, c.figures) << char(c.c);
    EXPECT_EQ(f.closed, c.figures) << char(c.c);
    // The outline lies over the glyph's bits (28.4 against whole pixels).
    const GLYPHBITS* gb = BitsOf(font.f, c.c);
    // Both sides are relative to the glyph's origin on the baseline. Dividing by 16 turns 28.4
    // into pixels, so 40 becomes 2.5; outline edges may fall between pixels, hence the tolerance
    // of one.
    EXPECT_NEAR(f.bounds.xLeft / 16.0, gb->ptlOrigin.x, 1.0) << char(c.c);
    EXPECT_NEAR(f.bounds.yTop / 16.0, gb->ptlOrigin.y, 1.0) << char(c.c);
    EXPECT_NEAR(f.bounds.xRight / 16.0, gb->ptlOrigin.x + gb->sizlBitmap.cx, 1.0) << char(c.c);
    EXPECT_NEAR(f.bounds.yBottom / 16.0, gb->ptlOrigin.y + gb->sizlBitmap.cy, 1.0) << char(c.c);
  }
  EXPECT_EQ(FiguresOf(font.f, u' ').count, 0);  // a space: an empty path
}

TEST_F(EngineTest, TheFontTransformScalesTheEmToItsHeight) {
  // Tenths of a degree: upright, upside down, a quarter turn and a slanted 30 degrees.
  for (LONG angle : {0, 1800, 900, 300}) {
    FontHolder font("DejaVu Sans", 40, angle);
    XFORML m{};
    const ULONG kind = XFORMOBJ_iGetXform(FONTOBJ_pxoGetXform(font.f), &m);
    // At 0 and 180 degrees only the diagonal of the matrix is left, which is a pure scale. A
    // quarter turn keeps the axes straight too, but swaps them, so it counts as general.
    EXPECT_EQ(kind, angle % 1800 == 0 ? static_cast<ULONG>(GX_SCALE) : static_cast<ULONG>(GX_GENERAL)) << angle;
    // The em (2048 units) along the baseline and across it: 40 pixels each.
    EXPECT_NEAR(std::hypot(m.eM11, m.eM12) * 2048, 40, 0.01) << angle;
    // A row's length does not depend on the angle. At 30 degrees its terms are 40/2048 times
    // cosine and sine, and hypot brings back 40/2048, which over 2048 units is 40 pixels.
    EXPECT_NEAR(std::hypot(m.eM21, m.eM22) * 2048, 40, 0.01) << angle;
    // The baseline turns counter-clockwise on the page (up is -y).
    EXPECT_NEAR(std::fmod(std::atan2(-m.eM12, m.eM11) * 1800 / M_PI + 3600, 3600), angle, 0.1) << angle;
  }
  FONTOBJ stranger{};
  EXPECT_EQ(FONTOBJ_pxoGetXform(&stranger), nullptr);
}

TEST_F(EngineTest, GlyphRequestsOutsideTheRulesAreRefused) {
  FontHolder font("DejaVu Sans", 20);
  HGLYPH good = GlyphOfChar(font.f, u'A'), far = 0x7FFFFFF;
  // Both handles are valid, so the count alone is the reason for refusal.
  HGLYPH two[2] = {good, good};
  FONTOBJ stranger{};
  void* data = reinterpret_cast<void*>(1);
  struct Case {
    const char* what;
    FONTOBJ* f;
    ULONG mode, count;
    HGLYPH* hg;
    void** out;
  } cases[] = {
      {"two glyphs", font.f, FO_GLYPHBITS, 2, two, &data},
      {"no glyph", font.f, FO_GLYPHBITS, 0, &good, &data},
      {"unknown mode", font.f, 3, 1, &good, &data},
      {"no handle", font.f, FO_GLYPHBITS, 1, nullptr, &data},
      {"no answer", font.f, FO_GLYPHBITS, 1, &good, nullptr},
      {"handle past the face", font.f, FO_GLYPHBITS, 1, &far, &data},
      {"unknown font", &stranger, FO_GLYPHBITS, 1, &good, &data},
  };
  // Each case spoils one argument and keeps the others good, so a failure points at the check that
  // is missing.
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(FONTOBJ_cGetGlyphs(c.f, c.mode, c.count, c.hg, c.out), 0u) << c.what;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.what;
  }
  // Metrics only: the advance of "A" in both forms.
  ASSERT_EQ(FONTOBJ_cGetGlyphs(font.f, FO_HGLYPHS, 1, &good, &data), 1u);
  const GLYPHDATA* gd = static_cast<GLYPHDATA*>(data);
  EXPECT_EQ(gd->hg, good);
  EXPECT_EQ(gd->fxD % 16, 0);  // hinted to whole pixels
  // The same advance in two fixed-point forms: 14 pixels would be 224 in fxD, with 4 fraction
  // bits, and 14 shifted up by 32 in ptqD.
  EXPECT_EQ(gd->ptqD.x.QuadPart >> 32, gd->fxD / 16);
  // The font is not turned, so the advance has no vertical part.
  EXPECT_EQ(gd->ptqD.y.QuadPart, 0);
}

TEST_F(EngineTest, StringsEnumerateTheirGlyphsInBatches) {
  FontHolder font("DejaVu Sans", 24);
  const std::u16string text = u"The quick brown fox jumps over the lazy dog";  // 43 characters
  StringHolder str(font.f, text, POINTL{100, 200});
  ASSERT_NE(str.s, nullptr);
  EXPECT_EQ(str.s->cGlyphs, text.size());
  // Equality, not a mask: no other accelerator flag may be set for plain unturned text.
  EXPECT_EQ(str.s->flAccel, static_cast<FLONG>(SO_FLAG_DEFAULT_PLACEMENT | SO_HORIZONTAL));
  EXPECT_EQ(str.s->ulCharInc, 0u);  // a proportional face
  EXPECT_EQ(std::u16string(str.s->pwszOrg, str.s->cGlyphs), text);
  const IFIMETRICS* ifi = FONTOBJ_pifi(font.f);
  // Scales the ascent from font units to 24 pixels, rounded to nearest: 1901 * 24 is 45624, plus
  // 1024 over 2048 gives 22, so the background starts at y = 178.
  const LONG ascent = (ifi->fwdWinAscender * 24 + 1024) / 2048;
  EXPECT_EQ(str.s->rclBkGround.left, 100);
  EXPECT_EQ(str.s->rclBkGround.top, 200 - ascent);

  for (int pass = 0; pass < 2; ++pass) {  // a second start sees the same
    STROBJ_vEnumStart(str.s);
    std::vector<ULONG> batches;
    std::vector<GLYPHPOS> all;
    BOOL more = TRUE;
    while (more) {
      ULONG n = 0;
      GLYPHPOS* gp = nullptr;
      more = STROBJ_bEnum(str.s, &n, &gp);
      // DDI_ERROR is not zero, so without this check the loop would take it for "more to come".
      ASSERT_NE(more, static_cast<BOOL>(DDI_ERROR));
      batches.push_back(n);
      // Copied out at once, because the engine's buffer is not assumed to survive the next call.
      all.insert(all.end(), gp, gp + n);
    }
    // A batch holds 32 glyphs at most here, so 43 characters come as 32 and 11.
    EXPECT_EQ(batches, (std::vector<ULONG>{32, 11}));
    ASSERT_EQ(all.size(), text.size());
    EXPECT_EQ(all[0].ptl.x, 100);
    for (size_t k = 0; k < all.size(); ++k) {
      ASSERT_NE(all[k].pgdf, nullptr);
      ASSERT_NE(all[k].pgdf->pgb, nullptr);
      EXPECT_EQ(all[k].ptl.y, 200);
      if (k == 0) continue;
      // Each glyph stands one advance of the one before it.
      HGLYPH prev = all[k - 1].hg;
      void* data = nullptr;
      ASSERT_EQ(FONTOBJ_cGetGlyphs(font.f, FO_HGLYPHS, 1, &prev, &data), 1u);
      EXPECT_EQ(all[k].ptl.x - all[k - 1].ptl.x, static_cast<GLYPHDATA*>(data)->fxD / 16) << k;
    }
    HGLYPH last = all.back().hg;
    void* data = nullptr;
    ASSERT_EQ(FONTOBJ_cGetGlyphs(font.f, FO_HGLYPHS, 1, &last, &data), 1u);
    // The background ends where the next glyph would stand, not at the last glyph's ink.
    EXPECT_EQ(str.s->rclBkGround.right, all.back().ptl.x + static_cast<GLYPHDATA*>(data)->fxD / 16);
  }
  // A nonzero start value shows that the call itself writes the zero.
  ULONG n = 7;
  GLYPHPOS* gp = nullptr;
  EXPECT_FALSE(STROBJ_bEnum(str.s, &n, &gp));  // past the end: nothing more
  EXPECT_EQ(n, 0u);
  STROBJ stranger{};
  // An unknown string answers with the error value, which callers can tell from the FALSE that
  // marks the end.
  EXPECT_EQ(STROBJ_bEnum(&stranger, &n, &gp), static_cast<BOOL>(DDI_ERROR));
}

TEST_F(EngineTest, StringsFollowTheBaselineAndKeepCharactersWhole) {
  // Turned a quarter counter-clockwise: the glyphs climb the page.
  FontHolder up("DejaVu Sans", 24, 900);
  StringHolder climb(up.f, u"HH", POINTL{50, 300});
  ASSERT_NE(climb.s, nullptr);
  // The mask leaves out the placement flags. Vertical and reversed together mean that y falls from
  // glyph to glyph.
  EXPECT_EQ(climb.s->flAccel & (SO_HORIZONTAL | SO_VERTICAL | SO_REVERSED),
            static_cast<FLONG>(SO_VERTICAL | SO_REVERSED));
  ULONG n = 0;
  GLYPHPOS* gp = nullptr;
  STROBJ_bEnum(climb.s, &n, &gp);
  ASSERT_EQ(n, 2u);
  EXPECT_EQ(gp[1].ptl.x, 50);
  EXPECT_LT(gp[1].ptl.y, 300);
  EXPECT_LT(climb.s->rclBkGround.left, 50);  // the ascent lies to the left
  // The string climbs from its start point, so that point's y is the lower edge.
  EXPECT_EQ(climb.s->rclBkGround.bottom, 300);
  // The glyph is turned too: "H" lies wider than tall.
  EXPECT_GT(gp[0].pgdf->pgb->sizlBitmap.cx, gp[0].pgdf->pgb->sizlBitmap.cy);

  // A character beyond 16 bits is one glyph, and the string then carries
  // glyph indices.
  FontHolder font("DejaVu Sans", 24);
  StringHolder wide(font.f, u"a\U0001D400b", POINTL{0, 0});
  ASSERT_NE(wide.s, nullptr);
  // The text has four 16-bit units, because the middle character is a surrogate pair, but only
  // three glyphs.
  EXPECT_EQ(wide.s->cGlyphs, 3u);
  EXPECT_TRUE(wide.s->flAccel & SO_GLYPHINDEX_TEXTOUT);
  STROBJ_bEnum(wide.s, &n, &gp);
  ASSERT_EQ(n, 3u);
  // With the index flag set, pwszOrg holds one glyph handle per glyph instead of characters, so it
  // lines up with the enumeration.
  for (ULONG k = 0; k < 3; ++k) EXPECT_EQ(wide.s->pwszOrg[k], gp[k].hg);

  FONTOBJ stranger{};
  // In turn an empty text, a null text with a length, and a font the engine did not make.
  for (auto [f, text, length] : {std::tuple<FONTOBJ*, const char16_t*, ULONG>{font.f, u"", 0},
                                 {font.f, nullptr, 3}, {&stranger, u"a", 1}}) {
    SetLastError(0);
    EXPECT_EQ(VxEngCreateString(f, text, length, POINTL{0, 0}), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
}

}  // namespace
