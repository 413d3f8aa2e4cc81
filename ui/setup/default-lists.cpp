// The default settings lists and the preset refresh (see default-lists.h).
#include "ui/setup/default-lists.h"

// Placeholders (default preset and quality lists, work in progress): nothing
// is installed or refreshed yet.
bool UiPresetInstallDefaults(DriverContext*, bool) { return false; }
int SetupRunPresetRefresh(DriverContext*, uint32_t) { return 1; }
bool QualityInstallFromList(const WCHAR*, const WCHAR*, uint32_t, DriverContext*) { return true; }
int SetupInstallUserDefaults(DriverContext*, uint32_t) { return 1; }
int SetupInstallFilesFromList(const WCHAR*, const WCHAR*, DriverContext*) { return 1; }
