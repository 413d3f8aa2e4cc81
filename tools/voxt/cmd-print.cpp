// voxt print: a document script (or the built-in test page, or empty pages)
// played through a printer's graphics driver, as the engine plays a job, into a
// job file of the spool folder. The job file and its pictures stay within an
// output limit: a banded document past it is refused before it starts, and
// pictures past it are removed again.
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "command.h"
#include "file-path.h"
#include "core/model/context.h"
#include "core/model/item.h"
#include "decode/decode.h"
#include "demo-printer.h"
#include "page-pictures.h"
#include "platform/base.h"
#include "platform/engine.h"
#include "platform/paths.h"
#include "tables/item-ids.h"
#include "tool-util.h"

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

// A document ready to play: the script and its images decoded.
struct Document {
  VxScript script;
  std::vector<VxImage> images;
};

// The first line that names image `index`, for messages.
uint32_t LineOfImage(const VxScript& script, uint32_t index) {
  for (const VxScriptPage& page : script.pages)
    for (const VxScriptStatement& st : page.statements)
      if (st.kind == VxScriptKind::kImage && st.image == index) return st.line;
  return 0;
}

// Reads the script text (`where` names it in messages) and its images: files
// beside the script, or the test page's own image.
Document Load(const std::string& text, const std::string& where, const fs::path& folder, bool testPage) {
  Document d;
  VxScriptError error;
  if (!VxScriptRead(text.data(), text.size(), &d.script, &error))
    Fail(where + (error.line ? ":" + std::to_string(error.line) : "") + ": " + error.message);
  for (uint32_t i = 0; i < d.script.images.size(); ++i) {
    const std::string& name = d.script.images[i];
    const std::string at = where + ":" + std::to_string(LineOfImage(d.script, i)) + ": image \"" + Printable(name) + "\"";
    std::string bytes;
    if (testPage && name == kTestPageImage) {
      bytes = VxScriptTestPageImage();
    } else {
      const fs::path path = fs::path(name).is_absolute() ? fs::path(name) : folder / name;
      if (!ReadHostFile(path.string(), &bytes, kPngMaxFileBytes))
        Fail(at + " cannot be read (not a file of at most " + std::to_string(kPngMaxFileBytes >> 20) + " MiB)");
    }
    VxImage image;
    std::string why;
    if (!VxPngRead(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), &image, &why)) Fail(at + ": " + why);
    d.images.push_back(std::move(image));
  }
  return d;
}

Document TestPage() { return Load(std::string(VxScriptTestPage()), "test page", fs::path(), true); }

Document EmptyPages(unsigned pages) {
  Document d;
  d.script.pages.resize(pages);
  return d;
}

// The printer's default DEVMODE with bitmap printing (raster bands) on, as an
// application that asks for it hands the engine; empty when no context can be
// made.
std::vector<BYTE> RasterDevmode(const std::u16string& printer) {
  HANDLE h = nullptr;
  if (!OpenPrinterW(printer.c_str(), &h, nullptr)) return {};
  std::vector<BYTE> dm;
  if (DriverContext* ctx = CtxCreateEx(h, h, nullptr, 0, kKindVoxtDrv, 0, nullptr)) {
    ItemSetValue(ctx, kItemQdmImagePrint, 1);
    dm.assign(ctx->devmode->bytes, ctx->devmode->bytes + kDmExternalSize);
    CtxDestroy(ctx, kCtxFreeNow);
  }
  ClosePrinter(h);
  return dm;
}

// Plays the document and answers the new job file (moved to `out` when given).
// A document that would make more than `limit` bytes is refused in words.
std::string Print(const std::string& printerName, const Document& doc, const std::u16string& name,
                  const std::string& out, VxPrintReport* report, bool raster = false,
                  uint64_t limit = kVxEngOutputLimitDefault) {
  const std::u16string printer = VxUtf8ToWide(printerName);
  std::string spool;
  if (!VxMapPath(kSpoolFolder, &spool)) Fail("the spool folder lies outside the root");
  const std::set<std::string> before = JobFiles(spool);
  VxPageDriver* driver = VxEngLoadDriver(printer.c_str());
  if (!driver)
    Fail("cannot load the graphics driver of \"" + Printable(printerName) + "\" (" + ErrorText(GetLastError()) + ")");
  struct Unloader {
    VxPageDriver* driver;
    ~Unloader() { VxEngUnloadDriver(driver); }
  } unloader{driver};
  VxEngSetOutputLimit(driver, limit);
  // Long work shows its pages: many of them, or raster pages (all their pixels each).
  if (raster || doc.script.pages.size() > 1)
    VxEngSetPageDone(driver, [](ULONG done, ULONG pages, void*) { ShowPageProgress("printed", done, pages); }, nullptr);
  const std::vector<BYTE> dm = raster ? RasterDevmode(printer) : std::vector<BYTE>{};
  if (raster && dm.empty()) Fail("no DEVMODE for \"" + Printable(printerName) + "\" (" + ErrorText(GetLastError()) + ")");
  if (!VxEngEnablePdev(driver, dm.empty() ? nullptr : reinterpret_cast<const DEVMODEW*>(dm.data()), dm.size()))
    Fail("the driver made no device for \"" + Printable(printerName) + "\" (" + ErrorText(GetLastError()) + ")");
  if (!VxEngPrintScript(driver, &doc.script, doc.images.data(), doc.images.size(), name.c_str(), report)) {
    if (GetLastError() == ERROR_FILE_TOO_LARGE)
      Fail("the output would take up to " + std::to_string(report->output) + " bytes, over the limit of " +
           std::to_string(limit) + "; nothing was printed (fewer pages, or a larger --max-output)");
    Fail("the job failed (" + ErrorText(GetLastError()) + ")");
  }
  std::string file;
  for (const std::string& f : JobFiles(spool))
    if (!before.count(f)) file = f;
  if (file.empty()) Fail("the job ran but no job file was written (is QD41C124.so in the driver folder?)");
  if (out.empty()) return file;
  std::error_code ec;
  fs::copy_file(file, out, fs::copy_options::overwrite_existing, ec);
  if (ec) Fail("the job file " + Printable(file) + " cannot be copied to " + Printable(out) + ": " + ec.message());
  fs::remove(file, ec);
  return out;
}

// Where the script's pass-through texts (escape 19) landed in the job file,
// one line each, and the decode options that step over them.
std::string ReportPassThrough(const Document& doc, const std::string& file) {
  std::vector<std::string> texts;
  std::vector<uint32_t> lines;
  for (const VxScriptPage& page : doc.script.pages)
    for (const VxScriptStatement& st : page.statements)
      if (st.kind == VxScriptKind::kEscape && st.choice == kScriptEscapePassThrough) {
        texts.emplace_back(st.bytes.begin(), st.bytes.end());
        lines.push_back(st.line);
      }
  if (texts.empty()) return "";
  std::string bytes;
  if (!ReadHostFile(file, &bytes)) Fail("cannot read the job file " + Printable(file));
  std::vector<bool> found;
  const std::vector<decode::RawSegment> raw =
      decode::LocateRaw(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), texts, &found);
  std::string options;
  size_t next = 0;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (!found[i]) {
      std::printf("raw         line %u: not in the job (the driver refused it)\n", lines[i]);
      continue;
    }
    const decode::RawSegment& seg = raw[next++];
    std::printf("raw         line %u: %llu bytes at offset %llu\n", lines[i],
                static_cast<unsigned long long>(seg.length), static_cast<unsigned long long>(seg.offset));
    options += " --raw-at " + std::to_string(seg.offset) + ":" + std::to_string(seg.length);
  }
  return options;
}

// Prints the document and says what it made; with `png` also draws its pages
// there, the job file and the pictures together within `limit`. Answers the
// job file.
std::string Run(const std::string& printer, const Document& doc, const std::string& name, const std::string& out,
                bool raster = false, const std::string& png = "", uint64_t limit = kVxEngOutputLimitDefault) {
  VxPrintReport r{};
  const std::string file = Print(printer, doc, VxUtf8ToWide(name), out, &r, raster, limit);
  std::printf("printed     %u page%s of \"%s\" on \"%s\" as job %u\n", r.pages, r.pages == 1 ? "" : "s",
              Printable(name).c_str(), Printable(printer).c_str(), r.jobId);
  if (r.bands) std::printf("bands       %u (the driver draws each page band by band)\n", r.bands);
  std::printf("drawing     %u call%s", r.calls, r.calls == 1 ? "" : "s");
  if (r.refused)
    std::printf(", %u refused (first at line %u: %s)", r.refused, r.firstLine, ErrorText(r.firstError).c_str());
  std::printf("\n");
  std::printf("job file    %s (%ju bytes)\n", Printable(file).c_str(), static_cast<uintmax_t>(fs::file_size(file)));
  const std::string raw = ReportPassThrough(doc, file);
  std::printf("read it     ./voxt decode %s%s\n", Printable(file).c_str(), raw.c_str());
  if (!png.empty()) {
    std::error_code ec;
    const uintmax_t job = fs::file_size(file, ec);
    if (ec || job >= limit)
      Fail("the job file takes " + std::to_string(job) + " bytes, the whole output limit of " + std::to_string(limit) +
           "; no pictures were drawn (a larger --max-output)");
    WritePagePictures(DecodeJobFile(file), png, limit - job);
  }
  return file;
}

void Register(CLI::App& app) {
  static std::string printer, script, name, out, png;
  static bool empty = false, raster = false;
  static unsigned pages = 1;
  static uint64_t maxOutput = kVxEngOutputLimitDefault;
  auto* c = app.add_subcommand("print", "Print a document script (or the test page) through a printer's graphics "
                                        "driver into a job file");
  c->add_option("PRINTER", printer, "Printer name")->required();
  c->add_option("SCRIPT", script, "Document script (default: the built-in test page)");
  c->add_flag("--empty", empty, "Print empty pages instead of a script");
  static CLI::Option* pagesOption =
      c->add_option("--pages", pages, "Number of empty pages (default 1)")->check(CLI::Range(1u, 999u));
  c->add_option("--name", name, "Document name (default: the script's document line, else its file name)");
  c->add_option("--out", out, "Put the job file here instead of the spool folder");
  c->add_flag("--raster", raster, "Print in raster bands (bitmap printing on for this job)");
  c->add_option("--png", png, "Draw each page of the job into DIR as page-N.png");
  c->add_option("--max-output", maxOutput,
                "The job file and its pictures take at most BYTES (default " +
                    std::to_string(kVxEngOutputLimitDefault) +
                    "); a raster job past it is refused before it starts (every raster page sends all its pixels)")
      ->check(CLI::PositiveNumber);
  c->callback([] {
    if (empty && !script.empty()) Fail("print: give a SCRIPT or --empty, not both");
    script = HostPathOrFail("print SCRIPT", script);
    out = HostPathOrFail("print --out", out, PathUse::kWrite);
    png = HostPathOrFail("print --png", png, PathUse::kFolder);
    if (!empty && pagesOption->count()) Fail("print: --pages goes with --empty");
    Document doc;
    std::string title;
    if (empty) {
      doc = EmptyPages(pages);
      title = "Empty document";
    } else if (script.empty()) {
      doc = TestPage();
    } else {
      std::string text;
      if (!ReadHostFile(script, &text, kScriptMaxBytes))
        Fail("cannot read the script " + Printable(script) + " (not a file of at most " +
             std::to_string(kScriptMaxBytes >> 20) + " MiB)");
      doc = Load(text, Printable(script), fs::path(script).parent_path(), false);
      title = fs::path(script).filename().string();
    }
    if (!name.empty()) title = name;
    else if (!doc.script.document.empty()) title = VxWideToUtf8(doc.script.document);
    Run(printer, doc, title, out, raster, png, maxOutput);
  });
}

// The test page printed, read back and drawn: its pictures go beside the job
// file, in a folder named after it.
void Demo() {
  const std::string file = Run(VxWideToUtf8(kDemoPrinter), TestPage(), "Demo job", "");
  const decode::Stream s = DecodeJobFile(file);
  if (s.damage.found) Fail("the job file does not read back: " + s.damage.what);
  size_t commands = 0;
  for (const decode::Page& p : s.pages) commands += p.commands.size();
  std::printf("decoded     %zu records, %zu page commands\n", s.records.size(), commands);
  WritePagePictures(s, (fs::path(file).parent_path() / (fs::path(file).stem().string() + "-pages")).string(),
                    kVxEngOutputLimitDefault);
}

// A page of text in two faces, level and turned, printed and read back.
constexpr char kTextDemo[] =
    "page\n"
    "font \"DejaVu Sans\" 14 000000\ntext 40 60 \"Level text, one string command\"\n"
    "font \"\" 18 000000\ntext 40 120 \"\u65E5\u672C\u8A9E\u306E\u6587\u5B57\"\n"
    "font \"DejaVu Sans\" 14 000000 90\ntext 300 400 \"Turned, one command a character\"\n";

void TextDemo() {
  VxPrintReport r{};
  const std::string file =
      Print(VxWideToUtf8(kDemoPrinter), Load(kTextDemo, "text demo", fs::path(), false), u"Text demo", "", &r);
  std::string bytes;
  if (!ReadHostFile(file, &bytes, size_t{64} << 20)) Fail("the job file " + Printable(file) + " cannot be read");
  const decode::Stream s = decode::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), {});
  std::printf("printed     %u drawing call%s, %u refused, into %s\n", r.calls, r.calls == 1 ? "" : "s", r.refused,
              Printable(file).c_str());
  for (const decode::Page& p : s.pages)
    for (const std::u16string& run : decode::TextRuns(p))
      std::printf("read back   %s\n", Printable(VxWideToUtf8(run)).c_str());
}

CommandRegistrar reg(94, Register);
DemoRegistrar demo(94, "printing a job", Demo);
DemoRegistrar textDemo(94, "printing text", TextDemo);

}  // namespace
}  // namespace voxt
