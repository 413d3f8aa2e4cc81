// `voxt check PRINTER ITEM VALUE`: whether the printer's model takes a value
// for a setting on the printer's default settings, and what the repairing
// check would store in its place.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "command.h"
#include "core/model/context.h"
#include "core/model/image.h"
#include "core/model/item-find.h"
#include "core/model/item.h"
#include "core/model/model-query.h"
#include "core/settings/value-check.h"
#include "demo-printer.h"
#include "platform/base.h"
#include "platform/spooler.h"
#include "tool-util.h"

namespace voxt {
namespace {

struct Session {
  HANDLE printer = nullptr;
  DriverContext* ctx = nullptr;
  ~Session() {
    if (ctx) CtxDestroy(ctx, kCtxFreeNow);
    if (printer) ClosePrinter(printer);
  }
};

// A context for the printer with its model; fails with one line.
void Open(const std::string& name, Session* s) {
  const std::u16string wide = VxUtf8ToWide(name);
  if (!OpenPrinterW(wide.c_str(), &s->printer, nullptr)) {
    s->printer = nullptr;
    if (GetLastError() == ERROR_INVALID_PRINTER_NAME) Fail("no printer named \"" + name + "\" (voxt printers lists them)");
    Fail("cannot open the printer \"" + name + "\" (error " + std::to_string(GetLastError()) + ")");
  }
  s->ctx = CtxCreate(s->printer, s->printer, nullptr, kKindVoxtDrv);
  if (!s->ctx || !s->ctx->model) Fail("cannot open the printer model of \"" + name + "\"");
}

// Prints the verdict and, on a copy of the setting, what the repair stores.
void Report(DriverContext* ctx, uint32_t item, uint64_t value) {
  const int r = DmCheckItemValue(item, value, ctx);
  ItemRecord* record = ItemFindById(ctx, item);
  const int raw = DmCheckItemValueRaw(record, item, value, ctx);
  std::printf("item %u value %llu: %d %s (raw %d %s)\n", item, static_cast<unsigned long long>(value), r,
              ValueCheckResultName(r), raw, ValueCheckResultName(raw));
  const uint32_t type = record ? ItemGetType(record) : 0;
  if (!record || type == kItemRaw || ItemTypeIsNarrowText(type) || ItemTypeIsWideText(type)) {
    std::printf("  repair: not tried (a text setting takes no number)\n");
    return;
  }
  const uint64_t before = ItemGetValue(ctx, item);
  ItemSetValue(ctx, item, value);
  const int fixed = DmCheckItemValueRepair(item, value, ctx);
  const uint64_t after = ItemGetValue(ctx, item);
  if (fixed != kValueAllowed) std::printf("  repair: nothing stored (%s)\n", ValueCheckResultName(fixed));
  else if (after == value) std::printf("  repair: keeps %llu\n", static_cast<unsigned long long>(value));
  else std::printf("  repair: stores %llu\n", static_cast<unsigned long long>(after));
  ItemSetValue(ctx, item, before);
}

void Check(const std::string& printer, const std::string& itemText, const std::string& valueText) {
  const uint64_t value = ParseNumberOrFail(valueText, 0, 0xFFFFFFFFu, "value");
  Session s;
  Open(printer, &s);
  Report(s.ctx, ParseItemOrFail(s.ctx, itemText), value);
}

void Register(CLI::App& app) {
  static std::string printer, item, value;
  auto* c = app.add_subcommand("check", "Check a value of a setting against the model and its rules");
  c->add_option("PRINTER", printer, "Printer name")->required();
  c->add_option("ITEM", item, "Setting (item number, item name or symbol name)")->required();
  c->add_option("VALUE", value, "Value as the setting stores it")->required();
  c->callback([] { Check(printer, item, value); });
}

// The paper item's current value, and a code no model offers.
void Demo() {
  Session s;
  Open(VxWideToUtf8(kDemoPrinter), &s);
  constexpr uint32_t kPaper = 8;
  Report(s.ctx, kPaper, ItemGetValue(s.ctx, kPaper));
  Report(s.ctx, kPaper, 9999);
}

CommandRegistrar reg(72, Register);
DemoRegistrar demo(72, "value checks", Demo);

}  // namespace
}  // namespace voxt
