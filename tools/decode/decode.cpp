// The job-stream decoder.
#include "decode.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <tuple>

namespace voxt::decode {
namespace {

// Turns a job stream into records, pages, commands and a text listing. Decode walks the records,
// gathers the command bytes of each page and passes them to DecodeCommands, which checks each
// command's length before Fields_ reads its contents and GlyphBook adds font and glyph notes.
// LocateRaw finds pass-through segments, which carry no record header, and its result serves as
// Decode's input. Listing prints the finished Stream. Damage is reported as data with a file
// offset, and what was decoded before it stays available. Multi-byte values are little-endian and
// read byte by byte, so alignment does not matter.
uint32_t U16(const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8; }
// The narrowing cast comes first so that the sign is extended: bytes FF FF give -1, not 65535.
int32_t S16(const uint8_t* p) { return static_cast<int16_t>(U16(p)); }
// Each byte is widened to unsigned before the shift; a plain int shifted by 24 could run into the
// sign bit.
uint32_t U32(const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24; }
int32_t S32(const uint8_t* p) { return static_cast<int32_t>(U32(p)); }

std::string Num(int64_t v) { return std::to_string(v); }
std::string Hex(uint32_t v, int digits = 2) {
  char b[16];
  std::snprintf(b, sizeof b, "0x%0*X", digits, v);
  return b;
}
// Reads 16 bytes as four signed 32-bit numbers, so the caller must know that they lie inside the
// command.
std::string Rect(const uint8_t* p) {
  return "(" + Num(S32(p)) + "," + Num(S32(p + 4)) + ")-(" + Num(S32(p + 8)) + "," + Num(S32(p + 12)) + ")";
}
// A 28.4 fixed-point value as an exact decimal (sixteenths need at most four
// places), without trailing zeros.
std::string Fix(int32_t v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.4f", v / 16.0);
  // The four places guarantee a dot, which stops the stripping before it reaches the integer part:
  // 160 gives 10.0000, then 10. and finally 10. A value of 24 gives 1.5 and 1 gives 0.0625.
  std::string s = b;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}
std::string Rgb(const uint8_t* p) {
  char b[16];
  std::snprintf(b, sizeof b, "#%02X%02X%02X", p[0], p[1], p[2]);
  return b;
}
// Text bytes as printable characters, others as \xHH; long texts cut.
std::string Shown(const uint8_t* p, size_t n, size_t limit = 120) {
  std::string s = "\"";
  for (size_t i = 0; i < std::min(n, limit); ++i) {
    const uint8_t c = p[i];
    if (c == '\r') s += "\\r";
    else if (c == '\n') s += "\\n";
    else if (c == '"' || c == '\\') s += std::string("\\") + static_cast<char>(c);
    else if (c >= 0x20 && c < 0x7F) s += static_cast<char>(c);
    else {
      char b[8];
      std::snprintf(b, sizeof b, "\\x%02X", c);
      s += b;
    }
  }
  // The dots stand outside the closing quote, so they cannot be mistaken for text. At the default
  // limit, 121 bytes show 120 and the dots.
  s += n > limit ? "\"..." : "\"";
  return s;
}

// Decode and LocateRaw both use this to recognise a record header. A kind added here also needs
// its name in KindName.
bool KnownKind(int kind) { return kind == 240 || kind == 241 || kind == 243 || kind == 244 || kind == 245 || kind == 247; }

// The file offset of byte `at` of a page's command stream.
uint64_t FileOffset(const Page& page, uint64_t at) {
  // Skips whole pieces until the byte falls inside one. With pieces of 8 bytes at 100 and 16 bytes
  // at 300, page byte 10 becomes 2 in the second piece and gives 302. A position at or after the
  // end gives the end of the last piece.
  for (const auto& [start, length] : page.pieces) {
    if (at < length) return start + at;
    at -= length;
  }
  return page.pieces.empty() ? 0 : page.pieces.back().first + page.pieces.back().second;
}

// ---- the fields of each command; "" and a fault when the inside does not fit

struct Fields {
  std::string text;
  // Decides validity. An empty text alone is no error, since some commands have nothing to show.
  std::string fault;
};

// Needs the 28 head bytes that HeadSize has checked. Subpaths follow: a 12-byte head with segment
// count and start point, then the segments. A single line thus makes a command of 28 + 12 + 12 =
// 52 bytes.
Fields Path(const uint8_t* p, uint32_t n) {
  Fields f;
  const uint8_t flags = p[2];
  static const char* const kUses[] = {"stroke", "fill alternate", "fill winding", "stroke+fill alternate",
                                      "stroke+fill winding", "clip", "use 6", "use 7"};
  f.text = std::string(kUses[flags & 7]) + (flags & 8 ? " closed" : "") + (flags & 0x10 ? " subpaths" : "") +
           " bounds " + Rect(p + 8) + " estimate " + Num(U32(p + 24));
  uint32_t at = 28, subpaths = 0;
  while (at < n) {
    if (n - at < 12) return {"", "subpath head past the command's end"};
    const uint32_t count = U32(p + at);
    f.text += "; from " + Fix(S32(p + at + 4)) + "," + Fix(S32(p + at + 8));
    at += 12;
    // The count comes from the data, but a large one cannot run away: each accepted segment uses
    // at least 12 bytes, and the loop stops at the command's end.
    for (uint32_t i = 0; i < count; ++i) {
      if (at + 4 > n) return {"", "segment past the command's end"};
      const uint32_t type = U32(p + at);
      // A line has 12 bytes, its type and one point; a curve has 28, its type and three points. A
      // known type that does not fit falls to the last branch, which tells it apart from an
      // unknown type.
      if (type == 0 && at + 12 <= n) {
        f.text += " L " + Fix(S32(p + at + 4)) + "," + Fix(S32(p + at + 8));
        at += 12;
      } else if (type == 1 && at + 28 <= n) {
        f.text += " C";
        for (int k = 0; k < 3; ++k) f.text += " " + Fix(S32(p + at + 4 + 8 * k)) + "," + Fix(S32(p + at + 8 + 8 * k));
        at += 28;
      } else {
        return {"", type > 1 ? "segment of unknown type " + Num(type) : "segment past the command's end"};
      }
    }
    ++subpaths;
  }
  f.text += " (" + Num(subpaths) + " subpaths)";
  return f;
}

Fields Spans(const uint8_t* p, uint32_t n) {
  const uint8_t flags = p[2];
  const bool wide = flags & 0x10;
  const uint32_t size = wide ? 12 : 6;
  // The number of spans is not stored but follows from the length. One narrow span of 6 bytes in a
  // 32-byte command gives (32 - 24) / 6 = 1, and the two padding bytes drop out in the division.
  const uint32_t count = (n - 24) / size;
  std::string t = std::string(flags & 2 ? "first" : "") + (flags & 4 ? "later" : "") + (flags & 8 ? "+last" : "") +
                  (wide ? " wide" : "") + " target " + Rect(p + 8) + " " + Num(count) + " spans";
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* s = p + 24 + i * size;
    t += wide ? " " + Num(S32(s)) + ":" + Num(S32(s + 4)) + "-" + Num(S32(s + 8))
              : " " + Num(S16(s)) + ":" + Num(S16(s + 2)) + "-" + Num(S16(s + 4));
  }
  return {t, ""};
}

Fields Image(const uint8_t* p, uint32_t n) {
  const uint32_t code = p[2] & 0xF;
  const bool palette = !(p[2] & 0x20);
  const uint32_t bits = code == 0 ? 1 : code == 1 ? 4 : code == 2 ? 8 : 24;
  // Three bytes per colour for 2, 16 or 256 colours. 24-bit images have no palette, whatever the
  // flag says.
  const uint32_t paletteBytes = palette ? (code == 0 ? 6 : code == 1 ? 48 : code == 2 ? 768 : 0) : 0;
  const uint64_t width = U32(p + 32), rows = U32(p + 36);
  // Rows are padded to whole 32-bit words: 10 pixels of 24 bits are 240 bits, which makes 8 words
  // or 32 bytes. The width is held in 64 bits, so the product cannot wrap.
  const uint64_t rowBytes = (width * bits + 31) / 32 * 4;
  std::string t = "format " + Hex(p[2]) + " (" + Num(bits) + " bits" + (p[2] & 0x10 ? ", grey" : "") +
                  (palette ? "" : ", no palette") + ")";
  if (p[1] & 2) t += " reduced";
  if (p[3] & 4) t += " raster";
  if (p[3] & 8) t += " host-colour";
  t += " dest " + Rect(p + 8) + " src " + Num(S32(p + 24)) + "," + Num(S32(p + 28)) + " " + Num(width) + "x" +
       Num(rows) + " at " + Num(S32(p + 40)) + "," + Num(S32(p + 44)) + " size " + Num(S32(p + 48)) + "x" +
       Num(S32(p + 52));
  // Divided, not multiplied: rows of 24 bits can multiply past 64 bits.
  if (n < 56 + paletteBytes || (rows && rowBytes > (n - 56 - paletteBytes) / rows))
    return {"", "image rows reach past the command's end (" + Num(static_cast<int64_t>(width)) + " pixels x " +
                    Num(static_cast<int64_t>(rows)) + " rows)"};
  if (paletteBytes) {
    t += " palette";
    // Shows at most four colours. The two of a 1-bit image appear in full, while larger palettes
    // end in dots.
    for (uint32_t i = 0; i < std::min<uint32_t>(paletteBytes / 3, 4); ++i) t += " " + Rgb(p + 56 + 3 * i);
    if (paletteBytes > 12) t += " ...";
  }
  t += " rows of " + Num(static_cast<int64_t>(rowBytes)) + " bytes";
  return {t, ""};
}

Fields Font(const uint8_t* p, uint32_t n, bool extended) {
  const uint32_t nameAt = extended ? 32 : 24;
  if (n < nameAt) return {"", "font command shorter than its head"};
  std::string name;
  // Stops at a zero byte or at the command's end, so a name without a terminator stays inside the
  // command.
  for (uint32_t i = nameAt; i < n && p[i]; ++i) name += static_cast<char>(p[i]);
  // The extended form keeps these two values one byte earlier; the fields from byte 4 on are
  // shared by both forms.
  const uint8_t charset = extended ? p[1] : p[2], family = extended ? p[2] : p[3];
  return {"charset " + Num(charset) + " family " + Hex(family) + " flags " + Hex(U16(p + 4), 4) + " weight " +
              Num(U16(p + 6)) + " escapement " + Num(U16(p + 8)) + " em " + Num(U16(p + 10)) + "x" +
              Num(U16(p + 12)) + " leading " + Num(U16(p + 20)) + " default " + Num(U16(p + 22)) + " face " +
              Shown(reinterpret_cast<const uint8_t*>(name.data()), name.size()),
          ""};
}

// Expects a command that lies wholly in the buffer and is at least HeadSize long. Fixed fields are
// therefore read without a check, and just the parts whose size depends on the data are tested
// here.
Fields Fields_(const uint8_t* p, uint32_t n) {
  switch (p[0]) {
    case 16: {
      std::string t = "use " + Num(p[2]) + (p[2] == 1 ? " (fill)" : p[2] == 5 ? " (clip)" : "") + " " + Rect(p + 8);
      // The second rectangle occupies bytes 24 to 39 and is read when the command is long enough
      // to hold it.
      if (n >= 40) t += " second " + Rect(p + 24);
      return {t, ""};
    }
    case 17:
    case 18: return Path(p, n);
    case 19: return Spans(p, n);
    case 32: return Image(p, n);
    case 48: {
      const uint8_t flags = p[2];
      // The opcode, length, flags and first colour take 7 bytes, and each optional colour 3 more,
      // so with both of them at least 13 are needed.
      if (7u + (flags & 8 ? 3 : 0) + (flags & 0x10 ? 3 : 0) > n) return {"", "colours past the command's end"};
      std::string t = "flags " + Hex(flags) + " fore " + Rgb(p + 4);
      uint32_t at = 7;
      // Advancing the position matters for the pen colour: it sits at byte 10 after a back colour
      // and at byte 7 without one.
      if (flags & 8) t += " back " + Rgb(p + at), at += 3;
      if (flags & 0x10) t += " pen " + Rgb(p + at);
      if (flags & 0x40) t += " text";
      if (flags & 0x80) t += " host-colour";
      return {t, ""};
    }
    case 49: return {"rop " + Hex(p[1]), ""};
    case 50: return {"background " + std::string(p[1] == 1 ? "transparent" : p[1] == 2 ? "opaque" : Num(p[1])), ""};
    case 51: return {"width " + Num(U16(p + 2)) + " dash " + Hex(U32(p + 4), 8) + " repeat " + Num(p[1]), ""};
    case 52: return {"start " + Num(p[1]), ""};
    case 53: return {"cap " + std::string(p[1] == 0 ? "round" : p[1] == 1 ? "butt" : p[1] == 2 ? "square" : Num(p[1])), ""};
    case 54:
      return {"join " + std::string(p[1] == 0 ? "round" : p[1] == 1 ? "bevel" : p[1] == 2 ? "miter" : Num(p[1])) +
                  " miter limit " + Num(U32(p + 4)) + "/256",
              ""};
    case 55: return {"", ""};
    case 64: {
      const uint32_t count = U16(p + 4);
      return {"flags " + Hex(p[1]) + (p[1] & 1 ? " (24-bit)" : "") + (p[1] & 0x80 ? " (pattern)" : " (solid)") +
                  " edge " + Num(p[2]) + " pattern bytes " + Num(count),
              ""};
    }
    case 80:
    case 86: return Font(p, n, p[0] == 86);
    case 81: {
      std::string t = "cell " + Rect(p + 8) + " at " + Num(S32(p + 24)) + "," + Num(S32(p + 28)) + " char " +
                      Hex(U16(p + 32), 4);
      if (p[2] == 1) t += " outline " + Num(n - 36) + " bytes";
      return {t, ""};
    }
    case 82: {
      const uint32_t count = U16(p + 32);
      const bool per = p[2] & 128;
      // Either one advance is shared by the whole string or each character has its own. Three
      // characters take 36 + (1 + 3) * 2 = 44 bytes in the first form and 48 in the second.
      const uint32_t advances = per ? count : 1;
      if (36 + (advances + count) * 2 > n) return {"", "characters past the command's end"};
      std::string t = "background " + Rect(p + 8) + " at " + Num(S32(p + 24)) + "," + Num(S32(p + 28)) +
                      (per ? " advances" : " advance");
      for (uint32_t i = 0; i < advances; ++i) t += " " + Num(S16(p + 36 + 2 * i));
      t += " chars";
      for (uint32_t i = 0; i < count; ++i) t += " " + Hex(U16(p + 36 + 2 * (advances + i)), 4);
      return {t, ""};
    }
    case 83:
    case 87: {
      const uint32_t dataLength = U32(p + 52);
      // Added in 64 bits, because a data length near the 32-bit limit would otherwise wrap and
      // pass the test.
      if (uint64_t{64} + dataLength > n) return {"", "glyph data past the command's end"};
      // The offset must be 64 when data follows and 0 when there is none; any other value is
      // treated as damage.
      if (U32(p + 32) != (dataLength ? 64u : 0u)) return {"", "glyph data offset " + Num(U32(p + 32))};
      // Without an output vector GlyphRows just checks that the data fits the bitmap. The same
      // check here lets Picture expand the rows later.
      const std::string bad = GlyphRows(p + 64, dataLength, p[62], U32(p + 44), U32(p + 48), nullptr);
      if (!bad.empty()) return {"", bad};
      return {"flags " + Hex(p[2]) + " rect " + Rect(p + 8) + " at " + Num(S32(p + 24)) + "," + Num(S32(p + 28)) +
                  " bitmap " + Num(S32(p + 36)) + "," + Num(S32(p + 40)) + " " + Num(U32(p + 44)) + "x" +
                  Num(U32(p + 48)) + " char " + Hex(U16(p + 60), 4) +
                  (dataLength ? " data " + Num(dataLength) + " bytes " + (p[62] ? "encoded" : "raw") : ""),
              ""};
    }
    case 84: {
      const uint32_t dataLength = U32(p + 8);
      if (uint64_t{28} + dataLength > n) return {"", "glyph data past the command's end"};
      const std::string bad = GlyphRows(p + 28, dataLength, p[26], U32(p + 12), U32(p + 16), nullptr);
      if (!bad.empty()) return {"", bad};
      return {"flags " + Hex(p[2]) + " bitmap " + Num(U32(p + 12)) + "x" + Num(U32(p + 16)) + " char " +
                  Hex(U16(p + 24), 4) + " data " + Num(dataLength) + " bytes " + (p[26] ? "encoded" : "raw"),
              ""};
    }
    case 85: {
      const uint32_t count = U16(p + 32);
      if (36 + count * 6 > n) return {"", "positions past the command's end"};
      std::string t = "flags " + Hex(p[2]) + " background " + Rect(p + 8) + " at " + Num(S32(p + 24)) + "," +
                      Num(S32(p + 28)) + " " + Num(count) + " glyphs";
      // The listing is cut at 64 glyphs to keep the line readable. CommandCharacters returns the
      // full count.
      for (uint32_t i = 0; i < count && i < 64; ++i)
        t += " " + Num(S16(p + 36 + 6 * i)) + "," + Num(S16(p + 38 + 6 * i)) + ":" + Hex(U16(p + 40 + 6 * i), 4);
      if (count > 64) t += " ...";
      return {t, ""};
    }
    case 96:
      return {"printable " + Num(S32(p + 4)) + "x" + Num(S32(p + 8)) + " dots at " + Num(U16(p + 12)) + "x" +
                  Num(U16(p + 14)) + " dpi",
              ""};
    case 97: return {"", ""};
  }
  return {"", "unknown opcode"};
}

// The smallest length each opcode's fields need.
uint32_t HeadSize(uint8_t op) {
  switch (op) {
    case 16: case 19: return 24;
    case 17: case 18: return 28;
    case 32: return 56;
    case 48: return 8;
    case 51: case 54: return 8;
    case 64: return 8;
    case 80: return 24;
    case 86: return 32;
    case 81: case 82: case 85: return 36;
    case 83: case 87: return 64;
    case 84: return 28;
    case 96: return 16;
    // Covers the commands of a single 32-bit word. Unknown opcodes land here too, but
    // DecodeCommands rejects them before it asks.
    default: return 4;
  }
}

// The bytes a command needs before its length can be read.
size_t LengthBytes(uint8_t op) {
  // Has to cover the bytes CommandLength reads for the same opcode. If it were smaller, a command
  // cut at the end would get length 0 and be reported as an impossible length instead of as cut
  // short.
  switch (op) {
    case 48: return 2;
    case 64: return 6;
    case 80: case 86: return 16;
    case 49: case 50: case 51: case 52: case 53: case 54: case 55: case 96: case 97: return 1;
    default: return 8;
  }
}

std::string RecordText(int kind, const uint8_t* p, uint64_t n) {
  switch (kind) {
    case 241:
    case 243:
    case 244: return Shown(p, static_cast<size_t>(n));
    case 245: return "page commands";
    case 247: {
      // In a DEVMODEW the fields dmSize and dmDriverExtra lie at bytes 68 and 70, so 72 bytes are
      // needed to read them. The public structure is 220 bytes long, and the driver's private data
      // begins after it.
      if (n < 72) return "DEVMODE (short)";
      std::string t = "DEVMODE dmSize " + Num(U16(p + 68)) + " dmDriverExtra " + Num(U16(p + 70));
      if (n >= 228) t += " private " + Shown(p + 220, 4);
      return t;
    }
  }
  return "";
}

}  // namespace

// The value -1 does not occur in the stream; Decode gives it to pass-through segments, which have
// no header of their own.
const char* KindName(int kind) {
  switch (kind) {
    case -1: return "pass-through";
    case 240: return "PageMark";
    case 241: return "PageEndText";
    case 243: return "JobStartText";
    case 244: return "PageStartText";
    case 245: return "PageCommands";
    case 247: return "JobDevmode";
  }
  return "unknown";
}

// Doubles as the test for a valid opcode, as DecodeCommands stops at the name unknown. A new
// opcode needs an entry here as well as in CommandLength, LengthBytes, HeadSize and Fields_.
const char* OpcodeName(uint8_t op) {
  switch (op) {
    case 16: return "Rect";
    case 17: return "CurvePath";
    case 18: return "LinePath";
    case 19: return "ClipSpans";
    case 32: return "Image";
    case 48: return "Colour";
    case 49: return "Rop";
    case 50: return "Mix";
    case 51: return "LinePen";
    case 52: return "LineStyle";
    case 53: return "LineCap";
    case 54: return "LineJoin";
    case 55: return "ClipReset";
    case 64: return "Brush";
    case 80: return "FontDefine";
    case 81: return "Character";
    case 82: return "TextString";
    case 83: return "GlyphCached";
    case 84: return "GlyphData";
    case 85: return "GlyphPositions";
    case 86: return "FontDefineEx";
    case 87: return "GlyphUncached";
    case 96: return "PageStart";
    case 97: return "PageEnd";
  }
  return "unknown";
}

// Gives 0 for an unknown opcode or too few bytes; HeadSize is at least 4, so DecodeCommands then
// reports the command instead of standing still on it.
uint32_t CommandLength(const uint8_t* p, size_t available) {
  if (available < 1) return 0;
  switch (p[0]) {
    case 16: case 17: case 18: case 19: case 32: case 81: case 82: case 83: case 84: case 85: case 87:
      return available >= 8 ? U32(p + 4) : 0;
    case 48: return available >= 2 ? p[1] : 0;
    case 80: case 86: return available >= 16 ? U16(p + 14) : 0;
    // The pattern follows six head bytes and the sum is rounded up to a multiple of four: 8
    // pattern bytes make 14 and so 16, no pattern makes 8.
    case 64: return available >= 6 ? (U16(p + 4) + 9) & ~3u : 0;
    case 49: case 50: case 52: case 53: case 55: case 97: return 4;
    case 51: case 54: return 8;
    case 96: return 16;
  }
  return 0;
}

// Returns the 16-bit codes a command places, in order, and an empty string for other commands or
// contents that do not fit. Flag 4 is not looked at, so glyph indices come out unchanged among the
// characters. Opcode 84 yields nothing, since it sends a bitmap without a position.
std::u16string CommandCharacters(const Page& page, const Command& c) {
  std::u16string text;
  if (c.pageOffset + c.length > page.bytes.size()) return text;
  const uint8_t* p = page.bytes.data() + c.pageOffset;
  try {
    if (c.opcode == 81 && c.length >= 36) {
      text.push_back(static_cast<char16_t>(U16(p + 32)));
    } else if ((c.opcode == 83 || c.opcode == 87) && c.length >= 64) {
      text.push_back(static_cast<char16_t>(U16(p + 60)));
    } else if (c.opcode == 85 && c.length >= 36) {
      const uint32_t count = U16(p + 32);
      if (36 + count * 6 > c.length) return text;
      for (uint32_t i = 0; i < count; ++i) text.push_back(static_cast<char16_t>(U16(p + 40 + 6 * i)));
    } else if (c.opcode == 82 && c.length >= 36) {
      const uint32_t count = U16(p + 32);
      const uint32_t advances = (p[2] & 128) ? count : 1;
      if (36 + (advances + count) * 2 > c.length) return text;
      // The codes stand behind the advances, so their start depends on whether there is one
      // advance or one per character.
      for (uint32_t i = 0; i < count; ++i) text.push_back(static_cast<char16_t>(U16(p + 36 + 2 * (advances + i))));
    }
  } catch (...) {
    text.clear();
  }
  return text;
}

// A string command forms a run of its own, while neighbouring single characters are joined.
// Character A, glyph B, a colour change and character C give the runs AB and C. Any command of
// another kind ends the row, glyph data included.
std::vector<std::u16string> TextRuns(const Page& page) {
  std::vector<std::u16string> runs;
  try {
    bool inRow = false;
    for (const Command& c : page.commands) {
      if (c.opcode == 82 || c.opcode == 85) {
        runs.push_back(CommandCharacters(page, c));
        inRow = false;
      } else if (c.opcode == 81 || c.opcode == 83 || c.opcode == 87) {
        if (!inRow) runs.emplace_back();
        runs.back() += CommandCharacters(page, c);
        inRow = true;
      } else {
        inRow = false;
      }
    }
  } catch (...) {
    // A failure gives no runs at all rather than a list that looks complete but is not.
    runs.clear();
  }
  return runs;
}

namespace {

// What the printer holds of a page's glyphs: the fonts selected (numbered by
// first selection, the same selection again keeps its number) and where each
// glyph kept for the page was sent.
class GlyphBook {
 public:
  // Adds what the command means for the page's glyphs to its text.
  void Note(const uint8_t* p, uint32_t n, uint64_t at, std::string& text) {
    // Reads the fields without checks, so it may be called just after Fields_ has accepted the
    // command. Opcode 87 has no case here, so a bitmap it carries is not counted as held.
    switch (p[0]) {
      case 80:
      case 86: {
        // The whole command is the key: a difference in any byte makes another font, and an
        // identical command finds its earlier number.
        const std::string key(reinterpret_cast<const char*>(p), n);
        auto it = std::find(fonts_.begin(), fonts_.end(), key);
        if (it == fonts_.end()) it = fonts_.insert(fonts_.end(), key);
        // Numbers start at 1 because 0 stands for no font selected yet. The number is part of each
        // glyph's key, so the same character in two fonts counts as two glyphs.
        font_ = static_cast<int>(it - fonts_.begin()) + 1;
        if (p[0] == 86) text += " (font " + Num(font_) + ")";
        return;
      }
      case 84:
        Sent(p[2], U16(p + 24), at, text);
        return;
      case 83:
        // With data the command also delivers the bitmap; without data it refers to one sent
        // earlier, whose position is looked up.
        if (U32(p + 52)) {
          Sent(p[2], U16(p + 60), at, text);
        } else {
          const auto it = sent_.find(Key(p[2], U16(p + 60)));
          text += Font() + (it == sent_.end() ? " held, not sent on this page" : " held, sent at +" + Num(it->second));
        }
        return;
      case 85: {
        const uint32_t count = U16(p + 32);
        uint32_t missing = 0;
        // Counts positions, not different glyphs, so a character without a bitmap that is used
        // three times adds three.
        for (uint32_t i = 0; i < count; ++i) missing += !sent_.count(Key(p[2], U16(p + 40 + 6 * i)));
        text += Font();
        if (missing) text += " (" + Num(missing) + " without a bitmap on this page)";
        return;
      }
    }
  }

 private:
  using GlyphKey = std::tuple<int, int, uint32_t>;
  std::string Font() const { return font_ ? " font " + Num(font_) : ""; }
  // Characters and glyph indices are told apart by flag 4.
  GlyphKey Key(uint8_t flags, uint32_t ch) const { return {font_, flags & 4, ch}; }
  void Sent(uint8_t flags, uint32_t ch, uint64_t at, std::string& text) {
    // The first position stays when the same glyph is sent again, and the note points back to it.
    const auto [it, fresh] = sent_.emplace(Key(flags, ch), at);
    text += Font() + (fresh ? "" : " again (first at +" + Num(it->second) + ")");
  }
  std::vector<std::string> fonts_;
  int font_ = 0;
  std::map<GlyphKey, uint64_t> sent_;
};

}  // namespace

// Returns false at the first damage and keeps the commands before it in the page. The glyph book
// is local, so font numbers and held glyphs start anew with each page. Commands may cross record
// borders, because the page's bytes have been joined beforehand.
bool DecodeCommands(Page& page, Damage& damage) {
  const uint8_t* base = page.bytes.data();
  const size_t size = page.bytes.size();
  GlyphBook glyphs;
  for (size_t at = 0; at < size;) {
    const uint8_t* p = base + at;
    const size_t left = size - at;
    auto fail = [&](const std::string& what) {
      damage = {true, FileOffset(page, at), "page " + std::to_string(page.number) + ": " + what};
      return false;
    };
    // The order of these checks matters: the name first, then enough bytes to read the length,
    // then the length itself, then that it fits. Each one makes the reads of the next valid.
    if (std::string(OpcodeName(p[0])) == "unknown") return fail("unknown opcode " + Num(p[0]));
    if (left < LengthBytes(p[0])) return fail(std::string(OpcodeName(p[0])) + " command cut short");
    const uint32_t n = CommandLength(p, left);
    // At least 4 bytes are required here, which also ensures that the loop moves forward.
    if (n < HeadSize(p[0]) || n % 4) return fail(std::string(OpcodeName(p[0])) + " of impossible length " + Num(n));
    if (n > left) return fail(std::string(OpcodeName(p[0])) + " of " + Num(n) + " bytes runs past the page's commands");
    for (uint32_t i = 1; i < 4 && p[0] == 97; ++i)
      if (p[i]) return fail("PageEnd with reserved bytes set");
    const Fields f = Fields_(p, n);
    if (!f.fault.empty()) return fail(std::string(OpcodeName(p[0])) + ": " + f.fault);
    std::string text = f.text;
    // Comes after the fault check because Note reads counts and characters without testing them.
    glyphs.Note(p, n, at, text);
    page.commands.push_back({FileOffset(page, at), at, p[0], n, text});
    at += n;
  }
  return true;
}

// The raw segments tell where bytes without a record header lie. An onlyPage of 0 decodes each
// page; another number limits the decoding of commands, while the records are still walked and
// listed in full.
Stream Decode(const uint8_t* data, size_t size, const std::vector<RawSegment>& raw, uint32_t onlyPage) {
  Stream s;
  try {
    std::vector<RawSegment> hints = raw;
    // Works on a sorted copy, because the loop consumes the segments in step with the stream
    // position.
    std::sort(hints.begin(), hints.end(), [](const RawSegment& a, const RawSegment& b) { return a.offset < b.offset; });
    size_t hint = 0;
    uint32_t page = 0;
    Page* current = nullptr;
    uint64_t at = 0;
    while (at < size) {
      // The position has moved past a segment that was not reached, so a record or another segment
      // covers its start.
      if (hint < hints.size() && hints[hint].offset < at) {
        s.damage = {true, hints[hint].offset, "pass-through segment inside a record"};
        break;
      }
      if (hint < hints.size() && hints[hint].offset == at) {
        const uint64_t n = hints[hint++].length;
        if (n > size - at) {
          s.damage = {true, at, "pass-through segment runs past the end"};
          break;
        }
        s.records.push_back({at, -1, n, page, Shown(data + at, static_cast<size_t>(n))});
        at += n;
        continue;
      }
      if (size - at < 8) {
        s.damage = {true, at, "record header cut short"};
        break;
      }
      const uint8_t* h = data + at;
      const int kind = h[0];
      const uint64_t length = U32(h + 4);
      if (!KnownKind(kind)) {
        s.damage = {true, at, "unknown record kind " + Num(kind)};
        break;
      }
      if (h[1] || h[2] || h[3]) {
        s.damage = {true, at, "record header with reserved bytes set"};
        break;
      }
      // Compared by subtraction, which cannot go below zero since at least 8 bytes are known to
      // remain.
      if (length > size - at - 8) {
        s.damage = {true, at, std::string(KindName(kind)) + " of " + Num(static_cast<int64_t>(length)) +
                                  " bytes runs past the end"};
        break;
      }
      if (kind == 240 && length) {
        s.damage = {true, at, "PageMark with a payload"};
        break;
      }
      // Pages count from 1, and records before the first page start carry 0. A page without
      // commands gets a record but no Page entry.
      if (kind == 244) {
        ++page;
        current = nullptr;
      }
      if (kind == 245) {
        if (!current) {
          s.pages.push_back(Page{page, {}, {}, {}, false});
          // The pointer is taken right after the push. Another push happens just after it was
          // reset, so a moved vector cannot leave it dangling.
          current = &s.pages.back();
        }
        current->bytes.insert(current->bytes.end(), h + 8, h + 8 + length);
        // Remembers where the payload lay in the file, past the 8-byte header, so that FileOffset
        // can translate positions back.
        current->pieces.emplace_back(at + 8, length);
      }
      s.records.push_back({at, kind, length, page, RecordText(kind, h + 8, length)});
      at += 8 + length;
    }
    // The loop ended with segments left over. One that starts before the end was jumped over by
    // the last record; one at or after the end points outside the stream.
    if (!s.damage.found && hint < hints.size())
      s.damage = {true, hints[hint].offset,
                  hints[hint].offset < size ? "pass-through segment inside a record" : "pass-through segment past the end"};
    for (Page& p : s.pages) {
      if (onlyPage && p.number != onlyPage) continue;
      Damage d;
      // Set before decoding, so a damaged page still appears in the listing with the commands that
      // came before the damage. Damage found in the records takes precedence over that in a page,
      // and an earlier page over a later one.
      p.decoded = true;
      if (!DecodeCommands(p, d) && !s.damage.found) s.damage = d;
    }
  } catch (...) {
    s.damage = {true, 0, "out of memory"};
  }
  return s;
}

// Checks a glyph's data and, if out is given, expands it to rows of whole bytes. An empty result
// means success. After a fault the contents of out may be incomplete and must be dropped.
std::string GlyphRows(const uint8_t* data, size_t n, uint8_t encoding, uint32_t width, uint32_t rows,
                      std::vector<uint8_t>* out) {
  // A 10 by 3 bitmap takes 2 bytes a row and 6 in all. Computed in 64 bits, since both factors
  // come from the data.
  const uint64_t raw = uint64_t{(width + 7ull) / 8} * rows;
  if (n == 0) return "";  // a glyph without data
  if (encoding == 0) {
    if (n != raw) return "raw glyph data of " + Num(static_cast<int64_t>(n)) + " bytes for a " + Num(width) + "x" +
                         Num(rows) + " bitmap";
    if (out) out->assign(data, data + n);
    return "";
  }
  if (encoding != 2) return "glyph data of unknown encoding " + Num(encoding);
  // Filled with zeros first, so a run of zeros just has to move the position, and rows after the
  // last group stay blank.
  if (out) out->assign(static_cast<size_t>(raw), 0);
  uint64_t made = 0;
  size_t at = 0;
  // An extension: 0xFF bytes of 255 each, then one below 0xFF.
  auto extension = [&](uint64_t* value) {
    // A length of 15 followed by FF 05 becomes 15 + 255 + 5 = 275. Even when the value is
    // complete, a byte below FF has to follow: 15 itself is written with a 00 after it.
    for (;;) {
      if (at >= n) return false;
      const uint8_t b = data[at++];
      *value += b;
      if (b != 0xFF) return true;
    }
  };
  while (at < n) {
    const uint8_t head = data[at++];
    // The top bit marks a repeat, the next four bits count zeros, the low three the length. The
    // byte 0x91 means two zeros, then the next byte three times, because a repeat adds 2 to its
    // length of 1. If both numbers are extended, the zeros' bytes come first.
    uint64_t zeros = (head >> 3) & 15, length = head & 7;
    if ((zeros == 15 && !extension(&zeros)) || (length == 7 && !extension(&length)))
      return "glyph group extension cut short at data byte " + Num(static_cast<int64_t>(at));
    const bool repeat = head & 0x80;
    const uint64_t count = repeat ? length + 2 : length + 1;
    if (at + (repeat ? 1 : count) > n) return "glyph group data cut short at data byte " + Num(static_cast<int64_t>(at));
    // Tested before anything is written, so the index into out stays inside the bitmap.
    if (made + zeros + count > raw)
      return "glyph data expands past its " + Num(width) + "x" + Num(rows) + " bitmap";
    made += zeros;
    for (uint64_t i = 0; i < count; ++i, ++made)
      if (out) (*out)[static_cast<size_t>(made)] = repeat ? data[at] : data[at + i];
    at += repeat ? 1 : static_cast<size_t>(count);
  }
  return "";
}

// Looks for the given texts between the records, in their order, and returns segments that Decode
// can take. If found is given, it tells which texts were located. A text inside a record's payload
// is not matched, because records are skipped whole.
std::vector<RawSegment> LocateRaw(const uint8_t* data, size_t size, const std::vector<std::string>& texts,
                                  std::vector<bool>* found) {
  std::vector<RawSegment> segments;
  try {
    if (found) found->assign(texts.size(), false);
    // A record header that fits in the stream at `at`.
    auto recordAt = [&](uint64_t at) {
      // Relies on at being no greater than size, which holds for both callers; otherwise the
      // subtraction would wrap.
      return size - at >= 8 && KnownKind(data[at]) && !data[at + 1] && !data[at + 2] && !data[at + 3] &&
             U32(data + at + 4) <= size - at - 8;
    };
    auto textAt = [&](size_t k, uint64_t at) {
      const std::string& t = texts[k];
      return !t.empty() && t.size() <= size - at && std::memcmp(data + at, t.data(), t.size()) == 0;
    };
    size_t next = 0;
    uint64_t at = 0;
    while (at < size) {
      bool taken = false;
      // A text that is absent may be passed over. Once a later one is taken, the earlier ones are
      // no longer tried.
      for (size_t k = next; k < texts.size() && !taken; ++k) {
        if (!textAt(k, at)) continue;
        const uint64_t end = at + texts[k].size();
        // A match counts when the end of the stream, a fitting record header or a later text
        // follows directly. This keeps a short text from matching by chance in the middle of other
        // bytes.
        bool follows = end == size || recordAt(end);
        for (size_t j = k + 1; j < texts.size() && !follows; ++j) follows = textAt(j, end);
        if (!follows) continue;
        segments.push_back({at, texts[k].size()});
        if (found) (*found)[k] = true;
        next = k + 1;
        at = end;
        taken = true;
      }
      if (taken) continue;
      // Neither a text nor a record starts here, so the position of what follows is unknown. The
      // search ends and keeps the segments found so far.
      if (!recordAt(at)) break;
      at += 8 + U32(data + at + 4);
    }
  } catch (...) {
    segments.clear();
    if (found) found->assign(found->size(), false);
  }
  return segments;
}

namespace {

// A glyph command's bitmap as text rows; nothing for other commands, glyphs
// without data or bitmaps wider than a line.
void Picture(const Page& page, const Command& c, std::vector<std::string>& out) {
  const uint8_t* p = page.bytes.data() + c.pageOffset;
  // The placed glyphs and the bare glyph data hold the same values at different offsets, which the
  // choices below take from this flag.
  const bool placed = c.opcode == 83 || c.opcode == 87;
  if (!placed && c.opcode != 84) return;
  const uint32_t width = U32(p + (placed ? 44 : 12)), rows = U32(p + (placed ? 48 : 16));
  const uint32_t length = U32(p + (placed ? 52 : 8));
  if (!length) return;
  // The limit comes before GlyphRows, so no large buffer is made for a bitmap that would not be
  // drawn.
  if (width > 200 || rows > 400) {
    out.push_back("      (a " + Num(width) + "x" + Num(rows) + " bitmap, too large to draw)");
    return;
  }
  std::vector<uint8_t> bits;
  if (!GlyphRows(p + (placed ? 64 : 28), length, p[placed ? 62 : 26], width, rows, &bits).empty()) return;
  const uint32_t stride = (width + 7) / 8;
  for (uint32_t y = 0; y < rows; ++y) {
    std::string line = "      ";
    // The leftmost pixel is the top bit of its byte. Pixel 10 is in byte 1 under the mask 0x20.
    for (uint32_t x = 0; x < width; ++x) line += (bits[y * stride + x / 8] & (0x80 >> (x % 8))) ? '#' : '.';
    out.push_back(line);
  }
}

}  // namespace

std::vector<std::string> Listing(const Stream& s, bool pictures) {
  std::vector<std::string> out;
  try {
    // Holds just the columns of fixed format. The texts of any length are appended to the string
    // afterwards, so they are not cut.
    char line[160];
    out.push_back("offset      kind              length  page");
    for (const Record& r : s.records) {
      // A pass-through segment leaves the number column blank, as its -1 is no kind from the
      // stream.
      std::snprintf(line, sizeof line, "0x%08llX  %3s %-14s %7llu  %4u  ", static_cast<unsigned long long>(r.offset),
                    r.kind < 0 ? "" : std::to_string(r.kind).c_str(), KindName(r.kind),
                    static_cast<unsigned long long>(r.length), r.page);
      out.push_back(line + r.text);
    }
    for (const Page& p : s.pages) {
      if (!p.decoded) continue;  // another page was asked for
      out.push_back("page " + std::to_string(p.number) + ": " + std::to_string(p.bytes.size()) + " command bytes in " +
                    std::to_string(p.pieces.size()) + " records");
      for (const Command& c : p.commands) {
        std::snprintf(line, sizeof line, "  0x%08llX +%-8llu %2u %-14s %6u  ",
                      static_cast<unsigned long long>(c.streamOffset), static_cast<unsigned long long>(c.pageOffset),
                      c.opcode, OpcodeName(c.opcode), c.length);
        out.push_back(line + c.text);
        if (pictures) Picture(p, c, out);
      }
    }
    // Comes last, after whatever could be decoded, and gives the offset in hexadecimal and
    // decimal.
    if (s.damage.found) {
      std::snprintf(line, sizeof line, "damaged at offset 0x%llX (%llu): ",
                    static_cast<unsigned long long>(s.damage.offset), static_cast<unsigned long long>(s.damage.offset));
      out.push_back(line + s.damage.what);
    }
  } catch (...) {
    out.clear();
  }
  return out;
}

}  // namespace voxt::decode
