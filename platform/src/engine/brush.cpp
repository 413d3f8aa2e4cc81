// Brushes the engine makes: a solid colour, or a pattern copied at creation and
// already translated to the destination's format.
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
};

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
