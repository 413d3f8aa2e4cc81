// Steps of the DEVMODE export that later work of the settings core builds.
// Each definition in devmode-pending.cpp says which work replaces it; the
// declarations stay.
#pragma once

#include "core/model/context.h"

// Flag 0x10: the fallback bidirectional ini imported when it has this
// printer's flag, then the device's defaults asked over the bidirectional
// link. Replaced by the bidirectional link.
void ApiQueryDeviceDefaults(DriverContext* ctx);
