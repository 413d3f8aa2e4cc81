// `voxt context PRINTER`: opens a driver context for a printer and shows what it
// holds: kind, printer and driver names, driver folder, language, and whether
// it came from the context cache.
#include <cstdio>
#include <string>

#include "command.h"
#include "core/model/cache.h"
#include "core/model/context.h"
#include "core/model/language.h"
#include "core/model/sys-services.h"
#include "core/settings/paths.h"
#include "demo-printer.h"
#include "platform/base.h"
#include "platform/spooler.h"
#include "tool-util.h"

namespace voxt {
namespace {

// Whether the context has both the compiled model and its default DEVMODE.
bool IsFull(const DriverContext* ctx) { return ctx->model && ctx->devmode; }

void Print(DriverContext* ctx, bool full, bool fromCache) {
  const WorkArea* w = ctx->work;
  int16_t index = full ? static_cast<int16_t>(ResLanguageIndexOfCode(ResGetLanguageCode(ctx)))
                       : ResGetHelpLanguageIndex(ctx);
  const WCHAR* code = full ? ResGetLanguageCode(ctx) : ResGetHelpLanguageCode(ctx);
  std::printf("kind        0x%x (query interface)\n", w->kind);
  std::printf("printer     %s%s\n", U8(w->printerName).c_str(), CtxIsRemotePrinter(ctx) ? " (remote)" : "");
  std::printf("driver      %s\n", U8(w->driverName).c_str());
  std::printf("driver dir  %s\n", U8(PathGetDriverDir(ctx)).c_str());
  std::printf("language    %d %s%s\n", index, U8(code).c_str(), full ? "" : " (from the help file)");
  std::printf("settings    %s\n", full               ? "full context (model and default DEVMODE)"
                                  : ctx->model ? "model attached; the default DEVMODE could not be built"
                                               : "bare context (no model)");
  std::printf("from cache  %s\n", fromCache ? "yes" : "no (new context)");
}

void Register(CLI::App& app) {
  static std::string printer;
  auto* c = app.add_subcommand("context", "Open a driver context for a printer and show it");
  c->add_option("PRINTER", printer, "Printer name")->required();
  c->callback([] {
    PrintWithContext(printer, [](DriverContext* ctx) {
      Print(ctx, IsFull(ctx), false);
      if (!ctx->model)
        Fail("the model of \"" + Printable(printer) + "\" cannot be loaded, so only a bare context was made (see voxt "
             "model dump PRINTER)");
    });
  });
}

// Opens a context on the demo printer, releases it and opens again: a second
// open within 500 ms takes the released context back from the cache (full
// contexts only; a bare one is never reused).
void Demo() {
  HANDLE h = nullptr;
  DriverContext* first = OpenContext(kDemoPrinter, &h);
  Print(first, IsFull(first), false);
  CtxRelease(first);
  // Asked of the cache itself: a freed context's address may come back.
  DriverContext* again = CtxCacheLookup(h, kKindVoxtDrv, 0, 0, nullptr);
  bool reused = again != nullptr;
  if (!again) again = CreateContext(h);
  std::printf("opened again: %s\n", reused ? "the released context, from the cache" : "a new context");
  CtxDestroy(again, kCtxFreeNow);
  CtxPurgeCache(1);
  ClosePrinter(h);
}

CommandRegistrar reg(50, Register);
DemoRegistrar demo(50, "driver context", Demo);

}  // namespace
}  // namespace voxt
