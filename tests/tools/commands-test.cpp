// The voxt command run as a user runs it, in a root of the test's own with the
// demo printer set up: what the pages show, what the change road takes, the
// tray captions, the bundle of a fresh printer, a printer setup leaves installed
// (with the sample model or one given with --model), and failures that exit
// non-zero with one line on standard error.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/test-root.h"

extern char** environ;

namespace voxt::test {
namespace {

struct Outcome {
  int code = -1;
  std::string out, err;
};

// Runs the built voxt with `args` in the current root; its output is kept in
// files of the root.
Outcome Voxt(const TempRoot& root, const std::vector<std::string>& args) {
  const std::string program = std::string(VOXT_OUT_DIR) + "/voxt", out = root.file("voxt.out"),
                    err = root.file("voxt.err");
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  Outcome o;
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) o.code = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&files);
  o.out = ReadAll(out);
  o.err = ReadAll(err);
  return o;
}

// The line of `text` that holds `what` (empty when none).
std::string LineWith(const std::string& text, const std::string& what) {
  const size_t at = text.find(what);
  if (at == std::string::npos) return "";
  const size_t from = text.rfind('\n', at), to = text.find('\n', at);
  return text.substr(from == std::string::npos ? 0 : from + 1, to == std::string::npos ? std::string::npos : to - from - 1);
}

// One root with the demo printer for the whole suite: the commands below read
// it, and those that store something store nothing when they fail.
class CommandsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new TempRoot;
    ASSERT_EQ(Voxt(*root_, {"setup"}).code, 0);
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
      {{"control", kPrinter, "1002", "2017", "--select", "99"}, 1, "selecting row 99"},
      {{"control", kPrinter, "1001", "2030", "--scroll", "99", "5"}, 2, "scroll request 99"},
      {{"sheet", kPrinter, "--page", "9999"}, 1, "page 9999"},
      {{"picture", kPrinter, "1001", "2005", "--png", root_->file("name.png")}, 1, "control 2005"},
      {{"message"}, 2, "ID"},
      {{"message", "64999"}, 1, "no string 64999"},
      {{"custom-sizes", kPrinter, "set", "0", "a", "-1", "1", "mm"}, 1, "width '-1'"},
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

// A printer `voxt setup` adds is initialised with its free sizes: a settings
// file exported at once comes with its bundle.
TEST(CommandsFreshTest, ExportOfAFreshPrinterWritesTheBundle) {
  const TempRoot root;
  const Outcome setup = Voxt(root, {"setup"});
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

// A model installed with `setup --model` after the plain setup has its own
// installed units in the printer's data at once: here no duplex unit, so
// duplex is refused; a later plain setup keeps them.
TEST(CommandsFreshTest, SetupWithAModelRecordsItsInstalledUnits) {
  const TempRoot root;
  std::string model = ReadAll(std::string(VOXT_OUT_DIR) + "/QD41VXD1.DAT");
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
