// Scenario bundles: the counter of a moment, the names of the bundle's files,
// the bundle written whole or not at all, the base name cut to fit the shared
// folder, deletion confined to the export's own folders, and the upkeep of the
// default files from the driver's default list.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../pages/pages-fixture.h"
#include "core/model/item-find.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/time.h"
#include "ui/setup/scenario-export.h"

namespace voxt::test {
namespace {

namespace fs = std::filesystem;

// 2026-12-14 09:30:15.
constexpr SYSTEMTIME kMoment{2026, 12, 1, 14, 9, 30, 15, 0};

class ScenarioTest : public UiPagesTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(UiPagesTest::SetUp());
    VxSetLocalTime(&kMoment);
    for (int i = 0; i < 10; ++i) SetIni(u"FreeSize" + W(i) + language, u"wdmFreeSizeName", u"F" + W(i));
    SetIni(language, u"StampCount", u"2");
    for (int i = 0; i < 2; ++i) SetIni(u"Stamp" + W(i) + language, u"wdmStampString", u"S" + W(i));
    fs::create_directories(Host(u"C:\\_voxt\\files"));
  }
  void TearDown() override {
    VxSetLocalTime(nullptr);
    UiPagesTest::TearDown();
  }
  void AddPresets(int count) {
    for (int n = 0; n < count; ++n) {
      const std::u16string path = u"C:\\_voxt\\p" + W(n) + u".qst";
      WriteFile(path, kSetFilePreset);
      ASSERT_EQ(PresetAppendEntry(ctx, path.c_str(), (u"P" + W(n)).c_str(), (u"C" + W(n)).c_str()), 1);
    }
  }
  void AddQualities(int count) {
    SetIni(section, u"QualityCount", W(count));
    for (int n = 0; n < count; ++n) {
      const std::u16string path = u"C:\\_voxt\\q" + W(n) + u".qst";
      WriteFile(path, kSetFileQuality);
      SetIni(section, u"QualityList" + W(n), path);
      SetIni(section, u"QualityList" + W(n) + u"Name", u"Q" + W(n));
    }
  }
  // The dialog's save: the bundle, then the settings file itself.
  int Save(const std::u16string& path) {
    const int bundle = ScnExportBundle(path.c_str(), ctx);
    EXPECT_EQ(SetFileExport(printer, path.c_str(), 0, ctx), 1);
    return bundle;
  }
  static bool There(const std::u16string& win) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(Host(win), ec));
  }
  static std::vector<std::string> Entries(const std::u16string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(Host(folder), ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  static void SetSharedFolder(const std::u16string& value) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\TAVRO\\VoxtDrv", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &k, nullptr),
              0);
    RegSetValueExW(k, u"_VOXTDirectory", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * 2));
    RegCloseKey(k);
  }

  // The counter of kMoment and the same moved on by one.
  std::u16string Counter(int step = 0) {
    WCHAR c[7] = {};
    ScnFormatBase36(ScnPseudoSeconds(kMoment), c);
    if (step) ScnIncrementBase36(c);
    return c;
  }
  const std::u16string folder = u"C:\\_voxt\\voxt\\20261214093015mine";
  const std::u16string file = u"C:\\_voxt\\files\\mine.qst";
  const std::u16string list = u"C:\\_voxt\\files\\mine.lst";
};

// The counter: pseudo seconds of 31-day months, six base-36 digits, moved on
// and back with carries; the sum stays unsigned past 2036.
TEST(ScenarioCounter, DigitsOfTheMomentAndTheirSteps) {
  WCHAR c[7] = {};
  ScnFormatBase36(ScnPseudoSeconds(SYSTEMTIME{1970, 1, 4, 1, 0, 0, 36, 0}), c);
  EXPECT_EQ(std::u16string(c), u"000010");
  EXPECT_EQ(ScnPseudoSeconds(SYSTEMTIME{1970, 2, 0, 1, 0, 0, 0, 0}), 31u * 86400u);
  // 2040: above the signed range, taken as the unsigned count.
  const uint64_t days = (2040 - 1970) * 372ull + 5 * 31 + 9;
  EXPECT_EQ(ScnPseudoSeconds(SYSTEMTIME{2040, 6, 0, 10, 12, 0, 0, 0}),
            static_cast<uint32_t>(((days * 24 + 12) * 60) * 60));
  ScnFormatBase36(0xFFFFFFFFu, c);
  EXPECT_EQ(std::u16string(c), u"Z141Z3");  // the low six digits of "1Z141Z3"
  struct Step {
    std::u16string from, up, down;
  };
  for (const Step& s : std::vector<Step>{{u"00000Z", u"000010", u"00000Y"},
                                         {u"000009", u"00000A", u"000008"},
                                         {u"00000A", u"00000B", u"000009"},
                                         {u"000010", u"000011", u"00000Z"},
                                         {u"ZZZZZZ", u"000000", u"ZZZZZY"},
                                         {u"000000", u"000001", u"ZZZZZZ"}}) {
    std::u16string up = s.from, down = s.from;
    EXPECT_EQ(ScnIncrementBase36(up.data()), 1);
    EXPECT_EQ(ScnDecrementBase36(down.data()), 1);
    EXPECT_EQ(up, s.up) << VxWideToUtf8(s.from);
    EXPECT_EQ(down, s.down) << VxWideToUtf8(s.from);
  }
  std::u16string bad = u"00a000";
  EXPECT_EQ(ScnDecrementBase36(bad.data()), 0);
  EXPECT_EQ(bad, u"00a000");
  EXPECT_EQ(ScnIndexChar(0), u'0');
  EXPECT_EQ(ScnIndexChar(9), u'9');
  EXPECT_EQ(ScnIndexChar(10), u'A');
  EXPECT_EQ(ScnIndexChar(11), u'B');
}

// The list file replaces only the file name's own extension; a name without
// one gets ".lst"; a list file cannot name itself.
TEST(ScenarioPaths, ListFileStaysBesideTheSettingsFile) {
  const std::vector<std::pair<std::u16string, std::u16string>> cases = {
      {u"C:\\x\\mine.qst", u"C:\\x\\mine.lst"},   {u"C:\\x\\mine.q", u"C:\\x\\mine.lst"},
      {u"C:\\x\\ab", u"C:\\x\\ab.lst"},           {u"C:\\x.y\\ab", u"C:\\x.y\\ab.lst"},
      {u"C:\\x\\a.b.qst", u"C:\\x\\a.b.lst"},     {u"C:\\x\\mine.LST", u""},
      {u"C:\\x\\.qst", u""},                       {u"C:\\x\\", u""}};
  for (const auto& [in, want] : cases) {
    WCHAR out[kScnPathChars] = {u'?'};
    EXPECT_EQ(ScnMakeListPath(in.c_str(), out), want.empty() ? 0 : 1) << VxWideToUtf8(in);
    if (!want.empty()) {
      EXPECT_EQ(std::u16string(out), want) << VxWideToUtf8(in);
    }
  }
  WCHAR out[kScnPathChars];
  EXPECT_EQ(ScnMakeListPath((u"C:\\" + std::u16string(257, u'n')).c_str(), out), 0);  // ".lst" would not fit
}

// Twelve presets and two qualities: the companions carry '0'-'9', 'A', 'B'
// and the next counter; the list file names them in that order; every file
// carries the header; the settings file keeps it beside its settings.
TEST_F(ScenarioTest, BundleNamesEveryPresetAndQuality) {
  AddPresets(12);
  AddQualities(2);
  ASSERT_EQ(Save(file), 1);
  const std::u16string main = folder + u"\\Q" + Counter() + u"1.qsb";
  EXPECT_EQ(Key(list, kScnSection, u"DefaultQst"), main);
  EXPECT_EQ(Key(list, kScnSection, u"TAVROVOXTDriverFileList"), u"1");
  const std::u16string digits = u"0123456789AB";
  for (int n = 0; n < 12; ++n) {
    const std::u16string companion = folder + u"\\Q" + Counter() + digits[n] + u".qsd";
    EXPECT_EQ(Key(list, kScnSection, u"OtherFiles" + W(n + 1)), companion) << n;
    EXPECT_EQ(Key(companion, language, u"setname"), u"P" + W(n));
    EXPECT_EQ(Key(companion, language, u"setcomment"), u"C" + W(n));
    EXPECT_EQ(Key(companion, kScnSection, u"DriverType"), u"VOXT");
  }
  EXPECT_EQ(Key(list, kScnSection, u"OtherFiles13"), folder + u"\\Q" + Counter(1) + u"0.qsq");
  EXPECT_EQ(Key(list, kScnSection, u"OtherFiles14"), folder + u"\\Q" + Counter(1) + u"1.qsq");
  EXPECT_EQ(Key(list, kScnSection, u"OtherFiles15"), u"<none>");
  EXPECT_EQ(Key(folder + u"\\Q" + Counter(1) + u"1.qsq", language, u"qualityname"), u"Q1");
  EXPECT_EQ(Entries(folder).size(), 15u);

  // The main file: the default-list keys, free sizes, stamps and header.
  EXPECT_EQ(Key(main, language, u"NumDeficonfiles"), u"12");
  EXPECT_EQ(Key(main, language, u"Deficonfiles11"), u"%sysdir%Q" + Counter() + u"A.qsd");
  EXPECT_EQ(Key(main, language, u"NumDefqualityfiles"), u"2");
  EXPECT_EQ(Key(main, language, u"Defqualityfiles1"), u"%sysdir%Q" + Counter(1) + u"0.qsq");
  EXPECT_EQ(Key(main, language, u"FreeSizeCount"), u"10");
  EXPECT_EQ(Key(main, u"FreeSize9" + language, u"wdmFreeSizeName"), u"F9");
  EXPECT_EQ(Key(main, language, u"StampCount"), u"2");
  EXPECT_EQ(Key(main, u"Stamp1" + language, u"wdmStampString"), u"S1");
  EXPECT_EQ(Key(main, language, u"QstVersion"), u"330");
  EXPECT_EQ(Key(main, kScnSection, u"DefaultQstName"), file);
  // The log codes of the device items never reach the shared folder.
  const WCHAR* logCode = ItemGetName(ctx, kItemQdmServerLogCode);
  ASSERT_TRUE(logCode && logCode[0]);
  EXPECT_EQ(FileText(main).find(VxWideToUtf8(logCode) + "="), std::string::npos);

  for (const std::u16string& f : {file, list}) {
    EXPECT_EQ(Key(f, kScnSection, u"DriverType"), u"VOXT");
    EXPECT_EQ(Key(f, kScnSection, u"QstFileOSVersion"), u"1");
    EXPECT_EQ(Key(f, kScnSection, u"DriverVersion"), u"7.68");
    EXPECT_EQ(Key(f, kScnSection, u"DrvInst"), SysGetDriverName(ctx));
  }
  EXPECT_NE(Key(file, SysGetDriverName(ctx), u"QstVersion"), u"<none>");
}

// A missing free-size section fails the bundle: its folder goes, no list file
// is written, the settings file is saved all the same. So does a preset whose
// file has lost its settings.
TEST_F(ScenarioTest, FailedBundleLeavesNothingBehind) {
  AddPresets(2);
  ASSERT_EQ(WritePrivateProfileSectionW((u"FreeSize3" + language).c_str(), nullptr, ini.c_str()), TRUE);
  EXPECT_EQ(Save(file), 0);
  EXPECT_FALSE(There(folder));
  EXPECT_TRUE(Entries(u"C:\\_voxt\\voxt").empty());
  EXPECT_FALSE(There(list));
  EXPECT_NE(Key(file, SysGetDriverName(ctx), u"QstVersion"), u"<none>");

  SetIni(u"FreeSize3" + language, u"wdmFreeSizeName", u"F3");
  ASSERT_EQ(WritePrivateProfileSectionW(section.c_str(), nullptr, u"C:\\_voxt\\p1.qst"), TRUE);
  EXPECT_EQ(Save(file), 0);
  EXPECT_FALSE(There(folder));
}

// A shared folder of 200 characters leaves 26 for the base name and the main
// file's path fills 260 with its terminator; one of 227 leaves none and is
// refused with the buffer untouched.
TEST_F(ScenarioTest, BaseNameIsCutToFitTheSharedFolder) {
  std::u16string shared = u"C:\\";
  while (shared.size() < 200) shared += std::u16string(std::min<size_t>(99, 200 - shared.size() - 1), u's') + u"\\";
  shared.pop_back();
  shared += u"t";
  ASSERT_EQ(shared.size(), 200u);
  SetSharedFolder(shared);
  fs::create_directories(Host(shared));
  WCHAR out[kScnPathChars] = {};
  const std::u16string name = u"C:\\_voxt\\files\\" + std::u16string(40, u'b') + u".qst";
  ASSERT_EQ(ScnMakeExportPath(name.c_str(), out, kScnPathChars, ctx), 1);
  const std::u16string want =
      shared + u"\\voxt\\20261214093015" + std::u16string(26, u'b') + u"\\Q" + Counter() + u"1.qsb";
  EXPECT_EQ(std::u16string(out), want);
  EXPECT_EQ(want.size() + 1, 260u);  // with its terminator
  EXPECT_TRUE(There(want.substr(0, want.rfind(u'\\'))));

  const std::u16string tooLong = shared + u"\\" + std::u16string(26, u'x');
  SetSharedFolder(tooLong);
  fs::create_directories(Host(tooLong));
  WCHAR untouched[kScnPathChars] = {u'u', 0};
  EXPECT_EQ(ScnMakeExportPath(name.c_str(), untouched, kScnPathChars, ctx), 0);
  EXPECT_EQ(std::u16string(untouched), u"u");
  EXPECT_FALSE(There(tooLong + u"\\voxt"));
}

// Two saves in one second under two names: folders of one stamp, one counter.
TEST_F(ScenarioTest, SavesInOneSecondShareStampAndCounter) {
  ASSERT_EQ(Save(file), 1);
  ASSERT_EQ(Save(u"C:\\_voxt\\files\\other.qst"), 1);
  EXPECT_EQ(Entries(u"C:\\_voxt\\voxt"), (std::vector<std::string>{"20261214093015mine", "20261214093015other"}));
  EXPECT_EQ(Key(u"C:\\_voxt\\files\\other.lst", kScnSection, u"DefaultQst"),
            u"C:\\_voxt\\voxt\\20261214093015other\\Q" + Counter() + u"1.qsb");
}

// With a lock set, the lock markers leave the companions; the main file's
// path is not moved on by the module that strips the qualities.
TEST_F(ScenarioTest, LockMarkersLeaveTheCompanions) {
  AddPresets(1);
  AddQualities(1);
  for (const std::u16string p : {u"C:\\_voxt\\p0.qst", u"C:\\_voxt\\q0.qst"}) {
    ASSERT_EQ(IniWriteString(section.c_str(), u"dmDefaultSourceLock", u"2", p.c_str()), 1);
    ASSERT_EQ(IniWriteString(section.c_str(), u"qdmDstResolutionBothLock", u"600", p.c_str()), 1);
  }
  Put(kItemQdmLock000InfoBitTray, 1);
  Put(kItemQdmLock000InfoBitResolution, 1);
  ASSERT_EQ(Save(file), 1);
  const std::u16string preset = folder + u"\\Q" + Counter() + u"0.qsd";
  const std::u16string quality = folder + u"\\Q" + Counter(1) + u"0.qsq";
  EXPECT_EQ(Key(preset, language, u"dmDefaultSourceLock"), u"<none>");
  EXPECT_EQ(Key(quality, language, u"qdmDstResolutionBothLock"), u"<none>");
  EXPECT_EQ(Key(list, kScnSection, u"DefaultQst"), folder + u"\\Q" + Counter() + u"1.qsb");
}

// Deleting: the bundle the list names goes with the list; without a list
// nothing else goes; a list naming anything but a bundle folder of ours (an
// outside folder, a climb out of "voxt", a link) deletes nothing but itself.
TEST_F(ScenarioTest, DeleteRemovesOnlyTheExportsOwnBundle) {
  ASSERT_EQ(Save(file), 1);
  ASSERT_EQ(Save(u"C:\\_voxt\\files\\other.qst"), 1);
  ASSERT_TRUE(DeleteFileW(file.c_str()));
  EXPECT_EQ(ScnDeleteExport(file.c_str(), ctx), 1);
  EXPECT_FALSE(There(folder));
  EXPECT_FALSE(There(list));
  EXPECT_TRUE(There(u"C:\\_voxt\\voxt\\20261214093015other"));

  // No list file: nothing else deleted.
  WriteAll(Host(file), "[x]\r\n");
  ASSERT_TRUE(DeleteFileW(file.c_str()));
  EXPECT_EQ(ScnDeleteExport(file.c_str(), ctx), 1);
  EXPECT_EQ(Entries(u"C:\\_voxt\\voxt"), std::vector<std::string>{"20261214093015other"});

  // Crafted lists.
  const std::u16string docs = u"C:\\Users\\alice\\Documents";
  fs::create_directories(Host(docs));
  WriteAll(Host(docs + u"\\Q0000001.qsb"), "keep");
  fs::create_directories(Host(u"C:\\_voxt\\voxt\\20261214093015link"));
  fs::remove(Host(u"C:\\_voxt\\voxt\\20261214093015link"));
  fs::create_directory_symlink(Host(docs), Host(u"C:\\_voxt\\voxt\\20261214093015link"));
  for (const std::u16string& named : std::vector<std::u16string>{
           docs + u"\\Q0000001.qsb", u"C:\\_voxt\\voxt\\..\\..\\Users\\alice\\Documents\\Q0000001.qsb",
        u"C:\\_voxt\\voxt\\20261214093015other\\..\\..\\..\\Users\\alice\\Documents\\Q0000001.qsb",
        u"C:\\_voxt\\voxt\\20261214093015link\\Q0000001.qsb", u"C:\\_voxt\\voxt\\20261214093015other\\x.ini",
        u"C:\\_voxt\\voxt\\notastamp\\Q0000001.qsb"}) {
    ASSERT_EQ(IniWriteString(kScnSection, u"DefaultQst", named.c_str(), list.c_str()), 1);
    EXPECT_EQ(ScnDeleteExport(file.c_str(), ctx), 1);
    EXPECT_FALSE(There(list)) << VxWideToUtf8(named);
    EXPECT_TRUE(There(docs + u"\\Q0000001.qsb")) << VxWideToUtf8(named);
    EXPECT_TRUE(There(u"C:\\_voxt\\voxt\\20261214093015other\\Q" + Counter() + u"1.qsb")) << VxWideToUtf8(named);
  }
}

// A folder is removed only after a file of it was deleted (read-only ones
// too); an empty folder stays, and a link is never followed.
TEST_F(ScenarioTest, FolderGoesOnlyWithItsFiles) {
  const std::u16string dir = u"C:\\_voxt\\voxt\\20261214093015x";
  fs::create_directories(Host(dir));
  EXPECT_EQ(ScnDeleteFolderOf((dir + u"\\Q0000001.qsb").c_str()), 0);
  EXPECT_TRUE(There(dir));
  WriteAll(Host(dir + u"\\a.qsd"), "x");
  ASSERT_TRUE(SetFileAttributesW((dir + u"\\a.qsd").c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(ScnDeleteFolderOf((dir + u"\\Q0000001.qsb").c_str()), 1);
  EXPECT_FALSE(There(dir));
  EXPECT_EQ(ScnDeleteFolderOf(u"nofolder"), 0);
}

// The default list's per-file sections reach the default files it names,
// only below the folders default files live in.
TEST_F(ScenarioTest, DefaultListSectionsReachTheDefaultFiles) {
  const std::u16string defaults = u"C:\\_voxt\\defaults.lst", collection = u"C:\\_voxt\\collection.ini";
  SetIni(section, u"DefaultQst", defaults);
  auto put = [&](const std::u16string& path, const std::u16string& sec, const char16_t* key, const char16_t* value) {
    ASSERT_EQ(IniWriteString(sec.c_str(), key, value, path.c_str()), 1);
  };
  put(defaults, language, u"Deficonfiles0", collection.c_str());
  put(defaults, language, u"NumDeficonfiles", u"3");
  put(defaults, language, u"Deficonfiles1", u"%sysdir%def1.qsd");
  put(defaults, language, u"Deficonfiles2", u"C:\\Users\\alice\\def2.qsd");  // outside: not written
  put(defaults, language, u"Deficonfiles3", u"%sysdir%..\\def3.qsd");        // climbs out: not written
  put(defaults, language, u"Defqualityfiles0", collection.c_str());
  put(defaults, language, u"NumDefqualityfiles", u"1");
  put(defaults, language, u"Defqualityfiles1", u"%sysdir%defq.qsq");
  for (const char16_t* name : {u"def1.qsd", u"def2.qsd", u"def3.qsd"}) {
    put(collection, u"condition" + std::u16string(name), u"c", u"1");
    put(collection, language + name, u"k", name);
  }
  put(collection, u"disabledefq.qsq", u"d", u"1");
  put(collection, language + u"defq.qsq", u"k", u"q");

  EXPECT_EQ(SetupApplyDefaultListSections(ctx), 1);
  EXPECT_EQ(Key(u"C:\\_voxt\\def1.qsd", u"condition", u"c"), u"1");
  EXPECT_EQ(Key(u"C:\\_voxt\\def1.qsd", language, u"k"), u"def1.qsd");
  EXPECT_EQ(Key(u"C:\\_voxt\\def1.qsd", u"disable", u"d"), u"<none>");
  EXPECT_FALSE(There(u"C:\\Users\\alice\\def2.qsd"));
  EXPECT_FALSE(There(u"C:\\def3.qsd"));
  EXPECT_EQ(Key(u"C:\\_voxt\\defq.qsq", language, u"k"), u"q");
  EXPECT_EQ(Key(u"C:\\_voxt\\defq.qsq", u"disable", u"d"), u"<none>");  // qualities take the language only

  // Without a default list there is nothing to do.
  SetIni(section, u"DefaultQst", u"");
  EXPECT_EQ(SetupApplyDefaultListSections(ctx), 1);
}

// The printer information travels as it stands; absent, it becomes empty.
TEST_F(ScenarioTest, PrinterInformationKeyIsCopied) {
  const std::u16string from = u"C:\\_voxt\\from.ini", to = u"C:\\_voxt\\to.ini";
  ASSERT_EQ(IniWriteString(u"PrinterInformation", u"TAVROINFO", u"model 7", from.c_str()), 1);
  EXPECT_EQ(SetupCopyPrinterInfoKey(nullptr, to.c_str(), from.c_str()), 1);
  EXPECT_EQ(Key(to, u"PrinterInformation", u"TAVROINFO"), u"model 7");
  EXPECT_EQ(SetupCopyPrinterInfoKey(nullptr, to.c_str(), u"C:\\_voxt\\missing.ini"), 1);
  EXPECT_EQ(Key(to, u"PrinterInformation", u"TAVROINFO"), u"");
}

}  // namespace
}  // namespace voxt::test
