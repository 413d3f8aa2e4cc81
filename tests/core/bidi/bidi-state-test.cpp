// Stored device-query state: printer data or, for a user who may not write
// there, the fallback ini section, which only such a user's contexts import
// and which never reaches printer data; lock switches are never taken from it.
#include "core/settings/bidi-state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/context/context-fixture.h"
#include "core/model/devmode-private.h"
#include "core/settings/ini.h"
#include "core/settings/paths.h"
#include "platform/paths.h"
#include "tables/item-ids.h"

namespace voxt::test {
namespace {

class BidiStateTest : public SharedDirContextTest {
 protected:
  void SetUp() override {
    SharedDirContextTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(PathJoinSharedDir(ini, 260, u"QD00C171.ini", ctx), nullptr);
  }
  void TearDown() override {
    if (reader) ClosePrinter(reader);
    SharedDirContextTest::TearDown();
  }
  std::u16string Read(const char16_t* key) {
    WCHAR buf[64] = {};
    IniReadString(u"P1", key, u"<none>", buf, 64, ini);
    return buf;
  }
  // A context whose printer handle may read but not change printer data.
  DriverContext* CreateReader() {
    PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ACCESS_USE};
    EXPECT_TRUE(OpenPrinterW(const_cast<WCHAR*>(u"P1"), &reader, &def));
    return Create(0, kKindVoxtDrv, reader);
  }
  HANDLE reader = nullptr;
  WCHAR ini[260] = {};
};

TEST_F(BidiStateTest, IniFlagPresenceAndFuncText) {
  EXPECT_EQ(BidiIniHasFlag(ctx), 0);
  BidiWriteIniFlag(ctx, 0);
  EXPECT_EQ(BidiIniHasFlag(ctx), 1);
  EXPECT_EQ(BidiIniFlagOn(ctx), 0);
  BidiWriteIniFunc(ctx, 0x147);
  EXPECT_EQ(Read(u"BidiFunc"), u"71");
  BidiDeleteIniSection(ctx);
  EXPECT_EQ(Read(u"BidiFunc"), u"<none>");
}

TEST_F(BidiStateTest, PrinterDataWritableOnlyWhereTheFlagReadsBack) {
  EXPECT_EQ(BidiCanWritePrinterData(ctx), 0);  // no "BidiFlag" yet
  ASSERT_EQ(BidiWriteFlag(printer, 1, ctx), 1);
  EXPECT_EQ(BidiCanWritePrinterData(ctx), 1);
  EXPECT_EQ(BidiIsFlagOn(printer, ctx), 1);
  DriverContext* other = CreateReader();
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(BidiCanWritePrinterData(other), 0);
  CtxDestroy(other, kCtxFreeNow);
}

// A reader's query result waits in the ini and reaches that reader's next
// context; a writer's context keeps what printer data holds, and nothing of the
// section (which any user can write) is written into printer data.
TEST_F(BidiStateTest, PendingSectionServesReadersAndNeverReachesPrinterData) {
  BidiWriteFlag(printer, 0, ctx);
  DriverContext* user = CreateReader();
  ASSERT_NE(user, nullptr);
  ItemSetValue(user, kItemQdmPrinterMemory, 256);
  CtxSetDmBidiFunc(user, 0x47);
  BidiPersistQueryResult(user);
  CtxDestroy(user, kCtxFreeNow);
  EXPECT_EQ(Read(u"BidiFlag"), u"1");
  EXPECT_EQ(Read(u"BidiFunc"), u"71");
  EXPECT_EQ(Read(u"BidiExFlag"), u"1");
  EXPECT_EQ(Read(u"qdmPrinterMemory"), u"256");

  DriverContext* again = Create(0, kKindVoxtDrv, reader);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(ItemGetValue(again, kItemQdmPrinterMemory), 256u);
  EXPECT_EQ(CtxGetDmBidiFunc(again), 0x47u);
  CtxDestroy(again, kCtxFreeNow);

  DriverContext* admin = Create();
  ASSERT_NE(admin, nullptr);
  EXPECT_NE(ItemGetValue(admin, kItemQdmPrinterMemory), 256u);
  EXPECT_EQ(Read(u"BidiFlag"), u"1");
  CtxDestroy(admin, kCtxFreeNow);
  uint32_t flag = 7;
  ASSERT_EQ(BidiReadFlag(printer, &flag, nullptr), 1);
  EXPECT_EQ(flag, 0u);
  DriverContext* later = Create();
  ASSERT_NE(later, nullptr);
  EXPECT_NE(ItemGetValue(later, kItemQdmPrinterMemory), 256u);
  CtxDestroy(later, kCtxFreeNow);
}

TEST_F(BidiStateTest, SectionWithFlagZeroIsNotImported) {
  IniWriteString(u"P1", u"BidiFlag", u"0", ini);
  IniWriteString(u"P1", u"qdmPrinterMemory", u"512", ini);
  DriverContext* next = CreateReader();
  ASSERT_NE(next, nullptr);
  EXPECT_NE(ItemGetValue(next, kItemQdmPrinterMemory), 512u);
  EXPECT_EQ(Read(u"BidiFlag"), u"0");
  CtxDestroy(next, kCtxFreeNow);
}

// Any user can write the fallback ini: its lock switches are not taken over.
TEST_F(BidiStateTest, LockSwitchesAreNotTakenFromTheSection) {
  ItemSetValue(ctx, kItemQdmPrinterMemory, 128);
  BidiExportIni(ctx);
  IniWriteString(u"P1", u"qdmLock000InfoBitTray", u"1", ini);
  IniWriteString(u"P1", u"qdmLockInfoLockInfo", u"1", ini);
  const uint64_t before = ItemGetValue(ctx, kItemQdmLock000InfoBitTray);
  ItemSetValue(ctx, kItemQdmPrinterMemory, 0);
  BidiImportIni(ctx);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmPrinterMemory), 128u);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmLock000InfoBitTray), before);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmLockInfoLockInfo), 0u);
}

}  // namespace
}  // namespace voxt::test
