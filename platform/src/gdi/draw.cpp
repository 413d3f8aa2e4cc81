// Pixels, lines, shapes, paths and the raster transfers.
//
// Lines of one pixel, rectangles and transfers are drawn here pixel by pixel;
// ellipses, polygon interiors, wide pens and paths go through cairo with
// antialiasing off, so every pixel is one colour or the other.
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "../engine/engine-internal.h"
#include "gdi-internal.h"

namespace vxgdi {

// `ok` means there is a surface, some of it is visible and its pixels are ready. Callers test it
// before drawing and mostly report success without it, since being clipped away is no error.
Canvas::Canvas(Dc& dc) {
  s = SurfaceOf(dc);
  if (!s) return;
  try {
    clip = ClipOf(dc, *s);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return;
  }
  // Ready is asked last, so a call that is clipped away entirely never gets that far.
  ok = !clip.empty() && s->Ready();
}

bool Canvas::In(int x, int y) const {
  for (const RECT& r : clip)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

void Canvas::Plot(int x, int y, uint32_t px) {
  // At is reached only inside the clip, and ClipOf keeps the clip inside the surface, so this one
  // test also covers the bounds.
  if (In(x, y)) At(x, y) = px;
}

// An empty or reversed area meets no clip rectangle and draws nothing; Rectangle relies on this
// when its pen covers the whole box.
void Canvas::Fill(const RECT& area, uint32_t px) {
  RECT r;
  for (const RECT& c : clip)
    if (Cut(c, area, &r))
      for (int y = r.top; y < r.bottom; ++y) std::fill_n(&At(r.left, y), r.right - r.left, px);
}

cairo_t* Canvas::Cairo(const RECT* extra) {
  // Cairo draws straight into the surface's pixels, four bytes each, for monochrome surfaces too.
  // The context must be destroyed before the pixels can move or go away.
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(s->px.data()), CAIRO_FORMAT_RGB24, s->width, s->height, s->width * 4);
  cairo_t* cr = cairo_create(surface);
  // The context holds its own reference to the surface. A failed surface leaves the context in an
  // error state, so the one status check covers both.
  cairo_surface_destroy(surface);
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(cr);
    return nullptr;
  }
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  for (const RECT& c : clip) {
    RECT r = c;
    if (extra && !Cut(c, *extra, &r)) continue;
    cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
  // Clipping uses up the rectangles, so the caller starts with an empty path. If `extra` misses
  // every clip rectangle, the clip is empty and nothing is drawn.
  cairo_clip(cr);
  return cr;
}

}  // namespace vxgdi

using namespace vxgdi;

namespace {

void SetColour(cairo_t* cr, uint32_t px) {
  // Pixels are 0xRRGGBB: 0xFF8000 gives red 1.0, green about 0.5 and blue 0.
  cairo_set_source_rgb(cr, ((px >> 16) & 0xFF) / 255.0, ((px >> 8) & 0xFF) / 255.0, (px & 0xFF) / 255.0);
}

constexpr int64_t kLongLine = 4 * kGdiMaxSide;

// The on/off runs of a styled one-pixel pen.
const std::vector<int>& Dashes(UINT style) {
  // Runs alternate between ink and gap, starting with ink, and each list has an even number of
  // entries so that the pattern can repeat. A dash is 18 pixels on and 6 off, a period of 24.
  static const std::vector<int> kNone, kDash{18, 6}, kDot{3, 3}, kDashDot{9, 6, 3, 6}, kDashDotDot{9, 3, 3, 3, 3, 3};
  switch (style) {
    case PS_DASH: return kDash;
    case PS_DOT: return kDot;
    case PS_DASHDOT: return kDashDot;
    case PS_DASHDOTDOT: return kDashDotDot;
    default: return kNone;
  }
}

// A one-pixel line from a to b without b, in the pen's style (gaps in the
// background colour when the mode is OPAQUE). `step` carries the style's place
// from one segment to the next.
void Line1(Canvas& c, const Dc& d, const LOGPEN& pen, POINT a, POINT b, int* step) {
  const uint32_t ink = ToPixel(pen.lopnColor, c.s->mono);
  const uint32_t gap = ToPixel(d.s.bk, c.s->mono);
  const auto& dashes = Dashes(pen.lopnStyle);
  int period = 0;
  for (int v : dashes) period += v;
  int64_t x = a.x, y = a.y;
  const int64_t dx = std::llabs(int64_t{b.x} - a.x), dy = -std::llabs(int64_t{b.y} - a.y);
  const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  // The error term joins both axes, with dy held negative. From (0,0) to (3,1) dx is 3, dy is -1
  // and err starts at 2; the pixels drawn are (0,0), (1,0) and (2,1).
  int64_t err = dx + dy;
  // The longer axis gives the number of pixels, so the loop ends before b is plotted.
  const int64_t limit = std::max<int64_t>(dx, -dy);
  if (limit > kLongLine) {
    // A line far longer than any surface is drawn plain through cairo, so
    // its length costs nothing.
    if (cairo_t* cr = c.Cairo()) {
      SetColour(cr, ink);
      cairo_set_line_width(cr, 1);
      cairo_move_to(cr, a.x + 0.5, a.y + 0.5);
      cairo_line_to(cr, b.x + 0.5, b.y + 0.5);
      cairo_stroke(cr);
      cairo_destroy(cr);
    }
    return;
  }
  for (int64_t i = 0; i < limit; ++i) {
    bool on = true;
    if (period) {
      int at = *step;
      *step = (*step + 1) % period;
      // Finds the run that holds the current place. Place 20 of a dash is past the first 18, and
      // the remaining 2 falls in run 1, which is odd and so a gap.
      for (size_t k = 0; k < dashes.size(); ++k) {
        if (at < dashes[k]) {
          on = k % 2 == 0;
          break;
        }
        at -= dashes[k];
      }
    }
    // A point off the surface is skipped but the walk goes on, because the line may still enter.
    // It ends early only once the longer axis has passed the edge it is heading for.
    if (x >= 0 && y >= 0 && x < c.s->width && y < c.s->height) {
      if (on)
        c.Plot(static_cast<int>(x), static_cast<int>(y), ink);
      else if (d.s.bkMode == OPAQUE)
        c.Plot(static_cast<int>(x), static_cast<int>(y), gap);
    } else if ((sx > 0 ? x >= c.s->width : x < 0) && dx >= -dy) {
      break;  // walking away from the surface along x
    } else if ((sy > 0 ? y >= c.s->height : y < 0) && -dy > dx) {
      break;
    }
    // Both tests use the same doubled error, so one turn may move along x, along y or diagonally.
    const int64_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

// Strokes the points as one figure with the pen (closed when `close`).
void Stroke(Canvas& c, Dc& d, const POINT* pts, int n, bool close) {
  const LOGPEN& pen = PenOf(d);
  if (pen.lopnStyle == PS_NULL || n < 2) return;
  if (pen.lopnWidth.x <= 1) {
    // One counter runs through all segments, so the dash pattern carries on round the corners
    // instead of starting afresh.
    int step = 0;
    // Each segment leaves out its end and the next one starts there, so a corner is plotted once.
    // The last point of an open figure is not drawn.
    for (int i = 0; i + 1 < n; ++i) Line1(c, d, pen, pts[i], pts[i + 1], &step);
    if (close) Line1(c, d, pen, pts[n - 1], pts[0], &step);
    return;
  }
  cairo_t* cr = c.Cairo();
  if (!cr) return;
  // A wide pen is stroked solid whatever its line style.
  SetColour(cr, ToPixel(pen.lopnColor, c.s->mono));
  cairo_set_line_width(cr, pen.lopnWidth.x);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // Adding half a pixel puts the line through pixel centres, as integer coordinates in cairo name
  // the corners between pixels.
  cairo_move_to(cr, pts[0].x + 0.5, pts[0].y + 0.5);
  for (int i = 1; i < n; ++i) cairo_line_to(cr, pts[i].x + 0.5, pts[i].y + 0.5);
  if (close) cairo_close_path(cr);
  cairo_stroke(cr);
  cairo_destroy(cr);
}

// A shape's box with its sides in order, held to a range far past any surface
// so that arithmetic on it cannot overflow.
RECT Ordered(int left, int top, int right, int bottom) {
  // Two held sides can still be 2^31 apart, one more than an int holds, so callers work out widths
  // and heights in 64 bits.
  static constexpr int kFar = 1 << 30;
  auto hold = [](int v) { return std::clamp(v, -kFar, kFar); };
  return RECT{hold(std::min(left, right)), hold(std::min(top, bottom)), hold(std::max(left, right)),
              hold(std::max(top, bottom))};
}

// Replays a recorded path into cairo.
void Replay(cairo_t* cr, const std::vector<PathOp>& ops) {
  for (const PathOp& op : ops) {
    switch (op.kind) {
      case PathOp::kMove: cairo_move_to(cr, op.x + 0.5, op.y + 0.5); break;
      case PathOp::kLine: cairo_line_to(cr, op.x + 0.5, op.y + 0.5); break;
      case PathOp::kClose: cairo_close_path(cr); break;
      case PathOp::kEllipse: {
        const double w = op.x2 - op.x, h = op.y2 - op.y;
        // A flat box would give cairo a scale of zero, which puts the context into an error state
        // and stops all later drawing on it.
        if (w <= 0 || h <= 0) break;
        // The scaling serves only to turn a unit circle into the ellipse. Restoring it before the
        // stroke keeps the pen equally wide all round, while the path itself survives the restore.
        cairo_save(cr);
        // A box from 0 to 9 has w = 9, so its centre lies at 5.0 and its radius is 4.5: it runs
        // from the centre of pixel 0 to that of pixel 9.
        cairo_translate(cr, op.x + 0.5 + w / 2, op.y + 0.5 + h / 2);
        cairo_scale(cr, w / 2, h / 2);
        // Without a new sub-path, cairo would join the previous point to the start of the arc with
        // a line.
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_close_path(cr);
        cairo_restore(cr);
        break;
      }
      case PathOp::kGlyphs: ShowGlyphs(cr, *op.font, op.glyphs, op.x, op.y, true); break;
    }
  }
}

bool Recording(Dc& d) { return d.path == Dc::kRecording; }

bool AddOps(Dc& d, std::initializer_list<PathOp> ops) {
  try {
    d.ops.insert(d.ops.end(), ops);
    return true;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
}

// A figure's points into the open path: a move to the first, lines to the rest.
bool AddFigure(Dc& d, const POINT* points, int count) {
  // The first point is read without a check, so count must be at least 1; Polyline and Polygon
  // refuse fewer than 2.
  if (!AddOps(d, {PathOp{PathOp::kMove, double(points[0].x), double(points[0].y)}})) return false;
  for (int i = 1; i < count; ++i)
    if (!AddOps(d, {PathOp{PathOp::kLine, double(points[i].x), double(points[i].y)}})) return false;
  return true;
}

// Fills and strokes the recorded path, then forgets it.
BOOL DrawPath(HDC dc, bool fill, bool stroke) {
  Lock lock(T().lock);
  Dc* d = GetDc(dc);
  if (!d) return FALSE;
  // Only a path finished by EndPath can be drawn; one still being recorded, or none at all, is
  // refused.
  if (d->path != Dc::kClosed) {
    SetLastError(ERROR_CAN_NOT_COMPLETE);
    return FALSE;
  }
  Canvas c(*d);
  if (c.ok) {
    if (cairo_t* cr = c.Cairo()) {
      Replay(cr, d->ops);
      const LOGBRUSH& brush = BrushOf(*d);
      if (fill && brush.lbStyle != BS_NULL) {
        cairo_set_fill_rule(cr, d->s.fillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        SetColour(cr, ToPixel(brush.lbColor, c.s->mono));
        // The fill keeps the path, since the stroke after it needs the same one.
        cairo_fill_preserve(cr);
      }
      const LOGPEN& pen = PenOf(*d);
      if (stroke && pen.lopnStyle != PS_NULL) {
        SetColour(cr, ToPixel(pen.lopnColor, c.s->mono));
        // A pen of width 0 is drawn one pixel wide.
        cairo_set_line_width(cr, std::max<LONG>(pen.lopnWidth.x, 1));
        cairo_stroke(cr);
      }
      cairo_destroy(cr);
    }
  }
  // The path is used up even when nothing was visible, so a second call without a new path fails.
  d->ops.clear();
  d->path = Dc::kNoPath;
  return TRUE;
}

HBRUSH BrushFromParam(HBRUSH brush, LOGBRUSH* out) {
  // A system colour index + 1 stands for that colour's brush.
  const uintptr_t v = N(brush);
  // The added 1 keeps colour index 0 distinct from a null brush: a value of 6 gives index 5. These
  // small values are settled before the object table is searched.
  if (v >= 1 && v <= COLOR_MENUBAR + 1) {
    *out = LOGBRUSH{BS_SOLID, GetSysColor(static_cast<int>(v - 1)), 0};
    return brush;
  }
  Obj* o = Get(brush, OBJ_BRUSH);
  if (!o) return nullptr;
  *out = o->brush;
  return brush;
}

// A source pixel as the destination takes it: colour to monochrome by the
// source's background colour, monochrome to colour by the destination's text
// (black) and background (white) colours.
struct SourceMap {
  // Both flags stay false when source and destination are of the same depth, and pixels then pass
  // through unchanged.
  bool toMono = false, toColour = false;
  uint32_t srcBk = 0, dstText = 0, dstBk = 0;
  uint32_t operator()(uint32_t px) const {
    if (toMono) return px == srcBk ? 0xFFFFFF : 0;
    if (toColour) return px ? dstBk : dstText;
    return px;
  }
};

BOOL Transfer(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int swidth, int sheight,
              DWORD rop) {
  // The raster operation's code sits in bits 16 to 23: SRCCOPY, 0x00CC0020, gives 0xCC.
  const BYTE code = static_cast<BYTE>(rop >> 16);
  const bool usesSource = vxeng::RopUsesSource(code);
  Lock lock(T().lock);
  Dc* d = GetDc(dst);
  // The source handle is looked up only when the operation reads it, which is why PatBlt can pass
  // null.
  Dc* s = usesSource ? GetDc(src) : nullptr;
  if (!d || (usesSource && !s)) return FALSE;
  bool mirrorX = false, mirrorY = false;
  // A negative size runs leftwards (upwards) from its pixel: x = 3, width -4
  // covers 0..3 mirrored. Sizes and places that leave the 32-bit range are
  // refused.
  auto flip = [](int* pos, int* size, bool* mirror) {
    if (*size >= 0) return true;
    // For x = 3 and width -4 the start is 3 - 4 + 1 = 0 and the size becomes 4.
    const int64_t start = int64_t{*pos} + *size + 1;
    // INT32_MIN has no positive counterpart, so it cannot be negated.
    if (*size == INT32_MIN || start < INT32_MIN) return false;
    *pos = static_cast<int>(start);
    *size = -*size;
    *mirror = !*mirror;
    return true;
  };
  // Destination and source share one mirror flag for each axis, so negative sizes on both cancel
  // out and the picture is not mirrored.
  if (!flip(&x, &width, &mirrorX) || !flip(&y, &height, &mirrorY) || !flip(&sx, &swidth, &mirrorX) ||
      !flip(&sy, &sheight, &mirrorY)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // An empty transfer succeeds without drawing. This also keeps the divisions by width and height
  // below from dividing by zero.
  if (width == 0 || height == 0 || (usesSource && (swidth == 0 || sheight == 0))) return TRUE;
  Canvas c(*d);
  if (!c.ok) return TRUE;
  Surface* from = s ? SurfaceOf(*s) : nullptr;
  if (usesSource && !from) return FALSE;
  SourceMap map;
  std::vector<uint32_t> copy;  // the source when it is the destination itself
  if (from) {
    map.toMono = c.s->mono && !from->mono;
    map.toColour = !c.s->mono && from->mono;
    map.srcBk = ToPixel(s->s.bk, from->mono);
    map.dstText = ToPixel(d->s.text, false);
    map.dstBk = ToPixel(d->s.bk, false);
    // Surfaces are compared, not handles, as two contexts may share one window or the desktop.
    // Without the copy, overlapping areas would read pixels already overwritten.
    if (from == c.s) {
      try {
        copy = c.s->px;
      } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
      }
    }
  }
  const LOGBRUSH& brush = BrushOf(*d);
  const uint32_t pattern = brush.lbStyle == BS_NULL ? 0 : ToPixel(brush.lbColor, c.s->mono);
  // The far edges are added in 64 bits and held to INT32_MAX, so a wide area starting far to the
  // right cannot wrap round to a negative edge.
  const RECT area{x, y, static_cast<LONG>(std::min<int64_t>(int64_t{x} + width, INT32_MAX)),
                  static_cast<LONG>(std::min<int64_t>(int64_t{y} + height, INT32_MAX))};
  RECT r;
  for (const RECT& part : c.clip) {
    if (!Cut(part, area, &r)) continue;
    for (int py = r.top; py < r.bottom; ++py) {
      int64_t j = int64_t{py} - y;
      if (mirrorY) j = height - 1 - j;
      // Samples the source row under the middle of the destination row. Shrinking 4 rows to 2
      // reads rows 1 and 3; stretching 2 to 4 reads 0, 0, 1, 1; equal sizes read row j itself.
      const int64_t srow = usesSource ? sy + (2 * j + 1) * sheight / (2 * int64_t{height}) : 0;
      for (int px = r.left; px < r.right; ++px) {
        uint32_t sv = 0;
        if (usesSource) {
          int64_t i = int64_t{px} - x;
          if (mirrorX) i = width - 1 - i;
          const int64_t scol = sx + (2 * i + 1) * swidth / (2 * int64_t{width});
          if (scol >= 0 && srow >= 0 && scol < from->width && srow < from->height) {
            const size_t at = static_cast<size_t>(srow) * static_cast<size_t>(from->width) + static_cast<size_t>(scol);
            sv = map(!copy.empty() ? copy[at] & 0xFFFFFF : from->Get(static_cast<int>(scol), static_cast<int>(srow)));
          } else {
            // Outside the source counts as black, which a monochrome source turns into the
            // destination's text colour, just as the map does for a zero pixel.
            sv = map.toColour ? map.dstText : 0;
          }
        }
        uint32_t& dv = c.At(px, py);
        // The unused top byte is masked off before and after, as operations that invert would
        // otherwise set it.
        dv = vxeng::Rop3(code, pattern, sv, dv & 0xFFFFFF) & 0xFFFFFF;
      }
    }
  }
  return TRUE;
}

}  // namespace

extern "C" {

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous) {
  Lock lock(T().lock);
  Dc* d = GetDc(dc);
  if (!d) return FALSE;
  // The old position is handed out before it is replaced.
  if (previous) *previous = d->s.pos;
  d->s.pos = POINT{x, y};
  if (Recording(*d)) return AddOps(*d, {PathOp{PathOp::kMove, double(x), double(y)}});
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  Lock lock(T().lock);
  Dc* d = GetDc(dc);
  if (!d) return FALSE;
  const POINT pts[2] = {d->s.pos, POINT{x, y}};
  // The position moves on even while a path is recorded or when the line is clipped away; the old
  // one has already been copied into pts.
  d->s.pos = pts[1];
  if (Recording(*d)) return AddOps(*d, {PathOp{PathOp::kLine, double(x), double(y)}});
  Canvas c(*d);
  if (c.ok) Stroke(c, *d, pts, 2, false);
  return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
  if (!points || count < 2) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Lock lock(T().lock);
  Dc* d = GetDc(dc);
  if (!d) return FALSE;
  // The current position is neither used nor moved here, unlike in LineTo.
  if (Recording(*d)) return AddFigure(*d, points, count);
  Canvas c(*d);
  if (c.ok) Stroke(c, *d, points, count, false);
  return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count) {
  if (!points || count < 2) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Lock lock(T().lock);
  Dc* d = GetDc(dc);
  if (!d) return FALSE;
  if (Recording(*d)) return AddFigure(*d, points, count) && AddOps(*d, {PathOp{PathOp::kClose}});
  Canvas c(*d);
  if (!c.ok) return TRUE;
  const LOGBRUSH& brush = BrushOf(*d);
  // The interior goes first so that the outline lies on top of it. A null brush leaves only the
  // outline.
  if (brush.lbStyle != BS_NULL) {
    if (cairo_t* cr = c.Cairo()) {
      cairo_set_fill_rule(cr, d->s.fillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
      cairo_move_to(cr, points[0].x + 0.5, points[0].y + 0.5);
      for (int i = 1; i < count; ++i) cairo_line_to(cr, points[i].x + 0.5, points[i].y + 0.5);
      cairo_close_path(cr);
      SetColour(cr, ToPixel(brush.lbColor, c.s->mono));
      cairo_fill(cr);
      cairo_destroy(cr);
    }
  }
  Stroke(c, *d, points, count, true);
  return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  Lock lock(T().lock);
  Dc* d = GetDc(dc);
  if (!d) return FALSE;
  const RECT r = Ordered(left, top, right, bottom);
  if (Recording(*d)) {
    // Right and bottom are exclusive, so the outline runs through right - 1 and bottom - 1: a box
    // from 0 to 10 has its corners at 0 and 9.
    return AddOps(*d, {PathOp{PathOp::kMove, double(r.left), double(r.top)},
                       PathOp{PathOp::kLine, double(r.right - 1), double(r.top)},
                       PathOp{PathOp::kLine, double(r.right - 1), double(r.bottom - 1)},
                       PathOp{PathOp::kLine, double(r.left), double(r.bottom - 1)}, PathOp{PathOp::kClose}});
  }
  Canvas c(*d);
  if (!c.ok || int64_t{r.right} - r.left < 2 || int64_t{r.bottom} - r.top < 2) return TRUE;
  const LOGPEN& pen = PenOf(*d);
  const LOGBRUSH& brush = BrushOf(*d);
  if (pen.lopnStyle == PS_NULL) {
    // Without a pen the fill stops one pixel short on the right and bottom.
    if (brush.lbStyle != BS_NULL)
      c.Fill(RECT{r.left, r.top, r.right - 1, r.bottom - 1}, ToPixel(brush.lbColor, c.s->mono));
    return TRUE;
  }
  const int w = std::max<LONG>(pen.lopnWidth.x, 1);
  // The interior is inset by the pen's width. When the pen takes up half the box or more, this
  // area is empty and Fill skips it.
  if (brush.lbStyle != BS_NULL)
    c.Fill(RECT{r.left + w, r.top + w, r.right - w, r.bottom - w}, ToPixel(brush.lbColor, c.s->mono));
  // A one-pixel outline goes through Stroke so that dashed styles apply to it.
  if (w == 1) {
    const POINT pts[4] = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
    Stroke(c, *d, pts, 4, true);
  } else {
    const uint32_t ink = ToPixel(pen.lopnColor, c.s->mono);
    // A wide pen is drawn as four solid bands lying wholly inside the box. The min and max keep a
    // pen wider than the box from spilling over the opposite side.
    c.Fill(RECT{r.left, r.top, r.right, std::min(r.top + w, r.bottom)}, ink);
    c.Fill(RECT{r.left, std::max(r.bottom - w, r.top), r.right, r.bottom}, ink);
    c.Fill(RECT{r.left, r.top, std::min(r.left + w, r.right), r.bottom}, ink);
    c.Fill(RECT{std::max(r.right - w, r.left), r.top, r.right, r.bottom}, ink);
  }
  return TRUE;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
  Lock lock(T().lock);
  Dc* d = GetDc(dc);
  if (!d) return FALSE;
  const RECT r = Ordered(left, top, right, bottom);
  // The op holds the first and last pixel of each axis, and Replay adds the half pixel. Recording
  // and direct drawing share this op, so both give the same shape.
  PathOp op{PathOp::kEllipse, double(r.left), double(r.top), double(r.right - 1), double(r.bottom - 1)};
  if (Recording(*d)) return AddOps(*d, {op});
  Canvas c(*d);
  if (!c.ok || int64_t{r.right} - r.left < 2 || int64_t{r.bottom} - r.top < 2) return TRUE;
  cairo_t* cr = c.Cairo();
  if (!cr) return TRUE;
  Replay(cr, {op});
  const LOGBRUSH& brush = BrushOf(*d);
  if (brush.lbStyle != BS_NULL) {
    SetColour(cr, ToPixel(brush.lbColor, c.s->mono));
    cairo_fill_preserve(cr);
  }
  const LOGPEN& pen = PenOf(*d);
  if (pen.lopnStyle != PS_NULL) {
    SetColour(cr, ToPixel(pen.lopnColor, c.s->mono));
    // The stroke is centred on the ellipse, so a wide pen reaches outside the box by about half
    // its width, unlike the bands of Rectangle.
    cairo_set_line_width(cr, std::max<LONG>(pen.lopnWidth.x, 1));
    cairo_stroke(cr);
  }
  cairo_destroy(cr);
  return TRUE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  Lock lock(T().lock);
  Dc* d = GetDc(dc);
  LOGBRUSH b{};
  if (!d || !rect || !BrushFromParam(brush, &b)) return 0;
  Canvas c(*d);
  // A null brush or a clipped area still counts as success; 0 is returned only for a bad context,
  // rectangle or brush.
  if (c.ok && b.lbStyle != BS_NULL) c.Fill(*rect, ToPixel(b.lbColor, c.s->mono));
  return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  Lock lock(T().lock);
  Dc* d = GetDc(dc);
  LOGBRUSH b{};
  if (!d || !rect || !BrushFromParam(brush, &b)) return 0;
  Canvas c(*d);
  const RECT& r = *rect;
  if (!c.ok || b.lbStyle == BS_NULL || r.left >= r.right || r.top >= r.bottom) return 1;
  const uint32_t ink = ToPixel(b.lbColor, c.s->mono);
  // The frame is one pixel wide and lies inside the rectangle. The edges overlap at the corners,
  // which does no harm with a plain colour.
  c.Fill(RECT{r.left, r.top, r.right, r.top + 1}, ink);
  c.Fill(RECT{r.left, r.bottom - 1, r.right, r.bottom}, ink);
  c.Fill(RECT{r.left, r.top, r.left + 1, r.bottom}, ink);
  c.Fill(RECT{r.right - 1, r.top, r.right, r.bottom}, ink);
  return 1;
}

BOOL DrawFocusRect(HDC dc, const RECT* rect) {
  Lock lock(T().lock);
  Dc* d = GetDc(dc);
  if (!d || !rect) return FALSE;
  Canvas c(*d);
  const RECT& r = *rect;
  if (!c.ok || r.left >= r.right || r.top >= r.bottom) return TRUE;
  // Every other pixel of the outline, counted along each edge.
  auto flip = [&](int x, int y) {
    // Inverting the colour means that drawing the same rectangle a second time, with the same
    // clip, removes it.
    if (c.In(x, y)) c.At(x, y) ^= 0xFFFFFF;
  };
  const RECT bounds{0, 0, c.s->width, c.s->height};
  RECT v;
  // The loops run only over the part on the surface, so a huge rectangle costs little. The dots
  // are still counted from the rectangle's own corner and do not shift when it is cut.
  if (!Cut(r, bounds, &v)) return TRUE;
  for (int x = v.left; x < v.right; ++x) {
    if ((x - r.left) % 2) continue;
    flip(x, r.top);
    // In a rectangle one pixel high both edges are the same row, and a second flip would undo the
    // first.
    if (r.bottom - 1 != r.top) flip(x, r.bottom - 1);
  }
  for (int y = v.top; y < v.bottom; ++y) {
    // The top and bottom rows belong to the loop above; flipping their corner pixels again here
    // would restore them.
    if ((y - r.top) % 2 || y == r.top || y == r.bottom - 1) continue;
    flip(r.left, y);
    if (r.right - 1 != r.left) flip(r.right - 1, y);
  }
  return TRUE;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour) {
  Lock lock(T().lock);
  Dc* d = GetDc(dc);
  if (!d) return CLR_INVALID;
  Canvas c(*d);
  if (!c.ok || !c.In(x, y)) return CLR_INVALID;
  c.At(x, y) = ToPixel(colour, c.s->mono);
  // The pixel is read back, so the result is the colour as stored, which on a monochrome surface
  // can differ from the one asked for.
  return ToColour(c.s->Get(x, y));
}

COLORREF GetPixel(HDC dc, int x, int y) {
  Lock lock(T().lock);
  Dc* d = GetDc(dc);
  Surface* s = d ? SurfaceOf(*d) : nullptr;
  // Only the surface's bounds count here; a pixel hidden by the clip can still be read, though
  // SetPixel would refuse it.
  if (!s || x < 0 || y < 0 || x >= s->width || y >= s->height) return CLR_INVALID;
  return ToColour(s->Get(x, y));
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  if (vxeng::RopUsesSource(static_cast<BYTE>(rop >> 16))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return Transfer(dc, x, y, width, height, nullptr, 0, 0, width, height, rop);
}

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop) {
  // The source takes the destination's size, so a negative width or height flips both sides and
  // the copy comes out unmirrored.
  return Transfer(dst, x, y, width, height, src, sx, sy, width, height, rop);
}

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int swidth, int sheight,
                DWORD rop) {
  return Transfer(dst, x, y, width, height, src, sx, sy, swidth, sheight, rop);
}

BOOL BeginPath(HDC dc) {
  Lock lock(T().lock);
  Dc* d = GetDc(dc);
  if (!d) return FALSE;
  // Starting a path drops any earlier one, whether finished or still being recorded.
  d->ops.clear();
  d->path = Dc::kRecording;
  return TRUE;
}

BOOL EndPath(HDC dc) {
  Lock lock(T().lock);
  Dc* d = GetDc(dc);
  if (!d) return FALSE;
  if (d->path != Dc::kRecording) {
    SetLastError(ERROR_CAN_NOT_COMPLETE);
    return FALSE;
  }
  // Drawing calls go to the surface again from here on, and the recorded path waits for DrawPath.
  d->path = Dc::kClosed;
  return TRUE;
}

BOOL AbortPath(HDC dc) {
  Lock lock(T().lock);
  Dc* d = GetDc(dc);
  if (!d) return FALSE;
  // Works in any state, so aborting when there is no path also succeeds.
  d->ops.clear();
  d->path = Dc::kNoPath;
  return TRUE;
}

BOOL StrokePath(HDC dc) { return DrawPath(dc, false, true); }
BOOL FillPath(HDC dc) { return DrawPath(dc, true, false); }
// Filling and stroking one path needs this single call, as FillPath alone already forgets the
// path.
BOOL StrokeAndFillPath(HDC dc) { return DrawPath(dc, true, true); }

}  // extern "C"
