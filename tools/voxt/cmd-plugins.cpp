// `voxt plugins PRINTER [CATEGORY]`: the plug-ins the driver finds for a printer,
// by category, from the registry and the plug-in ini in its driver folder, and
// the plug-ins selected in its printer data.
#include <cstdio>
#include <string>

#include "command.h"
#include "core/model/context.h"
#include "core/settings/paths.h"
#include "core/settings/plugins.h"
#include "demo-printer.h"
#include "platform/base.h"
#include "tool-util.h"

namespace voxt {
namespace {

std::string Or(const char* s, const char* none) { return s ? std::string(s) : std::string(none); }

// Prints one category's entries; answers how many there were.
uint32_t ShowCategory(const char* category, const char* base) {
  PluginList* list = PluginEnumCategory(category, base);
  uint32_t n = list ? list->count : 0;
  std::printf("[%s] %u plug-in%s\n", category, n, n == 1 ? "" : "s");
  for (uint32_t i = 0; i < n; ++i) {
    const PluginEntry* e = list->entries[i];
    std::printf("  %s  name %s  library %s  ForceRAW %u  PerPrinter %u\n", e->id, Or(e->name, "(none)").c_str(),
                Or(e->installPath, "(none or outside the driver folder)").c_str(), e->forceRaw, e->perPrinter);
  }
  PluginFreeList(list);
  return n;
}

// The printer's plug-ins; all known categories unless one is named.
uint32_t Show(DriverContext* ctx, const std::string& category) {
  char base[kPathMax];
  if (!PluginGetBaseDir(ctx, base, sizeof base)) Fail("the driver folder of the printer is not known");
  std::printf("driver folder  %s\nplug-in ini    %s\\VOXTPLUG.ini\n", base, base);
  DWORD count = 0;
  if (PluginReadIdCount(ctx->printer, &count)) {
    std::printf("selected       %u in printer data\n", count);
    for (DWORD i = 0; i < count; ++i) {
      WCHAR id[130];
      if (!PluginReadPrinterId(ctx->printer, i, id)) break;
      std::printf("  PluginID%u  %s\n", i, U8(id, "(empty)").c_str());
    }
  } else {
    std::printf("selected       none in printer data\n");
  }
  std::printf("background pattern  %s\n", PluginIsTessuUiRegistered(ctx) ? "selected" : "not selected");
  uint32_t total = 0;
  if (!category.empty()) return ShowCategory(category.c_str(), base);
  for (const char* c : {kPluginCategoryUiControl, kPluginCategoryTessuUi, kPluginCategoryFilter})
    total += ShowCategory(c, base);
  return total;
}

void Register(CLI::App& app) {
  static std::string printer, category;
  auto* c = app.add_subcommand("plugins", "List a printer's plug-ins by category");
  c->add_option("PRINTER", printer, "Printer name")->required();
  c->add_option("CATEGORY", category, "One category (default: UIControl, TessuUI, iVOXTFilter)");
  c->callback([] {
    HANDLE h = nullptr;
    DriverContext* ctx = OpenBareContext(VxUtf8ToWide(printer), &h);
    const ContextCloser closer{ctx, h};
    Show(ctx, category);
  });
}

// The demo printer's plug-ins; a fresh root has none.
void Demo() {
  HANDLE h = nullptr;
  DriverContext* ctx = OpenBareContext(kDemoPrinter, &h);
  uint32_t n = 0;
  const ContextCloser closer{ctx, h};
  n = Show(ctx, "");
  if (n == 0) std::printf("no plug-ins are installed for \"%s\"\n", VxWideToUtf8(kDemoPrinter).c_str());
}

CommandRegistrar reg(82, Register);
DemoRegistrar demo(82, "plug-ins", Demo);

}  // namespace
}  // namespace voxt
