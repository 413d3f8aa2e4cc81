// The engine's own text drawing: the glyph bits of a string gathered into one
// 1-bit mask, then written through the mask by the bit-block transfer, so
// clipping, raster operations and surfaces drawn through their driver behave as
// for any other drawing.
#include <algorithm>
#include <new>

#include "font-internal.h"
#include "platform/base.h"

namespace {

// The raster operation of a mix code (R2_*) on pattern and destination.
BYTE RopOfMix(ULONG rop2) {
  const ULONG table = (rop2 - 1) & 0x0F;  // bit (pattern * 2 + destination)
  BYTE rop3 = 0;
  for (int i = 0; i < 8; ++i) {
    const int p = (i >> 2) & 1, d = i & 1;
    if (table & (1u << (p * 2 + d))) rop3 = static_cast<BYTE>(rop3 | (1u << i));
  }
  return rop3;
}

bool Empty(const RECTL& r) { return r.left >= r.right || r.top >= r.bottom; }

// A 1-bit mask of the string's glyphs over `area` (device pixels), in a bitmap
// of the engine's. Null when no glyph falls inside the area, or on failure
// (with *failed set and the last error).
HSURF GlyphMask(STROBJ* pstro, const RECTL& area, RECTL* bounds, bool* failed) {
  *failed = false;
  std::lock_guard<std::mutex> lock(vxeng::FontLock());
  vxeng::String* s = vxeng::StringOf(pstro);
  if (!s) {
    SetLastError(ERROR_INVALID_PARAMETER);
    *failed = true;
    return nullptr;
  }
  struct Placed {
    RECTL r;
    const GLYPHBITS* gb;
  };
  std::vector<Placed> glyphs;
  RECTL all{0, 0, 0, 0};
  try {
    for (const GLYPHPOS& p : s->pos) {
      vxeng::GlyphEntry* g = vxeng::GlyphOf(s->font, p.hg, FO_GLYPHBITS);
      if (!g) {
        *failed = true;
        return nullptr;
      }
      const GLYPHBITS* gb = g->data[FO_GLYPHBITS].gdf.pgb;
      const RECTL r{p.ptl.x + gb->ptlOrigin.x, p.ptl.y + gb->ptlOrigin.y, p.ptl.x + gb->ptlOrigin.x + gb->sizlBitmap.cx,
                    p.ptl.y + gb->ptlOrigin.y + gb->sizlBitmap.cy};
      RECTL in;
      if (!vxeng::Intersect(r, area, &in)) continue;
      all = glyphs.empty() ? in
                           : RECTL{std::min(all.left, in.left), std::min(all.top, in.top), std::max(all.right, in.right),
                                   std::max(all.bottom, in.bottom)};
      glyphs.push_back(Placed{r, gb});
    }
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    *failed = true;
    return nullptr;
  }
  if (glyphs.empty()) return nullptr;
  HSURF mask = reinterpret_cast<HSURF>(
      EngCreateBitmap(SIZEL{all.right - all.left, all.bottom - all.top}, 0, BMF_1BPP, BMF_TOPDOWN, nullptr));
  SURFOBJ* so = mask ? EngLockSurface(mask) : nullptr;
  if (!so) {
    if (mask) EngDeleteSurface(mask);
    *failed = true;
    return nullptr;
  }
  for (const Placed& g : glyphs) {
    RECTL in;
    vxeng::Intersect(g.r, all, &in);
    const size_t rowBytes = (static_cast<size_t>(g.gb->sizlBitmap.cx) + 7) / 8;
    for (LONG y = in.top; y < in.bottom; ++y) {
      const BYTE* src = g.gb->aj + static_cast<size_t>(y - g.r.top) * rowBytes;
      BYTE* dst = vxeng::RowOf(so, y - all.top);
      for (LONG x = in.left; x < in.right; ++x)
        if (vxeng::GetPixel(src, 1, x - g.r.left)) vxeng::PutPixel(dst, 1, x - all.left, 1);
    }
  }
  EngUnlockSurface(so);
  *bounds = all;
  return mask;
}

}  // namespace

// EngTextOut: the opaque rectangle, the glyphs through their mask, then the
// underline and strike-out rectangles.
BOOL EngTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) {
  (void)pfo;  // the string carries its font
  if (!pso || !pstro || !pboFore) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  POINTL org = pptlOrg ? *pptlOrg : POINTL{0, 0};
  if (prclOpaque && pboOpaque && !Empty(vxeng::Normalized(*prclOpaque))) {
    RECTL r = vxeng::Normalized(*prclOpaque);
    if (!EngBitBlt(pso, nullptr, nullptr, pco, nullptr, &r, nullptr, nullptr, pboOpaque, &org, 0xF0F0)) return FALSE;
  }
  const BYTE fore = RopOfMix(mix & 0xFF);
  RECTL area = vxeng::Bounds(pso);
  if (pco && pco->iDComplexity != DC_TRIVIAL && !vxeng::Intersect(area, pco->rclBounds, &area)) area = RECTL{};
  if (!Empty(area)) {
    RECTL bounds{};
    bool failed = false;
    HSURF mask = GlyphMask(pstro, area, &bounds, &failed);
    if (failed) return FALSE;
    if (mask) {
      SURFOBJ* mso = EngLockSurface(mask);
      POINTL at{0, 0};
      const BOOL ok = mso && EngBitBlt(pso, nullptr, mso, pco, nullptr, &bounds, nullptr, &at, pboFore, &org,
                                       0xAA00 | fore);
      if (mso) EngUnlockSurface(mso);
      EngDeleteSurface(mask);
      if (!ok) return FALSE;
    }
  }
  for (RECTL* r = prclExtra; r && !Empty(*r); ++r) {
    RECTL fill = *r;
    if (!EngBitBlt(pso, nullptr, nullptr, pco, nullptr, &fill, nullptr, nullptr, pboFore, &org,
                   static_cast<ROP4>(fore) << 8 | fore))
      return FALSE;
  }
  return TRUE;
}
