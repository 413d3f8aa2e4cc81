// The path hooks: what each sends before its path command, the pen state kept
// across strokes, the cases left to the engine, and the failures.
#include <vector>

#include "graphics/draw/clip.h"
#include "graphics/draw/path-hooks.h"
#include "graphics/draw/path.h"
#include "job-fixture.h"

namespace voxt::test {
namespace {

// Calls the path hooks as the engine would, on a surface tied to the fixture's device, and reads
// back the commands each call wrote. The device remembers the pen, brush, colours and mix it has
// sent, so the commands expected from a call depend on the calls before it in the same test.
// Commands and Opcodes both take what has been written and clear it, so a later read sees only
// newer commands. This mix has R2_COPYPEN in the low byte for the foreground and in the high byte
// for the background.
constexpr MIX kCopyPen = R2_COPYPEN | R2_COPYPEN << 8;

class PathHookTest : public JobTest {
 protected:
  void SetUp() override {
    JobTest::SetUp();
    // A bitmap the engine can draw on when a path is left to it, standing for
    // the device's surface.
    bitmap = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{400, 400}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr));
    so = bitmap ? EngLockSurface(bitmap) : nullptr;
    ASSERT_NE(so, nullptr);
    // The hooks get no device argument; they reach it through the surface, so without this link
    // they would have no device to write to.
    so->dhpdev = reinterpret_cast<DHPDEV>(pdev);
    identity = VxEngCreateXform(nullptr);
    red = VxEngCreateSolidBrush(0xFF0000);   // device colours: blue low
    blue = VxEngCreateSolidBrush(0x0000FF);
    // Coordinates are 28.4 fixed point, so 320 is 20 pixels.
    square = Polygon({{0, 0}, {320, 0}, {320, 320}, {0, 320}});
    cosmetic.elWidth.l = 1;
  }
  // The surface is unlocked before its bitmap is deleted, and the base goes last because the
  // device belongs to it. The checks cover a SetUp that stopped before the lock succeeded.
  void TearDown() override {
    for (PATHOBJ* p : paths) EngDeletePath(p);
    VxEngDeleteBrush(red);
    VxEngDeleteBrush(blue);
    VxEngDeleteXform(identity);
    if (so) EngUnlockSurface(so);
    if (bitmap) EngDeleteSurface(bitmap);
    JobTest::TearDown();
  }
  // Moves to the first point, draws lines to the rest and closes, so pts must not be empty.
  // Closing adds a line of its own: 5001 points give 5001 curves. The path is recorded in paths
  // and freed by TearDown, so callers must not delete it.
  PATHOBJ* Polygon(std::vector<POINTFIX> pts) {
    PATHOBJ* ppo = EngCreatePath();
    paths.push_back(ppo);
    EXPECT_TRUE(PATHOBJ_bMoveTo(ppo, pts[0]));
    EXPECT_TRUE(PATHOBJ_bPolyLineTo(ppo, pts.data() + 1, static_cast<ULONG>(pts.size() - 1)));
    EXPECT_TRUE(PATHOBJ_bCloseFigure(ppo));
    return ppo;
  }
  // The commands written since the last call: opcode and bytes.
  std::vector<std::vector<uint8_t>> Commands() {
    decode::Stream s = Flushed();
    // The decoded stream keeps its own bytes; clearing the capture keeps these commands out of the
    // next read.
    captured.bytes.clear();
    EXPECT_FALSE(s.damage.found) << s.damage.what;
    std::vector<std::vector<uint8_t>> out;
    if (s.pages.empty()) return out;
    for (const decode::Command& c : s.pages[0].commands)
      out.emplace_back(s.pages[0].bytes.begin() + static_cast<long>(c.pageOffset),
                       s.pages[0].bytes.begin() + static_cast<long>(c.pageOffset + c.length));
    return out;
  }
  // Calls Commands and so uses up what was written: a test that needs both opcodes and bytes has
  // to take the opcodes from one Commands result.
  std::vector<uint8_t> Opcodes() {
    std::vector<uint8_t> ops;
    for (const auto& c : Commands()) ops.push_back(c[0]);
    return ops;
  }

  HSURF bitmap = nullptr;
  SURFOBJ* so = nullptr;
  XFORMOBJ* identity = nullptr;
  BRUSHOBJ* red = nullptr;
  BRUSHOBJ* blue = nullptr;
  PATHOBJ* square = nullptr;
  LINEATTRS cosmetic{};
  std::vector<PATHOBJ*> paths;
};

TEST_F(PathHookTest, AStrokeSendsItsStateThenThePath) {
  CLIPOBJ* clip = EngCreateClip();
  const RECTL box{0, 0, 10, 10};
  ASSERT_TRUE(VxEngSetClipRects(clip, 1, &box));
  ASSERT_EQ(DrvStrokePath(so, square, clip, identity, red, nullptr, &cosmetic, kCopyPen), TRUE);
  std::vector<std::vector<uint8_t>> cmds = Commands();
  std::vector<uint8_t> ops;
  for (const auto& c : cmds) ops.push_back(c[0]);
  EXPECT_EQ(ops, (std::vector<uint8_t>{kOpLinePen, kOpLineStyle, kOpLineCap, kOpLineJoin, kOpBrush, kOpMix, kOpRop,
                                       kOpRect, kOpColour, kOpLinePath}));
  // The background half is R2_COPYPEN and not R2_NOP, so the mode is opaque. The operation 0xCC is
  // what RopFromRop2 gives for R2_COPYPEN, code 13: 12 * 0x11.
  EXPECT_EQ(cmds[5][1], kBackgroundOpaque);
  EXPECT_EQ(cmds[6][1], 0xCC);
  // Stroke colour: the pen in front (sent as red, green, blue), white behind.
  EXPECT_EQ(cmds[8], (std::vector<uint8_t>{kOpColour, 12, 0x09, 0, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0}));
  EXPECT_EQ(cmds[9][2], kPathStroke | kPathClosed);

  // The same stroke again sends only its path; another mix its mode and
  // operation.
  ASSERT_EQ(DrvStrokePath(so, square, clip, identity, red, nullptr, &cosmetic, kCopyPen), TRUE);
  EXPECT_EQ(Opcodes(), std::vector<uint8_t>{kOpLinePath});
  ASSERT_EQ(DrvStrokePath(so, square, clip, identity, red, nullptr, &cosmetic, R2_XORPEN | R2_NOP << 8), TRUE);
  EXPECT_EQ(Opcodes(), (std::vector<uint8_t>{kOpMix, kOpRop, kOpColour, kOpLinePath}));
  EngDeleteClip(clip);
}

TEST_F(PathHookTest, FillsAndStrokeAndFillByFillMode) {
  ASSERT_EQ(DrvFillPath(so, square, nullptr, blue, nullptr, kCopyPen, FP_WINDINGMODE), TRUE);
  std::vector<std::vector<uint8_t>> cmds = Commands();
  ASSERT_EQ(cmds.size(), 5u);
  EXPECT_EQ(cmds[0][0], kOpBrush);
  EXPECT_EQ(cmds[1], (std::vector<uint8_t>{kOpColour, 12, 0x09, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}));
  EXPECT_EQ(cmds[4][0], kOpLinePath);
  EXPECT_EQ(cmds[4][2], kPathFillWinding | kPathClosed);

  ASSERT_EQ(DrvStrokeAndFillPath(so, square, nullptr, identity, red, &cosmetic, blue, nullptr, kCopyPen,
                                 FP_ALTERNATEMODE),
            TRUE);
  cmds = Commands();
  std::vector<uint8_t> ops;
  for (const auto& c : cmds) ops.push_back(c[0]);
  // Brush, mix and operation are still in force from the fill, so only the pen's four commands,
  // the colours and the path are new. A third colour lengthens the colour command from 12 to 16
  // bytes.
  EXPECT_EQ(ops, (std::vector<uint8_t>{kOpLinePen, kOpLineStyle, kOpLineCap, kOpLineJoin, kOpColour, kOpLinePath}));
  // Fill colour in front, white behind, the pen last.
  EXPECT_EQ(cmds[4], (std::vector<uint8_t>{kOpColour, 16, 0x19, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0,
                                           0}));
  EXPECT_EQ(cmds[5][2], kPathStrokeFillAlternate | kPathClosed);
}

TEST_F(PathHookTest, LargePathsGoToTheEngineOnlyWithTheSetting) {
  std::vector<POINTFIX> many;
  // The points lie one pixel apart and alternate between heights of 0 and 10 pixels. With the
  // closing line they make one curve more than the 5000 that PathIsManageable accepts when the
  // setting is on.
  for (int i = 0; i < 5001; ++i) many.push_back({i * 16, (i % 2) * 160});
  PATHOBJ* big = Polygon(many);  // 5001 curves with the closing line
  ASSERT_EQ(big->cCurves, 5001u);
  // A geometric pen, because DrvStrokeAndFillPath still sends the cosmetic stroke of a large path,
  // as the last part shows, and that would upset the count.
  LINEATTRS wide{};
  wide.fl = LA_GEOMETRIC;
  wide.elWidth.e = 4;
  struct Case {
    uint32_t setting;
    bool path;  // a path command written
  };
  for (const Case k : {Case{1, false}, Case{0, true}}) {
    SCOPED_TRACE(k.setting);
    pdev->hidden2Func11 = k.setting;
    DrvFillPath(so, big, nullptr, blue, nullptr, kCopyPen, FP_ALTERNATEMODE);
    DrvStrokePath(so, big, nullptr, identity, red, nullptr, &wide, kCopyPen);
    DrvStrokeAndFillPath(so, big, nullptr, identity, red, &wide, blue, nullptr, kCopyPen, FP_ALTERNATEMODE);
    size_t pathCommands = 0;
    for (uint8_t op : Opcodes()) pathCommands += op == kOpLinePath;
    EXPECT_EQ(pathCommands, k.path ? 3u : 0u);
  }
  // A cosmetic stroke and fill of a large path: the engine fills, the printer
  // strokes.
  pdev->hidden2Func11 = 1;
  ASSERT_EQ(DrvStrokeAndFillPath(so, big, nullptr, identity, red, &cosmetic, blue, nullptr, kCopyPen,
                                 FP_ALTERNATEMODE),
            TRUE);
  std::vector<uint8_t> kinds;
  for (const auto& c : Commands())
    if (c[0] == kOpLinePath) kinds.push_back(c[2]);
  EXPECT_EQ(kinds, std::vector<uint8_t>{kPathStroke | kPathClosed});
}

TEST_F(PathHookTest, StrokesThePrinterCannotDrawAndFailures) {
  LINEATTRS styledWide{};
  FLOAT_LONG dash[2];
  dash[0].e = dash[1].e = 4;
  styledWide.fl = LA_GEOMETRIC | LA_STYLED;
  styledWide.elWidth.e = 3;
  styledWide.cstyle = 2;
  styledWide.pstyle = dash;
  // A colour of 0xFFFFFFFF marks a brush that is not solid, and such a brush cannot stroke.
  BRUSHOBJ pattern{0xFFFFFFFF, nullptr, 0};
  // FALSE hands the stroke back to the engine and writes nothing, unlike DDI_ERROR further down,
  // which reports a failed call.
  EXPECT_EQ(DrvStrokePath(so, square, nullptr, identity, &pattern, nullptr, &cosmetic, kCopyPen), FALSE);
  EXPECT_EQ(DrvStrokePath(so, square, nullptr, identity, red, nullptr, &styledWide, kCopyPen), FALSE);
  EXPECT_TRUE(Commands().empty());
  // Without its style the wide line is the printer's.
  styledWide.cstyle = 0;
  ASSERT_EQ(DrvStrokePath(so, square, nullptr, identity, red, nullptr, &styledWide, kCopyPen), TRUE);
  EXPECT_EQ(Commands()[0], (std::vector<uint8_t>{kOpLinePen, 1, 3, 0, 0xFF, 0xFF, 0xFF, 0xFF}));

  // A fill without a brush.
  const BOOL error = static_cast<BOOL>(DDI_ERROR);
  for (bool both : {false, true}) {
    SetLastError(0);
    EXPECT_EQ(both ? DrvStrokeAndFillPath(so, square, nullptr, identity, red, &cosmetic, nullptr, nullptr, kCopyPen,
                                          FP_ALTERNATEMODE)
                   : DrvFillPath(so, square, nullptr, nullptr, nullptr, kCopyPen, FP_ALTERNATEMODE),
              error);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  }
  // Discards whatever the failed calls wrote, so that the empty check at the end speaks only for
  // the cases below.
  Commands();
  // A device that is not one.
  pdev->endMagic = 0;
  EXPECT_EQ(DrvFillPath(so, square, nullptr, blue, nullptr, kCopyPen, FP_ALTERNATEMODE), error);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  pdev->endMagic = kPdevMagic;
  // Drawing suppressed: done, nothing sent; after an abort: refused.
  pdev->hiddenFunc18 = 1;
  EXPECT_EQ(DrvStrokeAndFillPath(so, square, nullptr, identity, red, &cosmetic, blue, nullptr, kCopyPen, 0), TRUE);
  pdev->hiddenFunc18 = 0;
  pdev->flags |= kPdevAbort;
  EXPECT_EQ(DrvStrokePath(so, square, nullptr, identity, red, nullptr, &cosmetic, kCopyPen), FALSE);
  pdev->flags &= ~kPdevAbort;
  EXPECT_TRUE(Commands().empty());
}

}  // namespace
}  // namespace voxt::test
