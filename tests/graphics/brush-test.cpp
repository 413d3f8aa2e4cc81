// Brush realisation through the engine (BRUSHOBJ_pvGetRbrush calling the
// driver's DrvRealizeBrush): hatches, one-bit and colour patterns at each
// depth, two-colour detection, engine scaling, row order; brush selection and
// the brush commands read back.
#include <deque>
#include <functional>
#include <initializer_list>
#include <vector>

#include "../platform/engine/engine-fixture.h"
#include "graphics/draw/paint-hooks.h"
#include "graphics/draw/paint.h"
#include "graphics/output/state.h"
#include "job-fixture.h"
#include "platform/engine-script.h"
#include "support/test-root.h"

namespace voxt::test {
namespace {

// A pattern handed to the hook in place of the engine's own top-down copy.
SURFOBJ* g_substitute = nullptr;

// Stands between the engine and the driver so that a test can choose the row order the driver
// sees. With no substitute set, the engine's arguments pass through unchanged.
BOOL RealizeHook(BRUSHOBJ* pbo, SURFOBJ* target, SURFOBJ* pattern, SURFOBJ* mask, XLATEOBJ* pxlo, ULONG hatch) {
  return DrvRealizeBrush(pbo, target, g_substitute ? g_substitute : pattern, mask, pxlo, hatch);
}

// A translation by table.
struct Table {
  explicit Table(std::initializer_list<ULONG> entries) : e(entries) {
    // Padding with zeros gives every 8-bit pixel value an entry, so a pattern value past the
    // listed colours translates to black.
    e.resize(256);
    x.flXlate = XO_TABLE;
    x.iSrcType = PAL_INDEXED;
    x.cEntries = 256;
    // Taken after the resize, which may move the entries. A copy of a Table would still point into
    // the first one's vector, so tests pass the address of x in place.
    x.pulXlate = e.data();
  }
  std::vector<ULONG> e;
  XLATEOBJ x{};
};

constexpr ULONG kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00;

// A row is 32 bits in 4 bytes, the leftmost pixel in the highest bit: pixel (10, 2) is byte 2 x 4
// + 1 = 9, mask 0x20.
bool Bit(const RealizedBrush* r, int x, int y) { return r->Pattern()[y * 4 + x / 8] & (0x80 >> (x % 8)); }

// Pixel (x, y) of a 24-bit pattern as a device colour.
ULONG Pixel(const RealizedBrush* r, int x, int y) {
  // A row is 32 pixels of 3 bytes, 96 in all, stored blue first, so the bytes are put back
  // together in reverse.
  const uint8_t* p = r->Pattern() + y * 96 + x * 3;
  return static_cast<ULONG>(p[2]) << 16 | p[1] << 8 | p[0];
}

// Every one of the 32 x 32 bits or pixels against what it should be.
void ExpectBits(const RealizedBrush* r, const std::function<bool(int, int)>& set) {
  // A failed ASSERT leaves only this helper: the test is marked as failed but its next lines still
  // run.
  ASSERT_EQ(r->kind, kBrushKindOneBit);
  ASSERT_EQ(r->bitsPerPixel, 1);
  ASSERT_EQ(r->side, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(Bit(r, x, y), set(x, y)) << x << "," << y;
}
void ExpectPixels(const RealizedBrush* r, const std::function<ULONG(int, int)>& colour) {
  ASSERT_EQ(r->kind, kBrushKindColour);
  ASSERT_EQ(r->bitsPerPixel, 24);
  ASSERT_EQ(r->side, 32);
  // A colour pattern carries its colours in the pixels, so its record holds plain black and white
  // here whatever the pattern contains.
  EXPECT_EQ(r->foreground, 0x000000u);
  EXPECT_EQ(r->background, 0xFFFFFFu);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(Pixel(r, x, y), colour(x, y)) << x << "," << y;
}

// Runs the whole path of a brush: the engine makes it, Select names the target surface, and
// BrushSelect has the engine call RealizeHook, which passes on to the driver. The tests then read
// the realised record or the commands sent from it.
class Brushes : public JobTest {
 protected:
  void SetUp() override {
    JobTest::SetUp();
    pdev->engineDevice = hdev();
    // The address of engineDevice serves as the device handle. Binding ties it to pdev and to the
    // hook, and the target must then belong to the same handle, or realisation finds no valid
    // device behind the surface.
    VxEngBindDevice(hdev(), reinterpret_cast<DHPDEV>(pdev), nullptr,
                    reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(&RealizeHook)));
    ASSERT_TRUE(EngAssociateSurface(target.so()->hsurf, hdev(), 0));
  }
  void TearDown() override {
    // The substitute is global and would otherwise carry over into the next test.
    g_substitute = nullptr;
    VxEngBindDevice(hdev(), nullptr, nullptr);
    JobTest::TearDown();
  }
  HDEV hdev() { return reinterpret_cast<HDEV>(&engineDevice); }

  // The brush as a drawing call on the target would select it.
  RealizedBrush* Select(BRUSHOBJ* b, POINTL* origin = nullptr) {
    // The target has to be set first, because the engine hands it to the driver when the brush is
    // realised.
    VxEngSetBrushTarget(b, target.so());
    return BrushSelect(pdev, target.so(), b, origin);
  }
  // A pattern brush of w x h pixels of format, each pixel value(x, y).
  RealizedBrush* Pattern(ULONG format, LONG w, LONG h, const std::function<ULONG(int, int)>& value,
                         XLATEOBJ* xlo = nullptr) {
    Bitmap p(w, h, format);
    for (LONG y = 0; y < h; ++y)
      for (LONG x = 0; x < w; ++x) p.Set(x, y, value(x, y));
    // The brush outlives this call in the deque, since tests go on reading the realised record
    // after it returns. The bitmap p does not, and goes at the end of the call.
    brushes.emplace_back(VxEngCreatePatternBrush(p.so(), xlo));
    return brushes.back().b ? Select(brushes.back().b) : nullptr;
  }

  int engineDevice = 0;
  Bitmap target{4, 4, BMF_24BPP};
  std::deque<BrushHolder> brushes;  // kept in place: each deletes its brush
};

TEST_F(Brushes, HatchesAreScaledByFour) {
  const struct {
    ULONG style;
    std::function<bool(int, int)> set;  // in hatch cells of 4 x 4 pixels
  } cases[] = {
      {HS_HORIZONTAL, [](int, int y) { return y == 4; }},
      {HS_VERTICAL, [](int x, int) { return x == 4; }},
      {HS_FDIAGONAL, [](int x, int y) { return x == y; }},
      {HS_BDIAGONAL, [](int x, int y) { return x == 7 - y; }},
      {HS_CROSS, [](int x, int y) { return x == 4 || y == 4; }},  // pixels 16-19 each way
      {HS_DIAGCROSS, [](int x, int y) { return x == y || x == 7 - y; }},
  };
  // A hatch is a cell of 8 x 8 with each pixel drawn as 4 x 4, which fills the 32 x 32 pattern
  // exactly once.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    BrushHolder hatch{VxEngCreateHatchBrush(c.style, kBlue, kGreen)};
    const RealizedBrush* r = Select(hatch.b);
    ASSERT_NE(r, nullptr);
    // Dividing by 4 turns a pattern pixel into its hatch cell: for the horizontal hatch, rows 16
    // to 19 all fall in cell row 4 and are set.
    ExpectBits(r, [&](int x, int y) { return c.set(x / 4, y / 4); });
    EXPECT_EQ(r->foreground, kBlue);  // translation entry 1: the lines
    EXPECT_EQ(r->background, kGreen);
  }
}

TEST_F(Brushes, OneBitPatternsAreDoubledOrTiledWithEntryZeroAsForeground) {
  Table colours{0x112233, 0x445566};
  // 8 x 8 checkerboard: 2 x 2 squares; set bits stand for the 0 pixels.
  const RealizedBrush* r = Pattern(BMF_1BPP, 8, 8, [](int x, int y) { return (x + y) & 1; }, &colours.x);
  ASSERT_NE(r, nullptr);
  // Doubling gives 16 x 16, repeated twice each way. Pixel (2, 0) comes from source pixel (1, 0),
  // whose value 1 makes a clear bit, the background.
  ExpectBits(r, [](int x, int y) { return ((x / 2 + y / 2) & 1) == 0; });
  EXPECT_EQ(r->foreground, 0x112233u);
  EXPECT_EQ(r->background, 0x445566u);
  // 3 x 5 with one pixel set: tiled pixel for pixel.
  r = Pattern(BMF_1BPP, 3, 5, [](int x, int y) { return x == 2 && y == 1; }, &colours.x);
  ASSERT_NE(r, nullptr);
  // Neither 3 nor 5 divides 32, so the last tile is cut off: columns 30 and 31 hold source columns
  // 0 and 1.
  ExpectBits(r, [](int x, int y) { return !(x % 3 == 2 && y % 5 == 1); });
}

TEST_F(Brushes, TwoColourPatternsBecomeOneBit) {
  const auto checker = [](ULONG a, ULONG b) { return [=](int x, int y) { return (x + y) & 1 ? b : a; }; };
  // Two colours: one bit, the first pixel's colour as foreground.
  const RealizedBrush* r = Pattern(BMF_24BPP, 8, 8, checker(kRed, kBlue));
  ASSERT_NE(r, nullptr);
  // Red is the first pixel and so the set bits; the pattern is then doubled as a one-bit pattern
  // of 8 x 8 is.
  ExpectBits(r, [](int x, int y) { return ((x / 2 + y / 2) & 1) == 0; });
  EXPECT_EQ(r->foreground, kRed);
  EXPECT_EQ(r->background, kBlue);
  // One colour: every bit set, background black.
  r = Pattern(BMF_24BPP, 8, 8, checker(kGreen, kGreen));
  ASSERT_NE(r, nullptr);
  ExpectBits(r, [](int, int) { return true; });
  EXPECT_EQ(r->foreground, kGreen);
  EXPECT_EQ(r->background, 0u);
  // A third colour anywhere makes it a colour brush, repeated, not scaled.
  const auto three = [](int x, int y) { return x == 7 && y == 7 ? kGreen : (x + y) & 1 ? kBlue : kRed; };
  // The third colour sits in the very last pixel, so a check for two colours that stopped early
  // would miss it.
  r = Pattern(BMF_24BPP, 8, 8, three);
  ASSERT_NE(r, nullptr);
  ExpectPixels(r, [&](int x, int y) { return three(x % 8, y % 8); });
}

TEST_F(Brushes, ColourPatternsAtEachDepth) {
  Table colours{0, 0x102030, 0x405060};
  const struct {
    ULONG format;
    ULONG even, odd;            // pixel values of the checkerboard
    ULONG evenColour, oddColour;  // what the brush holds
  } cases[] = {
      {BMF_4BPP, 1, 2, 0x102030, 0x405060},
      {BMF_8BPP, 1, 2, 0x102030, 0x405060},  // single-pixel squares, unlike one bit
      {BMF_16BPP, 0x7FFF, 0x7C1F, 0xF7F7F7, 0xF700F7},  // five bits x 255 / 32
      {BMF_32BPP, 0xFFABCDEF, 0x00010203, 0xABCDEF, 0x010203},
  };
  // Each checkerboard has two colours only and still becomes a colour brush: the reduction to one
  // bit seen with 24-bit patterns of 8 x 8 does not apply to these depths.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    const RealizedBrush* r =
        Pattern(c.format, 8, 8, [&](int x, int y) { return (x + y) & 1 ? c.odd : c.even; }, &colours.x);
    ASSERT_NE(r, nullptr);
    // For 16 bits a full component of 31 becomes 31 x 255 / 32 = 247, or 0xF7, not 0xFF. For 32
    // bits the top byte is dropped. Neither takes its colours from the table.
    ExpectPixels(r, [&](int x, int y) { return (x + y) & 1 ? c.oddColour : c.evenColour; });
  }
}

TEST_F(Brushes, OtherSizesAreScaledIntoASquareCellAndTiled) {
  Table colours{0, kRed, kBlue};
  const struct {
    ULONG format;
    LONG w, h;
    int side;
  } cases[] = {
      {BMF_8BPP, 10, 10, 16}, {BMF_8BPP, 2, 2, 4},   {BMF_24BPP, 4, 4, 8},
      {BMF_24BPP, 12, 12, 32}, {BMF_8BPP, 12, 4, 32},  // the cell is square whatever the aspect
  };
  // The quarters meet at the middle of the pattern, so they stay sharp when scaled and every pixel
  // can be compared exactly.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    const bool indexed = c.format == BMF_8BPP;
    // Indexed patterns hold table entries and 24-bit ones the colours themselves, so both give red
    // and blue.
    const ULONG a = indexed ? 1 : kRed, b = indexed ? 2 : kBlue;
    // Quarters: red top left and bottom right.
    const RealizedBrush* r =
        Pattern(c.format, c.w, c.h, [&](int x, int y) { return (x < c.w / 2) == (y < c.h / 2) ? a : b; }, &colours.x);
    ASSERT_NE(r, nullptr);
    const int half = c.side / 2;
    // A 10 x 10 pattern becomes a cell of 16, repeated twice each way: pixel (20, 3) is (4, 3) in
    // its cell, in the top left quarter, and red. The 24-bit cases have just two colours but stay
    // colour brushes at these sizes.
    ExpectPixels(r, [&](int x, int y) { return (x % c.side < half) == (y % c.side < half) ? kRed : kBlue; });
  }
}

TEST_F(Brushes, WithoutEngineScalingPatternsAreTiled) {
  Table colours{0, kRed, kBlue};
  // Row 0 and column 9 are marked, so a shifted, flipped or scaled tile would show.
  const auto value = [](int x, int y) { return x == 9 || y == 0 ? 2 : 1; };
  Bitmap p(10, 10, BMF_8BPP);
  for (LONG y = 0; y < 10; ++y)
    for (LONG x = 0; x < 10; ++x) p.Set(x, y, value(x, y));
  BrushHolder brush{VxEngCreatePatternBrush(p.so(), &colours.x)};
  // The steps of Select are written out here so that the failure count starts after the target is
  // set and covers the selection alone.
  VxEngSetBrushTarget(brush.b, target.so());
  VxEngFailAfter(1);  // the record, but no cell for the scaling
  const RealizedBrush* r = BrushSelect(pdev, target.so(), brush.b, nullptr);
  // Put back before the first assertion, so that a failing one cannot leave the engine refusing
  // memory in later tests.
  VxEngFailAfter(-1);
  ASSERT_NE(r, nullptr);
  // The tile keeps its own size of 10 instead of the cell of 16 that scaling gives: column 19 is
  // source column 9 and blue.
  ExpectPixels(r, [&](int x, int y) { return value(x % 10, y % 10) == 2 ? kBlue : kRed; });
}

TEST_F(Brushes, BottomUpPatternsComeOutTopRowFirst) {
  Table colours{0, kRed, kBlue, kGreen};
  const struct {
    ULONG format;
    LONG w, h;
  } cases[] = {{BMF_1BPP, 8, 8}, {BMF_1BPP, 3, 3}, {BMF_24BPP, 8, 8}, {BMF_8BPP, 10, 10}, {BMF_32BPP, 3, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.format << " " << c.w << "x" << c.h);
    // Three colours, the top row unlike the rest.
    const auto value = [&](int x, int y) -> ULONG {
      // The top row has a value of its own and column 1 differs from the others, so reversed rows
      // cannot give the same bytes.
      const ULONG v = y == 0 ? 1 : x == 1 ? 2 : 3;
      return c.format == BMF_1BPP ? y == 0 : c.format == BMF_8BPP ? v : colours.e[v];
    };
    // Indexed by topDown: entry 0 comes from the bottom-up bitmap, entry 1 from the top-down one.
    std::vector<uint8_t> realised[2];
    for (bool topDown : {true, false}) {
      Bitmap p(c.w, c.h, c.format, topDown);
      for (LONG y = 0; y < c.h; ++y)
        for (LONG x = 0; x < c.w; ++x) p.Set(x, y, value(x, y));
      // A new brush each time, so that neither pass can reuse a pattern realised in the other.
      BrushHolder brush{VxEngCreatePatternBrush(p.so(), &colours.x)};
      // The engine's own copy is top-down whatever the source, so the bitmap itself is handed to
      // the hook. It is withdrawn right after the selection, before anything can end the test.
      g_substitute = p.so();
      const RealizedBrush* r = Select(brush.b);
      g_substitute = nullptr;
      ASSERT_NE(r, nullptr);
      // The size follows the kind the driver chose, not the source format.
      const size_t n = r->kind == kBrushKindColour ? kBrushColourBytes : kBrushOneBitBytes;
      realised[topDown].assign(r->Pattern(), r->Pattern() + n);
    }
    // Only the two row orders are compared with each other; what the pixels should be is left to
    // the tests above.
    EXPECT_EQ(realised[0], realised[1]);
  }
}

TEST_F(Brushes, RealisationFailures) {
  Bitmap pattern(8, 8, BMF_1BPP);
  BrushHolder brush{VxEngCreatePatternBrush(pattern.so(), nullptr)};
  // No valid device behind the target.
  Bitmap loose(4, 4, BMF_24BPP);
  SetLastError(0);
  // These calls go straight to the driver, past the engine and the hook. HS_DDI_MAX is the first
  // value that is no hatch style, so the driver must take its pattern from the surface.
  EXPECT_FALSE(DrvRealizeBrush(brush.b, loose.so(), pattern.so(), nullptr, nullptr, HS_DDI_MAX));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(DrvRealizeBrush(brush.b, nullptr, pattern.so(), nullptr, nullptr, HS_DDI_MAX));
  // A pattern brush without a pattern.
  EXPECT_FALSE(DrvRealizeBrush(brush.b, target.so(), nullptr, nullptr, nullptr, HS_DDI_MAX));
  // No memory for the record: nothing selected, and the brush cannot be sent.
  VxEngSetBrushTarget(brush.b, target.so());
  // With no allocation allowed at all, the realisation fails at its record, one step earlier than
  // in the tiling test, which lets one through.
  VxEngFailAfter(0);
  EXPECT_EQ(BrushSelect(pdev, target.so(), brush.b, nullptr), nullptr);
  VxEngFailAfter(-1);
  // This is what a caller does with the null result of a failed selection: sending it is refused,
  // not a crash.
  EXPECT_FALSE(StSetBrush(pdev, nullptr));
  EXPECT_EQ(BrushSelect(pdev, target.so(), nullptr, nullptr), nullptr);
}

TEST_F(Brushes, DitherAlwaysHalftones) {
  // The value 2 is DCR_HALFTONE: the driver leaves each colour, black and white included, to the
  // engine's halftoning. The device and output pointers may be null.
  for (ULONG rgb : {0x000000u, 0xFFFFFFu, 0x123456u}) EXPECT_EQ(DrvDitherColor(nullptr, 0, rgb, nullptr), 2u);
}

TEST_F(Brushes, SelectionSetsOriginAndHostColourMatching) {
  BrushHolder solid{VxEngCreateSolidBrush(kRed)};
  RealizedBrush* r = Select(solid.b);
  // Solid brushes share the one record in pdev, so a pointer from a solid selection is good only
  // until the next one is made.
  ASSERT_EQ(r, pdev->solidBrush);
  EXPECT_EQ(r->kind, kBrushKindSolid);
  EXPECT_EQ(r->foreground, kRed);
  EXPECT_EQ(r->background, 0xFFFFFFu);
  EXPECT_EQ(r->hostIcm, 0u);
  solid.b->flColorType |= BR_HOST_ICM;
  // Selecting the same brush again must pick up the changed flag, so the field is filled at each
  // selection and not just at the first.
  EXPECT_EQ(Select(solid.b)->hostIcm, 1u);

  BrushHolder hatch{VxEngCreateHatchBrush(HS_CROSS, kBlue, kGreen)};
  POINTL origin{0x1234, -1};
  r = Select(hatch.b, &origin);
  ASSERT_NE(r, nullptr);
  // Only the low byte of each coordinate is kept: 0x1234 gives 0x34, and -1 gives 0xFF.
  EXPECT_EQ(r->originX, 0x34);
  EXPECT_EQ(r->originY, 0xFF);
  r = Select(hatch.b);
  // The same brush without an origin goes back to 0, so the origin of an earlier call does not
  // stay in its record.
  EXPECT_EQ(r->originX, 0);
  EXPECT_EQ(r->originY, 0);
}

TEST_F(Brushes, EveryKindIsSentAndReadBack) {
  Table colours{0x112233, 0x445566};
  BrushHolder solid{VxEngCreateSolidBrush(kRed)};
  BrushHolder hatch{VxEngCreateHatchBrush(HS_DIAGCROSS, kBlue, kGreen)};
  const RealizedBrush* s = Select(solid.b);
  // The solid brush is sent by itself and not put in the list below, because its command has no
  // pattern bytes to compare.
  ASSERT_TRUE(StSetBrush(pdev, s));
  // The solid colour travels in the drawing attributes, red-low.
  DrawAttributes a{};
  AttrSetMix(pdev, 0x0D0D, &a, 0);
  a.foreground = s->foreground;
  a.background = s->background;
  // The record holds red in the high byte, the command in the low one, so the colours are swapped
  // after both are set.
  AttrSwapColors(&a);
  ASSERT_TRUE(StSetColour(pdev, &a));
  // All three are realised before the first is sent, so each record must stay valid while the
  // others are made. The last pattern has values 0 to 7, of which the table names two; the rest
  // are black, a third colour that keeps it a colour brush.
  std::vector<const RealizedBrush*> sent{Select(hatch.b),
                                         Pattern(BMF_1BPP, 8, 8, [](int x, int) { return x & 1; }, &colours.x),
                                         Pattern(BMF_8BPP, 8, 8, [](int x, int y) { return x ^ y; }, &colours.x)};
  for (const RealizedBrush* r : sent) {
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(StSetBrush(pdev, r));
  }
  decode::Stream stream = Flushed();
  ASSERT_FALSE(stream.damage.found) << stream.damage.what;
  const auto& c = stream.pages.at(0).commands;
  // The solid brush, the colour and the three patterns, in the order they were sent.
  ASSERT_EQ(c.size(), 5u);
  EXPECT_EQ(c[0].text, "flags 0x00 (solid) edge 0 pattern bytes 0");
  EXPECT_EQ(c[1].opcode, 48);
  // Only the flags and the foreground are compared; the text is cut at the first letter of what
  // follows.
  EXPECT_EQ(c[1].text.substr(0, 25), "flags 0x09 fore #FF0000 b");
  EXPECT_EQ(c[2].text, "flags 0x80 (pattern) edge 32 pattern bytes 128");
  EXPECT_EQ(c[3].text, "flags 0x80 (pattern) edge 32 pattern bytes 128");
  // 32 x 32 pixels take 3 bytes each here, 3072 in all, against 1024 bits or 128 bytes for the
  // one-bit patterns.
  EXPECT_EQ(c[4].text, "flags 0x81 (24-bit) (pattern) edge 32 pattern bytes 3072");
  const std::vector<uint8_t>& bytes = stream.pages[0].bytes;
  for (size_t i = 0; i < sent.size(); ++i) {
    // Commands 0 and 1 are the solid brush and its colour, so pattern i is in command 2 + i. Its
    // bytes start 6 past the beginning of the command.
    const uint8_t* pattern = bytes.data() + c[2 + i].pageOffset + 6;
    const size_t n = sent[i]->kind == kBrushKindColour ? kBrushColourBytes : kBrushOneBitBytes;
    EXPECT_TRUE(std::equal(pattern, pattern + n, sent[i]->Pattern())) << i;
  }
}

// The brushes of the scripted brush page (tests/fixtures/scripts), made as the
// page driver makes them, realised by the driver, sent and read back.
TEST_F(Brushes, TheBrushPagesBrushesReadBack) {
  const std::string dir = std::string(VOXT_FIXTURES) + "/scripts/";
  const std::string text = ReadAll(dir + "brushes.txt");
  VxScript script;
  VxScriptError error;
  ASSERT_TRUE(VxScriptRead(text.data(), text.size(), &script, &error)) << error.line << ": " << error.message;
  std::deque<Bitmap> images;
  for (const std::string& name : script.images) {
    const std::string png = ReadAll(dir + name);
    VxImage img;
    std::string why;
    ASSERT_TRUE(VxPngRead(reinterpret_cast<const BYTE*>(png.data()), png.size(), &img, &why)) << name << why;
    Bitmap& b = images.emplace_back(img.width, img.height, BMF_24BPP);
    // Copied row by row, since the image and the bitmap each have their own distance between rows;
    // only the 3 bytes of each pixel are taken, without padding.
    for (LONG y = 0; y < img.height; ++y)
      std::memcpy(static_cast<uint8_t*>(b.so()->pvScan0) + y * b.so()->lDelta, img.bits.data() + y * img.stride,
                  static_cast<size_t>(img.width) * 3);
  }
  for (const VxScriptStatement& st : script.pages.at(0).statements) {
    if (st.kind != VxScriptKind::kBrush) continue;
    // Any choice other than solid or pattern is itself the hatch style. A pattern statement gives
    // the index of its image, so the images are loaded in the script's order.
    BrushHolder brush{st.choice == kBrushSolid     ? VxEngCreateSolidBrush(st.color)
                      : st.choice == kBrushPattern ? VxEngCreatePatternBrush(images.at(st.image).so(), nullptr)
                                                   : VxEngCreateHatchBrush(st.choice, st.color, st.backColor)};
    // The brush is deleted at the end of each turn, so it is realised and sent within the same
    // turn, and the stream is read only after the loop.
    ASSERT_TRUE(StSetBrush(pdev, Select(brush.b))) << "line " << st.line;
  }
  decode::Stream stream = Flushed();
  ASSERT_FALSE(stream.damage.found) << stream.damage.what;
  std::vector<std::string> got;
  for (const decode::Command& c : stream.pages.at(0).commands) got.push_back(c.text);
  const std::string solid = "flags 0x00 (solid) edge 0 pattern bytes 0";
  const std::string oneBit = "flags 0x80 (pattern) edge 32 pattern bytes 128";
  const std::string colour = "flags 0x81 (24-bit) (pattern) edge 32 pattern bytes 3072";
  // One entry for each brush statement on the first page, in order, so a change to the script's
  // brushes or images needs the same change here. No colour is set in this test, so only brush
  // commands appear.
  EXPECT_EQ(got, (std::vector<std::string>{solid, oneBit, oneBit, oneBit, oneBit, oneBit, oneBit, oneBit, colour,
                                           colour, oneBit}));
}

}  // namespace
}  // namespace voxt::test
