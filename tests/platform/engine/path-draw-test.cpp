// The engine's own path drawing: fills under both rules, cosmetic and
// geometric strokes, transforms, and bad input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine-fixture.h"
#include "platform/base.h"
#include "platform/engine.h"

namespace voxt::test {
namespace {

using PathDraw = EngineTest;

// The picture of one path drawn by `draw` on a w x h one-bit bitmap.
template <typename Draw>
std::string Drawn(LONG w, LONG h, Draw draw) {
  Bitmap bm(w, h, BMF_1BPP);
  BrushHolder ink{VxEngCreateSolidBrush(1)};
  // A non-fatal check, because gtest's ASSERT macros only work in functions that return void.
  // After a failed draw the picture is still returned and compared.
  EXPECT_TRUE(draw(bm.so(), ink.b));
  // One character for each pixel, '#' when set and '.' when clear, with a newline after each row,
  // so a row takes w + 1 characters.
  return bm.Picture();
}

// Pixel centres lie on whole coordinates, and a left or top edge takes the centres on it while a
// right or bottom edge does not: a rectangle from x = 1 to 7 fills columns 1 to 6.
TEST_F(PathDraw, FillsTakePixelCentresUnderEitherRule) {
  PathHolder two{EngCreatePath()};
  AddPolygon(two.p, {Fix(1, 1), Fix(7, 1), Fix(7, 5), Fix(1, 5)});
  // Overlaps the first rectangle in columns 4 to 6 of rows 3 and 4. Both are wound the same way,
  // so the count there is 2: even, which leaves a hole under the alternate rule, but not zero,
  // which fills under the winding rule. Reversing the points of one would open the hole under
  // both.
  AddPolygon(two.p, {Fix(4, 3), Fix(10, 3), Fix(10, 7), Fix(4, 7)});
  struct Case {
    FLONG mode;
    const char* picture;
  } cases[] = {
      {FP_ALTERNATEMODE, "...........\n.######....\n.######....\n.###...###.\n.###...###.\n....######.\n....######.\n"},
      {FP_WINDINGMODE, "...........\n.######....\n.######....\n.#########.\n.#########.\n....######.\n....######.\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Drawn(11, 7,
                    [&](SURFOBJ* so, BRUSHOBJ* ink) {
                      return EngFillPath(so, two.p, nullptr, ink, nullptr, R2_COPYPEN, c.mode);
                    }),
              c.picture)
        << c.mode;
  }
  // A centre on the slanted edge is outside; Béziers fill like their chords.
  PathHolder tri{EngCreatePath()};
  POINTFIX rest[] = {Fix(8, 0), Fix(0, 8)};
  PATHOBJ_bMoveTo(tri.p, Fix(0, 0));
  PATHOBJ_bPolyLineTo(tri.p, rest, 2);  // left open: the fill closes it
  // Row y keeps the centres with x + y < 8: row 0 has all 8 columns, row 3 has 5.
  EXPECT_EQ(Drawn(8, 8,
                  [&](SURFOBJ* so, BRUSHOBJ* ink) {
                    return EngFillPath(so, tri.p, nullptr, ink, nullptr, R2_COPYPEN, FP_ALTERNATEMODE);
                  }),
            "########\n#######.\n######..\n#####...\n####....\n###.....\n##......\n#.......\n");
}

TEST_F(PathDraw, FillsKeepToTheClipAndTheMix) {
  Bitmap bm(8, 4, BMF_8BPP);
  bm.Fill(0x0F);
  PathHolder all{EngCreatePath()};
  // Reaches past the bitmap on every side, so the clip or the surface edge alone decides which
  // pixels change.
  AddPolygon(all.p, {Fix(-5, -5), Fix(20, -5), Fix(20, 20), Fix(-5, 20)});
  ClipHolder clip{EngCreateClip()};
  const RECTL two[] = {{0, 0, 2, 4}, {5, 1, 7, 3}};
  ASSERT_TRUE(VxEngSetClipRects(clip.c, 2, two));
  BrushHolder ink{VxEngCreateSolidBrush(0x3C)};
  ASSERT_TRUE(EngFillPath(bm.so(), all.p, clip.c, ink.b, nullptr, R2_XORPEN, FP_WINDINGMODE));
  // 0x0F XOR 0x3C is 0x33. The points probe one pixel inside each clip rectangle, one between them
  // and one just above the second; right and bottom edges of the rectangles are exclusive.
  EXPECT_EQ(bm.Get(0, 0), 0x33u);
  EXPECT_EQ(bm.Get(6, 2), 0x33u);
  EXPECT_EQ(bm.Get(3, 2), 0x0Fu);
  EXPECT_EQ(bm.Get(5, 0), 0x0Fu);
  // The same fill again takes the pixels back; R2_NOT needs no brush.
  ASSERT_TRUE(EngFillPath(bm.so(), all.p, clip.c, ink.b, nullptr, R2_XORPEN, FP_WINDINGMODE));
  EXPECT_EQ(bm.Get(0, 0), 0x0Fu);
  ASSERT_TRUE(EngFillPath(bm.so(), all.p, nullptr, nullptr, nullptr, R2_NOT, FP_WINDINGMODE));
  // This pixel lay outside the clip before and still held 0x0F. With no clip the inversion reaches
  // it and gives 0xF0.
  EXPECT_EQ(bm.Get(3, 2), 0xF0u);
}

TEST_F(PathDraw, HatchBrushesTileFromTheBrushOrigin) {
  Bitmap bm(8, 8, BMF_1BPP);
  PathHolder all{EngCreatePath()};
  AddPolygon(all.p, {Fix(0, 0), Fix(8, 0), Fix(8, 8), Fix(0, 8)});
  BrushHolder cross{VxEngCreateHatchBrush(HS_CROSS, 1, 0)};
  ASSERT_NE(cross.b, nullptr);
  // The value that marks a brush as having no single solid colour, so drawing has to go through
  // its pattern.
  EXPECT_EQ(cross.b->iSolidColor, 0xFFFFFFFFu);
  // Moves the tile one column right and no rows down: the vertical line, at column 4 of the 8 x 8
  // tile, lands in column 5, while the horizontal one stays in row 4.
  POINTL org{1, 0};
  ASSERT_TRUE(EngFillPath(bm.so(), all.p, nullptr, cross.b, &org, R2_COPYPEN, FP_ALTERNATEMODE));
  EXPECT_EQ(bm.Picture(),
            ".....#..\n.....#..\n.....#..\n.....#..\n########\n.....#..\n.....#..\n.....#..\n");
  EXPECT_EQ(VxEngCreateHatchBrush(HS_DIAGCROSS + 1, 1, 0), nullptr);
}

TEST_F(PathDraw, CosmeticLinesLeaveTheirLastPixelAndFollowTheStyle) {
  PathHolder bend{EngCreatePath()};
  // The corner (6, 1) is drawn because the second segment starts there; only the very last point,
  // (6, 4), is left out.
  POINTFIX pts[] = {Fix(6, 1), Fix(6, 4)};
  PATHOBJ_bMoveTo(bend.p, Fix(1, 1));
  PATHOBJ_bPolyLineTo(bend.p, pts, 2);
  LINEATTRS solid{};
  EXPECT_EQ(Drawn(8, 5,
                  [&](SURFOBJ* so, BRUSHOBJ* ink) {
                    return EngStrokePath(so, bend.p, nullptr, nullptr, ink, nullptr, &solid, R2_COPYPEN);
                  }),
            "........\n.######.\n......#.\n......#.\n........\n");

  PathHolder flat{EngCreatePath()};
  POINTFIX end = Fix(10, 0);
  PATHOBJ_bMoveTo(flat.p, Fix(0, 0));
  PATHOBJ_bPolyLineTo(flat.p, &end, 1);
  // Cosmetic styles are counted in whole pixels through the integer member l; the geometric styles
  // further down use the float member e.
  FLOAT_LONG dashes[] = {{.l = 2}, {.l = 1}};
  FLOAT_LONG odd[] = {{.l = 3}};
  // The line covers columns 0 to 9. Dashes of 2 and gaps of 1 put the last dash's first pixel in
  // column 9, where the line ends and cuts it short. With LA_STARTGAP the same array begins with a
  // gap of 2, followed by a dash of 1.
  struct Case {
    FLONG fl;
    ULONG count;
    FLOAT_LONG* style;
    const char* row;
  } cases[] = {
      {LA_STYLED, 2, dashes, "##.##.##.#.."},
      {LA_STYLED | LA_STARTGAP, 2, dashes, "..#..#..#..."},
      {LA_STYLED, 1, odd, "###...###.."},  // an odd array swaps dash and gap
      {LA_ALTERNATE, 0, nullptr, "#.#.#.#.#..."},
  };
  for (const Case& c : cases) {
    LINEATTRS la{};
    la.fl = c.fl;
    la.cstyle = c.count;
    la.pstyle = c.style;
    // Expected rows are cut or padded with '.' to the bitmap's 12 columns, so one written shorter,
    // such as the 11 characters of the odd array, still compares.
    const std::string row = std::string(c.row).substr(0, 12);
    EXPECT_EQ(Drawn(12, 1,
                    [&](SURFOBJ* so, BRUSHOBJ* ink) {
                      return EngStrokePath(so, flat.p, nullptr, nullptr, ink, nullptr, &la, R2_COPYPEN);
                    }),
              (row + std::string(12 - row.size(), '.')).substr(0, 12) + "\n")
        << c.fl;
  }
}

TEST_F(PathDraw, GeometricLinesWidenWithTheirCapsJoinsAndTransform) {
  PathHolder line{EngCreatePath()};
  POINTFIX end = Fix(8, 3);
  PATHOBJ_bMoveTo(line.p, Fix(3, 3));
  PATHOBJ_bPolyLineTo(line.p, &end, 1);
  // Applies to the pen only. The path's points are already in device space, so the scaled case
  // still runs from column 3 to 7, exactly like the unscaled line of width 3.
  XFORML twice{2, 0, 0, 2, 0, 0};
  XFORMOBJ* scale = VxEngCreateXform(&twice);
  FLOAT_LONG dashes[] = {{.e = 2}, {.e = 1}};
  // A width of 3 about y = 3 spans 1.5 to 4.5 and takes rows 2 to 4. Square caps add half the
  // width at each end, making 3 to 8 into 1.5 to 9.5, columns 2 to 9.
  struct Case {
    ULONG cap;
    float width;
    XFORMOBJ* pxo;
    FLOAT_LONG* style;
    const char* picture;
  } cases[] = {
      {ENDCAP_BUTT, 3, nullptr, nullptr, "...........\n...........\n...#####...\n...#####...\n...#####...\n...........\n...........\n"},
      {ENDCAP_SQUARE, 3, nullptr, nullptr, "...........\n...........\n..########.\n..########.\n..########.\n...........\n...........\n"},
      // width 1.5 through a transform doubling lengths: 3 pixels
      {ENDCAP_BUTT, 1.5f, scale, nullptr, "...........\n...........\n...#####...\n...#####...\n...#####...\n...........\n...........\n"},
      {ENDCAP_BUTT, 1, nullptr, dashes, "...........\n...........\n...........\n...##.##...\n...........\n...........\n...........\n"},
  };
  for (const Case& c : cases) {
    LINEATTRS la{};
    la.fl = LA_GEOMETRIC | (c.style ? LA_STYLED : 0);
    la.iEndCap = c.cap;
    la.elWidth.e = c.width;
    la.cstyle = c.style ? 2 : 0;
    la.pstyle = c.style;
    EXPECT_EQ(Drawn(11, 7,
                    [&](SURFOBJ* so, BRUSHOBJ* ink) {
                      return EngStrokePath(so, line.p, nullptr, c.pxo, ink, nullptr, &la, R2_COPYPEN);
                    }),
              c.picture)
        << c.cap << " " << c.width;
  }
  // Deleted only after the loop, since the cases hold this pointer.
  VxEngDeleteXform(scale);

  // Dashes of a line far longer than the page: only those on it are made.
  PathHolder longLine{EngCreatePath()};
  // In 28.4 fixed point the ends are at plus and minus 2^30, which fit in 32 bits, but their
  // distance, 2^31, does not fit in a signed 32-bit value. The start is a multiple of the 4-pixel
  // dash period away from 0, so a dash begins exactly at column 0.
  POINTFIX far = Fix(1 << 26, 0);
  PATHOBJ_bMoveTo(longLine.p, Fix(-(1 << 26), 0));
  PATHOBJ_bPolyLineTo(longLine.p, &far, 1);
  FLOAT_LONG twoTwo[] = {{.e = 2}, {.e = 2}};
  LINEATTRS la{};
  la.fl = LA_GEOMETRIC | LA_STYLED;
  la.iEndCap = ENDCAP_BUTT;
  la.elWidth.e = 1;
  la.cstyle = 2;
  la.pstyle = twoTwo;
  EXPECT_EQ(Drawn(11, 1,
                  [&](SURFOBJ* so, BRUSHOBJ* ink) {
                    return EngStrokePath(so, longLine.p, nullptr, nullptr, ink, nullptr, &la, R2_COPYPEN);
                  }),
            "##..##..##.\n");

  // A right-angled corner: only a miter reaches the outer corner pixel.
  PathHolder corner{EngCreatePath()};
  // With a width of 4 the outer corner is at (10, 0). Pixel (9, 0) is about 2.24 from the joint at
  // (8, 2), beyond the round join's radius of 2, and also outside the bevel from (8, 0) to (10,
  // 2).
  POINTFIX pts[] = {Fix(8, 2), Fix(8, 8)};
  PATHOBJ_bMoveTo(corner.p, Fix(2, 2));
  PATHOBJ_bPolyLineTo(corner.p, pts, 2);
  for (ULONG join : {JOIN_MITER, JOIN_BEVEL, JOIN_ROUND}) {
    LINEATTRS la{};
    la.fl = LA_GEOMETRIC;
    la.iJoin = join;
    la.iEndCap = ENDCAP_BUTT;
    la.elWidth.e = 4;
    // A right angle needs a miter ratio of only about 1.41, so this limit never turns the miter
    // into a bevel.
    la.eMiterLimit = 10;
    const std::string pic = Drawn(12, 12, [&](SURFOBJ* so, BRUSHOBJ* ink) {
      return EngStrokePath(so, corner.p, nullptr, nullptr, ink, nullptr, &la, R2_COPYPEN);
    });
    // Rows are 13 characters apart, 12 pixels and the newline, so the index is row * 13 + column.
    EXPECT_EQ(pic[0 * 13 + 9] == '#', join == JOIN_MITER) << join << "\n" << pic;
    EXPECT_EQ(pic[1 * 13 + 8], '#') << join;  // inside every join
  }
}

TEST_F(PathDraw, TransformsReportTheirClass) {
  struct Case {
    XFORML m;
    ULONG gx;
  } cases[] = {
      {{1, 0, 0, 1, 0, 0}, GX_IDENTITY},
      {{1, 0, 0, 1, 5, 0}, GX_OFFSET},
      {{2, 0, 0, -1, 0, 0}, GX_SCALE},
      {{0, 1, -1, 0, 0, 0}, GX_GENERAL},
  };
  for (const Case& c : cases) {
    XFORMOBJ* pxo = VxEngCreateXform(&c.m);
    XFORML back{};
    EXPECT_EQ(XFORMOBJ_iGetXform(pxo, &back), c.gx);
    // The rotation is the one case where eM21 is not zero: it is -1 while eM12 is 1, so swapping
    // the two would show here.
    EXPECT_EQ(back.eM21, c.m.eM21);
    VxEngDeleteXform(pxo);
  }
  // An object the engine did not create is answered with DDI_ERROR rather than a class.
  XFORMOBJ stranger{0};
  EXPECT_EQ(XFORMOBJ_iGetXform(&stranger, nullptr), DDI_ERROR);
}

TEST_F(PathDraw, RefusesBadInputAndFailsCleanlyWithoutMemory) {
  Bitmap bm(16, 16, BMF_8BPP);
  BrushHolder ink{VxEngCreateSolidBrush(7)};
  PathHolder path{EngCreatePath()};
  AddPolygon(path.p, {Fix(1, 1), Fix(14, 3), Fix(3, 14)});
  PATHOBJ stranger{0, 0};
  LINEATTRS nan{};
  nan.fl = LA_GEOMETRIC;
  nan.elWidth.l = 0x7FC00000;  // not a number
  // Mix codes start at 1, so 0 names none; 3 in the next call is neither of the two fill modes.
  EXPECT_FALSE(EngFillPath(bm.so(), path.p, nullptr, ink.b, nullptr, 0, FP_WINDINGMODE));
  EXPECT_FALSE(EngFillPath(bm.so(), path.p, nullptr, ink.b, nullptr, R2_COPYPEN, 3));
  EXPECT_FALSE(EngFillPath(bm.so(), &stranger, nullptr, ink.b, nullptr, R2_COPYPEN, FP_WINDINGMODE));
  EXPECT_FALSE(EngStrokePath(bm.so(), path.p, nullptr, nullptr, ink.b, nullptr, nullptr, R2_COPYPEN));
  EXPECT_FALSE(EngStrokePath(bm.so(), path.p, nullptr, nullptr, ink.b, nullptr, &nan, R2_COPYPEN));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // A copy needs a brush for its colour, unlike the R2_NOT fill, which works without one.
  EXPECT_FALSE(EngFillPath(bm.so(), path.p, nullptr, nullptr, nullptr, R2_COPYPEN, FP_WINDINGMODE));

  // Every allocation failing in turn: a clean FALSE, then the same picture
  // as an undisturbed run.
  FLOAT_LONG dashes[] = {{.e = 3}, {.e = 2}};
  LINEATTRS wide{};
  wide.fl = LA_GEOMETRIC | LA_STYLED;
  wide.elWidth.e = 3;
  wide.cstyle = 2;
  wide.pstyle = dashes;
  const auto draw = [&] {
    return EngStrokeAndFillPath(bm.so(), path.p, nullptr, nullptr, ink.b, &wide, ink.b, nullptr, R2_COPYPEN,
                                FP_ALTERNATEMODE);
  };
  ASSERT_TRUE(draw());
  const std::string want = bm.Picture();
  // Each round lets n allocations succeed before one fails, until a draw gets through and ends the
  // loop with its picture in the bitmap.
  for (int n = 0; n < 20; ++n) {
    // Starts each try from an empty bitmap, so pixels left by an earlier try cannot pass for the
    // final picture.
    bm.Fill(0);
    VxEngFailAfter(n);
    if (draw()) break;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY)) << n;
  }
  VxEngFailAfter(-1);
  EXPECT_EQ(bm.Picture(), want);
}

}  // namespace
}  // namespace voxt::test
