// `voxt chapters PRINTER [list|add PAGES TRAY|delete N|clear]`: the printer's
// chapter table as the settings ini keeps it, changed through the add check
// with its tray rules; every change is stored back. `voxt chapters PRINTER
// "LIST" [TRAY]` adds a page list as the chapter dialog's Add does: parsed,
// sorted, merged and checked, with the message that refuses it.
#include <cstdio>
#include <memory>
#include <string>

#include "command.h"
#include "core/model/item-find.h"
#include "core/model/item-option.h"
#include "core/model/item.h"
#include "core/model/res-strings.h"
#include "core/settings/ini.h"
#include "core/settings/modules-chapters.h"
#include "core/settings/paths.h"
#include "core/settings/store.h"
#include "demo-printer.h"
#include "platform/base.h"
#include "tables/item-ids.h"
#include "tool-util.h"
#include "ui/pages/chapters.h"

namespace voxt {
namespace {

// The tray value, with its tray option's name when it has one.
std::string TrayText(DriverContext* ctx, int32_t tray) {
  // ValueName's text starting with "option " is taken to mean that the value has no name of its
  // own; then the bare number is printed, otherwise the number with the name in brackets.
  const std::string name = ValueName(ctx, kItemWdmChapterTray, static_cast<uint32_t>(tray));
  return std::to_string(tray) + (name.rfind("option ", 0) == 0 ? "" : " (" + name + ")");
}

void List(DriverContext* ctx) {
  const int32_t max = ChapterGetMax(ctx);
  std::printf("%u of at most %d entries; at most %d trays\n", static_cast<uint32_t>(ItemGetValue(ctx, kItemWdmChapterNum)),
              max, static_cast<int32_t>(ItemGetValue(ctx, kItemWdmChapterTrayMax)));
  // Runs until ChapterGetEntry returns null, not up to the count item printed above. Indexes start
  // at 0 and are shown from 1; Run subtracts 1 again for delete.
  for (int32_t n = 0; ChapterGetEntry(ctx, n); ++n) {
    const ChapterEntry& e = *ChapterGetEntry(ctx, n);
    if (e.kind == kChapterKindRange) {
      // The entry holds its first page as a number; the last one is worked out from the range
      // field by ChapterRangeEnd.
      std::printf("%3d  pages %d-%d from tray %s, print %u\n", n + 1, e.page, ChapterRangeEnd(e.range, e.page),
                  TrayText(ctx, e.tray).c_str(), e.print);
    } else if (e.kind == kChapterKindOwnTray) {
      std::printf("%3d  chapter at page %d from tray %s, print %u\n", n + 1, e.page, TrayText(ctx, e.tray).c_str(),
                  e.print);
    } else {
      std::printf("%3d  chapter at page %d (kind %u, no tray of its own)\n", n + 1, e.page, e.kind);
    }
  }
}

// Turns the reason set by ChapterAddPages into text. A code without a case falls to "refused", so
// a new reason still gives a message but needs a line here to be understood.
const char* RefusalText(uint32_t reason) {
  switch (reason) {
    case kChapterBadPage: return "a page must be a number from 1 to 32767";
    case kChapterNoMemory: return "out of memory";
    case kChapterTableFull: return "the table is full (ChapterMax)";
    case kChapterTooManyTrays: return "too many different trays (ChapterTrayMax)";
    case kChapterPrintOnPrintOneTray: return "print mode 2 on a tray that a print-1 entry uses";
    case kChapterRangesOverlap: return "the pages overlap an entry's range";
    case kChapterRangeOnCoverPage: return "a range cannot start on page 1 while the front cover is on";
    default: return "refused";
  }
}

int32_t PageOrFail(const std::string& text) {
  // The same limits as the kChapterBadPage text; keeping them here refuses a bad page before any
  // work item is touched.
  return static_cast<int32_t>(ParseNumberOrFail(text, 1, 32767, "chapters: page"));
}

// PAGES: "N" (a chapter from the tray) or "N-M" (a range from the tray).
void Add(DriverContext* ctx, const std::string& pagesText, const std::string& trayText, int kind, int print) {
  // With no dash, find gives npos and substr takes the whole text: "3" gives first 3 and an empty
  // range, while "7-9" gives first 7, last 9 and the range "7-9".
  const size_t dash = pagesText.find('-');
  const int32_t first = PageOrFail(pagesText.substr(0, dash));
  std::string range;
  if (dash != std::string::npos) {
    const int32_t last = PageOrFail(pagesText.substr(dash + 1));
    if (last < first) Fail("chapters: a range runs from its first page to a later one");
    range = pagesText;
  }
  // A negative kind means --kind was not given, so the form of PAGES decides: a dash makes a
  // range, a single page a chapter with its own tray.
  if (kind < 0) kind = dash == std::string::npos ? kChapterKindOwnTray : kChapterKindRange;
  uint64_t tray = 0;
  // Text of digits alone is the tray's value itself. Anything else is looked up as an option name,
  // whose option id is then translated to the value this printer's tray item uses for it.
  if (!trayText.empty() && trayText.find_first_not_of("0123456789") == std::string::npos) {
    tray = ParseNumberOrFail(trayText, 0, 32767, "chapters: tray");
  } else {
    const OptionNameEntry* o = ItemFindOptionByName(trayText.c_str());
    if (!o) Fail("chapters: \"" + trayText + "\" is neither a tray number nor an option name");
    tray = ItemOptionIdToValue(ctx, ItemFindById(ctx, kItemWdmChapterTray), o->option);
  }
  // Kind, tray and print mode reach ChapterAddPages only through these items of the context, so
  // they must be set before the call. Without --print the print item keeps its present value.
  ItemSetValue(ctx, kItemWdmChapterKind, static_cast<uint32_t>(kind));
  ItemSetValue(ctx, kItemWdmChapterTray, tray);
  if (print >= 0) ItemSetValue(ctx, kItemWdmChapterPrint, static_cast<uint32_t>(print));
  const std::u16string wide = VxUtf8ToWide(range);
  const int32_t pages[2] = {first, 0};
  // Holds a pointer into wide, which therefore has to live until ChapterAddPages returns. For a
  // single page it points to an empty string.
  const WCHAR* ranges[1] = {wide.c_str()};
  uint32_t reason = 0;
  // A nonzero return means the entry was refused. Fail leaves by an exception, so Run never
  // reaches its save and the stored table stays as it was.
  if (ChapterAddPages(ctx, pages, ranges, &reason)) Fail(std::string("chapters: not added: ") + RefusalText(reason));
}

// The chapter dialog's Add of a page list; the tray (optional) as for add.
void AddPageList(DriverContext* ctx, const std::string& text, const std::string& trayText, int kind, int print) {
  const std::u16string wide = VxUtf8ToWide(text);
  ItemSetValue(ctx, kItemWdmChapterKind, static_cast<uint32_t>(kind < 0 ? kChapterKindOwnTray : kind));
  // Here the tray must be a number; option names are not looked up as in Add. An empty one leaves
  // the tray item as loaded.
  if (!trayText.empty()) ItemSetValue(ctx, kItemWdmChapterTray, ParseNumberOrFail(trayText, 0, 32767, "chapters: tray"));
  if (print >= 0) ItemSetValue(ctx, kItemWdmChapterPrint, static_cast<uint32_t>(print));
  const auto list = std::make_unique<ChapterPageList>();
  // This parse only serves the line printed below; ChapterAddText later receives the original
  // text, not this list. The kind is read back from the item, so the parse uses the value just
  // set.
  const uint32_t parsed = ChapterParsePageList(wide.c_str(), static_cast<uint8_t>(ItemGetValue(ctx, kItemWdmChapterKind)),
                                               ChapterGetMax(ctx), list.get());
  std::string values;
  // An entry with a label is shown by its label, one without by its page number.
  for (int32_t i = 0; i < list->count; ++i)
    values += (i ? "," : "") + (list->labels[i][0] ? U8(list->labels[i]) : std::to_string(list->pages[i]));
  // A refused parse does not end the command here: ChapterAddText still runs, and the message it
  // returns is the one reported.
  std::printf("page list \"%s\": %s\n", Printable(text).c_str(), parsed ? "refused" : values.empty() ? "nothing" : values.c_str());
  const uint32_t message = ChapterAddText(ctx, wide.c_str());
  if (message) {
    // Zeroed so that, when no text can be loaded for the message, the failure shows its number
    // alone.
    WCHAR shown[1025] = {};
    ResLoadString(ctx, message, shown, 1025, 1);
    Fail("chapters: message " + std::to_string(message) + (shown[0] ? ": " + Printable(U8(shown)) : std::string()));
  }
}

void Run(const std::string& printer, const std::string& action, const std::string& arg, const std::string& tray,
         int kind, int print) {
  HANDLE h = nullptr;
  DriverContext* ctx = OpenModelContext(VxUtf8ToWide(printer), &h, "chapters: no model for " + printer);
  ContextCloser closer{ctx, h};
  // Must come before the actions: the add, delete, clear and list calls below work on the table
  // through this context.
  ChapterLoadWorkItems(ctx);
  if (action == "add") {
    if (arg.empty() || tray.empty()) Fail("chapters: add needs PAGES and TRAY");
    Add(ctx, arg, tray, kind, print);
  } else if (action == "delete") {
    const auto n = static_cast<int32_t>(ParseNumberOrFail(arg, 1, 65535, "chapters: entry"));
    // Entries are numbered from 1 for the user and from 0 in the table, so "delete 1" removes
    // index 0. A nonzero return means there is no such entry.
    if (ChapterDeleteEntry(ctx, n - 1)) Fail("chapters: no entry " + arg);
  } else if (action == "clear") {
    ChapterClearAll(ctx);
  } else if (action != "list") {
    // Any word that is not a known action arrives here as a page list, and ARG then holds the
    // tray.
    AddPageList(ctx, action, arg, kind, print);
  }
  // Listing writes nothing. The other actions store the work area, and a change refused above has
  // already left by Fail.
  if (action != "list" && !StoreSaveArea(h, ctx, kAreaWork, kStoreSaveOwnName))
    Fail("chapters: the settings ini could not be written");
  List(ctx);
}

void Register(CLI::App& app) {
  static std::string printer, action = "list", arg, tray;
  // -1 marks an option that was not given; the range checks allow 0 to 255, so a user's value
  // cannot be mistaken for it.
  static int kind = -1, print = -1;
  auto* c = app.add_subcommand("chapters", "List, add, delete or clear the printer's chapter entries");
  c->add_option("PRINTER", printer, "Printer name")->required();
  c->add_option("ACTION", action, "list (default), add PAGES TRAY, delete N, clear, or a page list such as \"1,3-5\"");
  // The option pointers are static so that the callback, which captures nothing, can ask which
  // arguments were really given.
  static const CLI::Option* argOption =
      c->add_option("ARG", arg, "add: a page (chapter) or FIRST-LAST (range); delete: the entry number; a page list: the tray");
  static const CLI::Option* trayOption = c->add_option("TRAY", tray, "add: the tray, a number or a tray option name");
  c->add_option("--kind", kind, "add: the entry's kind (0 chapter from a tray, 3 range, others no tray)")
      ->check(CLI::Range(0, 255));
  c->add_option("--print", print, "add: the inserted sheet's print mode (1 or 2)")->check(CLI::Range(0, 255));
  c->callback([] {
    // Allowed extras by action: add takes PAGES and TRAY, list and clear take none, delete takes
    // its number and a page list its tray.
    RefuseExtraArguments(GivenArguments({argOption, trayOption}),
                         action == "add" ? 2 : action == "list" || action == "clear" ? 0 : 1);
    Run(printer, action, arg, tray, kind, print);
  });
}

// A chapter table of at most four entries on at most two trays: two entries
// added, a range that overlaps one refused, a third tray refused.
void Demo() {
  const std::string printer = VxWideToUtf8(kDemoPrinter);
  {
    // This context has its own block so that it is closed before the first Run, which opens the
    // printer anew and so works with the limits just written.
    HANDLE h = nullptr;
    DriverContext* ctx = OpenModelContext(kDemoPrinter, &h, "chapters: no model for the demo printer");
    ContextCloser closer{ctx, h};
    const WCHAR* ini = IniGetSettingsPath(ctx);
    if (!ini || !IniWriteString(kDemoPrinter, u"ChapterMax", u"4", ini) ||
        !IniWriteString(kDemoPrinter, u"ChapterTrayMax", u"2", ini))
      Fail("chapters: the settings ini could not be written");
    std::printf("settings ini %s [%s] ChapterMax=4, ChapterTrayMax=2\n", U8(ini).c_str(), printer.c_str());
  }
  // Starts from an empty table; entries left by an earlier run would use up the four places and
  // change which adds are refused.
  Run(printer, "clear", "", "", -1, -1);
  Run(printer, "add", "3", "2", -1, 1);
  Run(printer, "add", "7-9", "3", -1, 1);
  // Page 8 lies within the stored range 7-9. Page 12 is free, but trays 2 and 3 are in use and the
  // limit is two, so tray 5 would be a third.
  const char* const refused[2][2] = {{"8", "2"}, {"12", "5"}};
  for (const auto& add : refused) {
    try {
      // Each Run opens and closes its own context, so what a refused add left in the work items
      // does not reach the next one. Catching the error lets the demo go on.
      Run(printer, "add", add[0], add[1], -1, 1);
    } catch (const CommandError& e) {
      std::printf("%s\n", e.message.c_str());
    }
  }
  // Page lists as the chapter dialog's Add takes them: one merged, one refused.
  for (const char* list : {"10,2", "4-5,x"}) {
    try {
      // The list stands in the action's place and "2" in that of ARG, so it is the tray. In
      // "4-5,x" the x is not a page number, which makes this the refused list.
      Run(printer, list, "2", "", -1, 1);
    } catch (const CommandError& e) {
      std::printf("%s\n", e.message.c_str());
    }
  }
}

CommandRegistrar reg(97, Register);
DemoRegistrar demo(94, "chapters and their trays", Demo);

}  // namespace
}  // namespace voxt
