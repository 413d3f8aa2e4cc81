// The engine's fonts, shared by its font and text files (private to
// libvoxtplatform).
//
// Invariants: every font and string lives in one table under FontLock(); a
// string holds a reference on its font, so a font in use is never dropped;
// glyph entries, once made, stay at their address until their font is deleted,
// so the GLYPHDATA, GLYPHBITS and paths handed to a driver stay valid.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine-internal.h"
#include "platform/engine-text.h"

namespace vxeng {

// One glyph of a realised font: its metrics always, its bits and outline once
// asked for. One GLYPHDATA per FONTOBJ_cGetGlyphs mode, so the answer of one
// mode never changes under a driver that asks for another.
struct GlyphEntry {
  GLYPHDATA data[3]{};  // FO_HGLYPHS, FO_GLYPHBITS, FO_PATHOBJ
  std::vector<BYTE> bits;  // a GLYPHBITS: header then rows
  PATHOBJ* path = nullptr;
  ~GlyphEntry();
};

struct Font {
  FONTOBJ fo{};
  FT_Face face = nullptr;
  std::string key;  // what realised it (for the cache)
  LONG height = 0;
  LONG escapement = 0;  // tenths of a degree, 0-3599
  double cosE = 1, sinE = 0;
  bool fixedPitch = false;
  LONG ascent = 0, descent = 0;  // device pixels
  std::vector<BYTE> ifi;         // IFIMETRICS then the names it points to
  XFORMOBJ* xform = nullptr;
  ULONG refs = 0;
  ULONG lastUse = 0;
  std::map<HGLYPH, std::unique_ptr<GlyphEntry>> glyphs;
  ~Font();
};

// A string the engine made: its glyphs' positions and source characters.
struct String {
  STROBJ so{};
  Font* font = nullptr;  // held
  std::vector<GLYPHPOS> pos;
  std::vector<WCHAR> org;
  ULONG next = 0;  // the enumeration's next glyph
};

// The lock of every font, string and of the rasteriser.
std::mutex& FontLock();
// The font behind a FONTOBJ the engine realised, or null. Under the lock.
Font* FontOf(const FONTOBJ* pfo);
// The string behind a STROBJ the engine made, or null. Under the lock.
String* StringOf(const STROBJ* pstro);
// A glyph with what iMode needs (FO_HGLYPHS: metrics; FO_GLYPHBITS: bits;
// FO_PATHOBJ: outline); null with the last error. Under the lock.
GlyphEntry* GlyphOf(Font* font, HGLYPH hg, ULONG iMode);
// The glyph of a character (0, the face's missing glyph, when it has none).
// Under the lock.
HGLYPH GlyphIndexOf(Font* font, char32_t ch);
// Takes and drops a reference on a font (under the lock).
void HoldFont(Font* font);
void DropFont(Font* font);

// True for characters of Japanese text (kana, ideographs, full-width forms).
bool IsJapanese(char32_t ch);

}  // namespace vxeng
