// The steps of the rest of the interface that the DEVMODE road calls: set-up,
// readiness, job information, the per-user list reset and the server's DEVMODE,
// gathered in one include.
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

#include "ui/setup/server-sync.h"  // the server's DEVMODE
