// The image writers.
#include "graphics/draw/image.h"

// Placeholder until the image writers land: every transfer fails.
BOOL BltStretchImage(PhysicalDevice*, XLATEOBJ*, SURFOBJ*, COLORADJUSTMENT*, POINTL*, RECTL*, RECTL*, SURFOBJ*, POINTL*,
                     ROP4) {
  return FALSE;
}
BOOL BltBitImage(PhysicalDevice*, XLATEOBJ*, SURFOBJ*, POINTL*, RECTL*, POINTL*, SURFOBJ*, POINTL*, ROP4) {
  return FALSE;
}
BOOL BltCopyImage(PhysicalDevice*, XLATEOBJ*, SURFOBJ*, POINTL*, RECTL*) { return FALSE; }
