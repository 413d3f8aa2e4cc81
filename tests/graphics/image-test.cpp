// Image commands: the layout with and without a palette, grey conversion, row
// pieces, the whole and by-row forms, band copies, and a command that cannot
// be finished.
#include "job-fixture.h"
#include "platform/heap.h"

namespace voxt::test {
namespace {

class Images : public JobTest {
 protected:
  void SetUp() override {
    JobTest::SetUp();
    pdev->machineColourType = 1;
    pdev->colour = 2;
    pdev->printMethod = 0;
    pdev->apiUse = pdev->devmodeCondition = 0;
    pdev->rasterBanding = 0;
  }
  // A bitmap of rows x rowBytes bytes whose byte i is (i * 13 + seed).
  static std::vector<uint8_t> Pixels(size_t rows, size_t rowBytes, uint8_t seed = 1) {
    std::vector<uint8_t> v(rows * rowBytes);
    for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<uint8_t>(i * 13 + seed);
    return v;
  }
  static ImageValues Values(const std::vector<uint8_t>& px, uint32_t width, uint32_t rows, uint32_t format,
                            const uint8_t* palette = nullptr) {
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
  const Case cases[] = {{"monochrome machine", 0, 2, 4, true},
                        {"black-and-white job", 1, 1, 4, true},
                        {"colour job", 1, 2, 4, false},
                        {"not exactly 4", 0, 1, 0x804, false}};
  const uint8_t row[8] = {10, 20, 30, 255, 255, 255, 0, 0};  // two pixels b, g, r, padded
  const std::vector<uint8_t> px(row, row + 8);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    captured = {};
    pdev->machineColourType = c.machineColour;
    pdev->colour = c.dmColor;
    ASSERT_TRUE(CmdImage(pdev, Values(px, 2, 1, c.format)));
    const std::vector<uint8_t> b = CommandBytes();
    if (c.grey) {
      ASSERT_EQ(b.size(), 56u + 4);
      EXPECT_EQ(b[2], 0x32);
      EXPECT_EQ(b[56], (30 * 306 + 20 * 601 + 10 * 117) >> 10);
      EXPECT_EQ(b[57], 255);
      EXPECT_EQ(b[58], 0);
    } else {
      ASSERT_EQ(b.size(), 56u + 8);
      EXPECT_EQ(b[2], 0x24);
      EXPECT_EQ(b[3], c.format >> 8);
    }
  }
}

TEST_F(Images, LargeImageGoesInRowPiecesAndReadsBackWhole) {
  pdev->rasterBanding = 1;
  const uint32_t width = 0x40000 / 3 + 1;  // 24-bit rows just over 256 KiB: three rows a piece
  const uint32_t rowBytes = (width * 24 + 31) / 32 * 4;
  const auto px = Pixels(10, rowBytes);
  ASSERT_TRUE(CmdImage(pdev, Values(px, width, 10, 4)));
  const std::vector<uint8_t> b = CommandBytes();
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
  pdev->printMethod = 5;
  const uint8_t palette[48] = {};
  const auto px = Pixels(40000, 4);  // more rows than one block holds
  ASSERT_TRUE(CmdImage(pdev, Values(px, 8, 40000, 1, palette)));
  EXPECT_EQ(out->commands.current->position - out->commands.current->Data(), 56 + 48 + 160000);
  EXPECT_EQ(out->commands.first.head.position, out->commands.first.data);
}

TEST_F(Images, RowLengthZeroEmitsNothing) {
  const auto px = Pixels(1, 4);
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
  const uint32_t width = 0x40000 / 3 + 1;
  const uint32_t rowBytes = (width * 24 + 31) / 32 * 4;
  const auto px = Pixels(10, rowBytes);
  VxHeapFailAfter(1);
  EXPECT_EQ(CmdImage(pdev, Values(px, width, 10, 4)), nullptr);
  VxHeapFailAfter(-1);
  ASSERT_FALSE(captured.bytes.empty());
  decode::Stream s = Flushed();
  ASSERT_FALSE(s.damage.found) << s.damage.what;
  const auto& c = s.pages.at(0).commands;
  ASSERT_EQ(c.size(), 131u);
  EXPECT_EQ(c.back().length, 56 + 10 * rowBytes);
}

TEST_F(Images, BandCopyOfARectangle) {
  // A 5 x 4 band, bottom-up, 24 bits; rows of 16 bytes.
  const auto px = Pixels(4, 16);
  ImageSurface band{px.data() + 3 * 16, -16, BMF_24BPP, 5, 4};
  ASSERT_TRUE(CmdBandCopy(pdev, band, 1, 1, RECTL{50, 60, 53, 62}));
  const std::vector<uint8_t> b = CommandBytes();
  ASSERT_EQ(b.size(), 56u + 2 * 12);
  EXPECT_EQ(b[2], 0x24);
  const uint8_t* row1 = px.data() + 2 * 16 + 3;  // band row 1, pixel 1
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 56, b.begin() + 65), std::vector<uint8_t>(row1, row1 + 9));
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 65, b.begin() + 68), std::vector<uint8_t>(3, 0));
  const uint8_t* row2 = px.data() + 1 * 16 + 3;
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 68, b.begin() + 77), std::vector<uint8_t>(row2, row2 + 9));

  EXPECT_EQ(CmdBandCopy(pdev, band, 3, 0, RECTL{0, 0, 3, 1}), nullptr);  // leaves the band
  band.format = BMF_32BPP;
  EXPECT_EQ(CmdBandCopy(pdev, band, 0, 0, RECTL{0, 0, 1, 1}), nullptr);
}

}  // namespace
}  // namespace voxt::test
