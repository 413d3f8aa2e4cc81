// What the drawing hooks share about paint: the driver's brush record, the
// drawing attributes handed to the page state, brush selection, and the
// translations between the engine's raster operations and the printer's.
#pragma once

#include <array>
#include <cstdint>

#include "platform/engine.h"

struct PhysicalDevice;

// The driver's brush record: kind 0 solid, 2 one-bit pattern, 3 24-bit pattern;
// the pattern bytes follow the record (side x side / 8 for one bit a pixel,
// most significant bit leftmost, 1 = foreground; side x side x 3 for 24 bits,
// blue, green, red), top row first. Colours are device colours (0x00RRGGBB).
struct RealizedBrush {
  uint16_t kind;
  uint16_t originX;  // low 8 bits of the brush origin
  uint16_t originY;
  uint32_t foreground;  // colour of 1 bits; the solid colour
  uint32_t background;  // colour of 0 bits
  uint16_t bitsPerPixel;
  uint16_t side;
  uint32_t hostIcm;
  const uint8_t* Pattern() const { return reinterpret_cast<const uint8_t*>(this + 1); }
  uint8_t* Pattern() { return reinterpret_cast<uint8_t*>(this + 1); }
};

inline constexpr uint16_t kBrushKindSolid = 0;
inline constexpr uint16_t kBrushKindOneBit = 2;
inline constexpr uint16_t kBrushKindColour = 3;
inline constexpr uint16_t kBrushSide = 32;
inline constexpr uint32_t kBrushOneBitBytes = kBrushSide * kBrushSide / 8;     // 128
inline constexpr uint32_t kBrushColourBytes = kBrushSide * kBrushSide * 3;     // 3072

// Colours, background mode and drawing kind of one drawing call (colours
// red-low once AttrSwapColors has run).
struct DrawAttributes {
  uint16_t foregroundCode;  // binary raster code of the foreground mix
  uint16_t backgroundMode;  // 1 transparent, 2 opaque
  uint32_t background;
  uint32_t foreground;
  uint32_t spare;  // 0xFFFFFF for stroke and fill; never sent
  uint32_t pen;    // stroke and fill only
  uint16_t strokeAndFill;
  uint16_t kind;  // 0 fill, 1 stroke, 2 text, 3 stroke and fill, 4 image
  uint32_t hostIcm;
};

inline constexpr uint16_t kBackgroundTransparent = 1;
inline constexpr uint16_t kBackgroundOpaque = 2;
inline constexpr uint16_t kDrawFill = 0;
inline constexpr uint16_t kDrawStroke = 1;
inline constexpr uint16_t kDrawText = 2;
inline constexpr uint16_t kDrawStrokeAndFill = 3;
inline constexpr uint16_t kDrawImage = 4;

// Ternary operation -> binary raster code (1-16) for the 16 operations of
// pattern and destination only; 0 for the rest.
extern const std::array<uint8_t, 256> RopToRop2Table;
// Binary raster code (0-16) -> the ternary operation sent.
extern const uint8_t Rop2ToRopTable[17];
// The six 8 x 8 hatches, one byte a row, most significant bit leftmost.
extern const uint8_t HatchTable[6][8];

// BrushSelect: the record a drawing call hands to StSetBrush. A solid brush
// rewrites the device's own solid record; a pattern brush is the engine's
// realisation with its origin set. Null without a brush object or when the
// engine cannot realise it.
RealizedBrush* BrushSelect(PhysicalDevice* pdev, SURFOBJ* pso, BRUSHOBJ* pbo, POINTL* pptlBrushOrg);

// AttrSetMix: foreground code, background mode and stroke-and-fill flag from a
// mix (low byte foreground code, second byte background code). Always 1.
int AttrSetMix(PhysicalDevice* pdev, MIX mix, DrawAttributes* attributes, int strokeAndFill);
// AttrSwapColors: makes the foreground, background and (when set) pen colours
// red-low; each hook calls it once before StSetColour.
void AttrSwapColors(DrawAttributes* attributes);
// ColorSwapRB: exchanges bits 0-7 and 16-23.
uint32_t ColorSwapRB(uint32_t colour);

// RopToMix: the mix of a four-operand code (background code x 256 + foreground).
MIX RopToMix(ROP4 rop4);
// RopFromRop2: the ternary operation for a binary raster code; 0xCC above 16.
uint8_t RopFromRop2(uint32_t code);
// RopFromWin32Rop: bits 16-23 of a 32-bit raster-operation code.
uint8_t RopFromWin32Rop(uint32_t rop);
