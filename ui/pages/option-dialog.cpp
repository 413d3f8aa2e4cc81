// The installable options dialog (option-dialog.h).
#include "ui/pages/option-dialog.h"

namespace {
constexpr TrayInfoRow kNoTray{};
constexpr InstallableOptionRow kNoOptions[1]{};
}  // namespace

// Placeholders (installable options dialog): no table, nothing switched.
LRESULT OptionUiHook(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM, void*) { return 0; }
LRESULT OptionDialogHook(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM, void*) { return 0; }
const InstallableOptionRow* OptionFindRow(uint16_t, uint32_t) { return nullptr; }
const InstallableOptionRow* OptionTable() { return kNoOptions; }
bool OptionRowIsOn(DriverContext*, const InstallableOptionRow*) { return false; }
int OptionSwitchRow(DriverContext*, const InstallableOptionRow*) { return -1; }
int OptionRepairRequirements(DriverContext*, const InstallableOptionRow*) { return 0; }
const TrayInfoRow* TrayFindInfo(uint16_t) { return &kNoTray; }
