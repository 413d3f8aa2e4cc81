// Drawing on surfaces the driver manages: the engine fetches the device's part
// into a bitmap of its own, draws there, and hands the bitmap back through the
// driver's DrvCopyBits, as it does for a printer whose pixels it cannot read.
#include "engine-internal.h"
#include "platform/base.h"

namespace vxeng {

namespace {

// Drawing the driver answers by asking the engine to draw again stops here.
thread_local int t_depth = 0;

struct Depth {
  Depth() { ++t_depth; }
  ~Depth() { --t_depth; }
};

}  // namespace

BOOL DrawOnDevice(SURFOBJ* dev, const RECTL& dest, CLIPOBJ* pco,
                  const std::function<BOOL(SURFOBJ* bitmap, const RECTL& dest, const POINTL& origin)>& draw) {
  auto copyBits = reinterpret_cast<PFN_DrvCopyBits>(reinterpret_cast<void (*)()>(DeviceCopyBits(dev)));
  if (!copyBits || t_depth > 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const Depth depth;
  RECTL area;
  if (!Intersect(Normalized(dest), Bounds(dev), &area)) return TRUE;
  const LONG w = area.right - area.left, h = area.bottom - area.top;
  HSURF bitmap = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{w, h}, 0, dev->iBitmapFormat, BMF_TOPDOWN, nullptr));
  SURFOBJ* so = bitmap ? EngLockSurface(bitmap) : nullptr;
  BOOL ok = FALSE;
  if (so) {
    RECTL all{0, 0, w, h};
    POINTL at{area.left, area.top}, zero{0, 0};
    const POINTL origin{area.left, area.top};
    const RECTL moved{dest.left - origin.x, dest.top - origin.y, dest.right - origin.x, dest.bottom - origin.y};
    ok = copyBits(so, dev, nullptr, nullptr, &all, &at) && draw(so, moved, origin) &&
         copyBits(dev, so, pco, nullptr, &area, &zero);
    EngUnlockSurface(so);
  }
  if (bitmap) EngDeleteSurface(bitmap);
  return ok;
}

}  // namespace vxeng
