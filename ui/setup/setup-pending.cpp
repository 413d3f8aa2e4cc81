// Stand-ins for the later work the set-up calls (see setup-pending.h): each
// does nothing; the questions answer "no request" and "not applied", so the
// set-up falls back to the model's defaults.
#include "ui/setup/setup-pending.h"

// Placeholders (batch install from the control ini, later work).
void SetupApplyDirectoryRequests(DriverContext*) {}
int SetupHasPendingControlIniForCtx(DriverContext*) { return 0; }
int SetupApplyControlIni(DriverContext*) { return 0; }
int SetupApplyDefaultQst(DriverContext*, bool) { return 0; }
int SetupApplyModelDefaultList(DriverContext*, uint32_t, int32_t) { return 1; }

// Placeholder (scenario export and default-list upkeep, later work).
void SetupApplyDefaultListSections(DriverContext*) {}

// Placeholder (install defaults, later work).
void SetupRestampInstallDefaults(DriverContext*) {}

// Placeholders (settings synchronisation with a print server, later work).
void SyncRunForFeature(DriverContext*, uint32_t) {}
void SyncPullServerSettings(DriverContext*) {}
