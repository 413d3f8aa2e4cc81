// The bidirectional link's device query that module 9 already calls. Its
// definition in bidi-pending.cpp is a placeholder until the bidirectional
// link lands; the declaration stays.
#pragma once

#include <cstdint>

#include "core/model/context.h"

// Asks the device for what the user interface shows; the answer for event 17.
uint64_t BidiQueryDeviceForUi(DriverContext* ctx, uint64_t data);
