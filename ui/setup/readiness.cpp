// Placeholder bodies (per-user readiness and install stamps, being built).
#include "ui/setup/readiness.h"

int SetupCheckUserOnEntry(HANDLE printer) { return SetupCheckUser(printer, 1, nullptr); }
int SetupCheckUser(HANDLE, uint32_t, const PRINTER_INFO_2W*) { return 1; }
int SetupWriteInstallStamp(HANDLE, uint32_t, uint32_t) { return 1; }
int SetupClassifyInstall(HANDLE, uint16_t* state, const PRINTER_INFO_2W*) {
  if (state) *state = kStampCurrent;
  return 1;
}
int SetupClassifyInstallForPrinter(HANDLE printer, uint16_t* state) {
  return SetupClassifyInstall(printer, state, nullptr);
}
int SetupCheckClientDirectory(HANDLE, const PRINTER_INFO_2W*) { return 1; }
int SetupRefreshClientDirectory(HANDLE) { return 1; }
int SetupMigrateUserSettings(HANDLE) { return 1; }
int SetupReinitUserSettings(HANDLE, uint16_t) { return 1; }
bool SetupWriteUserWorkPaths(HANDLE) { return true; }
