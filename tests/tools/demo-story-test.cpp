// `voxt demo` run as a new user runs it, on a root of its own: it succeeds, fits
// a screen or two, and every file its closing list names is there and usable.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/test-root.h"

extern char** environ;

namespace voxt::test {
namespace {

// Runs the built voxt in the root; answers its exit code (-1 when it did not
// end normally) with its standard output in *out.
int RunVoxt(const TempRoot& root, const std::vector<std::string>& args, std::string* out) {
  const std::string program = std::string(VOXT_OUT_DIR) + "/voxt", file = root.file("demo-test.out");
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  int status = 0;
  const bool ran = posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), environ) == 0 &&
                   waitpid(pid, &status, 0) == pid && WIFEXITED(status);
  posix_spawn_file_actions_destroy(&files);
  *out = ReadAll(file);
  return ran ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The paths of the closing list: "  WHAT   PATH  (N bytes)", after its title.
std::vector<std::string> MadeFiles(const std::vector<std::string>& lines) {
  std::vector<std::string> paths;
  bool inList = false;
  for (const std::string& line : lines) {
    if (line == "Files the demo made:") {
      inList = true;
      continue;
    }
    const size_t slash = line.find('/'), size = line.rfind("  (");
    if (inList && slash != std::string::npos && size != std::string::npos && size > slash)
      paths.push_back(line.substr(slash, size - slash));
  }
  return paths;
}

TEST(DemoStoryTest, TellsTheStoryInAScreenAndEveryFileItNamesIsThere) {
  TempRoot root;
  std::string out;
  ASSERT_EQ(RunVoxt(root, {"demo"}, &out), 0) << out;
  const std::vector<std::string> lines = Lines(out);
  EXPECT_LE(lines.size(), 150u) << out;
  // The story's page names the printer and its changed settings, read back from the job.
  EXPECT_NE(out.find("Printer: VOXT Demo"), std::string::npos) << out;
  EXPECT_NE(out.find("Printed: "), std::string::npos) << out;

  const std::vector<std::string> files = MadeFiles(lines);
  int pictures = 0, jobs = 0, inis = 0;
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    const std::string bytes = ReadAll(path);
    ASSERT_FALSE(bytes.empty());
    if (path.ends_with(".png")) {
      EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
      ++pictures;
    } else if (path.ends_with(".prn")) {
      std::string listing;
      EXPECT_EQ(RunVoxt(root, {"decode", path}, &listing), 0) << listing;
      ++jobs;
    } else if (path.ends_with(".ini")) {
      ++inis;
    }
  }
  // The page pictures and the property page, one job, the settings file.
  EXPECT_GE(pictures, 2);
  EXPECT_EQ(jobs, 1);
  EXPECT_EQ(inis, 1);
}

// The internal walk, behind its flag, goes through every area of the driver
// on the demo printer's full model and ends well.
TEST(DemoStoryTest, TourWalksEveryAreaToItsEnd) {
  TempRoot root;
  std::string out;
  EXPECT_EQ(RunVoxt(root, {"demo", "--tour"}, &out), 0) << out.substr(out.size() > 2000 ? out.size() - 2000 : 0);
  EXPECT_EQ(out.rfind("VOXT driver demo (root ", 0), 0u) << out.substr(0, 200);
  EXPECT_NE(out.find("\n== root folder\n"), std::string::npos);
  EXPECT_NE(out.find("\n== PJL text\n"), std::string::npos);
  EXPECT_TRUE(out.ends_with("\ndemo finished\n")) << out.substr(out.size() > 2000 ? out.size() - 2000 : 0);
}

// The units the demo printer's model declares are all shown as installed:
// those the installable options dialog switches and those it has no row for
// (duplex unit, hard disk), with the colour machine type; a model without
// them shows them missing.
TEST(DemoStoryTest, InstalledUnitsOfTheModelAreListed) {
  TempRoot root;
  std::string out;
  ASSERT_EQ(RunVoxt(root, {"setup"}, &out), 0) << out;
  ASSERT_EQ(RunVoxt(root, {"installable-options", "VOXT Demo"}, &out), 0) << out;
  const std::regex mounted[] = {
      std::regex(R"(\n +274 +qdmSourceOptionTypeLCT1 +mounted\n)"),
      std::regex(R"(\n +qdmSourceOptionTypeDuplex +mounted\n)"),
      std::regex(R"(\n +qdmOutputOptionTypeHDD +mounted\n)"),
      std::regex(R"(\n +qdmSourceOptionTypeManual +mounted\n)"),
      std::regex(R"(\nmachine: colour )"),
  };
  for (const std::regex& unit : mounted) EXPECT_TRUE(std::regex_search(out, unit)) << out;

  std::string model = ReadAll(std::string(VOXT_FIXTURES) + "/../../models/QD41VXF1.DAT");
  for (const std::string unit : {"QPD_SourceOptionTypeDuplex: BF_SOURCE_OPTION_TYPE_DUPLEX_",
                                 "QPD_OutputOptionTypeHDD: BF_OUTPUT_OPTION_TYPE_HDD_",
                                 "QPD_MachineTypeColor: BF_MACHINE_TYPE_COLOR_"}) {
    const std::string on = "*Default" + unit + "ON\n";
    const size_t at = model.find(on);
    ASSERT_NE(at, std::string::npos) << on;
    model.replace(at, on.size(), "*Default" + unit + "OFF\n");
  }
  WriteAll(root.file("PLAIN01.DAT"), model);
  ASSERT_EQ(RunVoxt(root, {"setup", "--model", root.file("PLAIN01.DAT")}, &out), 0) << out;
  ASSERT_EQ(RunVoxt(root, {"installable-options", "VOXT Demo"}, &out), 0) << out;
  const std::regex missing[] = {
      std::regex(R"(\n +qdmSourceOptionTypeDuplex +-\n)"),
      std::regex(R"(\n +qdmOutputOptionTypeHDD +-\n)"),
      std::regex(R"(\nmachine: monochrome )"),
  };
  for (const std::regex& unit : missing) EXPECT_TRUE(std::regex_search(out, unit)) << out;
}

}  // namespace
}  // namespace voxt::test
