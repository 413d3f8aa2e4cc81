// The page's graphic state: raster operation, background mode, brush and
// drawing attributes are sent only when they change on the page.
#include <cstring>

#include "graphics/device/pdev.h"
#include "graphics/output/commands.h"
#include "graphics/output/state.h"

// StResetPage.
void StResetPage(PhysicalDevice* pdev) { std::memset(pdev->state, 0, sizeof *pdev->state); }

// StSetRop.
int StSetRop(PhysicalDevice* pdev, uint8_t rop) {
  PageStateCache& s = *pdev->state;
  if (s.ropSent && s.rop == rop) return 1;
  if (!CmdRop(&pdev->output, rop)) return 0;
  s.ropSent = 1;
  s.rop = rop;
  return 1;
}

// StSetMix.
int StSetMix(PhysicalDevice* pdev, uint32_t mode) {
  PageStateCache& s = *pdev->state;
  if (s.mixSent && s.mix == mode) return 1;
  if (!CmdMix(&pdev->output, static_cast<uint8_t>(mode))) return 0;
  s.mixSent = 1;
  s.mix = mode;
  return 1;
}

// StSetBrush: the brush origin is kept but sends nothing.
int StSetBrush(PhysicalDevice* pdev, const RealizedBrush* brush) {
  if (!brush) return 0;
  PageStateCache& s = *pdev->state;
  if (brush->kind != 0 || !s.brushSent || s.brushKind != 0) {
    if (!CmdBrush(&pdev->output, *brush)) return 0;
    s.brushSent = 1;
    s.brushKind = brush->kind;
  }
  s.brushOriginX = brush->originX;
  s.brushOriginY = brush->originY;
  return 1;
}

// StSetColour.
int StSetColour(PhysicalDevice* pdev, const DrawAttributes* a) {
  if (!a) return 0;
  PageStateCache& s = *pdev->state;
  const DrawAttributes& last = s.colour;
  const bool same = s.colourSent && last.kind == a->kind && last.backgroundMode == a->backgroundMode &&
                    last.strokeAndFill == a->strokeAndFill && last.foreground == a->foreground &&
                    last.background == a->background && (!a->strokeAndFill || last.pen == a->pen);
  if (same) return 1;
  if (!CmdColour(&pdev->output, *a)) return 0;
  s.colourSent = 1;
  s.colour = *a;
  return 1;
}
