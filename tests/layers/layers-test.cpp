// The include layers: the tree keeps them, and an include that breaks them is
// caught.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "layers/layer-check.h"

namespace voxt::test {
namespace {

namespace fs = std::filesystem;
using layers::CheckLayers;
using layers::LayerReport;
using layers::ProjectLayers;

std::string Describe(const LayerReport& r) {
  std::string s;
  for (const auto& v : r.violations)
    s += v.file + ":" + std::to_string(v.line) + ": \"" + v.include + "\": " + v.why + "\n";
  return s;
}

TEST(LayersTest, TheTreeKeepsItsLayers) {
  const LayerReport r = CheckLayers(VOXT_SOURCE_DIR, ProjectLayers());
  EXPECT_GT(r.files, 500u);  // the walk found the tree
  EXPECT_TRUE(r.violations.empty()) << Describe(r);
  // Not a failure: a row no include needs any more is ready to be deleted.
  for (const std::string& e : r.unusedExceptions) std::cout << "layer exception no longer needed: " << e << "\n";
}

// A small tree with one source: its include is checked against the project's
// own table.
class PlantedInclude : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("voxt-layers-" + std::to_string(::getpid()));
    fs::remove_all(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  LayerReport Plant(const std::string& file, const std::string& include) {
    fs::create_directories((root_ / file).parent_path());
    std::ofstream(root_ / file) << "// planted\n#include <cstdint>\n\n#include \"" << include << "\"\n";
    return CheckLayers(root_, ProjectLayers());
  }

  fs::path root_;
};

TEST_F(PlantedInclude, UpwardAndSidewaysIncludesAreCaught) {
  struct Case {
    const char* file;
    const char* include;
    bool allowed;
  };
  const Case cases[] = {
      {"core/model/rules.cpp", "ui/host/dialog.h", false},  // up from the core
      {"core/settings/store.cpp", "graphics/job/job-output.h", false},
      {"platform/src/files.cpp", "core/model/context.h", false},  // up from the platform
      {"tables/rows.cpp", "core/model/item.h", false},
      {"graphics/device/pdev.h", "graphics/output/pcb.h", false},     // the device stays a leaf
      {"graphics/draw/pen.cpp", "graphics/job/job-output.h", false},  // up inside the driver
      {"query/api/entry.cpp", "graphics/job/job-output.h", false},    // sideways between libraries
      {"graphics/job/start.cpp", "ui/host/dialog.h", false},
      {"companions/bundle/grid.cpp", "ui/host/page-template.h", true},  // a listed exception
      {"companions/stand/x.cpp", "core/model/context.h", false},
      {"core/model/rules.cpp", "core/settings/modules.h", true},   // one layer, two folders
      {"graphics/job/start.cpp", "graphics/device/pdev.h", true},  // down
      {"graphics/draw/pen.cpp", "platform/engine.h", true},
      {"query/api/entry.cpp", "query/include/voxtdrv.h", true},
      {"tools/voxt/main.cpp", "ui/pages/stamps.h", true},
  };
  for (const Case& c : cases) {
    fs::remove_all(root_);
    const LayerReport r = Plant(c.file, c.include);
    EXPECT_EQ(r.files, 1u) << c.file;
    EXPECT_EQ(r.violations.empty(), c.allowed) << c.file << " -> " << c.include << "\n" << Describe(r);
    if (!c.allowed && r.violations.size() == 1) {
      EXPECT_EQ(r.violations[0].file, c.file);
      EXPECT_EQ(r.violations[0].line, 4u);
      EXPECT_EQ(r.violations[0].include, c.include);
    }
  }
}

TEST_F(PlantedInclude, UnknownFoldersAreRefused) {
  // A folder of the query library with no row, and an include of one.
  EXPECT_EQ(Plant("query/extra.cpp", "query/include/voxtdrv.h").violations.size(), 1u);
  fs::remove_all(root_);
  EXPECT_EQ(Plant("tools/voxt/main.cpp", "query/newpart/x.h").violations.size(), 1u);
}

TEST_F(PlantedInclude, IncludesBesideTheFileAndSystemHeadersAreFree) {
  EXPECT_TRUE(Plant("core/model/rules.cpp", "rules-internal.h").violations.empty());
}

}  // namespace
}  // namespace voxt::test
