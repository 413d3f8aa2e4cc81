// Spans: the pixels a set of polygons covers, and painting them with a brush.
//
// A pixel is centred on its whole coordinates and belongs to a polygon when
// its centre does, a centre on a left or top edge counting as inside: a
// rectangle from (0, 0) to (10, 10) covers pixels 0 to 9 each way, as a
// RECTL does.
#include <algorithm>
#include <cmath>

#include "engine-internal.h"
#include "platform/base.h"

namespace {

struct Edge {
  double ytop, ybot, xtop, slope;
  int dir;  // +1 going down, -1 going up
};

LONG ClampTo(double x, LONG lo, LONG hi) {
  if (!(x > lo)) return lo;  // NaN too
  if (x >= hi) return hi;
  return static_cast<LONG>(x);
}

}  // namespace

namespace vxeng {

bool ScanPolygons(const std::vector<Polyline>& polys, bool winding, const RECTL& limit, std::vector<Span>* out) {
  try {
    out->clear();
    if (VxEngAllocFails()) return false;
    std::vector<Edge> edges;
    double top = HUGE_VAL, bottom = -HUGE_VAL;
    // Points snap to 1/1024 pixel, so that rounding noise in computed
    // outlines cannot move a centre across an edge that lies on it.
    const auto snap = [](const FPoint& p) {
      return FPoint{std::nearbyint(p.x * 1024) / 1024, std::nearbyint(p.y * 1024) / 1024};
    };
    for (const Polyline& p : polys) {
      const size_t n = p.pts.size();
      for (size_t i = 0; n >= 2 && i < n; ++i) {
        const FPoint a = snap(p.pts[i]);
        const FPoint b = snap(p.pts[(i + 1) % n]);
        if (a.y == b.y || !std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y))
          continue;
        const bool down = b.y > a.y;
        const FPoint& t = down ? a : b;
        const FPoint& u = down ? b : a;
        edges.push_back(Edge{t.y, u.y, t.x, (u.x - t.x) / (u.y - t.y), down ? 1 : -1});
        top = std::min(top, t.y);
        bottom = std::max(bottom, u.y);
      }
    }
    if (edges.empty()) return true;
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.ytop < b.ytop; });
    const LONG first = std::max(limit.top, ClampTo(std::ceil(top), limit.top, limit.bottom));
    const LONG last = std::min(limit.bottom, ClampTo(std::ceil(bottom), limit.top, limit.bottom));
    std::vector<size_t> active;
    std::vector<std::pair<double, int>> cross;
    size_t next = 0;
    for (LONG y = first; y < last; ++y) {
      for (; next < edges.size() && edges[next].ytop <= y; ++next)
        if (edges[next].ybot > y) active.push_back(next);
      active.erase(std::remove_if(active.begin(), active.end(), [&](size_t i) { return edges[i].ybot <= y; }),
                   active.end());
      cross.clear();
      for (size_t i : active) cross.emplace_back(edges[i].xtop + (y - edges[i].ytop) * edges[i].slope, edges[i].dir);
      std::sort(cross.begin(), cross.end());
      int w = 0;
      double start = 0;
      for (const auto& [x, dir] : cross) {
        const bool was = winding ? w != 0 : (w & 1);
        w += dir;
        const bool is = winding ? w != 0 : (w & 1);
        if (!was && is) start = x;
        if (!was || is) continue;
        const LONG x0 = ClampTo(std::ceil(start), limit.left, limit.right);
        const LONG x1 = ClampTo(std::ceil(x), limit.left, limit.right);
        if (x0 >= x1) continue;
        if (!out->empty() && out->back().y == y && out->back().x1 >= x0)
          out->back().x1 = std::max(out->back().x1, x1);
        else
          out->push_back(Span{y, x0, x1});
      }
    }
    return true;
  } catch (...) {
    return false;
  }
}

void SpanRects(const std::vector<Span>& spans, std::vector<RECTL>* out) {
  out->clear();
  size_t band = 0;  // the first rectangle of the band above
  for (size_t i = 0; i < spans.size();) {
    size_t j = i;
    while (j < spans.size() && spans[j].y == spans[i].y) ++j;
    const LONG y = spans[i].y;
    const size_t n = j - i, above = out->size() - band;
    bool same = n == above && above > 0 && (*out)[band].bottom == y;
    for (size_t k = 0; same && k < n; ++k)
      same = (*out)[band + k].left == spans[i + k].x0 && (*out)[band + k].right == spans[i + k].x1;
    if (same) {
      for (size_t k = 0; k < n; ++k) ++(*out)[band + k].bottom;
    } else {
      band = out->size();
      for (size_t k = i; k < j; ++k) out->push_back(RECTL{spans[k].x0, y, spans[k].x1, y + 1});
    }
    i = j;
  }
}

bool DrawLimit(const SURFOBJ* pso, const CLIPOBJ* pco, RECTL* limit) {
  *limit = Bounds(pso);
  if (pco && pco->iDComplexity != DC_TRIVIAL) return Intersect(*limit, pco->rclBounds, limit);
  return limit->left < limit->right && limit->top < limit->bottom;
}

bool RopOfMix(MIX mix, BYTE* rop3) {
  const ULONG code = mix & 0xFF;
  if (code < R2_BLACK || code > R2_WHITE) return false;
  // Code n + 1 is the operation whose truth table over (pattern, destination)
  // is n: pattern bits take 0xF0, destination bits 0xAA.
  const ULONG n = code - 1;
  *rop3 = static_cast<BYTE>((n >> 2) * 0x50 | (n & 3) * 0x05);
  return true;
}

namespace {

// A surface without pixels: the spans' area is fetched from the device,
// painted, and only the painted pixels (within the clip) handed back, so a
// printer that cannot give its pixels back loses none around them.
BOOL PaintOnDevice(SURFOBJ* pso, const std::vector<Span>& spans, CLIPOBJ* pco, BRUSHOBJ* pbo, const POINTL* org,
                   MIX mix) {
  if (spans.empty()) return TRUE;
  RECTL area{spans[0].x0, spans[0].y, spans[0].x1, spans[0].y + 1};
  for (const Span& s : spans)
    area = RECTL{std::min(area.left, s.x0), std::min(area.top, s.y), std::max(area.right, s.x1),
                 std::max(area.bottom, s.y + 1)};
  std::vector<RECTL> painted, allowed, back;
  try {
    if (VxEngAllocFails()) throw std::bad_alloc();
    std::vector<Span> sorted = spans;
    std::sort(sorted.begin(), sorted.end(),
              [](const Span& a, const Span& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; });
    std::vector<Span> merged;
    for (const Span& s : sorted) {
      if (!merged.empty() && merged.back().y == s.y && merged.back().x1 >= s.x0)
        merged.back().x1 = std::max(merged.back().x1, s.x1);
      else
        merged.push_back(s);
    }
    SpanRects(merged, &painted);
    if (!ClipRects(pco, area, &allowed)) throw std::bad_alloc();
    RECTL r;
    for (const RECTL& p : painted)
      for (const RECTL& a : allowed)
        if (Intersect(p, a, &r)) back.push_back(r);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  if (back.empty()) return TRUE;
  CLIPOBJ* handBack = EngCreateClip();
  if (!handBack || !VxEngSetClipRects(handBack, static_cast<ULONG>(back.size()), back.data())) {
    EngDeleteClip(handBack);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  const BOOL ok = DrawOnDevice(pso, area, handBack, [&](SURFOBJ* bitmap, const RECTL&, const POINTL& o) -> BOOL {
    std::vector<Span> moved;
    try {
      if (VxEngAllocFails()) throw std::bad_alloc();
      moved.reserve(spans.size());
      for (const Span& s : spans) moved.push_back(Span{s.y - o.y, s.x0 - o.x, s.x1 - o.x});
    } catch (...) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return FALSE;
    }
    const POINTL brush{(org ? org->x : 0) - o.x, (org ? org->y : 0) - o.y};
    return PaintSpans(bitmap, moved, nullptr, pbo, &brush, mix);
  });
  EngDeleteClip(handBack);
  return ok;
}

}  // namespace

BOOL PaintSpans(SURFOBJ* pso, const std::vector<Span>& spans, CLIPOBJ* pco, BRUSHOBJ* pbo, const POINTL* org,
                MIX mix) {
  BYTE rop = 0;
  if (!pso || !RopOfMix(mix, &rop)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (pso->iType != STYPE_BITMAP && !pso->pvScan0) return PaintOnDevice(pso, spans, pco, pbo, org, mix);

  if (!HasPixels(pso)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  RowWriter w;
  w.dst = pso;
  w.dbpp = BitsPerPixel(pso->iBitmapFormat);
  w.rop4 = static_cast<ROP4>(rop) * 0x101;
  if (RopUsesPattern(rop) && !SetPattern(&w, pbo, org)) return FALSE;
  std::vector<RECTL> rects;
  if (!ClipRects(pco, Bounds(pso), &rects)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  // The clip's rectangles run top to bottom: those above a span's row are
  // passed by.
  for (const Span& s : spans) {
    for (const RECTL& r : rects) {
      if (r.top > s.y) break;
      if (s.y >= r.bottom) continue;
      const LONG x0 = std::max(s.x0, r.left), x1 = std::min(s.x1, r.right);
      if (x0 < x1) w.Write(x0, s.y, x1 - x0, nullptr, nullptr);
    }
  }
  return TRUE;
}

}  // namespace vxeng
