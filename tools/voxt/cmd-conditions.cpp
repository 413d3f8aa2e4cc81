// `voxt conditions PRINTER`: every computed condition item of the printer's
// current settings, with its symbol where the data file can name it.
#include <cstdio>
#include <string>

#include "command.h"
#include "core/model/cond.h"
#include "core/model/context.h"
#include "core/model/item-find.h"
#include "core/model/item.h"
#include "core/model/machine.h"
#include "core/model/predicates.h"
#include "demo-printer.h"
#include "platform/base.h"
#include "tables/item-ids.h"
#include "tool-util.h"

namespace voxt {
namespace {

// The item 855 asks the resolution limit, which writes settings: last.
constexpr uint32_t kWritingItem = 855;

// The value comes from evaluating the condition now, not from the stored record. The record serves
// only to find the symbol, so an item without a record or symbol still gets its row, with "-" in
// that column.
void PrintItem(DriverContext* ctx, uint32_t item) {
  char label[64];
  CondItemLabel(item, label, sizeof label);
  const ItemRecord* r = ItemFindById(ctx, item);
  const SymbolEntry* s = r && r->symbol ? ItemFindSymbolByNumber(static_cast<int32_t>(r->symbol)) : nullptr;
  std::printf("%4u  %-34s %-36s %d\n", item, label, s ? s->name : "-",
              RuleEvalConditionItem(ctx, static_cast<uint16_t>(item)));
}

void PrintAll(DriverContext* ctx) {
  if (!ctx->devmode) std::printf("no DEVMODE yet: every setting reads 0\n");
  // Shows the machine worked out for the build beside the one stored in the settings, so a
  // difference between the two can be seen. The cast narrows the 64-bit setting value to what %u
  // takes.
  std::printf("output paper %u, build machine %u, recorded machine (item 35) %u\n", PaperGetOutputCode(ctx),
              MachineGetId(ctx), static_cast<uint32_t>(ItemGetValue(ctx, kItemQdmMachineID)));
  std::printf("item  %-34s %-36s value\n", "answers", "symbol");
  // Both ends of the range are included, and numbers without a routine are skipped. The writing
  // item is held back because rows evaluated after it would show the settings it changed, not the
  // printer's current ones.
  for (uint32_t item = kCondItemFirst; item <= kCondItemLast; ++item)
    if (CondHasRoutine(item) && item != kWritingItem) PrintItem(ctx, item);
  PrintItem(ctx, kWritingItem);
}

void Register(CLI::App& app) {
  static std::string printer;
  auto* c = app.add_subcommand("conditions", "Show the computed finishing, tray and fold condition items");
  c->add_option("PRINTER", printer, "Printer name")->required();
  c->callback([] { PrintWithContext(printer, PrintAll); });
}

// A short selection from the same range. The writing item is not in it, so no row depends on its
// place in the list.
void Demo() {
  HANDLE h = nullptr;
  DriverContext* ctx = OpenContext(kDemoPrinter, &h);
  for (uint32_t item : {779u, 781u, 785u, 839u, 840u, 862u, 866u}) PrintItem(ctx, item);
  CloseContext(ctx, h);
}

CommandRegistrar reg(68, Register);
DemoRegistrar demo(68, "finishing conditions", Demo);

}  // namespace
}  // namespace voxt
