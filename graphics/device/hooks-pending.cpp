// The hooks still to come; see hooks-pending.h.
#include "graphics/device/hooks-pending.h"

#include "platform/base.h"

namespace {

LONG_PTR NotBuilt() {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return 0;
}

}  // namespace

LONG_PTR GrPendingEnableSurface() { return NotBuilt(); }
LONG_PTR GrPendingDisableSurface() { return NotBuilt(); }
LONG_PTR GrPendingStartBanding() { return NotBuilt(); }
LONG_PTR GrPendingNextBand() { return NotBuilt(); }
LONG_PTR GrPendingRealizeBrush() { return NotBuilt(); }
LONG_PTR GrPendingDitherColor() { return NotBuilt(); }
LONG_PTR GrPendingIcmCreateColorTransform() { return NotBuilt(); }
LONG_PTR GrPendingIcmDeleteColorTransform() { return NotBuilt(); }
LONG_PTR GrPendingStrokePath() { return NotBuilt(); }
LONG_PTR GrPendingFillPath() { return NotBuilt(); }
LONG_PTR GrPendingStrokeAndFillPath() { return NotBuilt(); }
LONG_PTR GrPendingBitBlt() { return NotBuilt(); }
LONG_PTR GrPendingCopyBits() { return NotBuilt(); }
LONG_PTR GrPendingStretchBlt() { return NotBuilt(); }
LONG_PTR GrPendingStretchBltROP() { return NotBuilt(); }
LONG_PTR GrPendingTextOut() { return NotBuilt(); }
LONG_PTR GrPendingQueryFont() { return NotBuilt(); }
LONG_PTR GrPendingQueryFontTree() { return NotBuilt(); }
LONG_PTR GrPendingQueryFontData() { return NotBuilt(); }
LONG_PTR GrPendingGetGlyphMode() { return NotBuilt(); }
LONG_PTR GrPendingQueryAdvanceWidths() { return NotBuilt(); }
