// The image writers. Each decides whether the caller's bitmap can go to the
// page as it stands or must first be copied by the engine into a temporary
// bitmap of a carried format (1, 4, 8 or 24 bits, top-down, packed rows),
// builds the palette an indexed image needs, and sends the image; a transfer
// through a mask goes as two images: the mask painted white onto the page,
// then the source, white outside the mask, and-ed over it.
#include "graphics/draw/image.h"

#include <algorithm>
#include <cstring>

#include "graphics/device/pdev.h"
#include "graphics/draw/bitmap-temp.h"
#include "graphics/draw/paint.h"
#include "graphics/output/commands.h"
#include "graphics/output/state.h"

namespace {

// The format word's flags beside the format code.
constexpr uint32_t kFlagMainImage = 0x80;
constexpr uint32_t kFlagHostIcm = 0x800;
constexpr uint32_t kFlagReduced = 0x20000;
constexpr uint32_t kCode24 = 4;
constexpr uint8_t kRopCopy = 0xCC;
constexpr ULONG kWhite24 = 0xFFFFFF;

// How a source format travels: its format code, the format of a copy, and
// whether it must always be copied.
struct Carried {
  uint32_t code;
  ULONG copyFormat;
  bool copyAlways;
};

Carried CarriedOf(ULONG format) {
  switch (format) {
    case BMF_1BPP: return {0, BMF_1BPP, false};
    case BMF_4BPP: return {1, BMF_4BPP, false};
    case BMF_8BPP: return {2, BMF_8BPP, false};
    case BMF_24BPP: return {kCode24, BMF_24BPP, false};
    default: return {kCode24, BMF_24BPP, true};  // 16, 32 bits, run-length
  }
}

// Palette entries of an indexed format code; 0 for 24 bits.
ULONG EntriesOf(uint32_t code) { return code == 0 ? 2 : code == 1 ? 16 : code == 2 ? 256 : 0; }

// Whether the image command can read the surface's rows itself: pixels in
// memory, rows packed to 4 bytes in the direction the top-down flag says.
// A bitmap with wider rows (a caller's stride) is copied like any other.
bool RowsAsSent(const SURFOBJ* so) {
  if (!so->pvScan0 || so->sizlBitmap.cx <= 0 || so->sizlBitmap.cy <= 0) return false;
  const int64_t packed = BmpScanlineBytes(so->iBitmapFormat, so->sizlBitmap.cx);
  return packed && so->lDelta == ((so->fjBitmap & BMF_TOPDOWN) ? packed : -packed);
}

// The translation's table, or null when it has none.
const ULONG* TableOf(const XLATEOBJ* pxlo) { return pxlo && pxlo->pulXlate && pxlo->cEntries ? pxlo->pulXlate : nullptr; }

// A translation that maps every index of an indexed source to the grey of its
// level (entry i of n is g = i x 255 / (n - 1) in all three bytes): such an
// image needs no palette.
bool IsGreyRamp(const XLATEOBJ* pxlo, ULONG sourceFormat) {
  const ULONG n = sourceFormat == BMF_1BPP ? 2 : sourceFormat == BMF_4BPP ? 16 : sourceFormat == BMF_8BPP ? 256 : 0;
  const ULONG* table = TableOf(pxlo);
  if (!n || !table || pxlo->cEntries != n) return false;
  for (ULONG i = 0; i < n; ++i) {
    const ULONG g = i * 255 / (n - 1);
    if (table[i] != g * 0x10000 + g * 0x100 + g) return false;
  }
  return true;
}

ULONG Abs(LONG v) { return v < 0 ? 0u - static_cast<ULONG>(v) : static_cast<ULONG>(v); }

// b - a when it fits a LONG.
bool Extent(LONG a, LONG b, LONG* out) {
  const int64_t d = int64_t{b} - a;
  if (d < -INT32_MAX || d > INT32_MAX) return false;
  *out = static_cast<LONG>(d);
  return true;
}

// A temporary bitmap, released (unlocked, deleted) when it goes.
class TempBitmap {
 public:
  TempBitmap() = default;
  TempBitmap(const TempBitmap&) = delete;
  TempBitmap& operator=(const TempBitmap&) = delete;
  ~TempBitmap() { Release(); }
  bool Make(PhysicalDevice* pdev, LONG width, LONG height, ULONG format) {
    Release();
    surface_ = BmpCreateTemp(pdev, &handle_, width, height, format);
    return surface_ != nullptr;
  }
  void Release() {
    BmpReleaseTemp(handle_, surface_);
    handle_ = nullptr;
    surface_ = nullptr;
  }
  SURFOBJ* so() const { return surface_; }

 private:
  HBITMAP handle_ = nullptr;
  SURFOBJ* surface_ = nullptr;
};

// The palette an image command carries: one blue, green, red triple per
// translation entry, zero-filled to the format's full palette (the command
// always carries 2, 16 or 256 entries). Freed to the device pool when it goes.
class Palette {
 public:
  explicit Palette(PhysicalDevice* pdev) : pdev_(pdev) {}
  Palette(const Palette&) = delete;
  Palette& operator=(const Palette&) = delete;
  ~Palette() {
    if (bytes_) PoolFree(pdev_->pool, bytes_);
  }
  // None for 24 bits, a grey ramp or a translation without a table. False
  // when the buffer cannot be had.
  bool Build(const XLATEOBJ* pxlo, uint32_t code, bool greyRamp) {
    const ULONG n = EntriesOf(code);
    const ULONG* table = TableOf(pxlo);
    if (!n || greyRamp || !table) return true;
    if (!(bytes_ = static_cast<uint8_t*>(PoolAlloc(pdev_->pool, 3 * n)))) return false;
    std::memset(bytes_, 0, 3 * n);
    count_ = std::min(n, pxlo->cEntries);
    for (ULONG i = 0; i < count_; ++i) {
      bytes_[3 * i] = static_cast<uint8_t>(table[i]);
      bytes_[3 * i + 1] = static_cast<uint8_t>(table[i] >> 8);
      bytes_[3 * i + 2] = static_cast<uint8_t>(table[i] >> 16);
    }
    return true;
  }
  const uint8_t* bytes() const { return bytes_; }
  // The value that prints white in an image of this code: 0xFFFFFF for 24
  // bits; the last index without a palette (indices read as grey levels); the
  // first white entry of the palette; none (false) when the palette has none.
  bool WhiteOf(uint32_t code, ULONG* white) const {
    const ULONG n = EntriesOf(code);
    if (!n || !bytes_) {
      *white = n ? n - 1 : kWhite24;
      return true;
    }
    for (ULONG i = 0; i < count_; ++i) {
      if (bytes_[3 * i] == 0xFF && bytes_[3 * i + 1] == 0xFF && bytes_[3 * i + 2] == 0xFF) {
        *white = i;
        return true;
      }
    }
    return false;
  }

 private:
  PhysicalDevice* pdev_;
  uint8_t* bytes_ = nullptr;
  ULONG count_ = 0;
};

// CmdImage, or row by row when it could not. False when neither wrote the
// image.
bool SendImage(PhysicalDevice* pdev, const ImageValues& v) { return CmdImage(pdev, v) || CmdImageByRow(pdev, v); }

// The values of an image whose rows are the whole of surface `so`.
ImageValues ImageOf(const SURFOBJ* so, int32_t x, int32_t y, ULONG width, ULONG height, uint32_t format,
                    const uint8_t* palette) {
  ImageValues v{};
  v.x = x;
  v.y = y;
  v.width = static_cast<int32_t>(width);
  v.height = static_cast<int32_t>(height);
  v.srcWidth = static_cast<uint32_t>(so->sizlBitmap.cx);
  v.rows = static_cast<uint32_t>(so->sizlBitmap.cy);
  v.format = format;
  v.scan0 = static_cast<const uint8_t*>(so->pvScan0);
  v.palette = palette;
  v.bottomUp = !(so->fjBitmap & BMF_TOPDOWN);
  return v;
}

bool HasMaskRule(const SURFOBJ* psoMask, ROP4 rop4) {
  return psoMask && (rop4 == kRopMaskOn || rop4 == kRopMaskOff);
}

// The first image of a masked transfer: the mask's mw x mh pixels from
// pptlMask, as a one-bit image (inverted for kRopMaskOff) of the size and
// direction of `target`, or-ed into the page at the destination so that the
// page is white wherever the source will show; then the and-ing raster
// operation for the source image. A target of another size or mirrored has
// the mask scaled or mirrored with it, as the source image is. False when a
// step fails (the mask image may already be in the page).
bool SendMask(PhysicalDevice* pdev, SURFOBJ* psoMask, POINTL* pptlMask, ROP4 rop4, RECTL target, LONG mw, LONG mh,
              int32_t x, int32_t y, ULONG width, ULONG height) {
  const LONG w = static_cast<LONG>(Abs(target.right - target.left));
  const LONG h = static_cast<LONG>(Abs(target.bottom - target.top));
  POINTL at = pptlMask ? *pptlMask : POINTL{0, 0};
  const int64_t right = int64_t{at.x} + mw, bottom = int64_t{at.y} + mh;
  if (right > INT32_MAX || bottom > INT32_MAX) return false;
  TempBitmap mask;
  if (!mask.Make(pdev, w, h, BMF_1BPP) || !EngEraseSurface(mask.so(), nullptr, kWhite24)) return false;
  const ROP4 code = rop4 == kRopMaskOn ? 0xCCCC : 0x6666;
  BOOL drawn;
  if (target.left < target.right && target.top < target.bottom && w == mw && h == mh) {
    drawn = EngBitBlt(mask.so(), psoMask, nullptr, nullptr, nullptr, &target, &at, nullptr, nullptr, nullptr, code);
  } else {
    RECTL from{at.x, at.y, static_cast<LONG>(right), static_cast<LONG>(bottom)};
    drawn = EngStretchBltROP(mask.so(), psoMask, nullptr, nullptr, nullptr, nullptr, nullptr, &target, &from, nullptr,
                             COLORONCOLOR, nullptr, code);
  }
  if (!drawn || !StSetRop(pdev, RopFromWin32Rop(SRCPAINT))) return false;
  if (!SendImage(pdev, ImageOf(mask.so(), x, y, width, height, 0, nullptr))) return false;
  mask.Release();
  return StSetRop(pdev, RopFromWin32Rop(SRCAND)) != 0;
}

// The copy's format and its white, for a copy drawn over white (a masked
// transfer, or a source that does not fill it): an indexed copy whose
// palette has no white goes as 24 bits instead.
void ChooseWhite(const Palette& palette, Carried* carried, ULONG* white) {
  if (!palette.WhiteOf(carried->code, white)) {
    carried->code = kCode24;
    carried->copyFormat = BMF_24BPP;
    *white = kWhite24;
  }
}

bool Inside(const SURFOBJ* so, const POINTL& p, LONG w, LONG h) {
  return p.x >= 0 && p.y >= 0 && int64_t{p.x} + w <= so->sizlBitmap.cx && int64_t{p.y} + h <= so->sizlBitmap.cy;
}

}  // namespace

// BltStretchImage.
BOOL BltStretchImage(PhysicalDevice* pdev, XLATEOBJ* pxlo, SURFOBJ* psoSrc, COLORADJUSTMENT* pca, POINTL* pptlHTOrg,
                     RECTL* prclDest, RECTL* prclSrc, SURFOBJ* psoMask, POINTL* pptlMask, ROP4 rop4) {
  if (!pdev || !psoSrc || !prclDest || !prclSrc) return FALSE;
  const SIZEL size = psoSrc->sizlBitmap;

  // The source rectangle clamped to the bitmap in each direction it has a size.
  RECTL s = *prclSrc;
  auto clamp = [](LONG* a, LONG* b, LONG limit) {
    LONG* hi = *a > *b ? a : b;
    LONG* lo = hi == a ? b : a;
    *hi = std::min(*hi, limit);
    *lo = std::max<LONG>(*lo, 0);
  };
  if (size.cx) clamp(&s.left, &s.right, size.cx);
  if (size.cy) clamp(&s.top, &s.bottom, size.cy);

  LONG dw, dh, sw, sh;
  if (!Extent(prclDest->left, prclDest->right, &dw) || !Extent(prclDest->top, prclDest->bottom, &dh) ||
      !Extent(s.left, s.right, &sw) || !Extent(s.top, s.bottom, &sh))
    return FALSE;
  // Nothing of the source rectangle inside the bitmap: nothing to send.
  if (!sw || !sh || (sw < 0) != (prclSrc->right < prclSrc->left) || (sh < 0) != (prclSrc->bottom < prclSrc->top))
    return FALSE;
  const int32_t x0 = std::min(prclDest->left, prclDest->right), y0 = std::min(prclDest->top, prclDest->bottom);
  const ULONG width = Abs(dw), height = Abs(dh);

  const ULONG format = psoSrc->iBitmapFormat;
  Carried carried = CarriedOf(format);
  bool copy = carried.copyAlways || !RowsAsSent(psoSrc) || sw != size.cx || sh != size.cy || dw < 0 || dh < 0;
  const bool greyRamp = IsGreyRamp(pxlo, format);

  // Shrunk 24- and 32-bit sources of an unenlarged page go at the destination's size.
  const bool wide = format == BMF_24BPP || format == BMF_32BPP;
  const LONG maskW = static_cast<LONG>(Abs(sw)), maskH = static_cast<LONG>(Abs(sh));  // the source's extent
  if (pdev->sourceResolution && pdev->state->ropSent && pdev->state->rop == kRopCopy && wide && sw && sh && dw && dh &&
      (width < Abs(sw) || height < Abs(sh))) {
    copy = true;
    sw = static_cast<LONG>(width);
    sh = static_cast<LONG>(height);
  }
  const bool masked = HasMaskRule(psoMask, rop4);
  copy = copy || masked;

  Palette palette(pdev);
  TempBitmap temp;
  const SURFOBJ* image = psoSrc;
  LONG sx = s.left, sy = s.top;
  uint32_t flags = 0;
  if (copy) {
    sx = sy = 0;
    sw = static_cast<LONG>(Abs(sw));
    sh = static_cast<LONG>(Abs(sh));
    RECTL t{0, 0, sw, sh};
    if (dw < 0) std::swap(t.left, t.right);
    if (dh < 0) std::swap(t.top, t.bottom);
    if (masked && !SendMask(pdev, psoMask, pptlMask, rop4, t, maskW, maskH, x0, y0, width, height)) return FALSE;
    if (!palette.Build(pxlo, carried.code, greyRamp)) return FALSE;
    ULONG white = kWhite24;
    if (masked) ChooseWhite(palette, &carried, &white);
    XLATEOBJ* xlate = carried.copyFormat == format ? nullptr : pxlo;

    if (temp.Make(pdev, sw, sh, carried.copyFormat)) {
      const BOOL drawn =
          masked ? EngEraseSurface(temp.so(), nullptr, white) &&
                       EngStretchBltROP(temp.so(), psoSrc, psoMask, nullptr, xlate, pca, pptlHTOrg, &t, &s, pptlMask,
                                        COLORONCOLOR, nullptr, rop4)
                 : EngStretchBlt(temp.so(), psoSrc, nullptr, nullptr, xlate, pca, pptlHTOrg, &t, &s, nullptr,
                                 COLORONCOLOR);
      if (!drawn) return FALSE;
    } else if ((format == BMF_24BPP || format == BMF_32BPP || format == BMF_8BPP) && s.right > s.left &&
               s.bottom > s.top) {
      // The printer scales the source rectangle itself.
      return CmdImageFromSurface(pdev, psoSrc, s, *prclDest, pxlo, pca, pptlHTOrg, greyRamp) != nullptr;
    } else {
      // Smaller copies, a half to a fifth of the size, until one can be made.
      bool made = false;
      for (LONG d = 2; d <= 5 && !made; ++d) {
        const LONG tw = sw / d, th = sh / d;
        if (!tw || !th) return FALSE;
        if (!temp.Make(pdev, tw, th, carried.copyFormat)) continue;
        RECTL td{t.left / d, t.top / d, t.right / d, t.bottom / d};
        if (!EngStretchBlt(temp.so(), psoSrc, nullptr, nullptr, xlate, pca, pptlHTOrg, &td, &s, nullptr,
                           COLORONCOLOR))
          return FALSE;
        sw = tw;
        sh = th;
        made = true;
      }
      if (!made) return FALSE;
      flags |= kFlagReduced;
    }
    image = temp.so();
  } else if (!palette.Build(pxlo, carried.code, greyRamp)) {
    return FALSE;
  }
  if (pxlo && (pxlo->flXlate & XO_HOST_ICM)) flags |= kFlagHostIcm;

  ImageValues v = ImageOf(image, x0, y0, width, height, carried.code | flags, palette.bytes());
  v.srcX = sx;
  v.srcY = sy;
  return SendImage(pdev, v);
}

// BltBitImage.
BOOL BltBitImage(PhysicalDevice* pdev, XLATEOBJ* pxlo, SURFOBJ* psoSrc, POINTL* /*pptlBrush*/, RECTL* prclTrg,
                 POINTL* pptlSrc, SURFOBJ* psoMask, POINTL* pptlMask, ROP4 rop4) {
  if (!pdev || !psoSrc || !pptlSrc || !prclTrg) return FALSE;
  LONG w, h;
  if (!Extent(prclTrg->left, prclTrg->right, &w) || !Extent(prclTrg->top, prclTrg->bottom, &h)) return FALSE;
  // A target given right to left or bottom to top is the same rectangle.
  const int32_t x0 = std::min(prclTrg->left, prclTrg->right), y0 = std::min(prclTrg->top, prclTrg->bottom);
  const LONG aw = static_cast<LONG>(Abs(w)), ah = static_cast<LONG>(Abs(h));

  const ULONG format = psoSrc->iBitmapFormat;
  Carried carried = CarriedOf(format);
  const bool masked = HasMaskRule(psoMask, rop4);
  const bool copy =
      carried.copyAlways || !RowsAsSent(psoSrc) || psoSrc->sizlBitmap.cx != w || psoSrc->sizlBitmap.cy != h || masked;
  const bool greyRamp = IsGreyRamp(pxlo, format);

  Palette palette(pdev);
  TempBitmap temp;
  const SURFOBJ* image = psoSrc;
  POINTL offset = *pptlSrc;
  if (copy) {
    offset = POINTL{0, 0};
    RECTL r{0, 0, aw, ah};
    if (masked && !SendMask(pdev, psoMask, pptlMask, rop4, r, aw, ah, x0, y0, Abs(w), Abs(h))) return FALSE;
    if (!palette.Build(pxlo, carried.code, greyRamp)) return FALSE;
    // White under the mask, and where the source point leaves part of the
    // copy without source pixels (those would be stale memory).
    const bool overWhite = masked || !Inside(psoSrc, *pptlSrc, aw, ah);
    ULONG white = kWhite24;
    if (overWhite) ChooseWhite(palette, &carried, &white);
    XLATEOBJ* xlate = carried.copyFormat == format ? nullptr : pxlo;
    if (!temp.Make(pdev, aw, ah, carried.copyFormat)) return FALSE;
    if (overWhite && !EngEraseSurface(temp.so(), nullptr, white)) return FALSE;
    const BOOL drawn = masked ? EngBitBlt(temp.so(), psoSrc, psoMask, nullptr, xlate, &r, pptlSrc, pptlMask, nullptr,
                                          nullptr, rop4)
                              : EngBitBlt(temp.so(), psoSrc, nullptr, nullptr, xlate, &r, pptlSrc, nullptr, nullptr,
                                          nullptr, 0xCCCC);
    if (!drawn) return FALSE;
    image = temp.so();
  } else if (!palette.Build(pxlo, carried.code, greyRamp)) {
    return FALSE;
  }
  uint32_t flags = carried.code | kFlagMainImage;
  if (pxlo && (pxlo->flXlate & XO_HOST_ICM)) flags |= kFlagHostIcm;

  ImageValues v = ImageOf(image, x0, y0, Abs(w), Abs(h), flags, palette.bytes());
  v.srcX = offset.x;
  v.srcY = offset.y;
  return SendImage(pdev, v);
}

// BltCopyImage.
BOOL BltCopyImage(PhysicalDevice* pdev, XLATEOBJ* pxlo, SURFOBJ* psoSrc, POINTL* pptlSrc, RECTL* prclDest) {
  if (!pdev || !psoSrc || !pptlSrc || !prclDest) return FALSE;
  LONG dw, dh;
  if (!Extent(prclDest->left, prclDest->right, &dw) || !Extent(prclDest->top, prclDest->bottom, &dh)) return FALSE;
  const int32_t x0 = std::min(prclDest->left, prclDest->right), y0 = std::min(prclDest->top, prclDest->bottom);
  LONG w = static_cast<LONG>(Abs(dw)), h = static_cast<LONG>(Abs(dh));
  const SIZEL size = psoSrc->sizlBitmap;
  const LONG bw = static_cast<LONG>(Abs(size.cx)), bh = static_cast<LONG>(Abs(size.cy));

  const ULONG format = psoSrc->iBitmapFormat;
  Carried carried = CarriedOf(format);
  // A source point other than the origin needs a copy too: the whole bitmap
  // sent as it stands would land shifted by it.
  bool copy = carried.copyAlways || !RowsAsSent(psoSrc) || size.cx < 0 || pptlSrc->x || pptlSrc->y;
  if (bw != w || bh != h) {
    if (format == BMF_24BPP && size.cx > 0 && size.cy > 0 &&
        CmdBandCopy(pdev, psoSrc, *pptlSrc, RECTL{x0, y0, x0 + w, y0 + h}))
      return TRUE;
    copy = true;
  }
  const bool greyRamp = IsGreyRamp(pxlo, format);

  Palette palette(pdev);
  if (!palette.Build(pxlo, carried.code, greyRamp)) return FALSE;
  TempBitmap temp;
  const SURFOBJ* image = psoSrc;
  if (copy) {
    w = static_cast<LONG>(std::min<int64_t>(w, int64_t{bw} - pptlSrc->x));
    h = static_cast<LONG>(std::min<int64_t>(h, int64_t{bh} - pptlSrc->y));
    RECTL r = size.cx < 0 ? RECTL{w, h, 0, 0} : RECTL{0, 0, w, h};
    // A source point left of or above the bitmap leaves part of the copy
    // without source pixels: white there, not stale memory.
    const bool overWhite = !Inside(psoSrc, *pptlSrc, w, h);
    ULONG white = kWhite24;
    if (overWhite) ChooseWhite(palette, &carried, &white);
    XLATEOBJ* xlate = carried.copyFormat == format ? nullptr : pxlo;
    if (!temp.Make(pdev, w, h, carried.copyFormat)) return FALSE;
    if (overWhite && !EngEraseSurface(temp.so(), nullptr, white)) return FALSE;
    if (!EngCopyBits(temp.so(), psoSrc, nullptr, xlate, &r, pptlSrc)) return FALSE;
    image = temp.so();
  }
  uint32_t flags = carried.code;
  if (pxlo && (pxlo->flXlate & XO_HOST_ICM)) flags |= kFlagHostIcm;
  return SendImage(pdev, ImageOf(image, x0, y0, static_cast<ULONG>(w), static_cast<ULONG>(h), flags,
                                 palette.bytes()));
}
