// The loader's side of a library's life: DllMain at attach and detach, a refused
// attach, and bare names found through the process's PATH.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/base.h"
#include "platform/engine.h"
#include "platform/module.h"
#include "platform/sysinfo.h"
#include "support/test-root.h"

namespace {

std::string MainLog() {
  const char* s = std::getenv("VOXT_PROBE_MAIN");
  return s ? s : "";
}

class ModuleEntry : public voxt::test::RootTest {
 protected:
  void SetUp() override {
    unsetenv("VOXT_PROBE_MAIN");
    unsetenv("VOXT_PROBE_REFUSE");
    WCHAR buf[1024];
    DWORD n = GetEnvironmentVariableW(u"PATH", buf, 1024);
    savedPath_ = n && n < 1024 ? std::u16string(buf, n) : u"";
  }
  void TearDown() override {
    unsetenv("VOXT_PROBE_REFUSE");
    SetEnvironmentVariableW(u"PATH", savedPath_.empty() ? nullptr : savedPath_.c_str());
  }
  // A copy of the probe library in a folder of the root (Windows form "C:\<dir>").
  void CopyProbeTo(const std::string& dir, const std::string& file = "VxProbe.so") {
    std::filesystem::create_directories(root.file("c/" + dir));
    std::filesystem::copy_file(std::string(VOXT_OUT_DIR) + "/VxProbe.so", root.file("c/" + dir + "/" + file));
  }
  std::u16string savedPath_;
};

TEST_F(ModuleEntry, DllMainRunsAtFirstLoadAndLastFree) {
  CopyProbeTo("Libs");
  HMODULE a = LoadLibraryW(u"C:\\Libs\\VxProbe.dll");
  ASSERT_NE(a, nullptr) << GetLastError();
  HMODULE b = LoadLibraryW(u"C:\\Libs\\VxProbe.dll");
  EXPECT_EQ(MainLog(), "A");  // once per load of the file, not per reference
  FreeLibrary(b);
  EXPECT_EQ(MainLog(), "A");
  FreeLibrary(a);
  EXPECT_EQ(MainLog(), "AD");
  // A data bundle is never run, so neither is its entry.
  HMODULE data = LoadLibraryExW(u"C:\\Libs\\VxProbe.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(data, nullptr);
  FreeLibrary(data);
  EXPECT_EQ(MainLog(), "AD");
}

TEST_F(ModuleEntry, RefusedAttachDetachesAndFails) {
  CopyProbeTo("Libs");
  setenv("VOXT_PROBE_REFUSE", "1", 1);
  SetLastError(0);
  EXPECT_EQ(LoadLibraryW(u"C:\\Libs\\VxProbe.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
  EXPECT_EQ(MainLog(), "AD");
  EXPECT_EQ(GetModuleHandleW(u"C:\\Libs\\VxProbe.dll"), nullptr);  // not left loaded
  unsetenv("VOXT_PROBE_REFUSE");
  HMODULE h = LoadLibraryW(u"C:\\Libs\\VxProbe.dll");
  ASSERT_NE(h, nullptr);
  FreeLibrary(h);
  EXPECT_EQ(MainLog(), "ADAD");
}

TEST_F(ModuleEntry, PathIsThePlatformsOwnAndNamesSearchFolders) {
  // Until set, PATH is the system's folders, never the host's.
  SetEnvironmentVariableW(u"PATH", nullptr);
  WCHAR buf[512];
  EXPECT_EQ(GetEnvironmentVariableW(u"PATH", buf, 512), 0u);  // removed in this process
  CopyProbeTo("Vendor Libs", "VxPathProbe.so");
  EXPECT_EQ(LoadLibraryW(u"VxPathProbe.dll"), nullptr);
  SetEnvironmentVariableW(u"PATH", u"C:\\Windows\\System32;relative\\dir;;C:\\Vendor Libs");
  HMODULE h = LoadLibraryW(u"VxPathProbe.dll");
  ASSERT_NE(h, nullptr) << GetLastError();
  FreeLibrary(h);
  // A folder of PATH is not a way out of the root.
  SetEnvironmentVariableW(u"PATH", u"C:\\..\\..\\tmp");
  EXPECT_EQ(LoadLibraryW(u"VxPathProbe.dll"), nullptr);
}

TEST(EnvironmentPath, DefaultIsTheSystemFolders) {
  voxt::test::TempRoot root;
  WCHAR buf[512];
  DWORD n = GetEnvironmentVariableW(u"Path", buf, 512);
  ASSERT_GT(n, 0u);
  EXPECT_EQ(std::u16string(buf, n), u"C:\\Windows\\System32;C:\\Windows");
}

}  // namespace
