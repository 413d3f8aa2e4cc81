// Finding items by number and reading and writing them by ItemType on a
// hand-made DriverDevmode.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "context-fixture.h"
#include "core/model/item-buffer.h"
#include "core/model/item.h"

namespace {

using voxt::test::TestContext;

TEST(ItemFindById, ItemsByPositionAndNonItemsNull) {
  ItemResetGapIndexForTests();
  TestContext t;
  const uint32_t items[] = {1, 2, 742, 1596, 10001, 10002, 10434};
  for (uint32_t n : items) {
    ItemRecord* r = ItemFindById(&t.ctx, n);
    ASSERT_NE(r, nullptr) << n;
    EXPECT_EQ(r->item, n);
  }
  EXPECT_EQ(ItemFindById(&t.ctx, 10001), &t.ctx.items.rows[1596]);
  // Not items: 0, the gap, past the table (the plain index would answer
  // item 10004 for 1600 and item 10002 for 18406).
  const uint32_t nonItems[] = {0, 1597, 1600, 5000, 10000, 10435, 18406, 65535};
  for (uint32_t n : nonItems) EXPECT_EQ(ItemFindById(&t.ctx, n), nullptr) << n;
  EXPECT_EQ(ItemFindById(nullptr, 7), nullptr);
}

struct TypeCase {
  uint32_t item;
  uint64_t write;
  uint64_t read;                      // what a read gives afterwards
  std::vector<std::pair<size_t, BYTE>> bytes;  // DEVMODE bytes that change
};

// Each write changes exactly the listed bytes, and the read gives the value by type.
TEST(ItemValue, ReadsAndWritesPerType) {
  const TypeCase cases[] = {
      {37, ~0ull, 0xFFFFFFFFu, {{370, 0xFF}}},                          // t1 signed 8
      {7, 0xFFFE, 0xFFFFFFFEu, {{76, 0xFE}, {77, 0xFF}}},               // t2 signed 16
      {10289, 0x89ABCDEF, 0x89ABCDEF, {{1556, 0xEF}, {1557, 0xCD}, {1558, 0xAB}, {1559, 0x89}}},  // t3
      {35, 0x1FF, 0xFF, {{368, 0xFF}}},                                 // t4 unsigned 8, low byte
      {89, 0x1FFFE, 65534, {{442, 0xFE}, {443, 0xFF}}},                 // t5 unsigned 16
      {6, 0x1'0000'7F03ull, 0x7F03, {{72, 0x03}, {73, 0x7F}}},          // t6 low 32 bits
      {55, 1, 1, {{436, 0x01}}},                                        // t16 bit 0 byte 0
      {56, 5, 1, {{436, 0x02}}},                                        // t17, any non-zero sets
      {65, 1, 1, {{437, 0x04}}},                                        // t26 bit 2 of byte 1
      {69, 1, 1, {{437, 0x40}}},                                        // t30
      {86, 1, 1, {{439, 0x80}}},                                        // t47 bit 7 of byte 3
      {10418, 1, 1, {{1236 + 340, 0x01}}},                              // t16 in area 2
      {743, 1, 1, {{6500 + 0, 0x01}}},                                  // t16 in area 3
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.item);
    TestContext t;
    std::vector<BYTE> before(t.bytes(), t.bytes() + kDmInternalSize);
    ItemSetValue(&t.ctx, c.item, c.write);
    EXPECT_EQ(ItemGetValue(&t.ctx, c.item), c.read);
    std::vector<BYTE> want = before;
    for (auto [at, b] : c.bytes) want[at] = b;
    EXPECT_TRUE(std::memcmp(want.data(), t.bytes(), kDmInternalSize) == 0);
  }
}

TEST(ItemValue, SameBytesUnderSignedAndUnsignedTypes) {
  TestContext t;
  t.bytes()[370] = 0xFF;  // item 37, t1
  t.bytes()[368] = 0xFF;  // item 35, t4
  DmWrite16(t.bytes(), 76, 0xFFFE);  // item 7, t2
  DmWrite16(t.bytes(), 442, 0xFFFE);  // item 89, t5
  EXPECT_EQ(ItemGetValue(&t.ctx, 37), 0xFFFFFFFFu);
  EXPECT_EQ(ItemGetValue(&t.ctx, 35), 255u);
  EXPECT_EQ(ItemGetValue(&t.ctx, 7), 0xFFFFFFFEu);
  EXPECT_EQ(ItemGetValue(&t.ctx, 89), 65534u);
}

TEST(ItemValue, BitWriteLeavesTheOtherBits) {
  TestContext t;
  t.bytes()[437] = 0xFB;
  ItemSetValue(&t.ctx, 65, 1);  // t26
  EXPECT_EQ(t.bytes()[437], 0xFF);
  ItemSetValue(&t.ctx, 65, 0);
  EXPECT_EQ(t.bytes()[437], 0xFB);
}

TEST(ItemValue, TextAndRawReadAsFieldAddressAndCopyWholeField) {
  TestContext t;
  EXPECT_EQ(ItemGetValue(&t.ctx, 1), reinterpret_cast<uintptr_t>(t.bytes()));
  EXPECT_EQ(ItemGetValue(&t.ctx, 1145), reinterpret_cast<uintptr_t>(t.bytes() + 6500 + 3110));
  const char src[9] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I'};
  ItemWriteBytes(&t.ctx, ItemFindById(&t.ctx, 203), src);
  EXPECT_EQ(std::memcmp(t.bytes() + 606, src, 9), 0);
  EXPECT_EQ(t.bytes()[615], 0);
  // A number is never an address: an option number or a typed value written to
  // a text item changes nothing (it used to be copied from as a pointer).
  for (uint64_t number : {uint64_t{5}, uint64_t{2026}, reinterpret_cast<uintptr_t>(src)}) {
    EXPECT_EQ(ItemSetValue(&t.ctx, 203, number), 0u);
    EXPECT_EQ(ItemSetOptionId(&t.ctx, 202, number), 0u);
    EXPECT_EQ(ItemSetDefaultValue(&t.ctx, 203, number), 0u);
    EXPECT_EQ(std::memcmp(t.bytes() + 606, src, 9), 0);
  }
  EXPECT_EQ(ItemWriteBytes(&t.ctx, ItemFindById(&t.ctx, 7), src), 0u);  // not a text item
  ItemSetValue(&t.ctx, 203, 0);  // 0 clears
  for (int i = 606; i < 615; ++i) EXPECT_EQ(t.bytes()[i], 0) << i;
}

TEST(ItemValue, WriteMarksItemAndWorkArea) {
  TestContext t;
  ItemRecord* r = t.rec(12);
  EXPECT_EQ(r->flags & 3, 0u);
  EXPECT_EQ(t.ctx.work->dirty, 0u);
  ItemSetValue(&t.ctx, 12, 3);
  EXPECT_EQ(r->flags & 3, 1u);
  EXPECT_EQ(t.ctx.work->dirty, 1u);
}

TEST(ItemValue, ScaleVFollowsScaleHOnlyForUniformScale) {
  TestContext t;
  ItemSetValue(&t.ctx, 87, 1);
  ItemSetValue(&t.ctx, 89, 150);
  EXPECT_EQ(ItemGetValue(&t.ctx, 90), 150u);
  EXPECT_EQ(t.rec(89)->flags & 3, 1u);
  EXPECT_EQ(t.rec(90)->flags & 3, 1u);
  ItemSetValue(&t.ctx, 87, 2);
  ItemSetValue(&t.ctx, 89, 80);
  EXPECT_EQ(ItemGetValue(&t.ctx, 90), 150u);
}

TEST(ItemValue, NotifyMaskRaisesTheChangeWord) {
  TestContext t;
  t.rec(8)->notifyMask = 0x10000 | 0x1;  // only bits of 0x11F0000 count
  EXPECT_EQ(ItemSetValue(&t.ctx, 8, 9), 0x10000u);
  EXPECT_EQ(CtxGetChangeFlags(&t.ctx), 0x10000u);
  EXPECT_EQ(ItemSetValue(&t.ctx, 9, 1), 0u);  // no mask: no notification
}

// A context without a DEVMODE: every item reads 0, writes change nothing.
TEST(ItemValue, NoDevmodeReadsZeroAndIgnoresWrites) {
  TestContext t(false);
  for (int i = 0; i < t.ctx.items.count; ++i) {
    ASSERT_EQ(ItemReadValue(&t.ctx, &t.ctx.items.rows[i]), 0u) << t.ctx.items.rows[i].item;
  }
  EXPECT_EQ(ItemSetValue(&t.ctx, 12, 5), 0u);
  EXPECT_EQ(t.rec(12)->flags & 3, 0u);
  EXPECT_EQ(t.ctx.work->dirty, 0u);
  EXPECT_EQ(ItemGetFieldPtr(&t.ctx, t.rec(12)), nullptr);
  EXPECT_EQ(ItemGetValue(&t.ctx, 12), 0u);
}

TEST(ItemValue, NullAndUnknownAreNotErrors) {
  TestContext t;
  ItemRecord* out = t.rec(1);
  EXPECT_EQ(ItemGetValue(&t.ctx, 5000, &out), 0u);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(ItemSetValue(&t.ctx, 5000, 1), 0u);
  EXPECT_EQ(ItemWriteValue(&t.ctx, nullptr, 1), 0u);
  EXPECT_EQ(ItemReadValue(&t.ctx, nullptr), 0u);
  EXPECT_EQ(ItemGetValue(nullptr, 7), 0u);
}

TEST(ItemValue, DefaultCopyIsWrittenWithoutMarking) {
  TestContext t;
  EXPECT_EQ(ItemGetDefaultValue(&t.ctx, 12), 0u);  // no copy yet
  ItemSetDefaultValue(&t.ctx, 12, 4);                // ignored
  t.AddDefaults();
  ItemSetDefaultValue(&t.ctx, 12, 4);
  EXPECT_EQ(ItemGetDefaultValue(&t.ctx, 12), 4u);
  EXPECT_EQ(ItemGetValue(&t.ctx, 12), 0u);
  EXPECT_EQ(t.rec(12)->flags & 3, 0u);
  EXPECT_EQ(t.ctx.work->dirty, 0u);
  EXPECT_EQ(ItemGetLockDefaultValue(&t.ctx, 12), 0u);
}

// A header whose area offset would put fields past the block leaves them
// without a field instead of reaching outside it.
TEST(ItemValue, AreaOffsetPastTheBlockGivesNoField) {
  TestContext t;
  DmWrite16(t.bytes(), kDmArea3OffsetAt, 0xFFFF);
  EXPECT_EQ(ItemGetFieldPtr(&t.ctx, t.rec(1145)), nullptr);
  EXPECT_EQ(ItemSetValue(&t.ctx, 1145, 0), 0u);
  EXPECT_NE(ItemGetFieldPtr(&t.ctx, t.rec(10289)), nullptr);
}

TEST(ItemBuffer, ItemsNameBuffersByIdAndFreedIdsReadNull) {
  TestContext t;
  void* data = std::malloc(136);
  uint32_t id = ItemBufferAdd(&t.ctx, data, 136);
  ASSERT_NE(id, 0u);
  ItemSetValue(&t.ctx, 10005, id);
  uint32_t size = 0;
  EXPECT_EQ(ItemGetBuffer(&t.ctx, 10005, &size), data);
  EXPECT_EQ(size, 136u);
  EXPECT_EQ(ItemBufferFree(&t.ctx, id), 1);
  EXPECT_EQ(ItemGetBuffer(&t.ctx, 10005), nullptr);  // stale id
  uint32_t id2 = ItemBufferAdd(&t.ctx, std::malloc(8), 8);
  EXPECT_NE(id2, id);
  EXPECT_EQ(ItemBufferGet(&t.ctx, 0), nullptr);
  EXPECT_EQ(ItemBufferFree(&t.ctx, id), 0);
}

}  // namespace
