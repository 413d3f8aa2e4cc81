// Bitmaps (compatible, plain, device-independent, from a bundle), cursors and
// icons.
//
// Device-independent bitmaps are read with every size checked against the
// bytes that hold them (where the caller gives a length) and against the
// surface limits before anything is allocated.
#include <algorithm>
#include <cstring>

#include "gdi-internal.h"
#include "platform/module.h"
#include "platform/resources.h"

namespace vxgdi {
namespace {

// Creates bitmaps, icons and cursors as entries of the shared object table behind T(), and draws
// icons onto device contexts. Device-independent data takes two steps: ReadDib checks the header
// and works out a Dib layout, then FillFromDib converts the rows into a Surface. Icons and cursors
// add a mask with one byte per pixel and are cached by module and id in LoadImageObj. The table is
// used under T().lock, which each exported function takes itself or through LoadImageObj.
constexpr size_t kUnknown = SIZE_MAX;

// A new bitmap object of that size (pixels made on first drawing).
HBITMAP NewBitmap(int width, int height, bool mono, std::shared_ptr<Surface>* surface = nullptr) {
  if (!SizeOk(width, height)) {
    // Zero or negative sizes are reported as a bad parameter, sizes over the surface limit as lack
    // of memory.
    SetLastError(width <= 0 || height <= 0 ? ERROR_INVALID_PARAMETER : ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  Obj o;
  o.type = OBJ_BITMAP;
  try {
    o.surface = std::make_shared<Surface>(Surface{width, height, mono, 0, {}});
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // Gives the caller shared ownership of the surface so it can fill the pixels. It is set before
  // Add, so the returned handle, not this pointer, shows success.
  if (surface) *surface = o.surface;
  return As<HBITMAP>(Add(std::move(o)));
}

// The layout of a device-independent bitmap: its header, where its colour
// table and bits are, how wide a row is.
struct Dib {
  BITMAPINFOHEADER h{};
  int width = 0, height = 0;
  bool topDown = false;
  // Stays 0 for 24 and 32 bits per pixel, where pixels hold their colours directly.
  size_t colours = 0;      // table entries
  size_t tableBytes = 0;   // after the header
  uint64_t rowBytes = 0;
  uint64_t bitsBytes = 0;  // rows * rowBytes
};

// Reads and checks a header with `avail` bytes behind it (kUnknown: the caller
// vouches for them). `rows` overrides the height (an icon's picture is half
// of it).
bool ReadDib(const void* info, size_t avail, UINT usage, Dib* d, int rows = 0) {
  // kUnknown is the largest size_t, so it passes this and the later size comparison against avail.
  if (!info || avail < sizeof(BITMAPINFOHEADER)) return false;
  std::memcpy(&d->h, info, sizeof d->h);
  const BITMAPINFOHEADER& h = d->h;
  // INT32_MIN is refused because the height is negated further down. Only uncompressed,
  // single-plane pictures pass.
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > 1024 || h.biSize > avail || h.biPlanes != 1 ||
      h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN)
    return false;
  const int bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
  d->width = h.biWidth;
  d->height = rows ? rows : (h.biHeight < 0 ? -h.biHeight : h.biHeight);
  d->topDown = h.biHeight < 0;
  if (!SizeOk(d->width, d->height)) return false;
  if (bpp <= 8) {
    // A biClrUsed of 0 stands for a full table, 256 entries at 8 bits. A larger count than the
    // depth can index is refused.
    d->colours = h.biClrUsed ? h.biClrUsed : size_t{1} << bpp;
    if (d->colours > (size_t{1} << bpp)) return false;
  }
  // With DIB_PAL_COLORS the table holds 16-bit palette indexes instead of four-byte colours.
  d->tableBytes = d->colours * (usage == DIB_PAL_COLORS ? 2 : 4);
  if (avail != kUnknown && h.biSize + d->tableBytes > avail) return false;
  // Rows are padded to 32 bits: 10 pixels at 24 bits are 240 bits, (240 + 31) / 32 = 8 units, so
  // 32 bytes.
  d->rowBytes = (uint64_t{static_cast<uint32_t>(d->width)} * static_cast<uint32_t>(bpp) + 31) / 32 * 4;
  // Only computed here. LoadBitmapW and IconFromDib compare it with the size of their data before
  // reading any rows.
  d->bitsBytes = d->rowBytes * static_cast<uint64_t>(d->height);
  return true;
}

// Fills `out` (already sized) from the bits of a checked layout.
bool FillFromDib(const Dib& d, const BYTE* info, const BYTE* bits, UINT usage, const std::vector<PALETTEENTRY>& palette,
                 Surface* out) {
  std::vector<uint32_t> table;
  try {
    table.resize(d.colours);
  } catch (...) {
    return false;
  }
  const BYTE* t = info + d.h.biSize;
  for (size_t i = 0; i < d.colours; ++i) {
    if (usage == DIB_PAL_COLORS) {
      WORD index;
      std::memcpy(&index, t + 2 * i, 2);
      // An index beyond the palette becomes black.
      const PALETTEENTRY p = index < palette.size() ? palette[index] : PALETTEENTRY{};
      table[i] = RGB(p.peRed, p.peGreen, p.peBlue);
    } else {
      // Table entries are stored blue, green, red and a spare byte, the reverse of the RGB
      // argument order.
      table[i] = RGB(t[4 * i + 2], t[4 * i + 1], t[4 * i]);
    }
  }
  // Ready has to succeed before px is written, because a new surface has no pixels yet.
  if (!out->Ready()) return false;
  const int bpp = d.h.biBitCount;
  // Bounded by both sizes, since CreateDIBitmap may pair a layout with a surface of other
  // dimensions. Pixels outside the overlap are left alone.
  for (int y = 0; y < d.height && y < out->height; ++y) {
    // Bottom-up pictures store the last row first: with a height of 4, y = 0 reads stored row 3.
    const BYTE* row = bits + d.rowBytes * static_cast<uint64_t>(d.topDown ? y : d.height - 1 - y);
    for (int x = 0; x < d.width && x < out->width; ++x) {
      COLORREF c = 0;
      if (bpp <= 8) {
        const size_t bit = static_cast<size_t>(x) * static_cast<size_t>(bpp);
        // The leftmost pixel sits in the highest bits. At 4 bits per pixel, x = 1 gives bit 4 and
        // a shift of 0, the low half of the first byte.
        const unsigned index = (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
        // A table shortened by biClrUsed can be smaller than the index range, so indexes past its
        // end become black.
        c = index < table.size() ? table[index] : 0;
      } else {
        const BYTE* p = row + static_cast<size_t>(x) * static_cast<size_t>(bpp / 8);
        c = RGB(p[2], p[1], p[0]);
      }
      out->px[static_cast<size_t>(y) * static_cast<size_t>(out->width) + static_cast<size_t>(x)] =
          ToPixel(c, out->mono);
    }
  }
  return true;
}

// A resource's bytes in a bundle module.
bool Resource(HINSTANCE module, uint32_t type, LPCWSTR name, const BYTE** data, uint32_t* size) {
  size_t total = 0;
  const BYTE* bundle = VxModuleData(module, &total);
  if (!bundle) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return false;
  }
  // Only numeric names are looked up; string names count as not found.
  if (!IS_INTRESOURCE(name) || !VxBundleFind(bundle, total, type, static_cast<uint32_t>(N(name)), data, size)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return false;
  }
  return true;
}

// An icon or cursor from its packed picture: a header of twice the height, the
// picture's rows, then a one-bit mask of the same size (1: transparent).
bool IconFromDib(const BYTE* data, size_t size, Obj* o) {
  Dib d;
  if (!data || size < sizeof(BITMAPINFOHEADER)) return false;
  BITMAPINFOHEADER h;
  std::memcpy(&h, data, sizeof h);
  // The stored height covers picture and mask together, so it must be positive and even: 64 stands
  // for a 32-row icon.
  if (h.biHeight <= 0 || h.biHeight % 2) return false;
  if (!ReadDib(data, size, DIB_RGB_COLORS, &d, h.biHeight / 2)) return false;
  const uint64_t maskRow = (uint64_t{static_cast<uint32_t>(d.width)} + 31) / 32 * 4;
  const uint64_t at = d.h.biSize + d.tableBytes;
  // For 32 x 32 at 4 bits with a 40-byte header and a full table, this is 40 + 64 + 512 + 128 =
  // 744 bytes. The sum is 64-bit, and it must pass before any row is read.
  if (at + d.bitsBytes + maskRow * static_cast<uint64_t>(d.height) > size) return false;
  try {
    o->image = std::make_shared<Surface>(Surface{d.width, d.height, false, 0, {}});
    if (!FillFromDib(d, data, data + at, DIB_RGB_COLORS, {}, o->image.get())) return false;
    o->mask.assign(static_cast<size_t>(d.width) * static_cast<size_t>(d.height), 0);
  } catch (...) {
    return false;
  }
  const BYTE* mask = data + at + d.bitsBytes;
  for (int y = 0; y < d.height; ++y) {
    // The mask is read bottom-up, matching the positive height required above.
    const BYTE* row = mask + maskRow * static_cast<uint64_t>(d.height - 1 - y);
    for (int x = 0; x < d.width; ++x)
      o->mask[static_cast<size_t>(y) * static_cast<size_t>(d.width) + static_cast<size_t>(x)] =
          (row[x / 8] >> (7 - x % 8)) & 1;
  }
  return true;
}

// The system's cursors and icons: plain 32 x 32 marks.
bool SystemImage(uintptr_t id, bool cursor, Obj* o) {
  static constexpr uintptr_t kCursors[] = {32512, 32513, 32514, 32515, 32648, 32649, 32650};
  if (cursor ? std::find(std::begin(kCursors), std::end(kCursors), id) == std::end(kCursors) : id < 32512 || id > 32516)
    return false;
  try {
    o->image = std::make_shared<Surface>(Surface{32, 32, false, 0, {}});
    if (!o->image->Ready()) return false;
    // Every pixel starts transparent; the drawing loop clears the mask where it puts ink.
    o->mask.assign(32 * 32, 1);
  } catch (...) {
    return false;
  }
  static constexpr COLORREF kIconColour[] = {RGB(255, 255, 255), RGB(200, 0, 0), RGB(0, 90, 200), RGB(230, 180, 0),
                                             RGB(0, 90, 200)};
  // The range check at the top keeps an icon's id - 32512 between 0 and 4, inside the table.
  const uint32_t ink = cursor ? 0 : ToPixel(kIconColour[id - 32512], false);
  // In a cursor, row 10 is inked from x = 0 to 5, and rows from 16 on stay transparent.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // A cursor: an arrow-like wedge at its corner; an icon: a disc.
      const bool on = cursor ? (x <= y / 2 && y < 16) : (x - 15.5) * (x - 15.5) + (y - 15.5) * (y - 15.5) <= 15 * 15;
      if (!on) continue;
      o->image->px[static_cast<size_t>(y) * 32 + static_cast<size_t>(x)] = ink;
      o->mask[static_cast<size_t>(y) * 32 + static_cast<size_t>(x)] = 0;
    }
  return true;
}

HICON LoadImageObj(HINSTANCE module, LPCWSTR name, bool cursor) {
  // Null passes IS_INTRESOURCE as number 0, so it is refused separately.
  if (!IS_INTRESOURCE(name) || !name) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  // An icon and a cursor may share a number. Resource numbers fit in 16 bits, so bit 20 keeps
  // their cache keys apart.
  const uintptr_t id = N(name) | (cursor ? uintptr_t{1} << 20 : 0);
  {
    // Held for the lookup only. Decoding runs without the lock, which is taken again to add the
    // object.
    Lock lock(T().lock);
    auto it = T().loaded.find({N(module), id});
    // A cached handle counts only while its object still exists; otherwise the image is loaded
    // afresh.
    if (it != T().loaded.end() && T().objs.count(it->second)) return As<HICON>(it->second);
  }
  Obj o;
  o.type = kObjIcon;
  o.cursor = cursor;
  // Cached images are handed to several callers, so DestroyIcon must leave them in place.
  o.shared = true;
  if (!module) {
    if (!SystemImage(N(name), cursor, &o)) {
      SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
      return nullptr;
    }
  } else {
    const BYTE* data = nullptr;
    uint32_t size = 0;
    if (!Resource(module, cursor ? kResCursor : kResIcon, name, &data, &size)) return nullptr;
    // A cursor starts with its hot spot (two 16-bit numbers).
    const size_t skip = cursor ? 4 : 0;
    // The size is compared with skip first, since the unsigned subtraction would otherwise wrap.
    if (size < skip || !IconFromDib(data + skip, size - skip, &o)) {
      SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
      return nullptr;
    }
  }
  Lock lock(T().lock);
  const uintptr_t n = Add(std::move(o));
  if (!n) return nullptr;
  try {
    T().loaded[{N(module), id}] = n;
  } catch (...) {
    // Not cached: the next load makes another.
  }
  return As<HICON>(n);
}

}  // namespace
}  // namespace vxgdi

using namespace vxgdi;

extern "C" {

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  Lock lock(T().lock);
  Dc* d = GetDc(dc);
  if (!d) return nullptr;
  // A zero dimension gives a 1 x 1 monochrome bitmap instead of an error.
  if (width == 0 || height == 0) return NewBitmap(1, 1, true);
  Surface* s = SurfaceOf(*d);
  // Monochrome only for a memory context whose current surface is monochrome; other contexts give
  // a colour bitmap.
  return NewBitmap(width, height, d->kind == Dc::kMemory && s && s->mono);
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Lock lock(T().lock);
  std::shared_ptr<Surface> s;
  HBITMAP b = NewBitmap(width, height, bitsPerPixel == 1, &s);
  // Without bits the bitmap is returned as it is, and its pixels are made on first drawing.
  if (!b || !bits) return b;
  if (!s->Ready()) {
    // The object is already in the table, so it has to be removed before reporting failure.
    DeleteObject(b);
    return nullptr;
  }
  // Rows top down, padded to 16 bits.
  const size_t row = (static_cast<size_t>(width) * bitsPerPixel + 15) / 16 * 2;
  // A one-bit row of 17 pixels takes (17 + 15) / 16 * 2 = 4 bytes.
  const BYTE* p = static_cast<const BYTE*>(bits);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const BYTE* r = p + row * static_cast<size_t>(y);
      uint32_t v;
      if (bitsPerPixel == 1) {
        v = (r[x / 8] >> (7 - x % 8)) & 1 ? 0xFFFFFF : 0;
      } else {
        std::memcpy(&v, r + 4 * static_cast<size_t>(x), 4);
        // Drops the top byte, leaving the 24 colour bits a surface pixel uses.
        v &= 0xFFFFFF;
      }
      s->px[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = v;
    }
  return b;
}

HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage) {
  // Bits and info are needed only with CBM_INIT; without it just the header's size matters.
  if (!header || usage > DIB_PAL_COLORS || ((init & CBM_INIT) && (!bits || !info))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Lock lock(T().lock);
  Dc* d = GetDc(dc);
  if (!d) return nullptr;
  Dib layout;
  // The call carries no length for info, so the caller answers for the memory behind it.
  if ((init & CBM_INIT) && !ReadDib(info, kUnknown, usage, &layout)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Surface* target = SurfaceOf(*d);
  const bool mono = d->kind == Dc::kMemory && target && target->mono;
  // Widened to 64 bits before negating, because the lowest 32-bit height has no positive 32-bit
  // counterpart.
  const int64_t height = header->biHeight < 0 ? -int64_t{header->biHeight} : header->biHeight;
  std::shared_ptr<Surface> s;
  HBITMAP b = NewBitmap(header->biWidth, static_cast<int>(std::min<int64_t>(height, INT32_MAX)), mono, &s);
  if (!b || !(init & CBM_INIT)) return b;
  std::vector<PALETTEENTRY> palette;
  if (usage == DIB_PAL_COLORS) {
    // Palette indexes refer to the palette selected in the context, or to the stock one when none
    // is selected.
    Obj* p = Get(d->s.palette ? d->s.palette : As<HGDIOBJ>(Stock(DEFAULT_PALETTE)), OBJ_PAL);
    if (p) palette = p->entries;
  }
  const BYTE* raw = reinterpret_cast<const BYTE*>(info);
  if (!FillFromDib(layout, raw, static_cast<const BYTE*>(bits), usage, palette, s.get())) {
    DeleteObject(b);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return b;
}

HBITMAP LoadBitmapW(HINSTANCE module, LPCWSTR name) {
  const BYTE* data = nullptr;
  uint32_t size = 0;
  if (!module || !Resource(module, kResBitmap, name, &data, &size)) {
    if (!module) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  Dib layout;
  // ReadDib has compared only the header and colour table with the size, so the rows are added to
  // the check here.
  if (!ReadDib(data, size, DIB_RGB_COLORS, &layout) ||
      layout.h.biSize + layout.tableBytes + layout.bitsBytes > size) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  Lock lock(T().lock);
  std::shared_ptr<Surface> s;
  HBITMAP b = NewBitmap(layout.width, layout.height, false, &s);
  if (!b) return nullptr;
  if (!FillFromDib(layout, data, data + layout.h.biSize + layout.tableBytes, DIB_RGB_COLORS, {}, s.get())) {
    DeleteObject(b);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return b;
}

HCURSOR LoadCursorW(HINSTANCE module, LPCWSTR name) { return LoadImageObj(module, name, true); }
HICON LoadIconW(HINSTANCE module, LPCWSTR name) { return LoadImageObj(module, name, false); }

HCURSOR SetCursor(HCURSOR cursor) {
  Lock lock(T().lock);
  // Null is accepted and stored as no cursor. A handle that is not an icon or cursor leaves the
  // current one unchanged.
  if (cursor && !Get(cursor, kObjIcon)) return nullptr;
  return std::exchange(T().cursor, cursor);
}

HCURSOR GetCursor() {
  Lock lock(T().lock);
  return T().cursor;
}

BOOL DestroyIcon(HICON icon) {
  Lock lock(T().lock);
  Obj* o = Get(icon, kObjIcon);
  if (!o) return FALSE;
  // Shared images stay in the table, yet the call still reports success.
  if (!o->shared) T().objs.erase(N(icon));
  return TRUE;
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH, UINT flags) {
  Lock lock(T().lock);
  Dc* d = GetDc(dc);
  Obj* o = d ? Get(icon, kObjIcon) : nullptr;
  if (!o) return FALSE;
  // DI_NORMAL combines the mask and image bits, so a call naming neither draws with both.
  if (!(flags & DI_NORMAL)) flags |= DI_NORMAL;
  const Surface& img = *o->image;
  if (width <= 0) width = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CXICON) : img.width;
  if (height <= 0) height = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CYICON) : img.height;
  if (!SizeOk(width, height)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Canvas c(*d);
  // With no usable canvas nothing is drawn, and the call still counts as successful.
  if (!c.ok) return TRUE;
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i) {
      // Added in 64 bits, so a position near the int limit cannot overflow. Points off the surface
      // are rejected before In and At see them.
      const int64_t px = int64_t{x} + i, py = int64_t{y} + j;
      if (px < 0 || py < 0 || px >= c.s->width || py >= c.s->height || !c.In(int(px), int(py))) continue;
      // Scales by picking one source pixel: a 32-pixel image drawn 16 wide takes source column 10
      // for i = 5.
      const int sx = static_cast<int>(int64_t{i} * img.width / width);
      const int sy = static_cast<int>(int64_t{j} * img.height / height);
      const bool clear = o->mask[static_cast<size_t>(sy) * static_cast<size_t>(img.width) + static_cast<size_t>(sx)];
      uint32_t& out = c.At(int(px), int(py));
      // Mask alone paints transparent pixels white and the others black, image alone paints every
      // pixel, and both together skip the transparent ones.
      if ((flags & DI_NORMAL) == DI_MASK) out = clear ? 0xFFFFFF : 0;
      else if ((flags & DI_NORMAL) == DI_IMAGE || !clear) out = ToPixel(ToColour(img.Get(sx, sy)), c.s->mono);
    }
  return TRUE;
}

// Zero sizes together with DI_DEFAULTSIZE select the system's icon size rather than the image's
// own.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon) { return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE); }

}  // extern "C"
