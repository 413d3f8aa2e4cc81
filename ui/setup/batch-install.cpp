// Placeholder bodies (batch install from the control ini, being built): no
// request is ever found and nothing is applied, so the set-up falls back to
// the model's defaults.
#include "ui/setup/batch-install.h"

#include "platform/spooler.h"

const WCHAR* SetupGetControlIniName() { return u"VOXT.ini"; }
const WCHAR* SetupGetControlIniPath(DriverContext*) { return u""; }
int SetupGetControlIniPathInto(WCHAR*, uint32_t) { return 0; }
int SetupIsControlSectionEmpty(const WCHAR*, const WCHAR*) { return 1; }
int SetupHasPendingControlIni(const WCHAR*) { return 0; }
int SetupHasPendingControlIniForCtx(DriverContext*) { return 0; }
int SetupHasPendingControlIniForPrinter(HANDLE) { return 0; }
int SetupHasPendingModelIni(const WCHAR*, HANDLE) { return 0; }
int SetupIsBatchInstallDone(HANDLE printer) {
  DWORD type = 0, value = 0, needed = 0;
  if (GetPrinterDataW(printer, u"BatchInstallDone", &type, reinterpret_cast<BYTE*>(&value), sizeof value,
                      &needed) != ERROR_SUCCESS)
    return 0;
  return value != 0;
}
int SetupIsDrvInstSet(const WCHAR*, const WCHAR*) { return 0; }
int SetupWriteBatchInstallDone(const WCHAR*, const WCHAR*, uint32_t) { return 1; }
int SetupWriteDrvInstSet(const WCHAR*, const WCHAR*, uint32_t) { return 1; }
int SetupWriteBatchInstallDoneEx(const WCHAR*, const WCHAR*, uint32_t, int, DriverContext*) { return 1; }
int SetupApplyControlIni(DriverContext*) { return 0; }
int SetupApplyUserCodeRequest(const WCHAR*, const WCHAR*, uint32_t* changed, DriverContext*) {
  if (changed) *changed = 0;
  return 1;
}
int SetupApplyIdentityRequests(const WCHAR*, const WCHAR*, DriverContext*) { return 0; }
int SetupApplySpoolDirectory(const WCHAR*, const WCHAR*, DriverContext*) { return 1; }
int SetupApplyDirectoryRequests(HANDLE, const WCHAR*, const WCHAR*) { return 1; }
void SetupApplyDirectoryRequests(DriverContext*) {}
int SetupApplyDefaultQst(DriverContext*, bool, uint32_t) { return 0; }
int SetupApplyModelDefaultList(DriverContext*, uint32_t, int32_t) { return 1; }
int SetupInstallFromList(const WCHAR*, const WCHAR*, uint32_t, DriverContext*) { return 0; }
int SetupReadControlDefaultQst(WCHAR*, DriverContext*) { return 0; }
int SetupReadModelDefaultQst(WCHAR*, DriverContext*) { return 0; }
