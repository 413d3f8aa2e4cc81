// Feature helpers against the sample model: unit conversions, finisher
// variants, derived settings, the collate test and the print-notification
// settings read from the notification library stand-in.
#include <filesystem>

#include "../merge/default-context-fixture.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/settings/helpers.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "tables/item-ids.h"

namespace voxt::test {
namespace {

// Item values are read and written through the fixture's ctx, so what one step of a test puts
// there stays for the next step.
class HelpersTest : public DefaultContextTest {
 protected:
  uint64_t Get(uint32_t item) { return ItemGetValue(ctx, item); }
  void Put(uint32_t item, uint64_t v) { ItemSetValue(ctx, item, v); }
  // The system folder of the root (host path).
  std::string SystemDir() {
    WCHAR dir[261] = {};
    GetSystemDirectoryW(dir, 261);
    std::string host;
    EXPECT_TRUE(VxMapPath(VxView(dir), &host));
    // A new root may lack this folder, and copying a library into it would then fail; an existing
    // folder is no error.
    std::filesystem::create_directories(host);
    return host;
  }
};

TEST(UnitConversions, InchAndMillimetre) {
  struct Case {
    // Both units are hundredths of an inch and tenths of a millimetre, a factor of 2.54: 851 gives
    // 2161.54 and is expected as 2162.
    uint32_t inch, mm;
  } cases[] = {{850, 2159}, {851, 2162}, {1100, 2794}, {0, 0}};  // 2159 reads back as exactly 850
  for (const Case& c : cases) EXPECT_EQ(UnitInchToMm(c.inch), c.mm) << c.inch;
  EXPECT_EQ(UnitMmToInch(2160), 850u);
  EXPECT_EQ(UnitMmToInch(2970), 1169u);
  // Converting back never falls short.
  for (uint32_t v : {1u, 7u, 999u, 1000000u}) EXPECT_GE(UnitMmToInch(UnitInchToMm(v)), v) << v;
}

TEST_F(HelpersTest, FinisherVariantsFollowTheRegionCode) {
  const uint32_t generics[3] = {10102, 10083, 10084};
  struct Case {
    uint32_t code, language;
    uint32_t on;        // generic bit reported
    // Code 145 has no variant, and the last row repeats a reported bit with language 0, where the
    // selection must do nothing.
    uint32_t expected;  // variant set, or 0
  } cases[] = {{133, 1, 10084, 10095}, {0, 1, 10083, 10093}, {137, 1, 10084, 10078}, {145, 1, 10084, 0},
               {0, 0, 10084, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // The cases share one context, so the whole range is cleared first; otherwise 10095 from the
    // code 133 case would still be set in the next one.
    for (uint32_t item = 10078; item <= 10102; ++item) Put(item, 0);
    // These three start set so that code 133 can be seen clearing them and code 145 leaving 10097
    // alone.
    Put(10091, 1);
    Put(10099, 1);
    Put(10097, 1);
    Put(kItemQdmLanguageID, c.language);
    Put(c.on, 1);
    FinisherAutoSelect(c.code, ctx);
    if (c.language == 0) {
      EXPECT_EQ(Get(c.on), 1u);  // nothing changes
      continue;
    }
    // All three generic bits must end up clear, also when no variant replaces the reported one.
    for (uint32_t g : generics) EXPECT_EQ(Get(g), 0u) << g;
    if (c.expected) {
      EXPECT_EQ(Get(c.expected), 1u);
    }
    if (c.code == 133) {
      EXPECT_EQ(Get(10091), 0u);
      EXPECT_EQ(Get(10099), 0u);
      EXPECT_EQ(Get(10097), 0u);
    }
    if (c.code == 145) {
      EXPECT_EQ(Get(10097), 1u);  // only the generic bit was cleared
    }
  }
}

TEST_F(HelpersTest, DerivedSettings) {
  Put(kItemQdmLock000InfoBitResolution, 0);
  Put(kItemQdmUseUserMacro, 0);
  BalanceMacroSelect(ctx, 1200);
  EXPECT_EQ(Get(kItemQdmBalanceMacro), 18u);
  BalanceMacroSelect(ctx, 600);
  EXPECT_EQ(Get(kItemQdmBalanceMacro), 17u);
  // With the user macro on, 1200 must not select 18 again; the 17 left by the 600 call shows that
  // the item was not written.
  Put(kItemQdmUseUserMacro, 1);
  BalanceMacroSelect(ctx, 1200);
  EXPECT_EQ(Get(kItemQdmBalanceMacro), 17u);

  Put(kItemQdmDriverType, 0);
  DmSetDriverTypeText(ctx);
  WCHAR text[40] = {};
  ItemReadText(ctx, ItemFindById(ctx, kItemQdmOther), text, 40);
  EXPECT_EQ(std::u16string(text), u"a203050007d025");

  EXPECT_EQ(CmdIsCollateAvailable(ctx), 1);  // the sample's sorting offers several values
  EXPECT_EQ(DmGetCustomFuncFlag(ctx, 1502), 0u);
  EXPECT_EQ(StoreEnsureWorkItems(ctx), 1u);  // no module loads them: the preset answer
  EXPECT_TRUE(StoreIsBlankableTextItem(524));
  EXPECT_FALSE(StoreIsBlankableTextItem(525));
  WCHAR font[32] = {};
  ResGetDefaultFontName(ctx, font, 32);
  EXPECT_EQ(std::u16string(font), u"Arial");
}

TEST_F(HelpersTest, PrintNotificationSettingsFromTheLibrary) {
  // No library: the two capability items are turned off.
  Put(kItemQdmSupportFunc2SelectJobComplete, 1);
  NotifyLoadSettings(ctx, 0);
  EXPECT_EQ(Get(kItemQdmSupportFunc2SelectJobComplete), 0u);

  const std::string sys = SystemDir();
  std::filesystem::copy_file(std::string(VOXT_OUT_DIR) + "/ZEZEDar.so", sys + "/ZEZEDar.so",
                             std::filesystem::copy_options::overwrite_existing);
  WCHAR ini[261] = {};
  GetSystemDirectoryW(ini, 261);
  const std::u16string file = std::u16string(ini) + u"\\ZEZEDar.ini";
  // Capability 3 has both low bits set and turns both support items on. Value 2 has only the
  // second, so job-complete reads 0 and job-error 1.
  WritePrivateProfileStringW(u"P1", u"Capability", u"3", file.c_str());
  WritePrivateProfileStringW(u"P1", u"Value", u"2", file.c_str());
  // Deliberately the opposite of what the ini holds: it must survive the capabilities-only load
  // and change to 0 in the full one.
  Put(kItemQdmFunc2SelectJobComplete, 1);
  NotifyLoadSettings(ctx, 1);  // capabilities only
  EXPECT_EQ(Get(kItemQdmSupportFunc2SelectJobComplete), 1u);
  EXPECT_EQ(Get(kItemQdmSupportFunc2SelectJobErr), 1u);
  EXPECT_EQ(Get(kItemQdmFunc2SelectJobComplete), 1u);
  NotifyLoadSettings(ctx, 0);
  EXPECT_EQ(Get(kItemQdmFunc2SelectJobComplete), 0u);
  EXPECT_EQ(Get(kItemQdmFunc2SelectJobErr), 1u);
}

}  // namespace
}  // namespace voxt::test
