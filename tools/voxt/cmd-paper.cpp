// `voxt paper PRINTER [PAPER]`: the input and output paper sizes, printable
// areas and offsets in dots for the printer's current settings, or for a given
// paper code as the input paper (output "same as input").
#include <cstdio>
#include <string>

#include "command.h"
#include "core/model/context.h"
#include "core/model/item.h"
#include "core/settings/paper-geometry.h"
#include "core/settings/value-check.h"
#include "demo-printer.h"
#include "platform/base.h"
#include "tool-util.h"

namespace voxt {
namespace {

// Narrows the value to 32 bits so that it can be passed to %u directly.
uint32_t Get(DriverContext* ctx, uint32_t item) { return static_cast<uint32_t>(ItemGetValue(ctx, item)); }

// A paper code: decimal, 1 to 65535.
uint16_t ParsePaper(const std::string& s) {
  // Zero is refused, which leaves it free to mean "no paper given" in the callback below.
  return static_cast<uint16_t>(ParseNumberOrFail(s, 1, 0xFFFF, "paper code"));
}

void PrintGeometry(DriverContext* ctx) {
  const uint32_t paper = Get(ctx, 8), out = Get(ctx, 46);
  std::printf("paper              %u (%s), %s\n", paper, OptionName(8, ItemGetOptionId(ctx, 8)).c_str(),
              Get(ctx, 7) == 2 ? "landscape" : "portrait");
  std::printf("resolution         %u x %u dpi (print quality %u)\n", Get(ctx, 38), Get(ctx, 39), Get(ctx, 14));
  // Both calls come before the size lines because those read their numbers back from the context's
  // settings. Printed earlier, they would show the values from before the computation for this
  // paper.
  DmComputeSrcPaperGeometry(static_cast<uint16_t>(paper), 8, ctx, ctx->devmode);
  DmComputeOutPaperGeometry(static_cast<uint16_t>(out), 46, ctx, ctx->devmode);
  // In the size pairs the width is the higher item number and the length the lower, so 41 is
  // printed before 40. The offset pairs run in ascending order, 44 then 45.
  std::printf("input size         %u x %u dots (width x length)\n", Get(ctx, 41), Get(ctx, 40));
  std::printf("input printable    %u x %u dots at offset %u, %u\n", Get(ctx, 43), Get(ctx, 42), Get(ctx, 44),
              Get(ctx, 45));
  std::printf("DEVMODE size       %u x %u (0.1 mm)\n", Get(ctx, 10), Get(ctx, 9));
  std::printf("output paper       %u%s\n", out, DmIsAutoOutputPaper(static_cast<uint16_t>(out)) ? " (same as input)" : "");
  std::printf("output size        %u x %u dots\n", Get(ctx, 48), Get(ctx, 47));
  std::printf("output printable   %u x %u dots at offset %u, %u\n", Get(ctx, 50), Get(ctx, 49), Get(ctx, 51),
              Get(ctx, 52));
}

// Puts a paper code in place as the input paper, output "same as input".
void UsePaper(DriverContext* ctx, uint16_t code, const std::string& printer) {
  // A code passes if it is one of the slot papers or if the value check returns exactly 1. The
  // test comes before the first write, so a refused code leaves the settings unchanged.
  if (!FreeSizeIsSlotPaper(code, ctx) && DmCheckItemValueNotHidden(8, code, ctx) != 1)
    Fail("paper " + std::to_string(code) + " is not offered by the model of printer '" + printer + "'");
  ItemSetValue(ctx, 8, code);
  // 1024 is the "same as input" code, so the output lines follow the paper just set and not the
  // printer's current output paper.
  ItemSetValue(ctx, 46, 1024);
}

void Register(CLI::App& app) {
  static std::string printer, paper;
  auto* c = app.add_subcommand("paper", "Show the paper sizes, printable areas and offsets in dots");
  c->add_option("PRINTER", printer, "Printer name")->required();
  c->add_option("PAPER", paper, "Paper code (default: the current paper)");
  c->callback([] {
    // An omitted argument becomes 0, which skips UsePaper and keeps the current paper. Parsing
    // comes first, so a malformed code fails before the printer is opened.
    const uint16_t code = paper.empty() ? 0 : ParsePaper(paper);
    HANDLE h = nullptr;
    DriverContext* ctx = OpenModelContext(VxUtf8ToWide(printer), &h, "printer '" + printer + "' has no printer model");
    // Ties closing the context to the end of the callback's scope, after the geometry has been
    // printed.
    const ContextCloser closer{ctx, h};
    if (code) UsePaper(ctx, code, printer);
    PrintGeometry(ctx);
  });
}

void Demo() {
  HANDLE h = nullptr;
  DriverContext* ctx = OpenModelContext(kDemoPrinter, &h, "the demo printer has no printer model");
  // The demo writes the settings directly, without the check in UsePaper, so its input doesn't
  // depend on the printer's current paper.
  ItemSetValue(ctx, 8, 9);  // A4
  ItemSetValue(ctx, 46, 1024);
  PrintGeometry(ctx);
  CloseContext(ctx, h);
}

CommandRegistrar reg(74, Register);
DemoRegistrar demo(74, "paper geometry", Demo);

}  // namespace
}  // namespace voxt
