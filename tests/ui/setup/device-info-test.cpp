// Device information from the printer, as the sheets ask for it: the exchange
// with the stand-in library (answers, each error it gives, the model check),
// the decision at sheet open, the default trays applied once, the fallback
// ini that any user can write, and an application's request for a refresh.
#include "ui/setup/device-info.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../../core/bidi/stand-in-device.h"
#include "core/model/devmode-private.h"
#include "core/model/item-text.h"
#include "core/settings/bidi.h"
#include "core/settings/ini.h"
#include "core/settings/paths.h"
#include "platform/file-security.h"
#include "platform/files.h"
#include "platform/module.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "tables/devmode-layout.h"
#include "tables/item-ids.h"
#include "ui/devmode/app-request.h"

namespace voxt::test {
namespace {

class DeviceInfoTest : public StandInDeviceTest {
 protected:
  void SetUp() override {
    StandInDeviceTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(BidiIniPath(ctx, fallback, 260), nullptr);
  }
  void TearDown() override {
    if (reader) ClosePrinter(reader);
    StandInDeviceTest::TearDown();
  }

  std::u16string Text(DriverContext* c, uint32_t item) {
    WCHAR t[64] = {};
    ItemReadText(c, ItemFindById(c, item), t, 64);
    return t;
  }
  uint64_t V(DriverContext* c, uint32_t item) { return ItemGetValue(c, item); }
  // A context whose handle may read printer data but not change it.
  DriverContext* CreateReader() {
    PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ACCESS_USE};
    EXPECT_TRUE(OpenPrinterW(const_cast<WCHAR*>(u"P1"), &reader, &def));
    return Create(0, kKindVoxtDrv, reader);
  }
  void SetPrinterFlag(const char16_t* name, uint32_t value) { SysSetPrinterData(printer, &value, 4, name); }

  WCHAR fallback[260] = {};
  HANDLE reader = nullptr;
};

// The stand-in printer's answers but its model name, and with it.
constexpr const char16_t* kAnswers =
    u"Trays=3,4\nTrayPaper=9,9\nTrayMedia=1,1\nTrayStatus=4,0\nOptions=1\nMemory=131072\nSystemVersion=1.02\n";
const std::u16string kDevice = std::u16string(u"Model=Dev\n") + kAnswers;

// A full exchange stores the answers; the extended ones map as the library
// gives them: memory kind 2 is 0, anything else (or nothing) 1, and a version
// text longer than its item is cut to the item.
TEST_F(DeviceInfoTest, ExchangeStoresTheAnswers) {
  struct Case {
    const char16_t* extra;
    uint64_t memoryType;
  } cases[] = {{u"MemoryType=2", 0}, {u"MemoryType=7", 1}, {u"", 1}};
  const std::u16string longVersion = u"E 3.0 build 1234567890 with a long tail";  // 39 + NUL
  for (const Case& c : cases) {
    ItemSetValue(ctx, kItemQdmMemoryType, 5);
    Describe(kDevice + u"EmulationVersion=" + longVersion + u"\nOther=x\n" + c.extra);
    ASSERT_EQ(UiBidiQueryAndStore(0, 0, ctx), 1) << VxWideToUtf8(c.extra);
    EXPECT_EQ(V(ctx, kItemQdmMemoryType), c.memoryType) << VxWideToUtf8(c.extra);
    EXPECT_EQ(V(ctx, kItemQdmPrinterMemory), 128u);
    EXPECT_EQ(Text(ctx, kItemQdmSystemVersion), u"1.02");
    EXPECT_EQ(Text(ctx, kItemQdmEmulationVersion), longVersion.substr(0, 15));
    EXPECT_EQ(Text(ctx, kItemQdmOther), u"x");
  }
  // Versions only: the trays stay as they are.
  ItemSetValue(ctx, kItemQdmTrayField0, 0);
  Describe(u"Model=Dev\nTrays=3\nSystemVersion=2.0\nEmulationVersion=E 4");
  ASSERT_EQ(UiBidiQueryAndStore(0, kBidiVersionsOnly, ctx), 1);
  EXPECT_EQ(Text(ctx, kItemQdmSystemVersion), u"2.0");
  EXPECT_EQ(Text(ctx, kItemQdmEmulationVersion), u"E 4");
  EXPECT_EQ(V(ctx, kItemQdmTrayField0), 0u);
}

// Every failing call of the library fails the exchange with the settings as
// they were and its error as the caller's last error; "already set" (102) is
// success. A failing extended answer is skipped, the rest is stored.
TEST_F(DeviceInfoTest, EachLibraryErrorFailsTheExchange) {
  struct Case {
    const char16_t* fail;
    DWORD error;
    int result;
  } cases[] = {
      {u"Open", 2, 0},         {u"ModelName", 10, 0}, {u"StartQuery", 56, 0}, {u"StartQuery", 102, 1},
      {u"OpenSub", 21, 1},   {u"OpenSub", 102, 1},   {u"GetInfoEx", 5, 1},
  };
  for (const Case& c : cases) {
    const std::string name = VxWideToUtf8(c.fail) + " " + std::to_string(c.error);
    ItemSetValue(ctx, kItemQdmPrinterMemory, 64);
    ItemWriteText(ctx, ItemFindById(ctx, kItemQdmEmulationVersion), u"old");
    Describe(kDevice + u"MemoryType=1\nEmulationVersion=E 5\nFail=" + c.fail + u"\nError=" +
             VxUtf8ToWide(std::to_string(c.error)));
    SetLastError(0);
    const int result = UiBidiQueryAndStore(0, 0, ctx);
    const DWORD error = GetLastError();
    EXPECT_EQ(result, c.result) << name;
    EXPECT_EQ(V(ctx, kItemQdmPrinterMemory), c.result ? 128u : 64u) << name;
    const bool extended = c.result && std::u16string(c.fail) != u"GetInfoEx" && (c.fail != std::u16string(u"OpenSub") || c.error == 102);
    EXPECT_EQ(Text(ctx, kItemQdmEmulationVersion), extended ? u"E 5" : u"old") << name;
    if (!c.result) {
      EXPECT_EQ(error, c.error) << name;
    }
  }
  // No library in the driver folder, and a device that is not ready.
  Describe(kDevice);
  std::string host;
  ASSERT_TRUE(VxMapPath(driverDir + u"qd4man64.so", &host));
  std::filesystem::rename(host, host + ".off");
  EXPECT_EQ(UiBidiQueryAndStore(0, 0, ctx), 0);
  std::filesystem::rename(host + ".off", host);
  Describe(kDevice + u"Ready=0");
  EXPECT_EQ(UiBidiQueryAndStore(0, 0, ctx), 0);
}

// The model check: with it on, a listed name or (without a list) the alias;
// with it off, any model without a list, none with one.
TEST_F(DeviceInfoTest, ModelCheck) {
  struct Case {
    const char16_t* first;
    const char16_t* second;
    const char16_t* check;
    const char16_t* device;
    int asked;
  } cases[] = {
      {u"A", u"B", u"1", u"A", 1},   {u"A", u"B", u"1", u"B", 1},  {u"A", u"B", u"1", u"Dev", 0},
      {u"", u"", u"1", u"Other", 0}, {u"", u"", u"0", u"Other", 1}, {u"A", u"B", u"0", u"Other", 0},
  };
  for (const Case& c : cases) {
    SetModels(u"Dev", c.first, c.second);
    SetSupportKey(u"bIsBIDISupportForVOXTModel", c.check);
    Describe(std::u16string(u"Model=") + c.device + u"\n" + kAnswers);
    EXPECT_EQ(UiBidiQueryAndStore(0, 0, ctx), c.asked)
        << VxWideToUtf8(c.first) << VxWideToUtf8(c.second) << " check " << VxWideToUtf8(c.check) << " "
        << VxWideToUtf8(c.device);
  }
}

// The version query clears both versions when the printer cannot be asked,
// and asks nothing while the support key is off.
TEST_F(DeviceInfoTest, VersionQuery) {
  Describe(u"Model=Dev\nSystemVersion=3.1\nEmulationVersion=E 6");
  ASSERT_EQ(UiBidiQueryVersions(ctx, nullptr), 1);
  EXPECT_EQ(Text(ctx, kItemQdmSystemVersion), u"3.1");
  EXPECT_EQ(Text(ctx, kItemQdmEmulationVersion), u"E 6");
  Describe(u"Model=Dev\nFail=StartQuery\nError=31");
  EXPECT_EQ(UiBidiQueryVersions(ctx, nullptr), 0);
  EXPECT_EQ(Text(ctx, kItemQdmSystemVersion), u"");
  EXPECT_EQ(Text(ctx, kItemQdmEmulationVersion), u"");
  SetSupportKey(u"bIsBIDISupportForVOXT", u"0");
  ItemWriteText(ctx, ItemFindById(ctx, kItemQdmSystemVersion), u"kept");
  EXPECT_EQ(UiBidiQueryVersions(ctx, nullptr), 1);
  EXPECT_EQ(Text(ctx, kItemQdmSystemVersion), u"kept");
}

// At sheet open: stored answers are used as they are (the function byte from
// printer data); without them the device is asked through module event 17.
TEST_F(DeviceInfoTest, SheetOpenUsesStoredAnswersOrAsks) {
  Describe(kDevice);
  SetPrinterFlag(u"BidiFlag", 1);
  const uint8_t func = 0x21;
  SysSetPrinterData(printer, &func, 1, u"BidiFunc");
  ItemSetValue(ctx, kItemQdmPrinterMemory, 64);
  EXPECT_EQ(UiBidiInitDeviceInfo(ctx, nullptr), 1);
  EXPECT_EQ(CtxGetDmBidiFunc(ctx), 0x21u);
  EXPECT_EQ(CtxGetDmBiDirect(ctx), 1u);
  EXPECT_EQ(V(ctx, kItemQdmPrinterMemory), 64u);  // not asked

  SetPrinterFlag(u"BidiFlag", 0);
  EXPECT_EQ(UiBidiInitDeviceInfo(ctx, nullptr), 1);
  EXPECT_EQ(V(ctx, kItemQdmPrinterMemory), 128u);  // asked, and kept
  EXPECT_EQ(BidiIsFlagOn(printer, ctx), 1);
}

// The printer's default trays seed the settings once: the flag goes on at the
// sheet's OK and the trays are not applied again; a user who may not change
// printer data never gets them applied.
TEST_F(DeviceInfoTest, DefaultTraysSeedTheSettingsOnce) {
  SetPrinterFlag(u"BidiFlag", 1);
  SetPrinterFlag(u"BidiExFlag", 0);
  ItemSetValue(ctx, kItemQdmCoverDefTray, 3);
  ItemSetValue(ctx, kItemQdmMPDefTray, 4);
  ItemSetValue(ctx, kItemQdmReverseCoverDefTray, 5);
  ItemSetValue(ctx, kItemQdmChapterDefTray1, 6);
  ASSERT_EQ(UiBidiIsExFlagSet(ctx), 0);
  UiBidiApplyDefaultTrays(ctx);
  EXPECT_EQ(V(ctx, kItemQdmCoverInputTray), 3u);
  EXPECT_EQ(V(ctx, kItemQdmBackCoverInputTray), 3u);
  EXPECT_EQ(V(ctx, kItemQdmMPInputTray), 4u);
  EXPECT_EQ(V(ctx, kItemQdmReverseCoverInputTray), 5u);
  EXPECT_EQ(V(ctx, kItemWdmChapterTray), 6u);
  WCHAR key[16] = {};
  IniReadString(ctx->work->printerName, u"wdmChapterTray", u"", key, 16, IniGetSettingsPath(ctx));
  EXPECT_EQ(std::u16string(key), u"6");

  ASSERT_EQ(UiBidiSetExFlag(ctx), 1);
  EXPECT_EQ(UiBidiIsExFlagOn(printer, ctx), 1);
  ItemSetValue(ctx, kItemQdmMPDefTray, 7);
  UiBidiApplyDefaultTrays(ctx);
  EXPECT_EQ(V(ctx, kItemQdmMPInputTray), 4u);

  SetPrinterFlag(u"BidiExFlag", 0);
  SetPrinterFlag(u"BidiFlag", 1);
  DriverContext* user = CreateReader();
  ASSERT_NE(user, nullptr);
  ItemSetValue(user, kItemQdmMPDefTray, 7);
  ItemSetValue(user, kItemQdmMPInputTray, 1);
  EXPECT_EQ(UiBidiIsExFlagSet(user), 1);
  UiBidiApplyDefaultTrays(user);
  EXPECT_EQ(V(user, kItemQdmMPInputTray), 1u);
  CtxDestroy(user, kCtxFreeNow);
}

// The fallback ini can be written by any user: it is imported only into the
// settings of a user who may not change printer data (where that user's own
// answers wait), never for one who may, and its flags never decide for them.
TEST_F(DeviceInfoTest, FallbackIniServesOnlyUsersWithoutPrinterDataRights) {
  SetPrinterFlag(u"BidiFlag", 0);
  Describe(kDevice);
  // A reader's answers wait in the ini.
  auto readerAnswers = [&] {
    DriverContext* user = CreateReader();
    ASSERT_NE(user, nullptr);
    ItemSetValue(user, kItemQdmPrinterMemory, 256);
    CtxSetDmBidiFunc(user, 9);
    BidiPersistQueryResult(user);
    CtxDestroy(user, kCtxFreeNow);
    ClosePrinter(reader);
    reader = nullptr;
    ASSERT_EQ(BidiIniFlagOn(ctx), 1);
  };
  readerAnswers();

  ItemSetValue(ctx, kItemQdmPrinterMemory, 64);
  EXPECT_EQ(UiBidiImportIni(ctx), 0);
  EXPECT_EQ(V(ctx, kItemQdmPrinterMemory), 64u);
  // The ini's flag does not stand in for printer data: the device is asked.
  EXPECT_EQ(UiBidiInitDeviceInfo(ctx, nullptr), 1);
  EXPECT_EQ(V(ctx, kItemQdmPrinterMemory), 128u);

  readerAnswers();
  DriverContext* user = CreateReader();
  ASSERT_NE(user, nullptr);
  ItemSetValue(user, kItemQdmPrinterMemory, 64);
  CtxSetDmBidiFunc(user, 0);
  EXPECT_NE(UiBidiImportIni(user), 0);
  EXPECT_EQ(V(user, kItemQdmPrinterMemory), 256u);
  EXPECT_EQ(CtxGetDmBidiFunc(user), 9u);
  CtxDestroy(user, kCtxFreeNow);
}

// The fallback ini is made when missing and given the shared folder's access
// list; a link in its place is left alone (no access list through a link).
TEST_F(DeviceInfoTest, EnsureIniFileRefusesALink) {
  std::string host;
  ASSERT_TRUE(VxMapPath(fallback, &host));
  std::filesystem::remove(host);
  ASSERT_EQ(UiBidiEnsureIniFile(ctx), 1);
  EXPECT_TRUE(std::filesystem::exists(host));
  std::string dacl;
  ASSERT_TRUE(VxGetFileSecurityBytes(fallback, DACL_SECURITY_INFORMATION, &dacl));
  EXPECT_FALSE(dacl.empty());

  std::filesystem::remove(host);
  const std::string target = host + ".target";
  std::filesystem::create_directories(std::filesystem::path(host).parent_path());
  { std::FILE* f = std::fopen(target.c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
  std::filesystem::create_symlink(target, host);
  EXPECT_EQ(UiBidiEnsureIniFile(ctx), 0);
  std::u16string targetWin = std::u16string(fallback) + u".target";
  ASSERT_TRUE(VxGetFileSecurityBytes(targetWin.c_str(), DACL_SECURITY_INFORMATION, &dacl));
  EXPECT_TRUE(dacl.empty());
}

// An application's request block asking for a refresh from the device: the
// printer is asked and the DEVMODE comes back holding the
// answers; when the printer cannot be asked the DEVMODE stays as it came.
TEST_F(DeviceInfoTest, ApplicationRefreshAsksThePrinterSilently) {
  auto request = [&] {
    std::vector<BYTE> dm(ctx->devmode->bytes, ctx->devmode->bytes + kDmExternalSize);
    dm[kAppRequestAt + kAppReqMode] = kAppModeRefresh;
    dm[kAppRequestAt + kAppReqVersion] = kAppRequestVersion;
    return dm;
  };
  ItemSetValue(ctx, kItemQdmPrinterMemory, 0);
  Describe(u"Model=Dev\nFail=StartQuery\nError=31");
  std::vector<BYTE> dm = request();
  const std::vector<BYTE> asked = dm;
  EXPECT_EQ(AppRequestApply(ctx, dm.data()), 0);
  EXPECT_EQ(dm, asked);
  EXPECT_EQ(V(ctx, kItemQdmPrinterMemory), 0u);

  Describe(kDevice);
  dm = request();
  EXPECT_EQ(AppRequestApply(ctx, dm.data()), 1);
  EXPECT_EQ(V(ctx, kItemQdmPrinterMemory), 128u);
  EXPECT_EQ(dm, std::vector<BYTE>(ctx->devmode->bytes, ctx->devmode->bytes + kDmExternalSize));
}

}  // namespace
}  // namespace voxt::test
