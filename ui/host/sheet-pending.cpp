// Placeholders of the work the property sheets call and that is still being
// built; each names its work.
#include "ui/host/sheet-pending.h"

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
