// Operations of later work that the public DEVMODE fields already call. Each
// definition in public-pending.cpp says which work replaces it; the
// declarations stay.
#pragma once

#include <cstdint>

#include "core/model/context.h"

// Sends a module event to the feature modules; the value a module leaves in
// *value (may be null) is the answer. Replaced by the feature modules.
void ModRaiseEvent(DriverContext* ctx, uint32_t event, void* record, int32_t* value);
// Sends a module command. Replaced by the feature modules.
void ModRaiseCommand(DriverContext* ctx, uint32_t command);
// The collate test and the driver-type text live with the feature helpers; the
// stamp and user-quality loads with the user lists.
#include "core/settings/helpers.h"
#include "core/settings/lists.h"
