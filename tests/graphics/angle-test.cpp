// Angle arithmetic: sine and cosine by quadrant, the angle of a vector in each
// quadrant and on the axes, the tangent search, and the float helpers.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "graphics/draw/angle.h"
#include "platform/base.h"

namespace voxt::test {
namespace {

// Sines are scaled by 16384, one entry a degree, and tangents by 32767, one entry each tenth of a
// degree: entry 300 is tan 30 = 0.57735 x 32767 = 18918.
TEST(Angle, TablesHoldTheRoundedValues) {
  EXPECT_EQ(SineTable[0], 0);
  EXPECT_EQ(SineTable[21], 5871);  // 5871.50 kept one below
  EXPECT_EQ(SineTable[30], 8192);
  EXPECT_EQ(SineTable[45], 11585);
  EXPECT_EQ(SineTable[60], 14189);
  EXPECT_EQ(SineTable[90], 16384);
  const struct {
    int i, v;
  } tangents[] = {{0, 0}, {1, 57}, {2, 114}, {3, 172}, {100, 5778}, {225, 13573}, {300, 18918}, {449, 32653},
                  // entries within 0.01 of a half
                  {17, 973}, {113, 6547}, {141, 8231}, {209, 12513}, {372, 24872}};
  for (const auto& t : tangents) EXPECT_EQ(TangentTable[t.i], t.v) << t.i;
  // The tangent search looks for the last entry below a value, which needs strictly rising entries
  // without repeats.
  for (int i = 1; i < 450; ++i) ASSERT_GT(TangentTable[i], TangentTable[i - 1]) << i;
}

TEST(Angle, SineAndCosineByQuadrant) {
  const struct {
    int n, sin, cos;
  } cases[] = {
      {0, 0, 16384},       {21, 5871, 15296},     {30, 8192, 14189},     {90, 16384, 0},
      {120, 14189, -8192}, {180, 0, -16384},      {210, -8192, -14189},  {270, -16384, 0},
      {300, -14189, 8192}, {359, -286, 16382},    {360, 0, 16384},       {450, 16384, 0},
      {-30, -8192, 14189}, {-90, -16384, 0},      {-360, 0, 16384},      {INT_MIN, -12911, -10087},
  };
  // Angles past the first quadrant fold back with a sign: 120 has the sine of 60 and its negated
  // cosine. INT_MIN has no positive counterpart in an int; it leaves -128 after whole turns, so
  // the sine is -sin 52 = -12911.
  for (const auto& c : cases) {
    EXPECT_EQ(MathSinQ14(c.n), c.sin) << c.n;
    EXPECT_EQ(MathCosQ14(c.n), c.cos) << c.n;
  }
}

TEST(Angle, AngleOfAVector) {
  const struct {
    int16_t x, y, angle;
  } cases[] = {
      {1, 1, 45},       {-1, 1, 135},    {-1, -1, -135},  {1, -1, -45},     {10, -1, -6},
      {-5, 0, 180},     {5, 0, 0},       {0, 0, 0},       {0, -3, -90},     {0, 3, 90},
      {100, 173, 60},   {173, 100, 30},  {-173, 100, 150}, {-100, -173, -120}, {1000, 1, 0},
      {1, 1000, 90},    {-1000, -1, -180}, {32767, 32767, 45}, {-32768, 1, 180}, {-32768, -32768, -135},
      {-32768, 32767, 135}, {3, -32768, -90},
  };
  // Results are whole degrees to the nearest, so (10, -1) at -5.7 gives -6. On the negative x axis
  // the sign of y decides between 180 and -180, and the zero vector gives 0.
  for (const auto& c : cases) EXPECT_EQ(MathAngleOf(c.x, c.y), c.angle) << c.x << "," << c.y;
}

TEST(Angle, TangentSearchStaysInTheTable) {
  EXPECT_EQ(MathTanSearch(0, 450, 0), 0);
  EXPECT_EQ(MathTanSearch(0, 450, 5778), 99);  // the last tangent below the value
  // Entry 100 is 5778 itself, so an equal value stops at 99 and 5779 reaches 100.
  EXPECT_EQ(MathTanSearch(0, 450, 5779), 100);
  EXPECT_EQ(MathTanSearch(0, 450, 32767), 449);
  // No entry lies below a negative value, and the result stays at the lower bound.
  EXPECT_EQ(MathTanSearch(0, 450, -5), 0);
  // Bounds outside the table, or reversed, read only the table.
  EXPECT_EQ(MathTanSearch(-32768, 32767, 32767), 449);
  EXPECT_EQ(MathTanSearch(450, 0, 5779), 100);
}

TEST(Angle, FloatHelpers) {
  // 7.5 is cut toward zero in both signs. Products beyond an int stop at its limits, and a NaN
  // becomes 0.
  EXPECT_EQ(MathMulTrunc(2.5f, 3), 7);
  EXPECT_EQ(MathMulTrunc(-2.5f, 3), -7);
  EXPECT_EQ(MathMulTrunc(1e10f, 10), INT_MAX);
  EXPECT_EQ(MathMulTrunc(-1e10f, 10), INT_MIN);
  EXPECT_EQ(MathMulTrunc(std::nanf(""), 10), 0);
  EXPECT_FLOAT_EQ(MathDivFloat(1, 3), 1.0f / 3);
  EXPECT_FLOAT_EQ(MathDivFloat(-7, 2), -3.5f);
  EXPECT_FLOAT_EQ(MathDivFloat(5, 0), 5.0f);  // a zero denominator counts as 1
}

TEST(Angle, MulDivRoundsHalfAwayFromZero) {
  const struct {
    int a, b, c, r;
  } cases[] = {{7, 1, 2, 4},  {-7, 1, 2, -4}, {7, -1, 2, -4},         {-7, -1, -2, -4}, {5, 3, 0, -1},
               {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, {INT_MAX, 2, 1, -1}, {3276, 32767, 32760, 3277}};
  // The product needs 64 bits: INT_MAX squared over INT_MAX still comes back exact. A zero divisor
  // and a quotient that does not fit both give -1.
  for (const auto& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.r) << c.a << "*" << c.b << "/" << c.c;
}

}  // namespace
}  // namespace voxt::test
