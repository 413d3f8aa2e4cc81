// The paint records the drawing hooks hand to the page's graphic state, and the
// per-page caches that keep a state command from being sent twice.
#pragma once

#include <cstdint>

struct PhysicalDevice;

// The driver's brush record: kind 0 solid, 2 one-bit pattern, 3 24-bit pattern;
// the pattern bytes follow the record (side x side / 8 for one bit a pixel,
// side x side x 3 for 24 bits, blue, green, red, top row first).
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
};

// Colours, background mode and drawing kind of one drawing call (colours red-low).
struct DrawAttributes {
  uint16_t foregroundCode;  // binary raster code of the foreground mix
  uint16_t backgroundMode;  // 1 transparent, 2 opaque
  uint32_t background;
  uint32_t foreground;
  uint32_t spare;
  uint32_t pen;  // stroke and fill only
  uint16_t strokeAndFill;
  uint16_t kind;  // 0 fill, 1 stroke, 2 text, 3 stroke and fill, 4 image
  uint32_t hostIcm;
};

inline constexpr uint16_t kBackgroundOpaque = 2;
inline constexpr uint16_t kDrawText = 2;

// The pen the page was last given (line pen, style, cap and join commands).
struct PenStateCache {
  uint32_t valid;
  uint16_t width;
  uint16_t dashRepeat;
  uint32_t dashMask;
  uint8_t dashStart, cap, join;
  uint32_t miterLimit;
};

// What was last sent on this page; a mark of 0 means nothing was.
struct PageStateCache {
  uint32_t ropSent;
  uint8_t rop;
  uint32_t mixSent;
  uint32_t mix;
  uint32_t brushSent;
  uint16_t brushKind;
  uint16_t brushOriginX, brushOriginY;
  uint32_t colourSent;
  DrawAttributes colour;
  PenStateCache pen;
};

// Forgets what was sent, so the next page repeats its state.
void StResetPage(PhysicalDevice* pdev);
// Each sends its command only when the page has not seen the value yet. 1 sent
// or not needed; 0 when the command could not be written.
int StSetRop(PhysicalDevice* pdev, uint8_t rop);
int StSetMix(PhysicalDevice* pdev, uint32_t mode);
// A pattern brush always; a solid brush only after another kind or none. Null
// brush: 0.
int StSetBrush(PhysicalDevice* pdev, const RealizedBrush* brush);
// The drawing attributes when kind, background mode, stroke-and-fill flag or a
// colour sent differs (the host-ICM flag alone does not count).
int StSetColour(PhysicalDevice* pdev, const DrawAttributes* attributes);
