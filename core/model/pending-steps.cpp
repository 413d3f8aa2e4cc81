// Interim definitions of operations that later work owns. Each says which work
// replaces it; until then it answers "not yet available" (null, 0, nothing), or
// does the small part the context already needs.
#include "core/model/pending-steps.h"

#include "core/model/context-modules.h"
#include "platform/module.h"

// Replaced when the compiled model lands: no model yet.
CompiledModel* ModelAttach(DriverContext*) { return nullptr; }

// Replaced when the compiled model lands: the rule stack comes with it.
int RuleAllocStack(DriverContext*) { return -1; }

// Replaced when the compiled model lands.
void RuleFreeStack(DriverContext*) {}

// Replaced when the default DEVMODE lands: none yet.
DriverDevmode* DmCreateDefault(DriverContext*, uint32_t) { return nullptr; }

// Replaced when the default DEVMODE lands: no layout is accepted yet.
int DmValidateLayout(const DriverDevmode*, uint32_t) { return 0; }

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

// Replaced when the stored settings land: nothing to load yet.
int StoreLoadOnCreate(DriverContext*) { return 0; }

// Replaced when the font lists land. The font-list buffers belong to the
// context's buffer table, which destroy frees whole.
void StoreFreeFontData(DriverContext*) {}

// Replaced when the resource strings land; frees whatever was loaded.
void ResFreeLanguageDlls(DriverContext* ctx) {
  if (!ctx) return;
  if (ctx->languageLibrary) FreeLibrary(ctx->languageLibrary);
  if (ctx->secondLibrary) FreeLibrary(ctx->secondLibrary);
  ctx->languageLibrary = ctx->secondLibrary = nullptr;
}

// Replaced when the user lists land: no preset snapshots yet.
void PresetSnapshot(DriverContext*, void*, uint32_t) {}

// Replaced when the user lists land: no preset list to add to yet.
int PresetAppendEntry(DriverContext*, const WCHAR*, const WCHAR*, const WCHAR*) { return 0; }

// Replaced when the settings-file import and export land: nothing is read or
// written yet.
int SetFileImport(HANDLE, const WCHAR*, uint32_t, DriverContext*) { return 0; }
int SetFileExport(HANDLE, const WCHAR*, uint32_t, DriverContext*) { return 0; }

namespace {
// Ten modules, none with a handler or a state yet.
const FeatureModule kModuleRows[kFeatureModuleCount] = {};
}  // namespace

// Replaced when the feature modules land: the table's ten rows, all empty.
const FeatureModule* ModGetTable(int32_t* count) {
  if (count) *count = kFeatureModuleCount;
  return kModuleRows;
}
