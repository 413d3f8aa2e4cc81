// Walking a string's glyphs: from the string's own array when it has one,
// else batch by batch through the engine's enumeration.
#pragma once

#include <cstdint>

#include "platform/engine-text.h"

// Every glyph of the string in order, with its index in the string and the
// first glyph of its enumeration batch: fn(glyph, index, batchFirst, inBatch)
// answers false to stop. Glyphs past cGlyphs are not visited. False when the
// engine cannot enumerate the string or fn stops.
template <typename Fn>
bool EachGlyph(STROBJ* pstro, Fn&& fn) {
  if (pstro->pgp) {
    for (ULONG i = 0; i < pstro->cGlyphs; ++i)
      if (!fn(pstro->pgp[i], uint32_t{i}, pstro->pgp[0], uint32_t{i})) return false;
    return true;
  }
  STROBJ_vEnumStart(pstro);
  uint32_t index = 0;
  BOOL more;
  do {
    ULONG c = 0;
    GLYPHPOS* batch = nullptr;
    more = STROBJ_bEnum(pstro, &c, &batch);
    if (more == static_cast<BOOL>(DDI_ERROR)) return false;
    for (ULONG j = 0; batch && j < c && index < pstro->cGlyphs; ++j, ++index)
      if (!fn(batch[j], index, batch[0], uint32_t{j})) return false;
  } while (more && index < pstro->cGlyphs);
  return true;
}
