// Small bitmaps for the engine's tests: made, locked, read and written by pixel.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/base.h"
#include "platform/engine.h"

namespace voxt::test {

// A locked engine bitmap, deleted on destruction.
class Bitmap {
 public:
  Bitmap(LONG w, LONG h, ULONG format, bool topDown = true) {
    HBITMAP b = EngCreateBitmap(SIZEL{w, h}, 0, format, topDown ? BMF_TOPDOWN : 0, nullptr);
    handle_ = reinterpret_cast<HSURF>(b);
    so_ = handle_ ? EngLockSurface(handle_) : nullptr;
  }
  ~Bitmap() {
    if (so_) EngUnlockSurface(so_);
    if (handle_) EngDeleteSurface(handle_);
  }
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  SURFOBJ* so() const { return so_; }
  int bpp() const {
    static const int bits[] = {0, 1, 4, 8, 16, 24, 32};
    return bits[so_->iBitmapFormat];
  }
  // Pixels as values of the format: 1 and 4 bits leftmost in the high bits.
  ULONG Get(LONG x, LONG y) const {
    const BYTE* row = static_cast<const BYTE*>(so_->pvScan0) + static_cast<ptrdiff_t>(y) * so_->lDelta;
    const int b = bpp();
    const size_t bit = static_cast<size_t>(x) * b;
    if (b < 8) return (row[bit / 8] >> (8 - b - bit % 8)) & ((1u << b) - 1);
    ULONG v = 0;
    for (int i = 0; i < b / 8; ++i) v |= static_cast<ULONG>(row[bit / 8 + i]) << (8 * i);
    return v;
  }
  void Set(LONG x, LONG y, ULONG v) {
    BYTE* row = static_cast<BYTE*>(so_->pvScan0) + static_cast<ptrdiff_t>(y) * so_->lDelta;
    const int b = bpp();
    const size_t bit = static_cast<size_t>(x) * b;
    if (b < 8) {
      const int shift = static_cast<int>(8 - b - bit % 8);
      const BYTE m = static_cast<BYTE>(((1u << b) - 1) << shift);
      row[bit / 8] = static_cast<BYTE>((row[bit / 8] & ~m) | ((v << shift) & m));
      return;
    }
    for (int i = 0; i < b / 8; ++i) row[bit / 8 + i] = static_cast<BYTE>(v >> (8 * i));
  }
  void Fill(ULONG v) {
    for (LONG y = 0; y < so_->sizlBitmap.cy; ++y)
      for (LONG x = 0; x < so_->sizlBitmap.cx; ++x) Set(x, y, v);
  }
  // The rows as text, one character a pixel ('.' for 0, '#' for anything else,
  // or the value's hex digit for 4-bit pictures).
  std::string Picture() const {
    std::string s;
    for (LONG y = 0; y < so_->sizlBitmap.cy; ++y) {
      for (LONG x = 0; x < so_->sizlBitmap.cx; ++x) {
        const ULONG v = Get(x, y);
        s += v == 0 ? '.' : bpp() == 1 ? '#' : "0123456789ABCDEF"[v & 15];
      }
      s += '\n';
    }
    return s;
  }

 private:
  HSURF handle_ = nullptr;
  SURFOBJ* so_ = nullptr;
};

// Engine objects released on destruction.
struct XlateHolder {
  XLATEOBJ* x;
  ~XlateHolder() { VxEngDeleteXlate(x); }
};
struct PaletteHolder {
  HPALETTE p;
  ~PaletteHolder() {
    if (p) EngDeletePalette(p);
  }
};
struct BrushHolder {
  BRUSHOBJ* b;
  ~BrushHolder() { VxEngDeleteBrush(b); }
};
struct ClipHolder {
  CLIPOBJ* c;
  ~ClipHolder() { EngDeleteClip(c); }
};
struct PathHolder {
  PATHOBJ* p;
  ~PathHolder() { EngDeletePath(p); }
};

// 28.4 fixed point of a whole pixel coordinate.
inline POINTFIX Fix(LONG x, LONG y) { return POINTFIX{x * 16, y * 16}; }

// A closed polygon through whole-pixel points, added to the path.
inline void AddPolygon(PATHOBJ* ppo, std::vector<POINTFIX> pts) {
  PATHOBJ_bMoveTo(ppo, pts[0]);
  PATHOBJ_bPolyLineTo(ppo, pts.data() + 1, static_cast<ULONG>(pts.size() - 1));
  PATHOBJ_bCloseFigure(ppo);
}

// Every test leaves the fault hook off.
class EngineTest : public ::testing::Test {
 protected:
  void TearDown() override { VxEngFailAfter(-1); }
};

}  // namespace voxt::test
