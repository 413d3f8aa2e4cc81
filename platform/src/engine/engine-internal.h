// Shared by the engine's files (private to libvoxtplatform).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine.h"

// True when this engine allocation must fail (VxEngFailAfter counts down to it).
bool VxEngAllocFails();

namespace vxeng {

// ---- pixel formats (surface.cpp)

// Bits per pixel of a BMF_ format, 0 for one the engine cannot draw.
int BitsPerPixel(ULONG format);
// Bytes of a row padded to 4 bytes; 0 past 2 GiB.
size_t PaddedRowBytes(ULONG format, LONG width);

// The DrvCopyBits of the device a surface without pixels belongs to, when the
// surface hooks it; null otherwise.
PFN DeviceCopyBits(const SURFOBJ* so);
// The DrvRealizeBrush of the device a surface belongs to, or null.
PFN DeviceRealizeBrush(const SURFOBJ* so);

// Draws on a surface without pixels through its driver (VxEngBindDevice):
// `draw` gets a bitmap holding the device's part `dest` covers and `dest` moved
// into it. FALSE when the surface cannot be drawn on or a step fails.
BOOL DrawOnDevice(SURFOBJ* dev, const RECTL& dest, CLIPOBJ* pco,
                  const std::function<BOOL(SURFOBJ* bitmap, const RECTL& dest, const POINTL& origin)>& draw);

// True when the surface has pixels the engine can draw on or read.
bool HasPixels(const SURFOBJ* so);

inline BYTE* RowOf(const SURFOBJ* so, LONG y) {
  return static_cast<BYTE*>(so->pvScan0) + static_cast<ptrdiff_t>(y) * so->lDelta;
}

// Rows of 1 and 4 bits hold the leftmost pixel in the high bits of a byte;
// wider pixels are little-endian.
inline ULONG GetPixel(const BYTE* row, int bpp, LONG x) {
  switch (bpp) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
    case 8: return row[x];
    case 16: return row[2 * x] | (row[2 * x + 1] << 8);
    case 24: return row[3 * x] | (row[3 * x + 1] << 8) | (static_cast<ULONG>(row[3 * x + 2]) << 16);
    default:
      return row[4 * x] | (row[4 * x + 1] << 8) | (static_cast<ULONG>(row[4 * x + 2]) << 16) |
             (static_cast<ULONG>(row[4 * x + 3]) << 24);
  }
}

inline void PutPixel(BYTE* row, int bpp, LONG x, ULONG v) {
  switch (bpp) {
    case 1: {
      const BYTE bit = static_cast<BYTE>(0x80 >> (x & 7));
      row[x >> 3] = static_cast<BYTE>((v & 1) ? row[x >> 3] | bit : row[x >> 3] & ~bit);
      break;
    }
    case 4:
      row[x >> 1] = static_cast<BYTE>((x & 1) ? (row[x >> 1] & 0xF0) | (v & 0x0F) : (row[x >> 1] & 0x0F) | (v << 4));
      break;
    case 8: row[x] = static_cast<BYTE>(v); break;
    case 16:
      row[2 * x] = static_cast<BYTE>(v);
      row[2 * x + 1] = static_cast<BYTE>(v >> 8);
      break;
    case 24:
      row[3 * x] = static_cast<BYTE>(v);
      row[3 * x + 1] = static_cast<BYTE>(v >> 8);
      row[3 * x + 2] = static_cast<BYTE>(v >> 16);
      break;
    default:
      row[4 * x] = static_cast<BYTE>(v);
      row[4 * x + 1] = static_cast<BYTE>(v >> 8);
      row[4 * x + 2] = static_cast<BYTE>(v >> 16);
      row[4 * x + 3] = static_cast<BYTE>(v >> 24);
      break;
  }
}

inline ULONG FormatMask(int bpp) { return bpp >= 32 ? 0xFFFFFFFFu : (1u << bpp) - 1; }

// The grey level (0-255) of a colour, blue in the low byte.
inline ULONG GreyOf(ULONG bgr) {
  return (((bgr >> 16) & 0xFF) * 299 + ((bgr >> 8) & 0xFF) * 587 + (bgr & 0xFF) * 114) / 1000;
}

// ---- colour translation (xlate.cpp)

// One side of a translation: how a value of that side reads as a colour.
struct ColorSide {
  ULONG mode = 0;              // PAL_INDEXED, PAL_RGB, PAL_BGR, PAL_BITFIELDS; 0: by format
  std::vector<ULONG> colors;   // indexed entries (blue low), or the three masks
  int bpp = 24;
  ULONG ToBgr(ULONG v) const;  // the colour, blue in the low byte
  ULONG FromBgr(ULONG bgr) const;
};

// A source-to-destination translation made ready for a transfer: indexed
// sources through a table of every index, others per pixel.
class Translator {
 public:
  // False when out of memory.
  bool Init(XLATEOBJ* pxlo, int srcBpp, int dstBpp);
  ULONG operator()(ULONG v) const {
    if (trivial_) return v & dstMask_;
    if (!table_.empty()) return table_[v & tableMask_];
    return Convert(v);
  }
  bool trivial() const { return trivial_; }
  // The source value as a colour (blue low), for averaging.
  ULONG SourceBgr(ULONG v) const;
  const ColorSide& dst() const { return dst_; }

 private:
  ULONG Convert(ULONG v) const;
  bool trivial_ = true;
  ULONG dstMask_ = 0xFFFFFFFF;
  ULONG tableMask_ = 0;
  std::vector<ULONG> table_;
  const XLATEOBJ* xlo_ = nullptr;
  ColorSide src_, dst_;
};

// ---- raster operations (rop.cpp)

// The three operands a raster operation uses.
inline bool RopUsesSource(BYTE rop3) { return ((rop3 >> 2) ^ rop3) & 0x33; }
inline bool RopUsesPattern(BYTE rop3) { return ((rop3 >> 4) ^ rop3) & 0x0F; }
inline bool RopUsesDest(BYTE rop3) { return ((rop3 >> 1) ^ rop3) & 0x55; }
// An operation made ready for many pixels: its truth table as eight masks
// (all ones where the table holds 1), chosen among bit by bit by the destination,
// then the source, then the pattern. The same cost for every operation.
// Being bit by bit, it applies to words of any width alike (Apply).
struct RopOp {
  uint64_t t[8];
  explicit RopOp(BYTE rop3) {
    for (int i = 0; i < 8; ++i) t[i] = (rop3 >> i) & 1 ? ~uint64_t{0} : 0;
  }
  // Where c has a 1: a; elsewhere b.
  template <class W>
  static W Pick(W c, W a, W b) { return b ^ ((a ^ b) & c); }
  template <class W>
  W Apply(W p, W s, W d) const {
    auto m = [this](int i) { return static_cast<W>(t[i]); };
    const W s0 = Pick(s, Pick(d, m(3), m(2)), Pick(d, m(1), m(0)));
    const W s1 = Pick(s, Pick(d, m(7), m(6)), Pick(d, m(5), m(4)));
    return Pick(p, s1, s0);
  }
  ULONG operator()(ULONG p, ULONG s, ULONG d) const { return Apply<ULONG>(p, s, d); }
};
// Operation rop3 on every bit of p, s and d.
ULONG Rop3(BYTE rop3, ULONG p, ULONG s, ULONG d);

// ---- the row engine shared by the transfers (bitblt.cpp)

// What a transfer writes into each row: source values already in the
// destination's format, a pattern tiled from its origin, a mask of 0 and 1.
struct RowWriter {
  SURFOBJ* dst = nullptr;
  int dbpp = 0;
  ROP4 rop4 = 0xCCCC;
  bool useMask = false;
  // pattern: solid value, or tiled cells (values of the destination's format)
  bool solid = true;
  ULONG solidColor = 0;
  const std::vector<ULONG>* cells = nullptr;
  LONG patW = 0, patH = 0;
  POINTL patOrg{0, 0};
  // Writes n pixels from (x, y); src and mask may be null when not used.
  void Write(LONG x, LONG y, LONG n, const ULONG* src, const BYTE* mask) const;

 private:
  template <int B>
  void WholeBytes(BYTE* row, LONG x, LONG n, const ULONG* src, const BYTE* mask, const ULONG* patRow) const;
};

// The pattern of a brush for the destination; FALSE with ERROR_INVALID_PARAMETER
// for a pattern brush the engine did not make.
bool SetPattern(RowWriter* w, BRUSHOBJ* pbo, const POINTL* org);

// The rectangles a transfer is clipped to (before surface bounds): the clip's
// list, its bounds, or `all` for no clipping. False when out of memory.
bool ClipRects(CLIPOBJ* pco, const RECTL& all, std::vector<RECTL>* out);

// The rectangle with left <= right and top <= bottom.
inline RECTL Normalized(const RECTL& r) {
  return RECTL{r.left < r.right ? r.left : r.right, r.top < r.bottom ? r.top : r.bottom,
               r.left < r.right ? r.right : r.left, r.top < r.bottom ? r.bottom : r.top};
}

// Orders rectangles by rows, bottom rows first when `up`, then within a row
// right to left when `left`.
void SortRects(std::vector<RECTL>* rects, bool up, bool left);

// The whole of a surface: (0, 0) to its size.
inline RECTL Bounds(const SURFOBJ* so) { return RECTL{0, 0, so->sizlBitmap.cx, so->sizlBitmap.cy}; }

// a ∩ b into *out; false when empty.
bool Intersect(const RECTL& a, const RECTL& b, RECTL* out);


// ---- paths (path.cpp)

// A point in device pixels; pixel (x, y) is centred on the whole coordinates.
struct FPoint {
  double x, y;
};
// A figure with its Béziers flattened: the start point, then every vertex.
struct Polyline {
  std::vector<FPoint> pts;
  bool closed = false;
};
// The figures of an engine path, Béziers cut into lines within a quarter
// pixel; false with the last error for a path the engine did not make
// (ERROR_INVALID_PARAMETER) or out of memory.
bool FlattenPath(PATHOBJ* ppo, std::vector<Polyline>* out);

// ---- spans (scan.cpp)

// Pixels x0 .. x1 - 1 of row y.
struct Span {
  LONG y, x0, x1;
};

// The spans of the pixels whose centres the polygons cover (every figure read
// as closed; a centre on a left or top edge is inside, on a right or bottom
// edge outside), within `limit`, row by row from the top, left to right.
// winding: non-zero winding, else alternate. False when out of memory.
bool ScanPolygons(const std::vector<Polyline>& polys, bool winding, const RECTL& limit, std::vector<Span>* out);

// The rectangles of spans given row by row, left to right, without overlaps:
// rows with the same spans as the row above extend its rectangles downwards.
void SpanRects(const std::vector<Span>& spans, std::vector<RECTL>* out);

// The rectangle drawing on pso may touch: the surface within the clip's
// bounds; false when nothing can be drawn.
bool DrawLimit(const SURFOBJ* pso, const CLIPOBJ* pco, RECTL* limit);

// The raster operation of the foreground code of a mix (R2_BLACK ... R2_WHITE)
// on pattern and destination; false for a code out of range.
bool RopOfMix(MIX mix, BYTE* rop3);

// Paints spans on pso with the brush through the mix's foreground operation,
// within the clip and the surface; a surface without pixels through its
// device (VxEngBindDevice). FALSE with the last error.
BOOL PaintSpans(SURFOBJ* pso, const std::vector<Span>& spans, CLIPOBJ* pco, BRUSHOBJ* pbo, const POINTL* org,
                MIX mix);

// ---- fills (fill.cpp)

// Fills the polygons (fill rule as for ScanPolygons) on pso; FALSE with the
// last error.
BOOL FillPolygons(SURFOBJ* pso, const std::vector<Polyline>& polys, bool winding, CLIPOBJ* pco, BRUSHOBJ* pbo,
                  const POINTL* org, MIX mix);

}  // namespace vxeng
