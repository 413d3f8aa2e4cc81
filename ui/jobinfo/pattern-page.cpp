// The background-pattern plug-in page (see pattern-page.h).
#include "ui/jobinfo/pattern-page.h"

#include <cstring>

#include "core/model/devmode-private.h"
#include "core/model/item.h"
#include "core/model/sys-services.h"
#include "core/settings/paths.h"
#include "core/settings/plugins.h"
#include "platform/codepage.h"
#include "platform/module.h"
#include "platform/registry.h"
#include "tables/build-switches.h"
#include "tables/driver-constants.h"
#include "tables/item-ids.h"
#include "ui/host/sheet-state.h"

namespace {

constexpr uint32_t kPatternFeatureBit = 8;
constexpr uint32_t kPatternFeature = 3;
constexpr uint32_t kPatternInterfaceVersion = 256;

// The plug-in's page handed to the sheet's host: 1 taken.
int HandToSheet(DriverContext* ctx, HPROPSHEETPAGE page) {
  // Ownership of the page passes to the host only when the callback takes it. In every other case,
  // a missing sheet state or callback included, the page is destroyed here, and the caller must
  // not touch it again.
  SheetState* s = UiGetSheetState(ctx);
  if (s && s->call.pfnComPropSheet && s->call.hComPropSheet &&
      s->call.pfnComPropSheet(s->call.hComPropSheet, CPSFUNC_ADD_HPROPSHEETPAGE, reinterpret_cast<LPARAM>(page), 0))
    return 1;
  DestroyPropertySheetPage(page);  // the host did not take it
  return 0;
}

// Loads the plug-in's library from its install path and takes its interface.
bool LoadPlugin(TintBlockUiPlugin* p, const char* path) {
  WCHAR wide[kPathMax] = {};
  // The length leaves room for a terminator, which the zeroed buffer supplies. An empty path or a
  // failed conversion stops before anything is loaded.
  const int n = static_cast<int>(strnlen(path, kPathMax - 1));
  if (n == 0 || MultiByteToWideChar(CP_ACP, 0, path, n, wide, kPathMax - 1) <= 0) return false;
  p->library = LoadLibraryW(wide);
  if (!p->library) return false;
  p->getInterface = reinterpret_cast<TintBlockUiGetInterfaceFn>(GetProcAddress(p->library, "TBUIGetInterface"));
  p->disposeInterface =
      reinterpret_cast<TintBlockUiDisposeInterfaceFn>(GetProcAddress(p->library, "TBUIDisposeInterface"));
  // A failure from here on leaves the library in the plug-in's fields; PatternPageAdd frees it
  // through PatternPageUnload.
  if (!p->getInterface || !p->disposeInterface) return false;
  // The pointer is reset on failure so that the unload never disposes of an interface that was not
  // granted.
  if (p->getInterface(kPatternInterfaceVersion, &p->iface) != 0) p->iface = nullptr;
  return p->iface != nullptr;
}

}  // namespace

int PluginTessuUiIsBuilt(DriverContext* ctx) {
  return BuildHasFeatureBit(kPatternFeatureBit) && BuildHasFeature(ctx, kPatternFeature) ? 1 : 0;
}

int PluginTessuUiAddPage(DriverContext* ctx) {
  if (!PluginTessuUiIsBuilt(ctx)) return 0;
  // The sheet state is asked for only when the context has its work part.
  SheetState* s = ctx && ctx->work ? UiGetSheetState(ctx) : nullptr;
  return s ? PatternPageAdd(ctx, &s->tintBlockUi) : 0;
}

void PluginTessuUiUnload(DriverContext* ctx) {
  if (!PluginTessuUiIsBuilt(ctx)) return;
  if (SheetState* s = ctx && ctx->work ? UiGetSheetState(ctx) : nullptr) PatternPageUnload(&s->tintBlockUi);
}

int PdWriteQCapability(HANDLE printer, uint32_t value, DriverContext*) {
  const DWORD v = value;
  return SysSetPrinterDataTyped(printer, &v, sizeof v, REG_DWORD, u"QCapability");
}

int PatternPageFillBlock(DriverContext* ctx, const WCHAR* printerName, BYTE block[kPatternPageBlockSize]) {
  // Without a model entry nothing is written. Otherwise bytes 4 to 7 and 38 to 39 are left
  // untouched, so the caller must pass a zeroed block.
  const SupportedModel* model = ctx && ctx->work ? ModelFindByDriverName(ctx, ctx->work->driverName) : nullptr;
  if (!model) return 0;
  auto put32 = [block](size_t at, uint32_t v) { std::memcpy(block + at, &v, 4); };
  auto put16 = [block](size_t at, uint16_t v) { std::memcpy(block + at, &v, 2); };
  put32(0, kPatternPageBlockSize);
  // The block holds the pointer and not the text, so the printer name must stay valid while the
  // plug-in uses the block.
  std::memcpy(block + 8, &printerName, sizeof printerName);
  // The sense is turned round: the plug-in gets 1 when the no-permission flag is 0.
  put32(16, CtxGetDmNoPermission(ctx) == 0 ? 1 : 0);
  put32(20, ItemGetValue(ctx, kItemQdmMachineTypeColor) & 1);
  put32(24, static_cast<uint32_t>(ItemGetValue(ctx, kItemQdmPrnFuncAuthenticationMode)));
  // The three 16-bit values the model's entry carries after its name.
  std::memcpy(block + 28, reinterpret_cast<const BYTE*>(model) + sizeof model->driverName, 6);
  put16(34, 17);
  put16(36, 1);
  return 1;
}

int PatternPageAdd(DriverContext* ctx, TintBlockUiPlugin* p) {
  if (!ctx || !ctx->work || !p) return 0;
  char path[kPathMax] = {};
  // Both marks are set before anything is loaded, because PatternPageUnload does nothing unless
  // both are nonzero.
  p->registered = PluginIsTessuUiRegistered(ctx);
  p->found = PluginFindTessuUi(ctx, path);
  int added = 0;
  if (p->registered && p->found) {
    // Cleared so that a load that stops halfway leaves no old pointer for the unload to follow. A
    // plug-in still loaded in these fields must therefore be unloaded before this call.
    p->library = nullptr;
    p->getInterface = nullptr;
    p->disposeInterface = nullptr;
    p->iface = nullptr;
    p->handle = nullptr;
    BYTE block[kPatternPageBlockSize] = {};
    HPROPSHEETPAGE page = nullptr;
    // The steps depend on each other from left to right: interface, block, handle, page. The first
    // failure ends the chain with added still 0.
    if (LoadPlugin(p, path) && PatternPageFillBlock(ctx, ctx->work->printerName, block) &&
        p->iface->open(&p->handle) == 0 && p->handle && p->iface->run(block, &page, p->handle) == 0 && page)
      added = HandToSheet(ctx, page);
  }
  // A refused page was already destroyed in HandToSheet, before its library goes. On success the
  // library stays loaded, as the page needs it until the sheet ends.
  if (!added) PatternPageUnload(p);
  return added;
}

void PatternPageUnload(TintBlockUiPlugin* p) {
  // After a first unload the library is null, so a second call does nothing.
  if (!p || !p->registered || !p->found || !p->library) return;
  if (p->iface) {
    // The handle is closed through the interface, the interface is disposed of through the
    // library, and the library goes last. Another order would call into memory already released.
    if (p->handle) p->iface->close(p->handle);
    p->handle = nullptr;
    if (p->disposeInterface) p->disposeInterface(p->iface);
    p->iface = nullptr;
  }
  FreeLibrary(p->library);
  p->library = nullptr;
}
