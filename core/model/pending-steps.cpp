// Interim definitions of operations that later work owns. Each says which work
// replaces it; until then it answers "not yet available" (null, 0, nothing), or
// does the small part the context already needs.
#include "core/model/pending-steps.h"

#include "core/model/context-modules.h"

// Replaced when the DEVMODE conversions land. By dmSize: 188 -> 0x320,
// 212 -> 0x400, 220 -> 0x401, else the DEVMODE's own field.
uint16_t DmGetSpecVersion(const DEVMODEW* dm) {
  if (!dm) return 0;
  switch (dm->dmSize) {
    case 188: return 0x320;
    case 212: return 0x400;
    case 220: return 0x401;
    default: return dm->dmSpecVersion;
  }
}

// Replaced when the font lists land. The font-list buffers belong to the
// context's buffer table, which destroy frees whole.
void StoreFreeFontData(DriverContext*) {}

// Replaced when the user lists land: no preset snapshots yet.
void PresetSnapshot(DriverContext*, void*, uint32_t) {}

// Replaced when the user lists land: no preset list to add to yet.
int PresetAppendEntry(DriverContext*, const WCHAR*, const WCHAR*, const WCHAR*) { return 0; }

// Replaced when the settings-file import and export land: nothing is read or
// written yet.
int SetFileImport(HANDLE, const WCHAR*, uint32_t, DriverContext*) { return 0; }
int SetFileExport(HANDLE, const WCHAR*, uint32_t, DriverContext*) { return 0; }

// Replaced when the free sizes land: the slot table, no records yet.
int FreeSizeSlotFromPaper(uint16_t code, DriverContext*) {
  if (code >= 384 && code <= 393) return code - 384;
  if (code == 256) return 10;
  if (code == 448) return 11;
  return 0;
}
void FreeSizeCacheCustomSize(DriverContext*, uint16_t, int) {}
void FreeSizeLoadByIndex(DriverContext*, int) {}
const FreeSizeRecord* FreeSizeGetRecord(DriverContext*, int) { return nullptr; }
