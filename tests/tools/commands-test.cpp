// The voxt command run as a user runs it, in a root of the test's own with the
// demo printer set up: what the pages show, what the change road takes, the
// tray captions, the bundle of a fresh printer, a printer setup leaves installed
// (with the sample model or one given with --model), and failures that exit
// non-zero with one line on standard error.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/profile.h"
#include "support/test-root.h"
#include "voxt-run.h"

namespace voxt::test {
namespace {

// Sets up the demo printer with the small model of the fixtures, whose exact
// contents these tests rely on.
Outcome SetupSmall(const TempRoot& root) {
  return Voxt(root, {"setup", "--model", std::string(VOXT_FIXTURES) + "/QD41VXD1.DAT"});
}

// One root with the demo printer for the whole suite: the commands below read
// it, and those that store something store nothing when they fail.
class CommandsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new TempRoot;
    ASSERT_EQ(SetupSmall(*root_).code, 0);
  }
  static void TearDownTestSuite() {
    delete root_;
    root_ = nullptr;
  }
  static Outcome Run(const std::vector<std::string>& args) { return Voxt(*root_, args); }

  static TempRoot* root_;
};
TempRoot* CommandsTest::root_ = nullptr;

const std::string kPrinter = "VOXT Demo";

// A text setting shows its text, the same on every run (never the address its
// value carries); the print type's options have their names.
TEST_F(CommandsTest, PageShowsTextSettingsAndOptionNames) {
  const Outcome first = Run({"page", kPrinter, "1001"}), second = Run({"page", kPrinter, "1001"});
  ASSERT_EQ(first.code, 0) << first.err;
  const std::string name = LineWith(first.out, "setting 945 ");
  EXPECT_TRUE(std::regex_search(name, std::regex("setting 945 \"\"$"))) << name;
  EXPECT_EQ(name, LineWith(second.out, "setting 945 "));
  const std::string printType = LineWith(first.out, "setting 209 ");
  EXPECT_NE(printType.find("\"Normal print\""), std::string::npos) << printType;
  EXPECT_EQ(first.out.find("is not string-ID\" flags 0x100000"), std::string::npos);
}

// The change road takes only what the control offers, as `set` does.
TEST_F(CommandsTest, ChangeRefusesValuesNoListOffers) {
  const Outcome set = Run({"set", kPrinter, "dmPaperSize=9999"});
  const Outcome change = Run({"change", kPrinter, "2017", "9999"});
  EXPECT_EQ(set.code, 1);
  EXPECT_EQ(change.code, 1);
  EXPECT_EQ(change.out, "");
  EXPECT_NE(change.err.find("9999 refused: the model says not allowed"), std::string::npos) << change.err;
  const Outcome offered = Run({"change", kPrinter, "2017", "41"});  // A4
  EXPECT_EQ(offered.code, 0) << offered.err;
  EXPECT_NE(offered.out.find("after: value 41"), std::string::npos) << offered.out;
}

// Every character typed into the preset page's name edit stays, as on the
// basic page; DEL is refused like the other control characters.
TEST_F(CommandsTest, TypedNamesKeepEveryCharacter) {
  struct Case {
    const char* dialog;
    const char* edit;
    std::string keys, shows;
  } cases[] = {
      {"1001", "2408", "abc", "abc"},
      {"1002", "2388", "abc", "abc"},
      {"1001", "2408", std::string("a\x7f") + "b", "ab"},
      {"1002", "2388", std::string("a\x7f") + "b\x01" + "c", "abc"},
  };
  for (const Case& c : cases) {
    const Outcome o = Run({"page", kPrinter, c.dialog, "--type", c.edit, c.keys});
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.out.find("shows \"" + c.shows + "\""), std::string::npos) << c.dialog << " " << c.keys << "\n"
                                                                           << LineWith(o.out, "type " + std::string(c.edit));
  }
}

// Each caption of the printer set-up dialog paints its own tray: no two read
// the same, and the room the paper had is never negative.
TEST_F(CommandsTest, TrayCaptionsShowTheirOwnTrays) {
  const Outcome o = Run({"tray-captions", kPrinter, "1010"});
  ASSERT_EQ(o.code, 0) << o.err;
  std::vector<std::string> shown;
  const std::regex line("\\(tray [0-9]+\\): (.*)"), room("in (-?[0-9]+) px");
  for (auto it = std::sregex_iterator(o.out.begin(), o.out.end(), line); it != std::sregex_iterator(); ++it) {
    const std::string text = (*it)[1];
    for (const std::string& seen : shown) EXPECT_NE(text, seen);
    shown.push_back(text);
    std::smatch m;
    if (std::regex_search(text, m, room)) {
      EXPECT_GE(std::stoi(m[1]), 0) << text;
    }
  }
  EXPECT_EQ(shown.size(), 9u) << o.out;
  EXPECT_EQ(o.out.find("Output tray"), std::string::npos) << o.out;
}

// Failures exit non-zero with one line on standard error naming what failed,
// and print no "done" and no change list.
TEST_F(CommandsTest, FailuresExitNonZeroWithOneLine) {
  // A settings file cut short: the right header, most settings missing.
  const Outcome exported = Run({"export", kPrinter, "C:\\_voxt\\whole.qst"});
  ASSERT_EQ(exported.code, 0) << exported.err;
  std::ifstream whole(root_->file("c/_voxt/whole.qst"), std::ios::binary);
  std::string head, line;
  for (int n = 0; n < 50 && std::getline(whole, line); ++n) head += line + "\n";
  WriteAll(root_->file("c/_voxt/cut.qst"), head);
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string names;  // what the error line names
  } cases[] = {
      {{"import", kPrinter, "C:\\_voxt\\cut.qst"}, 1, "cut.qst refused"},
      {{"ui-setfile", kPrinter, "import", "C:\\_voxt\\cut.qst"}, 1, "cut.qst refused"},
      {{"import", kPrinter, "C:\\_voxt\\missing.qst"}, 1, "missing.qst refused: the file is missing"},
      {{"import", kPrinter, "C:\\_voxt"}, 1, "_voxt refused: it is a folder"},
      {{"control", kPrinter, "1002", "2017", "--select", "99"}, 1, "selecting row 99"},
      {{"control", kPrinter, "1001", "2030", "--scroll", "99", "5"}, 2, "scroll request 99"},
      {{"sheet", kPrinter, "--page", "9999"}, 1, "page 9999"},
      {{"picture", kPrinter, "1001", "2005", "--png", root_->file("name.png")}, 1, "control 2005"},
      {{"message"}, 2, "PRINTER"},
      {{"message", kPrinter}, 2, "ID"},
      {{"message", kPrinter, "64999"}, 1, "no string 64999"},
      {{"custom-sizes", kPrinter, "set", "0", "a", "-1", "1", "mm"}, 2, "width '-1'"},
  };
  for (const Case& c : cases) {
    const Outcome o = Run(c.args);
    std::string what;
    for (const std::string& a : c.args) what += a + " ";
    EXPECT_EQ(o.code, c.code) << what << o.err;
    EXPECT_EQ(o.err.rfind("voxt: ", 0), 0u) << what << o.err;
    EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << what << o.err;
    EXPECT_NE(o.err.find(c.names), std::string::npos) << what << o.err;
    EXPECT_EQ(o.out.find("done"), std::string::npos) << what << o.out;
    EXPECT_EQ(o.out.find("changed"), std::string::npos) << what << o.out;
  }
  EXPECT_FALSE(std::filesystem::exists(root_->file("name.png")));
}

// An import names each value it refused with its key and value and keeps
// that setting; the rest of the file is taken.
TEST_F(CommandsTest, ImportNamesTheValuesItRefuses) {
  ASSERT_EQ(Run({"export", kPrinter, "C:\\_voxt\\values.qst"}).code, 0);
  std::string text = ReadAll(root_->file("c/_voxt/values.qst"));
  const std::string copies = "\r\ndmCopies=";
  const size_t at = text.find(copies);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, text.find("\r\n", at + 2) - at, copies + "0");
  WriteAll(root_->file("c/_voxt/values.qst"), text);
  const Outcome o = Run({"import", kPrinter, "C:\\_voxt\\values.qst"});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_NE(o.out.find("refused dmCopies=0: the model says not allowed; kept as it was"), std::string::npos) << o.out;
  EXPECT_EQ(LineWith(o.out, " dmCopies "), "") << o.out;
}

// A preset name the settings ini cannot hold fails the save and leaves
// nothing of it: no preset file, no list keys, the count as it was.
TEST_F(CommandsTest, RefusedPresetNameLeavesNothingBehind) {
  const Outcome before = Run({"presets", kPrinter, "list"});
  ASSERT_EQ(before.code, 0) << before.err;
  const Outcome o = Run({"presets", kPrinter, "save", "bad\x01name\r\n[x]"});
  EXPECT_EQ(o.code, 1);
  EXPECT_NE(o.err.find("list entry was not written"), std::string::npos) << o.err;
  for (const auto& entry : std::filesystem::directory_iterator(root_->file("c/_voxt"))) {
    const std::string name = entry.path().filename().string();
    EXPECT_NE(name.rfind("preset", 0), 0u) << name;
    if (entry.path().extension() == ".ini") {
      EXPECT_EQ(ReadAll(entry.path().string()).find("PresetList"), std::string::npos) << name;
    }
  }
  EXPECT_EQ(Run({"presets", kPrinter, "list"}).out, before.out);
}

// The chapter list names each entry's tray as `values` names the source trays,
// never by another list's option of the same number.
TEST(CommandsChaptersTest, TraysAreNamedAsTheSourceTrayValuesAre) {
  const TempRoot root;
  ASSERT_EQ(SetupSmall(root).code, 0);
  // The limits in the printer's section of its settings ini.
  const std::string header = "[" + kPrinter + "]\r\n", ini = root.file("c/_voxt/QD41E170.ini");
  std::string text = ReadAll(ini);
  ASSERT_NE(text.find(header), std::string::npos);
  text.insert(text.find(header) + header.size(), "ChapterMax=4\r\nChapterTrayMax=4\r\n");
  WriteAll(ini, text);
  const Outcome values = Voxt(root, {"values", kPrinter, "13"});
  ASSERT_EQ(values.code, 0) << values.err;
  for (const char* tray : {"1", "2", "3"}) {
    SCOPED_TRACE(tray);
    const Outcome added = Voxt(root, {"chapters", kPrinter, "add", tray, tray});
    ASSERT_EQ(added.code, 0) << added.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(values.out, m, std::regex("\n  " + std::string(tray) + " +([A-Za-z0-9_]+)")))
        << values.out;
    EXPECT_NE(added.out.find("from tray " + std::string(tray) + " (" + m[1].str() + ")"), std::string::npos)
        << added.out;
  }
}

// A file option given a Windows-form path writes inside the root, never a file
// or folder named "C:\..." in the current folder; a device name or a path
// out of the root is refused with one line and nothing written.
TEST_F(CommandsTest, FileOptionsTakeWindowsPathsInsideTheRoot) {
  const std::string cwd = root_->file("cwd");
  std::filesystem::create_directories(cwd);
  struct Case {
    std::vector<std::string> args;
    std::string lands;  // under the root; empty: refused
  } cases[] = {
      {{"print", kPrinter, "--empty", "--png", "C:\\pngs"}, "c/pngs/page-1.png"},
      {{"print", kPrinter, "--empty", "--out", "C:\\_voxt\\jobs\\one.prn"}, "c/_voxt/jobs/one.prn"},
      {{"convert-devmode", kPrinter, "convert", "--out", "C:\\dm.bin"}, "c/dm.bin"},
      {{"devmode", kPrinter, "--merge", "C:\\dm.bin", "--out", "c:/_voxt/merged.bin"}, "c/_voxt/merged.bin"},
      {{"convert-devmode", kPrinter, "convert", "--out", "C:\\_voxt\\CON"}, ""},
      {{"convert-devmode", kPrinter, "convert", "--out", "C:\\_voxt\\nul.bin"}, ""},
      {{"print", kPrinter, "--empty", "--out", "C:\\..\\..\\out.prn"}, ""},
      {{"devmode", "--file", "dm\\x.bin"}, ""},
  };
  for (const Case& c : cases) {
    const Outcome o = Voxt(*root_, c.args, cwd);
    const std::string what = c.args.back();
    if (c.lands.empty()) {
      EXPECT_EQ(o.code, 1) << what;
      EXPECT_NE(o.err.find("\"" + what + "\""), std::string::npos) << what << o.err;
    } else {
      EXPECT_EQ(o.code, 0) << what << o.err;
      EXPECT_TRUE(std::filesystem::is_regular_file(root_->file(c.lands))) << what << o.out;
    }
  }
  EXPECT_TRUE(std::filesystem::is_empty(cwd));
  EXPECT_FALSE(std::filesystem::exists(root_->file("c/_voxt/CON")));
  EXPECT_FALSE(std::filesystem::exists(root_->path() + "/../out.prn"));
}

// The sheet demo's resource library is written in the root's temporary folder
// (the host's, here missing, is not used) and removed afterwards.
TEST_F(CommandsTest, SheetDemoWritesItsLibraryInTheRoot) {
  const char* was = getenv("TMPDIR");
  const std::string keep = was ? was : "";
  setenv("TMPDIR", root_->file("no-such-folder").c_str(), 1);
  const Outcome o = Run({"window", "sheet"});
  if (was) setenv("TMPDIR", keep.c_str(), 1);
  else unsetenv("TMPDIR");
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_NE(o.out.find("answer 1"), std::string::npos) << o.out;
  EXPECT_TRUE(std::filesystem::is_empty(root_->file("c/Windows/Temp")));
}

// A settings save that fails says what failed: a read-only settings ini by its
// name (not as a missing right), a standard user's refused printer data as
// that right; a key file others may read is named in a warning, and kept as it is.
TEST(CommandsFreshTest, StoreSaveNamesWhatCouldNotBeWritten) {
  const TempRoot root;
  ASSERT_EQ(SetupSmall(root).code, 0);
  const std::string ini = root.file("c/_voxt/QD41E170.ini"), key = root.file("users/user/secret.key");
  ASSERT_EQ(Voxt(root, {"store", kPrinter, "save"}).code, 0);
  ASSERT_TRUE(std::filesystem::exists(ini) && std::filesystem::exists(key));
  namespace fs = std::filesystem;
  struct Case {
    const char* admin;
    fs::perms iniMode, keyMode;
    int code;
    std::string says, never;
  } cases[] = {
      {"1", fs::perms(0444), fs::perms(0600), 1, "the ini file C:\\_voxt\\QD41E170.ini could not be written: it is read-only",
       "administrator"},
      {"0", fs::perms(0444), fs::perms(0600), 1, "QD41E170.ini could not be written: it is read-only", "administrator"},
      {"0", fs::perms(0644), fs::perms(0600), 1, "writing printer data needs an administrator", "error 6"},
      {"1", fs::perms(0644), fs::perms(0644), 0, "warning: the key file " + key + " has mode 0644", "saved"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Voxt(root, {"platform", "set", "admin", c.admin}).code, 0);
    fs::permissions(ini, c.iniMode);
    fs::permissions(key, c.keyMode);
    const Outcome o = Voxt(root, {"store", kPrinter, "save"});
    EXPECT_EQ(o.code, c.code) << c.says << o.err;
    EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find(c.never), std::string::npos) << o.err;
    EXPECT_EQ(fs::status(key).permissions() & fs::perms::all, c.keyMode);
  }
}

// An argument an action does not take is refused in the parser's words, as
// for a command without positionals, and nothing is listed or done.
TEST_F(CommandsTest, ExtraArgumentsAreRefused) {
  const std::vector<std::vector<std::string>> cases = {
      {"printers", "EXTRA"},
      {"printer-data", kPrinter, "list", "EXTRA"},
      {"printer-data", kPrinter, "get", "ChangeID", "EXTRA"},
      {"reg", "list", "HKLM\\SOFTWARE", "EXTRA"},
      {"chapters", kPrinter, "clear", "EXTRA"},
      {"custom-sizes", kPrinter, "list", "EXTRA"},
      {"locks", kPrinter, "list", "EXTRA"},
      {"ui-qualities", kPrinter, "apply", "0", "EXTRA"},
      {"ui-presets", kPrinter, "list", "EXTRA"},
      {"scenario", kPrinter, "reset-lists", "EXTRA"},
  };
  for (const std::vector<std::string>& args : cases) {
    const Outcome o = Run(args);
    EXPECT_NE(o.code, 0) << args[0];
    EXPECT_NE(o.err.find("The following argument was not expected: EXTRA"), std::string::npos) << args[0] << o.err;
    EXPECT_EQ(o.out, "") << args[0];
  }
}

// Every command exits 0 on success, 1 when a well-formed request is refused or
// fails, and 2 for a command line it cannot take (an unknown command or option,
// an argument missing or malformed), pointing to that command's own help.
TEST_F(CommandsTest, ExitCodesFollowOneConvention) {
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string says;
  } cases[] = {
      {{"printers"}, 0, ""},
      {{"check", kPrinter, "8", "9"}, 0, ""},
      {{"no-such-command"}, 2, "(see voxt --help)"},
      {{"printers", "--no-such-option"}, 2, "(see voxt printers --help)"},
      {{"dialogs", kPrinter, "99999"}, 2, "(see voxt dialogs --help)"},
      {{"check", kPrinter, "99999", "1"}, 2, "item '99999' is not a number from 1 to 65535"},
      {{"check", kPrinter, "8", "-1"}, 2, "value '-1'"},
      {{"check", kPrinter}, 2, "ITEM is required (see voxt check --help)"},
      {{"model", "query", kPrinter}, 2, "NAME is required (see voxt model query --help)"},
      {{"ini", "get"}, 2, "PRINTER is required (see voxt ini get --help)"},
      {{"set", kPrinter, "dmPaperSize=9999"}, 1, "not allowed"},
      {{"check", kPrinter, "NoSuchSetting", "1"}, 1, "no setting \"NoSuchSetting\""},
      {{"context", "No Such Printer"}, 1, "no printer"},
  };
  for (const Case& c : cases) {
    const Outcome o = Run(c.args);
    std::string what;
    for (const std::string& a : c.args) what += a + " ";
    EXPECT_EQ(o.code, c.code) << what << o.err;
    if (c.code) {
      EXPECT_NE(o.err.find(c.says), std::string::npos) << what << o.err;
    }
  }
}

// --root is taken anywhere on the line, after a command of two words too.
TEST_F(CommandsTest, RootMayFollowTheCommand) {
  const std::string other = root_->file("other-root");
  std::filesystem::create_directories(other);
  EXPECT_NE(Run({"printers"}).out.find(kPrinter), std::string::npos);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"printers", "--root", other}, {"--root", other, "printers"}}) {
    const Outcome o = Run(args);
    EXPECT_EQ(o.code, 0) << args[0] << o.err;
    EXPECT_EQ(o.out.find(kPrinter), std::string::npos) << args[0] << o.out;
  }
  const Outcome nested = Run({"model", "query", kPrinter, "8", "--root", other});
  EXPECT_EQ(nested.code, 1) << nested.err;
  EXPECT_NE(nested.err.find("no printer"), std::string::npos) << nested.err;
  std::filesystem::remove_all(other);
}

// The printer is the first positional of every command that takes one; the
// older --printer NAME still works where it was, and gives the same answer.
TEST_F(CommandsTest, PrinterIsTheFirstPositional) {
  struct Case {
    std::vector<std::string> positional, older;
    std::string shows;
  } cases[] = {
      {{"model", "query", kPrinter, "8"}, {"model", "query", "--printer", kPrinter, "8"}, "item 8"},
      {{"model", "dump", kPrinter}, {"model", "dump", "--printer", kPrinter}, "nodes"},
      {{"ini", "list", kPrinter}, {"ini", "list", "--printer", kPrinter}, ""},
      {{"strings", kPrinter, "41"}, {"strings", "41", "--printer", kPrinter}, "41 "},
      {{"message", kPrinter, "10031"}, {"message", "10031", "--printer", kPrinter}, "box: caption"},
      {{"query", kPrinter, "versions"}, {}, "version"},
  };
  for (const Case& c : cases) {
    const Outcome o = Run(c.positional);
    ASSERT_EQ(o.code, 0) << c.positional[0] << o.err;
    EXPECT_NE(o.out.find(c.shows), std::string::npos) << c.positional[0] << o.out;
    if (c.older.empty()) continue;
    const Outcome older = Run(c.older);
    EXPECT_EQ(older.code, 0) << c.older[0] << older.err;
    EXPECT_EQ(older.out, o.out) << c.older[0];
  }
  // An ini file of its own is named with --file; the first positional is then the section.
  ASSERT_EQ(Run({"ini", "set", "--file", "C:\\_voxt\\own.ini", "Sec", "Key", "v"}).code, 0);
  const Outcome own = Run({"ini", "get", "--file", "C:\\_voxt\\own.ini", "Sec", "Key"});
  EXPECT_EQ(own.out, "v\n") << own.err;
}

// Every command's help names voxt in its Usage line and shows an example and
// the exit codes; the commands are found from the help itself. Each help is a
// process of its own, so the walk is cut into shards, each a test of its own:
// shard k takes every kHelpShards-th top-level command and all below it.
constexpr int kHelpShards = 4;
class CommandHelpsTest : public CommandsTest, public ::testing::WithParamInterface<int> {};

TEST_P(CommandHelpsTest, EveryHelpHasUsageAndExample) {
  const int shard = GetParam();
  int topLevel = 0;
  struct Command {
    std::vector<std::string> args;  // as typed: a printer before a subcommand when the command takes one
    std::string name;               // "voxt query get"
  };
  std::vector<Command> pending = {{{}, "voxt"}};
  std::vector<std::pair<Command, Outcome>> helps;
  int seen = 0;
  while (!pending.empty() || !helps.empty()) {
    if (helps.empty()) {  // a few at a time: each is a process of its own
      std::vector<std::pair<Command, Started>> running;
      for (int i = 0; i < 8 && !pending.empty(); ++i) {
        std::vector<std::string> args = pending.back().args;
        args.push_back("--help");
        running.emplace_back(pending.back(), Start(*root_, args, "", "help-" + std::to_string(i)));
        pending.pop_back();
      }
      for (const auto& [command, started] : running) helps.emplace_back(command, Finish(started));
    }
    const Command c = helps.back().first;
    const Outcome o = helps.back().second;
    helps.pop_back();
    ++seen;
    EXPECT_EQ(o.code, 0) << c.name << o.err;
    EXPECT_NE(o.out.find("Usage: " + c.name + " "), std::string::npos) << c.name << o.out;
    EXPECT_NE(o.out.find("Exit codes: 0 success, 1 refused or failed, 2 usage error"), std::string::npos) << c.name;
    if (!c.args.empty()) {  // an example names the command first (a printer may come before its subcommand)
      EXPECT_NE(o.out.find("Example:\n  voxt " + c.args.front()), std::string::npos) << c.name << o.out;
    }
    const size_t list = o.out.find("\nSubcommands:\n");
    if (list == std::string::npos) continue;
    const bool printerFirst = o.out.find("\nPositionals:\n") != std::string::npos;
    std::istringstream lines(o.out.substr(list + 14));
    std::string line;
    while (std::getline(lines, line) && line.rfind("  ", 0) == 0) {
      const size_t from = line.find_first_not_of(' '), to = line.find(' ', from);
      if (from >= 4) continue;  // a description's continued line
      if (c.args.empty() && topLevel++ % kHelpShards != shard) continue;  // another shard's command
      Command sub = c;
      if (printerFirst) sub.args.push_back(kPrinter);
      sub.args.push_back(line.substr(from, to - from));
      sub.name += " " + sub.args.back();
      pending.push_back(sub);
    }
  }
  // The walk found the whole tree (over 90 commands) and this shard's part of it.
  EXPECT_GT(topLevel, 90);
  EXPECT_GT(seen, topLevel / kHelpShards);
}
INSTANTIATE_TEST_SUITE_P(Shards, CommandHelpsTest, ::testing::Range(0, kHelpShards));

// A printer `voxt setup` adds is initialised with its free sizes: a settings
// file exported at once comes with its bundle.
TEST(CommandsFreshTest, ExportOfAFreshPrinterWritesTheBundle) {
  const TempRoot root;
  const Outcome setup = SetupSmall(root);
  ASSERT_EQ(setup.code, 0) << setup.err;
  const Outcome o = Voxt(root, {"scenario", kPrinter, "export", "C:\\_voxt\\fresh.qst"});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.out.find("bundle: not written"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("list file C:\\_voxt\\fresh.lst"), std::string::npos) << o.out;
  const std::regex main("DefaultQst = (C:\\\\_voxt\\\\voxt\\\\[0-9]{14}fresh\\\\Q[0-9A-Z]{6}1\\.qsb)");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(o.out, m, main)) << o.out;
  std::string folder = root.file("c/_voxt/voxt");
  ASSERT_TRUE(std::filesystem::is_directory(folder));
  int bundles = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    bundles += entry.path().extension() == ".qsb" ? 1 : 0;
  EXPECT_EQ(bundles, 1);
}

// Counts in the settings ini past their lists' sizes: each list printer stops
// at its list's own size, says so in one line and ends.
TEST(CommandsLimitsTest, ListsStopAtTheirOwnSize) {
  const TempRoot root;
  ASSERT_EQ(SetupSmall(root).code, 0);
  const std::string huge = "2147483647";
  const char16_t kIni[] = u"C:\\_voxt\\QD41E170.ini";
  for (const auto& [section, key] : std::vector<std::pair<const char16_t*, const char16_t*>>{
           {u"VOXT Demo", u"Count"}, {u"VOXT Demo", u"QualityCount"}, {u"us", u"StampCount"}, {u"us", u"CmmCount"},
           {u"us", u"CmmMax"}})
    ASSERT_TRUE(WritePrivateProfileStringW(section, key, u"2147483647", kIni));
  const std::string presets = "Count " + huge + " is out of range (at most 16); 16 shown";
  const std::string qualities = "QualityCount " + huge + " is out of range (at most 8); 8 shown";
  const std::string stamps = "StampCount " + huge + " is out of range (at most 32); 32 shown";
  const std::string profiles = "CmmCount " + huge + " is out of range (at most 16); 16 shown";
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> says;
    std::string last, next;  // the last entry shown, the one after it
  } cases[] = {
      {{"user-lists", kPrinter}, {presets, qualities, stamps}, "\n 31  [Stamp31us]", "\n 32  "},
      {{"stamp-edit", kPrinter}, {stamps}, "\n31  ", "\n32  "},
      {{"preset-page", kPrinter}, {presets}, "\n  15  ", "\n  16  "},
      {{"profiles", kPrinter}, {profiles}, "\n 15  value 215", "\n 16  "},
      {{"ui-profiles", kPrinter}, {profiles}, "\n 15  ", "\n 16  "},
      {{"ui-qualities", kPrinter}, {qualities}, "\n  7  ", "\n  8  "},
  };
  for (const Case& c : cases) {
    const Outcome o = Voxt(root, c.args);
    EXPECT_EQ(o.code, 0) << c.args[0] << o.err;
    for (const std::string& line : c.says)
      EXPECT_NE(o.out.find(line + "\n"), std::string::npos) << c.args[0] << "\n" << o.out;
    EXPECT_NE(o.out.find(c.last), std::string::npos) << c.args[0] << "\n" << o.out;
    EXPECT_EQ(o.out.find(c.next), std::string::npos) << c.args[0] << "\n" << o.out;
  }

  // A count below 0 shows nothing, and a stamp is not added at it.
  ASSERT_TRUE(WritePrivateProfileStringW(u"us", u"StampCount", u"-3", kIni));
  const Outcome listed = Voxt(root, {"stamps", kPrinter});
  EXPECT_NE(listed.out.find("StampCount -3 is out of range (at most 32); 0 shown\n"), std::string::npos) << listed.out;
  const Outcome added = Voxt(root, {"stamp-edit", kPrinter, "add", "text", "Seal"});
  EXPECT_EQ(added.code, 1);
  EXPECT_NE(added.err.find("StampCount -3 is out of range; nothing added"), std::string::npos) << added.err;
}

// Decode reads regular job files only, and no more than its limit: a FIFO
// nobody writes, a device without end, a folder and a file past the limit are
// refused at once in one line.
TEST(CommandsLimitsTest, DecodeRefusesWhatIsNotAJobFile) {
  const TempRoot root;
  const std::string fifo = root.file("fifo"), big = root.file("big.prn");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  {
    std::ofstream make(big);
  }
  std::filesystem::resize_file(big, (uint64_t{1} << 30) + 1);  // sparse: takes no room
  struct Case {
    std::string file, says;
  } cases[] = {
      {fifo, "is not a regular file (a FIFO)"},
      {"/dev/zero", "is not a regular file (a device or socket)"},
      {root.path(), "is not a regular file (a folder)"},
      {big, "holds 1073741825 bytes, more than the 1024 MiB decode reads"},
      {root.file("missing.prn"), "cannot read"},
  };
  for (const Case& c : cases) {
    const Outcome o = Voxt(root, {"decode", c.file});
    EXPECT_EQ(o.code, 1) << c.file << o.err;
    EXPECT_NE(o.err.find(c.says), std::string::npos) << c.file << o.err;
    EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << o.err;
  }
}

// A raster job past the output limit is refused before it starts, leaving no
// job file; pictures past what the job file left of the limit are not kept.
TEST(CommandsLimitsTest, PrintStaysWithinTheOutputLimit) {
  const TempRoot root;
  ASSERT_EQ(SetupSmall(root).code, 0);
  const std::string spool = root.file("c/Windows/System32/spool/PRINTERS"), out = root.file("raster.prn");
  const auto files = [&] {
    size_t n = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(spool, ec)) n += e.path().extension() == ".prn";
    return n;
  };
  const size_t before = files();
  const Outcome raster = Voxt(root, {"print", kPrinter, "--empty", "--pages", "999", "--raster", "--out", out,
                                     "--max-output", "100000000"});
  EXPECT_EQ(raster.code, 1);
  EXPECT_TRUE(std::regex_search(raster.err, std::regex("the output would take up to [0-9]{11} bytes, over the limit of "
                                                       "100000000; nothing was printed")))
      << raster.err;
  EXPECT_EQ(files(), before);
  EXPECT_FALSE(std::filesystem::exists(out));

  const std::string pictures = root.file("pictures");
  const Outcome png = Voxt(root, {"print", kPrinter, "--empty", "--pages", "3", "--out", root.file("empty.prn"), "--png",
                                  pictures, "--max-output", "2000"});
  EXPECT_EQ(png.code, 1);
  EXPECT_NE(png.err.find("none were kept"), std::string::npos) << png.err;
  EXPECT_FALSE(std::filesystem::exists(pictures));
}


// `voxt setup` installs the printer as a system's installer does: a duplex
// setting is saved, the query library reads a status and the settings ini is
// there with nothing else run; a second setup keeps what was saved.
TEST(CommandsFreshTest, SetupLeavesThePrinterInstalled) {
  const TempRoot root;
  const Outcome setup = Voxt(root, {"setup"});
  ASSERT_EQ(setup.code, 0) << setup.err;
  const Outcome duplex = Voxt(root, {"set", kPrinter, "qdmFuncSelectDuplex=1", "--save"});
  EXPECT_EQ(duplex.code, 0) << duplex.err;
  const Outcome status = Voxt(root, {"query", kPrinter, "get", "16"});
  EXPECT_EQ(status.code, 0) << status.err;
  EXPECT_TRUE(std::filesystem::is_regular_file(root.file("c/_voxt/QD41E170.ini")));
  const Outcome again = Voxt(root, {"setup"});
  ASSERT_EQ(again.code, 0) << again.err;
  EXPECT_NE(again.out.find("nothing changed"), std::string::npos) << again.out;
  const Outcome kept = Voxt(root, {"set", kPrinter, "qdmFuncSelectDuplex=1"});
  EXPECT_EQ(kept.code, 0) << kept.err;
  EXPECT_EQ(kept.out.find("qdmFuncSelectDuplex"), std::string::npos) << kept.out;
}

// Job numbers are the root's, not the process's: processes printing at the
// same time, and one after them, each get a number and a job file of their own.
TEST(CommandsFreshTest, JobNumbersAreUniqueAcrossProcesses) {
  const TempRoot root;
  ASSERT_EQ(Voxt(root, {"setup"}).code, 0);
  std::vector<Started> running;
  for (int i = 0; i < 3; ++i)
    running.push_back(Start(root, {"print", kPrinter, "--empty"}, "", "print-" + std::to_string(i)));
  std::vector<Outcome> done;
  for (const Started& s : running) done.push_back(Finish(s));
  done.push_back(Voxt(root, {"print", kPrinter, "--empty"}));
  std::set<std::string> numbers, files;
  const std::regex job("as job ([0-9]+)\n[\\s\\S]*job file +(\\S+)");
  for (const Outcome& o : done) {
    ASSERT_EQ(o.code, 0) << o.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(o.out, m, job)) << o.out;
    numbers.insert(m[1]);
    files.insert(m[2]);
    EXPECT_EQ(std::filesystem::path(m[2].str()).filename(), "job-" + m[1].str() + ".prn");
  }
  EXPECT_EQ(numbers.size(), done.size());
  EXPECT_EQ(files.size(), done.size());
}

// A model installed with `setup --model` after the plain setup has its own
// installed units in the printer's data at once: here no duplex unit, so
// duplex is refused; a later plain setup keeps them.
TEST(CommandsFreshTest, SetupWithAModelRecordsItsInstalledUnits) {
  const TempRoot root;
  std::string model = ReadAll(std::string(VOXT_FIXTURES) + "/QD41VXD1.DAT");
  const std::string on = "*DefaultQPD_SourceOptionTypeDuplex: BF_SOURCE_OPTION_TYPE_DUPLEX_ON";
  const size_t at = model.find(on);
  ASSERT_NE(at, std::string::npos);
  model.replace(at, on.size(), "*DefaultQPD_SourceOptionTypeDuplex: BF_SOURCE_OPTION_TYPE_DUPLEX_OFF");
  WriteAll(root.file("NODUP01.DAT"), model);
  // On a fresh root the printer is first set up and installed with the sample.
  const Outcome installed = Voxt(root, {"setup", "--model", root.file("NODUP01.DAT")});
  ASSERT_EQ(installed.code, 0) << installed.err;
  for (const std::string step : {"after --model", "after a plain setup"}) {
    if (step == "after a plain setup") {
      ASSERT_EQ(Voxt(root, {"setup"}).code, 0);
    }
    const Outcome unit = Voxt(root, {"printer-data", kPrinter, "get", "Duplex"});
    EXPECT_NE(unit.out.find("Duplex  binary  00000000"), std::string::npos) << step << unit.out << unit.err;
    const Outcome duplex = Voxt(root, {"set", kPrinter, "qdmFuncSelectDuplex=1"});
    EXPECT_NE(duplex.code, 0) << step << duplex.out;
    EXPECT_NE(duplex.err.find("not allowed"), std::string::npos) << step << duplex.err;
  }
}

}  // namespace
}  // namespace voxt::test
