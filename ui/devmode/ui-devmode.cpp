// Apply on OK and the caller's output DEVMODE: the commit of a property sheet
// (job values to the job-information library, settings to the printer's
// store) and the copy of the session DEVMODE into the caller's buffer with the
// collate rules. Also the library's form of the DEVMODE merge.
#include "ui/devmode/ui-devmode.h"
#include "ui/setup/ui-setfile.h"

#include <cstring>

#include "core/model/dialog-find.h"
#include "core/model/item.h"
#include "core/model/item-text.h"
#include "core/settings/devmode-merge.h"
#include "core/settings/fonts.h"
#include "core/settings/jobinfo.h"
#include "core/settings/public-fields.h"
#include "core/settings/store.h"
#include "platform/spooler.h"
#include "platform/sysinfo.h"
#include "platform/window.h"
#include "tables/build-switches.h"
#include "tables/devmode-layout.h"
#include "tables/item-ids.h"
#include "ui/devmode/app-request.h"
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
#include "ui/host/control-state.h"
#include "ui/host/ui-paths.h"

namespace {

// Job-information masks: code n (1-8) is bit n-1; codes 9, 10, 11 are 0x800,
// 0x1000, 0x2000.
constexpr uint32_t kJobUserCode = 0x1;
constexpr uint32_t kJobNetworkKey = 0x2000;
constexpr uint32_t kJobAllValues = 0x389F;        // 1-5, 8-11
constexpr uint32_t kJobDocumentValues = 0x189E;   // 2-5, 8-10
constexpr uint32_t kJobDocumentAndKey = 0x389E;   // 2-5, 8-11

constexpr int32_t kDialogAdvanced = 4019;
constexpr int kControlNetworkKey = 2988;  // QPD_IDC_ADVANCED_EDIT_NETWORK_KEY
constexpr uint32_t kStoreMode = 3;
constexpr uint32_t kCommitDocumentMode = 4;
constexpr uint32_t kCallSrcUserDefaults = 1;

bool IsDevice(const UiSheetCall* call) { return (call->sheetKind & kUiSheetDevice) != 0; }

// The system is Windows 2000 before its fourth service pack.
bool IsWin2000BeforeSp4() {
  OSVERSIONINFOEXW v{};
  v.dwOSVersionInfoSize = sizeof v;
  if (!GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&v))) return false;
  return v.dwMajorVersion == 5 && v.dwMinorVersion == 0 && v.wServicePackMajor < 4;
}

void SetCollate(BYTE* dm, bool available, bool on) {
  uint32_t fields = DmRead32(dm, kDmOffFields);
  fields = available ? (fields | DM_COLLATE) : (fields & ~static_cast<uint32_t>(DM_COLLATE));
  DmWrite32(dm, kDmOffFields, fields);
  DmWrite16(dm, kDmOffCollate, available && on ? DMCOLLATE_TRUE : DMCOLLATE_FALSE);
}

bool SortOn(DriverContext* ctx) { return (ItemGetValue(ctx, kItemQdmFuncSelectSort) & 0xFFFF) != 0; }

// The empty network key is stored too, and the key's edit control emptied.
void CommitNetworkKey(DriverContext* ctx) {
  if (AuthGetFilledFields(ctx, kAuthNetworkKey) & kAuthNetworkKey) {
    JobInfoTryPutInSession(ctx, kJobNetworkKey);
    return;
  }
  if (ItemRecord* r = ItemFindById(ctx, kItemWdmAuthenticationNetworkKey)) ItemWriteText(ctx, r, u"");
  JobInfoTryPutInSession(ctx, kJobNetworkKey);
  ctx->work->scratch[0] = 0;
  const DialogRecord* dialog = CtxFindDialog(ctx, kDialogAdvanced);
  if (HWND edit = dialog && dialog->window ? GetDlgItem(dialog->window, kControlNetworkKey) : nullptr)
    SetWindowTextW(edit, ctx->work->scratch);
}

bool Usable(DriverContext* ctx, const UiSheetCall* call) { return ctx && ctx->devmode && ctx->work && call; }

}  // namespace

int UiApplyOnOk(DriverContext* ctx, UiSheetCall* call) {
  if (!Usable(ctx, call)) return 1;
  const uint64_t presentUi = ItemGetValue(ctx, kItemQdmPresentUIMode);
  call->appliedFlag = 1;
  const int result = UiCommitSheetSettings(ctx, call);
  CtxFreeDefaultFontData(ctx);
  CtxSaveDefaultDevmode(ctx);
  JobInfoTryGetValues(ctx, kJobAllValues);
  ItemSetValue(ctx, kItemQdmPresentUIMode, presentUi);
  if (call->pfnComPropSheet) {
    if (IsDevice(call)) {
      PRINTER_INFO_7W info{nullptr, DSPRINT_UPDATE};
      SetPrinterW(ctx->printer, 7, reinterpret_cast<LPBYTE>(&info), 0);
      call->pfnComPropSheet(call->hComPropSheet, kCpsFuncSetResult, 0, 1);
    } else if (call->headerFlags & (DM_UPDATE | DM_COPY)) {
      call->pfnComPropSheet(call->hComPropSheet, kCpsFuncSetResult, 0, 1);
    }
  }
  return result;
}

int UiCommitSheetSettings(DriverContext* ctx, UiSheetCall* call) {
  if (!Usable(ctx, call)) return 1;
  const bool authentication = BuildHasFeature(ctx, 0) != 0;
  if (IsDevice(call)) {
    if (authentication) {
      JobInfoTryBegin(ctx);
      CommitNetworkKey(ctx);
      if (ItemGetValue(ctx, kItemQdmPrnFuncAuthenticationMode) == 0)
        ItemSetValue(ctx, kItemQdmPrnFuncAuthenticationSecureMode, 0);
      JobInfoTryEnd(ctx);
    }
    SetupRunPresetRefresh(ctx, 1);
    return UiStoreDeviceSettings(ctx, call);
  }
  JobInfoTryBegin(ctx);
  JobInfoTryPutInSession(ctx, authentication ? kJobDocumentValues : kJobDocumentAndKey);
  JobInfoTryGetInSession(ctx, kJobUserCode);
  JobInfoTryEnd(ctx);
  return UiStoreDocumentSettings(ctx, call, kCommitDocumentMode);
}

int UiStoreDocumentDevmode(DriverContext* ctx, UiSheetCall* call) {
  return UiStoreDocumentSettings(ctx, call, kStoreMode);
}

int UiStoreDocumentSettings(DriverContext* ctx, UiSheetCall* call, uint32_t mode) {
  if (!Usable(ctx, call)) return 1;
  DmUpdateFromItems(ctx->devmode, ctx, mode);
  UiFinalizeOutputDevmode(ctx, call);
  StoreSaveDocumentItems(ctx->printer, ctx);
  return 1;
}

int UiStoreDeviceSettings(DriverContext* ctx, UiSheetCall* call) {
  return UiStoreDeviceSettingsMode(ctx, call, kStoreMode);
}

int UiStoreDeviceSettingsMode(DriverContext* ctx, UiSheetCall* call, uint32_t mode) {
  if (!Usable(ctx, call)) return 1;
  // The user-code provider's write-back is not part of this build.
  DmUpdateFromItems(ctx->devmode, ctx, mode);
  StoreSaveArea(ctx->printer, ctx, 2, 0);
  StoreSaveFontTables(ctx->printer, ctx, 0);
  return 1;
}

int UiFinalizeOutputDevmode(DriverContext* ctx, UiSheetCall* call) {
  if (!Usable(ctx, call)) return 1;
  const uint32_t mode = call->headerFlags;
  if (!(mode & (DM_UPDATE | DM_COPY))) return 1;
  if ((mode & DM_COPY) && BuildHasJobInfo()) AppRequestWriteCaps(ctx);
  // The job values never leave the library in a DEVMODE.
  JobInfoTryClearItems(ctx, kJobAllValues);
  const bool available = DmIsCollateAvailable(ctx) != 0;
  BYTE* session = ctx->devmode->bytes;
  if ((mode & DM_COPY) || (ctx->work->kind & kKindUiRequest)) {
    DmCopyToCallerDevmode(ctx->devmode, call->pdmIn, call->pdmInLength, call->pdmOut, call->pdmOutLength);
    if (!call->pdmOut || call->pdmOutLength < kDmOffCollate + 2) return 1;
    const bool inCollate = call->pdmIn && call->pdmInLength >= kDmOffFields + 4 &&
                           (DmRead32(call->pdmIn, kDmOffFields) & DM_COLLATE);
    if (!available) {
      SetCollate(call->pdmOut, false, false);
    } else if (!(inCollate && (IsWin2000BeforeSp4() ||
                               ItemGetValue(ctx, kItemQdmCallSrc) != kCallSrcUserDefaults))) {
      SetCollate(call->pdmOut, true, SortOn(ctx));
    }
    return 1;
  }
  if (call->pdmOut)
    DmCopyToCallerDevmode(ctx->devmode, call->pdmIn, call->pdmInLength, call->pdmOut, call->pdmOutLength);
  SetCollate(session, available, SortOn(ctx));
  return 1;
}

int DmCopyToCallerDevmode(const DriverDevmode* session, const BYTE* in, size_t inLength, BYTE* out,
                          size_t outLength) {
  if (!out) return -1;
  if (!session) return 0;
  const BYTE* own = session->bytes;
  const uint32_t ownSize = DmRead16(own, kDmOffSize);
  const uint32_t ownExtra = DmRead16(own, kDmOffDriverExtra);
  // A caller's buffer too small for what would be written gets nothing.
  if (!in || inLength < kDmOffFields) {
    if (outLength < size_t{ownSize} + ownExtra) return 0;
    std::memcpy(out, own, size_t{ownSize} + ownExtra);
    return 1;
  }
  if (outLength < kDmOffFields) return 0;
  // The output takes the smaller caller's sizes.
  const uint32_t inSize = DmRead16(in, kDmOffSize);
  const uint32_t inExtra = DmRead16(in, kDmOffDriverExtra);
  const BYTE* sizeFrom = inSize < ownSize ? in : own;
  const BYTE* extraFrom = inExtra < ownExtra ? in : own;
  DmWrite16(out, kDmOffSpecVersion, DmRead16(sizeFrom, kDmOffSpecVersion));
  DmWrite16(out, kDmOffSize, DmRead16(sizeFrom, kDmOffSize));
  DmWrite16(out, kDmOffDriverVersion, DmRead16(extraFrom, kDmOffDriverVersion));
  DmWrite16(out, kDmOffDriverExtra, DmRead16(extraFrom, kDmOffDriverExtra));
  return DmConvertCopy(own, size_t{ownSize} + ownExtra, out, outLength) >= 0 ? 1 : 0;
}

// ---- the library's merge

int UiDmMergeIntoContext(DriverContext* ctx, const BYTE* dm, size_t length, uint32_t flags) {
  // No Windows 9x test before the administrator values; the companion flags
  // follow the registry; the output geometry is not oriented; the application
  // request block is applied to the working copy; a merge for a prompting
  // sheet takes the job values (user code, owner, user ID, document name,
  // passwords) from the job-information store, as they never travel in a
  // DEVMODE.
  static constexpr DmMergeForm kUiForm{false, true, false, AppRequestApply, kJobAllValues};
  return DmMergeIntoContextAs(ctx, dm, length, flags, kUiForm);
}

void UiInstallDevmodeSteps(CoreVariant* variant) {
  if (variant) variant->mergeIntoContext = UiDmMergeIntoContext;
  UiInstallSetFileSteps(variant);
}
