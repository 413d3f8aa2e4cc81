// Interim steps of the status engine. Each says which work replaces it.
#include "query/api/status-pending.h"

#include "core/model/caps.h"
#include "core/model/image.h"
#include "core/model/model-query.h"
#include "query/api/shared-tables.h"
#include "query/api/value-checks.h"
#include "tables/item-ids.h"

namespace {

constexpr uint32_t kCapsMarginShift = 34;
constexpr uint32_t kCapsSeparationSheets = 76;
constexpr uint32_t kCapsDuplexTypes = 104;
constexpr uint32_t kCapsUserMacros = 270;
constexpr uint16_t kNodeKindNumeric = 8;

// Separation sheets: while item 388 is not hidden, the largest cycle the
// model's range of item 411 allows; -1 without that range.
int32_t SeparationSheets(DriverContext* ctx) {
  if (!ApiIsOptionUsable(ctx, kItemQdmExtOutput2SeparationSheet, 0, kUsableNotHidden)) return 0;
  const ModelNode* node = ApiFindItemNode(kItemQdmSeparationSheetCycle, ctx);
  if (!node) return -1;
  const ModelNode n = ModelReadNode(node);
  if (!n.data || ModelGetNodeKind(static_cast<uint16_t>(kItemQdmSeparationSheetCycle), ctx) != kNodeKindNumeric)
    return -1;
  auto range = ImageLoad<ModelRangeRecord>(n.data);
  return static_cast<int16_t>(range.maximum);
}

}  // namespace

// Replaced by the capability queries: the flag and number capabilities that
// the engine and the status handlers ask, answered from the model as those
// queries do; every other id -1.
int32_t ApiAskCaps(DriverContext* ctx, uint32_t capsId) {
  if (capsId == kCapsUserMacros) return CapIsItemAvailable(ctx, 0, kItemQdmUseUserMacro) ? 1 : 0;
  if (capsId == kCapsMarginShift) {
    int32_t lo = 0, hi = 0;
    return CapGetShiftLimits(ctx, nullptr, nullptr, &lo, &hi) ? 1 : 0;
  }
  if (capsId == kCapsSeparationSheets) return SeparationSheets(ctx);
  return -1;
}

// Replaced by the capability queries: the duplex binding types as the status
// handlers ask them, under an administrator's duplex lock (the model's values
// of item 94, without the leading 0 an unlocked list starts with).
int32_t ApiAskCapsList(DriverContext* ctx, uint32_t capsId, uint32_t* buffer, uint32_t capacity) {
  if (capsId != kCapsDuplexTypes) return -1;
  int32_t n = CapListItemValues(ctx, buffer, buffer ? capacity : 0, static_cast<uint16_t>(kItemQdmDuplexType));
  return n < 0 ? 0 : n;
}
