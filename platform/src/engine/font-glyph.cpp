// Glyphs of a realised font: metrics, 1-bit images and outlines, made once per
// glyph and kept with the font.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <cstring>
#include <new>

#include "font-internal.h"
#include "platform/base.h"

namespace {

using vxeng::Font;
using vxeng::GlyphEntry;

// Embedded bitmaps are skipped so the slot holds an outline, which SetMetrics and SetPath read and
// SetBits renders. Every mode loads with these flags, so metrics, bits and path come from the same
// hinted shape.
constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO;

// 26.6 to 28.4, rounded.
FIX Fix(FT_Pos v) { return static_cast<FIX>((v + (v >= 0 ? 2 : -1)) >> 2); }

// The glyph's metrics from its loaded outline.
void SetMetrics(GlyphEntry* g, HGLYPH hg, FT_GlyphSlot slot) {
  GLYPHDATA& d = g->data[FO_HGLYPHS];
  d.hg = hg;
  const FT_Vector adv = slot->advance;  // turned with the font
  // A turned font advances in both x and y, so the width is the length of the vector: (300, 400)
  // in 26.6 gives 500 / 4 = 125 in 28.4.
  d.fxD = static_cast<FIX>(std::lround(std::hypot(static_cast<double>(adv.x), static_cast<double>(adv.y)) / 4));
  // 26.6 becomes a value with 32 fraction bits: one pixel, 64, times 2^26 is 2^32. FreeType's y
  // points up, hence the minus on y.
  d.ptqD.x.QuadPart = static_cast<LONGLONG>(adv.x) * (LONGLONG{1} << 26);
  d.ptqD.y.QuadPart = -static_cast<LONGLONG>(adv.y) * (LONGLONG{1} << 26);
  const FT_Glyph_Metrics& m = slot->metrics;
  d.fxA = Fix(m.horiBearingX);
  d.fxAB = Fix(m.horiBearingX + m.width);
  d.fxInkTop = Fix(m.horiBearingY);
  d.fxInkBottom = Fix(m.horiBearingY - m.height);
  FT_BBox box{};
  FT_Outline_Get_CBox(&slot->outline, &box);
  // Rounded outwards to whole pixels and turned y down: yMax 650 gives top -11, yMin -130 gives
  // bottom 3. Without ink the rectangle keeps its zeros.
  if (box.xMax > box.xMin && box.yMax > box.yMin)
    d.rclInk = RECTL{static_cast<LONG>(box.xMin >> 6), static_cast<LONG>(-((box.yMax + 63) >> 6)),
                     static_cast<LONG>((box.xMax + 63) >> 6), static_cast<LONG>(-(box.yMin >> 6))};
  // Copied before any bits or path exist; SetBits and SetPath later put their pointer into their
  // own mode's entry alone.
  g->data[FO_GLYPHBITS] = d;
  g->data[FO_PATHOBJ] = d;
}

// Renders the loaded glyph as 1 bit a pixel into a GLYPHBITS. A glyph without
// ink (a space) is one blank pixel at its position.
// False with the last error.
bool SetBits(GlyphEntry* g, FT_GlyphSlot slot) {
  // Rendering turns the slot's outline into a bitmap in place, so a path asked for afterwards
  // needs a fresh load.
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0 || slot->bitmap.pixel_mode != FT_PIXEL_MODE_MONO) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const FT_Bitmap& bm = slot->bitmap;
  const bool blank = bm.width == 0 || bm.rows == 0;
  const LONG cx = blank ? 1 : static_cast<LONG>(bm.width), cy = blank ? 1 : static_cast<LONG>(bm.rows);
  const size_t rowBytes = (static_cast<size_t>(cx) + 7) / 8;
  if (VxEngAllocFails()) throw std::bad_alloc();
  // The zero fill is already the image of a blank glyph, so the row loop skips it. Rows are padded
  // to bytes: 10 x 3 pixels take 2 * 3 = 6 bytes.
  g->bits.assign(offsetof(GLYPHBITS, aj) + std::max<size_t>(rowBytes * static_cast<size_t>(cy), 4), 0);
  GLYPHBITS head{};
  head.ptlOrigin = blank ? POINTL{0, 0} : POINTL{slot->bitmap_left, -slot->bitmap_top};
  head.sizlBitmap = SIZEL{cx, cy};
  std::memcpy(g->bits.data(), &head, offsetof(GLYPHBITS, aj));
  BYTE* rows = g->bits.data() + offsetof(GLYPHBITS, aj);
  for (LONG y = 0; !blank && y < cy; ++y) {
    const ptrdiff_t pitch = bm.pitch;
    // With a negative pitch the buffer starts at the bottom row. For 3 rows and pitch -2, row 0 is
    // at +4 and row 2 at 0. Only rowBytes are copied, as the pitch may include padding.
    const BYTE* src = bm.pitch >= 0 ? bm.buffer + y * pitch : bm.buffer + (y - cy + 1) * pitch;
    std::memcpy(rows + static_cast<size_t>(y) * rowBytes, src, rowBytes);
  }
  // Points into the vector's storage, so bits must not be resized from here on; GlyphOf does not
  // call SetBits again once it is filled.
  g->data[FO_GLYPHBITS].gdf.pgb = reinterpret_cast<GLYPHBITS*>(g->bits.data());
  return true;
}

// The outline's figures while FreeType walks them (26.6, y up), made into a
// path of 28.4 device units, y down, from the glyph's position.
struct PathBuilder {
  PATHOBJ* po;
  // The current point, kept because FreeType does not pass a curve's start to ConicTo.
  FT_Vector last{};
  bool open = false;
  // Goes false when a path call fails, which lets SetPath tell that from FreeType giving up by
  // itself.
  bool ok = true;

  // Takes doubles so that ConicTo's computed control points are rounded just once: (100, 50)
  // becomes (25, -13).
  static POINTFIX At(double x, double y) {
    return POINTFIX{static_cast<FIX>(std::lround(x / 4)), static_cast<FIX>(std::lround(-y / 4))};
  }
  static PathBuilder* Of(void* user) { return static_cast<PathBuilder*>(user); }

  // FreeType does not announce the end of a figure, so the next start closes the one before. A
  // non-zero return stops the walk.
  static int MoveTo(const FT_Vector* to, void* user) {
    PathBuilder* b = Of(user);
    if (b->open) b->ok = b->ok && PATHOBJ_bCloseFigure(b->po);
    b->ok = b->ok && PATHOBJ_bMoveTo(b->po, At(to->x, to->y));
    b->open = true;
    b->last = *to;
    return b->ok ? 0 : 1;
  }
  static int LineTo(const FT_Vector* to, void* user) {
    PathBuilder* b = Of(user);
    POINTFIX p = At(to->x, to->y);
    b->ok = b->ok && PATHOBJ_bPolyLineTo(b->po, &p, 1);
    b->last = *to;
    return b->ok ? 0 : 1;
  }
  // A quadratic curve as the cubic that traces it.
  static int ConicTo(const FT_Vector* c, const FT_Vector* to, void* user) {
    PathBuilder* b = Of(user);
    const FT_Vector p0 = b->last;
    // Each control point lies two thirds of the way from an end to c. From (0, 0) by (96, 0) to
    // (96, 96) they are (64, 0) and (96, 32), stored as (16, 0) and (24, -8).
    POINTFIX pts[3] = {At(p0.x + 2.0 / 3 * (c->x - p0.x), p0.y + 2.0 / 3 * (c->y - p0.y)),
                       At(to->x + 2.0 / 3 * (c->x - to->x), to->y + 2.0 / 3 * (c->y - to->y)), At(to->x, to->y)};
    b->ok = b->ok && PATHOBJ_bPolyBezierTo(b->po, pts, 3);
    b->last = *to;
    return b->ok ? 0 : 1;
  }
  static int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    PathBuilder* b = Of(user);
    POINTFIX pts[3] = {At(c1->x, c1->y), At(c2->x, c2->y), At(to->x, to->y)};
    b->ok = b->ok && PATHOBJ_bPolyBezierTo(b->po, pts, 3);
    b->last = *to;
    return b->ok ? 0 : 1;
  }
};

// The loaded outline as a path of closed figures. False with the last error.
bool SetPath(GlyphEntry* g, FT_GlyphSlot slot) {
  PATHOBJ* po = EngCreatePath();
  if (!po) return false;
  PathBuilder b{po};
  static const FT_Outline_Funcs kFuncs = {PathBuilder::MoveTo, PathBuilder::LineTo, PathBuilder::ConicTo,
                                          PathBuilder::CubicTo, 0, 0};
  const bool walked = FT_Outline_Decompose(&slot->outline, &kFuncs, &b) == 0;
  // No further MoveTo follows the last figure, so it is closed here. A glyph without figures
  // yields an empty path, which still counts as made.
  if (walked && b.open) b.ok = b.ok && PATHOBJ_bCloseFigure(po);
  if (!walked || !b.ok) {
    if (b.ok) SetLastError(ERROR_INVALID_PARAMETER);  // an outline FreeType cannot walk
    // The half-built path is dropped and g->path stays null, so a later request tries again.
    EngDeletePath(po);
    return false;
  }
  g->path = po;
  g->data[FO_PATHOBJ].gdf.ppo = po;
  return true;
}

}  // namespace

namespace vxeng {

HGLYPH GlyphIndexOf(Font* font, char32_t ch) { return FT_Get_Char_Index(font->face, ch); }

// Finds or makes the glyph's entry, then adds just the part iMode lacks. The face has a single
// glyph slot that each load overwrites, so the lock must cover the load and the reading of the
// slot.
GlyphEntry* GlyphOf(Font* font, HGLYPH hg, ULONG iMode) {
  if (iMode > FO_PATHOBJ || static_cast<FT_Long>(hg) >= font->face->num_glyphs) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  GlyphEntry* g = nullptr;
  try {
    auto it = font->glyphs.find(hg);
    if (it != font->glyphs.end()) {
      g = it->second.get();
      const bool ready = iMode == FO_HGLYPHS || (iMode == FO_GLYPHBITS ? !g->bits.empty() : g->path != nullptr);
      if (ready) return g;
    }
    // Needed for a known glyph too: the slot may by now hold another glyph, or this one already
    // rendered.
    if (FT_Load_Glyph(font->face, hg, kLoadFlags) != 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    // Metrics are written once, at creation; running SetMetrics again would wipe the bits and path
    // pointers drivers may hold.
    if (!g) {
      if (VxEngAllocFails()) throw std::bad_alloc();
      auto made = std::make_unique<GlyphEntry>();
      SetMetrics(made.get(), hg, font->face->glyph);
      g = made.get();
      font->glyphs.emplace(hg, std::move(made));
    }
    // If this fails the entry stays in the map with its metrics, and the missing part is tried
    // again at the next request.
    const bool ok = iMode == FO_HGLYPHS || (iMode == FO_GLYPHBITS ? SetBits(g, font->face->glyph)
                                                                  : SetPath(g, font->face->glyph));
    return ok ? g : nullptr;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

}  // namespace vxeng

// FONTOBJ_cGetGlyphs: one glyph at a time, as drivers ask.
ULONG FONTOBJ_cGetGlyphs(FONTOBJ* pfo, ULONG iMode, ULONG cGlyph, HGLYPH* phg, PVOID* ppvGlyph) {
  // The mode is checked here because it indexes the three-element data array below.
  if (cGlyph != 1 || !phg || !ppvGlyph || iMode > FO_PATHOBJ) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::lock_guard<std::mutex> lock(vxeng::FontLock());
  Font* f = vxeng::FontOf(pfo);
  if (!f) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  GlyphEntry* g = vxeng::GlyphOf(f, *phg, iMode);
  if (!g) return 0;
  *ppvGlyph = &g->data[iMode];
  return 1;
}
