// Setup's install of a build file: copied beside its place and renamed over
// it, safely while other setups install the same file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/test-root.h"
#include "tools/voxt/install-file.h"

namespace voxt::test {
namespace {

namespace fs = std::filesystem;

class InstallFileTest : public RootTest {
 protected:
  void SetUp() override {
    from = fs::path(root.path()) / "build.so";
    to = fs::path(root.path()) / "driver" / "QD41E100.so";
    fs::create_directories(to.parent_path());
    std::string bytes;
    for (int i = 0; i < 256 * 1024; ++i) bytes += static_cast<char>(i * 7 + i / 251);
    WriteAll(from.string(), bytes);
  }
  // The names in the target's folder.
  std::vector<std::string> Folder() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(to.parent_path())) names.push_back(e.path().filename());
    return names;
  }
  fs::path from, to;
};

// Eight processes installing the same file at once, again and again: every
// install succeeds, the file is whole, no temporary file stays.
TEST_F(InstallFileTest, ParallelInstallsOfOneFileAllSucceed) {
  constexpr int kProcesses = 8, kRounds = 25;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int failures = 0;
      for (int i = 0; i < kRounds; ++i) failures += !InstallFile(from, to).empty();
      _exit(failures == 0 ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_TRUE(SameFileContents(from, to));
  EXPECT_EQ(Folder(), std::vector<std::string>{"QD41E100.so"});
}

TEST_F(InstallFileTest, AFailedCopySaysWhyAndLeavesNothing) {
  EXPECT_NE(InstallFile(fs::path(root.path()) / "missing.so", to), "");
  EXPECT_TRUE(Folder().empty());
  // A file that already holds the same bytes counts as installed even when no
  // copy can be made: here a process the folder refuses new names to (the
  // superuser, whom no mode stops, first becomes another user).
  ASSERT_EQ(InstallFile(from, to), "");
  fs::permissions(root.path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(to.parent_path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  if (geteuid() != 0) fs::permissions(to.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
  auto install = [&](const fs::path& source) {
    const pid_t pid = fork();
    if (pid == 0) {
      if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
      _exit(InstallFile(source, to).empty() ? 0 : 1);
    }
    int status = -1;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(install(from), 0);
  const fs::path other = fs::path(root.path()) / "other.so";
  WriteAll(other.string(), "other bytes");
  EXPECT_EQ(install(other), 1);
  fs::permissions(to.parent_path(), fs::perms::owner_all);
  EXPECT_EQ(Folder(), std::vector<std::string>{"QD41E100.so"});
  EXPECT_TRUE(SameFileContents(from, to));
}

// Contents compare whole: one byte changed anywhere, in the first block, on a
// block's edge or in the last, makes the files differ; an empty pair is the same.
TEST_F(InstallFileTest, SameContentsSeesEveryByte) {
  const std::string bytes = ReadAll(from.string());
  for (size_t at : {size_t{0}, size_t{16383}, size_t{16384}, bytes.size() - 1}) {
    std::string other = bytes;
    other[at] = static_cast<char>(other[at] ^ 1);
    WriteAll(to.string(), other);
    EXPECT_FALSE(SameFileContents(from, to)) << at;
  }
  WriteAll(to.string(), bytes);
  EXPECT_TRUE(SameFileContents(from, to));
  WriteAll(from.string(), "");
  WriteAll(to.string(), "");
  EXPECT_TRUE(SameFileContents(from, to));
}

}  // namespace
}  // namespace voxt::test
