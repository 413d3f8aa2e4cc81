// The set-up by type: what each type writes and skips, the DEVMODE it hands
// back, the default shared folder, bad handles, and a local printer's rename.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings/devmode.h"
#include "setup-fixture.h"
#include "tables/devmode-layout.h"
#include "ui/host/ui-paths.h"
#include "ui/setup/driver-setup.h"
#include "ui/setup/readiness.h"
#include "ui/setup/shared-dir.h"

namespace voxt::test {
namespace {

using DriverSetupTest = SetupTest;

TEST_F(DriverSetupTest, EachTypeWritesWhatItOwns) {
  struct Case {
    uint32_t type;
    bool printerData;  // bidirectional flags and the device area
    bool version;      // "DrvInstVersion" in the settings ini
  } cases[] = {
      {kSetupDefaultDevmode, true, false}, {kSetupInitialize, true, false}, {kSetupConnection, false, true},
      {kSetupBatchDevmode, true, false},   {kSetupUserRebuild, true, false}, {kSetupFirstUse, false, true},
  };
  for (const Case& c : cases) {
    for (const char16_t* v : {u"BidiFlag", u"BidiExFlag", u"BidiFunc"}) DeletePrinterDataW(printer, v);
    std::filesystem::remove_all(Host(kShared));
    ASSERT_EQ(SetupRunDriverSetup(printer, nullptr, c.type), 1) << c.type;
    EXPECT_EQ(HasData(printer, u"BidiFlag"), c.printerData) << c.type;
    EXPECT_EQ(HasData(printer, u"BidiExFlag"), c.printerData) << c.type;
    EXPECT_EQ(HasData(printer, u"BidiFunc"), c.printerData) << c.type;
    const std::u16string ini = SettingsIni(printer, 0);
    EXPECT_EQ(Read(u"P1", u"DrvInstVersion", ini) == u"7.68", c.version) << c.type;
    // The shared folder is made and secured by every type.
    EXPECT_FALSE(Dacl(kShared).empty()) << c.type;
    EXPECT_FALSE(Owner(kShared).empty()) << c.type;
    // No batch request is pending: the package mark never lands.
    EXPECT_EQ(Read(u"P1", u"PackInstallDone", ini), u"") << c.type;
  }
  for (uint32_t bad : {3u, 4u, 8u, 0xFFFFFFFFu}) EXPECT_EQ(SetupRunDriverSetup(printer, nullptr, bad), 0) << bad;
}

TEST_F(DriverSetupTest, DefaultDevmodeTypesHandBackTheDevmode) {
  for (uint32_t type : {kSetupDefaultDevmode, kSetupBatchDevmode}) {
    std::vector<BYTE> out(DmGetExternalSize(), 0);
    ASSERT_EQ(SetupRunDriverSetup(printer, out.data(), type), 1);
    const auto* dm = reinterpret_cast<const DEVMODEW*>(out.data());
    EXPECT_EQ(dm->dmSize, DmGetPublicSize()) << type;
    EXPECT_EQ(dm->dmDriverExtra, DmGetPrivateSize()) << type;
  }
  // Other types leave the buffer alone.
  std::vector<BYTE> out(DmGetExternalSize(), 0xAB);
  ASSERT_EQ(SetupRunDriverSetup(printer, out.data(), kSetupInitialize), 1);
  EXPECT_EQ(out[0], 0xAB);
}

TEST_F(DriverSetupTest, BadHandleWritesNothing) {
  EXPECT_EQ(SetupRunDriverSetup(nullptr, nullptr, kSetupInitialize), 0);
  EXPECT_FALSE(Exists(kShared));
  EXPECT_EQ(SetupHandlePrinterRename(nullptr), 0);
  EXPECT_EQ(SetupIsClientMarked(nullptr), 0);
}

// A file where the shared folder belongs: the folder cannot be made, the
// set-up's other steps still run, and the stamp that needs the folder fails.
TEST_F(DriverSetupTest, UnwritableSharedFolderFailsWhatNeedsIt) {
  TerminalServer(true);
  Put(kShared, "not a folder");
  EXPECT_FALSE(SetupCreateSharedDir(printer));
  EXPECT_EQ(SetupRunDriverSetup(printer, nullptr, kSetupInitialize), 1);
  EXPECT_TRUE(HasData(printer, u"BidiFlag"));
  EXPECT_EQ(SetupWriteInstallStamp(printer, kInstallTypeSetup, kStampShared), 0);
  EXPECT_EQ(ReadAll(Host(kShared)), "not a folder");
}

TEST_F(DriverSetupTest, DefaultSharedFolderStaysWithoutACustomOne) {
  Put(u"C:\\_voxt\\keep.ini", "x");
  ASSERT_EQ(SetupRunDriverSetup(printer, nullptr, kSetupDefaultDevmode), 1);
  EXPECT_TRUE(Exists(u"C:\\_voxt\\keep.ini"));
}

TEST_F(DriverSetupTest, RenameCopiesTheOldSectionAndStamps) {
  TerminalServer(true);
  MakeDir(kShared);
  DriverContext* ctx = Create(0);
  ASSERT_NE(ctx, nullptr);
  // Same name: nothing to do.
  SetText(printer, u"VOXTPrinterName", u"p1");
  EXPECT_EQ(SetupHandlePrinterRename(ctx), 0);

  const std::u16string fallback = u"C:\\_voxt\\QD00C171.ini";
  Write(u"Old", u"Tray1", u"A4", fallback);
  Write(u"Old", u"Tray2", u"A3", fallback);
  SetText(printer, u"VOXTPrinterName", u"Old");
  EXPECT_EQ(SetupHandlePrinterRename(ctx), 1);
  EXPECT_EQ(Read(u"P1", u"Tray1", fallback), u"A4");
  EXPECT_EQ(Read(u"P1", u"Tray2", fallback), u"A3");
  EXPECT_EQ(Read(u"Old", u"Tray1", fallback), u"A4");
  EXPECT_EQ(Read(u"P1", u"DrvInstTime", SettingsIni(printer, 0)), u"20261214093015");

  SetText(printer, u"ClientName", u"HOST2");
  EXPECT_EQ(SetupHandlePrinterRename(ctx), 0);
  CtxDestroy(ctx, kCtxFreeNow);
}

TEST_F(DriverSetupTest, HelpIsNotHtml) {
  DriverContext* ctx = Create(0);
  ASSERT_NE(ctx, nullptr);
  EXPECT_EQ(UiHelpIsHtml(ctx), 0);
  CtxDestroy(ctx, kCtxFreeNow);
}

}  // namespace
}  // namespace voxt::test
