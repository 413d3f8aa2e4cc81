// Interim steps of opening a handle. Each says which work replaces it.
#include "query/api/enable-pending.h"

#include "platform/base.h"

// Replaced by the DEVMODE export: the shift items keep their values.
void ApiDefaultShiftItems(DriverContext*) {}
// Replaced by the shared tables of the status handlers: no control bound yet.
void ApiBindPresetControl(uint32_t, DriverContext*) {}
void ApiInitLoadShareTable(DriverContext*) {}
// Replaced by the user lists: the watermark items keep their values.
void ApiLoadStamp(DriverContext*, int32_t) {}
// Replaced by the language resources: the one text opening a handle needs.
void ApiLoadString(DriverContext*, uint32_t id, WCHAR* buffer, uint32_t capacity) {
  if (!buffer || !capacity) return;
  VxWideCopy(buffer, capacity, id == 922 ? u"Query interface quality" : u"");
}
