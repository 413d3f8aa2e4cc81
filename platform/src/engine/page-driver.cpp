// The page driver: loads a printer's graphics driver and makes its device, as the
// engine does for a printer device context. The document flow (surface, pages,
// drawing) builds on these steps.
#include <cstring>
#include <new>
#include <vector>

#include "platform/base.h"
#include "platform/engine.h"
#include "platform/module.h"

struct VxPageDriver {
  HANDLE printer = nullptr;
  std::u16string printerName;
  std::u16string port;
  PFN_DrvDisableDriver disableDriver = nullptr;
  VxPageDriverInfo info{};
  std::vector<BYTE> devmode;   // the engine's copy, alive while the device is
  HSURF patterns[HS_DDI_MAX]{};
  int engineDevice = 0;  // its address is the HDEV the driver keeps
};

namespace {

// The printer's level-2 driver information: the driver library's Windows path.
bool DriverPath(HANDLE printer, std::u16string* path) {
  DWORD need = 0;
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &need);
  if (need < sizeof(DRIVER_INFO_2W)) return false;
  std::vector<BYTE> buf(need);
  if (!GetPrinterDriverW(printer, nullptr, 2, buf.data(), need, &need)) return false;
  DRIVER_INFO_2W d;
  std::memcpy(&d, buf.data(), sizeof d);
  *path = VxView(d.pDriverPath);
  return !path->empty();
}

// The printer's port: the logical address the device is enabled for.
std::u16string PortOf(HANDLE printer) {
  DWORD need = 0;
  GetPrinterW(printer, 2, nullptr, 0, &need);
  if (need < sizeof(PRINTER_INFO_2W)) return u"";
  std::vector<BYTE> buf(need);
  if (!GetPrinterW(printer, 2, buf.data(), need, &need)) return u"";
  PRINTER_INFO_2W p;
  std::memcpy(&p, buf.data(), sizeof p);
  return std::u16string(VxView(p.pPortName));
}

// A hook of the table as the function it is (through the plain function-pointer
// type, which converts to any other).
template <class F>
F As(PFN p) {
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(p));
}

bool HasDeviceHooks(const DRVENABLEDATA& d) {
  bool seen[3] = {false, false, false};
  for (ULONG i = 0; d.pdrvfn && i < d.c; ++i)
    if (d.pdrvfn[i].iFunc <= INDEX_DrvDisablePDEV && d.pdrvfn[i].pfn) seen[d.pdrvfn[i].iFunc] = true;
  return seen[0] && seen[1] && seen[2];
}

}  // namespace

// VxEngLoadDriver: open, find, load, enable the driver.
VxPageDriver* VxEngLoadDriver(LPCWSTR printerName) {
  VxPageDriver* pd = nullptr;
  try {
    if (!printerName) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    pd = new VxPageDriver;
    pd->printerName = printerName;
    if (!OpenPrinterW(pd->printerName.c_str(), &pd->printer, nullptr)) {
      delete pd;
      return nullptr;
    }
    std::u16string path;
    if (!DriverPath(pd->printer, &path)) {
      if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_UNKNOWN_PRINTER_DRIVER);
      VxEngUnloadDriver(pd);
      return nullptr;
    }
    pd->port = PortOf(pd->printer);
    pd->info.module = LoadLibraryW(path.c_str());
    if (!pd->info.module) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      VxEngUnloadDriver(pd);
      return nullptr;
    }
    auto enable = reinterpret_cast<PFN_DrvEnableDriver>(GetProcAddress(pd->info.module, "DrvEnableDriver"));
    pd->disableDriver = reinterpret_cast<PFN_DrvDisableDriver>(GetProcAddress(pd->info.module, "DrvDisableDriver"));
    if (!enable) {
      VxEngUnloadDriver(pd);
      SetLastError(ERROR_PROC_NOT_FOUND);
      return nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    if (!enable(VX_ENGINE_VERSION, sizeof(DRVENABLEDATA), &pd->info.enableData)) {
      DWORD err = GetLastError();
      pd->disableDriver = nullptr;  // never enabled: nothing to disable
      VxEngUnloadDriver(pd);
      SetLastError(err ? err : ERROR_INVALID_FUNCTION);
      return nullptr;
    }
    if (!HasDeviceHooks(pd->info.enableData)) {
      VxEngUnloadDriver(pd);
      SetLastError(ERROR_INVALID_DATA);
      return nullptr;
    }
    return pd;
  } catch (...) {
    VxEngUnloadDriver(pd);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

// VxEngFindHook: the table's entry of an index.
PFN VxEngFindHook(const VxPageDriver* driver, ULONG index) {
  if (!driver) return nullptr;
  const DRVENABLEDATA& d = driver->info.enableData;
  for (ULONG i = 0; d.pdrvfn && i < d.c; ++i)
    if (d.pdrvfn[i].iFunc == index) return d.pdrvfn[i].pfn;
  return nullptr;
}

// VxEngEnablePdev: the engine's copy of the DEVMODE, then DrvEnablePDEV and
// DrvCompletePDEV.
BOOL VxEngEnablePdev(VxPageDriver* driver, const DEVMODEW* devmode, size_t length) {
  try {
    if (!driver || driver->info.device) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    std::vector<BYTE> copy;
    if (devmode) {
      constexpr size_t kSizeFieldsEnd = 72;  // dmSize and dmDriverExtra lie before
      if (length < kSizeFieldsEnd) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
      }
      const size_t total = static_cast<size_t>(devmode->dmSize) + devmode->dmDriverExtra;
      if (devmode->dmSize < kSizeFieldsEnd || total > length) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
      }
      copy.assign(reinterpret_cast<const BYTE*>(devmode), reinterpret_cast<const BYTE*>(devmode) + total);
    }
    auto enable = As<PFN_DrvEnablePDEV>(VxEngFindHook(driver, INDEX_DrvEnablePDEV));
    auto complete = As<PFN_DrvCompletePDEV>(VxEngFindHook(driver, INDEX_DrvCompletePDEV));
    std::memset(&driver->info.gdiInfo, 0, sizeof driver->info.gdiInfo);
    std::memset(&driver->info.devInfo, 0, sizeof driver->info.devInfo);
    std::u16string name = driver->printerName, port = driver->port;
    auto* hdev = reinterpret_cast<HDEV>(&driver->engineDevice);
    SetLastError(ERROR_SUCCESS);
    DHPDEV device = enable(copy.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(copy.data()),
                           port.empty() ? nullptr : port.data(), HS_DDI_MAX, driver->patterns,
                           sizeof(GDIINFO), reinterpret_cast<ULONG*>(&driver->info.gdiInfo), sizeof(DEVINFO),
                           &driver->info.devInfo, hdev, name.data(), driver->printer);
    if (!device) {
      if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_INVALID_FUNCTION);
      return FALSE;
    }
    driver->devmode = std::move(copy);
    driver->info.device = device;
    // So the driver's surfaces can be associated and drawn on.
    VxEngBindDevice(hdev, device, VxEngFindHook(driver, INDEX_DrvCopyBits),
                    VxEngFindHook(driver, INDEX_DrvRealizeBrush));
    complete(device, hdev);
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

// VxEngDisablePdev.
void VxEngDisablePdev(VxPageDriver* driver) {
  if (!driver || !driver->info.device) return;
  auto disable = As<PFN_DrvDisablePDEV>(VxEngFindHook(driver, INDEX_DrvDisablePDEV));
  disable(driver->info.device);
  VxEngBindDevice(reinterpret_cast<HDEV>(&driver->engineDevice), nullptr, nullptr);
  driver->info.device = nullptr;
  driver->devmode.clear();
}

// VxEngUnloadDriver: the steps of loading, undone in reverse.
void VxEngUnloadDriver(VxPageDriver* driver) {
  if (!driver) return;
  VxEngDisablePdev(driver);
  if (driver->disableDriver) driver->disableDriver();
  if (driver->info.module) FreeLibrary(driver->info.module);
  if (driver->printer) ClosePrinter(driver->printer);
  delete driver;
}

const VxPageDriverInfo* VxEngDriverInfo(const VxPageDriver* driver) { return driver ? &driver->info : nullptr; }

namespace {

using PFN_StartDoc = BOOL (*)(SURFOBJ*, LPWSTR, DWORD);
using PFN_Surface = BOOL (*)(SURFOBJ*);
using PFN_EndDoc = BOOL (*)(SURFOBJ*, FLONG);
using PFN_EnableSurface = HSURF (*)(DHPDEV);

// The surface the document is drawn on: the driver's own, or (while the
// driver makes none) a device surface of the engine's bound to the device.
HSURF DocumentSurface(VxPageDriver* driver, bool* own) {
  *own = false;
  if (auto enable = As<PFN_EnableSurface>(VxEngFindHook(driver, INDEX_DrvEnableSurface)))
    if (HSURF s = enable(driver->info.device)) return s;
  const SIZEL size{driver->info.gdiInfo.ulHorzRes ? static_cast<LONG>(driver->info.gdiInfo.ulHorzRes) : 1,
                   driver->info.gdiInfo.ulVertRes ? static_cast<LONG>(driver->info.gdiInfo.ulVertRes) : 1};
  HSURF s = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(driver->info.device), size, BMF_24BPP);
  if (!s) return nullptr;
  if (!EngAssociateSurface(s, reinterpret_cast<HDEV>(&driver->engineDevice), 0)) {
    EngDeleteSurface(s);
    return nullptr;
  }
  *own = true;
  return s;
}

}  // namespace

// VxEngPrintEmptyDocument.
BOOL VxEngPrintEmptyDocument(VxPageDriver* driver, LPCWSTR documentName, DWORD jobId, ULONG pages) {
  try {
    if (!driver || !driver->info.device) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    auto startDoc = As<PFN_StartDoc>(VxEngFindHook(driver, INDEX_DrvStartDoc));
    auto startPage = As<PFN_Surface>(VxEngFindHook(driver, INDEX_DrvStartPage));
    auto sendPage = As<PFN_Surface>(VxEngFindHook(driver, INDEX_DrvSendPage));
    auto endDoc = As<PFN_EndDoc>(VxEngFindHook(driver, INDEX_DrvEndDoc));
    if (!startDoc || !startPage || !sendPage || !endDoc) {
      SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
      return FALSE;
    }
    bool own = false;
    HSURF hsurf = DocumentSurface(driver, &own);
    SURFOBJ* so = hsurf ? EngLockSurface(hsurf) : nullptr;
    if (!so) {
      if (own) EngDeleteSurface(hsurf);
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return FALSE;
    }
    std::u16string name = documentName ? documentName : u"";
    SetLastError(ERROR_SUCCESS);
    BOOL ok = startDoc(so, documentName ? name.data() : nullptr, jobId);
    if (ok) {
      for (ULONG i = 0; ok && i < pages; ++i) ok = startPage(so) && sendPage(so);
      endDoc(so, 0);
    }
    const DWORD err = GetLastError();
    EngUnlockSurface(so);
    if (own) EngDeleteSurface(hsurf);
    if (!ok) SetLastError(err ? err : ERROR_WRITE_FAULT);
    return ok;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}
