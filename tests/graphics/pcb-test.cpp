// The page-command buffer: blocks, the flush rule, trimming, pass-through pages,
// and failures that leave the buffer as it was.
#include "job-fixture.h"
#include "platform/heap.h"

namespace voxt::test {
namespace {

using CommandBuffer = JobTest;

size_t Blocks(JobOutputTarget* t) {
  size_t n = 0;
  for (PageCommandBlock* b = &t->commands->first.head; b; b = b->next) ++n;
  return n;
}

// Zero-filled clip resets of n bytes in all: a well-formed run of commands.
uint8_t* Filler(JobOutputTarget* t, size_t n) {
  uint8_t* p = PcbReserve(t, n);
  if (p)
    for (size_t i = 0; i < n; i += 4) p[i] = kOpClipReset, p[i + 1] = p[i + 2] = p[i + 3] = 0;
  return p;
}

TEST_F(CommandBuffer, ReservationThatWouldFillTheBlockGoesToANewOne) {
  ASSERT_TRUE(Filler(out, kCommandBlockData - 8));
  ASSERT_TRUE(Filler(out, 4));  // leaves 4 bytes free
  EXPECT_EQ(Blocks(out), 1u);
  ASSERT_TRUE(Filler(out, 4));  // would fill the block exactly
  EXPECT_EQ(Blocks(out), 2u);
  ASSERT_TRUE(Filler(out, 2 * kCommandBlockData + 4));  // a block of three units
  EXPECT_EQ(out->commands->current->end - out->commands->current->Data(), 3 * kCommandBlockData);
  EXPECT_EQ(out->commands->pending, 3 * kCommandBlockData + 4);
  decode::Stream s = Flushed();
  ASSERT_FALSE(s.damage.found) << s.damage.what;
  ASSERT_EQ(s.records.size(), 3u);
  EXPECT_EQ(s.records[0].length, kCommandBlockData - 4);
  EXPECT_EQ(s.records[1].length, 4u);
  EXPECT_EQ(s.records[2].length, 2 * kCommandBlockData + 4);
  EXPECT_EQ(Blocks(out), 1u);
  EXPECT_EQ(out->commands->pending, 0u);
}

TEST_F(CommandBuffer, FlushesOnlyAboveOneMebibyteWithTheBlockFull) {
  // 8,192-byte commands: each takes a block of its own.
  for (int i = 0; i < 128; ++i) ASSERT_TRUE(Filler(out, 8192));
  EXPECT_EQ(out->commands->pending, kPcbFlushAbove);
  ASSERT_TRUE(Filler(out, 8192));  // exactly 1 MiB pending: no flush
  EXPECT_TRUE(captured.bytes.empty());
  ASSERT_TRUE(Filler(out, 8192));  // more than 1 MiB and the block full
  EXPECT_EQ(captured.bytes.size(), 129u * (8192 + 8));  // the 129 blocks, the inline one first
  EXPECT_EQ(out->commands->pending, 8192u);
  decode::Stream s = Flushed();
  EXPECT_FALSE(s.damage.found) << s.damage.what;
}

TEST_F(CommandBuffer, TrimGivesBackTheTailButNotThePendingCount) {
  uint8_t* p = PcbReserve(out, 40);
  ASSERT_TRUE(p);
  PcbTrim(out, p + 13);
  EXPECT_EQ(PcbUsed(out), 16u);
  EXPECT_EQ(out->commands->pending, 40u);
  EXPECT_EQ(PcbReserve(out, 4), p + 16);
}

TEST_F(CommandBuffer, FirstPassThroughPageIsDiscarded) {
  pdev->passThrough = 1;
  ASSERT_TRUE(CmdPageStart(out, 1, 1, 600, 600));
  EXPECT_TRUE(PcbFlush(out));
  EXPECT_TRUE(captured.bytes.empty());
  EXPECT_EQ(PcbUsed(out), 0u);
  pdev->pageCounter = 2;
  ASSERT_TRUE(CmdPageStart(out, 1, 1, 600, 600));
  EXPECT_TRUE(PcbFlush(out));
  EXPECT_EQ(captured.bytes.size(), 8u + 16);
}

TEST_F(CommandBuffer, FailedFlushStillEmptiesTheBuffer) {
  ASSERT_TRUE(Filler(out, kCommandBlockData - 4));
  ASSERT_TRUE(Filler(out, 64));
  captured.shortAt = 0;
  EXPECT_FALSE(PcbFlush(out));
  EXPECT_TRUE(pdev->flags & kPdevAbort);
  EXPECT_EQ(Blocks(out), 1u);
  EXPECT_EQ(out->commands->pending, 0u);
}

TEST_F(CommandBuffer, OutOfMemoryLeavesTheBufferAsItWas) {
  ASSERT_TRUE(Filler(out, kCommandBlockData - 4));
  VxHeapFailAfter(0);
  EXPECT_EQ(PcbReserve(out, 8), nullptr);
  VxHeapFailAfter(-1);
  EXPECT_EQ(Blocks(out), 1u);
  EXPECT_EQ(PcbUsed(out), kCommandBlockData - 4);
  EXPECT_EQ(PcbReserve(out, 6), nullptr);  // not a multiple of 4
  EXPECT_EQ(PcbReserve(out, 0), nullptr);
}

TEST_F(CommandBuffer, ResetDeviceWritesTheOldDevicesCommands) {
  PhysicalDevice* next = Enable();
  ASSERT_NE(next, nullptr);
  pdev->flags |= kPdevInDocument;
  ASSERT_TRUE(CmdPageStart(out, 1, 1, 600, 600));
  EXPECT_TRUE(GrResetPdev(pdev, next));
  EXPECT_EQ(captured.bytes.size(), 8u + 16);
  EXPECT_EQ(PcbUsed(&next->output), 0u);
  GrDisablePdev(next);
}

}  // namespace
}  // namespace voxt::test
