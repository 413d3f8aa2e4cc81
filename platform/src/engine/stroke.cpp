// The engine's path strokes.
//
// A cosmetic line is one pixel wide: each segment lights the pixels nearest
// to it along its longer axis, its last pixel left for the next segment (an
// open figure's very last pixel stays unlit). Style elements of a cosmetic
// line count pixels.
//
// A geometric line is widened into polygons (one per segment, one per join
// and cap, all turned the same way) that are filled together under the
// non-zero rule, so overlaps paint once. Its width and style elements are
// world lengths, scaled by the transform's area ratio.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine-internal.h"
#include "platform/base.h"

namespace {

using vxeng::FPoint;
using vxeng::Polyline;
using vxeng::Span;

constexpr double kPi = 3.14159265358979323846;
// Dash pieces one stroke may make before it is refused as out of memory.
constexpr size_t kMaxPieces = size_t{1} << 20;
// Style elements a line may have.
constexpr ULONG kMaxStyle = 1 << 16;

struct Pen {
  bool geometric = false;
  double width = 1;
  ULONG join = JOIN_ROUND, cap = ENDCAP_ROUND;
  double miter = 10;
  std::vector<double> style;  // dash, gap, dash, ... (even count); empty: solid
  double offset = 0;          // where in the style a figure starts
};

double Dist(const FPoint& a, const FPoint& b) { return std::hypot(b.x - a.x, b.y - a.y); }

// The pen a line's attributes describe; false for attributes that make none.
bool MakePen(const LINEATTRS* la, XFORMOBJ* pxo, Pen* pen) {
  pen->geometric = la->fl & LA_GEOMETRIC;
  double scale = 1;
  if (pen->geometric && pxo) {
    XFORML m;
    if (XFORMOBJ_iGetXform(pxo, &m) != DDI_ERROR)
      scale = std::sqrt(std::fabs(static_cast<double>(m.eM11) * m.eM22 - static_cast<double>(m.eM12) * m.eM21));
  }
  if (pen->geometric) {
    pen->width = la->elWidth.e * scale;
    if (!std::isfinite(pen->width) || pen->width < 0) return false;
    pen->width = std::max(pen->width, 1.0);
    pen->join = la->iJoin;
    pen->cap = la->iEndCap;
    pen->miter = std::isfinite(la->eMiterLimit) ? std::max<double>(la->eMiterLimit, 1) : 10;
  }
  std::vector<double> style;
  if (!pen->geometric && (la->fl & LA_ALTERNATE)) {
    style = {1, 1};
  } else if ((la->fl & LA_STYLED) && la->pstyle && la->cstyle > 0) {
    if (la->cstyle > kMaxStyle) return false;
    for (ULONG i = 0; i < la->cstyle; ++i) {
      const double e = pen->geometric ? la->pstyle[i].e * scale : static_cast<double>(la->pstyle[i].l);
      if (!std::isfinite(e) || e < 0) return false;
      style.push_back(e);
    }
    // An odd array swaps dashes and gaps on its second pass.
    if (style.size() % 2) {
      const std::vector<double> once = style;
      style.insert(style.end(), once.begin(), once.end());
    }
    double period = 0;
    for (double e : style) period += e;
    // A period below a pixel draws as a solid line.
    if (period < 1) style.clear();
    if (!style.empty() && (la->fl & LA_STARTGAP)) {
      // A leading gap: the same pattern entered one gap before its end.
      std::rotate(style.begin(), style.begin() + 1, style.end());
      pen->offset = period - style.back();
    }
    if (!style.empty() && pen->geometric && std::isfinite(la->elStyleState.e))
      pen->offset += std::max<double>(la->elStyleState.e, 0) * scale;
    if (!style.empty()) pen->offset = std::fmod(pen->offset, period);
  }
  pen->style = std::move(style);
  return true;
}

// The part [t0, t1] of segment a -> b (t from 0 to 1) that lies within
// `limit` grown by `margin` each way; false when none does.
bool Within(const FPoint& a, const FPoint& b, const RECTL& limit, double margin, double* t0, double* t1) {
  *t0 = 0;
  *t1 = 1;
  const auto cut = [&](double p, double q) {  // keeps the t with p t <= q
    if (p == 0) return q >= 0;
    if (p < 0)
      *t0 = std::max(*t0, q / p);
    else
      *t1 = std::min(*t1, q / p);
    return *t0 <= *t1;
  };
  const double dx = b.x - a.x, dy = b.y - a.y;
  return cut(-dx, a.x - (limit.left - margin)) && cut(dx, limit.right + margin - a.x) &&
         cut(-dy, a.y - (limit.top - margin)) && cut(dy, limit.bottom + margin - a.y);
}

// ---- cosmetic lines

void AddPixel(LONG x, LONG y, std::vector<Span>* out) {
  if (!out->empty() && out->back().y == y && out->back().x1 == x) {
    ++out->back().x1;
    return;
  }
  if (!out->empty() && out->back().y == y && out->back().x0 == x + 1) {
    --out->back().x0;
    return;
  }
  out->push_back(Span{y, x, x + 1});
}

// Whether the pixel at distance `pos` along the line lies in a dash.
bool InDash(const Pen& pen, double pos) {
  if (pen.style.empty()) return true;
  double period = 0;
  for (double e : pen.style) period += e;
  double at = std::fmod(pos + pen.offset, period);
  for (size_t i = 0; i < pen.style.size(); ++i) {
    if (at < pen.style[i]) return i % 2 == 0;
    at -= pen.style[i];
  }
  return false;
}

// The pixels of segment a -> b (whole pixels, the end left out) within
// `limit`; `pos` is the style position of its first pixel, and moves on.
void CosmeticSegment(POINTL a, POINTL b, const Pen& pen, const RECTL& limit, double* pos, std::vector<Span>* out) {
  const int64_t dx = int64_t{b.x} - a.x, dy = int64_t{b.y} - a.y;
  const int64_t steps = std::max(std::llabs(dx), std::llabs(dy));
  if (steps == 0) return;
  // Only the steps near the limit are walked: the pixels of [t0, t1] can lie
  // inside.
  double t0, t1;
  if (!Within(FPoint{static_cast<double>(a.x), static_cast<double>(a.y)},
              FPoint{static_cast<double>(b.x), static_cast<double>(b.y)}, limit, 1, &t0, &t1)) {
    *pos += static_cast<double>(steps);
    return;
  }
  const int64_t k0 = std::max<int64_t>(0, static_cast<int64_t>(std::floor(t0 * steps)) - 1);
  const int64_t k1 = std::min<int64_t>(steps, static_cast<int64_t>(std::ceil(t1 * steps)) + 1);
  for (int64_t k = k0; k < k1; ++k) {
    // The minor coordinate, rounded half up: floor((2 k d + steps) / (2 steps)).
    const auto along = [&](int64_t d) {
      const int64_t num = 2 * k * d + steps, den = 2 * steps;
      return num >= 0 ? num / den : -((-num + den - 1) / den);
    };
    const int64_t x = a.x + along(dx), y = a.y + along(dy);
    if (x >= limit.left && x < limit.right && y >= limit.top && y < limit.bottom && InDash(pen, *pos + k))
      AddPixel(static_cast<LONG>(x), static_cast<LONG>(y), out);
  }
  *pos += static_cast<double>(steps);
}

POINTL Nearest(const FPoint& p) {
  const auto r = [](double v) {
    return static_cast<LONG>(std::clamp(std::floor(v + 0.5), -2147483648.0, 2147483647.0));
  };
  return POINTL{r(p.x), r(p.y)};
}

void CosmeticFigure(const Polyline& line, const Pen& pen, const RECTL& limit, std::vector<Span>* out) {
  double pos = 0;
  const size_t n = line.pts.size();
  for (size_t i = 0; i + 1 < n; ++i) CosmeticSegment(Nearest(line.pts[i]), Nearest(line.pts[i + 1]), pen, limit, &pos, out);
  if (line.closed && n > 1) CosmeticSegment(Nearest(line.pts[n - 1]), Nearest(line.pts[0]), pen, limit, &pos, out);
}

// ---- geometric lines

double Area(const std::vector<FPoint>& pts) {
  double a = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    const FPoint& p = pts[i];
    const FPoint& q = pts[(i + 1) % pts.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return a;
}

// Adds a polygon turned the common way.
void AddPolygon(std::vector<FPoint> pts, std::vector<Polyline>* out) {
  if (Area(pts) < 0) std::reverse(pts.begin(), pts.end());
  out->push_back(Polyline{std::move(pts), true});
}

void AddCircle(const FPoint& c, double r, std::vector<Polyline>* out) {
  // Chords stay within a quarter pixel of the circle.
  const double step = r > 0.25 ? std::acos(1 - 0.25 / r) * 2 : kPi / 4;
  const int n = std::clamp(static_cast<int>(std::ceil(2 * kPi / step)), 8, 512);
  std::vector<FPoint> pts;
  for (int i = 0; i < n; ++i) pts.push_back(FPoint{c.x + r * std::cos(2 * kPi * i / n), c.y + r * std::sin(2 * kPi * i / n)});
  AddPolygon(std::move(pts), out);
}

void AddCap(const FPoint& p, const FPoint& d, const Pen& pen, std::vector<Polyline>* out) {
  const double r = pen.width / 2;
  const FPoint n{-d.y * r, d.x * r};
  if (pen.cap == ENDCAP_ROUND) {
    AddCircle(p, r, out);
  } else if (pen.cap == ENDCAP_SQUARE) {
    // d points away from the line.
    AddPolygon({{p.x + n.x, p.y + n.y},
                {p.x + n.x + d.x * r, p.y + n.y + d.y * r},
                {p.x - n.x + d.x * r, p.y - n.y + d.y * r},
                {p.x - n.x, p.y - n.y}},
               out);
  }
}

// The join at v between directions d1 (arriving) and d2 (leaving).
void AddJoin(const FPoint& v, const FPoint& d1, const FPoint& d2, const Pen& pen, std::vector<Polyline>* out) {
  const double r = pen.width / 2;
  const FPoint n1{-d1.y, d1.x}, n2{-d2.y, d2.x};
  const double turn = d1.x * d2.y - d1.y * d2.x;
  if (std::fabs(turn) < 1e-12 && d1.x * d2.x + d1.y * d2.y > 0) return;  // straight on
  const FPoint sum{n1.x + n2.x, n1.y + n2.y};
  const double square = sum.x * sum.x + sum.y * sum.y;  // (2 cos(half the turn))^2
  // A round join whose arc keeps within a quarter pixel of its chord is drawn
  // as the chord (the vertices of a flattened curve, mostly).
  if (pen.join == JOIN_ROUND && r * (1 - std::sqrt(square) / 2) >= 0.25) {
    AddCircle(v, r, out);
    return;
  }
  const double s = turn > 0 ? -1 : 1;  // the outer side
  const FPoint a{v.x + s * n1.x * r, v.y + s * n1.y * r}, b{v.x + s * n2.x * r, v.y + s * n2.y * r};
  if (pen.join == JOIN_MITER && square > 1e-18 && 2 / std::sqrt(square) <= pen.miter) {
    // The miter's tip lies r / cos(half the turn) out along the sum.
    const double k = s * r * 2 / square;
    AddPolygon({v, a, {v.x + sum.x * k, v.y + sum.y * k}, b}, out);
    return;
  }
  AddPolygon({v, a, b}, out);
}

// The polygons of one open or closed piece of line.
void Widen(const std::vector<FPoint>& raw, bool closed, const Pen& pen, std::vector<Polyline>* out) {
  std::vector<FPoint> pts;
  for (const FPoint& p : raw)
    if (pts.empty() || Dist(pts.back(), p) > 1e-9) pts.push_back(p);
  if (closed && pts.size() > 1 && Dist(pts.back(), pts.front()) <= 1e-9) pts.pop_back();
  const double r = pen.width / 2;
  if (pts.size() == 1) {
    if (pen.cap == ENDCAP_ROUND) AddCircle(pts[0], r, out);
    if (pen.cap == ENDCAP_SQUARE)
      AddPolygon({{pts[0].x - r, pts[0].y - r}, {pts[0].x + r, pts[0].y - r}, {pts[0].x + r, pts[0].y + r},
                  {pts[0].x - r, pts[0].y + r}},
                 out);
    return;
  }
  closed = closed && pts.size() > 2;
  const size_t segs = closed ? pts.size() : pts.size() - 1;
  std::vector<FPoint> dirs;
  for (size_t i = 0; i < segs; ++i) {
    const FPoint& a = pts[i];
    const FPoint& b = pts[(i + 1) % pts.size()];
    const double len = Dist(a, b);
    const FPoint d{(b.x - a.x) / len, (b.y - a.y) / len};
    dirs.push_back(d);
    const FPoint n{-d.y * r, d.x * r};
    AddPolygon({{a.x + n.x, a.y + n.y}, {b.x + n.x, b.y + n.y}, {b.x - n.x, b.y - n.y}, {a.x - n.x, a.y - n.y}}, out);
  }
  for (size_t i = 1; i < segs; ++i) AddJoin(pts[i], dirs[i - 1], dirs[i], pen, out);
  if (closed) {
    AddJoin(pts[0], dirs[segs - 1], dirs[0], pen, out);
  } else {
    AddCap(pts[0], FPoint{-dirs[0].x, -dirs[0].y}, pen, out);
    AddCap(pts.back(), dirs.back(), pen, out);
  }
}

// The dashes of a figure near `limit` (within `margin`), as open pieces;
// false past kMaxPieces. The parts of segments away from the limit only move
// the pattern on, so a line far longer than the page costs no more than the
// page.
bool Dashes(const Polyline& line, const Pen& pen, const RECTL& limit, double margin,
            std::vector<std::vector<FPoint>>* pieces) {
  std::vector<FPoint> pts = line.pts;
  if (line.closed && !pts.empty()) pts.push_back(pts.front());
  const size_t count = pen.style.size();
  double period = 0;
  for (double e : pen.style) period += e;
  double pos = pen.offset;  // how far into the pattern
  std::vector<FPoint> piece;
  const auto finish = [&] {
    if (!piece.empty()) pieces->push_back(std::move(piece));
    piece.clear();
    return pieces->size() <= kMaxPieces;
  };
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    const FPoint& from = pts[i];
    const FPoint& to = pts[i + 1];
    const double len = Dist(from, to);
    double t0, t1;
    if (len == 0) continue;
    if (!Within(from, to, limit, margin, &t0, &t1)) {
      if (!finish()) return false;
      pos = std::fmod(pos + len, period);
      continue;
    }
    if (t0 > 0 && !finish()) return false;
    pos = std::fmod(pos + t0 * len, period);
    FPoint a{from.x + (to.x - from.x) * t0, from.y + (to.y - from.y) * t0};
    const FPoint b{from.x + (to.x - from.x) * t1, from.y + (to.y - from.y) * t1};
    // Where pos falls in the pattern: the element and what is left of it.
    size_t index = 0;
    double left = pen.style[0], at = pos;
    for (size_t k = 0; k < count && at >= left; ++k) {
      at -= left;
      index = (index + 1) % count;
      left = pen.style[index];
    }
    left = std::max(left - at, 0.0);
    if (index % 2 == 0 && piece.empty()) piece.push_back(a);
    if (index % 2 == 1 && !finish()) return false;
    double rest = Dist(a, b);
    pos = std::fmod(pos + rest, period);
    while (rest > left) {
      const double t = left / rest;
      a = FPoint{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
      rest -= left;
      piece.push_back(a);
      if (index % 2 == 0 && !finish()) return false;
      index = (index + 1) % count;
      left = pen.style[index];
    }
    if (index % 2 == 0) piece.push_back(b);
    if (t1 < 1) {
      if (!finish()) return false;
      pos = std::fmod(pos + (1 - t1) * len, period);
    }
  }
  return finish();
}

bool Fail(DWORD error) {
  SetLastError(error);
  return false;
}

}  // namespace

// EngStrokePath: every figure of the path with the pen the attributes make.
BOOL EngStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                   LINEATTRS* plineattrs, MIX mix) {
  Pen pen;
  BYTE rop;
  if (!pso || !ppo || !plineattrs || !vxeng::RopOfMix(mix, &rop)) return Fail(ERROR_INVALID_PARAMETER);
  try {
    if (!MakePen(plineattrs, pxo, &pen)) return Fail(ERROR_INVALID_PARAMETER);
    std::vector<Polyline> lines;
    if (!vxeng::FlattenPath(ppo, &lines)) return FALSE;
    RECTL limit;
    if (!vxeng::DrawLimit(pso, pco, &limit)) return TRUE;
    if (VxEngAllocFails()) throw std::bad_alloc();
    if (!pen.geometric) {
      std::vector<Span> spans;
      for (const Polyline& line : lines) CosmeticFigure(line, pen, limit, &spans);
      return vxeng::PaintSpans(pso, spans, pco, pbo, pptlBrushOrg, mix);
    }
    std::vector<Polyline> polys;
    for (const Polyline& line : lines) {
      if (pen.style.empty()) {
        Widen(line.pts, line.closed, pen, &polys);
        continue;
      }
      std::vector<std::vector<FPoint>> pieces;
      if (!Dashes(line, pen, limit, pen.width + 1, &pieces)) return Fail(ERROR_NOT_ENOUGH_MEMORY);
      for (const auto& piece : pieces) Widen(piece, false, pen, &polys);
    }
    return vxeng::FillPolygons(pso, polys, true, pco, pbo, pptlBrushOrg, mix);
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
}
