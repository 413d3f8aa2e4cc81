// `voxt batch-install PRINTER [--ini FILE]`: the requests the control ini holds
// for a printer, applied as the set-up applies them and deleted, and the
// identity values the set-up marked handed on by the printer's next context; `voxt
// install-defaults PRINTER [--locale LCID]`: the language, paper and unit a new
// printer takes from the installer's answers or the user's locale.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "command.h"
#include "file-path.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/sys-services.h"
#include "core/settings/ini.h"
#include "core/settings/paths.h"
#include "ini-lines.h"
#include "interface-steps.h"
#include "platform/base.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/sysinfo.h"
#include "tables/item-ids.h"
#include "tool-util.h"
#include "ui/jobinfo/job-info.h"
#include "ui/setup/batch-install.h"
#include "ui/setup/install-defaults.h"

namespace voxt {
namespace {

// A line with the value of a secret key hidden.
std::string Shown(const std::u16string& line) {
  // A line without "=" gives npos, so substr takes the whole line as the key; the npos test below
  // then keeps such a line from counting as a secret.
  const size_t eq = line.find(u'=');
  const std::u16string key = line.substr(0, eq);
  for (const char16_t* secret : {u"SetUserCode", u"SetAuthenticationNetworkKey", u"SetAuthenticationUserName",
                                 u"UserCodeString", u"MRUUserCode"}) {
    // Hides the value but still shows whether there was one: "SetUserCode=1234" prints as
    // "SetUserCode=(hidden)", while "SetUserCode=" prints unchanged because eq + 1 equals the
    // line's size.
    if (eq != std::u16string::npos && VxWideCompareI(key, secret) == 0)
      return Printable(VxWideToUtf8(key)) + "=" + (eq + 1 < line.size() ? "(hidden)" : "");
  }
  return Printable(VxWideToUtf8(line));
}

// Each line goes through Shown, so print ini sections with this function rather than directly, or
// the values of the secret keys end up in the output.
void PrintLines(const std::vector<std::u16string>& lines) {
  for (const std::u16string& l : lines) std::printf("  %s\n", Shown(l).c_str());
  if (lines.empty()) std::printf("  (none)\n");
}

// Shows the printer's section, applies it to a freshly opened context, saves, and shows the
// section again. The order matters: the set-up deletes requests as it applies them, so they can be
// listed only beforehand, and the hand-over at the end needs the settings saved first.
void BatchInstall(const std::string& printer, const std::string& iniFile) {
  const std::u16string name = VxUtf8ToWide(printer);
  WCHAR ini[261] = {};
  if (!SetupGetControlIniPathInto(ini, 261)) Fail("batch-install: the system folder cannot be found");
  if (!iniFile.empty()) {
    std::string text;
    // The replacement is read completely before the control ini is opened, because opening with
    // trunc empties it; an unreadable source file therefore leaves the old control ini as it was.
    if (!ReadHostFile(iniFile, &text, 1 << 20)) Fail("batch-install: cannot read " + Printable(iniFile));
    std::string host;
    if (!VxMapPath(ini, &host)) Fail("batch-install: the control ini has no place on this machine");
    std::ofstream f(host, std::ios::binary | std::ios::trunc);
    // The flush is part of the check because write may only fill the stream's buffer; a full disk
    // can show up as late as the flush. Binary mode keeps the file's line ends and encoding byte
    // for byte.
    if (!f.write(text.data(), static_cast<std::streamsize>(text.size())) || !f.flush())
      Fail("batch-install: cannot write the control ini");
  }
  std::printf("control ini %s\n", Printable(VxWideToUtf8(ini)).c_str());
  std::printf("requests found for \"%s\"%s:\n", Printable(printer).c_str(),
              SetupHasPendingControlIni(name.c_str()) ? "" : " (none that start a batch install)");
  PrintLines(IniSectionLines(name, ini));
  HANDLE h = nullptr;
  DriverContext* ctx = OpenModelContext(name, &h, "batch-install: the printer's model cannot be loaded");
  const ContextCloser closer(ctx, h);
  // Taken before any request is applied: PrintChangedItems compares the context with this state,
  // so a later snapshot would hide changes.
  const SettingsSnapshot before(ctx);
  {
    // As the set-up runs them: the folder requests, then the requests with the
    // job-information store open, then the default settings file or the
    // model's own default list.
    SettingsMutexHold hold(nullptr);
    // Runs inside the block that holds the settings mutex; the block ends before the changes are
    // printed and saved, which releases it.
    SetupApplyDirectoryRequests(ctx);
    // The store is opened only when requests are pending, and open is true only when
    // JobInfoTryBegin returned 0, so the JobInfoTryEnd below is called just for a begin that
    // succeeded.
    const bool open = SetupHasPendingControlIniForCtx(ctx) && JobInfoTryBegin(ctx) == 0;
    // The default settings file is tried only after SetupApplyControlIni returned true. A false
    // from either call leads to the model's default list.
    const bool applied = SetupApplyControlIni(ctx) && SetupApplyDefaultQst(ctx, false);
    if (!applied) SetupApplyModelDefaultList(ctx, 0, 1);
    if (open) JobInfoTryEnd(ctx);
    std::printf("default settings file: %s\n",
                applied ? "applied" : "none applied (the model's default list was taken instead)");
  }
  std::printf("settings applied:\n");
  if (!PrintChangedItems(ctx, before)) std::printf("  (none)\n");
  SaveSettingsOrFail(ctx, h, "batch-install");
  std::printf("left in the section (requests deleted):\n");
  // Reads the section from the ini a second time, so the output shows what the set-up really left
  // there and not the lines listed above.
  PrintLines(IniSectionLines(name, ini));
  std::printf("printer data BatchInstallDone: %s\n", SetupIsBatchInstallDone(h) ? "1" : "0 (or none)");
  // Without the mark there is nothing to hand on, and no second context is opened.
  if (!SetupIsDrvInstSet(ini, name.c_str())) return;
  // The next ordinary context of the printer, as the interface makes it.
  std::printf("DrvInstSet: 1 (identity values wait for the printer's next context)\n");
  // Declared before the next context and its closer, so the scope covers both the opening and, as
  // locals are destroyed in reverse order, the closing of that context.
  const InterfaceStepsScope steps;
  HANDLE next = nullptr;
  DriverContext* first = OpenContext(name, &next);
  const ContextCloser nextCloser(first, next);
  // The mark is read from the ini again after the context was opened, so "0" here reports the
  // effect of opening it.
  std::printf("the next context handed them to the job-information store; DrvInstSet: %s\n",
              SetupIsDrvInstSet(ini, name.c_str()) ? "still 1" : "0");
}

// Sets the run's locale first, since the user locale printed below and the defaults may depend on
// it, then applies the defaults to a model context and prints what changed.
void InstallDefaults(const std::string& printer, const std::string& locale) {
  if (!locale.empty()) {
    // Called for its range check alone: the number is dropped, and the text itself, such as
    // "1033", goes to the setting. An empty locale skips both and keeps the current one.
    ParseNumberOrFail(locale, 1, 0xFFFF, "locale");
    if (!VxSettingSet("lcid", locale, false)) Fail("install-defaults: \"" + Printable(locale) + "\" is not a locale");
  }
  WCHAR country[8] = {};
  // The buffer starts zeroed, so when the call fails country[0] is still 0 and "(unknown)" is
  // printed.
  GetLocaleInfoW(GetUserDefaultLCID(), LOCALE_ICOUNTRY, country, 8);
  std::printf("user locale %u, country code %s\n", static_cast<unsigned>(GetUserDefaultLCID()),
              country[0] ? VxWideToUtf8(country).c_str() : "(unknown)");
  const std::u16string name = VxUtf8ToWide(printer);
  HANDLE h = nullptr;
  DriverContext* ctx = OpenModelContext(name, &h, "install-defaults: the printer's model cannot be loaded");
  const ContextCloser closer(ctx, h);
  WCHAR path[261] = {};
  PathJoinSharedDir(path, 261, u"QD00C170.ini", ctx);
  // 0x7FFF stands for a missing key. VoxtInstDone=0 with DispLang=1033 counts as answers; without
  // VoxtInstDone the read gives 0x7FFF, which is not 0, so the locale is reported. Evaluated
  // before the defaults are applied, as the file may differ afterwards; it feeds only the "taken
  // from" line.
  const bool answers = IniReadInt(name.c_str(), u"VoxtInstDone", 0x7FFF, path) == 0 &&
                       IniReadInt(name.c_str(), u"DispLang", 0x7FFF, path) != 0x7FFF;
  const SettingsSnapshot before(ctx);
  SetupApplyInstallDefaults(name.c_str(), ctx);
  std::printf("taken from: %s\n", answers ? "the installer's answers" : "the user's locale");
  std::printf("language %u, paper %u (%s), unit %u (%s), region %u\n",
              static_cast<unsigned>(ItemGetValue(ctx, kItemQdmLanguageID)),
              static_cast<unsigned>(ItemGetValue(ctx, kItemDmPaperSize)),
              ItemGetValue(ctx, kItemDmPaperSize) == 1 ? "Letter" : "A4",
              static_cast<unsigned>(ItemGetValue(ctx, kItemQdmDspUnit)),
              ItemGetValue(ctx, kItemQdmDspUnit) ? "0.01 inch" : "0.1 mm",
              static_cast<unsigned>(ItemGetValue(ctx, kItemQdmLocaleID)));
  std::printf("settings set:\n");
  if (!PrintChangedItems(ctx, before)) std::printf("  (none)\n");
  std::printf("answers in %s [%s]:\n", Printable(VxWideToUtf8(path)).c_str(), Printable(printer).c_str());
  PrintLines(IniSectionLines(name, path));
}

void Register(CLI::App& app) {
  // Static because the callback runs during parsing, after Register has returned, and the options
  // keep references to these strings.
  static std::string printer, ini;
  auto* c = app.add_subcommand("batch-install", "Apply and delete the control ini's requests for a printer");
  c->add_option("PRINTER", printer, "Printer name")->required();
  c->add_option("--ini", ini, "A host file installed as the control ini first");
  c->callback([] { BatchInstall(printer, HostPathOrFail("batch-install --ini", ini)); });

  static std::string dprinter, locale;
  auto* d = app.add_subcommand("install-defaults",
                               "Language, paper and unit from the installer's answers or the locale");
  d->add_option("PRINTER", dprinter, "Printer name")->required();
  d->add_option("--locale", locale, "The user's locale for this run (an LCID, e.g. 1033, 2057, 7177)");
  d->callback([] { InstallDefaults(dprinter, locale); });
}

// The constructor of this namespace-scope object hands Register over during static initialisation,
// so no other code has to name the command.
CommandRegistrar reg(102, Register);

}  // namespace
}  // namespace voxt
