// Clip objects: a list of rectangles (given, or the region a path fills),
// enumerated in the order a caller asks, and their outline as a path.
//
// Invariant: a clip the engine made is a key of g_clips until EngDeleteClip;
// its rectangles are non-empty and its bounds cover them.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <new>
#include <set>

#include "engine-internal.h"
#include "platform/base.h"

namespace {

struct Clip {
  CLIPOBJ co{};
  std::vector<RECTL> rects;  // top to bottom, left to right
  std::vector<RECTL> order;  // the enumeration under way
  size_t next = 0;
};

std::mutex g_lock;
std::set<const CLIPOBJ*> g_clips;
ULONG g_uniq = 0;

// The engine's record of a clip (call with g_lock held), or null.
Clip* Own(const CLIPOBJ* pco) { return g_clips.count(pco) ? reinterpret_cast<Clip*>(const_cast<CLIPOBJ*>(pco)) : nullptr; }

bool Empty(const RECTL& r) { return r.left >= r.right || r.top >= r.bottom; }

}  // namespace

namespace vxeng {

bool Intersect(const RECTL& a, const RECTL& b, RECTL* out) {
  out->left = std::max(a.left, b.left);
  out->top = std::max(a.top, b.top);
  out->right = std::min(a.right, b.right);
  out->bottom = std::min(a.bottom, b.bottom);
  return !Empty(*out);
}

void SortRects(std::vector<RECTL>* rects, bool up, bool left) {
  std::sort(rects->begin(), rects->end(), [up, left](const RECTL& a, const RECTL& b) {
    if (a.top != b.top) return up ? a.top > b.top : a.top < b.top;
    return left ? a.left > b.left : a.left < b.left;
  });
}

bool ClipRects(CLIPOBJ* pco, const RECTL& all, std::vector<RECTL>* out) {
  try {
    out->clear();
    if (VxEngAllocFails()) return false;
    RECTL r;
    if (!pco || pco->iDComplexity == DC_TRIVIAL) {
      out->push_back(all);
      return true;
    }
    std::lock_guard<std::mutex> lock(g_lock);
    Clip* c = Own(pco);
    if (pco->iDComplexity == DC_COMPLEX && c) {
      for (const RECTL& k : c->rects)
        if (Intersect(k, all, &r)) out->push_back(r);
    } else if (Intersect(pco->rclBounds, all, &r)) {
      out->push_back(r);
    }
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace vxeng

// EngCreateClip: a trivial clip.
CLIPOBJ* EngCreateClip() {
  Clip* c = VxEngAllocFails() ? nullptr : new (std::nothrow) Clip;
  if (!c) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  c->co.iDComplexity = DC_TRIVIAL;
  c->co.iFComplexity = FC_RECT;
  c->co.iMode = TC_RECTANGLES;
  try {
    std::lock_guard<std::mutex> lock(g_lock);
    c->co.iUniq = ++g_uniq;
    g_clips.insert(&c->co);
  } catch (...) {
    delete c;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return &c->co;
}

// EngDeleteClip: only the engine's own.
void EngDeleteClip(CLIPOBJ* pco) {
  {
    std::lock_guard<std::mutex> lock(g_lock);
    if (!g_clips.erase(pco)) return;
  }
  delete reinterpret_cast<Clip*>(pco);
}

namespace {

// How far a path clip's region reaches from the origin, each way: paths
// beyond any page are cut here, so their rows stay few.
constexpr LONG kReach = 1 << 18;

// Gives the clip the rectangles (ordered, non-empty) with their bounds and
// complexity; `none` means no clipping. Call with g_lock held.
void Apply(Clip* c, std::vector<RECTL>* list, bool none) {
  RECTL bounds{0, 0, 0, 0};
  for (size_t i = 0; i < list->size(); ++i) {
    const RECTL& r = (*list)[i];
    bounds = i == 0 ? r
                    : RECTL{std::min(bounds.left, r.left), std::min(bounds.top, r.top),
                            std::max(bounds.right, r.right), std::max(bounds.bottom, r.bottom)};
  }
  c->rects.swap(*list);
  c->order.clear();
  c->next = 0;
  c->co.rclBounds = bounds;
  // An empty region is an empty rectangle: everything is clipped away.
  c->co.iDComplexity = none ? DC_TRIVIAL : c->rects.size() <= 1 ? DC_RECT : DC_COMPLEX;
  c->co.iFComplexity = c->rects.size() <= 1 ? FC_RECT : c->rects.size() <= 4 ? FC_RECT4 : FC_COMPLEX;
  c->co.iUniq = ++g_uniq;
}

BOOL Set(CLIPOBJ* pco, std::vector<RECTL>* list, bool none) {
  std::lock_guard<std::mutex> lock(g_lock);
  Clip* c = Own(pco);
  if (!c) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Apply(c, list, none);
  return TRUE;
}

// A corner of the outline in 28.4, kept where it can be written.
POINTFIX Corner(LONG x, LONG y) {
  constexpr LONG kMax = (1 << 27) - 1;
  return POINTFIX{std::clamp(x, -kMax, kMax) * 16, std::clamp(y, -kMax, kMax) * 16};
}

}  // namespace

// VxEngSetClipRects: the list, its bounds and complexity.
BOOL VxEngSetClipRects(CLIPOBJ* pco, ULONG count, const RECTL* rects) {
  try {
    std::vector<RECTL> list;
    if (VxEngAllocFails()) throw std::bad_alloc();
    for (ULONG i = 0; rects && i < count; ++i)
      if (!Empty(rects[i])) list.push_back(rects[i]);
    vxeng::SortRects(&list, false, false);
    return Set(pco, &list, !rects || count == 0);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

// VxEngSetClipPath: the path's region as bands of rectangles.
BOOL VxEngSetClipPath(CLIPOBJ* pco, PATHOBJ* ppo, FLONG flOptions) {
  if (flOptions != FP_ALTERNATEMODE && flOptions != FP_WINDINGMODE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  {
    std::lock_guard<std::mutex> lock(g_lock);
    if (!Own(pco)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
  }
  try {
    std::vector<vxeng::Polyline> polys;
    if (!vxeng::FlattenPath(ppo, &polys)) return FALSE;
    std::vector<vxeng::Span> spans;
    if (!vxeng::ScanPolygons(polys, flOptions == FP_WINDINGMODE, RECTL{-kReach, -kReach, kReach, kReach}, &spans))
      throw std::bad_alloc();
    std::vector<RECTL> list;
    if (VxEngAllocFails()) throw std::bad_alloc();
    vxeng::SpanRects(spans, &list);
    return Set(pco, &list, false);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

// CLIPOBJ_ppoGetPath: one closed figure a rectangle, clockwise on the page.
// The rectangles do not overlap, so either fill mode gives the region back.
PATHOBJ* CLIPOBJ_ppoGetPath(CLIPOBJ* pco) {
  if (!pco || pco->iDComplexity == DC_TRIVIAL) return nullptr;
  std::vector<RECTL> rects;
  try {
    if (VxEngAllocFails()) throw std::bad_alloc();
    std::lock_guard<std::mutex> lock(g_lock);
    const Clip* c = Own(pco);
    if (c)
      rects = c->rects;
    else if (!Empty(pco->rclBounds))
      rects.push_back(pco->rclBounds);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  PATHOBJ* path = EngCreatePath();
  for (size_t i = 0; path && i < rects.size(); ++i) {
    const RECTL& r = rects[i];
    POINTFIX corners[] = {Corner(r.right, r.top), Corner(r.right, r.bottom), Corner(r.left, r.bottom)};
    if (!PATHOBJ_bMoveTo(path, Corner(r.left, r.top)) || !PATHOBJ_bPolyLineTo(path, corners, 3) ||
        !PATHOBJ_bCloseFigure(path)) {
      EngDeletePath(path);
      path = nullptr;
    }
  }
  return path;
}

// CLIPOBJ_cEnumStart: the rectangles in the asked order (a clip made elsewhere
// enumerates its bounds).
ULONG CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL bAll, ULONG iType, ULONG iDirection, ULONG cLimit) {
  if (!pco || iType != CT_RECTANGLES) return 0;
  try {
    std::lock_guard<std::mutex> lock(g_lock);
    Clip* c = Own(pco);
    if (!c) return pco->iDComplexity == DC_TRIVIAL ? 0 : 1;
    c->order = c->rects;
    const bool up = iDirection == CD_RIGHTUP || iDirection == CD_LEFTUP;
    const bool left = iDirection == CD_LEFTDOWN || iDirection == CD_LEFTUP;
    vxeng::SortRects(&c->order, up, left);
    c->next = 0;
    const ULONG n = static_cast<ULONG>(c->order.size());
    return !bAll && n > cLimit ? 0xFFFFFFFF : n;
  } catch (...) {
    return 0;
  }
}

// CLIPOBJ_bEnum: as many rectangles as the buffer holds.
BOOL CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG cj, ULONG* pul) {
  if (!pco || !pul || cj < sizeof(ENUMRECTS)) return FALSE;
  auto* er = reinterpret_cast<ENUMRECTS*>(pul);
  const size_t room = 1 + (cj - sizeof(ENUMRECTS)) / sizeof(RECTL);
  std::lock_guard<std::mutex> lock(g_lock);
  Clip* c = Own(pco);
  if (!c) {
    er->c = pco->iDComplexity == DC_TRIVIAL ? 0 : 1;
    if (er->c) er->arcl[0] = pco->rclBounds;
    return FALSE;
  }
  // The rectangles run on past arcl[0] into the caller's buffer.
  BYTE* out = reinterpret_cast<BYTE*>(pul) + offsetof(ENUMRECTS, arcl);
  size_t n = 0;
  for (; n < room && c->next < c->order.size(); ++n) std::memcpy(out + n * sizeof(RECTL), &c->order[c->next++], sizeof(RECTL));
  er->c = static_cast<ULONG>(n);
  return c->next < c->order.size();
}
