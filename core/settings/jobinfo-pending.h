// Where a context keeps its job-information link until the work area carries
// one: a side table by context. Replaced by a JobInfoLink field of WorkArea.
#pragma once

#include "core/settings/jobinfo.h"

// The context's link, created zero-filled on first use; null without memory.
JobInfoLink* JobInfoGetLink(DriverContext* ctx);
// Drops the context's link (after an unload).
void JobInfoDropLink(DriverContext* ctx);
