// The feature modules' answers through the context's table walk.
#include <gtest/gtest.h>

#include <string>

#include "core/context/context-fixture.h"
#include "core/model/item.h"
#include "core/model/module-events.h"
#include "core/settings/modules.h"

namespace voxt::test {
namespace {

class ModulesTest : public ContextTest {};

// Event slots hold integers, so an object is passed as its address and must stay alive until the
// broadcast returns.
ModuleSlot Ptr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

TEST_F(ModulesTest, StoreVetoesEveryItemButTheChapterWorkItems) {
  DriverContext* ctx = Create(4);
  ASSERT_NE(ctx, nullptr);
  struct Case {
    uint32_t event, item;
    ModuleSlot veto;
    // Rows that saw the event, counted from row 0. A veto ends the walk at the row that gives it:
    // item 1030 stops at row 4, so 5 rows were called, while 1016 passes all 10.
    int called;
  } cases[] = {{4, 1016, 0, 10}, {4, 1029, 0, 10}, {4, 1030, 1, 5}, {5, 12, 1, 5}};
  for (const Case& c : cases) {
    ItemRecord r{};
    r.item = c.item;
    // The veto slot starts at 0, so a 1 afterwards can only come from a row.
    ModuleSlot s[3] = {2, Ptr(&r), 0};
    EXPECT_EQ(CtxBroadcastEvent(ctx, c.event, s), c.called) << c.event << " " << c.item;
    EXPECT_EQ(s[2], c.veto) << c.item;
  }
  CtxDestroy(ctx, kCtxFreeNow);
}

TEST_F(ModulesTest, SmallAnswersStopTheWalkAtTheirRow) {
  DriverContext* ctx = Create(4);
  ASSERT_NE(ctx, nullptr);
  // Preset to a non-zero value so that the 0 below proves a row wrote the answer.
  ModuleSlot flag[1] = {7};
  EXPECT_EQ(CtxBroadcastEvent(ctx, kModEventListHiddenResolutions, flag), 10);  // row 9 is the last row
  EXPECT_EQ(flag[0], 0u);
  ModuleSlot result[1] = {1};
  CtxBroadcastEvent(ctx, kModEventEnsureWorkItems, result);  // nobody can load yet: preset stays
  EXPECT_EQ(result[0], 1u);
  ModuleControl control{0, 2384};
  ModuleDialog dialog{1003};
  ModuleSlot s[3] = {Ptr(&control), Ptr(&dialog), 0};
  EXPECT_EQ(CtxBroadcastEvent(ctx, kModEventCtlEnable, s), 7);
  // The answer comes back twice: in bits 2 and 3 of the control's state and in the third slot.
  EXPECT_EQ((control.state >> 2) & 3u, 1u);
  EXPECT_EQ(s[2], 1u);
  CtxDestroy(ctx, kCtxFreeNow);
}

TEST_F(ModulesTest, JudgeHookItems) {
  DriverContext* ctx = Create(4);
  ASSERT_NE(ctx, nullptr);
  EXPECT_EQ(ModGetJudgeHookValue(ctx, 1336), 0);
  EXPECT_EQ(ModGetJudgeHookValue(ctx, 1446), 0);
  EXPECT_EQ(ModGetJudgeHookValue(ctx, 1301), 0);
  CtxDestroy(ctx, kCtxFreeNow);
}

TEST(ModuleRange, FormatsAndRefusesWhatDoesNotFit) {
  struct Case {
    int32_t first, last;
    int ok;
    std::u16string text;
  } cases[] = {{3, 7, 1, u"3-7"}, {3, 0, 1, u"3"}, {3, 3, 1, u"3"}, {-2147483647, 2147483647, 0, u""}};
  for (const Case& c : cases) {
    WCHAR out[16] = {};
    EXPECT_EQ(ModFormatChapterRange(c.first, c.last, out, 16), c.ok);
    if (c.ok) {
      EXPECT_EQ(std::u16string(out), c.text);
    }
  }
}

TEST_F(ModulesTest, ApiOpAboveSixLeavesTheRecord) {
  DriverContext* ctx = Create(4);
  ASSERT_NE(ctx, nullptr);
  // Three different values, so a write to any slot would show.
  ModuleSlot r[3] = {5, 6, 7};
  EXPECT_EQ(ModRunApiOp(ctx, 7, r), 0);
  EXPECT_EQ(r[0], 5u);
  EXPECT_EQ(r[1], 6u);
  EXPECT_EQ(r[2], 7u);
  CtxDestroy(ctx, kCtxFreeNow);
}

}  // namespace
}  // namespace voxt::test
