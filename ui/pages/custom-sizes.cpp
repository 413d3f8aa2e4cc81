// Custom paper sizes. Placeholder bodies until the free-size dialog, the
// input dialog, the unit conversion and the list operations land.
#include "ui/pages/custom-sizes.h"

uint32_t CustomSizeModuleCommand(DriverContext*, int16_t, void*, uint64_t) { return 0; }
LRESULT CustomSizeModuleHook(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM, void*) { return 0; }
void FreeSizeLoadDefaults(DriverContext*) {}
int FreeSizeSaveAllCached(DriverContext*) { return 1; }
void FreeSizeResaveAll(DriverContext*) {}
int32_t FreeSizeCheckModelIniCount(DriverContext*) { return 0; }
void UiFreeSizeWriteCount(DriverContext*, int32_t) {}
int FreeSizeLoadFromModelIni(DriverContext*, const WCHAR*) { return 0; }
int UiFreeSizeLoadByIndex(DriverContext*, int32_t) { return 0; }
bool CustomSizeIsMetricEdit(DriverContext*) { return false; }
bool CustomSizeIsModelDefault(DriverContext*, int32_t, int) { return false; }
int CustomSizeGetDisplayLimits(DriverContext*, int32_t, int32_t, int32_t*, int32_t*) { return 0; }
void CustomSizeUnitChanged(DriverContext*) {}
bool FreeSizeDialogAccepted(DriverContext*) { return true; }
