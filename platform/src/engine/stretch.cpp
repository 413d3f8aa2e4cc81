// Stretched transfers: EngStretchBlt and EngStretchBltROP.
//
// Each destination pixel takes the source pixel under its centre
// (COLORONCOLOR, BLACKONWHITE, WHITEONBLACK) or the average of the source
// pixels it covers (HALFTONE, dithered to black and white on a one-bit
// destination); the result then goes through the raster-operation loop with the
// pattern, the destination and the stretched mask. A mirrored destination or
// source flips the picture. Source and mask reads stay inside their bitmaps.
#include <algorithm>

#include "engine-internal.h"
#include "platform/base.h"

namespace {

using vxeng::BitsPerPixel;
using vxeng::GetPixel;
using vxeng::Normalized;
using vxeng::RowOf;

// Ordered-dither thresholds, 0 to 63.
constexpr BYTE kBayer[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                               {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
                               {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
                               {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};

LONG Clamp(LONG v, LONG size) { return std::clamp<LONG>(v, 0, size - 1); }

// The source span [first, last) under destination cell i of n, over a source of
// `len` pixels from `start`, read backwards when mirrored.
struct Span {
  LONG first, last, centre;
};
Span SpanOf(LONG i, LONG n, LONG start, LONG len, bool mirror) {
  const int64_t k = mirror ? n - 1 - i : i;
  const LONG first = static_cast<LONG>(k * len / n);
  const LONG last = std::max(first + 1, static_cast<LONG>((k + 1) * len / n));
  const LONG centre = static_cast<LONG>((2 * k + 1) * len / (2 * static_cast<int64_t>(n)));
  return Span{start + first, start + last, start + centre};
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

}  // namespace

// EngStretchBltROP: entry checks, the maps from destination to source, then
// each clipped rectangle row by row.
BOOL EngStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                      COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                      ULONG iMode, BRUSHOBJ* pbo, ROP4 rop4) {
  if (psoDest && psoDest->iType != STYPE_BITMAP && !psoDest->pvScan0 && prclDest)
    return vxeng::DrawOnDevice(psoDest, *prclDest, pco, [&](SURFOBJ* bitmap, const RECTL& r, const POINTL& o) {
      POINTL ht{(pptlHTOrg ? pptlHTOrg->x : 0) - o.x, (pptlHTOrg ? pptlHTOrg->y : 0) - o.y};
      RECTL d = r;
      return EngStretchBltROP(bitmap, psoSrc, psoMask, nullptr, pxlo, pca, &ht, &d, prclSrc, pptlMask, iMode, pbo,
                              rop4);
    });
  if (!vxeng::HasPixels(psoDest) || !vxeng::HasPixels(psoSrc) || !prclDest || !prclSrc || iMode < BLACKONWHITE ||
      iMode > MAXSTRETCHBLTMODE)
    return Fail(ERROR_INVALID_PARAMETER);
  vxeng::RowWriter w;
  w.dst = psoDest;
  w.dbpp = BitsPerPixel(psoDest->iBitmapFormat);
  w.rop4 = rop4 & 0xFFFF;
  const BYTE fg = static_cast<BYTE>(rop4), bg = static_cast<BYTE>(rop4 >> 8);
  w.useMask = fg != bg && psoMask;
  if (w.useMask && (!vxeng::HasPixels(psoMask) || psoMask->iBitmapFormat != BMF_1BPP))
    return Fail(ERROR_INVALID_PARAMETER);
  const bool needPat = vxeng::RopUsesPattern(fg) || (w.useMask && vxeng::RopUsesPattern(bg));
  if (needPat && !vxeng::SetPattern(&w, pbo, pptlHTOrg)) return FALSE;
  const bool needSrc = vxeng::RopUsesSource(fg) || (w.useMask && vxeng::RopUsesSource(bg));

  const RECTL D = Normalized(*prclDest), S = Normalized(*prclSrc);
  const bool mirrorX = (prclDest->right < prclDest->left) != (prclSrc->right < prclSrc->left);
  const bool mirrorY = (prclDest->bottom < prclDest->top) != (prclSrc->bottom < prclSrc->top);
  const LONG dw = D.right - D.left, dh = D.bottom - D.top, sw = S.right - S.left, sh = S.bottom - S.top;
  if (!dw || !dh || !sw || !sh) return TRUE;

  const int sbpp = BitsPerPixel(psoSrc->iBitmapFormat);
  const LONG srcW = psoSrc->sizlBitmap.cx, srcH = psoSrc->sizlBitmap.cy;
  const POINTL maskPt = pptlMask ? *pptlMask : POINTL{0, 0};
  const POINTL htOrg = pptlHTOrg ? *pptlHTOrg : POINTL{0, 0};
  const bool halftone = iMode == HALFTONE;
  vxeng::Translator xl;
  RECTL all;
  std::vector<RECTL> rects;
  std::vector<Span> cols;
  std::vector<ULONG> srow;
  std::vector<BYTE> mrow;
  if (!vxeng::Intersect(D, vxeng::Bounds(psoDest), &all)) return TRUE;
  if (!xl.Init(pxlo, sbpp, w.dbpp) || !vxeng::ClipRects(pco, all, &rects)) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  try {
    if (VxEngAllocFails()) throw std::bad_alloc();
    cols.resize(static_cast<size_t>(all.right - all.left));
    srow.resize(cols.size());
    mrow.resize(cols.size());
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
  for (LONG x = all.left; x < all.right; ++x) cols[x - all.left] = SpanOf(x - D.left, dw, S.left, sw, mirrorX);
  const ULONG black = halftone ? xl.dst().FromBgr(0) : 0, white = halftone ? xl.dst().FromBgr(0xFFFFFF) : 0;

  for (const RECTL& r : rects) {
    for (LONG y = r.top; y < r.bottom; ++y) {
      const Span rows = SpanOf(y - D.top, dh, S.top, sh, mirrorY);
      // The mask and source rows under the centres of this row's cells.
      const BYTE* mr =
          w.useMask ? RowOf(psoMask, Clamp(maskPt.y + rows.centre - S.top, psoMask->sizlBitmap.cy)) : nullptr;
      const BYTE* sr = RowOf(psoSrc, Clamp(rows.centre, srcH));
      for (LONG x = r.left; x < r.right; ++x) {
        const Span& c = cols[x - all.left];
        const size_t i = static_cast<size_t>(x - r.left);
        if (w.useMask)
          mrow[i] = static_cast<BYTE>(GetPixel(mr, 1, Clamp(maskPt.x + c.centre - S.left, psoMask->sizlBitmap.cx)));
        if (!needSrc) continue;
        if (!halftone) {
          srow[i] = xl(GetPixel(sr, sbpp, Clamp(c.centre, srcW)));
          continue;
        }
        ULONG sum[3] = {0, 0, 0}, count = 0;
        for (LONG sy = rows.first; sy < rows.last; ++sy) {
          const BYTE* row = RowOf(psoSrc, Clamp(sy, srcH));
          for (LONG sx = c.first; sx < c.last; ++sx, ++count) {
            const ULONG bgr = xl.SourceBgr(GetPixel(row, sbpp, Clamp(sx, srcW)));
            sum[0] += bgr & 0xFF;
            sum[1] += (bgr >> 8) & 0xFF;
            sum[2] += bgr >> 16;
          }
        }
        const ULONG avg = ((sum[2] / count) << 16) | ((sum[1] / count) << 8) | (sum[0] / count);
        if (w.dbpp == 1) {
          const ULONG grey = vxeng::GreyOf(avg);
          const BYTE level = kBayer[(y - htOrg.y) & 7][(x - htOrg.x) & 7];
          srow[i] = grey * 64 / 255 > level ? white : black;
        } else {
          srow[i] = xl.dst().FromBgr(avg) & vxeng::FormatMask(w.dbpp);
        }
      }
      w.Write(r.left, y, r.right - r.left, needSrc ? srow.data() : nullptr, w.useMask ? mrow.data() : nullptr);
    }
  }
  return TRUE;
}

// EngStretchBlt: a source copy; with a mask, the destination stays where the
// mask is 0.
BOOL EngStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                   COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                   ULONG iMode) {
  return EngStretchBltROP(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask, iMode,
                          nullptr, psoMask ? 0xAACC : 0xCCCC);
}
