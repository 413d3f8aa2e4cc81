// The device's surface and the band loop.
#include "graphics/device/surface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "graphics/device/pdev.h"
#include "graphics/draw/clip.h"
#include "graphics/draw/image.h"
#include "graphics/draw/paint.h"
#include "graphics/job/job-output.h"
#include "graphics/output/state.h"
#include "platform/base.h"

namespace {

// The largest band or page side the surface takes: strides stay in 32 bits.
constexpr uint64_t kMaxStride = 0x7FFFFFFF;

// Maps a surface back to its device through dhpdev. A null surface and a device that fails
// GrIsValidPdev both come back as null, so the banding entry points need only one test.
PhysicalDevice* DeviceOf(SURFOBJ* pso) {
  auto* pdev = pso ? reinterpret_cast<PhysicalDevice*>(pso->dhpdev) : nullptr;
  return GrIsValidPdev(pdev) ? pdev : nullptr;
}

// Every band starts white.
void WhitenBand(SURFOBJ* pso) {
  if (pso->pvBits && pso->cjBits) std::memset(pso->pvBits, 0xFF, pso->cjBits);
}

// Builds the one-band bitmap for a raster device. Both failure paths after the size checks return
// null, and the caller owns the handle otherwise.
HSURF MakeBandBitmap(PhysicalDevice* pdev) {
  const uint32_t width = pdev->bandAreaWidth, length = pdev->bandAreaLength;
  if (width == 0 || length == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const uint32_t bits = GrSurfaceBits(pdev);
  const uint64_t stride = GrBandStride(width, bits);
  // The width needs its own test because a one-bit stride is far smaller than the width:
  // 0x80000000 pixels need only 0x10000000 bytes, yet the width would turn negative as a LONG. The
  // height needs none, since GrBandHeight never exceeds 76832 rows.
  if (stride > kMaxStride || width > kMaxStride) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  const SIZEL size{static_cast<LONG>(width), static_cast<LONG>(GrBandHeight(width, length))};
  HBITMAP band = EngCreateBitmap(size, static_cast<LONG>(stride), bits == 1 ? BMF_1BPP : BMF_24BPP, BMF_TOPDOWN,
                                 nullptr);
  auto* surface = reinterpret_cast<HSURF>(band);
  // A bitmap that cannot be marked for banding is deleted here, because its handle has not been
  // stored anywhere yet.
  if (surface && !EngMarkBandingSurface(surface)) {
    EngDeleteSurface(surface);
    return nullptr;
  }
  return surface;
}

// Unlike the band bitmap, the device surface spans the whole area, so the length must fit a LONG
// as well. An empty area is not refused here.
HSURF MakeDeviceSurface(PhysicalDevice* pdev) {
  const uint32_t width = pdev->bandAreaWidth, length = pdev->bandAreaLength;
  if (width > kMaxStride || length > kMaxStride) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return EngCreateDeviceSurface(reinterpret_cast<DHSURF>(pdev),
                                SIZEL{static_cast<LONG>(width), static_cast<LONG>(length)},
                                GrSurfaceBits(pdev) == 1 ? BMF_1BPP : BMF_24BPP);
}

}  // namespace

// GrBandHeight.
uint32_t GrBandHeight(uint32_t width, uint32_t length) {
  if (width == 0 || length == 0) return 0;
  // The row is measured at one bit a pixel whatever the surface's depth, so mono and colour bands
  // have the same height. Width 4800 gives 600-byte rows, 307200 / 600 = 512 rows, and (512 / 32 +
  // 1) * 32 = 544; an exact multiple still moves up one step.
  const uint64_t row = (static_cast<uint64_t>(width) + 31) / 32 * 4;
  const uint64_t rows = (kBandBytes / row / 32 + 1) * 32;
  return static_cast<uint32_t>(std::min<uint64_t>(rows, length));
}

// GrBandStride.
uint64_t GrBandStride(uint32_t width, uint32_t bits) {
  // Bits are rounded up to bytes, then bytes to a multiple of 4: 5 pixels of 24 bits take 15 bytes
  // and give 16. The 64-bit product lets the caller test for an oversized stride.
  return ((static_cast<uint64_t>(width) * bits + 7) / 8 + 3) & ~uint64_t{3};
}

// GrSurfaceBits.
uint32_t GrSurfaceBits(const PhysicalDevice* pdev) {
  const bool mono = pdev->colourProcess == 1 && pdev->colour == 1;
  if (pdev->rasterBanding) return mono ? 1 : 24;
  return mono && pdev->hiddenFunc30 ? 1 : 24;
}

// GrEnableSurface.
HSURF GrEnableSurface(PhysicalDevice* pdev) {
  if (!GrIsValidPdev(pdev)) return nullptr;
  GrDisableSurface(pdev);  // a second enable replaces the first surface
  const bool raster = pdev->rasterBanding != 0;
  HSURF surface = raster ? MakeBandBitmap(pdev) : MakeDeviceSurface(pdev);
  if (!surface) return nullptr;
  FLONG hooks = kRasterSurfaceHooks;
  // The engine calls DrvStretchBltROP only when this hook is set, so a nonzero hiddenFunc5 keeps
  // those transfers away from it.
  if (!raster) hooks = kVectorSurfaceHooks | (pdev->hiddenFunc5 ? 0 : HOOK_STRETCHBLTROP);
  if (!EngAssociateSurface(surface, pdev->engineDevice, hooks)) {
    EngDeleteSurface(surface);
    return nullptr;
  }
  // Stored only after the association succeeds, so a failed enable leaves the field null and
  // GrDisableSurface cannot delete the same handle again.
  pdev->surface = surface;
  return surface;
}

// GrDisableSurface.
void GrDisableSurface(PhysicalDevice* pdev) {
  if (!GrIsValidPdev(pdev) || !pdev->surface) return;
  EngDeleteSurface(pdev->surface);
  pdev->surface = nullptr;
}

// GrStartBanding.
BOOL GrStartBanding(SURFOBJ* pso, POINTL* origin) {
  PhysicalDevice* pdev = DeviceOf(pso);
  if (!pdev || !origin) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (pdev->emfSpooling && !pdev->pageStarted) {
    const BOOL started = GrStartPage(pso);
    pdev->pageStarted = 0;
    if (!started) return FALSE;
  }
  pdev->bandOriginX = 0;
  pdev->bandOriginY = 0;
  pdev->bandCounter = 0;
  *origin = POINTL{0, 0};
  // ClipSelect reports failure as -1, so its result cannot be tested as a plain truth value.
  if (ClipSelect(pdev, nullptr) == -1) return FALSE;
  if (!StSetRop(pdev, RopFromWin32Rop(SRCCOPY))) return FALSE;
  WhitenBand(pso);
  return TRUE;
}

// GrNextBand: the band ending at or past the page's end is the last; its image
// stops at the page's end.
BOOL GrNextBand(SURFOBJ* pso, POINTL* origin) {
  PhysicalDevice* pdev = DeviceOf(pso);
  // A positive band height also guarantees that each call moves the origin down, so the loop
  // reaches the last band.
  if (!pdev || !origin || pso->sizlBitmap.cx <= 0 || pso->sizlBitmap.cy <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  ++pdev->bandCounter;
  const int64_t x = pdev->bandOriginX, y = pdev->bandOriginY;
  const int64_t end = y + pso->sizlBitmap.cy, length = pdev->bandAreaLength;
  // With a length of 1000 and bands of 544 rows, the first call ends at 544 and continues; the
  // second ends at 1088, is the last, and sends only rows 544 to 1000.
  const bool last = end >= length;
  if (y < length) {
    RECTL band{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + pso->sizlBitmap.cx),
               static_cast<LONG>(std::min(end, length))};
    // The source always starts at the bitmap's own top left, while the target rectangle is in page
    // coordinates.
    POINTL from{0, 0};
    if (!BltCopyImage(pdev, nullptr, pso, &from, &band)) return FALSE;
  }
  // The bitmap is reused for the next band, so it is cleared only after its image has been sent; a
  // failed image returns earlier, with the pixels and origin unchanged.
  WhitenBand(pso);
  if (!last) {
    pdev->bandOriginY = static_cast<uint32_t>(end);
    *origin = POINTL{static_cast<LONG>(x), static_cast<LONG>(end)};
    return TRUE;
  }
  *origin = POINTL{-1, -1};
  pdev->pageStarted = 0;  // the next page starts afresh
  return GrSendPage(pso);
}

HSURF DrvEnableSurface(DHPDEV dhpdev) { return GrEnableSurface(reinterpret_cast<PhysicalDevice*>(dhpdev)); }

void DrvDisableSurface(DHPDEV dhpdev) { GrDisableSurface(reinterpret_cast<PhysicalDevice*>(dhpdev)); }

BOOL DrvStartBanding(SURFOBJ* pso, POINTL* pptl) { return GrStartBanding(pso, pptl); }

BOOL DrvNextBand(SURFOBJ* pso, POINTL* pptl) { return GrNextBand(pso, pptl); }
