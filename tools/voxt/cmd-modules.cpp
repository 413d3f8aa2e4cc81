// `voxt modules PRINTER`: the feature modules of a context on the printer.
#include <cstdio>
#include <string>

#include "command.h"
#include "core/model/context-modules.h"
#include "core/model/module-events.h"
#include "core/settings/modules.h"
#include "platform/base.h"
#include "platform/spooler.h"
#include "demo-printer.h"
#include "tool-util.h"

namespace voxt {
namespace {

// The name of a row's command handler.
const char* CommandName(uint32_t (*fn)(DriverContext*, int16_t, void*, uint64_t)) {
  // A null pointer and ModNullCommand both print as "-", so the table doesn't tell an unset slot
  // from the null handler.
  if (!fn || fn == ModNullCommand) return "-";
  if (fn == StampCommand) return "stamps";
  if (fn == CmmCommand) return "colour profiles";
  if (fn == CustomSizeCommand) return "custom size";
  if (fn == ChapterHandleCommand) return "chapters";
  if (fn == LockCommand) return "administrator locks";
  if (fn == ModMiscCommand) return "miscellaneous";
  // A handler missing from this chain still prints, only without its own name; one added to the
  // module table needs a line here to be told apart.
  return "other";
}

// The name of a row's event handler.
const char* EventName(uint32_t (*fn)(DriverContext*, uint32_t, void*, void*)) {
  if (!fn || fn == ModNullEvent) return "-";
  if (fn == CmmEvent) return "colour profiles";
  if (fn == CustomSizeEvent) return "custom size";
  if (fn == ChapterEvent) return "chapters";
  if (fn == CtlEnableEvent) return "control states";
  if (fn == LockEvent) return "administrator locks";
  if (fn == ModMiscEvent) return "miscellaneous";
  return "other";
}

void PrintModules(DriverContext* ctx) {
  // The context may lack a work area, and the work area may lack a table. Both cases, and a table
  // with null rows, end in the same "no feature modules" line.
  const FeatureModuleTable* t = ctx->work ? ctx->work->modules : nullptr;
  if (!t || !t->rows) {
    std::printf("no feature modules\n");
    return;
  }
  std::printf("row  state  commands             events\n");
  for (int32_t i = 0; i < t->count; ++i) {
    const FeatureModule& m = t->rows[i];
    // The row number is the zero-based index in the table. The cast makes the state size match
    // %llu whatever integer type the field has.
    std::printf("%3d  %5llu  %-20s %s\n", i, static_cast<unsigned long long>(m.stateSize), CommandName(m.command),
                EventName(m.event));
  }
}

void Register(CLI::App& app) {
  // Static because CLI11 keeps a reference to the string and the callback runs during parsing,
  // after Register has returned.
  static std::string printer;
  auto* c = app.add_subcommand("modules", "List the feature modules of a context on the printer");
  c->add_option("PRINTER", printer, "Printer name")->required();
  c->callback([] { PrintWithContext(printer, PrintModules); });
}

void Demo() {
  HANDLE h = nullptr;
  DriverContext* ctx = OpenContext(kDemoPrinter, &h);
  const FeatureModuleTable* t = ctx->work ? ctx->work->modules : nullptr;
  int rows = 0;
  // The table and its rows are tested in the loop condition, so a context without modules counts
  // nothing and the line below prints "0 of 0".
  for (int32_t i = 0; t && t->rows && i < t->count; ++i)
    if (t->rows[i].command != ModNullCommand || t->rows[i].event != ModNullEvent) ++rows;
  std::printf("%d of %d modules have handlers\n", rows, t ? t->count : 0);
  // The return value is taken as the number of handlers the event went through. The broadcast
  // needs the open context, so it comes before CloseContext.
  int called = CtxBroadcastEvent(ctx, kModEventAutoOutputPaper, nullptr);
  std::printf("event %u (automatic output paper) went through %d handler(s)\n", kModEventAutoOutputPaper, called);
  CloseContext(ctx, h);
}

CommandRegistrar reg(95, Register);
DemoRegistrar demo(78, "feature modules", Demo);

}  // namespace
}  // namespace voxt
