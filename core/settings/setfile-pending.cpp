// Interim definitions for the settings-file import and export (see
// setfile-pending.h).
#include "core/settings/setfile-pending.h"

// Replaced by the bidirectional link: printer data is taken as writable; a
// refused write still fails in the store.
int BidiCanWritePrinterData(DriverContext*) { return 1; }
// Replaced by the user lists: no free-size, stamp or quality list yet.
void FreeSizeSaveByIndex(DriverContext*, int32_t) {}
void FreeSizeItemsToCache(DriverContext*, int32_t) {}
void FreeSizeSourceItemsToCache(DriverContext*, int32_t) {}
void FreeSizeCacheToItems(DriverContext*, int32_t) {}
void FreeSizeLoadSourceByIndex(DriverContext*, int32_t) {}
void StampLoadByIndex(DriverContext*, int32_t) {}
void QualitySaveByIndex(DriverContext*, int32_t) {}

