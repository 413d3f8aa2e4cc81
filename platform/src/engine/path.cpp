// Path objects: figures of lines and cubic Béziers in 28.4 fixed point, built
// by the engine's caller and enumerated by drivers record by record.
//
// Invariant: a path the engine made is a key of g_paths until EngDeletePath;
// cCurves counts the segments of its figures (a closing line included) and
// every figure in `figures` holds at least one segment once it is ended.
#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>
#include <set>

#include "engine-internal.h"
#include "platform/base.h"

namespace {

// A run of segments of one kind; Béziers take 3 points each.
struct Run {
  bool bezier = false;
  std::vector<POINTFIX> pts;
};

struct Figure {
  POINTFIX start{0, 0};
  std::vector<Run> runs;
  bool closed = false;
};

struct Path {
  PATHOBJ po{};
  std::vector<Figure> figures;
  bool open = false;           // the last figure takes more segments
  POINTFIX current{0, 0};      // where the next segment starts
  bool integers = true;        // every point on whole pixels
  // the enumeration under way: figure and run of the next record
  size_t figure = 0, run = 0;
  std::vector<POINTFIX> record;  // the points handed out last
};

std::mutex g_lock;
std::set<const PATHOBJ*> g_paths;

// The engine's record of a path (call with g_lock held), or null.
Path* Own(const PATHOBJ* ppo) {
  return g_paths.count(ppo) ? reinterpret_cast<Path*>(const_cast<PATHOBJ*>(ppo)) : nullptr;
}

bool Whole(const POINTFIX& p) { return (p.x & 15) == 0 && (p.y & 15) == 0; }

// Adds segments to the open figure (starting one at the current point when
// none is open). Throws std::bad_alloc; the path is then unchanged.
void AddRun(Path* p, bool bezier, const POINTFIX* pts, ULONG n) {
  if (VxEngAllocFails()) throw std::bad_alloc();
  const bool startFigure = !p->open;
  if (startFigure) {
    Figure f;
    f.start = p->current;
    p->figures.push_back(std::move(f));
  }
  Figure& f = p->figures.back();
  try {
    if (f.runs.empty() || f.runs.back().bezier != bezier) f.runs.push_back(Run{bezier, {}});
    try {
      f.runs.back().pts.insert(f.runs.back().pts.end(), pts, pts + n);
    } catch (...) {
      if (f.runs.back().pts.empty()) f.runs.pop_back();
      throw;
    }
  } catch (...) {
    if (startFigure) p->figures.pop_back();
    throw;
  }
  p->open = true;
  p->current = pts[n - 1];
  p->po.cCurves += bezier ? n / 3 : n;
  if (bezier) p->po.fl |= PO_BEZIERS;
  for (ULONG i = 0; i < n; ++i) p->integers = p->integers && Whole(pts[i]);
  if (startFigure) p->integers = p->integers && Whole(f.start);
  p->po.fl = p->integers ? p->po.fl | PO_ALL_INTEGERS : p->po.fl & ~static_cast<FLONG>(PO_ALL_INTEGERS);
}

BOOL Segments(PATHOBJ* ppo, const POINTFIX* pts, ULONG n, bool bezier) {
  if (!pts || n == 0 || (bezier && n % 3)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  try {
    std::lock_guard<std::mutex> lock(g_lock);
    Path* p = Own(ppo);
    if (!p) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    AddRun(p, bezier, pts, n);
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

}  // namespace

namespace vxeng {

bool FlattenPath(PATHOBJ* ppo, std::vector<Polyline>* out) {
  try {
    out->clear();
    if (VxEngAllocFails()) throw std::bad_alloc();
    std::lock_guard<std::mutex> lock(g_lock);
    const Path* p = Own(ppo);
    if (!p) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
    for (const Figure& f : p->figures) {
      Polyline line;
      line.closed = f.closed;
      FPoint at{f.start.x / 16.0, f.start.y / 16.0};
      line.pts.push_back(at);
      for (const Run& r : f.runs) {
        if (!r.bezier) {
          for (const POINTFIX& q : r.pts) line.pts.push_back(FPoint{q.x / 16.0, q.y / 16.0});
          continue;
        }
        for (size_t i = 0; i + 2 < r.pts.size(); i += 3) {
          const FPoint c1{r.pts[i].x / 16.0, r.pts[i].y / 16.0}, c2{r.pts[i + 1].x / 16.0, r.pts[i + 1].y / 16.0},
              end{r.pts[i + 2].x / 16.0, r.pts[i + 2].y / 16.0};
          // Uniform steps: a cubic strays from its chords by at most
          // max|B''| / (8 n^2), with |B''| <= 6 L; a quarter pixel is enough.
          const double l = std::max(std::hypot(at.x - 2 * c1.x + c2.x, at.y - 2 * c1.y + c2.y),
                                    std::hypot(c1.x - 2 * c2.x + end.x, c1.y - 2 * c2.y + end.y));
          const int n = std::clamp(static_cast<int>(std::ceil(std::sqrt(3 * l))), 1, 1024);
          for (int k = 1; k <= n; ++k) {
            const double t = static_cast<double>(k) / n, u = 1 - t;
            const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
            line.pts.push_back(FPoint{a * at.x + b * c1.x + c * c2.x + d * end.x,
                                      a * at.y + b * c1.y + c * c2.y + d * end.y});
          }
          at = end;
        }
      }
      out->push_back(std::move(line));
    }
    return true;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
}

}  // namespace vxeng

// EngCreatePath: no figures.
PATHOBJ* EngCreatePath() {
  Path* p = VxEngAllocFails() ? nullptr : new (std::nothrow) Path;
  if (!p) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  p->po.fl = PO_ALL_INTEGERS;
  try {
    std::lock_guard<std::mutex> lock(g_lock);
    g_paths.insert(&p->po);
  } catch (...) {
    delete p;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return &p->po;
}

// EngDeletePath: only the engine's own.
void EngDeletePath(PATHOBJ* ppo) {
  {
    std::lock_guard<std::mutex> lock(g_lock);
    if (!g_paths.erase(ppo)) return;
  }
  delete reinterpret_cast<Path*>(ppo);
}

// PATHOBJ_bMoveTo: the open figure ends (left open); the next segment starts
// a figure at ptfx.
BOOL PATHOBJ_bMoveTo(PATHOBJ* ppo, POINTFIX ptfx) {
  std::lock_guard<std::mutex> lock(g_lock);
  Path* p = Own(ppo);
  if (!p) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  p->open = false;
  p->current = ptfx;
  return TRUE;
}

// PATHOBJ_bPolyLineTo.
BOOL PATHOBJ_bPolyLineTo(PATHOBJ* ppo, POINTFIX* pptfx, ULONG cptfx) { return Segments(ppo, pptfx, cptfx, false); }

// PATHOBJ_bPolyBezierTo.
BOOL PATHOBJ_bPolyBezierTo(PATHOBJ* ppo, POINTFIX* pptfx, ULONG cptfx) { return Segments(ppo, pptfx, cptfx, true); }

// PATHOBJ_bCloseFigure: the closing line counts as a segment; the current
// point goes back to the figure's start. Nothing open: nothing to close.
BOOL PATHOBJ_bCloseFigure(PATHOBJ* ppo) {
  std::lock_guard<std::mutex> lock(g_lock);
  Path* p = Own(ppo);
  if (!p) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!p->open) return TRUE;
  Figure& f = p->figures.back();
  f.closed = true;
  p->po.cCurves += 1;
  p->open = false;
  p->current = f.start;
  return TRUE;
}

// PATHOBJ_vEnumStart.
void PATHOBJ_vEnumStart(PATHOBJ* ppo) {
  std::lock_guard<std::mutex> lock(g_lock);
  Path* p = Own(ppo);
  if (!p) return;
  p->figure = 0;
  p->run = 0;
}

// PATHOBJ_bEnum: one run a record, the figure's start point in front of its
// first run. An empty or finished enumeration gives a record of no points.
BOOL PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd) {
  if (!ppd) return FALSE;
  *ppd = PATHDATA{0, 0, nullptr};
  std::lock_guard<std::mutex> lock(g_lock);
  Path* p = Own(ppo);
  if (!p || p->figure >= p->figures.size()) return FALSE;
  const Figure& f = p->figures[p->figure];
  const Run& r = f.runs[p->run];
  const bool first = p->run == 0, last = p->run + 1 == f.runs.size();
  try {
    if (VxEngAllocFails()) throw std::bad_alloc();
    p->record.clear();
    if (first) p->record.push_back(f.start);
    p->record.insert(p->record.end(), r.pts.begin(), r.pts.end());
  } catch (...) {
    // Out of memory mid-way: the enumeration ends here.
    p->figure = p->figures.size();
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  ppd->flags = (first ? PD_BEGINSUBPATH | PD_RESETSTYLE : 0) | (last ? PD_ENDSUBPATH : 0) |
               (last && f.closed ? PD_CLOSEFIGURE : 0) | (r.bezier ? PD_BEZIERS : 0);
  ppd->count = static_cast<ULONG>(p->record.size());
  ppd->pptfx = p->record.data();
  if (last) {
    ++p->figure;
    p->run = 0;
  } else {
    ++p->run;
  }
  return p->figure < p->figures.size();
}

// PATHOBJ_vGetBounds: every point, control points included.
void PATHOBJ_vGetBounds(PATHOBJ* ppo, PRECTFX prectfx) {
  if (!prectfx) return;
  *prectfx = RECTFX{0, 0, 0, 0};
  std::lock_guard<std::mutex> lock(g_lock);
  const Path* p = Own(ppo);
  if (!p || p->figures.empty()) return;
  RECTFX b{p->figures[0].start.x, p->figures[0].start.y, p->figures[0].start.x, p->figures[0].start.y};
  const auto add = [&b](const POINTFIX& q) {
    b.xLeft = std::min(b.xLeft, q.x);
    b.yTop = std::min(b.yTop, q.y);
    b.xRight = std::max(b.xRight, q.x);
    b.yBottom = std::max(b.yBottom, q.y);
  };
  for (const Figure& f : p->figures) {
    add(f.start);
    for (const Run& r : f.runs)
      for (const POINTFIX& q : r.pts) add(q);
  }
  *prectfx = b;
}
