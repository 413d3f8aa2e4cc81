// The interface library's feature-module rows: the shared rows with the
// interface's own command handlers, window-message hooks and event handlers
// put in where a feature page has them. Installed as the variant's module rows
// when the library loads, so each context made meanwhile copies them.
#pragma once

#include <cstdint>

#include "core/model/context-modules.h"

// The ten rows (built once, read-only afterwards).
const FeatureModule* UiModuleRows(int32_t* count);
