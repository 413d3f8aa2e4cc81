// Steps of later work that the set-up calls. Each one names its work; it goes
// when that work lands.
#pragma once

#include <cstdint>

#include "core/model/context.h"

#include "ui/setup/batch-install.h"
#include "ui/setup/default-lists.h"
#include "ui/setup/install-defaults.h"

#include "ui/setup/scenario-export.h"  // the default list's per-file sections

// ---- settings synchronisation with a print server (later work)

void SyncRunForFeature(DriverContext* ctx, uint32_t bit);
void SyncPullServerSettings(DriverContext* ctx);
