// Hooks whose work is not built yet. Each answers 0 (failure, no object) with
// ERROR_CALL_NOT_IMPLEMENTED; the engine calls none of them before that work
// replaces it with the real hook.
#pragma once

#include "platform/types.h"

// Comes with surfaces and banding.
LONG_PTR GrPendingEnableSurface();
LONG_PTR GrPendingDisableSurface();
LONG_PTR GrPendingStartBanding();
LONG_PTR GrPendingNextBand();
// Comes with bit-block transfers and images.
LONG_PTR GrPendingBitBlt();
LONG_PTR GrPendingCopyBits();
LONG_PTR GrPendingStretchBlt();
LONG_PTR GrPendingStretchBltROP();
