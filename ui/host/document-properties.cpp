// DrvDocumentProperties: the DEVMODE size (mode 0) and, with DM_OUT_BUFFER,
// the printer's settings as a context of the user-interface kind builds them
// (defaults, the printer's default DEVMODE, the stored settings). An input
// DEVMODE is not merged yet and no dialog is shown: the property sheet brings
// both.
#include <cstring>

#include "core/model/cache.h"
#include "core/model/context.h"
#include "core/model/core-variant.h"
#include "core/model/model-cache.h"
#include "core/model/sys-services.h"
#include "platform/base.h"
#include "platform/spooler.h"
#include "tables/devmode-layout.h"
#include "ui/devmode/ui-devmode.h"
#include "ui/host/value-change.h"

namespace {

__attribute__((constructor)) void UiLibraryAttach() {
  SysInitLocks();
  CoreVariant v = CoreVariantDefaults(kFlavourUserInterface);
  UiInstallDevmodeSteps(&v);
  v.builtInFunc = UiRaiseUpdate;  // set rules on wdmBuiltInFunc raise an update
  CoreSetVariant(&v);
}

__attribute__((destructor)) void UiLibraryDetach() {
  ModelFreeCache();
  CtxPurgeCache(1);
  SysFreeLocks();
}

}  // namespace

extern "C" __attribute__((visibility("default"))) LONG DrvDocumentProperties(HWND, HANDLE hPrinter, LPWSTR,
                                                                              PDEVMODEW pdmOutput, PDEVMODEW,
                                                                              DWORD fMode) {
  if (fMode == 0) return static_cast<LONG>(kDmExternalSize);
  if (!(fMode & DM_OUT_BUFFER)) return IDOK;
  if (!pdmOutput || !hPrinter) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  DriverContext* ctx = CtxCreate(hPrinter, hPrinter, nullptr, kKindUi);
  if (!ctx) return -1;
  LONG result = -1;
  if (const DriverDevmode* dm = CtxGetDevmode(ctx)) {
    std::memcpy(pdmOutput, dm, kDmExternalSize);
    result = IDOK;
  } else {
    SetLastError(ERROR_INVALID_DATA);
  }
  CtxRelease(ctx);
  CtxPurgeCache(1);
  return result;
}
