// The wrapper's freshness check: an entry modified after the stamp anywhere in
// the tree makes it stale; the build and repository folders never do.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/voxt/freshness.h"

namespace voxt::test {
namespace {

namespace fs = std::filesystem;

// A small source tree whose stamp is a second newer than every entry in it.
class FreshnessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/voxt-fresh-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    root_ = dir;
    for (const char* f : {"core/model", "build/release", ".git/objects", "tests/fixtures"}) fs::create_directories(root_ / f);
    for (const char* f : {"core/model/a.cpp", "tests/fixtures/b.DAT", "README.md", ".git/HEAD", "build/release/x.o"})
      std::ofstream(root_ / f) << "x";
    fs::create_symlink("/nonexistent", root_ / "core/dangling");
    stamp_ = root_ / "build/release/.voxt-stamp";
    std::ofstream(stamp_) << "";
    for (auto it = fs::recursive_directory_iterator(root_); it != fs::recursive_directory_iterator(); ++it)
      SetTime(it->path(), -10);
    SetTime(root_, -10);
    SetTime(stamp_, -5);
  }
  void TearDown() override { fs::remove_all(root_); }

  // Modification time `seconds` from now (links themselves, not their targets).
  static void SetTime(const fs::path& p, int seconds) {
    timespec t[2];
    clock_gettime(CLOCK_REALTIME, &t[0]);
    t[0].tv_sec += seconds;
    t[1] = t[0];
    utimensat(AT_FDCWD, p.c_str(), t, AT_SYMLINK_NOFOLLOW);
  }
  bool Stale() const { return SourceNewerThanStamp(root_.c_str(), stamp_.c_str()); }

  fs::path root_, stamp_;
};

TEST_F(FreshnessTest, ChangedEntriesOfTheTreeMakeItStale) {
  EXPECT_FALSE(Stale());
  struct Case {
    const char* entry;
    bool stale;
  } cases[] = {
      {"core/model/a.cpp", true},  {"tests/fixtures/b.DAT", true}, {"README.md", true},  {"core/model", true},
      {"core/dangling", true},     {"", true},                     {".git/HEAD", false}, {"build/release/x.o", false},
      {"build", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    const fs::path p = root_ / c.entry;
    SetTime(p, 0);
    EXPECT_EQ(Stale(), c.stale);
    SetTime(p, -10);
  }
}

TEST_F(FreshnessTest, AMissingStampOrTreeIsStale) {
  fs::remove(stamp_);
  EXPECT_TRUE(Stale());
  EXPECT_TRUE(SourceNewerThanStamp((root_ / "missing").c_str(), stamp_.c_str()));
}

}  // namespace
}  // namespace voxt::test
