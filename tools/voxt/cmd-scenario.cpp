// `voxt scenario PRINTER [export FILE | delete FILE | reset-lists |
// apply-default-lists]`: a settings file saved with its scenario bundle (the
// current settings, every preset and user quality, ready to be installed as a
// default list) and deleted with it, and the upkeep of the per-user lists and
// of the default files from the driver's default list.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "command.h"
#include "core/settings/ini.h"
#include "core/settings/lists.h"
#include "core/settings/presets-default.h"
#include "core/settings/setfile.h"
#include "demo-printer.h"
#include "file-path.h"
#include "interface-steps.h"
#include "platform/base.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/paths.h"
#include "tool-util.h"
#include "ui/setup/scenario-export.h"
#include "ui/setup/ui-setfile.h"

namespace voxt {
namespace {

// Saves a settings file with its scenario bundle, deletes the two together, or runs one of two
// upkeep jobs on the printer's lists, and prints what came of it. Run opens one model context per
// command, picks the job by the action word and passes the context on. The option variables are
// filled by the parser and read by the callback, while the demo calls Run directly. A step that
// fails leaves through Fail, so the order of the steps decides what has already changed on disk by
// then.
std::string Utf8(const WCHAR* s) { return Printable(VxWideToUtf8(VxView(s))); }

// The list file's entries and the files of the bundle folder.
void PrintBundle(const ScenarioFileSet& set) {
  std::printf("list file %s\n", Utf8(set.listFile).c_str());
  WCHAR key[32] = u"DefaultQst", value[kScnPathChars];
  // The key for the next round is made at the end of the body, so the reads go DefaultQst,
  // OtherFiles1, OtherFiles2 and so on. The first key that is missing or empty ends the list, so
  // the numbers must run without a gap.
  for (int n = 1;; ++n) {
    value[0] = 0;
    IniReadString(kScnSection, key, u"", value, kScnPathChars, set.listFile);
    if (!value[0]) break;
    std::printf("  %s = %s\n", Utf8(key).c_str(), Utf8(value).c_str());
    VxFormatW(key, std::size(key), u"OtherFiles%d", n);
  }
  std::string host;
  std::error_code ec;
  // No host path or no such folder just ends the listing; with ec passed, is_directory reports an
  // error there and does not throw.
  if (!VxMapPath(set.bundleFolder, &host) || !std::filesystem::is_directory(host, ec)) return;
  std::printf("bundle folder %s:\n", Utf8(set.bundleFolder).c_str());
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(host, ec))
    names.push_back(Printable(entry.path().filename().string()));
  // The directory iterator promises no order, so the names are sorted to print alike on each run.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) std::printf("  %s\n", name.c_str());
}

// The file dialog's save: the bundle, then the settings file and its text.
void Export(DriverContext* ctx, HANDLE h, const std::u16string& path) {
  std::string host;
  VxMapPath(path, &host);
  std::error_code ec;
  // A folder that is already there is no error, and ec keeps a failure from throwing here.
  std::filesystem::create_directories(std::filesystem::path(host).parent_path(), ec);
  ScenarioFileSet set{};
  // Both saves are tried before either result is reported, so a bundle can be on disk even when
  // the settings file fails.
  const int bundle = ScnExportBundle(path.c_str(), ctx, &set);
  const int saved = SetFileExport(h, path.c_str(), 0, ctx);
  if (saved == 1) UiSetFileSaveSettingsText(h, path.c_str(), 0, ctx);
  if (bundle)
    PrintBundle(set);
  else
    std::printf("bundle: not written, nothing of it is left (the settings ini lacks a free-size or stamp\n"
                "section, or a preset or quality file its settings)\n");
  // Checked last, so that the bundle's outcome is printed first. A bundle that was not written
  // does not fail the command by itself.
  if (saved != 1) Fail("scenario: the settings file was not written");
  std::printf("settings file %s: saved\n", Utf8(path.c_str()).c_str());
}

// The file dialog's delete: the settings file, then its bundle.
void Delete(DriverContext* ctx, const std::u16string& path) {
  WCHAR list[kScnPathChars] = {}, main[kScnPathChars] = {};
  // Read before anything is deleted, because the list file holds the only path to the bundle
  // folder used below. When no list path can be made, main stays empty.
  if (ScnMakeListPath(path.c_str(), list)) IniReadString(kScnSection, u"DefaultQst", u"", main, kScnPathChars, list);
  // Stops here with the bundle untouched when the settings file itself cannot be deleted.
  if (!DeleteFileW(path.c_str())) Fail("scenario: " + Utf8(path.c_str()) + " could not be deleted");
  ScnDeleteExport(path.c_str(), ctx);
  std::printf("deleted %s\n", Utf8(path.c_str()).c_str());
  if (!main[0]) {
    std::printf("no list file: nothing else deleted\n");
    return;
  }
  std::u16string folder = main;
  // Cuts the file name off: C:\a\b\main.qst gives C:\a\b. Without a backslash rfind returns npos
  // and the text stays whole.
  folder = folder.substr(0, folder.rfind(u'\\'));
  std::printf("bundle folder %s: %s\n", Utf8(folder.c_str()).c_str(),
              GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES ? "deleted" : "kept (not a bundle of ours)");
}

void Run(const std::string& printer, const std::string& action, const std::string& file) {
  const InterfaceStepsScope steps;
  HANDLE h = nullptr;
  DriverContext* ctx = OpenModelContext(VxUtf8ToWide(printer), &h, "scenario: no model for " + printer);
  // Set up before any action runs, so the early return below and an exit through Fail pass through
  // it too.
  const ContextCloser closer{ctx, h};
  if (action == "export" || action == "delete") {
    if (file.empty()) Fail("scenario: " + action + " needs FILE");
    const std::u16string path = DriverPathOrFail("scenario", file);
    if (action == "export")
      Export(ctx, h, path);
    else
      Delete(ctx, path);
  } else if (action == "reset-lists") {
    SetupResetUserLists(ctx);
    // The counts are taken after the reset, so they show what the lists hold now.
    std::printf("rewritten: %d preset(s), %d user quality(ies), %d stamp(s), %d free size(s)\n",
                PresetReadCount(ctx), QualityReadCount(ctx), StampReadCount(ctx), FreeSizeGetCount(ctx));
  } else if (action == "apply-default-lists") {
    WCHAR list[kScnPathChars] = {};
    // An empty DefaultQst is a normal end with a message, not a failure.
    if (!PresetGetDefaultQstPath(list, ctx)) {
      std::printf("no default list (DefaultQst is empty): nothing to apply\n");
      return;
    }
    if (!SetupApplyDefaultListSections(ctx)) Fail("scenario: out of memory");
    std::printf("default list %s: its per-file sections applied\n", Utf8(list).c_str());
  } else {
    Fail("scenario: unknown action " + action + " (export, delete, reset-lists, apply-default-lists)");
  }
}

void Register(CLI::App& app) {
  // Static, because the callback runs after Register has returned and captures nothing.
  static std::string printer, action, file;
  auto* c = app.add_subcommand("scenario", "Settings files saved with their scenario bundle, and the list upkeep");
  c->add_option("PRINTER", printer, "Printer name")->required();
  c->add_option("ACTION", action, "export FILE, delete FILE, reset-lists or apply-default-lists")->required();
  static const CLI::Option* fileOption =
      c->add_option("FILE", file, "export, delete: the settings file, a Windows path like C:\\_voxt\\mine.qst");
  c->callback([] {
    RefuseExtraArguments(GivenArguments({fileOption}), action == "export" || action == "delete" ? 1 : 0);
    Run(printer, action, file);
  });
}

// The lists written again (all ten free sizes), then a settings file saved
// with its bundle and deleted with it.
void Demo() {
  const std::string printer = VxWideToUtf8(kDemoPrinter);
  Run(printer, "reset-lists", "");
  Run(printer, "export", "C:\\_voxt\\scenario-demo.qst");
  // Needs the file the export just wrote: without it DeleteFileW fails and the demo ends in Fail.
  Run(printer, "delete", "C:\\_voxt\\scenario-demo.qst");
}

CommandRegistrar reg(104, Register);
DemoRegistrar demo(104, "settings files with their scenario bundle", Demo);

}  // namespace
}  // namespace voxt
