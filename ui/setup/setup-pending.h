// Steps of later work that the set-up calls. Each one names its work; it goes
// when that work lands.
#pragma once

#include <cstdint>

#include "core/model/context.h"

// ---- batch install from the control ini (later work)

// Folder requests of the model-list ini and the control ini.
void SetupApplyDirectoryRequests(DriverContext* ctx);
// 1 when the control ini holds a request for the context's printer.
int SetupHasPendingControlIniForCtx(DriverContext* ctx);
// The control ini's request and its default settings file: 1 when applied.
int SetupApplyControlIni(DriverContext* ctx);
int SetupApplyDefaultQst(DriverContext* ctx, bool batch);
// The model-list ini's default list: 1 when applied.
int SetupApplyModelDefaultList(DriverContext* ctx, uint32_t flags, int32_t type);

// ---- scenario export and default-list upkeep (later work)

// The per-file sections of the driver's default list copied into the default
// preset and quality files.
void SetupApplyDefaultListSections(DriverContext* ctx);

// ---- install defaults (later work)

// The install defaults stamped under the printer's new name.
void SetupRestampInstallDefaults(DriverContext* ctx);

// ---- settings synchronisation with a print server (later work)

void SyncRunForFeature(DriverContext* ctx, uint32_t bit);
void SyncPullServerSettings(DriverContext* ctx);
