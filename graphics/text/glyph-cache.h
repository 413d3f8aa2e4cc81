// The glyph cache: which glyphs the printer already holds on the current page.
// A downloaded glyph stays in the printer until the page ends, so the driver
// remembers its key (font id, generation, character, text kind) and sends
// later uses of it without the bitmap.
//
// Invariants:
// - Every entry is a block of the device's pool, linked into exactly one bucket
//   chain (the bucket of its key at insertion) and into the list of all
//   entries, newest first; a flush frees them all and raises the generation,
//   so keys of an earlier page never match again even if an entry survived.
// - The cache lives in the zero-filled device: all buckets empty, generation 0.
#pragma once

#include <cstdint>

struct PhysicalDevice;

inline constexpr uint32_t kGlyphCacheBuckets = 1024;

struct GlyphCacheEntry {
  uint32_t fontId;  // the font realisation's id
  uint16_t generation;
  uint16_t character;  // the string's code at the glyph's index
  GlyphCacheEntry* next;  // in the same bucket
  uint8_t textKind;       // 2 characters, 3 glyph indices
  GlyphCacheEntry* older;  // the entry inserted before this one
};

struct GlyphCache {
  GlyphCacheEntry* buckets[kGlyphCacheBuckets];
  uint16_t generation;  // raised by every flush, wrapping
  GlyphCacheEntry* newest;
  uint32_t entries;
};

// The bucket of a key: (font id + generation + character) & 0x3FF.
uint32_t GlyphCacheHash(uint32_t fontId, uint16_t generation, uint16_t character);
// True when the bucket holds an entry with all four values; false for a bucket
// number of kGlyphCacheBuckets or more.
bool GlyphCacheFind(const PhysicalDevice* pdev, uint32_t bucket, uint32_t fontId, uint16_t generation,
                    uint16_t character, uint8_t textKind);
// A new entry at the end of the bucket's chain; null for a bucket number out
// of range or when the pool has no memory.
GlyphCacheEntry* GlyphCacheInsert(PhysicalDevice* pdev, uint32_t bucket, uint32_t fontId, uint16_t generation,
                                  uint16_t character, uint8_t textKind);
// Frees every entry, empties every bucket and raises the generation. True.
bool GlyphCacheFlush(PhysicalDevice* pdev);
