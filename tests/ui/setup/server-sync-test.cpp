// Settings synchronisation with a print server, played against the stand-in
// management library and its fictitious server: the pull after set-up, the
// import at sheet open, the server's DEVMODE, and the names from the server
// that may never reach outside their folders.
#include "ui/setup/server-sync.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "../files/files-fixture.h"
#include "core/model/sys-services.h"
#include "core/settings/bidi-state.h"
#include "platform/files.h"
#include "platform/module.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "tables/devmode-layout.h"

namespace voxt::test {
namespace {

constexpr char16_t kServerIni[] = u"DARUROVE.ini";
constexpr char16_t kServerRoot[] = u"C:\\VoxtServer";

class ServerSyncTest : public UiFilesTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(UiFilesTest::SetUp());
    WCHAR sys[261] = {};
    GetSystemDirectoryW(sys, 261);
    system = sys;
    std::filesystem::create_directories(Host(system));
    std::filesystem::copy_file(std::string(VOXT_OUT_DIR) + "/DARUROVE.so", Host(system + u"\\DARUROVE.so"),
                               std::filesystem::copy_options::overwrite_existing);
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\TAVRO\\Umbrella Printer Driver", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &k, nullptr),
              0);
    const DWORD one = 1;
    RegSetValueExW(k, u"QMBIDI_FLG", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4);
    RegCloseKey(k);
    TerminalServer(true);
    settingsName = PathFindFileName(IniGetSettingsPath(ctx));
    Server(u"Printer", u"SRV");
  }
  void TearDown() override {
    TerminalServer(false);
    UiFilesTest::TearDown();
  }

  // The machine is a terminal server (asked of the companion in the driver folder).
  void TerminalServer(bool on) {
    VxSettingSet("terminal-server", on ? "1" : "0", false);
    const std::string dir = Host(PathGetDriverDir(ctx));
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(VOXT_OUT_DIR "/QD00C150.so", dir + "/QD00C150.so",
                               std::filesystem::copy_options::overwrite_existing);
    SysResetVersionCachesForTests();
  }
  void Server(const char16_t* key, const char16_t* value) {
    WritePrivateProfileStringW(u"Server", key, value, (system + u"\\" + kServerIni).c_str());
  }
  // A file of the server, by the server's own path ("%SystemDrive%\..." or "C:\...").
  void ServerFile(const std::u16string& path, const std::string& content) {
    std::u16string rest = path;
    const std::u16string drive = u"%SystemDrive%";
    rest = rest.rfind(drive, 0) == 0 ? u"SystemDrive" + rest.substr(drive.size()) : rest.substr(0, 1) + rest.substr(2);
    const std::string host = Host(std::u16string(kServerRoot) + u"\\" + rest);
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    WriteAll(host, content);
  }
  // The server's settings ini listing the given preset and quality values.
  void ServerLists(const std::string& preset, const std::string& quality) {
    ServerFile(u"%SystemDrive%\\_voxt\\" + settingsName,
               "[SRV]\r\nCount=1\r\nPresetList0=" + preset + "\r\nPresetList0Name=Office\r\nQualityCount=1\r\n" +
                   "QualityList0=" + quality + "\r\nQualityList0Name=Fine\r\n");
  }
  // A full server: fallback ini, settings ini, one preset and one quality file.
  void FullServer() {
    ServerFile(u"%SystemDrive%\\_voxt\\QD00C171.ini", "[SRV]\r\nBidiFlag=1\r\nBidiFunc=3\r\n");
    ServerLists("C:\\_voxt\\office.qst", "C:\\_voxt\\fine.qsq");
    ServerFile(u"C:\\_voxt\\office.qst", "[SRV]\r\n");
    ServerFile(u"C:\\_voxt\\fine.qsq", "[SRV]\r\n");
  }
  std::vector<std::string> Calls() {
    std::vector<std::string> out;
    const std::string log = Exists(system + u"\\DARUROVE.log") ? ReadAll(Host(system + u"\\DARUROVE.log")) : "";
    size_t at = 0;
    while (at < log.size()) {
      const size_t end = log.find("\r\n", at);
      const std::string line = log.substr(at, end - at);
      out.push_back(line.substr(0, line.find(' ')));
      at = end == std::string::npos ? log.size() : end + 2;
    }
    std::filesystem::remove(Host(system + u"\\DARUROVE.log"));
    return out;
  }
  static bool Called(const std::vector<std::string>& calls, const char* name) {
    return std::find(calls.begin(), calls.end(), name) != calls.end();
  }
  static bool Exists(const std::u16string& win) { return std::filesystem::exists(Host(win)); }
  uint32_t Data(const char16_t* name) {
    uint32_t v = 0;
    return SysGetPrinterData(printer, &v, 4, name) ? v : 0xFFFFFFFF;
  }
  std::u16string Folder() { return u"C:\\_voxt\\P1\\"; }

  std::u16string system, settingsName;
};

// Printer names become one folder-name component: the characters a name may
// not hold are dropped (':' too, which would name a stream), and a name that
// is left empty or only dots is refused.
TEST_F(ServerSyncTest, FolderNamesAreOneComponent) {
  const struct {
    const char16_t* name;
    const char16_t* folder;  // null: refused
  } cases[] = {{u"P/Q:R", u"PQR"},  {u"a\\b*c?d\"e<f>g|h", u"abcdefgh"}, {u"..", nullptr}, {u"/../", nullptr},
               {u". .", nullptr}, {u"\\\\srv\\", u"srv"},             {u"", nullptr}};
  for (const auto& c : cases) {
    WCHAR out[261] = {};
    EXPECT_EQ(SyncCleanFolderName(c.name, out, 261), c.folder ? 1 : 0) << VxWideToUtf8(c.name);
    EXPECT_EQ(std::u16string(out), c.folder ? c.folder : u"") << VxWideToUtf8(c.name);
  }
  WCHAR small[4] = {};
  EXPECT_EQ(SyncCleanFolderName(u"ABCD", small, 4), 0);  // never cut
  EXPECT_EQ(small[0], 0);
}

// A pull on a served printer that needs one: the files land in the printer's
// folder, the device value is taken, the server learns the converter, and the
// state values say it is done; a second pull asks nothing.
TEST_F(ServerSyncTest, PullFetchesTheServersFiles) {
  FullServer();
  ASSERT_EQ(BidiGetWexcomConnection(ctx), kSyncPullNeeded);
  ASSERT_EQ(SyncRunForFeature(ctx, 7), 1);
  EXPECT_EQ(Data(u"WexcomConnection"), 1u);
  EXPECT_EQ(Data(u"WexcomIni"), 1u);
  EXPECT_EQ(Data(u"PresetRefresh"), 1u);
  for (const char16_t* f : {u"QD00C171.ini", u"office.qst", u"fine.qsq"}) EXPECT_TRUE(Exists(Folder() + f));
  EXPECT_EQ(Key(Folder() + settingsName, u"wexcom", u"WexcomFlg"), u"1");
  const auto calls = Calls();
  EXPECT_TRUE(Called(calls, "QMGetPrinterDataSize"));  // the device values asked of the server
  EXPECT_TRUE(Called(calls, "QMSetDevmode"));
  EXPECT_EQ(SyncRunForFeature(ctx, 7), 1);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(SyncRunForFeature(ctx, 3), 0);  // not a synchronisation bit
}

// The server learns this driver's converter: the driver folder and the
// plug-in's own file name.
TEST_F(ServerSyncTest, PullNamesTheConverter) {
  FullServer();
  ASSERT_EQ(SyncPullPrinterFiles(ctx), 1);
  const std::string log = ReadAll(Host(system + u"\\DARUROVE.log"));
  const std::string expected = "QMSetDevmode P1 " + VxWideToUtf8(PathGetDriverDir(ctx)) + "QD41E130.DLL DrvConvertDevMode";
  EXPECT_NE(log.find(expected), std::string::npos) << log;
}

// Server type 19: its saved information is cleared as for type 17, nothing is
// connected and the pull fails; a failing call, or a failing disconnect after
// a good pull, leaves the state values unset too.
TEST_F(ServerSyncTest, FailedPullsLeaveTheStateAsItWas) {
  FullServer();
  const struct {
    const char16_t* key;
    const char16_t* value;
  } cases[] = {{u"Type", u"19"},
               {u"Fail", u"QMGetDataFile"},
               {u"Fail", u"QMPrintConfigDisConnect"},
               {u"Fail", u"QMSetDevmode"},
               {u"Fail", u"QMSaveInformationClear"}};
  for (const auto& c : cases) {
    Server(c.key, c.value);
    EXPECT_EQ(SyncPullPrinterFiles(ctx), 0) << VxWideToUtf8(c.value);
    EXPECT_EQ(Data(u"WexcomConnection"), 0xFFFFFFFFu) << VxWideToUtf8(c.value);
    EXPECT_EQ(Data(u"WexcomIni"), 0xFFFFFFFFu) << VxWideToUtf8(c.value);
    const auto calls = Calls();
    EXPECT_TRUE(Called(calls, "QMSaveInformationClear"));
    if (std::u16string(c.value) == u"19") {
      EXPECT_FALSE(Called(calls, "QMPrintConfigConnectEx"));
    }
    Server(c.key, nullptr);
  }
}

// Size 0: the fallback ini becomes an empty local file (an old one replaced);
// any other file is not created, and both count as pulled.
TEST_F(ServerSyncTest, EmptyServerFiles) {
  FullServer();
  ServerFile(u"%SystemDrive%\\_voxt\\QD00C171.ini", "");
  ServerFile(u"C:\\_voxt\\office.qst", "");
  std::filesystem::create_directories(Host(Folder()));
  WriteAll(Host(Folder() + u"QD00C171.ini"), "[P1]\r\nold=1\r\n");
  ASSERT_EQ(SyncPullPrinterFiles(ctx), 1);
  EXPECT_TRUE(Exists(Folder() + u"QD00C171.ini"));
  EXPECT_EQ(ReadAll(Host(Folder() + u"QD00C171.ini")), "");
  EXPECT_FALSE(Exists(Folder() + u"office.qst"));
  EXPECT_TRUE(Exists(Folder() + u"fine.qsq"));
}

// A list value whose file name is not a plain name, or would replace a file of
// the pull itself, fails the pull before anything is fetched under it; a value
// without a backslash ends the walk without error.
TEST_F(ServerSyncTest, ServerFileNamesAreConfined) {
  ServerFile(u"%SystemDrive%\\_voxt\\QD00C171.ini", "[SRV]\r\n");
  const struct {
    const char* value;
    int result;
  } cases[] = {{"C:\\x\\..", 0},           {"C:\\x\\a/../../evil.qst", 0}, {"C:\\x\\a:stream", 0},
               {"C:\\x\\", 0},             {"C:\\x\\QD00C171.ini", 0},     {"C:\\x\\. .", 0},
               {"office.qst", 1}};
  for (const auto& c : cases) {
    ServerLists(c.value, "C:\\_voxt\\fine.qsq");
    ServerFile(u"C:\\_voxt\\fine.qsq", "[SRV]\r\n");
    EXPECT_EQ(SyncPullPrinterFiles(ctx), c.result) << c.value;
    EXPECT_FALSE(Exists(u"C:\\_voxt\\evil.qst"));
    EXPECT_FALSE(Exists(u"C:\\evil.qst"));
    if (c.result) SyncWriteWexcomConnection(ctx, 0);
  }
  // The settings ini's own name is refused too.
  ServerLists("C:\\x\\" + VxWideToUtf8(settingsName), "C:\\_voxt\\fine.qsq");
  EXPECT_EQ(SyncPullPrinterFiles(ctx), 0);
}

// The server's default DEVMODE is taken only from a type-18 server, at the
// external size and with this driver's layout.
TEST_F(ServerSyncTest, ServerDevmodeIsChecked) {
  const std::string good(reinterpret_cast<const char*>(ctx->devmode->bytes), DmGetExternalSize());
  std::string badHeader = good;
  badHeader[DmGetExternalSize() - 1000] ^= 0x5A;
  const struct {
    std::string bytes;
    const char16_t* type;
    int result;
  } cases[] = {{good, u"18", 1},
               {good.substr(0, good.size() - 1), u"18", 0},
               {good + "x", u"18", 0},
               {good, u"17", 0}};
  for (const auto& c : cases) {
    Server(u"Type", c.type);
    WriteAll(Host(std::u16string(kServerRoot) + u"\\devmode.bin"), c.bytes);
    std::vector<BYTE> out(DmGetExternalSize(), 0xEE);
    uint32_t type = 0;
    EXPECT_EQ(SyncFetchServerDevmode(ctx, out.data(), &type), c.result) << c.bytes.size();
    EXPECT_EQ(type, std::u16string(c.type) == u"18" ? 18u : 17u);
    EXPECT_EQ(out[0] == 0xEE, c.result == 0);
  }
  // Not served (no terminal server): nothing asked, the type untouched.
  TerminalServer(false);
  uint32_t type = 99;
  std::vector<BYTE> out(DmGetExternalSize());
  EXPECT_EQ(SyncFetchServerDevmode(ctx, out.data(), &type), 0);
  EXPECT_EQ(type, 99u);
}

// The sheet-open import after a pull: the lists reach the user's settings ini
// with the files beside it, the state moves to 2, and a later open does nothing.
TEST_F(ServerSyncTest, ImportCopiesTheListsOnce) {
  FullServer();
  ASSERT_EQ(SyncPullPrinterFiles(ctx), 1);
  DriverContext* sheet = Create(0);  // a context of the terminal-server user
  ASSERT_NE(sheet, nullptr);
  const std::u16string user = IniGetSettingsPath(sheet);
  EXPECT_NE(user.rfind(u"C:\\_voxt\\", 0), 0u);  // a per-user settings ini
  const std::u16string userDir = user.substr(0, user.rfind(u'\\') + 1);
  EXPECT_EQ(SyncImportServerSettings(sheet), 1);
  EXPECT_EQ(Key(user, u"P1", u"Count"), u"1");
  EXPECT_EQ(Key(user, u"P1", u"PresetList0"), userDir + u"office.qst");
  EXPECT_EQ(Key(user, u"P1", u"PresetList0Name"), u"Office");
  EXPECT_EQ(Key(user, u"P1", u"QualityList0"), userDir + u"fine.qsq");
  // Re-created for this printer from the pulled copies.
  EXPECT_NE(FileText(userDir + u"office.qst").find("[P1]"), std::string::npos);
  EXPECT_NE(FileText(userDir + u"fine.qsq").find("[P1]"), std::string::npos);
  EXPECT_EQ(Data(u"WexcomIni"), 2u);
  EXPECT_EQ(Key(Folder() + settingsName, u"wexcom", u"WexcomFlg"), u"2");
  EXPECT_EQ(SyncImportServerSettings(sheet), 0);
  CtxDestroy(sheet, kCtxFreeNow);
}

// Counts in the pulled settings ini past what each list holds: the user's
// lists take 16 presets, 8 qualities, 32 stamps and 10 free sizes at most.
TEST_F(ServerSyncTest, ImportTakesNoMoreEntriesThanAListHolds) {
  FullServer();
  ASSERT_EQ(SyncPullPrinterFiles(ctx), 1);
  DriverContext* sheet = Create(0);
  ASSERT_NE(sheet, nullptr);
  const std::u16string pulled = Folder() + settingsName, language = IniGetLanguageSection(sheet);
  for (const auto& [sec, key, value] :
       {std::tuple{u"SRV", u"Count", u"2147483647"}, {u"SRV", u"QualityCount", u"1000000"},
        {language.c_str(), u"StampCount", u"100000"}, {language.c_str(), u"FreeSizeCount", u"100000"}})
    ASSERT_TRUE(WritePrivateProfileStringW(sec, key, value, pulled.c_str()));
  EXPECT_EQ(SyncImportServerSettings(sheet), 1);
  const std::u16string user = IniGetSettingsPath(sheet);
  EXPECT_EQ(Key(user, u"P1", u"Count"), u"16");
  EXPECT_EQ(Key(user, u"P1", u"QualityCount"), u"8");
  EXPECT_EQ(Key(user, language, u"StampCount"), u"32");
  EXPECT_EQ(Key(user, language, u"FreeSizeCount"), u"10");
  EXPECT_EQ(Key(user, u"P1", u"PresetList0Name"), u"Office");
  CtxDestroy(sheet, kCtxFreeNow);
}

// With the settings ini in the shared folder (no per-user ini) the lists are
// not copied; nor when the pulled copy was changed to name a file outside.
TEST_F(ServerSyncTest, CopyListsRefusals) {
  FullServer();
  ASSERT_EQ(SyncPullPrinterFiles(ctx), 1);
  SyncSession* s = SyncSessionLoad(ctx);
  ASSERT_NE(s, nullptr);
  SyncOpenExchange(s, ctx);
  DriverContext* sheet = Create(0);  // per-user settings ini
  ASSERT_NE(sheet, nullptr);
  WritePrivateProfileStringW(u"SRV", u"PresetList0", u"C:\\x\\..", (Folder() + settingsName).c_str());
  EXPECT_EQ(SyncCopyServerLists(s, sheet), 0);
  EXPECT_EQ(Key(IniGetSettingsPath(sheet), u"P1", u"Count"), u"<none>");
  // The shared settings ini (the context made before the machine served).
  WritePrivateProfileStringW(u"SRV", u"PresetList0", u"C:\\x\\office.qst", (Folder() + settingsName).c_str());
  ASSERT_EQ(std::u16string(IniGetSettingsPath(ctx)).rfind(u"C:\\_voxt\\", 0), 0u);
  EXPECT_EQ(SyncCopyServerLists(s, ctx), 0);
  EXPECT_EQ(SyncCopyServerLists(s, sheet), 1);
  CtxDestroy(sheet, kCtxFreeNow);
  SyncSessionUnload(s);
}

// A shared folder moved elsewhere: the library is given that folder, so the
// pulled files are where the readers look.
TEST_F(ServerSyncTest, PullFollowsAMovedSharedFolder) {
  FullServer();
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\TAVRO\\VoxtDrv", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &k, nullptr),
            0);
  const std::u16string moved = u"D:\\Shared";
  RegSetValueExW(k, u"_VOXTDirectory", 0, REG_SZ, reinterpret_cast<const BYTE*>(moved.c_str()),
                 static_cast<DWORD>((moved.size() + 1) * 2));
  RegCloseKey(k);
  std::filesystem::create_directories(Host(moved));
  WCHAR folder[261] = {};
  ASSERT_TRUE(SyncGetPrinterFolder(folder, 261, ctx));
  ASSERT_EQ(std::u16string(folder), moved + u"\\P1");
  ASSERT_EQ(SyncPullPrinterFiles(ctx), 1);
  EXPECT_TRUE(Exists(moved + u"\\P1\\QD00C171.ini"));
  EXPECT_TRUE(Exists(moved + u"\\P1\\office.qst"));
  EXPECT_FALSE(Exists(Folder() + u"office.qst"));
}

// The older pull (fallback ini alone, into the shared folder's "voxt") takes
// the server's fallback ini over and records the pull.
TEST_F(ServerSyncTest, OlderPullOfTheFallbackIni) {
  FullServer();
  ASSERT_EQ(SyncPullSharedIni(ctx), 1);
  EXPECT_TRUE(Exists(u"C:\\_voxt\\voxt\\QD00C171.ini"));
  EXPECT_EQ(Data(u"WexcomConnection"), 1u);
  const auto calls = Calls();
  EXPECT_TRUE(Called(calls, "QMPrintConfigConnect"));
  EXPECT_FALSE(Called(calls, "QMSetDevmode"));
}

// Clearing the server's information answers 1 for a server that may be
// connected; a type-19 server is asked but answers 0.
TEST_F(ServerSyncTest, ClearServerInformation) {
  EXPECT_EQ(SyncClearServerInformation(ctx), 1);
  Server(u"Type", u"19");
  EXPECT_EQ(SyncClearServerInformation(ctx), 0);
  EXPECT_TRUE(Called(Calls(), "QMSaveInformationClear"));
  Server(u"Type", u"5");
  EXPECT_EQ(SyncClearServerInformation(ctx), 0);
}

}  // namespace
}  // namespace voxt::test
