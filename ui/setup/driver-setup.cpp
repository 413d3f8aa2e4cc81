// Placeholder bodies (driver set-up by type, being built).
#include "ui/setup/driver-setup.h"

int SetupRunDriverSetup(HANDLE, BYTE*, uint32_t) { return 1; }
int SetupHandlePrinterRename(DriverContext*) { return 0; }
int SetupIsClientMarked(DriverContext*) { return 0; }
int UiHelpIsHtml(DriverContext*) { return 1; }
