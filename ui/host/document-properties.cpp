// The printer-interface library's exports of the property sheets: each hands
// its arguments to its body unchanged (ui/host/property-sheets.h).
#include "core/model/cache.h"
#include "core/model/core-variant.h"
#include "core/model/model-cache.h"
#include "core/model/sys-services.h"
#include "ui/devmode/ui-devmode.h"
#include "ui/host/property-sheets.h"
#include "ui/host/ui-modules.h"
#include "ui/host/ui-paths.h"
#include "ui/host/ui-resources.h"
#include "ui/host/value-change.h"
#include "ui/setup/batch-install.h"
#include "ui/setup/font-tables.h"
// Device information from the printer: the progress window of a page's query.
#include "ui/setup/device-info.h"

namespace {

__attribute__((constructor)) void UiLibraryAttach() {
  SysInitLocks();
  CoreVariant v = CoreVariantDefaults(kFlavourUserInterface);
  v.builtInFunc = UiRaiseUpdate;  // set rules on wdmBuiltInFunc raise an update
  UiInstallDevmodeSteps(&v);
  v.languageStep = UiHelpLanguageStep;
  v.writeFontTables = UiStoreWriteFontTables;  // a table write replaces the previous table whole
  v.resLoadString = UiResLoadString;  // the interface's hook of the one string loader
  v.moduleRows = UiModuleRows;  // the feature pages' handlers and hooks
  v.bidiRunQuery = UiBidiRunQuery;  // a page's device query shows the progress window
  v.firstUse = SetupTakeDrvInstSet;  // the first context after a batch install hands on its identity values
  CoreSetVariant(&v);
}

__attribute__((destructor)) void UiLibraryDetach() {
  ModelFreeCache();
  CtxPurgeCache(1);
  SysFreeLocks();
}

}  // namespace

#define VOXT_EXPORT extern "C" __attribute__((visibility("default")))

VOXT_EXPORT LONG DrvDocumentPropertySheets(PPROPSHEETUI_INFO info, LPARAM lParam) {
  return UiDocumentPropertySheets(info, lParam);
}

VOXT_EXPORT LONG DrvDevicePropertySheets(PPROPSHEETUI_INFO info, LPARAM lParam) {
  return UiDevicePropertySheets(info, lParam);
}

VOXT_EXPORT LONG DrvDocumentProperties(HWND parent, HANDLE printer, LPWSTR device, PDEVMODEW out, PDEVMODEW in,
                                       DWORD fMode) {
  return UiDocumentProperties(parent, printer, device, out, in, fMode);
}

VOXT_EXPORT LONG DrvAdvancedDocumentProperties(HWND parent, HANDLE printer, LPWSTR device, PDEVMODEW out,
                                               PDEVMODEW in) {
  return UiAdvancedDocumentProperties(parent, printer, device, out, in);
}

VOXT_EXPORT BOOL PrinterProperties(HWND parent, HANDLE printer) { return UiPrinterProperties(parent, printer); }
