// The transfer hooks.
#include "graphics/draw/blt-hooks.h"

#include "graphics/device/pdev.h"
#include "graphics/draw/clip.h"
#include "graphics/draw/hook-opening.h"
#include "graphics/draw/image.h"
#include "graphics/draw/paint.h"
#include "graphics/draw/path.h"
#include "graphics/output/commands.h"
#include "graphics/output/state.h"
#include "platform/base.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint8_t kRopBlackness = 0x00, kRopWhiteness = 0xFF;
constexpr uint16_t kSourceCode = 11;  // the foreground code of a source transfer

uint32_t HostIcm(const BRUSHOBJ* pbo) { return pbo && (pbo->flColorType & BR_HOST_ICM) ? 1 : 0; }
uint16_t BackgroundMode(ROP4 rop4) {
  return ((rop4 >> 8) & 0xFF) == 0xAA ? kBackgroundTransparent : kBackgroundOpaque;
}
// The raster operation a source transfer sends: a copy that leaves the
// background alone is a plain copy unless a mask makes the difference.
uint8_t EffectiveRop3(ROP4 rop4, const SURFOBJ* psoMask) {
  return rop4 == 0xCCAA && !psoMask ? 0xCC : static_cast<uint8_t>(rop4 & 0xFF);
}
bool IsBitmap(const SURFOBJ* pso) { return pso && pso->iType == STYPE_BITMAP; }

// What every transfer hook does first: the device (FALSE with
// ERROR_INVALID_PARAMETER for a bad one), TRUE when drawing is suppressed,
// FALSE after an abort.
HookOpening Open(SURFOBJ* pso) { return HookOpen(pso, FALSE); }

// The brush of a source transfer, sent, with its colours in *a (white on white
// without one). False when the brush cannot be sent.
bool SourceBrush(PhysicalDevice* pdev, SURFOBJ* pso, BRUSHOBJ* pbo, POINTL* org, DrawAttributes* a) {
  a->foreground = kWhite;
  a->background = kWhite;
  if (!pbo) return true;
  const RealizedBrush* brush = BrushSelect(pdev, pso, pbo, org);
  if (!brush) return true;
  if (!StSetBrush(pdev, brush)) return false;
  a->foreground = brush->foreground;
  a->background = brush->background;
  return true;
}

// A complex clip whose outline is too large for a clip path, with span output
// on: the clip's spans inside the target stand for both the clip and the fill.
// True when they were written.
bool FilledBySpans(PhysicalDevice* pdev, CLIPOBJ* pco, const RECTL* prclTrg) {
  if (!pdev->hidden2Func11 || !pco || pco->iDComplexity != DC_COMPLEX) return false;
  PATHOBJ* outline = CLIPOBJ_ppoGetPath(pco);
  if (!outline) return false;
  const bool spans = !PathIsManageable(pdev, outline) && ClipSelect(pdev, nullptr) == 0 &&
                     ClipPutSpans(&pdev->output, pco, prclTrg) != nullptr;
  EngDeletePath(outline);
  return spans;
}

// DrvBitBlt without a source (or with one an all-black or all-white operation
// ignores): a rectangle of the brush.
BOOL Fill(PhysicalDevice* pdev, SURFOBJ* pso, CLIPOBJ* pco, RECTL* prclTrg, BRUSHOBJ* pbo, POINTL* pptlBrush,
          ROP4 rop4) {
  const uint8_t rop3 = static_cast<uint8_t>(rop4 & 0xFF);
  RealizedBrush* brush;
  if (rop3 == kRopBlackness || rop3 == kRopWhiteness) {
    brush = pdev->solidBrush;
    *brush = RealizedBrush{};
    brush->kind = kBrushKindSolid;
    brush->foreground = rop3 == kRopBlackness ? 0x000000 : kWhite;
    brush->background = kWhite;
  } else {
    brush = BrushSelect(pdev, pso, pbo, pptlBrush);
  }
  if (!StSetBrush(pdev, brush)) return FALSE;
  DrawAttributes a{};
  AttrSetMix(pdev, RopToMix(rop4), &a, 0);
  a.foreground = brush->foreground;
  a.background = brush->background;
  a.pen = 0;
  a.strokeAndFill = 0;
  a.kind = kDrawFill;
  a.hostIcm = HostIcm(pbo);
  AttrSwapColors(&a);
  if (!StSetColour(pdev, &a)) return FALSE;
  if (!StSetMix(pdev, a.backgroundMode)) return FALSE;
  if (!StSetRop(pdev, RopFromRop2(RopToRop2Table[rop3]))) return FALSE;
  if (FilledBySpans(pdev, pco, prclTrg)) return TRUE;
  if (ClipSelect(pdev, pco) == -1) return FALSE;
  return CmdRect(&pdev->output, kRectFill, *prclTrg, prclTrg) ? TRUE : FALSE;
}

// DrvBitBlt with a source: the drawing state, then the image writer.
BOOL SourceTransfer(PhysicalDevice* pdev, SURFOBJ* pso, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                    XLATEOBJ* pxlo, RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo,
                    POINTL* pptlBrush, ROP4 rop4) {
  DrawAttributes a{};
  a.foregroundCode = kSourceCode;
  if (!SourceBrush(pdev, pso, pbo, pptlBrush, &a)) return FALSE;
  a.pen = 0;
  a.strokeAndFill = 0;
  a.backgroundMode = BackgroundMode(rop4);
  if (!StSetMix(pdev, a.backgroundMode)) return FALSE;
  if (!StSetRop(pdev, EffectiveRop3(rop4, psoMask))) return FALSE;
  AttrSwapColors(&a);
  a.kind = kDrawImage;
  a.hostIcm = HostIcm(pbo);
  if (!StSetColour(pdev, &a)) return FALSE;
  if (ClipSelect(pdev, pco) == -1) return FALSE;
  return BltBitImage(pdev, pxlo, psoSrc, pptlBrush, prclTrg, pptlSrc, psoMask, pptlMask, rop4);
}

bool BadRect(const RECTL* r) {
  if (r) return false;
  SetLastError(ERROR_INVALID_PARAMETER);
  return true;
}

}  // namespace

// DrvBitBlt.
BOOL DrvBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclTrg,
               POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4) {
  const HookOpening o = Open(psoTrg);
  if (o.done) return o.result;
  PhysicalDevice* pdev = o.pdev;
  if (pdev->rasterBanding)
    return EngBitBlt(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush, rop4);
  if (BadRect(prclTrg)) return FALSE;
  const uint8_t rop3 = static_cast<uint8_t>(rop4 & 0xFF);
  if (psoSrc && rop3 != kRopBlackness && rop3 != kRopWhiteness)
    return SourceTransfer(pdev, psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush,
                          rop4);
  return Fill(pdev, psoTrg, pco, prclTrg, pbo, pptlBrush, rop4);
}

// DrvCopyBits: the printer's pixels cannot be read back, so a copy from the
// device's surface gives white.
BOOL DrvCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest, POINTL* pptlSrc) {
  if (!psoDest || !psoSrc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!IsBitmap(psoSrc)) return EngEraseSurface(psoDest, prclDest, 0xFFFFFFFF);
  if (psoDest->iType != STYPE_DEVICE || BadRect(prclDest)) return FALSE;
  const HookOpening o = Open(psoDest);
  if (o.done) return o.result;
  PhysicalDevice* pdev = o.pdev;
  if (!StSetRop(pdev, RopFromWin32Rop(SRCCOPY))) return FALSE;
  if (ClipSelect(pdev, pco) == -1) return FALSE;
  return BltCopyImage(pdev, pxlo, psoSrc, pptlSrc, prclDest);
}

// DrvStretchBlt.
BOOL DrvStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                   COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                   ULONG iMode) {
  const HookOpening o = Open(psoDest);
  if (o.done) return o.result;
  PhysicalDevice* pdev = o.pdev;
  const bool mono = pdev->colourProcess == 1 && pdev->colour == 1;
  if (pdev->rasterBanding)
    return EngStretchBlt(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask,
                         mono ? HALFTONE : iMode);
  if (!IsBitmap(psoSrc)) return FALSE;
  if (pdev->hiddenFunc30 && mono) {
    COLORADJUSTMENT neutral = kNeutralColorAdjustment;
    return EngStretchBlt(psoDest, psoSrc, psoMask, pco, pxlo, pca ? pca : &neutral, pptlHTOrg, prclDest, prclSrc,
                         pptlMask, HALFTONE);
  }
  if (ClipSelect(pdev, pco) == -1) return FALSE;
  if (!StSetRop(pdev, RopFromWin32Rop(SRCCOPY))) return FALSE;
  return BltStretchImage(pdev, pxlo, psoSrc, pca, pptlHTOrg, prclDest, prclSrc, psoMask, pptlMask,
                         psoMask ? 0xCCAA : 0xCCCC);
}

// DrvStretchBltROP: registered on vector devices only.
BOOL DrvStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                      COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                      ULONG, BRUSHOBJ* pbo, ROP4 rop4) {
  const HookOpening o = Open(psoDest);
  if (o.done) return o.result;
  PhysicalDevice* pdev = o.pdev;
  if (!IsBitmap(psoSrc)) return FALSE;
  DrawAttributes a{};
  a.backgroundMode = BackgroundMode(rop4);
  if (!StSetMix(pdev, a.backgroundMode)) return FALSE;
  if (!SourceBrush(pdev, psoDest, pbo, pptlHTOrg, &a)) return FALSE;
  a.pen = 0;
  a.strokeAndFill = 0;
  AttrSwapColors(&a);
  a.kind = kDrawImage;
  a.hostIcm = HostIcm(pbo);
  if (!StSetColour(pdev, &a)) return FALSE;
  if (!StSetRop(pdev, EffectiveRop3(rop4, psoMask))) return FALSE;
  if (ClipSelect(pdev, pco) == -1) return FALSE;
  return BltStretchImage(pdev, pxlo, psoSrc, pca, pptlHTOrg, prclDest, prclSrc, psoMask, pptlMask, rop4);
}
