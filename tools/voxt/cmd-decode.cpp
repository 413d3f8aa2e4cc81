// `voxt decode FILE [--page N] [--text | --glyphs] [--raw-at OFFSET:LEN]... [--png DIR [--max-output BYTES]]`:
// lists the job records of a job-stream file and decodes the page commands of
// every page (or of page N), with --glyphs each downloaded glyph drawn; --png
// also draws each decoded page into DIR, the pictures together within the
// output limit. Pass-through bytes have no record header: --raw-at says where
// they are. FILE is a regular file of at most kJobFileMaxBytes: a FIFO, device
// or folder is refused without being read.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "command.h"
#include "file-path.h"
#include "decode/decode.h"
#include "page-pictures.h"
#include "platform/base.h"
#include "tool-util.h"

namespace voxt {
namespace {

struct DecodeArgs {
  std::string file;
  uint32_t page = 0;
  bool text = false;
  bool glyphs = false;
  std::vector<std::string> raw;
  std::string png;
  uint64_t maxOutput = kVxEngOutputLimitDefault;
};

// OFFSET:LEN, each decimal or 0x hex.
decode::RawSegment ParseRaw(const std::string& text) {
  const size_t colon = text.find(':');
  auto number = [&](const std::string& s) -> uint64_t {
    size_t used = 0;
    uint64_t v = 0;
    try {
      v = std::stoull(s, &used, 0);
    } catch (...) {
      used = 0;
    }
    if (s.empty() || used != s.size()) Fail("--raw-at wants OFFSET:LEN, not \"" + text + "\"");
    return v;
  };
  if (colon == std::string::npos) Fail("--raw-at wants OFFSET:LEN, not \"" + text + "\"");
  return {number(text.substr(0, colon)), number(text.substr(colon + 1))};
}

// The job file's bytes; fails in words for anything but a regular file of at
// most kJobFileMaxBytes (stat never blocks, so a FIFO nobody writes is
// refused at once; the read itself refuses what changed meanwhile).
std::string ReadJobFile(const std::string& file) {
  struct stat st;
  if (stat(file.c_str(), &st) != 0) Fail("cannot read " + Printable(file) + ": " + std::strerror(errno));
  if (!S_ISREG(st.st_mode))
    Fail(Printable(file) + " is not a regular file (" +
         (S_ISDIR(st.st_mode) ? "a folder" : S_ISFIFO(st.st_mode) ? "a FIFO" : "a device or socket") +
         "); decode reads job files only");
  const std::string limit = std::to_string(kJobFileMaxBytes >> 20) + " MiB";
  if (static_cast<uint64_t>(st.st_size) > kJobFileMaxBytes)
    Fail(Printable(file) + " holds " + std::to_string(st.st_size) + " bytes, more than the " + limit +
         " decode reads");
  std::string bytes;
  if (!ReadHostFile(file, &bytes, kJobFileMaxBytes))
    Fail("cannot read " + Printable(file) + " (not a regular file of at most " + limit + ")");
  return bytes;
}

void Run(const DecodeArgs& a) {
  const std::string bytes = ReadJobFile(a.file);
  std::vector<decode::RawSegment> raw;
  for (const std::string& r : a.raw) raw.push_back(ParseRaw(r));
  const decode::Stream s =
      decode::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), raw, a.page);
  if (a.page) {
    bool found = false;
    for (const decode::Page& p : s.pages) found = found || p.number == a.page;
    if (!found && !s.damage.found) Fail("the stream has no page commands for page " + std::to_string(a.page));
  }
  if (a.text) {
    for (const decode::Page& p : s.pages)
      for (const std::u16string& run : decode::TextRuns(p))
        std::printf("page %u  %s\n", p.number, Printable(VxWideToUtf8(run)).c_str());
  } else {
    for (const std::string& line : decode::Listing(s, a.glyphs)) std::printf("%s\n", line.c_str());
  }
  if (!a.png.empty()) WritePagePictures(s, a.png, a.maxOutput);
  if (s.damage.found) Fail("damaged stream at offset " + std::to_string(s.damage.offset) + ": " + s.damage.what);
}

void Register(CLI::App& app) {
  static DecodeArgs args;
  auto* c = app.add_subcommand("decode", "List the job records of a job-stream file and decode its page commands");
  c->add_option("FILE", args.file,
                "The job-stream file: a regular file of at most " + std::to_string(kJobFileMaxBytes >> 20) +
                    " MiB (a FIFO, device or folder is refused)")
      ->required();
  c->add_option("--page", args.page, "Decode the commands of this page only (from 1)");
  auto* text = c->add_flag("--text", args.text, "Print only the text of each page, one run a line");
  c->add_flag("--glyphs", args.glyphs, "Draw each downloaded glyph's bitmap under its command")->excludes(text);
  c->add_option("--raw-at", args.raw, "Pass-through bytes at OFFSET:LEN (no record header); may repeat");
  c->add_option("--png", args.png, "Draw each decoded page into DIR as page-N.png");
  c->add_option("--max-output", args.maxOutput,
                "With --png: the pictures together take at most BYTES (default " +
                    std::to_string(kVxEngOutputLimitDefault) + "); past it none are kept")
      ->check(CLI::PositiveNumber);
  c->callback([] {
    args.file = HostPathOrFail("decode FILE", args.file);
    args.png = HostPathOrFail("decode --png", args.png, PathUse::kFolder);
    Run(args);
  });
}

CommandRegistrar reg(95, Register);

}  // namespace
}  // namespace voxt
