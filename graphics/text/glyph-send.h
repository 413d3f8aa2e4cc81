// Downloaded-glyph text (font kind 5): every glyph of a string goes to the
// printer as a 1-bit bitmap, raw or run-length encoded, and the printer keeps
// each glyph for the rest of the page.
//
// Routes, chosen by GlyphSendString:
// - no cache (a mirrored font, or a family or face named "EUDC"): every glyph
//   a placed image (opcode 87) with its bitmap, nothing remembered;
// - cache, turned or vertical text: every glyph a placed glyph (opcode 83),
//   with its bitmap the first time on the page and without it (flag 0x40)
//   after that;
// - cache, level text: the glyphs new on the page as glyph definitions (84),
//   then the whole string as one glyph-run command (85) of 6 bytes a glyph.
//
// Invariants: the cache is only told of a glyph once its command is in the
// page; a command that cannot be written fails the call; every pool block a
// call takes is given back before it returns.
#pragma once

#include <cstdint>

#include "graphics/text/text-font.h"
#include "platform/engine-text.h"

struct PhysicalDevice;

// Glyph flags of the commands.
inline constexpr uint8_t kGlyphFlagIndices = 4;     // the string is glyph indices
inline constexpr uint8_t kGlyphFlagCharacters = 8;  // the string is characters
inline constexpr uint8_t kGlyphFlagHeld = 0x40;     // set from the first glyph the printer already held
// Data encodings.
inline constexpr uint8_t kGlyphRaw = 0;
inline constexpr uint8_t kGlyphEncoded = 2;

// A glyph's rows ready for a command.
struct GlyphBitmap {
  uint8_t* buffer;        // a pool block, or null for a glyph without pixels
  uint32_t dataLength;    // bytes of data in buffer
  uint32_t bufferLength;  // the room the command gives them: a multiple of 4
  uint8_t encoding;       // kGlyphRaw or kGlyphEncoded
};

// The rows of gb encoded when that is shorter than the raw rows rounded up to
// 4, else raw (an all-zero glyph always raw). False with
// ERROR_NOT_ENOUGH_MEMORY when the pool cannot give the buffer.
bool GlyphPrepareBitmap(PhysicalDevice* pdev, const GLYPHBITS* gb, GlyphBitmap* out);
void GlyphReleaseBitmap(PhysicalDevice* pdev, GlyphBitmap* bitmap);

// Font kind 5: the route for this string (above).
bool GlyphSendString(PhysicalDevice* pdev, FONTOBJ* pfo, STROBJ* pstro, const TextMetrics& metrics,
                     const XFORML& xform, const TextFontRecord& record);
// One placed glyph command per glyph; useCache: opcode 83 and the cache, else 87.
bool GlyphSendEach(PhysicalDevice* pdev, FONTOBJ* pfo, STROBJ* pstro, const TextMetrics& metrics, bool useCache,
                   const TextFontRecord& record);
// A glyph definition for every glyph of the string not yet on the page, each
// then remembered. False at the first that cannot be prepared, written or
// remembered.
bool GlyphDownloadAll(PhysicalDevice* pdev, FONTOBJ* pfo, STROBJ* pstro, const TextFontRecord& record);
// The new glyphs downloaded, then one glyph-run command for the string.
bool GlyphSendRun(PhysicalDevice* pdev, FONTOBJ* pfo, STROBJ* pstro, const TextMetrics& metrics,
                  const TextFontRecord& record);
