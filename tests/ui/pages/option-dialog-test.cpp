// The installable options: switching a unit applies its lists, a unit that
// needs another gets one that fits what is mounted, the tray table, and the
// units list of the dialog as clicks and the space key reach it.
#include "ui/pages/option-dialog.h"

#include <gtest/gtest.h>

#include <map>

#include "../control-fixture.h"
#include "tables/item-ids.h"
#include "ui/host/control-types.h"

namespace voxt::test {
namespace {

constexpr uint16_t kOutside = 275, kMailbox = 810, kCoverFeeder = 811, kPlock = 842, kZFolder = 13096;
constexpr uint16_t kBooklet = 13597, kFin2 = 13593, kFin3 = 13601;

class OptionDialogTest : public ControlTypesTest {
 protected:
  void On(uint16_t option) { ItemSetOptionId(ctx, OptionFindRow(option, 0)->item, 1); }
  bool IsOn(uint16_t option) { return OptionRowIsOn(ctx, OptionFindRow(option, 0)); }
  // Every unit off but the outside tray, as a fresh printer has it.
  void OnlyOutside() {
    for (const InstallableOptionRow* r = OptionTable(); r->option; ++r) ItemSetOptionId(ctx, r->item, 0);
    On(kOutside);
  }
  int Switch(uint16_t option) { return OptionSwitchRow(ctx, OptionFindRow(option, 0)); }
  std::map<uint16_t, bool> Mounted() {
    std::map<uint16_t, bool> m;
    for (const InstallableOptionRow* r = OptionTable(); r->option; ++r)
      if (OptionRowIsOn(ctx, r)) m[r->option] = true;
    return m;
  }
};

// A booklet finisher excludes the outside tray and every other finisher;
// taking it off brings the outside tray back and takes off the units that
// need a finisher.
TEST_F(OptionDialogTest, FinisherSwitchesItsGroup) {
  OnlyOutside();
  On(kFin3);
  Switch(kBooklet);
  EXPECT_EQ(Mounted(), (std::map<uint16_t, bool>{{kBooklet, true}}));
  On(kMailbox);
  On(kCoverFeeder);
  On(kZFolder);
  Switch(kBooklet);
  EXPECT_EQ(Mounted(), (std::map<uint16_t, bool>{{kOutside, true}}));
  EXPECT_EQ(ItemGetOptionId(ctx, kItemQdmOutputOptionTypeOutside), 1u);
}

// The outside tray cannot be taken off directly: its off list puts it back.
TEST_F(OptionDialogTest, OutsideTrayStaysOn) {
  OnlyOutside();
  Switch(kOutside);
  EXPECT_TRUE(IsOn(kOutside));
}

// Taking off the cover feeder's only finisher takes the cover feeder off too.
TEST_F(OptionDialogTest, CoverFeederGoesWithItsOnlyFinisher) {
  OnlyOutside();
  Switch(kFin3);
  Switch(kCoverFeeder);
  ASSERT_TRUE(IsOn(kCoverFeeder));
  Switch(kFin3);
  EXPECT_FALSE(IsOn(kCoverFeeder));
  EXPECT_TRUE(IsOn(kOutside));
}

// With the cover feeder and a saddle finisher mounted, mounting the punch
// lock (which needs a finisher of its own kind) takes the saddle finisher
// off. The repair then gives the cover feeder and the lock one finisher that
// suits both, never two finishers that exclude each other.
TEST_F(OptionDialogTest, RepairMountsOneFinisherThatFitsBoth) {
  OnlyOutside();
  Switch(kFin2);
  Switch(kCoverFeeder);
  ASSERT_TRUE(IsOn(kFin2) && IsOn(kCoverFeeder));
  const int bits = Switch(kPlock);
  EXPECT_EQ(Mounted(), (std::map<uint16_t, bool>{{kCoverFeeder, true}, {kPlock, true}, {kFin3, true}}));
  EXPECT_TRUE(bits & kOptionRepairRepaint);
  // The repair alone, on a unit whose every required unit is excluded: the
  // unit comes off rather than mounting a unit that excludes another.
  OnlyOutside();
  ItemSetOptionId(ctx, kItemQdmOutputOptionTypeOutside, 0);
  On(kMailbox);
  On(kPlock);  // excludes the mailbox's booklet and saddle finishers; needs its own
  On(kFin3);   // excludes the mailbox
  EXPECT_NE(OptionRepairRequirements(ctx, nullptr), 0);
  EXPECT_FALSE(IsOn(kMailbox));
  EXPECT_FALSE(IsOn(kBooklet) || IsOn(kFin2));
}

TEST_F(OptionDialogTest, TablesFindTheirRows) {
  const TrayInfoRow* tray1 = TrayFindInfo(2);
  EXPECT_EQ(tray1->index, 0u);
  EXPECT_EQ(tray1->nameString, 13445);
  EXPECT_EQ(TrayFindInfo(13627)->index, 4u);
  EXPECT_EQ(TrayFindInfo(9999)->option, 0);
  EXPECT_EQ(TrayItem(kItemQdmTray1Paper, TrayFindInfo(3)), kItemQdmTray1Paper + 1);
  EXPECT_EQ(OptionFindRow(13605, 0), nullptr);  // required by some units, has no row
  EXPECT_EQ(OptionFindRow(0, 0), nullptr);
  EXPECT_EQ(OptionFindRow(kPlock, 7)->item, kItemQdmOutputOptionTypeFinBF);
}

// A click or the space key switches the selected unit; a greyed list switches
// nothing, and in every case the list's own processing goes on (answer 0).
TEST_F(OptionDialogTest, UnitsListSwitchesOnClickAndSpaceUnlessGreyed) {
  OnlyOutside();
  // The list's rows come from a hand-made node (any setting of the model).
  HostRows({Row(2164, 47, kItemDmPaperSize, List(kItemDmPaperSize, {{kOutside}, {kBooklet}, {kFin2}}))});
  Record()->dialogId = 1011;
  ControlRecord& list = Control(2164);
  ASSERT_NE(list.window, nullptr);
  SendMessageW(list.window, LB_SETCURSEL, 1, 0);
  ASSERT_EQ(SendMessageW(list.window, LB_GETITEMDATA, 1, 0), kBooklet);

  // Greyed (the page refresh that follows each message recomputes the state).
  for (const auto& [message, key] : {std::pair<UINT, WPARAM>{WM_LBUTTONUP, 0}, {WM_CHAR, u' '}}) {
    list.state |= 0x4;
    EXPECT_EQ(OptionUiHook(ctx, Record(), &list, message, key, 0, nullptr), 0);
    EXPECT_FALSE(IsOn(kBooklet)) << message;
  }

  list.state &= ~0xC;
  EXPECT_EQ(OptionUiHook(ctx, Record(), &list, WM_LBUTTONUP, 0, 0, nullptr), 0);
  EXPECT_TRUE(IsOn(kBooklet));
  EXPECT_FALSE(IsOn(kOutside));
  list.state &= ~0xC;
  EXPECT_EQ(OptionUiHook(ctx, Record(), &list, WM_CHAR, u' ', 0, nullptr), 0);
  EXPECT_FALSE(IsOn(kBooklet));
  EXPECT_TRUE(IsOn(kOutside));
  // Another dialog's messages are not looked at.
  Record()->dialogId = 1001;
  OptionUiHook(ctx, Record(), &list, WM_LBUTTONUP, 0, 0, nullptr);
  EXPECT_FALSE(IsOn(kBooklet));
}

}  // namespace
}  // namespace voxt::test
