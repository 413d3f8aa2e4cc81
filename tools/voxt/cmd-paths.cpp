// `voxt paths PRINTER`: every folder and file path the driver computes for a
// printer (settings folders, settings ini, driver folder, model-list ini and
// alias, the shared and driver-folder companions, language, region).
#include <cstdio>
#include <string>

#include "command.h"
#include "core/model/context.h"
#include "core/model/sys-services.h"
#include "core/settings/ini.h"
#include "core/settings/paths.h"
#include "demo-printer.h"
#include "platform/base.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "tool-util.h"

namespace voxt {
namespace {

// A path or name as shown: "(none)" when there is none.
std::string PathText(const WCHAR* s) { return U8(s, "(none)"); }
std::u16string Text(const WCHAR* s) { return s ? std::u16string(s) : std::u16string(); }

void Line(const char* what, const std::string& value) { std::printf("%-22s %s\n", what, value.c_str()); }

void Show(const std::string& printer) {
  HANDLE h = nullptr;
  DriverContext* ctx = OpenBareContext(VxUtf8ToWide(printer), &h);  // the paths need no model
  WCHAR buf[kPathMax];
  bool ts = SysIsTerminalServer(h) != 0;
  Line("printer", PathText(SysGetPrinterName(ctx)) + (CtxIsRemotePrinter(ctx) ? " (through a server)" : ""));
  Line("driver", PathText(SysGetDriverName(ctx)));
  Line("terminal server", ts ? "yes: settings are per user" : "no: settings are shared");
  Line("shared folder", PathGetSharedDir(buf, kPathMax, ctx) ? PathText(buf) : "(none)");
  Line("per-user folder", PathGetUserDirDefault(buf, kPathMax) ? PathText(buf) : "(none on this system)");
  Line("system folder", PathGetSystemDir(buf, kPathMax, ctx) ? PathText(buf) : "(none)");
  Line("driver folder", PathText(PathGetDriverDir(ctx)));
  std::u16string settings = Text(IniGetSettingsPath(ctx));
  Line("settings ini", PathText(settings.c_str()));
  std::string host;
  if (!settings.empty() && VxProfilePath(settings.c_str(), &host)) Line("  on disk", host);
  Line("  query form", IniGetSettingsPathForApi(buf, kPathMax, ts ? 1 : 0, h) ? PathText(buf) : "(none)");
  Line("model-list ini", PathText(IniGetModelListPath(ctx)));
  Line("model alias", PathText(IniGetModelAlias(ctx)));
  Line("language section", PathText(ctx->work->languageSection));
  const WCHAR* dll = ResGetLanguageDllPath(ctx);
  Line("language library", dll ? VxWideToUtf8(dll) : "(the model names it; none attached)");
  for (const char16_t* shared : {u"QD00C171.ini", u"QD00C172.txt", u"QD00C170.ini"})
    Line(VxWideToUtf8(shared).c_str(), PathText(PathJoinSharedDir(buf, kPathMax, shared, ctx)));
  for (const char16_t* own : {u"VOXTPLUG.ini", u"TAVZV64.DLL", u"QD00C150.dll"})
    Line(VxWideToUtf8(own).c_str(), PathText(PathJoinDriverDir(ctx, own)));
  LocaleApplyDefaults(ctx);
  const WorkArea* w = ctx->work;
  Line("region", std::to_string(w->regionCode) + (w->defaultDisplayUnit ? " (inch, Letter)" : " (metric, A4)"));
  CloseContext(ctx, h);
}

void Register(CLI::App& app) {
  static std::string printer;
  auto* c = app.add_subcommand("paths", "Show every folder and file path the driver uses for a printer");
  c->add_option("PRINTER", printer, "Printer name")->required();
  c->callback([] { Show(printer); });
}

// The demo printer's settings ini and model-list ini, and one value written and
// read back through the driver's ini wrappers.
void Demo() {
  HANDLE h = nullptr;
  DriverContext* ctx = OpenBareContext(kDemoPrinter, &h);
  std::u16string settings = Text(IniGetSettingsPath(ctx));
  std::u16string section = Text(SysGetPrinterName(ctx));
  std::printf("settings ini    %s\n", PathText(settings.c_str()).c_str());
  std::printf("model-list ini  %s\n", PathText(IniGetModelListPath(ctx)).c_str());
  CloseContext(ctx, h);
  if (settings.empty()) Fail("no settings folder for \"" + VxWideToUtf8(kDemoPrinter) + "\"");
  // The installer makes the settings folder; the demo root may not have it yet.
  size_t slash = settings.rfind(u'\\');
  if (slash != std::u16string::npos) CreateDirectoryW(settings.substr(0, slash).c_str(), nullptr);
  if (!IniWriteString(section.c_str(), u"DemoNote", u"written through IniWriteString", settings.c_str()))
    Fail("cannot write " + VxWideToUtf8(settings) + " (error " + std::to_string(GetLastError()) + ")");
  WCHAR value[64];
  IniReadString(section.c_str(), u"DemoNote", u"", value, 64, settings.c_str());
  std::printf("[%s] DemoNote = %s\n", VxWideToUtf8(section).c_str(), VxWideToUtf8(value).c_str());
}

CommandRegistrar reg(55, Register);
DemoRegistrar demo(55, "settings paths", Demo);

}  // namespace
}  // namespace voxt
