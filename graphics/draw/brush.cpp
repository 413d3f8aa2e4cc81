// DrvRealizeBrush: hatches and patterns become the driver's brush record, a
// one-bit 32 x 32 pattern when two colours will do, else a 24-bit one.
//
// Patterns are read by their logical rows (pvScan0 and lDelta), so a bottom-up
// pattern comes out with its top row first like a top-down one, and a tiled
// pattern starts with its top row whatever its height.
#include <algorithm>
#include <cstring>

#include "graphics/device/pdev.h"
#include "graphics/draw/bitmap-temp.h"
#include "graphics/draw/paint-hooks.h"
#include "graphics/draw/paint.h"

namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kRowBytes1 = kBrushSide / 8;   // 4
constexpr uint32_t kRowBytes24 = kBrushSide * 3;  // 96

// Translation entry i, or `fallback` without a table that holds it.
uint32_t Entry(const XLATEOBJ* pxlo, ULONG i, uint32_t fallback) {
  return pxlo && pxlo->pulXlate && i < pxlo->cEntries ? pxlo->pulXlate[i] : fallback;
}

// Logical row y of a surface (0 is the top row).
const uint8_t* Row(const SURFOBJ* so, LONG y) {
  return static_cast<const uint8_t*>(so->pvScan0) + static_cast<ptrdiff_t>(y) * so->lDelta;
}

bool Is8x8(const SURFOBJ* so) { return so->sizlBitmap.cx == 8 && so->sizlBitmap.cy == 8; }

// A device colour (0x00RRGGBB) as pattern bytes blue, green, red.
void PutColour(uint8_t* p, uint32_t colour) {
  p[0] = static_cast<uint8_t>(colour);
  p[1] = static_cast<uint8_t>(colour >> 8);
  p[2] = static_cast<uint8_t>(colour >> 16);
}

// Each bit of b doubled: 8 bits become 16.
uint16_t Doubled(uint8_t b) {
  uint16_t d = 0;
  for (int i = 0; i < 8; ++i)
    if (b & (0x80 >> i)) d |= static_cast<uint16_t>(0xC000 >> (2 * i));
  return d;
}

// Eight one-bit rows doubled both ways (16 x 16) and repeated twice across
// and twice down.
void Expand8x8(const uint8_t rows[8], uint8_t* out) {
  for (uint32_t y = 0; y < kBrushSide; ++y) {
    const uint16_t d = Doubled(rows[(y / 2) % 8]);
    uint8_t* o = out + y * kRowBytes1;
    o[0] = o[2] = static_cast<uint8_t>(d >> 8);
    o[1] = o[3] = static_cast<uint8_t>(d);
  }
}

// A one-bit pattern of any size tiled over 32 x 32, complemented so that a set
// bit stands for translation entry 0.
void Tile1Bit(const SURFOBJ* p, uint8_t* out) {
  const LONG w = p->sizlBitmap.cx, h = p->sizlBitmap.cy;
  std::memset(out, 0, kBrushOneBitBytes);
  for (uint32_t y = 0; y < kBrushSide; ++y) {
    const uint8_t* row = Row(p, static_cast<LONG>(y) % h);
    for (uint32_t x = 0; x < kBrushSide; ++x) {
      const LONG sx = static_cast<LONG>(x) % w;
      if (row[sx >> 3] & (0x80 >> (sx & 7))) out[y * kRowBytes1 + x / 8] |= static_cast<uint8_t>(0x80 >> (x & 7));
    }
  }
  for (uint32_t i = 0; i < kBrushOneBitBytes; ++i) out[i] = static_cast<uint8_t>(~out[i]);
}

// The hatch scaled by 4 both ways: row y takes hatch row y / 4, each bit a nibble.
void Hatch(ULONG iHatch, uint8_t* out) {
  for (uint32_t y = 0; y < kBrushSide; ++y) {
    const uint8_t b = HatchTable[iHatch][y / 4];
    for (uint32_t k = 0; k < kRowBytes1; ++k) {
      const bool hi = b & (0x80 >> (2 * k)), lo = b & (0x40 >> (2 * k));
      out[y * kRowBytes1 + k] = static_cast<uint8_t>((hi ? 0xF0 : 0) | (lo ? 0x0F : 0));
    }
  }
}

// Pixel (x, y) of a colour pattern as blue, green, red.
void ColourPixel(const SURFOBJ* p, const XLATEOBJ* pxlo, LONG x, LONG y, uint8_t* out) {
  const uint8_t* row = Row(p, y);
  switch (p->iBitmapFormat) {
    case BMF_4BPP: {
      const ULONG index = (x & 1 ? row[x / 2] : row[x / 2] >> 4) & 0xF;
      PutColour(out, Entry(pxlo, index, index));
      break;
    }
    case BMF_8BPP:
      PutColour(out, Entry(pxlo, row[x], row[x]));
      break;
    case BMF_16BPP: {
      // Five bits a channel, scaled by 255 / 32.
      const uint32_t v = row[2 * x] | static_cast<uint32_t>(row[2 * x + 1]) << 8;
      for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(((v >> (5 * c)) & 31) * 255 / 32);
      break;
    }
    case BMF_24BPP:
      std::memcpy(out, row + 3 * x, 3);
      break;
    case BMF_32BPP:
      std::memcpy(out, row + 4 * x, 3);
      break;
    default:
      std::memset(out, 0, 3);
      break;
  }
}

// A colour pattern tiled over 32 x 32 (an 8 x 8 one repeated four times each way).
void TileColour(const SURFOBJ* p, const XLATEOBJ* pxlo, uint8_t* out) {
  const LONG w = p->sizlBitmap.cx, h = p->sizlBitmap.cy;
  for (uint32_t y = 0; y < kBrushSide; ++y)
    for (uint32_t x = 0; x < kBrushSide; ++x)
      ColourPixel(p, pxlo, static_cast<LONG>(x) % w, static_cast<LONG>(y) % h, out + y * kRowBytes24 + 3 * x);
}

// An 8 x 8 24-bit pattern of at most two colours as a one-bit pattern; false
// for more colours.
bool TwoColour(const SURFOBJ* p, uint8_t rows[8], uint32_t* foreground, uint32_t* background) {
  uint8_t pixels[192];
  for (LONG y = 0; y < 8; ++y) std::memcpy(pixels + 24 * y, Row(p, y), 24);
  uint32_t first, second;
  if (!BrushIsTwoColor(pixels, &first, &second)) return false;
  for (int y = 0; y < 8; ++y) {
    rows[y] = 0;
    for (int x = 0; x < 8; ++x) {
      const uint8_t* px = pixels + 24 * y + 3 * x;
      if ((px[0] << 16 | px[1] << 8 | px[2]) == static_cast<int>(first)) rows[y] |= static_cast<uint8_t>(0x80 >> x);
    }
  }
  *foreground = ColorSwapRB(first);
  *background = ColorSwapRB(second);
  return true;
}

// The brush object's record with room for `bytes` of pattern; null when the
// engine has no memory.
RealizedBrush* NewRecord(BRUSHOBJ* pbo, uint32_t bytes) {
  return static_cast<RealizedBrush*>(BRUSHOBJ_pvAllocRbrush(pbo, static_cast<ULONG>(sizeof(RealizedBrush) + bytes)));
}

}  // namespace

// BrushIsTwoColor.
bool BrushIsTwoColor(const uint8_t* pixels, uint32_t* first, uint32_t* second) {
  const auto colour = [&](int i) {
    const uint8_t* p = pixels + 3 * i;
    return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
  };
  const uint32_t a = colour(0);
  uint32_t b = 0;
  bool haveB = false;
  for (int i = 1; i < 64; ++i) {
    const uint32_t c = colour(i);
    if (c == a || (haveB && c == b)) continue;
    if (haveB) return false;
    b = c;
    haveB = true;
  }
  if (first) *first = a;
  if (second) *second = b;
  return true;
}

// BrushStretchPattern: the cell side follows the pattern's width, whatever
// its height.
bool BrushStretchPattern(PhysicalDevice* pdev, SURFOBJ* psoPattern, XLATEOBJ* pxlo, uint8_t* pattern) {
  if (!psoPattern || !pattern || Is8x8(psoPattern)) return false;
  const LONG w = psoPattern->sizlBitmap.cx;
  const LONG side = w < 3 ? 4 : w < 5 ? 8 : w < 11 ? 16 : 32;
  HBITMAP bitmap;
  SURFOBJ* cell = BmpCreateTemp(pdev, &bitmap, side, side, BMF_24BPP);
  if (!cell) return false;
  RECTL dest{0, 0, side, side};
  RECTL src{0, 0, w, psoPattern->sizlBitmap.cy};
  const bool ok = EngStretchBlt(cell, psoPattern, nullptr, nullptr, pxlo, nullptr, nullptr, &dest, &src, nullptr,
                                COLORONCOLOR);
  if (ok) {
    for (uint32_t y = 0; y < kBrushSide; ++y)
      for (uint32_t x = 0; x < kBrushSide; x += static_cast<uint32_t>(side))
        std::memcpy(pattern + y * kRowBytes24 + 3 * x, Row(cell, static_cast<LONG>(y) % side), 3 * side);
  }
  BmpReleaseTemp(bitmap, cell);
  return ok;
}

// DrvRealizeBrush.
BOOL DrvRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ*, XLATEOBJ* pxlo,
                     ULONG iHatch) {
  PhysicalDevice* pdev = psoTarget ? reinterpret_cast<PhysicalDevice*>(psoTarget->dhpdev) : nullptr;
  if (!GrIsValidPdev(pdev)) return FALSE;
  if (!pbo) return FALSE;
  const uint32_t hostIcm = pbo->flColorType & BR_HOST_ICM ? 1 : 0;

  // The header first, then the pattern built straight into the record.
  const auto finish = [&](RealizedBrush* r, uint16_t kind, uint32_t fore, uint32_t back) {
    r->kind = kind;
    r->originX = r->originY = 0;
    r->foreground = fore;
    r->background = back;
    r->bitsPerPixel = kind == kBrushKindColour ? 24 : 1;
    r->side = kBrushSide;
    r->hostIcm = hostIcm;
    return TRUE;
  };

  if (iHatch < HS_DDI_MAX) {
    RealizedBrush* r = NewRecord(pbo, kBrushOneBitBytes);
    if (!r) return FALSE;
    Hatch(iHatch, r->Pattern());
    return finish(r, kBrushKindOneBit, Entry(pxlo, 1, kBlack), Entry(pxlo, 0, kWhite));
  }
  if (!psoPattern || !psoPattern->pvScan0 || psoPattern->sizlBitmap.cx <= 0 || psoPattern->sizlBitmap.cy <= 0)
    return FALSE;

  const ULONG format = psoPattern->iBitmapFormat;
  uint8_t rows[8];
  uint32_t fore = kBlack, back = kWhite;
  if (format == BMF_1BPP) {
    RealizedBrush* r = NewRecord(pbo, kBrushOneBitBytes);
    if (!r) return FALSE;
    if (Is8x8(psoPattern)) {
      for (LONG y = 0; y < 8; ++y) rows[y] = static_cast<uint8_t>(~Row(psoPattern, y)[0]);
      Expand8x8(rows, r->Pattern());
    } else {
      Tile1Bit(psoPattern, r->Pattern());
    }
    return finish(r, kBrushKindOneBit, Entry(pxlo, 0, kBlack), Entry(pxlo, 1, kWhite));
  }
  if (format == BMF_24BPP && Is8x8(psoPattern) && TwoColour(psoPattern, rows, &fore, &back)) {
    RealizedBrush* r = NewRecord(pbo, kBrushOneBitBytes);
    if (!r) return FALSE;
    Expand8x8(rows, r->Pattern());
    return finish(r, kBrushKindOneBit, fore, back);
  }

  RealizedBrush* r = NewRecord(pbo, kBrushColourBytes);
  if (!r) return FALSE;
  const bool scaled = (format == BMF_8BPP && BrushStretchPattern(pdev, psoPattern, pxlo, r->Pattern())) ||
                      (format == BMF_24BPP && BrushStretchPattern(pdev, psoPattern, nullptr, r->Pattern()));
  if (!scaled) TileColour(psoPattern, pxlo, r->Pattern());
  return finish(r, kBrushKindColour, kBlack, kWhite);
}
