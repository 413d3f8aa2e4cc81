// Steps of opening a handle that later work of the query library builds. Each
// definition in enable-pending.cpp says which work replaces it; the
// declarations stay.
#pragma once

#include <cstdint>

#include "core/model/context.h"

// Binds the model node of the item's page control into its control record.
// Replaced once control records carry a run-time model-node field.
void ApiBindPresetControl(uint32_t item, DriverContext* ctx);
