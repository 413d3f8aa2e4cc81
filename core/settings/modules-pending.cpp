// Interim module bodies. Each says which work replaces it.
#include "core/settings/modules-pending.h"

// Replaced by the custom paper size module.
void CustomSizeRunEvent(DriverContext*, uint32_t, ModuleSlot*) {}
// Replaced by chapters and covers: no table to change yet, additions refused.
void ChapterRunCommand(DriverContext*, int16_t) {}
void ChapterRunEvent(DriverContext*, uint32_t, ModuleSlot*) {}
int ChapterAddPages(DriverContext*, const int32_t*, const WCHAR* const*) { return 1; }
int ChapterDeleteEntry(DriverContext*, int32_t) { return 1; }
void ChapterClearAll(DriverContext*) {}
int ChapterTablesDiffer(const void*, const void*) { return 0; }
// Replaced by the administrator locks: no lock is on yet.
int LockRunCommand(DriverContext*, int16_t) { return 0; }
void LockRunEvent(DriverContext*, uint32_t) {}
// Replaced by the miscellaneous module's bodies.
void MiscRunCommand(DriverContext*, int16_t) {}
void MiscRunEvent(DriverContext*, uint32_t, ModuleSlot*) {}
// Replaced by the user lists: no stamp list yet.
void StampSaveByIndex(DriverContext*, int32_t) {}
int32_t StampReadCount(DriverContext*) { return 0; }
