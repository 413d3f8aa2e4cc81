// `voxt stamp-edit PRINTER [list | add text|image|overlay NAME | delete N | resave]`:
// the printer's stamps as the edit page lists them, a stamp added as the
// stamp dialogs store it, one deleted as the page's delete button does
// (the five fixed stamps refused), and every stamp rewritten.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "command.h"
#include "core/model/item-find.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/snapshot.h"
#include "core/settings/lists.h"
#include "demo-printer.h"
#include "interface-steps.h"
#include "platform/base.h"
#include "tables/item-ids.h"
#include "tool-util.h"
#include "ui/pages/stamps.h"

namespace voxt {
namespace {

int32_t g_added = -1;  // the index of the stamp the last add stored

std::string Text(DriverContext* ctx, uint32_t item) {
  WCHAR text[1025] = {};
  if (ItemRecord* r = ItemFindById(ctx, item)) ItemReadText(ctx, r, text, std::size(text));
  return Printable(VxWideToUtf8(VxView(text)));
}

void WriteText(DriverContext* ctx, uint32_t item, const std::string& text) {
  if (ItemRecord* r = ItemFindById(ctx, item)) ItemWriteText(ctx, r, VxUtf8ToWide(text).c_str());
}

const char* KindName(uint64_t kind) {
  switch (kind) {
    case kStampKindText: return "text";
    case kStampKindImage: return "image";
    case kStampKindOverlay: return "overlay";
    default: return "read error";
  }
}

// Every stamp loaded in turn inside a snapshot, as the stamp choice is filled.
void List(DriverContext* ctx) {
  const int32_t count = StampReadCount(ctx);
  std::printf("StampCount %d (model-list defaults: %d); stamps %s, current stamp %llu\n", count,
              UiStampReadCount(ctx), ItemGetValue(ctx, kItemQdmFuncSelectWaterMark) ? "on" : "off",
              static_cast<unsigned long long>(ItemGetOptionId(ctx, kItemQdmWmID)));
  const int32_t shown = ShownCount(count, kStampMax, "StampCount");
  if (!CtxPushDevmodeSnapshot(ctx)) Fail("stamp-edit: no room for a settings snapshot");
  for (int32_t n = 0; n < shown; ++n) {
    StampLoadByIndex(ctx, n);
    const uint64_t kind = ItemGetValue(ctx, kItemQdmWmKind);
    const bool text = kind == kStampKindText;
    std::printf("%2d  %-8s %-24s %s%s%s\n", n, KindName(kind),
                Text(ctx, text ? kItemWdmWmCharName : kItemWdmWmImageName).c_str(), text ? "\"" : "",
                Text(ctx, text ? kItemWdmWmChar : kItemWdmWmImage).c_str(),
                text ? ("\" in " + Text(ctx, kItemWdmWmFontName)).c_str() : "");
  }
  CtxPopDevmodeSnapshot(ctx, 1);
}

// A stamp of the kind with NAME as its name (and a text stamp's text), the
// others' settings as the current stamp has them; stored after the last.
void Add(DriverContext* ctx, const std::string& kind, const std::string& name) {
  const uint32_t k = kind == "text" ? kStampKindText : kind == "image" ? kStampKindImage
                     : kind == "overlay"                               ? kStampKindOverlay
                                                                       : 0;
  if (!k) Fail("stamp-edit: add needs text, image or overlay");
  if (name.empty() || name.size() > 63) Fail("stamp-edit: a NAME has 1 to 63 characters");
  const int32_t count = StampReadCount(ctx);
  if (count >= kStampMax) Fail("stamp-edit: the list is full (" + std::to_string(kStampMax) + " stamps)");
  if (count < 0) Fail("stamp-edit: StampCount " + std::to_string(count) + " is out of range; nothing added");
  ItemSetValue(ctx, kItemQdmWmKind, k);
  WriteText(ctx, k == kStampKindText ? kItemWdmWmCharName : kItemWdmWmImageName, name);
  if (k == kStampKindText) WriteText(ctx, kItemWdmWmChar, name);
  if (StampSaveByIndex(ctx, count) != 1) Fail("stamp-edit: the settings ini could not be written");
  g_added = count;
  std::printf("added stamp %d (%s)\n", count, kind.c_str());
}

void Delete(DriverContext* ctx, const std::string& index) {
  const int32_t count = std::clamp(StampReadCount(ctx), 0, kStampMax);  // as the delete itself counts them
  if (count <= 0) Fail("stamp-edit: there are no stamps");
  const auto n = static_cast<int32_t>(ParseNumberOrFail(index, 0, static_cast<uint64_t>(count - 1), "stamps: N"));
  if (n < kStampFixed) Fail("stamp-edit: stamps 0 to 4 are fixed and cannot be deleted (message 10041)");
  if (StampDelete(ctx, n) != 1) Fail("stamp-edit: the delete failed; the count stays " + std::to_string(count));
  // As the page: stamps off, the choice kept while it is still in the list.
  auto choice = static_cast<int32_t>(ItemGetOptionId(ctx, kItemQdmWmID));
  if (choice >= count - 1) choice = 0;
  StampLoadByIndex(ctx, choice);
  ItemSetValue(ctx, kItemQdmFuncSelectWaterMark, 0);
  std::printf("deleted stamp %d\n", n);
}

void Run(const std::string& printer, const std::string& action, const std::vector<std::string>& args) {
  const InterfaceStepsScope steps;
  HANDLE h = nullptr;
  DriverContext* ctx = OpenModelContext(VxUtf8ToWide(printer), &h, "stamp-edit: no model for " + printer);
  const ContextCloser closer{ctx, h};
  if (action == "add") {
    if (args.size() != 2) Fail("stamp-edit: add needs text|image|overlay NAME");
    Add(ctx, args[0], args[1]);
  } else if (action == "delete") {
    if (args.size() != 1) Fail("stamp-edit: delete needs N");
    Delete(ctx, args[0]);
  } else if (action == "resave") {
    StampResaveAll(ctx);
    std::printf("every stamp read and written again\n");
  } else if (action != "list") {
    Fail("stamp-edit: unknown action " + action + " (list, add, delete, resave)");
  }
  List(ctx);
}

void Register(CLI::App& app) {
  static std::string printer, action = "list";
  static std::vector<std::string> args;
  auto* c = app.add_subcommand("stamp-edit", "The stamps as the edit page keeps them: list, add one, delete one, rewrite all");
  c->add_option("PRINTER", printer, "Printer name")->required();
  c->add_option("ACTION", action, "list (default), add KIND NAME, delete N, or resave");
  c->add_option("ARGS", args, "add: text, image or overlay and a NAME; delete: N (5 or more)");
  c->callback([] {
    RefuseExtraArguments(args, action == "add" || action == "delete" ? args.size() : 0);  // these check their own count
    Run(printer, action, args);
  });
}

// A text stamp added, a fixed stamp's delete refused, the added stamp
// deleted again once it lies past the fixed five.
void Demo() {
  const std::string printer = VxWideToUtf8(kDemoPrinter);
  g_added = -1;
  for (const std::vector<std::string>& args : {std::vector<std::string>{"add", "text", "Seal"}, {"delete", "0"}}) {
    try {
      Run(printer, args[0], {args.begin() + 1, args.end()});
    } catch (const CommandError& e) {
      std::printf("%s\n", e.message.c_str());
    }
  }
  if (g_added >= kStampFixed) Run(printer, "delete", {std::to_string(g_added)});
}

CommandRegistrar reg(99, Register);
DemoRegistrar demo(96, "stamps", Demo);

}  // namespace
}  // namespace voxt
