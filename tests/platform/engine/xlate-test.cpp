// Colour translation: tables from indexed palettes, nearest entries, direct
// colours in either byte order, and translations the engine did not make.
#include <gtest/gtest.h>

#include "engine-fixture.h"

namespace {

using voxt::test::Bitmap;
using voxt::test::EngineTest;
using voxt::test::PaletteHolder;
using voxt::test::XlateHolder;

TEST_F(EngineTest, TranslationsBetweenPalettes) {
  ULONG four[4] = {0x000000, 0xFF0000, 0x808080, 0xFFFFFF}, mono[2] = {0x000000, 0xFFFFFF};
  PaletteHolder indexed{EngCreatePalette(PAL_INDEXED, 4, four, 0, 0, 0)};
  PaletteHolder bw{EngCreatePalette(PAL_INDEXED, 2, mono, 0, 0, 0)};
  PaletteHolder bgr{EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0)};
  PaletteHolder rgb{EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0)};
  PaletteHolder fields{EngCreatePalette(PAL_BITFIELDS, 0, nullptr, 0xF800, 0x07E0, 0x001F)};

  // Indexed to direct: a table of the entries as the destination holds them.
  XlateHolder toBgr{VxEngCreateXlate(indexed.p, bgr.p)};
  ASSERT_NE(toBgr.x, nullptr);
  EXPECT_EQ(toBgr.x->flXlate & (XO_TABLE | XO_TRIVIAL), static_cast<FLONG>(XO_TABLE));
  ASSERT_EQ(toBgr.x->cEntries, 4u);
  EXPECT_EQ(toBgr.x->pulXlate[1], 0xFF0000u);
  EXPECT_EQ(XLATEOBJ_iXlate(toBgr.x, 2), 0x808080u);
  EXPECT_EQ(XLATEOBJ_iXlate(toBgr.x, 9), 0u);  // past the table
  XlateHolder toRgb{VxEngCreateXlate(indexed.p, rgb.p)};
  EXPECT_EQ(toRgb.x->pulXlate[1], 0x0000FFu);  // red in the low byte

  // Indexed to indexed: the nearest entry; a two-entry destination is mono.
  XlateHolder toMono{VxEngCreateXlate(indexed.p, bw.p)};
  EXPECT_TRUE(toMono.x->flXlate & XO_TO_MONO);
  EXPECT_EQ(toMono.x->pulXlate[1], 0u);  // pure red lies nearer black
  EXPECT_EQ(toMono.x->pulXlate[2], 1u);  // mid grey rounds up
  EXPECT_EQ(toMono.x->pulXlate[3], 1u);

  // Direct colours: byte order and bit fields.
  XlateHolder bgrToRgb{VxEngCreateXlate(bgr.p, rgb.p)};
  EXPECT_EQ(XLATEOBJ_iXlate(bgrToRgb.x, 0x123456), 0x563412u);
  XlateHolder bgrTo565{VxEngCreateXlate(bgr.p, fields.p)};
  EXPECT_EQ(XLATEOBJ_iXlate(bgrTo565.x, 0xFF0000), 0xF800u);
  EXPECT_EQ(XLATEOBJ_iXlate(bgrTo565.x, 0x00FF00), 0x07E0u);
  XlateHolder bgrToMono{VxEngCreateXlate(bgr.p, bw.p)};
  EXPECT_EQ(XLATEOBJ_iXlate(bgrToMono.x, 0xF0F0F0), 1u);

  XlateHolder same{VxEngCreateXlate(bgr.p, bgr.p)};
  EXPECT_TRUE(same.x->flXlate & XO_TRIVIAL);
  EXPECT_EQ(XLATEOBJ_iXlate(same.x, 0xABCDEF), 0xABCDEFu);

  // The palettes each side had.
  ULONG got[4] = {};
  EXPECT_EQ(XLATEOBJ_cGetPalette(toMono.x, XO_SRCPALETTE, 4, got), 4u);
  EXPECT_EQ(got[2], 0x808080u);
  EXPECT_EQ(XLATEOBJ_cGetPalette(toMono.x, XO_DESTPALETTE, 1, got), 1u);
  EXPECT_EQ(XLATEOBJ_cGetPalette(toBgr.x, XO_DESTPALETTE, 4, got), 0u);  // not indexed
}

TEST_F(EngineTest, TranslationsMadeElsewhere) {
  // A driver's own table (a bottom-up 1-bit source into 24 bits, inverted).
  ULONG table[2] = {0xFFFFFF, 0x0000FF};
  XLATEOBJ xo{};
  xo.flXlate = XO_TABLE;
  xo.cEntries = 2;
  xo.pulXlate = table;
  EXPECT_EQ(XLATEOBJ_iXlate(&xo, 1), 0x0000FFu);
  EXPECT_EQ(XLATEOBJ_cGetPalette(&xo, XO_SRCPALETTE, 2, table), 0u);

  Bitmap src(3, 1, BMF_1BPP, false), dst(3, 1, BMF_24BPP);
  src.Set(1, 0, 1);
  RECTL r{0, 0, 3, 1};
  POINTL zero{0, 0};
  ASSERT_TRUE(EngCopyBits(dst.so(), src.so(), nullptr, &xo, &r, &zero));
  EXPECT_EQ(dst.Get(0, 0), 0xFFFFFFu);
  EXPECT_EQ(dst.Get(1, 0), 0x0000FFu);

  // A table shorter than the source's palette gives 0 past its end.
  Bitmap src8(2, 1, BMF_8BPP);
  src8.Set(0, 0, 1);
  src8.Set(1, 0, 200);
  ASSERT_TRUE(EngCopyBits(dst.so(), src8.so(), nullptr, &xo, &r, &zero));
  EXPECT_EQ(dst.Get(0, 0), 0x0000FFu);
  EXPECT_EQ(dst.Get(1, 0), 0u);

  // Byte order from the sides' modes.
  XLATEOBJ swap{};
  swap.iSrcType = PAL_RGB;
  swap.iDstType = PAL_BGR;
  EXPECT_EQ(XLATEOBJ_iXlate(&swap, 0x0000FF), 0xFF0000u);
  Bitmap rgb(1, 1, BMF_32BPP), out(1, 1, BMF_24BPP);
  rgb.Set(0, 0, 0x0000FF);
  RECTL one{0, 0, 1, 1};
  ASSERT_TRUE(EngCopyBits(out.so(), rgb.so(), nullptr, &swap, &one, &zero));
  EXPECT_EQ(out.Get(0, 0), 0xFF0000u);
}

}  // namespace
