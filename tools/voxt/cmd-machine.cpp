// `voxt machine PRINTER`: the machine tests of the printer's build and what the
// tray, finisher and dot-limit rules answer for its current settings.
#include <cstdio>
#include <string>

#include "command.h"
#include "core/model/context.h"
#include "core/model/dots.h"
#include "core/model/feed.h"
#include "core/model/getters.h"
#include "core/model/item-option.h"
#include "core/model/machine.h"
#include "core/model/predicates.h"
#include "demo-printer.h"
#include "platform/base.h"
#include "tool-util.h"

namespace voxt {
namespace {

// Puts questions to the model rules and prints each answer on a labelled line. PrintMachine prints
// the part that the command and the demo share, and PrintAll adds the finisher, paper, tray and
// limit answers for the command. The command leaves opening the context to PrintWithContext, while
// Demo opens and closes one itself. Both paths turn the forced feed code into a word here, where a
// code of 4 or more gives "?" instead of an index past the table.
const char* Feed(uint16_t f) {
  static const char* const kNames[] = {"none", "portrait", "landscape", "either"};
  return f < 4 ? kNames[f] : "?";
}

void PrintMachine(DriverContext* ctx) {
  uint32_t id = MachineGetId(ctx);
  std::printf("machine            %u: %s\n", id, MachineDescribe(id));
  std::printf("auto tray select   %d\n", MachineHasAutoTraySelect(ctx));
  std::printf("tray 5 items       %s\n", MachineUsesTray5Items(ctx) ? "its own" : "the large-capacity tray's");
  std::printf("built-in manual    %d\n", MachineHasBuiltInManualTray(ctx));
  // Not initialised here: the line printed below relies on the call filling all four entries.
  uint16_t v[4];
  MachineGetFin100ExItems(id, v);
  std::printf("Fin100Ex items     %u %u %u %u\n", v[0], v[1], v[2], v[3]);
}

void PrintAll(DriverContext* ctx) {
  PrintMachine(ctx);
  std::printf("settings           %s\n", ctx->devmode ? "the context's DEVMODE"
                                                    : "no DEVMODE yet: every setting reads 0");
  std::printf("installed          ");
  // Serves twice: it puts ", " before each family but the first, so two print as "A, B", and it
  // chooses the "no finisher" text when none was found.
  bool any = false;
  for (int f = 0; f < kFamCount; ++f)
    if (FinHasFamily(ctx, f)) std::printf("%s%s", any ? ", " : "", FinFamilyName(f)), any = true;
  std::printf("%s\n", any ? "" : "no finisher");
  // Kept in a variable so that the feed mask below is asked for the same paper code that is
  // printed.
  uint32_t paper = PaperGetOutputCode(ctx);
  std::printf("output paper       %u (%s sheet)\n", paper, RuleIsPrintPaperLandscape(ctx) ? "landscape" : "portrait");
  std::printf("source tray        %u, feed mask %u\n", static_cast<uint16_t>(GetterRead(ctx, kGetDefaultSource)),
              TrayGetFeedMask(ctx, paper));
  std::printf("forced feed        %s\n", Feed(RuleGetForcedFeed(ctx)));
  std::printf("dot limits         output %d, output wide %d, input wide %d, scaled input %d\n",
              RuleIsDstPaperInDotLimit(ctx), RuleIsDstPaperInWideDotLimit(ctx), RuleIsSrcPaperInWideDotLimit(ctx),
              RuleIsScaledSrcPaperInDotLimit(ctx));
  // The limit writes settings (the locked resolution, geometry): ask it last.
  std::printf("resolution limit   %u (strict %u)\n", RuleGetResolutionLimit(ctx, 0),
              RuleGetResolutionLimitStrict(ctx, 0));
}

void Register(CLI::App& app) {
  // Static because the callback captures nothing and runs after Register has returned.
  static std::string printer;
  auto* c = app.add_subcommand("machine", "Show the machine tests and the tray, feed and dot-limit answers");
  c->add_option("PRINTER", printer, "Printer name")->required();
  c->callback([] { PrintWithContext(printer, PrintAll); });
}

void Demo() {
  HANDLE h = nullptr;
  // No guard object here: the CloseContext at the end has to be reached, with this same handle, so
  // an early return added in between would leak the context.
  DriverContext* ctx = OpenContext(kDemoPrinter, &h);
  PrintMachine(ctx);
  std::printf("forced feed        %s\n", Feed(RuleGetForcedFeed(ctx)));
  CloseContext(ctx, h);
}

CommandRegistrar reg(67, Register);
DemoRegistrar demo(67, "machine tests", Demo);

}  // namespace
}  // namespace voxt
