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

// Placeholder (job-information link of the user interface, later work).
uint32_t JobInfoTryBegin(DriverContext* ctx) {
  return BuildHasJobInfo() ? JobInfoRun(ctx, kJobInfoOpBegin, 0) : 0;
}
uint32_t JobInfoTryEnd(DriverContext* ctx) { return BuildHasJobInfo() ? JobInfoRun(ctx, kJobInfoOpEnd, 0) : 0; }
uint32_t JobInfoTryPutInSession(DriverContext* ctx, uint32_t mask) {
  return BuildHasJobInfo() ? JobInfoRun(ctx, kJobInfoOpPut, mask) : 0;
}
uint32_t JobInfoTryGetInSession(DriverContext* ctx, uint32_t mask) {
  return BuildHasJobInfo() ? JobInfoRun(ctx, kJobInfoOpGet, mask) : 0;
}
uint32_t JobInfoTryClearItems(DriverContext* ctx, uint32_t mask) {
  if (!BuildHasJobInfo()) return 0;
  for (const JobInfoCode& c : JobInfoCodeTable)
    if (mask & c.mask) JobInfoClearItem(ctx, c.code);
  return 0;
}
uint32_t JobInfoSyncAtSetup(DriverContext* ctx) { return JobInfoTryPutValues(ctx, 0x700); }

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
void SetupSyncTavdbIni(DriverContext*) {}
void SetupResetUserLists(DriverContext*) {}
void SetupCopyModelIniDefaults(HANDLE, uint32_t, uint32_t, DriverContext*) {}

// Placeholder (settings synchronisation with a print server, later work).
int SyncFetchServerDevmode(DriverContext*, BYTE*, uint32_t* serverType) {
  if (serverType) *serverType = 0;
  return 0;
}
