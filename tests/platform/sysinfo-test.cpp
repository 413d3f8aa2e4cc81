// Identity and system facts: settings, version checks, locale, folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/base.h"
#include "platform/sysinfo.h"
#include "support/test-root.h"

namespace {

// Checks the settings that describe the simulated machine and the Win32-style calls that answer
// from them: names, version, locale, folders and environment. A typical test stores a value with
// VxSettingSet, calls the matching function and compares the result, including buffer sizes and
// the last error. The third argument of VxSettingSet decides whether a value is saved to
// platform.ini below root or lasts only until the next reset. Settings are shared by the whole
// process, so they are reset before and after each test to keep values from leaking into the next
// one.
class SysInfo : public voxt::test::RootTest {
 protected:
  void SetUp() override { VxSettingsReset(); }
  void TearDown() override { VxSettingsReset(); }
};

TEST_F(SysInfo, SettingsPersistAcrossReset) {
  // Nothing has been set yet, so these are the built-in defaults; an unknown name reads as an
  // empty string.
  EXPECT_EQ(VxSettingGet("admin"), "1");
  EXPECT_EQ(VxSettingGet("os-version"), "10.0.19045");
  EXPECT_EQ(VxSettingGet("nonsense"), "");
  ASSERT_TRUE(VxSettingSet("admin", "0", true));
  ASSERT_TRUE(VxSettingSet("user", "alice", true));
  ASSERT_TRUE(VxSettingSet("terminal-server", "1", false));  // this process only
  EXPECT_TRUE(VxIsTerminalServer());
  // The reset drops the values held in memory. What is read afterwards comes from platform.ini or,
  // for terminal-server, from the default.
  VxSettingsReset();
  EXPECT_FALSE(VxIsAdministrator());
  EXPECT_EQ(VxUserName(), u"alice");
  EXPECT_FALSE(VxIsTerminalServer());
  std::string ini = voxt::test::ReadAll(root.file("platform.ini"));
  // The file holds just the two saved values, with user before admin although admin was set first,
  // so its order is not the order of the calls.
  EXPECT_EQ(ini, "[platform]\nuser=alice\nadmin=0\n");
  // A hand-edited file with a bad value falls back to the default.
  voxt::test::WriteAll(root.file("platform.ini"), "[platform]\r\nadmin = 7\r\nlcid=1041\r\n");
  VxSettingsReset();
  // admin was 0 before the edit, so true shows that the bad 7 gave the default rather than the old
  // value. The lcid line after it is still read, despite spaces and CRLF in the file.
  EXPECT_TRUE(VxIsAdministrator());
  EXPECT_EQ(GetUserDefaultLCID(), 1041u);
  // The language ID is the low 16 bits of the locale ID: 1041 is 0x0411.
  EXPECT_EQ(GetUserDefaultLangID(), 0x0411);
}

TEST_F(SysInfo, ValuesAreValidated) {
  struct {
    const char* name;
    const char* value;
    bool ok;
  } const cases[] = {
      {"admin", "1", true},          {"admin", "yes", false},        {"admin", "", false},
      {"os-version", "6.1.7601", true}, {"os-version", "6.1", false}, {"os-version", "6.x.1", false},
      {"os-version", "6.1.7601.1", false}, {"os-product", "3", true}, {"os-product", "4", false},
      {"codepage", "932", true},     {"codepage", "1250", true},     {"codepage", "99999", false},
      {"codepage", "1200", false},   {"codepage", "0", false},       {"lcid", "1041", true},
      {"lcid", "0", false},          {"lcid", "en-US", false},       {"user", "bob", true},
      {"user", "..", false},         {"user", "a\\b", false},        {"user", "a/b", false},
      {"computer", "PRINTHOST", true}, {"computer", "SIXTEEN-CHARS-XX", false}, {"colour", "1", false},
  };
  // The table shows the limits: os-version takes exactly three numeric parts, user takes no path
  // separators or "..", and a computer name of 16 characters is one too long.
  for (const auto& c : cases) {
    // Cleared for each row, so an error left by an earlier rejected row cannot pass for this one.
    SetLastError(0);
    EXPECT_EQ(VxSettingSet(c.name, c.value, false), c.ok) << c.name << "=" << c.value;
    if (!c.ok) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
  }
}

TEST_F(SysInfo, UserAndComputerNameTwoCall) {
  ASSERT_TRUE(VxSettingSet("user", "alice", false));
  DWORD size = 0;
  EXPECT_FALSE(GetUserNameW(nullptr, &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // The required size counts the terminator: five letters of alice plus one.
  EXPECT_EQ(size, 6u);
  WCHAR buf[6];
  // Five would hold the letters but not the terminator, so this must fail too.
  size = 5;
  EXPECT_FALSE(GetUserNameW(buf, &size));
  // Set again because size is also an output, which the failed call may have changed.
  size = 6;
  ASSERT_TRUE(GetUserNameW(buf, &size));
  EXPECT_EQ(std::u16string(buf), u"alice");
  EXPECT_EQ(size, 6u);

  WCHAR comp[MAX_COMPUTERNAME_LENGTH + 1];
  size = 3;
  EXPECT_FALSE(GetComputerNameW(comp, &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
  // On failure the size includes the terminator, 9 for VOXTHOST, but on success below it is 8
  // without it. GetUserNameW counts the terminator in both cases.
  EXPECT_EQ(size, 9u);
  size = MAX_COMPUTERNAME_LENGTH + 1;
  ASSERT_TRUE(GetComputerNameW(comp, &size));
  EXPECT_EQ(size, 8u);
  EXPECT_EQ(std::u16string(comp), u"VOXTHOST");
}

TEST_F(SysInfo, GetVersionEx) {
  ASSERT_TRUE(VxSettingSet("os-version", "6.1.7601", false));
  ASSERT_TRUE(VxSettingSet("os-service-pack", "1", false));
  ASSERT_TRUE(VxSettingSet("os-product", "3", false));
  OSVERSIONINFOW v{};
  // The size field tells the call which structure it was given; four bytes short matches neither
  // form.
  v.dwOSVersionInfoSize = sizeof v - 4;
  EXPECT_FALSE(GetVersionExW(&v));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  v.dwOSVersionInfoSize = sizeof v;
  ASSERT_TRUE(GetVersionExW(&v));
  EXPECT_EQ(v.dwMajorVersion, 6u);
  EXPECT_EQ(v.dwMinorVersion, 1u);
  EXPECT_EQ(v.dwBuildNumber, 7601u);
  EXPECT_EQ(v.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
  EXPECT_EQ(std::u16string(v.szCSDVersion), u"Service Pack 1");
  OSVERSIONINFOEXW ex{};
  ex.dwOSVersionInfoSize = sizeof ex;
  // The longer structure goes through the same pointer type and is recognised by its size alone,
  // which is what makes the extra fields get filled.
  ASSERT_TRUE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&ex)));
  EXPECT_EQ(ex.wServicePackMajor, 1);
  EXPECT_EQ(ex.wProductType, VER_NT_SERVER);
}

TEST_F(SysInfo, VerifyVersionInfoTable) {
  // The system plays 10.0.19045, service pack 0, workstation.
  struct Case {
    DWORD major, minor, build;
    WORD sp;
    BYTE product;
    // Flags for the fields to compare. Fields without a flag are ignored, so their zeros in a row
    // mean nothing.
    DWORD types;
    // One operator, applied to every field flagged in types.
    BYTE cond;
    bool expect;
  };
  const DWORD kMM = VER_MAJORVERSION | VER_MINORVERSION;
  const Case cases[] = {
      {6, 1, 0, 0, 0, kMM, VER_GREATER_EQUAL, true},
      {10, 0, 0, 0, 0, kMM, VER_GREATER_EQUAL, true},
      {10, 1, 0, 0, 0, kMM, VER_GREATER_EQUAL, false},
      {11, 0, 0, 0, 0, kMM, VER_GREATER_EQUAL, false},
      {9, 5, 0, 0, 0, kMM, VER_GREATER, true},   // decided by the major alone
      {10, 0, 0, 0, 0, kMM, VER_GREATER, false},
      {10, 0, 0, 0, 0, kMM, VER_EQUAL, true},
      {10, 0, 0, 1, 0, kMM | VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL, false},
      {10, 0, 0, 0, 0, kMM | VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL, true},
      {5, 0, 0, 0, 0, VER_MAJORVERSION, VER_LESS, false},
      {11, 0, 0, 0, 0, VER_MAJORVERSION, VER_LESS_EQUAL, true},
      {0, 0, 19045, 0, 0, VER_BUILDNUMBER, VER_GREATER_EQUAL, true},
      {0, 0, 19045, 0, 0, VER_BUILDNUMBER, VER_GREATER, false},
      {0, 0, 0, 0, VER_NT_WORKSTATION, VER_PRODUCT_TYPE, VER_EQUAL, true},
      {0, 0, 0, 0, VER_NT_SERVER, VER_PRODUCT_TYPE, VER_EQUAL, false},
  };
  for (const auto& c : cases) {
    OSVERSIONINFOEXW v{};
    v.dwOSVersionInfoSize = sizeof v;
    v.dwMajorVersion = c.major;
    v.dwMinorVersion = c.minor;
    v.dwBuildNumber = c.build;
    v.wServicePackMajor = c.sp;
    v.wProductType = c.product;
    ULONGLONG mask = 0;
    // Walks the type flags one bit at a time, as each flagged field needs its own condition in the
    // mask. For kMM this calls VerSetConditionMask twice, for minor and major.
    for (DWORD bit = 1; bit <= VER_PRODUCT_TYPE; bit <<= 1)
      if (c.types & bit) mask = VerSetConditionMask(mask, bit, c.cond);
    SetLastError(0);
    // The system's value stands on the left of the operator: asking for major 11 with
    // VER_LESS_EQUAL tests 10 <= 11 and holds, while VER_GREATER_EQUAL fails.
    EXPECT_EQ(VerifyVersionInfoW(&v, c.types, mask) != FALSE, c.expect)
        << c.major << "." << c.minor << " b" << c.build << " sp" << c.sp << " types " << c.types << " cond " << int(c.cond);
    if (!c.expect) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_OLD_WIN_VERSION));
    }
  }
  // Each type has three bits in the mask, placed by its flag's position. Major is flag 2, so its 3
  // is shifted by three bits; minor is flag 1, so its 4 is not shifted.
  EXPECT_EQ(VerSetConditionMask(0, VER_MAJORVERSION, VER_GREATER_EQUAL), 3ull << 3);
  EXPECT_EQ(VerSetConditionMask(0, VER_MINORVERSION, VER_LESS), 4ull);
  // Terminal server shows in the suite mask.
  ASSERT_TRUE(VxSettingSet("terminal-server", "1", false));
  OSVERSIONINFOEXW v{};
  v.dwOSVersionInfoSize = sizeof v;
  v.wSuiteMask = VER_SUITE_TERMINAL;
  // VER_AND asks that every suite bit set in wSuiteMask is also present on the system.
  EXPECT_TRUE(VerifyVersionInfoW(&v, VER_SUITENAME, VerSetConditionMask(0, VER_SUITENAME, VER_AND)));
}

TEST_F(SysInfo, LocaleInfo) {
  struct {
    LCID lcid;
    const char16_t* country;
    const char16_t* lang;
    const char16_t* region;
    const char16_t* ansi;
  } const rows[] = {
      {1033, u"1", u"en", u"US", u"1252"},  {2057, u"44", u"en", u"GB", u"1252"},
      {1031, u"49", u"de", u"DE", u"1252"}, {1036, u"33", u"fr", u"FR", u"1252"},
      {1040, u"39", u"it", u"IT", u"1252"}, {1034, u"34", u"es", u"ES", u"1252"},
      {1043, u"31", u"nl", u"NL", u"1252"}, {1041, u"81", u"ja", u"JP", u"932"},
      {2052, u"86", u"zh", u"CN", u"936"},  {1028, u"886", u"zh", u"TW", u"950"},
      {1042, u"82", u"ko", u"KR", u"949"},
  };
  WCHAR buf[32];
  for (const auto& r : rows) {
    ASSERT_GT(GetLocaleInfoW(r.lcid, LOCALE_ICOUNTRY, buf, 32), 0);
    EXPECT_EQ(std::u16string(buf), r.country) << r.lcid;
    GetLocaleInfoW(r.lcid, LOCALE_SISO639LANGNAME, buf, 32);
    EXPECT_EQ(std::u16string(buf), r.lang);
    GetLocaleInfoW(r.lcid, LOCALE_SISO3166CTRYNAME, buf, 32);
    EXPECT_EQ(std::u16string(buf), r.region);
    GetLocaleInfoW(r.lcid, LOCALE_IDEFAULTANSICODEPAGE, buf, 32);
    EXPECT_EQ(std::u16string(buf), r.ansi);
  }
  EXPECT_EQ(GetLocaleInfoW(1031, LOCALE_SENGLANGUAGE, nullptr, 0), 7);  // "German" + terminator
  // Six characters hold German without its terminator, so the call returns 0 instead of cutting
  // the text short.
  EXPECT_EQ(GetLocaleInfoW(1031, LOCALE_SENGLANGUAGE, buf, 6), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // An unknown locale and an unknown information type are told apart by their errors.
  EXPECT_EQ(GetLocaleInfoW(9999, LOCALE_ICOUNTRY, buf, 32), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(GetLocaleInfoW(1033, 0x7777, buf, 32), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
  ASSERT_TRUE(VxSettingSet("lcid", "1041", false));
  // LOCALE_USER_DEFAULT follows the lcid setting, so 1041 gives Japan's country code.
  GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, buf, 32);
  EXPECT_EQ(std::u16string(buf), u"81");
  DWORD number = 0;
  // With LOCALE_RETURN_NUMBER the buffer receives a DWORD instead of text. Its size is still
  // counted in WCHARs, so four bytes are passed and returned as 2.
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY | LOCALE_RETURN_NUMBER,
                           reinterpret_cast<LPWSTR>(&number), 2), 2);
  EXPECT_EQ(number, 81u);
}

TEST_F(SysInfo, ProfileAndKnownFolders) {
  ASSERT_TRUE(VxSettingSet("user", "alice", false));
  DWORD size = 0;
  EXPECT_FALSE(GetUserProfileDirectoryW(nullptr, nullptr, &size));
  // C:\Users\alice has 14 characters, and the terminator makes 15.
  EXPECT_EQ(size, 15u);
  WCHAR buf[15];
  ASSERT_TRUE(GetUserProfileDirectoryW(nullptr, buf, &size));
  EXPECT_EQ(std::u16string(buf), u"C:\\Users\\alice");

  struct {
    const KNOWNFOLDERID* id;
    const char16_t* path;
  } const folders[] = {
      {&FOLDERID_LocalAppData, u"C:\\Users\\alice\\AppData\\Local"},
      {&FOLDERID_RoamingAppData, u"C:\\Users\\alice\\AppData\\Roaming"},
      {&FOLDERID_Documents, u"C:\\Users\\alice\\Documents"},
      {&FOLDERID_ProgramData, u"C:\\ProgramData"},
      {&FOLDERID_Windows, u"C:\\Windows"},
      {&FOLDERID_System, u"C:\\Windows\\System32"},
  };
  for (const auto& f : folders) {
    LPWSTR path = nullptr;
    ASSERT_EQ(SHGetKnownFolderPath(*f.id, 0, nullptr, &path), S_OK);
    EXPECT_EQ(std::u16string(path), f.path);
    // The call allocates the string and the caller must free it, once for each successful call.
    CoTaskMemFree(path);
  }
  // Starts as a non-null dummy, so the null check below proves that a failing call clears the
  // pointer.
  LPWSTR path = reinterpret_cast<LPWSTR>(1);
  const GUID unknown = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  EXPECT_EQ(SHGetKnownFolderPath(unknown, 0, nullptr, &path), E_INVALIDARG);
  EXPECT_EQ(path, nullptr);
  // KF_FLAG_CREATE makes the folder on disk as well; drive C: is the folder c below root.
  ASSERT_EQ(SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_CREATE, nullptr, &path), S_OK);
  CoTaskMemFree(path);
  EXPECT_TRUE(std::filesystem::is_directory(root.file("c/Users/alice/Documents")));
}

TEST_F(SysInfo, EnvironmentVariables) {
  ASSERT_TRUE(VxSettingSet("user", "alice", false));
  WCHAR buf[32];
  // With no buffer the result is the size needed, terminator included; the successful call below
  // returns 14, without it. The lower-case name finds the same variable.
  EXPECT_EQ(GetEnvironmentVariableW(u"userprofile", nullptr, 0), 15u);
  EXPECT_EQ(GetEnvironmentVariableW(u"USERPROFILE", buf, 32), 14u);
  EXPECT_EQ(std::u16string(buf), u"C:\\Users\\alice");
  ASSERT_TRUE(SetEnvironmentVariableW(u"VoxtTestVar", u"value"));
  EXPECT_EQ(GetEnvironmentVariableW(u"VOXTTESTVAR", buf, 32), 5u);
  // A null value deletes the variable, so the next read returns 0 and the last error says it was
  // not found.
  ASSERT_TRUE(SetEnvironmentVariableW(u"VoxtTestVar", nullptr));
  EXPECT_EQ(GetEnvironmentVariableW(u"VoxtTestVar", buf, 32), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ENVVAR_NOT_FOUND));
}

}  // namespace
