// Features this build leaves switched off: the background-pattern plug-in page
// and the user-code provider with its ini. Their entries do nothing here; the
// work the switches turn on is checked by calling it directly.
#include <cstring>
#include <string>

#include "../setup/setup-fixture.h"
#include "core/model/devmode-private.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/settings/plugins.h"
#include "core/settings/user-code.h"
#include "tables/item-ids.h"
#include "ui/host/sheet-state.h"
#include "ui/jobinfo/pattern-page.h"
#include "ui/jobinfo/user-code-provider.h"

namespace voxt::test {
namespace {

class SwitchedFeaturesTest : public SetupTest {
 protected:
  void SetUp() override {
    SetupTest::SetUp();
    ctx = Create();
    ASSERT_NE(ctx, nullptr);
    ASSERT_TRUE(UserCodeIniPath(ctx, ini));
    const std::u16string path = ini;
    MakeDir(path.substr(0, path.rfind(u'\\')));
  }
  void TearDown() override {
    if (ctx) CtxDestroy(ctx, kCtxFreeNow);
    SetupTest::TearDown();
  }

  std::u16string Code(uint32_t item) const {
    WCHAR v[300] = {};
    ItemReadText(ctx, ItemFindById(ctx, item), v, 300);
    return v;
  }
  void SetCode(uint32_t item, const char16_t* v) const { ItemWriteText(ctx, ItemFindById(ctx, item), v); }
  // The background-pattern plug-in selected for P1 and listed with a library
  // in the driver folder that is not there.
  void SelectPatternPlugin() const {
    char base[kPathMax] = {};
    ASSERT_TRUE(PluginGetBaseDir(ctx, base, sizeof base));
    const std::u16string key = u"Software\\TAVRO\\VoxtPlugins\\TessuUI\\" + VxUtf8ToWide(kPluginTessuUiId);
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), 0);
    const std::u16string path = VxUtf8ToWide(base) + u"\\tessu.dll";
    RegSetValueExW(k, u"InstallPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                   static_cast<DWORD>((path.size() + 1) * 2));
    RegCloseKey(k);
    const DWORD one = 1;
    SysSetPrinterDataTyped(printer, &one, 4, REG_DWORD, u"PluginIDCount");
    SetText(printer, u"PluginID0", VxUtf8ToWide(kPluginTessuUiId));
    ASSERT_EQ(PluginIsTessuUiRegistered(ctx), 1);
    ASSERT_EQ(PluginFindTessuUi(ctx, nullptr), 1);
  }

  DriverContext* ctx = nullptr;
  WCHAR ini[260] = {};
};

TEST_F(SwitchedFeaturesTest, SwitchedOffEntriesDoNothing) {
  SelectPatternPlugin();
  EXPECT_EQ(PluginTessuUiIsBuilt(ctx), 0);
  EXPECT_EQ(PluginTessuUiAddPage(ctx), 0);
  EXPECT_EQ(UiGetSheetState(ctx)->tintBlockUi.registered, 0);  // the plug-in was not even asked for
  PluginTessuUiUnload(ctx);

  EXPECT_EQ(UserCodeIsBuilt(), 0);
  CtxSetDmUserCodeGet(ctx, 1);
  SetCode(kItemQdmLogCode, u"1234");
  UserCodeTryProviderSync(ctx);
  UserCodeTrySaveIni(ctx);
  UserCodeTryReconcileIni(ctx);
  EXPECT_EQ(CtxGetDmUserCodeGet(ctx), 1u);
  EXPECT_FALSE(HasData(printer, u"DllUserCodeUse"));
  EXPECT_FALSE(Exists(ini));
  EXPECT_EQ(Code(kItemQdmLogCode), u"1234");
}

TEST_F(SwitchedFeaturesTest, PatternPageBlockAndFailedLoad) {
  VxWideCopy(ctx->work->driverName, 32, u"VOXT Model 01");
  ItemSetValue(ctx, kItemQdmPrnFuncAuthenticationMode, 1);
  CtxSetDmNoPermission(ctx, 0);
  const WCHAR* name = u"P1";
  BYTE block[kPatternPageBlockSize];
  std::memset(block, 0xEE, sizeof block);
  ASSERT_EQ(PatternPageFillBlock(ctx, name, block), 1);
  auto u32 = [&](size_t at) { uint32_t v; std::memcpy(&v, block + at, 4); return v; };
  auto u16 = [&](size_t at) { uint16_t v; std::memcpy(&v, block + at, 2); return v; };
  const WCHAR* passed = nullptr;
  std::memcpy(&passed, block + 8, sizeof passed);
  EXPECT_EQ(u32(0), 40u);
  EXPECT_EQ(passed, name);
  EXPECT_EQ(u32(16), 1u);  // may change settings
  EXPECT_EQ(u32(20), ItemGetValue(ctx, kItemQdmMachineTypeColor) & 1);
  EXPECT_EQ(u32(24), 1u);
  EXPECT_EQ(u16(28) | u16(30) | u16(32), 0);  // this build's model entries carry zeros
  EXPECT_EQ(u16(34), 17);
  EXPECT_EQ(u16(36), 1);
  CtxSetDmNoPermission(ctx, 1);
  PatternPageFillBlock(ctx, name, block);
  EXPECT_EQ(u32(16), 0u);
  VxWideCopy(ctx->work->driverName, 32, u"Not Served");
  EXPECT_EQ(PatternPageFillBlock(ctx, name, block), 0);

  // A selected plug-in whose library is missing adds nothing and holds nothing.
  SelectPatternPlugin();
  TintBlockUiPlugin plugin{};
  EXPECT_EQ(PatternPageAdd(ctx, &plugin), 0);
  EXPECT_EQ(plugin.registered, 1);
  EXPECT_EQ(plugin.library, nullptr);
  EXPECT_EQ(plugin.iface, nullptr);

  EXPECT_EQ(PdWriteQCapability(printer, 1, ctx), 1);
  DWORD type = 0, value = 0, needed = 0;
  ASSERT_EQ(GetPrinterDataW(printer, u"QCapability", &type, reinterpret_cast<BYTE*>(&value), 4, &needed), 0u);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(value, 1u);
}

TEST_F(SwitchedFeaturesTest, UserCodeIniKeepsCodesSealedForTheirUser) {
  SetCode(kItemQdmLogCode, u"1234");
  ItemSetValue(ctx, kItemQdmLogCodeUse, 1);
  EXPECT_EQ(UserCodeSaveIni(ctx), 1);
  EXPECT_EQ(Read(u"P1", u"UserCode", ini), u"1");
  EXPECT_EQ(Read(u"P1", u"UserCodeFIX", ini), u"1");
  EXPECT_EQ(CtxGetDmUserCodeFIX(ctx), 1u);
  EXPECT_EQ(ReadAll(Host(ini)).find("1234"), std::string::npos);  // never in the clear

  // The code opens for its user only: another user, or a value planted in the
  // clear, counts as no code.
  SetCode(kItemQdmLogCode, u"");
  UserCodeReconcileIni(ctx);
  EXPECT_EQ(Code(kItemQdmLogCode), u"1234");
  EXPECT_EQ(Read(u"P1", u"UserCode", ini), u"0");
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmLogCodeUse), 0u);
  VxSettingSet("user", "bob", false);
  UserCodeReconcileIni(ctx);
  EXPECT_EQ(Code(kItemQdmLogCode), u"");
  VxSettingSet("user", "alice", false);
  Write(u"P1", u"UserCodeString", u"9999", ini);
  SetCode(kItemQdmLogCode, u"x");
  UserCodeReconcileIni(ctx);
  EXPECT_EQ(Code(kItemQdmLogCode), u"");
}

TEST_F(SwitchedFeaturesTest, UserCodeReconcileCases) {
  // Only the most recent code: it is taken, not fixed.
  SetCode(kItemQdmLogCode, u"55");
  UserCodeIniWriteSealed(u"TAVRO UserCode", u"MRUUserCode", u"77", ini);
  UserCodeReconcileIni(ctx);
  EXPECT_EQ(Code(kItemQdmLogCode), u"77");
  EXPECT_EQ(Read(u"P1", u"UserCode", ini), u"0");
  EXPECT_EQ(Read(u"P1", u"UserCodeFIX", ini), u"0");
  WCHAR code[kUserCodeIniChars] = {};
  EXPECT_TRUE(UserCodeIniReadSealed(u"P1", u"UserCodeString", ini, code));
  EXPECT_EQ(std::u16string(code), u"77");

  // The print log fixes the printer's code.
  CtxSetDmPrintLog(ctx, 1);
  SetCode(kItemQdmLogCode, u"88");
  UserCodeReconcileIni(ctx);
  EXPECT_EQ(Read(u"P1", u"UserCodeFIX", ini), u"1");
  EXPECT_TRUE(UserCodeIniReadSealed(u"TAVRO UserCode", u"MRUUserCode", ini, code));
  EXPECT_EQ(std::u16string(code), u"88");

  // No provider registered: no code, and the printer data says so.
  EXPECT_EQ(UserCodeProviderQuery(ctx), 0);
  EXPECT_EQ(UserCodeProviderSync(ctx), 0);
  BYTE used = 9;
  DWORD type = 0, needed = 0;
  ASSERT_EQ(GetPrinterDataW(printer, u"DllUserCodeUse", &type, &used, 1, &needed), 0u);
  EXPECT_EQ(used, 0);
  EXPECT_EQ(Code(kItemQdmLogCode), u"88");
}

}  // namespace
}  // namespace voxt::test
