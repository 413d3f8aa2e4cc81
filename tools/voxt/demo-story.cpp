// `voxt demo`: one printer's story as a user meets it, in a screen or two. The
// demo printer is set up, its options shown, settings changed and saved, a test
// page printed that names the printer, its settings and the date, the job read
// back and drawn, another program asking the query library, and a property
// page drawn; it ends with every file it made.
//
// Each step runs the user's own command (this program again, in the same
// root), so the demo shows exactly what those commands do and how to type
// them; a step that fails names its command and the demo fails with it.
// `voxt demo --tour` keeps the walk through every area's internals.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "command.h"
#include "core/model/item-find.h"
#include "core/settings/paths.h"
#include "demo-printer.h"
#include "file-path.h"
#include "platform/base.h"
#include "platform/paths.h"
#include "platform/time.h"
#include "tool-util.h"
#include "ui/host/control-state.h"

extern char** environ;

namespace voxt {
namespace {

namespace fs = std::filesystem;

// What a step's command may print and a story line may hold: far more than any
// of them prints, so a runaway command cannot flood the demo.
constexpr uint64_t kStepOutputLimit = uint64_t{4} << 20;
constexpr size_t kLineWidth = 100;

struct CommandRun {
  int code = -1;
  std::vector<std::string> lines;  // standard output, a line each
  std::string error;               // the first line of standard error
};

// The folder of the demo's own files in the root, and the files it made so far
// (what, host path), for the closing list.
struct Story {
  std::string dir;
  std::string scratch;  // the commands' output while they run; removed at the end
  std::vector<std::pair<std::string, std::string>> made;
  int step = 0;
};

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// An argument as a user would type it in a shell.
std::string Quoted(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t'\"\\$`!*?;&|<>()[]{}#~") == std::string::npos) return arg;
  std::string q = "'";
  for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs this program with `args` in the same root, its output kept in the
// story's scratch folder; the caller decides what a failure means.
CommandRun RunVoxt(const Story& s, const std::vector<std::string>& args) {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) Fail("demo: this program cannot find itself (/proc/self/exe)");
  self[n] = 0;
  const std::string out = s.scratch + "/out", err = s.scratch + "/err";
  std::vector<char*> argv{self};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  CommandRun run;
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, self, &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) Fail("demo: voxt " + args.front() + " could not be started");
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  std::string text;
  if (!ReadHostFile(out, &text, kStepOutputLimit)) text = "(its output could not be read or was too long)";
  run.lines = SplitLines(text);
  std::string errText;
  if (ReadHostFile(err, &errText, kStepOutputLimit) && !errText.empty()) run.error = SplitLines(errText).front();
  return run;
}

void Say(const std::string& line) {
  std::string shown = line.size() > kLineWidth ? line.substr(0, kLineWidth - 3) + "..." : line;
  std::printf("%s\n", shown.c_str());
}

void Heading(Story& s, const char* title) { std::printf("\n%d. %s\n", ++s.step, title); }

// Runs a user's command as one step of the story: the command line, then the
// lines of its output that `keep` picks (all when null), at most `most`; a
// command that fails stops the demo with its own reason.
// With `refusable`, a command that refuses (exit 1) is shown with its reason
// and the story goes on: a model that does not offer a setting refuses it.
CommandRun Step(Story& s, const std::vector<std::string>& args, size_t most,
                const std::function<bool(const std::string&)>& keep = nullptr, bool refusable = false) {
  std::string shown = "   $ voxt";
  for (const std::string& a : args) shown += " " + Quoted(a);
  Say(shown);
  CommandRun run = RunVoxt(s, args);
  if (run.code == 1 && refusable) {
    Say("     " + Printable(run.error));
    return run;
  }
  if (run.code != 0) {
    std::fflush(stdout);
    Fail("demo step " + std::to_string(s.step) + " failed: voxt " + args.front() + " exited with " +
         std::to_string(run.code) + (run.error.empty() ? "" : ": " + run.error));
  }
  size_t kept = 0, skipped = 0;
  for (const std::string& line : run.lines) {
    if (keep && !keep(line)) continue;
    if (kept < most) {
      Say("     " + Printable(line));
      ++kept;
    } else {
      ++skipped;
    }
  }
  if (skipped) Say("     ... " + std::to_string(skipped) + " more line" + (skipped == 1 ? "" : "s"));
  return run;
}


// The settings a user meets first, as the property pages label them, by the
// symbol that binds each to its control.
struct MainSetting {
  const char* label;
  const char* symbol;
};
constexpr MainSetting kMainSettings[] = {
    {"Paper size", "QPD_IDC_PRESET_CHOICE_PAPERSIZE"},  {"Paper source", "QPD_IDC_PRESET_CHOICE_SOURCETRAY"},
    {"Orientation", "QPD_IDC_ORIENTATION_CHOICE_ORIENTATION"}, {"Copies", "QPD_IDC_PRESET_EDIT_COPIES"},
    {"Colour", "QPD_IDC_PRESET_CHOICE_COLOR"},           {"2-sided printing", "QPD_IDC_EDIT_CHOICE_DUPLEX"},
    {"Staple", "QPD_IDC_FINISH_CHOICE_STAPLE"},         {"Watermark", "QPD_IDC_EDIT_CHOICE_STAMP"},
    {"Print type", "QPD_IDC_PRESET_CHOICE_PRINTTYPE"},
};

// The changes a user makes before printing: NAME=VALUE as `voxt set` takes them.
constexpr const char* kChanges[] = {
    "QPD_IDC_EDIT_CHOICE_DUPLEX=BF_FUNC_SELECT_DUPLEX_ON",  "QPD_IDC_FINISH_CHOICE_STAPLE=BF_FUNC_SELECT_STAPLE_ON",
    "QPD_IDC_EDIT_CHOICE_STAMP=BF_FUNC_SELECT_WATER_MARK_ON", "QPD_IDC_PRESET_CHOICE_PRINTTYPE=IDS_PRINTTYPE_STORED",
    "QPD_IDC_PRESET_CHOICE_COLOR=IDC_COLOR_2",
};

struct ShownSetting {
  std::string label, value;
};

// The main settings of the printer's saved settings, each as its control shows
// it; a setting the model does not offer says so.
std::vector<ShownSetting> MainSettings(const std::string& printer) {
  HANDLE h = nullptr;
  DriverContext* ctx = OpenModelContext(VxUtf8ToWide(printer), &h, "demo: the printer's model could not be loaded");
  const ContextCloser closer{ctx, h};
  std::vector<ShownSetting> shown;
  for (const MainSetting& m : kMainSettings) {
    const SymbolEntry* symbol = ItemFindSymbolByName(m.symbol);
    WCHAR text[256] = {};
    if (symbol) UiFormatItemValue(ctx, symbol->symbol, text, std::size(text));
    const std::string value = VxWideToUtf8(text);
    shown.push_back({m.label, value.empty() ? "(not offered)" : Printable(value)});
  }
  return shown;
}

// The printer's settings file (the settings ini) as a host path; empty when
// it has none in the root.
std::string SettingsFile(const std::string& printer) {
  HANDLE h = nullptr;
  DriverContext* ctx = OpenModelContext(VxUtf8ToWide(printer), &h, "demo: the printer's model could not be loaded");
  const ContextCloser closer{ctx, h};
  const WCHAR* path = IniGetSettingsPath(ctx);
  std::string host;
  if (!path || !VxMapPath(path, &host)) return "";
  return host;
}

// A script text: quotes and backslashes escaped, control bytes dropped.
std::string ScriptText(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7F) continue;
    if (c == '"' || c == '\\') out += '\\';
    out += static_cast<char>(c);
  }
  return out;
}

// The test page of the story: the printer's name, the settings it prints with
// and the date, with a few shapes in colour that show the colour mode.
std::string TestPageScript(const std::string& printer, const std::vector<ShownSetting>& settings) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char date[64];
  std::snprintf(date, sizeof date, "%04u-%02u-%02u %02u:%02u", now.wYear, now.wMonth, now.wDay, now.wHour,
                now.wMinute);
  std::string s = "document \"VOXT test page\"\npage\n";
  s += "font \"DejaVu Sans\" 22 000000\ntext 36 54 \"VOXT test page\"\n";
  s += "font \"DejaVu Sans\" 12 404040\ntext 36 78 \"Printer: " + ScriptText(printer) + "\"\n";
  s += "text 36 94 \"Printed: " + std::string(date) + "\"\n";
  s += "pen 1 000000\nline 36 106 560 106\n";
  s += "font \"DejaVu Sans\" 11 000000\n";
  int y = 130;
  for (const ShownSetting& setting : settings) {
    s += "text 48 " + std::to_string(y) + " \"" + ScriptText(setting.label) + ": " + ScriptText(setting.value) + "\"\n";
    y += 18;
  }
  y += 12;
  s += "pen none\n";
  const char* colours[] = {"00A0E0", "E0007A", "FFE000", "000000"};
  for (int i = 0; i < 4; ++i)
    s += "brush solid " + std::string(colours[i]) + "\nrect " + std::to_string(48 + 90 * i) + " " + std::to_string(y) +
         " 80 40\n";
  s += "pen 2 C00000\nbrush none\ncurve 48 " + std::to_string(y + 90) + " 160 " + std::to_string(y + 50) + " 300 " +
       std::to_string(y + 130) + " 400 " + std::to_string(y + 70) + "\n";
  return s;
}

void WriteFileOrFail(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  const bool written = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
  if ((f && std::fclose(f) != 0) || !written) Fail("demo: " + Printable(path) + " cannot be written");
}

bool StartsWith(const std::string& line, const char* start) { return line.rfind(start, 0) == 0; }
// Set-up's lines but the list of files copied.
bool NotCopied(const std::string& line) { return !StartsWith(line, "  copied "); }
// The units mounted and the trays installed.
bool Installed(const std::string& line) {
  return line.find(" mounted") != std::string::npos || StartsWith(line, "machine") || StartsWith(line, "trays") ||
         StartsWith(line, "  (");
}
// A change's lines but the note that it was saved (every change is).
bool NotSaved(const std::string& line) { return !StartsWith(line, "saved: "); }
bool PictureLine(const std::string& line) { return StartsWith(line, "picture"); }
// What a status means and the one field that answers the question.
std::function<bool(const std::string&)> FieldOf(std::string field) {
  return [field](const std::string& line) {
    return StartsWith(line, "fields (") || StartsWith(line, ("  " + field + " ").c_str());
  };
}

// Bytes of a file, 0 when it is missing.
uintmax_t SizeOf(const std::string& path) {
  std::error_code ec;
  const uintmax_t n = fs::file_size(path, ec);
  return ec ? 0 : n;
}

}  // namespace

void RunStory() {
  const std::string printer = VxWideToUtf8(kDemoPrinter);
  Story s;
  s.dir = VxGetRoot() + "/demo";
  std::error_code ec;
  fs::remove_all(s.dir, ec);  // the files of an earlier run would pass for this one's
  fs::create_directories(s.dir, ec);
  if (ec) Fail("demo: the folder " + Printable(s.dir) + " cannot be made: " + ec.message());
  s.scratch = MakeRootTempFolderOrFail("voxt-demo");
  // The commands run in this root, however it was given to this one.
  setenv("VOXT_ROOT", VxGetRoot().c_str(), 1);
  struct Cleanup {
    std::string dir;
    ~Cleanup() {
      std::error_code e;
      fs::remove_all(dir, e);
    }
  } cleanup{s.scratch};

  std::printf("VOXT driver demo: one printer, from set-up to a printed page\n");
  Say("root " + Printable(VxGetRoot()) + " (the commands below work in it: VOXT_ROOT or --root)");

  Heading(s, "The printer is set up: its model and the units installed on it");
  Step(s, {"setup"}, 4, NotCopied);
  Step(s, {"printers"}, 2);
  Say("     model: " + Printable(VxWideToUtf8(PrinterDataFile(printer))));
  Step(s, {"installable-options", printer}, 10, Installed);

  Heading(s, "Its main settings, as the property pages show them");
  for (const ShownSetting& m : MainSettings(printer)) Say("     " + m.label + ": " + m.value);

  Heading(s, "Settings changed as a user would, and saved for every program");
  for (const char* change : kChanges) Step(s, {"set", printer, change, "--save"}, 4, NotSaved, true);
  const std::vector<ShownSetting> now = MainSettings(printer);

  Heading(s, "A test page printed with them");
  const std::string script = s.dir + "/test-page.txt", job = s.dir + "/test-page.prn";
  WriteFileOrFail(script, TestPageScript(printer, now));
  s.made.push_back({"page script", script});
  Step(s, {"print", printer, script, "--out", job}, 6);
  s.made.push_back({"job file", job});

  Heading(s, "The job read back and drawn");
  Step(s, {"decode", job, "--text"}, 14);
  const std::string pages = s.dir + "/pages";
  Step(s, {"decode", job, "--png", pages}, 4, PictureLine);
  for (const auto& e : fs::directory_iterator(pages, ec))
    if (e.path().extension() == ".png") s.made.push_back({"page picture", e.path().string()});

  Heading(s, "Another program asks the query library what the printer will do");
  const std::pair<const char*, const char*> asked[] = {
      {"15", "on"}, {"20", "on"}, {"10", "type"}, {"5", "color"}, {"17", "on"}};
  for (const auto& [id, field] : asked) Step(s, {"query", printer, "get", id}, 2, FieldOf(field));

  Heading(s, "A property page drawn as a picture");
  // The preset page as the tray captions paint it, every control in place.
  const std::string sheets = s.dir + "/property-pages";
  fs::create_directories(sheets, ec);
  Step(s, {"tray-captions", printer, "1001", "--png", sheets}, 2, [](const std::string& line) {
    return StartsWith(line, "picture");
  });
  for (const auto& e : fs::directory_iterator(sheets, ec))
    if (e.path().extension() == ".png") s.made.push_back({"property page", e.path().string()});

  const std::string ini = SettingsFile(printer);
  if (!ini.empty()) s.made.push_back({"settings file", ini});
  // The job and its pictures last: the lines a glance at the end finds.
  const auto rank = [](const std::string& what) {
    static const char* const order[] = {"page script", "settings file", "property page", "job file", "page picture"};
    return std::find(std::begin(order), std::end(order), what) - std::begin(order);
  };
  std::stable_sort(s.made.begin(), s.made.end(),
                   [&](const auto& a, const auto& b) { return rank(a.first) < rank(b.first); });
  std::printf("\nFiles the demo made:\n");
  for (const auto& [what, path] : s.made) {
    const uintmax_t bytes = SizeOf(path);
    if (!bytes) Fail("demo: the " + what + " " + Printable(path) + " is missing or empty");
    Say("  " + what + std::string(16 - std::min<size_t>(15, what.size()), ' ') + Printable(path) + "  (" +
        std::to_string(bytes) + " bytes)");
  }
}

}  // namespace voxt
