// The glyph cache of a device.
#include "graphics/text/glyph-cache.h"

#include <cstring>

#include "graphics/device/pdev.h"

// GlyphCacheHash: the sum in 32 bits, the two 16-bit values zero-extended.
uint32_t GlyphCacheHash(uint32_t fontId, uint16_t generation, uint16_t character) {
  return (fontId + uint32_t{generation} + uint32_t{character}) & (kGlyphCacheBuckets - 1);
}

// GlyphCacheFind.
bool GlyphCacheFind(const PhysicalDevice* pdev, uint32_t bucket, uint32_t fontId, uint16_t generation,
                    uint16_t character, uint8_t textKind) {
  if (bucket >= kGlyphCacheBuckets) return false;
  for (const GlyphCacheEntry* e = pdev->glyphCache->buckets[bucket]; e; e = e->next)
    if (e->fontId == fontId && e->generation == generation && e->character == character && e->textKind == textKind)
      return true;
  return false;
}

// GlyphCacheInsert.
GlyphCacheEntry* GlyphCacheInsert(PhysicalDevice* pdev, uint32_t bucket, uint32_t fontId, uint16_t generation,
                                  uint16_t character, uint8_t textKind) {
  if (bucket >= kGlyphCacheBuckets) return nullptr;
  auto* e = static_cast<GlyphCacheEntry*>(PoolAlloc(pdev->pool, sizeof(GlyphCacheEntry)));
  if (!e) return nullptr;
  GlyphCache& cache = *pdev->glyphCache;
  *e = GlyphCacheEntry{fontId, generation, character, nullptr, textKind, cache.newest};
  GlyphCacheEntry** at = &cache.buckets[bucket];
  while (*at) at = &(*at)->next;
  *at = e;
  cache.newest = e;
  ++cache.entries;
  return e;
}

// GlyphCacheFlush: newest first, so each entry is near the front of the pool's
// list of blocks when it is freed.
bool GlyphCacheFlush(PhysicalDevice* pdev) {
  GlyphCache& cache = *pdev->glyphCache;
  for (GlyphCacheEntry* e = cache.newest; e;) {
    GlyphCacheEntry* older = e->older;
    PoolFree(pdev->pool, e);
    e = older;
  }
  std::memset(cache.buckets, 0, sizeof cache.buckets);
  cache.newest = nullptr;
  cache.entries = 0;
  ++cache.generation;
  return true;
}
