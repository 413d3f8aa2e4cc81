// `voxt engine selftest [--out FILE.png]`: runs a few transfers of the graphics
// engine and shows what they drew: every raster operation checked against its
// own code, a clipped pattern fill, a mirrored stretch, a halftone of a grey
// ramp, paths filled, stroked and made into a clip, and (with --out) a
// halftoned colour picture as a PNG file.
#include <cmath>
#include <cstdio>
#include <string>

#include "command.h"
#include "file-path.h"
#include "platform/base.h"
#include "platform/engine.h"
#include "render/page-render.h"

namespace voxt {
namespace {

// A locked engine bitmap, deleted when it goes out of scope.
class Bitmap {
 public:
  Bitmap(LONG w, LONG h, ULONG format) {
    handle_ = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{w, h}, 0, format, BMF_TOPDOWN, nullptr));
    so_ = handle_ ? EngLockSurface(handle_) : nullptr;
    if (!so_) Fail("the engine cannot make a " + std::to_string(w) + " x " + std::to_string(h) + " bitmap");
  }
  ~Bitmap() {
    EngUnlockSurface(so_);
    EngDeleteSurface(handle_);
  }
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;
  SURFOBJ* so() const { return so_; }
  BYTE* Row(LONG y) const { return static_cast<BYTE*>(so_->pvScan0) + static_cast<ptrdiff_t>(y) * so_->lDelta; }
  // One-bit pixel: leftmost in the high bit.
  int Bit(LONG x, LONG y) const { return (Row(y)[x / 8] >> (7 - x % 8)) & 1; }
  void SetBit(LONG x, LONG y, int v) {
    BYTE& b = Row(y)[x / 8];
    b = static_cast<BYTE>(v ? b | (0x80 >> (x % 8)) : b & ~(0x80 >> (x % 8)));
  }

 private:
  HSURF handle_ = nullptr;
  SURFOBJ* so_ = nullptr;
};

void Check(BOOL ok, const char* what) {
  if (!ok) Fail(std::string("the engine refused ") + what + " (error " + std::to_string(GetLastError()) + ")");
}

// One-bit rows as text: '#' for 1.
void PrintMono(const Bitmap& b, const char* indent = "  ") {
  for (LONG y = 0; y < b.so()->sizlBitmap.cy; ++y) {
    std::string line = indent;
    for (LONG x = 0; x < b.so()->sizlBitmap.cx; ++x) line += b.Bit(x, y) ? '#' : '.';
    std::printf("%s\n", line.c_str());
  }
}

// All 256 operations on pattern 11110000, source 11001100, destination
// 10101010: each must give its own code.
void RasterOperations() {
  Bitmap pat(8, 1, BMF_1BPP), src(8, 1, BMF_1BPP), dst(8, 1, BMF_1BPP);
  pat.Row(0)[0] = 0xF0;
  src.Row(0)[0] = 0xCC;
  BRUSHOBJ* brush = VxEngCreatePatternBrush(pat.so(), nullptr);
  if (!brush) Fail("the engine cannot make a pattern brush");
  int right = 0;
  for (ULONG rop = 0; rop < 256; ++rop) {
    dst.Row(0)[0] = 0xAA;
    RECTL r{0, 0, 8, 1};
    POINTL zero{0, 0};
    if (EngBitBlt(dst.so(), src.so(), nullptr, nullptr, nullptr, &r, &zero, nullptr, brush, &zero, rop * 0x101) &&
        dst.Row(0)[0] == rop)
      ++right;
  }
  VxEngDeleteBrush(brush);
  std::printf("raster operations   %d of 256 give their own code\n", right);
  if (right != 256) Fail("raster operations are wrong");
}

// A diagonal pattern filled through a clip of two rectangles.
void ClippedPattern() {
  Bitmap pat(4, 4, BMF_1BPP), dst(32, 8, BMF_1BPP);
  for (LONG i = 0; i < 4; ++i) pat.SetBit(i, i, 1);
  BRUSHOBJ* brush = VxEngCreatePatternBrush(pat.so(), nullptr);
  CLIPOBJ* clip = EngCreateClip();
  const RECTL rects[] = {{2, 1, 14, 7}, {18, 0, 30, 5}};
  const bool made = brush && clip && VxEngSetClipRects(clip, 2, rects);
  RECTL all{0, 0, 32, 8};
  POINTL org{0, 0};
  const BOOL ok = made && EngBitBlt(dst.so(), nullptr, nullptr, clip, nullptr, &all, nullptr, nullptr, brush, &org, 0xF0F0);
  VxEngDeleteBrush(brush);
  EngDeleteClip(clip);
  Check(ok, "the clipped pattern fill");
  std::printf("pattern through a clip of (2,1)-(14,7) and (18,0)-(30,5):\n");
  PrintMono(dst);
}

// A letter stretched to twice its size and mirrored.
void MirroredStretch() {
  static const char* kLetter[] = {"###.", "#..#", "###.", "#...", "#..."};
  Bitmap src(4, 5, BMF_1BPP), dst(8, 10, BMF_1BPP);
  for (LONG y = 0; y < 5; ++y)
    for (LONG x = 0; x < 4; ++x) src.SetBit(x, y, kLetter[y][x] == '#');
  RECTL d{8, 0, 0, 10}, s{0, 0, 4, 5};
  Check(EngStretchBlt(dst.so(), src.so(), nullptr, nullptr, nullptr, nullptr, nullptr, &d, &s, nullptr, COLORONCOLOR),
        "the stretch");
  std::printf("a 4 x 5 letter stretched to 8 x 10, mirrored:\n");
  PrintMono(dst);
}

// A grey ramp halftoned onto one bit.
void HalftoneRamp() {
  Bitmap ramp(64, 1, BMF_24BPP), dst(64, 8, BMF_1BPP);
  for (LONG x = 0; x < 64; ++x) {
    const BYTE g = static_cast<BYTE>(x * 255 / 63);
    ramp.Row(0)[3 * x] = ramp.Row(0)[3 * x + 1] = ramp.Row(0)[3 * x + 2] = g;
  }
  RECTL d{0, 0, 64, 8}, s{0, 0, 64, 1};
  Check(EngStretchBlt(dst.so(), ramp.so(), nullptr, nullptr, nullptr, nullptr, nullptr, &d, &s, nullptr, HALFTONE),
        "the halftone");
  std::printf("a grey ramp from black to white, halftoned to one bit ('#' white):\n");
  PrintMono(dst);
}

// Eight colour bars stretched with averaging into a 24-bit picture, written as PNG.
void WritePicture(const std::string& path) {
  static const ULONG kBars[8] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF, 0xFFFFFF};
  ULONG bars[8];
  for (int i = 0; i < 8; ++i) bars[i] = kBars[i];
  Bitmap src(8, 2, BMF_8BPP), dst(256, 64, BMF_24BPP);
  for (LONG x = 0; x < 8; ++x) {
    src.Row(0)[x] = static_cast<BYTE>(x);
    src.Row(1)[x] = static_cast<BYTE>(7 - x);
  }
  HPALETTE pal = EngCreatePalette(PAL_INDEXED, 8, bars, 0, 0, 0);
  XLATEOBJ* xl = pal ? VxEngCreateXlate(pal, nullptr) : nullptr;
  RECTL d{0, 0, 256, 64}, s{0, 0, 8, 2};
  const BOOL ok = xl && EngStretchBlt(dst.so(), src.so(), nullptr, nullptr, xl, nullptr, nullptr, &d, &s, nullptr, HALFTONE);
  VxEngDeleteXlate(xl);
  if (pal) EngDeletePalette(pal);
  Check(ok, "the colour stretch");
  std::string why;
  if (!render::WriteBgrPng(path, 256, 64, dst.Row(0), static_cast<size_t>(dst.Row(1) - dst.Row(0)), &why))
    Fail("cannot write " + path + ": " + why);
  std::printf("wrote %s: 8 colour bars over their reverse, stretched to 256 x 64\n", path.c_str());
}

// Two pictures side by side, a gap between.
void PrintPair(const Bitmap& a, const Bitmap& b) {
  for (LONG y = 0; y < a.so()->sizlBitmap.cy; ++y) {
    std::string line = "  ";
    for (LONG x = 0; x < a.so()->sizlBitmap.cx; ++x) line += a.Bit(x, y) ? '#' : '.';
    line += "   ";
    for (LONG x = 0; x < b.so()->sizlBitmap.cx; ++x) line += b.Bit(x, y) ? '#' : '.';
    std::printf("%s\n", line.c_str());
  }
}

// Engine objects released at the end of a section.
struct Objects {
  PATHOBJ* path = EngCreatePath();
  BRUSHOBJ* ink = VxEngCreateSolidBrush(1);
  CLIPOBJ* clip = EngCreateClip();
  ~Objects() {
    EngDeletePath(path);
    VxEngDeleteBrush(ink);
    EngDeleteClip(clip);
  }
  void Need() const {
    if (!path || !ink || !clip) Fail("the engine cannot make a path, brush or clip");
  }
};

POINTFIX Fix(double x, double y) {
  return POINTFIX{static_cast<FIX>(std::lround(x * 16)), static_cast<FIX>(std::lround(y * 16))};
}

// A five-pointed star drawn in one stroke, filled by each rule.
void FilledStar() {
  Objects o;
  o.Need();
  POINTFIX pts[5];
  for (int k = 0; k < 5; ++k) {
    const double a = (-90 + 144 * k) * 3.14159265358979 / 180;
    pts[k] = Fix(15 + 14.5 * std::cos(a), 8 + 8 * std::sin(a));
  }
  Check(PATHOBJ_bMoveTo(o.path, pts[0]) && PATHOBJ_bPolyLineTo(o.path, pts + 1, 4) && PATHOBJ_bCloseFigure(o.path),
        "the star's path");
  Bitmap alt(31, 16, BMF_1BPP), wind(31, 16, BMF_1BPP);
  Check(EngFillPath(alt.so(), o.path, nullptr, o.ink, nullptr, R2_COPYPEN, FP_ALTERNATEMODE), "the alternate fill");
  Check(EngFillPath(wind.so(), o.path, nullptr, o.ink, nullptr, R2_COPYPEN, FP_WINDINGMODE), "the winding fill");
  std::printf("a star filled by the alternate rule and by the winding rule:\n");
  PrintPair(alt, wind);
}

// A bent line five pixels wide with mitered and round joins, and a dashed
// one-pixel line.
void StrokedLines() {
  Objects o;
  o.Need();
  POINTFIX bend[] = {Fix(14, 3), Fix(4, 10)};
  Check(PATHOBJ_bMoveTo(o.path, Fix(3, 3)) && PATHOBJ_bPolyLineTo(o.path, bend, 2), "the bent path");
  Bitmap miter(18, 14, BMF_1BPP), round(18, 14, BMF_1BPP);
  LINEATTRS la{};
  la.fl = LA_GEOMETRIC;
  la.elWidth.e = 5;
  la.eMiterLimit = 10;
  la.iEndCap = ENDCAP_BUTT;
  la.iJoin = JOIN_MITER;
  Check(EngStrokePath(miter.so(), o.path, nullptr, nullptr, o.ink, nullptr, &la, R2_COPYPEN), "the mitered stroke");
  la.iJoin = JOIN_ROUND;
  la.iEndCap = ENDCAP_ROUND;
  Check(EngStrokePath(round.so(), o.path, nullptr, nullptr, o.ink, nullptr, &la, R2_COPYPEN), "the round stroke");
  std::printf("a line 5 pixels wide, mitered with flat ends, and round:\n");
  PrintPair(miter, round);
}

// A clip made from a circle of four Béziers, a cross hatch filled through it.
void CircleClip() {
  Objects o;
  o.Need();
  const double c = 0.5523 * 7;  // control distance of a quarter circle of radius 7
  POINTFIX arcs[] = {Fix(16 + c, 1), Fix(23, 8 - c), Fix(23, 8), Fix(23, 8 + c), Fix(16 + c, 15), Fix(16, 15),
                     Fix(16 - c, 15), Fix(9, 8 + c), Fix(9, 8), Fix(9, 8 - c), Fix(16 - c, 1), Fix(16, 1)};
  Check(PATHOBJ_bMoveTo(o.path, Fix(16, 1)) && PATHOBJ_bPolyBezierTo(o.path, arcs, 12) &&
            PATHOBJ_bCloseFigure(o.path) && VxEngSetClipPath(o.clip, o.path, FP_WINDINGMODE),
        "the circle clip");
  const ULONG rects = CLIPOBJ_cEnumStart(o.clip, TRUE, CT_RECTANGLES, CD_RIGHTDOWN, 0);
  BRUSHOBJ* hatch = VxEngCreateHatchBrush(HS_DIAGCROSS, 1, 0);
  Bitmap dst(32, 16, BMF_1BPP);
  RECTL all{0, 0, 32, 16};
  const BOOL ok = hatch && EngBitBlt(dst.so(), nullptr, nullptr, o.clip, nullptr, &all, nullptr, nullptr, hatch,
                                     nullptr, 0xF0F0);
  VxEngDeleteBrush(hatch);
  Check(ok, "the hatch through the circle");
  std::printf("a diagonal cross hatch through a circle clip of %lu rectangles:\n", static_cast<unsigned long>(rects));
  PrintMono(dst);
}

void SelfTest(const std::string& out) {
  const ULONG surfaces = VxEngSurfaceCount();
  RasterOperations();
  ClippedPattern();
  MirroredStretch();
  HalftoneRamp();
  FilledStar();
  StrokedLines();
  CircleClip();
  if (!out.empty()) WritePicture(out);
  if (VxEngSurfaceCount() != surfaces) Fail("the engine kept surfaces it should have deleted");
}

void Register(CLI::App& app) {
  static std::string out;
  auto* e = app.add_subcommand("engine", "The graphics engine");
  e->require_subcommand(1);
  auto* t = e->add_subcommand("selftest", "Run a few transfers and path drawings of the graphics engine and show them");
  t->add_option("--out", out, "Also write a halftoned colour picture to this PNG file");
  t->callback([] { SelfTest(HostPathOrFail("engine selftest --out", out, PathUse::kWrite)); });
}

void Demo() { RasterOperations(); }

CommandRegistrar reg(91, Register);
DemoRegistrar demo(91, "graphics engine", Demo);

}  // namespace
}  // namespace voxt
