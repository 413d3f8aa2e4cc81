// Page wiring: what binding fixes up on the full dialog rows (storage twins,
// change notification, shared symbols, the preset list, dependency blocks),
// the captions set when pages open, the groups of controls re-initialised
// across pages, and the painted tray captions. Pages are made from grid
// templates of their control rows; a small language bundle gives the texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "grid-pages.h"
#include "language-bundle.h"
#include "../core/lists/lists-fixture.h"
#include "core/model/context-modules.h"
#include "core/model/core-variant.h"
#include "core/model/dialog-find.h"
#include "core/model/item-find.h"
#include "core/model/item-option.h"
#include "platform/gdi.h"
#include "platform/resources.h"
#include "platform/sheet.h"
#include "platform/window-test.h"
#include "tables/control-extra.h"
#include "ui/host/binding.h"
#include "ui/host/control-extra.h"
#include "ui/host/control-state.h"
#include "ui/host/dialog-proc.h"
#include "ui/host/page-template.h"
#include "ui/host/page-wiring.h"
#include "ui/host/sheet-state.h"
#include "ui/host/value-change.h"

namespace voxt::test {
namespace {

// Texts of the bundle: the opening captions, the caption separator, two
// paper names (options 12584 and 12585 of the tray paper lists, papers 6 and
// 7) and a media name.
const BundleStrings kStrings = {
    {563, u"Stamp/overlay"}, {13500, u"Layout"},  {13724, u"Short edge"},
    {13725, u"Long edge"},   {854, u":"},          {12584, u"A4"},
    {12585, u"Paper of a very long name indeed"},  {1, u"Plain"}};

// Controls the engine initialised (the module hook sees 272 for each first).
std::vector<std::pair<uint16_t, uint16_t>> g_inits;
LRESULT RecordInit(DriverContext*, DialogRecord* dialog, ControlRecord* control, UINT message, WPARAM, LPARAM,
                   void*) {
  if (message == WM_INITDIALOG && control && dialog) g_inits.push_back({dialog->dialogId, control->controlId});
  return 0;
}

class WiringTest : public ListsTest {
 protected:
  void BeforeContext() override {
    ListsTest::BeforeContext();
    ASSERT_TRUE(WriteBundle(Host(VxPrinterDriverFilesDirectory(nullptr) + u"\\QD41E1US.so"), StringItems(kStrings)));
  }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ListsTest::SetUp());
    VxWinReset();
    variant_ = CoreGetVariant();
    CoreVariant ui = CoreVariantDefaults(kFlavourUserInterface);
    ui.builtInFunc = UiRaiseUpdate;
    CoreSetVariant(&ui);
    g_inits.clear();
    FeatureModuleTable* modules = ctx->work->modules;
    ASSERT_TRUE(modules && modules->count > 0);
    hooked_ = &modules->rows[0];  // first, so it sees what the preset controls' hook answers
    ASSERT_EQ(hooked_->messageHook, nullptr);
    hooked_->messageHook = reinterpret_cast<void*>(&RecordInit);
  }
  void TearDown() override {
    pages_.CloseAll();
    VxWinReset();
    hooked_->messageHook = nullptr;
    CoreSetVariant(&variant_);
    ListsTest::TearDown();
  }

  DialogRecord* Dialog(uint16_t id) { return const_cast<DialogRecord*>(CtxFindDialog(ctx, id)); }
  ControlRecord* Control(uint16_t dialog, uint16_t id) {
    return const_cast<ControlRecord*>(CtxFindControlById(ctx, Dialog(dialog), id));
  }
  // Opens the dialog as a page of its grid template and lets it settle.
  HWND Open(uint16_t dialogId) { return pages_.Open(ctx, Dialog(dialogId)); }
  bool Inited(uint16_t dialog, uint16_t control) {
    return std::find(g_inits.begin(), g_inits.end(), std::make_pair(dialog, control)) != g_inits.end();
  }

  CoreVariant variant_{};
  FeatureModule* hooked_ = nullptr;
  GridPages pages_;
};

// ---- fix-ups on the full rows

// A twin reads and writes its partner's storage; its name and notify mask stay
// its own.
TEST_F(WiringTest, TwinsShareTheirPartnersStorage) {
  ASSERT_GT(DlgBindAll(ctx, nullptr), 0);
  Put(kItemQdmNUPType, 3);
  EXPECT_EQ(Get(kItemWdmNUPType), 3u);
  const uint64_t punch = Get(120);
  Put(976, punch + 1);  // wdmPunchType writes the session DEVMODE's punch type
  EXPECT_EQ(Get(120), punch + 1);
  EXPECT_EQ(ItemFindById(ctx, 975)->notifyMask, 0u);  // 94 notifies, its twin does not
  EXPECT_NE(ItemFindById(ctx, 94)->notifyMask, 0u);
  EXPECT_STRNE(reinterpret_cast<const char*>(ItemGetName(ctx, 974)),
               reinterpret_cast<const char*>(ItemGetName(ctx, 92)));
  for (auto [twin, partner] : std::vector<std::pair<uint32_t, uint32_t>>{
           {977, 121}, {1126, 511}, {1139, 522}, {1195, 343}, {1197, 347}, {1199, 939}}) {
    EXPECT_EQ(ItemFindById(ctx, twin)->offset, ItemFindById(ctx, partner)->offset) << twin;
    EXPECT_EQ(ItemFindById(ctx, twin)->layout, ItemFindById(ctx, partner)->layout) << twin;
  }
}

// Writing the paper size re-initialises the finishing page's staple, punch
// and Z-fold lists at the next refresh; the hard-disk option also rebuilds the
// print-type combo, which the paper size leaves alone.
TEST_F(WiringTest, PaperAndOutputSettingsReinitialiseTheirLists) {
  ASSERT_NE(Open(1004), nullptr);
  ASSERT_NE(Open(1002), nullptr);
  CtxClearAllChanges(ctx);
  g_inits.clear();
  Put(kItemDmPaperSize, Get(kItemDmPaperSize) == 9 ? 1 : 9);
  PageRefreshControls(ctx, Dialog(1004), 0);
  for (uint16_t id : {2100, 2102, 2895}) EXPECT_TRUE(Inited(1004, id)) << id;
  PageRefreshControls(ctx, Dialog(1002), 0);
  EXPECT_FALSE(Inited(1002, 2041));

  CtxClearAllChanges(ctx);
  g_inits.clear();
  Put(kItemQdmOutputOptionTypeHDD, Get(kItemQdmOutputOptionTypeHDD) ? 0 : 1);
  PageRefreshControls(ctx, Dialog(1002), 0);
  EXPECT_TRUE(Inited(1002, 2041));
  // Lengths are marked for the display unit; nothing else carries bit 31.
  EXPECT_EQ(ItemFindById(ctx, 96)->notifyMask, 0x80000000u);
  EXPECT_EQ(ItemFindById(ctx, kItemDmPaperSize)->notifyMask, 0x1030000u);
  EXPECT_EQ(ItemFindById(ctx, kItemQdmOutputOptionTypeHDD)->notifyMask, 0x1130000u);
}

// An orientation changed on the preset or basic page rebuilds the open edit
// page's orientation-dependent lists at that page's refresh.
TEST_F(WiringTest, OrientationChangedOnAnotherPageReinitialisesTheEditPagesLists) {
  ASSERT_NE(Open(1003), nullptr);
  for (uint16_t page : {1001, 1002}) {
    SCOPED_TRACE(page);
    ASSERT_NE(Open(page), nullptr);
    CtxClearAllChanges(ctx);
    g_inits.clear();
    Put(kItemDmOrientation, Get(kItemDmOrientation) == 1 ? 2 : 1);
    PageRefreshControls(ctx, Dialog(page), 0);
    for (uint16_t id : {2085, 2087}) EXPECT_TRUE(Inited(1003, id)) << id;
  }
}

// Stored -1 is "no preset"; the master-print and detail combos share the
// preset-name combo's symbol and so its setting; the preset name and comment
// travel with the per-preset snapshot.
TEST_F(WiringTest, PresetNumberNameAndComment) {
  ASSERT_GT(DlgBindAll(ctx, nullptr), 0);
  ItemSetOptionId(ctx, kItemQdmPresetNo, kPresetSlotNone);
  EXPECT_EQ(static_cast<int32_t>(Get(kItemQdmPresetNo)), -1);
  EXPECT_EQ(ItemGetOptionId(ctx, kItemQdmPresetNo), kPresetSlotNone);
  Put(kItemQdmPresetNo, 15);
  EXPECT_EQ(ItemGetOptionId(ctx, kItemQdmPresetNo), 134u);

  const ControlRecord* basic = Control(1002, 2036);
  for (auto [dialog, id] : std::vector<std::pair<uint16_t, uint16_t>>{{4016, 2921}, {4030, 3112}, {1003, 2078}}) {
    EXPECT_EQ(Control(dialog, id)->symbol, basic->symbol) << id;
    EXPECT_EQ(Control(dialog, id)->item, ItemFindById(ctx, kItemQdmPresetNo)) << id;
  }
  EXPECT_EQ(Control(1032, 2452)->item, ItemFindById(ctx, kItemWdmPresetName));
  EXPECT_EQ(Control(1032, 2453)->item, ItemFindById(ctx, kItemWdmPresetComment));
  EXPECT_EQ(ItemFindById(ctx, kItemWdmPresetName)->flags & 0xC, 0x4u);
  EXPECT_EQ(ItemFindById(ctx, kItemWdmPresetComment)->flags & 0xC, 0x4u);
}

// The quality sample names the colour settings; every stamp preview and both
// preset icon lists name the stamp settings. The blocks are made once and
// shared by every context.
TEST_F(WiringTest, DependencyBlocksNameSettings) {
  ASSERT_GT(DlgBindAll(ctx, nullptr), 0);
  const auto* sample = CtlGetExtraAs<ExtraPictureDeps>(Control(1038, 2249), kExtraPictureDeps);
  ASSERT_NE(sample, nullptr);
  EXPECT_EQ(std::vector<uint16_t>(sample->words + 2, sample->words + 8),
            (std::vector<uint16_t>{138, 139, 140, 141, 142, 143}));
  const std::vector<uint16_t> stamp = {949, 965, 971, 958, 967, 957, 964, 966, 950, 972, 959, 960, 955, 961};
  const auto* preview = CtlGetExtraAs<ExtraPreviewDeps>(Control(1002, 2039), kExtraPreviewDeps);
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(std::vector<uint16_t>(preview->words, preview->words + 14), stamp);
  int count = 0;
  DialogRecord* rows = UiDialogRows(ctx, &count);
  for (int i = 0; i < count; ++i) {
    if (const ControlRecord* c = CtxFindControlById(ctx, &rows[i], 2039)) {
      EXPECT_EQ(c->extra, Control(1002, 2039)->extra) << rows[i].dialogId;
    }
  }
  EXPECT_EQ(Control(1001, 2001)->extra, Control(1002, 2039)->extra);
  EXPECT_EQ(Control(1007, 2139)->extra, Control(1002, 2039)->extra);

  DriverContext* other = Create(0);
  ASSERT_NE(other, nullptr);
  ASSERT_GT(DlgBindAll(other, nullptr), 0);
  EXPECT_EQ(CtxFindControlById(other, CtxFindDialog(other, 1002), 2039)->extra, Control(1002, 2039)->extra);
  CtxDestroy(other, kCtxFreeNow);
}

// Rows of the test's own that lack every control the wiring names: the
// settings are still wired and nothing else is touched.
TEST_F(WiringTest, MissingDialogsAndControlsAreSkipped) {
  ControlRecord unknown{71, 2249, 2};  // the sample's identifier without its block
  std::vector<ControlRecord> controls = {unknown, {71, 2007, 1}};
  std::vector<DialogRecord> rows = {{1038, 484, kDlgKindModal, "QPD_IDD_X", 0, controls.data(), 2}};
  const TableHeader<DialogRecord> own = ctx->dialogs;
  ctx->dialogs = TableHeader<DialogRecord>{1, rows.data()};
  DlgBindFixups(ctx);
  EXPECT_EQ(controls[0].extra, nullptr);
  EXPECT_EQ(controls[0].flags, 0u);
  EXPECT_EQ(ItemFindById(ctx, kItemDmPaperSize)->notifyMask, 0x1030000u);
  Put(kItemQdmNUPType, 2);
  EXPECT_EQ(Get(kItemWdmNUPType), 2u);
  PageReinitSourceTrayCombos(ctx);  // the dialogs of the group are not there
  PageReinitPresetControls(ctx);
  PageReinitStampTypeCombo(ctx);
  EXPECT_TRUE(g_inits.empty());
  ctx->dialogs = own;
}

// ---- the opening captions

TEST_F(WiringTest, OptionDialogRadiosFollowTheFeedDirection) {
  for (auto [feed, first, second] : std::vector<std::tuple<int, std::u16string, std::u16string>>{
           {1, u"Short edge", u"Long edge"}, {0, u"Long edge", u"Short edge"}}) {
    Put(kItemQdmMachineTypeFeed, feed);
    HWND page = Open(1011);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(VxWinText(GetDlgItem(page, 2173)), first) << feed;
    EXPECT_EQ(VxWinText(GetDlgItem(page, 2175)), second) << feed;
    pages_.CloseAll();
  }
}

TEST_F(WiringTest, PreHookAnswersZeroAndIgnoresOtherMessages) {
  HWND page = Open(1003);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(VxWinText(GetDlgItem(page, 2082)), u"Layout");
  SetWindowTextW(GetDlgItem(page, 2082), u"kept");
  EXPECT_EQ(PageMessagePreHook(ctx, Dialog(1003), Control(1003, 2082), WM_INITDIALOG, 0, 0), 0);
  EXPECT_EQ(PageMessagePreHook(ctx, Dialog(1003), nullptr, WM_PAINT, 0, 0), 0);
  EXPECT_EQ(PageMessagePreHook(nullptr, nullptr, nullptr, 101, 0, 0), 0);  // the document event's call
  EXPECT_EQ(VxWinText(GetDlgItem(page, 2082)), u"kept");
}

// ---- groups

// The preset number shown on two pages: the edit page's preset combo shares
// the basic page's symbol, so a change through one is what the other shows,
// and the group re-initialises both while open; a closed page is left alone.
TEST_F(WiringTest, PresetCombosKeptInStepAcrossPages) {
  ASSERT_NE(Open(1002), nullptr);
  HWND edit = Open(1003);
  ASSERT_NE(edit, nullptr);
  ASSERT_EQ(CtlSetValue(ctx, Control(1002, 2036), kPresetSlotNone), 1);
  EXPECT_EQ(CtlGetValue(ctx, Control(1003, 2078)), kPresetSlotNone);
  g_inits.clear();
  PageReinitPresetControls(ctx);
  EXPECT_TRUE(Inited(1002, 2036) && Inited(1003, 2078));

  DestroyWindow(edit);
  Dialog(1003)->window = nullptr;
  g_inits.clear();
  PageReinitPresetControls(ctx);
  EXPECT_FALSE(Inited(1003, 2078));
  EXPECT_TRUE(Inited(1002, 2036));
}

// An icon list past the stored presets falls back to preset 0 before it is
// re-initialised; "no preset" stays.
TEST_F(WiringTest, PresetIconListFallsBackToPresetZero) {
  ASSERT_NE(Open(1001), nullptr);
  ASSERT_EQ(PresetReadCount(ctx), 0);
  for (auto [stored, expected] : std::vector<std::pair<uint16_t, uint16_t>>{
           {125, kPresetSlotFirst}, {kPresetSlotNone, kPresetSlotNone}, {kPresetSlotFirst, kPresetSlotFirst}}) {
    ItemSetOptionId(ctx, kItemQdmPresetNo, stored);
    g_inits.clear();
    PageReinitPresetControls(ctx);
    EXPECT_EQ(ItemGetOptionId(ctx, kItemQdmPresetNo), expected) << stored;
    EXPECT_TRUE(Inited(1001, 2001));
  }
}

// The stamp-type combo is rebuilt only while a stamp is selected, even with
// its page closed.
TEST_F(WiringTest, StampTypeComboWithAStampSelected) {
  ASSERT_GT(DlgBindAll(ctx, nullptr), 0);
  Put(kItemQdmFuncSelectWaterMark, 0);
  PageReinitStampTypeCombo(ctx);
  EXPECT_FALSE(Inited(1003, 2089));
  Put(kItemQdmFuncSelectWaterMark, 1);
  PageReinitStampTypeCombo(ctx);
  EXPECT_TRUE(Inited(1003, 2089));
}

// ---- tray captions

// A caption page of the test's own: the init dialog's first tray, the
// manual-feed tray and tray 29 (both from other dialogs' rows), with the
// paper-size and media combos of the option dialog bound to no setting, so the
// tray settings' own options name the strings.
class TrayCaptionTest : public WiringTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(WiringTest::SetUp());
    captions_ = {{71, 2410, 1}, {71, 2540, 1}, {71, 2809, 1}};
    combos_ = {{71, 2168, 1}, {71, 2170, 1}};
    rows_ = {{1010, 491, kDlgKindModal, "QPD_IDD_DIALOG_INIT", 0, captions_.data(), 3},
             {1011, 492, kDlgKindModal, "QPD_IDD_DIALOG_OPTION", 0, combos_.data(), 2}};
    own_ = ctx->dialogs;
    ctx->dialogs = TableHeader<DialogRecord>{2, rows_.data()};
    page_ = Open(1010);
    ASSERT_NE(page_, nullptr);
    for (ControlRecord& c : captions_) SetWindowTextW(c.window, u"Tray");
    Put(kItemQdmTray1Paper, 6);  // option 12584
    Put(kItemQdmTray1Media, 1);  // option 1
    dc_ = GetDC(page_);
  }
  void TearDown() override {
    ReleaseDC(page_, dc_);
    ctx->dialogs = own_;
    WiringTest::TearDown();
  }
  TrayCaptionLayout Layout(int index, uint16_t tray, int variant) {
    TrayCaptionLayout l{};
    EXPECT_TRUE(CtlLayoutTrayCaption(ctx, &rows_[0], &captions_[index], dc_, tray, variant, &l));
    return l;
  }
  std::vector<uint32_t> Pixels(HWND window) {
    VxPixels p;
    VxGdiWindowPixels(window, &p);
    return p.rgb;
  }
  bool Has(HWND window, uint32_t colour) {
    const std::vector<uint32_t> p = Pixels(window);
    return std::find(p.begin(), p.end(), colour) != p.end();
  }
  static uint32_t Rgb(int index) {
    const DWORD c = GetSysColor(index);
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  }

  std::vector<ControlRecord> captions_, combos_;
  std::vector<DialogRecord> rows_;
  TableHeader<DialogRecord> own_{};
  HWND page_ = nullptr;
  HDC dc_ = nullptr;
};

TEST_F(TrayCaptionTest, TableHasEveryRow) {
  int rows = 0;
  while (kTrayCaptionTable[rows].controlId) ++rows;
  EXPECT_EQ(rows, 58);
  EXPECT_EQ(kTrayCaptionTable[3].controlId, 2411);
  EXPECT_EQ(kTrayCaptionTable[3].tray, 28);
  EXPECT_EQ(kTrayCaptionTable[57].controlId, 2811);
  EXPECT_EQ(kTrayCaptionTable[57].tray, 29);
}

// Variant 0 reads label, paper, picture, "/" and media; a short paper name is
// followed directly by the picture, a long one is cut where the picture and
// the media keep their room; variants 1 and 2 and trays 29 to 31 show less.
TEST_F(TrayCaptionTest, VariantsAndRoom) {
  TrayCaptionLayout full = Layout(0, 0, kTrayCaptionFull);
  EXPECT_EQ(std::u16string(full.label), u"Tray");  // the init dialog shows the window's own text
  EXPECT_EQ(std::u16string(full.paper), u"A4");
  EXPECT_EQ(std::u16string(full.media), u"/Plain");
  SIZE a4{};
  GetTextExtentPoint32W(dc_, u"A4", 2, &a4);
  EXPECT_EQ(full.paperBox.right - full.paperBox.left, a4.cx);
  EXPECT_EQ(full.pictureBox.left, full.paperBox.right);
  EXPECT_EQ(full.mediaLeft, full.pictureBox.right);
  Put(kItemQdmTrayOrient0, 0);
  Put(kItemQdmMachineTypeFeed, 0);
  EXPECT_EQ(Layout(0, 0, kTrayCaptionFull).picture, 6194);  // bit clear and feed not 1
  Put(kItemQdmMachineTypeFeed, 1);
  EXPECT_EQ(Layout(0, 0, kTrayCaptionFull).picture, 6193);

  Put(kItemQdmTray1Paper, 7);  // the long name
  TrayCaptionLayout cut = Layout(0, 0, kTrayCaptionFull);
  SIZE media{};
  GetTextExtentPoint32W(dc_, cut.media, 6, &media);
  EXPECT_EQ(cut.paperBox.right, cut.client.right - (cut.pictureBox.right - cut.pictureBox.left) - media.cx);
  EXPECT_EQ(cut.mediaLeft + media.cx, cut.client.right);

  TrayCaptionLayout sizeOnly = Layout(0, 0, kTrayCaptionSizeOnly);
  EXPECT_EQ(sizeOnly.media[0], 0);
  EXPECT_NE(sizeOnly.picture, 0);
  EXPECT_EQ(sizeOnly.pictureBox.right, sizeOnly.client.right);
  TrayCaptionLayout label = Layout(0, 0, kTrayCaptionLabel);
  EXPECT_EQ(label.paper[0], 0);
  EXPECT_EQ(label.picture, 0);
  Put(kItemQdmTray1Paper + 29, 6);
  EXPECT_EQ(std::u16string(Layout(2, 29, kTrayCaptionFull).paper), u"A4");
  for (uint16_t tray : {29, 30, 31}) {
    TrayCaptionLayout bare = Layout(2, tray, kTrayCaptionFull);
    EXPECT_EQ(bare.picture, 0) << tray;
    EXPECT_EQ(bare.media[0], 0) << tray;
  }
  TrayCaptionLayout none{};
  EXPECT_FALSE(CtlLayoutTrayCaption(ctx, &rows_[0], &captions_[0], dc_, 32, kTrayCaptionFull, &none));
}

// Each tray shows its own paper: a tray that reports none (code 0) shows no
// paper name rather than the words its option number stands for, which would
// read the same on every caption; a media without a name shows no lone "/".
TEST_F(TrayCaptionTest, TraysWithoutPaperShowNoPaperName) {
  Put(kItemQdmTray1Paper, 0);
  Put(kItemQdmTray1Paper + 27, 6);
  EXPECT_EQ(Layout(0, 0, kTrayCaptionFull).paper[0], 0);
  EXPECT_EQ(std::u16string(Layout(1, 27, kTrayCaptionFull).paper), u"A4");
  Put(kItemQdmTray1Media, 999);  // an option without a string
  EXPECT_EQ(Layout(0, 0, kTrayCaptionFull).media[0], 0);
}

// A label wider than its caption leaves the paper no room, never a negative
// one, and the paper's box starts inside the caption.
TEST_F(TrayCaptionTest, AWideLabelLeavesNoNegativeRoom) {
  SetWindowTextW(captions_[0].window, std::u16string(200, u'W').c_str());
  for (int variant : {kTrayCaptionFull, kTrayCaptionSizeOnly}) {
    const TrayCaptionLayout l = Layout(0, 0, variant);
    EXPECT_GE(l.paperBox.right - l.paperBox.left, 0) << variant;
    EXPECT_LE(l.paperBox.left, l.client.right) << variant;
  }
}

// Without the paper-size combo no paper is shown, but picture and media are.
TEST_F(TrayCaptionTest, WithoutThePaperSizeCombo) {
  combos_[0].controlId = 9999;
  TrayCaptionLayout l = Layout(0, 0, kTrayCaptionFull);
  EXPECT_EQ(l.paper[0], 0);
  EXPECT_NE(l.picture, 0);
  EXPECT_EQ(std::u16string(l.media), u"/Plain");
}

// The erase message only posts a paint; the paint fills the face and draws
// the text, grey for a greyed caption; what does not fit is cut.
TEST_F(TrayCaptionTest, PaintingByPixels) {
  ControlRecord& tray1 = captions_[0];
  VxWinPump();
  const std::vector<uint32_t> before = Pixels(tray1.window);
  EXPECT_EQ(CtlPaintTrayCaption(ctx, &rows_[0], &tray1, WM_ERASEBKGND, 0), 1);
  EXPECT_EQ(Pixels(tray1.window), before);
  MSG queued{};
  EXPECT_TRUE(PeekMessageW(&queued, tray1.window, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  EXPECT_EQ(CtlPaintTrayCaption(ctx, &rows_[0], &tray1, WM_LBUTTONDOWN, 0), 0);

  EXPECT_EQ(CtlPaintTrayCaption(ctx, &rows_[0], &tray1, WM_PAINT, 0), 1);
  EXPECT_TRUE(Has(tray1.window, Rgb(COLOR_BTNFACE)));
  EXPECT_TRUE(Has(tray1.window, Rgb(COLOR_MENUTEXT)));
  EXPECT_FALSE(Has(tray1.window, Rgb(COLOR_GRAYTEXT)));
  tray1.state = 0x4;  // greyed
  EXPECT_EQ(CtlPaintTrayCaption(ctx, &rows_[0], &tray1, WM_PAINT, 0), 1);
  EXPECT_TRUE(Has(tray1.window, Rgb(COLOR_GRAYTEXT)));
  EXPECT_FALSE(Has(tray1.window, Rgb(COLOR_MENUTEXT)));
  tray1.state = 0;

  // The long name stops at its box: the picture's square (drawn by the
  // picture library) stays face-coloured.
  Put(kItemQdmTray1Paper, 7);
  ASSERT_EQ(CtlPaintTrayCaption(ctx, &rows_[0], &tray1, WM_PAINT, 0), 1);
  const TrayCaptionLayout l = Layout(0, 0, kTrayCaptionFull);
  VxPixels p;
  ASSERT_TRUE(VxGdiWindowPixels(tray1.window, &p));
  for (int y = 0; y < p.height; ++y)
    for (int x = l.pictureBox.left; x < l.pictureBox.right && x < p.width; ++x)
      ASSERT_EQ(p.At(x, y), Rgb(COLOR_BTNFACE)) << x << "," << y;
  // The test's own device context and the sheet's face and white brushes.
  const SheetState* sheet = UiGetSheetState(ctx);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(VxGdiLiveObjects(), 1u + (sheet->faceBrush ? 1 : 0) + (sheet->whiteBrush ? 1 : 0));
}

// The table painter: the control's tray from the table; without a control an
// erase paints the first shown caption of the dialog; hidden or unlisted
// controls are never painted.
TEST_F(TrayCaptionTest, TablePainter) {
  EXPECT_EQ(CtlPaintTrayCaptionByTable(ctx, &rows_[0], &captions_[1], WM_PAINT), 1);
  captions_[0].state = 1;  // hidden
  EXPECT_EQ(CtlPaintTrayCaptionByTable(ctx, &rows_[0], &captions_[0], WM_PAINT), 0);
  EXPECT_EQ(CtlPaintTrayCaptionByTable(ctx, &rows_[0], nullptr, WM_ERASEBKGND), 1);
  MSG queued{};
  EXPECT_FALSE(PeekMessageW(&queued, captions_[1].window, WM_PAINT, WM_PAINT, PM_NOREMOVE));  // painted at once
  EXPECT_TRUE(Has(captions_[1].window, Rgb(COLOR_MENUTEXT)));
  EXPECT_FALSE(Has(captions_[0].window, Rgb(COLOR_MENUTEXT)));
  EXPECT_EQ(CtlPaintTrayCaptionByTable(ctx, &rows_[0], nullptr, WM_PAINT), 0);
  EXPECT_EQ(CtlPaintTrayCaptionByTable(ctx, &rows_[1], &combos_[0], WM_PAINT), 0);  // not a caption
  EXPECT_EQ(CtlPaintTrayCaptionByTable(nullptr, nullptr, nullptr, WM_ERASEBKGND), 0);
}

}  // namespace
}  // namespace voxt::test
