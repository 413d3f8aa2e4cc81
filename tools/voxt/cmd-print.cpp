// voxt print: a document played through a printer's graphics driver, as the
// engine plays it, into a job file of the spool folder.
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "command.h"
#include "demo-printer.h"
#include "platform/base.h"
#include "platform/engine.h"
#include "platform/paths.h"

namespace voxt {
namespace {

namespace fs = std::filesystem;

constexpr char16_t kSpoolFolder[] = u"C:\\Windows\\System32\\spool\\PRINTERS";

std::set<std::string> JobFiles(const std::string& dir) {
  std::set<std::string> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.path().extension() == ".prn") files.insert(e.path().string());
  return files;
}

// Prints the document and answers the new job file.
std::string Print(const std::string& printerName, const std::string& document, unsigned pages) {
  const std::u16string printer = VxUtf8ToWide(printerName);
  std::string spool;
  if (!VxMapPath(kSpoolFolder, &spool)) Fail("the spool folder lies outside the root");
  const std::set<std::string> before = JobFiles(spool);
  VxPageDriver* driver = VxEngLoadDriver(printer.c_str());
  if (!driver)
    Fail("cannot load the graphics driver of \"" + Printable(printerName) + "\" (error " +
         std::to_string(GetLastError()) + ")");
  struct Unloader {
    VxPageDriver* driver;
    ~Unloader() { VxEngUnloadDriver(driver); }
  } unloader{driver};
  if (!VxEngEnablePdev(driver, nullptr, 0))
    Fail("the driver made no device for \"" + Printable(printerName) + "\" (error " + std::to_string(GetLastError()) +
         ")");
  const std::u16string name = VxUtf8ToWide(document);
  if (!VxEngPrintEmptyDocument(driver, name.c_str(), 1, pages))
    Fail("the job failed (error " + std::to_string(GetLastError()) + ")");
  for (const std::string& f : JobFiles(spool))
    if (!before.count(f)) return f;
  Fail("the job ran but no job file was written (is QD41C124.so in the driver folder?)");
}

void Run(const std::string& printer, const std::string& document, unsigned pages) {
  const std::string file = Print(printer, document, pages);
  std::printf("printed     %u empty page%s of \"%s\" on \"%s\"\n", pages, pages == 1 ? "" : "s",
              Printable(document).c_str(), Printable(printer).c_str());
  std::printf("job file    %s (%ju bytes)\n", Printable(file).c_str(),
              static_cast<uintmax_t>(fs::file_size(file)));
  std::printf("read it     ./voxt decode %s\n", Printable(file).c_str());
}

void Register(CLI::App& app) {
  static std::string printer, document = "Empty document";
  static bool empty = false;
  static unsigned pages = 1;
  auto* c = app.add_subcommand("print", "Print a document through a printer's graphics driver into a job file");
  c->add_option("PRINTER", printer, "Printer name")->required();
  c->add_flag("--empty", empty, "Print pages without drawing (the only document for now)")->required();
  c->add_option("--pages", pages, "Number of pages (default 1)")->check(CLI::Range(1u, 999u));
  c->add_option("--name", document, "Document name (default \"Empty document\")");
  c->callback([] { Run(printer, document, pages); });
}

void Demo() { Run(VxWideToUtf8(kDemoPrinter), "Demo job", 2); }

CommandRegistrar reg(94, Register);
DemoRegistrar demo(94, "printing a job", Demo);

}  // namespace
}  // namespace voxt
