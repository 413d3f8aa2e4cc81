// Stand-ins for later user-interface work (see pending.h). The job-information
// wrappers forward to the shared link, as that work will; the set-up steps do
// nothing and answer success.
#include "ui/devmode/pending.h"

#include "core/settings/jobinfo.h"
#include "platform/spooler.h"
#include "tables/build-switches.h"
#include "tables/item-ids.h"
#include "core/model/item.h"
#include "core/model/item-text.h"

// Placeholders (driver set-up, install stamps and batch install, later work).
int SetupIsBatchInstallDone(HANDLE printer) {
  DWORD type = 0, value = 0, needed = 0;
  if (GetPrinterDataW(printer, u"BatchInstallDone", &type, reinterpret_cast<BYTE*>(&value), sizeof value,
                      &needed) != ERROR_SUCCESS)
    return 0;
  return value != 0;
}
int SetupHasPendingControlIni(const WCHAR*) { return 0; }
int SetupHasPendingModelIni() { return 0; }
<<<<<<< HEAD
void SetupSyncTavdbIni(DriverContext*) {}
void SetupResetUserLists(DriverContext*) {}
void SetupCopyModelIniDefaults(HANDLE, uint32_t, uint32_t, DriverContext*) {}
=======
void SetupInstallUserDefaults(DriverContext*, uint32_t) {}
void SetupResetUserLists(DriverContext*) {}
void SetupRunPresetRefresh(DriverContext*, uint32_t) {}
>>>>>>> main

// Placeholder (settings synchronisation with a print server, later work).
int SyncFetchServerDevmode(DriverContext*, BYTE*, uint32_t* serverType) {
  if (serverType) *serverType = 0;
  return 0;
}
