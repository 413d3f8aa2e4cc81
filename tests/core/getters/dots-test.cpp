// Resolution limit and dot limits. The paper-geometry steps are placeholders
// that leave the dot items alone, so the sizes are set directly here.
#include "core/model/dots.h"
#include "getters-fixture.h"

namespace {

using DotsTest = GetterTest;

TEST_F(DotsTest, ScaledSourceLimit) {
  // Items: 41/40 input width/length in dots, 55 scaling on, 87 scale type,
  // 89/90 scale H/V, 56 N-up on, 91 N-up kind, 92 N-up type.
  struct Case {
    const char* what;
    std::vector<std::pair<uint32_t, uint64_t>> settings;
    int within;
  } cases[] = {
      {"unscaled", {{41, 21000}, {40, 25000}}, 1},
      {"zoom 150%", {{41, 21000}, {40, 25000}, {55, 1}, {87, 1}, {89, 150}, {90, 50}}, 0},
      {"fit to paper", {{41, 21000}, {40, 25000}, {55, 1}, {87, 2}, {89, 150}}, 1},
      {"independent uses V for length", {{41, 20000}, {40, 25000}, {55, 1}, {87, 3}, {89, 150}, {90, 100}}, 1},
      {"poster 2 doubles the width", {{41, 20000}, {40, 25000}, {56, 1}, {91, 9}, {92, 0x8001}}, 0},
      {"poster 2 doubles the length on a tie", {{41, 15000}, {40, 15000}, {56, 1}, {91, 9}, {92, 0x8001}}, 1},
      {"poster 3 times both", {{41, 10000}, {40, 10000}, {56, 1}, {91, 9}, {92, 0x8003}}, 1},
      {"not a poster kind", {{41, 20000}, {40, 25000}, {56, 1}, {91, 8}, {92, 0x8002}}, 1},
      // 200000 x 32767 wraps a 32-bit product to a negative "within" size.
      {"no wrap", {{41, 200000}, {40, 100}, {56, 1}, {91, 9}, {92, 0xFFFF}}, 0},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    for (auto& [item, value] : c.settings) Set(item, value);
    EXPECT_EQ(RuleIsScaledSrcPaperInDotLimit(&ctx), c.within) << c.what;
  }
}

TEST_F(DotsTest, OutputAndWideLimits) {
  SetAll({{48, 30708}, {47, 30709}, {41, 32124}, {40, 1}});
  EXPECT_EQ(RuleIsDstPaperInDotLimit(&ctx), 0);
  EXPECT_EQ(RuleIsDstPaperInWideDotLimit(&ctx), 1);
  EXPECT_EQ(RuleIsSrcPaperInWideDotLimit(&ctx), 1);
  Set(40, 32125);
  EXPECT_EQ(RuleIsSrcPaperInWideDotLimit(&ctx), 0);
}

TEST_F(DotsTest, ResolutionLimitByQualityAndMode) {
  // 14 print quality, 227 processing mode, 46 output paper, 47/48 and 40/41 dots.
  struct Case {
    const char* what;
    std::vector<std::pair<uint32_t, uint64_t>> settings;
    uint16_t limit;
  } cases[] = {
      {"1200 dpi, mode 3, long page", {{14, 1200}, {227, 3}, {46, 9}, {48, 20000}, {47, 31000}}, 600},
      {"600 dpi", {{14, 600}, {227, 3}, {46, 9}, {48, 20000}, {47, 31000}}, 0},
      {"mode 3 checks the scaled input", {{14, 1200}, {227, 3}, {48, 20000}, {47, 20000}, {41, 31000}}, 600},
      {"mode 0 uses the wide limit", {{14, 1200}, {227, 0}, {46, 9}, {48, 20000}, {47, 31000}}, 0},
      {"mode 0, same as input", {{14, 1200}, {227, 0}, {46, 1024}, {47, 1}, {40, 33000}}, 600},
      {"mode 16 is another mode", {{14, 1200}, {227, 16}, {46, 9}, {48, 20000}, {47, 31000}}, 600},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    for (auto& [item, value] : c.settings) Set(item, value);
    EXPECT_EQ(RuleGetResolutionLimit(&ctx, 0), c.limit) << c.what;
    EXPECT_EQ(RuleGetResolutionLimitStrict(&ctx, 0), c.limit) << c.what;
  }
}

TEST_F(DotsTest, LockedResolution) {
  // 10425 lock bit, 10434 locked code (4 = 1200 dpi, 2 = 600 dpi); too large a page.
  struct Case {
    uint32_t path;
    uint64_t code, previous;
    uint16_t lenient, strict;
    uint64_t after;
  } cases[] = {
      {0, 4, 1200, 600, 600, 1200}, {0, 4, 600, 0, 0, 1200}, {0, 4, 300, 600, 0, 1200},
      {1, 4, 1200, 600, 600, 1200},
      // No row for the code: no lock, the value stays (item 14 at 300 is within).
      {0, 0, 300, 0, 0, 300}, {0, 7, 1200, 600, 600, 1200},
  };
  for (const Case& c : cases) {
    for (bool strict : {false, true}) {
      TearDown();
      SetUp();
      uint32_t item = c.path == 1 ? 38 : 14;
      SetAll({{10425, 1}, {10434, c.code}, {item, c.previous}, {14, c.path == 1 ? 1200 : c.previous},
              {227, 3}, {46, 9}, {48, 20000}, {47, 31000}});
      uint16_t got = strict ? RuleGetResolutionLimitStrict(&ctx, c.path) : RuleGetResolutionLimit(&ctx, c.path);
      EXPECT_EQ(got, strict ? c.strict : c.lenient)
          << "path " << c.path << " code " << c.code << " previous " << c.previous << " strict " << strict;
      EXPECT_EQ(Get(item), c.after);
    }
  }
}

}  // namespace
