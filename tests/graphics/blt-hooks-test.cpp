// The transfer hooks: the opening every hook shares, fills and their state,
// source transfers, stretches and copies to the page, span output under large
// clips, the raster device's hand-over to the engine, and images of every
// format through every hook.
#include <functional>
#include <vector>

#include "../platform/engine/engine-fixture.h"
#include "graphics/draw/blt-hooks.h"
#include "graphics/draw/clip.h"
#include "graphics/draw/path.h"
#include "job-fixture.h"

namespace voxt::test {
namespace {

class BltHooks : public JobTest {
 protected:
  void SetUp() override {
    JobTest::SetUp();
    pdev->rasterBanding = 0;
    pdev->colour = 2;
    pdev->machineColourType = 1;
    pdev->printMethod = 0;
    pdev->apiUse = pdev->devmodeCondition = 0;
    device.iType = STYPE_DEVICE;
    device.dhpdev = reinterpret_cast<DHPDEV>(pdev);
    device.sizlBitmap = SIZEL{1000, 1000};
    red = VxEngCreateSolidBrush(0xFF0000);
    // Temporary bitmaps are made for the engine's device.
    pdev->engineDevice = reinterpret_cast<HDEV>(&engineDevice);
    VxEngBindDevice(pdev->engineDevice, reinterpret_cast<DHPDEV>(pdev), nullptr);
  }
  void TearDown() override {
    VxEngBindDevice(pdev->engineDevice, nullptr, nullptr);
    VxEngDeleteBrush(red);
    for (CLIPOBJ* c : clips) EngDeleteClip(c);
    JobTest::TearDown();
  }
  CLIPOBJ* Clip(const std::vector<RECTL>& rects) {
    CLIPOBJ* c = EngCreateClip();
    clips.push_back(c);
    EXPECT_TRUE(VxEngSetClipRects(c, static_cast<ULONG>(rects.size()), rects.data()));
    return c;
  }
  // Each hook's call from a 24-bit source onto the device surface.
  std::vector<std::pair<const char*, std::function<BOOL()>>> Calls(SURFOBJ* src, XLATEOBJ* xo = nullptr) {
    return {
        {"bitblt", [=, this] { return DrvBitBlt(&device, src, nullptr, nullptr, xo, &dest, &at, nullptr,
                                                 nullptr, nullptr, 0xCCCC); }},
        {"copybits", [=, this] { return DrvCopyBits(&device, src, nullptr, xo, &dest, &at); }},
        {"stretchblt", [=, this] { return DrvStretchBlt(&device, src, nullptr, nullptr, xo, nullptr, nullptr,
                                                         &dest, &whole, nullptr, COLORONCOLOR); }},
        {"stretchbltrop", [=, this] { return DrvStretchBltROP(&device, src, nullptr, nullptr, xo, nullptr,
                                                               nullptr, &dest, &whole, nullptr, COLORONCOLOR,
                                                               nullptr, 0xCCCC); }},
    };
  }

  int engineDevice = 0;
  SURFOBJ device{};
  BRUSHOBJ* red = nullptr;
  RECTL dest{100, 200, 108, 204};
  RECTL whole{0, 0, 8, 4};
  POINTL at{0, 0};
  std::vector<CLIPOBJ*> clips;
};

TEST_F(BltHooks, SuppressedAbortedAndBadDevices) {
  Bitmap src(8, 4, BMF_24BPP);
  struct Case {
    const char* what;
    uint32_t suppressed, flags;
    BOOL result;
  };
  for (const Case c : {Case{"suppressed", 1, 0, TRUE}, Case{"aborted", 0, kPdevAbort, FALSE}}) {
    pdev->hiddenFunc18 = c.suppressed;
    pdev->flags |= c.flags;
    for (auto& [name, call] : Calls(src.so())) {
      SCOPED_TRACE(std::string(c.what) + " " + name);
      EXPECT_EQ(call(), c.result);
    }
    EXPECT_EQ(DrvBitBlt(&device, nullptr, nullptr, nullptr, nullptr, &dest, nullptr, nullptr, red, nullptr, 0xF0F0),
              c.result);
    EXPECT_TRUE(TakeCommands().empty());
    pdev->hiddenFunc18 = 0;
    pdev->flags &= ~c.flags;
  }
  device.dhpdev = nullptr;
  for (auto& [name, call] : Calls(src.so())) {
    SCOPED_TRACE(name);
    SetLastError(0);
    EXPECT_FALSE(call());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
}

// BLACKNESS and WHITENESS fill with the device's own solid brush and the
// operation the printer takes for them, whether a source is given or not.
TEST_F(BltHooks, BlacknessAndWhitenessFills) {
  Bitmap src(8, 4, BMF_24BPP);
  struct Case {
    ROP4 rop4;
    SURFOBJ* source;
    uint8_t colour, rop;
  };
  for (const Case c : {Case{0x0000, nullptr, 0x00, 0xFF}, Case{0xFFFF, nullptr, 0xFF, 0x00},
                       Case{0x0000, src.so(), 0x00, 0xFF}}) {
    SCOPED_TRACE(c.rop4);
    StResetPage(pdev);
    ASSERT_TRUE(DrvBitBlt(&device, c.source, nullptr, nullptr, nullptr, &dest, &at, nullptr, nullptr, nullptr,
                          c.rop4));
    const auto cmds = TakeCommands();
    std::vector<uint8_t> ops;
    for (const auto& cmd : cmds) ops.push_back(cmd[0]);
    ASSERT_EQ(ops, (std::vector<uint8_t>{kOpBrush, kOpColour, kOpMix, kOpRop, kOpRect}));
    EXPECT_EQ(cmds[0][2], kBrushKindSolid);
    EXPECT_EQ(cmds[1][4], c.colour);  // foreground red byte
    EXPECT_EQ(cmds[3][1], c.rop);
    EXPECT_EQ(cmds[4][2], kRectFill);
    EXPECT_EQ(LeS32(cmds[4].data() + 8), 100);
  }
  // A pattern operation without a brush cannot be drawn.
  EXPECT_FALSE(DrvBitBlt(&device, nullptr, nullptr, nullptr, nullptr, &dest, nullptr, nullptr, nullptr, nullptr,
                         0xF0F0));
}

// Source transfers: background mode from the second byte, the effective
// operation, the order of the states, then the image.
TEST_F(BltHooks, SourceTransferStatesInOrder) {
  Bitmap src(8, 4, BMF_24BPP);
  Bitmap mask(8, 4, BMF_1BPP);
  struct Case {
    ROP4 rop4;
    SURFOBJ* mask;
    uint8_t mode;
    std::vector<uint8_t> ops;  // after the mix
    uint8_t rop;
  };
  const Case cases[] = {
      {0xCCAA, nullptr, kBackgroundOpaque, {kOpRop, kOpColour, kOpImage}, 0xCC},
      {0xAACC, nullptr, kBackgroundTransparent, {kOpRop, kOpColour, kOpImage}, 0xCC},
      {0x6666, nullptr, kBackgroundOpaque, {kOpRop, kOpColour, kOpImage}, 0x66},
      // With a mask 0xAA stays, and the writer composites through 0xEE and 0x88.
      {0xCCAA, mask.so(), kBackgroundOpaque, {kOpRop, kOpColour, kOpRop, kOpImage, kOpRop, kOpImage}, 0xAA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rop4);
    StResetPage(pdev);
    POINTL maskAt{0, 0};
    SetLastError(0);
    ASSERT_TRUE(DrvBitBlt(&device, src.so(), c.mask, nullptr, nullptr, &dest, &at, &maskAt, nullptr, nullptr,
                          c.rop4)) << GetLastError();
    const auto cmds = TakeCommands();
    ASSERT_GE(cmds.size(), 2u);
    EXPECT_EQ(cmds[0], (std::vector<uint8_t>{kOpMix, c.mode, 0, 0}));
    std::vector<uint8_t> ops;
    for (size_t i = 1; i < cmds.size(); ++i) ops.push_back(cmds[i][0]);
    EXPECT_EQ(ops, c.ops);
    EXPECT_EQ(cmds[1][1], c.rop);
  }
  // A brush comes first, and gives the colours.
  StResetPage(pdev);
  ASSERT_TRUE(DrvBitBlt(&device, src.so(), nullptr, nullptr, nullptr, &dest, &at, nullptr, red, nullptr, 0xB8B8));
  EXPECT_EQ(TakeOpcodes(), (std::vector<uint8_t>{kOpBrush, kOpMix, kOpRop, kOpColour, kOpImage}));
}

TEST_F(BltHooks, StretchesAndCopiesInOrder) {
  Bitmap src(8, 4, BMF_24BPP);
  CLIPOBJ* clip = Clip({{0, 0, 500, 500}});
  ASSERT_TRUE(DrvStretchBlt(&device, src.so(), nullptr, clip, nullptr, nullptr, nullptr, &dest, &whole, nullptr,
                            COLORONCOLOR));
  EXPECT_EQ(TakeOpcodes(), (std::vector<uint8_t>{kOpRect, kOpRop, kOpImage}));
  StResetPage(pdev);
  ClipCacheInvalidate(static_cast<ClipCache*>(pdev->clipCache));
  ASSERT_TRUE(DrvStretchBltROP(&device, src.so(), nullptr, clip, nullptr, nullptr, nullptr, &dest, &whole, nullptr,
                               COLORONCOLOR, red, 0xAACC));
  const auto cmds = TakeCommands();
  std::vector<uint8_t> ops;
  for (const auto& c : cmds) ops.push_back(c[0]);
  EXPECT_EQ(ops, (std::vector<uint8_t>{kOpMix, kOpBrush, kOpColour, kOpRop, kOpRect, kOpImage}));
  EXPECT_EQ(cmds[0][1], kBackgroundTransparent);
  StResetPage(pdev);
  ClipCacheInvalidate(static_cast<ClipCache*>(pdev->clipCache));
  ASSERT_TRUE(DrvCopyBits(&device, src.so(), clip, nullptr, &dest, &at));
  EXPECT_EQ(TakeOpcodes(), (std::vector<uint8_t>{kOpRop, kOpRect, kOpImage}));

  // A source without pixels: the stretches refuse it, a copy from it is white.
  SURFOBJ other = device;
  EXPECT_FALSE(DrvStretchBlt(&device, &other, nullptr, nullptr, nullptr, nullptr, nullptr, &dest, &whole, nullptr,
                             COLORONCOLOR));
  EXPECT_FALSE(DrvStretchBltROP(&device, &other, nullptr, nullptr, nullptr, nullptr, nullptr, &dest, &whole,
                                nullptr, COLORONCOLOR, nullptr, 0xCCCC));
  Bitmap back(8, 4, BMF_24BPP);
  RECTL all{0, 0, 8, 4};
  ASSERT_TRUE(DrvCopyBits(back.so(), &device, nullptr, nullptr, &all, &at));
  EXPECT_EQ(back.Get(3, 2), 0xFFFFFFu);
  // A copy to a bitmap is not the driver's.
  EXPECT_FALSE(DrvCopyBits(back.so(), src.so(), nullptr, nullptr, &all, &at));
  EXPECT_TRUE(TakeCommands().empty());
}

// A complex clip whose outline is past 5,000 curves goes out as spans with
// span output on; at 5,000 as a clip path and a rectangle.
TEST_F(BltHooks, LargeComplexClipsFillAsSpans) {
  pdev->hidden2Func11 = 1;
  struct Case {
    LONG stripes;
    std::vector<uint8_t> ops;
  };
  for (const Case& c : {Case{1250, {kOpLinePath, kOpRect}}, Case{1251, {kOpClipReset, kOpClipSpans}}}) {
    SCOPED_TRACE(c.stripes);
    std::vector<RECTL> rects;
    for (LONG i = 0; i < c.stripes; ++i) rects.push_back({0, 2 * i, 10 + i % 7, 2 * i + 1});
    CLIPOBJ* clip = Clip(rects);
    PATHOBJ* outline = CLIPOBJ_ppoGetPath(clip);
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->cCurves, static_cast<ULONG>(4 * c.stripes));
    EngDeletePath(outline);
    StResetPage(pdev);
    RECTL target{0, 0, 20, 2 * c.stripes};
    ASSERT_TRUE(DrvBitBlt(&device, nullptr, nullptr, clip, nullptr, &target, nullptr, nullptr, red, nullptr,
                          0xF0F0));
    std::vector<uint8_t> ops = TakeOpcodes();
    ops.erase(ops.begin(), ops.begin() + 4);  // brush, colour, mix, operation
    while (c.ops.back() == kOpClipSpans && ops.size() > 2 && ops.back() == kOpClipSpans)
      ops.pop_back();
    EXPECT_EQ(ops, c.ops);
  }
}

// A raster device hands the transfers to the engine, which draws into the
// band; a monochrome one stretches with halftoning.
TEST_F(BltHooks, RasterDevicesDrawIntoTheBand) {
  pdev->rasterBanding = 1;
  Bitmap band(16, 16, BMF_24BPP);
  band.so()->dhpdev = reinterpret_cast<DHPDEV>(pdev);
  RECTL all{0, 0, 16, 16};
  ASSERT_TRUE(DrvBitBlt(band.so(), nullptr, nullptr, nullptr, nullptr, &all, nullptr, nullptr, nullptr, nullptr,
                        0x0000));
  EXPECT_EQ(band.Get(5, 5), 0u);

  Bitmap grey(2, 2, BMF_24BPP);
  for (LONG y = 0; y < 2; ++y)
    for (LONG x = 0; x < 2; ++x) grey.Set(x, y, 0x808080);
  RECTL src{0, 0, 2, 2};
  struct Case {
    uint32_t colour;
    bool mixed;  // halftoned: black and white dots
  };
  for (const Case c : {Case{1, true}, Case{2, false}}) {
    SCOPED_TRACE(c.colour);
    pdev->colourProcess = 1;
    pdev->colour = c.colour;
    Bitmap mono(16, 16, BMF_1BPP);
    mono.so()->dhpdev = reinterpret_cast<DHPDEV>(pdev);
    POINTL org{0, 0};
    ASSERT_TRUE(DrvStretchBlt(mono.so(), grey.so(), nullptr, nullptr, nullptr, nullptr, &org, &all, &src, nullptr,
                              COLORONCOLOR));
    int ones = 0;
    for (LONG y = 0; y < 16; ++y)
      for (LONG x = 0; x < 16; ++x) ones += static_cast<int>(mono.Get(x, y));
    EXPECT_EQ(ones > 0 && ones < 256, c.mixed) << ones;
  }
  EXPECT_TRUE(TakeCommands().empty());
}

// Every source format through every hook: 1, 4 and 8 bits go as they are,
// 16, 24 and 32 bits as 24.
TEST_F(BltHooks, EveryFormatThroughEveryHook) {
  struct Format {
    ULONG format;
    uint8_t code;
  };
  for (const Format f : {Format{BMF_1BPP, 0}, Format{BMF_4BPP, 1}, Format{BMF_8BPP, 2}, Format{BMF_16BPP, 4},
                         Format{BMF_24BPP, 4}, Format{BMF_32BPP, 4}}) {
    Bitmap src(8, 4, f.format);
    XLATEOBJ direct{};  // 16 and 32 bits: converted by their formats
    for (auto& [name, call] : Calls(src.so(), &direct)) {
      SCOPED_TRACE(std::to_string(f.format) + " " + name);
      SetLastError(0);
      ASSERT_TRUE(call()) << GetLastError();
      const auto cmds = TakeCommands();
      ASSERT_FALSE(cmds.empty());
      const std::vector<uint8_t>& image = cmds.back();
      ASSERT_EQ(image[0], kOpImage);
      EXPECT_EQ(image[2] & 0xF, f.code);
      EXPECT_EQ(LeS32(image.data() + 8), 100);
      EXPECT_EQ(LeS32(image.data() + 12), 200);
      EXPECT_EQ(LeU32(image.data() + 32), 8u);
      EXPECT_EQ(LeU32(image.data() + 36), 4u);
    }
  }
}

}  // namespace
}  // namespace voxt::test
