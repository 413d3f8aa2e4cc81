// The fallback validators: mode 1 fills defaults, mode 2 repairs only what is
// out of bounds, rows go by position, bound items never reach their row.
#include <set>

#include "../merge/default-context-fixture.h"
#include "core/model/units.h"
#include "core/settings/public-fields.h"
#include "core/settings/validators.h"

namespace voxt::test {
namespace {

class ValidatorsTest : public DefaultContextTest {
 protected:
  void Set(uint32_t item, int32_t v) { ItemSetValue(ctx, item, static_cast<uint32_t>(v)); }
  int32_t Get(uint32_t item) { return static_cast<int32_t>(ItemGetValue(ctx, item)); }
};

struct Case {
  uint32_t item;
  int32_t before, mode, after;
};

TEST_F(ValidatorsTest, ModesKeepOrReplace) {
  const Case cases[] = {
      // mode 1 writes every default, whatever the value
      {399, 2, 1, 5}, {445, 7, 1, 2}, {446, 9, 1, 3}, {411, 50, 1, 1}, {35, 3, 1, 115}, {140, -50, 1, 0},
      // mode 2 keeps what is in bounds
      {402, 7, 2, 7}, {402, 10, 2, 5}, {140, -50, 2, -50}, {140, -51, 2, 0}, {143, 50, 2, 50},
      {232, 3, 2, 3}, {232, 7, 2, 1}, {35, 115, 2, 115}, {35, 3, 2, 115}, {411, 99, 2, 99}, {411, 0, 2, 1},
      // kinds that write in every mode
      {611, 5, 2, 1027}, {612, 9, 2, 1}, {233, 3, 2, 16}, {57, 1, 2, 0}, {59, 1, 2, 0}, {144, 0, 2, 1},
      {214, 0, 2, 1},
  };
  for (const Case& c : cases) {
    Set(c.item, c.before);
    DmRunItemFixups(nullptr, ctx, static_cast<uint32_t>(c.mode));
    EXPECT_EQ(Get(c.item), c.after) << "item " << c.item << " from " << c.before << " in mode " << c.mode;
  }
}

// Rows act by position: the tail rows name other items, and items 647-654
// (unbound) get no fallback validation.
TEST_F(ValidatorsTest, TailItemsAreLeftAlone) {
  EXPECT_EQ(DmGetItemValidatorRow(616)->item, 647u);
  EXPECT_EQ(DmGetItemValidatorRow(617)->item, 679u);
  EXPECT_EQ(DmGetItemValidatorRow(654)->item, 1258u);
  EXPECT_EQ(DmGetItemValidatorRow(34), nullptr);
  EXPECT_EQ(DmGetItemValidatorRow(655), nullptr);
  for (uint32_t mode : {1u, 2u}) {
    uint64_t before[8];
    for (uint32_t j = 647; j <= 654; ++j) {
      ItemRecord* r = ItemFindById(ctx, j);
      ASSERT_NE(r, nullptr) << j;
      if (ItemTypeIsNumber(ItemGetType(r)) || ItemTypeIsBit(ItemGetType(r))) ItemWriteValue(ctx, r, 1);
      before[j - 647] = ItemReadValue(ctx, r);
    }
    DmRunItemFixups(nullptr, ctx, mode);
    for (uint32_t j = 647; j <= 654; ++j) EXPECT_EQ(ItemGetValue(ctx, j), before[j - 647]) << j << " mode " << mode;
  }
}

// The table agrees with the catalogue: exactly these 40 rows meet an unbound
// item, so exactly these act.
TEST_F(ValidatorsTest, ActingRowsAreTheUnboundOnes) {
  const std::set<uint32_t> acting = {35,  57,  59,  104, 105, 106, 107, 130, 131, 132, 133, 134, 136, 140,
                                     141, 142, 143, 144, 145, 146, 147, 199, 214, 228, 229, 231, 232, 233,
                                     398, 399, 400, 401, 402, 411, 445, 446, 600, 603, 611, 612};
  std::set<uint32_t> found;
  for (uint32_t j = kFixupFirstItem; j < kFixupFirstItem + kFixupRowCount; ++j) {
    const ItemRecord* r = ItemFindById(ctx, j);
    ASSERT_NE(r, nullptr) << j;
    if (DmGetItemValidatorRow(j)->validate && r->symbol == 0) found.insert(j);
  }
  EXPECT_EQ(found, acting);
}

// A bound item is judged by the model, never by its row: an output paper the
// model does not know is not left at the row's value when it is bound.
TEST_F(ValidatorsTest, RowsOfBoundItemsJudgeAsDescribed) {
  ItemRecord* r46 = ItemFindById(ctx, 46);
  ItemValidator out = DmGetItemValidatorRow(46)->validate;
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out(46, 118, r46, 1024, 2, ctx), 1);
  EXPECT_EQ(out(46, 1024, r46, 1024, 2, ctx), 1);
  // wider than 16 bits: no code, even though its low bits would be one
  EXPECT_EQ(out(46, 0x10076, r46, 1024, 2, ctx), 0);

  // Q: the DEVMODE's print quality when valid, else the build's 600
  ItemRecord* r38 = ItemFindById(ctx, 38);
  ItemValidator res = DmGetItemValidatorRow(38)->validate;
  DmWriteShort(ctx->devmode->bytes, kDmOffPrintQuality, 1200);
  EXPECT_EQ(res(38, 600, r38, 600, 1, ctx), 0);
  EXPECT_EQ(Get(38), 1200);
  DmWriteShort(ctx->devmode->bytes, kDmOffPrintQuality, 333);
  res(38, 1200, r38, 600, 1, ctx);
  EXPECT_EQ(Get(38), 600);

  // G: at most 50 mm at item 38's resolution (600 dpi: 1180 dots)
  ItemValidator gutter = DmGetItemValidatorRow(98)->validate;
  ItemRecord* r98 = ItemFindById(ctx, 98);
  const uint32_t limit = UnitDisplayToInternal(kUnitTenthMm, 500, 600);
  EXPECT_EQ(gutter(98, limit, r98, 0, 2, ctx), 1);
  EXPECT_EQ(gutter(98, limit + 1, r98, 0, 2, ctx), 0);
}

}  // namespace
}  // namespace voxt
