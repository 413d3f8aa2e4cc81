// The capability handlers of this build (caps-handlers.h).
#include "query/api/caps-handlers.h"

#include <algorithm>
#include <cstring>

#include "core/model/caps.h"
#include "core/model/item.h"
#include "core/model/predicates.h"
#include "query/api/caps-lists.h"
#include "query/api/value-checks.h"
#include "query/api/versions.h"
#include "tables/item-ids.h"

namespace {

// The colour mode the query interface adds when its driver ini offers it.
constexpr uint32_t kColorModeApi = 255;
// CapGetCustomExtent's selector of the smallest extent (any other: the largest).
constexpr uint32_t kExtentSmallest = 4;
constexpr uint32_t kExtentLargest = 5;

int32_t* Values(void* buffer) { return static_cast<int32_t*>(buffer); }
char* Slots(void* buffer) { return static_cast<char*>(buffer); }

// A packed pair: with a buffer the two 16-bit values, first then second; the
// answer (second << 16) | first.
int32_t PackedPair(void* buffer, uint16_t first, uint16_t second) {
  if (buffer) {
    const uint16_t pair[2] = {first, second};
    // The copy goes through memcpy because the buffer is untyped and its alignment is unknown. It
    // writes four bytes, so a non-null buffer must hold at least that many.
    std::memcpy(buffer, pair, sizeof pair);
  }
  // Widening before the shift keeps a value of 0x8000 or more from being shifted into the sign bit
  // of a promoted int. With first 2970 (0x0B9A) and second 4200 (0x1068) the answer is 0x10680B9A.
  return static_cast<int32_t>(uint32_t{second} << 16 | first);
}

int32_t CustomPacked(DriverContext* ctx, void* buffer, uint32_t which) {
  // Zeroed first, so a field the call leaves unwritten is answered as 0.
  CapExtent extent{};
  CapGetCustomExtent(ctx, &extent, which);
  return PackedPair(buffer, extent.width, extent.length);
}

// A limit pair: with a buffer the two 32-bit values; the answer 1.
int32_t CustomLimits(DriverContext* ctx, void* buffer, uint32_t which) {
  CapLimits limits{};
  CapGetCustomSizeLimits(ctx, &limits, which);
  if (buffer) {
    const int32_t pair[2] = {limits.width, limits.length};
    std::memcpy(buffer, pair, sizeof pair);
  }
  // The answer carries no size, so a caller gets the limits only by passing a buffer of eight
  // bytes.
  return 1;
}

}  // namespace

int32_t CapsPaperSources(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity) {
  return CapsPjlValueList(ctx, id, Values(buffer), capacity, kItemDmDefaultSource);
}

// Source names have their own slot width and pair of list functions; media type and tray names
// share another set.
int32_t CapsPaperSourceNames(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity) {
  return CapsPjlValueNames(ctx, id, Slots(buffer), capacity, kItemDmDefaultSource, kCapsSourceNameBytes, CapsListBins,
                           CapsListBinNames);
}

int32_t CapsMediaTypes(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity) {
  return CapsPjlValueList(ctx, id, Values(buffer), capacity, kItemQdmMediaType);
}

int32_t CapsMediaTypeNames(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity) {
  return CapsPjlValueNames(ctx, id, Slots(buffer), capacity, kItemQdmMediaType, kCapsNameBytes, CapsListOptionCodes,
                           CapsListOptionNames);
}

int32_t CapsOutputTrays(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity) {
  return CapsPjlValueList(ctx, id, Values(buffer), capacity, kItemQdmOutputTrayID);
}

int32_t CapsOutputTrayNames(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity) {
  return CapsPjlValueNames(ctx, id, Slots(buffer), capacity, kItemQdmOutputTrayID, kCapsNameBytes, CapsListOptionCodes,
                           CapsListOptionNames);
}

int32_t CapsCustomMaxPacked(DriverContext* ctx, uint32_t, void* buffer, uint32_t) {
  return CustomPacked(ctx, buffer, kExtentLargest);
}

int32_t CapsCustomMinPacked(DriverContext* ctx, uint32_t, void* buffer, uint32_t) {
  return CustomPacked(ctx, buffer, kExtentSmallest);
}

int32_t CapsDuplex(DriverContext* ctx, uint32_t, void*, uint32_t) {
  return ItemIsDuplexLocked(ctx) || CapHasDuplexUnit(ctx) ? 1 : 0;
}

int32_t CapsShiftMargins(DriverContext* ctx, uint32_t, void*, uint32_t) {
  int32_t lo = 0, hi = 0;
  // The limits are received and dropped; only the success of the call decides the answer.
  return CapGetShiftLimits(ctx, nullptr, nullptr, &lo, &hi) ? 1 : 0;
}

int32_t CapsColorModes(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity) {
  int32_t n = 0;
  {
    // The inner block ends this object's lifetime as soon as the list is read, so the code after
    // it runs without the override.
    CapsAdjustModeOff adjustOff(ctx);
    n = CapsItemValueList(ctx, id, static_cast<uint32_t*>(buffer), capacity, kItemQdmColorMode);
  }
  // A failed list counts as empty; n is used as an index below and must not be negative.
  if (n < 0) n = 0;
  if (!ApiFunc1Bit1(ctx)) return n;
  // With n = 3, a capacity of 4 puts 255 at index 3. A capacity of 3 skips the write, yet CapsCut
  // still receives the count of 4.
  if (buffer && static_cast<uint32_t>(n) < capacity) Values(buffer)[n] = static_cast<int32_t>(kColorModeApi);
  return CapsCut(n + 1, buffer, capacity);
}

int32_t CapsSeparationSheets(DriverContext* ctx, uint32_t, void*, uint32_t) {
  if (!ApiIsOptionUsable(ctx, kItemQdmExtOutput2SeparationSheet, 0, kUsableNotHidden)) return 0;
  int32_t maximum = 0;
  // Answering -1 makes CapsDispatch keep the general error it set beforehand, whereas the 0 above
  // restores the earlier one.
  if (!CapGetItemRange(ctx, kItemQdmSeparationSheetCycle, nullptr, &maximum)) return -1;
  return static_cast<int16_t>(maximum);
}

int32_t CapsDuplexTypes(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity) {
  if (CapsDuplex(ctx, id, nullptr, 0) != 1) return 0;
  const int32_t lead = ItemIsDuplexLocked(ctx) ? 0 : 1;
  uint32_t* out = static_cast<uint32_t*>(buffer);
  if (out && lead && capacity > 0) out[0] = 0;
  // The leading 0 uses up one element, so capacity 3 leaves room for 2 types from out[1] on. The
  // comparison keeps capacity 0 from wrapping to a huge unsigned room.
  const uint32_t room = out ? (capacity > static_cast<uint32_t>(lead) ? capacity - lead : 0) : 0;
  const int32_t types = CapsItemValueList(ctx, id, out ? out + lead : nullptr, room, kItemQdmDuplexType);
  // A negative list answer adds nothing, which leaves just the leading 0 when duplex is not
  // locked.
  return CapsCut(lead + std::max(types, 0), buffer, capacity);
}

int32_t CapsCustomMaxLimits(DriverContext* ctx, uint32_t, void* buffer, uint32_t) {
  // The limits query selects the largest with 1 and the smallest with 0, unlike the 5 and 4 of the
  // extent query.
  return CustomLimits(ctx, buffer, 1);
}

int32_t CapsCustomMinLimits(DriverContext* ctx, uint32_t, void* buffer, uint32_t) {
  return CustomLimits(ctx, buffer, 0);
}

int32_t CapsColorMachine(DriverContext* ctx, uint32_t, void*, uint32_t) {
  return static_cast<int32_t>(ItemGetValue(ctx, kItemQdmMachineTypeColor));
}

int32_t CapsUserMacros(DriverContext* ctx, uint32_t, void*, uint32_t) {
  return CapIsItemAvailable(ctx, 0, kItemQdmUseUserMacro) ? 1 : 0;
}
