// `voxt pjl PRINTER`: the PJL command text of the printer's current settings
// (every job command, each once, in item order), and with --watermark the
// lines of its text or image watermark. `voxt pjl --parse FILE`: a PJL text
// checked line by line as the query interface reads one.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "command.h"
#include "file-path.h"
#include "core/model/context.h"
#include "core/model/item.h"
#include "core/model/pjl.h"
#include "demo-printer.h"
#include "platform/base.h"
#include "tables/item-ids.h"
#include "tool-util.h"

namespace voxt {
namespace {

// Owns a text buffer for the length of a command.
struct Text {
  PjlTextBuffer b{};
  Text() {
    if (PjlTextInit(&b) != 0) Fail("out of memory");
  }
  ~Text() { PjlTextFree(&b); }
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;
};

// Records what a command base of the current settings would hold: the value
// of every job command's setting, and the punch-hole and booklet kinds the
// punch and binding values carry.
void RecordCurrent(DriverContext* ctx, PjlValueSet* set) {
  PjlValueSetInit(set);
  const PjlCommandTable* table = PjlGetCommandTable(ctx);
  for (uint64_t i = 0; i < table->count; ++i) {
    const PjlCommandRow& row = table->rows[i];
    if ((row.classMask & kPjlClassJob) && row.item >= 1 && row.item < kPjlItemPunchHole)
      PjlRecord(set, static_cast<uint32_t>(row.item),
                static_cast<int32_t>(ItemGetValue(ctx, static_cast<uint32_t>(row.item))));
  }
  PjlHandle handle{ctx, set, nullptr};
  PjlRecord(set, kPjlItemPunchHole, 0);
  PjlRefreshPunchHole(&handle);
  PjlRecord(set, kPjlItemBooklet, 0);
  PjlBookletFromBinding(&handle);
}

// The lines of a generated text as they stand (without CR LF), then the size.
void PrintText(const PjlTextBuffer& b) {
  int lines = 0;
  for (int32_t at = 0; at < b.length && b.text[at];) {
    char name[kPjlTokenSize], value[kPjlTokenSize];
    const int n = PjlParseSetLine(b.text + at, name, value);
    if (n <= 0) Fail("the generated text does not read back at byte " + std::to_string(at));
    std::printf("  %.*s\n", n - 2, b.text + at);
    at += n;
    ++lines;
  }
  std::printf("%d lines, %d bytes with the closing NUL\n", lines, b.length);
}

void PrintFullText(DriverContext* ctx, int watermark) {
  PjlValueSet set;
  RecordCurrent(ctx, &set);
  PjlHandle handle{ctx, &set, nullptr};
  Text t;
  if (PjlBuildFullText(&t.b, &handle) != 0) Fail("out of memory building the PJL text");
  std::printf("PJL text of the current settings:\n");
  PrintText(t.b);
  if (watermark < 0) return;
  Text w;
  if (PjlAppendWatermarkLines(&w.b, ctx, static_cast<uint32_t>(watermark)) != 0)
    Fail("out of memory building the watermark lines");
  std::printf("%s watermark:\n", watermark ? "image" : "text");
  PrintText(w.b);
}

// Reads the file's lines; fails at the first line that is not a PJL SET line.
void ParseFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("cannot read " + path);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t at = 0;
  int line = 0;
  for (;;) {
    char name[kPjlTokenSize], value[kPjlTokenSize];
    const int n = PjlParseSetLine(text.c_str() + at, name, value);
    if (n < 0) {
      const size_t end = text.find('\n', at);
      const std::string shown = text.substr(at, end == std::string::npos ? 60 : std::min<size_t>(end - at + 1, 60));
      Fail(path + ": line " + std::to_string(line + 1) + " (byte " + std::to_string(at) +
           ") is not a PJL SET line of NAME = VALUE ended by CR LF, or a name or value is longer than " +
           std::to_string(kPjlTokenMax) + " bytes: " + Shown(shown.c_str()));
    }
    if (n == 0) break;
    std::printf("  %-24s %s\n", name, value);
    at += static_cast<size_t>(n);
    ++line;
  }
  const size_t nul = text.find('\0', at);
  if (nul != std::string::npos && nul + 1 < text.size())
    Fail(path + ": a NUL byte at byte " + std::to_string(nul) + " ends the text; " +
         std::to_string(text.size() - nul - 1) + " bytes follow it");
  std::printf("%s: %d lines, all PJL SET lines\n", path.c_str(), line);
}

void Register(CLI::App& app) {
  static std::string printer, file, watermark;
  auto* c = app.add_subcommand("pjl", "Show the PJL command text of a printer's settings, or check a PJL text");
  c->add_option("PRINTER", printer, "Printer name");
  c->add_option("--parse", file, "Check the PJL text in FILE line by line instead");
  c->add_option("--watermark", watermark, "Also show the lines of the text or image watermark")
      ->check(CLI::IsMember({"text", "image"}));
  c->callback([] {
    if (!file.empty()) {
      if (!printer.empty()) Fail("pjl: give a PRINTER or --parse FILE, not both");
      ParseFile(HostPathOrFail("pjl --parse", file));
      return;
    }
    if (printer.empty()) Fail("pjl: give a PRINTER or --parse FILE");
    HANDLE h = nullptr;
    DriverContext* ctx = OpenModelContext(VxUtf8ToWide(printer), &h, "pjl: the printer's model cannot be read");
    const ContextCloser closer{ctx, h};
    PrintFullText(ctx, watermark.empty() ? -1 : watermark == "image" ? 1 : 0);
  });
}

void Demo() {
  HANDLE h = nullptr;
  DriverContext* ctx = OpenModelContext(kDemoPrinter, &h, "the demo printer's model cannot be read");
  const ContextCloser closer{ctx, h};
  PrintFullText(ctx, -1);
}

CommandRegistrar reg(81, Register);
DemoRegistrar demo(81, "PJL text", Demo);

}  // namespace
}  // namespace voxt
