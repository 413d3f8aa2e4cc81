// Operations of later work that the public DEVMODE fields already call. Each
// definition in public-pending.cpp says which work replaces it; the
// declarations stay.
#pragma once

#include <cstdint>

#include "core/model/context.h"

// Sends a module event to the feature modules; the value a module leaves in
// *value (may be null) is the answer. Replaced by the feature modules.
void ModRaiseEvent(DriverContext* ctx, uint32_t event, void* record, int32_t* value);
// Sends a module command. Replaced by the feature modules.
void ModRaiseCommand(DriverContext* ctx, uint32_t command);
// Whether collation can be offered now. Replaced by the feature helpers.
int CmdIsCollateAvailable(DriverContext* ctx);
// Item 10274 := the driver-type text. Replaced by the feature helpers.
void DmSetDriverTypeText(DriverContext* ctx);
// Reload the current stamp / load user quality n / load its name. Replaced by
// the user lists.
void StampReloadCurrent(DriverContext* ctx);
void QualityLoadByIndex(DriverContext* ctx, int32_t n);
void QualityLoadName(DriverContext* ctx, const WCHAR* key);
