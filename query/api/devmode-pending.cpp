// Interim steps of the DEVMODE export. Each says which work replaces it.
#include "query/api/devmode-pending.h"

// Replaced by the bidirectional link: no device is asked.
void ApiQueryDeviceDefaults(DriverContext*) {}
// Replaced by the feature helpers: the notification items keep their values.
void ApiLoadNotifySettings(DriverContext*) {}
// Replaced by the default presets: no preset is installed.
void ApiInstallDefaultPresets(DriverContext*) {}
