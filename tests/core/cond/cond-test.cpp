// Dispatch, paper-only items, feeding, same-size and same-paper items, locked
// defaults.
#include <vector>

#include "cond-fixture.h"
#include "core/model/dots.h"
#include "core/model/item-find.h"
#include "core/model/machine.h"
#include "tables/item-ids.h"

namespace {

TEST_F(CondTest, ItemsWithoutRoutineAreZero) {
  Reset(115, kA4, 0);
  SetAll({{10083, 1}, {10059, 1}, {69, 1}});
  for (uint32_t item : {0u, 742u, 743u, 749u, 757u, 778u, 790u, 806u, 813u, 814u, 822u, 830u, 838u, 851u, 854u, 867u,
                        883u, 889u, 903u, 934u, 935u, 65535u}) {
    EXPECT_EQ(CondHasRoutine(item), 0) << item;
    EXPECT_EQ(Eval(item), 0) << item;
    EXPECT_EQ(Label(item), "") << item;
  }
  EXPECT_EQ(RuleEvalConditionItem(nullptr, 779), 0);
}

// Every routed item with a symbol answers what its symbol names.
TEST_F(CondTest, LabelsMatchTheSymbolNames) {
  int named = 0;
  for (uint32_t item = kCondItemFirst; item <= kCondItemLast; ++item) {
    if (!CondHasRoutine(item)) continue;
    ASSERT_NE(Label(item), "") << item;
    const ItemRecord* r = ItemFindById(&ctx, item);
    if (!r || !r->symbol) continue;
    const SymbolEntry* s = ItemFindSymbolByNumber(static_cast<int32_t>(r->symbol));
    ASSERT_NE(s, nullptr) << item;
    EXPECT_EQ("QPD_" + Label(item), s->name) << item;
    ++named;
  }
  EXPECT_GT(named, 50);
  char small[5];
  CondItemLabel(779, small, sizeof small);
  EXPECT_STREQ(small, "Fin5");
}

// With no finisher, only the paper-only items can be 1, even with the paper in
// the selected tray.
TEST_F(CondTest, NothingInstalledLeavesOnlyPaperItems) {
  Reset(115, kA4, 0);
  for (uint32_t item = kCondItemFirst; item <= kCondItemLast; ++item) {
    const std::string label = Label(item);
    const bool finisher = !label.empty() && (item < 839 || item >= 892);
    if (finisher && !label.ends_with("SupportSize")) {
      EXPECT_EQ(Eval(item), 0) << item << " " << label;
    }
  }
  EXPECT_EQ(Eval(811), 1);  // A4 is in the FinBF list
}

TEST_F(CondTest, PaperOnlyItems) {
  struct Case {
    uint32_t machine, paper, item;
    int value;
  } cases[] = {
      {115, kA4, 781, 1},  {115, kA4, 784, 1},  {115, kA4, 785, 0},  {115, kA3, 785, 1},
      {115, kA5, 781, 0},  {115, kA5, 784, 1},  {158, kPaper8K, 784, 0}, {158, kPaper8K, 755, 1},
      {165, kPaper16K, 828, 0}, {115, kPaper16K, 828, 1}, {115, kA3, 800, 1}, {115, kA4, 801, 0},
      {115, kB5, 811, 0},  {115, kPaperA3Wide, 793, 1}, {115, kPaperA3Wide, 817, 0},
  };
  for (const Case& c : cases) {
    Reset(c.machine, c.paper, 0);
    EXPECT_EQ(Eval(c.item), c.value) << c.machine << " paper " << c.paper << " item " << c.item;
  }
  // 811: B5 counts when the source holds it loaded land.
  Reset(115, kB5, 1);
  EXPECT_EQ(Eval(811), 1);
}

TEST_F(CondTest, PortAndLandSet) {
  struct Case {
    uint32_t machine, option, paper, orient, item;
    int value;
  } cases[] = {
      {115, 10083, kA4, 0, 779, 1}, {115, 10083, kA4, 0, 780, 0}, {115, 10083, kA4, 1, 780, 1},
      {115, 10083, kA4, 1, 779, 0}, {138, 10083, kA5, 0, 779, 0}, {115, 10083, kA5, 0, 779, 1},
      {115, 0, kA4, 0, 779, 0},     {115, 10061, kPaperA3Wide, 0, 791, 1}, {142, 10061, kPaperA3Wide, 0, 791, 0},
      {115, 10104, kA4, 1, 893, 1}, {115, 10104, kA5, 0, 892, 0},
      // A large paper is never fed land: LandSet 0 even where the tray holds it so.
      {115, 10102, kA3, 1, 751, 0}, {115, 10083, kA3, 1, 780, 0}, {115, 10084, kA3, 1, 816, 0},
      {115, 10082, kA3, 1, 824, 0}, {115, 10082, kA3, 0, 823, 1},
  };
  for (const Case& c : cases) {
    Reset(c.machine, c.paper, c.orient);
    if (c.option) Set(c.option, 1);
    EXPECT_EQ(Eval(c.item), c.value) << c.machine << " option " << c.option << " item " << c.item;
  }
}

TEST_F(CondTest, SheetFeedAndAutoFitItems) {
  Reset(115, kA4, 0);
  EXPECT_EQ(Eval(839), 0);
  Landscape();
  EXPECT_EQ(Eval(839), 1);
  Set(7, 1);
  SetAll({{10083, 1}, {63, 1}, {121, 33}});
  EXPECT_EQ(Eval(847), 1);
  EXPECT_EQ(Eval(848), 0);
  Set(121, 34);
  EXPECT_EQ(Eval(847), 0);
  EXPECT_EQ(Eval(848), 1);
  EXPECT_EQ(Eval(861), 0);
}

// Item 855 is 1 when the output resolution needs no lowering (strict limit 0).
// Worked by hand: the output resolution becomes the print quality; above 600
// dpi, mode 3 holds the page to 30708 dots, mode 0 to 32124; a locked
// resolution replaces the output resolution, and with the strict comparison a
// request at or below the limit passes. The paper-geometry steps leave the
// dot items as set here.
TEST_F(CondTest, ResolutionOverCheckByHand) {
  struct Case {
    const char* what;
    std::vector<std::pair<uint32_t, uint64_t>> settings;
    int value;
    uint64_t resolutionAfter;
  } cases[] = {
      {"600 dpi on a long page", {{kItemQdmDstResolutionW, 600}, {kItemQdmLoadShare, 3}}, 1, 600},
      {"1200 dpi on a long page, mode 3", {{kItemQdmDstResolutionW, 1200}, {kItemQdmLoadShare, 3}}, 0, 1200},
      {"1200 dpi on a long page, mode 0", {{kItemQdmDstResolutionW, 1200}, {kItemQdmLoadShare, 0}}, 1, 1200},
      {"1200 dpi on a short page, mode 3",
       {{kItemQdmDstResolutionW, 1200}, {kItemQdmLoadShare, 3}, {kItemQdmDstPaperLengthDot, 30708}}, 1, 1200},
      {"locked at 600 over a 1200 request",
       {{kItemQdmLock000InfoBitResolution, 1}, {kItemQdmLockDstResolutionBoth, 3}, {kItemQdmDstResolutionW, 1200},
        {kItemQdmLoadShare, 3}}, 1, 600},
      {"locked at 1200 over a 600 request",
       {{kItemQdmLock000InfoBitResolution, 1}, {kItemQdmLockDstResolutionBoth, 4}, {kItemQdmDstResolutionW, 600},
        {kItemQdmLoadShare, 3}}, 1, 1200},
      {"locked at 1200 over a 1200 request",
       {{kItemQdmLock000InfoBitResolution, 1}, {kItemQdmLockDstResolutionBoth, 4}, {kItemQdmDstResolutionW, 1200},
        {kItemQdmLoadShare, 3}}, 0, 1200},
  };
  for (const Case& c : cases) {
    Reset(115, kA4, 0);
    SetAll({{kItemQdmDstPaperWidthDot, 20000}, {kItemQdmDstPaperLengthDot, 31000}});
    for (auto& [item, value] : c.settings) Set(item, value);
    EXPECT_EQ(Eval(kItemResolutionOverCheck), c.value) << c.what;
    EXPECT_EQ(Get(kItemQdmDstResolutionW), c.resolutionAfter) << c.what;
    EXPECT_EQ(Get(kItemDmPrintQuality), c.resolutionAfter) << c.what;
  }
}

TEST_F(CondTest, SameSizeTrays) {
  struct Case {
    uint32_t machine;
    std::vector<std::pair<uint32_t, uint64_t>> trays;
    uint32_t item;
    int value;
  } cases[] = {
      {115, {{10175, kA4}}, 841, 1},  {115, {{10175, kA4}}, 842, 0},  {115, {{10176, kA4}}, 842, 1},
      {115, {{10177, kA4}}, 843, 1},  {115, {{10178, kA4}}, 844, 1},  {115, {{10178, kA4}}, 849, 1},
      {115, {{10200, kA4}}, 845, 1},  {115, {{10200, kA4}}, 850, 1},  {144, {{10179, kA4}}, 850, 1},
      {115, {{10180, kA4}}, 852, 1},  {115, {{10181, kA4}}, 853, 1},  {115, {{10202, kA4}, {10021, 1}}, 846, 1},
      {115, {{10202, kA4}}, 846, 0},  {115, {{10176, kA4}}, 840, 1},  {115, {{10176, kA4}, {10240, 1}}, 840, 0},
  };
  for (const Case& c : cases) {
    Reset(c.machine, kA4, 0);
    Set(10175, 0);
    for (auto& [item, value] : c.trays) Set(item, value);
    EXPECT_EQ(Eval(c.item), c.value) << c.machine << " item " << c.item;
  }
}

TEST_F(CondTest, SamePaperAsMainSource) {
  struct Case {
    uint32_t machine, insertItem, funcTray;
    std::vector<std::pair<uint32_t, uint64_t>> settings;
    int value;
  } cases[] = {
      // Covers from tray 2 holding A4 port, main source automatic.
      {115, 125, kTray2, {{10176, kA4}, {10175, kA4}}, 1},
      {115, 125, kTray2, {{10176, kA4}, {10175, kA4}, {10239, 1}, {10240, 1}}, 0},
      {138, 125, kTray2, {{10176, kA4}, {10175, kA4}, {10239, 1}}, 1},
      {138, 125, kTray2, {{10176, kA4}, {10177, kA4}}, 0},
      {138, 125, kTray2, {{10176, kA4}, {10144, 1}, {10175, kA4}}, 0},
      {115, 123, kTray3, {{10177, kA5}, {10178, kA5}}, 1},
      {115, 127, kTray4, {{10178, kB5}, {10175, kB5}}, 1},
      {115, 1023, kTray2, {{10176, kA4}, {10175, kA4}}, 1},
      {115, 408, kTray2, {{10176, kA4}, {10175, kA4}}, 1},
      // No tray behind the code: automatic, 0, unknown, manual without the option.
      {115, 125, kTrayAuto, {{10175, kA4}}, 0},
      {115, 125, 0, {{10175, 0}}, 0},
      {115, 125, 99, {{10175, kA4}}, 0},
      {115, 125, kTrayManual, {{10202, kA4}, {10175, kA4}}, 0},
  };
  const uint32_t items[] = {125, 123, 127, 1023, 408};
  const uint32_t condOf[] = {856, 857, 858, 859, 860};
  for (const Case& c : cases) {
    Reset(c.machine, kA4, 0);
    SetAll({{13, kTrayAuto}, {10175, 0}});
    Set(c.insertItem, c.funcTray);
    for (auto& [item, value] : c.settings) Set(item, value);
    for (size_t i = 0; i < std::size(items); ++i)
      if (items[i] == c.insertItem) {
        EXPECT_EQ(Eval(condOf[i]), c.value) << c.machine << " insert " << c.insertItem << " tray " << c.funcTray;
      }
  }
}

// 890 and 891 read the locked-default copy only while item 10418 is set.
TEST_F(CondTest, LockedDefaults) {
  Reset(115, kA4, 0);
  auto locked = std::make_unique<DriverDevmode>();
  DmWrite16(locked->bytes, kDmSizeAt, kDmPublicSize);
  DmSetAreaOffsets(locked->bytes);
  ctx.devmode = locked.get();
  SetAll({{79, 1}, {68, 0}});
  ctx.devmode = dm.get();
  SetAll({{79, 0}, {68, 1}, {10418, 1}});
  EXPECT_EQ(Eval(890), 0);  // no copy loaded
  ctx.lockDefaultDevmode = locked.get();
  EXPECT_EQ(Eval(890), 1);
  EXPECT_EQ(Eval(891), 0);  // the current value does not count
  Set(10418, 0);
  EXPECT_EQ(Eval(890), 0);
  ctx.lockDefaultDevmode = nullptr;
}

}  // namespace
