// The shared opening steps of the property sheets and of the path without a
// sheet.
#include "core/settings/bidi-state.h"
#include "ui/host/sheet-setup.h"

#include <cstring>

#include "core/model/devmode-private.h"
#include "core/model/item.h"
#include "core/model/sys-services.h"
#include "core/settings/devmode-merge.h"
#include "core/settings/devmode.h"
#include "core/settings/fonts.h"
#include "core/settings/ini.h"
#include "core/settings/paths.h"
#include "platform/base.h"
#include "platform/module.h"
#include "platform/sheet.h"
#include "platform/sysinfo.h"
#include "tables/build-switches.h"
#include "tables/item-ids.h"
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
#include "ui/host/sheet-state.h"

namespace {

constexpr uint32_t kPathChars = 260;  // a 520-byte path buffer

// The defaults, then the stored per-printer items on top of them.
void ResetToDefaults(DriverContext* ctx) {
  UiDmSetAllDefaults(ctx);
  StoreFreeFontData(ctx);
  StoreLoadOnCreate(ctx);
}

// Zeroing first and giving the size of the extended structure makes GetVersionExW fill the
// service-pack fields too. On false, both Windows 2000 tests below answer 0.
bool VersionEx(OSVERSIONINFOEXW* v) {
  std::memset(v, 0, sizeof *v);
  v->dwOSVersionInfoSize = sizeof *v;
  return GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(v)) != FALSE;
}

}  // namespace

// Does nothing without a context or its DEVMODE. Otherwise the DEVMODE is kept, converted in place
// or reset, tried in that order.
void UiCheckStoredSettings(DriverContext* ctx) {
  if (!ctx || !ctx->devmode) return;
  const BYTE* dm = ctx->devmode->bytes;
  DEVMODEW head;
  std::memcpy(&head, dm, sizeof head);
  // The public and private sizes must add up to the expected total; a mismatch resets at once,
  // with no attempt at conversion.
  if (static_cast<uint32_t>(head.dmSize) + head.dmDriverExtra != DmGetExternalSize()) {
    ResetToDefaults(ctx);
    return;
  }
  if (DmValidateHeader(ctx->devmode)) return;
  // The tests run left to right, so conversion is tried only for this model and a version check of
  // 1. A conversion that fails falls through to the reset below.
  if (DmValidateModel(ctx->devmode) && DmCheckVersion(dm, kDmInternalSize) == 1 &&
      DmUpgradeVersion(dm, kDmInternalSize, ctx))
    return;
  ResetToDefaults(ctx);
}

void UiApplyInstallLanguage(DriverContext* ctx) {
  if (!ctx || !ctx->work) return;
  // Past this allocation, each route runs down to the SysFree at the end, so the cases break
  // rather than return.
  WCHAR* path = static_cast<WCHAR*>(SysAllocZero(kPathChars * sizeof(WCHAR)));
  if (!path) return;
  const WCHAR* printer = ctx->work->printerName;
  if (PathJoinSharedDir(path, kPathChars, u"QD00C170.ini", ctx) && path[0] && FileExists(path)) {
    // The default of -1 keeps a missing key apart from a stored 0, which would run the install
    // defaults.
    switch (IniReadInt(printer, u"VoxtInstDone", -1, path)) {
      case 1:
        // The cast keeps the low byte only: 256 would become 0, the same as a missing key.
        ItemSetValue(ctx, kItemQdmLanguageID, static_cast<uint8_t>(IniReadInt(printer, u"DispLang", 0, path)));
        break;
      case 0:
        SetupApplyInstallDefaults(printer, ctx);
        break;
      default:
        break;
    }
  }
  SysFree(path);
}

int SysIsWin2000BeforeSp4() {
  OSVERSIONINFOEXW v;
  // Version 5.0 with service pack 3 gives 1; service pack 4, or version 5.1, gives 0.
  return VersionEx(&v) && v.dwMajorVersion == 5 && v.dwMinorVersion == 0 && v.wServicePackMajor < 4 ? 1 : 0;
}

int SysIsWin2000Sp4() {
  OSVERSIONINFOEXW v;
  return VersionEx(&v) && v.dwMajorVersion == 5 && v.dwMinorVersion == 0 && v.wServicePackMajor == 4 ? 1 : 0;
}

int SysIsShellProcess() {
  WCHAR own[kPathChars] = {};
  WCHAR shell[kPathChars] = {};
  const DWORD n = GetModuleFileNameW(nullptr, own, kPathChars);
  // GetModuleFileNameW returns the buffer size when it truncates, so 260 counts as failure just as
  // 0 does.
  if (n == 0 || n >= kPathChars) return 0;
  if (!PathJoinWindowsDir(shell, kPathChars, u"explorer.exe") || !shell[0]) return 0;
  return lstrcmpiW(own, shell) == 0 ? 1 : 0;
}

void UiSetCallSourceFlags(DriverContext* ctx, uint32_t fMode) {
  // Here the call source is 1 whatever fMode holds.
  if (SysIsWin2000BeforeSp4()) {
    CtxSetDmCallSrc(ctx, 1);
    CtxSetDmOSKind(ctx, 2);
    return;
  }
  uint32_t callSource = (fMode & kDmUserDefault) ? 1 : 0;
  // An fMode of 0x44 has the 0x40 bit and gives 1, but on service pack 4 outside the shell it
  // drops to 0. The process path is compared only when the first two tests hold.
  if (callSource && SysIsWin2000Sp4() && !SysIsShellProcess()) callSource = 0;
  CtxSetDmCallSrc(ctx, callSource);
  CtxSetDmOSKind(ctx, SysIsNt5OrLater() ? 2 : 1);
}

UiMergeGuard UiSetCompanionFlags(DriverContext* ctx) {
  UiMergeGuard g{};
  g.jobJoiner = SysIsCompanionInstalled(kCompanionStavelle, ctx) ? 1 : 0;
  g.preview = SysIsCompanionInstalled(kCompanionPreview, ctx) ? 1 : 0;
  CtxSetDmJJInstalled(ctx, g.jobJoiner);
  CtxSetDmBQInstalled(ctx, g.preview);
  UserCodeTryProviderSync(ctx);
  // Read after the provider sync, so the guard holds the value the sync left.
  g.userCodeGet = CtxGetDmUserCodeGet(ctx);
  return g;
}

void UiRestoreAfterMerge(DriverContext* ctx, const UiMergeGuard& g) {
  CtxSetDmJJInstalled(ctx, g.jobJoiner);
  CtxSetDmBQInstalled(ctx, g.preview);
  // Anything but 1 is stored as 0: a remembered 2 clears both user-code flags.
  const uint32_t userCode = g.userCodeGet == 1 ? 1 : 0;
  CtxSetDmUserCodeGet(ctx, userCode);
  CtxSetDmUserCodeDLL(ctx, userCode);
}

void UiRefreshCardAuthentication(DriverContext* ctx, uint32_t fMode) {
  if (!ctx || !(BuildVariantFlags & 0x2) || !BuildHasFeature(ctx, 0) || !(fMode & kDmPrompt)) return;
  // With authentication mode 0 the card item keeps its stored value.
  if (ItemGetValue(ctx, kItemQdmPrnFuncAuthenticationMode) == 0) return;
  ItemSetValue(ctx, kItemQdmFuncSelectCardAuthentication, JobInfoIsCardAuthActive(ctx) ? 1 : 0);
}

namespace {
bool HelpNeedsCom(DriverContext* ctx) { return UiHelpIsHtml(ctx) && !SysIsVistaOrLater(); }
}  // namespace

void UiCoInitializeForHelp(DriverContext* ctx) {
  SheetState* s = UiGetSheetState(ctx);
  if (!s || !HelpNeedsCom(ctx)) return;
  // S_FALSE, meaning COM was already started on this thread, also counts as success and needs its
  // own CoUninitialize.
  if (SUCCEEDED(CoInitialize(nullptr))) s->comInitialized = 1;
}

void UiCoUninitializeForHelp(DriverContext* ctx) {
  SheetState* s = UiGetSheetState(ctx);
  // The recorded flag decides, not a new look at the help kind, so a failed start is never undone.
  // Call it on the thread that started COM.
  if (!s || s->comInitialized != 1) return;
  CoUninitialize();
  s->comInitialized = 0;
}
