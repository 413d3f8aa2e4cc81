// Values read from printer data and the administrator locks' values.
#include "ui/setup/printer-data.h"

// Placeholders until the lock values are written: nothing is read or written.
int PdReadAuthenticationMode(HANDLE, uint32_t*) { return 0; }
int PdReadLockInfoBits(HANDLE, BYTE*, uint32_t) { return 0; }
int PdWriteAdminLocks(HANDLE, DriverContext*) { return 1; }
int StoreReadItemPrinterDataAlt(HANDLE, DriverContext*, uint32_t) { return 0; }
int StoreWriteItemPrinterDataAlt(HANDLE, DriverContext*, uint32_t) { return 0; }
