// Cached reads, finisher family tests and machine tests.
#include <vector>

#include "core/model/getters.h"
#include "core/model/machine.h"
#include "getters-fixture.h"

namespace {

using GettersTest = GetterTest;

TEST_F(GettersTest, FirstReadFillsSlotAndLaterReadsSeeNewValue) {
  EXPECT_EQ(ctx.work->getterSlots[kGetDefaultSource], nullptr);
  Set(13, 7);
  EXPECT_EQ(GetterRead(&ctx, kGetDefaultSource), 7u);
  // The slot keeps a pointer to the item's record, not the value. That is why the later write
  // through ItemSetValue shows up without clearing the slot.
  EXPECT_EQ(ctx.work->getterSlots[kGetDefaultSource], ItemFindById(&ctx, 13));
  ItemSetValue(&ctx, 13, 3);
  EXPECT_EQ(GetterRead(&ctx, kGetDefaultSource), 3u);
}

TEST_F(GettersTest, EverySlotReadsItsItemAndSingleBitsReadAsOne) {
  for (int slot = 0; slot < kGetterSlotCount; ++slot) {
    uint32_t item = GetterItemOf(&ctx, slot);
    ASSERT_NE(ItemFindById(&ctx, item), nullptr) << "slot " << slot << " item " << item;
    bool bit = ItemTypeIsBit(ItemGetType(ItemFindById(&ctx, item)));
    ItemSetValue(&ctx, item, 1);
    // The first read looks the item up and fills the slot, the second goes through the slot. Both
    // paths have to turn a set bit into 1.
    EXPECT_EQ(GetterRead(&ctx, slot), 1u) << "slot " << slot;
    EXPECT_EQ(GetterRead(&ctx, slot), 1u) << "slot " << slot << " (through the slot)";
    ItemSetValue(&ctx, item, 0);
    // Slots from kGetFin2000First to the end belong to finishers, so a new slot of another kind
    // has to go before it.
    if (slot >= kGetFin2000First) {
      EXPECT_TRUE(bit) << "finisher item " << item << " is a single bit";
    }
  }
}

TEST_F(GettersTest, MissingItemLeavesSlotEmptyAndReadsZero) {
  Set(10059, 1);
  ItemRecord* r = ItemFindById(&ctx, 10059);
  r->item = 0xFFFF;  // the table no longer has 10059
  EXPECT_EQ(FinHasFinBF(&ctx), 0);
  // A failed lookup must not be remembered in the slot, or the read after the number is restored
  // would still give 0.
  EXPECT_EQ(ctx.work->getterSlots[kGetFinBF], nullptr);
  r->item = 10059;  // the lookup is repeated, so the item is found again
  EXPECT_EQ(FinHasFinBF(&ctx), 1);
  EXPECT_EQ(ctx.work->getterSlots[kGetFinBF], r);
}

TEST_F(GettersTest, RebuiltItemTableDropsKeptRecords) {
  Set(7, 2);
  EXPECT_EQ(GetterRead(&ctx, kGetOrientation), 2u);
  // Freeing the table leaves any kept record pointer dangling, so the slots have to be emptied
  // with it. The value 2 is read back without another Set, so it lives outside the table.
  ItemTableFree(&ctx);
  ASSERT_EQ(ItemTableCreate(&ctx), 1);
  EXPECT_EQ(GetterRead(&ctx, kGetOrientation), 2u);
  EXPECT_EQ(ctx.work->getterSlots[kGetOrientation], ItemFindById(&ctx, 7));
}

TEST_F(GettersTest, NoContextNoWorkAreaOrBadSlot) {
  EXPECT_EQ(GetterRead(nullptr, kGetOrientation), 0u);
  EXPECT_EQ(GetterRead(&ctx, -1), 0u);
  EXPECT_EQ(GetterRead(&ctx, kGetterSlotCount), 0u);
  Set(7, 2);
  WorkArea* w = ctx.work;
  ctx.work = nullptr;
  // Without a work area there is nowhere to keep the record, but the read still finds the item and
  // returns its value.
  EXPECT_EQ(GetterRead(&ctx, kGetOrientation), 2u);
  // The work area goes back so that TearDown hands CtxFreeItems the context as SetUp built it.
  ctx.work = w;
}

TEST_F(GettersTest, UncachedReads) {
  SetAll({{127, 3}, {1023, 4}, {408, 5}});
  EXPECT_EQ(GetBackCoverInputTray(&ctx), 3u);
  EXPECT_EQ(GetChapterTray(&ctx), 4u);
  EXPECT_EQ(GetReverseCoverInputTray(&ctx), 5u);
}

TEST_F(GettersTest, MachineChoosesTray5AndFin100ExItems) {
  struct Case {
    uint32_t machine;
    uint32_t paper, orient, lock;
    std::vector<uint32_t> fin100ex;
  } cases[] = {
      {115, 10200, 10168, 10264, {10078, 10079, 10092, 10080}},
      {144, 10179, 10147, 10243, {10090, 10091, 10092, 10093}},
      {150, 10179, 10147, 10243, {10090, 10091, 10092, 10093}},
      {158, 10200, 10168, 10264, {10098, 10099, 10100, 10101}},
      {165, 10200, 10168, 10264, {10098, 10099, 10100, 10101}},
      {162, 10200, 10168, 10264, {10078, 10079, 10092, 10080}},
      {186, 10200, 10168, 10264, {10078, 10079, 10092, 10080}},
  };
  for (const Case& c : cases) {
    // GetterItemOf works out the number from the current machine at each call, so no restart is
    // needed. The same item can change family this way: 10098 starts Fin100Ex on 158 and 165 but
    // counts as FinDom on 115.
    Machine(c.machine);
    EXPECT_EQ(GetterItemOf(&ctx, kGetTray5Paper), c.paper) << c.machine;
    EXPECT_EQ(GetterItemOf(&ctx, kGetTray5Orient), c.orient) << c.machine;
    EXPECT_EQ(GetterItemOf(&ctx, kGetTray5Lock), c.lock) << c.machine;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(GetterItemOf(&ctx, kGetFin100ExFirst + i), c.fin100ex[i]) << c.machine;
  }
}

TEST_F(GettersTest, FamilyTestsByItem) {
  using Fn = int (*)(DriverContext*);
  struct Case {
    uint32_t item;
    // Every test that must answer 1 when this item alone is on. 10078 has three, being both a
    // Fin3000 and a Fin100Ex item on machine 115.
    std::vector<Fn> on;
  } cases[] = {
      {10058, {FinHasFin2000, FinHasFin2000Or3000}},
      {10077, {FinHasFin2000, FinHasFin2000Or3000}},
      {10050, {FinHasFin3000, FinHasFin2000Or3000}},
      {10078, {FinHasFin3000, FinHasFin2000Or3000, FinHasFin100Ex}},  // machine 115
      {10049, {FinHasFin1000}},
      {10059, {FinHasFinBF}},
      {10060, {FinHasType14}},
      {10061, {FinHasType15}},
      {10082, {FinHasFIN1}},
      {10089, {FinHasFIN1}},
      {10092, {FinHasFin50, FinHasFin100Ex}},  // the acceptance case of machine 115
      {10083, {FinHasFin50}},
      {10097, {FinHasFin100}},
      {10103, {FinHasFinDom}},
      {10098, {FinHasFinDom, FinHasFinMF, FinHasFin4Dom}},
      {10104, {FinHasFin3Dom}},
      {10105, {FinHasFin4Dom}},
  };
  const Fn all[] = {FinHasFin2000, FinHasFin3000, FinHasFin2000Or3000, FinHasFin1000, FinHasFinBF,
                    FinHasType14,  FinHasType15,  FinHasFIN1,          FinHasFin100Ex, FinHasFin50,
                    FinHasFin100,  FinHasFinDom,  FinHasFinMF,         FinHasFin3Dom,  FinHasFin4Dom};
  for (const Case& c : cases) {
    Set(c.item, 1);
    // Running the whole list for each item also catches a family that answers when it should not.
    for (Fn f : all) {
      bool expected = false;
      for (Fn g : c.on) expected |= (f == g);
      EXPECT_EQ(f(&ctx), expected ? 1 : 0) << "item " << c.item;
    }
    // The fixture is not restarted between rows, so an item left on would make its families answer
    // for the next one.
    Set(c.item, 0);
  }
}

TEST_F(GettersTest, FinReadVariantFollowsFamilyOrder) {
  Set(10093, 1);  // Fin50 no-punch
  EXPECT_EQ(FinReadVariant(&ctx, kFamFin50, 4), 1u);
  EXPECT_EQ(FinReadVariant(&ctx, kFamFin50, 0), 0u);
  EXPECT_EQ(FinReadVariant(&ctx, kFamFin50, 5), 0u);  // Fin50 has five
  Set(10103, 1);
  // Index 5 is valid here although Fin50 refuses it above: the limit is the family's own number of
  // variants.
  EXPECT_EQ(FinReadVariant(&ctx, kFamFinDom, 5), 1u);
  EXPECT_EQ(FinReadVariant(&ctx, kFamCount, 0), 0u);
}

TEST_F(GettersTest, AutoTraySelectByMachine) {
  struct Case {
    uint32_t machine;
    // The driver type matters only on some machines: 145 needs 1 rather than 0, 148 accepts 1 but
    // not 2, and 143 has no selection even with 1.
    uint64_t driverType;
    int expected;
  } cases[] = {
      {115, 0, 1}, {138, 0, 0}, {145, 0, 0}, {145, 1, 1}, {148, 1, 1}, {148, 2, 0},
      {186, 0, 1}, {179, 0, 1}, {143, 1, 0}, {0, 0, 0},
  };
  for (const Case& c : cases) {
    Machine(c.machine);
    constants.driverType = c.driverType;
    EXPECT_EQ(MachineHasAutoTraySelect(&ctx), c.expected) << c.machine << " type " << c.driverType;
  }
  // A null context falls back to kDriverConstants itself, not to the fixture's copy, which the
  // last row set to machine 0.
  EXPECT_EQ(MachineGetId(nullptr), kDriverConstants.machineNumber);
}

}  // namespace
