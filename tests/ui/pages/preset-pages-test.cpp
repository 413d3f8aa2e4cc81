// The preset pages on the window model: the maintenance dialog's moves,
// deletes and file loads, its buttons' greyed states, the save-preset dialog's
// name checks, Cancel, and the default lists' reconcile and refresh. Dialogs
// are grid templates of their full control rows in a small language bundle.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../language-bundle.h"
#include "../files/files-fixture.h"
#include "pages-fixture.h"
#include "core/model/core-variant.h"
#include "core/model/dialog-find.h"
#include "core/model/item-option.h"
#include "core/model/item-text.h"
#include "core/settings/presets-default.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/sheet-test.h"
#include "platform/spooler.h"
#include "platform/window-test.h"
#include "tables/name-tables.h"
#include "ui/devmode/ui-devmode.h"
#include "ui/host/binding.h"
#include "ui/host/control-state.h"
#include "ui/host/dialog-proc.h"
#include "ui/host/page-template.h"
#include "ui/host/sheet-state.h"
#include "ui/host/sub-dialog.h"
#include "ui/host/ui-resources.h"
#include "ui/host/value-change.h"
#include "ui/pages/preset-list.h"
#include "ui/host/ui-modules.h"
#include "ui/pages/preset-pages.h"
#include "ui/setup/default-lists.h"

namespace voxt::test {
namespace {

constexpr uint16_t kPage = 1001, kMaintenance = 1007, kSaveDialog = 1032, kOptions = 1011, kFileOpen = 4001;
constexpr int kList = 2139, kDelete = 2140, kLoad = 2142, kUp = 2143, kDown = 2144, kStore = 2705;
constexpr int kSaveName = 2452;
constexpr uint16_t kIconList = 2001, kButtonMaintenance = 2002, kButtonChange = 2003;
constexpr UINT kIconListMenu = 20001, kMenuChange = 20002, kMenuMaintenance = 20003;

const BundleStrings kStrings = {{10017, u"Drop presets?"},   {10024, u"Read-only preset"},
                                {10031, u"Empty name"},      {10032, u"Store over?"},
                                {10049, u"Too many presets"}, {10052, u"Duplicate name"},
                                {564, u"Copy of "},          {7004, u"Presets refreshed"}};

class PresetPagesTest : public UiFilesTest {
 protected:
  void BeforeContext() override {
    UiFilesTest::BeforeContext();
    std::vector<VxBundleItem> items = StringItems(kStrings);
    ASSERT_TRUE(AddGridDialogs({kMaintenance, kSaveDialog, kOptions, kFileOpen}, &items));
    std::vector<BYTE> menu;
    ASSERT_TRUE(VxMenuTemplateEncode({{MF_POPUP, 0, 0, u"Preset"},
                                      {0, 1, kMenuMaintenance, u"Maintenance"},
                                      {0, 1, kMenuChange, u"Change"}},
                                     &menu));
    items.push_back({kResMenu, kIconListMenu, menu});
    ASSERT_TRUE(WriteBundle(Host(VxPrinterDriverFilesDirectory(nullptr) + u"\\QD41E1US.so"), items));
    // The context is made with the interface's module rows, the preset page's among them.
    CoreVariant v = CoreGetVariant();
    v.moduleRows = UiModuleRows;
    CoreSetVariant(&v);
  }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(UiFilesTest::SetUp());
    VxWinReset();
    CoreVariant v = CoreGetVariant();
    v.builtInFunc = UiRaiseUpdate;
    v.resLoadString = UiResLoadString;
    CoreSetVariant(&v);
    ASSERT_GT(DlgBindAll(ctx, nullptr), 0);
    for (const char16_t* name : {u"A", u"B", u"C", u"D", u"E"}) AddPreset(name);
    Boxes();
  }
  void TearDown() override {
    VxWinReset();
    UiFilesTest::TearDown();
  }

  void AddPreset(const std::u16string& name) {
    const std::u16string path = u"C:\\_voxt\\p" + VxUtf8ToWide(std::to_string(PresetReadCount(ctx))) + u".qst";
    WriteFile(path, kSetFilePreset);
    ASSERT_EQ(PresetAppendEntry(ctx, path.c_str(), name.c_str(), u""), 1);
  }
  std::u16string Names() { return PresetNames(); }
  DialogRecord* Dialog(uint16_t id) { return const_cast<DialogRecord*>(CtxFindDialog(ctx, id)); }
  ControlRecord* Control(uint16_t dialog, uint16_t id) {
    return const_cast<ControlRecord*>(CtxFindControlById(ctx, Dialog(dialog), id));
  }
  // Runs the maintenance dialog with `script`, closed afterwards.
  void Maintain(const std::function<void(HWND)>& script) {
    VxWinOnModalCall(kMaintenance, [script](HWND d) {
      script(d);
      if (IsWindow(d)) VxWinClick(d, IDCLOSE);
    });
    DlgOpen(ctx, kDlgOpenModal, kMaintenance, nullptr);
  }
  // The preset page as a sheet shows it: a page of a frame, initialised and
  // laid out.
  HWND OpenPage() {
    VxDialogTemplate frame;
    frame.style = WS_POPUP | WS_VISIBLE;
    frame.cx = 700;
    frame.cy = 600;
    HWND sheet = VxCreateDialogFromTemplate(frame, 9999, nullptr, nullptr, 0);
    VxDialogTemplate t;
    if (!sheet || !DlgMakeGridTemplate(Dialog(kPage), WS_CHILD | WS_VISIBLE, &t)) return nullptr;
    psp_ = PROPSHEETPAGEW{};
    psp_.dwSize = sizeof psp_;
    psp_.pszTemplate = MAKEINTRESOURCEW(kPage);
    psp_.pfnDlgProc = PageDlgProc;
    psp_.lParam = reinterpret_cast<LPARAM>(ctx);
    HWND page = VxCreateDialogFromTemplate(t, kPage, sheet, PageDlgProc, reinterpret_cast<LPARAM>(&psp_));
    VxWinPump();
    return page;
  }

  // Saves the settings as a new preset named in the save-preset dialog.
  bool SaveAs(const char16_t* name) {
    ItemSetOptionId(ctx, kItemQdmPresetNo, kPresetSlotNone);
    VxWinOnModalCall(kSaveDialog, [name](HWND d) {
      VxWinType(d, kSaveName, name);
      VxWinClick(d, IDOK);
      VxWinClick(d, IDCANCEL);  // ends a refused dialog; an accepted one has ended already
    });
    return PresetSaveFromPage(ctx, Dialog(kPage), false);
  }

  PROPSHEETPAGEW psp_{};
};

// The first preset never moves and nothing moves into its place; a delete
// moves the later presets up and selects the one now in the deleted row, or
// the new last one.
TEST_F(PresetPagesTest, MaintenanceMovesAndDeletes) {
  struct Step {
    int row, button;
    const char16_t* names;
    int selected;
  } steps[] = {{1, kUp, u"A|B|C|D|E", 1},     {4, kDown, u"A|B|C|D|E", 4}, {2, kUp, u"A|C|B|D|E", 1},
               {2, kDown, u"A|C|D|B|E", 3},   {3, kDelete, u"A|C|D|E", 3}, {3, kDelete, u"A|C|D", 2},
               {0, kDelete, u"A|C|D", 0}};
  Maintain([&](HWND d) {
    for (const Step& s : steps) {
      VxWinSelect(d, kList, s.row);
      VxWinClick(d, s.button);
      VxWinPump();
      EXPECT_EQ(Names(), s.names) << s.row << " " << s.button;
      EXPECT_EQ(VxWinSelection(d, kList), s.selected) << s.row << " " << s.button;
    }
    EXPECT_EQ(VxWinRows(d, kList).size(), 3u);
  });
  EXPECT_TRUE(Boxes().empty());
}

// The commands the preset page received: without a control window (those its
// icon list's menu leads to), and the rows chosen in the icon list.
std::vector<WORD> g_pageCommands;
int g_iconListChoices = 0;
WNDPROC g_pageProc = nullptr;
LRESULT CALLBACK PageCommands(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && !lParam) g_pageCommands.push_back(LOWORD(wParam));
  if (message == WM_COMMAND && LOWORD(wParam) == kIconList && HIWORD(wParam) == LBN_SELCHANGE) ++g_iconListChoices;
  return CallWindowProcW(g_pageProc, window, message, wParam, lParam);
}

// A right-click on the preset page's icon list selects the row under the
// pointer and tracks the list's menu there, owned by the page. The first item
// stands for the maintenance button and the second for the change button,
// each greyed with its button; a chosen item presses its button once.
TEST_F(PresetPagesTest, IconListRightClickTracksItsMenu) {
  HWND page = OpenPage();
  ASSERT_NE(page, nullptr);
  HWND list = GetDlgItem(page, kIconList);
  ASSERT_TRUE(list && IsWindowVisible(list) && IsWindowEnabled(list));
  ASSERT_EQ(VxWinRows(page, kIconList).size(), 5u);
  g_pageProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(page, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PageCommands)));
  struct Case {
    bool maintenanceGreyed, changeGreyed;
    UINT chosen;
    std::vector<WORD> pressed;
  } cases[] = {{false, false, kMenuMaintenance, {kMenuMaintenance, kButtonMaintenance}},
               {true, false, kMenuMaintenance, {}},
               {false, true, kMenuChange, {}},
               {false, false, 0, {}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.chosen);
    SendDlgItemMessageW(page, kIconList, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    for (auto [id, greyed] : {std::pair<uint16_t, bool>{kButtonMaintenance, k.maintenanceGreyed},
                              {kButtonChange, k.changeGreyed}}) {
      ControlRecord* button = Control(kPage, id);
      ASSERT_NE(button, nullptr);
      button->state = static_cast<uint16_t>((button->state & ~0xCu) | (greyed ? 4u : 0u));
    }
    const size_t before = VxMenuLog().size();
    g_pageCommands.clear();
    g_iconListChoices = 0;
    VxMenuChoose(k.chosen);
    ASSERT_TRUE(VxWinMouse(page, kIconList, WM_RBUTTONDOWN, 12, 5, MK_RBUTTON));
    VxWinPump();
    EXPECT_EQ(g_iconListChoices, 1);
    const std::vector<VxMenuShown> shown = VxMenuLog();
    ASSERT_EQ(shown.size(), before + 1);
    const VxMenuShown& menu = shown.back();
    ASSERT_EQ(menu.items.size(), 2u);
    EXPECT_EQ(menu.items[0].id, kMenuMaintenance);
    EXPECT_EQ(menu.items[1].id, kMenuChange);
    EXPECT_EQ((menu.items[0].flags & MF_GRAYED) != 0, k.maintenanceGreyed);
    EXPECT_EQ((menu.items[1].flags & MF_GRAYED) != 0, k.changeGreyed);
    POINT at{12, 5};
    ClientToScreen(list, &at);
    EXPECT_EQ(std::make_pair(menu.x, menu.y), std::make_pair(static_cast<int>(at.x), static_cast<int>(at.y)));
    EXPECT_EQ(menu.owner, page);
    EXPECT_EQ(g_pageCommands, k.pressed);
  }
  SetWindowLongPtrW(page, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_pageProc));
}

// Which maintenance buttons are greyed for the chosen row v of c presets.
TEST_F(PresetPagesTest, MaintenanceButtonsGreyByRowAndCount) {
  struct Case {
    int v, c;
    bool up, down, del, load, store;  // greyed
  } cases[] = {{1, 3, true, false, false, false, false}, {2, 3, false, true, false, false, false},
               {0, 3, true, true, true, false, false},   {-1, 3, true, true, true, false, true},
               {5, 16, false, false, false, true, false}};
  DialogRecord* dialog = Dialog(kMaintenance);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.v);
    while (PresetReadCount(ctx) > k.c) ASSERT_EQ(PresetRemoveLastEntryKey(ctx, u"PresetList4"), 1);
    while (PresetReadCount(ctx) < k.c) AddPreset(u"More");
    ItemWriteOptionId(ctx, Control(kMaintenance, kList)->item, static_cast<uint64_t>(kPresetSlotFirst + k.v));
    const std::pair<int, bool> expect[] = {{kUp, k.up}, {kDown, k.down}, {kDelete, k.del}, {kLoad, k.load},
                                           {kStore, k.store}};
    for (auto [id, greyed] : expect) EXPECT_EQ(CtlEvalGreyed(ctx, dialog, Control(kMaintenance, id)) != 0, greyed) << id;
  }
}

// Adding files: a name with blanks stays whole (typed in quotes or not), a
// file without a preset name is listed under its file name, a name that would
// leave the folder or names no file is skipped, and the list stops at 16.
TEST_F(PresetPagesTest, AddedFilesKeepTheirNamesAndTheirFolder) {
  std::filesystem::create_directories(Host(u"C:\\_voxt\\in files"));
  const std::u16string folder = u"C:\\_voxt\\in files\\";
  for (const char16_t* f : {u"one.qst", u"two words.qst", u"x y z.qst"}) WriteFile(folder + f, kSetFilePreset);
  IniWriteString(section.c_str(), u"wdmPresetName", u"Named", (folder + u"two words.qst").c_str());
  WriteFile(u"C:\\_voxt\\evil.qst", kSetFilePreset);
  const std::u16string selection =
      u"C:\\_voxt\\in files one.qst two words.qst \"x y z.qst\" ..\\evil.qst missing.qst";
  PresetAddFiles(ctx, Dialog(kMaintenance), nullptr, selection.c_str(), 9);
  EXPECT_EQ(Names(), u"A|B|C|D|E|one|Named|x y z");
  WCHAR path[kListPathMax + 1] = {};
  PresetReadEntry(ctx, 6, path, nullptr, nullptr);
  EXPECT_EQ(std::u16string(path), folder + u"two words.qst");

  while (PresetReadCount(ctx) < kPresetMax - 2) AddPreset(u"More");
  PresetAddFiles(ctx, Dialog(kMaintenance), nullptr, selection.c_str(), 9);
  EXPECT_EQ(PresetReadCount(ctx), kPresetMax);
  PresetReadEntry(ctx, kPresetMax - 1, path, nullptr, nullptr);
  EXPECT_EQ(std::u16string(path), folder + u"two words.qst");
}

// The save-preset dialog's OK: each check that fails shows its message and
// keeps the dialog open (the test then cancels); a name that passes sets the
// preset number the save will use.
TEST_F(PresetPagesTest, SaveDialogChecksTheName) {
  struct Case {
    const char* what;
    int slot, count;
    bool firstReadOnly;
    const char16_t* name;
    int answer;  // to a Yes/No box
    const char16_t* message;
    int slotAfter;  // -1: cancelled
  } cases[] = {
      {"full list, new name", 118, 16, false, u"New", 0, u"Too many presets", -1},
      {"first preset read-only", 118, 5, true, u"A", 0, u"Read-only preset", -1},
      {"first preset writable", 118, 5, false, u"A", 0, nullptr, 119},
      {"store over another, no", 118, 5, false, u"C", IDNO, u"Store over?", -1},
      {"store over another, yes", 118, 5, false, u"C", IDYES, u"Store over?", 121},
      {"another preset's name", 120, 5, false, u"C", 0, u"Duplicate name", -1},
      {"new name over the current", 120, 5, false, u"Z", 0, nullptr, 120},
      {"new name", 118, 5, false, u"Z", 0, nullptr, 118},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    while (PresetReadCount(ctx) < k.count) AddPreset(u"More");
    IniWriteString(section.c_str(), u"Readonly", k.firstReadOnly ? u"1" : nullptr, u"C:\\_voxt\\p0.qst");
    ItemSetOptionId(ctx, kItemQdmPresetNo, static_cast<uint64_t>(k.slot));
    if (k.answer) VxMsgBoxAnswer(k.answer);
    VxWinOnModalCall(kSaveDialog, [&](HWND d) {
      VxWinType(d, kSaveName, k.name);
      VxWinClick(d, IDOK);
      if (k.slotAfter < 0) {  // refused: the dialog stays, the name edit has the focus
        EXPECT_EQ(GetFocus(), GetDlgItem(d, kSaveName));
        VxWinClick(d, IDCANCEL);
      }
    });
    const int result = PresetOpenSaveDialog(ctx, Dialog(1001));
    EXPECT_EQ(result, k.slotAfter < 0 ? IDCANCEL : IDOK);
    const std::vector<std::u16string> boxes = Boxes();
    if (k.message) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0], k.message);
    } else {
      EXPECT_TRUE(boxes.empty());
    }
    if (k.slotAfter >= 0) {
      EXPECT_EQ(ItemGetOptionId(ctx, kItemQdmPresetNo), static_cast<uint64_t>(k.slotAfter));
    }
    while (PresetReadCount(ctx) > 5) ASSERT_EQ(PresetRemoveLastEntryKey(ctx, u"PresetList5"), 1);
  }
}

// Cancel in the save-preset dialog leaves the list, the files and the
// settings as they were.
TEST_F(PresetPagesTest, CancelledSaveChangesNothing) {
  ItemSetOptionId(ctx, kItemQdmPresetNo, kPresetSlotNone);
  const std::vector<BYTE> before(ctx->devmode->bytes, ctx->devmode->bytes + sizeof(DriverDevmode));
  const std::string listBefore = ReadAll(Host(ini));
  VxWinOnModalCall(kSaveDialog, [](HWND d) {
    VxWinType(d, kSaveName, u"Brand new");
    VxWinClick(d, IDCANCEL);
  });
  EXPECT_FALSE(PresetSaveFromPage(ctx, Dialog(1001), false));
  EXPECT_EQ(ReadAll(Host(ini)), listBefore);
  EXPECT_EQ(std::vector<BYTE>(ctx->devmode->bytes, ctx->devmode->bytes + sizeof(DriverDevmode)), before);
  EXPECT_FALSE(std::filesystem::exists(Host(u"C:\\_voxt\\user0000.qst")));
}

// A new preset named in the dialog gets a per-user file and the next slot;
// with sixteen presets the dialog refuses the name and nothing is written.
TEST_F(PresetPagesTest, NewPresetGetsAUserFileUnlessTheListIsFull) {
  auto saveAs = [this](const char16_t* name) { return SaveAs(name); };
  ASSERT_TRUE(saveAs(u"Brand new"));
  EXPECT_EQ(ItemGetOptionId(ctx, kItemQdmPresetNo), 124u);
  EXPECT_EQ(Names(), u"A|B|C|D|E|Brand new");
  EXPECT_EQ(Key(ini, section, u"PresetList5"), u"C:\\_voxt\\user0000.qst");
  EXPECT_TRUE(std::filesystem::exists(Host(u"C:\\_voxt\\user0000.qst")));
  while (PresetReadCount(ctx) < kPresetMax) AddPreset(u"More");
  EXPECT_FALSE(saveAs(u"One more"));
  EXPECT_EQ(Boxes(), std::vector<std::u16string>{u"Too many presets"});
  EXPECT_EQ(PresetReadCount(ctx), kPresetMax);
  EXPECT_FALSE(std::filesystem::exists(Host(u"C:\\_voxt\\user0001.qst")));
}

// A new preset's file is never a folder, nor a file another entry names
// though it was never written (it says nothing of the machine that wrote it).
TEST_F(PresetPagesTest, NewPresetNeverTakesAFolderOrANamedFile) {
  std::filesystem::create_directories(Host(u"C:\\_voxt\\user0000.qst"));
  SetIni(section, u"PresetList4", u"C:\\_voxt\\user0001.qst");
  ASSERT_TRUE(SaveAs(u"Brand new"));
  EXPECT_EQ(Key(ini, section, u"PresetList5"), u"C:\\_voxt\\user0002.qst");
  EXPECT_EQ(Key(ini, section, u"PresetList4"), u"C:\\_voxt\\user0001.qst");
  EXPECT_EQ(Names(), u"A|B|C|D|E|Brand new");
  EXPECT_EQ(ItemGetOptionId(ctx, kItemQdmPresetNo), 124u);
}

// The load button adds the file the open dialog returns, under the name the
// file gives itself, and chooses it; a cancelled dialog adds nothing.
TEST_F(PresetPagesTest, LoadButtonAddsTheChosenFile) {
  WriteFile(u"C:\\_voxt\\import.qst", kSetFilePreset);
  IniWriteString(section.c_str(), u"wdmPresetName", u"Imported", u"C:\\_voxt\\import.qst");
  Maintain([this](HWND d) {
    VxFileDialogAnswer(u"C:\\_voxt\\import.qst");
    EXPECT_TRUE(VxWinClick(d, kLoad));
    VxWinPump();
    EXPECT_EQ(Names(), u"A|B|C|D|E|Imported");
    EXPECT_EQ(VxWinSelection(d, kList), 5);
    VxFileDialogAnswer(u"");  // cancelled
    VxWinClick(d, kLoad);
    VxWinPump();
    EXPECT_EQ(Names(), u"A|B|C|D|E|Imported");
  });
  WCHAR path[kListPathMax + 1] = {};
  PresetReadEntry(ctx, 5, path, nullptr, nullptr);
  EXPECT_EQ(std::u16string(path), u"C:\\_voxt\\import.qst");
  EXPECT_TRUE(Boxes().empty());
}

// The English bundle's text of a preset file that could not be read.
class PresetMessagesTest : public UiPagesTest {};

TEST_F(PresetMessagesTest, UnreadablePresetFileIsToldInWords) {
  for (const char16_t* name : {u"Zero", u"One"}) {
    const std::u16string path = u"C:\\_voxt\\" + std::u16string(name) + u".qst";
    WriteFile(path, kSetFilePreset);
    ASSERT_EQ(PresetAppendEntry(ctx, path.c_str(), name, u""), 1);
  }
  std::filesystem::remove(Host(u"C:\\_voxt\\One.qst"));
  PresetApplyByIndex(ctx, 1);
  EXPECT_EQ(Boxes(), std::vector<std::u16string>{u"The settings file could not be read."});
}

// ---- default lists and the preset refresh

constexpr char16_t kDefaults[] = u"C:\\_voxt\\defaults.ini";

class DefaultListsTest : public PresetPagesTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PresetPagesTest::SetUp());
    lang_ = SetFileGetLanguageSection(ctx);
    SetIni(section, u"DefaultQst", kDefaults);
    // A default file whose per-user copy is preset 1; with the tint block on,
    // a copy that turns the stamp on no longer fits and is dropped.
    WriteFile(u"C:\\_voxt\\stamp.qsd", kSetFilePreset);
    IniWriteString(lang_.c_str(), u"Deficonfiles1", u"C:\\_voxt\\stamp.qsd", kDefaults);
    IniWriteString(lang_.c_str(), u"NumDeficonfiles", u"1", kDefaults);
    WriteFile(u"C:\\_voxt\\stamp.qsr", kSetFilePreset);
    IniWriteString(section.c_str(), u"qdmFuncSelectWaterMark", u"1", u"C:\\_voxt\\stamp.qsr");
    SetIni(section, u"PresetList1", u"C:\\_voxt\\stamp.qsr");
    Put(540, 1);
    Boxes();
  }
  std::u16string lang_;
};

// Asked, the user may keep the list; a list with a missing entry changes
// nothing and asks nothing.
TEST_F(DefaultListsTest, ReconcileAsksBeforeDroppingAndNeedsACompleteList) {
  VxMsgBoxAnswer(IDCANCEL);
  EXPECT_FALSE(UiPresetInstallDefaults(ctx, true));
  EXPECT_EQ(Boxes(), std::vector<std::u16string>{u"Drop presets?"});
  EXPECT_EQ(Names(), u"A|B|C|D|E");

  IniWriteString(lang_.c_str(), u"NumDeficonfiles", u"2", kDefaults);
  EXPECT_FALSE(UiPresetInstallDefaults(ctx, true));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Names(), u"A|B|C|D|E");

  IniWriteString(lang_.c_str(), u"NumDeficonfiles", u"1", kDefaults);
  VxMsgBoxAnswer(IDOK);
  EXPECT_TRUE(UiPresetInstallDefaults(ctx, true));
  EXPECT_EQ(Names(), u"A|C|D|E");
}

// The one-time refresh: done once (then nothing is shown again), silently in
// mode 1; the first opening asks through the option dialog and refreshes
// nothing when it is cancelled.
TEST_F(DefaultListsTest, RefreshRunsOnce) {
  struct Case {
    const char* what;
    uint32_t mode;
    bool dialog;  // the option dialog opens (and is cancelled)
    size_t boxes;
    const char16_t* names;
    const char16_t* mark;
  } cases[] = {{"first opening, cancelled", kPresetRefreshFirstOpen, true, 1, u"A|B|C|D|E", u"<none>"},
               {"device sheet", kPresetRefreshDeviceSheet, false, 1, u"A|C|D|E", u"1"},
               {"already done", kPresetRefreshDeviceSheet, false, 0, u"A|C|D|E", u"1"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    bool opened = false;
    VxWinOnModalCall(kOptions, [&](HWND d) {
      opened = true;
      SendMessageW(d, WM_COMMAND, IDCANCEL, 0);  // its Cancel button is hidden
    });
    EXPECT_EQ(SetupRunPresetRefresh(ctx, k.mode), 1);
    EXPECT_EQ(opened, k.dialog);
    EXPECT_EQ(Boxes().size(), k.boxes);
    EXPECT_EQ(Names(), k.names);
    EXPECT_EQ(Key(ini, section, u"PresetRefresh"), k.mark);
  }
  DWORD type = 0, value = 0, needed = 0;
  ASSERT_EQ(GetPrinterDataW(printer, u"PresetRefresh", &type, reinterpret_cast<BYTE*>(&value), sizeof value, &needed),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(value, 1u);
}

}  // namespace
}  // namespace voxt::test
