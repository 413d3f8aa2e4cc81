// Out of memory at each engine allocation: every step fails cleanly, leaves
// nothing behind and reports ERROR_NOT_ENOUGH_MEMORY, then succeeds once memory
// is back.
#include <gtest/gtest.h>

#include <functional>

#include "engine-fixture.h"

namespace {

using voxt::test::Bitmap;
using voxt::test::BrushHolder;
using voxt::test::ClipHolder;
using voxt::test::EngineTest;
using voxt::test::PaletteHolder;
using voxt::test::XlateHolder;

// Runs `step` with the n-th engine allocation failing, for n = 0, 1, ... until
// it succeeds; each failure must leave the tables as they were.
void FailEachAllocation(const char* name, const std::function<bool()>& step) {
  // A step that makes three allocations fails at n = 0, 1 and 2 and succeeds at n = 3, when the
  // failure lies past its last one.
  for (int n = 0;; ++n) {
    // Stops a step that fails for a reason other than memory from looping for ever.
    ASSERT_LT(n, 50) << name << " never succeeds";
    const ULONG surfaces = VxEngSurfaceCount(), palettes = VxEngPaletteCount();
    SetLastError(0);
    VxEngFailAfter(n);
    const bool ok = step();
    // Disarms before the checks; on the successful round the failure is still pending and would
    // hit some later allocation.
    VxEngFailAfter(-1);
    // Checked on the successful round too, so a step must release whatever it creates.
    EXPECT_EQ(VxEngSurfaceCount(), surfaces) << name << " at " << n;
    EXPECT_EQ(VxEngPaletteCount(), palettes) << name << " at " << n;
    if (ok) return;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY)) << name << " at " << n;
  }
}

TEST_F(EngineTest, EveryAllocationCanFail) {
  ULONG four[4] = {0, 0xFF0000, 0x808080, 0xFFFFFF};
  // Everything the steps share is built before a failure is armed, so only the step's own
  // allocations are counted.
  PaletteHolder pal{EngCreatePalette(PAL_INDEXED, 4, four, 0, 0, 0)};
  Bitmap src8(16, 8, BMF_8BPP), src16(16, 8, BMF_16BPP), dst24(16, 8, BMF_24BPP), dst32(16, 8, BMF_32BPP),
      mono(16, 8, BMF_1BPP), mask(16, 8, BMF_1BPP);
  XlateHolder xl{VxEngCreateXlate(pal.p, nullptr)};
  ClipHolder clip{EngCreateClip()};
  const RECTL two[] = {{0, 0, 4, 4}, {8, 4, 16, 8}};
  ASSERT_TRUE(VxEngSetClipRects(clip.c, 2, two));
  RECTL all{0, 0, 16, 8}, half{0, 0, 8, 4};
  POINTL zero{0, 0};

  FailEachAllocation("bitmap", [] {
    HSURF h = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{8, 8}, 0, BMF_24BPP, 0, nullptr));
    return h && EngDeleteSurface(h);
  });
  FailEachAllocation("device surface", [] {
    HSURF h = EngCreateDeviceSurface(nullptr, SIZEL{8, 8}, BMF_1BPP);
    return h && EngDeleteSurface(h);
  });
  FailEachAllocation("translation", [&] {
    XLATEOBJ* x = VxEngCreateXlate(pal.p, pal.p);
    VxEngDeleteXlate(x);
    return x != nullptr;
  });
  FailEachAllocation("clip", [&] {
    CLIPOBJ* c = EngCreateClip();
    // Creation can succeed and setting the rectangles still fail, so the clip is deleted whatever
    // `ok` says.
    const bool ok = c && VxEngSetClipRects(c, 2, two);
    EngDeleteClip(c);
    return ok;
  });
  FailEachAllocation("pattern brush", [&] {
    // The holder goes out of scope inside the step, before the counts are compared.
    BrushHolder b{VxEngCreatePatternBrush(src8.so(), xl.x)};
    return b.b != nullptr;
  });
  FailEachAllocation("table copy through a clip", [&] {
    return EngBitBlt(dst24.so(), src8.so(), nullptr, clip.c, xl.x, &all, &zero, nullptr, nullptr, nullptr, 0xCCCC);
  });
  FailEachAllocation("masked copy", [&] {
    // 0xAACC copies the source where the mask is 1 and keeps the destination where it is 0.
    return EngBitBlt(dst24.so(), src16.so(), mask.so(), nullptr, nullptr, &all, &zero, &zero, nullptr, nullptr, 0xAACC);
  });
  FailEachAllocation("format change", [&] { return EngCopyBits(dst32.so(), src16.so(), nullptr, nullptr, &all, &zero); });
  FailEachAllocation("fill", [&] { return EngEraseSurface(dst32.so(), nullptr, 0x123456); });
  FailEachAllocation("halftone", [&] {
    // Stretches the 8 x 4 corner to 16 x 8 while reducing 16 bits per pixel to one, through the
    // two-rectangle clip.
    return EngStretchBlt(mono.so(), src16.so(), nullptr, clip.c, nullptr, nullptr, nullptr, &all, &half, nullptr,
                         HALFTONE);
  });
}

}  // namespace
