// The interface's handlers in a context's feature-module rows: the library
// installs UiInstallModuleRows in its core variant, so every context it makes
// answers the interface's commands and window messages.
#pragma once

#include <cstdint>

#include "core/model/context-modules.h"

// Puts the interface's command handler, window-message hook and event handler
// into the rows it owns (colour matching and user qualities, row 2;
// administrator limitation, row 8). Rows past `count` are left alone.
void UiInstallModuleRows(FeatureModule* rows, int32_t count);
