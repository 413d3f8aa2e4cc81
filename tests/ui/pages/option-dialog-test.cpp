// The installable options: switching a unit applies its lists, a unit that
// needs another gets one that fits what is mounted, the tray table, the units
// list of the dialog as clicks and the space key reach it, the tray list's
// building and selection, and both lists' painting by their pixels.
#include "ui/pages/option-dialog.h"

#include <gtest/gtest.h>

#include <map>

#include "../control-fixture.h"
#include "../language-bundle.h"
#include "platform/gdi.h"
#include "platform/resources.h"
#include "platform/window-test.h"
#include "tables/item-ids.h"
#include "ui/host/control-state.h"
#include "ui/host/control-types.h"
#include "ui/host/pictures.h"
#include "ui/host/ui-resources.h"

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

// ---- the tray list and the painting of both lists

constexpr uint16_t kTray1 = 2, kTray2 = 3, kTray3 = 5;
// Check pictures of the fixture's picture library, each one colour (0xRRGGBB).
constexpr uint32_t kUnchecked = 0x0000FF, kUncheckedGreyed = 0x000080, kChecked = 0x00FF00,
                   kCheckedGreyed = 0x008000;

uint32_t Rgb(COLORREF c) { return (c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF); }

// A 4 x 4 picture of one colour (8 bits, the key colour first in its table).
std::vector<BYTE> Solid(uint32_t rgb) {
  BITMAPINFOHEADER head{sizeof(BITMAPINFOHEADER), 4, 4, 1, 8, BI_RGB, 0, 0, 0, 2, 0};
  std::vector<BYTE> out(reinterpret_cast<BYTE*>(&head), reinterpret_cast<BYTE*>(&head) + sizeof head);
  out.insert(out.end(), {0x33, 0x00, 0xCC, 0});  // the key colour
  out.insert(out.end(), {BYTE(rgb), BYTE(rgb >> 8), BYTE(rgb >> 16), 0});
  out.insert(out.end(), 16, 1);
  return out;
}

class OptionPaintTest : public OptionDialogTest {
 protected:
  void BeforeContext() override {
    OptionDialogTest::BeforeContext();
    ASSERT_TRUE(WriteBundle(Host(VxPrinterDriverFilesDirectory(nullptr) + u"\\QD41C1XX.so"),
                            {{kResBitmap, 7001, Solid(kUnchecked)},
                             {kResBitmap, 7002, Solid(kUncheckedGreyed)},
                             {kResBitmap, 7003, Solid(kChecked)},
                             {kResBitmap, 7004, Solid(kCheckedGreyed)}}));
  }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OptionDialogTest::SetUp());
    Restore(ctx);  // the picture library is named by the sample model
    ASSERT_NE(UiLoadPictureLibrary(ctx), nullptr);
    Install(ctx);
  }
  // One row painted by the dialog's hook into the control's own surface.
  VxPixels Draw(ControlRecord& c, uintptr_t data, UINT state, RECT row) {
    HDC dc = GetDC(c.window);
    DRAWITEMSTRUCT d{c.controlId == 2166 ? UINT{ODT_LISTVIEW} : UINT{ODT_LISTBOX}, c.controlId, 0, ODA_DRAWENTIRE,
                     state, c.window, dc, row, data};
    EXPECT_EQ(OptionUiHook(ctx, Record(), &c, WM_DRAWITEM, c.controlId, reinterpret_cast<LPARAM>(&d), nullptr), 1);
    ReleaseDC(c.window, dc);
    VxPixels p;
    EXPECT_TRUE(VxGdiWindowPixels(c.window, &p));
    return p;
  }
  // The tray list with its rows built from tray options 2, 3 (hidden) and 5.
  ControlRecord& TrayList() {
    // The rows come from a hand-made node (of any setting of the model); the
    // value is the list's own work item.
    HostRows({Row(2166, 105, kItemIdcOptionChoiceSource,
                  List(kItemDmPaperSize, {{kTray1}, {kTray2, true}, {kTray3}}))});
    Record()->dialogId = 1011;
    ControlRecord& list = Control(2166);
    EXPECT_EQ(OptionUiHook(ctx, Record(), &list, WM_INITDIALOG, 0, 0, nullptr), 1);
    return list;
  }
};

// A unit's row shows the check picture of its state, greyed with the list, for
// a unit that cannot be switched, and for a remote option without the remote
// unit; the row's background follows.
TEST_F(OptionPaintTest, UnitRowsShowTheirCheckPicture) {
  OnlyOutside();
  HostRows({Row(2164, 47, kItemDmPaperSize, List(kItemDmPaperSize, {{kOutside}, {kBooklet}, {286}}))});
  Record()->dialogId = 1011;
  ControlRecord& list = Control(2164);
  const uint32_t window = Rgb(GetSysColor(COLOR_WINDOW)), face = Rgb(GetSysColor(COLOR_BTNFACE));
  struct Case {
    const char* name;
    uint16_t option;
    bool listGreyed, remote;
    uint32_t picture, background;
    int top;  // of the row
  } cases[] = {
      {"mounted", kOutside, false, false, kChecked, window, 0},
      {"not mounted", kBooklet, false, false, kUnchecked, window, 0},
      {"mounted, list greyed", kOutside, true, false, kCheckedGreyed, face, 0},
      {"not mounted, list greyed", kBooklet, true, false, kUncheckedGreyed, face, 0},
      {"remote option without the remote unit", 286, false, false, kUncheckedGreyed, face, 0},
      {"remote option with the remote unit", 286, false, true, kUnchecked, window, 0},
      {"a lower row", kOutside, false, false, kChecked, window, 32},
  };
  for (const Case& c : cases) {
    list.state = c.listGreyed ? 0x4 : 0;
    ItemSetOptionId(ctx, kItemQdmOutputOptionTypeRemote, c.remote ? 1 : 0);
    const VxPixels p = Draw(list, c.option, 0, RECT{0, c.top, 200, c.top + 16});
    EXPECT_EQ(p.At(1, c.top + 1), c.picture) << c.name;
    EXPECT_EQ(p.At(199, c.top + 8), c.background) << c.name;
  }
  list.state = 0;
  // Nothing is drawn for a row without item data.
  const VxPixels before = Draw(list, kOutside, 0, RECT{0, 0, 200, 16});
  EXPECT_EQ(Draw(list, 0, 0, RECT{0, 0, 200, 16}).rgb, before.rgb);
}

// The tray list: four titled columns a quarter of the width each, a row for
// each tray the rules show (the first one selected and the control's value),
// hidden trays marked not installed and shown ones installed, every time it
// is built.
TEST_F(OptionPaintTest, TrayListIsBuiltFromTheTraysTheRulesShow) {
  ItemSetValue(ctx, kItemQdmTrayField0 + 1, 1);  // tray 2: hidden by the rules
  ItemSetValue(ctx, kItemQdmTrayField0 + 2, 0);  // tray 3: shown
  ControlRecord& list = TrayList();
  RECT client{};
  GetClientRect(list.window, &client);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(SendMessageW(list.window, LVM_GETCOLUMNWIDTH, i, 0), client.right / 4) << i;
  EXPECT_EQ(Data(2166), (std::vector<LPARAM>{kTray1, kTray3}));
  EXPECT_EQ(VxWinRows(Dialog(), 2166), (std::vector<std::u16string>{u"Tray 1", u"Tray 3"}));
  EXPECT_EQ(SendMessageW(list.window, LVM_GETITEMSTATE, 0, LVIS_SELECTED), LVIS_SELECTED);
  EXPECT_EQ(CtlGetValue(ctx, &list), kTray1);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmTrayField0 + 1), 0u);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmTrayField0 + 2), 1u);
  // A second build (the list already filled) adds nothing.
  OptionUiHook(ctx, Record(), &list, WM_INITDIALOG, 0, 0, nullptr);
  EXPECT_EQ(SendMessageW(list.window, LVM_GETITEMCOUNT, 0, 0), 2);
}

// A row that becomes selected makes its tray the control's value; a change
// that selects nothing, or the tray already chosen, changes nothing.
TEST_F(OptionPaintTest, SelectingATrayRowMakesItTheValue) {
  ControlRecord& list = TrayList();
  auto change = [&](LPARAM tray, UINT state) {
    NMLISTVIEW n{};
    n.hdr = NMHDR{list.window, 2166, LVN_ITEMCHANGED};
    n.uNewState = state;
    n.lParam = tray;
    return OptionUiHook(ctx, Record(), &list, WM_NOTIFY, 2166, reinterpret_cast<LPARAM>(&n), nullptr);
  };
  EXPECT_EQ(change(kTray3, LVIS_FOCUSED), 1);
  EXPECT_EQ(CtlGetValue(ctx, &list), kTray1);
  EXPECT_EQ(change(kTray3, LVIS_SELECTED | LVIS_FOCUSED), 1);
  EXPECT_EQ(CtlGetValue(ctx, &list), kTray3);
  EXPECT_EQ(change(kTray1, 0), 1);
  EXPECT_EQ(CtlGetValue(ctx, &list), kTray3);
}

// A tray row in its columns: the name and paper texts in the first two, the
// orientation picture in the third (the second picture while the loaded
// orientation and feed type 1 agree), colours by the row's state.
TEST_F(OptionPaintTest, TrayRowPaintsItsColumns) {
  ControlRecord& list = TrayList();
  const int w = static_cast<int>(SendMessageW(list.window, LVM_GETCOLUMNWIDTH, 0, 0));
  ASSERT_GT(w, 16);
  const RECT row{0, 0, 4 * w, 16};
  const uint32_t window = Rgb(GetSysColor(COLOR_WINDOW)), highlight = Rgb(GetSysColor(COLOR_HIGHLIGHT)),
                 face = Rgb(GetSysColor(COLOR_BTNFACE));
  // The orientation cell against each picture drawn alone in the same place.
  auto cell = [&](const VxPixels& p) {
    std::vector<uint32_t> out;
    for (int y = 0; y < 16; ++y)
      for (int x = 2 * w; x < 3 * w; ++x) out.push_back(p.At(x, y));
    return out;
  };
  auto alone = [&](uint16_t picture) {
    HDC dc = GetDC(list.window);
    FillRect(dc, &row, GetSysColorBrush(COLOR_WINDOW));
    const RECT c{2 * w, 0, 3 * w, 16};
    PicDrawBitmap(ctx, Record(), &list, dc, &c, (w - 16) / 2, 0, picture, kPicOverlay, 1);
    ReleaseDC(list.window, dc);
    VxPixels p;
    EXPECT_TRUE(VxGdiWindowPixels(list.window, &p));
    return cell(p);
  };
  const std::vector<uint32_t> portrait = alone(6193), landscape = alone(6194);
  ASSERT_NE(portrait, landscape);
  struct Case {
    uint64_t orient, feed;
    bool second;
  } cases[] = {{0, 0, true}, {1, 0, false}, {0, 1, false}, {1, 1, true}};
  for (const Case& c : cases) {
    ItemSetValue(ctx, kItemQdmTrayOrient0, c.orient);
    ItemSetValue(ctx, kItemQdmMachineTypeFeed, c.feed);
    EXPECT_EQ(cell(Draw(list, kTray1, 0, row)), c.second ? landscape : portrait) << c.orient << c.feed;
  }
  // The name column holds text; the row's colour follows its state.
  const VxPixels plain = Draw(list, kTray1, 0, row);
  int ink = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < w; ++x) ink += plain.At(x, y) != window;
  EXPECT_GT(ink, 0);
  EXPECT_EQ(plain.At(w - 1, 15), window);
  EXPECT_EQ(Draw(list, kTray1, ODS_SELECTED, row).At(w - 1, 15), highlight);
  list.state = 0x4;
  EXPECT_EQ(Draw(list, kTray1, ODS_SELECTED, row).At(w - 1, 15), face);
}

}  // namespace
}  // namespace voxt::test
