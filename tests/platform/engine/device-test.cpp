// Drawing on a surface the driver manages: through the driver's DrvCopyBits,
// fetching the device's part (which a printer answers with white) and handing
// the drawn bitmap back with the caller's clip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine-fixture.h"

namespace {

using voxt::test::Bitmap;
using voxt::test::ClipHolder;
using voxt::test::EngineTest;

// A stand-in driver whose page is a bitmap of the device surface's size.
struct FakeDriver {
  Bitmap page{8, 4, BMF_24BPP};
  std::vector<std::string> calls;
};
FakeDriver* g_driver = nullptr;

BOOL FakeCopyBits(SURFOBJ* dst, SURFOBJ* src, CLIPOBJ* pco, XLATEOBJ*, RECTL* r, POINTL* p) {
  if (src->iType != STYPE_BITMAP) {  // pixels asked back from the printer
    g_driver->calls.push_back("read");
    return EngEraseSurface(dst, r, 0xFFFFFFFF);
  }
  g_driver->calls.push_back("write " + std::to_string(r->left) + "," + std::to_string(r->top) + "-" +
                            std::to_string(r->right) + "," + std::to_string(r->bottom));
  return EngCopyBits(g_driver->page.so(), src, pco, nullptr, r, p);
}

class DeviceDrawing : public EngineTest {
 protected:
  void SetUp() override {
    g_driver = &driver;
    VxEngBindDevice(hdev(), reinterpret_cast<DHPDEV>(&driverDevice),
                    reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(&FakeCopyBits)));
    surface = EngCreateDeviceSurface(nullptr, SIZEL{8, 4}, BMF_24BPP);
    driver.page.Fill(0x808080);
  }
  void TearDown() override {
    EngUnlockSurface(so);
    EngDeleteSurface(surface);
    VxEngBindDevice(hdev(), nullptr, nullptr);
    g_driver = nullptr;
    EngineTest::TearDown();
  }
  HDEV hdev() { return reinterpret_cast<HDEV>(&engineDevice); }
  SURFOBJ* Associate(FLONG hooks) {
    EXPECT_TRUE(EngAssociateSurface(surface, hdev(), hooks));
    so = EngLockSurface(surface);
    return so;
  }
  std::string Row(LONG y) {
    std::string s;
    for (LONG x = 0; x < 8; ++x) {
      const ULONG v = driver.page.Get(x, y);
      s += v == 0x808080 ? '-' : v == 0 ? 'K' : v == 0xFF0000 ? 'R' : v == 0xFFFFFF ? 'W' : '?';
    }
    return s;
  }

  FakeDriver driver;
  int driverDevice = 0, engineDevice = 0;
  HSURF surface = nullptr;
  SURFOBJ* so = nullptr;
};

TEST_F(DeviceDrawing, TransfersGoThroughTheDriversCopyBits) {
  SURFOBJ* dev = Associate(HOOK_BITBLT | HOOK_COPYBITS);
  ClipHolder clip{EngCreateClip()};
  const RECTL left{0, 0, 3, 4};
  ASSERT_TRUE(VxEngSetClipRects(clip.c, 1, &left));
  // Inverting what the printer gives back (white) draws black, inside the clip.
  RECTL r{1, 1, 5, 3};
  ASSERT_TRUE(EngBitBlt(dev, nullptr, nullptr, clip.c, nullptr, &r, nullptr, nullptr, nullptr, nullptr, 0x5555));
  EXPECT_EQ(driver.calls, (std::vector<std::string>{"read", "write 1,1-5,3"}));
  EXPECT_EQ(Row(0), "--------");
  EXPECT_EQ(Row(1), "-KK-----");
  EXPECT_EQ(Row(2), "-KK-----");

  // A stretch reaching past the surface hands back only the part on it.
  Bitmap red(1, 1, BMF_24BPP);
  red.Set(0, 0, 0xFF0000);
  RECTL d{6, 2, 10, 6}, s{0, 0, 1, 1};
  driver.calls.clear();
  ASSERT_TRUE(
      EngStretchBlt(dev, red.so(), nullptr, nullptr, nullptr, nullptr, nullptr, &d, &s, nullptr, COLORONCOLOR));
  EXPECT_EQ(driver.calls, (std::vector<std::string>{"read", "write 6,2-8,4"}));
  EXPECT_EQ(Row(3), "------RR");
}

TEST_F(DeviceDrawing, PathsGoThroughTheDriversCopyBits) {
  SURFOBJ* dev = Associate(HOOK_COPYBITS);
  voxt::test::PathHolder path{EngCreatePath()};
  voxt::test::AddPolygon(path.p, {voxt::test::Fix(1, 1), voxt::test::Fix(4, 1), voxt::test::Fix(4, 3),
                                  voxt::test::Fix(1, 3)});
  voxt::test::BrushHolder red{VxEngCreateSolidBrush(0xFF0000)};
  ASSERT_TRUE(EngFillPath(dev, path.p, nullptr, red.b, nullptr, R2_COPYPEN, FP_ALTERNATEMODE));
  EXPECT_EQ(driver.calls, (std::vector<std::string>{"read", "write 1,1-4,3"}));
  EXPECT_EQ(Row(1), "-RRR----");
  // A cosmetic outline over it: only the pixels it lights go back, so the
  // fill inside (which the printer cannot give back) stays.
  LINEATTRS la{};
  driver.calls.clear();
  ASSERT_TRUE(EngStrokePath(dev, path.p, nullptr, nullptr, red.b, nullptr, &la, R2_BLACK));
  EXPECT_EQ(driver.calls, (std::vector<std::string>{"read", "write 1,1-5,4"}));
  EXPECT_EQ(Row(1), "-KKKK---");
  EXPECT_EQ(Row(2), "-KRRK---");
}

TEST_F(DeviceDrawing, NothingDrawsWithoutTheHook) {
  SURFOBJ* dev = Associate(HOOK_BITBLT);
  RECTL r{0, 0, 8, 4};
  EXPECT_FALSE(EngBitBlt(dev, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, nullptr, nullptr, 0x0000));
  EXPECT_FALSE(EngEraseSurface(dev, &r, 0));
  EXPECT_TRUE(driver.calls.empty());
  EXPECT_EQ(Row(0), "--------");
}

}  // namespace
