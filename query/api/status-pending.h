// Steps of the status engine that later work of the query library builds. Each
// definition in status-pending.cpp says which work replaces it; the
// declarations stay.
#pragma once

#include <cstdint>

#include "core/model/context.h"

// A capability's answer for the handle's context (-1: not offered). Replaced
// by the capability queries.
int32_t ApiAskCaps(DriverContext* ctx, uint32_t capsId);
// A list capability's values into `buffer` (null: the count only), at most
// `capacity` of them; the full count, or -1 when not offered. Replaced by the
// capability queries.
int32_t ApiAskCapsList(DriverContext* ctx, uint32_t capsId, uint32_t* buffer, uint32_t capacity);
