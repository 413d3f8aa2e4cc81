// Interim definitions of operations that later work owns (res-pending.h).
#include "core/model/res-pending.h"

#include "core/model/units.h"
#include "core/model/sys-services.h"
#include "tables/value-lists.h"

// Replaced when the custom paper size module lands, which adds the per-model
// tables and keeps the limits inside whole display units. Until then: the first
// row of the static table for the tray and orientation on this platform class.
int CustomSizeGetTrayLimits(DriverContext* ctx, int32_t tray, int32_t orientation, int32_t* max, int32_t* min,
                            int length) {
  if (!max || !min) return 0;
  for (const CustomSizeLimitRow* row = ItemGetCustomSizeLimitTable(); row->tray != 0; ++row) {
    if (row->tray != tray || row->orientation != orientation) continue;
    if (row->platformClass != 3 && row->platformClass != 2) continue;
    const int32_t* pair = row->limits + (UnitIsMetric(ctx) ? 0 : 4) + (length ? 0 : 2);
    *max = pair[0];
    *min = pair[1];
    return 1;
  }
  return 0;
}
