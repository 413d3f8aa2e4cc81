// Fuzz target: the glyph bitmap encoder on any rows (glyph bitmaps come from
// font files). The first byte picks the capacity as a share of the input;
// the encoding must stay within it, and whenever it fits it must expand back
// to the same rows through the decoder, which shares no code with it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "decode/decode.h"
#include "graphics/text/glyph-compress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 65536) return 0;
  const auto rows = static_cast<uint32_t>(size - 1);
  const uint32_t capacity = static_cast<uint32_t>(uint64_t{rows} * data[0] / 128);
  std::vector<uint8_t> out(capacity);
  const int64_t n = GlyphCompress(data + 1, rows, out.data(), capacity);
  if (n < -1 || n > capacity) std::abort();
  if (n < 0) return 0;
  std::vector<uint8_t> back;
  // Rows as one row of bytes: width = 8 x the byte count.
  if (!voxt::decode::GlyphRows(out.data(), static_cast<size_t>(n), n ? 2 : 0, rows * 8, 1, &back).empty()) std::abort();
  if (n == 0) {
    for (uint32_t i = 0; i < rows; ++i)
      if (data[1 + i]) std::abort();
    return 0;
  }
  if (back.size() != rows || !std::equal(back.begin(), back.end(), data + 1)) std::abort();
  return 0;
}
