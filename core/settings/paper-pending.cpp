// Placeholders of the paper geometry (see paper-pending.h).
#include "core/settings/paper-pending.h"

#include "core/model/item.h"

// Replaced by the feature helpers; already answers as they will.
void BalanceMacroSelect(DriverContext* ctx, uint32_t quality) {
  if (!ctx) return;
  if (ItemGetValue(ctx, 10425) == 1 || ItemGetValue(ctx, 176) != 0) return;
  const bool balanced = quality == 200 || quality == 300 || quality == 400 || quality == 600;
  ItemSetValue(ctx, 178, balanced ? 17 : 18);
}
