// Steps of later work that the set-up calls. Each one names its work; it goes
// when that work lands.
#pragma once

#include <cstdint>

#include "core/model/context.h"

#include "ui/setup/batch-install.h"
#include "ui/setup/install-defaults.h"

// ---- default quality lists (later work)

// The quality files of a default settings list installed into the user's
// quality list: 1 when done.
int QualityInstallFromList(const WCHAR* list, const WCHAR* section, uint32_t flags, DriverContext* ctx);

// ---- settings synchronisation with a print server (later work)

void SyncRunForFeature(DriverContext* ctx, uint32_t bit);
void SyncPullServerSettings(DriverContext* ctx);
