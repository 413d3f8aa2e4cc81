// Device information from the printer (device-info.h).
#include "ui/setup/device-info.h"

// Placeholders (device information from the printer): nothing is asked of the
// device, and its default trays count as applied before, so a sheet keeps no
// saved DEVMODE.
int UiBidiQueryAndStore(int, uint16_t, DriverContext*) { return 0; }
int UiBidiReadExtendedInfo(BidiSession*, HANDLE, HANDLE, DriverContext*) { return 1; }
int UiBidiReadVersionText(BidiSession*, HANDLE, HANDLE, DriverContext*) { return 1; }
int UiBidiStoreVersionAnswer(BidiSession*, HANDLE, HANDLE, DriverContext*) { return 0; }
int UiBidiQueryVersions(DriverContext*, HWND) { return 1; }
int UiBidiQueryDeviceSilent(DriverContext*) { return 1; }
int UiBidiInitDeviceInfo(DriverContext*, HWND) { return 1; }
int UiBidiRequestQuery(DriverContext*, HWND) { return 0; }
int UiBidiModulesWantQuery(DriverContext*) { return 0; }
int UiBidiIsExFlagSet(DriverContext*) { return 1; }
int UiBidiSetExFlag(DriverContext*) { return 1; }
void UiBidiApplyDefaultTrays(DriverContext*) {}
void UiBidiSetDefaultTrayItem(uint32_t, uint32_t, DriverContext*) {}
int UiBidiReadFunc(HANDLE, uint8_t*) { return 0; }
int UiBidiReadExFlag(HANDLE, uint32_t*) { return 0; }
int UiBidiWriteExFlag(HANDLE, uint32_t) { return 0; }
int UiBidiIsExFlagOn(HANDLE, DriverContext*) { return 1; }
int UiBidiIniHasExFlag(DriverContext*) { return 0; }
int UiBidiIniExFlagOn(DriverContext*) { return 0; }
int UiBidiImportIni(DriverContext*) { return 0; }
int UiBidiImportIniFile(const WCHAR*, DriverContext*) { return 0; }
int UiBidiEnsureIniFile(DriverContext*) { return 0; }
HWND UiBidiShowProgress(DriverContext*, HWND, int) { return nullptr; }
void UiBidiCloseProgress(HWND, HWND) {}
void UiBidiReportFailure(DriverContext*, HWND) {}
