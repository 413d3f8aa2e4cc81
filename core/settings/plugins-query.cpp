// The printer's selected plug-ins, the background-pattern plug-in and the
// user-interface-control query. No state survives a call: every plug-in library
// is loaded and freed within it.
#include <strings.h>

#include <cstring>

#include "core/model/item.h"
#include "core/model/sys-services.h"
#include "core/settings/paths.h"
#include "core/settings/plugins.h"
#include "platform/base.h"
#include "platform/format.h"
#include "platform/module.h"

namespace {

constexpr uint32_t kItemCopyGuard = 541;  // qdmFunc2SelectUICtrlCopyGuard
constexpr uint32_t kItemWaterMarkCtrl = 542;  // qdmFunc2SelectUICtrlWaterMark
constexpr uint32_t kItemCopyProtect = 79;  // qdmFuncSelectCopyProtect
constexpr uint32_t kItemWaterMark = 60;    // qdmFuncSelectWaterMark
constexpr DWORD kIdBytes = 260;

using GetInterfaceFn = int (*)(uint32_t version, UiControlPluginInterface** out);
using DisposeInterfaceFn = void (*)(UiControlPluginInterface* iface);

// Asks one question unless an earlier plug-in already took the function.
void Ask(const UiControlPluginInterface* iface, void* handle, uint32_t question, uint32_t* flag) {
  if (*flag || !iface->Query) return;
  uint32_t answer = 0;
  if (iface->Query(handle, question, &answer) && answer) *flag = 1;
}

// Loads one plug-in library and asks it; a step that fails gives no answer.
void AskPlugin(DriverContext* ctx, const char* path, const char* baseDir, uint32_t* copyGuard, uint32_t* waterMark) {
  if (!PluginPathIsConfined(path, baseDir)) return;  // only code from the driver folder
  WCHAR wide[kPathMax];
  SysAnsiToWide(wide, path, kPathMax);
  HMODULE lib = LoadLibraryW(wide);
  if (!lib) return;
  auto get = reinterpret_cast<GetInterfaceFn>(GetProcAddress(lib, "UICTRLGetInterface"));
  auto dispose = reinterpret_cast<DisposeInterfaceFn>(GetProcAddress(lib, "UICTRLDisposeInterface"));
  UiControlPluginInterface* iface = nullptr;
  if (get && dispose && get(kPluginInterfaceVersion, &iface) && iface) {
    void* handle = nullptr;
    int opened = iface->Open ? iface->Open(ctx->printer, &handle) : 0;
    if (opened && handle) {
      Ask(iface, handle, kPluginQueryCopyGuard, copyGuard);
      Ask(iface, handle, kPluginQueryWaterMark, waterMark);
    }
    if (opened && iface->Close) iface->Close(handle);
    dispose(iface);
  }
  FreeLibrary(lib);
}

}  // namespace

// PluginReadIdCount: printer data "PluginIDCount".
int PluginReadIdCount(HANDLE printer, DWORD* count) {
  if (!count) return 0;
  *count = 0;
  return SysGetPrinterData(printer, count, sizeof *count, u"PluginIDCount");
}

// PluginReadPrinterId: printer data "PluginID<index>", terminated within 260 bytes.
int PluginReadPrinterId(HANDLE printer, DWORD index, WCHAR* id) {
  if (!id) return 0;
  std::memset(id, 0, kIdBytes);
  WCHAR name[32];
  VxFormatW(name, 32, u"PluginID%u", static_cast<unsigned>(index));
  int ok = SysGetPrinterData(printer, id, kIdBytes, name);
  id[kIdBytes / sizeof(WCHAR) - 1] = 0;
  return ok;
}

// PluginIsTessuUiRegistered: walks the printer's selected ids; an unreadable one ends the walk.
int PluginIsTessuUiRegistered(DriverContext* ctx) {
  if (!ctx) return 0;
  DWORD count = 0;
  if (!PluginReadIdCount(ctx->printer, &count)) return 0;
  WCHAR want[kIdBytes / sizeof(WCHAR)];
  SysAnsiToWide(want, kPluginTessuUiId, kIdBytes / sizeof(WCHAR));
  for (DWORD i = 0; i < count; ++i) {
    WCHAR id[kIdBytes / sizeof(WCHAR)];
    if (!PluginReadPrinterId(ctx->printer, i, id)) return 0;
    if (lstrcmpW(want, id) == 0) return 1;
  }
  return 0;
}

// PluginFindTessuUi: the first "TessuUI" entry with the identifier decides.
int PluginFindTessuUi(DriverContext* ctx, char* buffer) {
  char base[kPathMax];
  if (!PluginGetBaseDir(ctx, base, sizeof base)) return 0;
  PluginList* list = PluginEnumCategory(kPluginCategoryTessuUi, base);
  int found = 0;
  for (uint32_t i = 0; list && i < list->count; ++i) {
    const PluginEntry* e = list->entries[i];
    if (strcasecmp(e->id, kPluginTessuUiId) != 0) continue;
    if (e->installPath) {
      if (buffer) {
        std::strncpy(buffer, e->installPath, kPathMax - 1);
        buffer[kPathMax - 1] = 0;
      }
      found = 1;
    }
    break;
  }
  PluginFreeList(list);
  return found;
}

// PluginQueryUiControls: every plug-in is loaded and opened in turn; once one
// claims a function, later ones are not asked about it.
void PluginQueryUiControls(DriverContext* ctx) {
  if (!ctx) return;
  uint32_t copyGuard = 0, waterMark = 0;
  char base[kPathMax];
  PluginList* list = PluginGetBaseDir(ctx, base, sizeof base) ? PluginEnumCategory(kPluginCategoryUiControl, base)
                                                                : nullptr;
  for (uint32_t i = 0; list && i < list->count; ++i)
    if (list->entries[i]->installPath) AskPlugin(ctx, list->entries[i]->installPath, base, &copyGuard, &waterMark);
  PluginFreeList(list);
  ItemSetValue(ctx, kItemCopyGuard, copyGuard);
  if (copyGuard) ItemSetValue(ctx, kItemCopyProtect, 0);
  ItemSetValue(ctx, kItemWaterMarkCtrl, waterMark);
  if (waterMark) ItemSetValue(ctx, kItemWaterMark, 0);
}
