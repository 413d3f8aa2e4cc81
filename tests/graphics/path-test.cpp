// Path commands read back byte by byte and through the decoder: strokes and
// fills of several figures, Beziers, large paths across command blocks,
// encoding into a caller's buffer, and the pen built from line attributes.
#include <vector>

#include "graphics/draw/path.h"
#include "job-fixture.h"

namespace voxt::test {
namespace {

// One figure: a start point, then line points or Bezier points (3 a curve).
struct FigureSpec {
  // Two curves take 1 + 2 * 3 = 7 points. A closed figure does not repeat its start point here;
  // close stands for the closing line.
  std::vector<POINTFIX> points;
  bool bezier = false;
  bool close = false;
};

// An engine path of the given figures (deleted with the test).
class PathTest : public JobTest {
 protected:
  void TearDown() override {
    for (PATHOBJ* p : paths) EngDeletePath(p);
    JobTest::TearDown();
  }
  // Builds the figures in order and keeps the path in paths, which TearDown frees, so callers must
  // not delete it. Every figure needs at least its start point; an empty list gives a path without
  // records.
  PATHOBJ* Make(const std::vector<FigureSpec>& figures) {
    PATHOBJ* ppo = EngCreatePath();
    EXPECT_NE(ppo, nullptr);
    paths.push_back(ppo);
    for (FigureSpec f : figures) {
      EXPECT_TRUE(PATHOBJ_bMoveTo(ppo, f.points[0]));
      const auto rest = static_cast<ULONG>(f.points.size() - 1);
      EXPECT_TRUE(f.bezier ? PATHOBJ_bPolyBezierTo(ppo, f.points.data() + 1, rest)
                           : PATHOBJ_bPolyLineTo(ppo, f.points.data() + 1, rest));
      if (f.close) {
        EXPECT_TRUE(PATHOBJ_bCloseFigure(ppo));
      }
    }
    return ppo;
  }
  // A closed rectangle in 28.4 units.
  static FigureSpec Box(FIX l, FIX t, FIX r, FIX b) { return {{{l, t}, {r, t}, {r, b}, {l, b}}, false, true}; }

  std::vector<PATHOBJ*> paths;
};

// Reads a figure list back: each figure's start point and its points.
std::vector<FigureSpec> ReadFigures(const uint8_t* p, size_t n) {
  std::vector<FigureSpec> out;
  size_t at = 0;
  while (at < n) {
    FigureSpec f;
    // A figure opens with 12 bytes: the number of segments, then x and y of its start point. n
    // must end exactly on a figure boundary, as the loop checks it only between figures.
    const uint32_t count = LeU32(p + at);
    f.points.push_back({LeS32(p + at + 4), LeS32(p + at + 8)});
    at += 12;
    for (uint32_t i = 0; i < count; ++i) {
      // A segment starts with its type: 1 is a Bezier with three points, 4 + 3 * 8 = 28 bytes;
      // otherwise it is a line with one point, 4 + 8 = 12 bytes.
      const bool curve = LeU32(p + at) == 1;
      f.bezier = f.bezier || curve;
      for (int k = 0; k < (curve ? 3 : 1); ++k) f.points.push_back({LeS32(p + at + 4 + 8 * k), LeS32(p + at + 8 + 8 * k)});
      at += curve ? 28 : 12;
    }
    out.push_back(f);
  }
  return out;
}

bool SamePoints(const std::vector<POINTFIX>& a, const std::vector<POINTFIX>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
  return true;
}

TEST_F(PathTest, StrokeOfClosedFiguresGoesFigureByFigureAndFillGoesWhole) {
  // Bounds 1/16 pixel off whole pixels, and negative, round toward minus infinity.
  const FigureSpec a = Box(-24, 16, 160, 160), b = Box(320, 480, 640, 801);
  PATHOBJ* ppo = Make({a, b});

  ASSERT_NE(PathEmit(pdev, ppo, kPathStroke), nullptr);
  std::vector<std::vector<uint8_t>> cmds = TakeCommands();
  ASSERT_EQ(cmds.size(), 2u);
  // Both commands carry the bounds of the whole path and not of their own figure: left and top
  // come from a, right and bottom from b.
  for (size_t i = 0; i < 2; ++i) {
    const std::vector<uint8_t>& c = cmds[i];
    EXPECT_EQ(c[0], kOpLinePath);
    EXPECT_EQ(c[2], kPathStroke | kPathClosed);
    EXPECT_EQ(LeU32(&c[4]), c.size());
    // 28 bytes of header, 12 for the start point and three lines of 12 make 76. The box's fourth
    // side is not written; the closed flag stands for it.
    EXPECT_EQ(c.size(), 28u + 12 + 3 * 12);
    EXPECT_EQ(LeS32(&c[8]), -2);  // -24 / 16 rounded down
    EXPECT_EQ(LeS32(&c[12]), 1);
    EXPECT_EQ(LeS32(&c[16]), 40);
    EXPECT_EQ(LeS32(&c[20]), 50);  // 801 / 16
    // The length of the figure data in 32-bit words: three for each line and three for the
    // figure's head, 12 words or 48 bytes.
    EXPECT_EQ(LeU32(&c[24]), 3u * 3 + 3);
    const std::vector<FigureSpec> back = ReadFigures(&c[28], c.size() - 28);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_TRUE(SamePoints(back[0].points, (i == 0 ? a : b).points));
  }

  ASSERT_NE(PathEmit(pdev, ppo, kPathFillAlternate), nullptr);
  cmds = TakeCommands();
  ASSERT_EQ(cmds.size(), 1u);
  const std::vector<uint8_t>& c = cmds[0];
  EXPECT_EQ(c[2], kPathFillAlternate | kPathSeveralFigures | kPathClosed);  // 0x19
  // Each figure takes 12 words as before; a command with several figures counts one more, giving
  // 25.
  EXPECT_EQ(LeU32(&c[24]), 2u * (3 * 3 + 3) + 1);
  const std::vector<FigureSpec> back = ReadFigures(&c[28], c.size() - 28);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_TRUE(SamePoints(back[1].points, b.points));
}

TEST_F(PathTest, BezierMarksTheCommandAndEveryLaterFigure) {
  const FigureSpec lines{{{0, 0}, {160, 0}}, false, true};
  const FigureSpec curve{{{0, 0}, {16, 32}, {48, 32}, {64, 0}, {80, -32}, {112, -32}, {128, 0}}, true, false};
  const FigureSpec after{{{0, 160}, {160, 160}}, false, false};
  PATHOBJ* ppo = Make({lines, curve, after});

  // A stroke with a closed figure among several: 18, then 17 from the curve on.
  ASSERT_NE(PathEmit(pdev, ppo, kPathStroke), nullptr);
  std::vector<std::vector<uint8_t>> cmds = TakeCommands();
  ASSERT_EQ(cmds.size(), 3u);
  EXPECT_EQ(cmds[0][0], kOpLinePath);
  EXPECT_EQ(cmds[1][0], kOpCurvePath);
  // The last figure holds only a line, yet has the curve opcode: once a Bezier has been met, the
  // later commands stay with it. The closed flag goes by figure instead, set on the first and
  // absent on the second.
  EXPECT_EQ(cmds[2][0], kOpCurvePath);
  EXPECT_EQ(cmds[0][2], kPathStroke | kPathClosed);
  EXPECT_EQ(cmds[1][2], kPathStroke);
  EXPECT_EQ(LeU32(&cmds[1][24]), 2u * 7 + 3);
  EXPECT_EQ(LeU32(&cmds[1][28]), 2u);  // two Bezier segments
  EXPECT_TRUE(SamePoints(ReadFigures(&cmds[1][28], cmds[1].size() - 28)[0].points, curve.points));

  // Open figures only: one command, even for a stroke.
  PATHOBJ* open = Make({curve, after});
  ASSERT_NE(PathEmit(pdev, open, kPathStrokeFillWinding), nullptr);
  cmds = TakeCommands();
  ASSERT_EQ(cmds.size(), 1u);
  EXPECT_EQ(cmds[0][0], kOpCurvePath);
  EXPECT_EQ(cmds[0][2], kPathStrokeFillWinding | kPathSeveralFigures);
  EXPECT_EQ(LeU32(&cmds[0][24]), 2u * 7 + 3 + 3 + 3 + 1);
}

TEST_F(PathTest, ThousandsOfPointsCrossTheCommandBlocksIntact) {
  FigureSpec zigzag;
  // Uneven fractions and heights of -5 and 795 make a lost or shifted byte at a block boundary
  // show up in the points.
  for (int i = 0; i < 4000; ++i) zigzag.points.push_back({i * 16 + (i % 3), (i % 2) * 800 - 5});
  zigzag.close = true;
  PATHOBJ* ppo = Make({zigzag});
  // Guards the test itself: if one block could hold all 48000 bytes, nothing would have to cross a
  // boundary.
  ASSERT_GT(4000u * 12, kCommandBlockData);
  ASSERT_NE(PathEmit(pdev, ppo, kPathFillWinding), nullptr);
  const std::vector<std::vector<uint8_t>> cmds = TakeCommands();
  ASSERT_EQ(cmds.size(), 1u);
  const std::vector<uint8_t>& c = cmds[0];
  EXPECT_EQ(c.size(), 28u + 12 + 3999 * 12);
  EXPECT_EQ(LeU32(&c[24]), 3999u * 3 + 3);
  EXPECT_TRUE(SamePoints(ReadFigures(&c[28], c.size() - 28)[0].points, zigzag.points));
}

TEST_F(PathTest, APathThatCannotBeEncodedLeavesNoBytes) {
  CmdClipReset(out);  // something before, which must stay
  const size_t before = PcbUsed(out);
  // An empty path has no records.
  EXPECT_EQ(PathEmit(pdev, Make({}), kPathFillAlternate), nullptr);
  // A curve count that understates the path cannot overrun its reservation.
  std::vector<FigureSpec> dots;
  for (int i = 0; i < 8; ++i) dots.push_back(FigureSpec{{{i * 16, 0}, {i * 16, 16}}, false, false});
  PATHOBJ* understated = Make(dots);
  // Claims one curve where eight figures of one line need 8 * (12 + 12) = 192 bytes, so the
  // encoder has to stop at the end of its reservation and PathEmit has to give up the command.
  understated->cCurves = 1;
  EXPECT_EQ(PathEmit(pdev, understated, kPathStroke), nullptr);
  EXPECT_EQ(PcbUsed(out), before);
  // And when the buffer cannot take the command at all.
  FigureSpec big;
  for (int i = 0; i < 1000; ++i) big.points.push_back({i, i});
  PATHOBJ* large = Make({big});
  // Allocation is made to fail only around this call: the path is built before it, and -1 lifts
  // the failure straight after.
  VxHeapFailAfter(0);
  EXPECT_EQ(PathEmit(pdev, large, kPathStroke), nullptr);
  VxHeapFailAfter(-1);
  EXPECT_EQ(PcbUsed(out), before);
}

TEST_F(PathTest, FiguresEncodeIntoACallersBufferMovedByTheOffset) {
  const FigureSpec a = Box(0, 0, 32, 32);
  const FigureSpec b{{{100, 100}, {116, 132}, {148, 132}, {164, 100}}, true, false};
  PATHOBJ* ppo = Make({a, b});
  size_t size = 0;
  uint8_t* buffer = PathAllocBuffer(pdev, ppo->cCurves, &size);
  ASSERT_NE(buffer, nullptr);
  // 40 bytes is a figure holding a single Bezier, 12 + 28, the most one curve can need. The box
  // counts four curves with its closing line and b counts one, so the size here is 40 * 5 + 16 =
  // 216.
  EXPECT_EQ(size, 40u * ppo->cCurves + 16);
  int closed = 0;
  const uint32_t n = PathEncodeFigures(pdev, ppo, &closed, buffer, size, 1600, -16);
  // The result includes the leading word: 4 + 48 + 40 = 92 bytes, and the 23 words stored in that
  // word are the same length. closed becomes 1 although only the box is closed.
  EXPECT_EQ(n, 4u + (12 + 3 * 12) + (12 + 28));
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(LeU32(buffer), 3u * 3 + 3 + 7 + 3 + 1);
  const std::vector<FigureSpec> back = ReadFigures(buffer + 4, n - 4);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].points[3].x, 164 + 1600);
  EXPECT_EQ(back[1].points[3].y, 100 - 16);
  // Too small a buffer, or an offset that leaves 32 bits: nothing.
  EXPECT_EQ(PathEncodeFigures(pdev, ppo, &closed, buffer, n - 4, 0, 0), 0u);
  EXPECT_EQ(PathEncodeFigures(pdev, ppo, &closed, buffer, size, INT32_MAX, 0), 0u);
  PoolFree(pdev->pool, buffer);
}

TEST_F(PathTest, ManageableUpTo5000CurvesOrWithoutTheSetting) {
  PATHOBJ counted{0, 5000};
  pdev->hidden2Func11 = 1;
  EXPECT_TRUE(PathIsManageable(pdev, &counted));
  counted.cCurves = 5001;
  EXPECT_FALSE(PathIsManageable(pdev, &counted));
  pdev->hidden2Func11 = 0;
  EXPECT_TRUE(PathIsManageable(pdev, &counted));
}

// ---- pens

struct DashCase {
  const char* what;
  bool geometric;
  float width;
  std::vector<float> style;  // cosmetic styles are integers
  FLONG extra;               // LA_STARTGAP
  uint16_t dpi;
  int result;
  uint32_t mask;
  uint16_t repeat, start;
};

TEST_F(PathTest, DashMasks) {
  // The style is fitted into 32 mask bits, first element on top. Geometric 4,4 has a period of 8
  // and repeats four times as 0xF0F0F0F0. An odd style such as 3,1,1 runs twice with dash and gap
  // exchanged, a period of 10: three periods take 30 bits, and the two left over make the first
  // dash 4 and the first gap 2, hence 0xF22E8BA2. Cosmetic 5,5 fills the mask once, 16 on and 16
  // off, with a repeat of 3.
  const DashCase cases[] = {
      {"cosmetic 3,1 at 600 dpi", false, 0, {3, 1}, 0, 600, 1, 0xFFFFFF00, 1, 0},
      {"cosmetic 3,1 at 300 dpi", false, 0, {3, 1}, 0, 300, 1, 0xFFFFE000, 1, 0},
      {"cosmetic 1,1 at 600 dpi", false, 0, {1, 1}, 0, 600, 1, 0xFFF80000, 1, 0},
      {"cosmetic 5,5 at 600 dpi", false, 0, {5, 5}, 0, 600, 1, 0xFFFF0000, 3, 0},
      {"geometric 4,4", true, 1, {4, 4}, 0, 600, 1, 0xF0F0F0F0, 1, 0},
      {"geometric 3,1,1 repeats with the remainder spread", true, 1, {3, 1, 1}, 0, 600, 1, 0xF22E8BA2, 1, 0},
      {"a zero takes its neighbour", true, 1, {0, 8, 8, 0}, 0, 600, 1, 0xFF00FF00, 1, 0},
      {"start gap", true, 1, {4, 6, 2}, LA_STARTGAP, 600, 1, 0xFCFCFCFC, 1, 16},
      {"one element is solid", true, 1, {7}, 0, 600, 1, 0xFFFFFFFF, 1, 0},
      {"all zero is solid", false, 0, {0, 0}, 0, 600, 1, 0xFFFFFFFF, 1, 0},
      {"geometric wider than one cannot be styled", true, 3, {4, 4}, 0, 600, 0, 0xFFFFFFFF, 1, 0},
      {"geometric period beyond 255 masks", true, 1, {5000, 5000}, 0, 600, 0, 0, 0, 0},
      {"cosmetic period beyond 255 masks keeps 255", false, 0, {500, 500}, 0, 600, 1, 0xFFFF0000, 255, 0},
      {"cosmetic dashes that do not fit are solid", false, 0, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
       1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 0, 600, 1, 0xFFFFFFFF, 1, 0},
      {"negative lengths fall back to solid", false, 0, {-3, 1}, 0, 600, 1, 0xFFFFFFFF, 1, 0},
      // Scaled down to the mask, each short element still takes a bit: 32 of
      // them just fit, while a long one with two short ones needs 33 bits.
      {"cosmetic 32 short dashes just fit", false, 0, std::vector<float>(32, 1), 0, 600, 1, 0xAAAAAAAA, 12, 0},
      {"cosmetic 33 short dashes are solid", false, 0, std::vector<float>(33, 1), 0, 600, 1, 0xFFFFFFFF, 1, 0},
      {"geometric dash needing 33 bits cannot be drawn", true, 1, {1000, 1, 1}, 0, 600, 0, 0, 0, 0},
  };
  XFORMOBJ* identity = VxEngCreateXform(nullptr);
  for (const DashCase& k : cases) {
    SCOPED_TRACE(k.what);
    pdev->resolution = k.dpi;
    std::vector<FLOAT_LONG> style(k.style.size());
    for (size_t i = 0; i < style.size(); ++i) {
      // FLOAT_LONG is a union: geometric lengths are read as floats and cosmetic ones as integers,
      // so filling the wrong member would give a meaningless length.
      if (k.geometric) style[i].e = k.style[i];
      else style[i].l = static_cast<LONG>(k.style[i]);
    }
    LINEATTRS la{};
    la.fl = (k.geometric ? LA_GEOMETRIC : 0) | LA_STYLED | k.extra;
    la.elWidth.e = k.width;
    // Replaces the float just written, as both members share the same storage; the order of the
    // two lines matters.
    if (!k.geometric) la.elWidth.l = 1;
    la.eMiterLimit = 4.0f;
    la.cstyle = static_cast<ULONG>(style.size());
    la.pstyle = style.data();
    PenAttributes pen{};
    int geometric = -1;
    EXPECT_EQ(PenFromLineAttrs(pdev, &la, 0x123456, identity, &pen, &geometric), k.result);
    EXPECT_EQ(geometric, k.geometric ? 1 : 0);
    if (k.result) {
      EXPECT_EQ(pen.dashMask, k.mask) << std::hex << pen.dashMask;
      EXPECT_EQ(pen.dashRepeat, k.repeat);
      EXPECT_EQ(pen.dashStart, k.start);
      EXPECT_EQ(pen.colour, 0x123456u);
      EXPECT_EQ(pen.miterLimit, 4u * 256);
    }
  }
  VxEngDeleteXform(identity);
}

TEST_F(PathTest, GeometricWidthJoinsCapsAndTheTransform) {
  XFORML twice{2, 0, 0, -2, 0, 0};  // a mirror keeps its scale
  XFORML none{0, 0, 0, 0, 0, 0};
  XFORMOBJ* scaled = VxEngCreateXform(&twice);
  XFORMOBJ* flat = VxEngCreateXform(&none);
  XFORMOBJ* identity = VxEngCreateXform(nullptr);
  EXPECT_EQ(XformAverageScale(identity), kScaleIdentity);
  EXPECT_EQ(XformAverageScale(scaled), 512);

  LINEATTRS la{};
  la.fl = LA_GEOMETRIC;
  la.iJoin = JOIN_MITER;
  la.iEndCap = ENDCAP_SQUARE;
  la.eMiterLimit = 1e9f;
  la.elWidth.e = 3.7f;
  PenAttributes pen{};
  int geometric = 0;
  ASSERT_EQ(PenFromLineAttrs(pdev, &la, 0, identity, &pen, &geometric), 1);
  EXPECT_EQ(geometric, 1);
  EXPECT_EQ(pen.width, 3);
  EXPECT_EQ(pen.join, 2);
  EXPECT_EQ(pen.cap, 2);
  // The limit has 8 fraction bits and its whole part is capped at 32767, however large the input.
  EXPECT_EQ(pen.miterLimit, 32767u * 256);
  EXPECT_EQ(pen.dashMask, 0xFFFFFFFFu);
  ASSERT_EQ(PenFromLineAttrs(pdev, &la, 0, scaled, &pen, &geometric), 1);
  // The width is cut to a whole number before scaling: 3.7 becomes 3 and then 6, where scaling
  // first would give 7.
  EXPECT_EQ(pen.width, 6);
  EXPECT_EQ(PenFromLineAttrs(pdev, &la, 0, flat, &pen, &geometric), 0);
  la.iJoin = JOIN_BEVEL;
  la.iEndCap = ENDCAP_BUTT;
  la.elWidth.e = 0;  // below one: one pixel, whatever the transform
  ASSERT_EQ(PenFromLineAttrs(pdev, &la, 0, flat, &pen, &geometric), 1);
  EXPECT_EQ(pen.width, 1);
  EXPECT_EQ(pen.join, 1);
  EXPECT_EQ(pen.cap, 1);

  // A cosmetic line: one pixel, round, the default miter limit.
  LINEATTRS cosmetic{};
  cosmetic.elWidth.l = 1;
  cosmetic.iJoin = JOIN_MITER;
  ASSERT_EQ(PenFromLineAttrs(pdev, &cosmetic, 0, nullptr, &pen, &geometric), 1);
  EXPECT_EQ(geometric, 0);
  EXPECT_EQ(pen.width, 1);
  // The JOIN_MITER asked for has no effect on a cosmetic line. With eMiterLimit left at zero the
  // pen gets 2560, ten in 1/256 units; the cosmetic dash cases, which set 4, get 1024.
  EXPECT_EQ(pen.join, 0);
  EXPECT_EQ(pen.miterLimit, 2560u);
  VxEngDeleteXform(scaled);
  VxEngDeleteXform(flat);
  VxEngDeleteXform(identity);
}

TEST_F(PathTest, PenStateIsSentInOrderAndOnlyWhenItChanges) {
  PenAttributes pen{0, 3, 2, 1, 5, 7, 2560, 0xF0F0F0F0, 0};
  ASSERT_EQ(PenSendState(pdev, pen), 1);
  ASSERT_EQ(PenSendState(pdev, pen), 1);
  pen.cap = 2;
  ASSERT_EQ(PenSendState(pdev, pen), 1);
  pen.dashStart = 300;  // beyond a byte: sent every time
  ASSERT_EQ(PenSendState(pdev, pen), 1);
  ASSERT_EQ(PenSendState(pdev, pen), 1);
  // The first call sends four commands and the identical second none; the new cap sends one, and
  // the two calls with dashStart 300 send the style each time.
  EXPECT_EQ(TakeOpcodes(), (std::vector<uint8_t>{kOpLinePen, kOpLineStyle, kOpLineCap, kOpLineJoin, kOpLineCap,
                                                kOpLineStyle, kOpLineStyle}));
  // A new page forgets the pen.
  StResetPage(pdev);
  ASSERT_EQ(PenSendState(pdev, pen), 1);
  EXPECT_EQ(TakeCommands().size(), 4u);
}

}  // namespace
}  // namespace voxt::test
