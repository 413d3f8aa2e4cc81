// Clipping: the clip cache across drawing calls and pages, clip paths of many
// rectangles, clip spans in pieces of 2,000 rows, and failures.
#include <vector>

#include "graphics/draw/clip.h"
#include "graphics/draw/path.h"
#include "job-fixture.h"

namespace voxt::test {
namespace {

uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
int32_t S32(const uint8_t* p) { return static_cast<int32_t>(U32(p)); }
int32_t S16(const uint8_t* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }

class ClipTest : public JobTest {
 protected:
  void TearDown() override {
    for (CLIPOBJ* c : clips) EngDeleteClip(c);
    JobTest::TearDown();
  }
  CLIPOBJ* Clip(const std::vector<RECTL>& rects) {
    CLIPOBJ* c = EngCreateClip();
    EXPECT_NE(c, nullptr);
    clips.push_back(c);
    EXPECT_TRUE(VxEngSetClipRects(c, static_cast<ULONG>(rects.size()), rects.data()));
    return c;
  }
  // The commands written since the last call.
  std::vector<std::vector<uint8_t>> Commands() {
    decode::Stream s = Flushed();
    captured.bytes.clear();
    EXPECT_FALSE(s.damage.found) << s.damage.what;
    std::vector<std::vector<uint8_t>> out;
    if (s.pages.empty()) return out;
    for (const decode::Command& c : s.pages[0].commands)
      out.emplace_back(s.pages[0].bytes.begin() + static_cast<long>(c.pageOffset),
                       s.pages[0].bytes.begin() + static_cast<long>(c.pageOffset + c.length));
    return out;
  }
  std::vector<uint8_t> Opcodes() {
    std::vector<uint8_t> ops;
    for (const auto& c : Commands()) ops.push_back(c[0]);
    return ops;
  }
  ClipCache* Cache() { return static_cast<ClipCache*>(pdev->clipCache); }

  std::vector<CLIPOBJ*> clips;
};

TEST_F(ClipTest, TheCacheSendsEachClipOncePerPage) {
  ASSERT_NE(Cache(), nullptr);
  CLIPOBJ* rect = Clip({{10, 20, 300, 400}});
  CLIPOBJ* sameBounds = Clip({{10, 20, 300, 400}});
  ASSERT_EQ(rect->iDComplexity, DC_RECT);
  ASSERT_NE(rect->iUniq, sameBounds->iUniq);
  CLIPOBJ* complex = Clip({{0, 0, 10, 10}, {20, 0, 30, 10}});
  ASSERT_EQ(complex->iDComplexity, DC_COMPLEX);

  // Nothing in force yet: no reset.
  EXPECT_EQ(ClipSelect(pdev, nullptr), 0);
  EXPECT_TRUE(Opcodes().empty());
  // The same bounds under another identifier: one rectangle clip.
  EXPECT_EQ(ClipSelect(pdev, rect), 1);
  EXPECT_EQ(ClipSelect(pdev, sameBounds), 1);
  std::vector<std::vector<uint8_t>> cmds = Commands();
  ASSERT_EQ(cmds.size(), 1u);
  EXPECT_EQ(cmds[0], (std::vector<uint8_t>{16, 0, 5, 0, 24, 0, 0, 0, 10, 0, 0, 0, 20, 0, 0, 0, 44, 1, 0, 0,
                                           0x90, 1, 0, 0}));
  // No clip after it: one reset; again: none.
  CLIPOBJ trivial{};
  EXPECT_EQ(ClipSelect(pdev, &trivial), 0);
  EXPECT_EQ(ClipSelect(pdev, nullptr), 0);
  EXPECT_EQ(Opcodes(), std::vector<uint8_t>{kOpClipReset});
  // A complex clip goes once by its identifier, every time when it has none.
  EXPECT_EQ(ClipSelect(pdev, complex), 1);
  EXPECT_EQ(ClipSelect(pdev, complex), 1);
  EXPECT_EQ(Opcodes(), std::vector<uint8_t>{kOpLinePath});
  complex->iUniq = 0;
  EXPECT_EQ(ClipSelect(pdev, complex), 1);
  EXPECT_EQ(ClipSelect(pdev, complex), 1);
  EXPECT_EQ(Opcodes(), (std::vector<uint8_t>{kOpLinePath, kOpLinePath}));
  // Another complexity always resets.
  CLIPOBJ odd{};
  odd.iDComplexity = 2;
  EXPECT_EQ(ClipSelect(pdev, &odd), 0);
  EXPECT_EQ(ClipSelect(pdev, &odd), 0);
  EXPECT_EQ(Opcodes(), (std::vector<uint8_t>{kOpClipReset, kOpClipReset}));

  // A new page sends the same rectangle again, and a page that starts under a
  // clip resets it on its first call without one.
  EXPECT_EQ(ClipSelect(pdev, rect), 1);
  ClipCacheInvalidate(Cache());
  EXPECT_EQ(ClipSelect(pdev, rect), 1);
  ClipCacheInvalidate(Cache());
  EXPECT_EQ(ClipSelect(pdev, nullptr), 0);
  EXPECT_EQ(Opcodes(), (std::vector<uint8_t>{kOpRect, kOpRect, kOpClipReset}));
}

TEST_F(ClipTest, WithoutACacheEveryClipIsSent) {
  ClipCacheFree(pdev, Cache());
  pdev->clipCache = nullptr;
  CLIPOBJ* rect = Clip({{0, 0, 5, 5}});
  EXPECT_EQ(ClipSelect(pdev, rect), 1);
  EXPECT_EQ(ClipSelect(pdev, rect), 1);
  EXPECT_EQ(ClipSelect(pdev, nullptr), 0);
  EXPECT_EQ(ClipSelect(pdev, nullptr), 0);
  EXPECT_EQ(Opcodes(), (std::vector<uint8_t>{kOpRect, kOpRect, kOpClipReset, kOpClipReset}));
}

TEST_F(ClipTest, AComplexClipOfManyRectanglesIsOneClipPath) {
  std::vector<RECTL> grid;
  for (int row = 0; row < 12; ++row)
    for (int col = 0; col < 12; ++col) grid.push_back({col * 40, row * 40, col * 40 + 20, row * 40 + 20});
  CLIPOBJ* c = Clip(grid);
  ASSERT_EQ(ClipSelect(pdev, c), 1);
  std::vector<std::vector<uint8_t>> cmds = Commands();
  ASSERT_EQ(cmds.size(), 1u);
  const std::vector<uint8_t>& p = cmds[0];
  EXPECT_EQ(p[0], kOpLinePath);
  EXPECT_EQ(p[2], kPathClip | kPathSeveralFigures | kPathClosed);
  EXPECT_EQ(S32(&p[8]), 0);
  EXPECT_EQ(S32(&p[20]), 460);
  // Every square comes back as a closed figure with its corners.
  size_t at = 28, figures = 0;
  while (at < p.size()) {
    const uint32_t count = U32(&p[at]);
    const int32_t x = S32(&p[at + 4]) / 16, y = S32(&p[at + 8]) / 16;
    EXPECT_EQ(x % 40, 0);
    EXPECT_EQ(y % 40, 0);
    at += 12 + 12 * count;
    ++figures;
  }
  EXPECT_EQ(figures, grid.size());
}

TEST_F(ClipTest, SpansComeInCommandsOf2000Rows) {
  std::vector<RECTL> rows;
  for (int i = 0; i < 2001; ++i) rows.push_back({5, 2 * i, 9, 2 * i + 1});
  CLIPOBJ* c = Clip(rows);
  const RECTL target{0, 0, 100, 5000};
  ASSERT_NE(ClipPutSpans(out, c, &target), nullptr);
  std::vector<std::vector<uint8_t>> cmds = Commands();
  ASSERT_EQ(cmds.size(), 2u);
  EXPECT_EQ(cmds[0][2], kSpansFirst);
  EXPECT_EQ(cmds[0].size(), 24u + 2000 * 6);
  EXPECT_EQ(cmds[1][2], kSpansLater | kSpansLast);
  EXPECT_EQ(cmds[1].size(), 24u + 8);  // one span, padded
  EXPECT_EQ(S16(&cmds[1][24]), 4000);
  EXPECT_EQ(S16(&cmds[1][26]), 5);
  EXPECT_EQ(S16(&cmds[1][28]), 8);
  EXPECT_EQ(S16(&cmds[0][24 + 6 * 1999]), 3998);

  // A target reaching x = 32768 makes every command's spans 32-bit; a region
  // reaching past the target is cut to it.
  const RECTL wide{0, 0, 32768, 3000};
  ASSERT_NE(ClipPutSpans(out, c, &wide), nullptr);
  cmds = Commands();
  ASSERT_EQ(cmds.size(), 1u);
  EXPECT_EQ(cmds[0][2], kSpansFirst | kSpansLast | kSpansWide);
  EXPECT_EQ(cmds[0].size(), 24u + 1500 * 12);
  EXPECT_EQ(S32(&cmds[0][24 + 12 * 1499]), 2998);
  EXPECT_EQ(S32(&cmds[0][24 + 12 * 1499 + 8]), 8);

  // A rectangle of 4,500 rows: three commands, flags 2, 4 and 12.
  CLIPOBJ* tall = Clip({{32000, 0, 32800, 4500}});
  const RECTL all{0, 0, 40000, 4500};
  ASSERT_NE(ClipPutSpans(out, tall, &all), nullptr);
  cmds = Commands();
  ASSERT_EQ(cmds.size(), 3u);
  EXPECT_EQ(cmds[0][2], kSpansFirst | kSpansWide);
  EXPECT_EQ(cmds[1][2], kSpansLater | kSpansWide);
  EXPECT_EQ(cmds[2][2], kSpansLater | kSpansLast | kSpansWide);
  EXPECT_EQ(S32(&cmds[2][24 + 4]), 32000);
  EXPECT_EQ(S32(&cmds[2][24 + 8]), 32799);

  // Nothing inside the target: no command.
  const RECTL away{200, 0, 300, 10};
  EXPECT_EQ(ClipPutSpans(out, c, &away), nullptr);
  EXPECT_TRUE(Commands().empty());
}

TEST_F(ClipTest, AClipThatCannotBeWrittenFailsTheDrawing) {
  CLIPOBJ* rect = Clip({{0, 0, 50, 50}});
  CLIPOBJ* other = Clip({{1, 1, 2, 2}});
  CLIPOBJ* complex = Clip({{0, 0, 10, 10}, {20, 0, 30, 10}});
  EXPECT_EQ(ClipSelect(pdev, rect), 1);
  // Fill the inline block so that the next command needs a new one, which
  // cannot be had.
  const auto fillTo = [this](size_t room) {
    while (PcbUsed(out) + room < kCommandBlockData) ASSERT_NE(PcbReserve(out, 4), nullptr);
  };
  fillTo(24);
  VxHeapFailAfter(0);
  EXPECT_EQ(ClipSelect(pdev, complex), -1);
  VxHeapFailAfter(0);
  EXPECT_EQ(ClipSelect(pdev, other), -1);
  VxHeapFailAfter(-1);
  // Drawn without it, the drawing would not be clipped; the cache still holds
  // the clip the page has.
  EXPECT_EQ(Cache()->type, kClipTypeRect);
  EXPECT_EQ(ClipSelect(pdev, rect), 1);
  // A reset that cannot be written fails too.
  fillTo(4);
  VxHeapFailAfter(0);
  EXPECT_EQ(ClipSelect(pdev, nullptr), -1);
  VxHeapFailAfter(-1);
  EXPECT_EQ(Cache()->type, kClipTypeRect);
}

}  // namespace
}  // namespace voxt::test
