// The commands of a captured page read back for pixel checks: raster
// operations with their value, and image commands with their head, palette
// and pixels (rows top first, as the printer draws them). The decoder checks
// each command's layout and gives its text; this reads what the decoder only
// lists.
#pragma once

#include <string>
#include <vector>

#include "decode/decode.h"
#include "platform/engine.h"

namespace voxt::test {

struct SentImage {
  uint8_t byte1 = 0;   // 2: reduced before sending
  uint8_t format = 0;  // format code, 0x10 grey, 0x20 no palette, 0x80 main image
  uint8_t byte3 = 0;   // 8: host colour, 4: raster bands
  RECTL dest{};        // as left, top, right, bottom
  int32_t srcX = 0, srcY = 0;
  uint32_t width = 0, rows = 0;  // of the data
  std::vector<uint8_t> palette;  // blue, green, red triples
  std::vector<uint8_t> data;
  std::string text;  // the decoder's

  uint32_t Code() const { return format & 0xF; }
  uint32_t Bits() const { return Code() == 0 ? 1 : Code() == 1 ? 4 : Code() == 2 ? 8 : 24; }
  size_t RowBytes() const { return (size_t{width} * Bits() + 31) / 32 * 4; }
  // Pixel (x, y): an index, or a blue-low colour for 24 bits.
  ULONG Pixel(uint32_t x, uint32_t y) const {
    const uint8_t* row = data.data() + y * RowBytes();
    switch (Bits()) {
      case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
      case 4: return x % 2 ? row[x / 2] & 0xF : row[x / 2] >> 4;
      case 8: return row[x];
      default: return row[3 * x] | row[3 * x + 1] << 8 | static_cast<ULONG>(row[3 * x + 2]) << 16;
    }
  }
  // Palette entry i as a blue-low colour.
  ULONG Entry(size_t i) const {
    return palette.at(3 * i) | palette.at(3 * i + 1) << 8 | static_cast<ULONG>(palette.at(3 * i + 2)) << 16;
  }
};

// One command of the page: its opcode, the value of a raster operation, and
// an image when it is one.
struct SentCommand {
  uint8_t opcode = 0;
  uint8_t rop = 0;
  SentImage image;
};

inline std::vector<SentCommand> ReadCommands(const decode::Page& page) {
  std::vector<SentCommand> out;
  for (const decode::Command& c : page.commands) {
    const uint8_t* p = page.bytes.data() + c.pageOffset;
    SentCommand s;
    s.opcode = c.opcode;
    if (c.opcode == 49) s.rop = p[1];
    if (c.opcode == 32) {
      auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(p[at] | p[at + 1] << 8 | p[at + 2] << 16 | static_cast<uint32_t>(p[at + 3]) << 24);
      };
      SentImage& m = s.image;
      m.byte1 = p[1];
      m.format = p[2];
      m.byte3 = p[3];
      m.dest = RECTL{static_cast<LONG>(u32(8)), static_cast<LONG>(u32(12)), static_cast<LONG>(u32(16)),
                     static_cast<LONG>(u32(20))};
      m.srcX = static_cast<int32_t>(u32(24));
      m.srcY = static_cast<int32_t>(u32(28));
      m.width = u32(32);
      m.rows = u32(36);
      m.text = c.text;
      const uint32_t code = m.Code();
      const size_t paletteBytes = (m.format & 0x20) ? 0 : code == 0 ? 6 : code == 1 ? 48 : code == 2 ? 768 : 0;
      m.palette.assign(p + 56, p + 56 + paletteBytes);
      m.data.assign(p + 56 + paletteBytes, p + 56 + paletteBytes + m.RowBytes() * m.rows);
    }
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace voxt::test
