// Clip regions made from paths: their rectangles in each enumeration order,
// their outline as a path, and drawing under them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine-fixture.h"
#include "platform/base.h"
#include "platform/engine.h"

namespace voxt::test {
namespace {

using ClipPath = EngineTest;

// Lists the region as "left,top-right,bottom" strings in the order the enumeration yields them.
// The buffer takes one rectangle a call, so a region of three also checks that CLIPOBJ_bEnum
// resumes where the last call stopped.
std::vector<std::string> Rects(CLIPOBJ* pco, ULONG direction) {
  std::vector<std::string> out;
  CLIPOBJ_cEnumStart(pco, TRUE, CT_RECTANGLES, direction, 0);
  ENUMRECTS one;  // room for one rectangle a call
  BOOL more;
  // The last rectangle can arrive together with a FALSE answer, so each batch is read before the
  // answer is tested.
  do {
    more = CLIPOBJ_bEnum(pco, sizeof one, reinterpret_cast<ULONG*>(&one));
    for (ULONG i = 0; i < one.c; ++i)
      out.push_back(std::to_string(one.arcl[i].left) + "," + std::to_string(one.arcl[i].top) + "-" +
                    std::to_string(one.arcl[i].right) + "," + std::to_string(one.arcl[i].bottom));
  } while (more);
  return out;
}

// Two squares side by side over a bar: three rectangles once rows that
// repeat are merged.
PATHOBJ* ThreeBlocks() {
  // The caller owns the path; the tests hand it to a PathHolder.
  PATHOBJ* p = EngCreatePath();
  AddPolygon(p, {Fix(0, 0), Fix(2, 0), Fix(2, 2), Fix(0, 2)});
  AddPolygon(p, {Fix(4, 0), Fix(6, 0), Fix(6, 2), Fix(4, 2)});
  AddPolygon(p, {Fix(1, 3), Fix(5, 3), Fix(5, 4), Fix(1, 4)});
  return p;
}

TEST_F(ClipPath, RegionsEnumerateInTheAskedOrder) {
  PathHolder path{ThreeBlocks()};
  ClipHolder clip{EngCreateClip()};
  ASSERT_TRUE(VxEngSetClipPath(clip.c, path.p, FP_WINDINGMODE));
  EXPECT_EQ(clip.c->iDComplexity, DC_COMPLEX);
  EXPECT_EQ(clip.c->iFComplexity, FC_RECT4);
  // The bounds enclose all three rectangles: 6 is the right edge of the second square, 4 the
  // bottom of the bar.
  EXPECT_EQ(clip.c->rclBounds.right, 6);
  EXPECT_EQ(clip.c->rclBounds.bottom, 4);
  const std::string a = "0,0-2,2", b = "4,0-6,2", c = "1,3-5,4";
  struct Case {
    ULONG direction;
    std::vector<std::string> rects;
  } cases[] = {
      {CD_RIGHTDOWN, {a, b, c}},
      {CD_LEFTDOWN, {b, a, c}},
      {CD_RIGHTUP, {c, a, b}},
      {CD_LEFTUP, {c, b, a}},
  };
  // The direction orders rows and the rectangles within a row separately: CD_LEFTUP gives the bar
  // first, then the right square before the left.
  for (const Case& k : cases) EXPECT_EQ(Rects(clip.c, k.direction), k.rects) << k.direction;
  // The region has three rectangles, over the limit of 2, so the answer is this marker and not a
  // count.
  EXPECT_EQ(CLIPOBJ_cEnumStart(clip.c, FALSE, CT_RECTANGLES, CD_ANY, 2), 0xFFFFFFFFu);
}

TEST_F(ClipPath, DrawingKeepsInsideTheRegionAndItsOutline) {
  PathHolder diamond{EngCreatePath()};
  AddPolygon(diamond.p, {Fix(4, 0), Fix(8, 4), Fix(4, 8), Fix(0, 4)});
  ClipHolder clip{EngCreateClip()};
  ASSERT_TRUE(VxEngSetClipPath(clip.c, diamond.p, FP_ALTERNATEMODE));
  // Each row is sampled at its own whole y: row 0 meets only the tip and stays empty, row 1 spans
  // x 3 to 5 and lights two pixels, row 4 spans 0 to 8.
  const std::string shape = "........\n...##...\n..####..\n.######.\n########\n.######.\n..####..\n...##...\n";
  PathHolder all{EngCreatePath()};
  // Reaches past the bitmap on every side, so only the clip can shape the picture.
  AddPolygon(all.p, {Fix(-1, -1), Fix(9, -1), Fix(9, 9), Fix(-1, 9)});
  BrushHolder ink{VxEngCreateSolidBrush(1)};
  {
    Bitmap bm(8, 8, BMF_1BPP);
    ASSERT_TRUE(EngFillPath(bm.so(), all.p, clip.c, ink.b, nullptr, R2_COPYPEN, FP_WINDINGMODE));
    EXPECT_EQ(bm.Picture(), shape);
  }
  // The outline fills back to the same region: one closed figure a rectangle.
  PathHolder outline{CLIPOBJ_ppoGetPath(clip.c)};
  ASSERT_NE(outline.p, nullptr);
  // Seven rows have ink and no two neighbours are alike, so nothing merges: seven rectangles of
  // four points.
  EXPECT_EQ(outline.p->cCurves, 7u * 4u);
  Bitmap bm(8, 8, BMF_1BPP);
  ASSERT_TRUE(EngFillPath(bm.so(), outline.p, nullptr, ink.b, nullptr, R2_COPYPEN, FP_ALTERNATEMODE));
  EXPECT_EQ(bm.Picture(), shape);

  // No outline without a region to outline.
  ClipHolder trivial{EngCreateClip()};
  EXPECT_EQ(CLIPOBJ_ppoGetPath(trivial.c), nullptr);
}

TEST_F(ClipPath, AnEmptyRegionClipsEverythingAway) {
  PathHolder line{EngCreatePath()};
  POINTFIX end = Fix(5, 5);
  PATHOBJ_bMoveTo(line.p, Fix(0, 0));
  PATHOBJ_bPolyLineTo(line.p, &end, 1);
  ClipHolder clip{EngCreateClip()};
  ASSERT_TRUE(VxEngSetClipPath(clip.c, line.p, FP_WINDINGMODE));
  // Not DC_TRIVIAL, which would mean no clipping at all and let everything through.
  EXPECT_EQ(clip.c->iDComplexity, DC_RECT);
  EXPECT_EQ(CLIPOBJ_cEnumStart(clip.c, TRUE, CT_RECTANGLES, CD_ANY, 0), 0u);
  Bitmap bm(4, 4, BMF_1BPP);
  BrushHolder ink{VxEngCreateSolidBrush(1)};
  RECTL all{0, 0, 4, 4};
  // Without the clip this would paint all sixteen pixels; drawing nothing still counts as success.
  ASSERT_TRUE(EngBitBlt(bm.so(), nullptr, nullptr, clip.c, nullptr, &all, nullptr, nullptr, ink.b, nullptr, 0xF0F0));
  EXPECT_EQ(bm.Picture(), "....\n....\n....\n....\n");
  // Bad input leaves the clip as it was.
  EXPECT_FALSE(VxEngSetClipPath(clip.c, line.p, 0));
  PATHOBJ stranger{0, 0};
  EXPECT_FALSE(VxEngSetClipPath(clip.c, &stranger, FP_WINDINGMODE));
  EXPECT_EQ(clip.c->iDComplexity, DC_RECT);
}

TEST_F(ClipPath, SurvivesAllocationFailure) {
  PathHolder path{ThreeBlocks()};
  ClipHolder clip{EngCreateClip()};
  for (int n = 0; n < 10; ++n) {
    VxEngFailAfter(n);
    const BOOL ok = VxEngSetClipPath(clip.c, path.p, FP_WINDINGMODE);
    // Switched off before the checks, so that only the call under test meets the fault.
    VxEngFailAfter(-1);
    if (ok) break;
    EXPECT_EQ(clip.c->iDComplexity, DC_TRIVIAL) << n;  // unchanged
  }
  // Also shows that one of the ten passes succeeded, since a clip left trivial has no such
  // rectangles.
  EXPECT_EQ(Rects(clip.c, CD_RIGHTDOWN).size(), 3u);
}

}  // namespace
}  // namespace voxt::test
