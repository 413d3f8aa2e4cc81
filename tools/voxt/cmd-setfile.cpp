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
#include "platform/files.h"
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

// A file that is not there, or not a file, is named as such: the import
// would read it as an empty file whose header does not match.
void RefuseMissing(const std::string& file, const std::u16string& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES)
    Fail("import: " + Printable(file) + " refused: the file is missing; nothing was taken");
  if (attributes & FILE_ATTRIBUTE_DIRECTORY)
    Fail("import: " + Printable(file) + " refused: it is a folder, not a file; nothing was taken");
}

void Import(const std::string& printer, const std::string& file, bool save) {
  const std::u16string path = DriverPathOrFail("import", file);
  RefuseMissing(file, path);
  HANDLE h = nullptr;
  DriverContext* ctx = OpenModelContext(VxUtf8ToWide(printer), &h, "import: the printer's model could not be loaded");
  const ContextCloser closer{ctx, h};
  const SettingsSnapshot before(ctx);
  const SetFileRefusalLog refused;
  const int ok = SetFileImport(h, path.c_str(), 0, ctx);
  // A refused file is one line saying why; nothing is listed or stored.
  if (const char* why = SetFileImportRefusal(ctx, ok))
    Fail("import: " + Printable(file) + " refused: " + why + "; nothing was taken");
  std::printf("import %s: %s\n", Printable(file).c_str(), StatusLine(ctx).c_str());
  // Values the model or the setting does not take: each setting keeps its value.
  for (const SetFileRefusal& r : refused.refusals())
    std::printf("  refused %s=%s: %s; kept as it was\n", Printable(VxWideToUtf8(r.key)).c_str(),
                Printable(VxWideToUtf8(r.value)).c_str(), r.reason);
  const int changed = PrintChangedItems(ctx, before);
  std::printf("%d setting%s changed", changed, changed == 1 ? "" : "s");
  const size_t kept = refused.refusals().size();
  if (kept) std::printf(", %zu value%s of the file refused", kept, kept == 1 ? "" : "s");
  std::printf("\n");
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
  auto* i = app.add_subcommand("import",
                               "Read a settings file into a printer's settings and list the changes; a value the "
                               "model or the setting refuses keeps the setting as it was and is listed as refused");
  i->add_option("PRINTER", printer, "Printer name")->required();
  i->add_option("FILE", file, "Windows path of the settings file")->required();
  i->add_flag("--save", save, "Store the imported settings so a new process sees them");
  i->callback([] { Import(printer, file, save); });
}

// Exports the demo printer's settings, then reads them back. The file itself
// changes nothing; what the list shows is what the import's own steps settle:
// the user's region, and the rule pass over settings the printer was set up
// with (sorting on for a single copy).
void Demo() {
  const std::string printer = VxWideToUtf8(kDemoPrinter), file = "C:\\_voxt\\demo.qst";
  Export(printer, file);
  Import(printer, file, false);
}

CommandRegistrar reg(86, Register);
DemoRegistrar demo(86, "settings file export and import", Demo);

}  // namespace
}  // namespace voxt
