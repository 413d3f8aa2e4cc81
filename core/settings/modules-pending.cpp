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
