// Single-value capability answers: angles, copies, duplex, availability, the
// custom-size extents and the ranges of zoom, margins, shift and creep (caps.h).
#include <algorithm>

#include "core/model/caps-internal.h"
#include "tables/item-ids.h"
#include "core/model/item.h"
#include "core/model/units.h"

namespace {

// Answers single-value capability questions from two sources: the numeric range the model gives an
// item, and the driver constants of the context. Range questions go through ModelRange, in pairs
// through TwoRanges, and return 0 with the caller's outs untouched when a needed range is missing.
// Custom sizes come from the constants, either converted to 0.1 mm by ExtentOf or unconverted
// through CapGetCustomLimitsRaw. The angle, copies and size answers fall back to fixed values when
// there are no constants.
constexpr uint32_t kExtentMinimum = 4;

// The model range of an item's numeric node; false without one.
bool ModelRange(DriverContext* ctx, uint16_t item, ModelRangeRecord* range) {
  const ModelNode* at = ModelFindNode(item, ctx);
  if (!at) return false;
  const ModelNode node = ModelReadNode(at);
  // The kind decides what data points at: a list node holds options there, so reading a range from
  // it would give nonsense.
  if (ModelKindMasked(node.kind) != kKindNumeric || !node.data) return false;
  *range = ImageLoad<ModelRangeRecord>(node.data);
  return true;
}

// The ranges of two items; an item is read only when one of its outs is given.
int32_t TwoRanges(DriverContext* ctx, uint16_t first, uint16_t second, int32_t* min1, int32_t* max1, int32_t* min2,
                  int32_t* max2) {
  if (!ctx || (!min1 && !max1 && !min2 && !max2)) return 0;
  ModelRangeRecord a{}, b{};
  // Both reads come before any write, so a failure of the second item leaves the first pair
  // unwritten too. An item nobody asked about may lack a range without failing the call.
  if ((min1 || max1) && !ModelRange(ctx, first, &a)) return 0;
  if ((min2 || max2) && !ModelRange(ctx, second, &b)) return 0;
  if (min1) *min1 = a.minimum;
  if (max1) *max1 = a.maximum;
  if (min2) *min2 = b.minimum;
  if (max2) *max2 = b.maximum;
  return 1;
}

// A custom-size dimension of the constants in 0.1 mm, rounded up, then kept
// inside the limits the user is shown. Those are in the display unit, which is
// 0.1 mm only with the metric unit; with the inch unit the constants stand.
int32_t Extent(DriverContext* ctx, int32_t internal, uint16_t limitItem) {
  // A negative constant counts as 0; cast directly to unsigned it would become a huge size.
  auto tenths = static_cast<int32_t>(UnitInternalToDisplay(kUnitTenthMm, static_cast<uint32_t>(std::max(internal, 0)),
                                                           kInternalPerInch));
  int32_t min = 0, max = 0;
  // With limits of 1000 to 3200, a result of 980 becomes 1000. If the limits can't be read, the
  // converted value stands.
  if (UnitIsMetric(ctx) && UnitGetFreeSizeLimits(ctx, limitItem, &min, &max))
    tenths = tenths < min ? min : (tenths > max ? max : tenths);
  return tenths;
}

CapLimits ExtentOf(DriverContext* ctx, bool minimum) {
  if (!ctx || !ctx->constants) return {0, 0};
  const DriverConstants& k = *ctx->constants;
  return {Extent(ctx, minimum ? k.customWidthMin : k.customWidthMax, kItemWdmFreeSizeWidth),
          Extent(ctx, minimum ? k.customLengthMin : k.customLengthMax, kItemWdmFreeSizeLength)};
}

// Both limits start at zero because CapGetCustomLimitsRaw writes nothing without constants, and it
// needs both pointers even though one result is dropped.
CapLimits Raw(DriverContext* ctx, bool minimum) {
  CapLimits min{}, max{};
  CapGetCustomLimitsRaw(ctx, &min, &max);
  return minimum ? min : max;
}

}  // namespace

int32_t CapGetItemRange(DriverContext* ctx, uint16_t item, int32_t* minimum, int32_t* maximum) {
  ModelRangeRecord range{};
  if (!ctx || !ModelRange(ctx, item, &range)) return 0;
  if (minimum) *minimum = range.minimum;
  if (maximum) *maximum = range.maximum;
  return 1;
}

int32_t CapGetLandscapeAngle(DriverContext* ctx) { return ctx && ctx->constants ? ctx->constants->landscapeAngle : 90; }

// The model's range wins, then the constant, then 999; a copies node that is not numeric also
// falls through to the constant.
int32_t CapGetMaxCopies(DriverContext* ctx) {
  ModelRangeRecord range{};
  if (ctx && ModelRange(ctx, kItemDmCopies, &range)) return range.maximum;
  return ctx && ctx->constants ? ctx->constants->maxCopies : 999;
}

int32_t CapHasDuplexUnit(DriverContext* ctx) { return ItemGetValue(ctx, kItemQdmSourceOptionTypeDuplex) != 0 ? 1 : 0; }

// Needs a node as well as a known kind; the second parameter is ignored.
int32_t CapIsItemAvailable(DriverContext* ctx, uint32_t, uint16_t item) {
  return ctx && ModelFindNode(item, ctx) && ModelGetNodeKindRaw(item, ctx) != kKindTypeUnknown ? 1 : 0;
}

uint32_t CapGetCustomExtentEx(DriverContext* ctx, CapExtent* out, uint32_t which) {
  // Only 4 selects the minimum here, and every other value the maximum. CapGetCustomSizeLimitsEx
  // uses 0 for the minimum instead, so the two selectors can't be swapped.
  const CapLimits e = ExtentOf(ctx, which == kExtentMinimum);
  const CapExtent packed{static_cast<uint16_t>(e.width), static_cast<uint16_t>(e.length)};
  if (out) *out = packed;
  // Length goes in the high word: 1000 x 1480 gives 0x05C803E8. Each side is cut to 16 bits, so it
  // holds at most 6553.5 mm.
  return uint32_t{packed.length} << 16 | packed.width;
}

uint32_t CapGetCustomExtent(DriverContext* ctx, CapExtent* out, uint32_t which) {
  return CapGetCustomExtentEx(ctx, out, which);
}

int32_t CapGetCustomSizeLimitsEx(DriverContext* ctx, CapLimits* out, uint32_t which) {
  // The answer is 1 even when out is null or the constants are absent; the latter shows only as
  // limits of 0 x 0.
  if (out) *out = ExtentOf(ctx, which == 0);
  return 1;
}

int32_t CapGetCustomSizeLimits(DriverContext* ctx, CapLimits* out, uint32_t which) {
  return CapGetCustomSizeLimitsEx(ctx, out, which);
}

void CapGetCustomLimitsRaw(DriverContext* ctx, CapLimits* min, CapLimits* max) {
  if (!ctx || !ctx->constants || !min || !max) return;
  const DriverConstants& k = *ctx->constants;
  *min = {k.customWidthMin, k.customLengthMin};
  *max = {k.customWidthMax, k.customLengthMax};
}

// These four return the constants as stored, neither converted to 0.1 mm nor clamped, so don't
// compare them with the extents above.
int32_t CapGetMinCustomWidth(DriverContext* ctx) { return Raw(ctx, true).width; }
int32_t CapGetMinCustomLength(DriverContext* ctx) { return Raw(ctx, true).length; }
int32_t CapGetMaxCustomWidth(DriverContext* ctx) { return Raw(ctx, false).width; }
int32_t CapGetMaxCustomLength(DriverContext* ctx) { return Raw(ctx, false).length; }

int32_t CapGetScaleLimits(DriverContext* ctx, CapScale* min, CapScale* max) {
  ModelRangeRecord h{}, v{};
  // Both axes must have a range even when only min or max is wanted, since each result pairs
  // horizontal with vertical.
  if (!ctx || (!min && !max) || !ModelRange(ctx, kItemQdmScaleH, &h) || !ModelRange(ctx, kItemQdmScaleV, &v)) return 0;
  if (min) *min = {static_cast<uint16_t>(h.minimum), static_cast<uint16_t>(v.minimum)};
  if (max) *max = {static_cast<uint16_t>(h.maximum), static_cast<uint16_t>(v.maximum)};
  return 1;
}

int32_t CapGetMarginLimits(DriverContext* ctx, int32_t* min1, int32_t* max1, int32_t* min2, int32_t* max2) {
  // The first pair is the odd margin, the second the even one.
  return TwoRanges(ctx, kItemQdmMarginOdd, kItemQdmMarginEven, min1, max1, min2, max2);
}

int32_t CapGetShiftLimits(DriverContext* ctx, int32_t* min1, int32_t* max1, int32_t* min2, int32_t* max2) {
  return TwoRanges(ctx, kItemQdmShiftMarginX, kItemQdmShiftMarginY, min1, max1, min2, max2);
}

int32_t CapGetCreepLimits(DriverContext* ctx, int32_t* min1, int32_t* max1, int32_t* min2, int32_t* max2) {
  return TwoRanges(ctx, kItemQdmCreepMarginInside, kItemQdmCreepMarginOutside, min1, max1, min2, max2);
}
