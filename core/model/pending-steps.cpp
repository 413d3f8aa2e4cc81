// Interim definitions of operations that later work owns. Each says which work
// replaces it; until then it answers "not yet available" (null, 0, nothing), or
// does the small part the context already needs.
#include "core/model/pending-steps.h"

#include "core/model/context-modules.h"

// Replaced when the user lists land: no preset snapshots yet.
void PresetSnapshot(DriverContext*, void*, uint32_t) {}

// Replaced when the user lists land: no preset list to add to yet.
int PresetAppendEntry(DriverContext*, const WCHAR*, const WCHAR*, const WCHAR*) { return 0; }

// Replaced when the user-code loader lands; its build switch is off in this
// build, where the loader does nothing and reports success.
int UserCodeLoadIfEnabled(DriverContext*) { return 1; }

// Replaced when the free sizes land: the slot table, no records yet.
int FreeSizeSlotFromPaper(uint16_t code, DriverContext*) {
  if (code >= 384 && code <= 393) return code - 384;
  if (code == 256) return 10;
  if (code == 448) return 11;
  return 0;
}
void FreeSizeCacheCustomSize(DriverContext*, uint16_t, int) {}
void FreeSizeRefreshCache(DriverContext*) {}
void FreeSizeCacheToSourceItems(DriverContext*, int) {}
void FreeSizeLoadByIndex(DriverContext*, int) {}
const FreeSizeRecord* FreeSizeGetRecord(DriverContext*, int) { return nullptr; }
