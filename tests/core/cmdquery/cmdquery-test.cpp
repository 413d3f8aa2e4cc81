// Allowed values and value texts of PJL commands over the static command table:
// count-then-fill, the administrator lock shortcut, the N-up lock, the off-row
// filter, the trial on a copy, unsafe texts and allocation failure.
#include <cstring>
#include <string>
#include <vector>

#include "../getters/getters-fixture.h"
#include "core/model/cmdquery.h"
#include "platform/heap.h"

namespace {

class CmdQueryTest : public GetterTest {
 protected:
  // The allowed values by the two-call protocol; the first call must say 1.
  std::vector<int32_t> Values(uint32_t item, uint32_t skipOff = 0) {
    uint32_t n = 99;
    int first = PjlListAllowedValuesEx(&ctx, item, 0, nullptr, &n, skipOff);
    if (first == 0) {
      EXPECT_EQ(n, 0u) << "item " << item;
      return {};
    }
    EXPECT_EQ(first, 1) << "item " << item;
    std::vector<int32_t> v(n, -7);
    uint32_t m = 0;
    EXPECT_EQ(PjlListAllowedValuesEx(&ctx, item, n, v.data(), &m, skipOff), 0);
    EXPECT_EQ(m, n);
    return v;
  }
  // The allowed texts as one string with '|' for each NUL, by the two-call protocol.
  std::string Names(uint32_t item) {
    uint32_t size = 99;
    if (PjlListAllowedValueNames(&ctx, item, 0, nullptr, &size) == 0) {
      EXPECT_EQ(size, 0u);
      return "";
    }
    std::string buf(size + 4, 'x');
    uint32_t got = 0;
    EXPECT_EQ(PjlListAllowedValueNames(&ctx, item, size, buf.data(), &got), 0);
    EXPECT_EQ(got, size);
    EXPECT_EQ(buf[size], 'x') << "wrote past the size it asked for";
    buf.resize(size);
    for (char& c : buf)
      if (c == '\0') c = '|';
    return buf;
  }
};

using V = std::vector<int32_t>;

TEST_F(CmdQueryTest, DuplexCountThenFill) {
  uint32_t n = 0;
  EXPECT_EQ(PjlListAllowedValues(&ctx, 58, 0, nullptr, &n), 1);
  EXPECT_EQ(n, 2u);
  int32_t small[1] = {-7};
  EXPECT_EQ(PjlListAllowedValues(&ctx, 58, 1, small, &n), 1);  // too small: nothing written
  EXPECT_EQ(small[0], -7);
  int32_t v[2] = {};
  EXPECT_EQ(PjlListAllowedValues(&ctx, 58, 2, v, &n), 0);
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(v[1], 0);
  EXPECT_EQ(PjlListAllowedValues(&ctx, 58, 2, v, nullptr), 0);  // out count may be null

  uint32_t size = 0;
  EXPECT_EQ(PjlListAllowedValueNames(&ctx, 58, 0, nullptr, &size), 1);
  EXPECT_EQ(size, 8u);
  char seven[7];
  std::memset(seven, 'x', sizeof seven);
  EXPECT_EQ(PjlListAllowedValueNames(&ctx, 58, 7, seven, &size), 1);
  EXPECT_EQ(seven[0], 'x');
  char buf[8];
  EXPECT_EQ(PjlListAllowedValueNames(&ctx, 58, 8, buf, &size), 0);
  EXPECT_EQ(std::memcmp(buf, "ON\0OFF\0\0", 8), 0);
}

TEST_F(CmdQueryTest, ConditionsDecide) {
  // The large-capacity tray is offered only when installed.
  EXPECT_EQ(Values(13), (V{7, 1, 3, 2, 256, 4}));
  EXPECT_EQ(Names(13), "ALL|TRAY1|TRAY2|TRAY3|TRAY4|MANUAL||");
  Set(10018, 1);
  EXPECT_EQ(Values(13), (V{7, 1, 3, 2, 256, 11, 4}));
}

TEST_F(CmdQueryTest, RowsNotFound) {
  // 10012 is a class-4 row; 12 has no value list; 9999 and 0 have no row.
  for (uint32_t item : {10012u, 12u, 9999u, 0u}) {
    EXPECT_EQ(Values(item), V{}) << item;
    EXPECT_EQ(Names(item), "") << item;
  }
  uint32_t n = 5;
  EXPECT_EQ(PjlListAllowedValues(nullptr, 58, 0, nullptr, &n), 0);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(PjlFindCommandById(&ctx, 10012, 3), nullptr);
  ASSERT_NE(PjlFindCommandById(&ctx, 10012, 4), nullptr);
  // Item 8 is a job-class row: found by both questions.
  EXPECT_NE(PjlFindCommandById(&ctx, 8, kPjlClassJob), nullptr);
  EXPECT_NE(PjlFindCommandById(&ctx, 8, kPjlClassJob | kPjlClassOption), nullptr);
  EXPECT_EQ(PjlFindCommandById(&ctx, 8, kPjlClassOption), nullptr);
}

TEST_F(CmdQueryTest, AdministratorLockShortcut) {
  struct Case {
    const char* what;
    uint64_t lockOn, lockedValue;
    V want;
  } cases[] = {
      {"locked to a listed value", 1, 3, {3}},
      {"locked to an unlisted value", 1, 99, {7, 1, 3, 2, 256, 4}},
      {"value without the lock", 0, 3, {7, 1, 3, 2, 256, 4}},
      {"locked to a conditional value", 1, 11, {11}},  // the shortcut skips the value's condition
  };
  for (const Case& c : cases) {
    Set(10419, c.lockOn);
    Set(1233, c.lockedValue);
    EXPECT_EQ(Values(13), c.want) << c.what;
    EXPECT_EQ(Names(13), "ALL|TRAY1|TRAY2|TRAY3|TRAY4|MANUAL||") << c.what << ": texts ignore the shortcut";
  }
}

TEST_F(CmdQueryTest, SkipOffLeavesOutOnlyTheOffRow) {
  EXPECT_EQ(Values(119), (V{1, 6, 0}));
  EXPECT_EQ(Values(119, 1), (V{1, 6}));
  EXPECT_EQ(Names(119), "SORT|ROTATEALL|OFF||");
  Set(10066, 1);
  EXPECT_EQ(Values(119, 1), (V{1, 6, 4}));
}

TEST_F(CmdQueryTest, NupLock) {
  const V all = {1, 2, 3, 33, 37, 34, 38, 65, 69, 66, 70, 97, 101, 98, 102, 161, 162, 163, 129, 130, 0};
  EXPECT_EQ(Values(92), all);
  Set(10421, 1);
  Set(1235, 2);
  EXPECT_EQ(Values(92), (V{33, 37, 34, 38}));
  EXPECT_EQ(Names(92), "4IN1P1|4IN1P2|4IN1P3|4IN1P4||");
  Set(10422, 1);  // every kind locked: any kind, still never off
  V noOff(all.begin(), all.end() - 1);
  EXPECT_EQ(Values(92), noOff);

  const PjlCommandRow* nup = PjlFindCommandById(&ctx, 92, 1);
  ASSERT_NE(nup, nullptr);
  const PjlValueRow bare = {0, 5, "X", nullptr, nullptr, nullptr, nullptr};
  Set(10422, 0);
  EXPECT_EQ(PjlCheckNupLock(&ctx, nup, &bare), 1);  // no settings list: passes
  EXPECT_EQ(PjlCheckNupLock(&ctx, PjlFindCommandById(&ctx, 58, 1), &nup->values->rows[20]), 1);
  EXPECT_EQ(PjlIsValueAllowed(&ctx, nullptr, &bare), 0);
  EXPECT_EQ(PjlIsValueAllowed(&ctx, nup, nullptr), 0);
  EXPECT_EQ(PjlIsValueAllowed(nullptr, nup, &bare), 0);
}

// Hand-made rows for the paths the static table does not take.
const PjlItemValueNode kNever[] = {{nullptr, 1, 58, 7}};
const PjlValueRow kNoneRows[] = {{0, 1, "ON", nullptr, nullptr, kNever, nullptr}};
const PjlValueList kNone = {1, kNoneRows};
const PjlValueRow kUnsafeRows[] = {
    {0, 1, "A", nullptr, nullptr, nullptr, nullptr},       {0, 2, "B\r\nPJL", nullptr, nullptr, nullptr, nullptr},
    {0, 3, "C\"", nullptr, nullptr, nullptr, nullptr},     {0, 4, nullptr, nullptr, nullptr, nullptr, nullptr},
    {0, 5, "LAST\n", nullptr, nullptr, nullptr, nullptr},  {0, 6, "D", nullptr, nullptr, nullptr, nullptr},
};
const PjlValueList kUnsafe = {std::size(kUnsafeRows), kUnsafeRows};
// A DEVMODE item and a device-area item, so a partial restore shows.
const PjlItemValueNode kTrialSet[] = {{&kTrialSet[1], 0, 61, 1}, {nullptr, 0, 10066, 1}};
const PjlValueRow kTrialRows[] = {
    {0, 1, "ON", nullptr, kTrialSet, nullptr, nullptr},
    {kPjlValueDefault, 0, "OFF", nullptr, nullptr, nullptr, nullptr},
};
const PjlValueList kTrial = {2, kTrialRows};

TEST_F(CmdQueryTest, NothingAllowedAndUnsafeTexts) {
  const PjlCommandRow none = {58, 0, 0x1, 1, kPjlKindList, "DUPLEX", nullptr, &kNone, nullptr, nullptr};
  uint32_t n = 9;
  EXPECT_EQ(PjlListRowValues(&ctx, &none, 0, nullptr, &n, 0), 0);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(PjlListRowValueNames(&ctx, &none, 0, nullptr, &n), 0);
  EXPECT_EQ(n, 0u);

  // A text that could end the line or the quoted value never reaches the list.
  const PjlCommandRow unsafe = {58, 0, 0x1, 1, kPjlKindList, "DUPLEX", nullptr, &kUnsafe, nullptr, nullptr};
  char buf[16];
  EXPECT_EQ(PjlListRowValueNames(&ctx, &unsafe, sizeof buf, buf, &n), 0);
  EXPECT_EQ(n, 5u);
  EXPECT_EQ(std::memcmp(buf, "A\0D\0\0", 5), 0);
  EXPECT_EQ(PjlIsSafeValueText("TRAY1"), 1);
  EXPECT_EQ(PjlIsSafeValueText(""), 1);
  EXPECT_EQ(PjlIsSafeValueText(nullptr), 0);
}

TEST_F(CmdQueryTest, TrialLeavesTheSettingsAsFound) {
  const PjlCommandRow trial = {58, 0, kPjlTryOnCopy | 0x1, 1, kPjlKindList, "DUPLEX", nullptr, &kTrial, nullptr,
                               nullptr};
  Set(58, 0);
  Set(61, 0);
  ctx.work->dirty = 0;
  const auto before = std::make_unique<DriverDevmode>(*dm);
  EXPECT_EQ(PjlIsValueAllowed(&ctx, &trial, &kTrialRows[0]), 1);
  EXPECT_EQ(PjlIsValueAllowed(&ctx, &trial, &kTrialRows[1]), 1);
  EXPECT_EQ(std::memcmp(before->bytes, dm->bytes, sizeof dm->bytes), 0) << "the whole block is restored";
  EXPECT_EQ(Get(10066), 0u);
  EXPECT_EQ(ctx.work->dirty, 0u);
  uint32_t n = 0;
  int32_t v[2] = {};
  EXPECT_EQ(PjlListRowValues(&ctx, &trial, 2, v, &n, 0), 0);
  EXPECT_EQ(n, 2u);

  ctx.devmode = nullptr;  // nothing to try on
  EXPECT_EQ(PjlIsValueAllowed(&ctx, &trial, &kTrialRows[0]), 0);
  ctx.devmode = dm.get();
}

TEST_F(CmdQueryTest, OutOfMemory) {
  uint32_t n = 9;
  VxHeapFailAfter(0);
  EXPECT_EQ(PjlListAllowedValues(&ctx, 58, 0, nullptr, &n), -1);
  EXPECT_EQ(n, 0u);
  VxHeapFailAfter(0);
  EXPECT_EQ(PjlListAllowedValueNames(&ctx, 58, 0, nullptr, &n), -1);
  EXPECT_EQ(n, 0u);
  VxHeapFailAfter(-1);
  EXPECT_EQ(PjlListAllowedValues(&ctx, 58, 0, nullptr, &n), 1);
}

TEST(CmdQueryLocks, TableRows) {
  ASSERT_EQ(PjlGetLockTableCount(), 8u);
  const PjlLockRow* t = PjlGetLockTable();
  EXPECT_EQ(t[0].commandItem, 13);
  EXPECT_EQ(t[3].commandItem, 0);
  EXPECT_EQ(t[3].lockFlagItem, 10422);
  EXPECT_EQ(t[6].commandItem, 10434);
  EXPECT_EQ(t[7].lockedValueItem, 1240);
}

}  // namespace
