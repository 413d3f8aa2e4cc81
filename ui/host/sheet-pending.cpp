// Placeholders of the work the property sheets call and that is still being
// built; each names its work.
#include "ui/host/sheet-pending.h"

// Placeholder (install defaults): nothing is applied.
void SetupApplyInstallDefaults(const WCHAR*, DriverContext*) {}
// Placeholder (server synchronisation): nothing is imported.
void SyncImportServerSettings(DriverContext*) {}

// Placeholder (user-code provider): never active in this build.
void UserCodeTryProviderSync(DriverContext*) {}

// Placeholders (job information of the user interface): no card
// authentication, nothing deleted.
int JobInfoIsCardAuthActive(DriverContext*) { return 0; }
void JobInfoDeleteValue(DriverContext*, uint32_t) {}
