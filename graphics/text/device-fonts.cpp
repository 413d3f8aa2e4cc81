// The glyph mode and the device-font hooks. The driver reports no device
// fonts, so the engine has no reason to call the queries; called anyway, they
// answer as for a face that is not there.
#include "graphics/device/pdev.h"
#include "graphics/text/text-hooks.h"
#include "platform/base.h"

namespace {

const PhysicalDevice* Device(DHPDEV d) { return reinterpret_cast<const PhysicalDevice*>(d); }

// The kerning pairs of every face: the empty list, one all-zero pair.
const FD_KERNINGPAIR kNoKerningPairs[1] = {};

// Faces the device offers (none).
constexpr ULONG kDeviceFontCount = 0;

}  // namespace

// DrvGetGlyphMode.
ULONG DrvGetGlyphMode(DHPDEV, FONTOBJ*) { return FO_GLYPHBITS; }

// DrvQueryFont: no face is found in the empty list.
PIFIMETRICS DrvQueryFont(DHPDEV, ULONG_PTR, ULONG, ULONG_PTR* pid) {
  if (pid) *pid = 0;
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

// DrvQueryFontTree: the empty kerning list; no glyph set.
PVOID DrvQueryFontTree(DHPDEV dhpdev, ULONG_PTR, ULONG, ULONG iMode, ULONG_PTR* pid) {
  if (pid) *pid = 0;
  if (!GrIsValidPdev(Device(dhpdev))) return nullptr;
  if (iMode == QFT_KERNPAIRS) return const_cast<FD_KERNINGPAIR*>(kNoKerningPairs);
  if (iMode != QFT_GLYPHSET) SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

// DrvQueryFontData.
LONG DrvQueryFontData(DHPDEV, FONTOBJ*, ULONG, HGLYPH, GLYPHDATA*, PVOID, ULONG) {
  SetLastError(ERROR_INVALID_PARAMETER);
  return static_cast<LONG>(FD_ERROR);
}

// DrvQueryAdvanceWidths: nothing to measure is success; any face is unknown.
BOOL DrvQueryAdvanceWidths(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH*, PVOID, ULONG cGlyphs) {
  if (!GrIsValidPdev(Device(dhpdev))) return FALSE;
  if (iMode != QAW_GETWIDTHS && iMode != QAW_GETEASYWIDTHS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (cGlyphs == 0) return TRUE;
  const ULONG face = pfo ? pfo->iFace : 0;
  if (face == 0 || face > kDeviceFontCount) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}
