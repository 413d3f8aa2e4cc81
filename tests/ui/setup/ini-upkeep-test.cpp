// Upkeep of the settings inis from the model-list ini: the printer keys, the
// lists copied into the shared ini, the user lists repaired, "tavdb.ini", and
// the install programs.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "../files/files-fixture.h"
#include "core/model/item-find.h"
#include "core/model/sys-services.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "tables/driver-constants.h"
#include "ui/host/ui-paths.h"
#include "ui/setup/ini-upkeep.h"

namespace voxt::test {
namespace {

std::u16string Num(int n) {
  const std::string s = std::to_string(n);
  return std::u16string(s.begin(), s.end());
}

class IniUpkeepTest : public UiFilesTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(UiFilesTest::SetUp());
    model = IniGetModelListPath(ctx);
    lang = IniGetLanguageSection(ctx);
    std::filesystem::create_directories(std::filesystem::path(Host(model)).parent_path());
    VxProcessClearLaunches();
  }
  void TearDown() override {
    VxProcessKeepRunning(false);
    SetupSetInstallProgramWait(0);
    UiFilesTest::TearDown();
  }
  static void Set(const std::u16string& file, const std::u16string& sec, const std::u16string& key,
                  const std::u16string& value) {
    ASSERT_EQ(IniWriteString(sec.c_str(), key.c_str(), value.c_str(), file.c_str()), 1);
  }
  std::u16string Name(uint32_t item) { return ItemGetName(ctx, item); }
  std::u16string List(const char16_t* list, int n) { return list + Num(n) + lang; }
  // Stamp n of the given kind and angle as the driver saves it, its texts
  // filled in, in the user's settings ini or moved into the model-list ini.
  void SaveStamp(int n, uint64_t kind, uint64_t angle, bool inModel) {
    Put(kItemQdmWmKind, kind);
    Put(kItemWdmWmAngle, angle);
    for (uint32_t item : {kItemWdmWmChar, kItemWdmWmImage, kItemWdmWmCharName, kItemWdmWmImageName,
                          kItemWdmWmFontName})
      ItemWriteText(ctx, ItemFindById(ctx, item), u"x");
    ASSERT_EQ(StampSaveByIndex(ctx, n), 1);
    // The sample model does not store this one with stamps; a model that does
    // writes it.
    const std::u16string sec = List(u"Stamp", n);
    SetIni(sec, Name(kItemWdmWMPrinterStamp2PlanePrint), u"0");
    if (!inModel) return;
    WCHAR text[8000] = {};
    ASSERT_GT(GetPrivateProfileSectionW(sec.c_str(), text, 8000, ini.c_str()), 0u);
    ASSERT_TRUE(WritePrivateProfileSectionW(sec.c_str(), text, model.c_str()));
    ASSERT_EQ(IniWriteString(sec.c_str(), nullptr, nullptr, ini.c_str()), 1);
  }
  void PutFreeSizes(const std::u16string& file, int count, const char16_t* width) {
    for (int n = 0; n < count; ++n) {
      Set(file, List(u"FreeSize", n), u"QstVersion", u"330");
      for (uint32_t item : {935u, 936u, 937u, 938u, 939u})
        Set(file, List(u"FreeSize", n), Name(item), item == 935 ? u"Size" + Num(n) : width);
    }
  }

  std::u16string model;
  std::u16string lang;
};

TEST_F(IniUpkeepTest, PrinterKeysFollowTheirModeAndKind) {
  Set(model, lang, u"MergeKey", u"mk");
  Set(model, lang, SysIsNt5OrLater() ? u"DrvDefJobMergePath2k" : u"DrvDefJobMergePathnt", u"C:\\merge");
  SetIni(section, u"MergeSubKey", u"mine");
  SetIni(section, u"MergeKey", u"mine");

  // Mode 0: every model key, empty ones too; the refresh flag from printer data.
  ASSERT_EQ(SetupCopySettingsIniKeys(ctx, kCopyKeysSetup), 1);
  EXPECT_EQ(Key(ini, section, u"MergeKey"), u"mk");
  EXPECT_EQ(Key(ini, section, u"DrvDefJobMergePath"), u"C:\\merge");
  EXPECT_EQ(Key(ini, section, u"MergeSubKey"), u"");
  EXPECT_EQ(Key(ini, section, u"PresetRefresh"), u"0");
  EXPECT_EQ(Key(ini, section, u"DefaultQst"), u"<none>");
  const DWORD on = 1;
  ASSERT_EQ(SetPrinterDataW(printer, u"PresetRefresh", REG_BINARY, reinterpret_cast<const BYTE*>(&on), 4), 0u);
  ASSERT_EQ(SetupCopySettingsIniKeys(ctx, kCopyKeysSetup), 1);
  EXPECT_EQ(Key(ini, section, u"PresetRefresh"), u"1");

  // Mode 2: keys with a model default keep the user's value, the others empty.
  SetIni(section, u"MergeKey", u"mine");
  SetIni(section, u"APIAPLName", u"mine");
  DeletePrinterDataW(printer, u"PresetRefresh");
  ASSERT_EQ(SetupCopySettingsIniKeys(ctx, kCopyKeysVersionChange), 1);
  EXPECT_EQ(Key(ini, section, u"MergeKey"), u"mine");
  EXPECT_EQ(Key(ini, section, u"APIAPLName"), u"");
  EXPECT_EQ(Key(ini, section, u"PresetRefresh"), u"1");

  // Mode 1: the default list's path, which must be given.
  EXPECT_EQ(SetupCopySettingsIniKeys(ctx, kCopyKeysDefaultList, u""), 0);
  ASSERT_EQ(SetupCopySettingsIniKeys(ctx, kCopyKeysDefaultList, u"C:\\d\\x.qst"), 1);
  EXPECT_EQ(Key(ini, section, u"DefaultQst"), u"C:\\d\\x.qst");
  EXPECT_EQ(SetupCopySettingsIniKeys(nullptr, kCopyKeysSetup), 0);
}

TEST_F(IniUpkeepTest, ListsReachTheSharedIniOnlyWhenItsVersionDiffers) {
  const std::u16string shared = u"C:\\_voxt\\shared.ini";
  Set(model, lang, u"FreeSizeCount", u"2");
  Set(model, lang, u"StampCount", u"1");
  Set(model, lang, u"QstVersion", u"330");
  Set(model, lang, u"CmmDefault", u"3");
  PutFreeSizes(model, 2, u"100");
  Set(model, List(u"Stamp", 0), Name(kItemWdmWmChar), u"1");
  struct Case {
    const char16_t* version;  // null: no key
    bool copied;
  } cases[] = {{u"330", false}, {u"399", false}, {u"230", true}, {nullptr, true}};
  for (const Case& c : cases) {
    std::filesystem::remove(Host(shared));
    Set(shared, lang, u"CmmCount", u"7");
    if (c.version) Set(shared, lang, u"QstVersion", c.version);
    int missing = -1;
    EXPECT_EQ(SetupSharedIniVersionDiffers(shared.c_str(), model.c_str(), &missing, ctx), c.copied);
    EXPECT_EQ(missing, c.version ? 0 : 1);
    SetupCopyModelIniLists(shared.c_str(), model.c_str(), ctx);
    const std::u16string want = c.copied ? u"100" : u"<none>";
    EXPECT_EQ(Key(shared, List(u"FreeSize", 1), Name(kItemWdmFreeSizeWidth)), want) << c.copied;
    EXPECT_EQ(Key(shared, List(u"Stamp", 0), Name(kItemWdmWmChar)), c.copied ? u"1" : u"<none>");
    EXPECT_EQ(Key(shared, lang, u"FreeSizeCount"), c.copied ? u"2" : u"<none>");
    // The colour-matching module hears of it: the count is replaced only with a copy.
    EXPECT_EQ(Key(shared, lang, u"CmmCount"), c.copied ? u"3" : u"7");
  }
  // A missing shared ini is filled.
  std::filesystem::remove(Host(shared));
  SetupCopyModelIniLists(shared.c_str(), model.c_str(), ctx);
  EXPECT_EQ(Key(shared, lang, u"QstVersion"), u"330");
  EXPECT_EQ(Key(shared, lang, u"bIsBIDISupportForVOXT"), u"");
}

TEST_F(IniUpkeepTest, DefaultFreeSizesAndTheInstallMarkKeepTheModelIniTime) {
  const std::u16string shared = u"C:\\_voxt\\shared.ini";
  const std::u16string defaults = std::u16string(PathGetDriverDir(ctx)) + u"defaults.qst";
  Set(model, lang, u"FreeSizeCount", u"1");
  Set(model, lang, u"DefaultQst", u"defaults.qst");
  Set(defaults, List(u"FreeSize", 0), Name(kItemWdmFreeSizeWidth), u"4321");
  const auto stamp = std::chrono::floor<std::chrono::seconds>(std::filesystem::last_write_time(Host(model)) -
                                                                std::chrono::hours(30));
  std::filesystem::last_write_time(Host(model), stamp);
  ASSERT_EQ(SetupCopyDefaultFreeSizes(shared.c_str(), model.c_str(), ctx), 1);
  EXPECT_EQ(Key(shared, List(u"FreeSize", 0), Name(kItemWdmFreeSizeWidth)), u"4321");
  EXPECT_EQ(Key(shared, List(u"FreeSize", 0), Name(kItemWdmFreeSizeLength)), u"<none>");
  EXPECT_EQ(Key(model, u"BatchInstallDone", u"BatchInstallDone"), u"1");
  EXPECT_EQ(std::filesystem::last_write_time(Host(model)), stamp);
  // A relative model-list path is never read for the default list.
  EXPECT_EQ(SetupCopyDefaultFreeSizes(shared.c_str(), u"QD41E172.ini", ctx), 0);
}

TEST_F(IniUpkeepTest, BrokenUserListsAreRebuilt) {
  // Stamps: an entry of kind 1 (text) needs no picture keys, but its text.
  PutFreeSizes(ini, 10, u"500");
  ASSERT_NO_FATAL_FAILURE(SaveStamp(0, 1, 10, true));
  ASSERT_NO_FATAL_FAILURE(SaveStamp(1, 2, 45, true));
  ASSERT_NO_FATAL_FAILURE(SaveStamp(0, 1, 20, false));
  Set(model, lang, u"StampCount", u"2");
  SetIni(lang, u"StampCount", u"1");
  SetIni(List(u"Stamp", 0), Name(kItemWdmWmImage), u"");
  ASSERT_EQ(SetupRepairUserLists(ctx), 1);
  EXPECT_EQ(Key(ini, lang, u"StampCount"), u"1");  // not broken: untouched
  EXPECT_EQ(Key(ini, List(u"Stamp", 1), Name(kItemWdmWmAngle)), u"<none>");

  SetIni(List(u"Stamp", 0), Name(kItemWdmWmChar), u"");
  ASSERT_EQ(SetupRepairUserLists(ctx), 1);
  EXPECT_EQ(Key(ini, lang, u"StampCount"), u"2");
  EXPECT_EQ(Key(ini, List(u"Stamp", 0), Name(kItemWdmWmAngle)), u"20");  // the user's entry over the model's
  EXPECT_EQ(Key(ini, List(u"Stamp", 1), Name(kItemWdmWmAngle)), u"45");  // the model's entry

  // Free sizes: one empty width rebuilds the list from the model's ten.
  const std::vector<BYTE> before = Settings();
  Set(model, lang, u"FreeSizeCount", u"10");
  PutFreeSizes(model, 10, u"700");
  SetIni(List(u"FreeSize", 4), Name(kItemWdmFreeSizeWidth), u"");
  ASSERT_EQ(SetupRepairUserLists(ctx), 1);
  EXPECT_EQ(Key(ini, List(u"FreeSize", 4), Name(kItemWdmFreeSizeWidth)), u"700");
  EXPECT_EQ(Key(ini, List(u"FreeSize", 9), Name(kItemWdmFreeSizeName)), u"Size9");
  EXPECT_EQ(Settings(), before);  // the repair runs inside a snapshot
}

TEST_F(IniUpkeepTest, TavdbIniIsWrittenAndRewrittenOnlyWhenItDiffers) {
  const std::u16string install = PathGetInstallIni(ctx);
  WCHAR tavdbPath[261] = {};
  PathJoinSystemDir(tavdbPath, 261, u"tavdb.ini");
  const std::u16string tavdb = tavdbPath;
  EXPECT_EQ(SetupWriteTavdbIni(ctx), 0);  // no alias
  EXPECT_EQ(SetupSyncTavdbIni(ctx), 0);
  Set(model, u"Models", SysGetDriverName(ctx), u"  Alias1");
  Set(install, u"Alias1", u"LoadDll32", u"load.dll");
  Set(install, u"Alias1", u"Version32", u"1.0A");
  ASSERT_EQ(SetupWriteTavdbIni(ctx), 1);
  EXPECT_EQ(Key(tavdb, u"Alias1", u"LoadDll"), u"load.dll");
  EXPECT_EQ(Key(tavdb, u"Alias1", u"ResDll"), kDriverConstants.siblingLibraryName);
  EXPECT_EQ(Key(tavdb, u"Alias1", u"Version"), u"1.0A");

  // Letter case alone is no difference; another version is.
  Set(install, u"Alias1", u"Version32", u"1.0a");
  EXPECT_EQ(SetupSyncTavdbIni(ctx), 1);
  EXPECT_EQ(Key(tavdb, u"Alias1", u"Version"), u"1.0A");
  Set(install, u"Alias1", u"Version32", u"2.0");
  EXPECT_EQ(SetupSyncTavdbIni(ctx), 1);
  EXPECT_EQ(Key(tavdb, u"Alias1", u"Version"), u"2.0");

  // Numbered aliases take their library from the model-list ini.
  Set(model, u"Models1", SysGetDriverName(ctx), u"Alias2");
  Set(model, u"Alias2", u"ResDll", u"res2.dll");
  ASSERT_EQ(SetupWriteTavdbIni(ctx), 1);
  EXPECT_EQ(Key(tavdb, u"Alias2", u"ResDll"), u"res2.dll");
  EXPECT_EQ(Key(tavdb, u"Alias2", u"LoadDll"), u"<none>");  // empty values are not written
}

TEST_F(IniUpkeepTest, InstallProgramsRunFromTheDriverFolderOnly) {
  const std::u16string driverDir = PathGetDriverDir(ctx);
  WCHAR systemDir[261] = {};
  ASSERT_GT(GetSystemDirectoryW(systemDir, 261), 0u);
  for (const char16_t* name : {u"one.exe", u"two.exe"}) WriteAll(Host(driverDir + name), "program");
  WriteAll(Host(u"C:\\Windows\\evil.exe"), "program");
  Set(model, u"Expand File", u"SystemDirfiles", u"2");
  Set(model, u"Expand File", u"SystemDir1", u"one.exe");  // SystemDir2 missing: skipped
  Set(model, u"Expand File", u"DriverDirfiles", u"3");
  Set(model, u"Expand File", u"DriverDir1", u"..\\..\\..\\evil.exe");
  Set(model, u"Expand File", u"DriverDir2", u"C:\\Windows\\evil.exe");
  Set(model, u"Expand File", u"DriverDir3", u"two.exe");
  SetupRunExpandFilePrograms(ctx);
  const auto launches = VxProcessLaunches();
  ASSERT_EQ(launches.size(), 2u);
  EXPECT_EQ(launches[0].program, driverDir + u"one.exe");
  EXPECT_EQ(launches[0].directory, systemDir);
  EXPECT_EQ(launches[0].commandLine, u"");
  EXPECT_EQ(launches[0].startFlags, STARTF_USESHOWWINDOW);
  EXPECT_EQ(launches[0].showWindow, SW_HIDE);
  EXPECT_EQ(launches[1].program, driverDir + u"two.exe");
  EXPECT_EQ(launches[1].directory, driverDir);

  // A program that never ends holds the set-up only for the wait's length.
  VxProcessClearLaunches();
  VxProcessKeepRunning(true);
  SetupSetInstallProgramWait(20);
  SetupRunExpandFilePrograms(ctx);
  EXPECT_EQ(VxProcessLaunches().size(), 2u);
}

}  // namespace
}  // namespace voxt::test
