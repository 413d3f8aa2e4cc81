// `voxt set PRINTER NAME=VALUE... [--save]`: changes settings as the property
// sheet does. Each value must pass the model's check under the settings as they
// stand (a hidden, disabled or unknown value is refused and nothing changes);
// then the setting's conditional settings apply, and after the last one the
// rule pass over every setting and the public fields follow. Every change is
// listed, those the rules force included.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "command.h"
#include "core/model/item-find.h"
#include "core/model/item-option.h"
#include "core/model/item.h"
#include "core/settings/public-fields.h"
#include "core/settings/value-check.h"
#include "demo-printer.h"
#include "platform/base.h"
#include "platform/spooler.h"
#include "setting-texts.h"
#include "tool-util.h"

namespace voxt {
namespace {

struct Assignment {
  uint32_t item;
  uint64_t value;
  std::string text;
};

// VALUE: a number as the setting stores it, a choice keyword or text as
// `voxt values` lists them ("TopLeft"), or an option name of the setting.
uint64_t ParseValue(DriverContext* ctx, uint32_t item, const std::string& name, const std::string& text) {
  ItemRecord* r = ItemFindById(ctx, item);
  const uint32_t type = ItemGetType(r);
  if (!ItemTypeIsNumber(type) && !ItemTypeIsBit(type))
    Fail("set: " + name + " is a text setting; this command sets numbers and options");
  char* end = nullptr;
  const long long n = std::strtoll(text.c_str(), &end, 10);
  if (!text.empty() && end && *end == 0) {
    if (n < INT32_MIN || n > UINT32_MAX) Fail("set: " + text + " does not fit a setting");
    return static_cast<uint64_t>(static_cast<uint32_t>(n));
  }
  uint16_t choice = 0;
  if (FindChoice(ctx, item, text, &choice)) return ItemOptionIdToValue(ctx, r, choice);
  const OptionNameEntry* o = ItemFindOptionByName(text.c_str());
  if (!o)
    Fail("set: \"" + text + "\" is neither a number, a choice of " + name +
         " (voxt values lists them) nor an option name");
  return ItemOptionIdToValue(ctx, r, o->option);
}

Assignment Parse(DriverContext* ctx, const std::string& arg) {
  const size_t eq = arg.find('=');
  if (eq == std::string::npos || eq == 0) Fail("set: \"" + arg + "\" is not NAME=VALUE");
  const std::string name = arg.substr(0, eq);
  Assignment a{ParseItemOrFail(ctx, name), 0, arg};
  a.value = ParseValue(ctx, a.item, name, arg.substr(eq + 1));
  return a;
}

// The check the property sheet makes before it takes a choice: the model must
// offer the value now, and a greyed-out (disabled) choice cannot be made.
void CheckOrRefuse(DriverContext* ctx, const Assignment& a) {
  const int verdict = DmCheckItemValue(a.item, a.value, ctx);
  const int raw = verdict == kValueAllowed ? DmCheckItemValueRaw(ItemFindById(ctx, a.item), a.item, a.value, ctx)
                                           : verdict;
  if (verdict == kValueAllowed && raw != kValueDisabled) return;
  Fail("set: " + a.text + " refused: the model says " + ValueCheckResultName(raw) + " (nothing changed)");
}

void Set(const std::string& printer, const std::vector<std::string>& args, bool save) {
  HANDLE h = nullptr;
  DriverContext* ctx = OpenModelContext(VxUtf8ToWide(printer), &h, "set: the printer's model could not be loaded");
  const ContextCloser closer{ctx, h};
  if (!ctx->devmode) Fail("set: the printer's context has no settings");
  const SettingsSnapshot before(ctx);
  for (const std::string& arg : args) {
    const Assignment a = Parse(ctx, arg);
    CheckOrRefuse(ctx, a);
    ItemSetValue(ctx, a.item, a.value);
    DmApplyItemRules(ctx, a.item);
  }
  DmApplyAllItemRules(ctx);
  DmUpdateFromItems(ctx->devmode, ctx, 2);
  const int changed = PrintChangedItems(ctx, before);
  std::printf("%d setting%s changed\n", changed, changed == 1 ? "" : "s");
  if (!save) return;
  SaveAsPrinterDefaultOrFail(ctx, h, "set");
}

void Register(CLI::App& app) {
  static std::string printer;
  static std::vector<std::string> args;
  static bool save = false;
  auto* c = app.add_subcommand("set", "Change settings as the property sheet does, with the model's checks and rules");
  c->add_option("PRINTER", printer, "Printer name")->required();
  c->add_option("NAME=VALUE", args,
                "Setting (item number, item or symbol name) and value (number, choice keyword as voxt values lists "
                "it, or option name)")
      ->required();
  c->add_flag("--save", save, "Store the settings so a new process sees them");
  c->callback([] { Set(printer, args, save); });
}

// Staples on, then a paper the model does not offer.
void Demo() {
  Set(VxWideToUtf8(kDemoPrinter), {"QPD_IDC_FINISH_CHOICE_STAPLE=BF_FUNC_SELECT_STAPLE_ON"}, false);
  try {
    Set(VxWideToUtf8(kDemoPrinter), {"dmPaperSize=9999"}, false);
  } catch (const CommandError& e) {
    std::printf("%s\n", e.message.c_str());
  }
}

CommandRegistrar reg(73, Register);
DemoRegistrar demo(73, "settings changed as the property sheet does", Demo);

}  // namespace
}  // namespace voxt
