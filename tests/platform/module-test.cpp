// Modules: name resolution, reference counts, exports, and data bundles that never run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/base.h"
#include "platform/files.h"
#include "platform/module.h"
#include "support/test-root.h"

namespace {

class Module : public voxt::test::RootTest {
 protected:
  void SetUp() override { VxAddModuleSearchDir(VOXT_OUT_DIR); }
  // Puts a copy of the probe library at a path under the root.
  void CopyProbe(const std::string& rel) {
    std::filesystem::create_directories(std::filesystem::path(root.file(rel)).parent_path());
    std::filesystem::copy_file(std::string(VOXT_OUT_DIR) + "/VxProbe.so", root.file(rel));
  }
};

using AnswerFn = int (*)();

TEST_F(Module, LoadCountsReferencesAndFindsExports) {
  HMODULE a = LoadLibraryW(u"vxprobe.DLL");  // .dll -> .so, any case
  ASSERT_NE(a, nullptr) << GetLastError();
  HMODULE b = LoadLibraryW(u"VxProbe.so");
  EXPECT_EQ(a, b);
  EXPECT_EQ(GetModuleHandleW(u"VXPROBE.dll"), a);
  auto fn = reinterpret_cast<AnswerFn>(GetProcAddress(a, "VxProbeAnswer"));
  ASSERT_NE(fn, nullptr);
  EXPECT_EQ(fn(), 42);  // the library was mapped once
  EXPECT_EQ(GetProcAddress(a, "NoSuchExport"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_EQ(GetProcAddress(a, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(1))), nullptr);  // ordinal
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));

  EXPECT_TRUE(FreeLibrary(a));
  EXPECT_EQ(GetModuleHandleW(u"VxProbe"), a);  // one reference left
  EXPECT_TRUE(FreeLibrary(b));
  EXPECT_EQ(GetModuleHandleW(u"VxProbe"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_FALSE(FreeLibrary(a));
}

TEST_F(Module, MissingLibraries) {
  for (const char16_t* name : {u"NoSuchLib.dll", u"C:\\Nowhere\\NoSuchLib.dll", u"..\\VxProbe.dll", u""}) {
    SetLastError(0);
    EXPECT_EQ(LoadLibraryW(name), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND)) << VxWideToUtf8(name);
  }
}

// A library missing under a full path is not looked for again within a
// lookup batch; one put there by another program is found once it ends.
TEST_F(Module, AMissingLibraryIsSeenOnceALookupBatchEnds) {
  const char16_t* name = u"C:\\Windows\\System32\\Late.dll";
  {
    VxLookupBatch batch;
    EXPECT_EQ(LoadLibraryW(name), nullptr);
    CopyProbe("c/Windows/System32/Late.so");
    EXPECT_EQ(LoadLibraryW(name), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  }
  HMODULE h = LoadLibraryW(name);
  EXPECT_NE(h, nullptr) << GetLastError();
  FreeLibrary(h);
}

TEST_F(Module, DataFileIsNeverRun) {
  unsetenv("VOXT_PROBE_RAN");
  HMODULE h = LoadLibraryExW(u"VxProbe.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(std::getenv("VOXT_PROBE_RAN"), nullptr);  // its constructor did not run
  size_t size = 0;
  const BYTE* bytes = VxModuleData(h, &size);
  ASSERT_NE(bytes, nullptr);
  ASSERT_GE(size, 4u);
  EXPECT_EQ(std::memcmp(bytes, "\x7f" "ELF", 4), 0);
  EXPECT_EQ(GetProcAddress(h, "VxProbeAnswer"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_EQ(GetModuleHandleW(u"VxProbe.dll"), nullptr);
  EXPECT_EQ(LoadLibraryExW(u"VxProbe.dll", nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE), h);
  EXPECT_TRUE(FreeLibrary(h));
  EXPECT_TRUE(FreeLibrary(h));
  EXPECT_EQ(VxModuleData(h, &size), nullptr);
}

TEST_F(Module, WindowsPathsSystemFolderAndFileName) {
  CopyProbe("c/Windows/System32/SysProbe.so");
  HMODULE byPath = LoadLibraryW(u"c:\\WINDOWS\\system32\\sysprobe.dll");
  ASSERT_NE(byPath, nullptr) << GetLastError();
  HMODULE bare = LoadLibraryW(u"SYSPROBE");  // bare name, found in the system folder
  EXPECT_EQ(bare, byPath);

  WCHAR buf[MAX_PATH];
  DWORD n = GetModuleFileNameW(byPath, buf, MAX_PATH);
  EXPECT_EQ(std::u16string(buf), u"C:\\Windows\\System32\\SysProbe.so");
  EXPECT_EQ(n, 31u);
  WCHAR small[5] = {u'#', u'#', u'#', u'#', u'#'};
  EXPECT_EQ(GetModuleFileNameW(byPath, small, 5), 5u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::u16string(small), u"C:\\W");
  EXPECT_NE(GetModuleHandleW(nullptr), nullptr);
  ASSERT_GT(GetModuleFileNameW(nullptr, buf, MAX_PATH), 0u);
  EXPECT_NE(std::u16string(buf).find(u"test-platform"), std::u16string::npos);
  FreeLibrary(bare);
  FreeLibrary(byPath);

  // A file that is not a shared object loads as data but never as code.
  voxt::test::WriteAll(root.file("c/Windows/System32/Text.dll"), "hello");
  EXPECT_EQ(LoadLibraryW(u"Text.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));
  HMODULE data = LoadLibraryExW(u"C:\\Windows\\System32\\text.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(data, nullptr);
  size_t size = 0;
  const BYTE* bytes = VxModuleData(data, &size);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), size), "hello");
  FreeLibrary(data);
}

}  // namespace
