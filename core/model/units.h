// Lengths: the internal unit is 1/1200 inch; the user sees 0.1 mm (254 per
// inch) or 0.01 inch (100 per inch), chosen by item 171 (0 = 0.1 mm).
//
// Every conversion rounds exactly as documented per function. Where the 32-bit
// arithmetic of a formula would wrap, the result saturates at the limit of its
// type instead, so a huge input never turns into a small length. A zero divisor
// answers 0 (or -1 for UnitMulDivSigned) rather than trapping.
#pragma once

#include <cstdint>

struct DriverContext;

// Display units for UnitDisplayToInternal / UnitInternalToDisplay.
inline constexpr uint8_t kUnitTenthMm = 0x1;
inline constexpr uint8_t kUnitHundredthInch = 0x2;
// The internal unit, per inch.
inline constexpr uint32_t kInternalPerInch = 1200;

// a * 254 / b, as (a / b) * 254 + (a mod b) * 254 / b; 0 when b is 0.
uint32_t UnitToTenthMm(uint32_t a, uint32_t b);
// a / (b / 100); 0 when b / 100 is 0.
uint32_t UnitToHundredthInch(uint32_t a, uint32_t b);
// b * (a / 254) + b * (a mod 254) / 254.
uint32_t UnitFromTenthMm(uint32_t a, uint32_t b);
// a * (b / 100), signed.
int32_t UnitFromHundredthInch(int32_t a, int32_t b);
// a * c / b, as c * (a / b) + c * (a mod b) / b; 0 when b or c is 0.
uint32_t UnitMulDiv(uint32_t a, uint32_t b, uint32_t c);
// Signed forms of UnitToTenthMm / UnitFromTenthMm (division truncates toward 0).
int32_t UnitToTenthMmSigned(int32_t a, int32_t b);
int32_t UnitFromTenthMmSigned(int32_t a, int32_t b);
// a * b / c, signed; -1 when c is 0 (callers treat it as "no answer").
int32_t UnitMulDivSigned(int32_t a, int32_t b, int32_t c);

// A display value as a length in 1/resolution inch: always even in 1/1200 inch
// and never displaying larger than the value typed. 0 for an unknown unit.
uint32_t UnitDisplayToInternal(uint8_t unit, uint32_t value, uint32_t resolution);
// A length in 1/resolution inch as the smallest display value that converts
// back to at least that length. 0 for an unknown unit.
uint32_t UnitInternalToDisplay(uint8_t unit, uint32_t value, uint32_t resolution);

// 1 when item 171 reads 0 (0.1 mm).
int UnitIsMetric(DriverContext* ctx);
// The context's display unit (kUnitTenthMm or kUnitHundredthInch).
uint8_t UnitOfContext(DriverContext* ctx);
// A signed internal length in the display unit; a non-zero item's option number
// replaces `value`.
int32_t UnitGetItemInDisplay(DriverContext* ctx, uint16_t item, int32_t value);
// A signed display value as an internal length; stored into a non-zero item as
// its option number. Returns the length.
int32_t UnitSetItemFromDisplay(DriverContext* ctx, uint16_t item, int32_t value);
// Internal limits in the display unit, rounded inward so each shown limit lies
// inside the internal range. Either output may be null.
void UnitRoundLimitsInward(DriverContext* ctx, int32_t internalMin, int32_t internalMax, int32_t* min,
                           int32_t* max);
// The custom-size width (item 936) or length (item 937) limits in the display
// unit, rounded inward; 1, or 0 for any other item.
int UnitGetFreeSizeLimits(DriverContext* ctx, uint16_t item, int32_t* min, int32_t* max);
