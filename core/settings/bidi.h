// Where the driver learns whether device information from the printer is
// already kept: the printer-data flag "BidiFlag" and the fallback ini
// "QD00C171.ini" in the shared settings folder (section: the printer name).
#pragma once

#include "core/model/context.h"

inline constexpr const WCHAR* kBidiIniName = u"QD00C171.ini";

// 1 when printer data "BidiFlag" (4 bytes) was read and has bit 0 set.
int BidiIsFlagOn(HANDLE printer, DriverContext* ctx);
// The printer's section of the fallback ini holds "BidiFlag" / holds a
// non-zero "BidiFlag". 0 when the ini's path cannot be built.
int BidiIniHasFlag(DriverContext* ctx);
int BidiIniFlagOn(DriverContext* ctx);
// qdmBidiFunc := "BidiFunc" of the fallback ini (default 0); always 1.
int BidiLoadFuncFromSharedIni(DriverContext* ctx);
// The fallback ini's path into buffer[capacity]; null when it cannot be built.
WCHAR* BidiIniPath(DriverContext* ctx, WCHAR* buffer, uint32_t capacity);
