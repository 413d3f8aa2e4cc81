// Interim steps of opening a handle. Each says which work replaces it.
#include "query/api/enable-pending.h"

// Replaced once control records carry a run-time model-node field: the static
// control rows have none, so there is nothing to bind.
void ApiBindPresetControl(uint32_t, DriverContext*) {}
