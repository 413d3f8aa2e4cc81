// Pens: line attributes into the printer's pen, and the pen state of the page.
#include "graphics/device/pdev.h"
#include "graphics/draw/path.h"

int PenFromLineAttrs(PhysicalDevice*, const LINEATTRS*, uint32_t, XFORMOBJ*, PenAttributes*, int*) { return 0; }
int PenSendState(PhysicalDevice*, const PenAttributes&) { return 0; }
int32_t XformAverageScale(XFORMOBJ*) { return kScaleIdentity; }
