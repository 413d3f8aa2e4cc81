// Driver facts in printer data: file names of the driver's parts, the
// printer's own name, the help and log file names.
#include "ui/setup/printer-data.h"

// Placeholders until the facts are written: nothing is written or read.
int PdWriteDriverFileNames(HANDLE, DriverContext*) { return 0; }
int PdWriteGraphicsFileName(DriverContext*) { return 0; }
int PdWriteEdFileName(DriverContext*) { return 0; }
int PdWriteString(HANDLE, const WCHAR*, DWORD, const WCHAR*) { return 0; }
int PdWritePermissionProbe(HANDLE, const void*, DWORD) { return 0; }
int PdWritePrinterName(HANDLE) { return 0; }
int PdWriteDriverName(HANDLE) { return 0; }
int PdReadPrinterName(HANDLE, WCHAR*, DriverContext*) { return 0; }
int SysGetDriverFileName(DriverContext*, WCHAR*, uint32_t) { return 0; }
int SysGetDriverHelpFileName(DriverContext*, WCHAR*, uint32_t) { return 0; }
int PdWriteHelpFileName(DriverContext*) { return 0; }
int PdReadHelpFileName(WCHAR*, DWORD, HANDLE) { return 0; }
int PdWriteLogFileName(int flag, DriverContext*) { return flag ? 0 : 1; }
