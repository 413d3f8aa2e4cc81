// `voxt device-info PRINTER [--fail CODE] [--call NAME]`: the property sheets'
// device query: what the sheet decides at open (stored answers or a request),
// the exchange with the bidirectional library, the last error it leaves and
// what was stored. `voxt installable-options PRINTER [set OPTION VALUE ...]`: the
// installable options dialog without a window: the units with their state,
// switching them as clicks do (with the repair of required units), the
// model's other units and machine type, and the trays the device items describe.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "command.h"
#include "core/model/devmode-private.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/model-query.h"
#include "core/settings/bidi-link.h"
#include "core/settings/bidi-state.h"
#include "core/settings/paths.h"
#include "core/settings/store.h"
#include "platform/base.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "tables/device-maps.h"
#include "tables/item-ids.h"
#include "tool-util.h"
#include "ui/pages/option-dialog.h"
#include "ui/setup/device-info.h"

namespace voxt {
namespace {

std::u16string DescriptionIni() {
  WCHAR dir[261] = {};
  const UINT n = GetSystemDirectoryW(dir, 261);
  // GetSystemDirectoryW returns 0 on failure and the needed size when the buffer is too small. On
  // success the count leaves out the terminator, so the string built from dir and n is exactly the
  // path.
  if (n == 0 || n >= 261) Fail("no system folder");
  return std::u16string(dir, n) + u"\\qd4man64.ini";
}

// The buffer starts zeroed, so an item that yields no text is read as an empty string rather than
// as stack contents.
std::string Text(DriverContext* ctx, uint32_t item) {
  WCHAR text[64] = {};
  ItemReadText(ctx, ItemFindById(ctx, item), text, 64);
  return Printable(U8(text, "(none)"));
}

// The return type matches the %llu used by the callers, whatever 64-bit type ItemGetValue has.
unsigned long long Value(DriverContext* ctx, uint32_t item) { return ItemGetValue(ctx, item); }

// A printer the stand-in library does not describe yet gets a small one: the
// driver's own model with two trays and its versions.
void EnsureDescription(DriverContext* ctx, const std::u16string& ini) {
  // A missing Model key reads as the empty default, so an empty result means "not described yet".
  // A section that has a Model is left untouched.
  WCHAR model[64] = {};
  GetPrivateProfileStringW(ctx->work->printerName, u"Model", u"", model, 64, ini.c_str());
  if (model[0]) return;
  const WCHAR* alias = IniGetModelAlias(ctx);
  // Each '|' becomes a NUL below, because the section call wants NUL-separated Key=Value entries.
  // The doubled '|' at the end gives one NUL for the last entry and one for the list. A null alias
  // leaves the Model value empty, which counts as not described on the next run.
  const std::u16string lines = u"Model=" + std::u16string(alias ? alias : u"") +
                               u"|Trays=3,4|TrayPaper=9,1|TrayMedia=1,1|TrayStatus=4,0|Options=1|Memory=262144|"
                               u"SystemVersion=1.00|EmulationVersion=E 1.0|MemoryType=1||";
  std::u16string entries = lines;
  for (auto& c : entries)
    if (c == u'|') c = 0;
  // This call replaces the whole section, other keys included, which is why DeviceInfo writes its
  // Fail and Error keys only afterwards.
  if (!WritePrivateProfileSectionW(ctx->work->printerName, entries.c_str(), ini.c_str()))
    Fail("cannot describe the stand-in printer: " + ErrorText(GetLastError()));
  std::printf("the stand-in printer had no description; described it as model %s\n", U8(alias, "?").c_str());
}

// Reads the context's items, not the query's return value. DeviceInfo calls it after success and
// after failure alike, so a failed query shows what the items hold at that point.
void ShowStored(DriverContext* ctx) {
  std::printf("stored: memory %llu MB, memory type %llu, system version %s, emulation version %s, other %s\n",
              Value(ctx, kItemQdmPrinterMemory), Value(ctx, kItemQdmMemoryType),
              Text(ctx, kItemQdmSystemVersion).c_str(), Text(ctx, kItemQdmEmulationVersion).c_str(),
              Text(ctx, kItemQdmOther).c_str());
  std::printf("default trays: cover %llu, mark %llu, reverse cover %llu, chapter %llu\n",
              Value(ctx, kItemQdmCoverDefTray), Value(ctx, kItemQdmMPDefTray),
              Value(ctx, kItemQdmReverseCoverDefTray), Value(ctx, kItemQdmChapterDefTray1));
  std::printf("printer data BidiFlag bit 0: %d, BidiExFlag bit 0: %d\n", BidiIsFlagOn(ctx->printer, ctx),
              UiBidiIsExFlagOn(ctx->printer, ctx));
}

// A failCode below zero means no forced failure. Otherwise the failure is planted in the ini, the
// query runs against it, and the two keys are taken out again before the result is printed.
void DeviceInfo(DriverContext* ctx, const std::string& call, int failCode) {
  const std::u16string ini = DescriptionIni();
  EnsureDescription(ctx, ini);
  const WCHAR* section = ctx->work->printerName;
  if (failCode >= 0) {
    const std::u16string error = VxUtf8ToWide(std::to_string(failCode));
    WritePrivateProfileStringW(section, u"Fail", VxUtf8ToWide(call).c_str(), ini.c_str());
    WritePrivateProfileStringW(section, u"Error", error.c_str(), ini.c_str());
    std::printf("the stand-in library fails %s with last error %d\n", call.c_str(), failCode);
  }
  std::printf("support key bIsBIDISupportForVOXT: %d, model check: %d\n", BidiIsSupported(ctx),
              BidiIsModelCheckOn(ctx));
  std::printf("asked: %s (request mask 0x%X)\n", "options, trays, memory, versions", kBidiMaskFull);
  // Clears any earlier error, so that a value read after a failed query does not come from the ini
  // calls above. Zero then means the failure set no error of its own.
  SetLastError(0);
  const int ok = UiBidiQueryAndStore(0, 0, ctx);
  // The error is kept before the ini writes and prints below, since these can change the thread's
  // last error.
  const DWORD error = ok ? 0 : GetLastError();
  if (failCode >= 0) {
    // A null value deletes the key, so the forced failure does not carry over into the next query
    // of this printer.
    WritePrivateProfileStringW(section, u"Fail", nullptr, ini.c_str());
    WritePrivateProfileStringW(section, u"Error", nullptr, ini.c_str());
  }
  if (ok) {
    // Runs only after a successful query; a failed one goes to the other branch and persists
    // nothing here.
    BidiPersistQueryResult(ctx);
    std::printf("answer: stored%s\n",
                failCode == static_cast<int>(kBidiErrorAlreadySet) ? " (\"already set\", 102, counts as success)" : "");
  } else {
    std::printf("answer: nothing stored, last error %lu (%s)\n", static_cast<unsigned long>(error),
                error ? ErrorText(error).c_str() : "none: the library or the model was refused");
  }
  ShowStored(ctx);
}

// ---- options

std::string ItemName(DriverContext* ctx, uint32_t item) {
  const ItemRecord* r = ItemFindById(ctx, item);
  return r && r->info && r->info->name ? U8(r->info->name) : std::to_string(item);
}

bool InDialogTable(uint32_t item) {
  // The table ends at a row whose option is 0; the other loops over OptionTable stop the same way.
  for (const InstallableOptionRow* r = OptionTable(); r->option; ++r)
    if (r->item == item) return true;
  return false;
}

// The model's units the dialog has no row for (duplex unit, bypass tray, hard
// disk, punch unit ...): recorded at install from the model and by the
// printer's answers, shown with their state but not switched here.
void ShowOtherUnits(DriverContext* ctx) {
  std::vector<uint32_t> shown;
  // Rows of the map may share an item, so printed items are remembered and skipped. An item also
  // has to exist in the model and have no row in the dialog's table.
  for (const DeviceMapRow* r = BidiGetOptionItemMap(); r->value != 0; ++r) {
    const uint32_t item = r->value;
    if (InDialogTable(item) || std::find(shown.begin(), shown.end(), item) != shown.end() ||
        !ModelFindNode(static_cast<uint16_t>(item), ctx))
      continue;
    // The heading waits for the first unit that qualifies, so a model without such units prints no
    // empty section.
    if (shown.empty()) std::printf("units of the model the dialog does not switch (device item, state):\n");
    shown.push_back(item);
    std::printf("         %-36s %s\n", ItemName(ctx, item).c_str(), ItemGetValue(ctx, item) ? "mounted" : "-");
  }
  if (ModelFindNode(kItemQdmMachineTypeColor, ctx))
    std::printf("machine: %s (%s)\n", ItemGetValue(ctx, kItemQdmMachineTypeColor) ? "colour" : "monochrome",
                ItemName(ctx, kItemQdmMachineTypeColor).c_str());
}

void ShowOptions(DriverContext* ctx) {
  std::printf("units (option, device item, state):\n");
  for (const InstallableOptionRow* r = OptionTable(); r->option; ++r)
    std::printf("  %5u  %-36s %s\n", r->option, ItemName(ctx, r->item).c_str(),
                OptionRowIsOn(ctx, r) ? "mounted" : "-");
  ShowOtherUnits(ctx);
  std::printf("trays (option: paper, media, orientation, lock):\n");
  std::vector<uint32_t> shown;
  // Tries each 16-bit option number from 1; the increment after 65535 wraps to 0 and ends the
  // loop.
  for (uint16_t option = 1; option != 0; ++option) {
    const TrayInfoRow* t = TrayFindInfo(option);
    // A row with option 0 stands for no match and is tested first, so no tray items are worked out
    // from it.
    if (!t->option || !ItemGetValue(ctx, TrayItem(kItemQdmTrayField0, t))) continue;
    bool seen = false;
    // Different option numbers can lead to the same tray. The row's index identifies the tray, so
    // each is listed once.
    for (uint32_t i : shown) seen = seen || i == t->index;
    if (seen) continue;
    shown.push_back(t->index);
    std::printf("  %5u  paper %llu, media %llu, %s%s\n", t->option, Value(ctx, TrayItem(kItemQdmTray1Paper, t)),
                Value(ctx, TrayItem(kItemQdmTray1Media, t)),
                Value(ctx, TrayItem(kItemQdmTrayOrient0, t)) ? "landscape" : "portrait",
                Value(ctx, TrayItem(kItemQdmTrayLock0, t)) ? ", locked" : "");
  }
  if (shown.empty()) std::printf("  (none installed)\n");
}

void SetOption(DriverContext* ctx, const std::string& option, const std::string& value) {
  char* end = nullptr;
  const unsigned long id = std::strtoul(option.c_str(), &end, 10);
  // The whole word must be a decimal number: "12x" leaves end on the x and is refused. The range
  // test comes before the cast, as 65537 would otherwise turn into option 1.
  const InstallableOptionRow* row = end && !*end && id <= 0xFFFF ? OptionFindRow(static_cast<uint16_t>(id), 0) : nullptr;
  if (!row) Fail("not a unit of the installable options: " + Printable(option));
  if (value != "0" && value != "1") Fail("a unit is set to 1 (mounted) or 0 (not mounted), not " + Printable(value));
  // OptionSwitchRow is given no target state, so a unit that already is as asked must be left
  // alone here.
  if (OptionRowIsOn(ctx, row) == (value == "1")) {
    std::printf("set %s %s: already so\n", option.c_str(), value.c_str());
    return;
  }
  // Switching one unit can change others through the repair. The states are taken in table order
  // beforehand, so that index i in the second loop refers to the same row.
  std::vector<uint64_t> before;
  for (const InstallableOptionRow* r = OptionTable(); r->option; ++r) before.push_back(OptionRowIsOn(ctx, r));
  const int bits = OptionSwitchRow(ctx, row);
  std::printf("set %s %s:", option.c_str(), value.c_str());
  size_t i = 0;
  for (const InstallableOptionRow* r = OptionTable(); r->option; ++r, ++i)
    if (before[i] != static_cast<uint64_t>(OptionRowIsOn(ctx, r)))
      std::printf(" %u %s", r->option, OptionRowIsOn(ctx, r) ? "on" : "off");
  // The sign is tested first because a negative result has high bits set and could be mistaken for
  // the rebuild flag.
  std::printf("%s\n", bits > 0 && (bits & kOptionRepairRebuildTrays) ? " (trays rebuilt)" : "");
  // Compares the final state with the request, as the repair may have put the unit back.
  if (OptionRowIsOn(ctx, row) != (value == "1"))
    std::printf("  %s cannot stay as asked: the units it excludes or requires decide\n", option.c_str());
}

void Register(CLI::App& app) {
  // These are static because the options bind to them by reference and the callbacks, which
  // capture nothing, run after Register has returned.
  static std::string printer, call = "StartQuery";
  static int failCode = -1;
  auto* d = app.add_subcommand("device-info", "Ask the printer for its device information as the sheets do");
  d->add_option("PRINTER", printer, "Printer name")->required();
  d->add_option("--fail", failCode, "Have the stand-in library fail with this last error");
  d->add_option("--call", call, "The library call that fails")
      ->check(CLI::IsMember({"Open", "ModelName", "StartQuery", "OpenSub", "GetInfo", "GetInfoEx"}));
  d->callback([] {
    HANDLE h = nullptr;
    DriverContext* ctx = OpenContext(VxUtf8ToWide(printer), &h);
    const ContextCloser closer{ctx, h};
    DeviceInfo(ctx, call, failCode);
  });

  static std::string optPrinter;
  static std::vector<std::string> words;
  auto* o = app.add_subcommand("installable-options", "The installable options dialog without a window");
  o->add_option("PRINTER", optPrinter, "Printer name")->required();
  o->add_option("ACTION", words, "set OPTION VALUE [OPTION VALUE ...]");
  o->callback([] {
    HANDLE h = nullptr;
    DriverContext* ctx = OpenContext(VxUtf8ToWide(optPrinter), &h);
    const ContextCloser closer{ctx, h};
    if (!words.empty()) {
      // "set" plus whole pairs gives an odd count of at least 3: "set 3 1 5 0" has 5 words and
      // passes, "set 3 1 5" has 4 and is refused.
      if (words[0] != "set" || words.size() < 3 || words.size() % 2 == 0) Fail("use: installable-options PRINTER set OPTION VALUE ...");
      // All pairs are applied to one context and saved once below. A refused pair ends the command
      // before StoreSaveArea is reached.
      for (size_t i = 1; i + 1 < words.size(); i += 2) SetOption(ctx, words[i], words[i + 1]);
      if (!StoreSaveArea(h, ctx, 2, 1)) Fail("the units could not be saved: " + ErrorText(GetLastError()));
      std::printf("saved as the printer's device settings\n");
    }
    ShowOptions(ctx);
  });
}

CommandRegistrar reg(89, Register);

}  // namespace
}  // namespace voxt
