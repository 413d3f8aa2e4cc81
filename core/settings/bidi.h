// Where the driver learns whether device information from the printer is
// already kept: the printer-data flag "BidiFlag" and the fallback ini
// "QD00C171.ini" in the shared settings folder (section: the printer name).
// The flag and ini functions themselves are in bidi-state.h.
#pragma once

#include "core/model/context.h"
#include "core/settings/bidi-state.h"

inline constexpr const WCHAR* kBidiIniName = u"QD00C171.ini";

// The fallback ini's path into buffer[capacity]; null when it cannot be built.
WCHAR* BidiIniPath(DriverContext* ctx, WCHAR* buffer, uint32_t capacity);
