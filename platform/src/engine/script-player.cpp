// The page driver's player: each statement of a page becomes one drawing call
// of the driver (when the surface hooks it) or of the engine.
//
// Coordinates: script lengths are hundredths of a point; they scale by the
// device's resolution to pixels (28.4 fixed point for paths) and move by the
// band's origin, so every band draws the same page. Drawing state lives for
// one page (one band), as the reader documents.
#include "script-player.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine-internal.h"
#include "platform/engine-text.h"
#include "platform/base.h"

namespace vxeng {
namespace {

// floor(n / d) for d > 0.
int64_t FloorDiv(int64_t n, int64_t d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }

// Hundredths of a point at `dpi`, in units of 1/`sub` pixel, rounded.
int64_t Scale(int32_t v, LONG dpi, int sub) { return FloorDiv(2 * int64_t{v} * dpi * sub + 7200, 14400); }

// A device's resolution as the player trusts it: a driver that reports none or
// an absurd one is taken as 600 dpi.
LONG Resolution(ULONG dpi) { return dpi >= 1 && dpi <= 10000 ? static_cast<LONG>(dpi) : 600; }

constexpr MIX kCopyPen = R2_COPYPEN | (R2_COPYPEN << 8);

// Style patterns: cosmetic lines in style steps, geometric ones in pen widths.
struct Style {
  ULONG count;
  LONG steps[4];
};
constexpr Style kStyles[] = {{0, {}}, {2, {3, 1}}, {2, {1, 1}}, {4, {3, 1, 1, 1}}};

}  // namespace

struct ScriptPlayer::State {
  bool penNone = false;
  int32_t penWidth = 0;
  int32_t penStyle = kPenSolid;
  BRUSHOBJ* penBrush = nullptr;
  BRUSHOBJ* brush = nullptr;  // null: none
  FLONG fillMode = FP_ALTERNATEMODE;
  std::string family;
  int32_t fontSize = 1200;
  ULONG textColor = 0;
  LONG angle = 0;
  CLIPOBJ* clip = nullptr;  // the script's clip, null for none
  bool clipAll = false;     // a clip that could not be made: nothing is drawn
  ~State() {
    VxEngDeleteBrush(penBrush);
    VxEngDeleteBrush(brush);
    if (clip) EngDeleteClip(clip);
  }
};

ScriptPlayer::ScriptPlayer(const VxPageDriver* driver, SURFOBJ* so, FLONG hooks, const GDIINFO& gdi,
                           HPALETTE palette)
    : driver_(driver),
      so_(so),
      hooks_(hooks),
      dpiX_(Resolution(gdi.ulLogPixelsX)),
      dpiY_(Resolution(gdi.ulLogPixelsY)),
      palette_(palette) {}

ScriptPlayer::~ScriptPlayer() {
  for (SURFOBJ* o : imageObjs_) EngUnlockSurface(o);
  for (HSURF h : images_) EngDeleteSurface(h);
  if (surface_) EngDeleteClip(surface_);
  if (trivial_) EngDeleteClip(trivial_);
  VxEngDeleteXform(identity_);
  VxEngDeleteXlate(toDevice_);
}

// Prepare: the translation, the transform, the two clips of "no clip" and
// the image bitmaps.
BOOL ScriptPlayer::Prepare(const VxImage* images, size_t count) {
  try {
    toDevice_ = VxEngCreateXlate(nullptr, palette_);
    identity_ = VxEngCreateXform(nullptr);
    trivial_ = EngCreateClip();
    surface_ = EngCreateClip();
    const RECTL all = Bounds(so_);
    if (!toDevice_ || !identity_ || !trivial_ || !surface_ || !VxEngSetClipRects(surface_, 1, &all)) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return FALSE;
    }
    images_.reserve(count);
    imageObjs_.reserve(count);
    for (size_t i = 0; i < count; ++i) {
      const VxImage& img = images[i];
      const size_t row = static_cast<size_t>(img.width) * 3;
      if (img.width <= 0 || img.height <= 0 || img.stride < static_cast<LONG>(row) ||
          img.bits.size() < static_cast<size_t>(img.stride) * static_cast<size_t>(img.height)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
      }
      HSURF h = reinterpret_cast<HSURF>(
          EngCreateBitmap(SIZEL{img.width, img.height}, 0, BMF_24BPP, BMF_TOPDOWN | BMF_NOZEROINIT, nullptr));
      if (!h) return FALSE;
      images_.push_back(h);
      SURFOBJ* o = EngLockSurface(h);
      if (!o) return FALSE;
      imageObjs_.push_back(o);
      for (LONG y = 0; y < img.height; ++y)
        std::memcpy(RowOf(o, y), img.bits.data() + static_cast<size_t>(y) * img.stride, row);
    }
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

// PlayPage: a fresh state, the statements in order.
void ScriptPlayer::PlayPage(const VxScriptPage& page, POINTL origin, VxPrintReport* report) {
  origin_ = origin;
  report_ = report;
  State s;
  s.penBrush = VxEngCreateSolidBrush(DeviceColor(0));
  if (!s.penBrush) {
    s.penNone = true;
    Count(FALSE, page.line);
  }
  for (const VxScriptStatement& st : page.statements) {
    try {
      Play(st, s);
    } catch (...) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      Count(FALSE, st.line);
    }
  }
}

// Count: one drawing call and how it went.
// A hook's DDI_ERROR is a failure too.
void ScriptPlayer::Count(BOOL ok, uint32_t line) {
  ++report_->calls;
  if (ok && ok != static_cast<BOOL>(DDI_ERROR)) return;
  if (!report_->refused++) {
    report_->firstError = GetLastError();
    report_->firstLine = line;
  }
}

PFN ScriptPlayer::Hook(ULONG index, FLONG hookBit) const {
  return (hooks_ & hookBit) ? VxEngFindHook(driver_, index) : nullptr;
}

ULONG ScriptPlayer::DeviceColor(ULONG rgb) const { return toDevice_ ? XLATEOBJ_iXlate(toDevice_, rgb) : rgb; }

// PatternBrush: an image of the script as a brush, its colours through the
// translation to the device.
BRUSHOBJ* ScriptPlayer::PatternBrush(uint32_t image) const {
  return image < imageObjs_.size() ? VxEngCreatePatternBrush(imageObjs_[image], toDevice_) : nullptr;
}

LONG ScriptPlayer::X(int32_t v) const { return static_cast<LONG>(Scale(v, dpiX_, 1) - origin_.x); }
LONG ScriptPlayer::Y(int32_t v) const { return static_cast<LONG>(Scale(v, dpiY_, 1) - origin_.y); }
FIX ScriptPlayer::FixX(int32_t v) const { return static_cast<FIX>(Scale(v, dpiX_, 16) - int64_t{origin_.x} * 16); }
FIX ScriptPlayer::FixY(int32_t v) const { return static_cast<FIX>(Scale(v, dpiY_, 16) - int64_t{origin_.y} * 16); }

// DeviceRect: at least one pixel each way, however small the size.
RECTL ScriptPlayer::DeviceRect(const POINTL& at, const POINTL& size) const {
  RECTL r{X(at.x), Y(at.y), X(at.x + size.x), Y(at.y + size.y)};
  r.right = std::max(r.right, r.left + 1);
  r.bottom = std::max(r.bottom, r.top + 1);
  return r;
}

// ClipFor: the script's clip, else none when the drawing lies inside the
// surface, else the surface's bounds; null when the drawing misses the
// surface (nothing to draw).
CLIPOBJ* ScriptPlayer::ClipFor(State& s, const RECTL* bounds) {
  RECTL inside;
  const RECTL all = Bounds(so_);
  if (bounds && !Intersect(*bounds, all, &inside)) return nullptr;
  if (s.clip) return s.clip;
  if (bounds && std::memcmp(&inside, bounds, sizeof inside) == 0) return trivial_;
  return surface_;
}

// SetClip: a new clip object, so a driver that keeps a clip by its iUniq sees
// the change.
BOOL ScriptPlayer::SetClip(State& s, const VxScriptStatement& st) {
  if (s.clip) EngDeleteClip(s.clip);
  s.clip = nullptr;
  s.clipAll = false;
  if (st.choice == kClipNone) return TRUE;
  CLIPOBJ* clip = EngCreateClip();
  BOOL ok = clip != nullptr;
  if (ok && st.choice == kClipRects) {
    RECTL rects[kScriptMaxClipRects];
    const ULONG n = static_cast<ULONG>(st.points.size() / 2);
    for (ULONG i = 0; i < n; ++i) rects[i] = DeviceRect(st.points[2 * i], st.points[2 * i + 1]);
    ok = VxEngSetClipRects(clip, n, rects);
  } else if (ok) {
    PATHOBJ* ppo = PathOf(st);
    ok = ppo && VxEngSetClipPath(clip, ppo, s.fillMode);
    EngDeletePath(ppo);
  }
  if (!ok) {
    // Drawing on without the clip would put ink where the page has none.
    if (clip) EngDeleteClip(clip);
    s.clipAll = true;
    return FALSE;
  }
  s.clip = clip;
  return TRUE;
}

// PathOf: a line, curve or outline statement as a path of one figure (closed
// for rectangles, polygons and clip polygons); null when out of memory.
PATHOBJ* ScriptPlayer::PathOf(const VxScriptStatement& st) const {
  try {
    std::vector<POINTFIX> pts;
    if (st.kind == VxScriptKind::kRect) {
      const RECTL r = DeviceRect(st.points[0], st.points[1]);
      pts = {{r.left * 16, r.top * 16}, {r.right * 16, r.top * 16}, {r.right * 16, r.bottom * 16},
             {r.left * 16, r.bottom * 16}};
    } else {
      pts.reserve(st.points.size());
      for (const POINTL& p : st.points) pts.push_back(POINTFIX{FixX(p.x), FixY(p.y)});
    }
    PATHOBJ* ppo = EngCreatePath();
    if (!ppo) return nullptr;
    const ULONG rest = static_cast<ULONG>(pts.size() - 1);
    BOOL ok = PATHOBJ_bMoveTo(ppo, pts[0]);
    if (ok && st.kind == VxScriptKind::kCurve)
      ok = PATHOBJ_bPolyBezierTo(ppo, pts.data() + 1, rest);
    else if (ok)
      ok = PATHOBJ_bPolyLineTo(ppo, pts.data() + 1, rest);
    if (ok && st.kind != VxScriptKind::kLine && st.kind != VxScriptKind::kCurve) ok = PATHOBJ_bCloseFigure(ppo);
    if (!ok) {
      EngDeletePath(ppo);
      return nullptr;
    }
    return ppo;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

// DrawPath: stroke, fill or both, through the driver's hook for that call
// when the surface hooks it.
BOOL ScriptPlayer::DrawPath(State& s, CLIPOBJ* pco, PATHOBJ* ppo, bool stroke, bool fill) {
  LINEATTRS la{};
  FLOAT_LONG style[4];
  const Style& st = kStyles[s.penStyle];
  if (s.penWidth == 0) {
    la.elWidth.l = 1;
    for (ULONG i = 0; i < st.count; ++i) style[i].l = st.steps[i];
  } else {
    const FLOATL w = static_cast<FLOATL>(s.penWidth) * static_cast<FLOATL>(dpiX_) / 7200.0f;
    la.fl = LA_GEOMETRIC;
    la.elWidth.e = w;
    la.iJoin = JOIN_ROUND;
    la.iEndCap = ENDCAP_ROUND;
    la.eMiterLimit = 10.0f;
    for (ULONG i = 0; i < st.count; ++i) style[i].e = static_cast<FLOATL>(st.steps[i]) * std::max(w, 1.0f);
  }
  if (st.count) {
    la.fl |= LA_STYLED;
    la.cstyle = st.count;
    la.pstyle = style;
  }
  POINTL org{-origin_.x, -origin_.y};
  if (s.brush) VxEngSetBrushTarget(s.brush, so_);
  // A driver that declines a path (FALSE without an error) leaves it to the
  // engine's own drawing, as the engine does for a printer: what it draws on a
  // surface without pixels reaches the driver through its DrvCopyBits. FALSE
  // with an error, or DDI_ERROR, is the driver's refusal.
  const auto declined = [](BOOL r) { return r == FALSE && GetLastError() == ERROR_SUCCESS; };
  SetLastError(ERROR_SUCCESS);
  if (stroke && fill) {
    auto drv = As<PFN_DrvStrokeAndFillPath>(Hook(INDEX_DrvStrokeAndFillPath, HOOK_STROKEANDFILLPATH));
    const BOOL r = drv ? drv(so_, ppo, pco, identity_, s.penBrush, &la, s.brush, &org, kCopyPen, s.fillMode) : FALSE;
    if (drv && !declined(r)) return r;
    return EngStrokeAndFillPath(so_, ppo, pco, identity_, s.penBrush, &la, s.brush, &org, kCopyPen, s.fillMode);
  }
  if (fill) {
    auto drv = As<PFN_DrvFillPath>(Hook(INDEX_DrvFillPath, HOOK_FILLPATH));
    const BOOL r = drv ? drv(so_, ppo, pco, s.brush, &org, kCopyPen, s.fillMode) : FALSE;
    if (drv && !declined(r)) return r;
    return EngFillPath(so_, ppo, pco, s.brush, &org, kCopyPen, s.fillMode);
  }
  auto drv = As<PFN_DrvStrokePath>(Hook(INDEX_DrvStrokePath, HOOK_STROKEPATH));
  const BOOL r = drv ? drv(so_, ppo, pco, identity_, s.penBrush, &org, &la, kCopyPen) : FALSE;
  if (drv && !declined(r)) return r;
  return EngStrokePath(so_, ppo, pco, identity_, s.penBrush, &org, &la, kCopyPen);
}

// DrawText: one run at its baseline start, in the font of the state.
BOOL ScriptPlayer::DrawText(State& s, CLIPOBJ* pco, const VxScriptStatement& st) {
  const VxTextRun run{st.text.data(),
                      static_cast<ULONG>(st.text.size()),
                      s.family.c_str(),
                      std::max<LONG>(1, static_cast<LONG>(Scale(s.fontSize, dpiY_, 1))),
                      POINTL{X(st.points[0].x), Y(st.points[0].y)},
                      DeviceColor(s.textColor),
                      s.angle};
  return VxEngPlayTextRun(so_, pco, Hook(INDEX_DrvTextOut, HOOK_TEXTOUT), &run);
}

namespace {

// An image in another bitmap format, for as long as one transfer: 1, 4 and 8
// bits with a grey ramp (each pixel the nearest grey), 16 bits as 5-5-5, 32
// bits with a spare byte; `toDevice` translates its pixels to the device's.
class ImageInFormat {
 public:
  ImageInFormat(SURFOBJ* image, ULONG format, HPALETTE device) {
    ULONG entries[256];
    const ULONG n = format == BMF_1BPP ? 2 : format == BMF_4BPP ? 16 : format == BMF_8BPP ? 256 : 0;
    for (ULONG i = 0; i < n; ++i) entries[i] = (i * 255 / (n - 1)) * 0x010101;
    if (n) palette_ = EngCreatePalette(PAL_INDEXED, n, entries, 0, 0, 0);
    if (format == BMF_16BPP) palette_ = EngCreatePalette(PAL_BITFIELDS, 0, nullptr, 0x7C00, 0x03E0, 0x001F);
    if (format != BMF_32BPP && !palette_) return;
    const SIZEL size = image->sizlBitmap;
    handle_ = reinterpret_cast<HSURF>(EngCreateBitmap(size, 0, format, BMF_TOPDOWN, nullptr));
    so_ = handle_ ? EngLockSurface(handle_) : nullptr;
    XLATEOBJ* in = VxEngCreateXlate(nullptr, palette_);
    toDevice_ = VxEngCreateXlate(palette_, device);
    RECTL all{0, 0, size.cx, size.cy};
    POINTL zero{0, 0};
    ok_ = so_ && in && toDevice_ && EngCopyBits(so_, image, nullptr, in, &all, &zero);
    VxEngDeleteXlate(in);
  }
  ~ImageInFormat() {
    VxEngDeleteXlate(toDevice_);
    if (so_) EngUnlockSurface(so_);
    if (handle_) EngDeleteSurface(handle_);
    if (palette_) EngDeletePalette(palette_);
  }
  ImageInFormat(const ImageInFormat&) = delete;
  ImageInFormat& operator=(const ImageInFormat&) = delete;
  bool ok() const { return ok_; }
  SURFOBJ* so() const { return so_; }
  XLATEOBJ* toDevice() const { return toDevice_; }

 private:
  HPALETTE palette_ = nullptr;
  HSURF handle_ = nullptr;
  SURFOBJ* so_ = nullptr;
  XLATEOBJ* toDevice_ = nullptr;
  bool ok_ = false;
};

}  // namespace

// DrawImage: a bit-block transfer when the image keeps its size, else a
// stretch (with the raster operation, when it is not a plain copy); an image
// asked for in another format is first copied into it.
BOOL ScriptPlayer::DrawImage(State& s, CLIPOBJ* pco, const VxScriptStatement& st) {
  if (st.width && st.width != BMF_24BPP) {
    const ImageInFormat converted(imageObjs_[st.image], static_cast<ULONG>(st.width), palette_);
    if (!converted.ok()) return FALSE;
    return Transfer(s, pco, st, converted.so(), converted.toDevice());
  }
  return Transfer(s, pco, st, imageObjs_[st.image], toDevice_);
}

// Transfer: the image `src` (its colours translated by `xlate`) into the
// statement's rectangle.
BOOL ScriptPlayer::Transfer(State& s, CLIPOBJ* pco, const VxScriptStatement& st, SURFOBJ* src, XLATEOBJ* xlate) {
  RECTL dst = DeviceRect(st.points[0], st.points[1]);
  const ROP4 rop4 = static_cast<ROP4>(st.choice | (st.choice << 8));
  POINTL org{-origin_.x, -origin_.y}, at{0, 0};
  if (s.brush) VxEngSetBrushTarget(s.brush, so_);
  if (dst.right - dst.left == src->sizlBitmap.cx && dst.bottom - dst.top == src->sizlBitmap.cy) {
    auto drv = As<PFN_DrvBitBlt>(Hook(INDEX_DrvBitBlt, HOOK_BITBLT));
    return (drv ? drv : EngBitBlt)(so_, src, nullptr, pco, xlate, &dst, &at, nullptr, s.brush, &org, rop4);
  }
  RECTL whole = Bounds(src);
  if (st.choice == 0xCC) {
    auto drv = As<PFN_DrvStretchBlt>(Hook(INDEX_DrvStretchBlt, HOOK_STRETCHBLT));
    return (drv ? drv : EngStretchBlt)(so_, src, nullptr, pco, xlate, nullptr, &at, &dst, &whole, nullptr,
                                       COLORONCOLOR);
  }
  auto drv = As<PFN_DrvStretchBltROP>(Hook(INDEX_DrvStretchBltROP, HOOK_STRETCHBLTROP));
  return (drv ? drv : EngStretchBltROP)(so_, src, nullptr, pco, xlate, nullptr, &at, &dst, &whole, nullptr,
                                        COLORONCOLOR, s.brush, rop4);
}

// DrawBlt: the brush through a raster operation; without a brush, an
// operation that needs one draws nothing.
BOOL ScriptPlayer::DrawBlt(State& s, CLIPOBJ* pco, const VxScriptStatement& st) {
  RECTL dst = DeviceRect(st.points[0], st.points[1]);
  const BYTE rop3 = static_cast<BYTE>(st.choice);
  POINTL org{-origin_.x, -origin_.y};
  if (s.brush) VxEngSetBrushTarget(s.brush, so_);
  auto drv = As<PFN_DrvBitBlt>(Hook(INDEX_DrvBitBlt, HOOK_BITBLT));
  return (drv ? drv : EngBitBlt)(so_, nullptr, nullptr, pco, nullptr, &dst, nullptr, nullptr, s.brush, &org,
                                 static_cast<ROP4>(rop3 | (rop3 << 8)));
}

// Escape: the driver's DrvEscape with the statement's text as input; escape 19
// takes it behind a 16-bit count, every other escape as a terminated text. An
// answer of 0 or 0xFFFFFFFF counts as refused.
BOOL ScriptPlayer::Escape(const VxScriptStatement& st) {
  auto drv = As<PFN_DrvEscape>(VxEngFindHook(driver_, INDEX_DrvEscape));
  if (!drv) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return FALSE;
  }
  std::vector<BYTE> input;
  if (st.choice == kScriptEscapePassThrough) {
    const auto n = static_cast<uint16_t>(st.bytes.size());
    input.push_back(static_cast<BYTE>(n & 0xFF));
    input.push_back(static_cast<BYTE>(n >> 8));
    input.insert(input.end(), st.bytes.begin(), st.bytes.end());
  } else {
    input.assign(st.bytes.begin(), st.bytes.end());
    input.push_back(0);
  }
  SetLastError(ERROR_SUCCESS);
  const ULONG r = drv(so_, static_cast<ULONG>(st.choice), static_cast<ULONG>(input.size()), input.data(), 0, nullptr);
  if (r == 0 || r == 0xFFFFFFFF) {
    if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  return TRUE;
}

// Play: state statements change the state; drawing statements make one call
// each (none when nothing would be drawn).
void ScriptPlayer::Play(const VxScriptStatement& st, State& s) {
  switch (st.kind) {
    case VxScriptKind::kPen:
      VxEngDeleteBrush(s.penBrush);
      s.penBrush = nullptr;
      s.penNone = st.choice == kPenNone;
      if (s.penNone) return;
      s.penWidth = st.width;
      s.penStyle = st.choice;
      s.penBrush = VxEngCreateSolidBrush(DeviceColor(st.color));
      if (!s.penBrush) {
        s.penNone = true;  // no brush to draw with: the pen draws nothing
        Count(FALSE, st.line);
      }
      return;
    case VxScriptKind::kBrush:
      VxEngDeleteBrush(s.brush);
      s.brush = st.choice == kBrushNone      ? nullptr
                : st.choice == kBrushSolid   ? VxEngCreateSolidBrush(DeviceColor(st.color))
                : st.choice == kBrushPattern ? PatternBrush(st.image)
                                             : VxEngCreateHatchBrush(static_cast<ULONG>(st.choice),
                                                                     DeviceColor(st.color), DeviceColor(st.backColor));
      if (!s.brush && st.choice != kBrushNone) Count(FALSE, st.line);
      return;
    case VxScriptKind::kFillMode:
      s.fillMode = st.choice == kFillWinding ? FP_WINDINGMODE : FP_ALTERNATEMODE;
      return;
    case VxScriptKind::kFont:
      s.family = st.family;
      s.fontSize = st.width;
      s.textColor = st.color;
      s.angle = st.angle;
      return;
    case VxScriptKind::kClip:
      if (!SetClip(s, st)) Count(FALSE, st.line);
      return;
    case VxScriptKind::kEscape:
      if (origin_.x == 0 && origin_.y == 0) Count(Escape(st), st.line);  // once a page, not once a band
      return;
    default:
      break;
  }
  if (s.clipAll) return;
  switch (st.kind) {
    case VxScriptKind::kLine:
    case VxScriptKind::kCurve:
    case VxScriptKind::kRect:
    case VxScriptKind::kPolygon: {
      const bool closed = st.kind == VxScriptKind::kRect || st.kind == VxScriptKind::kPolygon;
      const bool stroke = !s.penNone, fill = closed && s.brush;
      if (!stroke && !fill) return;
      PATHOBJ* ppo = PathOf(st);
      if (!ppo) {
        Count(FALSE, st.line);
        return;
      }
      RECTFX b;
      PATHOBJ_vGetBounds(ppo, &b);
      // Wide enough for the pen's half width and the rounding of its ends.
      const LONG pad = 2 + (stroke ? static_cast<LONG>(Scale(s.penWidth, dpiX_, 1)) : 0);
      const RECTL bounds{(b.xLeft >> 4) - pad, (b.yTop >> 4) - pad, (b.xRight >> 4) + pad, (b.yBottom >> 4) + pad};
      if (CLIPOBJ* pco = ClipFor(s, &bounds)) Count(DrawPath(s, pco, ppo, stroke, fill), st.line);
      EngDeletePath(ppo);
      return;
    }
    case VxScriptKind::kText: Count(DrawText(s, ClipFor(s, nullptr), st), st.line); return;
    case VxScriptKind::kImage:
    case VxScriptKind::kBlt: {
      if (st.kind == VxScriptKind::kBlt && !s.brush && RopUsesPattern(static_cast<BYTE>(st.choice))) return;
      const RECTL dst = DeviceRect(st.points[0], st.points[1]);
      CLIPOBJ* pco = ClipFor(s, &dst);
      if (!pco) return;
      Count(st.kind == VxScriptKind::kImage ? DrawImage(s, pco, st) : DrawBlt(s, pco, st), st.line);
      return;
    }
    default: return;
  }
}

}  // namespace vxeng
