// DrvTextOut: a string of an engine font turned into page commands (the
// printer draws characters in a named font, or outlines, or downloaded glyph
// bitmaps), or drawn by the engine into the band in raster mode.
#include <cstring>

#include "graphics/device/pdev.h"
#include "graphics/draw/clip.h"
#include "graphics/draw/paint.h"
#include "graphics/output/commands.h"
#include "graphics/output/state.h"
#include "graphics/text/glyph-send.h"
#include "graphics/text/text-font.h"
#include "graphics/text/text-hooks.h"
#include "graphics/text/text-send.h"
#include "platform/base.h"

namespace {

// The print method that sends the job as one image.
constexpr uint32_t kPrintMethodImage = 5;
// An engine brush without one solid colour.
constexpr ULONG kPatternBrush = 0xFFFFFFFF;
constexpr uint32_t kWhite = 0xFFFFFF;

bool IsEmpty(const RECTL& r) { return r.left == r.right || r.top == r.bottom; }

// Glyphs may be downloaded: text as bitmaps is asked for and the job is
// neither one image nor driven by an application.
bool GlyphDownloadPossible(const PhysicalDevice* pdev) {
  return pdev->textAsBitmap && pdev->printMethod != kPrintMethodImage && pdev->apiUse == 0 &&
         pdev->devmodeCondition == 0;
}

// Sends the brush, colours, background mode and raster operation of pbo for
// text drawn with mix. A solid colour draws transparently over white; a
// pattern opaquely in the brush's two colours. requireBrush: no brush fails.
bool SendPaint(PhysicalDevice* pdev, SURFOBJ* pso, BRUSHOBJ* pbo, BRUSHOBJ* pboFore, POINTL* pptlOrg, MIX mix,
               bool requireBrush) {
  DrawAttributes attr{};
  AttrSetMix(pdev, mix, &attr, 0);
  const RealizedBrush* brush = BrushSelect(pdev, pso, pbo, pptlOrg);
  if (brush) {
    if (!StSetBrush(pdev, brush)) return false;
  } else if (requireBrush) {
    return false;
  }
  if (pbo && pbo->iSolidColor == kPatternBrush) {
    attr.backgroundMode = kBackgroundOpaque;
    attr.foreground = brush ? brush->foreground : kWhite;
    attr.background = brush ? brush->background : kWhite;
  } else {
    attr.backgroundMode = kBackgroundTransparent;
    attr.foreground = pbo ? pbo->iSolidColor : 0;
    attr.background = kWhite;
  }
  attr.pen = 0;
  attr.strokeAndFill = 0;
  AttrSwapColors(&attr);
  attr.kind = kDrawText;
  attr.hostIcm = pboFore && (pboFore->flColorType & BR_HOST_ICM) ? 1 : 0;
  return StSetColour(pdev, &attr) && StSetMix(pdev, attr.backgroundMode) &&
         StSetRop(pdev, TextRopFromRop2(attr.foregroundCode));
}

}  // namespace

// TextRopFromRop2.
uint8_t TextRopFromRop2(uint32_t code) { return RopFromRop2(code); }

// DrvTextOut.
BOOL DrvTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) {
  if (!pso || !pstro || !pfo) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto* pdev = reinterpret_cast<PhysicalDevice*>(pso->dhpdev);
  if (!GrIsValidPdev(pdev)) return FALSE;
  const IFIMETRICS* ifi = FONTOBJ_pifi(pfo);
  if (!ifi) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (pdev->hiddenFunc18) return TRUE;  // the printer's settings leave text out
  if (pdev->flags & kPdevAbort) return FALSE;
  if (pdev->rasterBanding) {
    POINTL origin{0, 0};
    return EngTextOut(pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg ? pptlOrg : &origin,
                      mix);
  }

  if (ClipSelect(pdev, pco) == -1) return FALSE;
  // The background rectangle fills with the brush in force, so the opaque
  // brush is selected for it: without it the background would take the last
  // brush of the page (a pattern of an earlier fill, say) instead of its own.
  if (pboOpaque && prclOpaque && !IsEmpty(*prclOpaque)) {
    if (!SendPaint(pdev, pso, pboOpaque, pboFore, pptlOrg, mix, false) ||
        !CmdRect(&pdev->output, kRectFill, *prclOpaque))
      return FALSE;
  }
  if (!SendPaint(pdev, pso, pboFore, pboFore, pptlOrg, mix, true)) return FALSE;

  XFORMOBJ* pxo = FONTOBJ_pxoGetXform(pfo);
  XFORML xform{};
  if (!pxo || XFORMOBJ_iGetXform(pxo, &xform) == DDI_ERROR) return FALSE;
  const TextMetrics metrics = TextMetricsOf(xform, *ifi);

  TextFontRecord record;
  bool sent;
  if (GlyphDownloadPossible(pdev)) {
    sent = GlyphPrepareFont(pdev, pstro, pfo, *ifi, xform, metrics, &record) &&
           (record.fontKind == kFontKindCharacters ? TextSendCharacters(pdev, pfo, pstro, metrics, record)
                                                   : GlyphSendString(pdev, pfo, pstro, metrics, xform, record));
  } else {
    sent = TextPrepareFont(pdev, pstro, pfo, *ifi, xform, metrics, &record) &&
           (record.fontKind == kFontKindCharacters ? TextSendCharacters(pdev, pfo, pstro, metrics, record)
                                                   : TextSendOutlines(pdev, pfo, pstro));
  }
  if (!sent) return FALSE;

  // Underline and strike-out, up to the first empty rectangle.
  for (const RECTL* r = prclExtra; r && !IsEmpty(*r); ++r)
    if (!CmdRect(&pdev->output, kRectFill, *r)) return FALSE;
  return TRUE;
}
