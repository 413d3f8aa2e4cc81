// The printer-interface library's steps installed for the time of one command,
// as the library installs them when it loads.
#pragma once

#include "core/model/core-variant.h"
#include "ui/devmode/ui-devmode.h"
#include "ui/pages/module-rows.h"

namespace voxt {

struct InterfaceStepsScope {
  CoreVariant was = CoreGetVariant();
  InterfaceStepsScope() {
    CoreVariant v = CoreVariantDefaults(kFlavourUserInterface);
    UiInstallDevmodeSteps(&v);
    v.moduleRows = UiInstallModuleRows;  // the interface's feature-module handlers
    CoreSetVariant(&v);
  }
  ~InterfaceStepsScope() { CoreSetVariant(&was); }
  InterfaceStepsScope(const InterfaceStepsScope&) = delete;
  InterfaceStepsScope& operator=(const InterfaceStepsScope&) = delete;
};

}  // namespace voxt
