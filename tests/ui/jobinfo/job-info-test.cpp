// The interface's job-information link: codes delivered to the printer's
// store and read back, secrets kept out of printer data, clearing that holds
// without memory, a missing or refusing library, the server's user code as a
// fallback, and card authentication.
#include <filesystem>
#include <string>

#include "../setup/setup-fixture.h"
#include "core/model/devmode-private.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/language.h"
#include "core/settings/jobinfo.h"
#include "platform/heap.h"
#include "platform/module.h"
#include "support/alloc-failure.h"
#include "tables/item-ids.h"
#include "ui/jobinfo/job-info.h"

namespace voxt::test {
namespace {

// Bound settings of the codes with text, and a value for each.
struct Bound {
  uint32_t code, item;
  std::u16string value;
};
const Bound kBound[] = {
    {1, kItemQdmUserCode, u"4711"},           {2, kItemQdmOwnerName, u"owner"},
    {3, kItemQdmJOBPassword, u"jobpw"},       {4, kItemQdmUserID, u"alice"},
    {5, kItemQdmDocumentName, u"report"},     {8, kItemQdmStoredPassword, u"keep"},
    {9, kItemWdmAuthenticationUserName, u"card-user"}, {10, kItemWdmAuthenticationPassword, u"authpw"},
    {11, kItemWdmAuthenticationNetworkKey, u"netkey"},
};

class JobInfoUiTest : public SetupTest {
 protected:
  void SetUp() override {
    SetupTest::SetUp();
    ctx = Create();
    ASSERT_NE(ctx, nullptr);
  }
  void TearDown() override {
    FailNewAfter(-1);
    VxHeapFailAfter(-1);
    if (ctx) {
      JobInfoRun(ctx, kJobInfoOpEnd, 0);
      CtxDestroy(ctx, kCtxFreeNow);
    }
    if (fake) FreeLibrary(fake);
    SetupTest::TearDown();
  }

  static std::u16string LibraryPath() { return VxPrinterDriverFilesDirectory(nullptr) + u"\\TAVZV64.DLL"; }
  static void Install(const char* built) {
    const std::string dir = Host(VxPrinterDriverFilesDirectory(nullptr));
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(std::string(VOXT_OUT_DIR) + "/" + built, dir + "/TAVZV64.so",
                               std::filesystem::copy_options::overwrite_existing);
  }
  // The logging library as the printer's, held loaded so its settings last.
  void InstallFake(uint16_t accepted, uint32_t cardWord) {
    if (!fake) {
      Install("JobInfoFake.so");
      fake = LoadLibraryW(LibraryPath().c_str());
    }
    ASSERT_NE(fake, nullptr);
    reinterpret_cast<void (*)(uint16_t, uint32_t)>(GetProcAddress(fake, "FakeJobInfoSetup"))(accepted, cardWord);
  }
  std::string FakeLog() const {
    return reinterpret_cast<const char* (*)()>(GetProcAddress(fake, "FakeJobInfoLog"))();
  }

  std::u16string Text(uint32_t item) const {
    WCHAR v[200] = {};
    ItemReadText(ctx, ItemFindById(ctx, item), v, 200);
    return v;
  }
  void SetItemText(uint32_t item, const std::u16string& v) const {
    ASSERT_NE(ItemWriteText(ctx, ItemFindById(ctx, item), v.c_str()), nullptr) << item;
  }
  void FillBound() const {
    for (const Bound& b : kBound) SetItemText(b.item, b.value);
    ItemSetValue(ctx, kItemQdmTelLine, 3);
  }
  static void SetByte(HANDLE h, const char16_t* name, BYTE v) { SysSetPrinterDataTyped(h, &v, 1, REG_BINARY, name); }

  DriverContext* ctx = nullptr;
  HMODULE fake = nullptr;
};

TEST_F(JobInfoUiTest, CodesGoToTheStoreAndComeBack) {
  Install("TAVZV64.so");
  FillBound();
  ASSERT_EQ(JobInfoTryBegin(ctx), 0u);
  EXPECT_EQ(JobInfoTryPutInSession(ctx, kJobInfoMaskAll), 0u);
  EXPECT_EQ(JobInfoTryEnd(ctx), 0u);
  EXPECT_EQ(JobInfoGetLink(ctx)->library, nullptr);  // the end frees the library

  // The output DEVMODE's clearing empties every bound setting of the mask.
  EXPECT_EQ(JobInfoTryClearItems(ctx, kJobInfoMaskAll), 0u);
  for (const Bound& b : kBound) EXPECT_EQ(Text(b.item), u"") << b.code;

  EXPECT_EQ(JobInfoTryGetValues(ctx, kJobInfoMaskAll), 0u);
  for (const Bound& b : kBound) EXPECT_EQ(Text(b.item), b.value) << b.code;

  // Clearing in a session empties the settings and the store's values.
  ASSERT_EQ(JobInfoTryBegin(ctx), 0u);
  JobInfoTryClearInSession(ctx, kJobInfoMaskDocument);
  JobInfoTryEnd(ctx);
  EXPECT_EQ(Text(kItemQdmOwnerName), u"");
  SetItemText(kItemQdmJOBPassword, u"other");
  JobInfoTryGetValues(ctx, kJobInfoMaskDocument);
  EXPECT_EQ(Text(kItemQdmJOBPassword), u"other");  // nothing left in the store to read
  EXPECT_EQ(Text(kItemWdmAuthenticationUserName), u"card-user");
}

TEST_F(JobInfoUiTest, SecretsNeverReachPrinterData) {
  FillBound();
  EXPECT_EQ(JobInfoItemsToPrinterData(ctx, kJobInfoMaskAll | 0x60), 0u);
  for (const char16_t* name : {u"qdmUserCode", u"qdmJOBPassword", u"qdmStoredPassword",
                               u"wdmAuthenticationPassword", u"wdmAuthenticationNetworkKey"})
    EXPECT_FALSE(HasData(printer, name)) << VxWideToUtf8(name);
  for (const char16_t* name : {u"qdmOwnerName", u"qdmUserID", u"qdmDocumentName", u"wdmAuthenticationUserName"})
    EXPECT_TRUE(HasData(printer, name)) << VxWideToUtf8(name);

  // A secret planted in printer data is not taken; the others come back.
  SetText(printer, u"qdmJOBPassword", u"planted");
  for (const Bound& b : kBound) SetItemText(b.item, u"");
  EXPECT_EQ(JobInfoItemsFromPrinterData(ctx, kJobInfoMaskAll), 0u);
  EXPECT_EQ(Text(kItemQdmJOBPassword), u"");
  EXPECT_EQ(Text(kItemQdmOwnerName), u"owner");
  EXPECT_EQ(Text(kItemWdmAuthenticationUserName), u"card-user");

  // Codes without a bound setting touch nothing.
  for (uint32_t code : {256u, 257u, 258u, 12u}) {
    EXPECT_EQ(JobInfoItemFromPrinterData(ctx, code), kJobInfoTooSmall) << code;
    EXPECT_EQ(JobInfoItemToPrinterData(ctx, code), kJobInfoTooSmall) << code;
  }
}

TEST_F(JobInfoUiTest, ClearingHoldsWithoutMemory) {
  FillBound();
  FailNewAfter(0);
  VxHeapFailAfter(0);
  EXPECT_EQ(JobInfoTryClearItems(ctx, kJobInfoMaskAll), 0u);
  FailNewAfter(-1);
  VxHeapFailAfter(-1);
  for (const Bound& b : kBound) EXPECT_EQ(Text(b.item), u"") << b.code;
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmTelLine), 3u);  // code 7 is in no mask the interface clears
  EXPECT_EQ(JobInfoClearItem(ctx, 7), 0u);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmTelLine), 0u);
}

TEST_F(JobInfoUiTest, MissingLibraryLeavesSettingsAndFallsBackToTheServersUserCode) {
  FillBound();
  EXPECT_NE(JobInfoTryBegin(ctx), 0u);
  EXPECT_EQ(JobInfoTryPutInSession(ctx, kJobInfoMaskAll), 0u);
  EXPECT_EQ(JobInfoDeleteValue(ctx, 9), 0u);
  EXPECT_EQ(JobInfoTrySetLanguage(ctx), 0u);
  JobInfoTryEnd(ctx);
  EXPECT_EQ(JobInfoIsCardAuthActive(ctx), 0);
  EXPECT_EQ(JobInfoCanOpenStore(ctx), 0);
  JobInfoStartDocCardAuth(printer);
  for (const Bound& b : kBound) EXPECT_EQ(Text(b.item), b.value) << b.code;

  // The set-up's synchronisation takes the print server's user code.
  SetByte(printer, u"ServerUse", 1);
  SetByte(printer, u"UserCodeUse", 1);
  const char code[] = "12345678X";  // 9 bytes, no terminator: 8 characters are taken
  SetItemText(kItemQdmUserCode, u"");
  SysSetPrinterDataTyped(printer, code, 9, REG_BINARY, u"UserCode");
  EXPECT_NE(JobInfoSyncAtSetup(ctx), 0u);  // the library's own values could not be put
  EXPECT_EQ(Text(kItemQdmUserCode), u"12345678");
  EXPECT_EQ(CtxGetDmUserCodeGet(ctx), 0u);

  // Without "UserCodeUse" the code is read but not used.
  SetByte(printer, u"UserCodeUse", 0);
  SysSetPrinterDataTyped(printer, "99", 3, REG_BINARY, u"UserCode");
  SetItemText(kItemQdmUserCode, u"");
  JobInfoSyncAtSetup(ctx);
  EXPECT_EQ(Text(kItemQdmLogCode), u"99");
  EXPECT_EQ(Text(kItemQdmUserCode), u"");
}

TEST_F(JobInfoUiTest, PrinterThroughAServerNeverTakesTheServersUserCode) {
  HANDLE remote = AddRemotePrinter();
  ASSERT_NE(remote, nullptr);
  SetByte(remote, u"ServerUse", 1);
  SetByte(remote, u"UserCodeUse", 1);
  SysSetPrinterDataTyped(remote, "4711", 5, REG_BINARY, u"UserCode");
  DriverContext* r = CtxCreateEx(remote, remote, nullptr, 0, kKindVoxtDrv, 0, nullptr);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(UserCodeReadServerSetting(r), 0);
  JobInfoSyncAtSetup(r);
  WCHAR v[20] = {};
  ItemReadText(r, ItemFindById(r, kItemQdmUserCode), v, 20);
  EXPECT_EQ(std::u16string(v), u"");
  ItemReadText(r, ItemFindById(r, kItemQdmLogCode), v, 20);
  EXPECT_EQ(std::u16string(v), u"");
  CtxDestroy(r, kCtxFreeNow);
  ClosePrinter(remote);
}

TEST_F(JobInfoUiTest, CallsOnTheConnectionAndCardAuthentication) {
  InstallFake(517, 0x100);
  EXPECT_EQ(JobInfoCanOpenStore(ctx), 1);
  EXPECT_EQ(FakeLog(), "version517 open close dispose");
  EXPECT_EQ(JobInfoGetLink(ctx)->library, nullptr);

  EXPECT_EQ(JobInfoIsCardAuthActive(ctx), 1);
  EXPECT_EQ(FakeLog(),
            "version517 open close dispose version517 open mode2,0 dword9 mode0,2 close dispose");

  InstallFake(517, 0x0FF);
  EXPECT_EQ(JobInfoIsCardAuthActive(ctx), 0);

  InstallFake(517, 0);
  ASSERT_EQ(JobInfoTryBegin(ctx), 0u);
  EXPECT_EQ(JobInfoDeleteValue(ctx, 9), 0u);
  ItemSetOptionId(ctx, kItemQdmLanguageID, 0);
  uint16_t sub = 0;
  const uint8_t primary = ResGetLanguageId(0, &sub);
  EXPECT_EQ(JobInfoTrySetLanguage(ctx), 0u);
  JobInfoTryEnd(ctx);
  EXPECT_EQ(FakeLog(), "version517 open delete9 option1{8," + std::to_string(primary) + "," + std::to_string(sub) +
                           "} close dispose");

  // The start of a document reads the card word on its own library instance,
  // and asks the user name's size while the card is active.
  InstallFake(517, 0x100);
  JobInfoStartDocCardAuth(printer);
  EXPECT_EQ(FakeLog(), "version517 open mode2,0 dword9 mode0,2 mode3,0 get9?/1/0 mode0,3 close dispose");
  InstallFake(517, 0);
  JobInfoStartDocCardAuth(printer);
  EXPECT_EQ(FakeLog(), "version517 open mode2,0 dword9 mode0,2 close dispose");
}

TEST_F(JobInfoUiTest, RefusedVersionOpensNothing) {
  InstallFake(518, 0x100);
  EXPECT_NE(JobInfoTryBegin(ctx), 0u);
  JobInfoTryEnd(ctx);
  EXPECT_EQ(JobInfoIsCardAuthActive(ctx), 0);
  EXPECT_EQ(JobInfoCanOpenStore(ctx), 0);
  JobInfoStartDocCardAuth(printer);
  EXPECT_EQ(FakeLog().find("open"), std::string::npos) << FakeLog();

  // Reads of the card word need version 517: an older interface gets no call.
  InstallFake(517, 0x100);
  ASSERT_EQ(JobInfoTryBegin(ctx), 0u);
  JobInfoGetLink(ctx)->version = 516;
  uint32_t word = 7;
  EXPECT_EQ(JobInfoSwitchModeInSession(ctx, 2, 0), 0u);
  EXPECT_EQ(JobInfoGetDwordInSession(ctx, 9, &word), 0u);
  EXPECT_EQ(word, 7u);
  JobInfoTryEnd(ctx);
  EXPECT_EQ(FakeLog(), "version517 open close dispose");
}

}  // namespace
}  // namespace voxt::test
