// The steps of the rest of the interface that the set-up calls: batch install,
// default lists, install defaults, the default list's sections and the server
// synchronisation, gathered in one include.
#pragma once

#include <cstdint>

#include "core/model/context.h"

#include "ui/setup/batch-install.h"
#include "ui/setup/default-lists.h"
#include "ui/setup/install-defaults.h"

#include "ui/setup/scenario-export.h"  // the default list's per-file sections

#include "ui/setup/server-sync.h"
