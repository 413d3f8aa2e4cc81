// Text commands: font selection, characters, strings and glyphs. The values
// come from the text output; these only lay them out.
#include <cstring>

#include "graphics/output/bytes.h"
#include "graphics/output/commands.h"

namespace {

// The face name's bytes as the command carries them: whole 16-bit units, so
// an odd name takes its terminator along.
uint32_t FaceBytes(const char* name) {
  const size_t n = name ? std::strlen(name) : 0;
  return static_cast<uint32_t>((n + 1) & ~size_t{1});
}

// Font selection at `nameAt` with the fields both forms share.
uint8_t* FontDefine(JobOutputTarget* target, const FontDefineValues& f, uint8_t opcode, uint32_t nameAt) {
  const uint32_t name = FaceBytes(f.faceName);
  const uint32_t n = (name + nameAt + 4) & ~3u;
  if (n > 0xFFFF) return nullptr;  // the length is 16 bits
  uint8_t* p = CmdBegin(target, n, opcode);
  if (!p) return nullptr;
  if (opcode == kOpFontDefine) {
    p[2] = f.charset;
    p[3] = f.pitchAndFamily;
  } else {
    p[1] = f.charset;
    p[2] = f.pitchAndFamily;
  }
  PutU16(p + 4, f.flags);
  PutU16(p + 6, f.weight);
  PutU16(p + 8, f.escapement);
  PutU16(p + 10, f.emWidth);
  PutU16(p + 12, f.emHeight);
  PutU16(p + 14, n);
  PutU16(p + 20, f.internalLeading);
  PutU16(p + 22, f.defaultChar);
  if (name) std::memcpy(p + nameAt, f.faceName, std::strlen(f.faceName));  // the rest stays 0
  return p;
}

// A command placed on the page: its flags, its length, a rectangle and the
// point x, y at 24.
uint8_t* Placed(JobOutputTarget* target, uint32_t n, uint8_t opcode, uint8_t flags, const RECTL& rect, int32_t x,
                int32_t y) {
  uint8_t* p = CmdBegin(target, n, opcode);
  if (!p) return nullptr;
  p[2] = flags;
  PutU32(p + 4, n);
  PutRect(p + 8, rect);
  PutS32(p + 24, x);
  PutS32(p + 28, y);
  return p;
}

}  // namespace

uint8_t* CmdFontDefine(JobOutputTarget* target, const FontDefineValues& font) {
  return FontDefine(target, font, kOpFontDefine, 24);
}
uint8_t* CmdFontDefineEx(JobOutputTarget* target, const FontDefineValues& font) {
  return FontDefine(target, font, kOpFontDefineEx, 32);
}

// CmdCharacter.
uint8_t* CmdCharacter(JobOutputTarget* target, const RECTL& cell, int32_t x, int32_t y, uint16_t ch,
                      const uint8_t* outline, uint32_t outlineBytes) {
  const bool withOutline = outline && outlineBytes;
  if (withOutline && outlineBytes > kPcbLargest - 64) return nullptr;
  const uint32_t n = withOutline ? (outlineBytes + 39) & ~3u : 36;
  uint8_t* p = Placed(target, n, kOpCharacter, withOutline ? 1 : 0, cell, x, y);
  if (!p) return nullptr;
  PutU16(p + 32, ch);
  if (withOutline) std::memcpy(p + 36, outline, outlineBytes);
  return p;
}

// CmdTextString: one advance for all (flag 0) or one per character (128).
uint8_t* CmdTextString(JobOutputTarget* target, const RECTL& background, int32_t x, int32_t y, const WCHAR* chars,
                       uint16_t count, const int16_t* advances, bool perCharacter) {
  const uint16_t advanceCount = perCharacter ? count : 1;
  if ((count && !chars) || !advances) return nullptr;
  const uint32_t n = ((((uint32_t{advanceCount} + count) * 2) + 3) & ~3u) + 36;
  uint8_t* p = Placed(target, n, kOpTextString, perCharacter ? 128 : 0, background, x, y);
  if (!p) return nullptr;
  PutU16(p + 32, count);
  uint8_t* at = p + 36;
  for (uint16_t i = 0; i < advanceCount; ++i, at += 2) PutS16(at, advances[i]);
  for (uint16_t i = 0; i < count; ++i, at += 2) PutU16(at, chars[i]);
  return p;
}

// CmdGlyphDownload.
uint8_t* CmdGlyphDownload(JobOutputTarget* target, bool cached, const RECTL& rect, int32_t x, int32_t y,
                          const GlyphValues& g) {
  const bool data = g.data && g.dataLength;
  const uint32_t room = data ? g.bufferSize : 0;
  if (data && (g.bufferSize < g.dataLength || g.bufferSize > kPcbLargest - 128)) return nullptr;
  const uint32_t n = (room + 67) & ~3u;
  uint8_t* p = Placed(target, n, cached ? kOpGlyphCached : kOpGlyphUncached, g.flags, rect, x, y);
  if (!p) return nullptr;
  PutU32(p + 32, data ? 64 : 0);
  PutS32(p + 36, g.left);
  PutS32(p + 40, g.top);
  PutU32(p + 44, g.width);
  PutU32(p + 48, g.rows);
  PutU32(p + 52, data ? g.dataLength : 0);
  PutU16(p + 60, g.ch);
  p[62] = g.encoding;
  if (data) std::memcpy(p + 64, g.data, g.dataLength);
  return p;
}

// CmdGlyphData.
uint8_t* CmdGlyphData(JobOutputTarget* target, const GlyphValues& g) {
  if (!g.bufferSize || !g.data || !g.dataLength || g.bufferSize < g.dataLength || g.bufferSize > kPcbLargest - 64)
    return nullptr;
  const uint32_t n = (g.bufferSize + 31) & ~3u;
  uint8_t* p = CmdBegin(target, n, kOpGlyphData);
  if (!p) return nullptr;
  p[2] = g.flags;
  PutU32(p + 4, n);
  PutU32(p + 8, g.dataLength);
  PutU32(p + 12, g.width);
  PutU32(p + 16, g.rows);
  PutU16(p + 24, g.ch);
  p[26] = g.encoding;
  std::memcpy(p + 28, g.data, g.dataLength);
  return p;
}

// CmdGlyphPositions: entries of 6 bytes as the glyph download built them.
uint8_t* CmdGlyphPositions(JobOutputTarget* target, uint8_t flags, const RECTL& background, uint32_t a, uint32_t b,
                           const uint8_t* entries, uint16_t count) {
  if (count && !entries) return nullptr;
  const uint32_t n = ((uint32_t{count} * 6 + 3) & ~3u) + 36;
  uint8_t* p = CmdBegin(target, n, kOpGlyphPositions);
  if (!p) return nullptr;
  p[2] = flags;
  PutU32(p + 4, n);
  PutRect(p + 8, background);
  PutU32(p + 24, a);
  PutU32(p + 28, b);
  PutU16(p + 32, count);
  if (count) std::memcpy(p + 36, entries, uint32_t{count} * 6);
  return p;
}
