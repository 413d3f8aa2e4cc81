// Per-user readiness: install stamps, the classification of a terminal-server
// user's copy, migration, rebuild, and the first use of a connection.
#include <gtest/gtest.h>

#include <string>

#include "setup-fixture.h"
#include "ui/setup/driver-setup.h"
#include "ui/setup/readiness.h"

namespace voxt::test {
namespace {

// Index 0 of SettingsIni stands for the machine's settings file and index 1 for the user's. The
// tests write stamps into one or both, then check how the set-up calls classify or change them.
class ReadinessTest : public SetupTest {
 protected:
  void SetUp() override {
    SetupTest::SetUp();
    MakeDir(kShared);
  }
  std::u16string Shared() { return SettingsIni(printer, 0); }
  std::u16string User() { return SettingsIni(printer, 1); }
  // A terminal server, with the user's settings folder in place.
  void TerminalServerUser() {
    TerminalServer(true);
    // The path is asked for after the terminal server is switched on, and only its folder is
    // created. The ini itself stays unwritten, so a test can start from a user without a copy.
    const std::u16string user = User();
    MakeDir(user.substr(0, user.rfind(u'\\')));
  }
  uint16_t Classify() {
    // 99 is a marker: a call that returned 1 without filling in the state would hand it back and
    // fail the caller's comparison.
    uint16_t state = 99;
    EXPECT_EQ(SetupClassifyInstallForPrinter(printer, &state), 1);
    return state;
  }
};

TEST_F(ReadinessTest, StampIsWrittenOnlyOnATerminalServer) {
  TerminalServer(false);
  // Off a terminal server the call still reports success, so the return value alone does not tell
  // whether a stamp was written.
  EXPECT_EQ(SetupWriteInstallStamp(printer, 1, kStampShared), 1);
  EXPECT_FALSE(Exists(Shared()));

  TerminalServerUser();
  // A first-install stamp fills both time values with the same moment; the second argument comes
  // back as DrvInstType.
  ASSERT_EQ(SetupWriteInstallStamp(printer, 2, kStampFirstInstall), 1);
  const std::u16string ini = Shared();
  EXPECT_EQ(Read(u"P1", u"DrvInstTime", ini), u"20261214093015");
  EXPECT_EQ(Read(u"P1", u"DrvFirstInstTime", ini), u"20261214093015");
  EXPECT_EQ(Read(u"P1", u"DrvInstType", ini), u"2");
  EXPECT_EQ(Read(u"P1", u"DrvInstVersion", ini), u"7.68");
  // The per-user checks below mean something only if the two paths differ; otherwise they would
  // read the machine's stamp again.
  ASSERT_NE(User(), ini);
  ASSERT_EQ(SetupWriteInstallStamp(printer, 1, kStampPerUser), 1);
  EXPECT_EQ(Read(u"P1", u"DrvInstType", User()), u"1");
  EXPECT_EQ(Read(u"P1", u"DrvFirstInstTime", User()), u"");
}

TEST_F(ReadinessTest, ClassifiesTheUsersCopyAgainstTheMachines) {
  TerminalServerUser();
  // This test has written no user ini yet. That differs from an ini whose stamps are empty, which
  // the last row of the table expects to be kStampRebuildUpgrade.
  EXPECT_EQ(Classify(), kStampMissing);
  struct Case {
    const char16_t* userTime;
    const char16_t* userVersion;
    const char16_t* machineTime;
    const char16_t* machineType;
    const char16_t* firstInstall;
    bool adminChange;
    uint16_t state;
  } cases[] = {
      {u"20071105120000", u"7.68", u"20071106090000", u"1", u"", false, kStampRebuildNewer},
      {u"20071105120000", u"7.59", u"20071106090000", u"2", u"", false, kStampRebuildUpgrade},
      {u"20071105120000", u"8.01", u"20071106090000", u"2", u"", false, kStampCurrent},
      {u"20071105120000", u"7.68", u"20071106090000", u"2", u"", false, kStampCurrent},
      {u"20071105120000", u"7.68", u"20071106090000", u"2", u"20071106080000", false, kStampRebuildNewer},
      {u"20071105120000", u"7.68", u"20071106090000", u"2", u"", true, kStampRebuildNewer},
      {u"20071106090000", u"7.59", u"20071106090000", u"1", u"", true, kStampCurrent},
      {u"20071107000000", u"7.59", u"20071106090000", u"1", u"", false, kStampCurrent},
      {u"", u"", u"20071106090000", u"1", u"", false, kStampRebuildNoUser},
      {u"", u"", u"", u"1", u"", false, kStampRebuildUpgrade},
  };
  // Times are compared first: with 20071106090000 on both sides the copy is current, even with
  // version 7.59 and an admin change. When the machine's time is later, type 1 rebuilds. Type 2
  // rebuilds for an older version (7.59 against 7.68), a first install after the user's time
  // (20071106080000 against 20071105120000) or an admin change, and otherwise leaves the copy
  // current.
  for (const Case& c : cases) {
    Write(u"P1", u"DrvInstTime", c.userTime, User());
    Write(u"P1", u"DrvInstVersion", c.userVersion, User());
    Write(u"P1", u"DrvInstTime", c.machineTime, Shared());
    Write(u"P1", u"DrvInstType", c.machineType, Shared());
    Write(u"P1", u"DrvFirstInstTime", c.firstInstall, Shared());
    // The value is written for each row, zero included, so that a 1 from one row does not carry
    // over into the next.
    const DWORD admin = c.adminChange ? 1 : 0;
    SysSetPrinterData(printer, &admin, sizeof admin, u"AdminChange");
    EXPECT_EQ(Classify(), c.state) << VxWideToUtf8(c.userTime) << " " << VxWideToUtf8(c.userVersion) << " "
                                   << VxWideToUtf8(c.machineType) << " " << c.adminChange;
  }
  uint16_t state = 0;
  EXPECT_EQ(SetupClassifyInstall(printer, nullptr, nullptr), 0);
  EXPECT_EQ(SetupClassifyInstallForPrinter(nullptr, &state), 0);
}

// A user without a settings ini gets the machine's, with the preset and
// quality files copied into the user's folder and the list pointing there;
// names that would climb out of the folder are not taken.
TEST_F(ReadinessTest, MigrationCopiesTheSharedIniAndRepointsTheLists) {
  // Unlike TerminalServerUser, this leaves the user's folder unprepared, so the entry check has to
  // cope without that step.
  TerminalServer(true);
  const std::u16string shared = Shared();
  Put(u"C:\\_voxt\\a.qst", "preset");
  Put(u"C:\\_voxt\\q.qst", "quality");
  Write(u"P1", u"Count", u"3", shared);
  Write(u"P1", u"PresetList0", u"C:\\_voxt\\a.qst", shared);
  Write(u"P1", u"PresetList1", u"C:\\_voxt\\..\\Windows\\win.ini", shared);
  Write(u"P1", u"PresetList2", u"C:\\_voxt\\x:stream", shared);
  Write(u"P1", u"QualityCount", u"1", shared);
  Write(u"P1", u"QualityList0", u"C:\\_voxt\\q.qst", shared);

  ASSERT_EQ(SetupCheckUserOnEntry(printer), 1);
  const std::u16string user = User();
  const std::u16string dir = user.substr(0, user.rfind(u'\\'));
  EXPECT_EQ(Read(u"P1", u"PresetList0", user), dir + u"\\a.qst");
  EXPECT_EQ(ReadAll(Host(dir + u"\\a.qst")), "preset");
  EXPECT_EQ(Read(u"P1", u"QualityList0", user), dir + u"\\q.qst");
  EXPECT_EQ(ReadAll(Host(dir + u"\\q.qst")), "quality");
  // A refused entry keeps its old text in the user's ini; only the copying and the repointing are
  // left out.
  EXPECT_EQ(Read(u"P1", u"PresetList1", user), u"C:\\_voxt\\..\\Windows\\win.ini");
  EXPECT_FALSE(Exists(dir + u"\\win.ini"));
  EXPECT_NE(Read(u"P1", u"DrvDefJobMergePath", user).find(u"\\QMP"), std::u16string::npos);
  EXPECT_NE(Read(u"P1", u"DrvDefPreviewPath", user).find(u"\\PREVIEW"), std::u16string::npos);
  EXPECT_EQ(Classify(), kStampRebuildUpgrade);  // neither has a stamp yet
}

// A newer machine stamp rebuilds the user's copy through the set-up, which
// stamps it: the next entry finds it current.
TEST_F(ReadinessTest, RebuildStampsTheUsersCopy) {
  TerminalServerUser();
  Write(u"P1", u"DrvInstTime", u"20071105120000", User());
  Write(u"P1", u"DrvInstTime", u"20071106090000", Shared());
  Write(u"P1", u"DrvInstType", u"1", Shared());
  ASSERT_EQ(Classify(), kStampRebuildNewer);
  ASSERT_EQ(SetupCheckUserOnEntry(printer), 1);
  // The new stamp carries the test's moment, which is later than the machine's 20071106090000, so
  // the classification below turns to current.
  EXPECT_EQ(Read(u"P1", u"DrvInstTime", User()), u"20261214093015");
  EXPECT_EQ(Classify(), kStampCurrent);
  EXPECT_FALSE(Dacl(kShared).empty());
}

TEST_F(ReadinessTest, ConnectionIsSetUpOnFirstUseAndListsFollowAVersionChange) {
  TerminalServer(false);
  // The connection's values live under its own section, R1, and the handle is closed at the end of
  // the test.
  HANDLE remote = AddRemotePrinter();
  ASSERT_NE(remote, nullptr);
  const std::u16string ini = SettingsIni(remote, 0);
  ASSERT_EQ(SetupCheckUserOnEntry(remote), 1);
  EXPECT_EQ(Read(u"R1", u"DrvInstVersion", ini), u"7.68");
  EXPECT_FALSE(Owner(kShared).empty()) << "the set-up ran";

  // Set up and current: nothing runs again.
  Write(u"R1", u"BatchInstallDone", u"1", ini);
  const std::string ownerBefore = Owner(kShared);
  ASSERT_EQ(SetupCheckUser(remote, 1, nullptr), 1);
  EXPECT_EQ(Owner(kShared), ownerBefore);

  // Another driver version last used it: the version is brought up to date.
  Write(u"R1", u"DrvInstVersion", u"7.59", ini);
  ASSERT_EQ(SetupCheckUserOnEntry(remote), 1);
  EXPECT_EQ(Read(u"R1", u"DrvInstVersion", ini), u"7.68");
  // Mode 0 leaves the version check out.
  Write(u"R1", u"DrvInstVersion", u"7.59", ini);
  ASSERT_EQ(SetupCheckUser(remote, 0, nullptr), 1);
  EXPECT_EQ(Read(u"R1", u"DrvInstVersion", ini), u"7.59");
  ClosePrinter(remote);
}

TEST_F(ReadinessTest, BadHandlesFail) {
  EXPECT_EQ(SetupCheckUserOnEntry(nullptr), 0);
  // The stamp writer returns 1 without writing when this is off, so it is switched on before the
  // null handle is tried.
  TerminalServer(true);
  EXPECT_EQ(SetupWriteInstallStamp(nullptr, 1, kStampShared), 0);
  EXPECT_EQ(SetupMigrateUserSettings(nullptr), 0);
  EXPECT_EQ(SetupReinitUserSettings(nullptr, kStampRebuildNewer), 0);
  EXPECT_FALSE(SetupWriteUserWorkPaths(nullptr));
}

}  // namespace
}  // namespace voxt::test
