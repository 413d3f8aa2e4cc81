// `voxt strings PRINTER NUMBER...`: texts of the language bundle a printer's settings
// read, decorated with their live values as the driver shows them (--plain:
// as they stand in the bundle; --dialog: as that dialog shows them).
#include <cstdio>
#include <string>
#include <vector>

#include "command.h"
#include "core/model/res-strings.h"
#include "demo-printer.h"
#include "platform/base.h"
#include "tool-util.h"

namespace voxt {
namespace {

uint32_t ParseNumber(const std::string& s) {
  return static_cast<uint32_t>(ParseNumberOrFail(s, 1, 0xFFFF, "string number"));
}

void PrintStrings(const std::u16string& printer, const std::vector<uint32_t>& numbers, bool plain, int dialog = 0) {
  HANDLE h = nullptr;
  DriverContext* ctx = OpenModelContext(printer, &h, "printer '" + VxWideToUtf8(printer) + "' has no printer model");
  const ContextCloser closer{ctx, h};
  if (!ResLoadLanguageDll(ctx))
    Fail("printer '" + VxWideToUtf8(printer) + "' has no language bundle for its interface language");
  ctx->dialogId = dialog;  // the range texts describe the custom-size dialogs' sizes
  for (uint32_t n : numbers) {
    WCHAR text[1025];
    ResLoadString(ctx, n, text, 1025, plain ? 0 : 1);
    std::printf("%-6u %s\n", n, text[0] ? ("\"" + U8(text) + "\"").c_str() : "(none)");
  }
}

void Register(CLI::App& app) {
  static std::vector<std::string> numbers;
  static std::string printer, alias;
  static bool plain = false;
  static int dialog = 0;
  auto* c = app.add_subcommand("strings", "Print texts of the printer's language bundle by number");
  auto* first = c->add_option("PRINTER", printer, "Printer name");
  auto* rest = c->add_option("NUMBER", numbers, "String numbers");
  AddPrinterAlias(c, alias);
  c->add_flag("--plain", plain, "Without the live values the driver fills in");
  c->add_option("--dialog", dialog, "As this dialog shows them (1017, 1041: the custom-size ranges)")
      ->check(CLI::Range(1, 0xFFFF));
  c->callback([first, rest] {
    std::vector<std::string> given = GivenArguments({first, rest});
    if (!alias.empty()) given.insert(given.begin(), alias);
    if (given.size() < 2) MissingArgument(given.empty() ? "PRINTER" : "NUMBER");
    std::vector<uint32_t> parsed;
    for (size_t i = 1; i < given.size(); ++i) parsed.push_back(ParseNumber(given[i]));
    PrintStrings(VxUtf8ToWide(given[0]), parsed, plain, dialog);
  });
}

void Demo() {
  // Paper source, paper, unit name, custom size label, range text.
  PrintStrings(kDemoPrinter, {2, 41, 153, 752, 13273}, false);
}

CommandRegistrar reg(88, Register);
DemoRegistrar demo(88, "language strings", Demo);

}  // namespace
}  // namespace voxt
