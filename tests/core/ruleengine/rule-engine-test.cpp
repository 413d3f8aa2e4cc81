// The rule engine on hand-built programs and rule sets over a context of the
// sample model: operands, unsigned compares, stack hygiene, hide and disable
// tests, set rules, and the PJL condition walks.
#include <vector>

#include "../compiled/compiled-fixture.h"
#include "core/model/item-option.h"
#include "core/model/item-text.h"
#include "core/model/rule-engine.h"
#include "tables/item-ids.h"

namespace voxt::test {
namespace {

using Program = std::vector<uint16_t>;

uint64_t Ref(const Program& p) { return reinterpret_cast<uintptr_t>(p.data()); }

class RuleEngineTest : public CompiledTest {
 protected:
  void SetUp() override {
    CompiledTest::SetUp();
    ctx = Create();
    ASSERT_NE(ctx, nullptr);
    ASSERT_NE(ctx->work->ruleStack, nullptr);
  }
  void TearDown() override {
    CtxDestroy(ctx, kCtxFreeNow);
    CompiledTest::TearDown();
  }
  int32_t Eval(const Program& p) { return RuleEvaluate(p.data(), ctx); }
  // A text item outside the computed ranges with room for a few characters.
  ItemRecord* TextItem() {
    for (int16_t i = 0; i < ctx->items.count; ++i) {
      ItemRecord* r = &ctx->items.rows[i];
      const uint32_t t = ItemGetType(r);
      if ((t == 7 || t == 8 || t == 10 || t == 11) && ItemGetSize(r) >= 16 && r->item < 743 && ItemGetFieldPtr(ctx, r)) return r;
    }
    return nullptr;
  }
  DriverContext* ctx = nullptr;
};

TEST_F(RuleEngineTest, OperandsAndOperators) {
  const uint16_t a4 = OptionOf("IDS_PAPERSIZE_A4");
  ASSERT_TRUE(ItemSetOptionId(ctx, 8, a4) || ItemGetOptionId(ctx, 8) == a4);
  const auto stored = static_cast<uint16_t>(ItemGetValue(ctx, 8));
  ASSERT_NE(stored, a4);  // the paper item stores a paper code, not the option id
  ASSERT_EQ(ItemFindById(ctx, 9999), nullptr);
  ItemRecord* text = TextItem();
  ASSERT_NE(text, nullptr);
  ItemWriteText(ctx, text, u"abc");
  const auto textItem = static_cast<uint16_t>(text->item);

  struct Case {
    const char* what;
    Program program;
    int32_t want;
  } cases[] = {
      {"item by option id", {1, 8, 2, a4, 3, 1, 3, 10}, 1},
      {"not by stored value", {1, 8, 2, stored, 3, 1, 3, 10}, 0},
      {"2 > 1", {2, 2, 2, 1, 3, 6, 3, 10}, 1},
      {"1 > 2", {2, 1, 2, 2, 3, 6, 3, 10}, 0},
      {"! and &&", {2, 0, 3, 5, 2, 0, 3, 5, 3, 3, 2, 1, 3, 1, 3, 10}, 1},
      {"<=, >=, !=, ||", {2, 3, 2, 3, 3, 9, 2, 4, 2, 3, 3, 8, 3, 3, 2, 1, 2, 2, 3, 2, 3, 4, 3, 10}, 1},
      {"repeated item", {1, 8, 2, a4, 3, 1, 1, 8, 2, 2, 3, 1, 3, 4, 3, 10}, 1},
      {"missing item", {2, 1, 1, 9999, 2, 1, 3, 1, 3, 10}, 0},
      {"text length", {1, textItem, 2, 3, 3, 1, 3, 10}, 1},
      {"unknown kinds and codes skipped", {7, 1, 3, 42, 2, 5, 3, 10}, 5},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.program), c.want) << c.what;
  EXPECT_EQ(RuleEvaluate(nullptr, ctx), 0);
}

// Each comparison and logic operator alone, on both sides of its edge, so a
// flipped or loosened operator changes an answer.
TEST_F(RuleEngineTest, EachOperatorOnItsEdges) {
  auto binary = [&](uint16_t left, uint16_t op, uint16_t right) {
    return Eval({kRuleValue, left, kRuleValue, right, kRuleOperator, op, kRuleOperator, kRuleOpReturn});
  };
  struct Case {
    uint16_t op;
    const char* name;
    int32_t below, equal, above;  // left 1, 2, 3 against right 2
  } cases[] = {
      {kRuleOpEqual, "==", 0, 1, 0},        {kRuleOpNotEqual, "!=", 1, 0, 1},
      {kRuleOpGreater, ">", 0, 0, 1},       {kRuleOpLess, "<", 1, 0, 0},
      {kRuleOpGreaterEqual, ">=", 0, 1, 1}, {kRuleOpLessEqual, "<=", 1, 1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(binary(1, c.op, 2), c.below) << "1 " << c.name << " 2";
    EXPECT_EQ(binary(2, c.op, 2), c.equal) << "2 " << c.name << " 2";
    EXPECT_EQ(binary(3, c.op, 2), c.above) << "3 " << c.name << " 2";
  }
  const int32_t truth[2][2][2] = {{{0, 0}, {0, 1}}, {{0, 1}, {1, 1}}};  // [or][left][right]
  for (uint16_t l = 0; l < 2; ++l)
    for (uint16_t r = 0; r < 2; ++r) {
      EXPECT_EQ(binary(l, kRuleOpAnd, r), truth[0][l][r]) << l << " && " << r;
      EXPECT_EQ(binary(l, kRuleOpOr, r), truth[1][l][r]) << l << " || " << r;
    }
  for (uint16_t v : {0, 1, 7})
    EXPECT_EQ(Eval({kRuleValue, v, kRuleOperator, kRuleOpNot, kRuleOperator, kRuleOpReturn}), v == 0) << "!" << v;
}

TEST_F(RuleEngineTest, UnsignedCompareOfAllOnes) {
  // A stack entry with the top bit set, as a computed item may push.
  ASSERT_EQ(RulePush(ctx, -1), 1);
  const Program gt = {2, 1, 3, 6, 3, 10};  // (pushed -1) > 1
  EXPECT_EQ(RuleEvaluate(gt.data(), ctx), 1);
  EXPECT_EQ(ctx->work->ruleStackTop, 1);
}

TEST_F(RuleEngineTest, StackNeverDriftsOrOverflows) {
  const Program early = {2, 1, 2, 2, 2, 3, 1, 9999, 3, 10};
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(Eval(early), 0);
  EXPECT_EQ(ctx->work->ruleStackTop, 0);

  Program deep;
  for (int i = 0; i < 300; ++i) deep.insert(deep.end(), {2, 1});
  deep.insert(deep.end(), {3, 10});
  EXPECT_EQ(Eval(deep), 0);  // more pushes than entries: refused, not written past
  EXPECT_EQ(ctx->work->ruleStackTop, 0);

  const Program underflow = {3, 1, 3, 10};
  EXPECT_EQ(Eval(underflow), 0);
  EXPECT_EQ(ctx->work->ruleStackTop, 0);

  int ok = 1;
  EXPECT_EQ(RulePop(ctx, &ok), 0);
  EXPECT_EQ(ok, 0);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(RulePush(ctx, i), i + 1);
  EXPECT_EQ(RulePush(ctx, 7), -1);
  EXPECT_EQ(RulePop(ctx, &ok), 255);
}

// Operands are routed by item number: condition items (743-934), the modules'
// control hooks (1301-1460) and the core hooks (1461-1492) push what they
// compute, never the value their field holds.
TEST_F(RuleEngineTest, ComputedOperandsIgnoreTheirFields) {
  auto field = [&](uint32_t item, uint64_t v) { ItemWriteValue(ctx, ItemFindById(ctx, item), v); };
  auto operand = [&](uint32_t item) { return Eval({1, static_cast<uint16_t>(item), 3, 10}); };
  struct Case {
    const char* what;
    std::vector<std::pair<uint32_t, uint64_t>> settings;
    uint32_t item;
    uint64_t fieldValue;
    int32_t want;
  } cases[] = {
      {"condition item, portrait sheet", {{kItemDmOrientation, 1}}, kItemPrintPaperOrient, 1, 0},
      {"condition item, landscape sheet", {{kItemDmOrientation, 2}}, kItemPrintPaperOrient, 0, 1},
      {"module hook 1445, fewer copies than the cycle",
       {{kItemDmCopies, 1}, {kItemQdmSeparationSheetCycle, 5}}, kItemWdmJudgeHookUcf90, 0, 1},
      {"module hook 1445, more copies", {{kItemDmCopies, 5}, {kItemQdmSeparationSheetCycle, 1}},
       kItemWdmJudgeHookUcf90, 1, 0},
      {"module hook without a routine", {}, kItemWdmJudgeHookUcf00, 1, 0},
      {"core hook 1461, preview possible",
       {{kItemQdmFrontFunc, 0x100}, {kItemQdmAPIUseFlag, 0}, {kItemQdmStavelle, 0}, {kItemQdmPreviewPrint, 1},
        {kItemQdmBQInstalled, 1}},
       kItemWdmJudgeHookCore00, 0, 1},
      {"core hook 1461, flagged DEVMODE",
       {{kItemQdmFrontFunc, 0x100}, {kItemQdmAPIUseFlag, 0}, {kItemQdmStavelle, 1}, {kItemQdmPreviewPrint, 1},
        {kItemQdmBQInstalled, 1}},
       kItemWdmJudgeHookCore00, 1, 0},
      {"core hooks 1462-1492 are 0", {}, kItemWdmJudgeHookCore031, 1, 0},
  };
  for (const Case& c : cases) {
    for (auto& [item, value] : c.settings) ItemSetValue(ctx, item, value);
    field(c.item, c.fieldValue);
    EXPECT_EQ(operand(c.item), c.want) << c.what;
  }
}

// A run started while another is under way (as when a computed item tests
// rules of its own) ends with the top where it found it and the outer run's
// values untouched, whichever computed item it reads.
TEST_F(RuleEngineTest, NestedRunLeavesTheOuterStackAlone) {
  for (int32_t v : {11, 22, 33}) RulePush(ctx, v);
  for (uint32_t item : {kItemPrintPaperOrient, kItemResolutionOverCheck, kItemWdmJudgeHookUcf90,
                        kItemWdmJudgeHookCore00}) {
    Eval({1, static_cast<uint16_t>(item), 2, 0, 3, 2, 3, 10});
    EXPECT_EQ(ctx->work->ruleStackTop, 3) << item;
  }
  int ok = 1;
  for (int32_t v : {33, 22, 11}) EXPECT_EQ(RulePop(ctx, &ok), v);
  EXPECT_EQ(ok, 1);
}

TEST_F(RuleEngineTest, HideDisableAndFirstJudge) {
  const Program yes = {2, 1, 3, 10}, no = {2, 0, 3, 10};
  OptionRule rule{};
  rule.option = 42;
  rule.hideJudge = Ref(yes);
  rule.disableJudge = Ref(no);
  RuleSet set{};
  set.hideJudge = Ref(no);
  set.disableJudge = Ref(yes);
  set.itemRef = reinterpret_cast<uintptr_t>(&rule);

  EXPECT_EQ(RuleFindOptionRule(&set, 42), &rule);
  EXPECT_EQ(RuleFindOptionRule(&set, 43), nullptr);
  struct Case {
    const RuleSet* set;
    uint16_t option;
    int32_t hidden, disabled, first;
  } cases[] = {
      {&set, 0, 0, 1, 0}, {&set, 42, 1, 0, 1}, {&set, 43, 0, 0, 1}, {nullptr, 0, 0, 0, 1}, {nullptr, 42, 0, 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RuleIsHidden(c.set, c.option, ctx), c.hidden) << c.option;
    EXPECT_EQ(RuleIsDisabled(c.set, c.option, ctx), c.disabled) << c.option;
    EXPECT_EQ(RuleEvalFirstJudge(c.set, c.option, ctx), c.first) << c.option;
  }
  EXPECT_EQ(RuleIsOptionHidden(nullptr, 42, ctx), 0);
  EXPECT_EQ(RuleIsHiddenBySymbol(0xFFFF, 0, ctx), -1);
  EXPECT_EQ(RuleIsDisabledBySymbol(0xFFFF, 0, ctx), -1);
  EXPECT_EQ(RuleApplyBySymbol(0xFFFF, 0, ctx), 0);
  // Custom media stay off in this build.
  EXPECT_EQ(RuleIsHidden(&set, 13708, ctx), 0);
  ASSERT_NE(RuleFindCustomMediaEntry(13710), nullptr);
  EXPECT_EQ(RuleFindCustomMediaEntry(13710)->slot, 3);
  EXPECT_EQ(RuleFindCustomMediaEntry(13724), nullptr);
}

TEST_F(RuleEngineTest, SampleModelSetsAreFound) {
  const RuleSet* first = ctx->model->header.rules;
  ASSERT_NE(first, nullptr);
  const uint16_t symbol = ImageLoad<RuleSet>(first).symbol;
  EXPECT_EQ(RuleFindSetBySymbol(symbol, ctx), first);
  EXPECT_GE(RuleIsHiddenBySymbol(symbol, 0, ctx), 0);
}

TEST_F(RuleEngineTest, AlertsAndSetRules) {
  const uint16_t copies = ItemOf("QPD_IDC_PRESET_EDIT_COPIES");
  ItemSetValue(ctx, copies, 1);
  const Program yes = {2, 1, 3, 10}, no = {2, 0, 3, 10};
  const Program copiesIs1 = {1, copies, 2, 1, 3, 1, 3, 10};

  AlertEntry second{nullptr, Ref(yes), 77, 0, 0, 0, 0};
  AlertEntry firstAlert{&second, Ref(no), 66, 0, 0, 0, 0};
  EXPECT_EQ(RuleFindActiveAlert(&firstAlert, ctx), 77);
  EXPECT_EQ(RuleFindActiveAlert(nullptr, ctx), 0);

  // A dialog action returns at once: the later item action stores nothing.
  ActionStep setCopies{nullptr, copies, 0, 0, 5, 0};
  ActionStep dialog{&setCopies, 1017, 1, 0, 0, 0};
  SetRuleStep withDialog{nullptr, 0, reinterpret_cast<uintptr_t>(&dialog)};
  EXPECT_EQ(RuleApplyActions(&withDialog, ctx), 1017);
  EXPECT_EQ(ItemGetValue(ctx, copies), 1u);

  // The first entry holds and changes what the shared program reads: the
  // second entry evaluates it again and no longer holds.
  ActionStep toThree{nullptr, copies, 0, 0, 3, 0};
  ActionStep toNine{nullptr, copies, 0, 0, 9, 0};
  SetRuleStep later{nullptr, Ref(copiesIs1), reinterpret_cast<uintptr_t>(&toNine)};
  SetRuleStep earlier{&later, Ref(copiesIs1), reinterpret_cast<uintptr_t>(&toThree)};
  EXPECT_EQ(RuleApplyActions(&earlier, ctx), 0);
  EXPECT_EQ(ItemGetValue(ctx, copies), 3u);

  // A false program shared by consecutive entries runs none of their actions;
  // an entry without a program always holds.
  SetRuleStep always{nullptr, 0, reinterpret_cast<uintptr_t>(&toNine)};
  SetRuleStep falseB{&always, Ref(copiesIs1), reinterpret_cast<uintptr_t>(&dialog)};
  SetRuleStep falseA{&falseB, Ref(copiesIs1), reinterpret_cast<uintptr_t>(&dialog)};
  EXPECT_EQ(RuleApplyActions(&falseA, ctx), 0);
  EXPECT_EQ(ItemGetValue(ctx, copies), 9u);
  EXPECT_EQ(ctx->work->ruleStackTop, 0);
}

TEST_F(RuleEngineTest, PjlConditions) {
  EXPECT_EQ(PjlTestCondition(ctx, nullptr), 1);
  PjlItemValueNode c79{nullptr, 0, 10079, 1};
  PjlItemValueNode c80{&c79, 0, 10080, 1};
  PjlItemValueNode c59{&c80, 1, 10059, 0};
  for (uint32_t v59 : {0u, 1u})
    for (uint32_t v80 : {0u, 1u})
      for (uint32_t v79 : {0u, 1u}) {
        ItemSetValue(ctx, 10059, v59);
        ItemSetValue(ctx, 10080, v80);
        ItemSetValue(ctx, 10079, v79);
        EXPECT_EQ(PjlTestCondition(ctx, &c59), v59 == 0 && (v80 == 1 || v79 == 1)) << v59 << v80 << v79;
      }
  PjlItemValueNode alone{nullptr, 1, 10059, 0};
  ItemSetValue(ctx, 10059, 0);
  EXPECT_EQ(PjlTestCondition(ctx, &alone), 1);
  ItemSetValue(ctx, 10059, 2);
  EXPECT_EQ(PjlTestCondition(ctx, &alone), 0);

  // Bit 0x2 chains a term to the next one (AND).
  PjlItemValueNode tail{nullptr, 0, 10080, 1};
  PjlItemValueNode chained{&tail, 2, 10079, 1};
  ItemSetValue(ctx, 10079, 1);
  ItemSetValue(ctx, 10080, 0);
  EXPECT_EQ(PjlTestCondition(ctx, &chained), 0);
  ItemSetValue(ctx, 10080, 1);
  EXPECT_EQ(PjlTestCondition(ctx, &chained), 1);
}

TEST_F(RuleEngineTest, PjlRowConditionRemaps) {
  struct {
    uint32_t item, mirror;
  } rows[] = {{10014, 244}, {10015, 245}, {10045, 275}, {10046, 276}, {10109, 339}, {10290, 412}, {10353, 510},
              {10013, 0}, {10110, 0}, {10354, 0}};
  for (const auto& r : rows) EXPECT_EQ(PjlRemapItem(r.item), r.mirror) << r.item;

  PjlItemValueNode term{nullptr, 1, 10015, 1};
  ItemSetValue(ctx, 245, 1);
  ItemSetValue(ctx, 10015, 0);
  EXPECT_EQ(PjlTestRowCondition(ctx, &term), 1);
  EXPECT_EQ(PjlTestCondition(ctx, &term), 0);
  ItemSetValue(ctx, 245, 0);
  EXPECT_EQ(PjlTestRowCondition(ctx, &term), 0);
  // A term outside the remap is passed over.
  PjlItemValueNode outside{nullptr, 1, 10001, 99};
  EXPECT_EQ(PjlTestRowCondition(ctx, &outside), 1);
}

TEST_F(RuleEngineTest, RefreshDerivedSetsPrintQualityField) {
  EXPECT_EQ(RuleRefreshDerived(ctx), 0);
  DEVMODEW pub{};
  std::memcpy(&pub, ctx->devmode->bytes, sizeof pub);
  EXPECT_TRUE(pub.dmFields & DM_PRINTQUALITY);
  EXPECT_EQ(RuleRefreshDerived(nullptr), 0);
}

}  // namespace
}  // namespace voxt::test
