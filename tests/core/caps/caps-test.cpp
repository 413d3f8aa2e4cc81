// Capability lists: on the sample model with the English bundle (exact counts,
// values and names, the count-then-fill protocol, short buffers), then on
// hand-built nodes for the paths the sample does not take (hidden papers, the
// resolution ranges and codes, missing name entries, numeric limits).

#include "../compiled/hand-model.h"
#include "../resources/resources-fixture.h"
#include "core/model/caps.h"
#include "tables/item-ids.h"

namespace voxt::test {
namespace {

// The count call, then a fill of exactly that many entries.
template <class T, class Fn>
std::vector<T> Fetch(Fn list, size_t per = 1) {
  const int32_t n = list(nullptr, 0u);
  if (n <= 0) return {};
  std::vector<T> v(static_cast<size_t>(n) * per);
  EXPECT_EQ(list(v.data(), static_cast<uint32_t>(n)), n);
  return v;
}

std::vector<std::u16string> Names(const std::vector<WCHAR>& slots, uint32_t width) {
  std::vector<std::u16string> out;
  for (size_t i = 0; i + width <= slots.size(); i += width) {
    out.emplace_back(slots.data() + i);
    for (size_t k = out.back().size(); k < width; ++k) EXPECT_EQ(slots[i + k], 0) << "slot not zero-filled";
  }
  return out;
}

class CapsSampleTest : public ResourcesTest {
 protected:
  std::vector<uint16_t> Bins() {
    return Fetch<uint16_t>([&](uint16_t* b, uint32_t c) { return CapListBins(ctx, b, c); });
  }
  std::vector<std::u16string> BinNames() {
    return Names(Fetch<WCHAR>([&](WCHAR* b, uint32_t c) { return CapListBinNames(ctx, b, c, kCapBinNameWidth); },
                              kCapBinNameWidth),
                 kCapBinNameWidth);
  }
};

TEST_F(CapsSampleTest, BinsAndTheirNames) {
  ItemSetValue(ctx, kItemQdmSourceOptionTypeLCT1, 1);  // the large-capacity tray is installed
  EXPECT_EQ(Bins(), (std::vector<uint16_t>{7, 2, 3, 5, 6, 11, 4}));
  EXPECT_EQ(BinNames(), (std::vector<std::u16string>{u"Auto tray select", u"Tray 1", u"Tray 2", u"Tray 3", u"Tray 4",
                                                      u"Large capacity tray", u"Bypass tray"}));
  // Without the large-capacity tray its source is hidden from both lists alike.
  ItemSetValue(ctx, kItemQdmSourceOptionTypeLCT1, 0);
  EXPECT_EQ(Bins(), (std::vector<uint16_t>{7, 2, 3, 5, 6, 4}));
  EXPECT_EQ(BinNames().size(), 6u);
  // A short buffer takes what fits, the answer still tells the whole count.
  uint16_t three[4] = {0, 0, 0, 0xBEEF};
  EXPECT_EQ(CapListBins(ctx, three, 3), 6);
  EXPECT_EQ(std::vector<uint16_t>(three, three + 4), (std::vector<uint16_t>{7, 2, 3, 0xBEEF}));
  // Names cut at a narrow slot, terminated inside it.
  std::vector<WCHAR> narrow(6 * 6, u'#');
  EXPECT_EQ(CapListBinNames(ctx, narrow.data(), 6, 6), 6);
  EXPECT_EQ(Names(narrow, 6)[0], u"Auto ");
}

TEST_F(CapsSampleTest, PapersNamesAndSizes) {
  const auto papers = Fetch<uint16_t>([&](uint16_t* b, uint32_t c) { return CapListPapers(ctx, b, c, 8); });
  EXPECT_EQ(papers, (std::vector<uint16_t>{8, 9, 11, 12, 13, 1, 5, 3, 7, 20, 27, 28, 449}));
  const auto names = Names(Fetch<WCHAR>([&](WCHAR* b, uint32_t c) { return CapListPaperNames(ctx, b, c, 64, 8); }, 64), 64);
  ASSERT_EQ(names.size(), papers.size());
  EXPECT_EQ(names[0], u"A3");
  EXPECT_EQ(names[5], u"Letter");  // papers 1-5 have names of their own, not tray labels
  EXPECT_EQ(names[7], u"Tabloid");
  EXPECT_EQ(names[12], u"Free size");
  const auto sizes = Fetch<CapSize>([&](CapSize* b, uint32_t c) { return CapListPaperSizes(ctx, b, c, 8); });
  ASSERT_EQ(sizes.size(), papers.size());
  EXPECT_EQ(sizes[1].width, 2100);
  EXPECT_EQ(sizes[1].length, 2970);
  EXPECT_EQ(sizes[5].width, 2159);
  EXPECT_EQ(sizes[5].length, 2794);
  // The output paper list has the same papers but the free size.
  EXPECT_EQ(Fetch<uint16_t>([&](uint16_t* b, uint32_t c) { return CapListPapers(ctx, b, c, 46); }),
            (std::vector<uint16_t>{8, 9, 11, 12, 13, 1, 5, 3, 7, 20, 27, 28}));
  EXPECT_EQ(CapListPapers(ctx, nullptr, 0, 13), -1);  // a paper-source node is not a pick-one list
}

TEST_F(CapsSampleTest, ResolutionsAndSingleValues) {
  const auto pairs = Fetch<CapResolution>(
      [&](CapResolution* b, uint32_t c) { return CapListResolutions(ctx, b, c, kCapResolutionPairs); });
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(pairs[0].x, 300);
  EXPECT_EQ(pairs[2].y, 1200);
  EXPECT_EQ(Fetch<uint32_t>([&](uint32_t* b, uint32_t c) { return CapListResolutionCodes(ctx, b, c); }),
            (std::vector<uint32_t>{1, 3, 4}));
  EXPECT_EQ(Fetch<uint32_t>([&](uint32_t* b, uint32_t c) { return CapListItemValues(ctx, b, c, 7); }),
            (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(CapListItemValuesW(ctx, nullptr, 0, 8), -1);  // the paper node is no pick-one list

  EXPECT_EQ(CapGetMaxCopies(ctx), 999);
  EXPECT_EQ(CapGetLandscapeAngle(ctx), 90);
  ItemSetValue(ctx, kItemQdmSourceOptionTypeDuplex, 1);
  EXPECT_EQ(CapHasDuplexUnit(ctx), 1);
  ItemSetValue(ctx, kItemQdmSourceOptionTypeDuplex, 0);
  EXPECT_EQ(CapHasDuplexUnit(ctx), 0);
  EXPECT_EQ(CapIsItemAvailable(ctx, 0, 8), 1);
  EXPECT_EQ(CapIsItemAvailable(ctx, 0, 90), 0);  // no node

  // Custom extents in 0.1 mm: 4724 x 6600 and 14412 x 28346 /1200 inch, kept
  // inside the limits shown to the user.
  CapExtent e{};
  EXPECT_EQ(CapGetCustomExtent(ctx, &e, 4), (1397u << 16) | 1000u);
  EXPECT_EQ(e.width, 1000);
  EXPECT_EQ(e.length, 1397);
  EXPECT_EQ(CapGetCustomExtent(ctx, nullptr, 5), (6000u << 16) | 3050u);
  CapLimits l{};
  EXPECT_EQ(CapGetCustomSizeLimits(ctx, &l, 0), 1);
  EXPECT_EQ(l.width, 1000);
  EXPECT_EQ(CapGetCustomSizeLimitsEx(ctx, &l, 1), 1);
  EXPECT_EQ(l.length, 6000);
  EXPECT_EQ(CapGetMinCustomWidth(ctx), 4724);
  EXPECT_EQ(CapGetMaxCustomLength(ctx), 28346);
}

TEST(CapsResolutionTable, Lookups) {
  EXPECT_EQ(CapFindResolutionCodeXY(600, 600), 3);
  EXPECT_EQ(CapFindResolutionCodeXY(150, 150), 33);
  EXPECT_EQ(CapFindResolutionCodeXY(0, 600), 0);
  EXPECT_EQ(CapFindResolutionCodeXY(600, 300), 0);
  EXPECT_EQ(CapFindResolutionCodeX(300), 1);
  EXPECT_EQ(CapFindResolutionCodeX(0), 0);
  EXPECT_EQ(CapFindResolutionCodeAfter(600, 3), 17);
  EXPECT_EQ(CapFindResolutionCodeAfter(600, 19), 36);
  EXPECT_EQ(CapFindResolutionCodeAfter(600, 23), 0);  // the last row
  EXPECT_EQ(CapFindResolutionCodeAfter(600, 99), 0);  // no such code
}

// Hand-built nodes in place of the sample model.
class CapsNodesTest : public CapsSampleTest, protected HandModel {
 protected:
  void SetUp() override {
    CapsSampleTest::SetUp();
    Install(ctx);
  }
  void TearDown() override {
    Restore(ctx);
    CapsSampleTest::TearDown();
  }
  std::vector<CapResolution> Pairs() {
    return Fetch<CapResolution>(
        [&](CapResolution* b, uint32_t c) { return CapListResolutions(ctx, b, c, kCapResolutionPairs); });
  }
  std::vector<uint32_t> Codes() {
    return Fetch<uint32_t>([&](uint32_t* b, uint32_t c) { return CapListResolutionCodes(ctx, b, c); });
  }

};

TEST_F(CapsNodesTest, HiddenPapersAndMissingNames) {
  const uint16_t a4 = OptionOf("IDS_PAPERSIZE_A4"), a3 = OptionOf("IDS_PAPERSIZE_8");
  List(8, {{a3, true}, {a4, false}}, kKindPickPage);
  List(46, {{a3, true}, {a4, false}}, kKindPickOne);
  // Item 8 follows the rules, any other item lists every option.
  EXPECT_EQ(Fetch<uint16_t>([&](uint16_t* b, uint32_t c) { return CapListPapers(ctx, b, c, 8); }),
            (std::vector<uint16_t>{9}));
  EXPECT_EQ(Fetch<uint16_t>([&](uint16_t* b, uint32_t c) { return CapListPapers(ctx, b, c, 46); }),
            (std::vector<uint16_t>{8, 9}));
  EXPECT_EQ(CapListPaperNames(ctx, nullptr, 0, 64, 8), 1);
  EXPECT_EQ(CapListPaperSizes(ctx, nullptr, 0, 8), 1);
  // Everything hidden: nothing to list.
  List(8, {{a4, true}}, kKindPickPage);
  EXPECT_EQ(CapListPapers(ctx, nullptr, 0, 8), -1);
  EXPECT_EQ(CapListPaperNames(ctx, nullptr, 0, 64, 8), -1);

  // An option without a name entry ends the value lists with -1, even after
  // entries were written; the name lists go on.
  List(13, {{7, false}, {999, false}}, kKindPickSlot);
  uint16_t bins[2] = {};
  EXPECT_EQ(CapListBins(ctx, bins, 2), -1);
  EXPECT_EQ(bins[0], 7);
  EXPECT_EQ(CapListBinNames(ctx, nullptr, 0, 24), 2);
  List(7, {{2026, false}, {999, false}}, kKindPickOne);
  EXPECT_EQ(CapListItemValues(ctx, nullptr, 0, 7), -1);
}

TEST_F(CapsNodesTest, ResolutionsFromRangesCodesAndDefaults) {
  const CapResolution r600{600, 600};
  // Item 38 a range at 600, item 152 a range: the current resolution.
  Range(38, 150, 1200);
  Range(152, 0, 40);
  ItemSetValue(ctx, 38, 600);
  EXPECT_EQ(Pairs(), std::vector<CapResolution>{r600});
  EXPECT_EQ(Codes(), std::vector<uint32_t>{3});
  ItemSetValue(ctx, 38, 1200);
  EXPECT_EQ(Pairs(), (std::vector<CapResolution>{{1200, 1200}}));
  // Item 38 at 0: the failure path's default pair.
  ItemSetValue(ctx, 38, 0);
  EXPECT_EQ(Pairs(), std::vector<CapResolution>{r600});
  // Item 152 a list of codes: 3, 17 and 18 are all 600 x 600 (one pair, three codes);
  // 150 x 150 (33) follows; a hidden code takes no part.
  ItemSetValue(ctx, 38, 600);
  const uint16_t c3 = 3, c17 = OptionOf("IDS_DST_RESOLUTION_BOTH_17"), c18 = OptionOf("IDS_DST_RESOLUTION_BOTH_18"),
                 c33 = OptionOf("IDS_DST_RESOLUTION_BOTH_33"), c1 = 1;
  List(152, {{c3, false}, {c17, false}, {c1, true}, {c18, false}, {c33, false}}, kKindPickOne);
  EXPECT_EQ(Pairs(), (std::vector<CapResolution>{r600, {150, 150}}));
  EXPECT_EQ(Codes(), (std::vector<uint32_t>{3, 17, 18, 33}));
  // A code without a row fails the list: the default entry, the buffer otherwise untouched.
  List(152, {{c3, false}, {OptionOf("IDS_DST_RESOLUTION_BOTH_7"), false}}, kKindPickOne);
  CapResolution buf[3] = {{1, 1}, {2, 2}, {3, 3}};
  EXPECT_EQ(CapListResolutions(ctx, buf, 3, kCapResolutionPairs), 1);
  EXPECT_EQ(buf[0], r600);
  EXPECT_EQ(buf[1], (CapResolution{2, 2}));
  // No node at all: the default too.
  *ModelHeaderSlot(&model->header, 38) = nullptr;
  EXPECT_EQ(Pairs(), std::vector<CapResolution>{r600});
}

TEST_F(CapsNodesTest, NumericLimits) {
  int32_t a = -1, b = -1, c = -1, d = -1;
  EXPECT_EQ(CapGetMarginLimits(ctx, &a, &b, &c, &d), 0);  // no nodes
  Range(98, -50, 50);
  EXPECT_EQ(CapGetMarginLimits(ctx, &a, &b, nullptr, nullptr), 1);  // item 99 not asked for
  EXPECT_EQ(a, -50);
  EXPECT_EQ(b, 50);
  EXPECT_EQ(CapGetMarginLimits(ctx, &a, &b, &c, nullptr), 0);
  EXPECT_EQ(CapGetMarginLimits(ctx, nullptr, nullptr, nullptr, nullptr), 0);
  Range(96, -20, 20);
  Range(97, -30, 30);
  EXPECT_EQ(CapGetShiftLimits(ctx, nullptr, &b, &c, nullptr), 1);
  EXPECT_EQ(b, 20);
  EXPECT_EQ(c, -30);
  List(691, {{1, false}}, kKindPickOne);  // not a range
  EXPECT_EQ(CapGetCreepLimits(ctx, &a, nullptr, nullptr, nullptr), 0);

  CapScale lo{}, hi{};
  Range(89, 25, 400);
  EXPECT_EQ(CapGetScaleLimits(ctx, &lo, &hi), 0);  // item 90 is always needed
  Range(90, 50, 200);
  EXPECT_EQ(CapGetScaleLimits(ctx, nullptr, &hi), 1);
  EXPECT_EQ(hi.horizontal, 400);
  EXPECT_EQ(hi.vertical, 200);
  EXPECT_EQ(CapGetScaleLimits(ctx, nullptr, nullptr), 0);

  EXPECT_EQ(CapGetMaxCopies(ctx), 999);  // no node: the constants
  Range(12, 1, 250);
  EXPECT_EQ(CapGetMaxCopies(ctx), 250);
  NewNode(700, kKindTypeUnknown);
  EXPECT_EQ(CapIsItemAvailable(ctx, 0, 700), 0);
  NewNode(701, kKindPickOne | kKindTypeUnknown);
  EXPECT_EQ(CapIsItemAvailable(ctx, 0, 701), 1);  // only the bare not-available kind
}

}  // namespace
}  // namespace voxt::test
