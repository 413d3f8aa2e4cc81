// Surfaces: layouts of every format, caller memory, device surfaces,
// association, locks and deletion.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine-fixture.h"

namespace {

using voxt::test::Bitmap;
using voxt::test::EngineTest;

// Each case runs top-down and bottom-up, with the same stride expected in magnitude. A row's bits
// are rounded up to whole bytes and then to a multiple of four: 33 pixels at 1 bit need 5 bytes
// and take 8, and 5 pixels at 24 bits need 15 and take 16.
TEST_F(EngineTest, BitmapLayoutsOfEveryFormat) {
  struct Case {
    ULONG format;
    LONG width;
    LONG stride;  // rows padded to 4 bytes
  } cases[] = {{BMF_1BPP, 33, 8},   {BMF_4BPP, 9, 8},    {BMF_8BPP, 5, 8},
               {BMF_16BPP, 3, 8},   {BMF_24BPP, 5, 16},  {BMF_32BPP, 3, 12}};
  for (const Case& c : cases) {
    for (bool topDown : {true, false}) {
      Bitmap b(c.width, 3, c.format, topDown);
      SURFOBJ* so = b.so();
      ASSERT_NE(so, nullptr) << c.format;
      EXPECT_EQ(so->iType, STYPE_BITMAP);
      EXPECT_EQ(so->iBitmapFormat, c.format);
      EXPECT_EQ(so->cjBits, static_cast<ULONG>(3 * c.stride));
      // The sign lets pvScan0 + y * lDelta reach row y in either layout: bottom-up starts at the
      // last row in memory and steps back towards pvBits.
      EXPECT_EQ(so->lDelta, topDown ? c.stride : -c.stride) << c.format;
      // The top row is first in memory top-down, last bottom-up.
      EXPECT_EQ(so->pvScan0, static_cast<BYTE*>(so->pvBits) + (topDown ? 0 : 2 * c.stride));
      EXPECT_EQ(!!(so->fjBitmap & BMF_TOPDOWN), topDown);
      const std::vector<BYTE> zero(so->cjBits, 0);
      EXPECT_EQ(std::memcmp(so->pvBits, zero.data(), zero.size()), 0);  // cleared unless asked not to
    }
  }
}

TEST_F(EngineTest, BitmapOverCallerMemory) {
  std::vector<BYTE> bits(2 * 6, 0);
  // The stride of 6 is exactly two 3-byte pixels, so a caller's own memory need not have rows
  // padded to 4 bytes. Passing 0 as the flags makes the bitmap bottom-up.
  HSURF h = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{2, 2}, 6, BMF_24BPP, 0, bits.data()));
  ASSERT_NE(h, nullptr);
  SURFOBJ* so = EngLockSurface(h);
  EXPECT_EQ(so->pvBits, bits.data());
  EXPECT_TRUE(so->fjBitmap & BMF_USERMEM);
  RECTL topLeft{0, 0, 1, 1};
  // The colour is stored low byte first, so one pixel puts 33 22 11 into bytes 6 to 8. Byte 0
  // belongs to the bottom row and must stay 0.
  EXPECT_TRUE(EngEraseSurface(so, &topLeft, 0x112233));
  // Bottom-up: the top row is the second in memory.
  EXPECT_EQ(bits[6], 0x33);
  EXPECT_EQ(bits[8], 0x11);
  EXPECT_EQ(bits[0], 0);
  EngUnlockSurface(so);
  EXPECT_TRUE(EngDeleteSurface(h));
  EXPECT_EQ(bits[6], 0x33);  // the caller's memory stays
}

// Sizes must be positive, the format must be a plain uncompressed one, and a given stride must be
// positive and hold a row: 14 is one byte short of 5 * 3. The last two sizes are valid in form but
// too large: 70000 * 70000 * 4 is 19.6 billion bytes, which does not fit in 32 bits.
TEST_F(EngineTest, BitmapRefusals) {
  struct Case {
    SIZEL size;
    LONG stride;
    ULONG format;
    DWORD error;
  } cases[] = {
      {{0, 5}, 0, BMF_8BPP, ERROR_INVALID_PARAMETER},          {{5, 0}, 0, BMF_8BPP, ERROR_INVALID_PARAMETER},
      {{-1, 5}, 0, BMF_8BPP, ERROR_INVALID_PARAMETER},         {{5, 5}, 0, BMF_8RLE, ERROR_INVALID_PARAMETER},
      {{5, 5}, 0, 0, ERROR_INVALID_PARAMETER},                 {{5, 5}, 14, BMF_24BPP, ERROR_INVALID_PARAMETER},
      {{5, 5}, -20, BMF_24BPP, ERROR_INVALID_PARAMETER},       {{70000, 70000}, 0, BMF_32BPP, ERROR_NOT_ENOUGH_MEMORY},
      {{0x7FFFFFFF, 1}, 0, BMF_32BPP, ERROR_NOT_ENOUGH_MEMORY},
  };
  // Compared again after the loop, so a refused creation that still left a surface registered
  // would show.
  const ULONG before = VxEngSurfaceCount();
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(EngCreateBitmap(c.size, c.stride, c.format, 0, nullptr), nullptr) << c.size.cx << "x" << c.size.cy;
    EXPECT_EQ(GetLastError(), c.error) << c.size.cx << "x" << c.size.cy << " " << c.stride;
  }
  EXPECT_EQ(VxEngSurfaceCount(), before);
}

TEST_F(EngineTest, DeviceSurfacesAssociationAndBanding) {
  // Only the addresses of these two locals matter: they serve as distinct opaque handles, and the
  // test stores nothing behind them.
  int driverDevice = 0, engineDevice = 0;
  auto* dhpdev = reinterpret_cast<DHPDEV>(&driverDevice);
  auto* hdev = reinterpret_cast<HDEV>(&engineDevice);
  HSURF dev = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(dhpdev), SIZEL{4961, 7016}, BMF_24BPP);
  ASSERT_NE(dev, nullptr);
  EXPECT_FALSE(EngAssociateSurface(dev, hdev, 0x24EB));  // an engine device it does not know
  // Binding makes hdev known and ties it to dhpdev. The association then succeeds and the SURFOBJ
  // reports both handles.
  VxEngBindDevice(hdev, dhpdev, nullptr);
  EXPECT_TRUE(EngAssociateSurface(dev, hdev, 0x24EB));
  SURFOBJ* so = EngLockSurface(dev);
  ASSERT_NE(so, nullptr);
  EXPECT_EQ(so->iType, STYPE_DEVICE);
  EXPECT_EQ(so->dhpdev, dhpdev);
  EXPECT_EQ(so->hdev, hdev);
  EXPECT_EQ(so->dhsurf, reinterpret_cast<DHSURF>(dhpdev));
  EXPECT_EQ(so->pvBits, nullptr);
  // No pixels to draw on.
  EXPECT_FALSE(EngEraseSurface(so, nullptr, 0));
  EXPECT_FALSE(EngMarkBandingSurface(dev));  // banding is for bitmaps

  VxSurfaceInfo info{};
  ASSERT_TRUE(VxEngSurfaceInfo(dev, &info));
  EXPECT_EQ(info.hooks, 0x24EBu);
  EXPECT_EQ(info.locks, 1u);
  // Locks nest, and a locked surface is not deleted under its SURFOBJ.
  EXPECT_EQ(EngLockSurface(dev), so);
  EngUnlockSurface(so);
  EXPECT_FALSE(EngDeleteSurface(dev));
  EngUnlockSurface(so);
  EXPECT_TRUE(EngDeleteSurface(dev));
  EXPECT_FALSE(EngDeleteSurface(dev));
  EXPECT_EQ(EngLockSurface(dev), nullptr);

  HSURF band = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{64, 32}, 0, BMF_1BPP, BMF_TOPDOWN, nullptr));
  EXPECT_TRUE(EngMarkBandingSurface(band));
  ASSERT_TRUE(VxEngSurfaceInfo(band, &info));
  EXPECT_TRUE(info.banding);
  EXPECT_TRUE(EngDeleteSurface(band));
  // The bound dhpdev points at a local of this test, so it is replaced with null before that local
  // goes out of scope.
  VxEngBindDevice(hdev, nullptr, nullptr);
}

// The colour is a raw pixel value, cut to the width of a pixel: 0x123 becomes 0x23 at 8 bits and
// 0x12345 becomes 0x2345 at 16.
TEST_F(EngineTest, EraseFillsWithTheSurfacesOwnValue) {
  struct Case {
    ULONG format;
    ULONG color;
    ULONG expect;
  } cases[] = {{BMF_1BPP, 0xFFFFFFFF, 1},         {BMF_4BPP, 0x0000000A, 0xA},         {BMF_8BPP, 0x123, 0x23},
               {BMF_16BPP, 0x12345, 0x2345},      {BMF_24BPP, 0xFFFFFFFF, 0xFFFFFF},   {BMF_32BPP, 0xFFFFFFFF, 0xFFFFFFFF}};
  for (const Case& c : cases) {
    for (bool topDown : {true, false}) {
      Bitmap b(11, 4, c.format, topDown);
      // Right and bottom are exclusive, so this covers x 1 to 9 and y 1 to 2. The probes take two
      // opposite corners and the pixels just outside each edge. At 1 bit per pixel the span starts
      // and ends inside a byte, so neighbouring bits must survive.
      RECTL r{1, 1, 10, 3};
      ASSERT_TRUE(EngEraseSurface(b.so(), &r, c.color));
      EXPECT_EQ(b.Get(1, 1), c.expect) << c.format;
      EXPECT_EQ(b.Get(9, 2), c.expect) << c.format;
      EXPECT_EQ(b.Get(0, 1), 0u) << c.format;
      EXPECT_EQ(b.Get(10, 2), 0u) << c.format;
      EXPECT_EQ(b.Get(5, 0), 0u) << c.format;
      EXPECT_EQ(b.Get(5, 3), 0u) << c.format;
      RECTL outside{-5, -5, 100, 100};  // clipped to the surface
      ASSERT_TRUE(EngEraseSurface(b.so(), &outside, 0));
      EXPECT_EQ(b.Get(1, 1), 0u);
    }
  }
}

}  // namespace
