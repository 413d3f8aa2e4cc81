// Tray matching, finisher paper lists and the forced feed direction.
#include "core/model/feed.h"
#include "core/model/getters.h"
#include "getters-fixture.h"

namespace {

using FeedTest = GetterTest;
constexpr uint32_t kA4 = 9, kA3 = 8, kA5 = 11, kHLT = 6;

// Tray 1 (10175 paper, 10143 orientation, 10239 lock) holds A4 at orientation 0 and is locked.
// Tray 2 holds A4 at orientation 1 and is open, so the orientation asked for shows which tray was
// considered.
TEST_F(FeedTest, AutomaticSourceSkipsLockedTrays) {
  SetAll({{13, kTrayAuto}, {10175, kA4}, {10143, 0}, {10239, 1}, {10176, kA4}, {10144, 1}});
  EXPECT_EQ(TrayHoldsPaper(&ctx, kTrayAuto, kA4, 0), 0);
  EXPECT_EQ(TrayHoldsPaper(&ctx, kTrayAuto, kA4, 1), 1);
  // Each unlocked tray with the paper adds the bit 1 << orientation: tray 2 alone gives 2, and
  // unlocking tray 1 adds 1 to make 3.
  EXPECT_EQ(TrayGetFeedMask(&ctx, kA4), 2u);
  Set(10239, 0);
  EXPECT_EQ(TrayGetFeedMask(&ctx, kA4), 3u);
  EXPECT_EQ(TrayHasPaper(&ctx, kTrayAuto, kA3), 0);
}

TEST_F(FeedTest, TrayMatchingByCode) {
  struct Case {
    uint32_t machine;
    std::vector<std::pair<uint32_t, uint64_t>> settings;
    uint32_t tray, paper, orient;
    // holds needs paper and orientation to match, has only the paper, so the second row expects 0
    // and 1 for the same tray.
    int holds, has;
  } cases[] = {
      {115, {{10176, kA4}, {10144, 1}}, kTray2, kA4, 1, 1, 1},
      {115, {{10176, kA4}, {10144, 1}}, kTray2, kA4, 0, 0, 1},
      {115, {{10176, kA4}}, kTray2, kA3, 0, 0, 0},
      // Free size 3 against a tray holding free size 5: the custom rule of 162 and 165 only.
      {165, {{10175, 388}}, kTray1, 386, 0, 1, 1},
      {162, {{10175, 388}}, kTray1, 256, 0, 1, 1},
      {115, {{10175, 388}}, kTray1, 386, 0, 0, 0},
      {165, {{10175, kA4}}, kTray1, 386, 0, 0, 0},
      // Tray 5 reads the large-capacity tray except on 144 and 150.
      {115, {{10200, kA4}}, kTray5, kA4, 0, 1, 1},
      {144, {{10200, kA4}}, kTray5, kA4, 0, 0, 0},
      {144, {{10179, kA4}}, kTray5, kA4, 0, 1, 1},
      // Code 4: built-in manual tray, then the manual or multi-purpose option.
      {143, {{10202, kA4}}, kTrayManual, kA4, 0, 1, 1},
      {115, {{10202, kA4}}, kTrayManual, kA4, 0, 0, 0},
      {115, {{10202, kA4}, {10021, 1}}, kTrayManual, kA4, 0, 1, 1},
      {115, {{10203, kA4}, {10022, 1}}, kTrayManual, kA4, 0, 1, 1},
      {165, {{10202, 449}}, kTrayManual, 386, 1, 1, 1},
      // A code of -1 never matches a tray holding 0xFFFF.
      {115, {{10175, 0xFFFF}}, kTray1, 0xFFFFFFFF, 0, 0, 0},
      {115, {}, 99, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    // Machine has to follow SetUp, which copies kDriverConstants over the test's constants and
    // would undo the number. The restart keeps one row's trays and options, such as 10021, from
    // satisfying the next.
    Machine(c.machine);
    for (auto& [item, value] : c.settings) Set(item, value);
    EXPECT_EQ(TrayHoldsPaper(&ctx, c.tray, c.paper, c.orient), c.holds) << c.machine << " tray " << c.tray;
    EXPECT_EQ(TrayHasPaper(&ctx, c.tray, c.paper), c.has) << c.machine << " tray " << c.tray;
  }
}

TEST_F(FeedTest, PaperAndOrientOfTray) {
  SetAll({{10204, 13}, {10172, 1}, {10203, kA5}, {10022, 1}});
  int16_t paper = -1;
  int32_t orient = -1;
  EXPECT_EQ(TrayGetPaperAndOrient(&ctx, kTrayCover, &paper, &orient), 1);
  EXPECT_EQ(paper, 13);
  EXPECT_EQ(orient, 1);
  EXPECT_EQ(TrayGetPaperAndOrient(&ctx, kTrayManual, &paper, &orient), 1);
  EXPECT_EQ(paper, static_cast<int16_t>(kA5));
  // The calls above filled both outputs, so they go back to -1 to show that a refused call leaves
  // them untouched. The automatic source names no single tray.
  paper = -1, orient = -1;
  EXPECT_EQ(TrayGetPaperAndOrient(&ctx, kTrayAuto, &paper, &orient), 0);
  EXPECT_EQ(paper, -1);
  EXPECT_EQ(orient, -1);
}

TEST_F(FeedTest, SameSourceCountsAutomaticAsTray1WithoutAutoSelect) {
  SetAll({{13, kTrayAuto}, {10175, kA4}, {10239, 1}});
  // On 138 the automatic source stands for tray 1 in SourceTrayHoldsSamePaper, while
  // SourceTrayHoldsPaper still skips the locked tray. On 115 the first function treats the source
  // as automatic too, and its answer drops to 0.
  Machine(138);
  EXPECT_EQ(SourceTrayHoldsSamePaper(&ctx, kA4, 0), 1);  // tray 1, lock or not
  EXPECT_EQ(SourceTrayHoldsPaper(&ctx, kA4, 0), 0);
  Machine(115);
  EXPECT_EQ(SourceTrayHoldsSamePaper(&ctx, kA4, 0), 0);
}

TEST_F(FeedTest, PaperClassesAndLists) {
  EXPECT_EQ(PaperIsCustomClass(&ctx, 449), 1);
  EXPECT_EQ(PaperIsCustomClass(&ctx, 394), 0);
  // 256 is outside this class although machine 162 matches it to a tray holding 388 in
  // TrayMatchingByCode, so tray matching accepts more than the class test does.
  EXPECT_EQ(PaperIsFreeSizeClass(&ctx, 256), 0);
  EXPECT_EQ(PaperIsFreeSizeClass(&ctx, 393), 1);
  EXPECT_EQ(PaperIsLargeNoLandFeed(&ctx, kPaperA3Wide), 1);
  EXPECT_EQ(PaperIsLargeNoLandFeed(&ctx, kA4), 0);
  struct Case {
    uint32_t machine;
    int family;
    uint32_t paper;
    int base, extended;
  } cases[] = {
      {115, kFamFin50, kA5, 0, 1},         {115, kFamFin50, kHLT, 0, 0},  // HLT only when installed
      {162, kFamFin50, kPaperA3Wide, 1, 1}, {115, kFamFin50, kPaperA3Wide, 0, 0},
      {162, kFamFin50, 386, 0, 1},         {115, kFamFin100, 386, 0, 0},  {165, kFamFin100, 386, 0, 1},
      {162, kFamFin100Ex, kPaperA3Wide, 0, 1}, {146, kFamType14, kPaper8K, 0, 0},
      {115, kFamType14, kPaper8K, 1, 1},   {146, kFamType15, kPaperA3Wide, 1, 1},
      {115, kFamFinBF, kPaperB5, 0, 0},    {115, kFamFinMF, kHLT, 0, 1},  {115, kFamFin1000, kA5, 0, 0},
  };
  // This loop sets no items, so changing the machine is enough and the fixture is not restarted.
  // The last argument of FinIsPaperInList widens the list: A5 on Fin50 goes from 0 to 1, and a
  // base hit stays a hit.
  for (const Case& c : cases) {
    Machine(c.machine);
    EXPECT_EQ(FinIsPaperInList(&ctx, c.family, c.paper, 0), c.base) << FinFamilyName(c.family) << " " << c.paper;
    EXPECT_EQ(FinIsPaperInList(&ctx, c.family, c.paper, 1), c.extended)
        << FinFamilyName(c.family) << " " << c.paper << " extended";
  }
  // The last row leaves the machine at 115, where HLT was refused above, so only this item
  // accounts for the change.
  Set(10083, 1);  // Fin50 installed: HLT joins its extended list
  EXPECT_EQ(FinIsPaperInList(&ctx, kFamFin50, kHLT, 1), 1);
  EXPECT_EQ(FinIsPaperInEdgeList(&ctx, kFamFin50, kA4), 1);
  EXPECT_EQ(FinIsPaperInEdgeList(&ctx, kFamFin50, kA3), 0);
  EXPECT_EQ(FinIsPaperInEdgeList(&ctx, kFamFinDom, kPaper8K), 1);
  EXPECT_EQ(FinIsPaperInEdgeList(&ctx, kFamFin1000, kA4), 0);
}

TEST_F(FeedTest, ForcedFeed) {
  // Items: 7 orientation, 46 output paper, 62/63 punch/staple on, 120 punch
  // position, 121 staple position.
  struct Case {
    const char* what;
    std::vector<std::pair<uint32_t, uint64_t>> settings;
    // 1 makes RuleIsForceFeedPort true and 2 RuleIsForceFeedLand; 0 and 3 force neither. Punch
    // position 17 gives 1 in portrait and 2 in landscape, while 18 in portrait gives 2, so
    // position and orientation decide together.
    uint16_t feed;
  } cases[] = {
      {"no finisher", {{46, kA4}}, 0},
      {"Fin50, nothing on", {{10083, 1}, {46, kA4}}, 3},
      {"Fin50, T3 punch, landscape", {{10083, 1}, {46, kA4}, {7, 2}, {62, 1}, {120, 17}}, 2},
      {"Fin50, T3 punch, portrait", {{10083, 1}, {46, kA4}, {7, 1}, {62, 1}, {120, 17}}, 1},
      {"Fin50, side punch, portrait", {{10083, 1}, {46, kA4}, {7, 1}, {62, 1}, {120, 18}}, 2},
      {"Fin50, no-punch variant", {{10093, 1}, {46, kA4}, {7, 1}, {62, 1}, {120, 17}}, 3},
      {"Fin50, 2T staple, portrait", {{10083, 1}, {46, kA4}, {7, 1}, {63, 1}, {121, 65}}, 1},
      {"Fin50, 2M staple", {{10083, 1}, {46, kA4}, {7, 1}, {63, 1}, {121, 68}}, 0},
      {"Fin50, paper not listed", {{10083, 1}, {46, 70}}, 0},
      {"FIN1, 68 staple", {{10082, 1}, {46, kA4}, {7, 1}, {63, 1}, {121, 68}}, 1},
      // Fin100Ex (10092 on machine 115): the NE position passes on to the staple step.
      {"Fin100Ex, T4_NE punch", {{10092, 1}, {46, kA4}, {7, 1}, {62, 1}, {120, 49}, {63, 1}, {121, 66}}, 2},
      {"Fin100, position 66", {{10084, 1}, {46, kA4}, {7, 2}, {62, 1}, {120, 66}}, 1},
      {"Fin1000, 34 staple, portrait", {{10049, 1}, {46, kA4}, {7, 1}, {63, 1}, {121, 34}}, 2},
      {"FinBF, 33 staple", {{10059, 1}, {46, kA4}, {7, 1}, {63, 1}, {121, 33}}, 3},
      {"Type14, 49 staple, landscape", {{10060, 1}, {46, kA4}, {7, 2}, {63, 1}, {121, 49}}, 2},
      {"Fin2000 before Fin50", {{10058, 1}, {10083, 1}, {46, kA5}, {7, 1}, {63, 1}, {121, 34}}, 2},
      {"FinMF counts as FinDom", {{10098, 1}, {46, kA4}, {7, 1}, {63, 1}, {121, 33}}, 1},
  };
  for (const Case& c : cases) {
    // Finishers must not carry over between rows, because family order decides when two are on, as
    // the row with 10058 and 10083 shows.
    TearDown();
    SetUp();
    for (auto& [item, value] : c.settings) Set(item, value);
    // No row calls Machine, so all run on the number in kDriverConstants. The item numbers depend
    // on it: on 165, 10098 would belong to Fin100Ex.
    EXPECT_EQ(RuleGetForcedFeed(&ctx), c.feed) << c.what;
    EXPECT_EQ(RuleIsForceFeedPort(&ctx), c.feed == 1) << c.what;
    EXPECT_EQ(RuleIsForceFeedLand(&ctx), c.feed == 2) << c.what;
  }
}

}  // namespace
