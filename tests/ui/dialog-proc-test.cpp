// The page and dialog procedures on the window model: initialisation order,
// relayout, routing of commands, the sheet's notifications, closing modal
// dialogs, the OK button of the preset save modes and messages that must be
// ignored. A small dialog table of the test's own stands in for the full rows.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "language-bundle.h"
#include "../core/lists/lists-fixture.h"
#include "core/model/context-modules.h"
#include "core/model/item-find.h"
#include "core/model/item-text.h"
#include "core/settings/helpers.h"
#include "platform/sheet-test.h"
#include "platform/window-test.h"
#include "ui/host/binding.h"
#include "ui/host/dialog-proc.h"
#include "ui/host/page-template.h"
#include "ui/host/sheet-state.h"
#include "ui/host/sub-dialog.h"
#include "ui/pages/colour-profiles.h"

namespace voxt::test {
namespace {

constexpr uint16_t kSymbolText = 71;         // a static text without a setting
constexpr uint16_t kSymbolPaperSize = 577;   // the paper-size combo
constexpr uint16_t kLabelId = 9000;          // a template label without a control row
constexpr uint16_t kModal = 1050;            // a modal dialog with no closing steps of its own
constexpr uint16_t kOptions = 1011;          // the option dialog
constexpr uint16_t kSavePreset = 1032;       // the save-preset dialog

// What the feature modules saw: window messages (with the control's
// identifier, 0 for the dialog itself), events and commands. The hook answers
// `answer` for `message`.
struct ModuleLog {
  std::vector<std::pair<UINT, int>> messages;
  std::vector<uint32_t> events;
  std::vector<int16_t> commands;
  UINT message = 0;
  LRESULT answer = 0;
  LONG_PTR result = 0;  // DWLP_MSGRESULT the hook leaves when it answers
};
ModuleLog g_log;
uint32_t (*g_event)(DriverContext*, uint32_t, void*, void*) = nullptr;
uint32_t (*g_command)(DriverContext*, int16_t, void*, uint64_t) = nullptr;

LRESULT Hook(DriverContext*, DialogRecord* dialog, ControlRecord* control, UINT message, WPARAM, LPARAM, void*) {
  g_log.messages.push_back({message, control ? control->controlId : 0});
  if (message != g_log.message || !g_log.answer) return 0;
  if (dialog && dialog->window) SetWindowLongPtrW(dialog->window, DWLP_MSGRESULT, g_log.result);
  return g_log.answer;
}
uint32_t Event(DriverContext* ctx, uint32_t event, void* parameter, void* state) {
  g_log.events.push_back(event);
  return g_event ? g_event(ctx, event, parameter, state) : 0;
}
uint32_t Command(DriverContext* ctx, int16_t command, void* state, uint64_t offset) {
  g_log.commands.push_back(command);
  return g_command ? g_command(ctx, command, state, offset) : 0;
}
int Count(const std::vector<uint32_t>& v, uint32_t x) { return static_cast<int>(std::count(v.begin(), v.end(), x)); }

// The sheet frame: OK and Cancel, and the messages the pages sent it.
std::vector<UINT> g_frame;
INT_PTR CALLBACK FrameProc(HWND, UINT message, WPARAM, LPARAM) {
  if (message >= WM_USER && message < WM_APP) g_frame.push_back(message);
  return FALSE;
}

class PageProcTest : public ListsTest {
 protected:
  // The save-preset dialog's template (OK and Cancel), for the preset saves.
  void BeforeContext() override {
    ListsTest::BeforeContext();
    std::vector<ControlRecord> buttons = {{kSymbolText, IDOK, 21}, {kSymbolText, IDCANCEL, 21}};
    DialogRecord d{kSavePreset, 0, kDlgKindModal, "QPD_IDD_DIALOG_SAVE_PRESET", 0, buttons.data(), 2};
    VxDialogTemplate t;
    std::vector<BYTE> bytes;
    ASSERT_TRUE(DlgMakeGridTemplate(&d, WS_POPUP | WS_VISIBLE, &t) && VxDialogTemplateEncode(t, &bytes));
    ASSERT_TRUE(WriteBundle(Host(VxPrinterDriverFilesDirectory(nullptr) + u"\\QD41E1US.so"), {{kResDialog, kSavePreset, bytes}}));
  }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ListsTest::SetUp());
    VxWinReset();
    g_log = {};
    g_frame.clear();
    first_ = {{kSymbolPaperSize, 2017, 43}, {kSymbolText, 2006, 1}};
    first_[1].flags = kCtlFlagHiddenGesture;
    second_ = {{kSymbolText, 2026, 1}};
    buttons_ = {{kSymbolText, IDOK, 21}, {kSymbolText, IDCANCEL, 21}};
    options_ = buttons_;
    rows_ = {{1001, 484, kDlgKindDocumentPage, "QPD_IDD_PRESET", 0, first_.data(), int16_t(first_.size())},
             {1002, 485, kDlgKindDocumentPage, "QPD_IDD_BASIC", 0, second_.data(), int16_t(second_.size())},
             {kModal, 0, kDlgKindModal, "QPD_IDD_MODAL", 0, buttons_.data(), int16_t(buttons_.size())},
             {kOptions, 0, kDlgKindModal, "QPD_IDD_OPTION", 0, options_.data(), int16_t(options_.size())},
             {kSavePreset, 0, kDlgKindModal, "QPD_IDD_DIALOG_SAVE_PRESET", 0, buttons_.data(), int16_t(buttons_.size())}};
    own_ = ctx->dialogs;
    ctx->dialogs = TableHeader<DialogRecord>{int16_t(rows_.size()), rows_.data()};
    FeatureModuleTable* modules = ctx->work->modules;
    ASSERT_TRUE(modules && modules->count > 0);
    row_ = &modules->rows[0];
    g_event = row_->event;
    g_command = row_->command;
    row_->messageHook = reinterpret_cast<void*>(&Hook);
    row_->event = Event;
    row_->command = Command;
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
  }
  void MakeFrame() {
    VxDialogTemplate frame;
    frame.style = WS_POPUP | WS_VISIBLE;
    frame.cx = 420;
    frame.cy = 340;
    frame.controls = {{u"BUTTON", u"OK", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 0, 200, 300, 90, 24, IDOK},
                      {u"BUTTON", u"Cancel", WS_CHILD | WS_VISIBLE, 0, 310, 300, 90, 24, IDCANCEL}};
    frame_ = VxCreateDialogFromTemplate(frame, 9999, nullptr, FrameProc, 0);
    ASSERT_NE(frame_, nullptr);
  }
  void TearDown() override {
    VxWinReset();
    row_->messageHook = nullptr;
    row_->event = g_event;
    row_->command = g_command;
    ctx->dialogs = own_;
    ListsTest::TearDown();
  }

  // Creates page `row` in the frame as the sheet would, without pumping.
  HWND Page(int row) {
    VxDialogTemplate t;
    if (!DlgMakeGridTemplate(&rows_[row], WS_CHILD | WS_VISIBLE, &t)) return nullptr;
    t.controls.push_back({u"STATIC", u"label", WS_CHILD | WS_VISIBLE, 0, 300, 8, 60, 16, kLabelId});
    t.controls.insert(t.controls.end(), extra_.begin(), extra_.end());
    psp_ = PROPSHEETPAGEW{};
    psp_.dwSize = sizeof psp_;
    psp_.pszTemplate = MAKEINTRESOURCEW(rows_[row].dialogId);
    psp_.pfnDlgProc = PageDlgProc;
    psp_.lParam = reinterpret_cast<LPARAM>(ctx);
    return VxCreateDialogFromTemplate(t, rows_[row].dialogId, frame_, PageDlgProc, reinterpret_cast<LPARAM>(&psp_));
  }
  LONG_PTR Notify(HWND page, UINT code) {
    PSHNOTIFY n{};
    n.hdr.hwndFrom = frame_;
    n.hdr.code = code;
    SetWindowLongPtrW(page, DWLP_MSGRESULT, -1);
    SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
    return GetWindowLongPtrW(page, DWLP_MSGRESULT);
  }
  SheetState* Sheet() { return UiGetSheetState(ctx); }

  std::vector<VxControlTemplate> extra_;  // more children of the pages
  std::vector<ControlRecord> first_, second_, buttons_, options_;
  std::vector<DialogRecord> rows_;
  TableHeader<DialogRecord> own_{};
  FeatureModule* row_ = nullptr;
  HWND frame_ = nullptr;
  PROPSHEETPAGEW psp_{};
};

// WM_INITDIALOG binds and initialises the controls with the page disabled and
// the refresh held off; the posted relayout then shows the labels, enables the
// page and lets the refresh run.
TEST_F(PageProcTest, InitialisationBindsThenRelayoutEnables) {
  HWND page = Page(0);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(ctx->dialogId, 1001);
  EXPECT_EQ(rows_[0].window, page);
  EXPECT_EQ(first_[0].item, ItemFindById(ctx, kItemDmPaperSize));  // bound
  EXPECT_EQ(first_[0].window, GetDlgItem(page, 2017));
  EXPECT_FALSE(IsWindowEnabled(page));
  EXPECT_EQ(Sheet()->refreshOff, 1);
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, kLabelId)));  // children hidden until the relayout
  MSG queued{};
  EXPECT_TRUE(PeekMessageW(&queued, page, kDlgMsgRelayout, kDlgMsgRelayout, PM_NOREMOVE));
  // The page's own message first, then each control's initialisation in table order.
  const std::vector<std::pair<UINT, int>> init = {{WM_INITDIALOG, 0}, {WM_INITDIALOG, 2017}, {WM_INITDIALOG, 2006}};
  std::vector<std::pair<UINT, int>> seen;
  for (const auto& m : g_log.messages)
    if (m.first == WM_INITDIALOG) seen.push_back(m);
  EXPECT_EQ(seen, init);

  VxWinPump();
  EXPECT_TRUE(IsWindowEnabled(page));
  EXPECT_EQ(Sheet()->refreshOff, 0);
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(page, kLabelId)));
  const std::pair<UINT, int> relayout{kDlgMsgRelayout, 0};
  EXPECT_NE(std::find(g_log.messages.begin(), g_log.messages.end(), relayout), g_log.messages.end());
  // The first page initialised is the root; a later one does not take it.
  ASSERT_NE(Page(1), nullptr);
  EXPECT_EQ(Sheet()->rootDialogId, 1001);
  EXPECT_EQ(ctx->dialogId, 1002);
}

// A window class that a host subclasses as each of its windows is made.
LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}
LRESULT CALLBACK HostedClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HostProc));
  return DefWindowProcW(window, message, wParam, lParam);
}

// While a drawing host that subclasses controls runs (either of its two
// frame classes), a page and both file-dialog hooks give their children the
// class procedure back at WM_INITDIALOG; without it they leave them alone.
TEST_F(PageProcTest, HostSubclassingIsUndoneWhileTheHostRuns) {
  constexpr int kHosted = 9001;
  const auto proc = [](HWND w) { return GetWindowLongPtrW(w, GWLP_WNDPROC); };
  const auto hostProc = reinterpret_cast<LONG_PTR>(&HostProc), classProc = reinterpret_cast<LONG_PTR>(&HostedClassProc);
  extra_ = {{u"HostedControl", u"", WS_CHILD | WS_VISIBLE, 0, 300, 40, 60, 16, kHosted}};
  for (const char16_t* host : {static_cast<const char16_t*>(nullptr), u"DrawHostFrame 8.0", u"DrawHostFrame 9.0",
                               u"OtherFrame"}) {
    SCOPED_TRACE(host ? VxWideToUtf8(host) : "no host");
    VxWinReset();
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    WNDCLASSW hosted{};
    hosted.lpfnWndProc = HostedClassProc;
    hosted.lpszClassName = u"HostedControl";
    ASSERT_NE(RegisterClassW(&hosted), 0);
    if (host) {
      WNDCLASSW frame{};
      frame.lpfnWndProc = DefWindowProcW;
      frame.lpszClassName = host;
      ASSERT_NE(RegisterClassW(&frame), 0);
      ASSERT_NE(CreateWindowExW(0, host, u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
    }
    const bool undone = host && std::u16string_view(host) != u"OtherFrame";
    HWND page = Page(0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(proc(GetDlgItem(page, kHosted)), undone ? classProc : hostProc);
    for (auto hook : {&DlgFileHook, &CmmProfileOpenHookProc}) {
      HWND dialog = CreateWindowExW(0, u"#32770", u"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
      HWND child = CreateWindowExW(0, u"HostedControl", u"", WS_CHILD, 0, 0, 10, 10, dialog,
                                   reinterpret_cast<HMENU>(kHosted), nullptr, nullptr);
      ASSERT_EQ(proc(child), hostProc);
      OPENFILENAMEW ofn{};
      ofn.lStructSize = sizeof ofn;
      ofn.lCustData = reinterpret_cast<LPARAM>(ctx);
      hook(dialog, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&ofn));
      EXPECT_EQ(proc(child), undone ? classProc : hostProc);
      DestroyWindow(dialog);
    }
  }
}

TEST_F(PageProcTest, RelayoutShrinksToTheClientAndNeverGrows) {
  struct {
    RECT child, want;
  } const cases[] = {
      {{10, 10, 100, 50}, {10, 10, 100, 50}},     // inside the client: not moved
      {{0, 0, 394, 97}, {0, 0, 394, 97}},         // up to the client less 3: not moved
      {{0, 0, 794, 50}, {0, 0, 394, 50}},         // wider: narrowed to the client less 3 only
      {{100, 97, 794, 194}, {50, 49, 394, 97}},   // wider and higher, each edge rounded
  };
  for (const auto& c : cases) {
    HWND w =
        CreateWindowExW(0, u"#32770", u"", WS_POPUP | WS_VISIBLE, 0, 0, 397, 100, nullptr, nullptr, nullptr, nullptr);
    RECT client{};
    GetClientRect(w, &client);
    ASSERT_EQ(client.right, 397);
    const RECT& r = c.child;
    HWND child = CreateWindowExW(0, u"STATIC", u"", WS_CHILD, r.left, r.top, r.right - r.left, r.bottom - r.top, w,
                                 reinterpret_cast<HMENU>(intptr_t{5}), nullptr, nullptr);
    DlgRelayout(ctx, w);
    const RECT got = VxWinRect(child);
    EXPECT_TRUE(EqualRect(&got, &c.want))
        << r.right << "x" << r.bottom << " -> " << got.left << "," << got.top << "," << got.right << "," << got.bottom;
    EXPECT_TRUE(IsWindowVisible(child));  // not a control: shown by the relayout
    EXPECT_TRUE(IsWindowEnabled(w));
    DestroyWindow(w);
  }
}

// A command goes to the modules first, then to the control of its identifier,
// whose type stores the choice; a module that takes the command stops it.
TEST_F(PageProcTest, CommandsRouteToTheModulesAndTheControlType) {
  HWND page = Page(0);
  VxWinPump();
  const std::vector<std::u16string> rows = VxWinRows(page, 2017);
  ASSERT_GE(rows.size(), 2u) << "the combo type filled no rows";
  const int pick = VxWinSelection(page, 2017) == 0 ? 1 : 0;
  const auto option = static_cast<uint64_t>(VxWinItemData(page, 2017, pick));
  // The controls are shown by the page refresh; the choice is sent as the
  // combo would send it.
  HWND combo = GetDlgItem(page, 2017);
  const auto Choose = [&](int row) {
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
    g_log.messages.clear();  // the combo's own message reached the modules through its subclass
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(2017, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
  };
  g_log.messages.clear();
  Choose(pick);
  EXPECT_EQ(ItemGetOptionId(ctx, kItemDmPaperSize), option);
  const std::vector<std::pair<UINT, int>> want = {{WM_COMMAND, 0}, {WM_COMMAND, 2017}};
  ASSERT_GE(g_log.messages.size(), 2u);
  EXPECT_EQ(std::vector(g_log.messages.begin(), g_log.messages.begin() + 2), want);
  EXPECT_EQ(Sheet()->lastCommandId, 2017);

  // Taken by a module at the page's level: no control sees it.
  const int other = pick == 0 ? 1 : 0;
  g_log = {};
  g_log.message = WM_COMMAND;
  g_log.answer = 1;
  Choose(other);
  EXPECT_EQ(ItemGetOptionId(ctx, kItemDmPaperSize), option);
  EXPECT_EQ(g_log.messages.front(), (std::pair<UINT, int>{WM_COMMAND, 0}));
  EXPECT_EQ(std::count(g_log.messages.begin(), g_log.messages.end(), std::pair<UINT, int>{WM_COMMAND, 2017}), 0);

  // A command no control of the page carries is not handled.
  g_log.answer = 0;
  EXPECT_EQ(SendMessageW(page, WM_COMMAND, 4321, 0), FALSE);
}

// On the preset page with a preset chosen, every command applies the preset
// again, the page's own choices kept: typing a name into the page's name edit
// keeps every character, and putting the kept source tray back is no change of
// the user's that would turn the preset into custom settings.
TEST_F(PageProcTest, TypingTheNameOnThePresetPageKeepsThePreset) {
  constexpr uint16_t kIconList = 2001, kNameEdit = 2408;
  const ItemRecord* name = ItemFindById(ctx, kItemWdmPresetName);
  ASSERT_NE(name, nullptr);
  first_.push_back({kSymbolText, kIconList, 1});
  first_.push_back({static_cast<uint16_t>(name->symbol), kNameEdit, 61});
  rows_[0].controls = first_.data();
  rows_[0].controlCount = static_cast<int16_t>(first_.size());
  // Preset 0 takes tray 2 (option 3); the settings stand on tray 1 (option 2).
  ItemSetOptionId(ctx, kItemDmDefaultSource, 3);
  ASSERT_NO_FATAL_FAILURE(WriteFile(u"C:\\_voxt\\p0.qst", kSetFilePreset));
  ASSERT_EQ(PresetAppendEntry(ctx, u"C:\\_voxt\\p0.qst", u"Office", u""), 1);
  ItemSetOptionId(ctx, kItemDmDefaultSource, 2);
  ItemSetOptionId(ctx, kItemQdmPresetNo, 119);
  HWND page = Page(0);
  VxWinPump();
  const std::u16string typed = u"abc";
  for (size_t i = 0; i < typed.size(); ++i) ASSERT_TRUE(VxWinType(page, kNameEdit, typed.substr(i, 1), i == 0));
  EXPECT_EQ(VxWinText(GetDlgItem(page, kNameEdit)), typed);
  WCHAR stored[64] = {};
  ItemReadText(ctx, name, stored, std::size(stored));
  EXPECT_EQ(std::u16string(stored), typed);
  EXPECT_EQ(ItemGetOptionId(ctx, kItemQdmPresetNo), 119u);  // still preset 0
  EXPECT_EQ(ItemGetOptionId(ctx, kItemDmDefaultSource), 2u);
}

TEST_F(PageProcTest, ApplyCommitsOnlyOnTheRootPage) {
  HWND root = Page(0);
  HWND other = Page(1);
  VxWinPump();
  EXPECT_EQ(Notify(other, PSN_APPLY), PSNRET_NOERROR);
  EXPECT_EQ(Sheet()->okFlag, 1);
  EXPECT_EQ(Count(g_log.events, 28), 0);
  EXPECT_TRUE(g_log.commands.empty());
  EXPECT_EQ(Sheet()->applying, 0);

  EXPECT_EQ(Notify(root, PSN_APPLY), PSNRET_NOERROR);
  EXPECT_EQ(Count(g_log.events, 28), 1);
  EXPECT_EQ(std::count(g_log.commands.begin(), g_log.commands.end(), 326), 1);
  EXPECT_EQ(Get(kItemWdmUIStart), 1u);
  EXPECT_EQ(std::count(g_frame.begin(), g_frame.end(), PSM_UNCHANGED), 1);

  // Cancel: the flag the sheet reads at its end says so; nothing is committed.
  g_log.events.clear();
  Notify(root, PSN_RESET);
  EXPECT_EQ(Sheet()->okFlag, 0);
  EXPECT_EQ(Count(g_log.events, 28), 0);
}

// In a preset save mode the apply keeps the sheet on the page and saves the
// preset first; the save then presses OK again.
TEST_F(PageProcTest, ApplyInASaveModeKeepsThePageAndPressesOkAfterTheSave) {
  HWND root = Page(0);
  VxWinPump();
  ctx->work->changeFlags |= 0x800000u;
  g_log.commands.clear();
  EXPECT_EQ(Notify(root, PSN_APPLY), PSNRET_INVALID_NOCHANGEPAGE);
  EXPECT_TRUE(g_log.commands.empty());  // nothing committed
  MSG queued{};
  ASSERT_TRUE(PeekMessageW(&queued, root, WM_COMMAND, WM_COMMAND, PM_NOREMOVE));
  EXPECT_EQ(LOWORD(queued.wParam), kDlgCmdSavePresetNew);
  VxWinOnModal(kSavePreset, {{VxWinStep::kClick, IDOK}});  // the new preset's name is taken as it stands
  VxWinPump();
  EXPECT_EQ(ctx->work->changeFlags & 0x800000u, 0u);
  EXPECT_EQ(std::count(g_frame.begin(), g_frame.end(), PSM_PRESSBUTTON), 1);
}

// A module can keep the sheet on a page: its answer and result stand.
TEST_F(PageProcTest, AModuleCanRefuseToLeaveThePage) {
  HWND page = Page(0);
  VxWinPump();
  g_log.message = WM_NOTIFY;
  g_log.answer = 1;
  g_log.result = TRUE;
  EXPECT_EQ(Notify(page, PSN_KILLACTIVE), TRUE);
  g_log.answer = 0;
  EXPECT_EQ(Notify(page, PSN_KILLACTIVE), FALSE);  // nobody answered: the page may be left
}

TEST_F(PageProcTest, OkButtonOfTheSaveModes) {
  struct {
    uint32_t bits;
    int okId;
    bool extra;
  } const cases[] = {
      {0, IDOK, false},
      {0x80000000u, kDlgCmdSavePresetNew, false},
      {0x40000000u, kDlgCmdSavePresetOver, false},
      {0xC0000000u, kDlgCmdSavePresetOver, true},
  };
  for (const auto& c : cases) {
    VxWinReset();
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    HWND okButton = GetDlgItem(frame_, IDOK);
    const RECT ok = VxWinRect(okButton);
    ctx->work->changeFlags = (ctx->work->changeFlags & ~0xC0800000u) | c.bits;
    ASSERT_NE(Page(0), nullptr);
    EXPECT_EQ(GetDlgCtrlID(okButton), c.okId) << c.bits;
    EXPECT_EQ(ctx->work->changeFlags & 0xC0000000u, 0u) << c.bits;
    EXPECT_EQ((ctx->work->changeFlags & 0x800000u) != 0, c.bits != 0) << c.bits;
    const RECT now = VxWinRect(okButton);
    EXPECT_EQ(now.right, ok.right) << c.bits;
    EXPECT_EQ(now.right - now.left, c.bits ? 120 : 90) << c.bits;  // 4/3 of 90
    HWND extra = GetDlgItem(frame_, kDlgCmdSavePresetNew);
    EXPECT_EQ(extra != nullptr && extra != okButton, c.extra) << c.bits;
    if (c.extra && extra) {
      const RECT r = VxWinRect(extra);  // the mirror of Cancel about the widened OK
      EXPECT_EQ(r.left, 2 * now.left - 310);
      EXPECT_EQ(r.top, 300);
      EXPECT_EQ(r.right - r.left, 120);
      EXPECT_EQ(GetWindowLongPtrW(extra, GWL_STYLE) & BS_DEFPUSHBUTTON, 0);
    }
  }
}

// Closing: OK, Yes and Close set the flag, Cancel and No clear it; the option
// dialog in a bidirectional session counts every one as OK.
TEST_F(PageProcTest, ClosingAModalDialog) {
  struct {
    uint16_t dialog;
    uint64_t biDirect;
    int button;
    int32_t okFlag;
    int closedEvents;
  } const cases[] = {
      {kModal, 0, IDOK, 1, 1},
      {kModal, 0, IDCANCEL, 0, 1},
      {kOptions, 0, IDCANCEL, 0, 0},
      {kOptions, 1, IDCANCEL, 1, 0},
  };
  for (const auto& c : cases) {
    g_log.events.clear();
    Put(kItemQdmBiDirect, c.biDirect);
    ctx->dialogId = c.dialog;
    DialogRecord& d = *std::find_if(rows_.begin(), rows_.end(), [&](auto& r) { return r.dialogId == c.dialog; });
    VxDialogTemplate t;
    ASSERT_TRUE(DlgMakeGridTemplate(&d, WS_POPUP | WS_VISIBLE, &t));
    VxWinOnModal(c.dialog, {{VxWinStep::kClick, c.button}});
    Sheet()->okFlag = 1 - c.okFlag;
    EXPECT_EQ(VxDialogBoxFromTemplate(t, c.dialog, nullptr, DlgProc, reinterpret_cast<LPARAM>(ctx)), c.button)
        << c.dialog << "/" << c.button;
    EXPECT_EQ(Sheet()->okFlag, c.okFlag) << c.dialog << "/" << c.biDirect << "/" << c.button;
    EXPECT_EQ(Count(g_log.events, 25), c.closedEvents) << c.dialog;
    EXPECT_EQ(d.window, nullptr);
    EXPECT_EQ(d.controls[0].window, nullptr);
  }
}

// OK while a numeric edit's alert is queued waits: the alert goes first.
TEST_F(PageProcTest, OkWaitsForAQueuedAlert) {
  ctx->dialogId = kModal;
  VxDialogTemplate t;
  ASSERT_TRUE(DlgMakeGridTemplate(&rows_[2], WS_POPUP | WS_VISIBLE, &t));
  static const AlertEntry alert{};  // no message of its own: no box
  VxWinOnModalCall(kModal, [](HWND dialog) {
    PostMessageW(dialog, kDlgMsgDeferredAlert, IDCANCEL, reinterpret_cast<LPARAM>(&alert));
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  Sheet()->okFlag = 1;
  // Not ended by the OK: the script's end cancels it.
  EXPECT_EQ(VxDialogBoxFromTemplate(t, kModal, nullptr, DlgProc, reinterpret_cast<LPARAM>(ctx)), IDCANCEL);
  EXPECT_EQ(Sheet()->okFlag, 0);
}

TEST_F(PageProcTest, HiddenGestureNeedsCtrlShiftAndTheFlag) {
  HWND page = Page(0);
  VxWinPump();
  struct {
    int id;
    WPARAM keys;
    int events;
  } const cases[] = {
      {2006, MK_CONTROL | MK_SHIFT, 1},
      {2006, MK_CONTROL, 0},
      {2017, MK_CONTROL | MK_SHIFT, 0},  // no flag
  };
  for (const auto& c : cases) {
    g_log.events.clear();
    const RECT r = VxWinRect(GetDlgItem(page, c.id));
    SendMessageW(page, WM_RBUTTONDBLCLK, c.keys, MAKELPARAM(r.left + 2, r.top + 2));
    EXPECT_EQ(Count(g_log.events, 14), c.events) << c.id << "/" << c.keys;
  }
}

TEST_F(PageProcTest, RuleDialogGuardClearsOnClosingMessages) {
  PSHNOTIFY apply{}, active{};
  apply.hdr.code = PSN_APPLY;
  active.hdr.code = PSN_SETACTIVE;
  struct {
    UINT message;
    WPARAM wParam;
    const void* lParam;
    int force;
    bool cleared;
  } const cases[] = {
      {WM_COMMAND, IDNO, nullptr, 0, true},       {WM_COMMAND, IDCLOSE, nullptr, 0, true},
      {WM_COMMAND, IDHELP, nullptr, 0, false},    {WM_NOTIFY, 0, &apply, 0, true},
      {WM_NOTIFY, 0, &active, 0, false},          {WM_NOTIFY, 0, nullptr, 0, false},
      {WM_PAINT, 0, nullptr, 1, true},
  };
  ModelNode* node = ModelGetSymbolNode(ctx, kSymbolPaperSize);
  for (const auto& c : cases) {
    Sheet()->ruleDialogOpen = 1;
    Sheet()->ruleDialogNode = node;
    DlgResetRuleDialogGuard(ctx, c.message, c.wParam, reinterpret_cast<LPARAM>(c.lParam), c.force);
    EXPECT_EQ(Sheet()->ruleDialogOpen == 0, c.cleared) << c.message << "/" << c.wParam;
    EXPECT_EQ(Sheet()->ruleDialogNode == nullptr, c.cleared) << c.message << "/" << c.wParam;
  }
  DlgResetRuleDialogGuard(nullptr, WM_COMMAND, IDOK, 0, 1);  // no context: nothing to clear
}

// Messages without a context, without parameters, or unknown to the engine
// are passed over: nothing handles them and nothing breaks.
TEST_F(PageProcTest, BadAndUnknownMessagesAreIgnored) {
  HWND bare = CreateWindowExW(0, u"#32770", u"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HWND page = Page(0);
  VxWinPump();
  const UINT messages[] = {WM_COMMAND, WM_NOTIFY, WM_HELP, WM_CONTEXTMENU, WM_TIMER, WM_MEASUREITEM, WM_DRAWITEM,
                           WM_RBUTTONDBLCLK, WM_MOUSEMOVE, kDlgMsgDeferredAlert, kDlgMsgRelayout, 0x7FFF, 0xC123};
  for (HWND w : {bare, page})
    for (UINT m : messages)
      EXPECT_EQ(DlgProc(w, m, m == WM_COMMAND ? 4321 : 0, 0), m == WM_CONTEXTMENU || m == WM_HELP) << m;
  EXPECT_EQ(DlgProc(page, kDlgMsgDeferredAlert, 4321, 1), FALSE);  // no such control
  EXPECT_EQ(PageDlgProc(bare, WM_INITDIALOG, 0, 0), TRUE);          // no page record: nothing to start
  EXPECT_EQ(DlgProc(bare, WM_INITDIALOG, 0, 0), TRUE);
  ctx->dialogId = 4444;  // a dialog the table does not have
  EXPECT_EQ(DlgProc(bare, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(ctx)), TRUE);
  EXPECT_TRUE(IsWindow(page));
  EXPECT_TRUE(IsWindowEnabled(page));
  DestroyWindow(bare);
}

// OK of the stamp-bitmap and overlay dialogs closes only on a file of the
// right kind: a bitmap for the stamp, an existing ".qpo" file for the overlay.
TEST_F(PageProcTest, StampBitmapAndOverlayOkCheckTheirFile) {
  constexpr uint16_t kStampBitmap = 1023, kStampFile = 2341;
  constexpr uint16_t kOverlay = 1037, kOverlayFile = 2586;
  const std::string folder = Host(VxPrinterDriverFilesDirectory(nullptr));
  auto write = [&](const std::string& name, std::vector<BYTE> bytes) {
    std::ofstream(folder + "/" + name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return VxPrinterDriverFilesDirectory(nullptr) + u"\\" + std::u16string(name.begin(), name.end());
  };
  std::vector<BYTE> bmp(64, 0);
  bmp[0] = 'B', bmp[1] = 'M', bmp[14] = 40;
  const std::u16string bitmap = write("mark.bmp", bmp);
  std::vector<BYTE> other(64, 0);
  other[14] = 12;  // an older header: not taken
  const std::u16string oldBitmap = write("old.bmp", other);
  const std::u16string overlay = write("form.QPO", {1, 2, 3});
  const std::u16string wrongKind = write("form.txt", {1, 2, 3});
  struct {
    uint16_t dialog, edit;
    std::u16string file;
    int result;
  } const cases[] = {
      {kStampBitmap, kStampFile, bitmap, IDOK},
      {kStampBitmap, kStampFile, oldBitmap, IDCANCEL},
      {kStampBitmap, kStampFile, u"", IDCANCEL},
      {kOverlay, kOverlayFile, overlay, IDOK},
      {kOverlay, kOverlayFile, wrongKind, IDCANCEL},
      {kOverlay, kOverlayFile, overlay + u"x", IDCANCEL},
  };
  for (const auto& c : cases) {
    std::vector<ControlRecord> controls = {{kSymbolText, c.edit, 1}, {kSymbolText, IDOK, 21}, {kSymbolText, IDCANCEL, 21}};
    rows_.push_back({c.dialog, 0, kDlgKindModal, "QPD_IDD_FILE", 0, controls.data(), int16_t(controls.size())});
    ctx->dialogs = TableHeader<DialogRecord>{int16_t(rows_.size()), rows_.data()};
    ctx->dialogId = c.dialog;
    VxDialogTemplate t;
    ASSERT_TRUE(DlgMakeGridTemplate(&rows_.back(), WS_POPUP | WS_VISIBLE, &t));
    static std::u16string file;
    static uint16_t edit;
    file = c.file, edit = c.edit;
    VxWinOnModalCall(c.dialog, [](HWND dialog) {
      SetWindowTextW(GetDlgItem(dialog, edit), file.c_str());
      SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    VxWinClearLog();
    EXPECT_EQ(VxDialogBoxFromTemplate(t, c.dialog, nullptr, DlgProc, reinterpret_cast<LPARAM>(ctx)), c.result)
        << c.dialog << " " << std::string(c.file.begin(), c.file.end());
    bool warned = false;
    for (const std::string& line : VxWinLog()) warned = warned || line.find("message box") != std::string::npos;
    EXPECT_EQ(warned, c.result != IDOK);
    if (c.result != IDOK) {
      EXPECT_EQ(Sheet()->okFlag, 0);
    }
    rows_.pop_back();
    ctx->dialogs = TableHeader<DialogRecord>{int16_t(rows_.size()), rows_.data()};
  }
}

}  // namespace
}  // namespace voxt::test
