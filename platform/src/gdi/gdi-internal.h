// The drawing table: device contexts, objects and surfaces of the window
// model's drawing (private to libvoxtplatform).
//
// Everything lives under one recursive lock. Drawing never calls into the
// window model with that lock held (the window model may call in with its own
// lock held: window lock first, then this one).
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/base.h"
#include "platform/gdi.h"
#include "gdi-hooks.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_scaled_font cairo_scaled_font_t;

namespace vxgdi {

// Pixels 0x00RRGGBB, rows top down. A surface is allocated on its first drawing
// (`px` empty until then) and filled with `fill`.
struct Surface {
  int width = 0;
  int height = 0;
  bool mono = false;
  uint32_t fill = 0;
  std::vector<uint32_t> px;
  // Allocates the pixels; false when memory runs out.
  bool Ready();
  // Cairo sets the unused top byte: reads leave it out.
  uint32_t Get(int x, int y) const {
    return px.empty() ? fill
                      : px[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] & 0xFFFFFF;
  }
};

// True when a surface of this size may be made.
bool SizeOk(int64_t width, int64_t height);

// A colour as a surface pixel: as given on a colour surface, black or white on
// a monochrome one.
uint32_t ToPixel(COLORREF colour, bool mono);
inline COLORREF ToColour(uint32_t px) { return RGB(px >> 16, px >> 8, px); }

struct Font;  // text.cpp

// One glyph of a font: its index in the face and its widths (pixels).
struct Glyph {
  unsigned long index = 0;
  int advance = 0;
  int a = 0, b = 0, c = 0;
};

// What a path records between BeginPath and EndPath.
struct PathOp {
  enum Kind { kMove, kLine, kClose, kEllipse, kGlyphs } kind;
  double x, y, x2, y2;  // kEllipse: the bounding box
  std::shared_ptr<Font> font;           // kGlyphs: drawn at (x, y) turned by the font's escapement
  std::vector<std::pair<unsigned long, double>> glyphs;  // index, offset along the baseline
  PathOp(Kind k, double px = 0, double py = 0, double px2 = 0, double py2 = 0)
      : kind(k), x(px), y(py), x2(px2), y2(py2) {}
};

struct DcState {
  HGDIOBJ pen = nullptr, brush = nullptr, font = nullptr, bitmap = nullptr, palette = nullptr;
  COLORREF text = 0;
  COLORREF bk = 0xFFFFFF;
  int bkMode = OPAQUE;
  int fillMode = ALTERNATE;
  int stretchMode = BLACKONWHITE;
  POINT pos{};
  bool hasClip = false;
  std::vector<RECT> clip;  // the caller's clip, disjoint rectangles
};

struct Dc {
  enum Kind { kWindow, kDesktop, kMemory, kDisplay, kPrinter } kind = kDesktop;
  uintptr_t window = 0;  // kWindow
  VxPageDriver* printer = nullptr;  // kPrinter: its loaded, enabled driver
  bool paint = false;    // from BeginPaint
  bool limitSet = false;
  RECT limit{};  // the system's clip (a paint's update rectangle)
  DcState s;
  std::vector<DcState> saved;
  enum PathState { kNoPath, kRecording, kClosed } path = kNoPath;
  std::vector<PathOp> ops;
};

struct Obj {
  DWORD type = 0;  // OBJ_*, or kObjIcon / kObjTheme
  bool stock = false;
  LOGPEN pen{};
  LOGBRUSH brush{};
  LOGFONTW font{};
  std::shared_ptr<Font> face;
  std::shared_ptr<Surface> surface;  // bitmaps
  uintptr_t selectedIn = 0;          // a bitmap's memory context
  std::vector<RECT> rects;           // regions
  std::vector<PALETTEENTRY> entries;
  std::shared_ptr<Surface> image;  // icons: the picture
  std::vector<uint8_t> mask;       //   and 1 where it is transparent
  bool cursor = false;
  bool shared = false;  // system cursors and icons, loaded ones: never destroyed
  std::unique_ptr<Dc> dc;
};

inline constexpr DWORD kObjIcon = 100;
inline constexpr DWORD kObjTheme = 101;

struct Table {
  std::recursive_mutex lock;
  std::map<uintptr_t, Obj> objs;
  uintptr_t next = 0x5A010000;
  std::map<uintptr_t, std::shared_ptr<Surface>> windows;  // by window number
  std::shared_ptr<Surface> desktop;
  std::map<std::pair<uintptr_t, uintptr_t>, uintptr_t> loaded;  // (module, id) -> cursor or icon
  HCURSOR cursor = nullptr;
};

Table& T();
using Lock = std::lock_guard<std::recursive_mutex>;

inline uintptr_t N(const void* h) { return reinterpret_cast<uintptr_t>(h); }
template <class H>
H As(uintptr_t n) {
  return reinterpret_cast<H>(n);
}

// The object of a handle of one of `types` (0: any); null with
// ERROR_INVALID_HANDLE. The lock must be held while it is used.
Obj* Get(const void* handle, DWORD type = 0, DWORD type2 = 0);
Dc* GetDc(HDC dc);
// A new object's number (0 when memory runs out).
uintptr_t Add(Obj obj);
// Stock objects' numbers.
uintptr_t Stock(int index);
// The 1 x 1 monochrome bitmap a memory context starts with.
uintptr_t DefaultBitmap();
void EnsureStock();

// The surface a context draws on (null when it has none), and the rectangles it
// may draw in: its clip, the system's, the surface's bounds.
Surface* SurfaceOf(const Dc& dc);
std::vector<RECT> ClipOf(const Dc& dc, const Surface& s);

// A new context of a kind (its window for kWindow; a paint's update rectangle
// or null); null when memory runs out.
HDC NewDc(Dc::Kind kind, uintptr_t window, const RECT* limit);
// A printer's context (printer-dc.cpp): its driver loaded and enabled with
// `devmode`, as CreateDCW makes it for a printer name; and its release.
HDC NewPrinterDc(LPCWSTR printerName, const void* devmode);
void ReleasePrinter(VxPageDriver* driver);

// Drawing helpers of one context (draw.cpp).
struct Canvas {
  Surface* s = nullptr;
  std::vector<RECT> clip;
  bool ok = false;
  explicit Canvas(Dc& dc);
  bool In(int x, int y) const;
  void Plot(int x, int y, uint32_t px);
  uint32_t& At(int x, int y) { return s->px[static_cast<size_t>(y) * static_cast<size_t>(s->width) + static_cast<size_t>(x)]; }
  void Fill(const RECT& r, uint32_t px);
  // A cairo context over the surface clipped to `clip` and `extra` (null: none).
  // Antialiasing off. Null when cairo cannot make one.
  cairo_t* Cairo(const RECT* extra = nullptr);
};

// The current objects of a context.
const LOGPEN& PenOf(const Dc& dc);
const LOGBRUSH& BrushOf(const Dc& dc);
Obj* FontObjOf(Dc& dc);

// Fonts (text.cpp): the face of a font object, made on first use.
std::shared_ptr<Font> FaceOf(Obj& font);
int TextWidth(Font& f, std::u16string_view text);
// Lays glyphs on a cairo context: escapement turn about (x, y), the cell's top
// at y. With `path` the outlines go into the current path.
void ShowGlyphs(cairo_t* cr, Font& f, const std::vector<std::pair<unsigned long, double>>& glyphs, double x,
                double y, bool path);

// Intersection of rectangles; false when empty.
bool Cut(const RECT& a, const RECT& b, RECT* out);
// Rectangle sets: a minus b, a and b.
std::vector<RECT> Minus(const std::vector<RECT>& a, const RECT& b);
std::vector<RECT> And(const std::vector<RECT>& a, const RECT& b);
int Complexity(const std::vector<RECT>& rects);

}  // namespace vxgdi
