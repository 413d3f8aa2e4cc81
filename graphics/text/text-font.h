// The font side of text output: the font record a string is sent with, the
// metrics taken from the font's transform, the choice between character,
// outline and downloaded-glyph text, and the font selection commands.
//
// Invariants:
// - Both names of a TextFontRecord are terminated within their fields.
// - A font selection is sent at most once per page for one font id and text
//   kind (the device's last-font state, forgotten at every page start), except
//   for private-character fonts, which are selected on every call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/engine-text.h"
#include "platform/engine.h"

struct PhysicalDevice;

// How a string goes to the printer.
inline constexpr uint8_t kFontKindCharacters = 2;  // characters in a named font
inline constexpr uint8_t kFontKindOutlines = 4;    // every glyph as an outline path
inline constexpr uint8_t kFontKindGlyphs = 5;      // every glyph as a downloaded bitmap

// What the string's codes are.
inline constexpr uint8_t kTextKindCharacters = 2;
inline constexpr uint8_t kTextKindGlyphIndices = 3;

inline constexpr size_t kTextFontNameBytes = 260;
// Wide characters of a name TextPrepareFont converts.
inline constexpr uint32_t kTextFontNameUnits = 128;

struct TextFontRecord {
  uint8_t italic;  // simulated italic
  uint8_t bold;    // simulated bold
  uint8_t fontKind;
  uint8_t vertical;
  uint8_t charset;
  uint8_t pitchAndFamily;
  uint16_t weight;
  int16_t escapement;  // degrees, 0-359, counter-clockwise on the page
  int16_t emHeight;
  int16_t emWidth;
  char familyName[kTextFontNameBytes];  // narrow, terminated
  char faceName[kTextFontNameBytes];
  int16_t internalLeading;
  uint16_t defaultChar;
  uint8_t textKind;
};

// Sizes of a realised font on the page, in device units.
struct TextMetrics {
  int32_t emWidth, emHeight;
  int32_t ascent, descent;
  int32_t internalLeading;  // 16 bits, 0 when negative
};

// The smallest integer not below the square root of a² + b² (|b| when a is 0,
// |a| when b is 0).
int64_t TextHypot(int64_t a, int64_t b);
// The metrics from the font transform and the face's design sizes.
TextMetrics TextMetricsOf(const XFORML& xform, const IFIMETRICS& ifi);
// The baseline's turn in whole degrees, 0-359, counter-clockwise on the page.
int16_t TextEscapement(const XFORML& xform);
// True when the transform mirrors the glyphs (x and y scales of opposite sign).
bool TextIsMirrored(const XFORML& xform);
// 16-bit units before the terminator.
uint32_t TextWideLength(const WCHAR* text);
// The ternary raster operation sent for a binary raster code.
uint8_t TextRopFromRop2(uint32_t code);

// The font setups. Each fills *record, decides the font kind, and sends the
// font selection unless the same font is already selected on this page.
// False when the selection cannot be written.
bool TextPrepareFont(PhysicalDevice* pdev, const STROBJ* pstro, const FONTOBJ* pfo, const IFIMETRICS& ifi,
                     const XFORML& xform, const TextMetrics& metrics, TextFontRecord* record);
// The setup when glyphs may be downloaded: kind 5, or 2 for the printer's own
// Japanese faces.
bool GlyphPrepareFont(PhysicalDevice* pdev, const STROBJ* pstro, const FONTOBJ* pfo, const IFIMETRICS& ifi,
                      const XFORML& xform, const TextMetrics& metrics, TextFontRecord* record);

// Forgets the font selected on the page (page start).
void TextForgetFont(PhysicalDevice* pdev);
