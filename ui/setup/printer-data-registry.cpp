// The interface library's machine-wide registry values.
#include "ui/setup/printer-data.h"

// Placeholders until the registry values are written: nothing is written.
int RegEnsurePrintLogDefaults(DriverContext*) { return 1; }
int RegWriteHklmValue(const WCHAR*, const WCHAR*, const void*, DWORD, DWORD) { return 0; }
int RegWriteDriverString(const WCHAR*, const WCHAR*, DWORD) { return 0; }
int SetupIsSaveDeviceSetupOn(DriverContext*) { return 0; }
