// `voxt profiles PRINTER [list|add FILE|delete N|names]`: the colour-matching
// profile list of a printer in the interface language, and the profile files
// the job text names under the printer's settings.
#include <cstdio>
#include <string>

#include "command.h"
#include "core/model/item.h"
#include "core/model/machine.h"
#include "core/settings/modules-profiles.h"
#include "graphics/templates/templates.h"
#include "platform/base.h"
#include "tables/item-ids.h"
#include "tool-texts.h"
#include "tool-util.h"

namespace voxt {
namespace {

// The heading and the rows come from different counts: CmmReadCount for the total,
// ShownProfileCount for the rows walked. An entry that CmmReadProfile cannot read is left out
// without renumbering those after it, so a printed number stays the one to give to delete.
void List(DriverContext* ctx) {
  const int32_t count = CmmReadCount(ctx);
  std::printf("%d of at most %d profiles (%d built in)\n", count, CmmReadMax(ctx), CmmReadDefaultCount(ctx));
  for (int32_t n = 0, shown = ShownProfileCount(ctx); n < shown; ++n) {
    // Declared inside the loop so that each row starts from zeroed buffers and no text of the row
    // before can show through; the extra unit leaves room for the terminator.
    WCHAR name[kCmmTextMax + 1] = {}, file[kCmmTextMax + 1] = {};
    if (CmmReadProfile(ctx, n, name, file))
      std::printf("%3d  value %d  %s  %s\n", n, kCmmFirstEntryValue + n, U8(name).c_str(), U8(file).c_str());
  }
}

unsigned long long ULL(uint64_t v) { return static_cast<unsigned long long>(v); }

// What the two colour-profile variables of a command template write for each
// object type under the current settings.
void Names(DriverContext* ctx) {
  static const struct {
    const char* what;
    // Held in the table because the values 0, 1 and 3 are not consecutive and cannot be had from
    // the row's index.
    uint32_t alias;
  } kObjects[] = {{"text", 0}, {"line art", 1}, {"image", 3}};
  std::printf("machine %u, colour machine %llu, colour matching %llu, per object %llu (text %llu, line art %llu, "
              "image %llu), media %llu\n",
              MachineGetId(ctx), ULL(ItemGetValue(ctx, kItemQdmMachineTypeColor)),
              ULL(ItemGetValue(ctx, kItemQdmColorMatchingMode)), ULL(ItemGetValue(ctx, kItemQdmAdjustMode)),
              ULL(ItemGetValue(ctx, kItemWdmColorMatchingText)), ULL(ItemGetValue(ctx, kItemWdmColorMatchingLine)),
              ULL(ItemGetValue(ctx, kItemWdmColorMatchingImage)), ULL(ItemGetValue(ctx, kItemQdmMediaType)));
  std::printf("profile files the job text names (first form, second form):\n");
  for (const auto& o : kObjects) {
    std::string text[2];
    void (*forms[2])(DriverContext*, const ModelNode*, uint32_t, TplOut&) = {TplProfileNameA, TplProfileNameB};
    for (int f = 0; f < 2; ++f) {
      char buffer[1024];
      TplOut out;
      out.buffer = buffer;
      out.capacity = sizeof buffer;
      forms[f](ctx, nullptr, o.alias, out);
      // Overflow is tested before length, so a partly written buffer is not shown as a file name.
      // The copy is bounded by the length and needs no terminator in the buffer.
      text[f] = out.overflow ? "(too long)" : out.length ? Printable(std::string(buffer, out.length)) : "(none)";
    }
    std::printf("  %-9s %s\n  %-9s %s\n", o.what, text[0].c_str(), "", text[1].c_str());
  }
}

void Run(const std::string& printer, const std::string& action, const std::string& arg) {
  HANDLE h = nullptr;
  DriverContext* ctx = OpenContext(VxUtf8ToWide(printer), &h);
  // Stands directly after the open so that the early return of the names action passes its
  // destructor too.
  ContextCloser closer{ctx, h};
  if (action == "add") {
    if (arg.empty()) Fail("profiles: add needs a FILE");
    const std::u16string file = VxUtf8ToWide(arg);
    if (!CmmAddProfile(ctx, FileDisplayName(file).c_str(), file.c_str()))
      Fail("profiles: not added (the list is full, the name too long or the file outside its folder)");
  } else if (action == "delete") {
    int32_t n = -1;
    try {
      // An empty argument and a number beyond int both throw here, and both end in the same
      // message.
      n = std::stoi(arg);
    } catch (...) {
      Fail("profiles: delete needs an entry number");
    }
    if (!CmmDeleteProfile(ctx, n)) Fail("profiles: no entry " + arg);
  } else if (action == "names") {
    Names(ctx);
    return;
  } else if (action != "list") {
    Fail("profiles: unknown action " + action);
  }
  // Reached by list, add and delete, so a change is followed by the list as it then stands.
  List(ctx);
}

void Register(CLI::App& app) {
  // Static because the callback runs during parsing, after Register has returned, and its lambda
  // captures nothing.
  static std::string printer, action = "list", arg;
  auto* c = app.add_subcommand("profiles", "List, add or delete the printer's colour-matching profiles, or show the profile files a job names");
  c->add_option("PRINTER", printer, "Printer name")->required();
  c->add_option("ACTION", action, "list (default), add FILE, delete N or names");
  static const CLI::Option* argOption = c->add_option("ARG", arg, "The profile file to add or the entry to delete");
  c->callback([] {
    // Counts the arguments before Run opens the printer; list and names take no ARG.
    RefuseExtraArguments(GivenArguments({argOption}), action == "add" || action == "delete" ? 1 : 0);
    Run(printer, action, arg);
  });
}

CommandRegistrar reg(96, Register);

}  // namespace
}  // namespace voxt
