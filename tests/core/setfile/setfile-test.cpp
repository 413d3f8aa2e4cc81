// Settings files against the sample model: round trips of every save class,
// header checks and their statuses, the conversion of an older version, the
// locked-value check, damaged and unwritable files, and secrets that never
// reach a file.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../merge/default-context-fixture.h"
#include "core/model/change-flags.h"
#include "core/model/item-text.h"
#include "core/settings/admin-defaults.h"
#include "core/settings/ini.h"
#include "core/settings/paths.h"
#include "core/settings/public-fields.h"
#include "core/settings/setfile.h"
#include "core/settings/value-check.h"
#include "tables/item-ids.h"

namespace voxt::test {
namespace {

constexpr char16_t kFile[] = u"C:\\_voxt\\t.qst";

class SetFileTest : public DefaultContextTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DefaultContextTest::SetUp());
    driver = SysGetDriverName(ctx);
  }
  void BeforeContext() override { std::filesystem::create_directories(Host(u"C:\\_voxt")); }
  uint64_t Get(uint32_t item) { return ItemGetValue(ctx, item); }
  void Put(uint32_t item, uint64_t v) { ItemSetValue(ctx, item, v); }
  std::string FileText(const std::u16string& path = kFile) { return ReadAll(Host(path)); }
  std::vector<BYTE> Settings() { return {ctx->devmode->bytes, ctx->devmode->bytes + sizeof(DriverDevmode)}; }
  int Export(uint32_t flags = 0) { return SetFileExport(printer, kFile, flags, ctx); }
  int Import(uint32_t flags = 0) { return SetFileImport(printer, kFile, flags, ctx); }
  uint32_t Status() { return CtxGetLastFileStatus(ctx); }
  void SetKey(const char16_t* key, const char16_t* value) { IniWriteString(driver.c_str(), key, value, kFile); }

  std::u16string driver;
};

TEST_F(SetFileTest, EverySaveClassRoundTrips) {
  struct Case {
    uint32_t flags;
    uint32_t item;
    uint64_t value;
  } cases[] = {{0, kItemDmCopies, 7},
               {kSetFileUnfiltered, kItemDmCopies, 9},
               {kSetFilePreset, 89, 150},  // qdmScaleH, preset class
               {kSetFileQuality, 137, 3},  // qdmDitherType, quality class
               {kSetFileStamp, 964, 45},   // wdmWmAngle, stamp class
               {kSetFileFreeSize, kItemWdmFreeSizeWidth, 12345},
               {kSetFileSourceFreeSize, kItemWdmSrcFreeSizeWidth, 23456},
               {kSetFileDeviceItems, 10100, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    std::filesystem::remove(Host(kFile));
    Put(c.item, c.value);
    ASSERT_EQ(Export(c.flags), 1);
    EXPECT_EQ(Status(), kSetFileStatusDone);
    Put(c.item, c.value + 1);
    EXPECT_EQ(Import(c.flags), 1);
    EXPECT_EQ(Status(), kSetFileStatusDone);
    EXPECT_EQ(Get(c.item), c.value);
  }
}

TEST_F(SetFileTest, PlainExportLayoutAndImportFollowUp) {
  std::filesystem::remove(Host(u"C:\\_voxt\\QD00C172.txt"));
  Put(kItemQdmDiskSpace, 77);
  ASSERT_EQ(Export(), 1);
  const std::string text = FileText();
  const std::string head = "[" + VxWideToUtf8(driver) + "]\r\nQstVersion=330\r\nQstMachine=115\r\nQstLanguage=";
  EXPECT_EQ(text.rfind(head, 0), 0u) << text.substr(0, 120);
  EXPECT_NE(text.find("QstOSKind="), std::string::npos);
  EXPECT_EQ(text.find("qdmDiskSpace"), std::string::npos);
  // The device keys close the section.
  const size_t auth = text.find("qdmPrnFuncAuthenticationMode=");
  EXPECT_GT(auth, text.find("dmCopies="));
  EXPECT_GT(text.find("qdmLockDstResolutionBoth="), auth);
  // The printer-options file: font counts and ids written as 0.
  const std::u16string options = u"C:\\_voxt\\QD00C172.txt";
  EXPECT_EQ(IniReadInt(u"VOXTPrnSection", u"qdmDeviceFontNum", -1, options.c_str()), 0);
  EXPECT_NE(Get(kItemQdmDeviceFontNum), 0u);

  // A plain import takes the driver's section, sets qdmPresetNo to "none" and
  // keeps the user-information flags.
  Put(kItemQdmPresetNo, 3);
  Put(kItemWdmSpecial1, 1);
  ASSERT_EQ(Import(), 1);
  EXPECT_EQ(static_cast<uint8_t>(Get(kItemQdmPresetNo)), 255);
  EXPECT_EQ(Get(kItemWdmSpecial1), 1u);
  EXPECT_EQ(std::u16string(ctx->work->printerName), u"P1");

  // Without a header in the driver's section the printer's section is read.
  IniWriteString(driver.c_str(), nullptr, nullptr, kFile);
  IniWriteString(u"P1", u"QstVersion", u"330", kFile);
  EXPECT_EQ(Import(), 1);
  EXPECT_EQ(Status(), kSetFileStatusHeader);  // the printer section holds no machine and language

  // The unfiltered export writes the items the plain one leaves out, and no
  // printer-options file.
  std::filesystem::remove(Host(options));
  ASSERT_EQ(Export(kSetFileUnfiltered), 1);
  EXPECT_NE(FileText().find("qdmDiskSpace=77"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(Host(options)));
}

TEST_F(SetFileTest, HeaderMismatchReadsNothing) {
  struct Case {
    const char16_t* key;
    const char16_t* value;  // null: key removed
  } cases[] = {{u"QstMachine", u"116"}, {u"QstLanguage", u"77"}, {u"QstVersion", u"240"}, {u"QstVersion", nullptr}};
  Put(kItemDmCopies, 2);
  ASSERT_EQ(Export(), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(VxWideToUtf8(c.key));
    ASSERT_EQ(Export(), 1);
    SetKey(c.key, c.value);
    Put(kItemDmCopies, 5);
    const std::vector<BYTE> before = Settings();
    EXPECT_EQ(Import(), 1);
    EXPECT_EQ(Status(), kSetFileStatusHeader);
    EXPECT_EQ(Settings(), before);
  }
  // A stamp file without a version is taken as it is.
  Put(964, 30);
  ASSERT_EQ(Export(kSetFileStamp), 1);
  IniWriteString(u"P1", u"QstVersion", nullptr, kFile);
  Put(964, 31);
  EXPECT_EQ(Import(kSetFileStamp), 1);
  EXPECT_EQ(Status(), kSetFileStatusDone);
  EXPECT_EQ(Get(964), 30u);
  // A present version of other hundreds goes to the conversion, which leaves
  // it alone: the stamp is read.
  IniWriteString(u"P1", u"QstVersion", u"240", kFile);
  Put(964, 32);
  EXPECT_EQ(Import(kSetFileStamp), 1);
  EXPECT_EQ(Status(), kSetFileStatusDone);
  EXPECT_EQ(Get(964), 30u);
}

// Values the model or the setting cannot take keep their settings as they
// were and are named; the file's other values are taken.
TEST_F(SetFileTest, ImportKeepsSettingsWhoseValuesAreRefused) {
  Put(89, 150);  // qdmScaleH: a value the model allows
  ASSERT_EQ(Export(), 1);
  std::string text = FileText();
  auto replace = [&](const std::string& key, const std::string& value) {
    const size_t at = text.find("\r\n" + key + "=");
    ASSERT_NE(at, std::string::npos) << key;
    const size_t end = text.find("\r\n", at + 2);
    text.replace(at, end - at, "\r\n" + key + "=" + value);
  };
  const std::string formName(40, '\xFF');
  replace("dmCopies", "0");
  replace("dmPaperLength", "4294967295");
  replace("dmFormName", formName);
  WriteAll(Host(kFile), text);
  Put(89, 100);
  const uint64_t copies = Get(kItemDmCopies), length = Get(kItemDmPaperLength);
  WCHAR form[40] = {};
  ItemReadText(ctx, ItemFindById(ctx, kItemDmFormName), form, 40);
  const SetFileRefusalLog log;
  EXPECT_EQ(Import(), 1);
  EXPECT_EQ(Status(), kSetFileStatusDone);
  EXPECT_EQ(Get(kItemDmCopies), copies);
  EXPECT_EQ(Get(kItemDmPaperLength), length);
  WCHAR after[40] = {};
  ItemReadText(ctx, ItemFindById(ctx, kItemDmFormName), after, 40);
  EXPECT_EQ(std::u16string(after), std::u16string(form));
  EXPECT_EQ(Get(89), 150u);
  std::vector<std::string> named;
  for (const SetFileRefusal& r : log.refusals()) named.push_back(VxWideToUtf8(r.key) + "=" + VxWideToUtf8(r.value));
  const std::string ff = VxWideToUtf8(std::u16string(40, u'\u00FF'));
  for (const std::string& want : {std::string("dmCopies=0"), std::string("dmPaperLength=4294967295"), "dmFormName=" + ff})
    EXPECT_NE(std::find(named.begin(), named.end(), want), named.end()) << want;
  // Outside a log the same values are refused without a list.
  Put(kItemDmCopies, copies);
  EXPECT_EQ(Import(), 1);
  EXPECT_EQ(Get(kItemDmCopies), copies);
}

// A file cut short is refused by the import and by the check of completeness
// alike; a missing key is what both go by.
TEST_F(SetFileTest, CompletenessCheckAgreesWithTheImport) {
  ASSERT_EQ(Export(), 1);
  EXPECT_TRUE(SetFileHoldsEverySetting(printer, kFile, ctx));
  EXPECT_EQ(SetFileImportRefusal(ctx, Import()), nullptr);
  SetKey(u"dmCopies", nullptr);
  EXPECT_FALSE(SetFileHoldsEverySetting(printer, kFile, ctx));
  EXPECT_EQ(SetFileImportRefusal(ctx, Import()), std::string("it does not hold every setting"));
}

// A plain export read straight back changes nothing: every item and the
// whole DEVMODE stay as they were, the preset chosen and the public media
// type included (the model offers no medium, so item 54 is 0).
TEST_F(SetFileTest, ExportReadBackChangesNothing) {
  // Settings as an installed printer holds them after a change: the region
  // applied, the rules and the public fields in step.
  LocaleApplyDefaults(ctx);
  Put(kItemQdmPresetNo, 2);
  DmApplyAllItemRules(ctx);
  DmUpdateFromItems(ctx->devmode, ctx, 2);
  DmWriteLong(ctx->devmode->bytes, kDmOffMediaType, 1);
  ASSERT_EQ(Get(kItemQdmMediaType), 0u);
  const std::vector<BYTE> before = Settings();
  std::vector<uint64_t> values;
  for (int i = 0; i < ctx->items.count; ++i) values.push_back(ItemReadValue(ctx, &ctx->items.rows[i]));
  ASSERT_EQ(Export(), 1);
  EXPECT_NE(FileText().find("\r\ndmMediaType=1\r\n"), std::string::npos);
  const SetFileRefusalLog log;
  ASSERT_EQ(Import(), 1);
  EXPECT_EQ(Status(), kSetFileStatusDone);
  EXPECT_TRUE(log.refusals().empty());
  for (int i = 0; i < ctx->items.count; ++i) {
    const ItemRecord* r = &ctx->items.rows[i];
    const uint32_t type = ItemGetType(r);
    if (!ItemTypeIsNumber(type) && !ItemTypeIsBit(type)) continue;  // text: the bytes below
    EXPECT_EQ(ItemReadValue(ctx, r), values[i]) << "item " << r->item;
  }
  EXPECT_EQ(Settings(), before);
  // A file that changes a setting marks the settings as no preset's.
  Put(kItemDmCopies, 3);
  ASSERT_EQ(Export(), 1);
  Put(kItemDmCopies, 2);
  ASSERT_EQ(Import(), 1);
  EXPECT_EQ(static_cast<uint8_t>(Get(kItemQdmPresetNo)), 255);
}

class SetFileConvertTest : public SetFileTest {
 protected:
  void SetUp() override {
    convertRule = CountingRule(false);
    SetFileTest::SetUp();
  }
};

TEST_F(SetFileConvertTest, OlderVersionOfTheSameHundredsIsConverted) {
  // A stamp file leaves the copies out, so the conversion's steps show there.
  ASSERT_EQ(Export(kSetFileStamp), 1);
  struct Case {
    const char16_t* version;
    uint64_t copies;
  } cases[] = {{u"330", 1}, {u"320", 11}, {u"329", 2}};
  for (const Case& c : cases) {
    IniWriteString(u"P1", u"QstVersion", c.version, kFile);
    Put(kItemDmCopies, 1);
    EXPECT_EQ(Import(kSetFileStamp), 1);
    EXPECT_EQ(Get(kItemDmCopies), c.copies) << VxWideToUtf8(c.version);
  }
}

TEST_F(SetFileTest, LockedValuesThatDifferRefuseThePlainImport) {
  Put(kItemDmDefaultSource, 7);
  Put(91, 2);  // qdmNUPPOSTKind
  ASSERT_EQ(Export(), 1);
  Put(kItemQdmLock000InfoBitTray, 1);
  Put(kItemDmCopies, 4);
  Put(kItemDmDefaultSource, 8);
  const std::vector<BYTE> before = Settings();
  EXPECT_EQ(Import(), 0);
  EXPECT_EQ(Status(), kSetFileStatusLocked);
  EXPECT_EQ(Settings(), before);
  // A missing key differs too.
  SetKey(u"dmDefaultSource", nullptr);
  Put(kItemDmDefaultSource, 7);
  EXPECT_EQ(Import(), 0);
  EXPECT_EQ(Status(), kSetFileStatusLocked);
  // The same value passes; with the N-up-all lock any layout 1-4 passes.
  SetKey(u"dmDefaultSource", u"7");
  Put(10421, 1);
  Put(10422, 1);
  Put(91, 3);
  EXPECT_EQ(Import(), 1);
  EXPECT_EQ(Status(), kSetFileStatusDone);
  EXPECT_EQ(Get(91), 2u);
  // Without the N-up-all lock the layout must match.
  Put(10422, 0);
  Put(91, 3);
  EXPECT_EQ(Import(), 0);
  EXPECT_EQ(Status(), kSetFileStatusLocked);
}

TEST_F(SetFileTest, DamagedOrForeignFilesChangeNothing) {
  ASSERT_EQ(Export(), 1);
  const std::string whole = FileText();
  Put(kItemDmCopies, 6);
  const std::vector<BYTE> before = Settings();
  // Cut off in the middle: the header is there, most keys are not.
  WriteAll(Host(kFile), whole.substr(0, whole.size() / 2));
  EXPECT_EQ(Import(), 0);
  EXPECT_EQ(Settings(), before);
  // Not a drive path.
  EXPECT_EQ(SetFileImport(printer, u"\\\\h\\s\\x.qst", 0, ctx), 0);
  EXPECT_EQ(Status(), kSetFileStatusDone);
  // A folder where the file should be cannot be read.
  std::filesystem::remove(Host(kFile));
  std::filesystem::create_directories(Host(kFile));
  EXPECT_EQ(Import(), 0);
  EXPECT_EQ(Status(), kSetFileStatusUnreadable);
  EXPECT_EQ(Settings(), before);
}

TEST_F(SetFileTest, ExportThatCannotWriteLeavesNoFile) {
  const std::u16string missing = u"C:\\_voxt\\no-such-folder\\t.qst";
  EXPECT_EQ(SetFileExport(printer, missing.c_str(), 0, ctx), 0);
  EXPECT_NE(Status(), kSetFileStatusDone);
  EXPECT_FALSE(std::filesystem::exists(Host(missing)));
  EXPECT_FALSE(std::filesystem::exists(Host(u"C:\\_voxt\\no-such-folder")));
}

// Every secret item set to a marker no file may show.
class SetFileSecretTest : public SetFileTest {
 protected:
  void FillSecrets() {
    for (uint32_t item : {kItemQdmJOBPassword, kItemQdmStoredPassword, kItemQdmSavePrintPassword,
                          kItemQdmPrintAndSavePassword, kItemWdmJOBPassword, kItemWdmStoredPassword,
                          kItemWdmAuthenticationPassword, kItemWdmAuthenticationNetworkKey,
                          kItemWdmChkAuthenticationPassword, kItemWdmChkAuthenticationNetworkKey, kItemQdmUserCode,
                          kItemQdmLogCode}) {
      ItemRecord* r = ItemFindById(ctx, item);
      ASSERT_NE(r, nullptr) << item;
      ItemWriteText(ctx, r, u"Zq7");
    }
  }
  // The marker in narrow or wide form.
  static bool Shows(const std::string& bytes) {
    return bytes.find("Zq7") != std::string::npos || bytes.find(std::string("Z\0q\0" "7", 5)) != std::string::npos;
  }
};

TEST_F(SetFileSecretTest, NoFileEverHoldsASecret) {
  FillSecrets();
  for (uint32_t flags : {0u, kSetFileUnfiltered, kSetFilePreset, kSetFilePreset | kSetFileDriverSection,
                         kSetFileQuality, kSetFileDeviceItems, kSetFileLanguageExport}) {
    std::filesystem::remove(Host(kFile));
    ASSERT_EQ(Export(flags), 1) << flags;
    const std::string text = FileText();
    EXPECT_FALSE(Shows(text)) << flags;
    for (const char* name : {"Password=", "NetworkKey=", "qdmUserCode=", "qdmLogCode="})
      EXPECT_EQ(text.find(name), std::string::npos) << flags << " " << name;
  }
  EXPECT_FALSE(Shows(FileText(u"C:\\_voxt\\QD00C172.txt")));
  // The administrator's defaults: printer data and the default section.
  ASSERT_EQ(StoreSyncLockDefaults(ctx), 1);
  std::vector<BYTE> lock(sizeof(DriverDevmode));
  DWORD type = 0, need = 0;
  ASSERT_EQ(GetPrinterDataW(printer, u"LockDefaultData", &type, lock.data(), sizeof(DriverDevmode), &need),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_FALSE(Shows(std::string(lock.begin(), lock.end())));
  EXPECT_FALSE(Shows(ReadAll(Host(IniGetSettingsPath(ctx)))));
}

TEST_F(SetFileTest, LockDefaultsFollowTheDefaultSection) {
  // The section written once, then changed by the administrator.
  ASSERT_EQ(StoreSaveDefaultSection(ctx), 1);
  const std::u16string ini = IniGetSettingsPath(ctx);
  ASSERT_NE(IniReadInt(u"P1.DefaultSection", u"qdmMachineID", 0, ini.c_str()), 0);
  IniWriteString(u"P1.DefaultSection", u"dmCopies", u"42", ini.c_str());
  const std::vector<BYTE> before = Settings();
  ASSERT_EQ(StoreSyncLockDefaults(ctx), 1);
  EXPECT_EQ(Settings(), before);
  EXPECT_EQ(ItemGetLockDefaultValue(ctx, kItemDmCopies), 42u);
  // "LockDefaultData" holds the same settings and loads back into the buffer.
  std::memset(ctx->lockDefaultDevmode->bytes, 0, sizeof(DriverDevmode));
  ASSERT_EQ(LockLoadDefaultDevmode(printer, ctx), 1);
  EXPECT_EQ(ItemGetLockDefaultValue(ctx, kItemDmCopies), 42u);
  EXPECT_EQ(ItemGetLockDefaultValue(ctx, kItemQdmDeviceFont), 0u);  // never a buffer id
  EXPECT_EQ(IniReadInt(u"P1.DefaultSection", u"dmCopies", 0, ini.c_str()), 42);
  // A value of another size is not taken.
  BYTE shorter[16] = {};
  ASSERT_TRUE(SysSetPrinterData(printer, shorter, sizeof shorter, u"LockDefaultData"));
  EXPECT_EQ(LockLoadDefaultDevmode(printer, ctx), 0);
}

}  // namespace
}  // namespace voxt::test
