// Bit-block transfers: every format pair, the raster operations, masks,
// patterns, clipping and copies of a surface onto itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine-fixture.h"

namespace {

using voxt::test::Bitmap;
using voxt::test::BrushHolder;
using voxt::test::ClipHolder;
using voxt::test::EngineTest;
using voxt::test::PaletteHolder;
using voxt::test::XlateHolder;

// Eight colours every format can hold exactly (blue in the low byte).
constexpr ULONG kColors[8] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF, 0xFFFFFF};
constexpr ULONG kFormats[] = {BMF_1BPP, BMF_4BPP, BMF_8BPP, BMF_16BPP, BMF_24BPP, BMF_32BPP};

// The value of colour k in a format (indexed formats hold the colours as their
// palette; one bit only black and white).
ULONG ValueOf(ULONG format, int k) {
  const ULONG c = kColors[k];
  switch (format) {
    case BMF_1BPP: return k == 7 ? 1 : 0;
    case BMF_4BPP:
    case BMF_8BPP: return static_cast<ULONG>(k);
    case BMF_16BPP: return ((c >> 19) & 0x1F) << 10 | ((c >> 11) & 0x1F) << 5 | ((c >> 3) & 0x1F);
    default: return c;
  }
}

HPALETTE PaletteOf(ULONG format) {
  ULONG mono[2] = {0x000000, 0xFFFFFF};
  ULONG eight[8];
  for (int i = 0; i < 8; ++i) eight[i] = kColors[i];
  if (format == BMF_1BPP) return EngCreatePalette(PAL_INDEXED, 2, mono, 0, 0, 0);
  if (format == BMF_4BPP || format == BMF_8BPP) return EngCreatePalette(PAL_INDEXED, 8, eight, 0, 0, 0);
  return nullptr;  // direct colour, read by its format
}

TEST_F(EngineTest, CopiesBetweenEveryFormatPair) {
  for (ULONG sf : kFormats) {
    for (ULONG df : kFormats) {
      for (bool srcTopDown : {true, false}) {
        const bool mono = sf == BMF_1BPP || df == BMF_1BPP;
        auto colour = [mono](LONG x, LONG y) { return mono ? ((x + y) % 2) * 7 : static_cast<int>((x + 2 * y) % 8); };
        Bitmap src(7, 3, sf, srcTopDown), dst(9, 5, df, !srcTopDown);
        for (LONG y = 0; y < 3; ++y)
          for (LONG x = 0; x < 7; ++x) src.Set(x, y, ValueOf(sf, colour(x, y)));
        PaletteHolder ps{PaletteOf(sf)}, pd{PaletteOf(df)};
        XlateHolder xl{VxEngCreateXlate(ps.p, pd.p)};
        ASSERT_NE(xl.x, nullptr);
        RECTL r{2, 1, 8, 4};
        POINTL from{1, 0};
        ASSERT_TRUE(EngCopyBits(dst.so(), src.so(), nullptr, xl.x, &r, &from)) << sf << "->" << df;
        for (LONG y = 0; y < 5; ++y)
          for (LONG x = 0; x < 9; ++x) {
            const bool inside = x >= 2 && x < 8 && y >= 1 && y < 4;
            const ULONG want = inside ? ValueOf(df, colour(x - 1, y - 1)) : 0;
            ASSERT_EQ(dst.Get(x, y), want) << sf << "->" << df << (srcTopDown ? " top-down" : " bottom-up") << " at "
                                           << x << "," << y;
          }
      }
    }
  }
}

TEST_F(EngineTest, WithoutATranslationFormatsConvertAlikeOnEveryRoad) {
  Bitmap src(2, 1, BMF_16BPP), aligned(2, 1, BMF_24BPP), mono(2, 1, BMF_1BPP);
  src.Set(0, 0, 0x7C00);  // red, 5-5-5
  src.Set(1, 0, 0x7FFF);  // white
  // Rows of 7 bytes in memory that is not word-aligned: pixman cannot see them.
  std::vector<BYTE> odd(1 + 7, 0);
  HSURF h = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{2, 1}, 7, BMF_24BPP, BMF_TOPDOWN, odd.data() + 1));
  SURFOBJ* unaligned = EngLockSurface(h);
  RECTL r{0, 0, 2, 1};
  POINTL zero{0, 0};
  for (SURFOBJ* dst : {aligned.so(), unaligned}) {
    ASSERT_TRUE(EngCopyBits(dst, src.so(), nullptr, nullptr, &r, &zero));
    const BYTE* px = static_cast<const BYTE*>(dst->pvScan0);
    EXPECT_EQ(px[0] | px[1] << 8 | px[2] << 16, 0xFF0000);
    EXPECT_EQ(px[3] | px[4] << 8 | px[5] << 16, 0xFFFFFF);
  }
  EngUnlockSurface(unaligned);
  EngDeleteSurface(h);
  ASSERT_TRUE(EngCopyBits(mono.so(), src.so(), nullptr, nullptr, &r, &zero));
  EXPECT_EQ(mono.Picture(), ".#\n");  // red is dark, white is white
}

// With pattern bits 11110000, source 11001100 and destination 10101010 the
// eight pixels meet all eight operand combinations in truth-table order, so the
// result spells the operation's own code; wider formats do the same per bit,
// on rows long enough to be taken several bytes at a time.
TEST_F(EngineTest, EveryRasterOperation) {
  struct Case {
    ULONG format;
    LONG pixels;
    ULONG p, s, d, unit;  // operand values and the result of code 1
  } cases[] = {{BMF_1BPP, 8, 0, 0, 0, 0},
               {BMF_8BPP, 11, 0xF0, 0xCC, 0xAA, 0x01},
               {BMF_24BPP, 5, 0xF0F0F0, 0xCCCCCC, 0xAAAAAA, 0x010101},
               {BMF_32BPP, 3, 0xF0F0F0F0, 0xCCCCCCCC, 0xAAAAAAAA, 0x01010101}};
  for (const Case& c : cases) {
    Bitmap pat(c.pixels, 1, c.format), src(c.pixels, 1, c.format), dst(c.pixels, 1, c.format);
    for (LONG x = 0; x < c.pixels; ++x) {
      if (c.format == BMF_1BPP) {
        pat.Set(x, 0, (0xF0 >> (7 - x)) & 1);
        src.Set(x, 0, (0xCC >> (7 - x)) & 1);
      } else {
        pat.Set(x, 0, c.p);
        src.Set(x, 0, c.s);
      }
    }
    BrushHolder brush{VxEngCreatePatternBrush(pat.so(), nullptr)};
    ASSERT_NE(brush.b, nullptr);
    for (ULONG rop = 0; rop < 256; ++rop) {
      for (LONG x = 0; x < c.pixels; ++x) dst.Set(x, 0, c.format == BMF_1BPP ? (0xAA >> (7 - x)) & 1 : c.d);
      RECTL r{0, 0, c.pixels, 1};
      POINTL zero{0, 0};
      ASSERT_TRUE(EngBitBlt(dst.so(), src.so(), nullptr, nullptr, nullptr, &r, &zero, nullptr, brush.b, &zero,
                            rop | rop << 8))
          << rop;
      if (c.format == BMF_1BPP) {
        ULONG got = 0;
        for (LONG x = 0; x < 8; ++x) got = got << 1 | dst.Get(x, 0);
        ASSERT_EQ(got, rop) << "rop 0x" << std::hex << rop;
        continue;
      }
      for (LONG x = 0; x < c.pixels; ++x)
        ASSERT_EQ(dst.Get(x, 0), rop * c.unit) << "format " << c.format << " rop 0x" << std::hex << rop << " at " << x;
    }
  }
}

TEST_F(EngineTest, MasksChooseBetweenTheTwoOperations) {
  constexpr ULONG kRed = 0xFF0000, kBlue = 0x0000FF;
  Bitmap mask(10, 1, BMF_1BPP), src(8, 1, BMF_24BPP);
  for (LONG x = 2; x < 6; ++x) mask.Set(x, 0, 1);  // ..####....
  src.Fill(kRed);
  struct Case {
    ROP4 rop4;
    POINTL maskAt;
    const char* picture;  // R red (source), B blue (destination kept), Y red XOR blue
  } cases[] = {
      {0xAACC, {2, 0}, "RRRRBBBB"},  // source where the mask is 1
      {0xCCAA, {2, 0}, "BBBBRRRR"},  // and where it is 0
      {0xAACC, {0, 0}, "BBRRRRBB"},  // the mask's own point
      {0x6666, {2, 0}, "YYYYYYYY"},  // one operation: the mask does not matter
  };
  for (const Case& c : cases) {
    Bitmap dst(8, 1, BMF_24BPP);
    dst.Fill(kBlue);
    RECTL r{0, 0, 8, 1};
    POINTL zero{0, 0}, at = c.maskAt;
    ASSERT_TRUE(EngBitBlt(dst.so(), src.so(), mask.so(), nullptr, nullptr, &r, &zero, &at, nullptr, nullptr, c.rop4));
    std::string got;
    for (LONG x = 0; x < 8; ++x) {
      const ULONG v = dst.Get(x, 0);
      got += v == kRed ? 'R' : v == kBlue ? 'B' : v == (kRed ^ kBlue) ? 'Y' : '?';
    }
    EXPECT_EQ(got, c.picture) << std::hex << c.rop4;
  }
  // The inverted copy of a mask onto white, as a driver makes one.
  Bitmap inverted(10, 1, BMF_1BPP);
  ASSERT_TRUE(EngEraseSurface(inverted.so(), nullptr, 0xFFFFFF));
  RECTL all{0, 0, 10, 1};
  POINTL zero{0, 0};
  ASSERT_TRUE(EngBitBlt(inverted.so(), mask.so(), nullptr, nullptr, nullptr, &all, &zero, nullptr, nullptr, nullptr,
                        0x6666));
  EXPECT_EQ(inverted.Picture(), "##....####\n");
}

TEST_F(EngineTest, PatternsTileFromTheBrushOrigin) {
  Bitmap pat(2, 2, BMF_4BPP);
  pat.Set(0, 0, 1);
  pat.Set(1, 0, 2);
  pat.Set(0, 1, 3);
  pat.Set(1, 1, 4);
  BrushHolder brush{VxEngCreatePatternBrush(pat.so(), nullptr)};
  Bitmap dst(5, 3, BMF_4BPP, false);
  RECTL r{0, 0, 5, 3};
  POINTL org{1, 0};
  ASSERT_TRUE(EngBitBlt(dst.so(), nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, brush.b, &org, 0xF0F0));
  EXPECT_EQ(dst.Picture(), "21212\n43434\n21212\n");

  // A solid brush of the destination's value; PATINVERT over it.
  BrushHolder solid{VxEngCreateSolidBrush(0xF)};
  ASSERT_TRUE(EngBitBlt(dst.so(), nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, solid.b, nullptr, 0x5A5A));
  EXPECT_EQ(dst.Picture(), "DEDED\nBCBCB\nDEDED\n");
}

TEST_F(EngineTest, ClippedTransfers) {
  ClipHolder clip{EngCreateClip()};
  ASSERT_NE(clip.c, nullptr);
  const RECTL rects[] = {{5, 2, 7, 4}, {1, 0, 3, 2}, {4, 4, 4, 9}};  // the empty one is dropped
  ASSERT_TRUE(VxEngSetClipRects(clip.c, 3, rects));
  EXPECT_EQ(clip.c->iDComplexity, DC_COMPLEX);
  EXPECT_EQ(clip.c->rclBounds.left, 1);
  EXPECT_EQ(clip.c->rclBounds.bottom, 4);

  Bitmap dst(8, 4, BMF_1BPP);
  RECTL r{0, 1, 8, 4};
  ASSERT_TRUE(EngBitBlt(dst.so(), nullptr, nullptr, clip.c, nullptr, &r, nullptr, nullptr, nullptr, nullptr, 0xFFFF));
  EXPECT_EQ(dst.Picture(), "........\n.##.....\n.....##.\n.....##.\n");

  // One rectangle: the bounds alone clip.
  const RECTL one{2, 0, 4, 4};
  ASSERT_TRUE(VxEngSetClipRects(clip.c, 1, &one));
  EXPECT_EQ(clip.c->iDComplexity, DC_RECT);
  Bitmap src(8, 4, BMF_1BPP);
  src.Fill(1);
  RECTL all{0, 0, 8, 4};
  POINTL zero{0, 0};
  Bitmap dst2(8, 4, BMF_1BPP);
  ASSERT_TRUE(EngCopyBits(dst2.so(), src.so(), clip.c, nullptr, &all, &zero));
  EXPECT_EQ(dst2.Picture(), "..##....\n..##....\n..##....\n..##....\n");

  // No rectangles: no clipping.
  ASSERT_TRUE(VxEngSetClipRects(clip.c, 0, nullptr));
  EXPECT_EQ(clip.c->iDComplexity, DC_TRIVIAL);
}

TEST_F(EngineTest, ClipRectanglesEnumerateInTheAskedOrder) {
  ClipHolder clip{EngCreateClip()};
  const RECTL rects[] = {{0, 0, 1, 1}, {5, 0, 6, 1}, {0, 5, 1, 6}};
  ASSERT_TRUE(VxEngSetClipRects(clip.c, 3, rects));
  EXPECT_EQ(CLIPOBJ_cEnumStart(clip.c, FALSE, CT_RECTANGLES, CD_ANY, 2), 0xFFFFFFFFu);  // more than the limit
  EXPECT_EQ(CLIPOBJ_cEnumStart(clip.c, TRUE, CT_RECTANGLES, CD_LEFTUP, 0), 3u);
  struct {
    ULONG c;
    RECTL arcl[2];
  } buf;
  std::vector<LONG> lefts, tops;
  BOOL more;
  do {
    more = CLIPOBJ_bEnum(clip.c, sizeof buf, reinterpret_cast<ULONG*>(&buf));
    for (ULONG i = 0; i < buf.c; ++i) {
      lefts.push_back(buf.arcl[i].left);
      tops.push_back(buf.arcl[i].top);
    }
  } while (more);
  EXPECT_EQ(tops, (std::vector<LONG>{5, 0, 0}));  // bottom row first
  EXPECT_EQ(lefts, (std::vector<LONG>{0, 5, 0}));  // right to left in a row
  EXPECT_FALSE(CLIPOBJ_bEnum(clip.c, 4, reinterpret_cast<ULONG*>(&buf)));  // a buffer without room
}

TEST_F(EngineTest, CopiesOntoTheSameSurfaceReadBeforeTheyWrite) {
  for (ULONG format : {BMF_24BPP, BMF_4BPP}) {
    for (int dir : {1, -1}) {
      Bitmap b(6, 6, format);
      for (LONG y = 0; y < 6; ++y)
        for (LONG x = 0; x < 6; ++x) b.Set(x, y, static_cast<ULONG>(1 + (x + 3 * y) % 15));
      std::vector<ULONG> before;
      for (LONG y = 0; y < 6; ++y)
        for (LONG x = 0; x < 6; ++x) before.push_back(b.Get(x, y));
      // Move a 4 x 4 block one pixel down-right (or up-left).
      const LONG from = dir > 0 ? 0 : 1, to = dir > 0 ? 1 : 0;
      RECTL r{to, to, to + 4, to + 4};
      POINTL src{from, from};
      ASSERT_TRUE(EngCopyBits(b.so(), b.so(), nullptr, nullptr, &r, &src));
      for (LONG y = to; y < to + 4; ++y)
        for (LONG x = to; x < to + 4; ++x)
          ASSERT_EQ(b.Get(x, y), before[(y - to + from) * 6 + (x - to + from)]) << format << " " << dir;
    }
  }
}

TEST_F(EngineTest, TransferRefusals) {
  Bitmap dst(4, 4, BMF_24BPP), src(4, 4, BMF_24BPP), notMask(4, 4, BMF_8BPP);
  RECTL r{0, 0, 4, 4};
  POINTL zero{0, 0};
  BRUSHOBJ foreign{};
  foreign.iSolidColor = 0xFFFFFFFF;  // a pattern the engine never realised
  SetLastError(0);
  EXPECT_FALSE(EngBitBlt(dst.so(), nullptr, nullptr, nullptr, nullptr, &r, &zero, nullptr, nullptr, nullptr, 0xCCCC));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(EngBitBlt(dst.so(), src.so(), nullptr, nullptr, nullptr, &r, nullptr, nullptr, nullptr, nullptr, 0xCCCC));
  EXPECT_FALSE(EngBitBlt(dst.so(), nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, nullptr, nullptr, 0xF0F0));
  EXPECT_FALSE(EngBitBlt(dst.so(), nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, &foreign, nullptr, 0xF0F0));
  EXPECT_FALSE(
      EngBitBlt(dst.so(), src.so(), notMask.so(), nullptr, nullptr, &r, &zero, &zero, nullptr, nullptr, 0xAACC));
  EXPECT_FALSE(EngBitBlt(nullptr, src.so(), nullptr, nullptr, nullptr, &r, &zero, nullptr, nullptr, nullptr, 0xCCCC));
  // Operations that need no source take none; a source wholly off the bitmap
  // draws nothing.
  EXPECT_TRUE(EngBitBlt(dst.so(), nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, nullptr, nullptr, 0x5555));
  EXPECT_EQ(dst.Get(3, 3), 0xFFFFFFu);
  POINTL far{100, 100};
  EXPECT_TRUE(EngCopyBits(dst.so(), src.so(), nullptr, nullptr, &r, &far));
  EXPECT_EQ(dst.Get(3, 3), 0xFFFFFFu);
}

}  // namespace
