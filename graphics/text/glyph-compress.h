// The run-length form of glyph bitmaps (data encoding 2 of the glyph
// commands).
//
// The encoded form is a sequence of groups, each a head byte, optional
// extension bytes, then data:
// - head bit 7: 1 repeat group, 0 literal group;
// - head bits 6-3: zero bytes skipped before the group, 0-14; 15 means 15 or
//   more, the rest in an extension;
// - head bits 2-0: the length value, 0-6; 7 means 7 or more, the rest in an
//   extension;
// - an extension holds (zero count - 15) or (length value - 7) as 0xFF bytes
//   each counting 255 and one last byte below 0xFF (a rest of exactly 255 is
//   FF 00); the zero count's extension comes before the length's;
// - a repeat group's length value is its run length - 2 (runs are at least 3
//   bytes) and its data the repeated byte; a literal's length value is its
//   byte count - 1 and its data the bytes.
// Trailing zero bytes are never written: the receiver fills the rest of the
// glyph with zeros.
#pragma once

#include <cstdint>

struct PhysicalDevice;

// Encodings of this length or more go raw (the receiver counts an encoded
// glyph's length in 16 bits).
inline constexpr uint32_t kGlyphEncodedLimit = 0x10000;

// Encodes length bytes of data into buffer (capacity bytes): the encoded
// length (0 for input that is empty or all zero), or -1 when the encoding does
// not fit in the capacity. Reads no more than length bytes and writes no more
// than capacity.
int64_t GlyphCompress(const uint8_t* data, uint32_t length, uint8_t* buffer, uint32_t capacity);

// The encoding of rowCount rows of bytesPerRow bytes, or 0 when it does not fit
// the capacity, reaches kGlyphEncodedLimit, or the rows are all zero: send the
// rows raw.
uint32_t GlyphCompressBitmap(PhysicalDevice* pdev, const uint8_t* rows, uint8_t* buffer, uint32_t capacity,
                             uint32_t rowCount, uint32_t bytesPerRow);
