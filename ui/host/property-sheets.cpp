// The bodies of the property-sheet exports and the page hosting.
#include "ui/host/property-sheets.h"
#include "ui/host/export-bodies.h"

#include <cstring>
#include <initializer_list>

#include "core/model/devmode-private.h"
#include "core/model/dialog-find.h"
#include "core/model/item-find.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/res-strings.h"
#include "core/model/sys-services.h"
#include "core/settings/bidi-state.h"
#include "core/settings/helpers.h"
#include "core/settings/jobinfo.h"
#include "core/settings/paths.h"
#include "core/settings/setfile.h"
#include "core/settings/store.h"
#include "platform/base.h"
#include "platform/module.h"
#include "platform/registry.h"
#include "tables/build-switches.h"
#include "tables/item-ids.h"
#include "ui/devmode/ui-devmode.h"
#include "ui/host/dialog-proc.h"
#include "core/model/context.h"
#include "platform/window.h"
#include "platform/types.h"
#include "ui/setup/batch-install.h"
#include "ui/setup/default-lists.h"
#include "ui/setup/driver-setup.h"
#include "ui/setup/readiness.h"
#include "ui/setup/shared-dir.h"
#include "ui/jobinfo/job-info.h"
#include "ui/setup/scenario-export.h"
#include "ui/setup/server-sync.h"
#include "ui/host/control-state.h"
#include "ui/setup/install-defaults.h"
#include "ui/setup/device-info.h"
#include "ui/jobinfo/user-code-provider.h"
#include "ui/host/ui-paths.h"
#include "ui/setup/printer-data.h"
#include "ui/setup/ui-setfile.h"
#include "ui/host/sheet-setup.h"
#include "ui/host/sheet-state.h"

namespace {

// Hosts the document and device property sheets and also answers DEVMODE requests that need no
// window. On INIT, a sheet opens a context, merges settings into it, parks it in `info->UserData`
// and hands its pages to the host. Later reasons fetch the context back from there, and DESTROY
// either commits or discards the edits before EndSheet releases it. The `call` record in the sheet
// state carries the caller's buffers, the host callback and the applied flag between these steps.
// HostSheet must run before PageAddAll, which adds nothing without the callback and handle.
constexpr uint32_t kMergeDocumentSheet = 0x2000000;
constexpr uint32_t kMergeDocumentSheetNotices = 0x2400000;  // keeps the job-notification bits
constexpr uint32_t kMergeDeviceSheet = 0x400000A;
constexpr uint32_t kMergeNoSheet = 0x22000008;
constexpr uint32_t kSaveDeviceSetupFlags = 8;
constexpr uint16_t kDialogAdvanced = 4019;
constexpr int kControlNetworkKey = 2988;
constexpr uint32_t kJobInfoNetworkKey = 11;  // the job-information code of item 1143
// Contains kDmPrompt, so UiRunDocumentProperties takes the sheet path for it, never the silent
// fill.
constexpr DWORD kAdvancedMode = kDmAdvanced | kDmPrompt | kDmCopy;

// The bytes a caller's DEVMODE says it has (0 for none).
size_t DevmodeLength(const DEVMODEW* dm) {
  // Public and driver-private parts together: dmSize 220 with dmDriverExtra 1000 gives 1220. The
  // sum is made in size_t, so two 16-bit values cannot wrap.
  return dm ? static_cast<size_t>(dm->dmSize) + dm->dmDriverExtra : 0;
}

// A context whose INIT failed: nothing of it is kept.
LONG DropContext(DriverContext* ctx) {
  // Used only before `info->UserData` is set, so no pointer to the destroyed context is left with
  // the host. The -1 lets a caller fail in a single return statement.
  CtxDestroy(ctx, kCtxFreeNow);
  return -1;
}

// A context for a sheet with a compiled model and a sheet state whose hosting
// fields start afresh; null when any of them is missing.
DriverContext* OpenSheetContext(HANDLE printer, uint32_t kind, uint32_t callerMode, SheetState** state) {
  // On success the caller owns the context and must end it with DropContext or a release. On
  // failure everything is already cleaned up and `*state` is not written.
  DriverContext* ctx = CtxCreateEx(printer, printer, nullptr, 0, kind, callerMode, nullptr);
  if (!ctx) return nullptr;
  SheetState* s = ctx->model ? UiGetSheetState(ctx) : nullptr;
  if (!s) {
    DropContext(ctx);
    return nullptr;
  }
  // Clears buffers, callback and applied flag together. `okFlag` is not touched here; PageAddAll
  // resets it.
  s->call = UiSheetCall{};
  SysFree(s->savedDevmode);
  s->savedDevmode = nullptr;
  s->mayChange = 0;
  *state = s;
  return ctx;
}

void SetMachineFlags(DriverContext* ctx) {
  CtxSetDmTSE(ctx, SysDetectTerminalServer(ctx->printer) ? 1 : 0);
  CtxSetDmAdmin(ctx, CtxIsAdministrator(ctx) ? 1 : 0);
}

// Device information from a query that may not reach the device itself.
void ImportDeviceIni(DriverContext* ctx) {
  if (CtxGetDmServerClientMode(ctx) != 1 && BidiIniFlagOn(ctx)) UiBidiImportIni(ctx);
}

// True when device information is applied to this printer's settings for the
// first time (stored, but not yet taken over by a sheet).
bool FirstDeviceInformation(DriverContext* ctx) {
  // Needs both conditions: information is present (bidi flag 1) and not yet taken over (ex flag
  // 0). The bidi flag comes from the ini when the server-client mode is not 1 and the ini has the
  // flag; otherwise the printer is asked. Ini flag 1 with ex flag 0 gives true, with ex flag 1
  // false.
  const int exFlag = UiBidiIsExFlagSet(ctx);
  const int bidiFlag = CtxGetDmServerClientMode(ctx) != 1 && BidiIniHasFlag(ctx) ? BidiIniFlagOn(ctx)
                                                                                  : BidiIsFlagOn(ctx->printer, ctx);
  return exFlag == 0 && bidiFlag == 1;
}

void SetResult(PPROPSHEETUI_INFO info, const SheetState* s, ULONG_PTR result) {
  // `info->Result` takes the value as given, but the host is notified only for a nonzero result,
  // and with the fixed value 1.
  info->Result = result;
  if (result && s->call.pfnComPropSheet) s->call.pfnComPropSheet(s->call.hComPropSheet, CPSFUNC_SET_RESULT, 0, 1);
}

void TellPrinterUpdated(HANDLE printer) {
  // Level 7 with DSPRINT_UPDATE asks the spooler to refresh the printer's published directory
  // entry. The outcome is ignored, so a printer that is not published does not stop the sheet.
  PRINTER_INFO_7W info{nullptr, DSPRINT_UPDATE};
  SetPrinterW(printer, 7, reinterpret_cast<LPBYTE>(&info), 0);
}

void ClearTextItem(DriverContext* ctx, uint32_t item) {
  if (ItemRecord* r = ItemFindById(ctx, item)) ItemWriteText(ctx, r, u"");
}

// The job-information mask of a set of codes.
uint32_t CodeMask(std::initializer_list<uint32_t> codes) {
  // Codes are lookup keys, not bits. If codes 2 and 3 had masks 0x2 and 0x4, the result would be
  // 0x6. A code that is not found adds nothing, so the mask can be 0.
  uint32_t mask = 0;
  for (uint32_t code : codes)
    if (const JobInfoCode* c = JobInfoFindCode(code)) mask |= c->mask;
  return mask;
}

void SaveDeviceSetupIfOn(DriverContext* ctx) {
  // Both DESTROY handlers call this after their settings are stored.
  if (!SetupIsSaveDeviceSetupOn(ctx)) return;
  UiSetFileSaveDeviceSetup(ctx);
  SetFileSavePrinterOptions(nullptr, kSaveDeviceSetupFlags, ctx);
}

void HostSheet(SheetState* s, PPROPSHEETUI_INFO info, uint32_t kind) {
  // Also clears the applied flag, so a DESTROY sees only applies made after this point.
  s->call.sheetKind = kind;
  s->call.pfnComPropSheet = reinterpret_cast<UiComPropSheetFn>(info->pfnComPropSheet);
  s->call.hComPropSheet = info->hComPropSheet;
  s->call.appliedFlag = 0;
}

// ---- the document sheet

LONG DocumentInit(PPROPSHEETUI_INFO info, DOCUMENTPROPERTYHEADER* h) {
  // The order matters: flags first, then the merge, then the caller's buffers and host fields, and
  // the pages last. Every failure return comes before `info->UserData` is set.
  SheetState* s = nullptr;
  DriverContext* ctx = OpenSheetContext(h->hPrinter, kKindUi, 0, &s);
  if (!ctx) return -1;
  const uint32_t fMode = h->fMode;
  UiCheckStoredSettings(ctx);
  SetupHandlePrinterRename(ctx);
  if (BuildHasFeatureBit(7)) SyncImportServerSettings(ctx);
  UiApplyInstallLanguage(ctx);
  SetMachineFlags(ctx);

  // Starts without the notification bits; they are added only when the notification settings have
  // really been loaded below.
  uint32_t mergeFlags = kMergeDocumentSheet;
  if (BuildHasFeature(ctx, 1) && CtxGetDmPresentUIMode(ctx) == 0) {
    NotifyLoadSettings(ctx, 1);
    mergeFlags = kMergeDocumentSheetNotices;
  }
  ImportDeviceIni(ctx);
  UiBidiInitDeviceInfo(ctx, nullptr);
  const bool firstDeviceInfo = FirstDeviceInformation(ctx);
  // The trays are applied before the merge and again after it. The snapshot buffer is allocated
  // here, so running out of memory ends INIT before anything is merged, but it is filled only once
  // the merge is done.
  if (firstDeviceInfo) {
    UiBidiApplyDefaultTrays(ctx);
    s->savedDevmode = static_cast<DriverDevmode*>(SysAllocZero(sizeof(DriverDevmode)));
    if (!s->savedDevmode) return DropContext(ctx);
  }

  UiSetCallSourceFlags(ctx, fMode);
  CtxSetDmPropertyType(ctx, 0);
  CtxSetDmNoPermission(ctx, (fMode & kDmNoPermission) ? 1 : 0);
  // Taken before the merge because UiRestoreAfterMerge needs it afterwards; keep the two calls
  // around UiDmMergeIntoContext.
  const UiMergeGuard guard = UiSetCompanionFlags(ctx);

  // The preset refresh of a first opening.
  if (SysIsWin2000BeforeSp4()) {
    // On this system the refresh depends on a real write: it runs only if the duplex item exists
    // and its printer data can be written. Other systems go by the call source instead.
    ItemRecord* duplex = ItemFindById(ctx, kItemQdmSourceOptionTypeDuplex);
    if (CtxGetDmNoPermission(ctx) == 0 && duplex && StoreWriteItemPrinterData(h->hPrinter, ctx, duplex))
      SetupRunPresetRefresh(ctx, 0);
  } else if (CtxGetDmCallSrc(ctx) == 1 && CtxGetDmNoPermission(ctx) == 0) {
    SetupRunPresetRefresh(ctx, 0);
  }

  const auto* in = reinterpret_cast<const BYTE*>(h->pdmIn);
  // `in` may be null; its length is then 0.
  if (!UiDmMergeIntoContext(ctx, in, DevmodeLength(h->pdmIn), fMode | mergeFlags)) return DropContext(ctx);
  UiRestoreAfterMerge(ctx, guard);
  // From here on the later reasons can find the context, and DESTROY is responsible for ending it.
  info->UserData = reinterpret_cast<ULONG_PTR>(ctx);
  UiRefreshCardAuthentication(ctx, fMode);
  UiCoInitializeForHelp(ctx);
  LocaleApplyDefaults(ctx);
  if (firstDeviceInfo) {
    // The device's default trays also win over the caller's DEVMODE.
    UiBidiApplyDefaultTrays(ctx);
    // Taken before any page exists, so it holds no user edits. DocumentDestroy falls back to it on
    // a cancel.
    std::memcpy(s->savedDevmode, ctx->devmode, sizeof(DriverDevmode));
  }

  // Only the pointers are kept, so the caller's buffers must outlive the sheet. A null output
  // buffer gets length 0.
  s->call.pdmIn = in;
  s->call.pdmInLength = DevmodeLength(h->pdmIn);
  s->call.pdmOut = reinterpret_cast<BYTE*>(h->pdmOut);
  s->call.pdmOutLength = h->pdmOut ? kDmExternalSize : 0;
  s->call.headerFlags = fMode;
  HostSheet(s, info, kUiSheetDocument);
  // The number of pages added is not checked; INIT succeeds even if it is 0.
  PageAddAll(ctx, kDlgKindDocumentPage);
  return 1;
}

// The job values of an OK to the job-information library: the document's
// values, an authentication user name and password that are not filled (or
// authentication is off) taken out of the store, and the user code back.
void CommitDocumentJobValues(DriverContext* ctx) {
  // All puts and gets below belong to the session opened here and closed by JobInfoTryEnd.
  JobInfoTryBegin(ctx);
  if (BuildHasFeature(ctx, 0)) JobInfoTryPutInSession(ctx, CodeMask({2, 3, 4, 5, 8}));
  // A set bit means the field is filled. With only the user name filled, the first block is
  // skipped and the password block runs.
  const uint32_t filled = AuthGetFilledFields(ctx, 3);
  if (!(filled & kAuthUserName)) {
    JobInfoDeleteValue(ctx, 9);
    ClearTextItem(ctx, kItemWdmAuthenticationUserName);
  }
  // The item is emptied first, so the put that follows sends an empty password over the stored
  // one. The user name is deleted from the store by its code instead.
  if (!(filled & kAuthPassword)) {
    ClearTextItem(ctx, kItemWdmAuthenticationPassword);
    JobInfoTryPutInSession(ctx, CodeMask({10}));
  }
  // This one reads: the user code comes from the session into the context.
  JobInfoTryGetInSession(ctx, CodeMask({1}));
  JobInfoTryEnd(ctx);
}

LONG DocumentDestroy(PPROPSHEETUI_INFO info, DriverContext* ctx, SheetState* s) {
  // Read before any branch calls UiBidiSetExFlag, since that flag is part of the answer.
  const bool firstDeviceInfo = FirstDeviceInformation(ctx);
  // Four endings: OK; closing without OK after an apply; cancel on a first opening with device
  // information; plain cancel. Only the last reports 0.
  if (s->okFlag == 1) {
    // The apply's commit puts the authentication values into the store as
    // they stand; only this one takes out those that are not filled, so it
    // runs after every OK.
    CommitDocumentJobValues(ctx);
    // On NT 5 every apply, the OK's own included, has stored the settings and
    // given the caller its DEVMODE already; they are not written twice.
    if (s->call.appliedFlag != 1 && (s->call.headerFlags & (kDmUpdate | kDmCopy)))
      UiStoreDocumentDevmode(ctx, &s->call);
    if (firstDeviceInfo) UiBidiSetExFlag(ctx);
    SaveDeviceSetupIfOn(ctx);
    SetResult(info, s, 1);
  } else if (SysIsNt5OrLater() && s->call.appliedFlag == 1) {
    if (firstDeviceInfo) UiBidiSetExFlag(ctx);
    SetResult(info, s, 1);
  } else if (firstDeviceInfo) {
    // The settings as the device information first left them reach the
    // caller even when the user cancels.
    if (s->savedDevmode) {
      // Overwrites whatever the user edited with the state from INIT, then stores that. Without a
      // snapshot nothing is stored, yet the information is still marked as taken over.
      std::memcpy(ctx->devmode, s->savedDevmode, sizeof(DriverDevmode));
      SysFree(s->savedDevmode);
      s->savedDevmode = nullptr;
      UiStoreDocumentDevmode(ctx, &s->call);
    }
    UiBidiSetExFlag(ctx);
    SetResult(info, s, 1);
  } else {
    info->Result = 0;
  }
  return 1;
}

// ---- the device sheet

LONG DeviceInit(PPROPSHEETUI_INFO info, DEVICEPROPERTYHEADER* h) {
  SheetState* s = nullptr;
  DriverContext* ctx = OpenSheetContext(h->hPrinter, kKindUi, 0, &s);
  if (!ctx) return -1;
  // Kept in a local because the merge can overwrite the context's copy; it is set again from here
  // afterwards.
  const uint32_t noPermission = (h->Flags & DPS_NOPERMISSION) ? 1 : 0;
  UiCheckStoredSettings(ctx);
  SetupHandlePrinterRename(ctx);
  UiApplyInstallLanguage(ctx);
  SetMachineFlags(ctx);
  ImportDeviceIni(ctx);
  UiBidiRequestQuery(ctx, nullptr);

  CtxSetDmOSKind(ctx, SysIsNt5OrLater() ? 2 : 1);
  CtxSetDmCallSrc(ctx, 1);
  CtxSetDmPropertyType(ctx, 1);
  CtxSetDmNoPermission(ctx, noPermission);
  UiSetCompanionFlags(ctx);
  if (BuildHasFeature(ctx, 0)) JobInfoTryGetValues(ctx, CodeMask({kJobInfoNetworkKey}));
  // Runs only with permission to change the printer and with the bidirectional setting at 0.
  if (CtxGetDmNoPermission(ctx) == 0 && CtxGetDmBiDirect(ctx) == 0) SetupRunPresetRefresh(ctx, 2);
  // There is no caller DEVMODE for a device sheet, hence null and length 0.
  if (!UiDmMergeIntoContext(ctx, nullptr, 0, kMergeDeviceSheet)) return DropContext(ctx);
  info->UserData = reinterpret_cast<ULONG_PTR>(ctx);
  TellPrinterUpdated(h->hPrinter);
  UiCoInitializeForHelp(ctx);
  LocaleApplyDefaults(ctx);

  // The merge may have replaced them.
  CtxSetDmCallSrc(ctx, 1);
  CtxSetDmPropertyType(ctx, 1);
  CtxSetDmNoPermission(ctx, noPermission);
  // Exactly the reverse of the permission flag: DPS_NOPERMISSION gives 0, otherwise 1.
  s->mayChange = noPermission ? 0 : 1;
  HostSheet(s, info, kUiSheetDevice);
  PageAddAll(ctx, kDlgKindDevicePage);
  // Comes after the driver's own pages. DeviceDestroy unloads the plug-in again, on OK and on
  // cancel alike.
  PluginTessuUiAddPage(ctx);
  return 1;
}

// The device sheet's commit of an OK that no apply made.
void CommitDevice(DriverContext* ctx, SheetState* s) {
  if (BuildHasFeature(ctx, 0)) {
    const uint32_t filled = AuthGetFilledFields(ctx, 4);
    JobInfoTryBegin(ctx);
    // An unfilled key is emptied in the item and, if the advanced page has a window, in its edit
    // box too, so that the two agree. A page that was never opened has no window and is skipped.
    if (!(filled & kAuthNetworkKey)) {
      ClearTextItem(ctx, kItemWdmAuthenticationNetworkKey);
      ctx->work->scratch[0] = 0;
      const DialogRecord* d = CtxFindDialog(ctx, kDialogAdvanced);
      if (HWND key = d && d->window ? GetDlgItem(d->window, kControlNetworkKey) : nullptr)
        SetWindowTextW(key, ctx->work->scratch);
    }
    // Runs in both cases: it stores the filled key, or the emptied one from the block above.
    JobInfoTryPutInSession(ctx, CodeMask({kJobInfoNetworkKey}));
    // Secure mode has no use without authentication, so mode 0 forces it to 0 before the settings
    // are stored below.
    if (ItemGetValue(ctx, kItemQdmPrnFuncAuthenticationMode) == 0)
      ItemSetValue(ctx, kItemQdmPrnFuncAuthenticationSecureMode, 0);
    JobInfoTryEnd(ctx);
  }
  UiStoreDeviceSettings(ctx, &s->call);
}

LONG DeviceDestroy(PPROPSHEETUI_INFO info, DriverContext* ctx, SheetState* s) {
  if (s->okFlag == 1) {
    // An apply ran this very commit (network key, device settings, preset
    // refresh) on the settings as they stand at the OK, so it is not repeated.
    if (s->call.appliedFlag != 1) CommitDevice(ctx, s);
    SaveDeviceSetupIfOn(ctx);
    // Follows the commit, so the refresh works on the stored settings.
    if (s->call.appliedFlag != 1) SetupRunPresetRefresh(ctx, 1);
    // Done only where printer data can be written.
    if (BidiCanWritePrinterData(ctx)) BidiDeleteIniSection(ctx);
    SetResult(info, s, 1);
  } else {
    info->Result = 0;  // also after an apply
  }
  PluginTessuUiUnload(ctx);
  return 1;
}

// ---- the reasons both sheets share

DriverContext* SheetContext(PPROPSHEETUI_INFO info, SheetState** state) {
  // Null before a successful INIT and after EndSheet, which zeroes UserData. A context without a
  // sheet state counts as missing too, so callers may use `*state` whenever the result is not
  // null.
  auto* ctx = reinterpret_cast<DriverContext*>(info->UserData);
  *state = ctx ? UiGetSheetState(ctx) : nullptr;
  return *state ? ctx : nullptr;
}

LONG InfoHeader(LPARAM lParam, LPWSTR title) {
  auto* header = reinterpret_cast<PPROPSHEETUI_INFO_HEADER>(lParam);
  if (!header) return -1;
  // PSUIHDRF_PROPTITLE makes the host add "Properties" to the title, so `title` is just the
  // printer name. The string is borrowed from the caller's header, not copied here.
  header->Flags = PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE;
  header->pTitle = title;
  header->hInst = UiGetModuleHandle();  // kept by DllMain at process attach
  header->IconID = kSheetIconId;
  return 1;
}

LONG OtherReason(PPROPSHEETUI_INFO info, LPARAM lParam, LPWSTR title) {
  switch (info->Reason) {
    case PROPSHEETUI_REASON_GET_INFO_HEADER:
      return InfoHeader(lParam, title);
    case PROPSHEETUI_REASON_SET_RESULT:
      // A null `lParam` leaves the earlier result in place.
      if (const auto* r = reinterpret_cast<const SETRESULT_INFO*>(lParam)) info->Result = r->Result;
      return 1;
    case PROPSHEETUI_REASON_GET_ICON:
      // No icon is supplied here; InfoHeader already names one through IconID.
      return -1;
    default:
      return 1;
  }
}

void EndSheet(PPROPSHEETUI_INFO info, DriverContext* ctx) {
  // The sheet state is reached through the context, so the snapshot is freed before the release.
  // Clearing UserData makes any later reason fail in SheetContext instead of using a released
  // context.
  UiCoUninitializeForHelp(ctx);
  if (SheetState* s = UiGetSheetState(ctx)) {
    SysFree(s->savedDevmode);
    s->savedDevmode = nullptr;
  }
  info->UserData = 0;
  CtxRelease(ctx);
}

}  // namespace

LONG UiDocumentPropertySheets(PPROPSHEETUI_INFO info, LPARAM lParam) {
  // A host call carries the header in `lParamInit`; a direct call without `info` passes it as
  // `lParam` itself.
  auto* h = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(info ? info->lParamInit : lParam);
  if (!h) return -1;
  // A direct call that only asks for the size (fMode 0 or no output buffer) skips the user check.
  // Host calls and real fills must pass it.
  if ((info || (h->fMode && h->pdmOut)) && SetupCheckUserOnEntry(h->hPrinter) != 1) return -1;
  if (!info) return UiFillDocumentDevmode(h);
  if (info->Reason == PROPSHEETUI_REASON_INIT) return DocumentInit(info, h);
  SheetState* s = nullptr;
  DriverContext* ctx = SheetContext(info, &s);
  if (!ctx) return -1;
  // Runs for each reason after INIT, so DESTROY commits with refreshed card data.
  UiRefreshCardAuthentication(ctx, s->call.headerFlags);
  if (info->Reason != PROPSHEETUI_REASON_DESTROY) return OtherReason(info, lParam, h->pszPrinterName);
  const LONG r = DocumentDestroy(info, ctx, s);
  EndSheet(info, ctx);
  return r;
}

LONG UiDevicePropertySheets(PPROPSHEETUI_INFO info, LPARAM lParam) {
  if (!info) return -1;
  auto* h = reinterpret_cast<DEVICEPROPERTYHEADER*>(info->lParamInit);
  if (!h) return -1;
  const bool destroy = info->Reason == PROPSHEETUI_REASON_DESTROY;
  // DESTROY is exempt, because a refused user check would otherwise leave the context unreleased.
  if (!destroy && SetupCheckUserOnEntry(h->hPrinter) != 1) return -1;
  if (info->Reason == PROPSHEETUI_REASON_INIT) return DeviceInit(info, h);
  SheetState* s = nullptr;
  DriverContext* ctx = SheetContext(info, &s);
  if (!ctx) return -1;
  TellPrinterUpdated(h->hPrinter);
  if (!destroy) return OtherReason(info, lParam, h->pszPrinterName);
  const LONG r = DeviceDestroy(info, ctx, s);
  EndSheet(info, ctx);
  return r;
}

int UiCallCommonPropertySheet(HWND parent, PFNPROPSHEETUI callback, LPARAM header, DWORD* result) {
  // Loaded on demand. A missing library or export gives -1 and leaves `*result` unwritten, which
  // is why callers preset it.
  HMODULE lib = LoadLibraryA("compstui.dll");
  if (!lib) return -1;
  int r = -1;
  if (auto fn = reinterpret_cast<LONG (*)(HWND, PFNPROPSHEETUI, LPARAM, LPDWORD)>(
          GetProcAddress(lib, "CommonPropertySheetUIW")))
    r = fn(parent, callback, header, result);
  FreeLibrary(lib);
  return r;
}

int PageAddAll(DriverContext* ctx, uint16_t kindMask) {
  SheetState* s = ctx && ctx->work ? UiGetSheetState(ctx) : nullptr;
  // Returns 0 unless HostSheet has stored both the callback and the handle.
  if (!s || !s->call.pfnComPropSheet || !s->call.hComPropSheet) return 0;
  // Starts at "not OK", so a sheet closed without confirmation is treated as a cancel in DESTROY.
  s->okFlag = 0;
  HMODULE language = ResLoadLanguageDll(ctx);
  int added = 0;
  int cursor = 0;
  while (const DialogRecord* shown = PageNextShown(ctx, kindMask, &cursor)) {
    const DialogRecord& d = *shown;
    PROPSHEETPAGEW page{};
    page.dwSize = sizeof page;
    page.dwFlags = PSP_HASHELP;
    // Dialog templates come from the language library, not from the driver module.
    page.hInstance = language;
    page.pszTemplate = MAKEINTRESOURCEW(d.dialogId);
    page.pfnDlgProc = PageDlgProc;
    // Hands the context to the page procedure; it must stay alive as long as the pages do.
    page.lParam = reinterpret_cast<LPARAM>(ctx);
    HPROPSHEETPAGE handle = CreatePropertySheetPageW(&page);
    // One page that cannot be created does not stop the others.
    if (!handle) continue;
    // Once the host accepts a page it owns the handle; a refused page must be destroyed here or it
    // would leak.
    if (s->call.pfnComPropSheet(s->call.hComPropSheet, CPSFUNC_ADD_HPROPSHEETPAGE, reinterpret_cast<LPARAM>(handle),
                                0))
      ++added;
    else
      DestroyPropertySheetPage(handle);  // the host did not take it
  }
  return added;
}

const DialogRecord* PageNextShown(DriverContext* ctx, uint16_t kindMask, int* cursor) {
  if (!ctx || !cursor || !ctx->dialogs.rows) return nullptr;
  while (*cursor >= 0 && *cursor < ctx->dialogs.count) {
    // The cursor moves on before the row is tested, so the next call resumes behind the returned
    // row. With row 0 hidden and row 1 shown, a call from 0 returns row 1 and leaves the cursor at
    // 2. Null means no rows are left.
    const DialogRecord& d = ctx->dialogs.rows[(*cursor)++];
    if ((d.kind & kindMask) && !RuleIsSymbolHidden(ctx, static_cast<int16_t>(d.symbol))) return &d;
  }
  return nullptr;
}

LONG UiFillDocumentDevmode(DOCUMENTPROPERTYHEADER* h) {
  if (!h) return -1;
  // Set before anything can fail, so the caller learns the needed size on every path. The return
  // value is that size for a query, 1 after a fill and -1 on failure.
  h->cbOut = kDmExternalSize;
  const uint32_t fMode = h->fMode;
  if (fMode == 0 || !h->pdmOut) return static_cast<LONG>(kDmExternalSize);
  SheetState* s = nullptr;
  DriverContext* ctx = OpenSheetContext(h->hPrinter, kKindUiRequest, fMode, &s);
  if (!ctx) return -1;
  UiCheckStoredSettings(ctx);
  s->call.pdmIn = reinterpret_cast<const BYTE*>(h->pdmIn);
  s->call.pdmInLength = DevmodeLength(h->pdmIn);
  s->call.pdmOut = reinterpret_cast<BYTE*>(h->pdmOut);
  s->call.pdmOutLength = kDmExternalSize;
  s->call.headerFlags = fMode;
  SetupHandlePrinterRename(ctx);
  if (BuildHasFeatureBit(7)) SyncImportServerSettings(ctx);

  UiSetCallSourceFlags(ctx, fMode);
  CtxSetDmNoPermission(ctx, (fMode & kDmNoPermission) ? 1 : 0);
  CtxSetDmServerClientMode(ctx, CtxIsRemotePrinter(ctx) ? 1 : 0);
  const UiMergeGuard guard = UiSetCompanionFlags(ctx);
  // Without kDmModify or an input DEVMODE the merge is skipped, and the output is built from the
  // context as it was opened.
  if ((fMode & kDmModify) && h->pdmIn) {
    if (!UiDmMergeIntoContext(ctx, s->call.pdmIn, s->call.pdmInLength, fMode | kMergeNoSheet))
      return DropContext(ctx);
    UiRestoreAfterMerge(ctx, guard);
  }
  if (fMode & (kDmUpdate | kDmCopy)) UiFinalizeOutputDevmode(ctx, &s->call);
  s->call = UiSheetCall{};  // the caller's buffers are not kept past the call
  // No host is involved here, so the context lives only for this one call.
  CtxRelease(ctx);
  return 1;
}

LONG UiRunDocumentProperties(HWND parent, HANDLE printer, LPWSTR device, PDEVMODEW out, PDEVMODEW in, DWORD fMode) {
  DOCUMENTPROPERTYHEADER h{};
  h.cbSize = sizeof h;
  h.hPrinter = printer;
  h.pszPrinterName = device;
  h.pdmIn = in;
  h.pdmOut = out;
  h.fMode = fMode;
  // Without a prompt no window is shown and the DEVMODE is filled directly.
  if (!(fMode & kDmPrompt)) return UiFillDocumentDevmode(&h);
  DWORD result = 0;  // written by the host only when the sheet ran
  const int r = UiCallCommonPropertySheet(parent, UiDocumentPropertySheets, reinterpret_cast<LPARAM>(&h), &result);
  // A negative host code takes precedence. Otherwise the sheet's own result counts: 1 for
  // accepted, 0 for cancelled.
  return r < 0 ? r : static_cast<LONG>(result);
}

LONG UiDocumentProperties(HWND parent, HANDLE printer, LPWSTR device, PDEVMODEW out, PDEVMODEW in, DWORD fMode) {
  if (fMode == 0 || !out) return static_cast<LONG>(kDmExternalSize);
  SetupCheckUserOnEntry(printer);
  const LONG r = UiRunDocumentProperties(parent, printer, device, out, in, fMode);
  // A result of 1 becomes IDOK and 0 becomes IDCANCEL; negative errors pass through unchanged.
  return r > 0 ? IDOK : r == 0 ? IDCANCEL : r;
}

LONG UiAdvancedDocumentProperties(HWND parent, HANDLE printer, LPWSTR device, PDEVMODEW out, PDEVMODEW in) {
  if (!out) return static_cast<LONG>(kDmExternalSize);
  SetupCheckUserOnEntry(printer);
  // Cancel and failure both come back as 0, unlike UiDocumentProperties, which keeps them apart.
  return UiRunDocumentProperties(parent, printer, device, out, in, kAdvancedMode) > 0 ? 1 : 0;
}

BOOL UiPrinterProperties(HWND parent, HANDLE printer) {
  DEVICEPROPERTYHEADER h{};
  h.cbSize = sizeof h;
  h.hPrinter = printer;
  const DWORD one = 1;
  // Permission is tested by actually writing a small value. If that fails, the flag makes
  // DeviceInit open the sheet with `mayChange` at 0.
  if (!PdWritePermissionProbe(printer, &one, sizeof one)) h.Flags |= DPS_NOPERMISSION;
  // Preset to 1, so a sheet that ran without the host writing a result counts as a success.
  DWORD result = 1;
  // A sheet that could not be shown is a failure, whatever the result held.
  if (UiCallCommonPropertySheet(parent, UiDevicePropertySheets, reinterpret_cast<LPARAM>(&h), &result) < 0)
    return FALSE;
  return result != 0 ? TRUE : FALSE;
}
