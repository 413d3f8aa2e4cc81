// Interim steps of the status engine. Each says which work replaces it.
#include "query/api/status-pending.h"

#include "core/model/caps.h"
#include "tables/item-ids.h"

// Replaced by the capability queries: the two flag capabilities the engine
// asks, answered from the model as those queries do; every other id -1.
int32_t ApiAskCaps(DriverContext* ctx, uint32_t capsId) {
  constexpr uint32_t kCapsMarginShift = 34;
  constexpr uint32_t kCapsUserMacros = 270;
  if (capsId == kCapsUserMacros) return CapIsItemAvailable(ctx, 0, kItemQdmUseUserMacro) ? 1 : 0;
  if (capsId == kCapsMarginShift) {
    int32_t lo = 0, hi = 0;
    return CapGetShiftLimits(ctx, nullptr, nullptr, &lo, &hi) ? 1 : 0;
  }
  return -1;
}
