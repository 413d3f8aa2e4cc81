// Sub-dialogs, file dialogs, tooltips, help and alerts on the window model:
// a language bundle of the test's own carries the templates and strings, and a
// small dialog table stands in for the full rows.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "language-bundle.h"
#include "../core/lists/lists-fixture.h"
#include "core/model/item-find.h"
#include "core/model/item-text.h"
#include "core/model/res-strings.h"
#include "core/model/snapshot.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/sheet-test.h"
#include "platform/spooler.h"
#include "platform/window-test.h"
#include "ui/host/binding.h"
#include "ui/host/dialog-proc.h"
#include "ui/host/help-tooltip.h"
#include "ui/host/ui-paths.h"
#include "ui/host/page-template.h"
#include "ui/host/sheet-state.h"
#include "ui/host/sub-dialog.h"

namespace voxt::test {
namespace {

// Runs sub-dialogs against a window model and checks return values, logged boxes, files and
// settings. The fixture writes a language bundle with templates and strings to disk, then points
// the driver context at dialog rows of its own. A test queues its user actions with
// VxWinOnModalCall or VxFileDialogAnswer before it calls DlgOpen, because the modal run ends
// inside that call; the logs are read afterwards. VxWinReset starts a new case within a test. The
// context's dialog table and one module's event handler are borrowed state, which TearDown puts
// back.
constexpr uint16_t kSymbolText = 71;
constexpr uint16_t kSymbolPaperSize = 577;  // a combo with a setting: the rows bind once
constexpr uint16_t kOuter = 1050;  // and the modal dialogs after it
// Ids 1050 to 1055, one per nesting level. The deepest nesting case has six levels, so a deeper
// one needs this raised as well.
constexpr int kModals = 6;
constexpr uint16_t kStringTip = 9001, kStringInfo = 9002, kStringLock = 9003;
constexpr uint16_t kHelpPapertray = 10102, kHelpPresetPage = 20101;

const BundleStrings kStrings = {
    {kStringTip, u"Accept\nthe settings"}, {kStringInfo, u"Why greyed"}, {kStringLock, u"Locked by the administrator"},
    {10024, u"Bad name"}, {10049, u"Too many presets"}, {376, u"Settings files"}, {433, u"Overlays"}};

// Built twice, once for the templates in the bundle and once for the live rows, so that both
// describe the same controls. Index 0 has to stay the OK button: the help, tooltip and info icon
// tests reach its record as buttons_[0].
std::vector<ControlRecord> Buttons() {
  std::vector<ControlRecord> b = {{kSymbolText, IDOK, 21}, {kSymbolText, IDCANCEL, 21}, {kSymbolPaperSize, 2017, 43}};
  b[0].helpId = kHelpPapertray;
  b[0].tooltipStringId = kStringTip;
  return b;
}

// One layout serves the four file dialogs, so it carries the controls of each of them together.
// The tests find the controls by id; the positions and the captions play no part in the checks.
VxDialogTemplate FileTemplate() {
  constexpr DWORD kChild = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  VxDialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION;
  t.cx = 360;
  t.cy = 220;
  t.controls = {{u"Edit", u"", kChild | ES_AUTOHSCROLL, 0, 10, 28, 130, 20, kFileCtlName},
                {u"ListBox", u"", kChild | LBS_NOTIFY, 0, 150, 52, 120, 100, kFileCtlFolders},
                {u"ComboBox", u"", kChild | CBS_DROPDOWNLIST | CBS_HASSTRINGS, 0, 10, 178, 130, 100, kFileCtlTypes},
                {u"Button", u"OK", kChild | BS_DEFPUSHBUTTON, 0, 280, 10, 75, 23, IDOK},
                {u"Button", u"Cancel", kChild, 0, 280, 38, 75, 23, IDCANCEL},
                {u"Button", u"New", kChild, 0, 280, 66, 75, 23, kFileButtonNew},
                {u"Button", u"Read", kChild, 0, 280, 94, 75, 23, kFileButtonRead},
                {u"Button", u"Delete", kChild, 0, 280, 122, 75, 23, kFileButtonDelete},
                {u"Button", u"Default", kChild, 0, 280, 150, 75, 23, kFileCtlDefaultFolder},
                {u"Button", u"All", kChild | BS_AUTOCHECKBOX, 0, 280, 178, 75, 16, kFileCtlAllPrinters}};
  return t;
}

// Owns the rows and the button records that the context points into while a test runs. Both
// vectors must keep their size after SetUp, since the context and the rows hold plain pointers to
// their elements.
class SubDialogTest : public ListsTest {
 protected:
  void BeforeContext() override {
    ListsTest::BeforeContext();
    std::vector<VxBundleItem> items = StringItems(kStrings);
    std::vector<ControlRecord> buttons = Buttons();
    // The record exists just to generate a template. The encoded bytes are copied into the bundle
    // items, so the local button vector may go away when this method ends.
    for (uint16_t id = kOuter; id < kOuter + kModals; ++id) {
      DialogRecord d{id, 0, kDlgKindModal, "QPD_IDD_TEST", 0, buttons.data(), int16_t(buttons.size())};
      VxDialogTemplate t;
      ASSERT_TRUE(DlgMakeGridTemplate(&d, WS_POPUP | WS_VISIBLE, &t));
      std::vector<BYTE> bytes;
      ASSERT_TRUE(VxDialogTemplateEncode(t, &bytes));
      items.push_back({kResDialog, id, bytes});
    }
    std::vector<BYTE> file;
    ASSERT_TRUE(VxDialogTemplateEncode(FileTemplate(), &file));
    // The same encoded bytes go in under the four ids; what tells these dialogs apart is the kind
    // in their rows in SetUp.
    for (uint16_t id : {4001, 4002, 4007, 4015}) items.push_back({kResDialog, id, file});
    // The path is kept because one test renames the file to make the language unavailable, then
    // renames it back.
    bundle_ = Host(VxPrinterDriverFilesDirectory(nullptr) + u"\\QD41E1US.so");
    ASSERT_TRUE(WriteBundle(bundle_, items));
    std::filesystem::create_directories(Host(u"C:\\_voxt\\files"));
  }
  void SetUp() override {
    // A fatal assertion inside the base SetUp returns from that method alone. This wrapper stops
    // here too, before the lines below use a context that was not set up.
    ASSERT_NO_FATAL_FAILURE(ListsTest::SetUp());
    VxWinReset();
    buttons_ = Buttons();
    rows_ = {{4001, 0, kDlgKindFileOpenMany, "QPD_FILEOPEN"},
             {4002, 0, kDlgKindFileManager, "QPD_QSTOPENSAVE"},
             {4007, 0, kDlgKindOverlaySave, "QPD_QPOSAVE"},
             {4015, 0, kDlgKindSpoolFolder, "QPD_IDD_DIALOG_CREATE_MIDFILES"}};
    // The first modal dialog alone gets a page help id; the others get 0. The help test therefore
    // opens kOuter.
    for (uint16_t id = kOuter; id < kOuter + kModals; ++id)
      rows_.push_back({id, 0, kDlgKindModal, "QPD_IDD_MODAL", uint64_t{id == kOuter ? kHelpPresetPage : 0u}, buttons_.data(),
                       int16_t(buttons_.size())});
    // The old header is saved before it is overwritten. The new one points into rows_, so it must
    // not outlive this object.
    own_ = ctx->dialogs;
    ctx->dialogs = TableHeader<DialogRecord>{int16_t(rows_.size()), rows_.data()};
    FeatureModuleTable* modules = ctx->work->modules;
    ASSERT_TRUE(modules && modules->count > 0);
    module_ = &modules->rows[0];
    event_ = module_->event;
    // Replaces the first module's handler with a recorder, so a test can see that opening a dialog
    // sends events to the modules.
    module_->event = Event;
    g_events.clear();
    ASSERT_GT(DlgBindAll(ctx, &rows_.back()), 0);  // the first binding leaves its level pushed
  }
  // The context gets its own table and handler back before the base class tears down, so that
  // nothing run there reads rows_ or calls the recorder.
  void TearDown() override {
    VxWinReset();
    module_->event = event_;
    ctx->dialogs = own_;
    ListsTest::TearDown();
  }
  // Static because the module row stores a plain function pointer. For the same reason the events
  // go to a static vector, which SetUp clears so that no events carry over between tests.
  static uint32_t Event(DriverContext*, uint32_t event, void*, void*) {
    g_events.push_back(event);
    return 0;
  }
  // A byte copy of the settings structure. Comparing two copies catches a change in any field, not
  // just in the one a test sets.
  std::vector<BYTE> Devmode() const {
    const auto* b = reinterpret_cast<const BYTE*>(ctx->devmode);
    return std::vector<BYTE>(b, b + sizeof(DriverDevmode));
  }
  SheetState* Sheet() { return UiGetSheetState(ctx); }
  // The buffer starts zeroed, so a setting without text reads as an empty string.
  std::u16string Setting973() {
    WCHAR text[kFileDialogChars] = {};
    ItemReadText(ctx, ItemFindById(ctx, kItemWdmOvlPath), text, kFileDialogChars);
    return text;
  }
  // Searches the logged boxes for a part of their text. A case that expects no box relies on
  // VxWinReset having emptied the log of the case before it.
  static bool BoxShown(const std::u16string& text) {
    for (const VxMsgBoxShown& b : VxMsgBoxLog())
      if (b.text.find(text) != std::u16string::npos) return true;
    return false;
  }

  static inline std::vector<uint32_t> g_events;
  std::vector<ControlRecord> buttons_;
  std::vector<DialogRecord> rows_;
  TableHeader<DialogRecord> own_{};
  FeatureModule* module_ = nullptr;
  uint32_t (*event_)(DriverContext*, uint32_t, void*, void*) = nullptr;
  std::string bundle_;
};

TEST_F(SubDialogTest, UnknownDialogRestoresAndMissingLanguageRefuses) {
  const std::vector<BYTE> before = Devmode();
  // Compared with its value at the start rather than with zero, because the binding in SetUp has
  // already pushed a level.
  const uint32_t depth = ctx->work->undoDepth;
  EXPECT_EQ(DlgOpen(ctx, kDlgOpenModal, 9999, nullptr), 0);
  EXPECT_EQ(ctx->work->undoDepth, depth);
  EXPECT_EQ(Devmode(), before);

  HMODULE language = ResLoadLanguageDll(ctx);
  ASSERT_NE(language, nullptr);
  // With the file renamed and the loaded library forgotten, the next open has to load the language
  // and fails. The result is -1, distinct from the 0 for an unknown id. Both are restored before
  // the last check.
  std::filesystem::rename(bundle_, bundle_ + ".off");
  ctx->languageLibrary = nullptr;
  EXPECT_EQ(DlgOpen(ctx, kDlgOpenModal, kOuter, nullptr), -1);
  std::filesystem::rename(bundle_ + ".off", bundle_);
  ctx->languageLibrary = language;
  EXPECT_TRUE(VxWinLog().empty() || VxWinLog().back().find("modal") == std::string::npos);
}

// Each level sets its own copies and ends with its own button: a cancelled
// level takes back its changes and those of every level it opened, however
// deep the nesting goes (deeper than the three levels the context keeps at hand).
TEST_F(SubDialogTest, CancelRestoresTheStateBeforeItsOwnOpen) {
  struct Case {
    std::vector<int> ends;  // outermost first
    uint64_t copies;        // after all closed
  };
  const Case cases[] = {
      {{IDCANCEL, IDOK}, 1},                      // inner accepted, outer cancelled
      {{IDOK, IDCANCEL}, 2},                      // inner's change gone, outer's kept
      {{IDOK, IDOK}, 3},
      {{IDOK, IDOK, IDCANCEL, IDOK, IDOK, IDOK}, 3},  // six deep, the third cancels
  };
  for (const Case& c : cases) {
    ItemSetValue(ctx, kItemDmCopies, 1);
    const std::vector<BYTE> before = Devmode();
    const uint32_t depth = ctx->work->undoDepth;
    // Recursive: the hook of one level opens the next. It is a std::function because a lambda
    // cannot name itself, and it captures by reference, which holds since the whole nest closes
    // before open returns.
    std::function<INT_PTR(size_t, HWND)> open = [&](size_t level, HWND parent) -> INT_PTR {
      const auto id = static_cast<uint16_t>(kOuter + level);  // one dialog per level
      VxWinOnModalCall(id, [&, level](HWND d) {
        // Level 0 sets 2 copies, level 1 sets 3 and so on. In the six-level case the third level
        // sets 4 and cancels, which drops 4 to 7 and leaves the 3 of the second level.
        ItemSetValue(ctx, kItemDmCopies, level + 2);
        // The inner dialog runs to its end before this level's button is clicked, so an outer
        // Cancel comes after the inner OK and has to undo it.
        if (level + 1 < c.ends.size()) open(level + 1, d);
        VxWinClick(d, c.ends[level]);
      });
      return DlgOpen(ctx, kDlgOpenModal, id, parent);
    };
    g_events.clear();
    EXPECT_EQ(open(0, nullptr), c.ends[0]);
    EXPECT_EQ(ItemGetValue(ctx, kItemDmCopies), c.copies) << c.ends.size();
    EXPECT_EQ(ctx->work->undoDepth, depth);
    // One copy remains just where the outermost level cancelled, and there the whole structure
    // must match, not the copies alone.
    if (c.copies == 1) {
      EXPECT_EQ(Devmode(), before);
    }
    ASSERT_FALSE(g_events.empty());
  }
}

// The tail must equal the pattern's extension with its dot and full length: .qs is too short and
// xqst lacks the dot. The pattern *.* takes any extension.
TEST_F(SubDialogTest, PatternExtensionTakesTheLettersInEitherCase) {
  struct {
    const char16_t *pattern, *tail;
    int want;
  } const cases[] = {
      {u"*.qst", u".qst", 1}, {u"*.qst", u".QsT", 1}, {u"*.qst", u".qsx", 0}, {u"*.qst", u"xqst", 0},
      {u"*.*", u".any", 1},   {u"*.bmp", u".BMP", 1}, {u"*.qst", u".qs", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(DlgHasPatternExtension(c.pattern, c.tail), c.want) << (int)c.want;
}

// The overlay choice stores the chosen path into its setting and keeps it; a
// name that makes the path too long for the buffer changes nothing and frees
// the rule-dialog guard.
TEST_F(SubDialogTest, FileDialogStoresTheChoiceOrRefusesATooLongName) {
  // The answer has neither a folder nor an extension. The stored path must end in the eight
  // characters \new.qpo with a folder before them, which shows that the dialog added both.
  VxFileDialogAnswer(u"new");
  EXPECT_EQ(DlgOpen(ctx, kDlgOpenModal, 4007, nullptr), 1);
  const std::u16string chosen = Setting973();
  EXPECT_GT(chosen.size(), 8u);
  EXPECT_EQ(chosen.substr(chosen.size() - 8), u"\\new.qpo");

  // The path of the first half is cleared before the snapshot is taken, so that an empty setting
  // afterwards means the refused name was not stored.
  ItemWriteText(ctx, ItemFindById(ctx, kItemWdmOvlPath), u"");
  const std::vector<BYTE> before = Devmode();
  // Set by hand so that the refusal has something to release; a value of 0 from the start would
  // prove nothing.
  Sheet()->ruleDialogOpen = 1;
  // The name alone is 1,014 characters, before any folder is put in front.
  VxFileDialogAnswer(std::u16string(1010, u'a') + u".qpo");
  EXPECT_EQ(DlgOpen(ctx, kDlgOpenModal, 4007, nullptr), 0);
  EXPECT_EQ(Setting973(), u"");
  EXPECT_EQ(Devmode(), before);
  EXPECT_EQ(Sheet()->ruleDialogOpen, 0);
  EXPECT_NE(VxFileDialogLog().back().error, 0u);
}

// The typed text holds two names. With 15 presets that would make 17 and is refused; with 14 it
// makes 16 and passes the limit check. DlgOpen returns 0 in both cases because the dialog ends
// with Cancel, so the message box is what tells them apart.
TEST_F(SubDialogTest, OpeningManyFilesStopsAtSixteenPresets) {
  for (const auto& [presets, refused] : std::vector<std::pair<int, bool>>{{15, true}, {14, false}}) {
    PresetClearList(ctx);
    for (int i = 0; i < presets; ++i)
      ASSERT_EQ(PresetAppendEntry(ctx, u"C:\\_voxt\\files\\p.qst", u"p", u""), 1);
    VxWinReset();
    bool stayed = false;
    VxWinOnModalCall(4001, [&](HWND d) {
      VxWinType(d, kFileCtlName, u"a.qst b.qst");
      VxWinClick(d, IDOK);  // the files do not import: the dialog stays either way
      stayed = IsWindow(d);
      VxWinClick(d, IDCANCEL);
    });
    EXPECT_EQ(DlgOpen(ctx, kDlgOpenModal, 4001, nullptr), 0);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(BoxShown(u"Too many presets"), refused) << presets;
  }
}

TEST_F(SubDialogTest, NewButtonTakesFullPathsUpTo258Characters) {
  SetIni(section, u"SaveFilePath", u"C:\\_voxt\\files");
  const std::u16string folder = u"C:\\_voxt\\files\\";
  for (const auto& [length, accepted] : std::vector<std::pair<size_t, bool>>{{258, true}, {259, false}}) {
    VxWinReset();
    // The folder has 15 characters and the extension 4. For 258 this makes 239 letters, a name of
    // 243 and a full path of exactly 258; for 259 it is one letter more.
    const std::u16string name = std::u16string(length - folder.size() - 4, u'n') + u".qst";
    VxWinOnModalCall(4002, [&](HWND d) {
      VxWinType(d, kFileCtlName, name);
      VxWinClick(d, kFileButtonNew);
      // An accepted name closes the dialog and a refused one leaves it open. Without this Cancel
      // the modal run would not end in the refused case.
      if (IsWindow(d)) VxWinClick(d, IDCANCEL);
    });
    DlgOpen(ctx, kDlgOpenModal, 4002, nullptr);
    EXPECT_EQ(VxFileDialogLog().back().result, accepted ? folder + name : u"") << length;
    EXPECT_EQ(BoxShown(u"Bad name"), !accepted) << length;
  }
}

// New saves the settings file with its scenario bundle and list file, Delete
// removes all three; a bundle that cannot be written whole (a free size
// missing) is removed while the settings file is saved all the same.
TEST_F(SubDialogTest, NewSavesTheBundleAndDeleteRemovesIt) {
  SetIni(section, u"SaveFilePath", u"C:\\_voxt\\files");
  const std::u16string language = IniGetLanguageSection(ctx);
  // Size 3 is left out on purpose, so that the first save cannot write its bundle whole. It is
  // added further down for the second save.
  for (int i = 0; i < 10; ++i)
    if (i != 3) SetIni(u"FreeSize" + VxUtf8ToWide(std::to_string(i)) + language, u"wdmFreeSizeName", u"F");
  auto click = [&](const std::u16string& name, uint16_t button) {
    VxWinReset();
    VxWinOnModalCall(4002, [&](HWND d) {
      VxWinType(d, kFileCtlName, name);
      // Queued before the click, because the box is raised and answered while the click is still
      // being handled.
      VxMsgBoxAnswer(IDOK);  // the delete is confirmed
      VxWinClick(d, button);
      if (IsWindow(d)) VxWinClick(d, IDCANCEL);
    });
    DlgOpen(ctx, kDlgOpenModal, 4002, nullptr);
  };
  // Counts the entries of the bundle folder. A folder that does not exist sets ec and counts as
  // zero instead of throwing.
  auto bundles = [&] {
    std::error_code ec;
    size_t n = 0;
    for (auto it = std::filesystem::directory_iterator(Host(u"C:\\_voxt\\voxt"), ec);
         !ec && it != std::filesystem::directory_iterator(); ++it)
      ++n;
    return n;
  };
  const std::u16string files = u"C:\\_voxt\\files\\";
  click(u"bad.qst", kFileButtonNew);
  // The version key proves that the settings file was written, while the absent list file and the
  // empty folder prove that the rest was withdrawn.
  EXPECT_NE(Key(files + u"bad.qst", SysGetDriverName(ctx), u"QstVersion"), u"<none>");
  EXPECT_FALSE(std::filesystem::exists(Host(files + u"bad.lst")));
  EXPECT_EQ(bundles(), 0u);

  SetIni(u"FreeSize3" + language, u"wdmFreeSizeName", u"F");
  click(u"mine.qst", kFileButtonNew);
  // The list file names the bundle's main file; its first 14 characters must be the bundle folder.
  const std::u16string main = Key(files + u"mine.lst", u"ScenarioInstallData", u"DefaultQst");
  ASSERT_EQ(main.substr(0, 14), u"C:\\_voxt\\voxt\\");
  EXPECT_TRUE(std::filesystem::exists(Host(main)));
  EXPECT_EQ(bundles(), 1u);

  click(u"mine.qst", kFileButtonDelete);
  EXPECT_FALSE(std::filesystem::exists(Host(files + u"mine.qst")));
  EXPECT_FALSE(std::filesystem::exists(Host(files + u"mine.lst")));
  EXPECT_EQ(bundles(), 0u);
}

// The default folder is stored as an empty value, not as its path.
TEST_F(SubDialogTest, SpoolFolderStoresTheDefaultAsEmpty) {
  WCHAR windows[MAX_PATH] = {};
  ASSERT_GT(GetWindowsDirectoryW(windows, MAX_PATH), 0u);
  std::u16string fallback = std::u16string(windows) + u"\\temp";
  std::filesystem::create_directories(Host(fallback));
  const auto Put = [&](const std::u16string& v) {
    SetPrinterDataW(printer, u"SpoolDirectory", REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()),
                    static_cast<DWORD>((v.size() + 1) * 2));
  };
  // The full default path is stored first, so an empty value afterwards must come from the dialog
  // and not from a value that was unset.
  Put(fallback);
  VxWinOnModalCall(4015, [](HWND d) {
    VxWinType(d, kFileCtlName, u"");
    VxWinClick(d, IDOK);
  });
  DlgOpen(ctx, kDlgOpenModal, 4015, nullptr);
  // Starts with a question mark, so the empty result below shows that the read really filled the
  // buffer.
  WCHAR value[MAX_PATH] = {u'?'};
  DWORD type = 0, needed = 0;
  ASSERT_EQ(GetPrinterDataW(printer, u"SpoolDirectory", &type, reinterpret_cast<BYTE*>(value), sizeof value, &needed),
            ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(std::u16string(value), u"");
}

// A preset's file is in use whatever the spelling of its path, and asking
// writes nothing into the files.
TEST_F(SubDialogTest, FileInUseComparesPathsWithoutTouchingFiles) {
  const std::u16string own = u"C:\\_voxt\\files\\mine.qst";
  WriteAll(Host(own), "[VOXT]\r\n");
  ASSERT_EQ(PresetAppendEntry(ctx, own.c_str(), u"mine", u""), 1);
  // Resolved, the dots lead back to the preset's own path, and the remaining difference is in
  // letter case.
  EXPECT_EQ(PresetIsFileInUse(ctx, u"c:\\_VOXT\\files\\.\\x\\..\\MINE.qst"), 1);
  EXPECT_EQ(PresetIsFileInUse(ctx, u"C:\\_voxt\\files\\other.qst"), 0);
  EXPECT_EQ(PresetIsFileInUse(ctx, u""), 0);
  EXPECT_EQ(Key(own, u"VOXT", u"USED"), u"<none>");
}

// The id 0x10000 + 20101 must give the same topic as 20101, since the upper half is ignored. Ids
// without a topic give null, which the loop checks before it builds a string from the pointer.
TEST_F(SubDialogTest, HelpTopicsResolveByTheirSixteenBits) {
  struct {
    uint32_t id;
    const char16_t* topic;
  } const cases[] = {
      {10102, u"voxt_rtf/IDH_TAB_PRESET.htm#papertray"},
      {20101, u"voxt_rtf/IDH_TAB_PRESET.htm"},
      {0x10000 + 20101, u"voxt_rtf/IDH_TAB_PRESET.htm"},
      {101, u"voxtContext_rtf/IDH_KEY_COM_OK.htm"},
      {13405, u"voxtColor_rtf/IDH_TAB_PRINTQUALITY_MATCH.htm"},
      {1, nullptr},
      {0, nullptr},
  };
  for (const auto& c : cases) {
    const WCHAR* got = UiFindHelpTopic(c.id);
    if (!c.topic)
      EXPECT_EQ(got, nullptr) << c.id;
    else
      EXPECT_EQ(got ? std::u16string(got) : u"(null)", c.topic) << c.id;
  }
}

// F1 on a control, the help button of the dialog, and F1 on a hidden control.
TEST_F(SubDialogTest, HelpIsLoggedForShownControlsAndPages) {
  VxWinOnModalCall(kOuter, [](HWND d) {
    HELPINFO info{};
    info.cbSize = sizeof info;
    info.hItemHandle = GetDlgItem(d, IDOK);
    SendMessageW(d, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    SendMessageW(d, WM_COMMAND, IDHELP, 0);
    // The same WM_HELP is sent again with the control hidden and must add nothing, hence two log
    // entries for three requests.
    ShowWindow(GetDlgItem(d, IDOK), SW_HIDE);
    SendMessageW(d, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    VxWinClick(d, IDCANCEL);
  });
  DlgOpen(ctx, kDlgOpenModal, kOuter, nullptr);
  const std::vector<VxHelpCall> log = VxHelpLog();
  ASSERT_EQ(log.size(), 2u);
  if (UiHelpIsHtml(ctx)) {
    EXPECT_EQ(log[0].command, static_cast<UINT>(HH_DISPLAY_TOPIC));
    EXPECT_EQ(log[0].topic, u"voxt_rtf/IDH_TAB_PRESET.htm#papertray");
    EXPECT_EQ(log[1].topic, u"voxt_rtf/IDH_TAB_PRESET.htm");
    return;
  }
  // This build's help is WinHelp: the control's help id in the pairs, the
  // page's as the context; both name the same topics.
  EXPECT_FALSE(log[0].html);
  EXPECT_EQ(log[0].command, static_cast<UINT>(HELP_WM_HELP));
  ASSERT_GE(log[0].pairs.size(), 2u);
  // WinHelp takes pairs of control id and help id, so element 1 is the help id of the first
  // control.
  EXPECT_EQ(std::u16string(UiFindHelpTopic(log[0].pairs[1])), u"voxt_rtf/IDH_TAB_PRESET.htm#papertray");
  EXPECT_EQ(log[1].command, static_cast<UINT>(HELP_CONTEXT));
  EXPECT_EQ(std::u16string(UiFindHelpTopic(static_cast<uint32_t>(log[1].data))), u"voxt_rtf/IDH_TAB_PRESET.htm");
}

// Armed on hover, shown after 1,000 ms while the mouse rests on the control,
// never when it has left; a hide request takes a shown tooltip away.
TEST_F(SubDialogTest, TooltipShowsAfterOneSecondOnTheVirtualClock) {
  for (const bool inside : {true, false}) {
    VxWinReset();
    // The start values are the failing ones, so the test also fails if the hook does not run.
    bool armed = false, early = true, shown = false, gone = false;
    VxWinOnModalCall(kOuter, [&](HWND d) {
      HWND ok = GetDlgItem(d, IDOK);
      SetFocus(ok);
      RECT r{};
      GetWindowRect(ok, &r);
      // Two pixels inside the button, or 50 pixels to its right for the case in which the mouse
      // has left.
      SetCursorPos(inside ? r.left + 2 : r.right + 50, r.top + 2);
      UiShowTooltip(ctx, &buttons_[0], d, 5, 5, -1);
      HWND tip = Sheet()->tooltipWindow;
      armed = tip && Sheet()->tooltipTimer;
      // Together with the single millisecond below this reaches 1,000 exactly, which pins the
      // delay from both sides.
      VxWinAdvance(999);
      early = tip && IsWindowVisible(tip);
      VxWinAdvance(1);
      shown = tip && IsWindowVisible(tip);
      UiHideTooltip(ctx, d);
      // In the case where nothing was shown there is nothing to take away, so it passes.
      gone = Sheet()->tooltipWindow == nullptr || !shown;
      VxWinClick(d, IDCANCEL);
    });
    DlgOpen(ctx, kDlgOpenModal, kOuter, nullptr);
    EXPECT_TRUE(armed);
    EXPECT_FALSE(early);
    EXPECT_EQ(shown, inside);
    EXPECT_TRUE(gone);
  }
}

// Near the bottom-right corner with the taskbar at the bottom, the tooltip
// keeps 16 pixels from the right edge and 12 above the taskbar.
TEST_F(SubDialogTest, TooltipStaysClearOfTheEdgeAndTheTaskbar) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"Shell_TrayWnd";
  RegisterClassW(&wc);
  // The bar covers y 728 to 768 across a width of 1024. The requested point 1020, 760 lies on it,
  // so the tooltip has to move both left and up.
  HWND bar = CreateWindowExW(0, u"Shell_TrayWnd", u"", WS_POPUP, 0, 728, 1024, 40, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(bar, nullptr);
  RECT tip{};
  VxWinOnModalCall(kOuter, [&](HWND d) {
    POINT corner{1020, 760};
    ScreenToClient(d, &corner);
    UiShowTooltip(ctx, &buttons_[0], d, corner.x, corner.y, -1);
    if (Sheet()->tooltipWindow) GetWindowRect(Sheet()->tooltipWindow, &tip);
    VxWinClick(d, IDCANCEL);
  });
  DlgOpen(ctx, kDlgOpenModal, kOuter, nullptr);
  ASSERT_GT(tip.right, tip.left);
  // Reduces to a right edge of 1016 and, on the next line, a bottom edge of 722. The margins are
  // measured from a size 8 pixels narrower and 6 lower than the window.
  EXPECT_EQ(tip.left + (tip.right - tip.left - 8) + 16, 1024);
  EXPECT_EQ(tip.top + (tip.bottom - tip.top - 6) + 12, 728);
}

// Space on an information icon tells why its control is unavailable: the lock
// string of a locked control, else the info string.
TEST_F(SubDialogTest, InfoIconTellsTheLockOrTheInfoString) {
  for (const auto& [locked, text] : std::vector<std::pair<bool, std::u16string>>{
           {false, u"Why greyed"}, {true, u"Locked by the administrator"}}) {
    VxWinReset();
    VxWinOnModalCall(kOuter, [&](HWND d) {
      // A reference into the live records. Both strings are set in both runs, so the lock flag
      // alone decides which one is shown.
      ControlRecord& c = buttons_[0];
      c.infoStringId = kStringInfo;
      c.lockStringId = kStringLock;
      c.runFlags = locked ? 1 : 0;
      HWND icon = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, d, nullptr, nullptr,
                                  nullptr);
      // The record is attached before the window procedure is replaced, so the new procedure has
      // it from its first message on.
      SetWindowLongPtrW(icon, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&c));
      SetWindowLongPtrW(icon, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CtlInfoIconProc));
      SendMessageW(icon, WM_KEYUP, VK_SPACE, 0);
      VxWinClick(d, IDCANCEL);
    });
    DlgOpen(ctx, kDlgOpenModal, kOuter, nullptr);
    ASSERT_FALSE(VxMsgBoxLog().empty());
    EXPECT_EQ(VxMsgBoxLog().back().text, text);
    EXPECT_EQ(VxMsgBoxLog().back().type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
  }
}

TEST_F(SubDialogTest, AlertWithoutItsMessageShowsNothing) {
  AlertEntry known{};
  known.message = 479;
  known.icon = MB_ICONWARNING;
  known.buttons = MB_OKCANCEL;
  // Differs from the good entry in its message id alone, so the missing string is the reason that
  // no box appears and 0 is returned.
  AlertEntry unknown = known;
  unknown.message = 9999;
  EXPECT_EQ(UiShowAlert(ctx, &unknown, nullptr), 0);
  EXPECT_TRUE(VxMsgBoxLog().empty());
  VxMsgBoxAnswer(IDCANCEL);
  EXPECT_EQ(UiShowAlert(ctx, &known, nullptr), IDCANCEL);
  ASSERT_EQ(VxMsgBoxLog().size(), 1u);
  EXPECT_EQ(VxMsgBoxLog()[0].type, static_cast<UINT>(MB_ICONWARNING | MB_OKCANCEL));
  EXPECT_EQ(VxMsgBoxLog()[0].caption, std::u16string(SysGetPrinterName(ctx)));
}

}  // namespace
}  // namespace voxt::test
