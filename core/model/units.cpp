// Length conversions between 1/1200 inch and the display units.
//
// The formulas split a * m / d into (a / d) * m + (a mod d) * m / d, which is
// what fixes their rounding; each is kept in that form. Products are taken in 64
// bits and saturated, so a 32-bit wrap can never shrink a length.
#include "core/model/units.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "core/model/item.h"
#include "tables/item-ids.h"

namespace {

constexpr uint32_t kU32Max = std::numeric_limits<uint32_t>::max();

uint32_t SatU32(uint64_t v) { return v > kU32Max ? kU32Max : static_cast<uint32_t>(v); }

int32_t SatI32(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// |v| without the overflow of -INT32_MIN.
uint32_t Magnitude(int32_t v) {
  return v < 0 ? static_cast<uint32_t>(-(static_cast<int64_t>(v))) : static_cast<uint32_t>(v);
}

// Applies a sign to a magnitude, saturating at the int32 range.
int32_t Signed(bool negative, uint32_t magnitude) {
  int64_t m = magnitude;
  return SatI32(negative ? -m : m);
}

// A display value converted back into 1/1200 inch, as the rounding loops use it.
uint64_t DisplayBack(uint8_t unit, uint32_t display) {
  if (unit & kUnitTenthMm) return UnitFromTenthMm(display, kInternalPerInch);
  return static_cast<uint64_t>(display) * 12;
}

uint32_t InternalToDisplayUnit(uint8_t unit, uint32_t n) {
  return (unit & kUnitTenthMm) ? UnitToTenthMm(n, kInternalPerInch)
                               : UnitToHundredthInch(n, kInternalPerInch);
}

}  // namespace

// UnitToTenthMm - 1/b inch to 0.1 mm, rounded down.
uint32_t UnitToTenthMm(uint32_t a, uint32_t b) {
  if (b == 0) return 0;
  return SatU32(static_cast<uint64_t>(a / b) * 254 + static_cast<uint64_t>(a % b) * 254 / b);
}

// UnitToHundredthInch - 1/b inch to 0.01 inch, rounded down. A b below 100 would
// divide by zero; it answers 0 like b = 0.
uint32_t UnitToHundredthInch(uint32_t a, uint32_t b) {
  uint32_t per = b / 100;
  return per == 0 ? 0 : a / per;
}

// UnitFromTenthMm - 0.1 mm to 1/b inch, rounded down.
uint32_t UnitFromTenthMm(uint32_t a, uint32_t b) {
  return SatU32(static_cast<uint64_t>(b) * (a / 254) + static_cast<uint64_t>(b) * (a % 254) / 254);
}

// UnitFromHundredthInch - 0.01 inch to 1/b inch.
int32_t UnitFromHundredthInch(int32_t a, int32_t b) { return SatI32(static_cast<int64_t>(a) * (b / 100)); }

// UnitMulDiv - a * c / b, rounded down.
uint32_t UnitMulDiv(uint32_t a, uint32_t b, uint32_t c) {
  if (b == 0 || c == 0) return 0;
  return SatU32(static_cast<uint64_t>(c) * (a / b) + static_cast<uint64_t>(c) * (a % b) / b);
}

// UnitToTenthMmSigned - as UnitToTenthMm, truncating toward zero.
int32_t UnitToTenthMmSigned(int32_t a, int32_t b) {
  if (b == 0) return 0;
  int64_t q = static_cast<int64_t>(a) / b;
  int64_t r = static_cast<int64_t>(a) % b;
  return SatI32(q * 254 + r * 254 / b);
}

// UnitFromTenthMmSigned - as UnitFromTenthMm, truncating toward zero.
int32_t UnitFromTenthMmSigned(int32_t a, int32_t b) {
  int64_t q = static_cast<int64_t>(a) / 254;
  int64_t r = static_cast<int64_t>(a) % 254;
  return SatI32(static_cast<int64_t>(b) * q + static_cast<int64_t>(b) * r / 254);
}

// UnitMulDivSigned - a * b / c, truncating toward zero; -1 when c is 0.
int32_t UnitMulDivSigned(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  return SatI32(static_cast<int64_t>(a) * b / c);
}

// UnitDisplayToInternal - the largest even length that does not display larger
// than the value, in 1/resolution inch.
uint32_t UnitDisplayToInternal(uint8_t unit, uint32_t value, uint32_t resolution) {
  if (!(unit & (kUnitTenthMm | kUnitHundredthInch))) return 0;
  uint32_t n = (unit & kUnitTenthMm) ? UnitFromTenthMm(value, kInternalPerInch)
                                     : SatU32(static_cast<uint64_t>(value) * 12);
  while (n > 0 && ((n & 1) != 0 || InternalToDisplayUnit(unit, n) > value)) --n;
  return UnitMulDiv(n, kInternalPerInch, resolution);
}

// UnitInternalToDisplay - counts up from the rounded-down display value to the
// first one whose back-conversion reaches the length.
uint32_t UnitInternalToDisplay(uint8_t unit, uint32_t value, uint32_t resolution) {
  if (!(unit & (kUnitTenthMm | kUnitHundredthInch))) return 0;
  uint32_t c = UnitMulDiv(value, resolution, kInternalPerInch);
  uint32_t i = InternalToDisplayUnit(unit, c);
  while (i != kU32Max && DisplayBack(unit, i) < c) ++i;
  return i;
}

// ---- Conversions in the context's display unit ----

int UnitIsMetric(DriverContext* ctx) { return static_cast<uint32_t>(ItemGetValue(ctx, kItemQdmDspUnit)) == 0 ? 1 : 0; }

uint8_t UnitOfContext(DriverContext* ctx) { return UnitIsMetric(ctx) ? kUnitTenthMm : kUnitHundredthInch; }

// UnitGetItemInDisplay - the sign is kept apart so both units round the
// magnitude alike.
int32_t UnitGetItemInDisplay(DriverContext* ctx, uint16_t item, int32_t value) {
  if (item != 0) value = static_cast<int32_t>(ItemGetOptionId(ctx, item));
  uint32_t display = UnitInternalToDisplay(UnitOfContext(ctx), Magnitude(value), kInternalPerInch);
  return Signed(value < 0, display);
}

// UnitSetItemFromDisplay - a length past the int32 range stops at the largest
// even length, so it keeps its sign and stays even.
int32_t UnitSetItemFromDisplay(DriverContext* ctx, uint16_t item, int32_t value) {
  uint32_t n = UnitDisplayToInternal(UnitOfContext(ctx), Magnitude(value), kInternalPerInch);
  n = std::min<uint32_t>(n, 0x7FFFFFFE);
  int32_t result = Signed(value < 0, n);
  if (item != 0) ItemSetOptionId(ctx, item, static_cast<uint32_t>(result));
  return result;
}

// UnitRoundLimitsInward - a shown maximum that would convert back above the
// internal maximum is lowered by one, a shown minimum below the internal
// minimum raised by one.
void UnitRoundLimitsInward(DriverContext* ctx, int32_t internalMin, int32_t internalMax, int32_t* min,
                           int32_t* max) {
  if (max) {
    int32_t d = UnitGetItemInDisplay(ctx, 0, internalMax);
    if (UnitSetItemFromDisplay(ctx, 0, d) > internalMax) --d;
    *max = d;
  }
  if (min) {
    int32_t d = UnitGetItemInDisplay(ctx, 0, internalMin);
    if (UnitSetItemFromDisplay(ctx, 0, d) < internalMin) ++d;
    *min = d;
  }
}

// UnitGetFreeSizeLimits - the custom-size limits of the driver constants.
int UnitGetFreeSizeLimits(DriverContext* ctx, uint16_t item, int32_t* min, int32_t* max) {
  if (!ctx || !ctx->constants) return 0;
  const DriverConstants& k = *ctx->constants;
  if (item == 936) {
    UnitRoundLimitsInward(ctx, k.customWidthMin, k.customWidthMax, min, max);
    return 1;
  }
  if (item == 937) {
    UnitRoundLimitsInward(ctx, k.customLengthMin, k.customLengthMax, min, max);
    return 1;
  }
  return 0;
}
