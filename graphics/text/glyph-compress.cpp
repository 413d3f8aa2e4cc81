// Glyph bitmap encoding: one pass, no look-back, never past the capacity.
#include "graphics/text/glyph-compress.h"

namespace {

class Writer {
 public:
  Writer(uint8_t* buffer, uint32_t capacity) : p_(buffer), cap_(capacity) {}
  bool Byte(uint32_t v) {
    if (at_ >= cap_) return false;
    p_[at_++] = static_cast<uint8_t>(v);
    return true;
  }
  // (value) as 0xFF bytes of 255 each and one last byte below 0xFF.
  bool Extension(uint64_t value) {
    for (; value >= 0xFF; value -= 0xFF)
      if (!Byte(0xFF)) return false;
    return Byte(static_cast<uint32_t>(value));
  }
  bool Bytes(const uint8_t* src, uint32_t n) {
    if (uint64_t{at_} + n > cap_) return false;
    for (uint32_t i = 0; i < n; ++i) p_[at_ + i] = src[i];
    at_ += n;
    return true;
  }
  // Head byte, then the extensions the head asks for.
  bool Head(bool repeat, uint64_t zeros, uint64_t lengthValue) {
    const uint32_t z = zeros < 15 ? static_cast<uint32_t>(zeros) : 15;
    const uint32_t l = lengthValue < 7 ? static_cast<uint32_t>(lengthValue) : 7;
    if (!Byte((repeat ? 0x80u : 0u) | z << 3 | l)) return false;
    if (z == 15 && !Extension(zeros - 15)) return false;
    return l != 7 || Extension(lengthValue - 7);
  }
  uint32_t Length() const { return at_; }

 private:
  uint8_t* p_;
  uint32_t cap_;
  uint32_t at_ = 0;
};

// Equal bytes from data[i] on, counted up to `most`.
uint32_t RunAt(const uint8_t* data, uint32_t length, uint32_t i, uint32_t most) {
  uint32_t n = 1;
  while (n < most && i + n < length && data[i + n] == data[i]) ++n;
  return n;
}

}  // namespace

// GlyphCompress.
int64_t GlyphCompress(const uint8_t* data, uint32_t length, uint8_t* buffer, uint32_t capacity) {
  if ((length && !data) || (capacity && !buffer)) return -1;
  Writer out(buffer, capacity);
  uint32_t at = 0;
  while (at < length) {
    uint64_t zeros = 0;
    while (at < length && data[at] == 0) ++at, ++zeros;
    if (at == length) break;  // trailing zeros are left to the receiver
    const uint32_t run = RunAt(data, length, at, UINT32_MAX);
    if (run >= 3) {
      if (!out.Head(true, zeros, run - 2) || !out.Byte(data[at])) return -1;
      at += run;
      continue;
    }
    // A literal: up to the end, a zero byte, a run of four or more, or a run of
    // exactly three followed by a zero byte.
    uint32_t end = at + 1;
    while (end < length && data[end] != 0) {
      const uint32_t r = RunAt(data, length, end, 4);
      if (r >= 4 || (r == 3 && end + 3 < length && data[end + 3] == 0)) break;
      ++end;
    }
    const uint32_t count = end - at;
    if (!out.Head(false, zeros, count - 1) || !out.Bytes(data + at, count)) return -1;
    at = end;
  }
  return out.Length();
}

// GlyphCompressBitmap.
uint32_t GlyphCompressBitmap(PhysicalDevice*, const uint8_t* rows, uint8_t* buffer, uint32_t capacity,
                             uint32_t rowCount, uint32_t bytesPerRow) {
  const uint64_t n = uint64_t{rowCount} * bytesPerRow;
  if (n > UINT32_MAX) return 0;
  const int64_t r = GlyphCompress(rows, static_cast<uint32_t>(n), buffer, capacity);
  return r > 0 && r < kGlyphEncodedLimit ? static_cast<uint32_t>(r) : 0;
}
