// The job-stream decoder.
#include "decode.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace voxt::decode {
namespace {

uint32_t U16(const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8; }
int32_t S16(const uint8_t* p) { return static_cast<int16_t>(U16(p)); }
uint32_t U32(const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24; }
int32_t S32(const uint8_t* p) { return static_cast<int32_t>(U32(p)); }

std::string Num(int64_t v) { return std::to_string(v); }
std::string Hex(uint32_t v, int digits = 2) {
  char b[16];
  std::snprintf(b, sizeof b, "0x%0*X", digits, v);
  return b;
}
std::string Rect(const uint8_t* p) {
  return "(" + Num(S32(p)) + "," + Num(S32(p + 4)) + ")-(" + Num(S32(p + 8)) + "," + Num(S32(p + 12)) + ")";
}
// A 28.4 fixed-point value as an exact decimal (sixteenths need at most four
// places), without trailing zeros.
std::string Fix(int32_t v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.4f", v / 16.0);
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
  s += n > limit ? "\"..." : "\"";
  return s;
}

bool KnownKind(int kind) { return kind == 240 || kind == 241 || kind == 243 || kind == 244 || kind == 245 || kind == 247; }

// The file offset of byte `at` of a page's command stream.
uint64_t FileOffset(const Page& page, uint64_t at) {
  for (const auto& [start, length] : page.pieces) {
    if (at < length) return start + at;
    at -= length;
  }
  return page.pieces.empty() ? 0 : page.pieces.back().first + page.pieces.back().second;
}

// ---- the fields of each command; "" and a fault when the inside does not fit

struct Fields {
  std::string text;
  std::string fault;
};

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
    for (uint32_t i = 0; i < count; ++i) {
      if (at + 4 > n) return {"", "segment past the command's end"};
      const uint32_t type = U32(p + at);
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
  const uint32_t paletteBytes = palette ? (code == 0 ? 6 : code == 1 ? 48 : code == 2 ? 768 : 0) : 0;
  const uint64_t width = U32(p + 32), rows = U32(p + 36);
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
  for (uint32_t i = nameAt; i < n && p[i]; ++i) name += static_cast<char>(p[i]);
  const uint8_t charset = extended ? p[1] : p[2], family = extended ? p[2] : p[3];
  return {"charset " + Num(charset) + " family " + Hex(family) + " flags " + Hex(U16(p + 4), 4) + " weight " +
              Num(U16(p + 6)) + " escapement " + Num(U16(p + 8)) + " em " + Num(U16(p + 10)) + "x" +
              Num(U16(p + 12)) + " leading " + Num(U16(p + 20)) + " default " + Num(U16(p + 22)) + " face " +
              Shown(reinterpret_cast<const uint8_t*>(name.data()), name.size()),
          ""};
}

Fields Fields_(const uint8_t* p, uint32_t n) {
  switch (p[0]) {
    case 16: {
      std::string t = "use " + Num(p[2]) + (p[2] == 1 ? " (fill)" : p[2] == 5 ? " (clip)" : "") + " " + Rect(p + 8);
      if (n >= 40) t += " second " + Rect(p + 24);
      return {t, ""};
    }
    case 17:
    case 18: return Path(p, n);
    case 19: return Spans(p, n);
    case 32: return Image(p, n);
    case 48: {
      const uint8_t flags = p[2];
      if (7u + (flags & 8 ? 3 : 0) + (flags & 0x10 ? 3 : 0) > n) return {"", "colours past the command's end"};
      std::string t = "flags " + Hex(flags) + " fore " + Rgb(p + 4);
      uint32_t at = 7;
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
      if (uint64_t{64} + dataLength > n) return {"", "glyph data past the command's end"};
      return {"flags " + Hex(p[2]) + " rect " + Rect(p + 8) + " at " + Num(S32(p + 24)) + "," + Num(S32(p + 28)) +
                  " data at " + Num(U32(p + 32)) + " bitmap " + Num(S32(p + 36)) + "," + Num(S32(p + 40)) + " " +
                  Num(U32(p + 44)) + "x" + Num(U32(p + 48)) + " data " + Num(dataLength) + " bytes char " +
                  Hex(U16(p + 60), 4) + " encoding " + Num(p[62]),
              ""};
    }
    case 84: {
      const uint32_t dataLength = U32(p + 8);
      if (uint64_t{28} + dataLength > n) return {"", "glyph data past the command's end"};
      return {"flags " + Hex(p[2]) + " bitmap " + Num(U32(p + 12)) + "x" + Num(U32(p + 16)) + " data " +
                  Num(dataLength) + " bytes char " + Hex(U16(p + 24), 4) + " encoding " + Num(p[26]),
              ""};
    }
    case 85: {
      const uint32_t count = U16(p + 32);
      if (36 + count * 6 > n) return {"", "positions past the command's end"};
      return {"flags " + Hex(p[2]) + " background " + Rect(p + 8) + " values " + Num(U32(p + 24)) + "," +
                  Num(U32(p + 28)) + " " + Num(count) + " positions",
              ""};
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
    default: return 4;
  }
}

// The bytes a command needs before its length can be read.
size_t LengthBytes(uint8_t op) {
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
      if (n < 72) return "DEVMODE (short)";
      std::string t = "DEVMODE dmSize " + Num(U16(p + 68)) + " dmDriverExtra " + Num(U16(p + 70));
      if (n >= 228) t += " private " + Shown(p + 220, 4);
      return t;
    }
  }
  return "";
}

}  // namespace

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

uint32_t CommandLength(const uint8_t* p, size_t available) {
  if (available < 1) return 0;
  switch (p[0]) {
    case 16: case 17: case 18: case 19: case 32: case 81: case 82: case 83: case 84: case 85: case 87:
      return available >= 8 ? U32(p + 4) : 0;
    case 48: return available >= 2 ? p[1] : 0;
    case 80: case 86: return available >= 16 ? U16(p + 14) : 0;
    case 64: return available >= 6 ? (U16(p + 4) + 9) & ~3u : 0;
    case 49: case 50: case 52: case 53: case 55: case 97: return 4;
    case 51: case 54: return 8;
    case 96: return 16;
  }
  return 0;
}

std::u16string CommandCharacters(const Page& page, const Command& c) {
  std::u16string text;
  if (c.pageOffset + c.length > page.bytes.size()) return text;
  const uint8_t* p = page.bytes.data() + c.pageOffset;
  try {
    if (c.opcode == 81 && c.length >= 36) {
      text.push_back(static_cast<char16_t>(U16(p + 32)));
    } else if (c.opcode == 82 && c.length >= 36) {
      const uint32_t count = U16(p + 32);
      const uint32_t advances = (p[2] & 128) ? count : 1;
      if (36 + (advances + count) * 2 > c.length) return text;
      for (uint32_t i = 0; i < count; ++i) text.push_back(static_cast<char16_t>(U16(p + 36 + 2 * (advances + i))));
    }
  } catch (...) {
    text.clear();
  }
  return text;
}

std::vector<std::u16string> TextRuns(const Page& page) {
  std::vector<std::u16string> runs;
  try {
    bool inRow = false;
    for (const Command& c : page.commands) {
      if (c.opcode == 82) {
        runs.push_back(CommandCharacters(page, c));
        inRow = false;
      } else if (c.opcode == 81) {
        if (!inRow) runs.emplace_back();
        runs.back() += CommandCharacters(page, c);
        inRow = true;
      } else {
        inRow = false;
      }
    }
  } catch (...) {
    runs.clear();
  }
  return runs;
}

bool DecodeCommands(Page& page, Damage& damage) {
  const uint8_t* base = page.bytes.data();
  const size_t size = page.bytes.size();
  for (size_t at = 0; at < size;) {
    const uint8_t* p = base + at;
    const size_t left = size - at;
    auto fail = [&](const std::string& what) {
      damage = {true, FileOffset(page, at), "page " + std::to_string(page.number) + ": " + what};
      return false;
    };
    if (std::string(OpcodeName(p[0])) == "unknown") return fail("unknown opcode " + Num(p[0]));
    if (left < LengthBytes(p[0])) return fail(std::string(OpcodeName(p[0])) + " command cut short");
    const uint32_t n = CommandLength(p, left);
    if (n < HeadSize(p[0]) || n % 4) return fail(std::string(OpcodeName(p[0])) + " of impossible length " + Num(n));
    if (n > left) return fail(std::string(OpcodeName(p[0])) + " of " + Num(n) + " bytes runs past the page's commands");
    for (uint32_t i = 1; i < 4 && p[0] == 97; ++i)
      if (p[i]) return fail("PageEnd with reserved bytes set");
    const Fields f = Fields_(p, n);
    if (!f.fault.empty()) return fail(std::string(OpcodeName(p[0])) + ": " + f.fault);
    page.commands.push_back({FileOffset(page, at), at, p[0], n, f.text});
    at += n;
  }
  return true;
}

Stream Decode(const uint8_t* data, size_t size, const std::vector<RawSegment>& raw, uint32_t onlyPage) {
  Stream s;
  try {
    std::vector<RawSegment> hints = raw;
    std::sort(hints.begin(), hints.end(), [](const RawSegment& a, const RawSegment& b) { return a.offset < b.offset; });
    size_t hint = 0;
    uint32_t page = 0;
    Page* current = nullptr;
    uint64_t at = 0;
    while (at < size) {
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
        s.records.push_back({at, -1, n, page, Num(static_cast<int64_t>(n)) + " raw bytes"});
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
      if (length > size - at - 8) {
        s.damage = {true, at, std::string(KindName(kind)) + " of " + Num(static_cast<int64_t>(length)) +
                                  " bytes runs past the end"};
        break;
      }
      if (kind == 240 && length) {
        s.damage = {true, at, "PageMark with a payload"};
        break;
      }
      if (kind == 244) {
        ++page;
        current = nullptr;
      }
      if (kind == 245) {
        if (!current) {
          s.pages.push_back(Page{page, {}, {}, {}, false});
          current = &s.pages.back();
        }
        current->bytes.insert(current->bytes.end(), h + 8, h + 8 + length);
        current->pieces.emplace_back(at + 8, length);
      }
      s.records.push_back({at, kind, length, page, RecordText(kind, h + 8, length)});
      at += 8 + length;
    }
    if (!s.damage.found && hint < hints.size())
      s.damage = {true, hints[hint].offset,
                  hints[hint].offset < size ? "pass-through segment inside a record" : "pass-through segment past the end"};
    for (Page& p : s.pages) {
      if (onlyPage && p.number != onlyPage) continue;
      Damage d;
      p.decoded = true;
      if (!DecodeCommands(p, d) && !s.damage.found) s.damage = d;
    }
  } catch (...) {
    s.damage = {true, 0, "out of memory"};
  }
  return s;
}

std::vector<std::string> Listing(const Stream& s) {
  std::vector<std::string> out;
  try {
    char line[160];
    out.push_back("offset      kind              length  page");
    for (const Record& r : s.records) {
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
      }
    }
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
