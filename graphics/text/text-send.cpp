// Text senders: characters and outlines of one string.
#include "graphics/text/text-send.h"

#include <limits>

#include "graphics/device/pdev.h"
#include "graphics/device/pool-array.h"
#include "graphics/draw/angle.h"
#include "graphics/draw/path.h"
#include "graphics/output/commands.h"
#include "graphics/text/glyph-walk.h"
#include "platform/base.h"

namespace {

// The string's glyph positions, at most cap of them, from its array or by
// enumeration. The number collected, or -1 when the engine fails.
int64_t CollectPositions(STROBJ* pstro, POINTL* out, uint32_t cap) {
  uint32_t n = 0;
  const bool read = EachGlyph(pstro, [&](const GLYPHPOS& gp, uint32_t, const GLYPHPOS&, uint32_t) {
    if (n < cap) out[n++] = gp.ptl;
    return n < cap;
  });
  return read || n == cap ? int64_t{n} : -1;
}

bool NoMemory() {
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return false;
}

bool StringUnreadable() {
  SetLastError(ERROR_INVALID_PARAMETER);
  return false;
}

// The advance from a to b along the run's direction; false when b is off the
// line or the step does not fit 16 bits.
bool AdvanceOf(const POINTL& a, const POINTL& b, bool horizontal, int16_t* advance) {
  const int64_t step = horizontal ? int64_t{b.x} - a.x : int64_t{b.y} - a.y;
  const bool onLine = horizontal ? a.y == b.y : a.x == b.x;
  if (!onLine || step < INT16_MIN || step > INT16_MAX) return false;
  *advance = static_cast<int16_t>(step);
  return true;
}

}  // namespace

// TextSendCharacters.
bool TextSendCharacters(PhysicalDevice* pdev, FONTOBJ*, STROBJ* pstro, const TextMetrics& metrics,
                        const TextFontRecord& record) {
  const uint32_t n = pstro->cGlyphs;
  if (n == 0) return true;
  if (!pstro->pwszOrg) return StringUnreadable();
  const bool fits = n <= kTextStringMaxGlyphs;
  const RECTL& bk = pstro->rclBkGround;

  // A fixed advance: one string command carries it for every character.
  if ((pstro->flAccel & SO_FLAG_DEFAULT_PLACEMENT) && pstro->ulCharInc != 0) {
    const int64_t inc = (pstro->flAccel & SO_REVERSED) ? -int64_t{pstro->ulCharInc} : int64_t{pstro->ulCharInc};
    if (fits && inc >= INT16_MIN && inc <= INT16_MAX) {
      const int16_t advance = static_cast<int16_t>(inc);
      return CmdTextString(&pdev->output, bk, bk.left, bk.top, pstro->pwszOrg, static_cast<uint16_t>(n), &advance,
                           false) != nullptr;
    }
    return TextSendCharactersPlaced(pdev, pstro, metrics, record, nullptr, 0);
  }

  const bool horizontal = pstro->flAccel & SO_HORIZONTAL;
  if (record.escapement != 0 || !(horizontal || (pstro->flAccel & SO_VERTICAL)))
    return TextSendCharactersPlaced(pdev, pstro, metrics, record, nullptr, 0);

  PoolArray<POINTL> positions(pdev, n);
  PoolArray<int16_t> advances(pdev, n);
  if (!positions.get() || !advances.get()) return NoMemory();
  const int64_t got = CollectPositions(pstro, positions.get(), n);
  if (got < 0) return false;
  const auto count = static_cast<uint32_t>(got);
  // The string starts at the first glyph the engine placed, even when its
  // first batch came empty: the advances are measured from that glyph, so the
  // background's corner as a start would shift the whole string by the
  // distance between the two. A string of which the engine placed no glyph
  // has nothing to measure advances from, and its characters sent from one
  // point would print on top of each other: nothing is sent.
  if (count == 0) return true;

  const POINTL* p = positions.get();
  int16_t* adv = advances.get();
  bool straight = fits;
  for (uint32_t i = 0; straight && i + 1 < count; ++i) straight = AdvanceOf(p[i], p[i + 1], horizontal, &adv[i]);
  if (!straight) return TextSendCharactersPlaced(pdev, pstro, metrics, record, p, count);
  adv[count - 1] = 0;
  const int32_t x = p[0].x;
  const int32_t y = static_cast<int32_t>(int64_t{p[0].y} - metrics.ascent);
  return CmdTextString(&pdev->output, bk, x, y, pstro->pwszOrg, static_cast<uint16_t>(count), adv, true) != nullptr;
}

// TextSendCharactersPlaced.
bool TextSendCharactersPlaced(PhysicalDevice* pdev, STROBJ* pstro, const TextMetrics& metrics,
                              const TextFontRecord& record, const POINTL* positions, uint32_t count) {
  if (pstro->cGlyphs && !pstro->pwszOrg) return StringUnreadable();
  PoolArray<POINTL> own(pdev, positions ? 0 : pstro->cGlyphs);
  if (!positions) {
    if (!own.get()) return NoMemory();
    const int64_t got = CollectPositions(pstro, own.get(), pstro->cGlyphs);
    if (got < 0) return false;
    positions = own.get();
    count = static_cast<uint32_t>(got);
  }
  count = std::min<uint32_t>(count, pstro->cGlyphs);
  const int e = record.escapement;
  const int64_t dx = (int64_t{metrics.ascent} * MathSinQ14(e)) >> 14;
  const int64_t dy = (int64_t{metrics.ascent} * MathCosQ14(e)) >> 14;
  for (uint32_t k = 0; k < count; ++k) {
    const auto x = static_cast<int32_t>(positions[k].x - dx);
    const auto y = static_cast<int32_t>(positions[k].y - dy);
    const RECTL cell{x, y, static_cast<int32_t>(int64_t{x} + metrics.emWidth),
                     static_cast<int32_t>(int64_t{y} + metrics.emHeight)};
    if (!CmdCharacter(&pdev->output, cell, x, y, pstro->pwszOrg[k], nullptr, 0)) return false;
  }
  return true;
}

// TextSendOutlines: each outline is moved so that it starts at the corner of
// its cell; a glyph without ink (a space) sends nothing. With a fixed advance
// only the first position of a batch is the engine's: the others follow it
// at the fixed advance, counted from that first glyph.
bool TextSendOutlines(PhysicalDevice* pdev, FONTOBJ* pfo, STROBJ* pstro) {
  const bool fixed = (pstro->flAccel & SO_FLAG_DEFAULT_PLACEMENT) && pstro->ulCharInc != 0;
  const bool horizontal = pstro->flAccel & SO_HORIZONTAL;
  STROBJ_vEnumStart(pstro);
  uint32_t index = 0;  // of the batch's first glyph in the string
  BOOL more;
  do {
    ULONG c = 0;
    GLYPHPOS* batch = nullptr;
    more = STROBJ_bEnum(pstro, &c, &batch);
    if (more == static_cast<BOOL>(DDI_ERROR)) return false;
    for (ULONG j = 0; batch && j < c; ++j) {
      HGLYPH hg = batch[j].hg;
      GLYPHDATA* data = nullptr;
      if (FONTOBJ_cGetGlyphs(pfo, FO_PATHOBJ, 1, &hg, reinterpret_cast<PVOID*>(&data)) != 1 || !data ||
          !data->gdf.ppo)
        return false;
      PATHOBJ* ppo = data->gdf.ppo;
      RECTFX bounds{};
      PATHOBJ_vGetBounds(ppo, &bounds);
      const int32_t left = bounds.xLeft >> 4, top = bounds.yTop >> 4;
      const int32_t right = bounds.xRight >> 4, bottom = bounds.yBottom >> 4;
      int64_t px = batch[j].ptl.x, py = batch[j].ptl.y;
      if (fixed) {
        const int64_t step = int64_t{j} * pstro->ulCharInc;
        px = batch[0].ptl.x + (horizontal ? step : 0);
        py = batch[0].ptl.y + (horizontal ? 0 : step);
      }
      const auto x = static_cast<int32_t>(px + left), y = static_cast<int32_t>(py + top);
      size_t size = 0;
      uint8_t* buffer = PathAllocBuffer(pdev, ppo->cCurves, &size);
      if (!buffer) return NoMemory();
      int closed = 0;
      const uint32_t length = PathEncodeFigures(pdev, ppo, &closed, buffer, size, -bounds.xLeft, -bounds.yTop);
      bool ok = true;
      if (length) {
        const uint32_t k = index + j;
        const uint16_t ch = pstro->pwszOrg && k < pstro->cGlyphs ? pstro->pwszOrg[k] : 0;
        const RECTL cell{x, y, static_cast<int32_t>(int64_t{x} + right - left),
                         static_cast<int32_t>(int64_t{y} + bottom - top)};
        ok = CmdCharacter(&pdev->output, cell, x, y, ch, buffer, length) != nullptr;
      }
      PoolFree(pdev->pool, buffer);
      if (!ok) return false;
    }
    index += c;
  } while (more);
  return true;
}
