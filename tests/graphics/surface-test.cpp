// The device's surface and the band loop: the band height rule, each surface
// kind with its format and hooks, band origins and images to the page's end,
// and the page a band loop starts and ends itself.
#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/device/surface.h"
#include "graphics/draw/clip.h"
#include "job-fixture.h"

namespace voxt::test {
namespace {

class Surfaces : public JobTest {
 protected:
  void SetUp() override {
    JobTest::SetUp();
    hdev = reinterpret_cast<HDEV>(&engineDevice);
    VxEngBindDevice(hdev, reinterpret_cast<DHPDEV>(pdev), nullptr);
    pdev->engineDevice = hdev;
  }
  void TearDown() override {
    if (so) EngUnlockSurface(so);
    GrDisableSurface(pdev);
    VxEngBindDevice(hdev, nullptr, nullptr);
    JobTest::TearDown();
  }
  // A raster device of width x length dots, monochrome or colour.
  void Raster(uint32_t width, uint32_t length, bool mono) {
    pdev->rasterBanding = 1;
    pdev->colourProcess = 1;
    pdev->colour = mono ? 1 : 2;
    pdev->bandAreaWidth = width;
    pdev->bandAreaLength = length;
  }
  // Makes and locks the surface.
  bool Make() {
    HSURF s = GrEnableSurface(pdev);
    so = s ? EngLockSurface(s) : nullptr;
    return so != nullptr;
  }
  // Plays the band loop, each band marked with a black first row; the origins
  // reported, (-1, -1) last.
  std::vector<POINTL> Bands() {
    std::vector<POINTL> origins;
    POINTL o{};
    if (!GrStartBanding(so, &o)) return origins;
    origins.push_back(o);
    while (origins.size() < 100) {
      std::memset(so->pvScan0, 0, static_cast<size_t>(so->lDelta));
      if (!GrNextBand(so, &o)) break;
      origins.push_back(o);
      if (o.x == -1) break;
    }
    return origins;
  }

  int engineDevice = 0;
  HDEV hdev = nullptr;
  SURFOBJ* so = nullptr;
};

TEST_F(Surfaces, BandHeightRule) {
  struct Case {
    uint32_t width, length, rows;
  };
  for (const Case c : {Case{4961, 7016, 512}, Case{4961, 300, 300}, Case{2480, 3508, 992}, Case{1, 100000, 76832},
                       Case{4000000, 10, 10}, Case{3000000, 100, 32}, Case{0, 10, 0}, Case{10, 0, 0}}) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(GrBandHeight(c.width, c.length), c.rows);
  }
}

TEST_F(Surfaces, EachKindWithItsFormatStrideAndHooks) {
  struct Case {
    const char* what;
    bool raster;
    int16_t process;
    uint32_t colour;
    int16_t halftone, noStretchRop;
    ULONG format;
    FLONG hooks;
  };
  const Case cases[] = {
      {"mono raster", true, 1, 1, 0, 0, BMF_1BPP, 0xB},
      {"colour raster", true, 1, 2, 0, 0, BMF_24BPP, 0xB},
      {"raster, process 2", true, 2, 1, 0, 0, BMF_24BPP, 0xB},
      {"vector", false, 1, 1, 0, 0, BMF_24BPP, 0x24EB},
      {"vector, engine halftoning", false, 1, 1, 1, 0, BMF_1BPP, 0x24EB},
      {"vector, colour with halftoning", false, 1, 2, 1, 0, BMF_24BPP, 0x24EB},
      {"vector without the stretch with operation", false, 1, 2, 0, 1, BMF_24BPP, 0x4EB},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Raster(4961, 7016, c.colour == 1);
    pdev->rasterBanding = c.raster;
    pdev->colourProcess = c.process;
    pdev->hiddenFunc30 = c.halftone;
    pdev->hiddenFunc5 = c.noStretchRop;
    ASSERT_TRUE(Make());
    VxSurfaceInfo info{};
    ASSERT_TRUE(VxEngSurfaceInfo(pdev->surface, &info));
    EXPECT_EQ(info.hooks, c.hooks);
    EXPECT_EQ(info.banding, c.raster);
    EXPECT_EQ(so->iBitmapFormat, c.format);
    EXPECT_EQ(so->dhpdev, reinterpret_cast<DHPDEV>(pdev));
    if (c.raster) {
      EXPECT_EQ(so->iType, STYPE_BITMAP);
      EXPECT_EQ(so->sizlBitmap.cx, 4961);
      EXPECT_EQ(so->sizlBitmap.cy, 512);
      EXPECT_EQ(so->lDelta, c.format == BMF_1BPP ? 624 : 14884);  // ((w+7)/8+3)&~3, ((24w+7)/8+3)&~3
    } else {
      EXPECT_EQ(so->iType, STYPE_DEVICE);
      EXPECT_EQ(so->sizlBitmap.cy, 7016);
    }
    EngUnlockSurface(so);
    so = nullptr;
    const ULONG before = VxEngSurfaceCount();
    GrDisableSurface(pdev);
    EXPECT_EQ(VxEngSurfaceCount(), before - 1);
    EXPECT_EQ(pdev->surface, nullptr);
  }
}

TEST_F(Surfaces, RefusedSurfacesLeaveNothing) {
  const ULONG before = VxEngSurfaceCount();
  Raster(0, 7016, true);
  EXPECT_EQ(GrEnableSurface(pdev), nullptr);
  Raster(4961, 0, true);
  EXPECT_EQ(GrEnableSurface(pdev), nullptr);
  Raster(4961, 7016, true);
  int unknown = 0;
  pdev->engineDevice = reinterpret_cast<HDEV>(&unknown);  // a device the engine does not know
  EXPECT_EQ(GrEnableSurface(pdev), nullptr);
  EXPECT_EQ(pdev->surface, nullptr);
  EXPECT_EQ(VxEngSurfaceCount(), before);
}

// The page of 7,016 rows takes 14 bands of 512, the last one cut at the page's
// end; a page of exactly three bands takes three, with no empty band after.
TEST_F(Surfaces, BandOriginsAndImagesStopAtThePagesEnd) {
  struct Case {
    uint32_t length;
    std::vector<LONG> tops;
  };
  std::vector<LONG> fourteen;
  for (LONG y = 0; y <= 6656; y += 512) fourteen.push_back(y);
  for (const Case& c : {Case{7016, fourteen}, Case{1536, {0, 512, 1024}}}) {
    SCOPED_TRACE(c.length);
    Raster(4961, c.length, true);
    ASSERT_TRUE(Make());
    const std::vector<POINTL> origins = Bands();
    ASSERT_EQ(origins.size(), c.tops.size() + 1);
    for (size_t i = 0; i < c.tops.size(); ++i) {
      EXPECT_EQ(origins[i].x, 0);
      EXPECT_EQ(origins[i].y, c.tops[i]);
    }
    EXPECT_EQ(origins.back().x, -1);
    EXPECT_EQ(origins.back().y, -1);
    EXPECT_EQ(pdev->bandCounter, c.tops.size());

    // One image a band, each below the last, the last ending at the page's end.
    const decode::Stream s = Flushed();
    ASSERT_FALSE(s.damage.found) << s.damage.what;
    std::vector<RECTL> images;
    for (const decode::Page& page : s.pages)
      for (const decode::Command& cmd : page.commands)
        if (cmd.opcode == kOpImage) {
          const uint8_t* p = page.bytes.data() + cmd.pageOffset;
          images.push_back(RECTL{LeS32(p + 8), LeS32(p + 12), LeS32(p + 16), LeS32(p + 20)});
          EXPECT_EQ(p[2] & 0xF, 0);  // one bit a pixel
          EXPECT_EQ(LeU32(p + 32), 4961u);
        }
    ASSERT_EQ(images.size(), c.tops.size());
    for (size_t i = 0; i < images.size(); ++i) {
      EXPECT_EQ(images[i].top, c.tops[i]);
      EXPECT_EQ(images[i].left, 0);
      EXPECT_EQ(images[i].right, 4961);
      EXPECT_EQ(images[i].bottom, std::min<LONG>(c.tops[i] + 512, static_cast<LONG>(c.length)));
    }
    EngUnlockSurface(so);
    so = nullptr;
    GrDisableSurface(pdev);
    captured = {};
  }
}

// Each band starts white; the band loop starts with a clean clip and a copy
// operation.
TEST_F(Surfaces, BandsStartWhiteWithCleanState) {
  Raster(64, 100, false);
  pdev->pageStarted = 1;
  ASSERT_TRUE(Make());
  ClipCache* cache = static_cast<ClipCache*>(pdev->clipCache);
  cache->type = kClipTypeRect;  // a clip left active on the page
  std::memset(so->pvBits, 0x12, so->cjBits);
  POINTL o{};
  ASSERT_TRUE(GrStartBanding(so, &o));
  const auto white = [&] {
    const auto* b = static_cast<const uint8_t*>(so->pvBits);
    return std::all_of(b, b + so->cjBits, [](uint8_t x) { return x == 0xFF; });
  };
  EXPECT_TRUE(white());
  const std::vector<std::vector<uint8_t>> cmds = TakeCommands();
  ASSERT_EQ(cmds.size(), 2u);
  EXPECT_EQ(cmds[0][0], kOpClipReset);
  EXPECT_EQ(cmds[1], (std::vector<uint8_t>{kOpRop, 0xCC, 0, 0}));
  std::memset(so->pvBits, 0, so->cjBits);
  ASSERT_TRUE(GrNextBand(so, &o));
  EXPECT_EQ(o.y, -1);
  EXPECT_TRUE(white());
}

// With EMF spooling and no page start, the band loop starts the page itself
// (and leaves the mark clear); without EMF spooling it does not.
TEST_F(Surfaces, BandingStartsAPageNobodyStarted) {
  for (uint32_t emf : {1u, 0u}) {
    SCOPED_TRACE(emf);
    Raster(64, 100, false);
    pdev->emfSpooling = emf;
    pdev->pageStarted = 0;
    pdev->pageCounter = 0;
    pdev->flags &= ~kPdevInPage;
    ASSERT_TRUE(Make());
    POINTL o{};
    ASSERT_TRUE(GrStartBanding(so, &o));
    EXPECT_EQ(pdev->pageStarted, 0);
    EXPECT_EQ((pdev->flags & kPdevInPage) != 0, emf == 1);
    const decode::Stream s = Flushed();
    std::vector<int> kinds;
    for (const auto& r : s.records) kinds.push_back(r.kind);
    if (emf)
      EXPECT_EQ(std::vector<int>(kinds.begin(), kinds.begin() + 3), (std::vector<int>{243, 244, 240})) << kinds.size();
    else
      EXPECT_TRUE(kinds.empty());
    EngUnlockSurface(so);
    so = nullptr;
    GrDisableSurface(pdev);
    captured = {};
  }
}

TEST_F(Surfaces, BandHooksRefuseABadDevice) {
  SURFOBJ none{};
  POINTL o{};
  EXPECT_FALSE(GrStartBanding(&none, &o));
  EXPECT_FALSE(GrNextBand(&none, &o));
  EXPECT_FALSE(GrStartBanding(nullptr, &o));
  EXPECT_EQ(GrEnableSurface(nullptr), nullptr);
}

}  // namespace
}  // namespace voxt::test
