// Operations of later work that the resource strings and capability lists call.
// Each answers "not yet available" or does the small part needed now, until the
// work that owns it replaces its definition in res-pending.cpp; the
// declarations stay as they are.
#pragma once

#include <cstdint>

#include "core/model/context.h"

// The custom-size limits (1/1200 inch) of a tray and orientation: the length
// pair when `length` is non-zero, else the width pair. 1 with both outputs set,
// 0 when no row fits.
int CustomSizeGetTrayLimits(DriverContext* ctx, int32_t tray, int32_t orientation, int32_t* max, int32_t* min,
                            int length);
// The user free-size paper codes (FreeSizeIsUserPaper) live with the user
// lists.
#include "core/settings/lists.h"
