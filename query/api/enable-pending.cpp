// Interim steps of opening a handle. Each says which work replaces it.
#include "query/api/enable-pending.h"

// Replaced by the DEVMODE export: the shift items keep their values.
void ApiDefaultShiftItems(DriverContext*) {}
// Replaced by the shared tables of the status handlers: no control bound yet.
void ApiBindPresetControl(uint32_t, DriverContext*) {}
void ApiInitLoadShareTable(DriverContext*) {}
// Replaced by the user lists: the watermark items keep their values.
void ApiLoadStamp(DriverContext*, int32_t) {}
