// Length conversions: each primitive's rounding, the display round trip, the
// limits of 32-bit arithmetic, and the context's display unit.
#include "core/model/units.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "context-fixture.h"

namespace {

constexpr uint32_t kU32Max = std::numeric_limits<uint32_t>::max();
constexpr int32_t kI32Max = std::numeric_limits<int32_t>::max();
constexpr int32_t kI32Min = std::numeric_limits<int32_t>::min();

TEST(UnitPrimitives, RoundDownAndZeroDivisors) {
  // The 64-bit fields hold signed and unsigned 32-bit results alike without changing their value.
  // Note the argument order: UnitMulDiv(10, 3, 7) is 10 * 7 / 3 = 23, while UnitMulDivSigned(-7,
  // 100, 3) is -7 * 100 / 3 = -233. A zero divisor gives 0 except in UnitMulDivSigned, which gives
  // -1.
  struct Case {
    const char* what;
    int64_t got;
    int64_t want;
  } cases[] = {
      {"ToTenthMm inch", UnitToTenthMm(1200, 1200), 254},
      {"ToTenthMm rounds down", UnitToTenthMm(14412, 1200), 3050},
      {"ToTenthMm half inch", UnitToTenthMm(1, 2), 127},
      {"ToTenthMm just under an inch", UnitToTenthMm(299, 300), 253},
      {"ToTenthMm b=0", UnitToTenthMm(1200, 0), 0},
      {"ToHundredthInch", UnitToHundredthInch(1211, 1200), 100},
      {"ToHundredthInch b=0", UnitToHundredthInch(1200, 0), 0},
      {"ToHundredthInch b<100 divides by nothing", UnitToHundredthInch(1200, 99), 0},
      {"FromTenthMm", UnitFromTenthMm(254, 1200), 1200},
      {"FromTenthMm rounds down", UnitFromTenthMm(1, 1200), 4},
      {"FromHundredthInch", UnitFromHundredthInch(85, 1200), 1020},
      {"FromHundredthInch signed", UnitFromHundredthInch(-85, 1200), -1020},
      {"MulDiv split rounding", UnitMulDiv(10, 3, 7), 23},
      {"MulDiv b=0", UnitMulDiv(10, 0, 7), 0},
      {"MulDiv c=0", UnitMulDiv(10, 3, 0), 0},
      {"ToTenthMmSigned", UnitToTenthMmSigned(-1200, 1200), -254},
      {"ToTenthMmSigned truncates to zero", UnitToTenthMmSigned(-5, 1200), -1},
      {"ToTenthMmSigned b=0", UnitToTenthMmSigned(-5, 0), 0},
      {"FromTenthMmSigned", UnitFromTenthMmSigned(-1, 1200), -4},
      {"FromTenthMmSigned whole", UnitFromTenthMmSigned(-508, 1200), -2400},
      {"MulDivSigned", UnitMulDivSigned(-7, 100, 3), -233},
      {"MulDivSigned c=0", UnitMulDivSigned(5, 100, 0), -1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(UnitPrimitives, SaturateInsteadOfWrapping) {
  EXPECT_EQ(UnitFromTenthMm(kU32Max, 1200), kU32Max);
  // The second argument is the divisor, so this asks for twice the 32-bit maximum and stops at the
  // maximum.
  EXPECT_EQ(UnitMulDiv(kU32Max, 1, 2), kU32Max);
  EXPECT_EQ(UnitMulDiv(kU32Max, 600, 1200), kU32Max);
  EXPECT_EQ(UnitToTenthMm(kU32Max, 1), kU32Max);
  EXPECT_EQ(UnitFromHundredthInch(kI32Max, 1200), kI32Max);
  EXPECT_EQ(UnitFromHundredthInch(kI32Min, 1200), kI32Min);
  EXPECT_EQ(UnitMulDivSigned(kI32Max, 100, 1), kI32Max);
  // The exact result is 2^31, one more than int32_t can hold, so it stops at the maximum.
  EXPECT_EQ(UnitMulDivSigned(kI32Min, -1, 1), kI32Max);
  EXPECT_EQ(UnitToTenthMmSigned(kI32Min, 1), kI32Min);
  EXPECT_EQ(UnitFromTenthMmSigned(kI32Max, kI32Max), kI32Max);
}

// Internal lengths are kept even: 2970 tenths of a millimetre at 1200 is 14031 rounded down, then
// 14030. Going back must undo that loss, so 8 has to display as 2 although 8 * 254 / 1200 is only
// 1.69.
TEST(UnitConversions, DisplayToInternalAndBack) {
  struct Case {
    uint8_t unit;
    uint32_t value;
    uint32_t resolution;
    uint32_t internal;
  } cases[] = {
      {kUnitTenthMm, 2, 1200, 8},  // 9 is odd
      {kUnitTenthMm, 3, 1200, 14},       {kUnitTenthMm, 210, 1200, 992},
      {kUnitTenthMm, 2970, 1200, 14030}, {kUnitTenthMm, 0, 1200, 0},
      {kUnitHundredthInch, 1, 1200, 12}, {kUnitHundredthInch, 85, 1200, 1020},
      {kUnitHundredthInch, 0, 1200, 0},  {kUnitTenthMm, 2100, 600, 4960},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UnitDisplayToInternal(c.unit, c.value, c.resolution), c.internal) << c.value;
    EXPECT_EQ(UnitInternalToDisplay(c.unit, c.internal, c.resolution), c.value) << c.value;
  }
  // Unit codes 0 and 4 are not known units and give 0, as does a resolution of 0.
  EXPECT_EQ(UnitDisplayToInternal(0, 100, 1200), 0u);
  EXPECT_EQ(UnitDisplayToInternal(4, 100, 1200), 0u);
  EXPECT_EQ(UnitInternalToDisplay(0, 100, 1200), 0u);
  EXPECT_EQ(UnitDisplayToInternal(kUnitTenthMm, 100, 0), 0u);
}

// Every typed value survives the round trip, in an even length that never
// displays larger than typed.
TEST(UnitConversions, RoundTripHoldsForEveryValue) {
  for (uint8_t unit : {kUnitTenthMm, kUnitHundredthInch}) {
    for (uint32_t v = 0; v <= 30000; ++v) {
      uint32_t n = UnitDisplayToInternal(unit, v, 1200);
      ASSERT_EQ(n % 2, 0u) << v;
      // The plain primitive rounds down and may show less than was typed, so it is held only to an
      // upper bound; UnitInternalToDisplay must return the typed value exactly.
      uint32_t shown = unit == kUnitTenthMm ? UnitToTenthMm(n, 1200) : UnitToHundredthInch(n, 1200);
      ASSERT_LE(shown, v) << v;
      ASSERT_EQ(UnitInternalToDisplay(unit, n, 1200), v) << int(unit) << " " << v;
    }
  }
}

// Near 2^32 the candidate would wrap to a small length; it stops at the largest
// even length, and the upward count in the other direction still ends.
TEST(UnitConversions, LimitsOf32Bits) {
  EXPECT_EQ(UnitDisplayToInternal(kUnitHundredthInch, 400000000, 1200), 0xFFFFFFFEu);
  EXPECT_EQ(UnitDisplayToInternal(kUnitTenthMm, kU32Max, 1200), 0xFFFFFFFEu);
  // 357913941 * 12 still fits in 32 bits; one more would give 4294967304, past 2^32.
  EXPECT_EQ(UnitDisplayToInternal(kUnitHundredthInch, 357913941, 1200), 4294967292u);  // last exact one
  // The way back rounds up: 4294967295 / 12 is 357913941.25, shown as 357913942.
  EXPECT_EQ(UnitInternalToDisplay(kUnitHundredthInch, kU32Max, 1200), 357913942u);
  EXPECT_EQ(UnitInternalToDisplay(kUnitTenthMm, kU32Max, 1200), 909101411u);
}

using UnitContext = ContextTest;

TEST_F(UnitContext, DisplayUnitFollowsItem171) {
  Set(171, 0);
  EXPECT_EQ(UnitIsMetric(&ctx), 1);
  // Item 0 stands for no item, so the third argument is converted instead.
  EXPECT_EQ(UnitGetItemInDisplay(&ctx, 0, -1200), -254);
  Set(171, 1);
  EXPECT_EQ(UnitIsMetric(&ctx), 0);
  EXPECT_EQ(UnitGetItemInDisplay(&ctx, 0, -1200), -100);
  // 1201 / 12 is 100.08 and goes up to 101, the smallest display value whose length reaches 1201.
  EXPECT_EQ(UnitGetItemInDisplay(&ctx, 0, 1201), 101);
  // The magnitude 2^31 has no positive int32_t form, so this input breaks any code that simply
  // negates it. 2^31 / 12 is 178956970.67, rounded up before the sign returns.
  EXPECT_EQ(UnitGetItemInDisplay(&ctx, 0, kI32Min), -178956971);
}

TEST_F(UnitContext, ItemValuesInDisplayUnit) {
  Set(171, 0);
  Set(41, 9920);
  EXPECT_EQ(UnitGetItemInDisplay(&ctx, 41, 0), 2100);  // the item's value replaces the argument
  // The converted length is both returned and stored in the item; with item 0, as below, the
  // returned value is what counts.
  EXPECT_EQ(UnitSetItemFromDisplay(&ctx, 41, 2970), 14030);
  EXPECT_EQ(Get(41), 14030u);
  EXPECT_EQ(UnitSetItemFromDisplay(&ctx, 0, -3), -14);
  Set(171, 1);
  // A length past the signed range stops at the largest even one, sign kept.
  EXPECT_EQ(UnitSetItemFromDisplay(&ctx, 0, 300000000), 0x7FFFFFFE);
  EXPECT_EQ(UnitSetItemFromDisplay(&ctx, 0, -300000000), -0x7FFFFFFE);
}

// A minimum rounds up and a maximum down, so that a displayed limit never converts to a length
// outside the real one. In inches, 100.0 mm is 393.7 hundredths and becomes 394, while 600.0 mm is
// 2362.2 and becomes 2362.
TEST_F(UnitContext, FreeSizeLimitsRoundInward) {
  struct Case {
    uint32_t unit;
    uint16_t item;
    int32_t min, max;
  } cases[] = {
      {0, 936, 1000, 3050},  // 3051 would convert back to 14414, above 14412
      {0, 937, 1397, 6000},
      {1, 936, 394, 1201},
      {1, 937, 550, 2362},
  };
  for (const Case& c : cases) {
    Set(171, c.unit);
    // No expected limit is -1, so an output that was not written shows up as a failure.
    int32_t mn = -1, mx = -1;
    ASSERT_EQ(UnitGetFreeSizeLimits(&ctx, c.item, &mn, &mx), 1);
    EXPECT_EQ(mn, c.min) << c.item;
    EXPECT_EQ(mx, c.max) << c.item;
  }
  // Either output pointer may be null, and so may both; the return value still tells whether the
  // item has limits.
  int32_t mx = -1;
  EXPECT_EQ(UnitGetFreeSizeLimits(&ctx, 936, nullptr, &mx), 1);
  EXPECT_EQ(UnitGetFreeSizeLimits(&ctx, 936, nullptr, nullptr), 1);
  // An item without limits returns 0 and must leave the caller's variable as it was.
  int32_t untouched = 77;
  EXPECT_EQ(UnitGetFreeSizeLimits(&ctx, 935, &untouched, nullptr), 0);
  EXPECT_EQ(untouched, 77);
  EXPECT_EQ(UnitGetFreeSizeLimits(nullptr, 936, &untouched, nullptr), 0);
}

}  // namespace
