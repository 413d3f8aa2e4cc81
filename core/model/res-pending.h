// Operations of other parts of the settings core that the resource strings and
// capability lists call, by the headers that declare them.
#pragma once

#include <cstdint>

#include "core/model/context.h"

// The custom-size limits of a tray (CustomSizeGetTrayLimits) live with the
// custom paper size module, the user free-size paper codes
// (FreeSizeIsUserPaper) with the user lists.
#include "core/settings/lists.h"
#include "core/settings/modules-custom-size.h"
