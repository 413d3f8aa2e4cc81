// Placeholders (the small accessors, being built).
#include "ui/host/ui-accessors.h"

void CtxSetDmBatchInstOff(DriverContext*) {}
void CtxSetDmBatchInstOn(DriverContext*) {}
void CtxSetDmPrintLogOff(DriverContext*) {}
void CtxSetDmPrintLogOn(DriverContext*) {}
uint32_t DmGetMachineTypeBits(const BYTE*) { return 0; }
uint32_t DmGetNupPostKind(const BYTE*) { return 0; }
int16_t DmGetColor(const BYTE*) { return 0; }
int SysTestByteBit(uint32_t, uint32_t) { return 0; }
int DmIsColorDevice(uint32_t, const BYTE*) { return 0; }
const NupRow* CapGetNupTable(uint32_t* count) {
  if (count) *count = 0;
  return nullptr;
}
int32_t CapListResolutionPairs(DriverContext*, void*, uint32_t) { return -1; }
int PjlItemHasSelectableValue(DriverContext*, uint32_t) { return 0; }
bool DlgMarksSheetChanged(uint32_t) { return true; }
int UiPaperUsesAutoFit(DriverContext*) { return 0; }
const WCHAR* SetupGetDefaultsSection(DriverContext*) { return u""; }
WCHAR* UiQueryPrinterName(HANDLE, WCHAR* buffer, uint32_t) { return buffer; }
const WCHAR* SetupGetBatchDoneName() { return u"BatchInstallDone"; }
int SysGetWindowsDir(WCHAR* buffer, uint32_t size) {
  if (buffer && size) buffer[0] = 0;
  return 1;
}
int IniIsIntKeySet(const WCHAR*, const WCHAR*, const WCHAR*) { return 0; }
int32_t FreeSizeApplyTray(DriverContext*, uint32_t, uint32_t) { return 0; }
int SysIsLocalPrinter(HANDLE) { return 1; }
int SysIsRemotePrinterInfo(const PRINTER_INFO_2W*) { return 0; }
int PrinterInfoHasServer(const PRINTER_INFO_2W*) { return 0; }
int SysReadAdminChange(HANDLE) { return 0; }
int UiLookupNamedValue(const WCHAR*) { return 0; }
