// Pictures of decoded pages, drawn with cairo.
//
// Coordinates are the page's dots; the context scales them into the picture.
// Each drawing command paints its source (brush, pen colour, image or text)
// through its shape and the clip. Copying the source (raster operation 0xCC)
// goes straight onto the page; every other raster operation is worked out bit
// by bit: the source is drawn onto a layer of its own, and each pixel it
// covers becomes rop(brush, source, page).
#include "page-render.h"
#include "platform/cairo-face.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <new>
#include <tuple>

namespace voxt::render {
namespace {

uint32_t U16(const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8; }
int32_t S16(const uint8_t* p) { return static_cast<int16_t>(U16(p)); }
uint32_t U32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
int32_t S32(const uint8_t* p) { return static_cast<int32_t>(U32(p)); }

constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kWhite = 0xFFFFFF;
// A source image is thinned to at most this many pixels a side and in all, so
// an image command's claimed size never makes a large bitmap.
constexpr uint64_t kImageMaxSide = 8192;
constexpr uint64_t kImageMaxPixels = uint64_t{16} << 20;
// Glyphs larger than this many picture pixels are drawn at this size.
constexpr double kGlyphMaxPixels = 2048;
// The glyph bitmaps a page keeps hold at most this many pixels in all, so
// glyph commands that claim large bitmaps cannot take the memory.
constexpr uint64_t kGlyphStorePixels = uint64_t{64} << 20;
// Picture coordinates stay within this, well inside what cairo can hold.
constexpr double kDeviceLimit = 4.0e6;

// The ternary raster operation on one byte of each operand: bit i of rop is
// the result for pattern bit (i >> 2), source bit (i >> 1) and destination bit i & 1.
uint8_t Rop3(uint8_t rop, uint8_t p, uint8_t s, uint8_t d) {
  uint8_t r = 0;
  for (int i = 0; i < 8; ++i)
    if (rop >> i & 1) r |= static_cast<uint8_t>(((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d));
  return r;
}

void SetRgb(cairo_t* cr, uint32_t rgb) {
  cairo_set_source_rgb(cr, (rgb >> 16 & 255) / 255.0, (rgb >> 8 & 255) / 255.0, (rgb & 255) / 255.0);
}

// UTF-8 of one UTF-16 code unit (a lone surrogate becomes U+FFFD).
std::string Utf8(uint32_t c) {
  if (c >= 0xD800 && c < 0xE000) c = 0xFFFD;
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c ? c : ' ');
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | c >> 6);
    s += static_cast<char>(0x80 | (c & 63));
  } else {
    s += static_cast<char>(0xE0 | c >> 12);
    s += static_cast<char>(0x80 | (c >> 6 & 63));
    s += static_cast<char>(0x80 | (c & 63));
  }
  return s;
}

// The faces text is drawn in, found by family through a font configuration of
// our own and opened through FreeType, kept until ReleaseFontCaches.
struct FontCache {
  FT_Library library = nullptr;
  FcConfig* config = nullptr;
  std::map<std::string, cairo_font_face_t*> faces;  // by family, weight and slant
};
FontCache& Fonts() {
  static FontCache cache;
  return cache;
}

// The face of a family (fontconfig's nearest when it has no such family), or
// null when none can be opened.
cairo_font_face_t* FaceFor(const std::string& family, bool bold, bool italic) {
  FontCache& c = Fonts();
  const std::string key = family + (bold ? "|b" : "|") + (italic ? "i" : "");
  if (auto it = c.faces.find(key); it != c.faces.end()) return it->second;
  if (!c.config) c.config = FcInitLoadConfigAndFonts();
  if (!c.library && FT_Init_FreeType(&c.library)) c.library = nullptr;
  if (!c.config || !c.library) return nullptr;
  cairo_font_face_t* f = VxCairoMatchFace(c.config, c.library, family.c_str(), bold, italic);
  if (!f) return nullptr;
  c.faces[key] = f;
  return f;
}

struct ClipState {
  enum Kind { kNone, kRect, kPath, kSpans } kind = kNone;
  double rect[4] = {0, 0, 0, 0};
  std::vector<uint8_t> path;                // subpath bytes of a clip path command
  std::vector<std::array<int32_t, 3>> spans;  // y, left, right (inclusive)
};

struct Font {
  std::string face = "sans-serif";
  bool italic = false, bold = false;
  double escapement = 0;  // degrees, counterclockwise
  double em = 0;          // height in dots
};

class Renderer {
 public:
  Renderer(cairo_surface_t* surface, double scale, PageInfo* info)
      : surface_(surface), scale_(scale), info_(info) {
    cr_ = cairo_create(surface);
    limit_ = kDeviceLimit / scale;
    Prepare(cr_, 0, 0);
  }
  ~Renderer() {
    for (auto& [key, mask] : glyphs_) cairo_surface_destroy(mask);
    cairo_destroy(cr_);
  }
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Applies one command (the decoder checked its length); false when cairo
  // failed and the page cannot go on.
  bool Apply(const uint8_t* p, uint32_t n);

 private:
  // ---- geometry
  double C(double v) const { return std::clamp(v, -limit_, limit_); }
  double Fx(int32_t v) const { return C(v / 16.0); }
  void Prepare(cairo_t* cr, double ox, double oy) const {
    cairo_translate(cr, -ox, -oy);
    cairo_scale(cr, scale_, scale_);
    cairo_set_antialias(cr, scale_ < 1 ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  }
  // Appends the subpaths at p[0..n) shifted by (dx, dy) dots; false when they
  // do not fit the bytes.
  bool Subpaths(cairo_t* cr, const uint8_t* p, size_t n, double dx, double dy, bool close) const;
  void ApplyClip(cairo_t* cr) const;

  // ---- paint
  // Sets the brush as source: its pattern, or the foreground colour.
  void BrushSource(cairo_t* cr, uint32_t solid) const;
  // Draws with the current raster operation; `draw` sets its source and
  // paints its shape on the context it is given.
  void Paint(const std::function<void(cairo_t*)>& draw);
  void PaintWithRop(const std::function<void(cairo_t*)>& draw, uint8_t rop);

  // ---- commands
  void Path(const uint8_t* p, uint32_t n);
  void Spans(const uint8_t* p, uint32_t n);
  void Image(const uint8_t* p, uint32_t n);
  void Text(const uint8_t* p, uint32_t n);
  void Character(const uint8_t* p, uint32_t n);
  // Downloaded glyphs, kept for the rest of the page as the printer keeps
  // them: each answers whether the command was drawn (else it was skipped).
  bool PlacedGlyph(const uint8_t* p, uint32_t n);
  bool GlyphData(const uint8_t* p, uint32_t n);
  bool GlyphPositions(const uint8_t* p, uint32_t n);
  // The glyph's ink as a mask from its data, or null (noted as skipped).
  cairo_surface_t* GlyphMask(const uint8_t* data, uint64_t length, uint8_t encoding, uint64_t width, uint64_t rows);
  // Keeps a glyph's mask for the page under the font selected now; false
  // (noted as skipped) when the page keeps too many.
  bool KeepGlyph(uint8_t flags, uint32_t ch, cairo_surface_t* mask);
  cairo_surface_t* HeldGlyph(uint8_t flags, uint32_t ch) const;
  // Sets the page's font on cr; false when no face can be opened.
  bool SelectFont(cairo_t* cr, double* ascent) const;
  void Skip(const std::string& why) {
    ++info_->skipped;
    if (std::find(info_->notes.begin(), info_->notes.end(), why) == info_->notes.end()) info_->notes.push_back(why);
  }

  cairo_surface_t* surface_;
  cairo_t* cr_;
  double scale_, limit_;
  PageInfo* info_;
  // Drawing state, as the page's commands set it.
  uint8_t rop_ = 0xCC;
  bool opaque_ = false;
  uint32_t fore_ = 0, back_ = kWhite, pen_ = 0;
  bool brushPattern_ = false, brushColour_ = false;
  uint32_t brushEdge_ = 0;
  std::vector<uint8_t> brushBytes_;
  double penWidth_ = 1;
  uint32_t dashMask_ = 0xFFFFFFFF, dashRepeat_ = 1, dashStart_ = 0;
  int cap_ = 0, join_ = 0;
  double miter_ = 10;
  ClipState clip_;
  Font font_;
  // Downloaded glyphs: the font selection they were sent under (the whole
  // selection command), glyph indices or characters (flag 4), the code.
  using GlyphKey = std::tuple<std::string, bool, uint32_t>;
  std::string selection_;
  std::map<GlyphKey, cairo_surface_t*> glyphs_;
  uint64_t glyphPixels_ = 0;
};

bool Renderer::Subpaths(cairo_t* cr, const uint8_t* p, size_t n, double dx, double dy, bool close) const {
  size_t at = 0;
  while (at < n) {
    if (n - at < 12) return false;
    const uint32_t count = U32(p + at);
    cairo_move_to(cr, C(Fx(S32(p + at + 4)) + dx), C(Fx(S32(p + at + 8)) + dy));
    at += 12;
    for (uint32_t i = 0; i < count; ++i) {
      if (n - at < 4) return false;
      const uint32_t type = U32(p + at);
      if (type == 0 && n - at >= 12) {
        cairo_line_to(cr, C(Fx(S32(p + at + 4)) + dx), C(Fx(S32(p + at + 8)) + dy));
        at += 12;
      } else if (type == 1 && n - at >= 28) {
        double v[6];
        for (int k = 0; k < 6; ++k) v[k] = C(Fx(S32(p + at + 4 + 4 * k)) + (k & 1 ? dy : dx));
        cairo_curve_to(cr, v[0], v[1], v[2], v[3], v[4], v[5]);
        at += 28;
      } else {
        return false;
      }
    }
    if (close) cairo_close_path(cr);
  }
  return true;
}

void Renderer::ApplyClip(cairo_t* cr) const {
  switch (clip_.kind) {
    case ClipState::kNone: return;
    case ClipState::kRect:
      cairo_rectangle(cr, clip_.rect[0], clip_.rect[1], clip_.rect[2] - clip_.rect[0], clip_.rect[3] - clip_.rect[1]);
      break;
    case ClipState::kPath:
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
      Subpaths(cr, clip_.path.data(), clip_.path.size(), 0, 0, true);
      break;
    case ClipState::kSpans:
      for (const auto& s : clip_.spans)
        cairo_rectangle(cr, C(s[1]), C(s[0]), C(static_cast<double>(s[2]) + 1) - C(s[1]), 1);
      break;
  }
  cairo_clip(cr);
}

void Renderer::BrushSource(cairo_t* cr, uint32_t solid) const {
  if (!brushPattern_ || brushEdge_ == 0) {
    SetRgb(cr, solid);
    return;
  }
  const int edge = static_cast<int>(brushEdge_);
  cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, edge, edge);
  if (cairo_surface_status(tile) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(tile);
    SetRgb(cr, solid);
    return;
  }
  cairo_surface_flush(tile);
  uint8_t* bits = cairo_image_surface_get_data(tile);
  const int stride = cairo_image_surface_get_stride(tile);
  for (int y = 0; y < edge; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(bits + static_cast<size_t>(y) * stride);
    for (int x = 0; x < edge; ++x) {
      uint32_t argb;
      if (brushColour_) {
        const uint8_t* px = brushBytes_.data() + (static_cast<size_t>(y) * edge + x) * 3;  // blue, green, red
        argb = 0xFF000000u | uint32_t{px[2]} << 16 | uint32_t{px[1]} << 8 | px[0];
      } else {
        const uint8_t byte = brushBytes_[static_cast<size_t>(y) * (edge / 8) + x / 8];
        const bool one = byte >> (7 - x % 8) & 1;
        argb = one ? 0xFF000000u | fore_ : opaque_ ? 0xFF000000u | back_ : 0;
      }
      row[x] = argb;
    }
  }
  cairo_surface_mark_dirty(tile);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  cairo_set_source(cr, pattern);
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(tile);
}

void Renderer::Paint(const std::function<void(cairo_t*)>& draw) {
  if (rop_ == 0xAA) return;  // the destination stays as it is
  if (rop_ == 0xCC) {
    cairo_save(cr_);
    ApplyClip(cr_);
    draw(cr_);
    cairo_restore(cr_);
    return;
  }
  PaintWithRop(draw, rop_);
}

void Renderer::PaintWithRop(const std::function<void(cairo_t*)>& draw, uint8_t rop) {
  // The source with its coverage, recorded to find where it lands.
  cairo_surface_t* record = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
  cairo_t* rc = cairo_create(record);
  Prepare(rc, 0, 0);
  ApplyClip(rc);
  draw(rc);
  cairo_destroy(rc);
  double ex = 0, ey = 0, ew = 0, eh = 0;
  cairo_recording_surface_ink_extents(record, &ex, &ey, &ew, &eh);
  const int pw = cairo_image_surface_get_width(surface_), ph = cairo_image_surface_get_height(surface_);
  const int x0 = std::max(0, static_cast<int>(std::floor(std::max(ex, -1.0))));
  const int y0 = std::max(0, static_cast<int>(std::floor(std::max(ey, -1.0))));
  const int x1 = std::min(pw, static_cast<int>(std::ceil(std::min(ex + ew, static_cast<double>(pw)))));
  const int y1 = std::min(ph, static_cast<int>(std::ceil(std::min(ey + eh, static_cast<double>(ph)))));
  if (cairo_surface_status(record) != CAIRO_STATUS_SUCCESS || x1 <= x0 || y1 <= y0) {
    cairo_surface_destroy(record);
    return;
  }
  const int w = x1 - x0, h = y1 - y0;
  // The source and the brush over the same pixels.
  cairo_surface_t* src = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_surface_t* pat = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  if (cairo_surface_status(src) == CAIRO_STATUS_SUCCESS && cairo_surface_status(pat) == CAIRO_STATUS_SUCCESS) {
    cairo_t* sc = cairo_create(src);
    cairo_set_source_surface(sc, record, -x0, -y0);
    cairo_paint(sc);
    cairo_destroy(sc);
    cairo_t* pc = cairo_create(pat);
    Prepare(pc, x0, y0);
    SetRgb(pc, back_);
    cairo_paint(pc);
    BrushSource(pc, fore_);
    cairo_paint(pc);
    cairo_destroy(pc);
    cairo_surface_flush(src);
    cairo_surface_flush(pat);
    cairo_surface_flush(surface_);
    const uint8_t* sb = cairo_image_surface_get_data(src);
    const uint8_t* pb = cairo_image_surface_get_data(pat);
    uint8_t* db = cairo_image_surface_get_data(surface_);
    const int ss = cairo_image_surface_get_stride(src), ps = cairo_image_surface_get_stride(pat);
    const int ds = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < h; ++y) {
      const auto* srow = reinterpret_cast<const uint32_t*>(sb + static_cast<size_t>(y) * ss);
      const auto* prow = reinterpret_cast<const uint32_t*>(pb + static_cast<size_t>(y) * ps);
      auto* drow = reinterpret_cast<uint32_t*>(db + static_cast<size_t>(y + y0) * ds) + x0;
      for (int x = 0; x < w; ++x) {
        const uint32_t s = srow[x];
        const uint32_t a = s >> 24;
        if (!a) continue;
        const uint32_t d = drow[x], pv = prow[x];
        uint32_t out = 0;
        for (int shift = 0; shift < 24; shift += 8) {
          const uint32_t sc8 = std::min<uint32_t>(255, ((s >> shift & 255) * 255 + a / 2) / a);  // unpremultiplied
          const uint32_t dc = d >> shift & 255;
          const uint32_t r = Rop3(rop, static_cast<uint8_t>(pv >> shift), static_cast<uint8_t>(sc8),
                                  static_cast<uint8_t>(dc));
          const uint32_t mixed = (dc * (255 - a) + r * a + 127) / 255;
          out |= mixed << shift;
        }
        drow[x] = out;
      }
    }
    cairo_surface_mark_dirty(surface_);
  } else {
    Skip("no memory for a raster operation's layer");
  }
  cairo_surface_destroy(src);
  cairo_surface_destroy(pat);
  cairo_surface_destroy(record);
}

void Renderer::Path(const uint8_t* p, uint32_t n) {
  const uint8_t use = p[2] & 7;
  const bool close = p[2] & 8;
  if (use == 5) {  // a clip path
    clip_.kind = ClipState::kPath;
    clip_.path.assign(p + 28, p + n);
    return;
  }
  if (use > 4) return Skip("a path of unknown use");
  // Check the subpaths once before drawing any of them.
  cairo_surface_t* probe = cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr);
  cairo_t* pc = cairo_create(probe);
  const bool fits = Subpaths(pc, p + 28, n - 28, 0, 0, false);
  cairo_destroy(pc);
  cairo_surface_destroy(probe);
  if (!fits) return Skip("a path whose points run past its command");
  const bool fill = use != 0, stroke = use == 0 || use >= 3;
  const bool winding = use == 2 || use == 4;
  if (fill) {
    Paint([&](cairo_t* cr) {
      Subpaths(cr, p + 28, n - 28, 0, 0, true);
      cairo_set_fill_rule(cr, winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
      BrushSource(cr, fore_);
      cairo_fill(cr);
    });
  }
  if (stroke) {
    if (dashMask_ == 0) return;  // every bit a gap
    const uint32_t strokeColour = use == 0 ? fore_ : pen_;
    Paint([&](cairo_t* cr) {
      Subpaths(cr, p + 28, n - 28, 0, 0, close);
      // A line is at least one picture pixel wide.
      cairo_set_line_width(cr, std::max(penWidth_, 1.0 / scale_));
      cairo_set_line_cap(cr, cap_ == 1 ? CAIRO_LINE_CAP_BUTT : cap_ == 2 ? CAIRO_LINE_CAP_SQUARE : CAIRO_LINE_CAP_ROUND);
      cairo_set_line_join(cr, join_ == 1   ? CAIRO_LINE_JOIN_BEVEL
                              : join_ == 2 ? CAIRO_LINE_JOIN_MITER
                                           : CAIRO_LINE_JOIN_ROUND);
      cairo_set_miter_limit(cr, miter_);
      if (dashMask_ != 0xFFFFFFFF) {
        // Runs of the mask, most significant bit first, each bit `repeat`
        // pixels; cairo's pattern starts with a dash, so the mask is turned
        // to begin at its first 1 bit and the offset moved with it.
        int lead = 0;
        while (!(dashMask_ >> (31 - lead) & 1)) ++lead;
        const uint32_t turned = lead ? (dashMask_ << lead | dashMask_ >> (32 - lead)) : dashMask_;
        std::vector<double> runs;
        bool on = true;
        double run = 0;
        for (int bit = 31; bit >= 0; --bit) {
          if (bool(turned >> bit & 1) != on) {
            runs.push_back(run * dashRepeat_);
            on = !on;
            run = 0;
          }
          ++run;
        }
        runs.push_back(run * dashRepeat_);
        if (runs.size() % 2) runs.push_back(0);
        const double offset = std::fmod(double(dashStart_ + 32 - lead) * dashRepeat_, 32.0 * dashRepeat_);
        cairo_set_dash(cr, runs.data(), static_cast<int>(runs.size()), offset);
      }
      SetRgb(cr, strokeColour);
      cairo_stroke(cr);
    });
  }
}

void Renderer::Spans(const uint8_t* p, uint32_t n) {
  const uint8_t flags = p[2];
  const bool wide = flags & 0x10;
  const uint32_t size = wide ? 12 : 6;
  if (flags & 2 || clip_.kind != ClipState::kSpans) clip_.spans.clear();
  clip_.kind = ClipState::kSpans;
  for (uint32_t at = 24; n - at >= size; at += size) {
    const uint8_t* s = p + at;
    if (wide) clip_.spans.push_back({S32(s), S32(s + 4), S32(s + 8)});
    else clip_.spans.push_back({S16(s), S16(s + 2), S16(s + 4)});
  }
}

void Renderer::Image(const uint8_t* p, uint32_t n) {
  const uint32_t code = p[2] & 0xF;
  const bool hasPalette = !(p[2] & 0x20) && code <= 2;
  const bool grey = p[2] & 0x10;
  const uint32_t bits = code == 0 ? 1 : code == 1 ? 4 : code == 2 ? 8 : 24;
  const uint32_t paletteBytes = hasPalette ? (code == 0 ? 6 : code == 1 ? 48 : 768) : 0;
  const uint64_t width = U32(p + 32), rows = U32(p + 36);
  const uint64_t rowBytes = (width * bits + 31) / 32 * 4;
  // Divided, not multiplied: rows of 24 bits can multiply past 64 bits.
  if (n < 56 + paletteBytes || (rows && rowBytes > (n - 56 - paletteBytes) / rows))
    return Skip("an image whose rows run past its command");
  const int64_t dx = S32(p + 40), dy = S32(p + 44), dw = S32(p + 48), dh = S32(p + 52);
  const uint64_t sx = std::min<uint64_t>(static_cast<uint32_t>(std::max(0, S32(p + 24))), width);
  const uint64_t sy = std::min<uint64_t>(static_cast<uint32_t>(std::max(0, S32(p + 28))), rows);
  const uint64_t sw = width - sx, sh = rows - sy;
  if (dw <= 0 || dh <= 0 || sw == 0 || sh == 0) return;
  // Thin a huge source to every step-th pixel.
  uint64_t step = 1;
  while ((sw + step - 1) / step > kImageMaxSide || (sh + step - 1) / step > kImageMaxSide ||
         ((sw + step - 1) / step) * ((sh + step - 1) / step) > kImageMaxPixels)
    ++step;
  const int iw = static_cast<int>((sw + step - 1) / step), ih = static_cast<int>((sh + step - 1) / step);
  cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, iw, ih);
  if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(img);
    return Skip("no memory for an image");
  }
  cairo_surface_flush(img);
  const uint8_t* palette = p + 56;
  const uint8_t* data = p + 56 + paletteBytes;
  auto colour = [&](uint32_t index, uint32_t levels) -> uint32_t {
    if (hasPalette && !grey) {
      const uint8_t* e = palette + 3 * index;
      return uint32_t{e[0]} << 16 | uint32_t{e[1]} << 8 | e[2];
    }
    const uint32_t v = index * 255 / (levels - 1);
    return v << 16 | v << 8 | v;
  };
  uint8_t* out = cairo_image_surface_get_data(img);
  const int stride = cairo_image_surface_get_stride(img);
  for (int y = 0; y < ih; ++y) {
    const uint8_t* row = data + (sy + static_cast<uint64_t>(y) * step) * rowBytes;
    auto* o = reinterpret_cast<uint32_t*>(out + static_cast<size_t>(y) * stride);
    for (int x = 0; x < iw; ++x) {
      const uint64_t px = sx + static_cast<uint64_t>(x) * step;
      uint32_t c;
      if (bits == 1) {
        const uint32_t bit = row[px / 8] >> (7 - px % 8) & 1;
        c = hasPalette ? colour(bit, 2) : bit ? kWhite : 0;  // no palette: 1 is white
      } else if (bits == 4) {
        c = colour(px % 2 ? row[px / 2] & 15 : row[px / 2] >> 4, 16);
      } else if (bits == 8) {
        c = colour(row[px], 256);
      } else {
        const uint8_t* b = row + px * 3;  // blue, green, red
        c = uint32_t{b[2]} << 16 | uint32_t{b[1]} << 8 | b[0];
      }
      o[x] = c;
    }
  }
  cairo_surface_mark_dirty(img);
  const double x = C(double(dx)), y = C(double(dy));
  const double w = C(double(dx + dw)) - x, h = C(double(dy + dh)) - y;
  const bool enlarged = w * scale_ >= iw && h * scale_ >= ih;
  Paint([&](cairo_t* cr) {
    // The destination on whole picture pixels, so images side by side (the
    // bands of a page) meet without a seam when the picture is scaled down.
    double x0 = x, y0 = y, x1 = x + w, y1 = y + h;
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    x0 = std::round(x0), y0 = std::round(y0);
    x1 = std::max(std::round(x1), x0 + 1), y1 = std::max(std::round(y1), y0 + 1);
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    cairo_translate(cr, x0, y0);
    cairo_scale(cr, (x1 - x0) / iw, (y1 - y0) / ih);
    cairo_set_source_surface(cr, img, 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), enlarged ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    cairo_identity_matrix(cr);
    cairo_fill(cr);
  });
  cairo_surface_destroy(img);
}

bool Renderer::SelectFont(cairo_t* cr, double* ascent) const {
  cairo_font_face_t* face = FaceFor(font_.face, font_.bold, font_.italic);
  if (!face) return false;
  cairo_set_font_face(cr, face);
  const double em = std::min(std::max(font_.em, 1.0), kGlyphMaxPixels / scale_);
  cairo_matrix_t m;
  cairo_matrix_init_scale(&m, em, em);
  cairo_set_font_matrix(cr, &m);
  cairo_font_extents_t e;
  cairo_font_extents(cr, &e);
  *ascent = std::isfinite(e.ascent) ? e.ascent : em;
  cairo_matrix_rotate(&m, -font_.escapement * kPi / 180);
  cairo_set_font_matrix(cr, &m);
  cairo_font_options_t* o = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, o);
  cairo_font_options_destroy(o);
  return true;
}

// Places characters from the top left of their line: each character's origin is
// the point moved down along the turned line by the face's ascent.
void Renderer::Text(const uint8_t* p, uint32_t n) {
  const uint32_t count = U16(p + 32);
  const bool per = p[2] & 128;
  const uint32_t advances = per ? count : 1;
  if (36 + uint64_t{advances + count} * 2 > n) return Skip("a string whose characters run past its command");
  if (!FaceFor(font_.face, font_.bold, font_.italic)) return Skip("text in a face that cannot be opened");
  const double x = C(S32(p + 24)), y = C(S32(p + 28));
  const double a = font_.escapement * kPi / 180;
  Paint([&](cairo_t* cr) {
    double ascent = 0;
    if (!SelectFont(cr, &ascent)) return;
    SetRgb(cr, fore_);
    double along = 0;
    for (uint32_t i = 0; i < count; ++i) {
      const double ox = x + ascent * std::sin(a) + along * std::cos(a);
      const double oy = y + ascent * std::cos(a) - along * std::sin(a);
      cairo_move_to(cr, C(ox), C(oy));
      cairo_show_text(cr, Utf8(U16(p + 36 + 2 * (advances + i))).c_str());
      along += S16(p + 36 + 2 * (per ? i : 0));
    }
  });
}

void Renderer::Character(const uint8_t* p, uint32_t n) {
  const double x = C(S32(p + 24)), y = C(S32(p + 28));
  if (p[2] == 1) {
    Paint([&](cairo_t* cr) {
      Subpaths(cr, p + 36, n - 36, x, y, true);
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
      SetRgb(cr, fore_);
      cairo_fill(cr);
    });
    return;
  }
  if (!FaceFor(font_.face, font_.bold, font_.italic)) return Skip("text in a face that cannot be opened");
  const double a = font_.escapement * kPi / 180;
  Paint([&](cairo_t* cr) {
    double ascent = 0;
    if (!SelectFont(cr, &ascent)) return;
    SetRgb(cr, fore_);
    cairo_move_to(cr, C(x + ascent * std::sin(a)), C(y + ascent * std::cos(a)));
    cairo_show_text(cr, Utf8(U16(p + 32)).c_str());
  });
}

cairo_surface_t* Renderer::GlyphMask(const uint8_t* data, uint64_t length, uint8_t encoding, uint64_t width,
                                     uint64_t rows) {
  if (width > kImageMaxSide || rows > kImageMaxSide) {
    Skip("a glyph bitmap too large to draw");
    return nullptr;
  }
  std::vector<uint8_t> bits;
  const uint64_t rowBytes = (width + 7) / 8;
  if (!decode::GlyphRows(data, static_cast<size_t>(length), encoding, static_cast<uint32_t>(width),
                         static_cast<uint32_t>(rows), &bits)
           .empty() ||
      bits.size() != rowBytes * rows || bits.empty()) {
    Skip("glyph data that does not make its bitmap");
    return nullptr;
  }
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, static_cast<int>(width), static_cast<int>(rows));
  if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(mask);
    Skip("no memory for a glyph");
    return nullptr;
  }
  cairo_surface_flush(mask);
  uint8_t* m = cairo_image_surface_get_data(mask);
  const int stride = cairo_image_surface_get_stride(mask);
  for (uint64_t y = 0; y < rows; ++y)
    for (uint64_t x = 0; x < width; ++x)
      m[y * stride + x] = (bits[y * rowBytes + x / 8] >> (7 - x % 8) & 1) ? 255 : 0;
  cairo_surface_mark_dirty(mask);
  return mask;
}

bool Renderer::KeepGlyph(uint8_t flags, uint32_t ch, cairo_surface_t* mask) {
  const uint64_t pixels = uint64_t{static_cast<uint32_t>(cairo_image_surface_get_width(mask))} *
                          static_cast<uint32_t>(cairo_image_surface_get_height(mask));
  if (glyphPixels_ + pixels > kGlyphStorePixels) {
    Skip("more glyph bitmaps than a picture keeps");
    return false;
  }
  cairo_surface_t*& slot = glyphs_[GlyphKey{selection_, (flags & 4) != 0, ch}];
  if (slot) {
    glyphPixels_ -= uint64_t{static_cast<uint32_t>(cairo_image_surface_get_width(slot))} *
                    static_cast<uint32_t>(cairo_image_surface_get_height(slot));
    cairo_surface_destroy(slot);
  }
  slot = cairo_surface_reference(mask);
  glyphPixels_ += pixels;
  return true;
}

cairo_surface_t* Renderer::HeldGlyph(uint8_t flags, uint32_t ch) const {
  const auto it = glyphs_.find(GlyphKey{selection_, (flags & 4) != 0, ch});
  return it == glyphs_.end() ? nullptr : it->second;
}

// A glyph placed by position (opcodes 83 and 87): its bitmap's top left is
// the page point at 36 and 40. Opcode 83 is kept for the page; without data
// it names a glyph kept before. A glyph without pixels has nothing to draw.
bool Renderer::PlacedGlyph(const uint8_t* p, uint32_t n) {
  const uint64_t width = U32(p + 44), rows = U32(p + 48), length = U32(p + 52);
  if (64 + length > n) {
    Skip("a glyph bitmap that does not fit its command");
    return false;
  }
  const uint8_t flags = p[2];
  const uint32_t ch = U16(p + 60);
  cairo_surface_t* mask = nullptr;
  bool kept = true;
  if (length) {
    if (!(mask = GlyphMask(p + 64, length, p[62], width, rows))) return false;
    if (p[0] == 83) kept = KeepGlyph(flags, ch, mask);
  } else if (width && rows) {
    // Held by the printer: a glyph it never got draws nothing there either.
    if ((mask = HeldGlyph(flags, ch))) cairo_surface_reference(mask);
  }
  if (!mask) return true;
  const double gx = C(S32(p + 36)), gy = C(S32(p + 40));
  Paint([&](cairo_t* cr) {
    SetRgb(cr, fore_);
    cairo_mask_surface(cr, mask, gx, gy);
  });
  cairo_surface_destroy(mask);
  return kept;
}

// A glyph's bitmap kept for the page (opcode 84); nothing is drawn yet.
bool Renderer::GlyphData(const uint8_t* p, uint32_t n) {
  const uint64_t length = U32(p + 8);
  if (28 + length > n) {
    Skip("a glyph bitmap that does not fit its command");
    return false;
  }
  if (!length) return true;
  cairo_surface_t* mask = GlyphMask(p + 28, length, p[26], U32(p + 12), U32(p + 16));
  if (!mask) return false;
  const bool kept = KeepGlyph(p[2], U16(p + 24), mask);
  cairo_surface_destroy(mask);
  return kept;
}

// A run of kept glyphs (opcode 85): the first bitmap's top left is the point
// at 24 and 28, each entry the step from the glyph before.
bool Renderer::GlyphPositions(const uint8_t* p, uint32_t n) {
  const uint32_t count = U16(p + 32);
  if (36 + uint64_t{count} * 6 > n) {
    Skip("glyph positions that run past their command");
    return false;
  }
  const uint8_t flags = p[2];
  Paint([&](cairo_t* cr) {
    SetRgb(cr, fore_);
    int64_t x = S32(p + 24), y = S32(p + 28);
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* e = p + 36 + 6 * i;
      x += S16(e);
      y += S16(e + 2);
      if (cairo_surface_t* mask = HeldGlyph(flags, U16(e + 4)))
        cairo_mask_surface(cr, mask, C(static_cast<double>(x)), C(static_cast<double>(y)));
    }
  });
  return true;
}

bool Renderer::Apply(const uint8_t* p, uint32_t n) {
  switch (p[0]) {
    case 16:  // rectangle: fill, or a rectangular clip
      if (p[2] == 5) {
        clip_.kind = ClipState::kRect;
        for (int k = 0; k < 4; ++k) clip_.rect[k] = C(S32(p + 8 + 4 * k));
      } else {
        const double l = C(S32(p + 8)), t = C(S32(p + 12)), r = C(S32(p + 16)), b = C(S32(p + 20));
        Paint([&](cairo_t* cr) {
          cairo_rectangle(cr, l, t, r - l, b - t);
          BrushSource(cr, fore_);
          cairo_fill(cr);
        });
      }
      break;
    case 17:
    case 18: Path(p, n); break;
    case 19: Spans(p, n); break;
    case 32: Image(p, n); break;
    case 48: {
      const uint8_t flags = p[2];
      if (7u + (flags & 8 ? 3 : 0) + (flags & 0x10 ? 3 : 0) > n) {
        Skip("colours past their command's end");
        break;
      }
      auto rgb = [&](uint32_t at) { return uint32_t{p[at]} << 16 | uint32_t{p[at + 1]} << 8 | p[at + 2]; };
      fore_ = rgb(4);
      uint32_t at = 7;
      back_ = flags & 8 ? rgb(at) : kWhite;
      if (flags & 8) at += 3;
      pen_ = flags & 0x10 ? rgb(at) : fore_;
      break;
    }
    case 49: rop_ = p[1]; break;
    case 50: opaque_ = p[1] == 2; break;
    case 51:
      penWidth_ = std::max<uint32_t>(1, U16(p + 2));
      dashRepeat_ = std::max<uint32_t>(1, p[1]);
      dashMask_ = U32(p + 4);
      break;
    case 52: dashStart_ = p[1]; break;
    case 53: cap_ = p[1]; break;
    case 54:
      join_ = p[1];
      miter_ = std::clamp(U32(p + 4) / 256.0, 1.0, 32767.0);
      break;
    case 55: clip_ = ClipState(); break;
    case 64: {
      const uint32_t count = U16(p + 4);
      brushColour_ = p[1] & 1;
      brushPattern_ = (p[1] & 0x80) && count;
      brushEdge_ = 0;
      if (brushPattern_) {
        const uint32_t edge = p[2];
        const uint64_t want = brushColour_ ? uint64_t{edge} * edge * 3 : uint64_t{edge} * edge / 8;
        if (edge == 0 || edge % 8 || want != count || 6 + uint64_t{count} > n) {
          Skip("a pattern brush of unusable size (drawn in its colour)");
        } else {
          brushEdge_ = edge;
          brushBytes_.assign(p + 6, p + 6 + count);
        }
      }
      break;
    }
    case 80:
    case 86: {
      selection_.assign(reinterpret_cast<const char*>(p), n);
      const uint32_t nameAt = p[0] == 86 ? 32 : 24;
      std::string face;
      for (uint32_t i = nameAt; i < n && p[i]; ++i) face += static_cast<char>(p[i]);
      // The face's name goes to the font library as UTF-8: a name of other
      // bytes is drawn in the default face.
      const bool plain = std::all_of(face.begin(), face.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
      font_.face = face.empty() || !plain ? "sans-serif" : face;
      const uint32_t flags = U16(p + 4);
      font_.italic = flags & 1;
      font_.bold = (flags & 2) || U16(p + 6) >= 600;
      font_.escapement = U16(p + 8) % 360;
      font_.em = U16(p + 12);
      break;
    }
    case 81: Character(p, n); break;
    case 82: Text(p, n); break;
    case 83:
    case 87:
      if (!PlacedGlyph(p, n)) return cairo_status(cr_) == CAIRO_STATUS_SUCCESS;
      break;
    case 84:
      if (!GlyphData(p, n)) return cairo_status(cr_) == CAIRO_STATUS_SUCCESS;
      break;
    case 85:
      if (!GlyphPositions(p, n)) return cairo_status(cr_) == CAIRO_STATUS_SUCCESS;
      break;
    case 96:
    case 97: break;
    default: Skip("an unknown command"); return true;
  }
  ++info_->drawn;
  return cairo_status(cr_) == CAIRO_STATUS_SUCCESS;
}

}  // namespace

// ---- Picture

Picture::~Picture() { cairo_surface_destroy(surface_); }
Picture::Picture(Picture&& other) noexcept : surface_(other.surface_) { other.surface_ = nullptr; }
Picture& Picture::operator=(Picture&& other) noexcept {
  if (this != &other) {
    cairo_surface_destroy(surface_);
    surface_ = other.surface_;
    other.surface_ = nullptr;
  }
  return *this;
}
uint32_t Picture::Width() const { return surface_ ? cairo_image_surface_get_width(surface_) : 0; }
uint32_t Picture::Height() const { return surface_ ? cairo_image_surface_get_height(surface_) : 0; }
uint32_t Picture::Pixel(uint32_t x, uint32_t y) const {
  if (x >= Width() || y >= Height()) return 0;
  cairo_surface_flush(surface_);
  const uint8_t* row = cairo_image_surface_get_data(surface_) + static_cast<size_t>(y) * cairo_image_surface_get_stride(surface_);
  return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
}
bool Picture::WritePng(const std::string& path, std::string* why) const {
  if (!surface_) {
    *why = "no picture";
    return false;
  }
  const cairo_status_t s = cairo_surface_write_to_png(surface_, path.c_str());
  if (s == CAIRO_STATUS_SUCCESS) return true;
  *why = cairo_status_to_string(s);
  return false;
}

bool WriteBgrPng(const std::string& path, uint32_t width, uint32_t height, const uint8_t* rows, size_t stride,
                 std::string* why) {
  if (width == 0 || height == 0 || width > INT32_MAX / 4 || height > INT32_MAX) {
    *why = "no picture";
    return false;
  }
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(width), static_cast<int>(height));
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    *why = cairo_status_to_string(cairo_surface_status(surface));
    cairo_surface_destroy(surface);
    return false;
  }
  cairo_surface_flush(surface);
  uint8_t* data = cairo_image_surface_get_data(surface);
  const size_t out = static_cast<size_t>(cairo_image_surface_get_stride(surface));
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* from = rows + y * stride;
    uint32_t* to = reinterpret_cast<uint32_t*>(data + y * out);
    for (uint32_t x = 0; x < width; ++x, from += 3)
      to[x] = (uint32_t{from[2]} << 16) | (uint32_t{from[1]} << 8) | from[0];
  }
  cairo_surface_mark_dirty(surface);
  const cairo_status_t s = cairo_surface_write_to_png(surface, path.c_str());
  cairo_surface_destroy(surface);
  if (s == CAIRO_STATUS_SUCCESS) return true;
  *why = cairo_status_to_string(s);
  return false;
}

// ---- pages

bool RenderPage(const decode::Page& page, const Options& options, Picture* picture, PageInfo* info) {
  *info = PageInfo();
  info->page = page.number;
  try {
    const decode::Command* start = nullptr;
    for (const decode::Command& c : page.commands)
      if (c.opcode == 96 && c.pageOffset + 16 <= page.bytes.size()) {
        start = &c;
        break;
      }
    if (!start) {
      info->notes.push_back("no page start: the page's size is unknown");
      return false;
    }
    const uint8_t* s = page.bytes.data() + start->pageOffset;
    info->width = S32(s + 4);
    info->length = S32(s + 8);
    info->dpiX = U16(s + 12);
    info->dpiY = U16(s + 14);
    if (info->width <= 0 || info->length <= 0) {
      info->notes.push_back("the page start gives a printable area of no size");
      return false;
    }
    const double side = static_cast<double>(std::max(info->width, info->length));
    const double maxSide = std::max<uint32_t>(options.maxSide, 1);
    info->scale = side > maxSide ? maxSide / side : 1.0;
    info->pictureWidth = static_cast<uint32_t>(std::clamp(std::ceil(info->width * info->scale), 1.0, maxSide));
    info->pictureHeight = static_cast<uint32_t>(std::clamp(std::ceil(info->length * info->scale), 1.0, maxSide));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(info->pictureWidth),
                                                          static_cast<int>(info->pictureHeight));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(surface);
      info->notes.push_back("no memory for the picture");
      return false;
    }
    Picture made;
    made.surface_ = surface;
    {
      cairo_t* cr = cairo_create(surface);
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_paint(cr);
      cairo_destroy(cr);
    }
    {
      Renderer r(surface, info->scale, info);
      // The renderer's own context works in dots.
      for (const decode::Command& c : page.commands) {
        if (c.pageOffset + c.length > page.bytes.size() || c.length < 4) continue;
        if (!r.Apply(page.bytes.data() + c.pageOffset, c.length)) {
          info->notes.push_back("the drawing library failed; the rest of the page is not drawn");
          break;
        }
      }
    }
    *picture = std::move(made);
    return true;
  } catch (const std::bad_alloc&) {
    info->notes.push_back("out of memory");
    return false;
  }
}

bool RenderToFolder(const decode::Stream& stream, const std::string& dir, const Options& options,
                    std::vector<Written>* written, std::string* error) {
  try {
    std::error_code ec;
    const bool made = std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir, ec)) {
      *error = "cannot make the folder " + dir + (ec ? ": " + ec.message() : "");
      return false;
    }
    uint64_t bytes = 0;
    for (const decode::Page& p : stream.pages) {
      if (!p.decoded) continue;
      Written w;
      Picture picture;
      if (RenderPage(p, options, &picture, &w.info)) {
        const std::string file = (std::filesystem::path(dir) / ("page-" + std::to_string(p.number) + ".png")).string();
        if (picture.WritePng(file, &w.why)) w.file = file;
        else w.why = "cannot write " + file + ": " + w.why;
        const uintmax_t size = w.file.empty() ? 0 : std::filesystem::file_size(file, ec);
        if (!ec) bytes += size;
        if (options.maxBytes && bytes > options.maxBytes) {
          std::filesystem::remove(file, ec);
          for (const Written& kept : *written)
            if (!kept.file.empty()) std::filesystem::remove(kept.file, ec);
          written->clear();
          if (made) std::filesystem::remove(dir, ec);
          *error = "the pictures pass the output limit of " + std::to_string(options.maxBytes) + " bytes at page " +
                   std::to_string(p.number) + " of " + std::to_string(stream.pages.size()) + "; none were kept";
          ReleaseFontCaches();
          return false;
        }
      } else {
        w.why = w.info.notes.empty() ? "no picture" : w.info.notes.front();
      }
      written->push_back(std::move(w));
      if (options.pageDone) options.pageDone(p.number, stream.pages.size());
    }
    ReleaseFontCaches();
    return true;
  } catch (const std::exception&) {
    *error = "out of memory";
    return false;
  }
}

// Our faces first, then cairo's caches, which hold the last references to them
// (each closes its FreeType face as it goes), then FreeType and fontconfig.
void ReleaseFontCaches() {
  FontCache& c = Fonts();
  for (auto& [key, face] : c.faces) cairo_font_face_destroy(face);
  c.faces.clear();
  cairo_debug_reset_static_data();
  if (c.library) FT_Done_FreeType(c.library);
  if (c.config) FcConfigDestroy(c.config);
  c.library = nullptr;
  c.config = nullptr;
}

std::string Describe(const Written& w) {
  try {
    const PageInfo& i = w.info;
    std::string s = "page " + std::to_string(i.page) + "  ";
    if (w.file.empty()) return s + "no picture: " + w.why;
    s += w.file + " (" + std::to_string(i.width) + " x " + std::to_string(i.length) + " dots at " +
         std::to_string(i.dpiX) + " dpi";
    if (i.scale < 1) {
      char b[64];
      std::snprintf(b, sizeof b, ", drawn at %u x %u pixels, %.1f%%", i.pictureWidth, i.pictureHeight,
                    i.scale * 100);
      s += b;
    }
    s += ")";
    if (i.skipped) {
      s += "; " + std::to_string(i.skipped) + " command" + (i.skipped == 1 ? "" : "s") + " not drawn:";
      for (size_t k = 0; k < i.notes.size(); ++k) s += (k ? "; " : " ") + i.notes[k];
    }
    return s;
  } catch (...) {
    return "";
  }
}

}  // namespace voxt::render
