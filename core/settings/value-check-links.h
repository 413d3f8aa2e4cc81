// Steps the value checks share between their files.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "core/model/item.h"
#include "core/model/model-records.h"

// Steps 1 and 2 of the checks that report 2 and 3: 0 when the item has a
// bound record and an available node (*record and *node set), else 2 or 3.
// `primary`: judge the primary node's raw kind rather than the found node's.
int ValueCheckFindBound(uint32_t item, DriverContext* ctx, bool primary, ItemRecord** record, ModelNode** node);
