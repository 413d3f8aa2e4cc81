// The job-stream decoder on streams built by hand: commands across records,
// pass-through segments, one page of several, and damaged streams reported at
// their offset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decode/decode.h"

namespace voxt::test {
namespace {

using Bytes = std::vector<uint8_t>;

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
const Bytes kPageStart = {96, 0, 0, 0, 0x10, 0, 0, 0, 0x20, 0, 0, 0, 0x58, 2, 0x58, 2};
const Bytes kPageEnd = {97, 0, 0, 0};
const Bytes kRop = {49, 0xCC, 0, 0};

decode::Stream DecodeBytes(const Bytes& b, const std::vector<decode::RawSegment>& raw = {}, uint32_t page = 0) {
  return decode::Decode(b.data(), b.size(), raw, page);
}

TEST(Decoder, CommandAcrossRecordsAndPassThroughBytes) {
  const Bytes page = Cat({kPageStart, kRop, kPageEnd});
  const Bytes raw = {'%', '!', 'r', 'a', 'w', 0xF5};  // looks like nothing the decoder knows
  const Bytes b = Cat({Rec(243, {'J'}), raw, Rec(244, {'S'}), Rec(240, {}),
                       Rec(245, Bytes(page.begin(), page.begin() + 6)), Rec(245, Bytes(page.begin() + 6, page.end())),
                       Rec(241, {'E'})});
  const decode::Stream s = DecodeBytes(b, {{9, raw.size()}});
  ASSERT_FALSE(s.damage.found) << s.damage.what;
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
  const decode::Stream s = DecodeBytes(b, {}, 2);
  ASSERT_FALSE(s.damage.found) << s.damage.what;
  ASSERT_EQ(s.pages.size(), 2u);
  EXPECT_TRUE(s.pages[0].commands.empty());
  EXPECT_EQ(s.pages[1].commands.size(), 3u);
  for (const std::string& line : decode::Listing(s)) EXPECT_EQ(line.find("page 1:"), std::string::npos);
}

TEST(Decoder, DamageIsReportedAtItsOffset) {
  const Bytes good = Rec(243, {'A', 'B'});
  struct Case {
    const char* what;
    Bytes bytes;
    uint64_t offset;
    const char* says;
  };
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
    const uint32_t u = static_cast<uint32_t>(v);
    return Bytes{static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
                 static_cast<uint8_t>(u >> 24)};
  };
  const Bytes path = Cat({{17, 0, 0x09, 0, 80, 0, 0, 0}, le(0), le(0), le(10), le(10), le(14), le(2), le(16), le(32),
                          le(0), le(79377), le(-56), le(1), le(8), le(8), le(16), le(16), le(24), le(24)});
  ASSERT_EQ(path.size(), 80u);
  const decode::Stream s = DecodeBytes(Rec(245, path));
  ASSERT_FALSE(s.damage.found) << s.damage.what;
  EXPECT_EQ(s.pages.at(0).commands.at(0).text,
            "fill alternate closed bounds (0,0)-(10,10) estimate 14; from 1,2 L 4961.0625,-3.5 "
            "C 0.5,0.5 1,1 1.5,1.5 (1 subpaths)");
}

}  // namespace
}  // namespace voxt::test
