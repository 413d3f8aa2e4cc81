// The window-message hooks of the feature modules that live in the interface.
#include "ui/host/module-hook.h"
#include "ui/pages/option-dialog.h"

namespace {
// Row 5: the installable options.
constexpr int32_t kModuleInstallableOptions = 5;
}  // namespace

ModWindowMessageHook UiModuleMessageHook(int32_t row) {
  switch (row) {
    case kModuleInstallableOptions:
      return OptionUiHook;
    default:
      return nullptr;
  }
}
