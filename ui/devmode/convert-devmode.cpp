// DrvConvertDevMode's body: DEVMODEs converted between layouts, the driver's
// default DEVMODE, and the set-up that rides on both (the first default
// DEVMODE of a printer installs it; converting a printer's stored DEVMODE
// after a driver replacement upgrades its settings).
#include <cstring>
#include <memory>

#include "core/model/core-variant.h"
#include "core/model/model-query.h"
#include "core/model/predicates.h"
#include "core/model/sys-services.h"
#include "core/model/item.h"
#include "core/settings/admin-defaults.h"
#include "core/settings/devmode-merge.h"
#include "core/settings/helpers.h"
#include "core/settings/jobinfo.h"
#include "core/settings/paths.h"
#include "core/settings/public-fields.h"
#include "core/settings/store.h"
#include "platform/base.h"
#include "platform/files.h"
#include "tables/build-switches.h"
#include "tables/devmode-layout.h"
#include "tables/item-ids.h"
#include "core/model/context.h"
#include "platform/types.h"
#include "ui/setup/batch-install.h"
#include "ui/setup/default-lists.h"
#include "ui/setup/driver-setup.h"
#include "ui/setup/readiness.h"
#include "ui/setup/shared-dir.h"
#include "ui/jobinfo/job-info.h"
#include "ui/setup/scenario-export.h"
#include "ui/setup/server-sync.h"
#include "ui/setup/ini-upkeep.h"
#include "ui/setup/printer-data.h"
#include "ui/devmode/ui-devmode.h"
#include "ui/host/control-state.h"  // LockIsDriverLocked

namespace {

// Converts DEVMODEs between layouts and runs printer set-up as a consequence of some conversions.
// UiConvertDevMode first calls DmConvertByMode, which checks sizes and converts, and then passes a
// default request to DriverDefault or a finished CDM_CONVERT to ConvertStored. Both of these hold
// their printer handle and context in a SetupRun and end a completed set-up by writing an install
// stamp. The install switch is process-level state: it is raised around set-up and lowered again
// by SetupRun on each way out.
constexpr uint32_t kMergeSetup = 0x4000008;       // device sheet and set-up
constexpr uint32_t kStoreSetupFlags = 0x80000004;
constexpr uint32_t kUserDefaultsAtSetup = 0x1000;
constexpr uint32_t kServerTypeClient = 17;
constexpr uint32_t kStampPlain = 0, kStampServer = 2;
// ConvertStored picks one of these for the install stamp, according to the branch it took.
enum InstallType : uint32_t { kInstallFresh = 1, kInstallUpgrade = 2, kInstallBatch = 3 };
// Set-up contexts take no settings mutex (their callers hold it). The
// administrator test stays on: set-up steps that need an administrator act
// only for one.
constexpr uint32_t kSetupContextFlags = kCtxNoMutex;

// A DEVMODE's bytes through dmDriverExtra: dmSize and the private part's size.
constexpr DWORD kDmOutputHeaderBytes = kDmSizeAt + 4;

// The header's own claim about its length. The conversion entry point receives no input length, so
// this is what bounds reads of the input.
size_t StatedLength(const DEVMODEW* dm) { return size_t{dm->dmSize} + dm->dmDriverExtra; }
const BYTE* Bytes(const DEVMODEW* dm) { return reinterpret_cast<const BYTE*>(dm); }
BYTE* Bytes(DEVMODEW* dm) { return reinterpret_cast<BYTE*>(dm); }

// Everything the conversion holds, given back on every way out.
struct SetupRun {
  // Open must come before CreateContext, because the context is built on the printer handle.
  // Copying is disabled since two owners would release both twice.
  HANDLE printer = nullptr;
  DriverContext* ctx = nullptr;
  SetupRun() = default;
  SetupRun(const SetupRun&) = delete;
  SetupRun& operator=(const SetupRun&) = delete;
  ~SetupRun() {
    // The context goes first, while the handle it was created with is still open.
    ReleaseContext();
    if (printer) ClosePrinter(printer);
    CoreSetInstallSwitch(0);
  }
  bool Open(const WCHAR* name, ACCESS_MASK access) {
    // Reopening drops the earlier handle, so one run can move from full access to read access.
    if (printer) ClosePrinter(printer);
    printer = nullptr;
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
    return OpenPrinterW(name, &printer, &defaults) && printer;
  }
  bool CreateContext() {
    ReleaseContext();
    ctx = CtxCreateEx(printer, printer, nullptr, kSetupContextFlags, kKindUi, 0, nullptr);
    // A context without a DEVMODE counts as failure but stays in ctx, where the destructor
    // releases it.
    return ctx && ctx->devmode;
  }
  void ReleaseContext() {
    if (ctx) CtxRelease(ctx);
    ctx = nullptr;
  }
};

void SessionToOutput(DriverContext* ctx, DEVMODEW* out, DWORD outLength) {
  // A null output is accepted and nothing is written.
  if (out) DmConvertCopy(ctx->devmode->bytes, kDmExternalSize, Bytes(out), outLength);
}

void SetCustomFuncDefault(DriverContext* ctx) {
  ItemSetValue(ctx, kItemWdmCustomFunc1, ModelGetDefault(kItemWdmCustomFunc1, ctx));
}

bool ContainsClient(const WCHAR* name) {
  static constexpr char16_t kClient[] = u"\\Client";
  // A null name is searched as an empty one. The match is case-sensitive and may fall anywhere in
  // the name.
  const std::u16string_view s(name ? name : u"");
  return s.find(kClient) != std::u16string_view::npos;
}

// The server's DEVMODE, when one is fetched, becomes the output.
bool TakeServerDevmode(SetupRun& run, DEVMODEW* out, DWORD outLength, uint32_t* serverType) {
  std::unique_ptr<BYTE, decltype(&SysFree)> buffer(static_cast<BYTE*>(SysAllocZero(kDmExternalSize)), &SysFree);
  // False means only that memory or the context could not be had; fetching no server DEVMODE still
  // returns true and leaves the output as it was.
  if (!buffer || !run.CreateContext()) return false;
  DriverContext* ctx = run.ctx;
  if (SyncFetchServerDevmode(ctx, buffer.get(), serverType)) {
    // Version 1 is converted into the session, upgraded and merged before it is copied out.
    // Version 0 is copied straight to the output, and other results are ignored.
    const int version = DmCheckVersion(buffer.get(), kDmExternalSize);
    if (version == 1) {
      DWORD size = kDmExternalSize;
      if (DmConvertByMode(nullptr, reinterpret_cast<DEVMODEW*>(buffer.get()),
                          reinterpret_cast<DEVMODEW*>(ctx->devmode->bytes), &size, CDM_CONVERT) == 1) {
        DmUpgradeVersion(buffer.get(), kDmExternalSize, ctx);
        UiDmMergeIntoContext(ctx, nullptr, 0, kMergeSetup);
        SessionToOutput(ctx, out, outLength);
      }
    } else if (version == 0 && out) {
      DmConvertCopy(buffer.get(), kDmExternalSize, Bytes(out), outLength);
    }
  }
  run.ReleaseContext();
  return true;
}

BOOL DriverDefault(const WCHAR* name, DEVMODEW* out, DWORD outLength) {
  SetupRun run;
  const bool remote = SysIsRemotePrinterName(name) != 0;
  // Full access is tried first. Only a remote printer may fall back to read access; a local one
  // that refuses full access fails the call.
  if (!run.Open(name, PRINTER_ALL_ACCESS) && !(remote && run.Open(name, PRINTER_READ))) return FALSE;
  CoreSetInstallSwitch(1);
  // A printer that is already set up and has a DEVMODE needs only the defaults, so set-up and the
  // stamp are skipped.
  if (SetupIsBatchInstallDone(run.printer) && SysPrinterHasDevmode(run.printer)) {
    if (remote && !run.Open(name, PRINTER_READ)) return FALSE;
    if (!run.CreateContext()) return FALSE;
    UiDmSetAllDefaults(run.ctx);
    // DmConvertByMode has already refused a null output or one shorter than DmGetExternalSize()
    // before this is reached.
    if (out) std::memcpy(out, run.ctx->devmode->bytes, kDmExternalSize);
    return TRUE;
  }
  {
    SettingsMutexHold hold(nullptr);
    CoreSetInstallSwitch(1);
    // The mutex is held only for this block, so it is free again before the server's DEVMODE is
    // fetched.
    if (!SetupRunDriverSetup(run.printer, Bytes(out), kSetupDefaultDevmode)) return FALSE;
  }
  CoreSetInstallSwitch(0);
  uint32_t serverType = 0;
  if (BuildHasFeatureBit(7) && !TakeServerDevmode(run, out, outLength, &serverType)) return FALSE;
  // Either a client name or server type 17 selects stamp 0; otherwise the stamp is 2.
  const uint32_t stamp = ContainsClient(name) || serverType == kServerTypeClient ? kStampPlain : kStampServer;
  return SetupWriteInstallStamp(run.printer, 1, stamp) ? TRUE : FALSE;
}

// The printer has no settings yet when its settings ini is known and missing.
bool HasNoSettings(HANDLE printer) {
  WCHAR path[260] = {};
  // An unknown path answers false, so the caller goes on with the set-up instead of leaving early.
  if (!IniGetSettingsPathForApi(path, 260, 0, printer) || !path[0]) return false;
  return GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES;
}

BOOL ConvertStored(const WCHAR* name, const DEVMODEW* in, DEVMODEW* out, DWORD outLength) {
  const BYTE* inBytes = Bytes(in);
  const size_t inLength = StatedLength(in);
  // Taken from the input, because the output has already been converted and no longer shows which
  // version the printer had stored.
  const int version = DmCheckVersion(inBytes, inLength);
  SetupRun run;
  if (!run.Open(name, SysIsRemotePrinterName(name) ? PRINTER_READ : PRINTER_ALL_ACCESS)) return FALSE;
  // With no settings to upgrade, the converted output stands as it is and no stamp is written.
  if (HasNoSettings(run.printer)) return TRUE;
  // The set-up writes the printer's settings: it runs under the settings mutex.
  SettingsMutexHold hold(nullptr);
  CoreSetInstallSwitch(1);
  if (!run.CreateContext()) return FALSE;
  DriverContext* ctx = run.ctx;
  HANDLE printer = run.printer;
  JobInfoSyncAtSetup(ctx);
  PdWritePrinterName(run.printer);
  uint32_t install = kInstallUpgrade;
  // Pending ini files take precedence over the version, so a batch set-up runs whatever DEVMODE
  // was passed in.
  if (SetupHasPendingControlIni(name) || SetupHasPendingModelIni(name, printer)) {
    if (!SetupRunDriverSetup(printer, Bytes(out), kSetupBatchDevmode)) return FALSE;
    install = kInstallBatch;
  } else if (version == 1) {
    SetupSyncTavdbIni(ctx);
    // The converted DEVMODE becomes the session first, since the save, upgrade and merge below all
    // work on that context.
    DmConvertCopy(Bytes(out), outLength, ctx->devmode->bytes, kDmExternalSize);
    SetupInstallUserDefaults(ctx, kUserDefaultsAtSetup);
    StoreEnsureWorkItems(ctx);
    SetCustomFuncDefault(ctx);
    StoreSaveArea(printer, ctx, 2, kStoreSetupFlags);
    DmUpgradeVersion(inBytes, inLength, ctx);
    if (BuildHasFeature(ctx, 1)) NotifyLoadSettings(ctx, 1);
    // The merge follows the save and the upgrade, and SessionToOutput comes after it, so that the
    // caller receives the merged settings and not the first conversion.
    UiDmMergeIntoContext(ctx, nullptr, 0, kMergeSetup);
    SetupResetUserLists(ctx);
    SessionToOutput(ctx, out, outLength);
    SetupCopyModelIniDefaults(printer, 0, 1, ctx);
    SetupSecureSharedDir(ctx);
    if (BuildHasFeature(ctx, 2) && LockIsDriverLocked(ctx) && ItemIsLockDefaultOn(ctx)) StoreSyncLockDefaults(ctx);
  } else if (version == 2) {
    // Version 2 gets a full initialisation, then defaults in place of the converted values, and is
    // stamped as a fresh install.
    if (!SetupRunDriverSetup(printer, Bytes(out), kSetupInitialize)) return FALSE;
    if (out) {
      UiDmSetAllDefaults(ctx);
      if (BuildHasFeature(ctx, 1)) NotifyLoadSettings(ctx, 0);
      SessionToOutput(ctx, out, outLength);
    }
    install = kInstallFresh;
  } else {
    // Any other version keeps the output already converted: the settings are saved, but the
    // session is not copied out.
    SetupSyncTavdbIni(ctx);
    SetupInstallUserDefaults(ctx, kUserDefaultsAtSetup);
    SetupCopyModelIniDefaults(printer, 0, 1, ctx);
    SetCustomFuncDefault(ctx);
    StoreSaveArea(printer, ctx, 2, kStoreSetupFlags);
    SetupSecureSharedDir(ctx);
  }
  CoreSetInstallSwitch(0);
  return SetupWriteInstallStamp(printer, install, kStampPlain) ? TRUE : FALSE;
}

}  // namespace

// Returns 0 for failure, 1 when the conversion is done, and 2 when the mode is left to the caller.
int DmConvertByMode(const WCHAR*, const DEVMODEW* in, DEVMODEW* out, DWORD* size, DWORD mode) {
  if (!size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const DWORD privateSize = DmGetPrivateSize();
  switch (mode) {
    case CDM_CONVERT: {
      // The output states its own sizes; they are read only when the buffer
      // the caller gives reaches past them.
      if (out && in && *size >= kDmOutputHeaderBytes) {
        const int64_t need = int64_t{out->dmSize} + out->dmDriverExtra;
        // The size arrives as a signed LONG. A negative one looks huge as a DWORD and passes the
        // header test above, so the signed comparison is what rejects it. An output stating 220 +
        // 1000 bytes needs at least 1220.
        if (static_cast<int32_t>(*size) >= need &&
            DmConvertCopy(Bytes(in), StatedLength(in), Bytes(out), *size) >= 0) {
          *size = static_cast<DWORD>(need);
          return 1;
        }
      }
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    case CDM_CONVERT351: {
      const DWORD need = kDm351PublicSize + privateSize;
      // Too small a buffer reports the needed size, so a caller can ask first and allocate
      // afterwards.
      if (!out || *size < need) {
        *size = need;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
      }
      // The header is filled in before the conversion because the output's stated sizes describe
      // the layout to convert to.
      out->dmSpecVersion = kDm351SpecVersion;
      out->dmSize = kDm351PublicSize;
      out->dmDriverVersion = kDm351DriverVersion;
      out->dmDriverExtra = static_cast<WORD>(privateSize);
      if (!in || DmConvertCopy(Bytes(in), StatedLength(in), Bytes(out), *size) < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      *size = need;
      return 1;
    }
    case CDM_DRIVER_DEFAULT: {
      const DWORD need = DmGetExternalSize();
      if (!out || *size < need) {
        *size = need;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
      }
      *size = need;
      // Only the size is settled here; UiConvertDevMode has DriverDefault produce the contents.
      return 2;
    }
    default:
      return 2;
  }
}

BOOL UiConvertDevMode(const WCHAR* printerName, const DEVMODEW* in, DEVMODEW* out, DWORD* size, DWORD mode) {
  // Saved first, because DmConvertByMode overwrites *size with the needed size.
  const DWORD outLength = size ? *size : 0;
  const int r = DmConvertByMode(printerName, in, out, size, mode);
  if (r == 2 && mode == CDM_DRIVER_DEFAULT) return DriverDefault(printerName, out, outLength);
  if (r == 1 && mode == CDM_CONVERT) return ConvertStored(printerName, in, out, outLength);
  // CDM_CONVERT351 ends here without any set-up, and an unknown mode, which returned 2, becomes
  // FALSE.
  return r == 1 ? TRUE : FALSE;
}

int SysPrinterHasDevmode(HANDLE printer) {
  auto* info = static_cast<PRINTER_INFO_2W*>(SysGetPrinterInfoBuffer(printer, 2));
  // The answer is taken before the buffer that holds the pointer is freed.
  const int has = info && info->pDevMode ? 1 : 0;
  SysFree(info);
  return has;
}

int SysIsRemotePrinterName(const WCHAR* printerName) {
  if (!printerName) return 0;
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_READ};
  // A printer that cannot be opened is reported as not remote, so DriverDefault does not try read
  // access for it.
  if (!OpenPrinterW(printerName, &printer, &defaults) || !printer) return 0;
  auto* info = static_cast<PRINTER_INFO_2W*>(SysGetPrinterInfoBuffer(printer, 2));
  const int remote = info && info->pServerName && info->pServerName[0] ? 1 : 0;
  SysFree(info);
  ClosePrinter(printer);
  return remote;
}
