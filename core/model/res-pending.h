// Operations of later work that the resource strings and capability lists call.
// Each answers "not yet available" or does the small part needed now, until the
// work that owns it replaces its definition in res-pending.cpp; the
// declarations stay as they are.
#pragma once

#include <cstdint>

#include "core/model/context.h"

// The custom-size limits of a tray (CustomSizeGetTrayLimits) live with the
// custom paper size module.
#include "core/settings/modules-custom-size.h"
// True for the user free-size paper codes 384-393.
bool FreeSizeIsUserPaper(uint32_t code);
