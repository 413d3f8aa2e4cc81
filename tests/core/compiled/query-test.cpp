// Model queries on the sample model: kinds, defaults, options, paper sizes,
// printable areas, paper by size, cut positions and fonts.
#include "compiled-fixture.h"

namespace voxt::test {
namespace {

// Checks model queries against known values of the sample model, with one context per test. The
// base SetUp runs first because Create needs the open printer and the installed data file; the
// context is destroyed before the base TearDown closes that printer. Tests steer the queries
// through context items, with 38 as the resolution, 7 as the orientation and 8 as the paper, so
// the results depend on what was set earlier in the same test. Some tests also check that a query
// leaves the items and the dirty mark as they were.
class QueryTest : public CompiledTest {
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
  DriverContext* ctx = nullptr;
};

TEST_F(QueryTest, KindsDefaultsAndOptionCounts) {
  EXPECT_EQ(ModelGetNodeKind(8, ctx), kKindPickPage);
  EXPECT_EQ(ModelGetDefault(8, ctx), OptionOf("IDS_PAPERSIZE_A4"));
  EXPECT_EQ(ModelCountOptions(8, ctx), 13);
  uint16_t index = 0;
  ASSERT_NE(ModelGetOptions(8, ctx, &index), nullptr);
  EXPECT_EQ(index, 1);  // A4 is the second paper

  const uint16_t copies = ItemOf("QPD_IDC_PRESET_EDIT_COPIES");
  EXPECT_EQ(ModelGetNodeKind(copies, ctx), kKindNumeric);
  EXPECT_EQ(ModelGetDefault(copies, ctx), 1u);
  // A Numeric node exists but has no list, so it counts 0 options; a missing node counts -1, as
  // item 340 shows below.
  EXPECT_EQ(ModelCountOptions(copies, ctx), 0);

  const uint16_t toner = ItemOf("QPD_IDC_PRINTQUALITY_CHOICE_TONERSAVE_MODE");
  EXPECT_EQ(ModelGetNodeKind(toner, ctx), kKindBoolean);
  EXPECT_EQ(ModelGetDefault(toner, ctx), 0u);
  EXPECT_EQ(ModelCountOptions(toner, ctx), 0);

  const uint16_t margin = ItemOf("QPD_IDC_FINISH_CHOICE_MARGIN");
  // The raw kind keeps its flag bits, which ModelGetNodeKind removes.
  EXPECT_EQ(ModelGetNodeKindRaw(margin, ctx), kKindPickOne | kKindTypeUnknown);
  EXPECT_EQ(ModelGetNodeKind(margin, ctx), kKindPickOne);

  const uint16_t tray1 = ItemOf("QPD_Tray1PaperSize");  // only an Identity node
  EXPECT_EQ(ModelGetNodeKindRaw(tray1, ctx), kKindPickPage | kKindIdentity);
  EXPECT_EQ(ModelCountOptions(tray1, ctx), 13);

  EXPECT_EQ(ModelGetNodeKind(ItemOf("QPD_IDC_PRESET_CHOICE_SOURCETRAY"), ctx), kKindPickSlot);
  EXPECT_EQ(ModelGetDefault(ItemOf("QPD_MediaType"), ctx), OptionOf("DMMEDIA_STANDARD"));

  EXPECT_EQ(ModelGetPrimaryNode(0, ctx), nullptr);
  EXPECT_EQ(ModelGetNodeKind(340, ctx), 0);
  EXPECT_EQ(ModelCountOptions(340, ctx), -1);
  // A default of 0 does not prove that a node is missing: the toner setting above has a node and
  // the same default.
  EXPECT_EQ(ModelGetDefault(340, ctx), 0u);
  EXPECT_EQ(RuleEvalOptionRule(8, 0, ctx), -1);  // no rule set
  EXPECT_EQ(VxView(ModelGetResDllName(ctx)), u"QD41E1US.DLL");
}

TEST_F(QueryTest, FreeSizeNodeLookupLeavesItem1048AsItWas) {
  ItemSetValue(ctx, 1048, 0);
  // Cleared after the set-up write, so a mark found later can only come from the lookup.
  ctx->work->dirty = 0;
  EXPECT_EQ(ModelFindNode(340, ctx), nullptr);
  EXPECT_EQ(ItemGetValue(ctx, 1048), 0u);
  EXPECT_EQ(ctx->work->dirty, 0u);
}

TEST_F(QueryTest, PrintableAreaInDotsForResolutionAndOrientation) {
  const uint16_t a4 = OptionOf("IDS_PAPERSIZE_A4");
  ItemSetOptionId(ctx, 38, OptionOf("QDMRESO_600"));
  ItemSetOptionId(ctx, 7, OptionOf("DMORIENT_PORTRAIT"));
  RECTL r{};
  SIZEL s{};
  ASSERT_EQ(PaperGetPrintableArea(ctx, &r, &s, a4), 1);
  EXPECT_EQ(r.left, 99);
  EXPECT_EQ(r.top, 99);
  // The right edge is the left margin plus the width: 99 + 4763 = 4862.
  EXPECT_EQ(r.right, 99 + 4763);
  EXPECT_EQ(r.bottom, 99 + 6818);
  // The full sheet in dots: 210 mm / 25.4 * 600 = 4960.6, rounded to 4961, and 297 mm gives 7016.
  EXPECT_EQ(s.cx, 4961);
  EXPECT_EQ(s.cy, 7016);
  // The first area that matches wins: the monochrome one stands before the
  // unconditional one.
  const uint16_t color = ItemOf("QPD_IDC_PRESET_CHOICE_COLOR");
  // Saved because the landscape checks below expect the margins of the unconditional area again.
  const uint64_t before = ItemGetOptionId(ctx, color);
  ItemSetOptionId(ctx, color, OptionOf("IDC_COLOR_1"));
  ASSERT_EQ(PaperGetPrintableArea(ctx, &r, &s, a4), 1);
  EXPECT_EQ(r.left, 71);
  EXPECT_EQ(r.right, 71 + 4819);
  ItemSetOptionId(ctx, color, before);
  // Only portrait areas exist: landscape reads them rotated.
  ItemSetOptionId(ctx, 7, OptionOf("DMORIENT_LANDSCAPE"));
  ASSERT_EQ(PaperFindPrintableArea(ctx, &r, &s, a4), 1);
  // Width and height change places, while the two margins are both 99 and so look unchanged.
  EXPECT_EQ(r.right, 99 + 6818);
  EXPECT_EQ(r.bottom, 99 + 4763);
  EXPECT_EQ(s.cx, 7016);
  EXPECT_EQ(s.cy, 4961);
  // A paper without areas (CUSTOM), or a resolution without any: nothing.
  r = RECTL{1, 2, 3, 4};
  EXPECT_EQ(PaperFindPrintableArea(ctx, &r, &s, OptionOf("IDS_FREESIZE")), 0);
  // The old value 1 shows that a failed search does not write to the rectangle.
  EXPECT_EQ(r.left, 1);
  ItemSetOptionId(ctx, 38, OptionOf("QDMRESO_300"));
  ASSERT_EQ(PaperFindPrintableArea(ctx, &r, &s, a4), 1);
  // Landscape is still set, so cx is the long side: 297 mm / 25.4 * 300 = 3507.9, rounded to 3508.
  EXPECT_EQ(s.cx, 3508);  // 300 dpi landscape
}

TEST_F(QueryTest, PaperSizesInTenthsOfAMillimetre) {
  ItemSetOptionId(ctx, 8, OptionOf("IDS_PAPERSIZE_A4"));
  ItemSetValue(ctx, 7, 1);
  SIZEL s{};
  ASSERT_EQ(PaperGetCurrentSize(ctx, &s), 1);
  EXPECT_EQ(s.cx, 2100);
  EXPECT_EQ(s.cy, 2970);
  ItemSetValue(ctx, 7, 2);
  ASSERT_EQ(PaperGetModelSize(ctx, &s, 0), 1);
  // Item 7 set to 2 is landscape, so the same A4 sheet is reported with its sides swapped.
  EXPECT_EQ(s.cx, 2970);
  EXPECT_EQ(s.cy, 2100);
  ItemSetValue(ctx, 7, 1);

  // The output paper is measured through item 8, which is put back unmarked.
  ItemSetValue(ctx, 46, static_cast<uint64_t>(ItemGetValue(ctx, 8)));  // A4 as output
  ItemSetOptionId(ctx, 8, OptionOf("IDS_PAPERSIZE_8"));             // A3 as input
  const uint64_t input = ItemGetValue(ctx, 8);
  // Cleared after the set-up writes, so the last check sees only what PaperGetOutputSize does.
  ctx->work->dirty = 0;
  ASSERT_EQ(PaperGetOutputSize(ctx, &s), 1);
  // Input and output papers differ on purpose: measuring the A3 input would give 2970 here.
  EXPECT_EQ(s.cx, 2100);
  EXPECT_EQ(ItemGetValue(ctx, 8), input);
  EXPECT_EQ(ctx->work->dirty, 0u);
}

TEST_F(QueryTest, PaperBySizeOnlyAcceptsLargerWithinTheTolerance) {
  ItemSetOptionId(ctx, 8, OptionOf("IDS_PAPERSIZE_A4"));
  const auto a4 = static_cast<uint16_t>(ItemGetValue(ctx, 8));
  EXPECT_EQ(PaperFindBySize(ctx, 2100, 2970, 0), a4);
  // The sides may come in either order.
  EXPECT_EQ(PaperFindBySize(ctx, 2970, 2100, 0), a4);
  EXPECT_EQ(PaperFindBySize(ctx, 2110, 2970, 0), 0);
  EXPECT_EQ(PaperFindBySize(ctx, 2110, 2970, 1), a4);
  // Both sides are 17 over and still match; one more on the width, 2118, is refused.
  EXPECT_EQ(PaperFindBySize(ctx, 2117, 2987, 1), a4);
  EXPECT_EQ(PaperFindBySize(ctx, 2118, 2970, 1), 0);
  // Ten too small fails although ten too large, 2110, was accepted: the tolerance works in one
  // direction.
  EXPECT_EQ(PaperFindBySize(ctx, 2090, 2970, 1), 0);
}

TEST_F(QueryTest, CutPositionsRoundAwayFromZero) {
  const struct {
    // 1200 stored units are 254 mm. 1201 gives 254.2 and becomes 255, while -1 gives -0.2 and
    // becomes -1.
    int32_t stored, mm;
  } cases[] = {{1, 1}, {-1, -1}, {0, 0}, {1200, 254}, {-1200, -254}, {1201, 255}};
  for (auto c : cases) {
    // A negative position goes in as its 32-bit pattern, -1 as 0xFFFFFFFF, and must come back
    // signed.
    ItemSetValue(ctx, 701, static_cast<uint32_t>(c.stored));
    EXPECT_EQ(ItemGetCutPositionMm(ctx, 1), c.mm) << c.stored;
  }
  EXPECT_EQ(ItemGetCutPositionMm(ctx, 8), 0);
}

TEST_F(QueryTest, FontLists) {
  // Starts at -1 so that a call that writes no count cannot pass. Each list must be read before
  // the next call, which overwrites n, and is freed by the test.
  int32_t n = -1;
  FontListEntry* dev = ModelGetDeviceFonts(ctx, &n);
  ASSERT_EQ(n, 5);
  EXPECT_EQ(dev[1].id, 2u);
  EXPECT_EQ(VxView(dev[1].name), u"Roman Serif");
  SysFree(dev);
  FontListEntry* cart = ModelGetCartridgeFonts(ctx, &n);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(cart[0].id, 101u);
  SysFree(cart);
  FontSubstitutionEntry* sub = ModelGetFontSubstitutions(ctx, &n);
  ASSERT_EQ(n, 4);
  EXPECT_EQ(VxView(sub[0].trueTypeName), u"Plain Sans");
  EXPECT_EQ(VxView(sub[3].deviceName), u"Symbol Set");
  SysFree(sub);
}

}  // namespace
}  // namespace voxt::test
