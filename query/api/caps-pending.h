// Capability steps that later work of the query library builds. Each
// definition in caps-pending.cpp says which work replaces it; the
// declarations stay.
#pragma once

#include <cstdint>

#include "core/model/context.h"

// Builds the record of every answer of the supported statuses: its id, or 0
// with last error 100 when it cannot be built.
int32_t CapsBuildAllCapsRecord(DriverContext* ctx);
// Frees a record CapsBuildAllCapsRecord handed out: 1.
int32_t CapsFreeAllCapsRecord(void* record);
