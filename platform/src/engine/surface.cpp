// Surfaces: records of the engine's table, named by numbers that are never
// reused, and the devices surfaces can be associated with.
//
// Invariants: a record's SURFOBJ never moves (records are held by pointer), so a
// locked SURFOBJ stays valid until its unlock; a locked surface is not deleted.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "engine-internal.h"
#include "platform/base.h"

namespace {

// Owns the pixels in `owned` and frees them when the record goes. Pixels a caller supplied leave
// `owned` null, so they are never freed here.
struct Surface {
  SURFOBJ so{};
  FLONG hooks = 0;
  bool banding = false;
  ULONG locks = 0;
  BYTE* owned = nullptr;  // pixels the engine allocated
  ~Surface() { std::free(owned); }
};

// Cap on both a padded row and a whole bitmap. It keeps the later casts of the byte count to ULONG
// and the stride to LONG lossless.
constexpr size_t kMaxBits = 0x7FFFFFFF;
// Zero means no limit. It is atomic because EngCreateBitmap reads it without taking g_lock.
std::atomic<size_t> g_bitmapLimit{0};  // VxEngLimitBitmapBytes

// Guards both maps, the two counters and the fields of records already in the table. It is not
// recursive, so Find and FindObj leave the locking to their callers.
std::mutex g_lock;
std::map<uintptr_t, std::unique_ptr<Surface>> g_surfaces;
struct Device {
  DHPDEV dhpdev;
  PFN copyBits;
  PFN realizeBrush;
};
std::map<HDEV, Device> g_devices;
uintptr_t g_next = 0;
ULONG g_uniq = 0;

uintptr_t IdOf(HSURF h) { return reinterpret_cast<uintptr_t>(h); }

// The record of a handle, or null (call with g_lock held).
Surface* Find(HSURF h) {
  auto it = g_surfaces.find(IdOf(h));
  return it == g_surfaces.end() ? nullptr : it->second.get();
}

// The record whose SURFOBJ this is (call with g_lock held).
Surface* FindObj(const SURFOBJ* pso) {
  // The handle stored in the object finds the record, then the address must match too. A copy of a
  // SURFOBJ carries a valid hsurf but is still rejected.
  if (!pso) return nullptr;
  Surface* s = Find(pso->hsurf);
  return s && &s->so == pso ? s : nullptr;
}

// Enters a new record into the table; null when out of memory.
HSURF Insert(std::unique_ptr<Surface> s) {
  try {
    std::lock_guard<std::mutex> lock(g_lock);
    // The first handle is 0x30004, the next 0x30008. The counter moves on even if the insertion
    // below throws, so a number is never handed out twice.
    const uintptr_t id = 0x30000 + 4 * ++g_next;
    s->so.hsurf = reinterpret_cast<HSURF>(id);
    s->so.iUniq = ++g_uniq;
    g_surfaces.emplace(id, std::move(s));
    return reinterpret_cast<HSURF>(id);
  } catch (...) {
    return nullptr;
  }
}

// A surface record, with the engine's fault injection.
std::unique_ptr<Surface> NewSurface() {
  if (VxEngAllocFails()) return nullptr;
  return std::unique_ptr<Surface>(new (std::nothrow) Surface);
}

}  // namespace

namespace vxeng {

int BitsPerPixel(ULONG format) {
  switch (format) {
    case BMF_1BPP: return 1;
    case BMF_4BPP: return 4;
    case BMF_8BPP: return 8;
    case BMF_16BPP: return 16;
    case BMF_24BPP: return 24;
    case BMF_32BPP: return 32;
    default: return 0;
  }
}

size_t PaddedRowBytes(ULONG format, LONG width) {
  const int bpp = BitsPerPixel(format);
  if (!bpp || width <= 0) return 0;
  // Rounds up to whole 32-bit words: 10 pixels at 24 bits are 240 bits, (240 + 31) / 32 = 8 words,
  // 32 bytes. The 64-bit arithmetic keeps a large width from overflowing.
  const uint64_t bytes = ((static_cast<uint64_t>(width) * bpp + 31) / 32) * 4;
  return bytes > kMaxBits ? 0 : static_cast<size_t>(bytes);
}

// Needs a SURFOBJ from the table whose hooks include HOOK_COPYBITS. Null also results when its
// device is no longer bound.
PFN DeviceCopyBits(const SURFOBJ* so) {
  std::lock_guard<std::mutex> lock(g_lock);
  Surface* s = FindObj(so);
  if (!s || !(s->hooks & HOOK_COPYBITS)) return nullptr;
  auto dev = g_devices.find(so->hdev);
  return dev == g_devices.end() ? nullptr : dev->second.copyBits;
}

// Unlike DeviceCopyBits, this looks only at hdev: neither a table record nor a hook flag is
// required.
PFN DeviceRealizeBrush(const SURFOBJ* so) {
  if (!so) return nullptr;
  std::lock_guard<std::mutex> lock(g_lock);
  auto dev = g_devices.find(so->hdev);
  return dev == g_devices.end() ? nullptr : dev->second.realizeBrush;
}

// Device surfaces fail here, because their pvScan0 stays null from the zero-initialised SURFOBJ.
bool HasPixels(const SURFOBJ* so) {
  return so && so->pvScan0 && BitsPerPixel(so->iBitmapFormat) && so->sizlBitmap.cx > 0 && so->sizlBitmap.cy > 0;
}

}  // namespace vxeng

// EngCreateBitmap: entry checks, the pixels (the engine's or the caller's), one record.
HBITMAP EngCreateBitmap(SIZEL sizl, LONG lWidth, ULONG iFormat, FLONG fl, PVOID pvBits) {
  const int bpp = vxeng::BitsPerPixel(iFormat);
  // The smallest stride a caller may pass, rounded to bytes and not to 32-bit words: 10 pixels at
  // 1 bit need 2. It is 0 for an unknown format or a width that is not positive, so one test below
  // rejects both.
  const uint64_t minRow = bpp && sizl.cx > 0 ? (static_cast<uint64_t>(sizl.cx) * bpp + 7) / 8 : 0;
  if (!minRow || sizl.cy <= 0 || lWidth < 0 || (lWidth && static_cast<uint64_t>(lWidth) < minRow)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const size_t row = vxeng::PaddedRowBytes(iFormat, sizl.cx);
  const size_t stride = lWidth ? static_cast<size_t>(lWidth) : row;
  // Dividing the cap by the height avoids a product that could overflow. A zero stride means
  // PaddedRowBytes found the row too large.
  if (!stride || stride > kMaxBits / static_cast<size_t>(sizl.cy)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  const size_t bytes = stride * static_cast<size_t>(sizl.cy);
  const size_t limit = g_bitmapLimit.load();
  // The limit applies only to pixels the engine would allocate, not to caller memory.
  if (!pvBits && limit && bytes > limit) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::unique_ptr<Surface> s = NewSurface();
  BYTE* bits = static_cast<BYTE*>(pvBits);
  if (s && !bits) {
    if (!VxEngAllocFails()) s->owned = static_cast<BYTE*>((fl & BMF_NOZEROINIT) ? std::malloc(bytes) : std::calloc(bytes, 1));
    bits = s->owned;
  }
  if (!s || !bits) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  SURFOBJ& so = s->so;
  so.sizlBitmap = sizl;
  so.cjBits = static_cast<ULONG>(bytes);
  so.pvBits = bits;
  so.iBitmapFormat = iFormat;
  so.iType = STYPE_BITMAP;
  so.fjBitmap = static_cast<USHORT>(fl & (BMF_TOPDOWN | BMF_NOZEROINIT | BMF_DONTCACHE)) | (pvBits ? BMF_USERMEM : 0);
  if (fl & BMF_TOPDOWN) {
    so.pvScan0 = bits;
    so.lDelta = static_cast<LONG>(stride);
  } else {
    // Bottom-up: the top scan line is last in memory and the stride is negative. With 3 rows of 8
    // bytes, pvScan0 is bits + 16 and lDelta is -8.
    so.pvScan0 = bits + bytes - stride;
    so.lDelta = -static_cast<LONG>(stride);
  }
  // Insert takes the record over, so if it fails, the record and any engine pixels are already
  // freed.
  HSURF h = Insert(std::move(s));
  if (!h) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return reinterpret_cast<HBITMAP>(h);
}

// EngCreateDeviceSurface: a record without pixels.
HSURF EngCreateDeviceSurface(DHSURF dhsurf, SIZEL sizl, ULONG iFormatCompat) {
  if (sizl.cx <= 0 || sizl.cy <= 0 || !vxeng::BitsPerPixel(iFormatCompat)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::unique_ptr<Surface> s = NewSurface();
  if (!s) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  s->so.dhsurf = dhsurf;
  s->so.sizlBitmap = sizl;
  s->so.iBitmapFormat = iFormatCompat;
  s->so.iType = STYPE_DEVICE;
  HSURF h = Insert(std::move(s));
  if (!h) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return h;
}

// EngAssociateSurface.
BOOL EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks) {
  std::lock_guard<std::mutex> lock(g_lock);
  Surface* s = Find(hsurf);
  auto dev = g_devices.find(hdev);
  // The device must have been bound with VxEngBindDevice first.
  if (!s || dev == g_devices.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  s->so.hdev = hdev;
  // Copied at this moment, so binding the device again later does not update surfaces already
  // associated. The hooks below replace the earlier set.
  s->so.dhpdev = dev->second.dhpdev;
  s->hooks = flHooks;
  return TRUE;
}

// EngMarkBandingSurface.
BOOL EngMarkBandingSurface(HSURF hsurf) {
  std::lock_guard<std::mutex> lock(g_lock);
  Surface* s = Find(hsurf);
  if (!s || s->so.iType != STYPE_BITMAP) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  s->banding = true;
  return TRUE;
}

// EngLockSurface.
SURFOBJ* EngLockSurface(HSURF hsurf) {
  std::lock_guard<std::mutex> lock(g_lock);
  Surface* s = Find(hsurf);
  if (!s) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Locks nest: each one needs its own unlock before the surface can be deleted.
  ++s->locks;
  return &s->so;
}

// EngUnlockSurface: a SURFOBJ that is not locked is left alone.
void EngUnlockSurface(SURFOBJ* pso) {
  std::lock_guard<std::mutex> lock(g_lock);
  Surface* s = FindObj(pso);
  // The test for zero keeps the unsigned count from wrapping, which would make the surface
  // undeletable.
  if (s && s->locks) --s->locks;
}

// EngDeleteSurface.
BOOL EngDeleteSurface(HSURF hsurf) {
  // Declared before the lock guard so that it is destroyed after it: the pixels are freed once
  // g_lock is released.
  std::unique_ptr<Surface> gone;
  std::lock_guard<std::mutex> lock(g_lock);
  auto it = g_surfaces.find(IdOf(hsurf));
  if (it == g_surfaces.end() || it->second->locks) {
    SetLastError(it == g_surfaces.end() ? ERROR_INVALID_HANDLE : ERROR_BUSY);
    return FALSE;
  }
  gone = std::move(it->second);
  g_surfaces.erase(it);
  return TRUE;
}

// VxEngBindDevice.
void VxEngBindDevice(HDEV hdev, DHPDEV dhpdev, PFN drvCopyBits, PFN drvRealizeBrush) {
  try {
    std::lock_guard<std::mutex> lock(g_lock);
    // A null dhpdev unbinds the device. Surfaces keep their hdev, but the device lookups then
    // return null for them.
    if (dhpdev)
      g_devices[hdev] = Device{dhpdev, drvCopyBits, drvRealizeBrush};
    else
      g_devices.erase(hdev);
  } catch (...) {
    // a device the engine cannot record is refused by EngAssociateSurface
  }
}

BOOL VxEngSurfaceInfo(HSURF hsurf, VxSurfaceInfo* info) {
  std::lock_guard<std::mutex> lock(g_lock);
  Surface* s = Find(hsurf);
  if (!s || !info) return FALSE;
  info->hooks = s->hooks;
  info->banding = s->banding ? TRUE : FALSE;
  info->locks = s->locks;
  return TRUE;
}

// Checked only when a bitmap is created, so existing ones are unaffected.
void VxEngLimitBitmapBytes(size_t bytes) { g_bitmapLimit.store(bytes); }

ULONG VxEngSurfaceCount() {
  std::lock_guard<std::mutex> lock(g_lock);
  return static_cast<ULONG>(g_surfaces.size());
}
