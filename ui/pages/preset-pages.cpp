// The preset controls of every page (see preset-pages.h).
#include "ui/pages/preset-pages.h"


// Placeholders (preset pages and dialogs, work in progress): nothing is
// handled yet, the save-preset dialog is accepted as it stands.
LRESULT PresetModuleHook(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM, void*) { return 0; }
uint32_t PresetModuleEvent(DriverContext*, uint32_t, void*, void*) { return 0; }
void PresetInstallModule(DriverContext*) {}
LRESULT PresetMaintenanceHook(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM) { return 0; }
int PresetCheckEmptyName(DriverContext*, DialogRecord*, HWND, int) { return 0; }
void PresetAddFiles(DriverContext*, DialogRecord*, HWND, const WCHAR*, size_t) {}
bool PresetMaintenanceCloseStep(DriverContext*, DialogRecord*, HWND, WORD) { return true; }
void PresetSaveDialogInit(DriverContext*, DialogRecord*) {}
int PresetOpenSaveDialog(DriverContext*, DialogRecord*) { return IDOK; }
WCHAR* UiGetLastFilePath(DriverContext*) { return nullptr; }
uint16_t UiGetLastFileOffset() { return 0; }
void UiSetLastFileOffset(uint16_t) {}
void UiKeepLastFile(DriverContext*, const WCHAR*, uint16_t) {}
