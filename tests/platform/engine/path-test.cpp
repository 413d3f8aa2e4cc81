// Path objects: building figures, enumeration records, bounds and refusals.
#include <gtest/gtest.h>

#include <vector>

#include "engine-fixture.h"
#include "platform/base.h"
#include "platform/engine.h"

// Found by std::equal through the argument's namespace.
static bool operator==(const POINTFIX& a, const POINTFIX& b) { return a.x == b.x && a.y == b.y; }

namespace voxt::test {
namespace {

using PathTest = EngineTest;

// Keeps its own copy of the points, because PATHDATA only points at them.
struct Record {
  FLONG flags;
  std::vector<POINTFIX> pts;
};

// Rewinds first, so it can be called repeatedly on one path. PATHOBJ_bEnum returns whether more
// records follow, not whether this one is valid, so the last record arrives together with FALSE;
// hence the do loop. An empty path yields a record with a count of 0, which is dropped.
std::vector<Record> Enumerate(PATHOBJ* ppo) {
  std::vector<Record> out;
  PATHOBJ_vEnumStart(ppo);
  PATHDATA pd;
  BOOL more;
  do {
    more = PATHOBJ_bEnum(ppo, &pd);
    if (pd.count) out.push_back(Record{pd.flags, std::vector<POINTFIX>(pd.pptfx, pd.pptfx + pd.count)});
  } while (more);
  return out;
}

TEST_F(PathTest, FiguresEnumerateAsRunsWithTheStartPointInFront) {
  PathHolder path{EngCreatePath()};
  ASSERT_NE(path.p, nullptr);
  // Figure 1: lines, then Béziers, closed. Figure 2: one Bézier, left open.
  POINTFIX lines[] = {Fix(10, 0), Fix(10, 10)};
  POINTFIX curve[] = {Fix(8, 12), Fix(2, 12), Fix(0, 10)};
  ASSERT_TRUE(PATHOBJ_bMoveTo(path.p, Fix(0, 0)));
  ASSERT_TRUE(PATHOBJ_bPolyLineTo(path.p, lines, 2));
  ASSERT_TRUE(PATHOBJ_bPolyBezierTo(path.p, curve, 3));
  ASSERT_TRUE(PATHOBJ_bCloseFigure(path.p));
  ASSERT_TRUE(PATHOBJ_bMoveTo(path.p, POINTFIX{-8, 4}));
  ASSERT_TRUE(PATHOBJ_bPolyBezierTo(path.p, curve, 3));

  // The closing line counts as a curve here but gets no record of its own below; it shows only as
  // PD_CLOSEFIGURE on the figure's last record.
  EXPECT_EQ(path.p->cCurves, 2u + 1u + 1u + 1u);  // two lines, a curve, the closing line, a curve
  EXPECT_EQ(path.p->fl & (PO_BEZIERS | PO_ALL_INTEGERS), static_cast<FLONG>(PO_BEZIERS));  // -8 is half a pixel

  const std::vector<Record> r = Enumerate(path.p);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].flags, static_cast<FLONG>(PD_BEGINSUBPATH | PD_RESETSTYLE));
  // The start point is in front only in a figure's first record. The Bézier record after it has
  // just its 3 points and continues from (10, 10), while the second figure's single record has 1 +
  // 3 points.
  EXPECT_EQ(r[0].pts, (std::vector<POINTFIX>{Fix(0, 0), Fix(10, 0), Fix(10, 10)}));
  EXPECT_EQ(r[1].flags, static_cast<FLONG>(PD_BEZIERS | PD_ENDSUBPATH | PD_CLOSEFIGURE));
  EXPECT_EQ(r[1].pts.size(), 3u);
  EXPECT_EQ(r[2].flags, static_cast<FLONG>(PD_BEGINSUBPATH | PD_RESETSTYLE | PD_BEZIERS | PD_ENDSUBPATH));
  EXPECT_EQ(r[2].pts.size(), 4u);
  EXPECT_TRUE(r[2].pts[0] == (POINTFIX{-8, 4}));

  // A second enumeration gives the same records.
  EXPECT_EQ(Enumerate(path.p).size(), 3u);

  RECTFX b;
  PATHOBJ_vGetBounds(path.p, &b);
  // Bounds are in 28.4 fixed point: 10 pixels are 160, and the control points at y = 12 give 192
  // although the first curve itself reaches only 11.5 pixels, or 184.
  EXPECT_EQ(b.xLeft, -8);
  EXPECT_EQ(b.yTop, 0);
  EXPECT_EQ(b.xRight, 160);
  EXPECT_EQ(b.yBottom, 192);  // the control points count
}

TEST_F(PathTest, AfterACloseTheNextLineStartsAFigureAtTheOldStart) {
  PathHolder path{EngCreatePath()};
  AddPolygon(path.p, {Fix(1, 1), Fix(5, 1), Fix(5, 5)});
  POINTFIX to = Fix(9, 9);
  ASSERT_TRUE(PATHOBJ_bPolyLineTo(path.p, &to, 1));
  const std::vector<Record> r = Enumerate(path.p);
  ASSERT_EQ(r.size(), 2u);
  // The new line has no MoveTo of its own, so it takes the closed polygon's first point as its
  // start.
  EXPECT_TRUE(r[1].pts[0] == Fix(1, 1));
  // One line is the whole figure, so a single record carries both the begin and the end flag,
  // without PD_CLOSEFIGURE.
  EXPECT_EQ(r[1].flags, static_cast<FLONG>(PD_BEGINSUBPATH | PD_RESETSTYLE | PD_ENDSUBPATH));
  // A MoveTo alone makes no figure.
  ASSERT_TRUE(PATHOBJ_bMoveTo(path.p, Fix(3, 3)));
  EXPECT_EQ(Enumerate(path.p).size(), 2u);
}

TEST_F(PathTest, RefusesBadInputAndSurvivesAllocationFailure) {
  PathHolder path{EngCreatePath()};
  POINTFIX pts[] = {Fix(1, 1), Fix(2, 2), Fix(3, 3), Fix(4, 4)};
  EXPECT_FALSE(PATHOBJ_bPolyBezierTo(path.p, pts, 2));  // not whole curves
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(PATHOBJ_bPolyLineTo(path.p, nullptr, 1));
  EXPECT_FALSE(PATHOBJ_bPolyLineTo(path.p, pts, 0));
  PATHOBJ stranger{0, 0};
  EXPECT_FALSE(PATHOBJ_bPolyLineTo(&stranger, pts, 1));
  PATHDATA pd;
  EXPECT_FALSE(PATHOBJ_bEnum(&stranger, &pd));
  // A refused call still sets the count to 0, so a caller that looks at the count before the
  // points finds nothing to read.
  EXPECT_EQ(pd.count, 0u);
  EngDeletePath(&stranger);  // not the engine's: ignored

  VxEngFailAfter(0);
  EXPECT_FALSE(PATHOBJ_bPolyLineTo(path.p, pts, 4));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  // The failed call must leave the path as it was: no curves, no records and empty bounds.
  EXPECT_EQ(path.p->cCurves, 0u);
  EXPECT_TRUE(Enumerate(path.p).empty());
  // Starts at 1 so that the 0 expected below proves the bounds were written.
  RECTFX b{1, 1, 1, 1};
  PATHOBJ_vGetBounds(path.p, &b);
  EXPECT_EQ(b.xRight, 0);
  // The same call now succeeds without the failure being switched off first. There was no MoveTo,
  // yet 4 points make 4 lines, so the first point ends a line from the path's initial position
  // rather than starting the figure.
  EXPECT_TRUE(PATHOBJ_bPolyLineTo(path.p, pts, 4));
  EXPECT_EQ(path.p->cCurves, 4u);
}

}  // namespace
}  // namespace voxt::test
