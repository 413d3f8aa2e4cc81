// DocumentPropertiesW: hands the request to the printer's configuration library,
// with a printer handle of the spooler's own, as the system's spooler does.
#include "platform/module.h"
#include "spool-private.h"

using namespace vxspool;

namespace {

// The printer's name and its configuration library's Windows path.
bool LookUp(HANDLE hPrinter, LPCWSTR deviceName, std::u16string* name, std::u16string* config) {
  std::lock_guard<std::recursive_mutex> lock(VxStoreMutex());
  sqlite3* db = VxStoreDb();
  if (!db) return false;
  PrinterRow p;
  if (hPrinter) {
    auto h = GetHandle(hPrinter);
    if (!h) return false;
    if (!LoadHandlePrinter(db, *h, &p)) return false;
  } else if (!deviceName || !FindPrinter(db, deviceName, &p)) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return false;
  }
  DriverRow d;
  if (!FindDriver(db, p.driver, nullptr, &d)) {
    SetLastError(ERROR_UNKNOWN_PRINTER_DRIVER);
    return false;
  }
  *name = p.name;
  *config = DriverFilePath(d, d.configFile);
  return true;
}

}  // namespace

LONG DocumentPropertiesW(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName, PDEVMODEW pDevModeOutput,
                         PDEVMODEW pDevModeInput, DWORD fMode) {
  HANDLE own = nullptr;
  HMODULE lib = nullptr;
  LONG result = -1;
  try {
    std::u16string name, config;
    if (!LookUp(hPrinter, pDeviceName, &name, &config)) return -1;
    if (config.empty()) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return -1;
    }
    if (!OpenPrinterW(name.c_str(), &own, nullptr)) return -1;
    lib = LoadLibraryW(config.c_str());
    if (!lib) {
      SetLastError(ERROR_MOD_NOT_FOUND);
    } else if (auto fn = reinterpret_cast<PFN_DrvDocumentProperties>(GetProcAddress(lib, "DrvDocumentProperties"));
               !fn) {
      SetLastError(ERROR_PROC_NOT_FOUND);
    } else {
      // The library gets a name buffer of its own: it may not write into ours.
      std::u16string device = name;
      result = fn(hWnd, own, device.data(), pDevModeOutput, pDevModeInput, fMode);
    }
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    result = -1;
  }
  DWORD err = GetLastError();
  if (lib) FreeLibrary(lib);
  if (own) ClosePrinter(own);
  SetLastError(err);
  return result;
}
