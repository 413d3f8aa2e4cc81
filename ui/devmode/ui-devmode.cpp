// Placeholders of the DEVMODE road of the user interface: apply on OK, the
// output DEVMODE and the library's merge are being built (issue-dm).
#include "ui/devmode/ui-devmode.h"

#include "core/settings/devmode-merge.h"

// Placeholder (apply on OK and output DEVMODE, issue-dm): nothing is committed yet.
int UiApplyOnOk(DriverContext*, UiSheetCall* call) {
  if (call) call->appliedFlag = 1;
  return 1;
}
int UiCommitSheetSettings(DriverContext*, UiSheetCall*) { return 1; }
int UiStoreDocumentDevmode(DriverContext*, UiSheetCall*) { return 1; }
int UiStoreDocumentSettings(DriverContext*, UiSheetCall*, uint32_t) { return 1; }
int UiStoreDeviceSettings(DriverContext*, UiSheetCall*) { return 1; }
int UiStoreDeviceSettingsMode(DriverContext*, UiSheetCall*, uint32_t) { return 1; }
int UiFinalizeOutputDevmode(DriverContext*, UiSheetCall*) { return 1; }
int DmCopyToCallerDevmode(const DriverDevmode*, const BYTE*, size_t, BYTE* out, size_t) { return out ? 0 : -1; }

// Placeholder (the library's merge, issue-dm): the shared merge.
int UiDmMergeIntoContext(DriverContext* ctx, const BYTE* dm, size_t length, uint32_t flags) {
  return DmMergeIntoContextShared(ctx, dm, length, flags);
}

void UiInstallDevmodeSteps(CoreVariant* variant) {
  if (variant) variant->mergeIntoContext = UiDmMergeIntoContext;
}
