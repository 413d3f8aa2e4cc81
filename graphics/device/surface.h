// The drawing surface of a device and the band loop. A raster device draws
// into a one-band bitmap that the engine fills band by band; each finished band
// goes to the page as image commands. A vector device has a surface without
// pixels whose drawing calls the driver turns into page commands.
#pragma once

#include <cstdint>

#include "platform/engine.h"

struct PhysicalDevice;

// Hooks of each surface kind.
inline constexpr FLONG kRasterSurfaceHooks = HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_TEXTOUT;  // 0xB
inline constexpr FLONG kVectorSurfaceHooks = kRasterSurfaceHooks | HOOK_STROKEPATH | HOOK_FILLPATH |
                                             HOOK_STROKEANDFILLPATH | HOOK_COPYBITS;  // 0x4EB

// Bytes of one-bit band data a band holds at least (then rounded up to rows of
// 32).
inline constexpr uint32_t kBandBytes = 307200;

// Rows of a band for an area width x length: the multiple of 32 rows just above
// kBandBytes of one-bit rows, at most the length. 0 for an empty area.
uint32_t GrBandHeight(uint32_t width, uint32_t length);
// Bytes of one band row of `bits` (1 or 24) pixels, padded to 4 bytes.
uint64_t GrBandStride(uint32_t width, uint32_t bits);
// Bits a pixel of the device's surface: 1 for monochrome colour-process-1
// output (on a vector device only with engine halftoning), else 24.
uint32_t GrSurfaceBits(const PhysicalDevice* pdev);

// DrvEnableSurface: the surface, associated with the engine device and its
// hooks; null when the area is empty (raster) or the surface cannot be made or
// associated (nothing is left behind).
HSURF GrEnableSurface(PhysicalDevice* pdev);
// DrvDisableSurface: deletes the surface, if any.
void GrDisableSurface(PhysicalDevice* pdev);
// DrvStartBanding: the first band's origin, a clean clip and raster operation,
// a white band. FALSE when the page start (with EMF spooling and no page
// started), the clip reset or the raster operation fails.
BOOL GrStartBanding(SURFOBJ* pso, POINTL* origin);
// DrvNextBand: sends the finished band (cut at the page's end) and reports the
// next origin, or (-1, -1) after the last band, whose page it ends. FALSE when
// the band's image or the page end fails.
BOOL GrNextBand(SURFOBJ* pso, POINTL* origin);

HSURF DrvEnableSurface(DHPDEV dhpdev);
void DrvDisableSurface(DHPDEV dhpdev);
BOOL DrvStartBanding(SURFOBJ* pso, POINTL* pptl);
BOOL DrvNextBand(SURFOBJ* pso, POINTL* pptl);
