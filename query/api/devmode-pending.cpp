// Interim steps of the DEVMODE export. Each says which work replaces it.
#include "query/api/devmode-pending.h"

// Replaced by the bidirectional link: no device is asked.
void ApiQueryDeviceDefaults(DriverContext*) {}
