// The hooks still to come; see hooks-pending.h.
#include "graphics/device/hooks-pending.h"

#include "platform/base.h"

namespace {

// The one body behind every hook below, so they all fail alike. LONG_PTR is as wide as a pointer,
// so the same 0 reads as a null handle or as a false result.
LONG_PTR NotBuilt() {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return 0;
}

}  // namespace

LONG_PTR GrPendingEnableSurface() { return NotBuilt(); }
LONG_PTR GrPendingDisableSurface() { return NotBuilt(); }
LONG_PTR GrPendingStartBanding() { return NotBuilt(); }
LONG_PTR GrPendingNextBand() { return NotBuilt(); }
LONG_PTR GrPendingBitBlt() { return NotBuilt(); }
LONG_PTR GrPendingCopyBits() { return NotBuilt(); }
LONG_PTR GrPendingStretchBlt() { return NotBuilt(); }
LONG_PTR GrPendingStretchBltROP() { return NotBuilt(); }
