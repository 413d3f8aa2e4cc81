// The path hooks: strokes, fills and both, as path commands after the pen,
// brush, drawing attributes, background mode, raster operation and clip the
// page needs.
#include "graphics/draw/path-hooks.h"

#include "graphics/device/pdev.h"
#include "graphics/draw/clip.h"
#include "graphics/draw/hook-opening.h"
#include "graphics/draw/paint.h"
#include "graphics/draw/path.h"
#include "graphics/output/state.h"
#include "platform/base.h"

namespace {

inline constexpr uint32_t kPatternColour = 0xFFFFFFFF;
inline constexpr uint32_t kWhite = 0xFFFFFF;
inline constexpr BOOL kDdiError = static_cast<BOOL>(DDI_ERROR);

bool IsPattern(const BRUSHOBJ* pbo) { return pbo && pbo->iSolidColor == kPatternColour; }
bool IsColourPattern(const RealizedBrush* b) { return b->kind == kBrushKindColour && b->bitsPerPixel == 24; }
uint32_t HostIcm(const BRUSHOBJ* pbo) { return pbo && (pbo->flColorType & BR_HOST_ICM) ? 1 : 0; }

// What every path hook does first: the device (DDI_ERROR for a bad
// one), TRUE when drawing is suppressed, FALSE after an abort.
HookOpening Open(SURFOBJ* pso) { return HookOpen(pso, kDdiError); }

// The brush for the call, sent; DDI_ERROR with ERROR_NOT_ENOUGH_MEMORY when
// there is none or it cannot be sent.
RealizedBrush* SendBrush(PhysicalDevice* pdev, SURFOBJ* pso, BRUSHOBJ* pbo, POINTL* org) {
  RealizedBrush* brush = BrushSelect(pdev, pso, pbo, org);
  if (!StSetBrush(pdev, brush)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return brush;
}

// The fill steps after the opening.
BOOL Fill(PhysicalDevice* pdev, SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* org, MIX mix,
          FLONG flOptions) {
  if (!ppo) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const RealizedBrush* brush = SendBrush(pdev, pso, pbo, org);
  if (!brush) return kDdiError;
  DrawAttributes a{};
  AttrSetMix(pdev, mix, &a, 0);
  a.foreground = brush->foreground;
  a.background = brush->background;
  a.pen = 0;
  AttrSwapColors(&a);
  a.kind = kDrawFill;
  a.hostIcm = HostIcm(pbo);
  if (!StSetColour(pdev, &a)) return FALSE;
  if (!StSetMix(pdev, IsColourPattern(brush) ? kBackgroundOpaque : a.backgroundMode)) return FALSE;
  if (!StSetRop(pdev, RopFromRop2(a.foregroundCode))) return FALSE;
  if (ClipSelect(pdev, pco) == -1) return FALSE;
  const uint8_t kind = flOptions == FP_WINDINGMODE ? kPathFillWinding : kPathFillAlternate;
  if (!PathIsManageable(pdev, ppo)) return EngFillPath(pso, ppo, pco, pbo, org, mix, flOptions);
  return PathEmit(pdev, ppo, kind) ? TRUE : FALSE;
}

// The stroke steps after the opening.
BOOL Stroke(PhysicalDevice* pdev, SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
            POINTL* org, LINEATTRS* la, MIX mix) {
  if (!ppo || !pbo || !la) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (IsPattern(pbo)) return FALSE;  // the engine strokes with a pattern
  PenAttributes pen{};
  int geometric = 0;
  if (!PenFromLineAttrs(pdev, la, pbo->iSolidColor, pxo, &pen, &geometric)) return FALSE;
  if (!PenSendState(pdev, pen)) return FALSE;
  if (!SendBrush(pdev, pso, pbo, org)) return kDdiError;
  DrawAttributes a{};
  AttrSetMix(pdev, mix, &a, 0);
  if (!StSetMix(pdev, a.backgroundMode) || !StSetRop(pdev, RopFromRop2(a.foregroundCode))) return FALSE;
  if (ClipSelect(pdev, pco) == -1) return FALSE;
  a.foreground = pen.colour;
  a.background = kWhite;
  a.pen = 0;
  a.strokeAndFill = 0;
  AttrSwapColors(&a);
  a.kind = kDrawStroke;
  a.hostIcm = HostIcm(pbo);
  if (!StSetColour(pdev, &a)) return FALSE;
  if (!PathIsManageable(pdev, ppo) && geometric) return EngStrokePath(pso, ppo, pco, pxo, pbo, org, la, mix);
  return PathEmit(pdev, ppo, kPathStroke) ? TRUE : FALSE;
}

// A fill, then (when the fill gave anything but FALSE) a stroke with the fill's
// mix. A part that failed with DDI_ERROR makes the call answer it (with that
// part's error): what it should have drawn is not on the page.
BOOL FillThenStroke(PhysicalDevice* pdev, SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                    BRUSHOBJ* pboStroke, LINEATTRS* la, BRUSHOBJ* pboFill, POINTL* org, MIX mixFill,
                    FLONG flOptions) {
  const BOOL fill = Fill(pdev, pso, ppo, pco, pboFill, org, mixFill, flOptions);
  if (!fill) return FALSE;
  const DWORD fillError = GetLastError();
  const BOOL stroke = Stroke(pdev, pso, ppo, pco, pxo, pboStroke, org, la, mixFill);
  if (fill == kDdiError) {
    SetLastError(fillError);
    return kDdiError;
  }
  if (stroke == kDdiError) return kDdiError;
  return stroke ? TRUE : FALSE;
}

}  // namespace

// DrvStrokePath.
BOOL DrvStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                   LINEATTRS* plineattrs, MIX mix) {
  const HookOpening o = Open(pso);
  if (o.done) return o.result;
  return Stroke(o.pdev, pso, ppo, pco, pxo, pbo, pptlBrushOrg, plineattrs, mix);
}

// DrvFillPath.
BOOL DrvFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                 FLONG flOptions) {
  const HookOpening o = Open(pso);
  if (o.done) return o.result;
  return Fill(o.pdev, pso, ppo, pco, pbo, pptlBrushOrg, mix, flOptions);
}

// DrvStrokeAndFillPath: one command of both, unless a pattern or a cosmetic
// line on a path left to the engine makes it a fill and a stroke.
BOOL DrvStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                          LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                          FLONG flOptions) {
  const HookOpening o = Open(pso);
  if (o.done) return o.result;
  PhysicalDevice* pdev = o.pdev;
  if (!ppo || !pboStroke || !plineattrs) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (IsPattern(pboFill) || IsPattern(pboStroke))
    return FillThenStroke(pdev, pso, ppo, pco, pxo, pboStroke, plineattrs, pboFill, pptlBrushOrg, mixFill, flOptions);
  PenAttributes pen{};
  int geometric = 0;
  if (!PenFromLineAttrs(pdev, plineattrs, pboStroke->iSolidColor, pxo, &pen, &geometric)) return FALSE;
  const bool manageable = PathIsManageable(pdev, ppo);
  if (!manageable && !geometric)
    return FillThenStroke(pdev, pso, ppo, pco, pxo, pboStroke, plineattrs, pboFill, pptlBrushOrg, mixFill, flOptions);
  if (!PenSendState(pdev, pen)) return FALSE;
  const RealizedBrush* brush = SendBrush(pdev, pso, pboFill, pptlBrushOrg);
  if (!brush) return kDdiError;
  DrawAttributes a{};
  AttrSetMix(pdev, mixFill, &a, 1);
  if (!StSetMix(pdev, IsColourPattern(brush) ? kBackgroundOpaque : a.backgroundMode)) return FALSE;
  if (!StSetRop(pdev, RopFromRop2(a.foregroundCode))) return FALSE;
  if (ClipSelect(pdev, pco) == -1) return FALSE;
  a.foreground = brush->foreground;
  a.background = brush->background;
  a.pen = pen.colour;
  a.spare = kWhite;
  a.strokeAndFill = 1;
  AttrSwapColors(&a);
  a.kind = kDrawStrokeAndFill;
  a.hostIcm = HostIcm(pboFill);
  if (!StSetColour(pdev, &a)) return FALSE;
  const uint8_t kind = flOptions == FP_WINDINGMODE ? kPathStrokeFillWinding : kPathStrokeFillAlternate;
  if (!manageable)
    return EngStrokeAndFillPath(pso, ppo, pco, pxo, pboStroke, plineattrs, pboFill, pptlBrushOrg, mixFill,
                                flOptions);
  return PathEmit(pdev, ppo, kind) ? TRUE : FALSE;
}
