// The page frame and drawing-state commands.
#include <cstring>

#include "graphics/device/pdev.h"
#include "graphics/output/bytes.h"
#include "graphics/output/commands.h"

// CmdBegin.
uint8_t* CmdBegin(JobOutputTarget* target, size_t n, uint8_t opcode) {
  // A failed reservation returns null before a byte is touched, and the builders below pass that
  // null on to their caller.
  uint8_t* p = PcbReserve(target, n);
  if (!p) return nullptr;
  // Clearing all n bytes lets the builders write only the fields they use: skipped bytes, clear
  // flags and the padding at the end go out as zero, not as old buffer contents.
  std::memset(p, 0, n);
  p[0] = opcode;
  return p;
}

namespace {

// A four-byte command {opcode, value, 0, 0}.
uint8_t* Short(JobOutputTarget* target, uint8_t opcode, uint8_t value) {
  uint8_t* p = CmdBegin(target, 4, opcode);
  if (p) p[1] = value;
  return p;
}

}  // namespace

// CmdRect: uses 5 and 6 carry one rectangle, the others a second one (the
// first again when none is given).
uint8_t* CmdRect(JobOutputTarget* target, uint8_t use, const RECTL& rect, const RECTL* second) {
  const bool one = use == 5 || use == 6;
  // An 8-byte head plus one 16-byte rectangle makes 24, plus two makes 40.
  const uint32_t n = one ? 24 : 40;
  uint8_t* p = CmdBegin(target, n, kOpRect);
  if (!p) return nullptr;
  p[2] = use;
  PutU32(p + 4, n);
  PutRect(p + 8, rect);
  if (!one) PutRect(p + 24, second ? *second : rect);
  return p;
}

// CmdClipSpans.
uint8_t* CmdClipSpans(JobOutputTarget* target, uint8_t pieceFlags, const RECTL& bounds, const ClipSpan* spans,
                      uint32_t count) {
  // Null here can mean refused spans as well as a failed reservation; a longer span list has to be
  // split by the caller.
  if (!spans || count == 0 || count > kSpansPerCommand) return nullptr;
  // The bounds alone choose between 16-bit and 32-bit spans, so every span must lie within them: a
  // coordinate too big for 16 bits would lose its high half in the narrow form.
  const bool wide = bounds.left > 0x7FFF || bounds.top > 0x7FFF || bounds.right > 0x7FFF || bounds.bottom > 0x7FFF;
  const uint32_t spanBytes = count * (wide ? 12 : 6);
  // The 24-byte head plus the spans, rounded up to 4. Three narrow spans take 18 bytes: 18 + 27 =
  // 45, cut to 44, which leaves two zero bytes at the end.
  const uint32_t n = (spanBytes + 27) & ~3u;
  uint8_t* p = CmdBegin(target, n, kOpClipSpans);
  if (!p) return nullptr;
  // Only the three position flags are taken from the caller; the wide flag follows the choice made
  // above, so it matches the span layout written below.
  p[2] = static_cast<uint8_t>((pieceFlags & (kSpansFirst | kSpansLater | kSpansLast)) | (wide ? kSpansWide : 0));
  PutU32(p + 4, n);
  PutRect(p + 8, bounds);
  uint8_t* at = p + 24;
  for (uint32_t i = 0; i < count; ++i) {
    if (wide) {
      PutS32(at, spans[i].y);
      PutS32(at + 4, spans[i].left);
      PutS32(at + 8, spans[i].right);
      at += 12;
    } else {
      PutS16(at, spans[i].y);
      PutS16(at + 2, spans[i].left);
      PutS16(at + 4, spans[i].right);
      at += 6;
    }
  }
  return p;
}

// CmdColour: foreground, then the background when opaque, then the pen for
// stroke and fill.
uint8_t* CmdColour(JobOutputTarget* target, const DrawAttributes& a) {
  const bool background = a.backgroundMode == kBackgroundOpaque;
  const bool pen = a.strokeAndFill != 0;
  // A 4-byte head and 3 bytes a colour, rounded up to 4: one colour gives 8, two give 12, three
  // give 16.
  const uint32_t n = (3 + (background ? 3 : 0) + (pen ? 3 : 0) + 7) & ~3u;
  uint8_t* p = CmdBegin(target, n, kOpColour);
  if (!p) return nullptr;
  p[1] = static_cast<uint8_t>(n);
  p[2] = static_cast<uint8_t>(1 | (background ? 8 : 0) | (pen ? 0x10 : 0) | (a.kind == kDrawText ? 0x40 : 0) |
                              (a.hostIcm ? 0x80 : 0));
  // The colours are packed without gaps, so the pen sits at byte 10 after a background but at byte
  // 7 without one; the flags in byte 2 tell which are there.
  uint8_t* at = p + 4;
  PutRgb(at, a.foreground);
  at += 3;
  if (background) {
    PutRgb(at, a.background);
    at += 3;
  }
  if (pen) PutRgb(at, a.pen);
  return p;
}

// 0xF0 and 0xCC produce the same command; other values pass unchanged.
uint8_t* CmdRop(JobOutputTarget* target, uint8_t rop) { return Short(target, kOpRop, rop == 0xF0 ? 0xCC : rop); }
uint8_t* CmdMix(JobOutputTarget* target, uint8_t backgroundMode) { return Short(target, kOpMix, backgroundMode); }
uint8_t* CmdLineStyle(JobOutputTarget* target, uint8_t startOffset) { return Short(target, kOpLineStyle, startOffset); }
uint8_t* CmdLineCap(JobOutputTarget* target, uint8_t cap) { return Short(target, kOpLineCap, cap); }
uint8_t* CmdClipReset(JobOutputTarget* target) { return CmdBegin(target, 4, kOpClipReset); }
uint8_t* CmdPageEnd(JobOutputTarget* target) { return CmdBegin(target, 4, kOpPageEnd); }

// CmdLinePen.
uint8_t* CmdLinePen(JobOutputTarget* target, uint8_t dashRepeat, uint16_t width, uint32_t dashMask) {
  uint8_t* p = CmdBegin(target, 8, kOpLinePen);
  if (!p) return nullptr;
  p[1] = dashRepeat;
  PutU16(p + 2, width);
  PutU32(p + 4, dashMask);
  return p;
}

// CmdLineJoin: the miter limit in 1/256.
uint8_t* CmdLineJoin(JobOutputTarget* target, uint8_t join, uint32_t miterLimit) {
  uint8_t* p = CmdBegin(target, 8, kOpLineJoin);
  if (!p) return nullptr;
  p[1] = join;
  // The caller passes the limit already scaled: 2560 stands for 10.0.
  PutU32(p + 4, miterLimit);
  return p;
}

// CmdBrush: the pattern follows the six-byte head; other kinds and depths are
// not sent.
uint8_t* CmdBrush(JobOutputTarget* target, const RealizedBrush& brush) {
  // Kind 0 keeps n at zero and goes out as a bare 8-byte command without a pattern.
  uint32_t n = 0;
  bool colour = false;
  const uint32_t side = brush.side;
  if (brush.kind == 2) {
    n = side * side / 8;
  } else if (brush.kind == 3 && brush.bitsPerPixel == 1) {
    n = side * side / 8;
  } else if (brush.kind == 3 && brush.bitsPerPixel == 24) {
    n = side * side * 3;
    colour = true;
  } else if (brush.kind != 0) {
    return nullptr;
  }
  // Checked before reserving, so a refused brush leaves the buffer alone. A 24-bit side of 128
  // gives 49152 and passes; 256 gives 196608 and does not.
  if (n > 0xFFFF) return nullptr;  // the count is 16 bits
  // The six-byte head is included: n = 8 gives 17, cut to 16, with two bytes of padding.
  const uint32_t length = (n + 9) & ~3u;
  uint8_t* p = CmdBegin(target, length, kOpBrush);
  if (!p) return nullptr;
  p[1] = static_cast<uint8_t>((colour ? 1 : 0) | (brush.kind ? 0x80 : 0) | (brush.hostIcm ? 0x40 : 0));
  // A side other than 16, 32 or 64 is sent as 0, leaving the byte count and the colour bit to
  // describe the pattern.
  p[2] = brush.kind && (side == 16 || side == 32 || side == 64) ? static_cast<uint8_t>(side) : 0;
  p[3] = 1;
  PutU16(p + 4, n);
  if (n) std::memcpy(p + 6, brush.Pattern(), n);
  return p;
}

// CmdPageStart.
uint8_t* CmdPageStart(JobOutputTarget* target, int32_t width, int32_t length, uint16_t dpiX, uint16_t dpiY) {
  uint8_t* p = CmdBegin(target, 16, kOpPageStart);
  if (!p) return nullptr;
  PutS32(p + 4, width);
  PutS32(p + 8, length);
  PutU16(p + 12, dpiX);
  PutU16(p + 14, dpiY);
  return p;
}
