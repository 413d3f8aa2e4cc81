// Raster-operation and mix translation, colour swaps and drawing attributes.
#include <gtest/gtest.h>

#include "graphics/draw/paint.h"

namespace voxt::test {
namespace {

TEST(Paint, PatternAndDestinationOperationsHaveBinaryCodes) {
  const uint8_t rops[16] = {0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A, 0x5F,
                            0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA, 0xFF};
  int coded = 0;
  for (int rop = 0; rop < 256; ++rop) coded += RopToRop2Table[rop] != 0;
  EXPECT_EQ(coded, 16);  // operations that read the source have none
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(RopToRop2Table[rops[i]], i + 1);
    // Back to the operation sent: the same one with the source in place of
    // the pattern, except black and white, which are turned round.
    const uint8_t expect = i == 0 ? 0xFF : i == 15 ? 0x00 : static_cast<uint8_t>(i * 0x11);
    EXPECT_EQ(RopFromRop2(i + 1), expect) << i + 1;
  }
  EXPECT_EQ(RopFromRop2(0), 0xCC);
  for (uint32_t code : {17u, 255u, 0xFFFFFFFFu}) EXPECT_EQ(RopFromRop2(code), 0xCC) << code;
}

TEST(Paint, MixesOfFourOperandCodes) {
  const struct {
    ROP4 rop4;
    MIX mix;
  } cases[] = {
      {0xF0F0, 0x0D0D},  // the brush everywhere
      {0xAAF0, 0x0B0D},  // the brush where the mask is set, the destination elsewhere
      {0xAACC, 0x0B00},  // a copy reads the source: no binary code
      {0x0000, 0x0101},  // black
      {0xFFFF, 0x1010},  // white
      {0x12345A5A, 0x0707},  // only the low two bytes count
  };
  for (const auto& c : cases) EXPECT_EQ(RopToMix(c.rop4), c.mix) << std::hex << c.rop4;
}

TEST(Paint, RopFromThirtyTwoBitCodes) {
  EXPECT_EQ(RopFromWin32Rop(SRCCOPY), 0xCC);
  EXPECT_EQ(RopFromWin32Rop(SRCPAINT), 0xEE);
  EXPECT_EQ(RopFromWin32Rop(SRCAND), 0x88);
  EXPECT_EQ(RopFromWin32Rop(PATCOPY), 0xF0);
}

TEST(Paint, ColoursSwapRedAndBlue) {
  EXPECT_EQ(ColorSwapRB(0x00FF0000), 0x000000FFu);
  EXPECT_EQ(ColorSwapRB(0x00123456), 0x00563412u);
  EXPECT_EQ(ColorSwapRB(0xAB00FF00), 0xAB00FF00u);  // green and the top byte stay

  DrawAttributes a{};
  a.foreground = 0xFF0000;
  a.background = 0x0000FF;
  AttrSwapColors(&a);
  EXPECT_EQ(a.foreground, 0x0000FFu);
  EXPECT_EQ(a.background, 0xFF0000u);
  EXPECT_EQ(a.pen, 0u);  // no pen stays no pen
  a.pen = 0x010203;
  AttrSwapColors(&a);
  EXPECT_EQ(a.pen, 0x030201u);
  AttrSwapColors(nullptr);
}

TEST(Paint, MixSetsCodeBackgroundModeAndStrokeAndFill) {
  const struct {
    MIX mix;
    int strokeAndFill;
    uint16_t code, mode, flag;
  } cases[] = {
      {0x0B0D, 0, 13, kBackgroundTransparent, 0},
      {0x0D0D, 1, 13, kBackgroundOpaque, 1},
      {0x0B01, 2, 1, kBackgroundTransparent, 0},  // only 1 sets the flag
      {0x1010, 0, 16, kBackgroundOpaque, 0},
  };
  for (const auto& c : cases) {
    DrawAttributes a{};
    EXPECT_EQ(AttrSetMix(nullptr, c.mix, &a, c.strokeAndFill), 1);
    EXPECT_EQ(a.foregroundCode, c.code);
    EXPECT_EQ(a.backgroundMode, c.mode);
    EXPECT_EQ(a.strokeAndFill, c.flag);
  }
  EXPECT_EQ(AttrSetMix(nullptr, 0x0D0D, nullptr, 0), 1);
}

}  // namespace
}  // namespace voxt::test
