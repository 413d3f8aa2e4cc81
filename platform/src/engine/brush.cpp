// Brushes the engine makes: a solid colour, a hatch, or a pattern copied at
// creation and already translated to the destination's format. Pattern and
// hatch brushes also keep what a driver's DrvRealizeBrush reads: the pattern
// in its own format (top row first) and a translation of its values, and the
// realisation the driver built, for the surface it was built for.
//
// Invariant: `realized` (when set) is pbo->pvRbrush and was built for
// `realizedFor`; `pending` is the block of the realisation under way.
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <set>

#include "engine-internal.h"
#include "platform/base.h"

namespace {

struct Brush {
  BRUSHOBJ bo{};
  LONG w = 0, h = 0;
  std::vector<ULONG> cells;  // w x h values, top row first
  // for the driver
  ULONG hatch = HS_DDI_MAX;     // DrvRealizeBrush's iHatch
  HSURF patternSurface = nullptr;
  SURFOBJ* pattern = nullptr;   // locked while the brush lives
  XLATEOBJ xlo{};
  std::vector<ULONG> entries;   // xlo's table
  SURFOBJ* target = nullptr;
  const SURFOBJ* realizedFor = nullptr;
  void* realized = nullptr;
  void* pending = nullptr;
  bool realizing = false;

  ~Brush() {
    std::free(realized);
    std::free(pending);
    if (pattern) EngUnlockSurface(pattern);
    if (patternSurface) EngDeleteSurface(patternSurface);
  }
};

// The six hatches, 8 x 8, one byte a row, the leftmost pixel in the high bit.
constexpr BYTE kHatches[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},  // horizontal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // down to the right
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // up to the right
    {0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08},  // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
};

// The brush's own top-down copy of a pattern; false when out of memory.
bool KeepPattern(Brush* b, const SURFOBJ* pattern) {
  const SIZEL size = pattern->sizlBitmap;
  HBITMAP copy = EngCreateBitmap(size, 0, pattern->iBitmapFormat, BMF_TOPDOWN, nullptr);
  if (!copy) return false;
  b->patternSurface = reinterpret_cast<HSURF>(copy);
  b->pattern = EngLockSurface(b->patternSurface);
  if (!b->pattern) return false;
  const size_t row = (static_cast<size_t>(size.cx) * vxeng::BitsPerPixel(pattern->iBitmapFormat) + 7) / 8;
  for (LONG y = 0; y < size.cy; ++y) std::memcpy(vxeng::RowOf(b->pattern, y), vxeng::RowOf(pattern, y), row);
  return true;
}

std::mutex g_lock;
std::set<const BRUSHOBJ*> g_brushes;

// Enters a brush into the table; null (and the brush freed) when out of memory.
BRUSHOBJ* Insert(Brush* b) {
  try {
    std::lock_guard<std::mutex> lock(g_lock);
    g_brushes.insert(&b->bo);
    return &b->bo;
  } catch (...) {
    delete b;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

Brush* NewBrush() {
  Brush* b = VxEngAllocFails() ? nullptr : new (std::nothrow) Brush;
  if (!b) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return b;
}

}  // namespace

namespace vxeng {

bool SetPattern(RowWriter* w, BRUSHOBJ* pbo, const POINTL* org) {
  if (!pbo) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  w->patOrg = org ? *org : POINTL{0, 0};
  if (pbo->iSolidColor != 0xFFFFFFFF) {
    w->solid = true;
    w->solidColor = pbo->iSolidColor;
    return true;
  }
  std::lock_guard<std::mutex> lock(g_lock);
  if (!g_brushes.count(pbo)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const Brush* b = reinterpret_cast<const Brush*>(pbo);
  w->solid = false;
  w->cells = &b->cells;
  w->patW = b->w;
  w->patH = b->h;
  return true;
}

}  // namespace vxeng

// VxEngCreateSolidBrush.
BRUSHOBJ* VxEngCreateSolidBrush(ULONG color) {
  Brush* b = NewBrush();
  if (!b) return nullptr;
  b->bo.iSolidColor = color == 0xFFFFFFFF ? 0xFFFFFF : color;
  return Insert(b);
}

// VxEngCreatePatternBrush: the pattern's pixels through the translation.
BRUSHOBJ* VxEngCreatePatternBrush(SURFOBJ* pattern, XLATEOBJ* pxlo) {
  if (!vxeng::HasPixels(pattern)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const int bpp = vxeng::BitsPerPixel(pattern->iBitmapFormat);
  vxeng::Translator xl;
  Brush* b = NewBrush();
  if (!b) return nullptr;
  try {
    // The translation's destination is the brush's, whose depth the table does
    // not say: values pass through unmasked.
    if (!xl.Init(pxlo, bpp, 32) || VxEngAllocFails()) throw std::bad_alloc();
    b->w = pattern->sizlBitmap.cx;
    b->h = pattern->sizlBitmap.cy;
    b->cells.resize(static_cast<size_t>(b->w) * static_cast<size_t>(b->h));
    for (LONG y = 0; y < b->h; ++y) {
      const BYTE* row = vxeng::RowOf(pattern, y);
      for (LONG x = 0; x < b->w; ++x) b->cells[static_cast<size_t>(y) * b->w + x] = xl(vxeng::GetPixel(row, bpp, x));
    }
    if (!KeepPattern(b, pattern)) throw std::bad_alloc();
    // Indexed patterns: every index through the caller's translation;
    // direct colours: the caller's translation without its table.
    if (bpp <= 8) {
      b->entries.resize(size_t{1} << bpp);
      for (size_t i = 0; i < b->entries.size(); ++i) b->entries[i] = xl(static_cast<ULONG>(i));
      b->xlo.flXlate = XO_TABLE;
      b->xlo.iSrcType = PAL_INDEXED;
      b->xlo.cEntries = static_cast<ULONG>(b->entries.size());
      b->xlo.pulXlate = b->entries.data();
    } else {
      b->xlo.flXlate = pxlo ? pxlo->flXlate & ~static_cast<FLONG>(XO_TABLE) : XO_TRIVIAL;
      b->xlo.iSrcType = pxlo ? pxlo->iSrcType : 0;
    }
    b->xlo.iDstType = pxlo ? pxlo->iDstType : 0;
  } catch (...) {
    delete b;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  b->bo.iSolidColor = 0xFFFFFFFF;
  return Insert(b);
}

// VxEngDeleteBrush: only the engine's own.
void VxEngDeleteBrush(BRUSHOBJ* pbo) {
  {
    std::lock_guard<std::mutex> lock(g_lock);
    if (!g_brushes.erase(pbo)) return;
  }
  delete reinterpret_cast<Brush*>(pbo);
}

// VxEngCreateHatchBrush: the hatch as a one-bit pattern whose 0 is the
// background and 1 the colour.
BRUSHOBJ* VxEngCreateHatchBrush(ULONG iHatch, ULONG color, ULONG background) {
  if (iHatch >= HS_DDI_MAX) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Brush* b = NewBrush();
  if (!b) return nullptr;
  try {
    if (VxEngAllocFails()) throw std::bad_alloc();
    b->w = b->h = 8;
    b->cells.resize(64);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) b->cells[y * 8 + x] = (kHatches[iHatch][y] >> (7 - x)) & 1 ? color : background;
    HBITMAP bits = EngCreateBitmap(SIZEL{8, 8}, 0, BMF_1BPP, BMF_TOPDOWN, nullptr);
    if (!bits) throw std::bad_alloc();
    b->patternSurface = reinterpret_cast<HSURF>(bits);
    b->pattern = EngLockSurface(b->patternSurface);
    if (!b->pattern) throw std::bad_alloc();
    for (int y = 0; y < 8; ++y) *vxeng::RowOf(b->pattern, y) = kHatches[iHatch][y];
    b->entries = {background, color};
  } catch (...) {
    delete b;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  b->hatch = iHatch;
  b->xlo.flXlate = XO_TABLE;
  b->xlo.iSrcType = PAL_INDEXED;
  b->xlo.cEntries = 2;
  b->xlo.pulXlate = b->entries.data();
  b->bo.iSolidColor = 0xFFFFFFFF;
  return Insert(b);
}

// VxEngSetBrushTarget: a realisation made for another surface is dropped.
void VxEngSetBrushTarget(BRUSHOBJ* pbo, SURFOBJ* psoTarget) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (!g_brushes.count(pbo)) return;
  Brush* b = reinterpret_cast<Brush*>(pbo);
  b->target = psoTarget;
  if (b->realizedFor == psoTarget) return;
  std::free(b->realized);
  b->realized = nullptr;
  b->realizedFor = nullptr;
  b->bo.pvRbrush = nullptr;
}

// BRUSHOBJ_pvAllocRbrush: zeroed, and the brush's until the realisation
// ends (kept when the driver answers TRUE).
PVOID BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG cj) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (!g_brushes.count(pbo) || cj == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Brush* b = reinterpret_cast<Brush*>(pbo);
  std::free(b->pending);
  b->pending = VxEngAllocFails() ? nullptr : std::calloc(cj, 1);
  if (!b->pending) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return b->pending;
}

// BRUSHOBJ_pvGetRbrush: the realisation for the brush's target, built by the
// target device's DrvRealizeBrush when there is none yet. The hook runs
// without the engine's lock, as it calls back BRUSHOBJ_pvAllocRbrush.
PVOID BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo) {
  Brush* b;
  SURFOBJ* target;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    if (!g_brushes.count(pbo) || pbo->iSolidColor != 0xFFFFFFFF) return nullptr;
    b = reinterpret_cast<Brush*>(pbo);
    if (b->realized && b->realizedFor == b->target) return b->realized;
    if (!b->target || b->realizing) return nullptr;
    target = b->target;
    b->realizing = true;
  }
  auto realize =
      reinterpret_cast<PFN_DrvRealizeBrush>(reinterpret_cast<void (*)()>(vxeng::DeviceRealizeBrush(target)));
  const BOOL ok = realize && realize(pbo, target, b->pattern, nullptr, &b->xlo, b->hatch);
  std::lock_guard<std::mutex> lock(g_lock);
  b->realizing = false;
  if (ok && b->pending) {
    std::free(b->realized);
    b->realized = b->pending;
    b->realizedFor = target;
    b->bo.pvRbrush = b->realized;
  } else {
    std::free(b->pending);
  }
  b->pending = nullptr;
  return ok && b->realizedFor == target ? b->realized : nullptr;
}

// BRUSHOBJ_ulGetBrushColor.
ULONG BRUSHOBJ_ulGetBrushColor(BRUSHOBJ* pbo) { return pbo ? pbo->iSolidColor : 0xFFFFFFFF; }
