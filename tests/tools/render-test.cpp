// Pictures of decoded pages: small pages built command by command, decoded as
// `voxt decode` reads them and drawn, then checked pixel by pixel; and pages
// whose commands claim absurd sizes or are cut short.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "decode/decode.h"
#include "render/page-render.h"

namespace voxt::test {
namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
// A command: opcode, bytes 1-3, then its body; the 32-bit length at 4 when asked.
Bytes Cmd(uint8_t op, uint8_t b1, uint8_t b2, const Bytes& body, bool lengthAt4) {
  Bytes b = {op, b1, b2, 0};
  if (lengthAt4) Put32(b, 0);
  b.insert(b.end(), body.begin(), body.end());
  while (b.size() % 4) b.push_back(0);
  if (lengthAt4) {
    const auto n = static_cast<uint32_t>(b.size());
    for (int k = 0; k < 4; ++k) b[4 + k] = static_cast<uint8_t>(n >> (8 * k));
  }
  return b;
}
Bytes Ints(std::initializer_list<int32_t> v) {
  Bytes b;
  for (int32_t x : v) Put32(b, static_cast<uint32_t>(x));
  return b;
}
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes b;
  for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
  return b;
}

Bytes PageStart(int32_t w, int32_t l) {
  Bytes b = {96, 0, 0, 0};
  Put32(b, static_cast<uint32_t>(w));
  Put32(b, static_cast<uint32_t>(l));
  Put16(b, 600);
  Put16(b, 600);
  return b;
}
Bytes Colour(uint32_t fore, int64_t back = -1, int64_t pen = -1) {
  Bytes body = {static_cast<uint8_t>(fore >> 16), static_cast<uint8_t>(fore >> 8), static_cast<uint8_t>(fore)};
  uint8_t flags = 1;
  for (auto [c, f] : {std::pair{back, 8}, std::pair{pen, 0x10}}) {
    if (c < 0) continue;
    flags |= f;
    body.insert(body.end(), {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)});
  }
  Bytes b = Cmd(48, 0, flags, body, false);
  b[1] = static_cast<uint8_t>(b.size());
  return b;
}
Bytes Rop(uint8_t rop) { return {49, rop, 0, 0}; }
Bytes Mix(uint8_t mode) { return {50, mode, 0, 0}; }
Bytes Fill(int32_t l, int32_t t, int32_t r, int32_t b) { return Cmd(16, 0, 1, Ints({l, t, r, b}), true); }
Bytes ClipRect(int32_t l, int32_t t, int32_t r, int32_t b) { return Cmd(16, 0, 5, Ints({l, t, r, b}), true); }
const Bytes kClipReset = {55, 0, 0, 0};
const Bytes kSolidBrush = {64, 0, 0, 1, 0, 0, 0, 0};
Bytes Pen(uint16_t width) {
  Bytes b = {51, 1};
  Put16(b, width);
  Put32(b, 0xFFFFFFFF);
  return b;
}
// One subpath of straight lines through whole-pixel points.
Bytes Path(uint8_t flags, std::initializer_list<std::pair<int32_t, int32_t>> points) {
  Bytes body = Ints({0, 0, 0, 0, 0});  // bounds, estimate: not read
  Put32(body, static_cast<uint32_t>(points.size() - 1));
  bool first = true;
  for (auto [x, y] : points) {
    if (!first) Put32(body, 0);
    first = false;
    Put32(body, static_cast<uint32_t>(x * 16));
    Put32(body, static_cast<uint32_t>(y * 16));
  }
  return Cmd(18, 0, flags, body, true);
}
// An image command: format byte, data width and rows, destination, palette, rows.
Bytes Image(uint8_t format, uint32_t width, uint32_t rows, std::initializer_list<int32_t> dest, const Bytes& palette,
            const Bytes& data) {
  const auto d = std::vector<int32_t>(dest);
  Bytes body = Ints({d[0], d[1], d[0] + d[2], d[1] + d[3], 0, 0});
  Put32(body, width);
  Put32(body, rows);
  body = Cat({body, Ints({d[0], d[1], d[2], d[3]}), palette, data});
  return Cmd(32, 0, format, body, true);
}
Bytes Font(const std::string& face, uint16_t em, uint16_t escapement = 0) {
  Bytes b = {80, 0, 0, 0x22};
  Put16(b, 0x2000);
  Put16(b, 400);
  Put16(b, escapement);
  Put16(b, em);
  Put16(b, em);
  Put16(b, static_cast<uint16_t>((face.size() + 1 + 24 + 3) & ~3u));
  Put32(b, 0);
  Put16(b, 0);
  Put16(b, 32);
  b.insert(b.end(), face.begin(), face.end());
  b.push_back(0);
  while (b.size() % 4) b.push_back(0);
  return b;
}
Bytes Text(int32_t x, int32_t y, const std::u16string& s, int16_t advance) {
  Bytes body = Ints({x, y, x + 100, y + 30, x, y});
  Put16(body, static_cast<uint16_t>(s.size()));
  Put16(body, 0);
  Put16(body, static_cast<uint16_t>(advance));
  for (char16_t c : s) Put16(body, c);
  return Cmd(82, 0, 0, body, true);
}

// A selection of a font whose glyphs are downloaded.
Bytes FontEx(const std::string& face) {
  Bytes b = {86, 0, 0, 0};
  Put16(b, 0x2000);
  Put16(b, 400);
  Put16(b, 0);
  Put16(b, 20);
  Put16(b, 20);
  Put16(b, static_cast<uint16_t>((face.size() + 1 + 32 + 3) & ~3u));
  b.resize(32, 0);
  b.insert(b.end(), face.begin(), face.end());
  b.push_back(0);
  while (b.size() % 4) b.push_back(0);
  return b;
}
// A glyph's bitmap kept for the page.
Bytes GlyphData(uint8_t flags, char16_t ch, uint32_t width, uint32_t rows, const Bytes& data, uint8_t encoding) {
  Bytes body = Ints({static_cast<int32_t>(data.size()), static_cast<int32_t>(width), static_cast<int32_t>(rows), 0});
  Put16(body, ch);
  body.insert(body.end(), {encoding, 0});
  return Cmd(84, 0, flags, Cat({body, data}), true);
}
// A glyph placed with its bitmap's top left at (left, top), its cell at
// (x, y); opcode 83 or 87, with or without data.
Bytes Placed(uint8_t op, uint8_t flags, char16_t ch, int32_t left, int32_t top, int32_t x, int32_t y, const Bytes& data,
             uint8_t encoding = 0) {
  Bytes body = Ints({left, top, left + 8, top + 8, x, y, data.empty() ? 0 : 64, left, top, 8, 8,
                     static_cast<int32_t>(data.size()), 0});
  Put16(body, ch);
  body.insert(body.end(), {encoding, 0});
  return Cmd(op, 0, flags, Cat({body, data}), true);
}
// A run of kept glyphs from (x, y), each entry a step and a character.
Bytes Positions(uint8_t flags, int32_t x, int32_t y, std::initializer_list<std::tuple<int16_t, int16_t, char16_t>> run) {
  Bytes body = Ints({x, y, x + 40, y + 8, x, y});
  Put16(body, static_cast<uint16_t>(run.size()));
  Put16(body, 0);
  for (auto [dx, dy, ch] : run) {
    Put16(body, static_cast<uint16_t>(dx));
    Put16(body, static_cast<uint16_t>(dy));
    Put16(body, ch);
  }
  return Cmd(85, 0, flags, body, true);
}

Bytes Record(uint8_t kind, const Bytes& payload) {
  Bytes b = {kind, 0, 0, 0};
  Put32(b, static_cast<uint32_t>(payload.size()));
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}
// A job of one page holding the commands, between a page start and end.
Bytes Job(const Bytes& commands, int32_t w = 64, int32_t l = 48) {
  return Cat({Record(244, {}), Record(240, {}), Record(245, Cat({PageStart(w, l), commands, {97, 0, 0, 0}})),
              Record(241, {})});
}

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF, kBlack = 0;

class Render : public ::testing::Test {
 protected:
  void TearDown() override {
    picture = render::Picture();
    render::ReleaseFontCaches();
  }
  // Decodes the job and draws its first page.
  void Draw(const Bytes& job, uint32_t maxSide = 2000) {
    stream = decode::Decode(job.data(), job.size(), {});
    ASSERT_FALSE(stream.pages.empty());
    drawn = render::RenderPage(stream.pages[0], render::Options{maxSide}, &picture, &info);
  }
  // Non-white pixels in [x0, x1) x [y0, y1).
  int Ink(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) const {
    int n = 0;
    for (uint32_t y = y0; y < y1; ++y)
      for (uint32_t x = x0; x < x1; ++x) n += picture.Pixel(x, y) != kWhite;
    return n;
  }
  decode::Stream stream;
  render::Picture picture;
  render::PageInfo info;
  bool drawn = false;
};

struct Probe {
  uint32_t x, y, rgb;
};
#define EXPECT_PIXELS(...)                                                                            \
  for (const Probe& p : std::initializer_list<Probe>{__VA_ARGS__})                                    \
  EXPECT_EQ(picture.Pixel(p.x, p.y), p.rgb) << "at " << p.x << "," << p.y << std::hex << " want " << p.rgb

TEST_F(Render, FillsClipsAndStrokesLandOnTheirPixels) {
  Draw(Job(Cat({kSolidBrush, Colour(kRed), Fill(8, 8, 24, 24),
                // A clipped fill, then the same after the clip is reset.
                ClipRect(30, 0, 40, 48), Colour(kBlue), Fill(26, 8, 50, 24), kClipReset, Colour(kGreen),
                Fill(26, 30, 50, 34),
                // A 3-pixel line, and a filled square with a pen of its own.
                Pen(3), Colour(kBlack), Path(0, {{2, 40}, {20, 40}}), Colour(0xFFFF00, kWhite, kBlue),
                Path(3 | 8, {{52, 30}, {62, 30}, {62, 44}, {52, 44}})})));
  ASSERT_TRUE(drawn);
  EXPECT_EQ(info.pictureWidth, 64u);
  EXPECT_EQ(info.pictureHeight, 48u);
  EXPECT_EQ(info.skipped, 0u);
  EXPECT_PIXELS({8, 8, kRed}, {23, 23, kRed}, {24, 24, kWhite}, {7, 8, kWhite},  // right and bottom exclusive
                {30, 10, kBlue}, {39, 23, kBlue}, {29, 10, kWhite}, {40, 10, kWhite},   // inside the clip only
                {27, 32, kGreen}, {49, 32, kGreen},                                     // clip reset
                {10, 39, kBlack}, {10, 40, kBlack}, {10, 37, kWhite}, {10, 43, kWhite},  // 3 wide
                {57, 37, 0xFFFF00}, {52, 37, kBlue}, {57, 30, kBlue});                  // fill, then pen
}

TEST_F(Render, EveryClipFormKeepsItsInside) {
  Bytes spans = Ints({0, 0, 64, 48});  // target
  for (int16_t y = 10; y < 20; ++y) {
    Put16(spans, static_cast<uint16_t>(y));
    Put16(spans, 5);
    Put16(spans, 9);  // inclusive
  }
  const struct {
    const char* name;
    Bytes clip;
    Probe inside, outside;
  } cases[] = {
      {"rectangle", ClipRect(5, 10, 10, 20), {9, 19, kRed}, {10, 19, kWhite}},
      {"path", Path(5 | 8, {{0, 0}, {40, 0}, {0, 40}}), {5, 5, kRed}, {30, 30, kWhite}},
      {"spans", Cmd(19, 0, 10, spans, true), {9, 19, kRed}, {10, 15, kWhite}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Draw(Job(Cat({c.clip, Colour(kRed), Fill(0, 0, 64, 48)})));
    ASSERT_TRUE(drawn);
    EXPECT_PIXELS(c.inside, c.outside);
  }
}

TEST_F(Render, RasterOperationsWorkBitByBit) {
  const struct {
    uint8_t rop;
    uint32_t page, brush, want;
  } cases[] = {
      {0x66, kRed, kWhite, 0x00FFFF},     // source xor page
      {0x55, kRed, kBlack, 0x00FFFF},     // page inverted, whatever the brush
      {0x88, 0xFFFF00, 0x00FFFF, kGreen},  // and
      {0xEE, kRed, kBlue, 0xFF00FF},      // or
      {0xAA, kRed, kBlue, kRed},          // the page stays
      {0x00, kRed, kBlue, kBlack},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rop);
    Draw(Job(Cat({Colour(c.page), Fill(0, 0, 64, 48), Rop(c.rop), Colour(c.brush), Fill(10, 10, 20, 20)})));
    ASSERT_TRUE(drawn);
    EXPECT_PIXELS({15, 15, c.want}, {25, 25, c.page});
  }
}

TEST_F(Render, PatternBrushesPaintTheirZeroBitsOnlyWhenOpaque) {
  // A 16 x 16 pattern: the left half ones.
  Bytes pattern;
  for (int row = 0; row < 16; ++row) pattern.insert(pattern.end(), {0xFF, 0x00});
  Bytes brush = {64, 0x80, 16, 1};
  Put16(brush, static_cast<uint16_t>(pattern.size()));
  brush = Cat({brush, pattern});
  while (brush.size() % 4) brush.push_back(0);
  for (uint8_t mode : {1, 2}) {
    SCOPED_TRACE(mode);
    Draw(Job(Cat({Colour(kGreen), Fill(0, 0, 64, 48), brush, Mix(mode), Colour(kRed, kBlue), Fill(0, 0, 32, 32)})));
    ASSERT_TRUE(drawn);
    EXPECT_PIXELS({3, 3, kRed}, {19, 19, kRed}, {11, 3, mode == 2 ? kBlue : kGreen}, {40, 40, kGreen});
  }
}

TEST_F(Render, ImagesOfEveryFormatShowTheirPixels) {
  const Bytes pal2 = {0xFF, 0, 0, 0, 0, 0xFF};  // red, blue
  Bytes pal16(48, 0), pal256(768, 0);
  pal16[3 * 5 + 1] = 0xFF;                     // entry 5 green
  pal256[3 * 200] = 0xFF;                      // entry 200 red
  const struct {
    const char* name;
    Bytes image;
    Probe a, b;
  } cases[] = {
      // 2 x 1 pixels of 24 bits (blue, green, red) enlarged to 8 x 4.
      {"24-bit", Image(0x24, 2, 1, {10, 10, 8, 4}, {}, {0, 0, 0xFF, 0xFF, 0, 0, 0, 0}), {11, 11, kRed}, {17, 13, kBlue}},
      {"1-bit with palette", Image(0, 2, 1, {10, 10, 2, 1}, pal2, {0x40, 0, 0, 0}), {10, 10, kRed}, {11, 10, kBlue}},
      {"1-bit without palette", Image(0x20, 2, 1, {10, 10, 2, 1}, {}, {0x40, 0, 0, 0}), {10, 10, kBlack}, {11, 10, kWhite}},
      {"4-bit", Image(1, 2, 1, {10, 10, 2, 1}, pal16, {0x05, 0, 0, 0}), {10, 10, kBlack}, {11, 10, kGreen}},
      {"8-bit", Image(2, 1, 1, {10, 10, 1, 1}, pal256, {200, 0, 0, 0}), {10, 10, kRed}, {11, 10, kWhite}},
      {"8-bit grey", Image(0x32, 2, 1, {10, 10, 2, 1}, {}, {0x80, 0x00, 0, 0}), {10, 10, 0x808080}, {11, 10, kBlack}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Draw(Job(c.image));
    ASSERT_TRUE(drawn);
    ASSERT_FALSE(stream.damage.found) << stream.damage.what;
    EXPECT_EQ(info.skipped, 0u);
    EXPECT_PIXELS(c.a, c.b, {30, 30, kWhite});
  }
}

// Bands of a raster page scaled down: where two meet, no pixel is left half
// covered.
TEST_F(Render, BandsMeetWithoutASeamWhenScaled) {
  Bytes row = {0, 0, 0xFF, 0, 0, 0xFF, 0, 0};  // two red pixels, padded
  Draw(Job(Cat({Image(0x24, 2, 1, {0, 0, 64, 51}, {}, row), Image(0x24, 2, 1, {0, 51, 64, 49}, {}, row)}), 64, 100),
       30);
  ASSERT_TRUE(drawn);
  ASSERT_LT(info.scale, 1.0);
  for (uint32_t y = 0; y < info.pictureHeight; ++y) EXPECT_EQ(picture.Pixel(5, y), kRed) << "row " << y;
}

TEST_F(Render, TextInksItsBoxOnly) {
  // Level text from the top left of its line, and the same turned upwards.
  Draw(Job(Cat({Colour(kBlack), Font("DejaVu Sans", 20), Text(4, 4, u"HH", 14), Font("DejaVu Sans", 20, 90),
                Text(40, 44, u"HH", 14)})));
  ASSERT_TRUE(drawn);
  EXPECT_EQ(info.skipped, 0u);
  EXPECT_GT(Ink(4, 4, 34, 24), 40);
  EXPECT_GT(Ink(40, 14, 60, 44), 40);
  EXPECT_EQ(Ink(0, 0, 64, 48), Ink(4, 4, 34, 24) + Ink(40, 14, 60, 44));
  EXPECT_EQ(Ink(4, 4, 34, 7), 0);  // the ascent's top is above the capitals
}

TEST_F(Render, OutlineCharactersFillTheirCell) {
  Bytes body = Ints({20, 10, 30, 20, 20, 10});
  Put16(body, 'A');
  Put16(body, 0);
  const Bytes square = Ints({3, 0, 0, 0, 160, 0, 0, 160, 160, 0, 0, 160});  // 10 x 10 from the cell's corner
  Draw(Job(Cat({Colour(kBlue), Cmd(81, 0, 1, Cat({body, square}), true)})));
  ASSERT_TRUE(drawn);
  EXPECT_PIXELS({20, 10, kBlue}, {29, 19, kBlue}, {30, 19, kWhite}, {19, 10, kWhite});
}

// Downloaded glyphs draw from the bitmaps the page sent: defined ones (raw
// or encoded) where a run places them, placed ones at their bitmap's corner
// and again where a later command names them held, each under the font
// selection it was sent with; an uncached glyph is not kept.
TEST_F(Render, DownloadedGlyphsDrawFromTheirBitmaps) {
  const Bytes solid(8, 0xFF);                  // 8 x 8, all ink
  const Bytes topHalf = {0x82, 0xFF};          // 4 rows of ink, encoded; the zero rows left out
  Draw(Job(Cat({Colour(kBlue), FontEx("F1"), GlyphData(8, 'A', 8, 8, solid, 0), GlyphData(8, 'B', 8, 8, topHalf, 2),
                Positions(8, 4, 4, {{0, 0, 'A'}, {10, 0, 'B'}, {10, 0, 'A'}}),
                Placed(83, 8, 'C', 4, 20, 30, 40, solid), Placed(83, 0x48, 'C', 20, 20, 0, 0, {}),
                Placed(87, 8, 'D', 36, 20, 0, 0, solid), Placed(83, 0x48, 'D', 50, 20, 0, 0, {}),
                FontEx("F2"), Positions(8, 40, 36, {{0, 0, 'A'}}), FontEx("F1"), Positions(8, 52, 36, {{0, 0, 'A'}})})));
  ASSERT_TRUE(drawn);
  ASSERT_FALSE(stream.damage.found) << stream.damage.what;
  EXPECT_EQ(info.skipped, 0u) << (info.notes.empty() ? "" : info.notes[0]);
  EXPECT_PIXELS({4, 4, kBlue}, {11, 11, kBlue}, {12, 4, kWhite},  // the run: A,
                {14, 4, kBlue}, {21, 7, kBlue}, {14, 8, kWhite},   // the top half of B,
                {24, 4, kBlue}, {31, 11, kBlue}, {32, 4, kWhite},  // A again
                {4, 20, kBlue}, {11, 27, kBlue}, {12, 20, kWhite}, {30, 40, kWhite},  // C at its bitmap's corner
                {20, 20, kBlue}, {27, 27, kBlue},                  // C held
                {36, 20, kBlue}, {50, 20, kWhite},                 // D sent uncached is not held
                {40, 36, kWhite},                                  // A of another font
                {52, 36, kBlue}, {59, 43, kBlue});                 // A of the first font again
  EXPECT_EQ(Ink(0, 0, 64, 48), 6 * 64 + 32);  // nothing else
}

TEST_F(Render, AbsurdSizesAreCappedAndSaidSo) {
  // A page of 2^31 - 1 dots each way, filled whole, with an image stretched
  // over it: the picture stays within the cap.
  Draw(Job(Cat({Colour(kRed), Fill(0, 0, 0x7FFFFFFF, 0x7FFFFFFF),
                Image(0x24, 1, 1, {0, 0, 0x7FFFFFFF, 0x7FFFFFFF}, {}, {0xFF, 0, 0, 0})}),
           0x7FFFFFFF, 0x7FFFFFFF),
       300);
  ASSERT_TRUE(drawn);
  EXPECT_EQ(info.pictureWidth, 300u);
  EXPECT_EQ(info.pictureHeight, 300u);
  EXPECT_LT(info.scale, 1e-6);
  EXPECT_PIXELS({0, 0, kBlue}, {299, 299, kBlue});
  render::Written w{info, "page-1.png", ""};
  EXPECT_NE(render::Describe(w).find("drawn at 300 x 300 pixels"), std::string::npos) << render::Describe(w);

  // A page without a size, and one without a page start: no picture, and why.
  for (const Bytes& page : {Job({}, 0, 48), Cat({Record(244, {}), Record(245, {97, 0, 0, 0})})}) {
    Draw(page);
    EXPECT_FALSE(drawn);
    ASSERT_FALSE(info.notes.empty());
  }
}

// Commands whose insides do not fit their length reach the renderer only when
// a caller skips the decoder's checks: each is passed over and named.
TEST_F(Render, CommandsThatDoNotFitAreSkipped) {
  const Bytes bad[] = {
      Image(0x24, 1000, 1000, {0, 0, 10, 10}, {}, {1, 2, 3, 4}),      // rows past the end
      // Rows of 2^33 bytes, 2^31 of them: 2^64 bytes, which a 64-bit product
      // would take for none at all.
      Image(0x24, 2863311530u, 2147483648u, {0, 0, 10, 10}, {}, {}),
      Cmd(18, 0, 1, Cat({Ints({0, 0, 0, 0, 0}), Ints({50, 0, 0})}), true),  // 50 segments promised
      Cmd(82, 0, 128, Cat({Ints({0, 0, 0, 0, 0, 0}), {200, 0, 0, 0}}), true),  // 200 characters promised
      Cmd(84, 0, 8, Ints({100, 8, 8, 0, 0}), true),                               // 100 bytes of glyph promised
      Cmd(85, 0, 8, Cat({Ints({0, 0, 0, 0, 0, 0}), {200, 0, 0, 0}}), true),     // 200 glyphs promised
  };
  for (const Bytes& cmd : bad) {
    // The decoder refuses each of them.
    const Bytes job = Job(cmd);
    EXPECT_TRUE(decode::Decode(job.data(), job.size(), {}).damage.found);
    decode::Page page{1, Cat({PageStart(64, 48), cmd}), {{0, 16}}, {}, true};
    page.commands.push_back({0, 0, 96, 16, ""});
    page.commands.push_back({16, 16, cmd[0], static_cast<uint32_t>(cmd.size()), ""});
    ASSERT_TRUE(render::RenderPage(page, {}, &picture, &info));
    EXPECT_EQ(info.skipped, 1u);
    ASSERT_EQ(info.notes.size(), 1u);
    EXPECT_EQ(Ink(0, 0, 64, 48), 0);
  }
}

TEST_F(Render, ACutStreamIsDrawnUpToTheCut) {
  Bytes job = Job(Cat({Colour(kRed), Fill(0, 0, 10, 10), Colour(kBlue), Fill(20, 20, 30, 30)}));
  job.resize(job.size() - 30);  // into the second fill; the record now runs past the end
  stream = decode::Decode(job.data(), job.size(), {});
  EXPECT_TRUE(stream.damage.found);
  // The record cut short holds the page: the decoder reads no page from it.
  EXPECT_TRUE(stream.pages.empty());

  // A page whose commands stop inside a command: drawn up to it.
  const Bytes commands = Cat({PageStart(64, 48), Colour(kRed), Fill(0, 0, 10, 10), Colour(kBlue), Fill(20, 20, 30, 30)});
  const Bytes cut = Cat({Record(244, {}), Record(245, Bytes(commands.begin(), commands.end() - 8))});
  Draw(cut);
  EXPECT_TRUE(stream.damage.found);
  ASSERT_TRUE(drawn);
  EXPECT_PIXELS({5, 5, kRed}, {25, 25, kWhite});
}

TEST_F(Render, FolderGetsOnePictureAPage) {
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "render-folder";
  std::filesystem::remove_all(dir);
  const Bytes two = Cat({Job(Cat({Colour(kRed), Fill(0, 0, 8, 8)})), Record(244, {}), Record(245, {97, 0, 0, 0})});
  stream = decode::Decode(two.data(), two.size(), {});
  std::vector<render::Written> written;
  std::string error;
  ASSERT_TRUE(render::RenderToFolder(stream, dir.string(), {}, &written, &error)) << error;
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[0].file, (dir / "page-1.png").string());
  std::ifstream png(written[0].file, std::ios::binary);
  char sig[4] = {};
  png.read(sig, 4);
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
  EXPECT_TRUE(written[1].file.empty());
  EXPECT_NE(render::Describe(written[1]).find("no picture: no page start"), std::string::npos);

  // A folder that cannot be made: a file stands in its place.
  const std::filesystem::path blocked = dir / "page-1.png" / "sub";
  written.clear();
  EXPECT_FALSE(render::RenderToFolder(stream, blocked.string(), {}, &written, &error));
  EXPECT_NE(error.find("cannot make the folder"), std::string::npos);
  std::filesystem::remove_all(dir);
}

// Pictures that together pass the byte limit are all removed again, and the
// folder the call made with them; a folder that was there stays.
TEST_F(Render, PicturesPastTheByteLimitAreNotKept) {
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "render-limit";
  std::filesystem::remove_all(dir);
  const Bytes page = Job(Cat({Colour(kRed), Fill(0, 0, 8, 8)}));
  const Bytes three = Cat({page, page, page});
  stream = decode::Decode(three.data(), three.size(), {});
  ASSERT_EQ(stream.pages.size(), 3u);
  std::vector<render::Written> written;
  std::string error;
  ASSERT_TRUE(render::RenderToFolder(stream, dir.string(), {}, &written, &error)) << error;
  ASSERT_EQ(written.size(), 3u);
  const uint64_t one = std::filesystem::file_size(written[0].file);
  std::filesystem::remove_all(dir);

  for (const bool existed : {false, true}) {
    if (existed) std::filesystem::create_directories(dir);
    render::Options options;
    options.maxBytes = 2 * one;  // the third picture passes it
    written.clear();
    EXPECT_FALSE(render::RenderToFolder(stream, dir.string(), options, &written, &error));
    EXPECT_NE(error.find("output limit of " + std::to_string(2 * one) + " bytes at page 3 of 3"), std::string::npos)
        << error;
    EXPECT_TRUE(written.empty());
    EXPECT_EQ(std::filesystem::exists(dir), existed);
    if (existed) {
      EXPECT_TRUE(std::filesystem::is_empty(dir));
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace voxt::test
