// The value checks over hand-built model nodes put in place of the sample
// model: verdicts of the full and shown checks, the dependent settings, the
// N-up consistency step, the repairs and their merge flags.
#include <vector>

#include "../compiled/compiled-fixture.h"
#include "../compiled/hand-model.h"
#include "core/model/item-option.h"
#include "core/model/rule-engine.h"
#include "core/settings/value-check.h"

namespace voxt::test {
namespace {

class ValueCheckTest : public CompiledTest, protected HandModel {
 protected:
  void SetUp() override {
    CompiledTest::SetUp();
    ctx = Create();
    ASSERT_NE(ctx, nullptr);
    ASSERT_NE(ctx->model, nullptr);
    Install(ctx);
    ItemSetValue(ctx, 7, 1);  // portrait: first option lists
  }
  void TearDown() override {
    Restore(ctx);
    CtxDestroy(ctx, kCtxFreeNow);
    CompiledTest::TearDown();
  }

  // The stored value of an option (the option itself for items without a list).
  uint64_t Stored(uint32_t item, uint16_t option) {
    return ItemOptionIdToValue(ctx, ItemFindById(ctx, item), option);
  }
  uint16_t OptionOfStored(uint32_t item, uint64_t value) {
    return static_cast<uint16_t>(ItemValueToOptionId(ctx, ItemFindById(ctx, item), value));
  }
  // A bound item without an option list, not one the checks single out.
  uint32_t PlainItem(uint32_t from) {
    for (uint32_t i = from; i < 700; ++i) {
      ItemRecord* r = ItemFindById(ctx, i);
      if (r && r->symbol && !ItemGetActiveOptionList(ctx, r) && ItemGetType(r) == kItemU16 && i != 37 && i != 56 &&
          i != 58 && !(i >= 89 && i <= 94) && i != 120 && i != 121 && i != 133 && i != 134 && i != 179)
        return i;
    }
    ADD_FAILURE() << "no plain item";
    return 0;
  }

  DriverContext* ctx = nullptr;
};

TEST_F(ValueCheckTest, VerdictsOfEveryCheck) {
  const uint32_t list = PlainItem(100), boolean = PlainItem(list + 1), unknown = PlainItem(boolean + 1),
                 bare = PlainItem(unknown + 1), flagged = PlainItem(bare + 1), flaggedList = PlainItem(flagged + 1);
  List(static_cast<uint16_t>(list), {{1}, {2, true}, {3, false, true}});
  Bool(static_cast<uint16_t>(boolean));
  NewNode(static_cast<uint16_t>(unknown), kKindTypeUnknown);
  // The not-available flag counts with a type word too ("Boolean | TypeUnknown").
  Bool(static_cast<uint16_t>(flagged))->kind |= kKindTypeUnknown;
  List(static_cast<uint16_t>(flaggedList), {{1}})->kind |= kKindTypeUnknown;
  Range(89, 20, 400, 100);
  ASSERT_EQ(ItemFindById(ctx, 133)->symbol, 0u);
  List(133, {{1}});

  struct Case {
    const char* what;
    uint32_t item;
    uint64_t value;
    int check, raw, notHidden;
  } cases[] = {
      {"allowed option", list, 1, 1, 1, 1},
      {"hidden option", list, 2, 0, 4, 0},
      {"disabled option", list, 3, 1, 5, 1},
      {"not an option", list, 9, 0, 0, 0},
      {"boolean 1", boolean, 1, 1, 1, 1},
      {"boolean 2", boolean, 2, 0, 0, 0},
      {"range maximum", 89, 400, 1, 1, 1},
      {"range minimum", 89, 20, 1, 1, 1},
      {"above the range", 89, 401, 0, 0, 0},
      {"below the range", 89, 19, 0, 0, 0},
      {"unknown kind", unknown, 1, 3, 1, 3},
      {"Boolean flagged unknown", flagged, 1, 3, 1, 3},
      {"PickOne flagged unknown", flaggedList, 1, 3, 1, 3},
      {"no node", bare, 1, 3, 1, 3},
      {"no record", 9999, 1, 2, 1, 2},
      {"symbol 0", 133, 1, 2, 1, 2},
      {"symbol 0, profile number", 133, 205, 2, 1, 2},
      {"symbol 0, not a profile", 133, 216, 2, 0, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DmCheckItemValue(c.item, c.value, ctx), c.check) << c.what;
    EXPECT_EQ(DmCheckItemValueRaw(ItemFindById(ctx, c.item), c.item, c.value, ctx), c.raw) << c.what;
    EXPECT_EQ(DmCheckItemValueNotHidden(c.item, c.value, ctx), c.notHidden) << c.what;
  }
}

TEST_F(ValueCheckTest, OverridesAndFlavour) {
  List(179, {{1}});
  List(134, {{1}});
  auto raw = [&](uint32_t item, uint64_t value) { return DmCheckItemValueRaw(ItemFindById(ctx, item), item, value, ctx); };
  EXPECT_EQ(raw(179, 160), 1);
  EXPECT_EQ(raw(134, 255), 1);
  EXPECT_EQ(raw(134, 254), 0);
  // The user interface judges these two values itself.
  CoreVariant ui = CoreVariantDefaults(kFlavourUserInterface);
  CoreSetVariant(&ui);
  EXPECT_EQ(raw(179, 160), 0);
  EXPECT_EQ(raw(134, 255), 0);
  CoreSetVariant(nullptr);
}

TEST_F(ValueCheckTest, DependentSettingCountsHiddenOnlyWhileItsFunctionIsOn) {
  const uint64_t value = ItemGetValue(ctx, 94);
  const uint16_t option = OptionOfStored(94, value);
  List(94, {{option, true}});
  Bool(58);
  struct Case {
    uint64_t duplex;
    int raw, check;
  } cases[] = {{0, 1, 1}, {1, 4, 0}};
  for (const Case& c : cases) {
    ItemSetValue(ctx, 58, c.duplex);
    EXPECT_EQ(DmCheckItemValueRaw(ItemFindById(ctx, 94), 94, value, ctx), c.raw) << c.duplex;
    EXPECT_EQ(DmCheckItemValue(94, value, ctx), c.check) << c.duplex;
  }
  // A function whose own setting is hidden does not count as on.
  List(58, {{0}, {1}}, kKindPickOne, true);
  EXPECT_EQ(DmCheckItemValue(94, value, ctx), 1);
}

TEST_F(ValueCheckTest, NupTypeKeepsNupKindInLine) {
  ASSERT_EQ(NupTypeToKind(65), 3u);
  ASSERT_EQ(NupTypeToKind(32770), 9u);
  ASSERT_EQ(NupTypeToKind(4), 0u);
  const uint16_t four = OptionOfStored(92, 65), two = OptionOfStored(92, 1);
  ASSERT_NE(four, two);
  List(92, {{four}, {two, true}});
  Bool(56);
  ItemSetValue(ctx, 56, 1);

  ItemSetValue(ctx, 91, 1);
  EXPECT_EQ(DmCheckItemValue(92, 65, ctx), 1);
  EXPECT_EQ(ItemGetValue(ctx, 91), 3u);

  // A hidden two-up type under kind 1 falls back to the orientation's first.
  ItemSetValue(ctx, 91, 1);
  ItemSetValue(ctx, 7, 2);
  ItemSetValue(ctx, 92, 0);
  List(92, {{OptionOfStored(92, 1)}, {OptionOfStored(92, 2), true}});
  EXPECT_EQ(DmCheckItemValue(92, 2, ctx), 1);
  EXPECT_EQ(ItemGetValue(ctx, 92), 3u);
  EXPECT_EQ(ItemGetValue(ctx, 91), 1u);
  ItemSetValue(ctx, 7, 1);

  // With N-up off nothing moves.
  List(92, {{four}, {two, true}});
  ItemSetValue(ctx, 56, 0);
  ItemSetValue(ctx, 91, 1);
  EXPECT_EQ(DmCheckItemValue(92, 65, ctx), 1);
  EXPECT_EQ(ItemGetValue(ctx, 91), 1u);
}

TEST_F(ValueCheckTest, RepairOfThePresetNumber) {
  List(37, {{1}});
  ASSERT_NE(Stored(37, 1), Stored(37, 0));
  struct Case {
    uint64_t value;
    bool reset;
  } cases[] = {{130, false}, {118, false}, {100, false}, {255, false}, {511, false}, {200, true}, {135, true}};
  for (const Case& c : cases) {
    ItemSetOptionId(ctx, 37, 1);
    const uint64_t before = ItemGetValue(ctx, 37);
    EXPECT_EQ(DmCheckItemValueRepair(37, c.value, ctx), 1) << c.value;
    if (c.reset) EXPECT_EQ(ItemGetValue(ctx, 37), Stored(37, 0)) << c.value;
    else EXPECT_EQ(ItemGetValue(ctx, 37), before) << c.value;
  }
}

TEST_F(ValueCheckTest, RepairAndMergeFlags) {
  const uint32_t item = PlainItem(100);
  List(static_cast<uint16_t>(item), {{4}, {5, true}});
  nodes.back().defaultValue = 0;  // default: option 4
  Range(89, 20, 400, 100);
  Range(90, 20, 400, 100);
  struct Case {
    const char* what;
    uint32_t flags, item;
    uint64_t value, want;
  } cases[] = {
      {"allowed value stays", 0, item, 4, 4},
      {"hidden value reset", 0, item, 5, 4},
      {"hidden value kept (bit 19)", kMergeKeepHidden, item, 5, 5},
      {"unknown value reset despite bit 19", kMergeKeepHidden, item, 9, 4},
      {"scale reset to default", 0, 89, 5000, 100},
      {"scale clamped to maximum (bit 30)", kMergeClampScale, 89, 5000, 400},
      {"scale clamped to minimum (bit 30)", kMergeClampScale, 90, 5, 20},
  };
  for (const Case& c : cases) {
    ctx->work->mergeFlags = c.flags;
    ItemSetValue(ctx, c.item, c.value);
    EXPECT_EQ(DmCheckItemValueRepair(c.item, c.value, ctx), 1) << c.what;
    EXPECT_EQ(ItemGetValue(ctx, c.item), c.want) << c.what;
  }
  ctx->work->mergeFlags = 0;
  // The shown repair ignores the merge flags: a hidden value is reset.
  ItemSetValue(ctx, item, 5);
  EXPECT_EQ(DmCheckItemValueNotHiddenRepair(item, 5, ctx), 1);
  EXPECT_EQ(ItemGetValue(ctx, item), 4u);
  // No record or no node: nothing written.
  const uint32_t bare = PlainItem(item + 1);
  ItemSetValue(ctx, bare, 77);
  EXPECT_EQ(DmCheckItemValueRepair(bare, 77, ctx), 3);
  EXPECT_EQ(DmCheckItemValueNotHiddenRepair(bare, 77, ctx), 3);
  EXPECT_EQ(ItemGetValue(ctx, bare), 77u);
  EXPECT_EQ(DmCheckItemValueRepair(9999, 1, ctx), 2);
}

// A list node on a text item (possible in a cache file, or a model read before
// such nodes were refused): the repair resets to the model default, which is
// an option number, and a number is never copied from as an address.
TEST_F(ValueCheckTest, RepairOfATextItemWritesNoNumber) {
  ASSERT_TRUE(ItemTypeIsNarrowText(ItemGetType(ItemFindById(ctx, 202))));
  List(202, {{7}});
  nodes.back().defaultValue = 0;
  ItemRecord* r = ItemFindById(ctx, 202);
  const BYTE* field = ItemGetFieldPtr(ctx, r);
  ASSERT_NE(field, nullptr);
  const std::vector<BYTE> before(field, field + ItemGetSize(r));
  EXPECT_EQ(DmCheckItemValueRepair(202, 5, ctx), 1);
  EXPECT_EQ(DmCheckItemValueNotHiddenRepair(202, 5, ctx), 1);
  EXPECT_EQ(std::vector<BYTE>(field, field + ItemGetSize(r)), before);
  EXPECT_EQ(DmApplyAllItemRules(ctx), ctx->items.count);
}

TEST_F(ValueCheckTest, SetRuleSweep) {
  const uint32_t item = PlainItem(100);
  List(static_cast<uint16_t>(item), {{1}});
  EXPECT_EQ(DmApplyAllItemRules(ctx), ctx->items.count);
  EXPECT_EQ(DmApplyItemRules(ctx, item), 1);
  EXPECT_EQ(DmApplyItemRules(ctx, PlainItem(item + 1)), 0);
  EXPECT_EQ(DmApplyItemRules(ctx, 9999), 0);
  ctx->model = nullptr;  // a context without a model has no nodes
  EXPECT_EQ(DmCheckItemValue(item, 1, ctx), 3);
  ctx->model = model.get();
}

// The paper-by-size search takes only codes the output-paper item offers.
TEST_F(ValueCheckTest, PaperBySizeAsksTheOutputPaperItem) {
  model->header = sample->header;  // the sample's papers, overlaid below
  ItemSetOptionId(ctx, 8, OptionOf("IDS_PAPERSIZE_A4"));
  const auto a4 = static_cast<uint16_t>(ItemGetValue(ctx, 8));
  *ModelHeaderSlot(&model->header, 46) = nullptr;
  EXPECT_EQ(PaperFindBySize(ctx, 2110, 2970, 1), 0);  // no node: not available
  List(46, {{OptionOfStored(46, a4)}});
  EXPECT_EQ(PaperFindBySize(ctx, 2110, 2970, 1), a4);
  EXPECT_EQ(PaperFindBySize(ctx, 2110, 2970, 0), 0);
  List(46, {{OptionOfStored(46, a4), true}});
  EXPECT_EQ(PaperFindBySize(ctx, 2110, 2970, 1), 0);  // hidden
  List(46, {{OptionOfStored(46, a4), false, true}});
  EXPECT_EQ(PaperFindBySize(ctx, 2110, 2970, 1), a4);  // disabled still counts
}

}  // namespace
}  // namespace voxt::test
