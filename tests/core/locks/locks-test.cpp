// Administrator locks carried into preset and quality files and lifted again,
// the administrator's right to set or lift them, lock defaults by command, and
// module 9's answers.
#include "../lists/lists-fixture.h"
#include "core/model/context-modules.h"
#include "core/model/item-find.h"
#include "core/model/item-text.h"
#include "core/model/module-events.h"
#include "core/settings/modules-locks.h"
#include "core/settings/modules-misc.h"
#include "core/settings/modules.h"
#include "core/settings/store.h"
#include "core/model/sys-services.h"
#include "platform/profile.h"
#include "platform/sysinfo.h"

namespace voxt::test {
namespace {

constexpr char16_t kPresetA[] = u"C:\\_voxt\\a.qst";
constexpr char16_t kPresetB[] = u"C:\\_voxt\\b.qst";
constexpr char16_t kQuality[] = u"C:\\_voxt\\q.qst";

class LocksTest : public ListsTest {
 protected:
  // Two preset files: A holds qdmMediaType=3, B does not hold it at all.
  void TwoPresets() {
    for (const char16_t* f : {kPresetA, kPresetB}) {
      SetIni(section, u"PresetList" + std::u16string(f == kPresetA ? u"0" : u"1"), f);
      WritePrivateProfileStringW(section.c_str(), u"QstVersion", u"330", f);
    }
    SetIni(section, u"Count", u"2");
    WritePrivateProfileStringW(section.c_str(), u"qdmMediaType", u"3", kPresetA);
  }
  void Lock(uint32_t bit, uint64_t on) {
    Put(bit, on);
    CtxBroadcastEvent(ctx, kModEventLockPresets, nullptr);
  }
  // The quality file at 300 x 300 dpi (resolution code 1).
  void QualityAt300() {
    for (auto [k, v] : {std::pair{u"qdmDstResolutionBoth", u"1"}, {u"qdmDstResolutionW", u"300"},
                        {u"qdmDstResolutionH", u"300"}})
      WritePrivateProfileStringW(section.c_str(), k, v, kQuality);
  }
  void ExpectQuality(std::initializer_list<std::pair<const char16_t*, const char16_t*>> keys) {
    for (auto [k, v] : keys) EXPECT_EQ(Key(kQuality, section, k), v) << VxWideToUtf8(k);
  }
  void LockResolution(uint64_t on) {
    Put(kItemQdmLock000InfoBitResolution, on);
    CtxBroadcastEvent(ctx, kModEventLockQualities, nullptr);
  }
};

TEST_F(LocksTest, MediaLockIsCarriedIntoPresetsAndLiftedAgain) {
  TwoPresets();
  Put(kItemQdmMediaType, 7);
  Lock(kItemQdmLock000InfoBitMedia, 1);
  EXPECT_EQ(Key(kPresetA, section, u"qdmMediaTypeLock"), u"3");
  EXPECT_EQ(Key(kPresetA, section, u"qdmMediaType"), u"7");
  // A file without the setting's key is never touched for it.
  EXPECT_EQ(Key(kPresetB, section, u"qdmMediaType"), u"<none>");
  EXPECT_EQ(Key(kPresetB, section, u"qdmMediaTypeLock"), u"<none>");
  // Locking again keeps the first saved value.
  Put(kItemQdmMediaType, 9);
  Lock(kItemQdmLock000InfoBitMedia, 1);
  EXPECT_EQ(Key(kPresetA, section, u"qdmMediaTypeLock"), u"3");
  EXPECT_EQ(Key(kPresetA, section, u"qdmMediaType"), u"9");
  Lock(kItemQdmLock000InfoBitMedia, 0);
  EXPECT_EQ(Key(kPresetA, section, u"qdmMediaType"), u"3");
  EXPECT_EQ(Key(kPresetA, section, u"qdmMediaTypeLock"), u"<none>");
}

TEST_F(LocksTest, HeaderFooterUnlockPutsBackTheFontButNotTheText) {
  TwoPresets();
  WritePrivateProfileStringW(section.c_str(), u"qdmHFString", u"Mine", kPresetA);
  WritePrivateProfileStringW(section.c_str(), u"qdmHFFontName", u"Serif", kPresetA);
  ItemWriteText(ctx, ItemFindById(ctx, kItemQdmHFString), u"Locked");
  ItemWriteText(ctx, ItemFindById(ctx, kItemQdmHFFontName), u"Sans");
  Lock(kItemQdmLock001InfoBitHeaderFooter, 1);
  EXPECT_EQ(Key(kPresetA, section, u"qdmHFString"), u"Locked");
  EXPECT_EQ(Key(kPresetA, section, u"qdmHFFontName"), u"Sans");
  EXPECT_EQ(Key(kPresetB, section, u"qdmHFStringLock"), u"");  // saved empty: B had none
  Lock(kItemQdmLock001InfoBitHeaderFooter, 0);
  EXPECT_EQ(Key(kPresetA, section, u"qdmHFFontName"), u"Serif");
  EXPECT_EQ(Key(kPresetA, section, u"qdmHFString"), u"Locked");
  for (const char16_t* f : {kPresetA, kPresetB})
    for (const char16_t* k : {u"qdmHFStringLock", u"qdmHFFontNameLock"}) EXPECT_EQ(Key(f, section, k), u"<none>");
}

TEST_F(LocksTest, ResolutionLockWritesTheQualityFilesResolutionPair) {
  SetIni(section, u"QualityCount", u"1");
  SetIni(section, u"QualityList0", kQuality);
  QualityAt300();
  Put(kItemQdmDstResolutionBoth, 3);  // 600 x 600
  LockResolution(1);
  EXPECT_EQ(Key(kQuality, section, u"qdmDstResolutionBoth"), u"3");
  EXPECT_EQ(Key(kQuality, section, u"qdmDstResolutionW"), u"600");
  EXPECT_EQ(Key(kQuality, section, u"qdmDstResolutionWLock"), u"300");
  LockResolution(0);
  EXPECT_EQ(Key(kQuality, section, u"qdmDstResolutionBoth"), u"1");
  EXPECT_EQ(Key(kQuality, section, u"qdmDstResolutionH"), u"300");
  for (const char16_t* k : {u"qdmDstResolutionBothLock", u"qdmDstResolutionWLock", u"qdmDstResolutionHLock"})
    EXPECT_EQ(Key(kQuality, section, k), u"<none>");
}

// A list count far past what the list holds (16 presets, 8 qualities): the
// lock reaches the files the list can hold and no further.
TEST_F(LocksTest, ALockStopsAtTheFilesAListHolds) {
  struct Case {
    const char16_t* countKey;
    const char16_t* entry;
    int held;
    const char16_t* key;
    uint32_t bit;
    uint32_t event;
  } cases[] = {{u"Count", u"PresetList", kPresetMax, u"qdmMediaType", kItemQdmLock000InfoBitMedia, 59},
               {u"QualityCount", u"QualityList", 8, u"qdmDstResolutionBoth", kItemQdmLock000InfoBitResolution, 60}};
  Put(kItemQdmMediaType, 7);
  Put(kItemQdmDstResolutionBoth, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(VxWideToUtf8(c.entry));
    auto number = [](int n) { return VxUtf8ToWide(std::to_string(n)); };
    auto file = [&](int n) { return u"C:\\_voxt\\" + std::u16string(c.entry) + number(n) + u".qst"; };
    for (int n = 0; n <= c.held; ++n) {
      SetIni(section, c.entry + number(n), file(n));
      WritePrivateProfileStringW(section.c_str(), c.key, u"1", file(n).c_str());
    }
    SetIni(section, c.countKey, u"1000000");
    Put(c.bit, 1);
    CtxBroadcastEvent(ctx, c.event, nullptr);
    EXPECT_EQ(Key(file(c.held - 1), section, c.key + std::u16string(u"Lock")), u"1");
    EXPECT_EQ(Key(file(c.held), section, c.key), u"1");
    EXPECT_EQ(Key(file(c.held), section, c.key + std::u16string(u"Lock")), u"<none>");
  }
}

// A quality entry that reads nothing (no path, a missing file, a file outside
// the list folders) ends the walk over "qdmDstResolutionBoth" as a file without
// it would: the files are then locked through W and H instead, and lifting the
// lock puts those back.
TEST_F(LocksTest, AQualityEntryThatReadsNothingTurnsTheResolutionLockToWAndH) {
  std::filesystem::create_directories(Host(u"C:\\Other"));
  WritePrivateProfileStringW(section.c_str(), u"qdmDstResolutionBoth", u"1", u"C:\\Other\\x.qst");
  for (const char16_t* first : {u"", u"C:\\_voxt\\gone.qst", u"C:\\Other\\x.qst"}) {
    SCOPED_TRACE(VxWideToUtf8(first));
    SetIni(section, u"QualityCount", u"2");
    SetIni(section, u"QualityList0", first);
    SetIni(section, u"QualityList1", kQuality);
    QualityAt300();
    Put(kItemQdmDstResolutionBoth, 3);
    Put(kItemQdmDstResolutionW, 600);
    Put(kItemQdmDstResolutionH, 600);
    LockResolution(1);
    ExpectQuality({{u"qdmDstResolutionBoth", u"1"},
                   {u"qdmDstResolutionBothLock", u"<none>"},
                   {u"qdmDstResolutionW", u"600"},
                   {u"qdmDstResolutionHLock", u"300"}});
    LockResolution(0);
    ExpectQuality({{u"qdmDstResolutionW", u"300"}, {u"qdmDstResolutionWLock", u"<none>"}});
    EXPECT_FALSE(std::filesystem::exists(Host(u"C:\\_voxt\\gone.qst")));
    EXPECT_EQ(Key(u"C:\\Other\\x.qst", section, u"qdmDstResolutionBothLock"), u"<none>");
  }
}

// A preset entry naming a file outside the settings folders is never written.
TEST_F(LocksTest, PresetFilesOutsideTheSettingsFolderAreLeftAlone) {
  std::filesystem::create_directories(Host(u"C:\\Other"));
  const char16_t* outside = u"C:\\Other\\x.qst";
  WritePrivateProfileStringW(section.c_str(), u"qdmMediaType", u"3", outside);
  SetIni(section, u"PresetList0", u"C:\\_voxt\\..\\Other\\x.qst");
  SetIni(section, u"PresetList1", outside);
  SetIni(section, u"Count", u"2");
  Put(kItemQdmMediaType, 7);
  Lock(kItemQdmLock000InfoBitMedia, 1);
  EXPECT_EQ(Key(outside, section, u"qdmMediaType"), u"3");
  EXPECT_EQ(Key(outside, section, u"qdmMediaTypeLock"), u"<none>");
}

TEST_F(LocksTest, OnlyAnAdministratorSetsOrLiftsALock) {
  TwoPresets();
  Put(kItemQdmMediaType, 7);
  VxSettingSet("admin", "0", false);
  EXPECT_EQ(LockSetAdmin(ctx, kItemQdmLock000InfoBitMedia, 1), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(Get(kItemQdmLock000InfoBitMedia), 0u);
  EXPECT_EQ(Key(kPresetA, section, u"qdmMediaTypeLock"), u"<none>");
  // Nor does a standard user's save of the device settings store a switch.
  Put(kItemQdmLock000InfoBitMedia, 1);
  StoreSaveArea(printer, ctx, 2, kStoreSaveAll);
  VxSettingSet("admin", "1", false);
  Put(kItemQdmLock000InfoBitMedia, 0);
  StoreLoadArea(printer, ctx, 2, kStoreLoadPlain);
  EXPECT_EQ(Get(kItemQdmLock000InfoBitMedia), 0u);

  ASSERT_EQ(LockSetAdmin(ctx, kItemQdmLock000InfoBitMedia, 1), 1);
  EXPECT_EQ(Key(kPresetA, section, u"qdmMediaType"), u"7");
  uint32_t stored = 0;
  EXPECT_EQ(SysGetPrinterData(printer, &stored, 4, u"LockMediaData"), 1);
  EXPECT_EQ(stored, 7u);
  Put(kItemQdmLock000InfoBitMedia, 0);
  StoreLoadArea(printer, ctx, 2, kStoreLoadPlain);
  EXPECT_EQ(Get(kItemQdmLock000InfoBitMedia), 1u);  // stored for the printer

  VxSettingSet("admin", "0", false);
  EXPECT_EQ(LockSetAdmin(ctx, kItemQdmLock000InfoBitMedia, 0), 0);
  EXPECT_EQ(Get(kItemQdmLock000InfoBitMedia), 1u);
  VxSettingSet("admin", "1", false);
  ASSERT_EQ(LockSetAdmin(ctx, kItemQdmLock000InfoBitMedia, 0), 1);
  EXPECT_EQ(Key(kPresetA, section, u"qdmMediaType"), u"3");
  EXPECT_EQ(LockSetAdmin(ctx, kItemDmCopies, 1), 0);  // not a lock switch
}

TEST_F(LocksTest, CommandsCaptureAndRestoreLockDefaults) {
  Put(kItemQdmMediaType, 6);
  EXPECT_EQ(CtxDispatchCommand(ctx, 312), 9);  // answered by row 8
  EXPECT_EQ(Get(1234), 6u);
  // Lock defaults on: the command's item takes the lock-default value.
  ASSERT_NE(ctx->lockDefaultDevmode, nullptr);
  Put(kItemQdmLock000InfoBitDefault, 1);
  ItemRecord* r = nullptr;
  ItemGetValue(ctx, 35, &r);
  ASSERT_NE(r, nullptr);
  const uint64_t lockDefault = ItemReadLockDefaultValue(ctx, r);
  Put(35, lockDefault + 1);
  EXPECT_EQ(LockRunCommand(ctx, 10000), 1);
  EXPECT_EQ(Get(35), lockDefault);
  EXPECT_EQ(LockRunCommand(ctx, 11922), 0);  // not in the table
  EXPECT_EQ(LockRestoreItemDefault(ctx, 11880), 1);  // item 1
  Put(kItemQdmLock000InfoBitDefault, 0);
  EXPECT_EQ(LockRunCommand(ctx, 10000), 0);
  EXPECT_EQ(LockRunCommand(ctx, 328), 0);  // header/footer lock off
}

TEST_F(LocksTest, MiscellaneousModuleAnswers) {
  Put(kItemDmCopies, 0);
  Put(kItemQdmSeparationSheetCycle, 4);
  ModSyncSeparationCycle(ctx);
  EXPECT_EQ(Get(kItemQdmSeparationSheetCycle), 4u);
  Put(kItemDmCopies, 5);
  EXPECT_EQ(CtxDispatchCommand(ctx, 901), 10);
  EXPECT_EQ(Get(kItemQdmSeparationSheetCycle), 5u);
  EXPECT_EQ(ModGetJudgeHookValue(ctx, 1445), 0);
  Put(kItemQdmSeparationSheetCycle, 6);
  EXPECT_EQ(ModGetJudgeHookValue(ctx, 1445), 1);
  // Event 66: the copy-guard controls of dialog 1003 hidden, nothing elsewhere.
  Put(kItemQdmFunc2SelectUICtrlCopyGuard, 1);
  for (int32_t dialogId : {1003, 1004}) {
    ModuleDialog d{static_cast<uint16_t>(dialogId)};
    ModuleControl c{0, 2928};
    ModuleSlot s[2] = {reinterpret_cast<uintptr_t>(&d), reinterpret_cast<uintptr_t>(&c)};
    CtxBroadcastEvent(ctx, kModEventPageRefresh, s);
    EXPECT_EQ(c.state & 3u, dialogId == 1003 ? 1u : 0u) << dialogId;
  }
  // Event 35 forgets the saved colour-matching choices of a nested page only.
  ctx->work->cmmSavedFlags = 3;
  ModuleDialog plain{4010}, nested{4010, 0, 0x20};
  ModuleSlot s[1] = {reinterpret_cast<uintptr_t>(&plain)};
  CtxBroadcastEvent(ctx, kModEventDialogAccepted, s);
  EXPECT_EQ(ctx->work->cmmSavedFlags, 3);
  s[0] = reinterpret_cast<uintptr_t>(&nested);
  CtxBroadcastEvent(ctx, kModEventDialogAccepted, s);
  EXPECT_EQ(ctx->work->cmmSavedFlags, 0);
}

}  // namespace
}  // namespace voxt::test
