// Administrator limitation in the interface: the module's commands gated by
// the locked defaults, the recorded print method, locks reaching a preset file
// through the module's events, the locked stamp copies, markers stripped from
// an exported bundle's companions, the N-up text, and a user who is not an
// administrator refused at each write.
#include <string>
#include <vector>

#include "core/model/item-find.h"
#include "core/model/module-events.h"
#include "core/settings/admin-defaults.h"
#include "core/settings/modules-locks.h"
#include "pages-fixture.h"
#include "platform/profile.h"
#include "platform/sheet-test.h"
#include "ui/host/control-handlers.h"
#include "ui/host/sheet-state.h"
#include "ui/pages/limitation.h"

namespace voxt::test {
namespace {

class LimitationTest : public UiPagesTest {
 protected:
  // Preset n: a preset file of the current settings.
  void AddPreset(int n) {
    const std::u16string path = u"C:\\_voxt\\p" + W(n) + u".qst";
    WriteFile(path, kSetFilePreset);
    ASSERT_EQ(PresetAppendEntry(ctx, path.c_str(), (u"P" + W(n)).c_str(), u""), 1);
  }
  std::u16string PresetFile(int n) { return u"C:\\_voxt\\p" + W(n) + u".qst"; }
  uint32_t Command(int command) {
    const FeatureModule& row = ctx->work->modules->rows[8];
    return row.command(ctx, static_cast<int16_t>(command), row.state, 0);
  }
  std::u16string StampLockSection(int n) { return u"Stamp" + W(n) + language + u"Lock"; }
};

TEST_F(LimitationTest, CommandsOfTheLockedDefaultsWaitForThem) {
  Put(kItemQdmLock000InfoBitDefault, 0);
  for (int command : {318, 320, 322, 10000, 11993}) {
    SCOPED_TRACE(command);
    EXPECT_EQ(Command(command), 0u);
  }
  EXPECT_EQ(Command(317), 0u);
  EXPECT_EQ(Command(11994), 0u);
  // On, command 319 loads stamp 1 from its locked copy and selects it.
  Put(kItemQdmLock000InfoBitDefault, 1);
  Put(kItemQdmWmID, 0);
  SetIni(StampLockSection(1), u"qdmWmPosX", u"55");
  EXPECT_EQ(Command(319), 1u);
  EXPECT_EQ(ItemGetOptionId(ctx, kItemQdmWmID), 1u);
  EXPECT_EQ(SysGetPrinterName(ctx), section);  // the printer's name is back
}

TEST_F(LimitationTest, ProofMergeAndOverlayAreNeverRecorded) {
  struct Case {
    uint64_t method, recorded;
  } cases[] = {{2, 1}, {5, 1}, {7, 1}, {3, 3}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    Put(kItemQdmLockPrnMethod, 1);
    Put(kItemQdmPrnMethod, c.method);
    EXPECT_EQ(Command(326), 1u);
    EXPECT_EQ(Get(kItemQdmLockPrnMethod), c.recorded);
  }
}

// The device page's apply raises events 60 and 59: the preset files take the
// locked tray and keep their own under its marker; a user who is not an
// administrator changes no file.
TEST_F(LimitationTest, LocksReachThePresetsForAnAdministratorOnly) {
  Put(kItemDmDefaultSource, 2);
  AddPreset(0);
  AddPreset(1);
  const std::u16string file = PresetFile(1);
  const std::u16string own = Read(file, section, u"dmDefaultSource");
  Put(kItemDmDefaultSource, 3);
  Put(kItemQdmLock000InfoBitTray, 1);
  VxSettingSet("admin", "0", false);
  CtxBroadcastEvent(ctx, kModEventLockPresets, nullptr);
  EXPECT_EQ(Read(file, section, u"dmDefaultSourceLock"), u"<none>");
  EXPECT_EQ(Read(file, section, u"dmDefaultSource"), own);
  VxSettingSet("admin", "1", false);
  CtxBroadcastEvent(ctx, kModEventLockPresets, nullptr);
  EXPECT_EQ(Read(file, section, u"dmDefaultSourceLock"), own);
  EXPECT_NE(Read(file, section, u"dmDefaultSource"), own);
}

// Event 61 writes each stamp's locked copy and leaves the settings and the
// stamp choice as they were; for anyone else it writes nothing.
TEST_F(LimitationTest, StampCopiesLeaveTheSession) {
  Put(kItemQdmWmID, 0);
  ASSERT_EQ(StampSaveByIndex(ctx, 0), 1);
  ASSERT_EQ(StampSaveByIndex(ctx, 1), 1);
  Put(kItemQdmWmID, 1);
  Put(89, 120);
  const std::vector<BYTE> before = Settings();
  VxSettingSet("admin", "0", false);
  CtxBroadcastEvent(ctx, kModEventLockDefaultsStored, nullptr);
  EXPECT_EQ(Read(ini, StampLockSection(0), u"qdmWmID"), u"<none>");
  VxSettingSet("admin", "1", false);
  CtxBroadcastEvent(ctx, kModEventLockDefaultsStored, nullptr);
  EXPECT_EQ(Settings(), before);
  for (int n : {0, 1}) EXPECT_EQ(Read(ini, StampLockSection(n), u"qdmWmID"), W(n)) << n;
  // Event 62 deletes the copies.
  CtxBroadcastEvent(ctx, kModEventLockDefaultsNone, nullptr);
  EXPECT_EQ(Read(ini, StampLockSection(1), u"qdmWmID"), u"<none>");
}

// The bundle's companions: preset 10 is "...A.qsd", and only the markers of
// the groups locked go; the quality companions follow the next serial and
// lose their resolution markers; a path too short for a serial is refused.
TEST_F(LimitationTest, MarkersLeaveTheBundleCompanions) {
  for (int n = 0; n < 11; ++n) AddPreset(n);
  WriteFile(u"C:\\_voxt\\q0.qst", kSetFileQuality);
  SetIni(section, u"QualityCount", u"1");
  SetIni(section, u"QualityList0", u"C:\\_voxt\\q0.qst");
  const std::u16string preset10 = u"C:\\_voxt\\out\\Q00ABCDA.qsd";
  const std::u16string quality0 = u"C:\\_voxt\\out\\Q00ABCE0.qsq";
  std::filesystem::create_directories(Host(u"C:\\_voxt\\out"));
  for (const auto& f : {preset10, quality0})
    WriteAll(Host(f), "[" + VxWideToUtf8(language) +
                          "]\r\ndmDefaultSourceLock=2\r\nqdmMediaTypeLock=1\r\nqdmDstResolutionBothLock=600\r\n");
  Put(kItemQdmLock000InfoBitTray, 1);
  Put(kItemQdmLock000InfoBitMedia, 0);
  Put(kItemQdmLock000InfoBitResolution, 1);
  std::u16string bundle = u"C:\\_voxt\\out\\Q00ABCD1.qsb";
  CtxBroadcastEvent(ctx, kModEventStripPresets, bundle.data());
  EXPECT_EQ(Read(preset10, language, u"dmDefaultSourceLock"), u"<none>");
  EXPECT_EQ(Read(preset10, language, u"qdmMediaTypeLock"), u"1");
  EXPECT_EQ(Read(preset10, language, u"qdmDstResolutionBothLock"), u"600");  // presets keep it
  CtxBroadcastEvent(ctx, kModEventStripQualities, bundle.data());
  EXPECT_EQ(bundle, u"C:\\_voxt\\out\\Q00ABCE1.qsb");
  EXPECT_EQ(Read(quality0, language, u"qdmDstResolutionBothLock"), u"<none>");
  EXPECT_EQ(Read(quality0, language, u"dmDefaultSourceLock"), u"2");
  std::u16string shortPath = u"Q1.qsb";
  EXPECT_EQ(LockStripQualityMarkers(ctx, shortPath.data()), 0);
  EXPECT_EQ(shortPath, u"Q1.qsb");
  // The serial carries: "...0ZZ" -> "...100"; "ZZZZZZ" wraps.
  std::u16string serial = u"A0ZZZZ";
  EXPECT_EQ(ScnIncrementBase36(serial.data()), 1);
  EXPECT_EQ(serial, u"A10000");
  serial = u"ZZZZZZ";
  EXPECT_EQ(ScnIncrementBase36(serial.data()), 1);
  EXPECT_EQ(serial, u"000000");
  serial = u"00a000";
  EXPECT_EQ(ScnIncrementBase36(serial.data()), 0);
}

// The N-up text: the captured kind alone, or every kind the rules show (the
// sample model's five), one per line, while the lock covers all kinds.
TEST_F(LimitationTest, NupTextListsEveryShownKindWhenAllAreLocked) {
  auto lines = [](const std::u16string& t) {
    size_t n = 0;
    for (size_t at = t.find(u"\r\n"); at != std::u16string::npos; at = t.find(u"\r\n", at + 2)) ++n;
    return n;
  };
  WCHAR text[1025];
  Put(kItemQdmLock000InfoBitNupKindAll, 0);
  LimitationNupText(ctx, text, 1025);
  EXPECT_EQ(lines(text), 0u);
  Put(kItemQdmLock000InfoBitNupKindAll, 1);
  LimitationNupText(ctx, text, 1025);
  EXPECT_EQ(lines(text), 4u);
  // A buffer too small for every kind holds the whole kinds that fit: here
  // room for the first three kinds and the separator after them.
  const std::u16string all(text);
  size_t third = 0;
  for (int i = 0; i < 3; ++i) third = all.find(u"\r\n", i ? third + 2 : 0);
  ASSERT_NE(third, std::u16string::npos);
  std::vector<WCHAR> small(third + 3, u'x');
  LimitationNupText(ctx, small.data(), small.size());
  EXPECT_EQ(std::u16string(small.data()), all.substr(0, third));
}

// OK of the limitation dialog: confirmed by an administrator, the apply will
// carry the locks out; anyone else is told access is denied, and Cancel keeps
// the dialog.
TEST_F(LimitationTest, ConfirmationIsAnAdministratorsAndStoresTheLockedDefaults) {
  SheetState* sheet = UiGetSheetState(ctx);
  ASSERT_NE(sheet, nullptr);
  DialogRecord* dialog = Dialog(4031);
  auto ok = [&] {
    return ctx->work->modules->rows[8].messageHook
               ? LockUiHook(ctx, dialog, nullptr, WM_COMMAND, IDOK, 0, nullptr)
               : -1;
  };
  Put(kItemQdmLockDstResolutionBoth, 600);
  VxMsgBoxAnswer(IDCANCEL);
  EXPECT_EQ(ok(), 1);
  EXPECT_EQ(sheet->limitationChanged, 0);
  VxSettingSet("admin", "0", false);
  VxMsgBoxAnswer(IDOK);
  EXPECT_EQ(ok(), 1);
  EXPECT_EQ(sheet->limitationChanged, 0);
  EXPECT_EQ(Boxes().size(), 3u);  // asked twice, refused once
  EXPECT_EQ(StoreLockDefaults(ctx), 0);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
  VxSettingSet("admin", "1", false);
  VxMsgBoxAnswer(IDOK);
  EXPECT_EQ(ok(), 0);
  EXPECT_EQ(sheet->limitationChanged, 1);
  EXPECT_EQ(Get(kItemWdmLock007Info), 600u);
  // The locked defaults become the session's settings in both stores.
  Put(kItemQdmPrnMethod, 3);
  EXPECT_EQ(StoreLockDefaults(ctx), 1);
  Put(kItemQdmPrnMethod, 1);
  ASSERT_EQ(LockLoadDefaultDevmode(printer, ctx), 1);
  EXPECT_EQ(ItemGetLockDefaultValue(ctx, kItemQdmPrnMethod), 3u);
}

}  // namespace
}  // namespace voxt::test
