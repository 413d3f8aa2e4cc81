// Test fixture base: a fresh root with an administrator and the sample printer
// "P1", into whose driver folder a test copies the built libraries it needs,
// as setup installs them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/base.h"
#include "platform/paths.h"
#include "platform/spooler.h"
#include "platform/sysinfo.h"
#include "support/sample-printer.h"
#include "support/test-root.h"

namespace voxt::test {

class DriverFolderTest : public RootTest {
 protected:
  void SetUp() override {
    VxSettingsReset();
    VxSettingSet("admin", "1", false);
    HANDLE h = voxt::sample::SetUpSamplePrinter(u"P1", u"VOXT Test Driver", voxt::sample::ReadSampleModel());
    ASSERT_NE(h, nullptr);
    ClosePrinter(h);
    ASSERT_TRUE(VxMapPath(VxPrinterDriverFilesDirectory(nullptr), &driverDir));
  }
  void TearDown() override { VxSettingsReset(); }

  // Copies the built library `file` into the printer's driver folder.
  void Install(const std::string& file) {
    std::filesystem::create_directories(driverDir);
    std::filesystem::copy_file(std::string(VOXT_OUT_DIR) + "/" + file, driverDir + "/" + file,
                               std::filesystem::copy_options::overwrite_existing);
  }

  // Host path of the printer's driver folder.
  std::string driverDir;
};

}  // namespace voxt::test
