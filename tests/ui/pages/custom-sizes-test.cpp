// Custom paper sizes: the unit switch of the custom input size, the length
// kept at least the width, the free sizes' defaults from the model-list ini,
// their limits, and the save of the cached records.
#include <gtest/gtest.h>

#include <string>

#include "core/model/change-flags.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/units.h"
#include "core/settings/ini.h"
#include "core/settings/lists.h"
#include "core/settings/paths.h"
#include "core/settings/setfile.h"
#include "pages-fixture.h"
#include "tables/item-ids.h"
#include "ui/pages/custom-sizes.h"

namespace voxt::test {
namespace {

// Checks custom and free paper sizes through the settings they are stored in. The tests put values
// into the item settings, call the size functions or the module's numbered commands, and read the
// same settings back. Lengths in these settings count 1200 to the inch, while the inch settings
// hold hundredths, so 12000 matches 1000. Free sizes also exist as records held in the context's
// work area, and a test that changes a record has to load it by index before the settings show it.
class CustomSizesTest : public UiPagesTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(UiPagesTest::SetUp());
    language = SetFileGetLanguageSection(ctx);
    ASSERT_FALSE(language.empty());
  }
  // The input paper's custom size edited in the given unit (0 mm, 1 inch).
  void InputCustomSize(uint32_t unit) {
    // Both unit settings start equal, so that a later SwitchUnit is the only difference between
    // them.
    Put(kItemDmPaperSize, 256);
    Put(kItemWdmInputFreeSizeType, 1);
    Put(kItemQdmDspUnit, unit);
    Put(kItemWdmDspUnit, unit);
  }
  void SwitchUnit(uint32_t unit) {
    // Only one of the two unit settings is written here. The other still holds the former unit,
    // and CustomSizeUnitChanged brings it into line.
    Put(kItemQdmDspUnit, unit);
    CustomSizeUnitChanged(ctx);
  }
  int32_t Len(uint32_t item) { return static_cast<int32_t>(ItemGetOptionId(ctx, item)); }
  void SetLen(uint32_t item, int32_t v) { ItemSetOptionId(ctx, item, static_cast<uint32_t>(v)); }
  // The index becomes a single digit, so n must be 0 to 9; index 2 gives "FreeSize2" followed by
  // the language section's name.
  std::u16string Section(int n) { return u"FreeSize" + std::u16string(1, char16_t(u'0' + n)) + language; }

  std::u16string language;
};

// Inch values go through 0.1 mm rounded up and 0.01 inch truncated; switching
// back gives the size again to within one display unit.
TEST_F(CustomSizesTest, UnitSwitchKeepsTheCustomSizeStable) {
  struct Case {
    int32_t length, width;
    uint32_t inchLength, inchWidth;
  };
  // 10007 shows why the rounding up matters: it is 2118.1 tenths of a millimetre, raised to 2119,
  // which is 834.2 hundredths of an inch and is cut to 834. Rounded down to 2118 it would give
  // 833.
  const Case cases[] = {{14031, 9921, 1169, 826}, {12000, 6000, 1000, 500}, {10007, 7001, 834, 583}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    InputCustomSize(0);
    SetLen(kItemQdmPaperFreeSizeLength, c.length);
    SetLen(kItemQdmPaperFreeSizeWidth, c.width);
    SwitchUnit(1);
    EXPECT_EQ(Get(kItemWdmDspUnit), 1u);
    EXPECT_EQ(Get(kItemQdmPaperINCHLength), c.inchLength);
    EXPECT_EQ(Get(kItemQdmPaperINCHWidth), c.inchWidth);
    SwitchUnit(0);
    // The tolerance of 5 is tighter than one hundredth of an inch, which is 12 of these units.
    EXPECT_NEAR(Len(kItemQdmPaperFreeSizeLength), c.length, 5);
    EXPECT_NEAR(Len(kItemQdmPaperFreeSizeWidth), c.width, 5);
  }
}

TEST_F(CustomSizesTest, UnitDialogConvertsNothingWithoutAChangeOrOutsideTheInputSize) {
  InputCustomSize(1);
  // 1234 deliberately disagrees with 14031, which would convert to 1169, so an unwanted conversion
  // in either direction changes a value checked below.
  Put(kItemQdmPaperINCHLength, 1234);
  SetLen(kItemQdmPaperFreeSizeLength, 14031);
  SwitchUnit(1);  // OK with the same unit
  EXPECT_EQ(Get(kItemQdmPaperINCHLength), 1234u);
  Put(kItemWdmInputFreeSizeType, 0);  // the print paper's size is edited
  SwitchUnit(0);
  EXPECT_EQ(Get(kItemWdmDspUnit), 0u);
  EXPECT_EQ(Len(kItemQdmPaperFreeSizeLength), 14031);
}

TEST_F(CustomSizesTest, LengthIsNeverBelowTheWidth) {
  const uint32_t pairs[3][2] = {{kItemWdmFreeSizeLength, kItemWdmFreeSizeWidth},
                                {kItemQdmPaperFreeSizeLength, kItemQdmPaperFreeSizeWidth},
                                {kItemQdmPrintFreeSizeLength, kItemQdmPrintFreeSizeWidth}};
  for (const auto& p : pairs) {
    // Each pair starts with its length below its width, so the one command has to exchange all
    // three.
    SetLen(p[0], 9921);
    SetLen(p[1], 14031);
  }
  EXPECT_EQ(CustomSizeModuleCommand(ctx, 202, nullptr, 0), 1u);
  for (const auto& p : pairs) {
    EXPECT_EQ(Len(p[0]), 14031);
    EXPECT_EQ(Len(p[1]), 9921);
  }
  const FreeSizeRecord* r = FreeSizeGetRecord(ctx, 0);  // the free size being edited follows
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->length, 14031);
  EXPECT_EQ(r->width, 9921);
  // A command number that the module does not handle is answered with 0.
  EXPECT_EQ(CustomSizeModuleCommand(ctx, 199, nullptr, 0), 0u);
}

TEST_F(CustomSizesTest, DefaultsComeFromTheModelListIni) {
  const WCHAR* model = IniGetModelListPath(ctx);
  ASSERT_NE(model, nullptr);
  ASSERT_EQ(IniWriteString(Section(2).c_str(), u"wdmFreeSizeWidth", u"5000", model), 1);
  ASSERT_EQ(IniWriteString(Section(2).c_str(), u"wdmFreeSizeTray", u"7", model), 1);
  // The defaults are loaded after the ini is written, so they can pick up the new keys. Section 2
  // gives just width and tray, so its length and orientation fall back to the constants; size 9
  // has no keys written here and shows the fallback for width and tray.
  FreeSizeLoadDefaults(ctx);
  const FreeSizeRecord* two = FreeSizeGetRecord(ctx, 2);
  const FreeSizeRecord* nine = FreeSizeGetRecord(ctx, 9);
  ASSERT_TRUE(two && nine);
  EXPECT_EQ(two->width, 5000);
  EXPECT_EQ(two->length, kFreeSizeDefaultLength);
  EXPECT_EQ(two->tray, 7);
  EXPECT_EQ(two->orientation, kFreeSizeDefaultOrientation);
  EXPECT_EQ(nine->width, kFreeSizeDefaultWidth);
  EXPECT_EQ(nine->tray, kFreeSizeDefaultTray);

  // Of these counts just 10, matching indices 0 to 9, is taken; one fewer or one more is answered
  // with 0.
  for (const auto& [count, taken] : {std::pair{u"10", 10}, {u"9", 0}, {u"11", 0}}) {
    ASSERT_EQ(IniWriteString(language.c_str(), u"FreeSizeCount", count, model), 1);
    EXPECT_EQ(FreeSizeCheckModelIniCount(ctx), taken);
  }
}

TEST_F(CustomSizesTest, EntriesOutsideTheLimitsAreRefused) {
  struct Case {
    int32_t width, length;
    uint8_t unit;
    int result;
  };
  const Case cases[] = {
      {2100, 2970, kUnitTenthMm, kFreeSizeSet},
      {2970, 2100, kUnitTenthMm, kFreeSizeSet},  // exchanged: the width is the smaller
      {827, 1169, kUnitHundredthInch, kFreeSizeSet},
      {10, 2970, kUnitTenthMm, kFreeSizeWidthOutside},
      {2100, 99999, kUnitTenthMm, kFreeSizeLengthOutside},
      {-5, 2970, kUnitTenthMm, kFreeSizeWidthOutside},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    // Both start at -1, so the check that min is below max fails unless the refusal fills in the
    // permitted range.
    int32_t min = -1, max = -1;
    EXPECT_EQ(FreeSizeSetEntry(ctx, 4, u"Mine", c.width, c.length, c.unit, &min, &max), c.result);
    if (c.result != kFreeSizeSet) {
      EXPECT_LT(min, max);
      continue;
    }
    FreeSizeLoadByIndex(ctx, 4);
    EXPECT_LE(Len(kItemWdmFreeSizeWidth), Len(kItemWdmFreeSizeLength));
    // 2100 tenths of a millimetre are 9921 units and 827 hundredths of an inch are 9924, so a
    // tolerance of 12 covers both ways of entering the width.
    EXPECT_NEAR(Len(kItemWdmFreeSizeWidth), 9921, 12);
    EXPECT_EQ(Text(kItemWdmFreeSizeName), u"Mine");
  }
  EXPECT_EQ(FreeSizeSetEntry(ctx, 10, u"x", 2100, 2970, kUnitTenthMm), kFreeSizeBadIndex);
}

TEST_F(CustomSizesTest, ChosenFreeSizeGivesItsTrayToTheSource) {
  // The entry is set without a tray, so the record's tray is expected to be the default one, which
  // then replaces the 7 put into the source.
  ASSERT_EQ(FreeSizeSetEntry(ctx, 2, u"A", 2100, 2970, kUnitTenthMm), kFreeSizeSet);
  CtxClearChangeFlags(ctx, kChangeFreeSizesCached);
  Put(kItemDmPaperSize, 386);  // free size 2
  Put(kItemDmDefaultSource, 7);
  EXPECT_EQ(CustomSizeModuleCommand(ctx, 203, nullptr, 0), 1u);
  EXPECT_EQ(Get(kItemDmDefaultSource), static_cast<uint64_t>(kFreeSizeDefaultTray));
}

// OK writes every cached record and leaves the settings as they were; Cancel
// drops the edits by reading the records again.
TEST_F(CustomSizesTest, CachedRecordsAreWrittenOnOkAndDroppedOnCancel) {
  FreeSizeRefreshCache(ctx);
  // 1234 is a marker in the setting that loading a record overwrites; it must still be there after
  // the save has gone through the records.
  SetLen(kItemWdmFreeSizeWidth, 1234);
  ctx->work->freeSizes[3].width = 7000;
  ctx->work->freeSizes[3].length = 8000;
  ASSERT_EQ(FreeSizeSaveAllCached(ctx), 1);
  EXPECT_EQ(Len(kItemWdmFreeSizeWidth), 1234);
  FreeSizeLoadByIndex(ctx, 3);
  EXPECT_EQ(Len(kItemWdmFreeSizeWidth), 7000);
  EXPECT_EQ(Len(kItemWdmFreeSizeLength), 8000);

  ctx->work->freeSizes[3].width = 6000;  // an edit, then Cancel
  // The flag is cleared before the refresh so that the records are read again. Getting 7000 back,
  // not 6000, shows that the value comes from the earlier save.
  CtxClearChangeFlags(ctx, kChangeFreeSizesCached);
  FreeSizeRefreshCache(ctx);
  EXPECT_EQ(ctx->work->freeSizes[3].width, 7000);
}

}  // namespace
}  // namespace voxt::test
