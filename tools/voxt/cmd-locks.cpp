// `voxt locks PRINTER [list|set NAME|clear NAME]`: the administrator locks of a
// printer, set or lifted as an administrator does, and carried into the
// preset and user-quality files.
#include <cstdio>
#include <string>

#include "command.h"
#include "core/model/item-find.h"
#include "core/model/item.h"
#include "core/settings/modules-locks.h"
#include "platform/base.h"
#include "tool-util.h"

namespace voxt {
namespace {

// Looks a lock up by name in the table from LockGetRows, changes it through LockSetAdmin if asked,
// and prints the table with each state read through the context. Register binds the arguments to
// static strings, its callback hands them to Run, and Run holds the model context until its
// ContextCloser goes out of scope. The listing comes last, so a successful set or clear also shows
// the resulting states, while a failure ends in Fail before it. Run relies on Fail not returning,
// since it uses the found row without a second test.
void List(DriverContext* ctx) {
  int count = 0;
  const LockRow* rows = LockGetRows(&count);
  for (int i = 0; i < count; ++i) {
    const LockRow& row = rows[i];
    std::printf("%-14s %-3s (item %u)  locks", row.name, ItemGetValue(ctx, row.bit) ? "on" : "off", row.bit);
    for (int k = 0; k < row.count; ++k) std::printf(" %s", U8(ItemGetName(ctx, row.settings[k].item)).c_str());
    std::printf("\n");
  }
}

std::string Names() {
  int count = 0;
  const LockRow* rows = LockGetRows(&count);
  std::string names;
  // The separator goes in front of each name but the first, so three rows give "a, b, c" and an
  // empty table gives an empty string.
  for (int i = 0; i < count; ++i) names += std::string(i ? ", " : "") + rows[i].name;
  return names;
}

void Run(const std::string& printer, const std::string& action, const std::string& name) {
  HANDLE h = nullptr;
  DriverContext* ctx = OpenModelContext(VxUtf8ToWide(printer), &h, "locks: the printer's model could not be loaded");
  const ContextCloser closer{ctx, h};
  if (action == "set" || action == "clear") {
    const LockRow* row = LockFindRowByName(name.c_str());
    if (!row) Fail("locks: unknown lock '" + Printable(name) + "' (" + Names() + ")");
    if (!LockSetAdmin(ctx, row->bit, action == "set")) {
      // Read at once, because later calls, the building of the message included, may overwrite the
      // thread's last error.
      const DWORD error = GetLastError();
      if (error == ERROR_ACCESS_DENIED) Fail("locks: access denied (only an administrator may set or lift a lock)");
      Fail("locks: not changed: " + ErrorText(error));
    }
    std::printf("%s %s: stored, and carried into the preset and user-quality files\n", row->name,
                action == "set" ? "locked" : "unlocked");
  } else if (action != "list") {
    Fail("locks: unknown action " + action + " (list, set NAME, clear NAME)");
  }
  List(ctx);
}

void Register(CLI::App& app) {
  static std::string printer, action = "list", name;
  auto* c = app.add_subcommand("locks", "List, set or lift the printer's administrator locks");
  c->add_option("PRINTER", printer, "Printer name")->required();
  c->add_option("ACTION", action, "list (default), set NAME or clear NAME");
  static const CLI::Option* nameOption =
      c->add_option("NAME", name, "tray, media, nup, duplex, print-method, resolution, color or header-footer");
  c->callback([] {
    // `list` takes no NAME, so one given with it is refused. An unknown action is allowed one here
    // and gets its own message in Run.
    RefuseExtraArguments(GivenArguments({nameOption}), action == "list" ? 0 : 1);
    Run(printer, action, name);
  });
}

CommandRegistrar reg(98, Register);

}  // namespace
}  // namespace voxt
