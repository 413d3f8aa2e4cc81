// Option maps: stored values <-> option numbers, and the second lists of items
// 92, 94, 120 and 121.
#include <gtest/gtest.h>

#include "context-fixture.h"
#include "core/model/item-option.h"

namespace {

using voxt::test::TestContext;

TEST(ItemOption, OrientationAndResolutionLists) {
  TestContext t;
  ItemRecord* r7 = t.rec(7);
  EXPECT_EQ(ItemValueToOptionId(&t.ctx, r7, 1), 2026u);
  EXPECT_EQ(ItemValueToOptionId(&t.ctx, r7, 2), 2027u);
  EXPECT_EQ(ItemValueToOptionId(&t.ctx, r7, 3), 3u);  // not in the list
  EXPECT_EQ(ItemOptionIdToValue(&t.ctx, r7, 2027), 2u);
  EXPECT_EQ(ItemOptionIdToValue(&t.ctx, r7, 5), 5u);

  ItemRecord* r38 = t.rec(38);
  const uint64_t values[] = {300, 600, 1200, 150, 200, 400, 2400};
  const uint64_t options[] = {84, 86, 87, 150, 200, 400, 2400};  // no option: the value itself
  for (int i = 0; i < 7; ++i) EXPECT_EQ(ItemValueToOptionId(&t.ctx, r38, values[i]), options[i]) << values[i];
  EXPECT_EQ(ItemValueHasOptionId(&t.ctx, r38, 600), 1);
  EXPECT_EQ(ItemValueHasOptionId(&t.ctx, r38, 150), 0);
  EXPECT_EQ(ItemValueHasOptionId(&t.ctx, r38, 123), 0);

  ItemSetOptionId(&t.ctx, 38, 87);
  EXPECT_EQ(ItemGetValue(&t.ctx, 38), 1200u);
  EXPECT_EQ(ItemGetOptionId(&t.ctx, 38), 87u);
  ItemSetValue(&t.ctx, 15, 2);
  EXPECT_EQ(ItemGetOptionId(&t.ctx, 15), 38u);
  ItemSetValue(&t.ctx, 171, 0);
  EXPECT_EQ(ItemGetOptionId(&t.ctx, 171), 2182u);
}

TEST(ItemOption, NoListOrNoRecordPassesThrough) {
  TestContext t;
  EXPECT_EQ(ItemValueToOptionId(&t.ctx, t.rec(12), 77), 77u);
  EXPECT_EQ(ItemOptionIdToValue(&t.ctx, nullptr, 77), 77u);
  EXPECT_EQ(ItemValueHasOptionId(&t.ctx, nullptr, 1), 0);
  EXPECT_EQ(ItemGetOptionId(&t.ctx, 5000), 0u);
}

// Two lists back to back: the second answers only in its orientation.
const OptionMapEntry kTwoLists[] = {{1, 100, 0}, {2, 101, 0}, {0, 0, 0}, {1, 200, 0}, {2, 201, 0}, {0, 0, 0}};

TEST(ItemOption, NupAndDuplexUseTheSecondListInLandscape) {
  TestContext t;
  for (uint32_t item : {92u, 94u}) {
    SCOPED_TRACE(item);
    t.rec(item)->info->options = kTwoLists;
    ItemSetValue(&t.ctx, 7, 1);
    EXPECT_EQ(ItemValueToOptionId(&t.ctx, t.rec(item), 1), 100u);
    ItemSetValue(&t.ctx, 7, 2);
    EXPECT_EQ(ItemValueToOptionId(&t.ctx, t.rec(item), 1), 200u);
    EXPECT_EQ(ItemOptionIdToValue(&t.ctx, t.rec(item), 201), 2u);
    // A portrait option names the same setting in landscape; an option of
    // neither list passes through.
    EXPECT_EQ(ItemOptionIdToValue(&t.ctx, t.rec(item), 101), 2u);
    EXPECT_EQ(ItemOptionIdToValue(&t.ctx, t.rec(item), 555), 555u);
  }
}

TEST(ItemOption, PunchAndStapleFollowThePrintedSheet) {
  TestContext t;
  ItemRecord* r = t.rec(120);
  r->info->options = kTwoLists;
  ItemSetValue(&t.ctx, 7, 1);
  EXPECT_EQ(ItemValueToOptionId(&t.ctx, r, 2), 101u);
  // Two-up on a portrait document turns the sheet.
  ItemSetValue(&t.ctx, 56, 1);
  ItemSetValue(&t.ctx, 92, 1);
  EXPECT_EQ(ItemValueToOptionId(&t.ctx, r, 2), 201u);
  // The model's default names the portrait option: the landscape sheet stores
  // its value, not the option number.
  ItemSetOptionId(&t.ctx, 120, 100);
  EXPECT_EQ(ItemGetValue(&t.ctx, 120), 1u);
}

struct SheetCase {
  uint64_t orientation, nupOn, nupType, duplexOn, duplexType;
  int landscape;
};

TEST(ItemOption, PrintedSheetOrientation) {
  const SheetCase cases[] = {
      {1, 1, 1, 0, 0, 1},    // portrait, 2-up layout 1
      {1, 1, 33, 0, 0, 0},   // portrait, 4-up layout 33
      {2, 1, 130, 0, 0, 0},  // landscape, 2-up layout 130
      {1, 1, 163, 0, 0, 1},
      {1, 0, 0, 1, 17, 1},   // booklet duplex on a portrait document
      {1, 0, 0, 1, 16, 0},
      {2, 0, 0, 0, 0, 1},    // landscape, no N-up or booklet
      {1, 0, 0, 0, 0, 0},
  };
  for (const SheetCase& c : cases) {
    TestContext t;
    ItemSetValue(&t.ctx, 7, c.orientation);
    ItemSetValue(&t.ctx, 56, c.nupOn);
    ItemSetValue(&t.ctx, 92, c.nupType);
    ItemSetValue(&t.ctx, 58, c.duplexOn);
    ItemSetValue(&t.ctx, 94, c.duplexType);
    EXPECT_EQ(RuleIsPrintPaperLandscape(&t.ctx), c.landscape)
        << c.orientation << " " << c.nupType << " " << c.duplexType;
  }
}

TEST(ItemOption, ModelValuesOfNumberItemsAreOptionNumbers) {
  TestContext t;
  ItemSetModelValue(&t.ctx, 7, 2027);
  EXPECT_EQ(ItemGetValue(&t.ctx, 7), 2u);
  EXPECT_EQ(ItemSetModelValue(&t.ctx, 5000, 1), 0u);
}

TEST(ItemOption, TraySelectItems) {
  for (uint32_t i : {13u, 123u, 1017u, 1187u, 10276u, 10288u}) EXPECT_EQ(ItemIsTraySelectItem(i), 1) << i;
  for (uint32_t i : {12u, 1016u, 1020u, 10281u}) EXPECT_EQ(ItemIsTraySelectItem(i), 0) << i;
}

}  // namespace
