// Printer "P1" of the sample model in a fresh root, with what the set-up tests
// need around it: files at Windows paths, printer data, the machine's identity
// (terminal server or not), a printer reached through a server, and the
// recorded owner and access list of a path.
#pragma once

#include <filesystem>
#include <string>

#include "../../core/compiled/compiled-fixture.h"
#include "core/settings/ini.h"
#include "core/settings/paths.h"
#include "platform/file-security.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/time.h"

namespace voxt::test {

class SetupTest : public CompiledTest {
 protected:
  void SetUp() override {
    CompiledTest::SetUp();
    CoreSetVariant(nullptr);  // the real default DEVMODE
    VxEnsureSystemFolders();
    VxSettingSet("user", "alice", false);
    SysResetVersionCachesForTests();
    SYSTEMTIME t{2026, 12, 1, 14, 9, 30, 15, 0};
    VxSetLocalTime(&t);
  }
  void TearDown() override {
    VxSetLocalTime(nullptr);
    SysResetVersionCachesForTests();
    CompiledTest::TearDown();
  }

  static void Put(const std::u16string& win, const std::string& bytes) {
    std::string host = Host(win);
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    WriteAll(host, bytes);
  }
  static void MakeDir(const std::u16string& win) { std::filesystem::create_directories(Host(win)); }
  static bool Exists(const std::u16string& win) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(Host(win), ec));
  }
  static void Link(const std::u16string& target, const std::u16string& link) {
    std::filesystem::create_symlink(Host(target), Host(link));
  }
  static std::string Dacl(const std::u16string& win) { return Security(win, DACL_SECURITY_INFORMATION); }
  static std::string Owner(const std::u16string& win) { return Security(win, OWNER_SECURITY_INFORMATION); }
  static std::string Security(const std::u16string& win, SECURITY_INFORMATION kind) {
    std::string out;
    EXPECT_TRUE(VxGetFileSecurityBytes(win.c_str(), kind, &out));
    return out;
  }
  static std::u16string Read(const std::u16string& section, const char16_t* key, const std::u16string& ini) {
    WCHAR v[300] = {};
    IniReadString(section.c_str(), key, u"", v, 300, ini.c_str());
    return v;
  }
  static void Write(const std::u16string& section, const char16_t* key, const char16_t* value,
                    const std::u16string& ini) {
    ASSERT_TRUE(IniWriteString(section.c_str(), key, value, ini.c_str()));
  }
  // The settings ini of the printer: shared (0) or per user (1).
  static std::u16string SettingsIni(HANDLE h, uint16_t mode) {
    WCHAR p[261] = {};
    EXPECT_TRUE(IniGetSettingsPathForApi(p, 261, mode, h));
    return p;
  }
  // The machine for what follows: a terminal server or not (newer systems ask
  // the companion library in the driver folder).
  static void TerminalServer(bool on) {
    VxSettingSet("terminal-server", on ? "1" : "0", false);
    std::string dir;
    ASSERT_TRUE(VxMapPath(VxPrinterDriverFilesDirectory(nullptr), &dir));
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(VOXT_OUT_DIR "/QD00C150.so", dir + "/QD00C150.so",
                               std::filesystem::copy_options::overwrite_existing);
    SysResetVersionCachesForTests();
  }
  static bool HasData(HANDLE h, const char16_t* name) {
    DWORD type = 0, needed = 0;
    BYTE buf[1024];
    return GetPrinterDataW(h, name, &type, buf, sizeof buf, &needed) == ERROR_SUCCESS;
  }
  static void SetText(HANDLE h, const char16_t* name, const std::u16string& value) {
    SysSetPrinterDataTyped(h, value.c_str(), static_cast<DWORD>((value.size() + 1) * 2), REG_SZ, name);
  }
  static void SetRegistryFolder(const char16_t* value) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\TAVRO\\VoxtDrv", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &k, nullptr),
              0);
    std::u16string v = value;
    RegSetValueExW(k, u"_VOXTDirectory", 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()),
                   static_cast<DWORD>((v.size() + 1) * 2));
    RegCloseKey(k);
  }
  // Printer "R1" of the sample model that the spooler reports as reached
  // through "\\srv".
  static HANDLE AddRemotePrinter() {
    EXPECT_TRUE(AddTestServerPrinter(u"R1", u"DrvM")) << GetLastError();
    PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE opened = nullptr;
    return OpenPrinterW(u"R1", &opened, &def) ? opened : nullptr;
  }

  static constexpr char16_t kShared[] = u"C:\\_voxt";
};

}  // namespace voxt::test
