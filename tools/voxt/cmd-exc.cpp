// `voxt exc PRINTER ...`: the exclusion interface of the query library, used
// through its exports as a program that writes its own PJL uses it.
//   base FILE [--update LINE]...  the command base in FILE; what the rules
//                                  change in it, then each update in turn
//   update LINE --base FILE        one update of a base
//   values COMMAND [--base FILE]   the values of a printer option, a printer
//                                  value and a job command (with a base: also
//                                  the values the rules accept)
//   info                           settings ini, narrow DEVMODE, watermark lines
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "command.h"
#include "file-path.h"
#include "demo-printer.h"
#include "platform/base.h"
#include "query-library.h"
#include "query/include/voxtdrv.h"
#include "tool-util.h"

namespace voxt {
namespace {

// An open exclusion handle, freed with the object.
struct Exclusion {
  QueryLibrary lib;
  VOXTDRV_EXC_HANDLE h = nullptr;
  std::string name;
  // Loads the library before asking for the handle, because the handle comes from one of its
  // exports. The narrow printer name stays in a member since InfoCommand hands it to the exports
  // that take a name instead of a handle.
  explicit Exclusion(const std::u16string& printer) {
    Load(printer, &lib);
    name = Narrow(printer);
    h = lib.excGetExclusive(name.c_str());
    if (!h) Fail("exc: no exclusion handle for " + VxWideToUtf8(printer));
  }
  // The body runs before the members are destroyed, so lib is still there when the handle goes
  // back to it.
  ~Exclusion() {
    if (h) lib.excFreeExclusive(h);
  }
  // A copy would hold the same handle and free it a second time.
  Exclusion(const Exclusion&) = delete;
  Exclusion& operator=(const Exclusion&) = delete;
};

// Calls a function of the buffer protocol: size, then the result. The bytes
// (with their terminators), or empty when there is none; fails on -1.
template <class Call>
std::string Fetch(const char* what, Call call) {
  // Size 0 with no buffer only asks how many bytes are needed. A negative answer is a failure,
  // while a size of zero means there is nothing to fetch and gives an empty string, which the
  // callers print as "(none)".
  int needed = 0;
  int r = call(0, nullptr, &needed);
  if (r < 0) Fail(std::string("exc: ") + what + " failed (-1)");
  if (needed <= 0) return {};
  std::vector<char> buffer(static_cast<size_t>(needed));
  // The second call gets exactly the size the first one reported, so any answer but 0 is an error.
  // The returned string keeps the terminators: Joined and InfoCommand need them to split lists,
  // and single texts are cut at the first NUL with c_str().
  r = call(needed, buffer.data(), &needed);
  if (r != 0) Fail(std::string("exc: ") + what + " answered " + std::to_string(r) + " for a buffer of its size");
  return std::string(buffer.data(), buffer.size());
}

// A text of PJL lines, one per output line without CR LF.
void PrintLines(const std::string& text, const char* indent) {
  // A line ends at CR LF, else at the next NUL, else at the end of the text. For "A\r\nB\0" the
  // first line ends at 1 and the next starts at 3; B then ends at the NUL at 4, where the loop
  // stops.
  size_t at = 0;
  while (at < text.size() && text[at]) {
    size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.find('\0', at);
    if (end == std::string::npos) end = text.size();
    std::printf("%s%s\n", indent, Printable(text.substr(at, end - at)).c_str());
    // Only CR LF is stepped over. After a NUL, at stays on it, which ends the loop.
    at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 0);
  }
}

// A double-NUL list as "A, B, C".
std::string Joined(const std::string& list) {
  std::string out;
  // Each entry runs to its NUL and the next one starts right behind it. An empty entry, the second
  // NUL of the pair, ends the list: "A4\0A3\0\0" gives "A4, A3".
  for (size_t at = 0; at < list.size() && list[at];) {
    const size_t end = list.find('\0', at);
    if (!out.empty()) out += ", ";
    out += Printable(list.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

// Lines end in CR LF on the wire; a text file's bare LF is taken as one.
std::string WithCrLf(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A CR goes in only where the LF has none before it, so text that already has CR LF passes
    // through unchanged and "a\nb\r\n" becomes "a\r\nb\r\n".
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

// Binary mode keeps the platform from translating line ends, so WithCrLf sees the bytes as they
// are in the file.
std::string ReadBase(const std::string& path) {
  std::ifstream in(HostPathOrFail("exc", path), std::ios::binary);
  if (!in) Fail("exc: cannot read " + path);
  return WithCrLf(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
}

// Gives a line from the command line the form it has in a base. A line without an end gets a blank
// and CR LF, and one that already ends in LF or CR LF gets no second end. The result is thus at
// least two characters long, which Update relies on.
std::string AsLine(const std::string& line) {
  std::string out = WithCrLf(line);
  return out.ends_with("\r\n") ? out : out + " \r\n";
}

// Takes the answer of the set or update call just made on this handle. Only 1 means there are
// changes to fetch; the callers have already failed on negative answers.
void ShowChange(Exclusion& x, int answer) {
  if (answer == 1) {
    std::printf("  the rules change:\n");
    PrintLines(Fetch("ExcGetCommandChange",
                     [&](int size, char* b, int* n) { return x.lib.excGetCommandChange(x.h, size, b, n); }),
               "    ");
  } else {
    std::printf("  the rules change no other line\n");
  }
}

void ShowBase(Exclusion& x) {
  std::printf("  base now:\n");
  PrintLines(Fetch("ExcGetCommandBase", [&](int size, char* b, int* n) { return x.lib.excGetCommandBase(x.h, size, b, n); }),
             "    ");
}

// Sets the base, then prints what the rules change and the base as the library holds it. The
// answer is printed before it is checked, so the code is seen on a refusal too.
void SetBase(Exclusion& x, const std::string& path) {
  int needed = 0;
  const int r = x.lib.excSetCommandBase(x.h, ReadBase(path).c_str(), &needed);
  std::printf("command base %s: %d\n", path.c_str(), r);
  // -2 must be tested before the general negative case, or a base with missing or unknown settings
  // would be reported as a badly formed line.
  if (r == -2) Fail("exc: the base is refused: it must set APLPAGESIZE, APLPAGELAYOUT, PAPER and TRAY to known values");
  if (r < 0) Fail("exc: " + path + " holds a line that is not \"@PJL SET NAME = VALUE\" ended by CR LF");
  ShowChange(x, r);
  ShowBase(x);
}

void Update(Exclusion& x, const std::string& line) {
  int needed = 0;
  const std::string wire = AsLine(line);
  const int r = x.lib.excUpdateCommand(x.h, wire.c_str(), &needed);
  // Cuts off the CR LF that AsLine guarantees, so the subtraction cannot go below zero.
  std::printf("update %s: %d\n", Printable(wire.substr(0, wire.size() - 2)).c_str(), r);
  if (r < 0) Fail("exc: the update is not a \"@PJL SET NAME = VALUE\" line");
  ShowChange(x, r);
  ShowBase(x);
}

// One handle serves the whole run, so each update works on the base that the steps before it left.
// A refused base or update fails and ends the run there.
void BaseCommand(const std::u16string& printer, const std::string& path, const std::vector<std::string>& updates) {
  Exclusion x(printer);
  SetBase(x, path);
  for (const std::string& line : updates) Update(x, line);
}

// Makes its three queries before any base is set on the handle, so these answers do not depend on
// the --base file. That file is read only afterwards, when one was given.
void ValuesCommand(const std::u16string& printer, const std::string& command, const std::string& base) {
  Exclusion x(printer);
  const char* name = command.c_str();
  const std::string option = Fetch("ExcGetPrinterOption", [&](int size, char* b, int* n) {
    return x.lib.excGetPrinterOption(x.h, name, size, b, n);
  });
  const std::string value = Fetch("ExcGetPrinterValue", [&](int size, char* b, int* n) {
    return x.lib.excGetPrinterValue(x.h, name, size, b, n);
  });
  // The 0 asks for all values of the job command; the later call passes 1 to get only those the
  // rules accept beside the base.
  const std::string all = Fetch("ExcGetCommandValue", [&](int size, char* b, int* n) {
    return x.lib.excGetCommandValue(x.h, name, 0, size, b, n);
  });
  std::printf("%s\n", Printable(command).c_str());
  std::printf("  offered by the printer: %s\n", option.empty() ? "(none)" : Joined(option).c_str());
  std::printf("  printer value:          %s\n", value.empty() ? "(none)" : Printable(value.c_str()).c_str());
  std::printf("  job command values:     %s\n", all.empty() ? "(none)" : Joined(all).c_str());
  if (base.empty()) return;
  int needed = 0;
  // Both 0 and a positive answer mean the base was taken. Changes the rules make to it are not
  // shown here, unlike in SetBase.
  if (x.lib.excSetCommandBase(x.h, ReadBase(base).c_str(), &needed) < 0) Fail("exc: the base " + base + " is refused");
  const std::string fit = Fetch("ExcGetCommandValue", [&](int size, char* b, int* n) {
    return x.lib.excGetCommandValue(x.h, name, 1, size, b, n);
  });
  std::printf("  keeping the rest of %s: %s\n", base.c_str(), fit.empty() ? "(none)" : Joined(fit).c_str());
}

// The ini name and the DEVMODE are asked for by printer name, the watermark lists through the
// handle.
void InfoCommand(const std::u16string& printer) {
  Exclusion x(printer);
  const char* name = x.name.c_str();
  const std::string ini = Fetch("ExcGetIniFileName", [&](int size, char* b, int* n) {
    return x.lib.excGetIniFileName(name, size, b, n);
  });
  std::printf("settings ini: %s\n", Printable(ini.c_str()).c_str());
  const std::string dm = Fetch("ExcGetDriverDevmode", [&](int size, char* b, int* n) {
    return x.lib.excGetDriverDevmode(name, 1, size, b, n);
  });
  // The form name is the last field read here: it starts at byte 70 and is 32 bytes long, so 102
  // bytes are needed before any field is touched.
  if (dm.size() < 102) Fail("exc: the narrow DEVMODE is too short");
  // The fields are read by offset from the bytes, low byte first, so the host's own structure
  // layout and alignment play no part. Bytes 0x9C 0x00 at 36 give a dmSize of 156. The names are
  // measured with strnlen because one that fills its 32 bytes may have no NUL.
  const auto* p = reinterpret_cast<const unsigned char*>(dm.data());
  std::printf("narrow DEVMODE: %zu bytes, dmSize %u, dmDriverExtra %u, device \"%s\", form \"%s\"\n", dm.size(),
              p[36] | (p[37] << 8), p[38] | (p[39] << 8), Printable(std::string(dm.data(), strnlen(dm.data(), 32))).c_str(),
              Printable(std::string(dm.data() + 70, strnlen(dm.data() + 70, 32))).c_str());
  for (int kind : {0, 1}) {
    const std::string list = Fetch("ExcGetWaterMarkList", [&](int size, char* b, int* n) {
      return x.lib.excGetWaterMarkList(x.h, kind, size, b, n);
    });
    std::printf("%s watermarks:%s\n", kind ? "image" : "text", list.empty() ? " (none)" : "");
    // Two levels of separators: a NUL ends each watermark, and within one the lines end in CR LF,
    // which PrintLines splits. The "--" marks where a watermark ends.
    for (size_t at = 0; at < list.size() && list[at];) {
      const size_t end = list.find('\0', at);
      PrintLines(list.substr(at, end - at), "  ");
      std::printf("  --\n");
      at = end + 1;
    }
  }
}

// The demo: a base whose sorting the rules refuse for one copy, then an
// update of the paper size.
void Demo() {
  Exclusion x(kDemoPrinter);
  const std::string base =
      "@PJL SET APLPAGESIZE = A4 \r\n@PJL SET APLPAGELAYOUT = PORTRAIT \r\n@PJL SET PAPER = SAME \r\n"
      "@PJL SET TRAY = TRAY1 \r\n@PJL SET COLLATE = SORT \r\n";
  int needed = 0;
  const int r = x.lib.excSetCommandBase(x.h, base.c_str(), &needed);
  std::printf("command base of five lines (COLLATE = SORT): %d\n", r);
  if (r < 0) Fail("exc: the demo base is refused");
  ShowChange(x, r);
  // Given without a line end, so AsLine adds the blank and CR LF that the base lines above carry.
  Update(x, "@PJL SET APLPAGESIZE = A3");
}

void Register(CLI::App& app) {
  // The options are bound by reference and the callbacks run during parsing, after Register has
  // returned, so these must be static. file serves both the FILE of base and the --base of update;
  // only one of the two subcommands runs.
  static std::string printer, file, line, command, base;
  static std::vector<std::string> updates;
  auto* c = app.add_subcommand("exc", "Ask the exclusion interface which PJL settings fit together");
  c->add_option("PRINTER", printer, "Printer name")->required();
  auto* b = c->add_subcommand("base", "Set the command base in FILE and show what the rules change");
  b->add_option("FILE", file, "PJL SET lines, one per line")->required();
  b->add_option("--update", updates, "Then update these lines one after the other");
  auto* u = c->add_subcommand("update", "Update one line of a base and show what the rules change besides");
  u->add_option("LINE", line, "\"@PJL SET NAME = VALUE\"")->required();
  u->add_option("--base", file, "The command base")->required();
  auto* v = c->add_subcommand("values", "The values a PJL command may take");
  v->add_option("COMMAND", command, "A PJL name (TRAY, DUPLEX, COPIES ...)")->required();
  v->add_option("--base", base, "Also the values that keep the rest of this base");
  auto* i = c->add_subcommand("info", "The settings ini, the default DEVMODE in narrow form, the watermark lines");
  c->require_subcommand(1);
  b->callback([] { BaseCommand(VxUtf8ToWide(printer), file, updates); });
  // An update is the base command with a list of one line.
  u->callback([] { BaseCommand(VxUtf8ToWide(printer), file, {line}); });
  v->callback([] { ValuesCommand(VxUtf8ToWide(printer), command, base); });
  i->callback([] { InfoCommand(VxUtf8ToWide(printer)); });
}

CommandRegistrar reg(91, Register);
DemoRegistrar demo(91, "exclusion interface", Demo);

}  // namespace
}  // namespace voxt
