// Page commands: every emitter's command read back by the decoder, the clip
// spans in pieces, and the page's graphic-state caches.
#include <functional>

#include "job-fixture.h"

namespace voxt::test {
namespace {

using Commands = JobTest;

// One row of the round-trip table: a call that writes one command, and what the decoder must then
// report for it. The length counts the whole command with header and padding, so the expected
// values are multiples of four.
struct Emitted {
  const char* what;
  // Returns the address of the command's first byte inside the output buffer, or null when nothing
  // was written; the loop below reads the opcode through it.
  std::function<uint8_t*(JobOutputTarget*)> emit;
  uint8_t opcode;
  uint32_t length;
  const char* text;  // the decoded fields
};

// The four edges differ, and so do width (100) and height (200), so a swapped or repeated
// coordinate shows up in the decoded text.
const RECTL kRect{10, 20, 110, 220};

// Each row is checked twice: the opcode byte where the emitter put it, then opcode, length and
// text as the decoder reads them back. A change to a command's layout therefore has to be made in
// the emitter, the decoder and this table together.
TEST_F(Commands, EveryEmitterRoundTripsThroughTheDecoder) {
  // 32 rows of 32 one-bit pixels take 4 bytes each, so 128 bytes; with the 8 bytes in front the
  // brush command is 136 long.
  static const uint8_t pattern1[128] = {0xAA, 0x55};
  static const uint8_t outline[8] = {1, 0, 0, 0, 2, 0, 0, 0};
  static const WCHAR chars[] = {u'a', u'b', u'c'};
  // With the last argument false the string carries just the first advance, with true one per
  // character. That is 1 + 3 against 3 + 3 two-byte values, hence lengths 44 and 48.
  static const int16_t perChar[] = {10, -12, 0};
  static const uint8_t glyphBits[10] = {0xFF, 0x81};
  // Three records of 6 bytes, each three little-endian 16-bit values. Bytes 1 to 6 read back as
  // 0x0201 = 513, 0x0403 = 1027 and 0x0605.
  static const uint8_t positions[18] = {1, 2, 3, 4, 5, 6};
  // An 8x10 bitmap is one byte per row, so 10 bytes. In the download command they follow 64 bytes,
  // and 74 is padded to 76.
  const GlyphValues glyph{7, -1, 9, 8, 10, glyphBits, 10, 12, u'g', 0};
  const FontDefineValues font{128, 0x31, 0x2002, 700, 90, 40, 80, 3, 0x3F, "Mincho"};
  const FontDefineValues odd{0, 0x22, 0x10, 400, 0, 20, 40, 0, 0x20, "Sans"};
  // Colours go in as COLORREF with red in the low byte, so 0x0000FF decodes as #FF0000. The colour
  // command grows with its content: 8 bytes for the foreground, 12 with a background, 16 with a
  // pen as well.
  const Emitted cases[] = {
      {"fill rect", [](auto t) { return CmdRect(t, kRectFill, kRect); }, 16, 40,
       "use 1 (fill) (10,20)-(110,220) second (10,20)-(110,220)"},
      {"clip rect", [](auto t) { return CmdRect(t, kRectClip, kRect); }, 16, 24, "use 5 (clip) (10,20)-(110,220)"},
      {"rop", [](auto t) { return CmdRop(t, 0x66); }, 49, 4, "rop 0x66"},
      {"rop 0xF0", [](auto t) { return CmdRop(t, 0xF0); }, 49, 4, "rop 0xCC"},
      {"mix", [](auto t) { return CmdMix(t, 2); }, 50, 4, "background opaque"},
      {"pen", [](auto t) { return CmdLinePen(t, 3, 17, 0xF0F0F0F0); }, 51, 8, "width 17 dash 0xF0F0F0F0 repeat 3"},
      {"style", [](auto t) { return CmdLineStyle(t, 5); }, 52, 4, "start 5"},
      {"cap", [](auto t) { return CmdLineCap(t, 2); }, 53, 4, "cap square"},
      {"join", [](auto t) { return CmdLineJoin(t, 2, 2560); }, 54, 8, "join miter miter limit 2560/256"},
      {"clip reset", [](auto t) { return CmdClipReset(t); }, 55, 4, ""},
      {"page start", [](auto t) { return CmdPageStart(t, 4961, 7016, 600, 300); }, 96, 16,
       "printable 4961x7016 dots at 600x300 dpi"},
      {"page end", [](auto t) { return CmdPageEnd(t); }, 97, 4, ""},
      {"colour", [](auto t) { return CmdColour(t, DrawAttributes{13, 1, 0xFFFFFF, 0x0000FF, 0, 0, 0, 0, 0}); }, 48, 8,
       "flags 0x01 fore #FF0000"},
      {"colour opaque text", [](auto t) { return CmdColour(t, DrawAttributes{13, 2, 0x00FF00, 0x0000FF, 0, 0, 0, 2, 1}); },
       48, 12, "flags 0xC9 fore #FF0000 back #00FF00 text host-colour"},
      {"colour stroke and fill",
       [](auto t) { return CmdColour(t, DrawAttributes{13, 2, 0x00FF00, 0x0000FF, 0xFFFFFF, 0xFF0000, 1, 3, 0}); }, 48,
       16, "flags 0x19 fore #FF0000 back #00FF00 pen #0000FF"},
      {"solid brush",
       [](auto t) {
         RealizedBrush b{};
         return CmdBrush(t, b);
       },
       64, 8, "flags 0x00 (solid) edge 0 pattern bytes 0"},
      {"one-bit brush",
       [](auto t) {
         // The emitter is handed just the brush header, so the pattern bits have to lie directly
         // behind it in memory.
         struct {
           RealizedBrush b;
           uint8_t bits[128];
         } r{{2, 0, 0, 0, 0xFFFFFF, 1, 32, 1}, {}};
         std::memcpy(r.bits, pattern1, 128);
         return CmdBrush(t, r.b);
       },
       64, 136, "flags 0xC0 (pattern) edge 32 pattern bytes 128"},
      {"colour brush",
       [](auto t) {
         // 32 x 32 pixels of 3 bytes make 3072, plus the same 8 bytes in front.
         struct {
           RealizedBrush b;
           uint8_t bits[3072];
         } r{{3, 0, 0, 0, 0xFFFFFF, 24, 32, 0}, {}};
         return CmdBrush(t, r.b);
       },
       64, 3080, "flags 0x81 (24-bit) (pattern) edge 32 pattern bytes 3072"},
      {"font", [&](auto t) { return CmdFontDefine(t, font); }, 80, 32,
       "charset 128 family 0x31 flags 0x2002 weight 700 escapement 90 em 40x80 leading 3 default 63 face \"Mincho\""},
      {"font downloaded", [&](auto t) { return CmdFontDefineEx(t, odd); }, 86, 40,
       "charset 0 family 0x22 flags 0x0010 weight 400 escapement 0 em 20x40 leading 0 default 32 face \"Sans\" (font 1)"},
      {"character", [](auto t) { return CmdCharacter(t, kRect, -5, 7, u'Z', nullptr, 0); }, 81, 36,
       "cell (10,20)-(110,220) at -5,7 char 0x005A"},
      {"character with outline", [](auto t) { return CmdCharacter(t, kRect, 1, 2, u'Q', outline, 8); }, 81, 44,
       "cell (10,20)-(110,220) at 1,2 char 0x0051 outline 8 bytes"},
      {"string, one advance", [](auto t) { return CmdTextString(t, kRect, 3, 4, chars, 3, perChar, false); }, 82, 44,
       "background (10,20)-(110,220) at 3,4 advance 10 chars 0x0061 0x0062 0x0063"},
      {"string, advances", [](auto t) { return CmdTextString(t, kRect, 3, 4, chars, 3, perChar, true); }, 82, 48,
       "background (10,20)-(110,220) at 3,4 advances 10 -12 0 chars 0x0061 0x0062 0x0063"},
      {"glyph kept", [&](auto t) { return CmdGlyphDownload(t, true, kRect, 5, 6, glyph); }, 83, 76,
       "flags 0x07 rect (10,20)-(110,220) at 5,6 bitmap -1,9 8x10 char 0x0067 data 10 bytes raw"},
      {"glyph not kept, no data",
       [&](auto t) {
         // Clearing the pointer is enough to drop the bitmap although the size field still says
         // 10: the length falls from 76 to 64.
         GlyphValues g = glyph;
         g.data = nullptr;
         return CmdGlyphDownload(t, false, kRect, 5, 6, g);
       },
       87, 64,
       "flags 0x07 rect (10,20)-(110,220) at 5,6 bitmap -1,9 8x10 char 0x0067"},
      {"glyph data", [&](auto t) { return CmdGlyphData(t, glyph); }, 84, 40,
       "flags 0x07 bitmap 8x10 char 0x0067 data 10 bytes raw"},
      {"glyph positions", [](auto t) { return CmdGlyphPositions(t, 1, kRect, 11, 12, positions, 3); }, 85, 56,
       "flags 0x01 background (10,20)-(110,220) at 11,12 3 glyphs 513,1027:0x0605 0,0:0x0000 0,0:0x0000 "
       "(3 without a bitmap on this page)"},
  };
  for (const Emitted& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the previous row's output, so that the decoder sees this row's command alone.
    captured = {};
    uint8_t* p = c.emit(out);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], c.opcode);
    const decode::Command got = Only();
    EXPECT_EQ(got.opcode, c.opcode);
    EXPECT_EQ(got.length, c.length);
    EXPECT_EQ(got.text, c.text);
  }
}

// Refused here are a pattern that is neither 1 nor 24 bits deep, a glyph without data, and one
// span more than a command may hold.
TEST_F(Commands, ValuesThatCannotBeEncodedEmitNothing) {
  RealizedBrush other{};
  other.kind = 3;
  other.bitsPerPixel = 8;
  EXPECT_EQ(CmdBrush(out, other), nullptr);
  GlyphValues empty{};
  EXPECT_EQ(CmdGlyphData(out, empty), nullptr);
  std::vector<ClipSpan> spans(kSpansPerCommand + 1);
  EXPECT_EQ(CmdClipSpans(out, kSpansFirst, kRect, spans.data(), kSpansPerCommand + 1), nullptr);
  // The refusal must come before any space is reserved, or a partial command would be left in the
  // page stream.
  EXPECT_EQ(PcbUsed(out), 0u);
}

TEST_F(Commands, ClipSpansInPiecesAndWide) {
  // 4,500 spans as the clip writer sends them: 2,000, 2,000 and 500.
  std::vector<ClipSpan> spans(4500);
  // Each span is a row with its first and last x, both inclusive.
  for (int i = 0; i < 4500; ++i) spans[i] = {i, 3, 40000 + i};
  // The right edge of 50000 does not fit a signed 16-bit value, so these spans use the 32-bit form
  // of 12 bytes instead of 6.
  const RECTL wide{0, 0, 50000, 4500};
  ASSERT_TRUE(CmdClipSpans(out, kSpansFirst, wide, spans.data(), 2000));
  ASSERT_TRUE(CmdClipSpans(out, kSpansLater, wide, spans.data() + 2000, 2000));
  ASSERT_TRUE(CmdClipSpans(out, kSpansLater | kSpansLast, wide, spans.data() + 4000, 500));
  const RECTL narrow{0, 0, 100, 100};
  // A negative start must survive the 16-bit form, and equal ends are a span one pixel wide.
  const ClipSpan three[] = {{0, 1, 2}, {1, -1, 5}, {2, 0, 0}};
  ASSERT_TRUE(CmdClipSpans(out, kSpansFirst | kSpansLast, narrow, three, 3));
  decode::Stream s = Flushed();
  ASSERT_FALSE(s.damage.found) << s.damage.what;
  const auto& c = s.pages.at(0).commands;
  ASSERT_EQ(c.size(), 4u);
  const std::vector<uint8_t>& b = s.pages[0].bytes;
  // The wide bit 0x10 is in all three pieces, joined with first (2), later (4), and later plus
  // last (4 + 8).
  EXPECT_EQ(b[c[0].pageOffset + 2], 0x12);
  EXPECT_EQ(b[c[1].pageOffset + 2], 0x14);
  EXPECT_EQ(b[c[2].pageOffset + 2], 0x1C);
  // 24 bytes precede the spans and the extra 3 round up to a multiple of four; here that gives
  // 6024.
  EXPECT_EQ(c[2].length, (500u * 12 + 27) & ~3u);
  EXPECT_NE(c[2].text.find(" 4499:3-44499"), std::string::npos);
  // 24 + 3 x 6 = 42, padded to 44.
  EXPECT_EQ(c[3].length, 44u);
  EXPECT_EQ(c[3].text, "first+last target (0,0)-(100,100) 3 spans 0:1-2 1:-1-5 2:0-0");
}

// The checks follow the running byte count of the output: a setter that returns true without
// raising it found the value already in force. The counts build on each other, so a call added in
// between shifts the later ones.
TEST_F(Commands, StateIsSentOncePerPage) {
  EXPECT_TRUE(StSetRop(pdev, 0xF0));
  EXPECT_TRUE(StSetRop(pdev, 0xF0));
  EXPECT_EQ(PcbUsed(out), 4u);
  // Opcode 49, with 0xF0 sent as 0xCC just as in the direct emitter.
  EXPECT_EQ(std::vector<uint8_t>(out->commands->first.data, out->commands->first.data + 4),
            (std::vector<uint8_t>{0x31, 0xCC, 0, 0}));
  EXPECT_TRUE(StSetMix(pdev, 1));
  EXPECT_TRUE(StSetMix(pdev, 1));
  EXPECT_TRUE(StSetMix(pdev, 2));
  // Three mix calls add two commands of 4 bytes, because the repeated 1 is dropped.
  EXPECT_EQ(PcbUsed(out), 12u);

  DrawAttributes a{13, 2, 0xFFFFFF, 0x000000, 0, 0x0000FF, 0, 0, 0};
  EXPECT_TRUE(StSetColour(pdev, &a));
  a.hostIcm = 1;  // alone it changes nothing
  a.pen = 0x00FF00;  // only counts for stroke and fill
  EXPECT_TRUE(StSetColour(pdev, &a));
  // One 12-byte command for foreground and background; the second call adds nothing.
  EXPECT_EQ(PcbUsed(out), 24u);
  a.strokeAndFill = 1;
  EXPECT_TRUE(StSetColour(pdev, &a));
  // Now the pen colour counts, and the 16-byte form goes out.
  EXPECT_EQ(PcbUsed(out), 40u);

  RealizedBrush solid{};
  struct {
    RealizedBrush b;
    uint8_t bits[128];
  } hatch{{2, 0, 0, 0, 0xFFFFFF, 1, 32, 0}, {}};
  EXPECT_TRUE(StSetBrush(pdev, &solid));
  solid.originX = 7;  // an origin change sends nothing
  EXPECT_TRUE(StSetBrush(pdev, &solid));
  EXPECT_EQ(PcbUsed(out), 48u);
  // The origin is still recorded in the state although no command was sent for it.
  EXPECT_EQ(pdev->state->brushOriginX, 7);
  EXPECT_TRUE(StSetBrush(pdev, &hatch.b));
  EXPECT_TRUE(StSetBrush(pdev, &hatch.b));
  // Pattern brushes are not compared with the last one: the same hatch is sent twice, 136 bytes
  // each.
  EXPECT_EQ(PcbUsed(out), 48u + 2 * 136);
  EXPECT_TRUE(StSetBrush(pdev, &solid));  // solid after a pattern
  // The pattern replaced the solid brush, so the same solid must be sent again.
  EXPECT_EQ(PcbUsed(out), 48u + 2 * 136 + 8);
  EXPECT_FALSE(StSetBrush(pdev, nullptr));

  StResetPage(pdev);  // a new page repeats its state
  const size_t before = PcbUsed(out);
  EXPECT_TRUE(StSetRop(pdev, 0xF0));
  EXPECT_TRUE(StSetBrush(pdev, &solid));
  // Neither value has changed since it was last sent, so these 12 bytes come from the page reset
  // alone.
  EXPECT_EQ(PcbUsed(out), before + 4 + 8);
  decode::Stream s = Flushed();
  EXPECT_FALSE(s.damage.found) << s.damage.what;
}

}  // namespace
}  // namespace voxt::test
