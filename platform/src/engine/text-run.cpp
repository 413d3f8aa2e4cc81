// Text runs: one line of text of the page driver's document played through the
// driver's DrvTextOut, or the engine's own EngTextOut when it has none.
#include "platform/base.h"
#include "platform/engine-text.h"

// VxEngPlayTextRun: a cached font, a fresh string and a solid brush, drawn with
// the plain copy mix and nothing behind the text.
BOOL VxEngPlayTextRun(SURFOBJ* pso, CLIPOBJ* pco, PFN drvTextOut, const VxTextRun* run) {
  if (!pso || !run || (run->length && !run->text)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (run->length == 0) return TRUE;
  FONTOBJ* font = VxEngRealizeFont(run->family, run->height, run->escapement, run->text, run->length);
  if (!font) return FALSE;
  STROBJ* str = VxEngCreateString(font, run->text, run->length, run->origin);
  BRUSHOBJ* brush = str ? VxEngCreateSolidBrush(run->color) : nullptr;
  BOOL ok = FALSE;
  if (brush) {
    POINTL org{0, 0};
    const MIX mix = R2_COPYPEN | (R2_COPYPEN << 8);
    // The plain function-pointer type converts to any other.
    auto textOut = drvTextOut ? reinterpret_cast<PFN_DrvTextOut>(reinterpret_cast<void (*)()>(drvTextOut)) : EngTextOut;
    ok = textOut(pso, str, font, pco, nullptr, nullptr, brush, nullptr, &org, mix);
  }
  VxEngDeleteBrush(brush);
  VxEngDeleteString(str);
  VxEngReleaseFont(font);
  return ok;
}
