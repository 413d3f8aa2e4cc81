// Whole-degree angle arithmetic for text output: sine and cosine in 1/16384
// units and the angle of a vector, from tables, with no floating-point
// trigonometry.
#pragma once

#include <cstdint>

// Entry i: 16384 x sin(i degrees), rounded (entry 21 is 5871), i = 0 ... 90.
extern const int32_t SineTable[91];
// Entry i: 32767 x tan(i / 10 degrees), rounded, i = 0 ... 449.
extern const int16_t TangentTable[450];

// MathSinQ14, MathCosQ14: sine and cosine of n whole degrees x 16384. A
// negative n is taken modulo 360.
int32_t MathSinQ14(int32_t n);
int32_t MathCosQ14(int32_t n);
// MathAngleOf: the angle of the vector (x, y) in whole degrees, -180 ... 180;
// 0 for the zero vector.
int16_t MathAngleOf(int16_t x, int16_t y);
// MathTanSearch: the TangentTable index, between lo and hi, of the largest
// tangent below v (a binary search in quarters).
int16_t MathTanSearch(int16_t lo, int16_t hi, int16_t v);
// MathMulTrunc: f x n in single precision, truncated toward zero (saturated
// to the 32-bit range).
int32_t MathMulTrunc(float f, int32_t n);
// MathDivFloat: a / b in single precision; a zero denominator counts as 1.
float MathDivFloat(int32_t a, int32_t b);
