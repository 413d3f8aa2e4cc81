// `voxt profiles PRINTER [list|add FILE|delete N]`: the colour-matching
// profile list of a printer in the interface language.
#include <cstdio>
#include <string>

#include "command.h"
#include "core/settings/modules-profiles.h"
#include "platform/base.h"
#include "tool-util.h"

namespace voxt {
namespace {

void List(DriverContext* ctx) {
  const int32_t count = CmmReadCount(ctx);
  std::printf("%d of at most %d profiles (%d built in)\n", count, CmmReadMax(ctx), CmmReadDefaultCount(ctx));
  for (int32_t n = 0; n < count; ++n) {
    WCHAR name[kCmmTextMax + 1] = {}, file[kCmmTextMax + 1] = {};
    if (CmmReadProfile(ctx, n, name, file))
      std::printf("%3d  value %d  %s  %s\n", n, kCmmFirstEntryValue + n, U8(name).c_str(), U8(file).c_str());
  }
}

// The display name of a profile file: its name without folder and extension.
std::u16string DisplayName(const std::u16string& file) {
  const size_t slash = file.find_last_of(u"\\/");
  std::u16string name = slash == std::u16string::npos ? file : file.substr(slash + 1);
  const size_t dot = name.rfind(u'.');
  if (dot != std::u16string::npos && dot > 0) name.resize(dot);
  return name;
}

void Run(const std::string& printer, const std::string& action, const std::string& arg) {
  HANDLE h = nullptr;
  DriverContext* ctx = OpenContext(VxUtf8ToWide(printer), &h);
  ContextCloser closer{ctx, h};
  if (action == "add") {
    if (arg.empty()) Fail("profiles: add needs a FILE");
    const std::u16string file = VxUtf8ToWide(arg);
    if (!CmmAddProfile(ctx, DisplayName(file).c_str(), file.c_str()))
      Fail("profiles: not added (the list is full, the name too long or the file outside its folder)");
  } else if (action == "delete") {
    int32_t n = -1;
    try {
      n = std::stoi(arg);
    } catch (...) {
      Fail("profiles: delete needs an entry number");
    }
    if (!CmmDeleteProfile(ctx, n)) Fail("profiles: no entry " + arg);
  } else if (action != "list") {
    Fail("profiles: unknown action " + action);
  }
  List(ctx);
}

void Register(CLI::App& app) {
  static std::string printer, action = "list", arg;
  auto* c = app.add_subcommand("profiles", "List, add or delete the printer's colour-matching profiles");
  c->add_option("PRINTER", printer, "Printer name")->required();
  c->add_option("ACTION", action, "list (default), add FILE or delete N");
  c->add_option("ARG", arg, "The profile file to add or the entry to delete");
  c->callback([] { Run(printer, action, arg); });
}

CommandRegistrar reg(96, Register);

}  // namespace
}  // namespace voxt
