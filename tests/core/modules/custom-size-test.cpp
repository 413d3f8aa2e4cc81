// The custom paper size module: tray limits in both display units, the size
// controls' limits, and the inch items kept in step with the edits and the
// DEVMODE while the size is edited in inches.
#include <gtest/gtest.h>

#include "core/context/context-fixture.h"
#include "core/model/item.h"
#include "core/model/module-events.h"
#include "core/model/units.h"
#include "core/settings/modules-custom-size.h"
#include "core/settings/helpers.h"
#include "core/settings/paper-geometry.h"
#include "core/settings/public-fields.h"
#include "tables/item-ids.h"

namespace voxt::test {
namespace {

ModuleSlot Ptr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

class CustomSizeTest : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    ctx = Create(0);
    ASSERT_NE(ctx, nullptr);
    ASSERT_NE(ctx->devmode, nullptr);
  }
  void TearDown() override {
    CtxDestroy(ctx, kCtxFreeNow);
    ContextTest::TearDown();
  }
  // Inch editing of the input custom size (or millimetres when `inch` is false).
  void Edit(bool inch) {
    ItemSetValue(ctx, kItemQdmDspUnit, inch ? 1 : 0);
    ItemSetValue(ctx, kItemDmPaperSize, 256);
    ItemSetValue(ctx, kItemWdmInputFreeSizeType, 1);
  }
  // A control event {control, value}; the number of rows that saw it.
  int Raise(uint32_t event, int32_t control, ModuleSlot* value) {
    ModuleControl c{0, static_cast<uint16_t>(control)};
    ModuleSlot s[2] = {Ptr(&c), *value};
    const int called = CtxBroadcastEvent(ctx, event, s);
    *value = s[1];
    return called;
  }
  DriverContext* ctx = nullptr;
};

// 8.5 inches are exactly 215.9 mm: the conversion stops there, since the way
// back already reaches 850.
TEST(CustomSizeUnits, InchAndMillimetreConversions) {
  EXPECT_EQ(UnitInchToMm(850), 2159u);
  EXPECT_EQ(UnitInchToMm(851), 2162u);  // 2161 would come back as 850
  EXPECT_EQ(UnitMmToInch(2160), 850u);
  EXPECT_EQ(UnitInchToMm(1100), 2794u);
  EXPECT_EQ(UnitMmToInch(2970), 1169u);
  EXPECT_EQ(UnitInchToMm(0xFFFFFFFFu), 0xFFFFFFFFu);  // saturates, never wraps
}

TEST_F(CustomSizeTest, TrayLimitsStayInsideTheTableInWholeDisplayUnits) {
  for (bool inch : {false, true}) {
    Edit(inch);
    for (const CustomSizeLimitRow* row = ItemGetCustomSizeLimitTable(); row->tray; ++row) {
      for (int length : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "inch " << inch << " orientation " << row->orientation << " length " << length);
        const int32_t* pair = row->limits + (inch ? 4 : 0) + (length ? 0 : 2);
        int32_t max = 0, min = 0;
        ASSERT_EQ(CustomSizeGetTrayLimits(ctx, row->tray, row->orientation, &max, &min, length), 1);
        EXPECT_LE(max, pair[0]);
        EXPECT_GE(min, pair[1]);
        // The shown limits, taken back, stay inside the table's range.
        EXPECT_LE(UnitSetItemFromDisplay(ctx, 0, UnitGetItemInDisplay(ctx, 0, max)), pair[0]);
        EXPECT_GE(UnitSetItemFromDisplay(ctx, 0, UnitGetItemInDisplay(ctx, 0, min)), pair[1]);
      }
    }
  }
  Edit(true);
  int32_t max = 0, min = 0;
  ASSERT_EQ(CustomSizeGetTrayLimits(ctx, 4, 2, &max, &min, 0), 1);
  EXPECT_EQ(max, 14400);
  EXPECT_EQ(min, 6600);
  EXPECT_EQ(CustomSizeGetTrayLimits(ctx, 4, 3, &max, &min, 0), 0);
  EXPECT_EQ(CustomSizeGetTrayLimits(ctx, 5, 1, &max, &min, 0), 0);
}

TEST_F(CustomSizeTest, ControlLimitsFollowTheDialogsTrayItems) {
  Edit(true);
  ItemSetValue(ctx, kItemQdmPaperFreeSizeTray, 4);
  ItemSetValue(ctx, kItemQdmPaperFreeSizeOrient, 2);
  ItemSetValue(ctx, kItemQdmPrintFreeSizeTray, 4);
  ItemSetValue(ctx, kItemQdmPrintFreeSizeOrient, 3);  // no row
  ItemSetValue(ctx, kItemWdmFreeSizeTray, 4);
  ItemSetValue(ctx, kItemWdmFreeSizeOrient, 1);
  struct Case {
    int32_t dialog, control;
    uint64_t inputType;
    int found;
    int32_t max, min;
  } cases[] = {
      {kDialogCustomSizeInput, 2682, 1, 1, 14400, 6600},  // length edit, input size
      {kDialogCustomSizeInput, 2694, 1, 1, 14400, 6600},  // width spin
      {kDialogCustomSizeInput, 2682, 0, 0, 0, 0},         // print size: orientation 3 has no row
      {kDialogFreeSizeEdit, 2220, 1, 1, 28344, 6600},     // 28346 shows as 23.63 in, past it
      {kDialogFreeSizeEdit, 2224, 1, 1, 14400, 4724},
      {kDialogFreeSizeEdit, 2681, 1, 0, 0, 0},            // not a size control
      {1003, 2682, 1, 0, 0, 0},                           // another dialog
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dialog << " " << c.control << " " << c.inputType);
    ItemSetValue(ctx, kItemWdmInputFreeSizeType, c.inputType);
    ctx->dialogId = c.dialog;
    int32_t max = 0, min = 0;
    EXPECT_EQ(CustomSizeGetControlLimits(ctx, c.control, &max, &min), c.found);
    EXPECT_EQ(max, c.max);
    EXPECT_EQ(min, c.min);
    // Event 46 answers the same; found stays 0 without limits.
    ModuleControl control{0, static_cast<uint16_t>(c.control)};
    ModuleSlot s[4] = {Ptr(&control), 0, 0, 0};
    CtxBroadcastEvent(ctx, kModEventSpinRange, s);
    EXPECT_EQ(s[3], static_cast<ModuleSlot>(c.found));
    EXPECT_EQ(static_cast<int32_t>(s[1]), c.max);
  }
}

TEST_F(CustomSizeTest, EditEventsMoveTheInchItemsOnlyWhileEditingInInches) {
  ItemSetValue(ctx, kItemQdmPaperINCHLength, 1100);
  ItemSetValue(ctx, kItemQdmPaperINCHWidth, 850);
  Edit(false);
  ModuleSlot v = 777;
  EXPECT_EQ(Raise(39, 2682, &v), 4);  // answered by row 3
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmPaperINCHLength), 1100u);
  v = 0;
  Raise(38, 2682, &v);
  EXPECT_EQ(v, 0u);

  Edit(true);
  struct Case {
    uint32_t event;
    int32_t control;
    ModuleSlot value;
    uint32_t item;
    uint64_t expect;
  } cases[] = {
      {39, 2683, 1169, kItemQdmPaperINCHLength, 1169},  // typed text
      {39, 2691, 827, kItemQdmPaperINCHWidth, 827},
      {41, 2682, 13200, kItemQdmPaperINCHLength, 1100},  // 1/1200 inch in
      {55, 2690, 10200, kItemQdmPaperINCHWidth, 850},
      {43, 2686, 1400, kItemQdmPaperINCHLength, 1400},  // spin
      {43, 2693, 900, kItemQdmPaperINCHWidth, 900},
      {39, 2685, 5, kItemQdmPaperINCHLength, 1400},     // a spin is not an edit
  };
  for (const Case& c : cases) {
    ModuleSlot value = c.value;
    Raise(c.event, c.control, &value);
    EXPECT_EQ(ItemGetValue(ctx, c.item), c.expect) << c.event << " " << c.control;
  }
  v = 0;
  Raise(40, 2684, &v);
  EXPECT_EQ(v, 1400u);

  // The print custom size is not edited in inches.
  ItemSetValue(ctx, kItemWdmInputFreeSizeType, 0);
  v = 3;
  Raise(39, 2682, &v);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmPaperINCHLength), 1400u);
}

TEST_F(CustomSizeTest, DevmodeEventsConvertBetweenInchItemsAndTenthMillimetres) {
  Edit(true);
  BYTE* dm = ctx->devmode->bytes;
  DmWriteShort(dm, kDmOffPaperLength, 2970);
  DmWriteShort(dm, kDmOffPaperWidth, 2100);
  ModuleSlot record[1] = {Ptr(dm)};
  CtxBroadcastEvent(ctx, kModEventInchesFromDevmode, record);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmPaperINCHLength), 1169u);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmPaperINCHWidth), 826u);

  ItemSetValue(ctx, kItemQdmPaperINCHLength, 1100);
  ItemSetValue(ctx, kItemQdmPaperINCHWidth, 850);
  PaperCustomSizeEvent e{ctx->devmode, 0};
  CtxBroadcastEvent(ctx, kModEventCustomPaperSize, &e);
  EXPECT_EQ(e.done, 1);
  EXPECT_EQ(DmReadShort(dm, kDmOffPaperLength), 2794);
  EXPECT_EQ(DmReadShort(dm, kDmOffPaperWidth), 2159);

  // In millimetres the raiser converts itself.
  Edit(false);
  PaperCustomSizeEvent metric{ctx->devmode, 0};
  CtxBroadcastEvent(ctx, kModEventCustomPaperSize, &metric);
  EXPECT_EQ(metric.done, 0);
}

TEST_F(CustomSizeTest, InchItemsFollowTheInternalSizeAndHundredthsShow) {
  Edit(true);
  ItemSetValue(ctx, kItemQdmPaperFreeSizeLength, 13200);
  ItemSetValue(ctx, kItemQdmPaperFreeSizeWidth, 10200);
  ModuleSlot none = 0;
  Raise(42, 2682, &none);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmPaperINCHLength), 1100u);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmPaperINCHWidth), 850u);
  EXPECT_EQ(CustomSizeFindEditControl(ctx, kDialogCustomSizeInput, 1), 2682);
  EXPECT_EQ(CustomSizeFindEditControl(ctx, kDialogCustomSizeInput, 0), 2689);
  EXPECT_EQ(CustomSizeFindEditControl(ctx, kDialogFreeSizeEdit, 1), 0);

  for (int32_t control : {2682, 2224, 2400}) {
    ModuleSlot flag = 0;
    Raise(51, control, &flag);
    EXPECT_EQ(flag, 1u) << control;
  }
  ModuleSlot flag = 0;
  Raise(51, 2221, &flag);
  EXPECT_EQ(flag, 0u);
}

TEST_F(CustomSizeTest, GraphicsLibraryLeavesEvent47Unanswered) {
  ModuleDialog dialog{kDialogFreeSizeEdit};
  ModuleSlot s[2] = {Ptr(&dialog), 0};
  EXPECT_EQ(CtxBroadcastEvent(ctx, kModEventDependents, s), 4);
  CoreVariant v = CoreVariantDefaults(kFlavourGraphics);
  CoreSetVariant(&v);
  EXPECT_EQ(CtxBroadcastEvent(ctx, kModEventDependents, s), 10);
}

}  // namespace
}  // namespace voxt::test
