// Steps of later work that the set-up calls. Each one names its work; it goes
// when that work lands.
#pragma once

#include <cstdint>

#include "core/model/context.h"

#include "ui/setup/batch-install.h"
#include "ui/setup/default-lists.h"
#include "ui/setup/install-defaults.h"

// ---- scenario export and default-list upkeep (later work)

// The per-file sections of the driver's default list copied into the default
// preset and quality files.
void SetupApplyDefaultListSections(DriverContext* ctx);

// Settings synchronisation with a print server.
#include "ui/setup/server-sync.h"
