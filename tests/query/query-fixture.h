// A root with the sample printer "P1" whose driver folder holds the built query
// and printer-interface libraries and the English language bundle, and the query library loaded from there as
// a program loads it (exports resolved by name). Every test loads the library
// afresh, so the process-wide interface version starts at its load value.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/model/cache.h"
#include "core/settings/paths.h"
#include "platform/base.h"
#include "platform/heap.h"
#include "platform/module.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/spooler.h"
#include "platform/sysinfo.h"
#include "query/api/library-exports.h"
#include "query/include/voxtdrv.h"
#include "support/driver-folder-test.h"

void ModelResetCacheForTests();

namespace voxt::test {

class QueryTest : public DriverFolderTest, protected QueryExports {
 protected:
  void SetUp() override {
    DriverFolderTest::SetUp();
    if (HasFatalFailure()) return;
    Install("QD41E140.so");
    Install("QD41E130.so");
    Install("QD41E1US.so");
    // Held loaded, so the spooler's load for each opening only counts a
    // reference (loading dominates the time under the sanitizers).
    std::u16string ui = VxPrinterDriverFilesDirectory(nullptr) + u"\\QD41E130.dll";
    uiModule = LoadLibraryW(ui.c_str());
    ASSERT_NE(uiModule, nullptr);
    Load();
  }
  void TearDown() override {
    if (module) FreeLibrary(module);
    if (uiModule) FreeLibrary(uiModule);
    // The contexts kept for reuse and the process's compiled models belong to
    // this test's root: the next test sets up its own "P1" (perhaps with
    // another model) at the same paths.
    CtxPurgeCache(1);
    ModelResetCacheForTests();
    DriverFolderTest::TearDown();
  }

  void Load() {
    std::u16string path = VxPrinterDriverFilesDirectory(nullptr) + u"\\QD41E140.dll";
    module = LoadLibraryW(path.c_str());
    ASSERT_NE(module, nullptr);
    ResolveQueryExports(module, this);
    ASSERT_TRUE(checkApiVer && init && enable && disable && getLastError && setStatus && getStatus);
  }
  void Reload() {
    FreeLibrary(module);
    module = nullptr;
    Load();
  }

  // The driver ini ([VOXTAPI] and the rest) of the printer's driver folder.
  void WriteDriverIni(const std::string& text) { WriteAll(driverDir + "/QD41E172.ini", text); }
  void GrantVersion(int v) { WriteDriverIni("[VOXTAPI]\r\nVOXTAPIVer=" + std::to_string(v) + "\r\n"); }
  // Settles version `v` (granted 18) as a program written for it does.
  void Settle(int32_t v) {
    GrantVersion(18);
    ASSERT_EQ(checkApiVer("P1"), 18);
    VOXTDRV_INIT_RECORD r{0, v};
    ASSERT_EQ(init(1, &r), 1);
  }

  // The Windows path of the printer's settings ini.
  std::u16string SettingsIni() {
    HANDLE h = nullptr;
    EXPECT_TRUE(OpenPrinterW(u"P1", &h, nullptr));
    WCHAR path[261] = {};
    EXPECT_TRUE(IniGetSettingsPathForApi(path, 261, 0, h));
    ClosePrinter(h);
    return std::u16string(VxView(path));
  }
  std::string ReadIni(const std::u16string& section, const std::u16string& key) {
    WCHAR buf[300] = {};
    GetPrivateProfileStringW(section.c_str(), key.c_str(), u"<none>", buf, 300, SettingsIni().c_str());
    return VxWideToUtf8(VxView(buf));
  }
  void WriteIni(const std::u16string& section, const std::u16string& key, const std::u16string& value) {
    std::string host;
    ASSERT_TRUE(VxMapPath(SettingsIni(), &host));
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), SettingsIni().c_str()));
  }

  // Runs the C program on P1 with `scenario` (a pair count or "status"),
  // holding the printer-interface library loaded; its output, *exitStatus the
  // status pclose gives.
  std::string RunClient(const std::string& scenario, int* exitStatus) {
    std::string cmd = std::string(VOXT_OUT_DIR) + "/voxt-query-client '" + driverDir + "/QD41E140.so' P1 " +
                      scenario + " '" + driverDir + "/QD41E130.so' 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
      *exitStatus = -1;
      return out;
    }
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    *exitStatus = pclose(p);
    return out;
  }

  HMODULE module = nullptr;
  HMODULE uiModule = nullptr;
};

}  // namespace voxt::test
