// Text: fonts on one scalable system face, measuring, ExtTextOutW and
// DrawTextW.
//
// Every glyph advances by a whole number of pixels, the same number the
// measuring functions report, so a string measured is the string drawn.
// Hinting and smoothing are off: glyphs are one colour, and their boxes do not
// move with the renderer's settings.
#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>

#include "gdi-internal.h"
#include "platform/cairo-face.h"
#include "platform/unicode.h"

namespace vxgdi {

// A realized font, held by shared_ptr from its font object and from recorded path operations. It
// owns one reference to each cairo object, and the destructor also copes with a font that Build
// left half made.
struct Font {
  cairo_font_face_t* face = nullptr;
  cairo_scaled_font_t* scaled = nullptr;
  double em = 11;
  double angle = 0;  // radians, counter-clockwise
  bool underline = false, strike = false;
  TEXTMETRICW tm{};
  // Filled by Of as characters are met. A std::map keeps its elements in place when others are
  // added, so the references Of returns stay valid while the font lives.
  std::map<char32_t, Glyph> glyphs;
  ~Font() {
    if (scaled) cairo_scaled_font_destroy(scaled);
    if (face) cairo_font_face_destroy(face);
  }
  const Glyph& Of(char32_t cp);
};

namespace {

constexpr double kDefaultEm = 11;

// The system face in its four forms, found through a font configuration of
// our own and opened through FreeType once; released at exit (ReleaseFonts).
struct Faces {
  FT_Library library = nullptr;
  FcConfig* config = nullptr;
  cairo_font_face_t* faces[4] = {};
};
Faces g_faces;

// Returns a face owned by g_faces, so a caller that keeps it takes its own reference. Bold counts
// 1 and italic 2 in the slot number, which puts bold italic in slot 3. A failure leaves the slot
// empty and the next call tries again.
cairo_font_face_t* SystemFace(bool bold, bool italic) {
  Faces& c = g_faces;
  cairo_font_face_t*& slot = c.faces[(bold ? 1 : 0) + (italic ? 2 : 0)];
  if (slot) return slot;
  if (!c.config) c.config = FcInitLoadConfigAndFonts();
  // FT_Init_FreeType returns nonzero on failure; the pointer is then reset so that the test below
  // sees it.
  if (!c.library && FT_Init_FreeType(&c.library)) c.library = nullptr;
  if (!c.config || !c.library) return nullptr;
  cairo_font_face_t* f = VxCairoMatchFace(c.config, c.library, "sans-serif", bold, italic);
  if (!f) return nullptr;
  slot = f;
  return f;
}

// At exit: the fonts of every object, then the faces and cairo's caches that
// hold their last references, then FreeType and the font configuration, so
// leak checks see nothing of them.
struct ReleaseFonts {
  ~ReleaseFonts() {
    Lock lock(T().lock);
    for (auto& [n, o] : T().objs) {
      o.face.reset();
      // Recorded glyph operations share ownership of fonts, so dropping the objects' faces alone
      // would leave some fonts alive past the cairo reset.
      if (o.dc) o.dc->ops.clear();
    }
    for (cairo_font_face_t*& f : g_faces.faces) {
      if (f) cairo_font_face_destroy(f);
      f = nullptr;
    }
    cairo_debug_reset_static_data();
    if (g_faces.library) FT_Done_FreeType(g_faces.library);
    if (g_faces.config) FcConfigDestroy(g_faces.config);
    // Clearing the pointers keeps SystemFace from handing out a face that has been destroyed.
    g_faces = Faces{};
  }
} g_release;

// The matrix is the identity, so fonts are measured upright and any rotation is added when
// drawing. The caller owns the result and destroys it.
cairo_scaled_font_t* Scaled(cairo_font_face_t* face, double em) {
  cairo_matrix_t size, ctm;
  cairo_matrix_init_scale(&size, em, em);
  cairo_matrix_init_identity(&ctm);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_scaled_font_t* f = cairo_scaled_font_create(face, &size, &ctm, options);
  cairo_font_options_destroy(options);
  // Cairo reports failure through an error object and not a null pointer, so the status has to be
  // asked before the font is used.
  if (cairo_scaled_font_status(f) != CAIRO_STATUS_SUCCESS) {
    cairo_scaled_font_destroy(f);
    return nullptr;
  }
  return f;
}

// Encodes one code point, six bits to each trailing byte: U+20AC becomes E2 82 AC and U+1F600
// becomes F0 9F 98 80.
std::string Utf8(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 63));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 63));
    s += static_cast<char>(0x80 | (c & 63));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 63));
    s += static_cast<char>(0x80 | ((c >> 6) & 63));
    s += static_cast<char>(0x80 | (c & 63));
  }
  return s;
}

// The code points of UTF-16 text, each with the index of its first unit.
template <class F>
void EachChar(std::u16string_view text, F f) {
  // VxCharAt sets units to the length of the character it read, so a surrogate pair reaches f
  // once, with the index of its first half.
  for (size_t i = 0, units = 1; i < text.size(); i += units) f(VxCharAt(text.data(), text.size(), i, &units), i);
}

// Fills f from a LOGFONT in a fixed order: face, size, scaled font, metrics. On false the font is
// unusable, and its destructor releases what was already taken.
bool Build(Font& f, const LOGFONTW& lf) {
  // There are two weights. Anything from FW_SEMIBOLD up uses the bold face, and tmWeight reports
  // the weight used, not the one requested.
  const bool bold = lf.lfWeight >= FW_SEMIBOLD;
  f.face = SystemFace(bold, lf.lfItalic);
  if (!f.face) return false;
  cairo_font_face_reference(f.face);
  double em = kDefaultEm;
  if (lf.lfHeight < 0) {
    // A negative height is the character height itself: -13 gives an em of 13 pixels.
    em = -static_cast<double>(lf.lfHeight);
  } else if (lf.lfHeight > 0) {
    // A cell height: the character height that gives a cell that high.
    cairo_scaled_font_t* probe = Scaled(f.face, 1000);
    if (!probe) return false;
    cairo_font_extents_t e;
    cairo_scaled_font_extents(probe, &e);
    cairo_scaled_font_destroy(probe);
    // The probe at 1000 pixels gives the ratio of cell to em. If its ascent and descent add up to
    // 1250, a cell height of 20 gives an em of 20 * 1000 / 1250 = 16.
    em = e.ascent + e.descent > 0 ? lf.lfHeight * 1000.0 / (e.ascent + e.descent) : lf.lfHeight;
  }
  f.em = std::max(1.0, em);
  f.scaled = Scaled(f.face, f.em);
  if (!f.scaled) return false;
  // lfEscapement is in tenths of a degree, so 900 is a quarter turn counter-clockwise.
  f.angle = lf.lfEscapement / 10.0 * M_PI / 180.0;
  f.underline = lf.lfUnderline;
  f.strike = lf.lfStrikeOut;
  cairo_font_extents_t e;
  cairo_scaled_font_extents(f.scaled, &e);
  TEXTMETRICW& tm = f.tm;
  // Both parts are rounded up before they are added, so that a line holds the whole cell: 10.2 and
  // 2.5 become 11 + 3 = 14.
  tm.tmAscent = static_cast<LONG>(std::ceil(e.ascent));
  tm.tmDescent = static_cast<LONG>(std::ceil(e.descent));
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - static_cast<LONG>(std::lround(f.em)));
  tm.tmExternalLeading = std::max<LONG>(0, static_cast<LONG>(std::lround(e.height)) - tm.tmHeight);
  // Of needs f.scaled, so this must follow its creation. The minimum of 1 also keeps the tab
  // distance in DrawTextW above zero.
  tm.tmAveCharWidth = std::max(1, f.Of(U'x').advance);
  tm.tmMaxCharWidth = std::max<LONG>(tm.tmAveCharWidth, static_cast<LONG>(std::ceil(e.max_x_advance)));
  tm.tmWeight = bold ? FW_BOLD : FW_NORMAL;
  tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFFFC;
  tm.tmDefaultChar = u'?';
  tm.tmBreakChar = u' ';
  tm.tmItalic = lf.lfItalic;
  tm.tmUnderlined = lf.lfUnderline;
  tm.tmStruckOut = lf.lfStrikeOut;
  tm.tmPitchAndFamily = 0x06;  // variable pitch, TrueType
  tm.tmCharSet = lf.lfCharSet;
  return true;
}

}  // namespace

// Looks a character up in the cache or measures it once with cairo. Characters below 0x20 get an
// empty glyph with no advance. Since this changes the cache, the text functions below hold
// T().lock while they use it.
const Glyph& Font::Of(char32_t cp) {
  auto it = glyphs.find(cp);
  if (it != glyphs.end()) return it->second;
  Glyph g;
  if (cp >= 0x20) {
    const std::string s = Utf8(cp);
    cairo_glyph_t* list = nullptr;
    int n = 0;
    if (cairo_scaled_font_text_to_glyphs(scaled, 0, 0, s.data(), static_cast<int>(s.size()), &list, &n, nullptr,
                                         nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
        n > 0) {
      g.index = list[0].index;
      cairo_glyph_t one{list[0].index, 0, 0};
      cairo_text_extents_t e;
      cairo_scaled_font_glyph_extents(scaled, &one, 1, &e);
      g.advance = static_cast<int>(std::lround(e.x_advance));
      // The box is widened to whole pixels and the three parts add up to the advance. A bearing of
      // 0.6, a width of 5.1 and an advance of 7 give a = 0, b = 6 and c = 1.
      g.a = static_cast<int>(std::floor(e.x_bearing));
      g.b = e.width > 0 ? static_cast<int>(std::ceil(e.x_bearing + e.width)) - g.a : 0;
      g.c = g.advance - g.a - static_cast<int>(g.b);
    }
    cairo_glyph_free(list);
  }
  try {
    return glyphs.emplace(cp, g).first->second;
  } catch (...) {
    // If the cache cannot grow, the character is treated as blank. The object is static because
    // the caller receives a reference.
    static const Glyph kNone;
    return kNone;
  }
}

// Builds the font on first use and keeps it in the object. A failure is not stored, so a later
// call tries again; a success is reused without looking at font.font again.
std::shared_ptr<Font> FaceOf(Obj& font) {
  if (font.face) return font.face;
  try {
    auto f = std::make_shared<Font>();
    if (!Build(*f, font.font)) return nullptr;
    font.face = f;
    return f;
  } catch (...) {
    return nullptr;
  }
}

int TextWidth(Font& f, std::u16string_view text) {
  int64_t w = 0;
  // Tabs and other control characters add nothing here; tab stops exist only in Lay.
  EachChar(text, [&](char32_t c, size_t) { w += f.Of(c).advance; });
  return static_cast<int>(std::min<int64_t>(w, INT32_MAX));
}

// Takes (x, y) as the top-left of the cell, while cairo places glyphs on the baseline, hence the
// ascent as their y. Offsets run along the unrotated line and the rotation turns them all about
// (x, y). With path set, the outlines are added to cr's path and nothing is painted.
void ShowGlyphs(cairo_t* cr, Font& f, const std::vector<std::pair<unsigned long, double>>& glyphs, double x, double y,
                bool path) {
  std::vector<cairo_glyph_t> list;
  try {
    // Reserving up front makes this the one place that can run out of memory; the additions below
    // cannot throw.
    list.reserve(glyphs.size());
  } catch (...) {
    return;
  }
  for (const auto& [index, offset] : glyphs) list.push_back(cairo_glyph_t{index, offset, double(f.tm.tmAscent)});
  cairo_save(cr);
  cairo_translate(cr, x, y);
  // Cairo's positive angles turn clockwise on a y axis pointing down, so the counter-clockwise
  // angle is negated.
  cairo_rotate(cr, -f.angle);
  cairo_set_scaled_font(cr, f.scaled);
  if (path)
    cairo_glyph_path(cr, list.data(), static_cast<int>(list.size()));
  else
    cairo_show_glyphs(cr, list.data(), static_cast<int>(list.size()));
  // The current path is not part of what cairo_save keeps, so outlines added above outlast this
  // call.
  cairo_restore(cr);
}

}  // namespace vxgdi

using namespace vxgdi;

namespace {

// One run of text: its glyphs at their offsets and its width.
struct Run {
  std::vector<std::pair<unsigned long, double>> glyphs;
  // Has one entry more than the text has units, the last being the end position. The width of
  // units a to b is then starts[b] - starts[a], also when b is the end.
  std::vector<int> starts;  // each code unit's offset
  int width = 0;
};

// Lays text out: advances from the font, or `dx` per code unit; tabs go to the
// next multiple of `tab` (0: tabs have no width).
bool Lay(Font& f, std::u16string_view text, const INT* dx, int tab, Run* run) {
  try {
    run->starts.assign(text.size() + 1, 0);
    int64_t x = 0;
    EachChar(text, [&](char32_t c, size_t at) {
      run->starts[at] = static_cast<int>(x);
      // Gives the second half of a surrogate pair the same offset as the first. For a single unit
      // the next character overwrites this value.
      if (at + 1 < text.size() && run->starts.size() > at + 1) run->starts[at + 1] = static_cast<int>(x);
      const Glyph& g = f.Of(c);
      if (c == u'\t') {
        // A tab on a stop moves on to the next one: with tab 40, both x = 40 and x = 45 go to 80.
        // Tabs take no glyph and ignore dx.
        x = tab > 0 ? (x / tab + 1) * tab : x;
        return;
      }
      if (c >= 0x20) run->glyphs.emplace_back(g.index, double(x));
      int64_t step = g.advance;
      if (dx) {
        step = dx[at];
        // dx has an entry for each code unit, so a character above 0xFFFF uses the sum of two.
        if (c > 0xFFFF) step += dx[at + 1];
      }
      // Entries in dx may be negative and move the text back, so the position is limited in both
      // directions.
      x = std::clamp<int64_t>(x + step, -kGdiMaxPixels, kGdiMaxPixels);
    });
    run->starts[text.size()] = static_cast<int>(x);
    run->width = static_cast<int>(x);
    return true;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
}

// Draws a laid-out run with its cell's top-left at (x, y), or records it in the
// path. `box` fills the cell in the background colour first; `clip` limits the
// drawing; `mark` underlines one code unit (-1: none).
bool Draw(Dc& d, std::shared_ptr<Font> f, const Run& run, int x, int y, bool box, const RECT* clip, int mark) {
  if (d.path == Dc::kRecording) {
    try {
      PathOp op{PathOp::kGlyphs, double(x), double(y)};
      // The operation shares the font, so the path can still be drawn after the font object is
      // gone. The box, clip and mark are not recorded.
      op.font = f;
      op.glyphs = run.glyphs;
      d.ops.push_back(std::move(op));
      return true;
    } catch (...) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return false;
    }
  }
  Canvas c(d);
  // Having nothing to draw on counts as success, as does a null cairo context below.
  if (!c.ok) return true;
  cairo_t* cr = c.Cairo(clip);
  if (!cr) return true;
  auto colour = [&](COLORREF col) {
    const uint32_t px = ToPixel(col, c.s->mono);
    cairo_set_source_rgb(cr, ((px >> 16) & 0xFF) / 255.0, ((px >> 8) & 0xFF) / 255.0, (px & 0xFF) / 255.0);
  };
  const double height = f->tm.tmHeight;
  cairo_save(cr);
  cairo_translate(cr, x, y);
  // The background and the lines use the same shift and turn as the glyphs, so they tilt with the
  // text.
  cairo_rotate(cr, -f->angle);
  if (box && run.width > 0) {
    colour(d.s.bk);
    cairo_rectangle(cr, 0, 0, run.width, height);
    cairo_fill(cr);
  }
  colour(d.s.text);
  // Line thickness grows with the font: an em of 11 gives 1 pixel and an em of 28 gives 2.
  const double thick = std::max(1.0, std::round(f->em / 14));
  if (f->underline && run.width > 0) cairo_rectangle(cr, 0, f->tm.tmAscent + 1, run.width, thick);
  if (f->strike && run.width > 0) cairo_rectangle(cr, 0, f->tm.tmAscent - std::round(f->tm.tmAscent / 3.0), run.width, thick);
  if (mark >= 0 && static_cast<size_t>(mark) + 1 < run.starts.size()) {
    const int from = run.starts[static_cast<size_t>(mark)], to = run.starts[static_cast<size_t>(mark) + 1];
    if (to > from) cairo_rectangle(cr, from, f->tm.tmAscent + 1, to - from, 1);
  }
  cairo_fill(cr);
  // The transform must be undone before ShowGlyphs, which applies its own shift and rotation;
  // otherwise both would count twice.
  cairo_restore(cr);
  colour(d.s.text);
  ShowGlyphs(cr, *f, run.glyphs, x, y, false);
  cairo_destroy(cr);
  return true;
}

std::shared_ptr<Font> CurrentFont(Dc& d) {
  Obj* o = FontObjOf(d);
  return o ? FaceOf(*o) : nullptr;
}

// A line of DrawTextW: its text and the code unit to underline.
struct Line {
  // The mark is an index into the stripped text, not into the caller's string.
  std::u16string text;
  int mark = -1;
};

// Removes '&' prefixes: "&&" is one '&', "&x" underlines x.
Line StripPrefix(std::u16string_view text, UINT format) {
  Line line;
  if (format & DT_NOPREFIX) {
    line.text = text;
    return line;
  }
  // "&File" becomes "File" with mark 0, and "A&&B" becomes "A&B" without a mark. With several
  // marked characters the last one wins, and a lone '&' at the end is dropped. DT_HIDEPREFIX
  // removes the signs but sets no mark.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) {
      ++i;
      if (text[i] != u'&' && !(format & DT_HIDEPREFIX)) line.mark = static_cast<int>(line.text.size());
    } else if (text[i] == u'&') {
      continue;
    }
    line.text += text[i];
  }
  return line;
}

// DrawTextW's lines: paragraphs, then word breaks, then ellipses. Widths come
// from one layout of each piece, so long texts cost no more than their length.
bool LayoutLines(Font& f, std::u16string_view text, UINT format, int width, int tab, std::vector<Line>* lines) {
  std::vector<std::u16string_view> paragraphs;
  if (format & DT_SINGLELINE) {
    paragraphs.push_back(text);
  } else {
    size_t start = 0;
    // Running i one past the end closes the last paragraph too. Empty text thus gives one empty
    // line, a trailing newline adds one, and the pair "\r\n" counts as a single break.
    for (size_t i = 0; i <= text.size(); ++i) {
      if (i < text.size() && text[i] != u'\r' && text[i] != u'\n') continue;
      paragraphs.push_back(text.substr(start, i - start));
      if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n') ++i;
      start = i + 1;
    }
  }
  for (std::u16string_view p : paragraphs) {
    Line whole = StripPrefix(p, format);
    if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) {
      lines->push_back(std::move(whole));
      continue;
    }
    // Greedy breaking at blanks: a word wider than the line stands alone.
    const std::u16string& s = whole.text;
    Run run;
    if (!Lay(f, s, nullptr, tab, &run)) return false;
    const auto span = [&](size_t a, size_t b) { return int64_t{run.starts[b]} - run.starts[a]; };
    size_t pos = 0;
    // Testing at the end lets an empty paragraph still produce its line.
    do {
      size_t begin = pos;
      // Blanks at a break are dropped from the next line, while a paragraph's own leading blanks
      // are kept.
      if (pos > 0)
        while (begin < s.size() && s[begin] == u' ') ++begin;
      size_t fit = begin;
      while (fit < s.size()) {
        size_t next = fit;
        while (next < s.size() && s[next] == u' ') ++next;
        while (next < s.size() && s[next] != u' ') ++next;
        // Words are added until the next would pass the width. With 7-pixel characters and a width
        // of 50, "one two three" stops after "one two" at 49, since the whole is 91. The test fit
        // > begin accepts the first word at any width, which also ensures that pos moves forward.
        if (fit > begin && span(begin, next) > width) break;
        fit = next;
      }
      size_t stop = fit;
      if (fit < s.size())
        while (stop > begin && s[stop - 1] == u' ') --stop;
      Line l;
      l.text = s.substr(begin, stop - begin);
      // The underline goes to the line that contains its character, renumbered from that line's
      // start.
      if (whole.mark >= static_cast<int>(begin) && whole.mark < static_cast<int>(stop))
        l.mark = whole.mark - static_cast<int>(begin);
      lines->push_back(std::move(l));
      pos = fit;
    } while (pos < s.size());
  }
  if (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) {
    Run dots;
    if (!Lay(f, u"...", nullptr, tab, &dots)) return false;
    for (Line& l : *lines) {
      Run run;
      if (!Lay(f, l.text, nullptr, tab, &run)) return false;
      if (run.width <= width) continue;
      size_t keep = l.text.size();
      while (keep > 0 && int64_t{run.starts[keep]} + dots.width > width) --keep;
      // Cutting after the first half of a surrogate pair would leave a broken character, so that
      // half goes too.
      if (keep > 0 && VxIsHighSurrogate(l.text[keep - 1])) --keep;
      // Without this the underline would fall on one of the dots.
      if (l.mark >= static_cast<int>(keep)) l.mark = -1;
      l.text.resize(keep);
      l.text += u"...";
    }
  }
  return true;
}

}  // namespace

namespace {

// Calls `fill(index, glyph)` for each character of first..last in the font
// selected into `dc` (at most 65,536 of them).
template <typename Fill>
BOOL ForEachCharGlyph(HDC dc, UINT first, UINT last, const void* out, Fill fill) {
  // The order of the tests matters: last - first is unsigned and has meaning only once last is
  // known not to be below first.
  if (!out || last < first || last - first > 0xFFFF) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Lock lock(T().lock);
  Dc* d = GetDc(dc);
  auto f = d ? CurrentFont(*d) : nullptr;
  if (!f) return FALSE;
  for (UINT c = first; c <= last; ++c) fill(c - first, f->Of(c));
  return TRUE;
}

}  // namespace

extern "C" {

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics) {
  Lock lock(T().lock);
  Dc* d = GetDc(dc);
  if (!d || !metrics) return FALSE;
  auto f = CurrentFont(*d);
  if (!f) return FALSE;
  *metrics = f->tm;
  return TRUE;
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size) {
  if ((!text && count) || count < 0 || !size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Lock lock(T().lock);
  Dc* d = GetDc(dc);
  auto f = d ? CurrentFont(*d) : nullptr;
  if (!f) return FALSE;
  // Null text is allowed with a count of 0 and gives no width, but still the height of a line.
  size->cx = count ? TextWidth(*f, std::u16string_view(text, static_cast<size_t>(count))) : 0;
  size->cy = f->tm.tmHeight;
  return TRUE;
}

BOOL GetCharABCWidthsW(HDC dc, UINT first, UINT last, LPABC widths) {
  return ForEachCharGlyph(dc, first, last, widths,
                          [&](UINT i, const Glyph& g) { widths[i] = ABC{g.a, static_cast<UINT>(g.b), g.c}; });
}

BOOL GetCharWidth32W(HDC dc, UINT first, UINT last, INT* widths) {
  return ForEachCharGlyph(dc, first, last, widths, [&](UINT i, const Glyph& g) { widths[i] = g.advance; });
}

BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx) {
  if ((!text && count) || count > 0x7FFFFFFF || ((options & (ETO_OPAQUE | ETO_CLIPPED)) && !rect)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Lock lock(T().lock);
  Dc* d = GetDc(dc);
  auto f = d ? CurrentFont(*d) : nullptr;
  if (!f) return FALSE;
  // The rectangle is filled even when count is 0, so an empty string can be used to paint a solid
  // area. Nothing is filled while a path is being recorded.
  if ((options & ETO_OPAQUE) && d->path != Dc::kRecording) {
    Canvas c(*d);
    if (c.ok) c.Fill(*rect, ToPixel(d->s.bk, c.s->mono));
  }
  if (!count) return TRUE;
  Run run;
  if (!Lay(*f, std::u16string_view(text, count), dx, 0, &run)) return FALSE;
  // With ETO_OPAQUE the background is already painted, so the text's own cell is filled only for
  // an opaque mode without that option.
  const bool box = d->s.bkMode == OPAQUE && !(options & ETO_OPAQUE);
  return Draw(*d, f, run, x, y, box, (options & ETO_CLIPPED) ? rect : nullptr, -1) ? TRUE : FALSE;
}

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count) {
  if (count < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return ExtTextOutW(dc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

// Breaks the text into lines, lays them out, then measures or draws. A count of -1 means the text
// ends at its null character. The result is a height in pixels, or 0 on failure.
int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format) {
  if (!rect || (!text && count) || count < -1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Lock lock(T().lock);
  Dc* d = GetDc(dc);
  auto f = d ? CurrentFont(*d) : nullptr;
  if (!f) return 0;
  std::u16string_view s = count == -1 ? VxView(text) : std::u16string_view(text, static_cast<size_t>(count));
  try {
    const int tab = (format & DT_EXPANDTABS) ? 8 * f->tm.tmAveCharWidth : 0;
    // A rectangle with its right side left of its left side counts as having no width.
    const int width = static_cast<int>(std::clamp<int64_t>(int64_t{rect->right} - rect->left, 0, INT32_MAX));
    std::vector<Line> lines;
    if (!LayoutLines(*f, s, format, width, tab, &lines)) return 0;
    const int lineHeight = f->tm.tmHeight + ((format & DT_EXTERNALLEADING) ? f->tm.tmExternalLeading : 0);
    const int64_t total = static_cast<int64_t>(lines.size()) * lineHeight;
    std::vector<Run> runs(lines.size());
    int widest = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      // The lines are laid out afresh because wrapping and ellipses have changed their text since
      // LayoutLines measured it.
      if (!Lay(*f, lines[i].text, nullptr, tab, &runs[i])) return 0;
      widest = std::max(widest, runs[i].width);
    }
    if (format & DT_CALCRECT) {
      // Only the right and bottom sides are moved, to fit the widest line and the full height, and
      // nothing is drawn.
      rect->right = static_cast<LONG>(std::min<int64_t>(int64_t{rect->left} + widest, INT32_MAX));
      rect->bottom = static_cast<LONG>(std::min<int64_t>(rect->top + total, INT32_MAX));
      return static_cast<int>(std::min<int64_t>(total, INT32_MAX));
    }
    int64_t top = rect->top;
    const bool single = format & DT_SINGLELINE;
    // Vertical placement applies to single lines only. For a rectangle from 10 to 50 and a line of
    // 14, top is 10 + (40 - 14) / 2 = 23. With both flags set, DT_BOTTOM replaces this value.
    if (single && (format & DT_VCENTER)) top = rect->top + (int64_t{rect->bottom} - rect->top - lineHeight) / 2;
    if (single && (format & DT_BOTTOM)) top = int64_t{rect->bottom} - lineHeight;
    const RECT* clip = (format & DT_NOCLIP) ? nullptr : rect;
    for (size_t i = 0; i < lines.size(); ++i) {
      const int64_t y = top + static_cast<int64_t>(i) * lineHeight;
      // Lines this far down are given up before y is narrowed to an int, where it could overflow.
      if (y > INT32_MAX / 2) break;
      int64_t x = rect->left;
      // Text wider than the rectangle sticks out evenly on both sides: a run of 60 in a width of
      // 40 starts 10 pixels left of it. The clip then trims it unless DT_NOCLIP is set.
      if (format & DT_CENTER) x = rect->left + (int64_t{width} - runs[i].width) / 2;
      else if (format & DT_RIGHT) x = int64_t{rect->right} - runs[i].width;
      if (!Draw(*d, f, runs[i], static_cast<int>(x), static_cast<int>(y), d->s.bkMode == OPAQUE, clip, lines[i].mark))
        return 0;
    }
    if (single && (format & (DT_VCENTER | DT_BOTTOM)))
      return static_cast<int>(std::clamp<int64_t>(top - rect->top + lineHeight, INT32_MIN, INT32_MAX));
    return static_cast<int>(std::min<int64_t>(total, INT32_MAX));
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

}  // extern "C"
