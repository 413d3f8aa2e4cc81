// Downloaded-glyph text: the glyph cache's users, and the glyph bitmaps.
#include "graphics/text/glyph-send.h"

#include <cstring>

#include "graphics/device/pdev.h"
#include "graphics/device/pool-array.h"
#include "graphics/draw/angle.h"
#include "graphics/output/bytes.h"
#include "graphics/output/commands.h"
#include "graphics/text/glyph-cache.h"
#include "graphics/text/glyph-compress.h"
#include "graphics/text/glyph-walk.h"
#include "platform/base.h"

namespace {

// Glyph-run entries: signed 16-bit dx and dy, then the character.
constexpr uint32_t kRunEntryBytes = 6;
// A glyph's raw rows may take at most this much (a command holds them whole).
constexpr uint64_t kGlyphRawMost = 0x7FFFFF00;

bool Fail(DWORD error) {
  SetLastError(error);
  return false;
}

// The glyph's bitmap, or null when the engine does not deliver it.
const GLYPHBITS* BitsOf(FONTOBJ* pfo, HGLYPH hg) {
  GLYPHDATA* data = nullptr;
  if (FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID*>(&data)) != 1 || !data) return nullptr;
  return data->gdf.pgb;
}

uint8_t FlagsOf(const STROBJ* pstro) {
  return (pstro->flAccel & SO_GLYPHINDEX_TEXTOUT) ? kGlyphFlagIndices : kGlyphFlagCharacters;
}

uint32_t Width(const GLYPHBITS* gb) { return gb->sizlBitmap.cx > 0 ? static_cast<uint32_t>(gb->sizlBitmap.cx) : 0; }
uint32_t Rows(const GLYPHBITS* gb) { return gb->sizlBitmap.cy > 0 ? static_cast<uint32_t>(gb->sizlBitmap.cy) : 0; }

GlyphValues ValuesOf(uint8_t flags, const GLYPHBITS* gb, int32_t left, int32_t top, uint16_t ch,
                     const GlyphBitmap* bitmap) {
  GlyphValues v{};
  v.flags = flags;
  v.left = left;
  v.top = top;
  v.width = Width(gb);
  v.rows = Rows(gb);
  v.ch = ch;
  if (bitmap) {
    v.data = bitmap->buffer;
    v.dataLength = bitmap->dataLength;
    v.bufferSize = bitmap->bufferLength;
    v.encoding = bitmap->encoding;
  }
  return v;
}

// The cache's key of a glyph of this call.
struct Key {
  uint32_t fontId;
  uint16_t ch;
  uint8_t textKind;
  bool Held(const PhysicalDevice* pdev) const {
    const uint16_t g = pdev->glyphCache->generation;
    return GlyphCacheFind(pdev, GlyphCacheHash(fontId, g, ch), fontId, g, ch, textKind);
  }
  bool Remember(PhysicalDevice* pdev) const {
    const uint16_t g = pdev->glyphCache->generation;
    return GlyphCacheInsert(pdev, GlyphCacheHash(fontId, g, ch), fontId, g, ch, textKind) != nullptr;
  }
};

}  // namespace

// GlyphPrepareBitmap: the buffer is the raw rows rounded up to 4 and zero
// filled, so the encoder never needs more room than the raw rows would take.
bool GlyphPrepareBitmap(PhysicalDevice* pdev, const GLYPHBITS* gb, GlyphBitmap* out) {
  *out = GlyphBitmap{nullptr, 0, 0, kGlyphRaw};
  const uint32_t bytesPerRow = (Width(gb) + 7) / 8;
  const uint64_t raw = uint64_t{bytesPerRow} * Rows(gb);
  if (raw == 0) return true;  // no pixels: no data
  if (raw > kGlyphRawMost) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  const auto length = static_cast<uint32_t>((raw + 3) & ~uint64_t{3});
  auto* buffer = static_cast<uint8_t*>(PoolAlloc(pdev->pool, length));
  if (!buffer) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  std::memset(buffer, 0, length);
  out->buffer = buffer;
  const uint32_t encoded = GlyphCompressBitmap(pdev, gb->aj, buffer, length, Rows(gb), bytesPerRow);
  if (encoded > 0) {
    out->encoding = kGlyphEncoded;
    out->dataLength = encoded;
    out->bufferLength = (encoded + 3) & ~3u;
  } else {
    // The encoder may have written part of a failed encoding: the rows and
    // zero padding replace it.
    std::memcpy(buffer, gb->aj, static_cast<size_t>(raw));
    std::memset(buffer + raw, 0, length - raw);
    out->dataLength = static_cast<uint32_t>(raw);
    out->bufferLength = length;
  }
  return true;
}

void GlyphReleaseBitmap(PhysicalDevice* pdev, GlyphBitmap* bitmap) {
  if (bitmap->buffer) PoolFree(pdev->pool, bitmap->buffer);
  bitmap->buffer = nullptr;
}

// GlyphSendString: mirrored fonts and "EUDC" fonts are not cached; turned and
// vertical strings go glyph by glyph, level ones as a run.
bool GlyphSendString(PhysicalDevice* pdev, FONTOBJ* pfo, STROBJ* pstro, const TextMetrics& metrics,
                     const XFORML& xform, const TextFontRecord& record) {
  const int32_t m11 = MathMulTrunc(xform.eM11, 5000), m22 = MathMulTrunc(xform.eM22, 5000);
  const bool mirrored = (m11 > 0 && m22 < 0) || (m11 < 0 && m22 > 0);
  const bool eudc = std::strcmp(record.familyName, "EUDC") == 0 || std::strcmp(record.faceName, "EUDC") == 0;
  if (mirrored || eudc) return GlyphSendEach(pdev, pfo, pstro, metrics, false, record);
  if (record.escapement != 0 || (pstro->flAccel & SO_VERTICAL))
    return GlyphSendEach(pdev, pfo, pstro, metrics, true, record);
  return GlyphSendRun(pdev, pfo, pstro, metrics, record);
}

// GlyphSendEach: each command names the glyph's bitmap rectangle and the top
// left of its character cell, moved from the glyph's position by the ascent
// across the turned baseline.
bool GlyphSendEach(PhysicalDevice* pdev, FONTOBJ* pfo, STROBJ* pstro, const TextMetrics& metrics, bool useCache,
                   const TextFontRecord& record) {
  if (pstro->cGlyphs && !pstro->pwszOrg) return Fail(ERROR_INVALID_PARAMETER);
  uint8_t flags = FlagsOf(pstro);
  const int64_t dx = (int64_t{metrics.ascent} * MathSinQ14(record.escapement)) >> 14;
  const int64_t dy = (int64_t{metrics.ascent} * MathCosQ14(record.escapement)) >> 14;
  return EachGlyph(pstro, [&](const GLYPHPOS& gp, uint32_t index, const GLYPHPOS&, uint32_t) {
    const GLYPHBITS* gb = BitsOf(pfo, gp.hg);
    if (!gb) return true;  // not delivered: skipped
    const auto left = static_cast<int32_t>(int64_t{gp.ptl.x} + gb->ptlOrigin.x);
    const auto top = static_cast<int32_t>(int64_t{gp.ptl.y} + gb->ptlOrigin.y);
    const RECTL rect{left, top, static_cast<int32_t>(int64_t{left} + Width(gb)),
                     static_cast<int32_t>(int64_t{top} + Rows(gb))};
    const auto x = static_cast<int32_t>(gp.ptl.x - dx), y = static_cast<int32_t>(gp.ptl.y - dy);
    const Key key{pfo->iUniq, pstro->pwszOrg[index], record.textKind};

    if (useCache && key.Held(pdev)) {
      flags = static_cast<uint8_t>((flags & ~1u) | kGlyphFlagHeld);
      return CmdGlyphDownload(&pdev->output, true, rect, x, y, ValuesOf(flags, gb, left, top, key.ch, nullptr)) !=
             nullptr;
    }
    GlyphBitmap bitmap;
    if (!GlyphPrepareBitmap(pdev, gb, &bitmap)) {
      GlyphCacheFlush(pdev);  // the entries' memory may be what is missing
      if (!GlyphPrepareBitmap(pdev, gb, &bitmap)) return false;
    }
    const bool sent = CmdGlyphDownload(&pdev->output, useCache, rect, x, y,
                                       ValuesOf(flags, gb, left, top, key.ch, &bitmap)) != nullptr;
    GlyphReleaseBitmap(pdev, &bitmap);
    // A glyph that cannot be appended fails the call rather than leave the
    // page without it while reporting the text drawn.
    if (!sent) return false;
    if (useCache && !key.Remember(pdev)) GlyphCacheFlush(pdev);
    return true;
  });
}

// GlyphDownloadAll: a glyph without pixels has nothing to define but is still
// remembered.
bool GlyphDownloadAll(PhysicalDevice* pdev, FONTOBJ* pfo, STROBJ* pstro, const TextFontRecord& record) {
  if (pstro->cGlyphs && !pstro->pwszOrg) return Fail(ERROR_INVALID_PARAMETER);
  const uint8_t flags = FlagsOf(pstro);
  return EachGlyph(pstro, [&](const GLYPHPOS& gp, uint32_t index, const GLYPHPOS&, uint32_t) {
    const GLYPHBITS* gb = BitsOf(pfo, gp.hg);
    const Key key{pfo->iUniq, pstro->pwszOrg[index], record.textKind};
    if (!gb || key.Held(pdev)) return true;
    GlyphBitmap bitmap;
    if (!GlyphPrepareBitmap(pdev, gb, &bitmap)) return false;
    const bool sent = !bitmap.dataLength ||
                      CmdGlyphData(&pdev->output, ValuesOf(flags, gb, 0, 0, key.ch, &bitmap)) != nullptr;
    GlyphReleaseBitmap(pdev, &bitmap);
    // A definition that cannot be appended fails the pass (and so sends the
    // string glyph by glyph): a run naming a glyph the printer never got
    // would leave it out of the page.
    if (!sent) return false;
    return key.Remember(pdev) || Fail(ERROR_NOT_ENOUGH_MEMORY);
  });
}

// GlyphSendRun: each entry is the step from the previous delivered glyph's
// bitmap corner to this one's. A step or count the command cannot carry (a
// step beyond 16 bits, more than 65,535 glyphs) sends the string glyph by
// glyph instead, from the glyphs just downloaded.
bool GlyphSendRun(PhysicalDevice* pdev, FONTOBJ* pfo, STROBJ* pstro, const TextMetrics& metrics,
                  const TextFontRecord& record) {
  if (!GlyphDownloadAll(pdev, pfo, pstro, record)) {
    GlyphCacheFlush(pdev);
    return GlyphSendEach(pdev, pfo, pstro, metrics, false, record);
  }
  const uint32_t count = pstro->cGlyphs;
  if (count > 0xFFFF) return GlyphSendEach(pdev, pfo, pstro, metrics, true, record);
  const uint32_t size = (count * kRunEntryBytes + 3) & ~3u;
  PoolArray<uint8_t> entries(pdev, size);
  if (!entries.get()) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  uint8_t* e = entries.get();
  std::memset(e, 0, size);

  const bool fixed = (pstro->flAccel & SO_FLAG_DEFAULT_PLACEMENT) && pstro->ulCharInc != 0;
  const bool horizontal = pstro->flAccel & SO_HORIZONTAL;
  // Before the first delivered glyph the previous point is the start point:
  // the first glyph's corner, or the background's when it is not delivered.
  int64_t startX = pstro->rclBkGround.left, startY = pstro->rclBkGround.top;
  int64_t lastX = startX, lastY = startY;
  bool fits = true;
  const bool read = EachGlyph(pstro, [&](const GLYPHPOS& gp, uint32_t index, const GLYPHPOS& first, uint32_t j) {
    const GLYPHBITS* gb = BitsOf(pfo, gp.hg);
    if (!gb) return true;  // an entry of (0, 0)
    int64_t px = gp.ptl.x, py = gp.ptl.y;
    // With a fixed advance only a batch's first position is the engine's;
    // the others follow it, counted from it rather than from the string's
    // start, which would move every later batch by the glyphs before it twice.
    if (fixed && j > 0) {
      const int64_t step = int64_t{j} * pstro->ulCharInc;
      px = first.ptl.x + (horizontal ? step : 0);
      py = first.ptl.y + (horizontal ? 0 : step);
    }
    px += gb->ptlOrigin.x;
    py += gb->ptlOrigin.y;
    if (index == 0) {
      startX = px, startY = py;
    } else {
      const int64_t sx = px - lastX, sy = py - lastY;
      if (sx < INT16_MIN || sx > INT16_MAX || sy < INT16_MIN || sy > INT16_MAX) return fits = false;
      PutS16(e + index * kRunEntryBytes, static_cast<int32_t>(sx));
      PutS16(e + index * kRunEntryBytes + 2, static_cast<int32_t>(sy));
    }
    lastX = px, lastY = py;
    return true;
  });
  if (!fits) return GlyphSendEach(pdev, pfo, pstro, metrics, true, record);
  if (!read) return false;
  for (uint32_t i = 0; i < count; ++i) PutU16(e + i * kRunEntryBytes + 4, pstro->pwszOrg[i]);
  return CmdGlyphPositions(&pdev->output, FlagsOf(pstro), pstro->rclBkGround, static_cast<uint32_t>(startX),
                           static_cast<uint32_t>(startY), e, static_cast<uint16_t>(count)) != nullptr;
}
