// `voxt export PRINTER FILE` and `voxt import PRINTER FILE [--save]`: a
// printer's settings written as a settings file, or a settings file read into
// them, with the file's status in words.
#include <cstdio>
#include <filesystem>
#include <string>

#include "command.h"
#include "core/model/change-flags.h"
#include "core/settings/setfile.h"
#include "demo-printer.h"
#include "file-path.h"
#include "platform/base.h"
#include "platform/paths.h"
#include "tool-util.h"

namespace voxt {
namespace {

std::string StatusLine(DriverContext* ctx) {
  const uint32_t status = CtxGetLastFileStatus(ctx);
  return SetFileStatusText(status) + (status > kSetFileStatusLocked ? " (error " + std::to_string(status) + ")" : "");
}

void Export(const std::string& printer, const std::string& file) {
  const std::u16string path = DriverPathOrFail("export", file);
  std::string host;
  VxMapPath(path, &host);
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(host).parent_path(), ec);
  HANDLE h = nullptr;
  DriverContext* ctx = OpenModelContext(VxUtf8ToWide(printer), &h, "export: the printer's model could not be loaded");
  const ContextCloser closer{ctx, h};
  const int ok = SetFileExport(h, path.c_str(), 0, ctx);
  std::printf("export %s: %s\n", file.c_str(), StatusLine(ctx).c_str());
  if (!ok) Fail("export: the settings file was not written");
}

void Import(const std::string& printer, const std::string& file, bool save) {
  const std::u16string path = DriverPathOrFail("import", file);
  HANDLE h = nullptr;
  DriverContext* ctx = OpenModelContext(VxUtf8ToWide(printer), &h, "import: the printer's model could not be loaded");
  const ContextCloser closer{ctx, h};
  const SettingsSnapshot before(ctx);
  const int ok = SetFileImport(h, path.c_str(), 0, ctx);
  // A refused file is one line saying why; nothing is listed or stored.
  if (CtxGetLastFileStatus(ctx) != kSetFileStatusDone)
    Fail("import: " + Printable(file) + " refused: " + StatusLine(ctx) + "; nothing was taken");
  if (!ok) Fail("import: " + Printable(file) + " refused: it does not hold every setting; nothing was taken");
  std::printf("import %s: %s\n", Printable(file).c_str(), StatusLine(ctx).c_str());
  const int changed = PrintChangedItems(ctx, before);
  std::printf("%d setting%s changed\n", changed, changed == 1 ? "" : "s");
  if (!save) return;
  SaveAsPrinterDefaultOrFail(ctx, h, "import");
}

void Register(CLI::App& app) {
  static std::string printer, file;
  static bool save = false;
  auto* e = app.add_subcommand("export", "Write a printer's settings as a settings file");
  e->add_option("PRINTER", printer, "Printer name")->required();
  e->add_option("FILE", file, "Windows path of the settings file, like C:\\_voxt\\mine.qst")->required();
  e->callback([] { Export(printer, file); });
  auto* i = app.add_subcommand("import", "Read a settings file into a printer's settings and list the changes");
  i->add_option("PRINTER", printer, "Printer name")->required();
  i->add_option("FILE", file, "Windows path of the settings file")->required();
  i->add_flag("--save", save, "Store the imported settings so a new process sees them");
  i->callback([] { Import(printer, file, save); });
}

// Exports the demo printer's settings, then reads them back: nothing changes.
void Demo() {
  const std::string printer = VxWideToUtf8(kDemoPrinter), file = "C:\\_voxt\\demo.qst";
  Export(printer, file);
  Import(printer, file, false);
}

CommandRegistrar reg(86, Register);
DemoRegistrar demo(86, "settings file export and import", Demo);

}  // namespace
}  // namespace voxt
