// Settings files in the interface: refused files are told and change nothing,
// stamp sections keep their own items, the device set-up and settings text
// land where they belong, and no secret reaches a file.
#include <filesystem>

#include "files-fixture.h"
#include "ui/setup/ui-setfile.h"

namespace voxt::test {
namespace {

constexpr char16_t kFile[] = u"C:\\_voxt\\t.qst";

class UiSetFileTest : public UiFilesTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(UiFilesTest::SetUp());
    driver = SysGetDriverName(ctx);
  }
  uint32_t Status() { return CtxGetLastFileStatus(ctx); }
  void SetKey(const char16_t* key, const char16_t* value) { IniWriteString(driver.c_str(), key, value, kFile); }
  std::u16string driver;
};

// Every import inside the interface (the core's own included) goes through
// the interface's form: a foreign header is told once, with the file's path,
// unless the caller asked for silence or reads a quality file.
TEST_F(UiSetFileTest, ForeignHeaderIsToldAndChangesNothing) {
  struct Case {
    const char16_t* key;
    const char16_t* value;
    uint32_t flags;
    size_t boxes;
  } cases[] = {{u"QstMachine", u"116", 0, 1},
               {u"QstLanguage", u"77", 0, 1},
               {u"QstVersion", u"240", 0, 1},
               {u"QstMachine", u"116", kSetFileUnfiltered, 0},
               {u"QstMachine", u"116", kSetFileQuality, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(VxWideToUtf8(c.key) + " flags " + std::to_string(c.flags));
    Put(kItemDmCopies, 2);
    ASSERT_EQ(SetFileExport(printer, kFile, c.flags & kSetFileQuality, ctx), 1);
    SetKey(c.key, c.value);
    IniWriteString(section.c_str(), c.key, c.value, kFile);
    Put(kItemDmCopies, 5);
    const std::vector<BYTE> before = Settings();
    EXPECT_EQ(SetFileImport(printer, kFile, c.flags, ctx), 1);
    EXPECT_EQ(Status(), kSetFileStatusHeader);
    EXPECT_EQ(Settings(), before);
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), c.boxes);
    if (c.boxes) {
      EXPECT_NE(boxes[0].find(kFile), std::u16string::npos);
    }
  }
}

TEST_F(UiSetFileTest, PlainExportReadsBackUnderAnotherPrinterName) {
  Put(kItemDmCopies, 3);
  Put(kItemWdmSpecial1, 1);
  ASSERT_EQ(SetFileExport(printer, kFile, 0, ctx), 1);
  Put(kItemDmCopies, 1);
  Put(kItemWdmSpecial1, 0);
  VxWideCopy(ctx->work->printerName, std::size(ctx->work->printerName), u"Other printer");
  EXPECT_EQ(UiSetFileImport(printer, kFile, 0, ctx), 1);
  EXPECT_EQ(Status(), kSetFileStatusDone);
  EXPECT_EQ(Get(kItemDmCopies), 3u);
  EXPECT_EQ(Get(kItemWdmSpecial1), 0u);  // user information stays the context's
  EXPECT_EQ(static_cast<uint8_t>(Get(kItemQdmPresetNo)), 255);
  EXPECT_EQ(std::u16string(ctx->work->printerName), u"Other printer");
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(UiSetFileTest, LockedValueThatDiffersIsToldAndChangesNothing) {
  Put(kItemDmDefaultSource, 7);
  ASSERT_EQ(SetFileExport(printer, kFile, 0, ctx), 1);
  Put(kItemQdmLock000InfoBitTray, 1);
  Put(kItemDmDefaultSource, 8);
  Put(kItemDmCopies, 4);
  const std::vector<BYTE> before = Settings();
  EXPECT_EQ(UiSetFileImport(printer, kFile, 0, ctx), 0);
  EXPECT_EQ(Status(), kSetFileStatusLocked);
  EXPECT_EQ(Settings(), before);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find(kFile), std::u16string::npos);
  // Without the lock the same file imports.
  Put(kItemQdmLock000InfoBitTray, 0);
  EXPECT_EQ(UiSetFileImport(printer, kFile, 0, ctx), 1);
  EXPECT_EQ(Get(kItemDmDefaultSource), 7u);
}

TEST_F(UiSetFileTest, DamagedFileChangesNothing) {
  ASSERT_EQ(SetFileExport(printer, kFile, 0, ctx), 1);
  const std::string whole = FileText(kFile);
  WriteAll(Host(kFile), whole.substr(0, whole.size() / 2));
  Put(kItemDmCopies, 6);
  const std::vector<BYTE> before = Settings();
  EXPECT_EQ(UiSetFileImport(printer, kFile, 0, ctx), 0);
  EXPECT_EQ(Settings(), before);
  // A folder where the file should be cannot be read.
  std::filesystem::remove(Host(kFile));
  std::filesystem::create_directories(Host(kFile));
  EXPECT_EQ(UiSetFileImport(printer, kFile, 0, ctx), 0);
  EXPECT_EQ(Status(), kSetFileStatusUnreadable);
  EXPECT_EQ(Settings(), before);
}

// The shared form takes the watermark pattern items into stamp sections; the
// interface's stamp sections never hold them.
TEST_F(UiSetFileTest, StampSectionsLeaveThePatternItemsOut) {
  ASSERT_EQ(UiSetFileReadWrite(printer, kFile, kSetFileWrite | kSetFileStamp, ctx), 1);
  const std::string text = FileText(kFile);
  EXPECT_NE(text.find("QstVersion="), std::string::npos);
  for (uint32_t item = kItemWdmWmLinePitch; item <= kItemWdmWmSecretPattern; ++item) {
    const ItemRecord* r = ItemFindById(ctx, item);
    ASSERT_TRUE(r && r->info && r->info->name) << item;
    EXPECT_EQ(text.find(VxWideToUtf8(r->info->name) + "="), std::string::npos) << item;
  }
}

TEST_F(UiSetFileTest, SettingsTextAndPresetsHoldNoSecret) {
  for (uint32_t item : {kItemQdmJOBPassword, kItemWdmAuthenticationPassword, kItemQdmUserCode})
    ItemWriteText(ctx, ItemFindById(ctx, item), u"Zq7");
  const std::u16string text = u"C:\\_voxt\\QD00C172.txt";
  ASSERT_EQ(UiSetFileSaveSettingsText(printer, nullptr, 0, ctx), 1);
  const std::string written = FileText(text);
  EXPECT_NE(written.find("[VOXTQsdSection]\r\nQstVersion=330\r\nQstMachine=115"), std::string::npos);
  ASSERT_EQ(SetFileExport(printer, kFile, kSetFilePreset, ctx), 1);
  for (const std::string& bytes : {written, FileText(kFile)}) EXPECT_EQ(bytes.find("Zq7"), std::string::npos);
}

// The device set-up goes into the default settings list's language section
// beside the list's own keys, and only into a list inside the settings or
// driver folders.
TEST_F(UiSetFileTest, DeviceSetupWritesOnlyAConfinedDefaultList) {
  EXPECT_EQ(UiSetFileSaveDeviceSetup(ctx), 1);  // no list named: nothing to do
  const std::u16string list = u"C:\\_voxt\\defaults.qst";
  const std::u16string language = IniGetLanguageSection(ctx);
  IniWriteString(language.c_str(), u"NumDeficonfiles", u"2", list.c_str());
  SetIni(section, u"DefaultQst", list);
  EXPECT_EQ(UiSetFileSaveDeviceSetup(ctx), 1);
  EXPECT_EQ(Key(list, language, u"NumDeficonfiles"), u"2");
  EXPECT_EQ(Key(list, language, u"QstMachine"), u"115");
  EXPECT_EQ(Key(list, language, u"qdmDeviceFontNum"), u"0");

  for (const char16_t* outside : {u"C:\\Windows\\defaults.qst", u"..\\..\\defaults.qst", u"C:\\_voxt\\..\\d.qst"}) {
    SCOPED_TRACE(VxWideToUtf8(outside));
    SetIni(section, u"DefaultQst", outside);
    EXPECT_EQ(UiSetFileSaveDeviceSetup(ctx), 0);
  }
  EXPECT_FALSE(std::filesystem::exists(Host(u"C:\\Windows\\defaults.qst")));
  EXPECT_FALSE(std::filesystem::exists(Host(u"C:\\d.qst")));
}

}  // namespace
}  // namespace voxt::test
