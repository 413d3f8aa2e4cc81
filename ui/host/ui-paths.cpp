// File paths of the interface library.
#include "ui/host/ui-paths.h"

// Placeholders until the paths land: no path is found.
int UiPathGetSettingsIniAt(WCHAR* buffer, uint32_t capacity, uint32_t, HANDLE, const PRINTER_INFO_2W*) {
  if (buffer && capacity) buffer[0] = 0;
  return 0;
}
WCHAR* PathGetModelListIni(HANDLE, WCHAR* buffer, uint32_t) { return buffer; }
const WCHAR* PathGetInstallIni(DriverContext*) { return nullptr; }
WCHAR* PathJoinDriverDirForPrinter(HANDLE, WCHAR* buffer, uint32_t, const WCHAR*) { return buffer; }
const WCHAR* UiGetHelpFilePath(DriverContext*) { return nullptr; }
const WCHAR* ResGetPictureDllPath(DriverContext*) { return nullptr; }
