// The process entry and the document and printer events of the library.
//
// Printer events run in the spooler: adding and deleting a connection run as
// the spooler itself and give the client's identity back afterwards, on every
// way out. The set-up they run holds the settings mutex and the install switch
// is on around it.
#include <atomic>
#include <iterator>

#include "core/model/cache.h"
#include "core/model/core-variant.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/model-cache.h"
#include "core/model/sys-services.h"
#include "core/settings/ini.h"
#include "core/settings/paths.h"
#include "platform/base.h"
#include "tables/build-switches.h"
#include "tables/item-ids.h"
#include "ui/host/command-texts.h"
#include "ui/host/export-bodies.h"
#include "ui/host/export-internal.h"
#include "ui/host/page-wiring.h"
#include "core/model/context.h"
#include "platform/window.h"
#include "platform/types.h"
#include "ui/setup/batch-install.h"
#include "ui/setup/default-lists.h"
#include "ui/setup/shared-dir.h"
#include "ui/setup/scenario-export.h"
#include "ui/setup/server-sync.h"
#include "ui/host/control-state.h"
#include "ui/setup/install-defaults.h"
#include "ui/setup/device-info.h"
#include "ui/jobinfo/user-code-provider.h"
#include "ui/host/ui-paths.h"
#include "ui/host/ui-accessors.h"
#include "ui/jobinfo/job-info.h"
#include "ui/setup/driver-setup.h"
#include "ui/setup/printer-data.h"
#include "ui/setup/readiness.h"
#include "ui/setup/setup-common.h"

using voxt_exports::PrinterOpen;

namespace {

std::atomic<HMODULE> g_module{nullptr};

// The page hook's message after a document has started.
constexpr UINT kPageMessageStartDocPost = 101;
// The server access mask a connection's delete tries after full access.
constexpr ACCESS_MASK kServerAccessAll = 0xF0003;
// Job-information codes a deleted connection or printer leaves no value of.
constexpr uint32_t kConnectionCodes[] = {2, 3, 4, 5, 8, 9, 10};
constexpr uint32_t kPrinterCodes[] = {256, 257, 258};
constexpr uint32_t kFeatureMutexForConnection = 7;

// Runs as the spooler for one scope: the client's identity comes back at its
// end (none to give back when the thread was not impersonating).
class AsPrinterSelf {
 public:
  AsPrinterSelf() : token_(RevertToPrinterSelf()) {}
  ~AsPrinterSelf() {
    if (token_) ImpersonatePrinterClient(token_);
  }
  AsPrinterSelf(const AsPrinterSelf&) = delete;
  AsPrinterSelf& operator=(const AsPrinterSelf&) = delete;

 private:
  HANDLE token_;
};

// The install switch on for one scope.
class InstallSwitchOn {
 public:
  InstallSwitchOn() { CoreSetInstallSwitch(1); }
  ~InstallSwitchOn() { CoreSetInstallSwitch(0); }
  InstallSwitchOn(const InstallSwitchOn&) = delete;
  InstallSwitchOn& operator=(const InstallSwitchOn&) = delete;
};

// The settings ini of the query interface (shared folder) of a printer.
bool ApiSettingsIni(HANDLE printer, WCHAR (&path)[kPathMax + 1]) {
  path[0] = 0;
  return IniGetSettingsPathForApi(path, kPathMax + 1, 0, printer) && path[0];
}

// Clears the job-information values of the codes under one connection.
template <size_t N>
void DeleteJobInfoValues(DriverContext* ctx, const uint32_t (&codes)[N]) {
  for (uint32_t code : codes) JobInfoDeleteValue(ctx, code);
}

}  // namespace

HMODULE UiGetModuleHandle() { return g_module.load(); }

// UiDllMain: what the library keeps per process.
BOOL UiDllMain(HMODULE module, DWORD reason, void*) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_module.store(module);
    SysInitLocks();
  } else if (reason == DLL_PROCESS_DETACH) {
    g_module.store(nullptr);
    ModelFreeCache();
    CtxPurgeCache(1);
    SysFreeLocks();
  }
  return 1;
}

// ---- document events

bool UiIniPrnMethodIs5Or7(HANDLE printer) {
  voxt_setup::PrinterInfoHold info(printer, nullptr);
  WCHAR ini[kPathMax + 1];
  if (!info || !info->pPrinterName || !ApiSettingsIni(printer, ini)) return false;
  const ItemTemplate* row = UiItemTemplateRow(kItemQdmPrnMethod);
  const WCHAR* key = row && row->key ? row->key : u"PrnMethod";
  WCHAR value[kPathMax] = {};
  IniReadString(info->pPrinterName, key, u"", value, std::size(value), ini);
  return value[0] == u'5' || value[0] == u'7';
}

int UiIniApiUseFlag(HANDLE printer) {
  voxt_setup::PrinterInfoHold info(printer, nullptr);
  WCHAR ini[kPathMax + 1];
  if (!info || !info->pPrinterName || !ApiSettingsIni(printer, ini)) return 0;
  return IniReadInt(info->pPrinterName, u"APIUseFlag", 0, ini);
}

// UiDocumentEvent: the event is compared as a 16-bit value.
int UiDocumentEvent(HANDLE printer, HDC dc, int event, ULONG, void*, ULONG, void*) {
  switch (static_cast<uint16_t>(event)) {
    case DOCUMENTEVENT_CREATEDCPRE:
    case DOCUMENTEVENT_CREATEDCPOST:
      return DOCUMENTEVENT_SUCCESS;
    case DOCUMENTEVENT_STARTDOC: {
      SetupCheckUserOnEntry(printer);
      UiSendCommandTexts(printer, dc);
      uint32_t authMode = 0;
      if ((BuildVariantFlags & kBuildFlagCardAuthGuard) && BuildHasJobInfo() && BuildHasFeature(nullptr, 0) &&
          !UiIniPrnMethodIs5Or7(printer) && UiIniApiUseFlag(printer) == 0 &&
          PdReadAuthenticationMode(printer, &authMode) && authMode != 0)
        JobInfoStartDocCardAuth(printer);
      return DOCUMENTEVENT_SUCCESS;
    }
    case DOCUMENTEVENT_STARTPAGE:
      SetupCheckUserOnEntry(printer);
      return DOCUMENTEVENT_SUCCESS;
    case DOCUMENTEVENT_STARTDOCPOST:
      PageMessagePreHook(nullptr, nullptr, nullptr, kPageMessageStartDocPost, reinterpret_cast<WPARAM>(dc),
                         reinterpret_cast<LPARAM>(printer));
      return DOCUMENTEVENT_SUCCESS;
    default:
      return DOCUMENTEVENT_UNSUPPORTED;
  }
}

// ---- printer events

BOOL UiPrinterEvent(const WCHAR* printerName, int event, DWORD, LPARAM) {
  switch (event) {
    case PRINTER_EVENT_ADD_CONNECTION: {
      AsPrinterSelf self;
      return UiPrinterConnectionAdded(printerName);
    }
    case PRINTER_EVENT_DELETE_CONNECTION: {
      AsPrinterSelf self;
      return UiPrinterConnectionDeleted(printerName);
    }
    case PRINTER_EVENT_INITIALIZE:
      return UiPrinterInitialize(printerName);
    case PRINTER_EVENT_DELETE:
      return UiPrinterDeleted(printerName);
    default:
      return TRUE;
  }
}

// UiPrinterConnectionAdded: the connection's set-up, then its install stamp.
BOOL UiPrinterConnectionAdded(const WCHAR* printerName) {
  PrinterOpen printer(printerName, {PRINTER_ALL_ACCESS, PRINTER_READ});
  if (!printer.get()) return FALSE;
  bool ok;
  {
    InstallSwitchOn installing;
    if (BuildHasFeatureBit(kFeatureMutexForConnection)) {
      SettingsMutexHold hold(nullptr);
      ok = SetupRunDriverSetup(printer.get(), nullptr, kSetupConnection) != 0;
    } else {
      ok = SetupRunDriverSetup(printer.get(), nullptr, kSetupConnection) != 0;
    }
  }
  if (!SetupWriteInstallStamp(printer.get(), kInstallTypeSetup, kStampShared)) ok = false;
  return ok ? TRUE : FALSE;
}

// UiPrinterConnectionDeleted: the user's job-information values go, and the
// connection's first-use marks are reset so that a new connection of the same
// name is set up again.
BOOL UiPrinterConnectionDeleted(const WCHAR* printerName) {
  PrinterOpen printer(printerName, {PRINTER_ALL_ACCESS, kServerAccessAll, PRINTER_ACCESS_USE});
  if (!printer.get()) return FALSE;
  DriverContext* ctx = CtxCreate(printer.get(), printer.get(), nullptr, kKindUi);
  if (!ctx) return TRUE;
  JobInfoTryBegin(ctx);
  if (ItemRecord* userCode = ItemFindById(ctx, kItemQdmUserCode)) ItemWriteText(ctx, userCode, u"");
  JobInfoTryPutInSession(ctx, kJobInfoMaskUserCode);
  DeleteJobInfoValues(ctx, kConnectionCodes);
  JobInfoTryEnd(ctx);
  const WCHAR* ini = IniGetSettingsPath(ctx);
  const WCHAR* section = SysGetPrinterName(ctx);
  if (!section || !section[0]) section = printerName;
  if (ini && ini[0]) {
    IniWriteString(section, u"BatchInstallDone", u"0", ini);
    IniWriteString(section, u"DrvInstVersion", u"", ini);
  }
  CtxRelease(ctx);
  return TRUE;
}

// UiPrinterInitialize: a printer not set up yet runs its set-up as the
// spooler, unless a batch install waits for it.
BOOL UiPrinterInitialize(const WCHAR* printerName) {
  PrinterOpen printer(printerName, {PRINTER_ALL_ACCESS});
  if (!printer.get()) return FALSE;
  AsPrinterSelf self;
  InstallSwitchOn installing;
  if (SetupIsBatchInstallDone(printer.get())) return TRUE;
  if (!SysIsNt5OrLater()) {
    const bool ran = SetupRunDriverSetup(printer.get(), nullptr, kSetupInitialize) != 0;
    CoreSetInstallSwitch(0);
    return ran && SetupWriteInstallStamp(printer.get(), kInstallTypeSetup, kStampShared) ? TRUE : FALSE;
  }
  if (SetupHasPendingControlIni(printerName)) return TRUE;
  SettingsMutexHold hold(nullptr);
  if (!SetupRunDriverSetup(printer.get(), nullptr, kSetupInitialize)) return FALSE;
  return SetupWriteInstallStamp(printer.get(), kInstallTypeSetup, kStampShared) ? TRUE : FALSE;
}

// UiPrinterDeleted: the printer's own job-information values go.
BOOL UiPrinterDeleted(const WCHAR* printerName) {
  PrinterOpen printer(printerName, {PRINTER_ALL_ACCESS, kServerAccessAll, PRINTER_ACCESS_USE});
  if (!printer.get()) return FALSE;
  if (DriverContext* ctx = CtxCreate(printer.get(), printer.get(), nullptr, kKindUi)) {
    JobInfoTryBegin(ctx);
    DeleteJobInfoValues(ctx, kPrinterCodes);
    JobInfoTryEnd(ctx);
    CtxRelease(ctx);
  }
  return TRUE;
}
