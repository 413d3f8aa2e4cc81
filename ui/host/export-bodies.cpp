// Placeholders (the remaining export bodies, being built): each answers the
// least the caller can go on with.
#include "ui/host/export-bodies.h"

// Answers the export bodies with constants: no function here opens a printer, keeps state or calls
// another, so they may be called in any order. Only the job admission check and the form list look
// at an argument.
HMODULE UiGetModuleHandle() { return nullptr; }
BOOL UiDllMain(HMODULE, DWORD, void*) { return 1; }
int UiDocumentEvent(HANDLE, HDC, int, ULONG, void*, ULONG, void*) { return 0; }
bool UiIniPrnMethodIs5Or7(HANDLE) { return false; }
int UiIniApiUseFlag(HANDLE) { return 0; }
BOOL UiPrinterEvent(const WCHAR*, int, DWORD, LPARAM) { return TRUE; }
BOOL UiPrinterConnectionAdded(const WCHAR*) { return TRUE; }
BOOL UiPrinterConnectionDeleted(const WCHAR*) { return TRUE; }
BOOL UiPrinterInitialize(const WCHAR*) { return TRUE; }
BOOL UiPrinterDeleted(const WCHAR*) { return TRUE; }
BOOL UiUpgradePrinter(DWORD, BYTE*) { return FALSE; }
// The record is tested for null but never read, so every non-null job is admitted.
BOOL UiDevQueryPrintEx(DEVQUERYPRINT_INFO* info) { return info ? TRUE : FALSE; }
int UiDevQueryFormCheck(DEVQUERYPRINT_INFO*, DEVMODEW*, DriverContext*) { return kFormNoForms; }
FORM_INFO_1W* UiEnumForms(HANDLE, DWORD* count) {
  // Zeroed before the null return, so a caller looping up to the count never touches the null
  // array.
  if (count) *count = 0;
  return nullptr;
}
uint32_t UiFormFitsModelPaper(DriverContext*, const FORM_INFO_1W*) { return 0; }
DWORD UiDeviceCapabilities(HANDLE, const WCHAR*, WORD, void*, const DEVMODEW*) { return kCapError; }
DWORD UiDeviceCapabilitiesBounded(HANDLE, const WCHAR*, WORD, void*, uint32_t, const DEVMODEW*) { return kCapError; }
DWORD CapDeviceCapsForPrinter(HANDLE, WORD, void*, uint32_t, const DEVMODEW*) { return kCapError; }
// -1 says the setting is unreadable, whereas 0 would claim duplex is off.
int32_t CapDuplex(HANDLE) { return -1; }
int32_t CapColorDevice(HANDLE) { return -1; }
// Zero entries: the output buffer stays unwritten.
int32_t CapMediaReady(DriverContext*, WCHAR*, uint32_t) { return 0; }
int32_t CapNup(HANDLE, DWORD*, uint32_t) { return 0; }
int32_t CapPrintRatePpm(HANDLE) { return 0; }
