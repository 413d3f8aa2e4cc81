// Brush realisation: BRUSHOBJ_pvGetRbrush asks the target device's
// DrvRealizeBrush once per target, with the pattern, its translation and the
// hatch index, and keeps what the hook built.
#include <gtest/gtest.h>

#include <vector>

#include "engine-fixture.h"
#include "platform/base.h"
#include "platform/engine.h"

namespace voxt::test {
namespace {

// What the stand-in driver's hook saw, and how it answers.
struct Seen {
  int calls = 0;
  ULONG hatch = 0;
  SIZEL size{0, 0};
  ULONG format = 0;
  BYTE firstBytes[2] = {0, 0};
  std::vector<ULONG> entries;
  BOOL answer = TRUE;
  PVOID reentered = reinterpret_cast<PVOID>(1);
};
Seen* g_seen = nullptr;

BOOL RealizeHook(BRUSHOBJ* pbo, SURFOBJ*, SURFOBJ* pattern, SURFOBJ* mask, XLATEOBJ* pxlo, ULONG iHatch) {
  Seen& s = *g_seen;
  ++s.calls;
  s.hatch = iHatch;
  s.size = pattern->sizlBitmap;
  s.format = pattern->iBitmapFormat;
  const BYTE* row = static_cast<const BYTE*>(pattern->pvScan0);
  s.firstBytes[0] = row[0];
  s.firstBytes[1] = static_cast<const BYTE*>(pattern->pvScan0)[4 * pattern->lDelta];
  s.entries.assign(pxlo->pulXlate, pxlo->pulXlate + pxlo->cEntries);
  EXPECT_EQ(mask, nullptr);
  s.reentered = BRUSHOBJ_pvGetRbrush(pbo);  // no realisation inside a realisation
  auto* block = static_cast<ULONG*>(BRUSHOBJ_pvAllocRbrush(pbo, 16));
  if (!block) return FALSE;
  block[0] = 0xB0B0 + s.calls;
  return s.answer;
}

class Realize : public EngineTest {
 protected:
  void SetUp() override {
    g_seen = &seen;
    VxEngBindDevice(hdev(), reinterpret_cast<DHPDEV>(&driverDevice), nullptr,
                    reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(&RealizeHook)));
    for (Bitmap* t : {&first, &second})
      ASSERT_TRUE(EngAssociateSurface(t->so()->hsurf, hdev(), 0));
  }
  void TearDown() override {
    VxEngBindDevice(hdev(), nullptr, nullptr);
    g_seen = nullptr;
    EngineTest::TearDown();
  }
  HDEV hdev() { return reinterpret_cast<HDEV>(&engineDevice); }

  Seen seen;
  int driverDevice = 0, engineDevice = 0;
  Bitmap first{4, 4, BMF_24BPP}, second{4, 4, BMF_24BPP};
};

ULONG Mark(PVOID block) { return block ? *static_cast<ULONG*>(block) : 0; }

TEST_F(Realize, HatchesReachTheHookOncePerTarget) {
  BrushHolder hatch{VxEngCreateHatchBrush(HS_CROSS, 0x0000FF, 0xFFFFFF)};
  VxEngSetBrushTarget(hatch.b, first.so());
  PVOID r = BRUSHOBJ_pvGetRbrush(hatch.b);
  EXPECT_EQ(Mark(r), 0xB0B1u);
  EXPECT_EQ(hatch.b->pvRbrush, r);
  EXPECT_EQ(seen.hatch, static_cast<ULONG>(HS_CROSS));
  EXPECT_EQ(seen.format, static_cast<ULONG>(BMF_1BPP));
  EXPECT_EQ(seen.size.cx, 8);
  EXPECT_EQ(seen.firstBytes[0], 0x08);  // the vertical line
  EXPECT_EQ(seen.firstBytes[1], 0xFF);  // the horizontal line, row 4
  EXPECT_EQ(seen.entries, (std::vector<ULONG>{0xFFFFFF, 0x0000FF}));  // 0 background, 1 the lines
  EXPECT_EQ(seen.reentered, nullptr);

  EXPECT_EQ(BRUSHOBJ_pvGetRbrush(hatch.b), r);  // kept
  VxEngSetBrushTarget(hatch.b, first.so());
  EXPECT_EQ(BRUSHOBJ_pvGetRbrush(hatch.b), r);  // same target: still kept
  EXPECT_EQ(seen.calls, 1);
  VxEngSetBrushTarget(hatch.b, second.so());
  EXPECT_EQ(Mark(BRUSHOBJ_pvGetRbrush(hatch.b)), 0xB0B2u);
  EXPECT_EQ(seen.calls, 2);
}

TEST_F(Realize, PatternsComeInTheirOwnFormatWithTheirTranslation) {
  Bitmap pattern(2, 8, BMF_8BPP, false);  // bottom-up: the brush keeps it top row first
  pattern.Set(0, 0, 3);
  pattern.Set(0, 4, 9);
  BrushHolder brush{VxEngCreatePatternBrush(pattern.so(), nullptr)};
  ASSERT_NE(brush.b, nullptr);
  VxEngSetBrushTarget(brush.b, first.so());
  EXPECT_NE(BRUSHOBJ_pvGetRbrush(brush.b), nullptr);
  EXPECT_EQ(seen.hatch, static_cast<ULONG>(HS_DDI_MAX));
  EXPECT_EQ(seen.format, static_cast<ULONG>(BMF_8BPP));
  EXPECT_EQ(seen.size.cy, 8);
  EXPECT_EQ(seen.firstBytes[0], 3);
  EXPECT_EQ(seen.firstBytes[1], 9);
  EXPECT_EQ(seen.entries.size(), 256u);
  // Without a translation an indexed pattern reads as a grey ramp.
  EXPECT_EQ(seen.entries[255], 0xFFFFFFu);
  EXPECT_EQ(seen.entries[0], 0u);
}

TEST_F(Realize, NothingWithoutAPatternATargetOrTheHooksYes) {
  BrushHolder solid{VxEngCreateSolidBrush(0x123456)};
  VxEngSetBrushTarget(solid.b, first.so());
  EXPECT_EQ(BRUSHOBJ_pvGetRbrush(solid.b), nullptr);
  EXPECT_EQ(BRUSHOBJ_ulGetBrushColor(solid.b), 0x123456u);

  BrushHolder hatch{VxEngCreateHatchBrush(HS_HORIZONTAL, 0, 1)};
  EXPECT_EQ(BRUSHOBJ_pvGetRbrush(hatch.b), nullptr);  // no target yet
  EXPECT_EQ(seen.calls, 0);

  seen.answer = FALSE;  // the block the hook took is given back
  VxEngSetBrushTarget(hatch.b, first.so());
  EXPECT_EQ(BRUSHOBJ_pvGetRbrush(hatch.b), nullptr);
  EXPECT_EQ(hatch.b->pvRbrush, nullptr);
  EXPECT_EQ(seen.calls, 1);

  Bitmap unbound(4, 4, BMF_24BPP);  // a surface of no device
  seen.answer = TRUE;
  VxEngSetBrushTarget(hatch.b, unbound.so());
  EXPECT_EQ(BRUSHOBJ_pvGetRbrush(hatch.b), nullptr);
  EXPECT_EQ(seen.calls, 1);

  VxEngFailAfter(0);  // the hook's block cannot be had
  VxEngSetBrushTarget(hatch.b, first.so());
  EXPECT_EQ(BRUSHOBJ_pvGetRbrush(hatch.b), nullptr);
  VxEngFailAfter(-1);
  EXPECT_EQ(BRUSHOBJ_pvAllocRbrush(nullptr, 8), nullptr);
}

}  // namespace
}  // namespace voxt::test
