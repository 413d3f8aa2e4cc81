// The context fixture plus what the settings tests set up: files at Windows
// paths, the driver's registry folder, a printer reached through a server, a
// terminal server, and a stand-in for the model's condition entry.
#pragma once

#include <filesystem>
#include <set>
#include <string>

#include "core/context/context-fixture.h"
#include "core/settings/ini-model.h"
#include "core/settings/ini.h"
#include "core/settings/paths.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/registry.h"

namespace voxt::test {

class SettingsTest : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    VxEnsureSystemFolders();
    VxSettingSet("user", "alice", false);
    SysResetVersionCachesForTests();
  }
  void TearDown() override {
    SetFileSetModelLink(nullptr);
    ContextTest::TearDown();
  }

  static std::string Host(const std::u16string& win) {
    std::string host;
    EXPECT_TRUE(VxMapPath(win, &host)) << VxWideToUtf8(win);
    return host;
  }
  // Writes bytes at a Windows path, making its folders.
  static void Put(const std::u16string& win, const std::string& bytes) {
    std::string host = Host(win);
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    WriteAll(host, bytes);
  }
  static std::string Get(const std::u16string& win) { return ReadAll(Host(win)); }
  static void MakeDir(const std::u16string& win) { std::filesystem::create_directories(Host(win)); }
  static bool Exists(const std::u16string& win) { return std::filesystem::exists(Host(win)); }

  // HKLM "SOFTWARE\TAVRO\VoxtDrv" "_VOXTDirectory"; null removes it.
  static void SetRegistryFolder(const char16_t* value) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\TAVRO\\VoxtDrv", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &k, nullptr),
              0);
    if (value) {
      std::u16string v = value;
      RegSetValueExW(k, u"_VOXTDirectory", 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()),
                     static_cast<DWORD>((v.size() + 1) * 2));
    } else {
      RegDeleteValueW(k, u"_VOXTDirectory");
    }
    RegCloseKey(k);
  }
  static void SetClientFolder(HANDLE h, const std::u16string& value) {
    SysSetPrinterDataTyped(h, value.c_str(), static_cast<DWORD>((value.size() + 1) * 2), REG_SZ,
                           u"_VOXTDirectoryClient");
  }
  // A printer of driver DrvA that the spooler reports as reached through "\\srv".
  static HANDLE AddRemotePrinter(const std::u16string& name) {
    EXPECT_TRUE(AddTestServerPrinter(name, u"DrvA")) << GetLastError();
    return Open(name.c_str());
  }
  // Identity of the machine for the next context: system version and terminal
  // server (the newer systems ask the companion library in the driver folder).
  static void Machine(const char* version, bool terminalServer) {
    VxSettingSet("os-version", version, false);
    VxSettingSet("terminal-server", terminalServer ? "1" : "0", false);
    std::string dir;
    ASSERT_TRUE(VxMapPath(VxPrinterDriverFilesDirectory(nullptr), &dir));
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(VOXT_OUT_DIR "/QD00C150.so", dir + "/QD00C150.so",
                               std::filesystem::copy_options::overwrite_existing);
    SysResetVersionCachesForTests();
  }
  static std::u16string DriverDir() { return VxPrinterDriverFilesDirectory(nullptr) + u"\\"; }
  // Copies a text with its terminator into a buffer the test sized.
  static void Fill(WCHAR* buffer, const std::u16string& text) {
    std::copy(text.c_str(), text.c_str() + text.size() + 1, buffer);
  }
  static std::u16string Path(const WCHAR* p) { return p ? std::u16string(p) : std::u16string(u"<null>"); }
};

// The model's condition entry: options in `hidden` are hidden.
struct ConditionModel {
  static inline std::set<uint32_t> hidden;
  static inline bool hasNode = true;
  static const void* Find(DriverContext*, uint32_t symbol) { return hasNode && symbol == 30 ? &hidden : nullptr; }
  static int Hidden(const void* node, uint32_t option, DriverContext*) {
    return node == &hidden && hidden.count(option) ? 1 : 0;
  }
  static inline const WCHAR* resName = nullptr;
  static const WCHAR* ResName(DriverContext*) { return resName; }
  static const SettingsModelLink* Link() {
    static const SettingsModelLink link{Find, Hidden, ResName};
    return &link;
  }
};

}  // namespace voxt::test
