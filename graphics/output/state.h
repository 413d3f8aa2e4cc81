// The page's graphic state: the per-page caches that keep a state command from
// being sent twice, and the routines that send brush, colours, mix and raster
// operation.
#pragma once

#include <cstdint>

#include "graphics/draw/paint.h"

struct PhysicalDevice;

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
