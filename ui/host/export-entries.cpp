// The printer-interface library's remaining exports: each hands its arguments
// to its body unchanged (ui/host/export-bodies.h).
#include "ui/host/export-bodies.h"

// The library's callable surface: a caller finds these functions by exact name, because extern "C"
// keeps C++ from mangling it, and default visibility keeps the symbols exported even in a build
// that hides symbols by default. Each entry returns its body's result as it is, so results and
// error codes are settled there.
#define VOXT_EXPORT extern "C" __attribute__((visibility("default")))

VOXT_EXPORT BOOL DllMain(HMODULE module, DWORD reason, LPVOID reserved) { return UiDllMain(module, reason, reserved); }

VOXT_EXPORT int DrvDocumentEvent(HANDLE hPrinter, HDC hdc, int iEsc, ULONG cbIn, PVOID pvIn, ULONG cbOut,
                                 PVOID pvOut) {
  // The two byte counts travel with their buffers, so a check of size against content belongs in
  // the body.
  return UiDocumentEvent(hPrinter, hdc, iEsc, cbIn, pvIn, cbOut, pvOut);
}

VOXT_EXPORT BOOL DrvPrinterEvent(LPWSTR pPrinterName, int DriverEvent, DWORD Flags, LPARAM lParam) {
  return UiPrinterEvent(pPrinterName, DriverEvent, Flags, lParam);
}

VOXT_EXPORT BOOL DrvUpgradePrinter(DWORD Level, LPBYTE pDriverUpgradeInfo) {
  return UiUpgradePrinter(Level, pDriverUpgradeInfo);
}

VOXT_EXPORT BOOL DevQueryPrintEx(PDEVQUERYPRINT_INFO pDQPInfo) { return UiDevQueryPrintEx(pDQPInfo); }

VOXT_EXPORT DWORD DrvDeviceCapabilities(HANDLE hPrinter, LPWSTR pDeviceName, WORD iDevCap, PVOID pvOutput,
                                        PDEVMODEW pDevMode) {
  return UiDeviceCapabilities(hPrinter, pDeviceName, iDevCap, pvOutput, pDevMode);
}
