// Paper geometry on the sample model: paper codes, resolution items, input and
// output sizes, printable areas and offsets in dots.
#include "../compiled/compiled-fixture.h"
#include "core/settings/paper-geometry.h"

namespace voxt::test {
namespace {

// Checks how paper codes, resolution and orientation turn into sizes in dots. Tests write the
// inputs into context items, call a Dm function and read back what it filled: 40-45 for the input
// paper, 47-52 for the output paper, 9 and 10 for the DEVMODE length and width in tenths of a
// millimetre. Cases within a test share one context, so each has to set again whatever an earlier
// case changed. Mark fills six items with 77 beforehand, which separates values left alone from
// values written.
class PaperTest : public CompiledTest {
 protected:
  void SetUp() override {
    CompiledTest::SetUp();
    ctx = Create();
    ASSERT_NE(ctx, nullptr);
  }
  void TearDown() override {
    CtxDestroy(ctx, kCtxFreeNow);
    CompiledTest::TearDown();
  }
  uint64_t Get(uint32_t item) { return ItemGetValue(ctx, item); }
  void Set(uint32_t item, uint64_t v) { ItemSetValue(ctx, item, v); }
  // Items first..first+5 set to a marker, to see what a computation leaves.
  void Mark(uint32_t first) {
    for (uint32_t i = first; i < first + 6; ++i) Set(i, 77);
  }
  std::vector<uint64_t> Items(uint32_t first) {
    std::vector<uint64_t> v;
    for (uint32_t i = first; i < first + 6; ++i) v.push_back(Get(i));
    return v;
  }
  DriverContext* ctx = nullptr;
};

TEST_F(PaperTest, PaperCodes) {
  struct Case {
    uint16_t code;
    int plausible, custom, slot, autoOut;
  };
  // The custom codes here are 256, 384 to 393 and 448; 394 and 449 lie one past the ends. Of the
  // custom ones only 256 is also plausible, and 1024 is nothing but the automatic output paper.
  const Case cases[] = {
      {0, 0, 0, 0, 0},     {1, 1, 0, 0, 0},    {118, 1, 0, 0, 0},  {517, 1, 0, 0, 0}, {263, 0, 0, 0, 0},
      {256, 1, 1, 1, 0},   {384, 0, 1, 1, 0},  {393, 0, 1, 1, 0},  {394, 0, 0, 0, 0}, {448, 0, 1, 1, 0},
      {449, 0, 0, 0, 0},   {1024, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(DmIsPlausiblePaperCode(c.code, ctx), c.plausible);
    EXPECT_EQ(DmIsCustomPaperCode(c.code, ctx), c.custom);
    EXPECT_EQ(FreeSizeIsSlotPaper(c.code, ctx), c.slot);
    EXPECT_EQ(DmIsAutoOutputPaper(c.code, ctx), c.autoOut);
  }
  // Only the ten user free sizes have an index.
  for (auto [code, index] : {std::pair{256, -1}, {448, -1}, {384, 0}, {386, 2}, {393, 9}, {9, -1}}) {
    Set(8, code);
    Set(46, code);
    // The index is code - 384, so 386 gives 2. 256 and 448 are custom as well but have no index.
    EXPECT_EQ(DmGetInputFreeSizeIndex(ctx), index) << code;
    EXPECT_EQ(DmGetOutputFreeSizeIndex(ctx), index) << code;
  }
  EXPECT_EQ(DmGetInputFreeSizeIndex(nullptr), -1);
}

TEST_F(PaperTest, ResolutionFollowsPrintQualityAndBalanceMacro) {
  struct Case {
    uint32_t quality, locked, userMacro, macro;
  };
  // 1200 selects macro 18, the lower qualities 17. In the last two rows item 10425 or 176 is set,
  // and the macro stays at 5.
  for (const Case& c : {Case{1200, 0, 0, 18}, Case{600, 0, 0, 17}, Case{300, 0, 0, 17}, Case{1200, 1, 0, 5},
                        Case{1200, 0, 1, 5}}) {
    SCOPED_TRACE(c.quality);
    Set(14, c.quality);
    Set(10425, c.locked);
    Set(176, c.userMacro);
    // Written for each case because the one before may have left 17 or 18 here.
    Set(178, 5);
    DmSyncResolutionFromPrintQuality(ctx->devmode, ctx);
    // The resolution items follow the quality even where the macro is held.
    for (uint32_t item : {17, 38, 39}) EXPECT_EQ(Get(item), c.quality) << item;
    EXPECT_EQ(Get(178), c.macro);
  }
  // The other items still hold 1200 from the last case, so a 300 in them can only come from item
  // 38.
  Set(38, 300);
  DmSyncPrintQualityFromResolution(ctx->devmode, ctx);
  for (uint32_t item : {39, 14, 17}) EXPECT_EQ(Get(item), 300u) << item;
  EXPECT_EQ(DmGetPrintQuality(ctx), 300u);
  EXPECT_EQ(DmGetResolutionOverride(ctx), 0u);
}

// Input items 40-45 (length, width, printable length, printable width, left,
// top) and the DEVMODE size for standard papers.
TEST_F(PaperTest, StandardPaperGeometryInDots) {
  struct Case {
    const char* paper;
    uint32_t dpi, orientation;
    std::vector<uint64_t> dots;
    uint64_t length, width;
  };
  // A4 at 600 dpi: 2970 * 600 / 254 = 7015.7, rounded to 7016, and 2100 gives 4961. Margins of 99
  // on both sides leave 7016 - 198 = 6818 printable. Orientation 2 swaps length and width, in the
  // dots and in the DEVMODE size alike.
  const Case cases[] = {
      {"IDS_PAPERSIZE_A4", 300, 1, {3508, 2480, 3408, 2380, 50, 50}, 2970, 2100},
      {"IDS_PAPERSIZE_A4", 600, 1, {7016, 4961, 6818, 4763, 99, 99}, 2970, 2100},
      {"IDS_PAPERSIZE_A4", 600, 2, {4961, 7016, 4763, 6818, 99, 99}, 2100, 2970},
      {"IDS_PAPERSIZE_A4", 1200, 1, {14031, 9921, 13635, 9525, 198, 198}, 2970, 2100},
      {"IDS_PAPERSIZE_8", 300, 2, {3508, 4961, 3408, 4861, 50, 50}, 2970, 4200},
      {"IDS_PAPERSIZE_8", 1200, 1, {19843, 14031, 19447, 13635, 198, 198}, 4200, 2970},
      {"IDS_PAPERSIZE_1", 600, 1, {6600, 5100, 6402, 4902, 99, 99}, 2794, 2159},
      {"IDS_PAPERSIZE_1", 1200, 2, {10200, 13200, 9804, 12804, 198, 198}, 2159, 2794},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.paper) + " " + std::to_string(c.dpi) + " " + std::to_string(c.orientation));
    ItemSetOptionId(ctx, 8, OptionOf(c.paper));
    Set(38, c.dpi);
    Set(7, c.orientation);
    // Both size flags are set beforehand because a standard paper has to clear them and leave
    // DM_PAPERSIZE alone.
    Set(6, DM_PAPERLENGTH | DM_PAPERWIDTH);
    Set(85, 1);
    Mark(40);
    DmComputeSrcPaperGeometry(static_cast<uint16_t>(Get(8)), 8, ctx, ctx->devmode);
    EXPECT_EQ(Items(40), c.dots);
    EXPECT_EQ(Get(9), c.length);
    EXPECT_EQ(Get(10), c.width);
    EXPECT_EQ(Get(6), static_cast<uint64_t>(DM_PAPERSIZE));
    EXPECT_EQ(Get(85), 0u);
    // The output paper of the same code gives the same dots.
    Mark(47);
    DmComputeOutPaperGeometry(static_cast<uint16_t>(Get(8)), 46, ctx, ctx->devmode);
    EXPECT_EQ(Items(47), c.dots);
  }
}

TEST_F(PaperTest, PaperWithoutAreaLeavesGeometry) {
  Set(38, 600);
  Set(7, 1);
  Set(85, 1);
  Mark(40);
  Mark(47);
  Set(6, 0);
  // Not offered by the model: only item 85 is reset.
  DmComputeSrcPaperGeometry(118, 8, ctx, ctx->devmode);
  DmComputeOutPaperGeometry(118, 46, ctx, ctx->devmode);
  EXPECT_EQ(Items(40), std::vector<uint64_t>(6, 77));
  EXPECT_EQ(Items(47), std::vector<uint64_t>(6, 77));
  EXPECT_EQ(Get(85), 0u);
  EXPECT_EQ(Get(6), 0u);
  // A resolution without areas: the same.
  ItemSetOptionId(ctx, 8, OptionOf("IDS_PAPERSIZE_A4"));
  // Items 40-45 still hold 77, as the calls above left them alone, so no new Mark is needed.
  Set(38, 150);
  DmComputeSrcPaperGeometry(static_cast<uint16_t>(Get(8)), 8, ctx, ctx->devmode);
  EXPECT_EQ(Items(40), std::vector<uint64_t>(6, 77));
}

TEST_F(PaperTest, SameAsInputOutputPaper) {
  Set(38, 600);
  Set(39, 600);
  Set(7, 1);
  ItemSetOptionId(ctx, 8, OptionOf("IDS_PAPERSIZE_8"));
  Mark(47);
  // A standard input paper: the output is measured as that paper.
  DmComputeOutPaperGeometry(1024, 46, ctx, ctx->devmode);
  // 4200 * 600 / 254 = 9921 and 2970 gives 7016; less 99 on each side, that is 9723 and 6818.
  EXPECT_EQ(Items(47), (std::vector<uint64_t>{9921, 7016, 9723, 6818, 99, 99}));
  // A free-size input paper: items 40-45 are copied as they are.
  Set(8, 386);
  // A different number in each item, so a swapped or recomputed value would show.
  for (uint32_t i = 40; i <= 45; ++i) Set(i, 1000 + i);
  DmComputeOutPaperGeometry(1024, 46, ctx, ctx->devmode);
  EXPECT_EQ(Items(47), (std::vector<uint64_t>{1040, 1041, 1042, 1043, 1044, 1045}));
}

TEST_F(PaperTest, FreeSizeInputWritesDevmodeSize) {
  Set(38, 600);
  Set(7, 1);
  Set(85, 1);
  Set(6, 0);
  Set(8, 384);
  DmComputeSrcPaperGeometry(384, 8, ctx, ctx->devmode);
  const auto portrait = Items(40);
  const uint64_t length = Get(9), width = Get(10);
  EXPECT_EQ(Get(85), 0u);
  // Unlike a standard paper, a free size also flags its length and width as valid.
  EXPECT_EQ(Get(6), static_cast<uint64_t>(DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH));
  // No printable area for a free size: the whole sheet.
  EXPECT_EQ(portrait[2], portrait[0]);
  EXPECT_EQ(portrait[3], portrait[1]);
  // The sheet must not be square, or the turn checked below could not be seen.
  EXPECT_NE(portrait[0], portrait[1]);

  // Landscape, oriented form: the dots turn, the DEVMODE keeps its size.
  Set(7, 2);
  DmComputeSrcPaperGeometryOriented(384, 8, ctx, ctx->devmode);
  EXPECT_EQ(Get(40), portrait[1]);
  EXPECT_EQ(Get(41), portrait[0]);
  EXPECT_EQ(Get(9), length);
  EXPECT_EQ(Get(10), width);
  // The plain form does not turn.
  DmComputeSrcPaperGeometry(384, 8, ctx, ctx->devmode);
  // The orientation is still 2 here, so only the choice of function makes the difference.
  EXPECT_EQ(Items(40), portrait);
}

TEST_F(PaperTest, FreeSizeTurnsByLibrary) {
  struct Case {
    CoreFlavour flavour;
    bool oriented, dotsTurned, devmodeTurned;
  };
  Set(38, 600);
  Set(7, 1);
  DmComputeSrcPaperGeometry(384, 8, ctx, ctx->devmode);
  // Portrait values, taken before the loop changes the variant; they are the reference for each
  // case.
  const uint64_t length = Get(40), mmLength = Get(9);
  // The user interface flavour turns only through the oriented form, and then both sizes. Graphics
  // turns both even through the plain form, while the query flavour turns the dots and keeps the
  // DEVMODE size.
  for (const Case& c : {Case{kFlavourUserInterface, true, true, true}, Case{kFlavourUserInterface, false, false, false},
                        Case{kFlavourGraphics, false, true, true}, Case{kFlavourQuery, true, true, false}}) {
    SCOPED_TRACE(static_cast<int>(c.flavour));
    CoreVariant v = CoreVariantDefaults(c.flavour);
    v.createDefaultDevmode = WritableDevmode;
    CoreSetVariant(&v);
    Set(7, 2);
    if (c.oriented)
      DmComputeSrcPaperGeometryOriented(384, 8, ctx, ctx->devmode);
    else
      DmComputeSrcPaperGeometry(384, 8, ctx, ctx->devmode);
    // After a turn the portrait length stands in the width item.
    EXPECT_EQ(Get(41) == length, c.dotsTurned);
    EXPECT_EQ(Get(10) == mmLength, c.devmodeTurned);
  }
}

TEST_F(PaperTest, CustomDevmodeSizeAtPrintQuality) {
  Set(9, 2970);
  Set(10, 2100);
  Set(38, 1200);  // not used here: the print quality is
  // These sizes are cut, not rounded: 2970 * 600 / 254 = 7015.7 gives 7015, where the standard
  // paper has 7016. A quality of 0 gives zeros.
  for (auto [quality, length, width] : {std::tuple{600u, 7015u, 4960u}, {300u, 3507u, 2480u}, {0u, 0u, 0u}}) {
    SCOPED_TRACE(quality);
    Set(14, quality);
    DmComputeCustomPaperGeometry(ctx->devmode, ctx);
    // The printable size equals the sheet, with no offsets.
    EXPECT_EQ(Items(40), (std::vector<uint64_t>{length, width, length, width, 0, 0}));
  }
}

TEST_F(PaperTest, OutputSizeAndFinishingSizes) {
  Set(38, 600);
  Set(39, 600);
  Set(7, 1);
  ItemSetOptionId(ctx, 8, OptionOf("IDS_PAPERSIZE_A4"));
  Set(46, 8);  // A3
  for (uint32_t i = 1252; i <= 1258; ++i) Set(i, 77);
  DmComputeOutPaperGeometry(8, 46, ctx, ctx->devmode);
  // The input is A4, so 4200 by 2970 shows that the size comes from the output paper.
  EXPECT_EQ(Get(596), 4200u);
  EXPECT_EQ(Get(597), 2970u);
  EXPECT_EQ(Get(47), 9921u);
  // Items 1252 to 1258 hold cut positions 1 to 7, hence i - 1251. The 77 written above would
  // remain if one were skipped.
  for (uint32_t i = 1252; i <= 1258; ++i)
    EXPECT_EQ(Get(i), static_cast<uint32_t>(ItemGetCutPositionMm(ctx, i - 1251))) << i;
}

}  // namespace
}  // namespace voxt::test
