// `voxt ini-upkeep PRINTER [keys|lists|repair|tavdb|programs] [--mode N]
// [--text T] [--sync]`: the set-up's upkeep of the settings inis from the
// model-list ini, each step with what it wrote (or started).
#include <cstdio>
#include <string>
#include <vector>

#include "command.h"
#include "core/model/sys-services.h"
#include "core/settings/ini.h"
#include "core/settings/paths.h"
#include "ini-lines.h"
#include "interface-steps.h"
#include "platform/base.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "tables/driver-constants.h"
#include "tool-util.h"
#include "ui/host/ui-paths.h"
#include "ui/setup/ini-upkeep.h"

namespace voxt {
namespace {

// For output only; paths and section names passed to the ini functions stay in their wide form.
std::string Utf8(const std::u16string& s) { return Printable(VxWideToUtf8(s)); }

// Prints the lines of a section that are new since `before`.
void PrintNew(const char* title, const std::u16string& section, const std::u16string& ini,
              const std::vector<std::u16string>& before) {
  std::printf("%s [%s] of %s:\n", title, Utf8(section).c_str(), Utf8(ini).c_str());
  int count = 0;
  for (const std::u16string& line : IniSectionLines(section, ini)) {
    bool old = false;
    // Whole lines are compared. A line written again with the same text therefore does not show,
    // and a line that was removed is not reported either.
    for (const std::u16string& b : before) old = old || b == line;
    if (old) continue;
    std::printf("  %s\n", Utf8(line).c_str());
    ++count;
  }
  if (!count) std::printf("  (nothing new)\n");
}

std::u16string Text(const std::u16string& section, const char16_t* key, const std::u16string& ini,
                    const char16_t* missing = u"(none)") {
  // Holds 260 characters and the terminator, the same size as the path buffers in the steps below.
  WCHAR v[261] = {};
  IniReadString(section.c_str(), key, missing, v, 261, ini.c_str());
  return v;
}

void Keys(DriverContext* ctx, uint32_t mode, const std::string& text) {
  const std::u16string ini = IniGetSettingsPath(ctx), section = SysGetPrinterName(ctx);
  // Taken before the keys are written, since PrintNew can tell new lines only by comparing with
  // the earlier state.
  const std::vector<std::u16string> before = IniSectionLines(section, ini);
  const std::u16string value = VxUtf8ToWide(text);
  const int ok = SetupCopySettingsIniKeys(ctx, mode, value.c_str());
  // The outcome is printed before Fail is reached, so the possible reasons are on the output in
  // either case.
  std::printf("printer keys, mode %u: %s\n", mode, ok ? "done" : "not done (no settings ini, printer or value)");
  if (!ok) Fail("ini-upkeep: the printer keys were not written");
  PrintNew("written", section, ini, before);
}

void Lists(DriverContext* ctx, HANDLE printer) {
  WCHAR source[261] = {}, target[261] = {};
  PathGetModelListIni(printer, source, 261);
  PathJoinSharedDir(target, 261, kDriverConstants.settingsIniName, ctx);
  // The section may be null when there is no language, and a string must not be built from a null
  // pointer; an empty name stands in for it.
  const std::u16string lang = IniGetLanguageSection(ctx) ? IniGetLanguageSection(ctx) : u"";
  int missing = 0;
  // The answer only chooses the wording below; SetupCopyModelIniDefaults is called whatever it
  // says. It must be asked before that call, which can change the target. A missing version is
  // tested first and so takes precedence over a differing one.
  const bool differs = SetupSharedIniVersionDiffers(target, source, &missing, ctx);
  std::printf("shared settings ini %s: %s\n", Utf8(target).c_str(),
              missing ? "no settings-file version: the lists are copied"
                      : (differs ? "another settings-file version: the lists are copied"
                                 : "this build's version: the lists stay as they are"));
  // Read between the version check and the copy, so that the lines printed afterwards are those
  // the copy added.
  const std::vector<std::u16string> before = IniSectionLines(lang, target);
  SetupCopyModelIniDefaults(printer, 0, 0, ctx);
  PrintNew("written", lang, target, before);
  // Read from the model-list ini, not from the shared one, and only after the copy has run, so it
  // shows the state the step leaves behind.
  std::printf("model-list ini %s: BatchInstallDone=%s\n", Utf8(source).c_str(),
              Utf8(Text(u"BatchInstallDone", u"BatchInstallDone", source)).c_str());
}

void Repair(DriverContext* ctx) {
  const std::u16string ini = IniGetSettingsPath(ctx);
  const std::u16string lang = IniGetLanguageSection(ctx) ? IniGetLanguageSection(ctx) : u"";
  // Reads both counts from the ini at each call, so the second line shows what the repair stored
  // and not remembered values.
  auto counts = [&](const char* when) {
    std::printf("%s: %s free sizes, %s stamps\n", when, Utf8(Text(lang, u"FreeSizeCount", ini)).c_str(),
                Utf8(Text(lang, u"StampCount", ini)).c_str());
  };
  counts("before");
  if (!SetupRepairUserLists(ctx)) Fail("ini-upkeep: no settings ini, model-list ini or language to repair with");
  counts("after");
}

void Tavdb(DriverContext* ctx, bool sync) {
  WCHAR path[261] = {};
  PathJoinSystemDir(path, 261, u"tavdb.ini");
  // With --sync the file is rewritten only where a value differs; without it, it is written
  // outright. A zero result is printed but does not fail the command, so the programs step can
  // still follow.
  const int ok = sync ? SetupSyncTavdbIni(ctx) : SetupWriteTavdbIni(ctx);
  std::printf("tavdb.ini %s: %s\n", Utf8(path).c_str(),
              ok ? (sync ? "checked" : "written") : "the model-list ini names no model alias for this driver");
  WCHAR alias[33] = {};
  // The [Models] section of the model-list ini maps the driver name to an alias, and that alias is
  // the section of tavdb.ini listed below. An empty alias means there is nothing to list.
  IniReadString(u"Models", SysGetDriverName(ctx), u"", alias, 33, IniGetModelListPath(ctx));
  if (alias[0])
    for (const std::u16string& line : IniSectionLines(alias, path)) std::printf("  [%s] %s\n", Utf8(alias).c_str(), Utf8(line).c_str());
}

void Programs(DriverContext* ctx) {
  // Emptied first so that the list read afterwards holds only the programs this step started.
  VxProcessClearLaunches();
  SetupRunExpandFilePrograms(ctx);
  const auto launches = VxProcessLaunches();
  std::printf("install programs started: %zu\n", launches.size());
  // A showWindow of 0 is SW_HIDE, shown as hidden.
  for (const VxLaunch& l : launches)
    std::printf("  %s (in %s%s)\n", Utf8(l.program).c_str(), Utf8(l.directory).c_str(),
                l.showWindow == 0 ? ", hidden" : "");
}

void Run(const std::string& printer, const std::string& step, uint32_t mode, const std::string& text, bool sync) {
  const InterfaceStepsScope steps;
  HANDLE h = nullptr;
  DriverContext* ctx = OpenModelContext(VxUtf8ToWide(printer), &h, "ini-upkeep: the printer's model could not be loaded");
  const ContextCloser closer{ctx, h};
  // No step name means all five, run in the fixed order below. --mode and --text then reach only
  // the keys step, and --sync only tavdb.
  const bool all = step.empty();
  if (all || step == "keys") Keys(ctx, mode, text);
  if (all || step == "lists") Lists(ctx, h);
  if (all || step == "repair") Repair(ctx);
  if (all || step == "tavdb") Tavdb(ctx, sync);
  if (all || step == "programs") Programs(ctx);
  // A misspelt name matches none of the tests above, so nothing has been written by the time it is
  // refused here.
  if (!all && step != "keys" && step != "lists" && step != "repair" && step != "tavdb" && step != "programs")
    Fail("ini-upkeep: unknown step " + Printable(step) + " (keys, lists, repair, tavdb, programs)");
}

void Register(CLI::App& app) {
  // Static because the parser fills them after Register has returned and the callback reads them
  // without a capture.
  static std::string printer, step, text;
  static uint32_t mode = kCopyKeysSetup;
  static bool sync = false;
  auto* c = app.add_subcommand("ini-upkeep", "The set-up's upkeep of the settings inis from the model-list ini");
  c->add_option("PRINTER", printer, "Printer name")->required();
  c->add_option("STEP", step, "keys, lists, repair, tavdb or programs (default: all, in that order)");
  // The range check lets only modes 0 to 2 reach SetupCopySettingsIniKeys; another number is
  // refused while the command line is parsed, before a printer is opened.
  c->add_option("--mode", mode, "keys: 0 set-up (default), 1 the default list's path (--text), 2 version change")
      ->check(CLI::Range(0, 2));
  c->add_option("--text", text, "keys --mode 1: the default settings list's path");
  c->add_flag("--sync", sync, "tavdb: rewrite only when a value differs");
  c->callback([] { Run(printer, step, mode, text, sync); });
}

CommandRegistrar reg(103, Register);

}  // namespace
}  // namespace voxt
