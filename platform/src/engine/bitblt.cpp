// Bit-block transfers: EngBitBlt, EngCopyBits and EngEraseSurface.
//
// Every transfer is cut into rectangles (target ∩ surface ∩ clip ∩ source ∩
// mask), then written row by row by the one raster-operation loop. Plain copies
// and fills take shorter roads: rows of one format are moved as bytes; rows
// that change between direct-colour formats, and solid fills of 8, 16 and 32
// bits, go through pixman.
#include <pixman.h>

#include <algorithm>
#include <cstring>

#include "engine-internal.h"
#include "platform/base.h"

namespace {

using vxeng::BitsPerPixel;
using vxeng::Bounds;
using vxeng::GetPixel;
using vxeng::Normalized;
using vxeng::RowOf;

LONG Mod(LONG a, LONG m) {
  const LONG r = a % m;
  return r < 0 ? r + m : r;
}

// A pixman view of a whole bitmap: rows in memory order, so a bottom-up bitmap
// is read upside down and its rows are found through MemRow.
struct PixmanView {
  pixman_image_t* image = nullptr;
  const SURFOBJ* so = nullptr;
  ~PixmanView() {
    if (image) pixman_image_unref(image);
  }
  LONG MemRow(LONG y) const { return so->lDelta > 0 ? y : so->sizlBitmap.cy - 1 - y; }
};

// The pixman format of a direct-colour depth, or 0.
pixman_format_code_t PixmanFormat(int bpp) {
  switch (bpp) {
    case 16: return PIXMAN_x1r5g5b5;
    case 24: return PIXMAN_r8g8b8;
    case 32: return PIXMAN_x8r8g8b8;
    case 8: return PIXMAN_a8;
    default: return static_cast<pixman_format_code_t>(0);
  }
}

// Whether pixman can see the bitmap's memory (word-aligned rows).
bool PixmanFits(const SURFOBJ* so) {
  const int bpp = BitsPerPixel(so->iBitmapFormat);
  return PixmanFormat(bpp) && so->pvBits && reinterpret_cast<uintptr_t>(so->pvBits) % 4 == 0 && so->lDelta % 4 == 0;
}

// Makes the view; false when out of memory.
bool MakeView(const SURFOBJ* so, PixmanView* v) {
  if (VxEngAllocFails()) return false;
  v->so = so;
  v->image = pixman_image_create_bits_no_clear(PixmanFormat(BitsPerPixel(so->iBitmapFormat)), so->sizlBitmap.cx,
                                               so->sizlBitmap.cy, static_cast<uint32_t*>(so->pvBits),
                                               std::abs(so->lDelta));
  return v->image != nullptr;
}

// What one EngBitBlt call has settled before it writes.
struct Transfer {
  vxeng::RowWriter w;
  SURFOBJ* src = nullptr;
  SURFOBJ* mask = nullptr;
  int sbpp = 0;
  vxeng::Translator xl;
  bool needSrc = false;
  POINTL srcShift{0, 0};   // source point minus target point
  POINTL maskShift{0, 0};
  std::vector<ULONG> srow;
  std::vector<BYTE> mrow;
};

// Plain copy of rows of one format: bytes moved (memmove, so a surface may
// copy onto itself).
void MoveRows(const Transfer& t, const RECTL& r, bool upward) {
  const int bpp = t.w.dbpp;
  const size_t bytes = static_cast<size_t>(r.right - r.left) * bpp / 8;
  for (LONG k = 0; k < r.bottom - r.top; ++k) {
    const LONG y = upward ? r.bottom - 1 - k : r.top + k;
    std::memmove(RowOf(t.w.dst, y) + static_cast<size_t>(r.left) * bpp / 8,
                 RowOf(t.src, y + t.srcShift.y) + static_cast<size_t>(r.left + t.srcShift.x) * bpp / 8, bytes);
  }
}

// Copy between direct-colour formats through pixman, one row at a time so the
// two bitmaps may lie either way up.
bool ConvertRows(const Transfer& t, const RECTL& r) {
  PixmanView s, d;
  if (!MakeView(t.src, &s) || !MakeView(t.w.dst, &d)) return false;
  for (LONG y = r.top; y < r.bottom; ++y) {
    pixman_image_composite32(PIXMAN_OP_SRC, s.image, nullptr, d.image, r.left + t.srcShift.x,
                             s.MemRow(y + t.srcShift.y), 0, 0, r.left, d.MemRow(y), r.right - r.left, 1);
    // pixman fills the unused byte of a 32-bit pixel; the engine keeps it 0.
    if (t.w.dbpp == 32) {
      BYTE* row = RowOf(t.w.dst, y);
      for (LONG x = r.left; x < r.right; ++x) row[4 * static_cast<size_t>(x) + 3] = 0;
    }
  }
  return true;
}

// The raster-operation loop over one rectangle.
bool RopRows(Transfer& t, const RECTL& r, bool upward) {
  const LONG n = r.right - r.left;
  try {
    if (VxEngAllocFails()) return false;
    if (t.needSrc) t.srow.resize(static_cast<size_t>(n));
    if (t.w.useMask) t.mrow.resize(static_cast<size_t>(n));
  } catch (...) {
    return false;
  }
  for (LONG k = 0; k < r.bottom - r.top; ++k) {
    const LONG y = upward ? r.bottom - 1 - k : r.top + k;
    if (t.needSrc) {
      const BYTE* row = RowOf(t.src, y + t.srcShift.y);
      for (LONG i = 0; i < n; ++i) t.srow[i] = t.xl(GetPixel(row, t.sbpp, r.left + t.srcShift.x + i));
    }
    if (t.w.useMask) {
      const BYTE* row = RowOf(t.mask, y + t.maskShift.y);
      for (LONG i = 0; i < n; ++i) t.mrow[i] = static_cast<BYTE>(GetPixel(row, 1, r.left + t.maskShift.x + i));
    }
    t.w.Write(r.left, y, n, t.needSrc ? t.srow.data() : nullptr, t.w.useMask ? t.mrow.data() : nullptr);
  }
  return true;
}

// A source-and-destination mix between bitmaps of one whole-byte format with
// nothing to translate: the operation works bit by bit, so each row goes eight
// bytes at a time whatever the pixel size.
void MixRows(const Transfer& t, const RECTL& r) {
  const vxeng::RopOp op(static_cast<BYTE>(t.w.rop4));
  const bool needDest = vxeng::RopUsesDest(static_cast<BYTE>(t.w.rop4));
  const size_t bpp = static_cast<size_t>(t.w.dbpp);
  const size_t bytes = static_cast<size_t>(r.right - r.left) * bpp / 8;
  for (LONG y = r.top; y < r.bottom; ++y) {
    BYTE* d = RowOf(t.w.dst, y) + static_cast<size_t>(r.left) * bpp / 8;
    const BYTE* s = RowOf(t.src, y + t.srcShift.y) + static_cast<size_t>(r.left + t.srcShift.x) * bpp / 8;
    size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
      uint64_t sv, dv = 0;
      std::memcpy(&sv, s + i, 8);
      if (needDest) std::memcpy(&dv, d + i, 8);
      const uint64_t v = op.Apply<uint64_t>(0, sv, dv);
      std::memcpy(d + i, &v, 8);
    }
    for (; i < bytes; ++i) d[i] = static_cast<BYTE>(op(0, s[i], d[i]));
  }
}

// Whether a source rectangle moved by `shift` overlaps its target on one surface
// so that rows must be taken from the bottom.
bool Upward(const Transfer& t) {
  return t.needSrc && t.src->pvScan0 == t.w.dst->pvScan0 && t.srcShift.y < 0;
}

// Cuts *r to where, moved by `shift`, it lies on `so`; false when nothing is left.
bool WithinShifted(RECTL* r, const POINTL& shift, const SURFOBJ* so) {
  RECTL on{r->left + shift.x, r->top + shift.y, r->right + shift.x, r->bottom + shift.y};
  if (!vxeng::Intersect(on, Bounds(so), &on)) return false;
  *r = RECTL{on.left - shift.x, on.top - shift.y, on.right - shift.x, on.bottom - shift.y};
  return true;
}

bool Fail(DWORD error) {
  SetLastError(error);
  return false;
}

}  // namespace

namespace vxeng {

// RowWriter::Write: each pixel through the raster operation of its mask bit.
// Whole-byte depths take straight loops (WholeBytes); 1 and 4 bits go pixel
// by pixel.
void RowWriter::Write(LONG x, LONG y, LONG n, const ULONG* src, const BYTE* mask) const {
  BYTE* row = RowOf(dst, y);
  const BYTE fg = static_cast<BYTE>(rop4), bg = useMask ? static_cast<BYTE>(rop4 >> 8) : fg;
  const ULONG* patRow = solid ? nullptr : cells->data() + static_cast<size_t>(Mod(y - patOrg.y, patH)) * patW;
  switch (dbpp) {
    case 8: return WholeBytes<1>(row, x, n, src, mask, patRow);
    case 16: return WholeBytes<2>(row, x, n, src, mask, patRow);
    case 24: return WholeBytes<3>(row, x, n, src, mask, patRow);
    case 32: return WholeBytes<4>(row, x, n, src, mask, patRow);
    default: break;
  }
  const RopOp fore(fg), back(bg);
  const bool needDest = RopUsesDest(fg) || RopUsesDest(bg);
  const ULONG keep = FormatMask(dbpp);
  for (LONG i = 0; i < n; ++i) {
    const LONG px = x + i;
    const RopOp& op = mask && !mask[i] ? back : fore;
    const ULONG p = solid ? solidColor : patRow[Mod(px - patOrg.x, patW)];
    const ULONG d = needDest ? GetPixel(row, dbpp, px) : 0;
    PutPixel(row, dbpp, px, op(p, src ? src[i] : 0, d) & keep);
  }
}

// RowWriter::WholeBytes: n pixels of B bytes each from x. A plain source copy
// and a solid pattern copy store their values; every other operation runs the
// prepared truth tables, the pattern walked cell by cell.
template <int B>
void RowWriter::WholeBytes(BYTE* row, LONG x, LONG n, const ULONG* src, const BYTE* mask, const ULONG* patRow) const {
  const BYTE fg = static_cast<BYTE>(rop4), bg = useMask ? static_cast<BYTE>(rop4 >> 8) : fg;
  constexpr ULONG keep = B == 4 ? 0xFFFFFFFFu : (1u << (8 * B)) - 1;
  BYTE* out = row + static_cast<size_t>(x) * B;
  auto load = [](const BYTE* q) {
    ULONG v = q[0];
    if constexpr (B > 1) v |= static_cast<ULONG>(q[1]) << 8;
    if constexpr (B > 2) v |= static_cast<ULONG>(q[2]) << 16;
    if constexpr (B > 3) v |= static_cast<ULONG>(q[3]) << 24;
    return v;
  };
  auto store = [](BYTE* q, ULONG v) {
    q[0] = static_cast<BYTE>(v);
    if constexpr (B > 1) q[1] = static_cast<BYTE>(v >> 8);
    if constexpr (B > 2) q[2] = static_cast<BYTE>(v >> 16);
    if constexpr (B > 3) q[3] = static_cast<BYTE>(v >> 24);
  };
  const bool oneOp = !mask || fg == bg;
  if (oneOp && fg == 0xCC && src) {
    for (LONG i = 0; i < n; ++i, out += B) store(out, src[i] & keep);
    return;
  }
  if (oneOp && fg == 0xF0 && solid) {
    const ULONG v = solidColor & keep;
    for (LONG i = 0; i < n; ++i, out += B) store(out, v);
    return;
  }
  const RopOp fore(fg), back(bg);
  const bool needDest = RopUsesDest(fg) || RopUsesDest(bg);
  LONG cell = solid ? 0 : Mod(x - patOrg.x, patW);
  for (LONG i = 0; i < n; ++i, out += B) {
    ULONG p = solidColor;
    if (!solid) {
      p = patRow[cell];
      if (++cell == patW) cell = 0;
    }
    const RopOp& op = mask && !mask[i] ? back : fore;
    store(out, op(p, src ? src[i] : 0, needDest ? load(out) : 0) & keep);
  }
}

}  // namespace vxeng

namespace {

// The transfer: entry checks, the operands the operation uses, then each
// rectangle by the shortest road that fits. `fill`, when given, is the
// pattern's solid value instead of a brush's.
BOOL Blt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, const RECTL* prclTrg,
         const POINTL* pptlSrc, const POINTL* pptlMask, BRUSHOBJ* pbo, const POINTL* pptlBrush, ROP4 rop4,
         const ULONG* fill) {
  if (psoTrg && psoTrg->iType != STYPE_BITMAP && !psoTrg->pvScan0 && prclTrg)
    return vxeng::DrawOnDevice(psoTrg, *prclTrg, pco, [&](SURFOBJ* bitmap, const RECTL& r, const POINTL& o) {
      const POINTL brush{(pptlBrush ? pptlBrush->x : 0) - o.x, (pptlBrush ? pptlBrush->y : 0) - o.y};
      return Blt(bitmap, psoSrc, psoMask, nullptr, pxlo, &r, pptlSrc, pptlMask, pbo, &brush, rop4, fill);
    });
  if (!vxeng::HasPixels(psoTrg) || !prclTrg) return Fail(ERROR_INVALID_PARAMETER);
  Transfer t;
  t.w.dst = psoTrg;
  t.w.dbpp = BitsPerPixel(psoTrg->iBitmapFormat);
  t.w.rop4 = rop4 & 0xFFFF;
  const BYTE fg = static_cast<BYTE>(rop4), bg = static_cast<BYTE>(rop4 >> 8);
  // A mask matters only where the two operations differ; without one the
  // foreground operation holds everywhere.
  t.w.useMask = fg != bg && psoMask;
  t.needSrc = vxeng::RopUsesSource(fg) || (t.w.useMask && vxeng::RopUsesSource(bg));
  const bool needPat = vxeng::RopUsesPattern(fg) || (t.w.useMask && vxeng::RopUsesPattern(bg));
  if (t.needSrc && (!vxeng::HasPixels(psoSrc) || !pptlSrc)) return Fail(ERROR_INVALID_PARAMETER);
  if (t.w.useMask && (!vxeng::HasPixels(psoMask) || psoMask->iBitmapFormat != BMF_1BPP))
    return Fail(ERROR_INVALID_PARAMETER);
  if (needPat && fill) {
    t.w.solid = true;
    t.w.solidColor = *fill;
  } else if (needPat && !vxeng::SetPattern(&t.w, pbo, pptlBrush)) {
    return FALSE;
  }

  const RECTL trg = Normalized(*prclTrg);
  if (t.needSrc) {
    t.src = psoSrc;
    t.sbpp = BitsPerPixel(psoSrc->iBitmapFormat);
    t.srcShift = POINTL{pptlSrc->x - trg.left, pptlSrc->y - trg.top};
    if (!t.xl.Init(pxlo, t.sbpp, t.w.dbpp)) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
  if (t.w.useMask) {
    t.mask = psoMask;
    const POINTL m = pptlMask ? *pptlMask : POINTL{0, 0};
    t.maskShift = POINTL{m.x - trg.left, m.y - trg.top};
  }

  RECTL all;
  std::vector<RECTL> rects;
  if (!vxeng::Intersect(trg, Bounds(psoTrg), &all)) return TRUE;
  if (!vxeng::ClipRects(pco, all, &rects)) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  const bool upward = Upward(t);
  // On one surface, rectangles whose source lies below (or to the right of)
  // their target go first, so no source is overwritten before it is read.
  if (t.needSrc && psoSrc->pvScan0 == psoTrg->pvScan0) vxeng::SortRects(&rects, t.srcShift.y < 0, t.srcShift.x < 0);

  const bool plainCopy = t.needSrc && !t.w.useMask && fg == 0xCC;
  const bool sameFormat = plainCopy && t.xl.trivial() && t.sbpp == t.w.dbpp && t.sbpp >= 8;
  const bool convert = plainCopy && !sameFormat && t.sbpp >= 16 && t.w.dbpp >= 16 && psoSrc != psoTrg &&
                       t.xl.dst().mode != PAL_RGB && (!pxlo || pxlo->iSrcType != PAL_RGB) &&
                       (!pxlo || !(pxlo->flXlate & XO_TABLE)) && PixmanFits(psoSrc) && PixmanFits(psoTrg) &&
                       t.xl.dst().mode != PAL_BITFIELDS && (!pxlo || pxlo->iSrcType != PAL_BITFIELDS);
  const bool solidFill = needPat && !t.needSrc && !t.w.useMask && fg == 0xF0 && t.w.solid;
  // Another surface, so no row is read after it was written.
  const bool mix = t.needSrc && !needPat && !t.w.useMask && t.xl.trivial() && t.sbpp == t.w.dbpp && t.sbpp >= 8 &&
                   psoSrc->pvScan0 != psoTrg->pvScan0;
  for (RECTL r : rects) {
    if (t.needSrc && !WithinShifted(&r, t.srcShift, psoSrc)) continue;
    if (t.w.useMask && !WithinShifted(&r, t.maskShift, psoMask)) continue;
    if (sameFormat) {
      MoveRows(t, r, upward);
    } else if (mix) {
      MixRows(t, r);
    } else if (solidFill && PixmanFits(psoTrg) && t.w.dbpp != 24) {
      PixmanView d;
      if (!MakeView(psoTrg, &d)) return Fail(ERROR_NOT_ENOUGH_MEMORY);
      const LONG top = std::min(d.MemRow(r.top), d.MemRow(r.bottom - 1));
      pixman_fill(static_cast<uint32_t*>(psoTrg->pvBits), std::abs(psoTrg->lDelta) / 4, t.w.dbpp, r.left, top,
                  r.right - r.left, r.bottom - r.top, t.w.solidColor & vxeng::FormatMask(t.w.dbpp));
    } else if (convert) {
      if (!ConvertRows(t, r)) return Fail(ERROR_NOT_ENOUGH_MEMORY);
    } else if (!RopRows(t, r, upward)) {
      return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
  }
  return TRUE;
}

}  // namespace

// EngBitBlt.
BOOL EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclTrg,
               POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4) {
  return Blt(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush, rop4, nullptr);
}

// EngCopyBits: a source copy.
BOOL EngCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest, POINTL* pptlSrc) {
  return EngBitBlt(psoDest, psoSrc, nullptr, pco, pxlo, prclDest, pptlSrc, nullptr, nullptr, nullptr, 0xCCCC);
}

// EngEraseSurface: a solid fill of the surface's own value.
BOOL EngEraseSurface(SURFOBJ* pso, RECTL* prcl, ULONG iColor) {
  if (!vxeng::HasPixels(pso)) return Fail(ERROR_INVALID_PARAMETER);
  const RECTL all = prcl ? *prcl : Bounds(pso);
  const ULONG value = iColor & vxeng::FormatMask(BitsPerPixel(pso->iBitmapFormat));
  return Blt(pso, nullptr, nullptr, nullptr, nullptr, &all, nullptr, nullptr, nullptr, nullptr, 0xF0F0, &value);
}
