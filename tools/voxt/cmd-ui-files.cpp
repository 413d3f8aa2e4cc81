// `voxt ui-setfile PRINTER import|export FILE` and `voxt ui-presets PRINTER
// [list|apply N|save N NAME|delete N]`: settings files and presets as the
// property sheets handle them, with the message boxes they show.
#include <cstdio>
#include <filesystem>
#include <string>

#include "command.h"
#include "core/model/change-flags.h"
#include "core/model/item-option.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/settings/ini.h"
#include "core/settings/lists.h"
#include "core/settings/paths.h"
#include "core/settings/setfile.h"
#include "file-path.h"
#include "interface-steps.h"
#include "platform/base.h"
#include "platform/paths.h"
#include "platform/sheet-test.h"
#include "tables/item-ids.h"
#include "tool-texts.h"
#include "tool-util.h"
#include "ui/pages/preset-list.h"
#include "ui/setup/ui-setfile.h"

namespace voxt {
namespace {

// Works on a model context opened for the named printer and closed through ContextCloser when the
// run ends. A SettingsSnapshot taken before an import or an apply lets the changed items be listed
// afterwards, and the message log's earlier length separates new boxes from old ones. Storing the
// printer default comes last, so a run that ends in Fail never gets that far. The preset list is
// read from the settings ini file, in a section named after the printer, where entry type 0 holds
// the file path and type 1 the text listed for it.
constexpr uint64_t kPresetOptionFirst = 119;

// A path that does not map to the host is skipped, and an error from making the folders is dropped
// in ec. The write that follows is what shows whether the folder was usable.
void MakeParentFolder(const WCHAR* path) {
  std::string host;
  std::error_code ec;
  if (VxMapPath(VxView(path), &host)) std::filesystem::create_directories(std::filesystem::path(host).parent_path(), ec);
}

void RunSetFile(const std::string& printer, const std::string& action, const std::string& file) {
  if (action != "import" && action != "export") Fail("ui-setfile: unknown action " + action + " (import, export)");
  const std::u16string path = DriverPathOrFail("ui-setfile", file);
  const InterfaceStepsScope steps;
  HANDLE h = nullptr;
  DriverContext* ctx = OpenModelContext(VxUtf8ToWide(printer), &h, "ui-setfile: the printer's model could not be loaded");
  const ContextCloser closer{ctx, h};
  // The log may already hold boxes, so its present length marks where those of this import begin.
  const size_t seen = VxMsgBoxLog().size();
  if (action == "export") {
    MakeParentFolder(path.c_str());
    const int ok = SetFileExport(h, path.c_str(), 0, ctx);
    std::printf("export %s: %s\n", file.c_str(), ok ? "written" : "not written");
    if (!ok) Fail("ui-setfile: the settings file was not written");
    // The settings text is a second output. Its failure is only printed, because the export itself
    // has succeeded by then.
    const int text = UiSetFileSaveSettingsText(h, nullptr, 0, ctx);
    std::printf("settings text QD00C172.txt: %s\n", text ? "written" : "not written");
    return;
  }
  // Has to be taken before the import changes the context, or there would be nothing to compare
  // with.
  const SettingsSnapshot before(ctx);
  const int ok = UiSetFileImport(h, path.c_str(), 0, ctx);
  const uint32_t status = CtxGetLastFileStatus(ctx);
  // The boxes the sheet showed, then, for a refused file, one line saying why.
  PrintMessages(seen);
  // Two signs of refusal are checked: a status other than done gives a reason to print, while a
  // zero result with status done is refused without one.
  if (status != kSetFileStatusDone)
    Fail("ui-setfile: " + Printable(file) + " refused: " + SetFileStatusText(status) + "; nothing was taken");
  if (!ok) Fail("ui-setfile: " + Printable(file) + " refused; nothing was taken");
  std::printf("import %s: %s\n", Printable(file).c_str(), SetFileStatusText(status));
  const int changed = PrintChangedItems(ctx, before);
  std::printf("%d setting%s changed\n", changed, changed == 1 ? "" : "s");
  // Reached only after both refusal checks, so a refused file leaves the printer default alone.
  SaveAsPrinterDefaultOrFail(ctx, h, "ui-setfile");
}

// Reads one stored field of entry n. The buffer starts zeroed, so a key that cannot be formatted
// gives an empty string instead of stray characters.
std::string EntryText(DriverContext* ctx, int32_t n, uint32_t type) {
  WCHAR key[48], text[kPresetTextChars] = {};
  if (PresetFormatKey(key, 48, n, type))
    IniReadString(SysGetPrinterName(ctx), key, u"", text, kPresetTextChars, IniGetSettingsPath(ctx));
  return Printable(U8(text));
}

void ListPresets(DriverContext* ctx) {
  const int32_t count = PresetReadCount(ctx);
  std::printf("%d of at most %d presets\n", count, kPresetMax);
  // Stops at kPresetMax even if the count read is larger.
  for (int32_t n = 0; n < count && n < kPresetMax; ++n) {
    const std::string path = EntryText(ctx, n, 0);
    std::printf("%3d  %s  %s%s\n", n, EntryText(ctx, n, 1).c_str(), path.empty() ? "-" : path.c_str(),
                PresetIsWritable(ctx, n) ? "" : "  (read-only)");
  }
}

// Reads the text from the context, not from the ini file, so it shows what a write to the item
// really kept.
std::string CurrentText(DriverContext* ctx, uint32_t item) {
  WCHAR text[kPresetCommentBytes] = {};
  ItemReadText(ctx, ItemFindById(ctx, item), text, kPresetCommentBytes);
  return Printable(U8(text));
}

// Entries count from 0, so n equal to the count is already past the end. Negative numbers are kept
// out by the range that RunPresets parses with.
void ApplyPreset(DriverContext* ctx, HANDLE h, int32_t n) {
  if (n >= PresetReadCount(ctx)) Fail("ui-presets: no preset " + std::to_string(n));
  const SettingsSnapshot before(ctx);
  const size_t seen = VxMsgBoxLog().size();
  // Noted before the apply because the apply can clear the entry's path. A path that was there
  // before and is gone afterwards means the file could not be read.
  const bool hadFile = !EntryText(ctx, n, 0).empty();
  PresetApplyByIndex(ctx, n);
  // Option ids run in step with the list: preset 0 is option 119 and preset 3 is option 122.
  ItemSetOptionId(ctx, kItemQdmPresetNo, kPresetOptionFirst + static_cast<uint64_t>(n));
  PrintMessages(seen);
  std::printf("preset %d: \"%s\"  %s\n", n, CurrentText(ctx, kItemWdmPresetName).c_str(),
              CurrentText(ctx, kItemWdmPresetComment).c_str());
  const int changed = PrintChangedItems(ctx, before);
  std::printf("%d setting%s changed\n", changed, changed == 1 ? "" : "s");
  // Comes before the save below, so the printer default is not overwritten after a failed read.
  if (hadFile && EntryText(ctx, n, 0).empty())
    Fail("ui-presets: preset " + std::to_string(n) + "'s file could not be read; the entry lost its file and " +
         "nothing was stored");
  SaveAsPrinterDefaultOrFail(ctx, h, "ui-presets");
}

// Saves the settings as preset n: a new entry at the end of the list, or an
// existing one other than the first and not read-only.
void SavePreset(DriverContext* ctx, int32_t n, const std::string& name) {
  const int32_t count = PresetReadCount(ctx);
  if (name.empty()) Fail("ui-presets: save needs a NAME");
  // The count is also the place of a new entry: with 4 presets, 0 to 3 exist, 4 appends and 5 is
  // refused, which keeps the list free of gaps.
  if (n > count) Fail("ui-presets: the next new preset is " + std::to_string(count));
  // The parsed range includes kPresetMax itself, so on a full list that number passes the check
  // above and has to be stopped here.
  if (n == count && count >= kPresetMax) Fail("ui-presets: the list is full (" + std::to_string(kPresetMax) + " presets)");
  // The n < count part lets an empty list still take its first entry as preset 0.
  if (n < count && n == 0) Fail("ui-presets: the first preset is fixed");
  if (n < count && !PresetIsWritable(ctx, n)) Fail("ui-presets: preset " + std::to_string(n) + " is read-only");
  const std::u16string wide = VxUtf8ToWide(name);
  // The save calls below take no name argument, so the name must be in the context before them.
  ItemWriteText(ctx, ItemFindById(ctx, kItemWdmPresetName), wide.c_str());
  if (CurrentText(ctx, kItemWdmPresetName) != Printable(name))
    std::printf("the name is cut to %u bytes: \"%s\"\n", kPresetNameBytes - 1, CurrentText(ctx, kItemWdmPresetName).c_str());
  // The folders of the files the save may write are made when missing.
  WCHAR path[kPresetTextChars] = {};
  // Having no free per-user name is fatal only for a new entry; an existing one carries on.
  if (PresetMakeUserFileName(ctx, path))
    MakeParentFolder(path);
  else if (n == count)
    Fail("ui-presets: every per-user preset file name is taken");
  WCHAR key[48];
  PresetFormatKey(key, 48, n, 0);
  // An existing entry also has a path of its own, whose folder may be missing. The buffer is
  // reused for it.
  if (n < count && IniReadString(SysGetPrinterName(ctx), key, u"", path, kPresetTextChars, IniGetSettingsPath(ctx)))
    MakeParentFolder(path);
  if (n == count) {
    // The result is the new entry's index, or negative on failure. Assigning it to n makes the
    // read-back below use the entry that was written.
    n = PresetSaveNew(ctx);
    if (n < 0) Fail("ui-presets: the preset file was not written; the list is as it was");
  } else {
    // The entry passed the writable check above, yet its file can still turn out read-only, so
    // that result has its own message.
    const int result = PresetSaveOwn(ctx, n);
    if (result == kPresetSaveReadOnly) Fail("ui-presets: preset " + std::to_string(n) + "'s own file is read-only");
    if (result != kPresetSaved)
      Fail("ui-presets: preset " + std::to_string(n) + " was not written; the list is as it was");
  }
  // The key is built again because n may have changed, and the path is read back so that the
  // message shows what the list now holds.
  PresetFormatKey(key, 48, n, 0);
  IniReadString(SysGetPrinterName(ctx), key, u"", path, kPresetTextChars, IniGetSettingsPath(ctx));
  std::printf("saved preset %d as %s\n", n, Printable(U8(path)).c_str());
}

// Deletes preset n (not the first): the later entries move up one place.
void DeletePreset(DriverContext* ctx, int32_t n) {
  const int32_t count = PresetReadCount(ctx);
  if (n == 0) Fail("ui-presets: the first preset is fixed");
  if (n >= count) Fail("ui-presets: no preset " + std::to_string(n));
  WCHAR a[48], b[48];
  // Neighbouring entries are swapped until preset n is last. With 5 presets, deleting 2 swaps 2
  // with 3, then 3 with 4. If n is already last, the loop does nothing.
  for (int32_t i = n; i + 1 < count; ++i)
    if (!PresetFormatKey(a, 48, i, 0) || !PresetFormatKey(b, 48, i + 1, 0) || !PresetSwapEntryKeys(ctx, a, b))
      Fail("ui-presets: the list could not be reordered");
  // Must follow the swaps: before them, the last place holds a preset that is to be kept.
  if (!PresetFormatKey(a, 48, count - 1, 0) || !PresetRemoveLastEntryKey(ctx, a))
    Fail("ui-presets: the last entry was not removed");
  std::printf("deleted preset %d (its file stays)\n", n);
}

// Apply returns with its own report, while save and delete go on to print the list as it stands
// after the change.
void RunPresets(const std::string& printer, const std::vector<std::string>& args) {
  const std::string action = args.empty() ? "list" : args[0];
  const InterfaceStepsScope steps;
  HANDLE h = nullptr;
  DriverContext* ctx = OpenModelContext(VxUtf8ToWide(printer), &h, "ui-presets: the printer's model could not be loaded");
  const ContextCloser closer{ctx, h};
  // Parses N only when an action asks for it, so list works without a number.
  auto index = [&](size_t at) {
    if (args.size() <= at) Fail("ui-presets: " + action + " needs N");
    return static_cast<int32_t>(ParseNumberOrFail(args[at], 0, kPresetMax, "preset"));
  };
  // Empty on purpose: it keeps list away from the unknown-action branch and lets it reach
  // ListPresets below.
  if (action == "list") {
  } else if (action == "apply") {
    ApplyPreset(ctx, h, index(1));
    return;
  } else if (action == "save") {
    SavePreset(ctx, index(1), args.size() > 2 ? args[2] : "");
  } else if (action == "delete") {
    DeletePreset(ctx, index(1));
  } else {
    Fail("ui-presets: unknown action " + action + " (list, apply N, save N NAME, delete N)");
  }
  ListPresets(ctx);
}

void Register(CLI::App& app) {
  // Static because the callbacks run after Register has returned. Both subcommands store their
  // printer name in the same string.
  static std::string printer, action, file;
  static std::vector<std::string> args;
  auto* s = app.add_subcommand("ui-setfile", "Import or export a settings file as the property sheets do");
  s->add_option("PRINTER", printer, "Printer name")->required();
  s->add_option("ACTION", action, "import or export")->required();
  s->add_option("FILE", file, "Windows path of the settings file, like C:\\_voxt\\mine.qst")->required();
  s->callback([] { RunSetFile(printer, action, file); });
  auto* p = app.add_subcommand("ui-presets", "The preset list as the property sheets keep it");
  p->add_option("PRINTER", printer, "Printer name")->required();
  p->add_option("ARGS", args, "list | apply N | save N NAME | delete N");
  p->callback([] {
    const std::string action = args.empty() ? "list" : args[0];
    // The limit counts the action word too: save takes three words, apply and delete two, the rest
    // one. A preset name with spaces therefore has to be quoted.
    RefuseExtraArguments(args, action == "save" ? 3 : action == "apply" || action == "delete" ? 2 : 1);
    RunPresets(printer, args);
  });
}

CommandRegistrar reg(87, Register);

}  // namespace
}  // namespace voxt
