// Steps of the status engine that later work of the query library builds. Each
// definition in status-pending.cpp says which work replaces it; the
// declarations stay.
#pragma once

#include <cstdint>

#include "core/model/context.h"

// Before a handler runs: the default DEVMODE copy made the current settings
// and the rule states of the related items recorded. Replaced by the
// re-evaluation and changed-status report.
void ApiTakeBeforeState(DriverContext* ctx, uint32_t status);
// After a set: the model's conditional settings applied again, the public
// DEVMODE fields brought up to date, and `changed` (may be null, 32 or 64
// bytes) filled. Replaced by the re-evaluation and changed-status report.
void ApiReevaluateAfterSet(DriverContext* ctx, uint32_t status, uint8_t* changed);
// The shift, edge, crop and creep items cleared. Replaced by the DEVMODE export.
void ApiClearShiftItems(DriverContext* ctx);
// A capability's answer for the handle's context (-1: not offered). Replaced
// by the capability queries.
int32_t ApiAskCaps(DriverContext* ctx, uint32_t capsId);
