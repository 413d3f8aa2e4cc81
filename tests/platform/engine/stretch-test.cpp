// Stretched transfers: up and down, mirrored, halftoned, masked and clipped.
#include <gtest/gtest.h>

#include <string>

#include "engine-fixture.h"

namespace {

using voxt::test::Bitmap;
using voxt::test::ClipHolder;
using voxt::test::EngineTest;

// A 4-bit picture from rows of hex digits.
void Draw(Bitmap* b, const std::string& rows) {
  LONG x = 0, y = 0;
  for (char ch : rows) {
    if (ch == '\n') {
      ++y;
      x = 0;
      continue;
    }
    b->Set(x++, y, ch == '.' ? 0 : static_cast<ULONG>(std::stoi(std::string(1, ch), nullptr, 16)));
  }
}

TEST_F(EngineTest, NearestStretchesUpDownAndMirrored) {
  Bitmap src(4, 2, BMF_4BPP);
  Draw(&src, "1234\n5678\n");
  struct Case {
    LONG w, h;
    RECTL dest, source;
    const char* picture;
  } cases[] = {
      {8, 4, {0, 0, 8, 4}, {0, 0, 4, 2}, "11223344\n11223344\n55667788\n55667788\n"},  // twice the size
      {2, 1, {0, 0, 2, 1}, {0, 0, 4, 2}, "68\n"},                                        // pixel under each centre
      {4, 2, {4, 0, 0, 2}, {0, 0, 4, 2}, "4321\n8765\n"},                                // mirrored across
      {4, 2, {0, 2, 4, 0}, {0, 0, 4, 2}, "5678\n1234\n"},                                // and down
      {4, 2, {4, 2, 0, 0}, {4, 2, 0, 0}, "1234\n5678\n"},                                // mirrored twice: upright
      {6, 1, {0, 0, 6, 1}, {1, 0, 3, 1}, "222333\n"},                                    // part of the source
  };
  for (const Case& c : cases) {
    for (ULONG mode : {COLORONCOLOR, BLACKONWHITE}) {
      Bitmap dst(c.w, c.h, BMF_4BPP, false);
      RECTL d = c.dest, s = c.source;
      ASSERT_TRUE(EngStretchBlt(dst.so(), src.so(), nullptr, nullptr, nullptr, nullptr, nullptr, &d, &s, nullptr, mode));
      EXPECT_EQ(dst.Picture(), c.picture) << c.dest.left << "," << c.dest.right;
    }
  }
}

TEST_F(EngineTest, HalftoneAveragesAndDithers) {
  // 24 bits: each destination pixel is the mean of the 2 x 2 it covers.
  Bitmap src(4, 2, BMF_24BPP);
  src.Set(0, 0, 0xFF0000);
  src.Set(1, 0, 0x000000);
  src.Set(0, 1, 0x0000FF);
  src.Set(1, 1, 0x000000);
  for (LONG x = 2; x < 4; ++x)
    for (LONG y = 0; y < 2; ++y) src.Set(x, y, 0x404040);
  Bitmap dst(2, 1, BMF_24BPP);
  RECTL d{0, 0, 2, 1}, s{0, 0, 4, 2};
  ASSERT_TRUE(EngStretchBlt(dst.so(), src.so(), nullptr, nullptr, nullptr, nullptr, nullptr, &d, &s, nullptr, HALFTONE));
  EXPECT_EQ(dst.Get(0, 0), 0x3F003Fu);
  EXPECT_EQ(dst.Get(1, 0), 0x404040u);

  // One bit: a flat grey becomes that share of white dots in every 8 x 8 cell,
  // placed by the halftone origin.
  struct Case {
    ULONG grey;
    int whites;
  } cases[] = {{0x000000, 0}, {0x808080, 32}, {0x404040, 16}, {0xFFFFFF, 64}};
  for (const Case& c : cases) {
    Bitmap flat(1, 1, BMF_24BPP);
    flat.Set(0, 0, c.grey);
    Bitmap mono(16, 8, BMF_1BPP);
    RECTL md{0, 0, 16, 8}, ms{0, 0, 1, 1};
    ASSERT_TRUE(
        EngStretchBlt(mono.so(), flat.so(), nullptr, nullptr, nullptr, nullptr, nullptr, &md, &ms, nullptr, HALFTONE));
    int whites = 0;
    for (LONG y = 0; y < 8; ++y)
      for (LONG x = 0; x < 8; ++x) whites += static_cast<int>(mono.Get(x, y));
    EXPECT_EQ(whites, c.whites) << std::hex << c.grey;
    if (c.whites == 32) {
      // The same cell repeats; a shifted origin shifts it.
      for (LONG y = 0; y < 8; ++y)
        for (LONG x = 0; x < 8; ++x) ASSERT_EQ(mono.Get(x, y), mono.Get(x + 8, y));
      Bitmap shifted(16, 8, BMF_1BPP);
      POINTL org{1, 0};
      ASSERT_TRUE(EngStretchBlt(shifted.so(), flat.so(), nullptr, nullptr, nullptr, nullptr, &org, &md, &ms, nullptr,
                                HALFTONE));
      for (LONG y = 0; y < 8; ++y)
        for (LONG x = 0; x < 8; ++x) ASSERT_EQ(shifted.Get(x + 1, y), mono.Get(x, y));
    }
  }
}

TEST_F(EngineTest, StretchesThroughMaskClipAndOperation) {
  Bitmap src(2, 1, BMF_4BPP), mask(2, 1, BMF_1BPP);
  Draw(&src, "12\n");
  mask.Set(1, 0, 1);
  RECTL d{0, 0, 4, 2}, s{0, 0, 2, 1};
  // The mask stretches with the source: only the right half is copied.
  Bitmap dst(4, 2, BMF_4BPP);
  dst.Fill(0xF);
  ASSERT_TRUE(EngStretchBlt(dst.so(), src.so(), mask.so(), nullptr, nullptr, nullptr, nullptr, &d, &s, nullptr,
                            COLORONCOLOR));
  EXPECT_EQ(dst.Picture(), "FF22\nFF22\n");

  // Source XOR destination, clipped to the top row.
  ClipHolder clip{EngCreateClip()};
  const RECTL top{0, 0, 4, 1};
  ASSERT_TRUE(VxEngSetClipRects(clip.c, 1, &top));
  ASSERT_TRUE(EngStretchBltROP(dst.so(), src.so(), nullptr, clip.c, nullptr, nullptr, nullptr, &d, &s, nullptr,
                               COLORONCOLOR, nullptr, 0x6666));
  EXPECT_EQ(dst.Picture(), "EE..\nFF22\n");

  // Refused: an unknown mode, a missing source rectangle.
  EXPECT_FALSE(EngStretchBlt(dst.so(), src.so(), nullptr, nullptr, nullptr, nullptr, nullptr, &d, &s, nullptr, 5));
  EXPECT_FALSE(
      EngStretchBlt(dst.so(), src.so(), nullptr, nullptr, nullptr, nullptr, nullptr, &d, nullptr, nullptr, HALFTONE));
  // An empty rectangle draws nothing.
  RECTL empty{2, 0, 2, 2};
  EXPECT_TRUE(
      EngStretchBlt(dst.so(), src.so(), nullptr, nullptr, nullptr, nullptr, nullptr, &empty, &s, nullptr, HALFTONE));
}

}  // namespace
