// Steps of later work that the settings-file import and export call. Each
// definition in setfile-pending.cpp says which work replaces it; the
// declarations stay.
#pragma once

#include <cstdint>

#include "core/model/context.h"

// Bidirectional link: 1 when printer data may be written for this printer.
int BidiCanWritePrinterData(DriverContext* ctx);
// The free-size, stamp and quality lists live with the user lists; the chapter
// work items are ensured through the feature helpers (StoreEnsureWorkItems).
#include "core/settings/helpers.h"
#include "core/settings/lists.h"
