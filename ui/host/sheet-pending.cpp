// Placeholders of the work the property sheets call and that is still being
// built; each names its work.
#include "ui/host/sheet-pending.h"

// Placeholder (per-user readiness): every user is ready.
int SetupCheckUserOnEntry(HANDLE) { return 1; }
// Placeholder (set-up): no rename is followed.
void SetupHandlePrinterRename(DriverContext*) {}
// Placeholder (install defaults): nothing is applied.
void SetupApplyInstallDefaults(const WCHAR*, DriverContext*) {}
// Placeholder (server synchronisation): nothing is imported.
void SyncImportServerSettings(DriverContext*) {}

// Placeholders (device information): nothing is asked of the device, and its
// information counts as applied before, so a sheet keeps no saved DEVMODE.
void UiBidiImportIni(DriverContext*) {}
void UiBidiInitDeviceInfo(DriverContext*, HWND) {}
void UiBidiRequestQuery(DriverContext*, HWND) {}
int UiBidiIsExFlagSet(DriverContext*) { return 1; }
void UiBidiApplyDefaultTrays(DriverContext*) {}
void UiBidiSetExFlag(DriverContext*) {}

// Placeholder (user-code provider): never active in this build.
void UserCodeTryProviderSync(DriverContext*) {}

// Placeholders (job information of the user interface): no card
// authentication, nothing deleted.
int JobInfoIsCardAuthActive(DriverContext*) { return 0; }
void JobInfoDeleteValue(DriverContext*, uint32_t) {}

// Placeholder (settings files): no device set-up file.
void UiSetFileSaveDeviceSetup(DriverContext*) {}
