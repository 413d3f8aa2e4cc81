// Image commands: the layout with and without a palette, grey conversion, row
// pieces, the whole and by-row forms, band copies, images from engine
// surfaces, and a command that cannot be finished.
#include "../platform/engine/engine-fixture.h"
#include "job-fixture.h"
#include "platform/heap.h"

namespace voxt::test {
namespace {

// Each test calls one of the image writers (CmdImage, CmdImageByRow, CmdBandCopy or
// CmdImageFromSurface) on the fixture's pdev and compares the bytes that come out with values
// worked out by hand. Values and Pixels build the input, while CommandBytes, Flushed and Sent hand
// back what was written, either raw or decoded. The tests share pdev, out and captured through the
// fixture, so a test with several cases empties captured before each one. Injected allocation
// failures are global switches and have to be set back to -1 before the output is flushed and
// decoded.
class Images : public JobTest {
 protected:
  void SetUp() override {
    JobTest::SetUp();
    PlainImages();
  }
  // A bitmap of rows x rowBytes bytes whose byte i is (i * 13 + seed).
  static std::vector<uint8_t> Pixels(size_t rows, size_t rowBytes, uint8_t seed = 1) {
    // 13 is odd, so the pattern repeats only after 256 bytes. Rows of 8 bytes start 104 apart in
    // value, and a swapped or shifted row therefore shows up in the comparison.
    std::vector<uint8_t> v(rows * rowBytes);
    for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<uint8_t>(i * 13 + seed);
    return v;
  }
  // The 24-bit pixel at offset i (blue byte first) as a blue-low value.
  static ULONG Pixel24(const std::vector<uint8_t>& b, size_t i) {
    // at() throws past the end, so a command that is too short fails the test instead of reading
    // foreign memory.
    return b.at(i) | (ULONG{b.at(i + 1)} << 8) | (ULONG{b.at(i + 2)} << 16);
  }
  static int32_t S32At(const std::vector<uint8_t>& b, size_t i) {
    // The bytes are widened to unsigned before shifting, so a top byte of 0x80 or more never
    // shifts into an int's sign bit. FF FF FF FF reads back as -1.
    return static_cast<int32_t>(b.at(i) | (uint32_t{b.at(i + 1)} << 8) | (uint32_t{b.at(i + 2)} << 16) |
                                (uint32_t{b.at(i + 3)} << 24));
  }
  static ImageValues Values(const std::vector<uint8_t>& px, uint32_t width, uint32_t rows, uint32_t format,
                            const uint8_t* palette = nullptr) {
    // scan0 and palette only point at the caller's data, so both must outlive the command call. No
    // row length is given: px has to hold rows padded to 4 bytes for the width and format. The
    // destination has the source's size, and the unequal srcX and srcY make an exchange of the two
    // visible.
    ImageValues v{};
    v.x = 100;
    v.y = 200;
    v.width = static_cast<int32_t>(width);
    v.height = static_cast<int32_t>(rows);
    v.srcX = 3;
    v.srcY = 4;
    v.srcWidth = width;
    v.rows = rows;
    v.format = format;
    v.scan0 = px.data();
    v.palette = palette;
    return v;
  }
};

TEST_F(Images, OneBitImageWithTwoColourPalette) {
  const uint8_t palette[6] = {0, 0, 0, 0xFF, 0xFF, 0xFF};
  const auto px = Pixels(3, 8);  // 40 pixels a row: 8 bytes
  ASSERT_TRUE(CmdImage(pdev, Values(px, 40, 3, 0, palette)));
  const std::vector<uint8_t> b = CommandBytes();
  // 56 bytes of head, 6 of palette and 24 of rows make 86, which two zero bytes round up to 88, a
  // multiple of 4.
  ASSERT_EQ(b.size(), 64u + 3 * 8);
  EXPECT_EQ(b[0], 32);
  EXPECT_EQ(b[2], 0);  // format code 0 with a palette
  EXPECT_EQ(b[4], 64 + 24);
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 56, b.begin() + 62), std::vector<uint8_t>(palette, palette + 6));
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 62, b.end() - 2), px);  // rows from offset 62
  EXPECT_EQ(b[b.size() - 2], 0);
  EXPECT_EQ(b[b.size() - 1], 0);
  decode::Stream s = decode::Decode(captured.bytes.data(), captured.bytes.size(), {});
  EXPECT_FALSE(s.damage.found) << s.damage.what;
  EXPECT_EQ(s.pages.at(0).commands.at(0).text,
            "format 0x00 (1 bits) dest (100,200)-(140,203) src 3,4 40x3 at 100,200 size 40x3 palette #000000 #FFFFFF "
            "rows of 8 bytes");
}

TEST_F(Images, GreyConversionOfColourData) {
  struct Case {
    const char* what;
    uint32_t machineColour, dmColor, format;
    bool grey;
  };
  // Grey needs a monochrome machine (0) or a black-and-white job (1), and a format of exactly 4.
  // The last case meets both colour conditions, yet 0x804 keeps its 24 bits.
  const Case cases[] = {{"monochrome machine", 0, 2, 4, true},
                        {"black-and-white job", 1, 1, 4, true},
                        {"colour job", 1, 2, 4, false},
                        {"not exactly 4", 0, 1, 0x804, false}};
  const uint8_t row[8] = {10, 20, 30, 255, 255, 255, 0, 0};  // two pixels b, g, r, padded
  const std::vector<uint8_t> px(row, row + 8);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this the sizes checked below could count the previous case's command too.
    captured = {};
    pdev->machineColourType = c.machineColour;
    pdev->colour = c.dmColor;
    ASSERT_TRUE(CmdImage(pdev, Values(px, 2, 1, c.format)));
    const std::vector<uint8_t> b = CommandBytes();
    if (c.grey) {
      // Two grey pixels take 2 bytes, padded to a 4-byte row; as colour they take 6, padded to 8.
      ASSERT_EQ(b.size(), 56u + 4);
      EXPECT_EQ(b[2], 0x32);
      // 9180 + 12020 + 1170 = 22370, and shifted right by 10 that is 21. The weights add up to
      // 1024, so white stays exactly 255.
      EXPECT_EQ(b[56], (30 * 306 + 20 * 601 + 10 * 117) >> 10);
      EXPECT_EQ(b[57], 255);
      EXPECT_EQ(b[58], 0);
    } else {
      ASSERT_EQ(b.size(), 56u + 8);
      EXPECT_EQ(b[2], 0x24);
      // Byte 3 carries the format's second byte: 8 for 0x804, 0 for 4.
      EXPECT_EQ(b[3], c.format >> 8);
    }
  }
}

TEST_F(Images, LargeImageGoesInRowPiecesAndReadsBackWhole) {
  pdev->rasterBanding = 1;
  // The width is 87382 pixels, or 262146 bytes, padded to 262148: 4 bytes more than 256 KiB.
  const uint32_t width = 0x40000 / 3 + 1;  // 24-bit rows just over 256 KiB: three rows a piece
  const uint32_t rowBytes = (width * 24 + 31) / 32 * 4;
  const auto px = Pixels(10, rowBytes);
  ASSERT_TRUE(CmdImage(pdev, Values(px, width, 10, 4)));
  const std::vector<uint8_t> b = CommandBytes();
  // The pieces add no bytes of their own to the command, so the rows must join up without gaps
  // after the single head.
  ASSERT_EQ(b.size(), 56u + px.size());
  EXPECT_EQ(b[3], 4);  // raster bands
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 56, b.end()), px);
  decode::Stream s = decode::Decode(captured.bytes.data(), captured.bytes.size(), {});
  EXPECT_FALSE(s.damage.found) << s.damage.what;
  EXPECT_EQ(s.pages.at(0).commands.size(), 1u);
  EXPECT_GE(s.records.size(), 4u);  // the head and three row pieces, each its own block
}

TEST_F(Images, BottomUpSourceIsSentTopRowFirst) {
  const auto px = Pixels(3, 4);
  ImageValues v = Values(px, 4, 3, 2);  // 8 bits, no palette
  // Rows lie at offsets 0, 4 and 8. With bottomUp set, scan0 names the top row at 8 and the writer
  // steps back through memory from there, sending 8, 4, 0.
  v.scan0 = px.data() + 8;              // the top row is the last in memory
  v.bottomUp = true;
  ASSERT_TRUE(CmdImageByRow(pdev, v));
  const std::vector<uint8_t> b = CommandBytes();
  ASSERT_EQ(b.size(), 56u + 12);
  EXPECT_EQ(b[2], 0x22);
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 56, b.begin() + 60), std::vector<uint8_t>(px.begin() + 8, px.end()));
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 64, b.end()), std::vector<uint8_t>(px.begin(), px.begin() + 4));
}

TEST_F(Images, WholeCommandInOneReservation) {
  // This print method makes CmdImage reserve head, palette and rows together instead of in pieces.
  pdev->printMethod = 5;
  const uint8_t palette[48] = {};
  const auto px = Pixels(40000, 4);  // more rows than one block holds
  ASSERT_TRUE(CmdImage(pdev, Values(px, 8, 40000, 1, palette)));
  // Eight 4-bit pixels make a 4-byte row, so 40000 rows are 160000 bytes. The 48-byte palette
  // already ends on a multiple of 4 and needs no padding.
  EXPECT_EQ(out->commands->current->position - out->commands->current->Data(), 56 + 48 + 160000);
  // The first block's position never moved, so no part of the command, not even its head, was
  // split off into it.
  EXPECT_EQ(out->commands->first.head.position, out->commands->first.data);
}

TEST_F(Images, RowLengthZeroEmitsNothing) {
  const auto px = Pixels(1, 4);
  // Width 0 gives a row length of 0 although the pixel pointer is valid. Both forms must return
  // null before reserving even the head.
  EXPECT_EQ(CmdImage(pdev, Values(px, 0, 1, 4)), nullptr);
  EXPECT_EQ(CmdImageByRow(pdev, Values(px, 0, 1, 4)), nullptr);
  EXPECT_EQ(PcbUsed(out), 0u);
}

TEST_F(Images, FailedPieceTakesTheCommandOutAndTheFallbackFollows) {
  ASSERT_TRUE(CmdRop(out, 0xCC));
  const uint32_t width = 0x40000 / 3 + 1;
  const uint32_t rowBytes = (width * 24 + 31) / 32 * 4;
  const auto px = Pixels(10, rowBytes);
  VxHeapFailAfter(1);  // the first row piece's block is had, the second is not
  EXPECT_EQ(CmdImage(pdev, Values(px, width, 10, 4)), nullptr);
  VxHeapFailAfter(-1);
  // Only the 4 bytes of the raster operation remain: the head and the first row piece were taken
  // back. A head left behind would announce rows that never come, and the fallback's command would
  // be read as its pixels.
  EXPECT_EQ(PcbUsed(out), 4u);
  ASSERT_TRUE(CmdImageByRow(pdev, Values(px, width, 10, 4)));
  decode::Stream s = Flushed();
  ASSERT_FALSE(s.damage.found) << s.damage.what;
  ASSERT_EQ(s.pages.at(0).commands.size(), 2u);
  EXPECT_EQ(s.pages[0].commands[1].length, 56 + 10 * rowBytes);
}

TEST_F(Images, FailureAfterAFlushCompletesTheCommandWithZeros) {
  // More than 1 MiB pending, so the second row piece flushes the first out
  // and then finds no memory.
  for (int i = 0; i < 130; ++i) ASSERT_TRUE(CmdImage(pdev, Values(Pixels(1, 8192), 2048, 1, 2)));
  // Each small image is 56 + 2048 bytes, so 130 of them hold 273520. The large image's head and
  // first piece of three rows add 56 + 786444, giving 1060020, just past 1 MiB (1048576). The
  // small images are what push it over.
  const uint32_t width = 0x40000 / 3 + 1;
  const uint32_t rowBytes = (width * 24 + 31) / 32 * 4;
  const auto px = Pixels(10, rowBytes);
  VxHeapFailAfter(1);
  EXPECT_EQ(CmdImage(pdev, Values(px, width, 10, 4)), nullptr);
  VxHeapFailAfter(-1);
  // Bytes have already left, so the head can no longer be withdrawn as in the test above. The rest
  // of the announced length has to be filled for the stream to stay readable.
  ASSERT_FALSE(captured.bytes.empty());
  decode::Stream s = Flushed();
  ASSERT_FALSE(s.damage.found) << s.damage.what;
  const auto& c = s.pages.at(0).commands;
  ASSERT_EQ(c.size(), 131u);
  // The command has its full length even though CmdImage returned null, so a null result does not
  // mean that nothing was sent.
  EXPECT_EQ(c.back().length, 56 + 10 * rowBytes);
}

TEST_F(Images, BandCopyOfARectangle) {
  // A 5 x 4 band, bottom-up, 24 bits; pixel (x, y) holds x + 16 * y.
  Bitmap band(5, 4, BMF_24BPP, false);
  ASSERT_TRUE(band.so());
  // The multiplier is at most 53, and 3 x 53 = 159 fits a byte, so the channels never carry into
  // each other. Pixel (1, 1) has multiplier 18 and holds 0x122436.
  for (LONG y = 0; y < 4; ++y)
    for (LONG x = 0; x < 5; ++x) band.Set(x, y, 0x10203 * (x + 16 * y + 1));
  ASSERT_TRUE(CmdBandCopy(pdev, band.so(), POINTL{1, 1}, RECTL{50, 60, 53, 62}));
  const std::vector<uint8_t> b = CommandBytes();
  ASSERT_EQ(b.size(), 56u + 2 * 12);
  EXPECT_EQ(b[2], 0x24);
  for (uint32_t r = 0; r < 2; ++r) {
    // Get counts y from the top whatever the memory order, so this also checks that the bottom-up
    // band is sent top row first.
    for (uint32_t x = 0; x < 3; ++x) EXPECT_EQ(Pixel24(b, 56 + r * 12 + x * 3), band.Get(1 + x, 1 + r));
    // Three pixels fill 9 of the 12 bytes. In the band the next 3 bytes are pixel 4, so copying
    // whole padded rows would leak its colour into the padding.
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 65 + r * 12, b.begin() + 68 + r * 12), std::vector<uint8_t>(3, 0));
  }

  // A black-and-white raster job: grey rows and the raster mark, as every
  // other band of the page has them.
  pdev->colour = 1;
  pdev->rasterBanding = 1;
  captured = {};
  ASSERT_TRUE(CmdBandCopy(pdev, band.so(), POINTL{1, 1}, RECTL{50, 60, 53, 62}));
  const std::vector<uint8_t> g = CommandBytes();
  ASSERT_EQ(g.size(), 56u + 2 * 4);
  EXPECT_EQ(g[2], 0x32);
  EXPECT_EQ(g[3], 4);
  for (uint32_t r = 0; r < 2; ++r) {
    for (uint32_t x = 0; x < 3; ++x) {
      const ULONG c = band.Get(1 + x, 1 + r);
      // For pixel (1, 1), red 18, green 36 and blue 54 give 5508 + 21636 + 6318 = 33462, and the
      // grey byte is 32.
      EXPECT_EQ(g[56 + r * 4 + x], ((c >> 16 & 0xFF) * 306 + (c >> 8 & 0xFF) * 601 + (c & 0xFF) * 117) >> 10);
    }
    EXPECT_EQ(g[56 + r * 4 + 3], 0);
  }
  PlainImages();

  // Columns 3 to 5 are asked of a band whose last column is 4; the copy is refused, not clipped.
  EXPECT_EQ(CmdBandCopy(pdev, band.so(), POINTL{3, 0}, RECTL{0, 0, 3, 1}), nullptr);  // leaves the band
  Bitmap wide(5, 4, BMF_32BPP);
  EXPECT_EQ(CmdBandCopy(pdev, wide.so(), POINTL{0, 0}, RECTL{0, 0, 1, 1}), nullptr);
}

// Images taken from engine surfaces: each format's layout, the palette of an
// 8-bit source, the 32-bit source through the engine's stretch and its halving,
// mirrored destinations, and what emits nothing.
class SurfaceImages : public Images {
 protected:
  // A failed ASSERT leaves a test before its own reset, so the switch is cleared here ahead of the
  // shared teardown.
  void TearDown() override {
    VxEngFailAfter(-1);
    Images::TearDown();
  }
  // Pixel (x, y) of a w x h bitmap holds a value made of x and y.
  static void Paint(Bitmap& b) {
    // Red holds the column + 1 and green the row + 1, so a sent pixel tells where it came from. An
    // 8-bit source stores the index x + 16 * y instead, distinct for widths up to 16.
    for (LONG y = 0; y < b.so()->sizlBitmap.cy; ++y)
      for (LONG x = 0; x < b.so()->sizlBitmap.cx; ++x)
        b.Set(x, y, b.bpp() == 8 ? static_cast<ULONG>(x + 16 * y) : 0x010000 * (x + 1) + 0x0100 * (y + 1) + 0x40);
  }
  // The only command, decoded with its bytes.
  std::vector<uint8_t> Sent(std::string* text = nullptr) {
    decode::Stream s = Flushed();
    EXPECT_FALSE(s.damage.found) << s.damage.what;
    // ASSERT macros cannot be used in a function that returns a value. The failure is recorded and
    // an empty vector returned, which the caller's size check then stops on.
    if (s.pages.size() != 1 || s.pages[0].commands.size() != 1) {
      ADD_FAILURE() << "expected one command";
      return {};
    }
    if (text) *text = s.pages[0].commands[0].text;
    return s.pages[0].bytes;
  }
};

TEST_F(SurfaceImages, TwentyFourBitsGoAsTheyStandForThePrinterToScale) {
  Bitmap src(6, 5, BMF_24BPP, false);
  Paint(src);
  // The source rectangle is 3 x 2 and the target 12 x 8. The rows are cut to the rectangle, which
  // is why the command names source 0,0 and not 1,2, and the enlargement is left to the two sizes
  // in the head.
  ASSERT_TRUE(CmdImageFromSurface(pdev, src.so(), RECTL{1, 2, 4, 4}, RECTL{100, 200, 112, 208}, nullptr, nullptr,
                                  nullptr, false));
  std::string text;
  const std::vector<uint8_t> b = Sent(&text);
  EXPECT_EQ(text, "format 0x24 (24 bits, no palette) dest (100,200)-(112,208) src 0,0 3x2 at 100,200 size 12x8 rows "
                  "of 12 bytes");
  ASSERT_EQ(b.size(), 56u + 2 * 12);
  for (uint32_t r = 0; r < 2; ++r)
    for (uint32_t x = 0; x < 3; ++x) EXPECT_EQ(Pixel24(b, 56 + r * 12 + x * 3), src.Get(1 + x, 2 + r));
}

TEST_F(SurfaceImages, EightBitsCarryTheTranslationAsPalette) {
  Bitmap src(3, 2, BMF_8BPP);
  Paint(src);
  std::vector<ULONG> colours(256);
  for (ULONG i = 0; i < 256; ++i) colours[i] = 0x030201 * i;
  PaletteHolder pal{EngCreatePalette(PAL_INDEXED, 256, colours.data(), 0, 0, 0)};
  XlateHolder xlate{VxEngCreateXlate(pal.p, nullptr)};
  ASSERT_TRUE(xlate.x);
  const RECTL all{0, 0, 3, 2}, dest{10, 10, 13, 12};
  ASSERT_TRUE(CmdImageFromSurface(pdev, src.so(), all, dest, xlate.x, nullptr, nullptr, false));
  std::vector<uint8_t> b = Sent();
  // 256 entries of 3 bytes make 768, so the rows start at 56 + 768 = 824. Each row is 3 indices
  // and one zero byte.
  ASSERT_EQ(b.size(), 56u + 768 + 2 * 4);
  EXPECT_EQ(b[2], 2);
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 56 + 3 * 17, b.begin() + 56 + 3 * 18),
            (std::vector<uint8_t>{17, 34, 51}));  // blue byte first, like the pixels
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 824, b.end()), (std::vector<uint8_t>{0, 1, 2, 0, 16, 17, 18, 0}));

  // Either condition alone drops the palette: the grey ramp flag does so even with a translation
  // given. The format code then changes from 2 to 0x22.
  struct Case {
    const char* what;
    XLATEOBJ* xlate;
    bool greyRamp;
  } cases[] = {{"grey ramp", xlate.x, true}, {"no translation", nullptr, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    captured = {};
    ASSERT_TRUE(CmdImageFromSurface(pdev, src.so(), all, dest, c.xlate, nullptr, nullptr, c.greyRamp));
    b = Sent();
    ASSERT_EQ(b.size(), 56u + 2 * 4);
    EXPECT_EQ(b[2], 0x22);
  }
}

TEST_F(SurfaceImages, ThirtyTwoBitsAreStretchedToTwentyFourAndHalvedWhenSmaller) {
  Bitmap src(8, 6, BMF_32BPP);
  Paint(src);
  // Only a target smaller in both directions is halved. 7 x 5 against 8 x 6 is enough, and the
  // image sent is then 4 x 3, not the target's size.
  struct Case {
    const char* what;
    RECTL dest;
    bool halved;
  } cases[] = {{"enlarged", {0, 0, 16, 12}, false},
               {"smaller one way only", {0, 0, 4, 12}, false},
               {"smaller both ways", {0, 0, 7, 5}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    captured = {};
    ASSERT_TRUE(CmdImageFromSurface(pdev, src.so(), RECTL{0, 0, 8, 6}, c.dest, nullptr, nullptr, nullptr, false));
    const std::vector<uint8_t> b = Sent();
    const uint32_t w = c.halved ? 4 : 8, h = c.halved ? 3 : 6, row = (w * 3 + 3) & ~3u;
    ASSERT_EQ(b.size(), 56 + h * row);
    // Byte 1 is 2 on a halved image and 0 otherwise.
    EXPECT_EQ(b[1], c.halved ? 2 : 0);
    EXPECT_EQ(b[2], 0x24);
    EXPECT_EQ(b[32], w);
    EXPECT_EQ(b[36], h);
    // Every second pixel of every second row when halved: green holds the
    // source row + 1, red the column + 1.
    const uint32_t step = c.halved ? 2 : 1;
    // Sent row 1 of a halved image must show green 3, from source row 2. Red is compared between
    // neighbours, so each step to the right must skip one source column.
    for (uint32_t y = 0; y < h; ++y) {
      EXPECT_EQ(Pixel24(b, 56 + y * row) >> 8 & 0xFF, y * step + 1);
      for (uint32_t x = 1; x < w; ++x)
        EXPECT_EQ((Pixel24(b, 56 + y * row + x * 3) >> 16) - (Pixel24(b, 56 + y * row + (x - 1) * 3) >> 16), step);
    }
  }
}

TEST_F(SurfaceImages, ThirtyTwoBitsPastTenMebibytesAreHalved) {
  Bitmap src(1900, 1900, BMF_32BPP);  // 10,830,000 bytes at 24 bits
  ASSERT_TRUE(src.so());
  // Source and target are equal in size, so only the byte count can cause the halving: 10830000 is
  // above 10485760.
  ASSERT_TRUE(CmdImageFromSurface(pdev, src.so(), RECTL{0, 0, 1900, 1900}, RECTL{0, 0, 1900, 1900}, nullptr,
                                  nullptr, nullptr, false));
  decode::Stream s = Flushed();
  ASSERT_FALSE(s.damage.found) << s.damage.what;
  ASSERT_EQ(s.pages.at(0).commands.size(), 1u);
  // 950 pixels take 2850 bytes, padded to 2852 a row.
  EXPECT_EQ(s.pages[0].commands[0].length, 56u + 950 * 2852);
  EXPECT_EQ(s.pages[0].bytes[1], 2);
}

TEST_F(SurfaceImages, MirroredDestinationMirrorsTheRows) {
  Bitmap src(3, 2, BMF_24BPP);
  Bitmap wide(3, 2, BMF_32BPP);
  Paint(src);
  Paint(wide);
  for (Bitmap* b : {&src, &wide}) {
    SCOPED_TRACE(b->bpp());
    captured = {};
    ASSERT_TRUE(CmdImageFromSurface(pdev, b->so(), RECTL{0, 0, 3, 2}, RECTL{30, 20, 0, 0}, nullptr, nullptr, nullptr,
                                    false));
    const std::vector<uint8_t> bytes = Sent();
    ASSERT_EQ(bytes.size(), 56u + 2 * 12);
    // The head holds the rectangle in order, left 0 and width 30, although it was passed running
    // from 30 to 0. The mirroring is done in the pixels alone.
    EXPECT_EQ(S32At(bytes, 8), 0);
    EXPECT_EQ(S32At(bytes, 48), 30);
    // Both axes are exchanged, so the first pixel sent is the source's (2, 1). The mask drops the
    // fourth byte of a 32-bit pixel, which the command does not carry.
    for (uint32_t r = 0; r < 2; ++r)
      for (uint32_t x = 0; x < 3; ++x)
        EXPECT_EQ(Pixel24(bytes, 56 + r * 12 + x * 3), b->Get(2 - static_cast<LONG>(x), 1 - static_cast<LONG>(r)) & 0xFFFFFF);
  }
}

TEST_F(SurfaceImages, NothingForOtherFormatsBadRectanglesOrAFailedRowBitmap) {
  Bitmap sixteen(4, 4, BMF_16BPP), wide(4, 4, BMF_32BPP), one(1, 1, BMF_32BPP);
  const RECTL all{0, 0, 4, 4}, dest{0, 0, 8, 8};
  EXPECT_EQ(CmdImageFromSurface(pdev, sixteen.so(), all, dest, nullptr, nullptr, nullptr, false), nullptr);
  // The rectangle ends at column 5 of a surface 4 wide; the next one has no width at all.
  EXPECT_EQ(CmdImageFromSurface(pdev, wide.so(), RECTL{1, 0, 5, 4}, dest, nullptr, nullptr, nullptr, false), nullptr);
  EXPECT_EQ(CmdImageFromSurface(pdev, wide.so(), RECTL{2, 0, 2, 4}, dest, nullptr, nullptr, nullptr, false), nullptr);
  // Halved to nothing: a 1 x 1 source shown smaller.
  EXPECT_EQ(CmdImageFromSurface(pdev, one.so(), RECTL{0, 0, 1, 1}, RECTL{0, 0, 0, 0}, nullptr, nullptr, nullptr, false),
            nullptr);
  // Source and target are valid here, so the null result comes from the very first engine
  // allocation failing.
  VxEngFailAfter(0);
  EXPECT_EQ(CmdImageFromSurface(pdev, wide.so(), all, dest, nullptr, nullptr, nullptr, false), nullptr);
  VxEngFailAfter(-1);
  EXPECT_EQ(PcbUsed(out), 0u);
  // The three are the bitmaps declared at the top of this test.
  EXPECT_EQ(VxEngSurfaceCount(), 3u);  // the row bitmap went again
}

}  // namespace
}  // namespace voxt::test
