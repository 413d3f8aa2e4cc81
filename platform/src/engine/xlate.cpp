// Colour translation: XLATEOBJs the engine makes from two palettes, and the
// translators a transfer builds from any XLATEOBJ.
//
// Colours inside the engine are blue-low (0x00RRGGBB), as a 24-bit pixel and an
// indexed palette's entries hold them. A side without a palette reads by its
// format: 16 bits as 5-5-5, 24 and 32 bits blue-low, indexed formats as a grey
// ramp of their depth (black and white for one bit).
#include <algorithm>
#include <mutex>
#include <new>
#include <set>

#include "engine-internal.h"
#include "platform/base.h"

namespace {

struct Xlate {
  XLATEOBJ xo{};
  std::vector<ULONG> table;
  vxeng::ColorSide src, dst;
};

std::mutex g_lock;
std::set<const XLATEOBJ*> g_xlates;  // the engine's own, found by address
ULONG g_uniq = 0;

// The engine's record of a translation, or null for one made elsewhere.
const Xlate* Own(const XLATEOBJ* pxlo) {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_xlates.count(pxlo) ? reinterpret_cast<const Xlate*>(pxlo) : nullptr;
}

ULONG SwapRB(ULONG c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

// The value of field `mask` of v scaled to 8 bits.
ULONG FieldTo8(ULONG v, ULONG mask) {
  if (!mask) return 0;
  const int shift = __builtin_ctz(mask);
  const ULONG max = mask >> shift;
  return ((v & mask) >> shift) * 255 / max;
}

ULONG FieldFrom8(ULONG c, ULONG mask) {
  if (!mask) return 0;
  const int shift = __builtin_ctz(mask);
  const ULONG max = mask >> shift;
  return ((c * max + 127) / 255) << shift;
}

// A side read from an engine palette (null: by format).
bool SideOf(HPALETTE hpal, vxeng::ColorSide* side) {
  if (!hpal) return true;
  ULONG mode = 0;
  const ULONG count = EngQueryPalette(hpal, &mode, 0, nullptr);
  if (!mode) return false;
  side->mode = mode;
  const size_t n = mode == PAL_INDEXED ? count : mode == PAL_BITFIELDS ? 3 : 0;
  if (!n) return true;
  if (VxEngAllocFails()) return false;
  try {
    side->colors.resize(n);
  } catch (...) {
    return false;
  }
  EngQueryPalette(hpal, nullptr, static_cast<ULONG>(n), side->colors.data());
  return true;
}

}  // namespace

namespace vxeng {

ULONG ColorSide::ToBgr(ULONG v) const {
  switch (mode) {
    case PAL_INDEXED: return v < colors.size() ? colors[v] & 0xFFFFFF : 0;
    case PAL_RGB: return SwapRB(v) & 0xFFFFFF;
    case PAL_BGR: return v & 0xFFFFFF;
    case PAL_BITFIELDS:
      return (FieldTo8(v, colors[0]) << 16) | (FieldTo8(v, colors[1]) << 8) | FieldTo8(v, colors[2]);
    default: break;
  }
  if (bpp == 16) return (FieldTo8(v, 0x7C00) << 16) | (FieldTo8(v, 0x03E0) << 8) | FieldTo8(v, 0x001F);
  if (bpp >= 24) return v & 0xFFFFFF;
  const ULONG levels = (1u << bpp) - 1;
  const ULONG g = (v & levels) * 255 / levels;
  return g * 0x10101;
}

ULONG ColorSide::FromBgr(ULONG c) const {
  const ULONG r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
  switch (mode) {
    case PAL_INDEXED: {
      ULONG best = 0, bestDist = 0xFFFFFFFF;
      for (ULONG i = 0; i < colors.size(); ++i) {
        const int dr = static_cast<int>((colors[i] >> 16) & 0xFF) - static_cast<int>(r);
        const int dg = static_cast<int>((colors[i] >> 8) & 0xFF) - static_cast<int>(g);
        const int db = static_cast<int>(colors[i] & 0xFF) - static_cast<int>(b);
        const ULONG d = static_cast<ULONG>(dr * dr + dg * dg + db * db);
        if (d < bestDist) {
          bestDist = d;
          best = i;
        }
      }
      return best;
    }
    case PAL_RGB: return SwapRB(c);
    case PAL_BGR: return c & 0xFFFFFF;
    case PAL_BITFIELDS: return FieldFrom8(r, colors[0]) | FieldFrom8(g, colors[1]) | FieldFrom8(b, colors[2]);
    default: break;
  }
  if (bpp == 16) return FieldFrom8(r, 0x7C00) | FieldFrom8(g, 0x03E0) | FieldFrom8(b, 0x001F);
  if (bpp >= 24) return c & 0xFFFFFF;
  const ULONG levels = (1u << bpp) - 1;
  const ULONG grey = GreyOf(c);
  return (grey * levels + 127) / 255;
}

// Translator::Init: the engine's own translation brings both palettes; another
// XLATEOBJ gives its table and its sides' modes.
bool Translator::Init(XLATEOBJ* pxlo, int srcBpp, int dstBpp) {
  src_ = ColorSide{};
  dst_ = ColorSide{};
  src_.bpp = srcBpp;
  dst_.bpp = dstBpp;
  dstMask_ = FormatMask(dstBpp);
  table_.clear();
  xlo_ = pxlo;
  const Xlate* own = Own(pxlo);
  try {
    if (own) {
      src_.mode = own->src.mode;
      src_.colors = own->src.colors;
      dst_.mode = own->dst.mode;
      dst_.colors = own->dst.colors;
    } else if (pxlo) {
      src_.mode = pxlo->iSrcType;
      dst_.mode = pxlo->iDstType;
      if (src_.mode == PAL_INDEXED || src_.mode == PAL_BITFIELDS) src_.mode = 0;  // no entries known
      if (dst_.mode == PAL_INDEXED || dst_.mode == PAL_BITFIELDS) dst_.mode = 0;
    }
    // Without a translation, values pass unchanged between formats that hold
    // colours alike (one depth, or 24 and 32 bits); others convert by format.
    const bool alike = srcBpp == dstBpp || (srcBpp >= 24 && dstBpp >= 24);
    trivial_ = (!pxlo || (pxlo->flXlate & XO_TRIVIAL)) && alike;
    if (trivial_) return true;
    if (srcBpp <= 8) {
      const ULONG n = 1u << srcBpp;
      if (VxEngAllocFails()) return false;
      table_.resize(n);
      tableMask_ = n - 1;
      // The engine's own translation is rebuilt from its palettes for the
      // destination's real depth (its table names 24-bit colours for a side
      // without a palette).
      const bool useTable = pxlo && !own && (pxlo->flXlate & XO_TABLE) && pxlo->pulXlate;
      for (ULONG i = 0; i < n; ++i) {
        if (useTable)
          table_[i] = (i < pxlo->cEntries ? pxlo->pulXlate[i] : 0) & dstMask_;
        else
          table_[i] = dst_.FromBgr(src_.ToBgr(i)) & dstMask_;
      }
    }
    return true;
  } catch (...) {
    return false;
  }
}

ULONG Translator::Convert(ULONG v) const { return dst_.FromBgr(src_.ToBgr(v)) & dstMask_; }

ULONG Translator::SourceBgr(ULONG v) const {
  // An indexed source without a known palette reads as the colour its
  // translation names.
  if (src_.bpp <= 8 && src_.mode != PAL_INDEXED) return dst_.ToBgr((*this)(v));
  return src_.ToBgr(v);
}

}  // namespace vxeng

// VxEngCreateXlate.
XLATEOBJ* VxEngCreateXlate(HPALETTE hpalSrc, HPALETTE hpalDst) {
  Xlate* x = VxEngAllocFails() ? nullptr : new (std::nothrow) Xlate;
  if (!x) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (!SideOf(hpalSrc, &x->src) || !SideOf(hpalDst, &x->dst)) {
    delete x;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  XLATEOBJ& xo = x->xo;
  xo.iSrcType = static_cast<USHORT>(x->src.mode);
  xo.iDstType = static_cast<USHORT>(x->dst.mode);
  const bool same = x->src.mode == x->dst.mode && x->src.colors == x->dst.colors;
  try {
    if (x->src.mode == PAL_INDEXED) {
      if (VxEngAllocFails()) throw std::bad_alloc();
      x->table.resize(x->src.colors.size());
      for (size_t i = 0; i < x->table.size(); ++i) x->table[i] = x->dst.FromBgr(x->src.colors[i]);
      xo.cEntries = static_cast<ULONG>(x->table.size());
      xo.pulXlate = x->table.data();
      xo.flXlate = XO_TABLE;
    }
    if (same && x->src.mode) xo.flXlate |= XO_TRIVIAL;
    if (x->dst.mode == PAL_INDEXED && x->dst.colors.size() == 2) xo.flXlate |= XO_TO_MONO;
    std::lock_guard<std::mutex> lock(g_lock);
    xo.iUniq = ++g_uniq;
    g_xlates.insert(&x->xo);
  } catch (...) {
    delete x;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return &x->xo;
}

// VxEngDeleteXlate: only the engine's own.
void VxEngDeleteXlate(XLATEOBJ* pxlo) {
  {
    std::lock_guard<std::mutex> lock(g_lock);
    if (!g_xlates.erase(pxlo)) return;
  }
  delete reinterpret_cast<Xlate*>(pxlo);
}

// XLATEOBJ_iXlate: indexed sources through the table, direct colours through
// both sides' formats.
ULONG XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG iColor) {
  if (!pxlo || (pxlo->flXlate & XO_TRIVIAL)) return iColor;
  if ((pxlo->flXlate & XO_TABLE) && pxlo->pulXlate) return iColor < pxlo->cEntries ? pxlo->pulXlate[iColor] : 0;
  const Xlate* own = Own(pxlo);
  vxeng::ColorSide src, dst;
  if (own) {
    src.mode = own->src.mode;
    dst.mode = own->dst.mode;
    if (src.mode == PAL_BITFIELDS) src.colors = own->src.colors;
    if (dst.mode != PAL_BGR && dst.mode != PAL_RGB && dst.mode) {
      try {
        dst.colors = own->dst.colors;
      } catch (...) {
        return 0;
      }
    }
  } else {
    src.mode = pxlo->iSrcType == PAL_RGB || pxlo->iSrcType == PAL_BGR ? pxlo->iSrcType : PAL_BGR;
    dst.mode = pxlo->iDstType == PAL_RGB || pxlo->iDstType == PAL_BGR ? pxlo->iDstType : PAL_BGR;
  }
  return dst.FromBgr(src.ToBgr(iColor));
}

// XLATEOBJ_cGetPalette.
ULONG XLATEOBJ_cGetPalette(XLATEOBJ* pxlo, ULONG iPal, ULONG cPal, ULONG* pPal) {
  const Xlate* own = Own(pxlo);
  if (!own || (iPal != XO_SRCPALETTE && iPal != XO_DESTPALETTE && iPal != XO_DESTDCPALETTE)) return 0;
  const vxeng::ColorSide& side = iPal == XO_SRCPALETTE ? own->src : own->dst;
  if (side.mode != PAL_INDEXED) return 0;
  const ULONG n = std::min<ULONG>(cPal, static_cast<ULONG>(side.colors.size()));
  if (!pPal) return static_cast<ULONG>(side.colors.size());
  std::copy(side.colors.begin(), side.colors.begin() + n, pPal);
  return n;
}
