// The page driver: loads a printer's graphics driver, makes its device and
// plays documents through it, as the engine does for a printer device context.
#include <cstring>
#include <new>
#include <vector>

#include "platform/base.h"
#include "platform/engine.h"
#include "platform/module.h"
#include "platform/sysinfo.h"
#include "script-player.h"

struct VxPageDriver {
  HANDLE printer = nullptr;
  std::u16string printerName;
  std::u16string port;
  PFN_DrvDisableDriver disableDriver = nullptr;
  VxPageDriverInfo info{};
  std::vector<BYTE> devmode;   // the engine's copy, alive while the device is
  HSURF patterns[HS_DDI_MAX]{};
  int engineDevice = 0;  // its address is the HDEV the driver keeps
  uint64_t outputLimit = kVxEngOutputLimitDefault;
  VxPageDone pageDone = nullptr;
  void* pageDoneData = nullptr;
};

using vxeng::As;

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

void VxEngSetPageDone(VxPageDriver* driver, VxPageDone done, void* data) {
  if (!driver) return;
  driver->pageDone = done;
  driver->pageDoneData = data;
}

void VxEngSetOutputLimit(VxPageDriver* driver, uint64_t bytes) {
  if (driver) driver->outputLimit = bytes ? bytes : kVxEngOutputLimitDefault;
}

namespace {

// The drawing calls a device surface of the engine's hooks for a driver that
// makes none: each one the driver's table holds, as a driver drawing in
// commands would hook them.
FLONG DrawingHooks(VxPageDriver* driver) {
  static const struct {
    ULONG index;
    FLONG hook;
  } kDrawing[] = {{INDEX_DrvBitBlt, HOOK_BITBLT},
                  {INDEX_DrvStretchBlt, HOOK_STRETCHBLT},
                  {INDEX_DrvTextOut, HOOK_TEXTOUT},
                  {INDEX_DrvStrokePath, HOOK_STROKEPATH},
                  {INDEX_DrvFillPath, HOOK_FILLPATH},
                  {INDEX_DrvStrokeAndFillPath, HOOK_STROKEANDFILLPATH},
                  {INDEX_DrvCopyBits, HOOK_COPYBITS},
                  {INDEX_DrvStretchBltROP, HOOK_STRETCHBLTROP}};
  FLONG hooks = 0;
  for (const auto& d : kDrawing)
    if (VxEngFindHook(driver, d.index)) hooks |= d.hook;
  return hooks;
}

// The surface the document is drawn on: the driver's own, or (while the
// driver makes none) a device surface of the engine's bound to the device,
// with the driver's drawing hooks; what the driver does not hook reaches it
// through its DrvCopyBits.
HSURF DocumentSurface(VxPageDriver* driver, bool* own) {
  *own = false;
  if (auto enable = As<PFN_DrvEnableSurface>(VxEngFindHook(driver, INDEX_DrvEnableSurface)))
    if (HSURF s = enable(driver->info.device)) return s;
  const SIZEL size{driver->info.gdiInfo.ulHorzRes ? static_cast<LONG>(driver->info.gdiInfo.ulHorzRes) : 1,
                   driver->info.gdiInfo.ulVertRes ? static_cast<LONG>(driver->info.gdiInfo.ulVertRes) : 1};
  HSURF s = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(driver->info.device), size, BMF_24BPP);
  if (!s) return nullptr;
  if (!EngAssociateSurface(s, reinterpret_cast<HDEV>(&driver->engineDevice), DrawingHooks(driver))) {
    EngDeleteSurface(s);
    return nullptr;
  }
  *own = true;
  return s;
}

// The document's surface, locked while the document plays and given back
// (deleted, or handed to DrvDisableSurface) at the end.
class Surface {
 public:
  explicit Surface(VxPageDriver* driver) : driver_(driver) {
    handle_ = DocumentSurface(driver, &own_);
    so_ = handle_ ? EngLockSurface(handle_) : nullptr;
  }
  ~Surface() {
    if (so_) EngUnlockSurface(so_);
    if (own_) {
      EngDeleteSurface(handle_);
    } else if (handle_) {
      if (auto disable = As<PFN_DrvDisableSurface>(VxEngFindHook(driver_, INDEX_DrvDisableSurface)))
        disable(driver_->info.device);
    }
  }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  SURFOBJ* so() const { return so_; }
  HSURF handle() const { return handle_; }

 private:
  VxPageDriver* driver_;
  HSURF handle_ = nullptr;
  SURFOBJ* so_ = nullptr;
  bool own_ = false;
};

// The document as a job of the printer in the job table, owned by the
// current user, for as long as it plays.
class Job {
 public:
  Job(HANDLE printer, const std::u16string& name) {
    WCHAR user[UNLEN + 1];
    DWORD size = UNLEN + 1;
    id_ = VxJobAdd(printer, GetUserNameW(user, &size) ? user : nullptr, name.c_str());
  }
  ~Job() {
    if (id_) VxJobRemove(id_);
  }
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;
  DWORD id() const { return id_; }

 private:
  DWORD id_ = 0;
};

// A driver may answer band origins without end; no page has more bands than
// rows.
constexpr ULONG kMaxBandsPerPage = 1u << 20;

// The bytes of a banded document: a band row for each row of the page, on
// every page; the largest value when that does not fit.
uint64_t BandedOutput(const SURFOBJ* so, const GDIINFO& gdi, size_t pages) {
  const uint64_t row = static_cast<uint64_t>(so->lDelta < 0 ? -static_cast<int64_t>(so->lDelta) : so->lDelta);
  const uint64_t rows = gdi.ulVertRes ? gdi.ulVertRes : static_cast<uint64_t>(so->sizlBitmap.cy);
  const uint64_t page = row * rows;  // both below 2^32
  return pages && page > UINT64_MAX / pages ? UINT64_MAX : page * pages;
}

// One page's bands: DrvStartBanding, then each band drawn and DrvNextBand
// until the driver answers the end. The driver ends the page itself.
BOOL PlayBands(SURFOBJ* so, PFN_DrvStartBanding start, PFN_DrvNextBand next, vxeng::ScriptPlayer& player,
               const VxScriptPage& page, VxPrintReport* report) {
  POINTL origin{0, 0};
  if (!start(so, &origin)) return FALSE;
  for (ULONG n = 0;; ++n) {
    if (n == kMaxBandsPerPage) {
      SetLastError(ERROR_INVALID_DATA);
      return FALSE;
    }
    player.PlayPage(page, origin, report);
    ++report->bands;
    SetLastError(ERROR_SUCCESS);
    if (!next(so, &origin)) return FALSE;
    if (origin.x == -1 && origin.y == -1) return TRUE;
  }
}

}  // namespace

// VxEngPrintScript: entry checks, the surface, the job, then the document.
BOOL VxEngPrintScript(VxPageDriver* driver, const VxScript* script, const VxImage* images, size_t imageCount,
                      LPCWSTR documentName, VxPrintReport* report) {
  try {
    if (!driver || !driver->info.device || !script || script->pages.empty() || !report ||
        imageCount != script->images.size() || (imageCount && !images)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    *report = VxPrintReport{};
    auto startDoc = As<PFN_DrvStartDoc>(VxEngFindHook(driver, INDEX_DrvStartDoc));
    auto startPage = As<PFN_DrvStartPage>(VxEngFindHook(driver, INDEX_DrvStartPage));
    auto sendPage = As<PFN_DrvSendPage>(VxEngFindHook(driver, INDEX_DrvSendPage));
    auto endDoc = As<PFN_DrvEndDoc>(VxEngFindHook(driver, INDEX_DrvEndDoc));
    auto startBanding = As<PFN_DrvStartBanding>(VxEngFindHook(driver, INDEX_DrvStartBanding));
    auto nextBand = As<PFN_DrvNextBand>(VxEngFindHook(driver, INDEX_DrvNextBand));
    if (!startDoc || !startPage || !sendPage || !endDoc) {
      SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
      return FALSE;
    }
    Surface surface(driver);
    VxSurfaceInfo si{};
    if (!surface.so() || !VxEngSurfaceInfo(surface.handle(), &si)) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return FALSE;
    }
    const bool banding = si.banding && startBanding && nextBand;
    if (banding) {
      report->output = BandedOutput(surface.so(), driver->info.gdiInfo, script->pages.size());
      if (report->output > driver->outputLimit) {
        SetLastError(ERROR_FILE_TOO_LARGE);
        return FALSE;
      }
    }
    std::u16string name = documentName ? std::u16string(documentName) : script->document;
    Job job(driver->printer, name);
    if (!job.id()) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return FALSE;
    }
    report->jobId = job.id();
    vxeng::ScriptPlayer player(driver, surface.so(), si.hooks, driver->info.gdiInfo, driver->info.devInfo.hpalDefault);
    if (!player.Prepare(images, imageCount)) return FALSE;

    SURFOBJ* so = surface.so();
    SetLastError(ERROR_SUCCESS);
    if (!startDoc(so, name.data(), job.id())) {
      if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_WRITE_FAULT);
      return FALSE;
    }
    BOOL ok = TRUE;
    for (const VxScriptPage& page : script->pages) {
      SetLastError(ERROR_SUCCESS);
      ok = startPage(so);
      if (ok && banding) {
        ok = PlayBands(so, startBanding, nextBand, player, page, report);
      } else if (ok) {
        player.PlayPage(page, POINTL{0, 0}, report);
        SetLastError(ERROR_SUCCESS);
        ok = sendPage(so);
      }
      if (!ok) break;
      ++report->pages;
      if (driver->pageDone) driver->pageDone(report->pages, static_cast<ULONG>(script->pages.size()), driver->pageDoneData);
    }
    const DWORD err = GetLastError();
    endDoc(so, ok ? 0 : ED_ABORTDOC);
    if (!ok) SetLastError(err ? err : ERROR_WRITE_FAULT);
    return ok;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}
