// The job-stream decoder on streams built by hand: commands across records,
// pass-through segments, one page of several, and damaged streams reported at
// their offset.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "decode/decode.h"

namespace voxt::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Builds one record: an eight-byte header, then the payload. The header is the kind, three zero
// bytes and the payload length as a little-endian 32-bit number, so Rec(243, {'J'}) takes 9 bytes
// and a record with no payload takes 8. The offsets expected in the tests are sums of these sizes.
Bytes Rec(uint8_t kind, const Bytes& payload) {
  const uint32_t n = static_cast<uint32_t>(payload.size());
  Bytes b = {kind, 0, 0, 0, static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n >> 16),
             static_cast<uint8_t>(n >> 24)};
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes b;
  for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
  return b;
}
// A 16-byte command whose fields are little-endian: 0x10 and 0x20 are the 16x32 dots, and 0x58, 2
// is 0x0258 = 600, given once for each direction. The two commands below are 4 bytes each; offsets
// in the tests count on these sizes.
const Bytes kPageStart = {96, 0, 0, 0, 0x10, 0, 0, 0, 0x20, 0, 0, 0, 0x58, 2, 0x58, 2};
const Bytes kPageEnd = {97, 0, 0, 0};
const Bytes kRop = {49, 0xCC, 0, 0};

// The hints in raw tell the decoder which byte ranges are not records. Page 0, the default, picks
// no single page, so the commands of a page are kept; another number keeps those of that page
// alone.
decode::Stream DecodeBytes(const Bytes& b, const std::vector<decode::RawSegment>& raw = {}, uint32_t page = 0) {
  return decode::Decode(b.data(), b.size(), raw, page);
}

TEST(Decoder, CommandAcrossRecordsAndPassThroughBytes) {
  const Bytes page = Cat({kPageStart, kRop, kPageEnd});
  const Bytes raw = {'%', '!', 'r', 'a', 'w', 0xF5};  // looks like nothing the decoder knows
  // The 24 bytes of the page are cut after 6, inside the 16-byte page start, so the decoder has to
  // join the payloads of both 245 records before it can read the command.
  const Bytes b = Cat({Rec(243, {'J'}), raw, Rec(244, {'S'}), Rec(240, {}),
                       Rec(245, Bytes(page.begin(), page.begin() + 6)), Rec(245, Bytes(page.begin() + 6, page.end())),
                       Rec(241, {'E'})});
  // The hint starts at 9 because the first record is 8 header bytes and 1 payload byte.
  const decode::Stream s = DecodeBytes(b, {{9, raw.size()}});
  ASSERT_FALSE(s.damage.found) << s.damage.what;
  // Six records were built; the pass-through segment is listed among them as an entry of its own,
  // with kind -1.
  ASSERT_EQ(s.records.size(), 7u);
  EXPECT_EQ(s.records[1].kind, -1);
  EXPECT_EQ(s.records[1].length, raw.size());
  ASSERT_EQ(s.pages.size(), 1u);
  EXPECT_EQ(s.pages[0].number, 1u);
  ASSERT_EQ(s.pages[0].commands.size(), 3u);
  EXPECT_EQ(s.pages[0].commands[0].text, "printable 16x32 dots at 600x600 dpi");
  // The page start begins in the first record and ends in the second; the ROP
  // that follows sits in the second record's payload.
  EXPECT_EQ(s.pages[0].commands[1].streamOffset, 9 + raw.size() + 9 + 8 + 8 + 6 + 8 + 10);
  // Entry 2 is the third line, although the segment is records[1]; at() makes a listing that is
  // too short fail with an exception instead of reading out of bounds.
  const std::vector<std::string> listing = decode::Listing(s);
  EXPECT_NE(listing.at(2).find("pass-through"), std::string::npos);

  // Without the hint the raw bytes are damage at their offset.
  const decode::Stream blind = DecodeBytes(b);
  EXPECT_TRUE(blind.damage.found);
  EXPECT_EQ(blind.damage.offset, 9u);
}

TEST(Decoder, OnePageOfSeveral) {
  const Bytes page = Cat({kPageStart, kPageEnd});
  const Bytes b = Cat({Rec(244, {}), Rec(240, {}), Rec(245, page), Rec(241, {}), Rec(244, {}), Rec(240, {}),
                       Rec(245, Cat({kPageStart, kRop, kPageEnd})), Rec(241, {})});
  // Asking for page 2 still leaves page 1 in s.pages, so indexes keep matching page numbers, but
  // its commands stay empty and the listing leaves it out.
  const decode::Stream s = DecodeBytes(b, {}, 2);
  ASSERT_FALSE(s.damage.found) << s.damage.what;
  ASSERT_EQ(s.pages.size(), 2u);
  EXPECT_TRUE(s.pages[0].commands.empty());
  EXPECT_EQ(s.pages[1].commands.size(), 3u);
  for (const std::string& line : decode::Listing(s)) EXPECT_EQ(line.find("page 1:"), std::string::npos);
}

TEST(Decoder, DamageIsReportedAtItsOffset) {
  // Ten bytes long (8 + 2), so a fault placed right after it must be reported at 10. This shows
  // that offsets count from the start of the stream and not from the damaged record.
  const Bytes good = Rec(243, {'A', 'B'});
  struct Case {
    const char* what;
    Bytes bytes;
    uint64_t offset;
    const char* says;
  };
  // Faults of a record are expected at its header, faults of a command at the command's first
  // byte, even when the bad value lies deeper inside. A command that opens a lone 245 record is
  // therefore at 8, and the unknown opcode is at 10 + 8 + 4 = 22, behind the good record, a header
  // and the 4-byte ROP. The image, path and string cases declare exactly the length they have (60,
  // 44 and 36 bytes), so that the length check passes and the inner check is the one that fails.
  const Case cases[] = {
      {"header cut short", Cat({good, {244, 0, 0}}), 10, "cut short"},
      {"unused kind", Cat({good, Rec(242, {})}), 10, "unknown record kind 242"},
      {"reserved bytes", Cat({good, {241, 0, 1, 0, 0, 0, 0, 0}}), 10, "reserved"},
      {"length past the end", Cat({good, {241, 0, 0, 0, 0xFF, 0, 0, 0, 'x'}}), 10, "runs past the end"},
      {"page mark with payload", Rec(240, {1}), 0, "PageMark"},
      {"unknown opcode", Cat({good, Rec(245, Cat({kRop, {0x70, 0, 0, 0}}))}), 10 + 8 + 4, "unknown opcode 112"},
      {"command past the page", Rec(245, {16, 0, 1, 0, 40, 0, 0, 0, 0, 0, 0, 0}), 8, "runs past"},
      {"odd length", Rec(245, {16, 0, 1, 0, 26, 0, 0, 0, 0, 0, 0, 0}), 8, "impossible length 26"},
      {"colour of length 0", Rec(245, {48, 0, 1, 0}), 8, "impossible length 0"},
      {"colours past the colour's length", Rec(245, {48, 8, 0x19, 0, 1, 2, 3, 0}), 8, "colours past"},
      {"image rows past its end",
       Rec(245, Cat({{32, 0, 0x24, 0, 60, 0, 0, 0}, Bytes(24, 0), {2, 0, 0, 0, 9, 0, 0, 0}, Bytes(20, 0)})), 8,
       "image rows"},
      {"path segment of unknown type", Rec(245, Cat({{18, 0, 0, 0, 44, 0, 0, 0}, Bytes(20, 0), {1, 0, 0, 0}, Bytes(8, 0),
                                                     {7, 0, 0, 0}})),
       8, "unknown type 7"},
      {"string longer than its command", Rec(245, Cat({{82, 0, 0, 0, 36, 0, 0, 0}, Bytes(24, 0), {5, 0, 0, 0}})), 8,
       "characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const decode::Stream s = DecodeBytes(c.bytes);
    ASSERT_TRUE(s.damage.found);
    EXPECT_EQ(s.damage.offset, c.offset);
    EXPECT_NE(s.damage.what.find(c.says), std::string::npos) << s.damage.what;
    EXPECT_NE(decode::Listing(s).back().find("damaged at offset"), std::string::npos);
  }
  // A hint inside a record.
  const decode::Stream s = DecodeBytes(Cat({good, good}), {{12, 2}});
  EXPECT_TRUE(s.damage.found);
  EXPECT_EQ(s.damage.offset, 12u);
}

TEST(Decoder, PathCommandWithLinesAndCurves) {
  // One subpath from (1,2): a line to (4961.0625,-3.5) and a curve;
  // coordinates 28.4, shown exactly.
  auto le = [](int32_t v) {
    // The conversion to unsigned keeps the two's complement bits, so negative coordinates such as
    // -56 are written correctly byte by byte.
    const uint32_t u = static_cast<uint32_t>(v);
    return Bytes{static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
                 static_cast<uint8_t>(u >> 24)};
  };
  // After the 8-byte head come the bounds and the estimate, which are shown unscaled, then the
  // count of 2 segments and the start point. Each segment is a type word, 0 for a line or 1 for a
  // curve, followed by one or three points. Points are in sixteenths: 16,32 is 1,2, while 79377 /
  // 16 = 4961.0625 and -56 / 16 = -3.5.
  const Bytes path = Cat({{17, 0, 0x09, 0, 80, 0, 0, 0}, le(0), le(0), le(10), le(10), le(14), le(2), le(16), le(32),
                          le(0), le(79377), le(-56), le(1), le(8), le(8), le(16), le(16), le(24), le(24)});
  // Must equal the length written in the command's head; a word added to or taken from the list
  // needs that 80 changed too.
  ASSERT_EQ(path.size(), 80u);
  const decode::Stream s = DecodeBytes(Rec(245, path));
  ASSERT_FALSE(s.damage.found) << s.damage.what;
  EXPECT_EQ(s.pages.at(0).commands.at(0).text,
            "fill alternate closed bounds (0,0)-(10,10) estimate 14; from 1,2 L 4961.0625,-3.5 "
            "C 0.5,0.5 1,1 1.5,1.5 (1 subpaths)");
}

// A glyph definition (84) of a width x rows bitmap with its data.
Bytes GlyphData(uint16_t ch, uint32_t width, uint32_t rows, uint8_t encoding, const Bytes& data) {
  // Data is padded to a multiple of 4, since command lengths must be; the unpadded size is stored
  // separately. Five data bytes take 8 bytes of room.
  const uint32_t room = (static_cast<uint32_t>(data.size()) + 3) & ~3u;
  // As room is a multiple of 4, this comes to room + 28, the 28 being the fixed part built below.
  // Five data bytes give 36.
  const uint32_t n = (room + 31) & ~3u;
  // The data size, width and rows are written as single bytes, so each must stay below 256 here.
  Bytes b = {84, 0, 8, 0, static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), 0, 0,
             static_cast<uint8_t>(data.size()), 0, 0, 0, static_cast<uint8_t>(width), 0, 0, 0,
             static_cast<uint8_t>(rows), 0, 0, 0, 0, 0, 0, 0, static_cast<uint8_t>(ch), static_cast<uint8_t>(ch >> 8),
             encoding, 0};
  b.insert(b.end(), data.begin(), data.end());
  b.resize(n, 0);
  return b;
}

TEST(Decoder, GlyphBitmapsExpandAndDraw) {
  // A 16 x 3 glyph: a zero row, a run of two FF, then 81 81 (the rest zero).
  std::vector<uint8_t> rows;
  // Success is an empty message. The control byte 0x90 splits into a run flag, 4 bits of leading
  // zeros (2) and 3 bits of count (0, meaning a run of 2), followed by the value FF. In 0x01 the
  // flag is clear, with no zeros and a count of 1, meaning 2 literal bytes. That fills the 6 bytes
  // of the bitmap.
  EXPECT_EQ(decode::GlyphRows(Bytes{0x90, 0xFF, 0x01, 0x81, 0x81}.data(), 5, 2, 16, 3, &rows), "");
  EXPECT_EQ(rows, (Bytes{0, 0, 0xFF, 0xFF, 0x81, 0x81}));
  // Extensions: 15 + 255 zeros, a run of 7 + 255 + 2.
  EXPECT_EQ(decode::GlyphRows(Bytes{0xFF, 0xFF, 0x00, 0xFF, 0x00, 0x07}.data(), 6, 2, 8, 600, &rows), "");
  // Zeros fill 0 to 269 and the run of 264 fills 270 to 533. A field with all bits set is extended
  // by further bytes, and an extension byte of 255 asks for one more, which is why each FF is
  // followed by 00.
  EXPECT_EQ(rows[269], 0);
  EXPECT_EQ(rows[270], 7);
  EXPECT_EQ(rows[270 + 263], 7);
  EXPECT_EQ(rows[270 + 264], 0);

  // An 8x8 bitmap holds 8 bytes. In the first case the run is 7 + 5 + 2 = 14 long and cannot fit;
  // in the second, 0x03 promises 4 literals and 2 are there. The raw case needs 2 bytes for 8x2
  // and gets 3.
  const struct {
    const char* what;
    Bytes data;
    uint8_t encoding;
    uint32_t width, rows;
    const char* says;
  } bad[] = {
      {"expands past the bitmap", {0x87, 0x05, 0x11}, 2, 8, 8, "expands past"},
      {"literal cut short", {0x03, 1, 2}, 2, 8, 8, "cut short"},
      {"extension cut short", {0x7F, 0xFF}, 2, 8, 8, "extension cut short"},
      {"raw of the wrong length", {1, 2, 3}, 0, 8, 2, "raw glyph data of 3 bytes"},
      {"unknown encoding", {1}, 1, 8, 1, "unknown encoding 1"},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.what);
    // A null output is enough here, as just the message is looked at.
    EXPECT_NE(decode::GlyphRows(c.data.data(), c.data.size(), c.encoding, c.width, c.rows, nullptr).find(c.says),
              std::string::npos);
    // In a stream, the same fault is damage at the command.
    const decode::Stream s = DecodeBytes(Rec(245, GlyphData('x', c.width, c.rows, c.encoding, c.data)));
    EXPECT_TRUE(s.damage.found);
    EXPECT_EQ(s.damage.offset, 8u);
  }

  // A definition, a placed glyph held from it, and a run: the listing names
  // where each held glyph was sent and draws the bitmap.
  Bytes placed(64, 0);
  // Opcode 83 with its length of 64 at byte 4 and the character at byte 60. It carries no bitmap,
  // so the listing has to find the one sent earlier for 'A'.
  placed[0] = 83;
  placed[2] = 0x48;
  placed[4] = 64;
  placed[60] = 'A';
  Bytes run = {85, 0, 8, 0, 48, 0, 0, 0};
  run.resize(32, 0);
  // A count of 2, then 6 bytes for each glyph: two 16-bit positions and the character. 'B' is
  // never defined, which gives the "1 without a bitmap" expected below.
  run.insert(run.end(), {2, 0, 0, 0, 0, 0, 0, 0, 'A', 0, 9, 0, 0, 0, 'B', 0});
  // The command is 36 bytes long, so the glyph definition that follows starts at +36 in the page's
  // data; the placed glyph's text names that place.
  const Bytes font = {86, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 36, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                      0, 0, 0, 0, 0, 0, 0, 0, 'S', 0, 0, 0};
  const decode::Stream s =
      DecodeBytes(Rec(245, Cat({font, GlyphData('A', 16, 3, 2, {0x90, 0xFF, 0x01, 0x81, 0x81}), placed, run})));
  ASSERT_FALSE(s.damage.found) << s.damage.what;
  const auto& cmds = s.pages.at(0).commands;
  ASSERT_EQ(cmds.size(), 4u);
  EXPECT_NE(cmds[0].text.find("(font 1)"), std::string::npos);
  EXPECT_EQ(cmds[1].text, "flags 0x08 bitmap 16x3 char 0x0041 data 5 bytes encoded font 1");
  EXPECT_NE(cmds[2].text.find("held, sent at +36"), std::string::npos) << cmds[2].text;
  EXPECT_NE(cmds[3].text.find("2 glyphs 0,0:0x0041 9,0:0x0042 font 1 (1 without a bitmap on this page)"),
            std::string::npos)
      << cmds[3].text;
  // The font and the glyph definition add no text; the placed glyph and the run give one string
  // each.
  EXPECT_EQ(decode::TextRuns(s.pages[0]), (std::vector<std::u16string>{u"A", u"AB"}));
  const std::vector<std::string> listing = decode::Listing(s, true);
  // Each bit is one dot, highest bit leftmost, so 0x81 is drawn as #......#. The search needs the
  // three rows next to each other in the listing.
  const std::vector<std::string> picture = {"      ................", "      ################",
                                            "      #......##......#"};
  EXPECT_NE(std::search(listing.begin(), listing.end(), picture.begin(), picture.end()), listing.end());
}

TEST(Decoder, PassThroughTextsAreFoundBetweenRecords) {
  const Bytes page = Rec(245, Cat({kPageStart, kPageEnd}));
  const std::string first = "%raw", second = "more";
  // The first "more" is followed by its twin and not by a record, and still has to be taken.
  const Bytes b = Cat({Rec(243, {'J'}), Bytes(first.begin(), first.end()), Rec(244, {}), page,
                       Bytes(second.begin(), second.end()), Bytes(second.begin(), second.end()), Rec(241, {})});
  std::vector<bool> found;
  // A text the driver refused is passed over; one that is there twice in a
  // row is found twice; a text inside a record is not taken.
  const std::vector<std::string> texts = {first, "refused", second, second, "J"};
  const std::vector<decode::RawSegment> raw = decode::LocateRaw(b.data(), b.size(), texts, &found);
  // One flag for each text, in the order given. The refused text does not stop the later ones from
  // being found.
  EXPECT_EQ(found, (std::vector<bool>{true, false, true, true, false}));
  ASSERT_EQ(raw.size(), 3u);
  EXPECT_EQ(raw[0].offset, 9u);
  // The first record (9), "%raw" (4), the empty 244 record (8) and the whole page record lie
  // before it.
  EXPECT_EQ(raw[1].offset, 9 + 4 + 8 + page.size());
  const decode::Stream s = DecodeBytes(b, raw);
  ASSERT_FALSE(s.damage.found) << s.damage.what;
  EXPECT_EQ(s.records[1].text, "\"%raw\"");
  // A text that matches but is not followed by a record is not taken.
  const Bytes cut = Cat({Bytes(first.begin(), first.end()), {0x70}});
  EXPECT_TRUE(decode::LocateRaw(cut.data(), cut.size(), {first}, &found).empty());
  // The vector still held five flags from the call above, so this also checks that the old
  // contents are replaced.
  EXPECT_EQ(found, std::vector<bool>{false});
}

}  // namespace
}  // namespace voxt::test
