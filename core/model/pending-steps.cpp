// Interim definitions of operations that later work owns. Each says which work
// replaces it; until then it answers "not yet available" (null, 0, nothing), or
// does the small part the context already needs.
#include "core/model/pending-steps.h"

#include <cstring>

#include "core/model/context-modules.h"
#include "core/model/sys-services.h"
#include "platform/base.h"
#include "platform/files.h"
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

// Replaced when the settings-ini paths land: the language section stays empty.
void IniSetLanguageSectionFromHelp(DriverContext*) {}

// Replaced when the settings-ini paths land: the name cached from the printer
// information, without the built-in fallback.
const WCHAR* SysGetDriverName(DriverContext* ctx) { return ctx && ctx->work ? ctx->work->driverName : nullptr; }

// Replaced when the settings-ini paths land: the folder of the driver file,
// else the system folder's default driver folder.
WCHAR* PathGetDriverDirForPrinter(HANDLE printer, WCHAR* buffer, void*) {
  if (!buffer) return nullptr;
  buffer[0] = 0;
  auto* info = static_cast<DRIVER_INFO_3W*>(SysGetDriverInfo(printer, 3));
  std::u16string dir;
  if (info && info->pDriverPath) {
    std::u16string_view path(info->pDriverPath);
    size_t slash = path.rfind(u'\\');
    if (slash != std::u16string_view::npos) dir = std::u16string(path.substr(0, slash + 1));
  }
  SysFree(info);
  if (dir.empty()) {
    WCHAR sys[MAX_PATH] = {};
    UINT n = GetSystemDirectoryW(sys, MAX_PATH);
    if (n > 0 && n < MAX_PATH) dir = std::u16string(sys) + u"\\spool\\drivers\\w32x86\\2\\";
  }
  if (dir.size() >= MAX_PATH) dir.clear();  // a cut path would name another folder
  VxWideCopy(buffer, MAX_PATH, dir);
  return buffer;
}

// Replaced when the settings-ini paths land.
const WCHAR* PathGetDriverDir(DriverContext* ctx) {
  if (!ctx || !ctx->work) return nullptr;
  WCHAR dir[MAX_PATH];
  PathGetDriverDirForPrinter(ctx->printer, dir, nullptr);
  VxWideCopy(ctx->work->driverDir, std::size(ctx->work->driverDir), dir);
  return ctx->work->driverDir;
}

// Replaced when the settings-ini paths land: no per-user folder yet.
int PathGetUserDirDefault(WCHAR* buffer, uint32_t capacity) {
  if (buffer && capacity) buffer[0] = 0;
  return 0;
}

// Replaced when the resource strings land; frees whatever was loaded.
void ResFreeLanguageDlls(DriverContext* ctx) {
  if (!ctx) return;
  if (ctx->languageLibrary) FreeLibrary(ctx->languageLibrary);
  if (ctx->secondLibrary) FreeLibrary(ctx->secondLibrary);
  ctx->languageLibrary = ctx->secondLibrary = nullptr;
}

// Replaced when the user lists land: no preset snapshots yet.
void PresetSnapshot(DriverContext*, void*, uint32_t) {}

namespace {
// Ten modules, none with a handler or a state yet.
const FeatureModule kModuleRows[kFeatureModuleCount] = {};
}  // namespace

// Replaced when the feature modules land: the table's ten rows, all empty.
const FeatureModule* ModGetTable(int32_t* count) {
  if (count) *count = kFeatureModuleCount;
  return kModuleRows;
}
