// Resolution items kept in step with the print quality.
#include "core/model/item.h"
#include "core/settings/paper-geometry.h"
#include "core/settings/helpers.h"
#include "tables/item-ids.h"

uint32_t DmGetPrintQuality(DriverContext* ctx) {
  return ctx ? static_cast<uint32_t>(ItemGetValue(ctx, kItemDmPrintQuality)) : 0;
}

// DmSyncResolutionFromPrintQuality: dmYResolution and both output resolutions
// follow dmPrintQuality; the balance macro follows the quality.
void DmSyncResolutionFromPrintQuality(DriverDevmode*, DriverContext* ctx) {
  if (!ctx) return;
  const uint64_t quality = ItemGetValue(ctx, kItemDmPrintQuality);
  for (uint32_t item : {17u, 38u, 39u}) ItemSetValue(ctx, item, quality);
  BalanceMacroSelect(ctx, static_cast<uint32_t>(quality));
}

// DmSyncPrintQualityFromResolution: the output resolution leads.
void DmSyncPrintQualityFromResolution(DriverDevmode*, DriverContext* ctx) {
  if (!ctx) return;
  const uint64_t resolution = ItemGetValue(ctx, kItemQdmDstResolutionW);
  for (uint32_t item : {39u, 14u, 17u}) ItemSetValue(ctx, item, resolution);
}

uint32_t DmGetResolutionOverride(DriverContext*) { return 0; }
