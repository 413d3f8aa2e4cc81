// The printer-interface library's steps installed for the time of one command,
// as the library installs them when it loads.
#pragma once

#include "core/model/core-variant.h"
#include "ui/devmode/ui-devmode.h"
#include "ui/host/ui-modules.h"
#include "ui/setup/batch-install.h"

namespace voxt {

struct InterfaceStepsScope {
  CoreVariant was = CoreGetVariant();
  InterfaceStepsScope() {
    CoreVariant v = CoreVariantDefaults(kFlavourUserInterface);
    UiInstallDevmodeSteps(&v);
    v.moduleRows = UiModuleRows;  // the feature pages' handlers and hooks
    v.firstUse = SetupTakeDrvInstSet;  // the first context after a batch install hands on its identity values
    CoreSetVariant(&v);
  }
  ~InterfaceStepsScope() { CoreSetVariant(&was); }
  InterfaceStepsScope(const InterfaceStepsScope&) = delete;
  InterfaceStepsScope& operator=(const InterfaceStepsScope&) = delete;
};

}  // namespace voxt
