// Placeholder bodies of the administrator limitation of the interface: each
// does nothing yet.
#include "ui/pages/limitation.h"

uint32_t LockUiCommand(DriverContext*, int16_t, void*, uint64_t) { return 0; }
LRESULT LockUiHook(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM, void*) { return 0; }
uint32_t LockUiEvent(DriverContext*, uint32_t, void*, void*) { return 0; }
void LockRestoreStamp(DriverContext*, int32_t) {}
void LockTakePrinterDefaults(DriverContext*) {}
void LockRecordPrintMethod(DriverContext*) {}
void LockSaveStampCopies(DriverContext*) {}
void LockDeleteStampCopies(DriverContext*) {}
int LockStripPresetMarkers(DriverContext*, const WCHAR*) { return 0; }
int LockStripQualityMarkers(DriverContext*, WCHAR*) { return 0; }
void LimitationFillTexts(DriverContext*, DialogRecord*) {}
void LockLoadPresetNameItems(DriverContext*) {}
int StoreLockDefaults(DriverContext*) { return 0; }
