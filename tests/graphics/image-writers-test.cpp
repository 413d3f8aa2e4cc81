// The image writers: every source format through each writer, palettes and
// grey ramps, mirrored and reduced stretches, the fallbacks when no copy can
// be made, mask compositing, band and offset copies, and that every temporary
// bitmap and palette buffer is released on each path.
#include <functional>
#include <memory>

#include "../platform/engine/engine-fixture.h"
#include "graphics/draw/image.h"
#include "graphics/output/state.h"
#include "job-fixture.h"
#include "platform/heap.h"
#include "sent-image.h"

namespace voxt::test {
namespace {

enum class Writer { kStretch, kBit, kCopy };
const char* NameOf(Writer w) { return w == Writer::kStretch ? "stretch" : w == Writer::kBit ? "bit" : "copy"; }

constexpr ULONG kWhite = 0xFFFFFF;

// A translation of an indexed source made by hand: entries as given.
struct Table {
  std::vector<ULONG> entries;
  XLATEOBJ xo{};
  explicit Table(std::vector<ULONG> e, FLONG flags = 0) : entries(std::move(e)) {
    xo.flXlate = XO_TABLE | flags;
    xo.cEntries = static_cast<ULONG>(entries.size());
    xo.pulXlate = entries.data();
  }
};
// n colours, none of them grey or white.
std::vector<ULONG> Colours(ULONG n) {
  std::vector<ULONG> v(n);
  for (ULONG i = 0; i < n; ++i) v[i] = (i * 3 % 256) << 16 | (255 - i % 200) << 8 | (i * 7 % 256);
  return v;
}
std::vector<ULONG> GreyRamp(ULONG n) {
  std::vector<ULONG> v(n);
  for (ULONG i = 0; i < n; ++i) v[i] = (i * 255 / (n - 1)) * 0x010101;
  return v;
}

// A painted source: indexed pixels cycle through their indices; 16-bit
// pixels take each 5-bit channel as 0 or 31 (so the value at 8 bits is plain);
// 24- and 32-bit pixels are made of x and y (32 bits with a high byte the
// copy drops).
ULONG SourceValue(ULONG format, LONG x, LONG y) {
  switch (format) {
    case BMF_1BPP: return (x + y) % 2;
    case BMF_4BPP: return (x * 7 + y * 3) % 16;
    case BMF_8BPP: return (x * 7 + y * 3) % 256;
    case BMF_16BPP: return (x % 2 ? 0x7C00u : 0) | (y % 2 ? 0x03E0u : 0) | ((x + y) % 3 ? 0x1Fu : 0);
    case BMF_24BPP: return 0x110000u * (x + 1) + 0x1D00u * (y + 1) + static_cast<ULONG>(x + y);
    default: return 0xAB000000u | (0x110000u * (x + 1) + 0x1D00u * (y + 1) + static_cast<ULONG>(x + y));
  }
}
// What the image carries for that pixel: the index, or a 24-bit colour.
ULONG SentValue(ULONG format, ULONG v) {
  if (format == BMF_16BPP)
    return (v & 0x7C00 ? 0xFF0000u : 0) | (v & 0x03E0 ? 0x00FF00u : 0) | (v & 0x1F ? 0x0000FFu : 0);
  return format == BMF_32BPP ? v & 0xFFFFFF : v;
}
std::unique_ptr<Bitmap> Painted(LONG w, LONG h, ULONG format, bool topDown = true) {
  auto b = std::make_unique<Bitmap>(w, h, format, topDown);
  if (!b->so()) return b;
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x) b->Set(x, y, SourceValue(format, x, y));
  return b;
}

class ImageWriters : public JobTest {
 protected:
  void SetUp() override {
    JobTest::SetUp();
    PlainImages();
    pdev->sourceResolution = 0;
    pdev->engineDevice = reinterpret_cast<HDEV>(&engineDevice);
    VxEngBindDevice(pdev->engineDevice, reinterpret_cast<DHPDEV>(pdev), nullptr);
    live = VxEngSurfaceCount();
    poolBlocks = PoolBlocks();
  }
  void TearDown() override {
    VxEngLimitBitmapBytes(0);
    VxEngFailAfter(-1);
    VxHeapFailAfter(-1);
    EXPECT_EQ(VxEngSurfaceCount(), live) << "a temporary bitmap was left";
    VxEngBindDevice(pdev->engineDevice, nullptr, nullptr);
    JobTest::TearDown();
  }
  size_t PoolBlocks() const {
    size_t n = 0;
    for (PoolBlock* b = pdev->pool->first; b; b = b->next) ++n;
    return n;
  }
  // The commands written since the last call; the capture and the page's
  // state start again empty. Every pool buffer is back by then.
  std::vector<SentCommand> Take() {
    decode::Stream s = Flushed();
    captured = {};
    StResetPage(pdev);
    EXPECT_FALSE(s.damage.found) << s.damage.what;
    EXPECT_EQ(PoolBlocks(), poolBlocks) << "a pool buffer was left";
    return s.pages.empty() ? std::vector<SentCommand>{} : ReadCommands(s.pages[0]);
  }
  SentImage OnlyImage() {
    std::vector<SentCommand> c = Take();
    if (c.size() != 1 || c[0].opcode != 32) {
      ADD_FAILURE() << "expected one image, got " << c.size() << " commands";
      return {};
    }
    return c[0].image;
  }
  // The writer moving src's w x h pixels at `from` unscaled to (x, y).
  BOOL Run(Writer writer, SURFOBJ* src, XLATEOBJ* xlate, LONG x, LONG y, LONG w, LONG h, POINTL from = {0, 0}) {
    RECTL dest{x, y, x + w, y + h};
    switch (writer) {
      case Writer::kStretch: {
        RECTL s{from.x, from.y, from.x + w, from.y + h};
        return BltStretchImage(pdev, xlate, src, nullptr, nullptr, &dest, &s, nullptr, nullptr, 0xCCCC);
      }
      case Writer::kBit: return BltBitImage(pdev, xlate, src, nullptr, &dest, &from, nullptr, nullptr, 0xCCCC);
      default: return BltCopyImage(pdev, xlate, src, &from, &dest);
    }
  }

  int engineDevice = 0;
  ULONG live = 0;
  size_t poolBlocks = 0;
};

TEST_F(ImageWriters, EachSourceFormatThroughEachWriter) {
  struct Format {
    ULONG format;
    uint32_t code;
    ULONG entries;  // of the translation; 0: none
  };
  const Format formats[] = {{BMF_1BPP, 0, 2},   {BMF_4BPP, 1, 16}, {BMF_8BPP, 2, 256},
                            {BMF_16BPP, 4, 0},  {BMF_24BPP, 4, 0}, {BMF_32BPP, 4, 0}};
  for (const Format& f : formats) {
    for (bool topDown : {true, false}) {
      for (Writer writer : {Writer::kStretch, Writer::kBit, Writer::kCopy}) {
        SCOPED_TRACE(testing::Message() << "format " << f.format << (topDown ? " top-down " : " bottom-up ")
                                        << NameOf(writer));
        auto src = Painted(13, 5, f.format, topDown);
        ASSERT_TRUE(src->so());
        Table table(Colours(f.entries));
        XLATEOBJ direct{};  // 16 and 32 bits: converted by their formats
        // The formats the command carries go without any copy: no bitmap
        // could be made for one.
        const bool carried = f.format != BMF_16BPP && f.format != BMF_32BPP;
        if (carried) VxEngLimitBitmapBytes(1);
        ASSERT_TRUE(Run(writer, src->so(), f.entries ? &table.xo : &direct, 100, 200, 13, 5));
        VxEngLimitBitmapBytes(0);

        const SentImage m = OnlyImage();
        EXPECT_EQ(m.Code(), f.code);
        EXPECT_EQ(m.format & 0x80, writer == Writer::kBit ? 0x80 : 0);
        EXPECT_EQ(m.byte1, 0);
        EXPECT_EQ(m.dest.left, 100);
        EXPECT_EQ(m.dest.top, 200);
        EXPECT_EQ(m.dest.right, 113);
        EXPECT_EQ(m.dest.bottom, 205);
        EXPECT_EQ(m.srcX, 0);
        EXPECT_EQ(m.srcY, 0);
        ASSERT_EQ(m.width, 13u);
        ASSERT_EQ(m.rows, 5u);
        if (f.entries) {
          ASSERT_EQ(m.palette.size(), 3u * f.entries);
          for (ULONG i = 0; i < f.entries; ++i) ASSERT_EQ(m.Entry(i), table.entries[i]) << "entry " << i;
        } else {
          EXPECT_TRUE(m.format & 0x20);
        }
        for (LONG y = 0; y < 5; ++y)
          for (LONG x = 0; x < 13; ++x)
            ASSERT_EQ(m.Pixel(x, y), SentValue(f.format, SourceValue(f.format, x, y))) << x << "," << y;
      }
    }
  }
}

TEST_F(ImageWriters, PaletteUnlessGreyRampOrNoTable) {
  std::vector<ULONG> almost = GreyRamp(256);
  almost[77] = 0x4D4D4E;
  struct Case {
    const char* what;
    ULONG format;
    std::vector<ULONG> entries;  // empty: a translation without a table
    FLONG flags;
    size_t paletteBytes;
  };
  const Case cases[] = {
      {"one-bit ramp", BMF_1BPP, GreyRamp(2), 0, 0},
      {"four-bit ramp", BMF_4BPP, GreyRamp(16), 0, 0},
      {"eight-bit ramp", BMF_8BPP, GreyRamp(256), 0, 0},
      {"one entry off the ramp", BMF_8BPP, almost, 0, 768},
      {"a four-bit ramp for eight bits", BMF_8BPP, GreyRamp(16), 0, 768},
      {"three entries, zero-filled", BMF_4BPP, Colours(3), 0, 48},
      {"no table", BMF_4BPP, {}, 0, 0},
      {"host colour", BMF_1BPP, Colours(2), XO_HOST_ICM, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto src = Painted(5, 3, c.format);
    Table table(c.entries, c.flags);
    if (c.entries.empty()) table.xo.flXlate = 0;
    ASSERT_TRUE(Run(Writer::kBit, src->so(), &table.xo, 0, 0, 5, 3));
    const SentImage m = OnlyImage();
    EXPECT_EQ(m.format & 0x20, c.paletteBytes ? 0 : 0x20);
    ASSERT_EQ(m.palette.size(), c.paletteBytes);
    for (size_t i = 0; i < c.paletteBytes / 3; ++i)
      EXPECT_EQ(m.Entry(i), i < c.entries.size() ? c.entries[i] : 0) << "entry " << i;
    EXPECT_EQ(m.byte3 & 8, c.flags & XO_HOST_ICM ? 8 : 0);
  }
}

TEST_F(ImageWriters, MirroredStretchCopiesWithTheTargetExchanged) {
  struct Case {
    const char* what;
    RECTL dest;
    bool mirrorX, mirrorY;
  };
  const Case cases[] = {{"right to left", {110, 200, 100, 206}, true, false},
                        {"bottom to top", {100, 206, 110, 200}, false, true},
                        {"both", {110, 206, 100, 200}, true, true}};
  auto src = Painted(4, 3, BMF_24BPP);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RECTL dest = c.dest, s{0, 0, 4, 3};
    ASSERT_TRUE(BltStretchImage(pdev, nullptr, src->so(), nullptr, nullptr, &dest, &s, nullptr, nullptr, 0xCCCC));
    const SentImage m = OnlyImage();
    EXPECT_EQ(m.dest.left, 100);
    EXPECT_EQ(m.dest.top, 200);
    EXPECT_EQ(m.dest.right, 110);  // |dw| wide
    EXPECT_EQ(m.dest.bottom, 206);
    ASSERT_EQ(m.width, 4u);
    ASSERT_EQ(m.rows, 3u);
    for (LONG y = 0; y < 3; ++y)
      for (LONG x = 0; x < 4; ++x)
        ASSERT_EQ(m.Pixel(x, y), SourceValue(BMF_24BPP, c.mirrorX ? 3 - x : x, c.mirrorY ? 2 - y : y)) << x << "," << y;
  }
}

TEST_F(ImageWriters, ShrunkStretchIsReducedOnTheHostWhenThePageIsNotEnlarged) {
  struct Case {
    const char* what;
    uint32_t sourceResolution;
    uint8_t rop;
    ULONG format;
    LONG dw, dh;
    uint32_t width, rows;  // of the image sent
  };
  const Case cases[] = {
      {"24 bits", 1, 0xCC, BMF_24BPP, 20, 10, 20, 10},
      {"32 bits", 1, 0xCC, BMF_32BPP, 20, 10, 20, 10},
      {"smaller one way only", 1, 0xCC, BMF_24BPP, 20, 60, 20, 60},
      {"enlarged page", 0, 0xCC, BMF_24BPP, 20, 10, 40, 30},
      {"another raster operation", 1, 0x88, BMF_24BPP, 20, 10, 40, 30},
      {"eight bits", 1, 0xCC, BMF_8BPP, 20, 10, 40, 30},
      {"not smaller", 1, 0xCC, BMF_24BPP, 80, 60, 40, 30},
      {"mirrored", 1, 0xCC, BMF_24BPP, -20, 10, 20, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto src = Painted(40, 30, c.format);
    pdev->sourceResolution = c.sourceResolution;
    ASSERT_TRUE(StSetRop(pdev, c.rop));  // in force, already in the page
    ASSERT_TRUE(PcbFlush(out));
    captured = {};
    RECTL dest{500, 500, 500 + c.dw, 500 + c.dh}, s{0, 0, 40, 30};
    ASSERT_TRUE(BltStretchImage(pdev, nullptr, src->so(), nullptr, nullptr, &dest, &s, nullptr, nullptr, 0xCCCC));
    const SentImage m = OnlyImage();
    EXPECT_EQ(m.width, c.width);
    EXPECT_EQ(m.rows, c.rows);
    EXPECT_EQ(m.dest.right - m.dest.left, std::abs(c.dw));
    EXPECT_EQ(m.byte1, 0);  // not the memory fallback's reduction
  }
}

TEST_F(ImageWriters, StretchWithoutMemoryForTheCopy) {
  // A 24-bit source goes to the printer to scale; rows mirrored by the writer
  // of that image.
  auto photo = Painted(6, 4, BMF_24BPP);
  RECTL dest{30, 40, 18, 48}, s{0, 0, 6, 4};
  VxEngLimitBitmapBytes(1);
  ASSERT_TRUE(BltStretchImage(pdev, nullptr, photo->so(), nullptr, nullptr, &dest, &s, nullptr, nullptr, 0xCCCC));
  SentImage m = OnlyImage();
  EXPECT_EQ(m.format, 0x24);
  ASSERT_EQ(m.width, 6u);
  EXPECT_EQ(m.dest.right - m.dest.left, 12);
  EXPECT_EQ(m.Pixel(0, 0), SourceValue(BMF_24BPP, 5, 0));
  VxEngLimitBitmapBytes(0);

  // A 4-bit source is copied at a half, a third, a quarter or a fifth of its
  // size: the first that can be made.
  auto big = Painted(4000, 3000, BMF_4BPP);
  ASSERT_TRUE(big->so());
  struct Case {
    size_t limit;
    uint32_t width, rows;  // 0: none could be made
  };
  const Case cases[] = {{1500 * 1000, 2000, 1500},
                        {1000 * 1000, 1333, 1000},
                        {375 * 1000, 1000, 750},
                        {240 * 1000, 800, 600},
                        {200 * 1000, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    RECTL mirrored{4000, 0, 0, 3000}, all{0, 0, 4000, 3000};
    VxEngLimitBitmapBytes(c.limit);
    const BOOL ok =
        BltStretchImage(pdev, nullptr, big->so(), nullptr, nullptr, &mirrored, &all, nullptr, nullptr, 0xCCCC);
    if (!c.width) {
      EXPECT_FALSE(ok);
      EXPECT_TRUE(Take().empty());
      continue;
    }
    ASSERT_TRUE(ok);
    m = OnlyImage();
    EXPECT_EQ(m.Code(), 1u);
    EXPECT_EQ(m.byte1, 2);  // reduced
    EXPECT_EQ(m.width, c.width);
    EXPECT_EQ(m.rows, c.rows);
    EXPECT_EQ(m.dest.right, 4000);
    EXPECT_EQ(m.dest.bottom, 3000);
    // Still mirrored: one pixel to the right is d source pixels to the left
    // (the value 7 x d lower, modulo 16).
    const ULONG d = 4000 / c.width;
    EXPECT_EQ((m.Pixel(1, 0) + 7 * d) % 16, m.Pixel(0, 0));
  }
}

// A 6 x 4 source through a 1-bit mask read from (2, 0) of an 8 x 4 mask.
class MaskedImages : public ImageWriters {
 protected:
  static bool MaskBit(LONG x, LONG y) { return (x + y) % 3 == 0; }
  void SetUp() override {
    ImageWriters::SetUp();
    mask = std::make_unique<Bitmap>(8, 4, BMF_1BPP);
    for (LONG y = 0; y < 4; ++y)
      for (LONG x = 0; x < 8; ++x) mask->Set(x, y, MaskBit(x, y));
  }
  void TearDown() override {
    mask.reset();
    ImageWriters::TearDown();
  }
  BOOL Masked(Writer writer, SURFOBJ* src, XLATEOBJ* xlate, ROP4 rop4) {
    POINTL from{0, 0}, at{2, 0};
    if (writer == Writer::kStretch) {
      RECTL dest{50, 60, 62, 68}, s{0, 0, 6, 4};  // twice the size
      return BltStretchImage(pdev, xlate, src, nullptr, nullptr, &dest, &s, mask->so(), &at, rop4);
    }
    RECTL dest{50, 60, 56, 64};
    return BltBitImage(pdev, xlate, src, nullptr, &dest, &from, mask->so(), &at, rop4);
  }
  std::unique_ptr<Bitmap> mask;
};

TEST_F(MaskedImages, MaskPaintedWhiteThenSourceAndedOverIt) {
  std::vector<ULONG> withWhite = Colours(256);
  withWhite[9] = kWhite;
  struct Case {
    const char* what;
    Writer writer;
    ROP4 rop4;
    ULONG format;
    std::vector<ULONG> entries;
    uint32_t code;  // of the colour image
    ULONG white;    // its value outside the mask
  };
  const Case cases[] = {
      {"stretch, source where the mask is 0", Writer::kStretch, kRopMaskOff, BMF_24BPP, {}, 4, kWhite},
      {"stretch, source where the mask is 1", Writer::kStretch, kRopMaskOn, BMF_24BPP, {}, 4, kWhite},
      {"bit, palette with white", Writer::kBit, kRopMaskOff, BMF_8BPP, withWhite, 2, 9},
      {"bit, palette without white goes as 24 bits", Writer::kBit, kRopMaskOn, BMF_8BPP, Colours(256), 4, kWhite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto src = Painted(6, 4, c.format);
    Table table(c.entries);
    ASSERT_TRUE(Masked(c.writer, src->so(), c.entries.empty() ? nullptr : &table.xo, c.rop4));
    const std::vector<SentCommand> sent = Take();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].opcode, 49);
    EXPECT_EQ(sent[0].rop, 0xEE);
    EXPECT_EQ(sent[2].opcode, 49);
    EXPECT_EQ(sent[2].rop, 0x88);
    ASSERT_EQ(sent[1].opcode, 32);
    ASSERT_EQ(sent[3].opcode, 32);
    const SentImage& m = sent[1].image;
    const SentImage& colour = sent[3].image;
    EXPECT_EQ(m.format, 0x20);  // one bit, no palette
    EXPECT_EQ(m.dest.left, colour.dest.left);
    EXPECT_EQ(m.dest.right, colour.dest.right);
    EXPECT_EQ(m.dest.right - m.dest.left, c.writer == Writer::kStretch ? 12 : 6);
    ASSERT_EQ(m.width, 6u);
    ASSERT_EQ(m.rows, 4u);
    EXPECT_EQ(colour.Code(), c.code);
    EXPECT_EQ(colour.format & 0x80, c.writer == Writer::kBit ? 0x80 : 0);
    ASSERT_EQ(colour.width, 6u);
    ASSERT_EQ(colour.rows, 4u);
    for (LONG y = 0; y < 4; ++y) {
      for (LONG x = 0; x < 6; ++x) {
        // Where the source shows, the mask image is white (1) and the colour
        // image is the source; elsewhere black (0) and white.
        const bool shows = MaskBit(x + 2, y) == (c.rop4 == kRopMaskOn);
        const ULONG v = SourceValue(c.format, x, y);
        const ULONG source = c.code == 4 && !c.entries.empty() ? c.entries[v] : v;
        ASSERT_EQ(m.Pixel(x, y), shows ? 1u : 0u) << x << "," << y;
        ASSERT_EQ(colour.Pixel(x, y), shows ? source : c.white) << x << "," << y;
      }
    }
  }
}

TEST_F(MaskedImages, MaskFollowsAMirroredOrReducedImage) {
  // The source is never white, so the colour image is white exactly where the
  // mask image keeps the page (0).
  struct Case {
    const char* what;
    RECTL dest;
    uint32_t sourceResolution;
    uint32_t width, rows;  // of both images
  };
  const Case cases[] = {{"mirrored", {62, 60, 50, 68}, 0, 6, 4},
                        {"upside down", {50, 68, 62, 60}, 0, 6, 4},
                        {"reduced on the host", {50, 60, 53, 62}, 1, 3, 2}};
  auto src = Painted(6, 4, BMF_24BPP);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pdev->sourceResolution = c.sourceResolution;
    ASSERT_TRUE(StSetRop(pdev, 0xCC));
    RECTL dest = c.dest, s{0, 0, 6, 4};
    POINTL at{2, 0};
    ASSERT_TRUE(
        BltStretchImage(pdev, nullptr, src->so(), nullptr, nullptr, &dest, &s, mask->so(), &at, kRopMaskOff));
    const std::vector<SentCommand> sent = Take();
    ASSERT_EQ(sent.size(), 5u);  // 0xCC, 0xEE, mask, 0x88, colour
    const SentImage& m = sent[2].image;
    const SentImage& colour = sent[4].image;
    ASSERT_EQ(m.width, c.width);
    ASSERT_EQ(m.rows, c.rows);
    ASSERT_EQ(colour.width, c.width);
    ASSERT_EQ(colour.rows, c.rows);
    for (uint32_t y = 0; y < c.rows; ++y)
      for (uint32_t x = 0; x < c.width; ++x) ASSERT_EQ(m.Pixel(x, y) == 1, colour.Pixel(x, y) != kWhite) << x << "," << y;
  }
}

TEST_F(MaskedImages, OtherCodesLeaveTheMaskUnused) {
  auto src = Painted(6, 4, BMF_24BPP);
  ASSERT_TRUE(Masked(Writer::kBit, src->so(), nullptr, 0xCCCC));
  const SentImage m = OnlyImage();
  EXPECT_EQ(m.Pixel(0, 0), SourceValue(BMF_24BPP, 0, 0));
}

TEST_F(ImageWriters, CopiedPartsOfALargerSurface) {
  struct Case {
    const char* what;
    ULONG format;
    bool topDown;
    POINTL from;
    LONG w, h;
    bool noBitmap;  // sent straight from the surface's rows
  };
  const Case cases[] = {
      {"24-bit band clipped to the page", BMF_24BPP, false, {0, 0}, 10, 4, true},
      {"24-bit part inside", BMF_24BPP, true, {2, 1}, 5, 3, true},
      {"one-bit band clipped to the page", BMF_1BPP, true, {0, 0}, 10, 4, false},
      {"eight bits from an offset", BMF_8BPP, true, {2, 1}, 10, 6, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto band = Painted(10, 6, c.format, c.topDown);
    if (c.noBitmap) VxEngLimitBitmapBytes(1);
    RECTL dest{0, 700, c.w, 700 + c.h};
    POINTL from = c.from;
    ASSERT_TRUE(BltCopyImage(pdev, nullptr, band->so(), &from, &dest));
    VxEngLimitBitmapBytes(0);
    const SentImage m = OnlyImage();
    // What the source holds of the rectangle.
    const uint32_t w = static_cast<uint32_t>(std::min<LONG>(c.w, 10 - c.from.x));
    const uint32_t h = static_cast<uint32_t>(std::min<LONG>(c.h, 6 - c.from.y));
    ASSERT_EQ(m.width, w);
    ASSERT_EQ(m.rows, h);
    EXPECT_EQ(m.dest.right - m.dest.left, static_cast<LONG>(w));
    EXPECT_EQ(m.dest.top, 700);
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x)
        ASSERT_EQ(m.Pixel(x, y), SourceValue(c.format, c.from.x + static_cast<LONG>(x), c.from.y + static_cast<LONG>(y)))
            << x << "," << y;
  }
}

TEST_F(ImageWriters, PixelsWithoutSourceAreWhite) {
  // A source point left of and above the bitmap: the copy holds the source
  // from (2, 1) on and white before it, never stale memory.
  for (Writer writer : {Writer::kBit, Writer::kCopy}) {
    SCOPED_TRACE(NameOf(writer));
    auto src = Painted(6, 4, BMF_24BPP);
    ASSERT_TRUE(Run(writer, src->so(), nullptr, 0, 0, 5, 4, POINTL{-2, -1}));
    const SentImage m = OnlyImage();
    ASSERT_EQ(m.width, 5u);
    ASSERT_EQ(m.rows, 4u);
    for (LONG y = 0; y < 4; ++y)
      for (LONG x = 0; x < 5; ++x)
        ASSERT_EQ(m.Pixel(x, y), x < 2 || y < 1 ? kWhite : SourceValue(BMF_24BPP, x - 2, y - 1)) << x << "," << y;
  }
}

TEST_F(ImageWriters, RefusedTransfers) {
  auto src = Painted(6, 4, BMF_24BPP);
  RECTL dest{0, 0, 6, 4}, outside{10, 0, 16, 4};
  POINTL from{0, 0};
  EXPECT_FALSE(BltBitImage(pdev, nullptr, nullptr, nullptr, &dest, &from, nullptr, nullptr, 0xCCCC));
  EXPECT_FALSE(BltBitImage(pdev, nullptr, src->so(), nullptr, &dest, nullptr, nullptr, nullptr, 0xCCCC));
  EXPECT_FALSE(BltCopyImage(pdev, nullptr, src->so(), nullptr, &dest));
  EXPECT_FALSE(BltStretchImage(pdev, nullptr, src->so(), nullptr, nullptr, &dest, &outside, nullptr, nullptr, 0xCCCC));
  EXPECT_TRUE(Take().empty());
}

BOOL RefuseAll(HANDLE, const void*, DWORD, DWORD*) { return FALSE; }

TEST_F(ImageWriters, ImageThePageCannotTakeIsAFailure) {
  // The page holding more than the flush threshold, an image of more than
  // that, and the output refusing every write: neither image command can
  // reserve its rows.
  out->write = reinterpret_cast<void*>(&RefuseAll);
  auto src = Painted(700, 600, BMF_24BPP);
  for (Writer writer : {Writer::kStretch, Writer::kBit, Writer::kCopy}) {
    SCOPED_TRACE(NameOf(writer));
    out->commands->pending = kPcbFlushAbove + 1;
    EXPECT_FALSE(Run(writer, src->so(), nullptr, 0, 0, 700, 600));
  }
}

// Every engine allocation and every heap allocation failing in turn: the
// writer fails or sends its image, and leaves no bitmap or pool buffer behind
// either way (the fixture checks both).
TEST_F(MaskedImages, EveryFailurePathReleasesWhatItMade) {
  Table colours(Colours(256));
  Table fourBit(Colours(16));
  auto eight = Painted(6, 4, BMF_8BPP);
  auto four = Painted(6, 4, BMF_4BPP);
  auto sixteen = Painted(6, 4, BMF_16BPP, false);
  auto big = Painted(400, 300, BMF_4BPP);
  struct Case {
    const char* what;
    bool masked;
    std::function<BOOL()> run;
  };
  const Case cases[] = {
      {"stretch, masked, palette without white", true,
       [&] { return Masked(Writer::kStretch, eight->so(), &colours.xo, kRopMaskOff); }},
      {"bit, masked, four bits", true, [&] { return Masked(Writer::kBit, four->so(), &fourBit.xo, kRopMaskOn); }},
      {"stretch, sixteen bits mirrored", false,
       [&] {
         RECTL dest{6, 0, 0, 4}, s{0, 0, 6, 4};
         return BltStretchImage(pdev, nullptr, sixteen->so(), nullptr, nullptr, &dest, &s, nullptr, nullptr, 0xCCCC);
       }},
      {"stretch, reduced copies", false,
       [&] {
         VxEngLimitBitmapBytes(20000);  // a third of the size at most
         RECTL dest{400, 0, 0, 300}, s{0, 0, 400, 300};
         const BOOL ok = BltStretchImage(pdev, &fourBit.xo, big->so(), nullptr, nullptr, &dest, &s, nullptr, nullptr,
                                         0xCCCC);
         VxEngLimitBitmapBytes(0);
         return ok;
       }},
      {"copy, palette, from an offset", false,
       [&] { return Run(Writer::kCopy, eight->so(), &colours.xo, 0, 0, 6, 4, POINTL{1, 1}); }},
  };
  const ULONG before = VxEngSurfaceCount();
  for (const Case& c : cases) {
    for (bool heap : {false, true}) {
      BOOL ok = FALSE;
      for (int n = 0; n <= 24; ++n) {
        SCOPED_TRACE(testing::Message() << c.what << (heap ? ", heap" : ", engine") << " failure " << n);
        if (heap) VxHeapFailAfter(n);
        else VxEngFailAfter(n);
        ok = c.run();
        VxHeapFailAfter(-1);
        VxEngFailAfter(-1);
        ASSERT_EQ(VxEngSurfaceCount(), before);
        const std::vector<SentCommand> sent = Take();
        // Success is exactly the (colour) image being last in the page.
        const size_t k = sent.size();
        const bool imaged = k && sent[k - 1].opcode == 32 &&
                            (!c.masked || (k >= 2 && sent[k - 2].opcode == 49 && sent[k - 2].rop == 0x88));
        ASSERT_EQ(ok != FALSE, imaged);
      }
      EXPECT_TRUE(ok) << c.what << " still fails with nothing failing";
    }
  }
}

}  // namespace
}  // namespace voxt::test
