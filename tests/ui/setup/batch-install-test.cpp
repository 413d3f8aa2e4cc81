// Batch install from the control ini and the install defaults: requests applied
// and deleted, other printers' requests left, bad values and file names
// refused, secrets kept out of printer data and ini files, folder requests,
// the model's default bundle, the locale's paper and unit, and the first
// context after a batch install handing its identity values on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/model/devmode-private.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/core-variant.h"
#include "core/model/sys-services.h"
#include "core/settings/jobinfo.h"
#include "setup-fixture.h"
#include "tables/item-ids.h"
#include "ui/setup/batch-install.h"
#include "ui/jobinfo/job-info.h"
#include "ui/setup/install-defaults.h"
#include "ui/setup/printer-data.h"

namespace voxt::test {
namespace {

class BatchInstallTest : public SetupTest {
 protected:
  void SetUp() override {
    SetupTest::SetUp();
    WCHAR p[261] = {};
    ASSERT_TRUE(SetupGetControlIniPathInto(p, 261));
    control = p;
    MakeDir(kShared);  // the set-up makes it before these steps run
    ctx = Create(0);
    ASSERT_NE(ctx, nullptr);
  }
  void TearDown() override {
    if (ctx) CtxDestroy(ctx, kCtxFreeNow);
    SetupTest::TearDown();
  }
  std::u16string Text(uint32_t item) {
    WCHAR b[300] = {};
    ItemRecord* r = ItemFindById(ctx, item);
    EXPECT_NE(r, nullptr) << item;
    if (r) ItemReadText(ctx, r, b, 300);
    return b;
  }
  std::u16string Data(const char16_t* name) {
    WCHAR b[300] = {};
    DWORD type = 0, needed = 0;
    if (GetPrinterDataW(printer, name, &type, reinterpret_cast<BYTE*>(b), sizeof b - 2, &needed) != ERROR_SUCCESS)
      return u"(none)";
    return b;
  }
  std::u16string Registry(const char16_t* name) {
    WCHAR b[300] = {};
    return SysReadDriverRegValue(name, b, sizeof b - 2) ? std::u16string(b) : u"(none)";
  }
  // Every printer-data value's bytes, one after the other.
  std::string AllPrinterData() {
    std::string all;
    for (DWORD i = 0;; ++i) {
      WCHAR name[256] = {};
      BYTE data[8192];
      DWORD nameBytes = 0, type = 0, dataBytes = 0;
      if (EnumPrinterDataW(printer, i, name, sizeof name, &nameBytes, &type, data, sizeof data, &dataBytes) !=
          ERROR_SUCCESS)
        break;
      all.append(reinterpret_cast<const char*>(data), dataBytes);
    }
    return all;
  }
  std::u16string DefaultsIni() {
    WCHAR p[261] = {};
    PathJoinSharedDir(p, 261, u"QD00C170.ini", ctx);
    return p;
  }

  std::u16string control;
  DriverContext* ctx = nullptr;
};

// The text as UTF-16 bytes, to look for it in raw data.
std::string Wide(const std::string& ascii) {
  std::string out;
  for (char c : ascii) out += {c, '\0'};
  return out;
}

TEST_F(BatchInstallTest, RequestIsAppliedAndDeletedOtherPrinterKeepsItsOwn) {
  Put(control,
      "[P1]\r\nSetUserCode=12345678\r\nSetUserID=alice01\r\nSetOwnerID=Owner Name\r\n"
      "SetAuthenticationUserName=bob\r\nSetAuthenticationMode=0\r\n"
      "[P2]\r\nSetUserCode=999\r\n");
  EXPECT_TRUE(SetupHasPendingControlIni(u"P1"));
  EXPECT_TRUE(SetupHasPendingControlIniForPrinter(printer));
  // No default settings file named: the request counts as handled, not applied.
  EXPECT_EQ(SetupApplyControlIni(ctx), 0);

  EXPECT_EQ(ItemGetValue(ctx, kItemQdmLogCodeUse), 1u);
  EXPECT_EQ(Text(kItemQdmLogCode), u"12345678");
  EXPECT_EQ(Text(kItemQdmUserCode), u"12345678");
  EXPECT_EQ(CtxGetDmPrintLog(ctx), 1u);
  EXPECT_EQ(Text(kItemQdmUserID), u"alice01");
  EXPECT_EQ(Text(kItemQdmOwnerName), u"Owner Name");
  EXPECT_EQ(Text(kItemWdmAuthenticationUserName), u"bob");
  // The user-name request switched authentication on and took the mode key away.
  EXPECT_EQ(ItemGetOptionId(ctx, kItemQdmPrnFuncAuthenticationMode), 1u);

  for (const char16_t* key : {u"SetUserCode", u"SetUserID", u"SetOwnerID", u"SetAuthenticationUserName",
                              u"SetAuthenticationMode"})
    EXPECT_EQ(Read(u"P1", key, control), u"") << VxWideToUtf8(key);
  EXPECT_EQ(Read(u"P1", u"DrvInstSet", control), u"1");
  EXPECT_EQ(Read(u"P1", u"BatchInstallDone", control), u"1");
  EXPECT_TRUE(SetupIsBatchInstallDone(printer));
  EXPECT_TRUE(SetupIsDrvInstSet(control.c_str(), u"P1"));
  EXPECT_FALSE(SetupHasPendingControlIni(u"P1"));

  EXPECT_EQ(Read(u"P2", u"SetUserCode", control), u"999");
  EXPECT_TRUE(SetupHasPendingControlIni(u"P2"));
}

TEST_F(BatchInstallTest, ValuesBreakingTheirRuleAreIgnoredButDeleted) {
  struct Case {
    const char* key;
    const char* value;
    uint32_t item;  // stays empty
  } cases[] = {
      {"SetUserCode", "12ab", kItemQdmLogCode},
      {"SetUserCode", "123456789", kItemQdmLogCode},  // nine digits are not cut to eight
      {"SetUserID", "al ice", kItemQdmUserID},
      {"SetUserID", "abcdefghi", kItemQdmUserID},
      {"SetOwnerID", "seventeen bytes!!", kItemQdmOwnerName},
      {"SetAuthenticationNetworkKey", "bad-key", kItemWdmAuthenticationNetworkKey},
      {"SetAuthenticationUserName", "bad user", kItemWdmAuthenticationUserName},
  };
  // A mode other than "0", "1" or empty changes nothing.
  Put(control, "[P1]\r\nSetAuthenticationMode=2\r\n");
  SetupApplyControlIni(ctx);
  EXPECT_EQ(ItemGetOptionId(ctx, kItemQdmPrnFuncAuthenticationMode), 0u);
  EXPECT_EQ(Read(u"P1", u"SetAuthenticationMode", control), u"");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    Put(control, std::string("[P1]\r\n") + c.key + "=" + c.value + "\r\n");
    SetupApplyControlIni(ctx);
    EXPECT_EQ(Text(c.item), u"");
    EXPECT_EQ(Read(u"P1", VxUtf8ToWide(c.key).c_str(), control), u"");
    EXPECT_EQ(ItemGetValue(ctx, kItemQdmLogCodeUse), 0u);
    EXPECT_EQ(CtxGetDmPrintLog(ctx), 0u);
  }
}

TEST_F(BatchInstallTest, SecretsNeverStayInTheClear) {
  const std::string code = "73917391", key = "NetKey9876", user = "Zed42user";
  Put(control, "[P1]\r\nSetUserCode=" + code + "\r\nSetAuthenticationNetworkKey=" + key +
                   "\r\nSetAuthenticationUserName=" + user + "\r\n");
  SetupApplyControlIni(ctx);
  EXPECT_EQ(Text(kItemQdmLogCode), VxUtf8ToWide(code));
  EXPECT_EQ(Text(kItemWdmAuthenticationNetworkKey), VxUtf8ToWide(key));
  // The network key request switched authentication and its secure mode on.
  EXPECT_EQ(ItemGetOptionId(ctx, kItemQdmPrnFuncAuthenticationSecureMode), 1u);
  const std::string data = AllPrinterData();
  const std::string ini = ReadAll(Host(control));
  for (const std::string& secret : {code, key, user}) {
    SCOPED_TRACE(secret);
    for (const std::string& form : {secret, Wide(secret)}) {
      EXPECT_EQ(data.find(form), std::string::npos);
      EXPECT_EQ(ini.find(form), std::string::npos);
    }
  }
  // The user code kept for the printer is sealed; clearing it empties the key.
  SetupWriteUserCodeKeys(u"P1", 1, ctx);
  const std::u16string defaults = DefaultsIni();
  EXPECT_EQ(ReadAll(Host(defaults)).find(code), std::string::npos);
  EXPECT_NE(Read(u"P1", u"UserCodeString", defaults), u"");
  Put(control, "[P1]\r\nSetUserCode=\r\n");
  SetupApplyControlIni(ctx);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmLogCodeUse), 0u);
  EXPECT_EQ(Text(kItemQdmLogCode), u"");
  EXPECT_EQ(CtxGetDmPrintLog(ctx), 0u);
  EXPECT_EQ(Read(u"P1", u"UserCode", defaults), u"0");
  EXPECT_EQ(Read(u"P1", u"UserCodeString", defaults), u"");
}

TEST_F(BatchInstallTest, FileNamesFromAnIniStayInTheirFolder) {
  const std::u16string dir = PathGetDriverDir(ctx);
  ASSERT_FALSE(dir.empty());
  struct Case {
    const char16_t* name;
    std::u16string want;
  } cases[] = {
      {u"list.qst", dir + u"list.qst"},
      {u"sub\\list.qst", dir + u"sub\\list.qst"},
      {u"C:\\lists\\list.qst", u"C:\\lists\\list.qst"},
      {u"..\\list.qst", u""},
      {u"sub\\..\\..\\list.qst", u""},
      {u"sub/list.qst", u""},
      {u"list.qst:hidden", u""},
      {u"\\list.qst", u""},
      {u"C:list.qst", u""},
      {u"C:\\lists\\..\\list.qst", u""},
      {u"C:\\lists\\list.qst:ads", u""},
      {u"", u""},
  };
  for (const Case& c : cases) {
    WCHAR path[261] = {};
    VxWideCopy(path, 261, c.name);
    EXPECT_EQ(std::u16string(SetupResolveDriverPath(path, 261, ctx)), c.want) << VxWideToUtf8(c.name);
  }
  // A request naming a file outside the driver folder is refused, and still
  // counts as handled: marked done, its key gone, the name recorded.
  Put(u"C:\\evil.qst", "[P1]\r\n");
  Put(control, "[P1]\r\nDefaultQst=..\\..\\..\\evil.qst\r\n");
  EXPECT_EQ(SetupApplyDefaultQst(ctx, false), 0);
  EXPECT_EQ(Read(u"P1", u"DefaultQst", control), u"");
  EXPECT_EQ(Read(u"P1", u"DefaultQstName", control), u"..\\..\\..\\evil.qst");
  EXPECT_EQ(Read(u"P1", u"BatchInstallDone", control), u"1");
}

// A default settings file's own user code switches the print log off and is
// handed on only while the control ini names that file; the file a terminal
// server takes from the settings ini brings none.
TEST_F(BatchInstallTest, DefaultFilesUserCodeCountsOnlyWhenTheControlIniNamesIt) {
  const std::u16string dir = PathGetDriverDir(ctx);
  const std::u16string lang = ctx->work->languageSection;
  ASSERT_FALSE(lang.empty());
  Put(dir + u"defaults.qst", "[" + VxWideToUtf8(lang) + "]\r\nqdmUserCode=4711\r\n");
  TerminalServer(true);
  struct Case {
    const char* control;
    const char16_t* settingsIniFile;
    uint32_t printLog;
  } const cases[] = {
      {"[P1]\r\nDefaultQst=defaults.qst\r\n", u"", 0},
      {"[P1]\r\nBatchInstallDone=1\r\n", u"defaults.qst", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    Put(control, c.control);
    const std::u16string named = c.settingsIniFile[0] ? dir + c.settingsIniFile : u"";
    Write(u"P1", u"DefaultQst", named.c_str(), IniGetSettingsPath(ctx));
    CtxSetDmPrintLog(ctx, 1);
    EXPECT_EQ(SetupApplyDefaultQst(ctx, true), 1);
    EXPECT_EQ(CtxGetDmPrintLog(ctx), c.printLog);
  }
}

TEST_F(BatchInstallTest, FolderRequests) {
  MakeDir(u"C:\\share");
  Put(control,
      "[P1]\r\nVOXTDirectory=%systemdrive%\\share\r\nVOXTDirectoryClient=C:\\client\r\n"
      "SpoolDirectory=C:\\share\r\n");
  SetupApplyDirectoryRequests(ctx);
  EXPECT_EQ(Registry(u"_VOXTDirectory"), u"C:\\share\\_voxt");
  EXPECT_EQ(Data(u"_VOXTDirectoryClient"), u"C:\\client");
  EXPECT_EQ(Read(u"P1", u"VOXTDirectory", control), u"");
  EXPECT_EQ(Read(u"P1", u"VOXTDirectoryClient", control), u"");
  // What is left, the spool folder alone, starts no batch install; it is
  // still applied with the requests.
  EXPECT_TRUE(SetupIsControlSectionEmpty(control.c_str(), u"P1"));
  EXPECT_FALSE(SetupHasPendingControlIni(u"P1"));
  SetupApplyControlIni(ctx);
  EXPECT_EQ(Data(u"SpoolDirectory"), u"C:\\share");
  EXPECT_EQ(Read(u"P1", u"SpoolDirectory", control), u"");
  // Folders that are missing or climb out are ignored, and deleted.
  for (const char* bad : {"C:\\missing", "C:\\share\\..\\Windows", "C:\\share:ads", "share"}) {
    Put(control, std::string("[P1]\r\nVOXTDirectory=") + bad + "\r\n");
    SetupApplyDirectoryRequests(ctx);
    EXPECT_EQ(Registry(u"_VOXTDirectory"), u"C:\\share\\_voxt") << bad;
    EXPECT_EQ(Read(u"P1", u"VOXTDirectory", control), u"") << bad;
  }
}

TEST_F(BatchInstallTest, ModelBundleMustBeQsb) {
  const std::u16string models = IniGetModelListPath(ctx);
  const std::u16string lang = ctx->work->languageSection;
  const std::u16string settings = IniGetSettingsPath(ctx);
  ASSERT_FALSE(lang.empty());
  const std::u16string dir = PathGetDriverDir(ctx);
  Put(dir + u"defaults.qst", "[x]\r\n");
  Write(lang, u"DefaultQst", u"defaults.qst", models);
  EXPECT_EQ(SetupApplyModelDefaultList(ctx, 0, 1), 1);
  EXPECT_EQ(Read(u"P1", u"BatchInstallDone", settings), u"");
  Put(dir + u"defaults.qsb", "[x]\r\n");
  Write(lang, u"DefaultQst", u"defaults.qsb", models);
  SetupApplyModelDefaultList(ctx, 0, 1);
  EXPECT_NE(Read(u"P1", u"BatchInstallDone", settings), u"");
  EXPECT_EQ(Read(u"P1", u"DefaultQst", settings), dir + u"defaults.qsb");
}

TEST_F(BatchInstallTest, LocaleGivesPaperUnitAndRegion) {
  struct Case {
    const char* lcid;  // country code
    uint64_t paper, unit, region;
  } cases[] = {
      {"1033", 1, 1, 1},  // 1
      {"2057", 9, 0, 0},  // 44
      {"7177", 9, 0, 0},  // 27: South Africa uses A4 and millimetres
      {"4105", 1, 1, 2},  // 2: Canada
      {"2058", 1, 1, 5},  // 52
      {"1041", 9, 0, 0},  // 81
  };
  const std::u16string defaults = DefaultsIni();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lcid);
    std::filesystem::remove(Host(defaults));
    VxSettingSet("lcid", c.lcid, false);
    SetupApplyInstallDefaults(u"P1", ctx);
    for (uint32_t item : {kItemDmPaperSize, kItemQdmPfectBindFinSize, kItemQdmBodyPrint})
      EXPECT_EQ(ItemGetValue(ctx, item), c.paper) << item;
    EXPECT_EQ(ItemGetValue(ctx, kItemQdmDspUnit), c.unit);
    EXPECT_EQ(ItemGetValue(ctx, kItemQdmLocaleID), c.region);
    EXPECT_EQ(Read(u"P1", u"DefPaper", defaults), VxUtf8ToWide(std::to_string(c.paper)));
    EXPECT_EQ(Read(u"P1", u"DefUnit", defaults), VxUtf8ToWide(std::to_string(c.unit)));
  }
}

TEST_F(BatchInstallTest, InstallerAnswersAreTakenOnce) {
  VxSettingSet("lcid", "1033", false);  // the locale would give Letter
  const std::u16string defaults = DefaultsIni();
  struct Case {
    const char* section;
    bool taken;
  } cases[] = {
      {"VoxtInstDone=1\r\nDispLang=1\r\nDefPaper=9\r\n", false},
      {"VoxtInstDone=0\r\nDefPaper=9\r\n", false},
      {"DispLang=1\r\nDefPaper=9\r\n", false},
      {"VoxtInstDone=0\r\nDispLang=1\r\nDefPaper=9\r\nDefUnit=0\r\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    Put(defaults, std::string("[P1]\r\n") + c.section);
    SetupApplyInstallDefaults(u"P1", ctx);
    EXPECT_EQ(ItemGetValue(ctx, kItemDmPaperSize), c.taken ? 9u : 1u);
  }
  // The answers' user code: cut to 8 characters, taken, and sealed in the file.
  Put(defaults, "[P1]\r\nVoxtInstDone=0\r\nDispLang=1\r\nUserCode=1\r\nUserCodeString=1234567890\r\n");
  SetupApplyInstallDefaults(u"P1", ctx);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmLogCodeUse), 1u);
  EXPECT_EQ(Text(kItemQdmLogCode), u"12345678");
  EXPECT_EQ(Read(u"P1", u"VoxtInstDone", defaults), u"1");
  EXPECT_EQ(ReadAll(Host(defaults)).find("12345678"), std::string::npos);
  // Taken once: the next run falls back to the locale.
  SetupApplyInstallDefaults(u"P1", ctx);
  EXPECT_EQ(Read(u"P1", u"DefPaper", defaults), u"1");
}

// The first ordinary context after a batch install puts the identity values
// printer data holds (and the user code) into the store once and lowers the
// mark; the secrets the set-up put into the store stay as they were.
TEST_F(BatchInstallTest, FirstContextAfterBatchInstallHandsOnIdentityOnce) {
  const std::string dir = Host(VxPrinterDriverFilesDirectory(nullptr));
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(std::string(VOXT_OUT_DIR) + "/TAVZV64.so", dir + "/TAVZV64.so",
                             std::filesystem::copy_options::overwrite_existing);
  auto set = [&](DriverContext* c, uint32_t item, const char16_t* v) {
    ASSERT_NE(ItemWriteText(c, ItemFindById(c, item), v), nullptr) << item;
  };
  // What the set-up left: the store holds owner "first" and a network key;
  // printer data holds owner "second" and, sealed, the user code.
  set(ctx, kItemQdmOwnerName, u"first");
  set(ctx, kItemWdmAuthenticationNetworkKey, u"netkey");
  ASSERT_EQ(JobInfoTryPutValues(ctx, kJobInfoMaskDocumentAndKey), 0u);
  set(ctx, kItemQdmOwnerName, u"second");
  set(ctx, kItemQdmUserCode, u"4711");
  JobInfoItemsToPrinterData(ctx, kJobInfoMaskDocument);
  ASSERT_EQ(StoreWriteItemPrinterDataAlt(printer, ctx, kItemQdmUserCode), 1);
  Write(u"P1", u"DrvInstSet", u"1", control);

  CoreVariant v = CoreVariantDefaults(kFlavourQuery);
  v.firstUse = SetupTakeDrvInstSet;
  CoreSetVariant(&v);
  auto open = [&] {
    DriverContext* c = Create(0);
    EXPECT_NE(c, nullptr);
    if (c) CtxDestroy(c, kCtxFreeNow);
  };
  open();
  EXPECT_EQ(Read(u"P1", u"DrvInstSet", control), u"0");
  // Once: a later owner in printer data stays there.
  set(ctx, kItemQdmOwnerName, u"third");
  JobInfoItemsToPrinterData(ctx, kJobInfoMaskDocument);
  open();
  CoreSetVariant(nullptr);

  for (uint32_t item : {kItemQdmOwnerName, kItemWdmAuthenticationNetworkKey, kItemQdmUserCode}) set(ctx, item, u"");
  ASSERT_EQ(JobInfoTryGetValues(ctx, kJobInfoMaskAll), 0u);
  EXPECT_EQ(Text(kItemQdmOwnerName), u"second");
  EXPECT_EQ(Text(kItemWdmAuthenticationNetworkKey), u"netkey");
  EXPECT_EQ(Text(kItemQdmUserCode), u"4711");
}

}  // namespace
}  // namespace voxt::test
