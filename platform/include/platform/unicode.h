// Characters of UTF-16 and UTF-8 text, one at a time: surrogate pairs, cuts that
// never split a pair, and well-formed UTF-8 sequences. Every part of the platform
// layer that walks text by character uses these.
#pragma once

#include <cstddef>
#include <string_view>

inline bool VxIsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool VxIsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
inline bool VxIsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// The character that starts at text[i] and sets *units to the code units it
// takes (2 for a surrogate pair, else 1). A lone surrogate comes back as itself;
// callers that show text replace it with U+FFFD.
inline char32_t VxCharAt(const char16_t* text, size_t size, size_t i, size_t* units) {
  const char32_t c = text[i];
  if (VxIsHighSurrogate(c) && i + 1 < size && VxIsLowSurrogate(text[i + 1])) {
    *units = 2;
    return 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
  }
  *units = 1;
  return c;
}

// Where a cut of text after n of its size units lands without splitting a
// surrogate pair: n, or n - 1 when unit n - 1 starts a pair that the cut would
// break.
inline size_t VxCutUnits(const char16_t* text, size_t size, size_t n) {
  return n > 0 && n < size && VxIsHighSurrogate(text[n - 1]) ? n - 1 : n;
}

// The length of the well-formed UTF-8 sequence at s[i] and its character in
// *cp; 0 for a malformed, overlong or truncated sequence, a surrogate or a
// value past U+10FFFF.
inline size_t VxUtf8At(std::string_view s, size_t i, char32_t* cp) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  const size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
  if (!len || i + len > s.size()) return 0;
  char32_t v = len == 1 ? c : c & (0x7F >> len);
  for (size_t k = 1; k < len; ++k) {
    const unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) return 0;
    v = (v << 6) | (cc & 0x3F);
  }
  static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (v < kMin[len] || v > 0x10FFFF || VxIsSurrogate(v)) return 0;
  *cp = v;
  return len;
}
