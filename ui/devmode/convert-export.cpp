// The library's DrvConvertDevMode export.
#include "ui/devmode/ui-devmode.h"

// Exports the conversion under its plain C name and forwards to UiConvertDevMode, viewing the LONG
// size as a DWORD of the same width.
extern "C" __attribute__((visibility("default"))) BOOL DrvConvertDevMode(LPWSTR pPrinterName, PDEVMODEW pdmIn,
                                                                          PDEVMODEW pdmOut, LONG* pcbNeeded,
                                                                          DWORD fMode) {
  return UiConvertDevMode(pPrinterName, pdmIn, pdmOut, reinterpret_cast<DWORD*>(pcbNeeded), fMode);
}
