// The dialog engine's tables and binding: control types, type-specific blocks,
// binding a context's rows to settings and nodes, and per-control dispatch on
// the window model. A small dialog table of the test's own stands in for the
// full rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "../core/lists/lists-fixture.h"
#include "core/model/context-modules.h"
#include "core/model/item-find.h"
#include "core/model/item-text.h"
#include "core/model/res-strings.h"
#include "core/settings/helpers.h"
#include "core/settings/modules-chapters.h"
#include "platform/heap.h"
#include "platform/window-test.h"
#include "ui/host/binding.h"
#include "ui/host/control-dispatch.h"
#include "ui/host/control-extra.h"
#include "ui/host/control-types.h"
#include "ui/host/module-hook.h"
#include "ui/host/sheet-state.h"

namespace voxt::test {
namespace {

// ---- control types and blocks

TEST(ControlTypes, RowsCarryTheirHandlers) {
  const ControlTypeEntry* combo = CtlFindType(48);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->linkClick, nullptr);
  EXPECT_EQ(combo->init, &CtlComboInit);
  EXPECT_EQ(combo->refresh, &CtlOdComboRefresh);
  EXPECT_EQ(combo->command, &CtlComboCommand);
  EXPECT_EQ(combo->notify, &CtlOdComboDraw);
  EXPECT_EQ(CtlFindType(0x10000 + 48), combo);  // the code is compared as 16 bits
  for (uint32_t unknown : {0u, 7u, 25u, 103u, 0xFFFFu}) EXPECT_EQ(CtlFindType(unknown), nullptr) << unknown;

  // One row per code; the push buttons keep their own window procedure.
  int count = 0;
  const ControlTypeEntry* rows = CtlTypeRows(&count);
  ASSERT_EQ(count, 34);
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(CtlFindType(static_cast<uint16_t>(rows[i].type)), &rows[i]) << rows[i].type;
    const bool button = rows[i].type == 21 || rows[i].type == 24;
    EXPECT_EQ(rows[i].windowProc, button ? &CtlButtonProc : &CtlSubclassProc) << rows[i].type;
  }
  EXPECT_EQ(CtlFindType(23)->notify, CtlFindType(81)->notify);  // shared names are one handler
  EXPECT_EQ(CtlFindType(47)->command, CtlFindType(42)->command);
}

TEST(ControlTypes, ExtraIsHandedOutOnlyForItsKind) {
  const ExtraScrollSteps steps{kExtraScrollSteps, 1, 10, 6162};
  ControlRecord control{600, 2264};
  EXPECT_EQ(CtlGetExtra(&control, kExtraScrollSteps), nullptr);  // no block
  control.extra = AsControlExtra(&steps);
  EXPECT_EQ(CtlGetExtra(&control, kExtraAutoRepeat), nullptr);
  EXPECT_EQ(CtlGetExtra(&control, 0x10000 + kExtraScrollSteps), nullptr);
  const auto* got = CtlGetExtraAs<ExtraScrollSteps>(&control, kExtraScrollSteps);
  ASSERT_EQ(got, &steps);
  EXPECT_EQ(got->pageStep, 10);
  EXPECT_EQ(CtlGetExtra(nullptr, kExtraScrollSteps), nullptr);
}

// ---- binding

constexpr uint16_t kSymbolEditCopies = 586;  // QPD_IDC_PRESET_EDIT_COPIES
constexpr uint16_t kSymbolSpinCopies = 118;  // QPD_IDC_PRESET_SPIN_COPIES (no node of its own)

// Two pages of a few controls each, copied into heap rows the engine may
// write, in place of the context's own rows while a test runs.
class EngineTest : public ListsTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ListsTest::SetUp());
    preset_ = {
        {564, 2001, 50, 0, 10101, 0, 0, 2039, 1},  // icon list, bound to qdmPresetNo
        {71, 2006, 1},                             // static text without a setting
        {kSymbolEditCopies, 2029, 63},             // numeric edit
        {kSymbolSpinCopies, 2030, 23, 0, 0, 0, 0, 2029},  // its spin
        {kSymbolSpinCopies, 2031, 23, 0, 0, 0, 0, 4444},  // a spin whose partner is missing
        {70, 2008, 7},                                     // a type no row describes
    };
    basic_ = {{577, 2017, 48, 2100}, {583, 2026, 41}};
    rows_ = {{1001, 484, kDlgKindDocumentPage, "QPD_IDD_PRESET", 20101, preset_.data(), int16_t(preset_.size())},
             {1002, 485, 0x11, "QPD_IDD_BASIC", 22001, basic_.data(), int16_t(basic_.size())}};
    own_ = ctx->dialogs;
    ctx->dialogs = TableHeader<DialogRecord>{int16_t(rows_.size()), rows_.data()};
  }
  void TearDown() override {
    ctx->dialogs = own_;
    ListsTest::TearDown();
  }
  ControlRecord& Preset(uint16_t id) {
    for (ControlRecord& c : preset_)
      if (c.controlId == id) return c;
    throw std::logic_error("no such control");
  }

  std::vector<ControlRecord> preset_, basic_;
  std::vector<DialogRecord> rows_;
  TableHeader<DialogRecord> own_{};
};

TEST_F(EngineTest, BindsSettingsNodesAndFirstIdentifiers) {
  ASSERT_NE(ctx->model, nullptr);
  EXPECT_EQ(DlgBindAll(ctx, nullptr), 1);  // the snapshot was pushed
  EXPECT_EQ(Preset(2001).item, ItemFindById(ctx, kItemQdmPresetNo));
  EXPECT_EQ(Preset(2006).item, nullptr);
  EXPECT_EQ(basic_[0].item, ItemFindById(ctx, kItemDmPaperSize));
  EXPECT_EQ(basic_[0].firstId, 2100);  // kept
  EXPECT_EQ(basic_[1].firstId, 2026);  // filled

  // A spin takes the node of the control it is linked to; without its partner,
  // the node of its own symbol.
  const ModelNode* copies = ModelGetSymbolNode(ctx, kSymbolEditCopies);
  ASSERT_NE(copies, nullptr);
  EXPECT_EQ(Preset(2029).node, copies);
  EXPECT_EQ(Preset(2030).node, copies);
  EXPECT_EQ(Preset(2031).node, ModelGetSymbolNode(ctx, kSymbolSpinCopies));

  // A second binding binds nothing and answers the checked dialog's count.
  Preset(2001).item = nullptr;
  EXPECT_EQ(DlgBindAll(ctx, nullptr), 6);
  EXPECT_EQ(DlgBindAll(ctx, &rows_[1]), 2);
  EXPECT_EQ(Preset(2001).item, nullptr);
}

TEST_F(EngineTest, WithoutAModelNoNodeIsBoundAndBindingRepeats) {
  CompiledModel* model = ctx->model;
  ctx->model = nullptr;
  const int first = DlgBindAll(ctx, nullptr);
  Preset(2001).item = nullptr;
  const int second = DlgBindAll(ctx, nullptr);
  ctx->model = model;
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);  // bound again: nothing marked the rows as bound
  EXPECT_EQ(Preset(2001).item, ItemFindById(ctx, kItemQdmPresetNo));
  for (const ControlRecord& c : preset_) EXPECT_EQ(c.node, nullptr) << c.controlId;
}

TEST_F(EngineTest, ContextsSharingTheStaticRowsAreNotBound) {
  ctx->dialogs = kDialogTable;
  EXPECT_EQ(DlgBindAll(ctx, nullptr), 0);
  EXPECT_EQ(kDialogTable.rows[0].controls[0].item, nullptr);
}

TEST_F(EngineTest, LeavesTheSessionUnchangedAndSnapshotted) {
  Put(kItemWdmUIStart, 0);
  Put(kItemDmCopies, 7);
  const uint32_t depth = ctx->work->undoDepth;
  DlgBindAll(ctx, nullptr);
  ItemRecord* start = nullptr;
  EXPECT_EQ(ItemGetValue(ctx, kItemWdmUIStart, &start), 1u);
  for (uint32_t item : {kItemWdmUIStart, kItemDmCopies}) EXPECT_EQ(ItemFindById(ctx, item)->flags & kItemChangeMask, 0u);
  EXPECT_EQ(ctx->work->dirty, 0u);
  EXPECT_EQ(ctx->work->changeFlags & ~kChangeFreeSizesCached, 0u);  // the free sizes were read again
  EXPECT_GT(ctx->work->undoDepth, depth);
  SheetState* sheet = UiGetSheetState(ctx);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->tooltipIndex, -1);
  EXPECT_EQ(sheet->savedCursor, nullptr);
}

// The chapter buffer holds one entry past the chapter maximum, bounded as the
// chapter functions bound it, and is made only once.
// The hand and grab cursors are the language library's own.
TEST_F(EngineTest, HandAndGrabCursorsComeFromTheLanguageLibrary) {
  const std::filesystem::path bundle = Host(VxPrinterDriverFilesDirectory(nullptr) + u"\\QD41E1US.so");
  std::filesystem::create_directories(bundle.parent_path());
  WriteAll(bundle.string(), ReadAll(std::string(VOXT_OUT_DIR) + "/QD41E1US.so"));
  ItemSetValue(ctx, kItemQdmLanguageID, 1);
  ASSERT_NE(ResLoadLanguageDll(ctx), nullptr);
  DlgBindAll(ctx, nullptr);
  SheetState* sheet = UiGetSheetState(ctx);
  ASSERT_NE(sheet, nullptr);
  EXPECT_NE(sheet->handCursor, nullptr);
  EXPECT_NE(sheet->grabCursor, nullptr);
  EXPECT_NE(sheet->handCursor, sheet->grabCursor);
  EXPECT_NE(sheet->handCursor, LoadCursorW(nullptr, IDC_HAND));
}

TEST_F(EngineTest, ChapterBufferIsSizedFromTheBoundedMaximum) {
  for (uint64_t max : {5u, 0u, 0xFFFFu, 0xFFFFFFFFu}) {
    SysFree(ctx->work->chapterTable);
    ctx->work->chapterTable = nullptr;
    ctx->work->chapterEntries = 0;
    ItemWriteValue(ctx, ItemFindById(ctx, kItemWdmChapterMax), max);
    const auto stored = static_cast<int32_t>(ItemGetValue(ctx, kItemWdmChapterMax));
    DlgBindAll(ctx, nullptr);
    ASSERT_NE(ctx->work->chapterTable, nullptr) << max;
    const int64_t bounded = std::clamp<int64_t>(stored, 0, kChapterMaxLimit);
    EXPECT_EQ(ctx->work->chapterEntries, bounded + 1) << max;
  }
  void* table = ctx->work->chapterTable;
  DlgBindAll(ctx, nullptr);
  EXPECT_EQ(ctx->work->chapterTable, table);
}

// The work items are loaded at binding also when the chapter buffer cannot
// be had there; the chapters module then makes its table itself.
TEST_F(EngineTest, WorkItemsAreLoadedAlsoWhenTheChapterBufferCannotBeHad) {
  SetIni(section, u"ChapterMax", u"7");
  ASSERT_NE(UiGetSheetState(ctx), nullptr);
  SysFree(ctx->work->chapterTable);
  ctx->work->chapterTable = nullptr;
  ctx->work->chapterEntries = 0;
  ctx->work->chapterLoaded = 0;
  VxHeapFailAfter(0);  // the buffer's allocation
  DlgBindAll(ctx, nullptr);
  VxHeapFailAfter(-1);
  EXPECT_EQ(ctx->work->chapterLoaded, 1u);
  EXPECT_EQ(ItemGetValue(ctx, kItemWdmChapterMax), 7u);
}

TEST_F(EngineTest, PresetNameAndCommentOfTheChosenSlot) {
  SetIni(section, u"PresetList2Name", u"A preset name longer than the thirty-six bytes it may fill");
  SetIni(section, u"PresetList2Comment", u"Its comment");
  const auto Text = [&](uint32_t item) {
    WCHAR out[600] = {};
    ItemReadText(ctx, ItemFindById(ctx, item), out, std::size(out));
    return std::u16string(out);
  };
  // Outside the sixteen slots nothing is read.
  for (uint32_t option : {118u, 135u}) {
    ItemWriteText(ctx, ItemFindById(ctx, kItemWdmPresetName), u"kept");
    ItemSetOptionId(ctx, kItemQdmPresetNo, option);
    if (ItemGetOptionId(ctx, kItemQdmPresetNo) != option) continue;  // not an option of the model
    for (ControlRecord& c : preset_) c.node = nullptr;
    DlgBindAll(ctx, nullptr);
    EXPECT_EQ(Text(kItemWdmPresetName), u"kept") << option;
  }
  ItemSetOptionId(ctx, kItemQdmPresetNo, 121);
  ASSERT_EQ(ItemGetOptionId(ctx, kItemQdmPresetNo), 121u);
  for (ControlRecord& c : preset_) c.node = nullptr;
  DlgBindAll(ctx, nullptr);
  EXPECT_EQ(Text(kItemWdmPresetName), u"A preset name longer than the thirty");  // 36 bytes
  EXPECT_EQ(Text(kItemWdmPresetComment), u"Its comment");
}

TEST_F(EngineTest, StampChoiceIsCheckedAgainstTheStoredStamps) {
  StampWriteCount(ctx, 3);
  struct {
    uint64_t on, id, kind;
    uint64_t wantOn, wantId;
  } const cases[] = {
      {1, 5, 1, 0, 0},  // past the stored stamps: cleared
      {0, 1, 1, 0, 0},  // function off: cleared
      {1, 1, 0, 1, 1},  // kind 0 and 4 are left as stored
      {1, 2, 4, 1, 2},
      {1, 2, 2, 1, 2},  // reloaded, the choice kept
  };
  for (const auto& c : cases) {
    Put(kItemQdmFuncSelectWaterMark, c.on);
    Put(kItemQdmWmID, c.id);
    Put(kItemQdmWmKind, c.kind);
    for (ControlRecord& r : preset_) r.node = nullptr;
    DlgBindAll(ctx, nullptr);
    EXPECT_EQ(Get(kItemQdmFuncSelectWaterMark), c.wantOn) << c.on << "/" << c.id << "/" << c.kind;
    EXPECT_EQ(Get(kItemQdmWmID), c.wantId) << c.on << "/" << c.id << "/" << c.kind;
  }
}

// ---- dispatch on windows

// A module hook that answers `answer` for one message and records what it saw.
struct HookLog {
  UINT message = 0;
  LRESULT answer = 0;
  std::vector<UINT> seen;
};
HookLog g_hook;
LRESULT TestHook(DriverContext*, DialogRecord*, ControlRecord*, UINT message, WPARAM, LPARAM, void*) {
  g_hook.seen.push_back(message);
  return message == g_hook.message ? g_hook.answer : 0;
}

class DispatchTest : public EngineTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(EngineTest::SetUp());
    VxWinReset();
    g_hook = {};
    dialog_ = CreateWindowExW(0, u"#32770", u"page", WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(dialog_, nullptr);
    rows_[0].window = dialog_;
    FeatureModuleTable* modules = ctx->work->modules;
    ASSERT_NE(modules, nullptr);
    ASSERT_GT(modules->count, 0);
    hooked_ = &modules->rows[modules->count - 1];
    hooked_->messageHook = reinterpret_cast<void*>(&TestHook);
  }
  void TearDown() override {
    if (hooked_) hooked_->messageHook = nullptr;
    VxWinReset();
    EngineTest::TearDown();
  }
  HWND Child(const char16_t* cls, DWORD style, int id, int x = 0, int y = 0, int w = 50, int h = 20) {
    return CreateWindowExW(0, cls, u"", WS_CHILD | WS_VISIBLE | style, x, y, w, h, dialog_,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
  }
  // Whether a WM_PAINT was posted to the dialog (the dialog's own update
  // region, which the model reports as WM_PAINT too, is validated first).
  bool PaintPosted() {
    ValidateRect(dialog_, nullptr);
    MSG msg{};
    bool found = false;
    for (int i = 0; i < 100 && PeekMessageW(&msg, dialog_, 0, 0, PM_REMOVE); ++i) {
      found = found || msg.message == WM_PAINT;
      ValidateRect(dialog_, nullptr);
    }
    return found;
  }

  HWND dialog_ = nullptr;
  FeatureModule* hooked_ = nullptr;
  // Rows of subclassed windows outlive the windows (which go at TearDown).
  ControlRecord controls_[4] = {{0, 3001, 22}, {0, 3002, kCtlTypePushButton}, {0, 3003, 7}, {0, 3004, 22}};
};

TEST_F(DispatchTest, InitSubclassesOnceAndKeepsTheControlWorking) {
  ControlRecord& check = controls_[0];
  check.window = Child(u"BUTTON", BS_AUTOCHECKBOX, 3001);
  ASSERT_NE(check.window, nullptr);
  const LONG_PTR own = GetWindowLongPtrW(check.window, GWLP_WNDPROC);
  CtlInitControl(ctx, &rows_[0], &check);
  EXPECT_EQ(check.oldWindowProc, own);
  EXPECT_EQ(GetWindowLongPtrW(check.window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&CtlSubclassProc));
  EXPECT_EQ(GetWindowLongPtrW(check.window, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&check));
  CtlInitControl(ctx, &rows_[0], &check);  // already subclassed: the first procedure stays kept
  EXPECT_EQ(check.oldWindowProc, own);
  ASSERT_TRUE(VxWinClick(dialog_, 3001));  // messages still reach the button's own procedure
  EXPECT_EQ(VxWinChecked(dialog_, 3001), BST_CHECKED);

  ControlRecord& button = controls_[1];
  button.window = Child(u"BUTTON", 0, 3002);
  CtlInitControl(ctx, &rows_[0], &button);
  EXPECT_EQ(GetWindowLongPtrW(button.window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&CtlButtonProc));

  // A type without a row, and a control the module hook takes, stay as they are.
  ControlRecord &unknown = controls_[2], &taken = controls_[3];
  unknown.window = Child(u"BUTTON", 0, 3003);
  taken.window = Child(u"BUTTON", 0, 3004);
  g_hook.message = WM_INITDIALOG;
  g_hook.answer = 1;
  for (ControlRecord* c : {&unknown, &taken}) {
    const LONG_PTR before = GetWindowLongPtrW(c->window, GWLP_WNDPROC);
    CtlInitControl(ctx, &rows_[0], c);
    EXPECT_EQ(c->oldWindowProc, 0) << c->controlId;
    EXPECT_EQ(GetWindowLongPtrW(c->window, GWLP_WNDPROC), before) << c->controlId;
  }
}

TEST_F(DispatchTest, RoutingAsksTheModulesAndRepaintsTheDialog) {
  ControlRecord& list = Preset(2001);
  // A command another control's identifier carries reaches no type handler; a
  // module's answer repaints the dialog.
  g_hook.message = WM_COMMAND;
  g_hook.answer = 5;
  EXPECT_EQ(CtlRouteCommand(ctx, &rows_[0], &list, 2001, 0), 5);
  EXPECT_TRUE(PaintPosted());
  g_hook.answer = 0;
  EXPECT_EQ(CtlRouteCommand(ctx, &rows_[0], &list, 2002, 0), 0);
  EXPECT_FALSE(PaintPosted());

  // Owner drawing and colour messages answer without a repaint.
  for (UINT message : {UINT(WM_DRAWITEM), UINT(WM_CTLCOLORLISTBOX), UINT(WM_CTLCOLORSCROLLBAR), UINT(WM_HSCROLL)}) {
    g_hook.message = message;
    g_hook.answer = 1;
    EXPECT_EQ(CtlRouteNotify(ctx, &rows_[0], &Preset(2029), message, 0, 0), 1) << message;
    EXPECT_EQ(PaintPosted(), message == WM_HSCROLL) << message;
  }

  // Nothing is asked for a hidden control or a right click on the icon list.
  g_hook.seen.clear();
  g_hook.message = WM_RBUTTONDOWN;
  EXPECT_EQ(CtlRouteNotify(ctx, &rows_[0], &list, WM_RBUTTONDOWN, 0, 0), 0);
  Preset(2029).state = 1;
  EXPECT_EQ(CtlRouteNotify(ctx, &rows_[0], &Preset(2029), WM_RBUTTONDOWN, 0, 0), 0);
  EXPECT_TRUE(g_hook.seen.empty());
  Preset(2029).state = 2;  // a hide state other than 1 is shown
  EXPECT_EQ(CtlRouteNotify(ctx, &rows_[0], &Preset(2029), WM_RBUTTONDOWN, 0, 0), 1);
}

TEST_F(DispatchTest, RefreshFindsTheWindowAndAsksTheModulesFirst) {
  ControlRecord& edit = Preset(2029);
  HWND window = Child(u"EDIT", 0, 2029);
  g_hook.message = WM_PAINT;
  g_hook.answer = 1;
  CtlRefreshControl(ctx, &rows_[0], &edit);
  EXPECT_EQ(edit.window, window);
  EXPECT_EQ(g_hook.seen, std::vector<UINT>{WM_PAINT});
}

TEST_F(DispatchTest, ComboIsSelectedByItemData) {
  ControlRecord& combo = Preset(2029);  // any control of the dialog, given a combo window
  combo.window = Child(u"COMBOBOX", CBS_DROPDOWNLIST, 2029);
  for (LPARAM data : {10, 20, 30}) {
    const LRESULT i = SendMessageW(combo.window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"x"));
    SendMessageW(combo.window, CB_SETITEMDATA, static_cast<WPARAM>(i), data);
  }
  EXPECT_EQ(CtlSelectComboByValue(ctx, &rows_[0], 2029, 20), 1);
  EXPECT_EQ(SendMessageW(combo.window, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(CtlSelectComboByValue(ctx, &rows_[0], 2029, 99), 3);  // the count, nothing changed
  EXPECT_EQ(SendMessageW(combo.window, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(CtlSelectComboByValue(ctx, &rows_[0], 9999, 20), -1);
}

TEST_F(DispatchTest, HitTestTakesTheLastShownControlAtThePoint) {
  Preset(2001).window = Child(u"STATIC", 0, 2001, 10, 10, 100, 100);
  Preset(2029).window = Child(u"STATIC", 0, 2029, 50, 50, 100, 100);
  EXPECT_EQ(CtlHitTest(&rows_[0], 60, 60), &Preset(2029));
  EXPECT_EQ(CtlHitTest(&rows_[0], 20, 20), &Preset(2001));
  Preset(2029).state = 1;
  EXPECT_EQ(CtlHitTest(&rows_[0], 60, 60), &Preset(2001));
  EXPECT_EQ(CtlHitTest(&rows_[0], 300, 5), nullptr);
  EXPECT_EQ(CtlDispatchNotify(ctx, &rows_[0], &Preset(2029), WM_LBUTTONDOWN, 0, 0), 0);
}

}  // namespace
}  // namespace voxt::test
