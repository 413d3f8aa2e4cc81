// Brush selection, drawing attributes, colour swaps and the raster-operation
// translations.
#include "graphics/draw/paint.h"

#include "graphics/device/pdev.h"

namespace {

// The 16 operations of pattern and destination only, in binary-code order.
constexpr uint8_t kPatternDestRops[16] = {0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A, 0x5F,
                                          0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA, 0xFF};

constexpr std::array<uint8_t, 256> MakeRopToRop2() {
  std::array<uint8_t, 256> t{};
  for (int i = 0; i < 16; ++i) t[kPatternDestRops[i]] = static_cast<uint8_t>(i + 1);
  return t;
}

constexpr uint32_t kWhite = 0xFFFFFF;

}  // namespace

constexpr std::array<uint8_t, 256> RopToRop2Table = MakeRopToRop2();

// Code 1 (black) is sent as 0xFF and code 16 (white) as 0x00: the printer's
// operations count the other way round.
const uint8_t Rop2ToRopTable[17] = {0xCC, 0xFF, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                    0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0x00};

const uint8_t HatchTable[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},  // horizontal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // diagonal down to the right
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // diagonal up to the right
    {0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08},  // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
};

// BrushSelect.
RealizedBrush* BrushSelect(PhysicalDevice* pdev, SURFOBJ*, BRUSHOBJ* pbo, POINTL* pptlBrushOrg) {
  if (!pdev || !pbo) return nullptr;
  RealizedBrush* brush;
  if (pbo->iSolidColor == 0xFFFFFFFF) {
    brush = static_cast<RealizedBrush*>(BRUSHOBJ_pvGetRbrush(pbo));
    if (!brush) return nullptr;
    brush->originX = pptlBrushOrg ? static_cast<uint16_t>(pptlBrushOrg->x & 0xFF) : 0;
    brush->originY = pptlBrushOrg ? static_cast<uint16_t>(pptlBrushOrg->y & 0xFF) : 0;
  } else {
    brush = pdev->solidBrush;
    *brush = RealizedBrush{};
    brush->kind = kBrushKindSolid;
    brush->foreground = pbo->iSolidColor;
    brush->background = kWhite;
  }
  brush->hostIcm = pbo->flColorType & BR_HOST_ICM ? 1 : 0;
  return brush;
}

// AttrSetMix: a background code of 11 (leave the destination) is transparent.
int AttrSetMix(PhysicalDevice*, MIX mix, DrawAttributes* attributes, int strokeAndFill) {
  if (!attributes) return 1;
  attributes->foregroundCode = static_cast<uint16_t>(mix & 0xFF);
  attributes->backgroundMode = ((mix >> 8) & 0xFF) == 11 ? kBackgroundTransparent : kBackgroundOpaque;
  attributes->strokeAndFill = strokeAndFill == 1 ? 1 : 0;
  return 1;
}

// AttrSwapColors.
void AttrSwapColors(DrawAttributes* attributes) {
  if (!attributes) return;
  attributes->foreground = ColorSwapRB(attributes->foreground);
  attributes->background = ColorSwapRB(attributes->background);
  if (attributes->pen != 0) attributes->pen = ColorSwapRB(attributes->pen);
}

// ColorSwapRB.
uint32_t ColorSwapRB(uint32_t colour) {
  return (colour & 0xFF00FF00u) | ((colour & 0xFF) << 16) | ((colour >> 16) & 0xFF);
}

// RopToMix.
MIX RopToMix(ROP4 rop4) {
  return static_cast<MIX>(RopToRop2Table[(rop4 >> 8) & 0xFF]) * 256 + RopToRop2Table[rop4 & 0xFF];
}

// RopFromRop2.
uint8_t RopFromRop2(uint32_t code) { return code <= 16 ? Rop2ToRopTable[code] : 0xCC; }

// RopFromWin32Rop.
uint8_t RopFromWin32Rop(uint32_t rop) { return static_cast<uint8_t>((rop >> 16) & 0xFF); }
