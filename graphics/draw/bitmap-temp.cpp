// Temporary bitmaps for one drawing call.
#include "graphics/draw/bitmap-temp.h"

#include "graphics/device/pdev.h"

// BmpScanlineBytes: 0 for an empty or impossibly wide row.
uint32_t BmpScanlineBytes(ULONG format, LONG width) {
  if (width <= 0) return 0;
  // Indexed by the format value; format 0 and formats above 6 count as one bit a pixel.
  static constexpr uint64_t kBits[] = {1, 1, 4, 8, 16, 24};  // formats 0-5
  const uint64_t bytes = format == BMF_32BPP
                             ? static_cast<uint64_t>(width) * 4
                             : ((static_cast<uint64_t>(width) * (format < 6 ? kBits[format] : 1) + 7) / 8 + 3) & ~uint64_t{3};
  // The result must fit the signed LONG that EngCreateBitmap takes: 0x20000000 pixels of 32 bits
  // would need 0x80000000 bytes, so the answer is 0.
  return bytes > 0x7FFFFFFF ? 0 : static_cast<uint32_t>(bytes);
}

// BmpCreateTemp.
SURFOBJ* BmpCreateTemp(PhysicalDevice* pdev, HBITMAP* bitmap, LONG width, LONG height, ULONG format) {
  if (bitmap) *bitmap = nullptr;
  if (!pdev || !bitmap || width <= 0 || height <= 0) return nullptr;
  // BMF_NOZEROINIT leaves the pixels undefined, so the caller must write each one it later reads.
  HBITMAP made = EngCreateBitmap(SIZEL{width, height}, static_cast<LONG>(BmpScanlineBytes(format, width)), format,
                                 BMF_TOPDOWN | BMF_NOZEROINIT, nullptr);
  if (!made) return nullptr;
  HSURF surface = reinterpret_cast<HSURF>(made);
  // Hooks of 0 leave drawing on this bitmap to the engine. A failed association and a failed lock
  // both end as null and share the cleanup below.
  SURFOBJ* locked = EngAssociateSurface(surface, pdev->engineDevice, 0) ? EngLockSurface(surface) : nullptr;
  if (!locked) {
    EngDeleteSurface(surface);
    return nullptr;
  }
  *bitmap = made;
  return locked;
}

// BmpReleaseTemp.
void BmpReleaseTemp(HBITMAP bitmap, SURFOBJ* surface) {
  // The lock is dropped before the bitmap it refers to is deleted.
  if (surface) EngUnlockSurface(surface);
  if (bitmap) EngDeleteSurface(reinterpret_cast<HSURF>(bitmap));
}
