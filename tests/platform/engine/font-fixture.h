// Fonts and strings for the engine's text tests, released on destruction.
#pragma once

#include <string>
#include <string_view>

#include "engine-fixture.h"
#include "platform/engine-text.h"

namespace voxt::test {

// Holds one reference to a realised font. Copying is barred because two holders would release the
// same reference twice.
struct FontHolder {
  FONTOBJ* f;
  FontHolder(const char* family, LONG height, LONG escapement = 0, std::u16string_view sample = u"A")
      : f(VxEngRealizeFont(family, height, escapement, sample.data(), static_cast<ULONG>(sample.size()))) {}
  ~FontHolder() { VxEngReleaseFont(f); }
  FontHolder(const FontHolder&) = delete;
  FontHolder& operator=(const FontHolder&) = delete;
};

struct StringHolder {
  STROBJ* s;
  StringHolder(FONTOBJ* f, std::u16string_view text, POINTL at)
      : s(VxEngCreateString(f, text.data(), static_cast<ULONG>(text.size()), at)) {}
  ~StringHolder() { VxEngDeleteString(s); }
  StringHolder(const StringHolder&) = delete;
  StringHolder& operator=(const StringHolder&) = delete;
};

// The bits of one character's glyph in a font, or null.
inline const GLYPHBITS* BitsOf(FONTOBJ* f, char16_t c) {
  // The string is gone when this returns, so the bits must belong to the font; callers keep the
  // font held while they read them.
  StringHolder s(f, std::u16string_view(&c, 1), POINTL{0, 0});
  ULONG n = 0;
  GLYPHPOS* gp = nullptr;
  STROBJ_bEnum(s.s, &n, &gp);
  return n == 1 ? gp[0].pgdf->pgb : nullptr;
}

inline bool BitAt(const GLYPHBITS* gb, LONG x, LONG y) {
  // Rows are padded to whole bytes only: a glyph 9 pixels wide takes 2 bytes a row, and x = 9 is
  // bit 6 of the second byte.
  const BYTE* row = gb->aj + static_cast<size_t>(y) * ((gb->sizlBitmap.cx + 7) / 8);
  return (row[x / 8] >> (7 - x % 8)) & 1;
}

}  // namespace voxt::test
