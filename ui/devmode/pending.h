// Steps of later user-interface work that the DEVMODE road calls. Each one
// names its work; it goes when that work lands.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "platform/types.h"
#include "ui/setup/batch-install.h"
#include "ui/setup/default-lists.h"  // user defaults and the preset refresh
#include "ui/setup/driver-setup.h"
#include "ui/setup/readiness.h"
#include "ui/setup/shared-dir.h"

#include "ui/jobinfo/job-info.h"  // the job-information link of the interface

#include "ui/setup/scenario-export.h"  // the per-user list reset

int LockIsDriverLocked(DriverContext* ctx);  // defined with the control state

// ---- settings synchronisation with a print server (later work)

// The server's DEVMODE into `buffer` (external size): 1 when one was fetched;
// *serverType gets the server's type.
int SyncFetchServerDevmode(DriverContext* ctx, BYTE* buffer, uint32_t* serverType);
