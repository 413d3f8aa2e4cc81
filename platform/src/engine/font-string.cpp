// Strings: the glyphs of one run of text in one font, placed by the font's
// advances from the start of the baseline, and their enumeration in batches.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

#include "font-internal.h"
#include "platform/base.h"
#include "platform/unicode.h"

namespace {

using vxeng::Font;
using vxeng::String;

// Glyphs handed out by one STROBJ_bEnum.
constexpr ULONG kBatch = 32;
// Positions stay inside this range, so the driver's 28.4 arithmetic cannot
// overflow; text beyond it is off any page anyway.
constexpr int64_t kFar = int64_t{1} << 26;
constexpr ULONG kMaxGlyphs = 1u << 20;

std::map<const STROBJ*, String*> g_strings;

LONG Clamp(int64_t v) { return static_cast<LONG>(std::clamp(v, -kFar, kFar)); }

// UTF-16 to characters; a lone surrogate is U+FFFD.
std::vector<char32_t> Decode(const char16_t* text, ULONG length) {
  std::vector<char32_t> out;
  out.reserve(length);
  for (size_t i = 0, units = 1; i < length; i += units) {
    const char32_t c = VxCharAt(text, length, i, &units);
    out.push_back(VxIsSurrogate(c) ? 0xFFFD : c);
  }
  return out;
}

// The direction flags of a baseline angle.
FLONG DirectionOf(LONG escapement) {
  switch (escapement) {
    case 0: return SO_HORIZONTAL;
    case 900: return SO_VERTICAL | SO_REVERSED;  // bottom to top
    case 1800: return SO_HORIZONTAL | SO_REVERSED;
    case 2700: return SO_VERTICAL;
    default: return 0;
  }
}

// Places the glyphs and fills the STROBJ; false with the last error.
bool Layout(String* s, const char16_t* text, ULONG length, POINTL origin) {
  Font* f = s->font;
  const std::vector<char32_t> chars = Decode(text, length);
  const bool byIndex = std::any_of(chars.begin(), chars.end(), [](char32_t c) { return c > 0xFFFF; });
  s->pos.resize(chars.size());
  s->org.resize(chars.size() + 1, 0);
  // Advances summed in 26.6 device units, so rounding never drifts.
  int64_t sumX = 0, sumY = 0;
  int64_t firstInc = -1;
  bool equalInc = true;
  for (size_t i = 0; i < chars.size(); ++i) {
    const HGLYPH hg = vxeng::GlyphIndexOf(f, chars[i]);
    const vxeng::GlyphEntry* g = vxeng::GlyphOf(f, hg, FO_HGLYPHS);
    if (!g) return false;
    GLYPHPOS& p = s->pos[i];
    p.hg = hg;
    p.ptl = POINTL{Clamp(origin.x + ((sumX + 32) >> 6)), Clamp(origin.y + ((sumY + 32) >> 6))};
    const int64_t ax = g->data[FO_HGLYPHS].ptqD.x.QuadPart >> 26, ay = g->data[FO_HGLYPHS].ptqD.y.QuadPart >> 26;
    sumX = std::clamp<int64_t>(sumX + ax, -(kFar << 6), kFar << 6);
    sumY = std::clamp<int64_t>(sumY + ay, -(kFar << 6), kFar << 6);
    if (firstInc < 0) firstInc = ax;
    equalInc = equalInc && ax == firstInc && ay == 0 && ax % 64 == 0;
    s->org[i] = static_cast<WCHAR>(byIndex ? hg : chars[i]);
  }
  STROBJ& so = s->so;
  so.cGlyphs = static_cast<ULONG>(chars.size());
  so.flAccel = SO_FLAG_DEFAULT_PLACEMENT | DirectionOf(f->escapement) | (byIndex ? SO_GLYPHINDEX_TEXTOUT : 0);
  so.ulCharInc = f->fixedPitch && f->escapement == 0 && equalInc ? static_cast<ULONG>(firstInc >> 6) : 0;
  // The background: the cells of the whole run, ascent above the baseline and
  // descent below, turned with the font.
  const double ux = -f->sinE, uy = -f->cosE;  // towards the ascent on the page
  const double ex = origin.x + sumX / 64.0, ey = origin.y + sumY / 64.0;
  const double xs[4] = {origin.x + ux * f->ascent, origin.x - ux * f->descent, ex + ux * f->ascent,
                        ex - ux * f->descent};
  const double ys[4] = {origin.y + uy * f->ascent, origin.y - uy * f->descent, ey + uy * f->ascent,
                        ey - uy * f->descent};
  so.rclBkGround = RECTL{Clamp(static_cast<int64_t>(std::floor(*std::min_element(xs, xs + 4) + 1e-9))),
                         Clamp(static_cast<int64_t>(std::floor(*std::min_element(ys, ys + 4) + 1e-9))),
                         Clamp(static_cast<int64_t>(std::ceil(*std::max_element(xs, xs + 4) - 1e-9))),
                         Clamp(static_cast<int64_t>(std::ceil(*std::max_element(ys, ys + 4) - 1e-9)))};
  so.pgp = nullptr;  // the driver enumerates
  so.pwszOrg = s->org.data();
  return true;
}

}  // namespace

namespace vxeng {

String* StringOf(const STROBJ* pstro) {
  auto it = pstro ? g_strings.find(pstro) : g_strings.end();
  return it == g_strings.end() ? nullptr : it->second;
}

}  // namespace vxeng

// VxEngCreateString.
STROBJ* VxEngCreateString(FONTOBJ* pfo, const char16_t* text, ULONG length, POINTL origin) {
  if (!text || length == 0 || length > kMaxGlyphs) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(vxeng::FontLock());
  Font* f = vxeng::FontOf(pfo);
  if (!f) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  String* s = nullptr;
  try {
    if (VxEngAllocFails()) throw std::bad_alloc();
    s = new String;
    s->font = f;
    vxeng::HoldFont(f);
    if (!Layout(s, text, length, origin)) {
      vxeng::DropFont(f);
      delete s;
      return nullptr;
    }
    g_strings.emplace(&s->so, s);
    return &s->so;
  } catch (...) {
    if (s) vxeng::DropFont(f);
    delete s;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

// VxEngDeleteString.
void VxEngDeleteString(STROBJ* pstro) {
  std::lock_guard<std::mutex> lock(vxeng::FontLock());
  String* s = vxeng::StringOf(pstro);
  if (!s) return;
  g_strings.erase(pstro);
  vxeng::DropFont(s->font);
  delete s;
}

// STROBJ_vEnumStart.
void STROBJ_vEnumStart(STROBJ* pstro) {
  std::lock_guard<std::mutex> lock(vxeng::FontLock());
  if (String* s = vxeng::StringOf(pstro)) s->next = 0;
}

// STROBJ_bEnum: the next batch, each glyph with its bits.
BOOL STROBJ_bEnum(STROBJ* pstro, ULONG* pc, PGLYPHPOS* ppgpos) {
  if (pc) *pc = 0;
  if (ppgpos) *ppgpos = nullptr;
  std::lock_guard<std::mutex> lock(vxeng::FontLock());
  String* s = vxeng::StringOf(pstro);
  if (!s || !pc || !ppgpos) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return static_cast<BOOL>(DDI_ERROR);
  }
  const ULONG total = static_cast<ULONG>(s->pos.size());
  const ULONG n = std::min(kBatch, total - s->next);
  for (ULONG i = s->next; i < s->next + n; ++i) {
    vxeng::GlyphEntry* g = vxeng::GlyphOf(s->font, s->pos[i].hg, FO_GLYPHBITS);
    if (!g) return static_cast<BOOL>(DDI_ERROR);
    s->pos[i].pgdf = &g->data[FO_GLYPHBITS].gdf;
  }
  *pc = n;
  *ppgpos = n ? &s->pos[s->next] : nullptr;
  s->next += n;
  return s->next < total;
}
