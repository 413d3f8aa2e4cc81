// Stamps: the list's delete and its failure, the default stamps of the
// model-list ini and of other settings files, the edit page's stamp choice,
// delete and add on the window model, the buttons' greyed states, and the
// font combos' fall-back when a face is not installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../language-bundle.h"
#include "core/model/dialog-find.h"
#include "core/model/item-find.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/module-events.h"
#include "core/model/snapshot.h"
#include "core/settings/modules.h"
#include "pages-fixture.h"
#include "platform/gdi.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/sheet-test.h"
#include "platform/window-test.h"
#include "tables/item-ids.h"
#include "tables/name-tables.h"
#include "ui/host/binding.h"
#include "ui/host/dialog-proc.h"
#include "ui/host/page-template.h"
#include "ui/host/ui-resources.h"
#include "ui/host/value-change.h"
#include "ui/pages/stamps.h"

namespace voxt::test {
namespace {

constexpr uint16_t kEditPage = 1003, kTextStamp = 1022;
constexpr int kChoice = 2089, kDelete = 2406, kAddText = 2091, kAddImage = 2092, kAddOverlay = 2407;

const BundleStrings kStrings = {{10041, u"Fixed stamp"}, {10029, u"Delete stamp?"}, {10063, u"Delete it?"},
                                {5005, u"Edit text stamp"}};

class StampsTest : public UiPageWindowsTest {
 protected:
  void BeforeContext() override {
    UiPageWindowsTest::BeforeContext();
    std::vector<VxBundleItem> items = StringItems(kStrings);
    ASSERT_TRUE(AddGridDialogs({kTextStamp}, &items));
    ASSERT_TRUE(WriteBundle(Host(VxPrinterDriverFilesDirectory(nullptr) + u"\\QD41E1US.so"), items));
    // Installed faces: two TrueType families, a vertical one and a raster one.
    const std::filesystem::path fonts = Host(u"C:\\Windows") + "/Fonts";
    std::filesystem::create_directories(fonts);
    for (const char* f : {"Book Serif.ttf", "Plain Sans.ttf", "@Plain Sans.ttf", "Type Mono.fon"})
      WriteAll((fonts / f).string(), "font");
  }

  // Stamp n of `kind` named `name` written to the settings ini.
  void SaveStamp(int32_t n, uint32_t kind, const std::u16string& name) {
    Put(kItemQdmWmKind, kind);
    ItemWriteText(ctx, ItemFindById(ctx, kind == 1 ? kItemWdmWmCharName : kItemWdmWmImageName), name.c_str());
    ASSERT_EQ(StampSaveByIndex(ctx, n), 1);
  }
  // Stamps 0 .. count-1 named S0, S1 ... of kinds 1, 2, 3 in turn.
  void SaveStamps(int32_t count) {
    for (int32_t n = 0; n < count; ++n) SaveStamp(n, 1 + n % 3, u"S" + W(n));
  }
  std::u16string Section(int32_t n) { return u"Stamp" + W(n) + language; }
  // The names in the settings ini, in list order, "|"-separated.
  std::u16string Names() {
    std::u16string all;
    for (int32_t n = 0; n < StampReadCount(ctx); ++n) {
      const uint32_t kind = static_cast<uint32_t>(std::stoul(VxWideToUtf8(Read(ini, Section(n), ItemGetName(ctx, kItemQdmWmKind)))));
      all += (n ? u"|" : u"") + Read(ini, Section(n), ItemGetName(ctx, kind == 1 ? kItemWdmWmCharName : kItemWdmWmImageName));
    }
    return all;
  }
  // Event 3 for a control of the edit page: greyed or not.
  bool Greyed(int id) {
    ControlRecord* c = Control(kEditPage, static_cast<uint16_t>(id));
    c->state &= static_cast<uint16_t>(~0xCu);
    ModuleSlot slots[3] = {reinterpret_cast<uintptr_t>(c), reinterpret_cast<uintptr_t>(Dialog(kEditPage)), 0};
    EXPECT_EQ(StampModuleEvent(ctx, kModEventCtlEnable, slots, nullptr), 1u);
    return slots[2] == 1 && (c->state & 0xCu) == 4u;
  }

};

// Deleting stamp 5 of 8 moves 6 and 7 down and drops the count; the settings
// stay as they were. Indexes outside the list change nothing.
TEST_F(StampsTest, DeleteMovesTheLaterStampsDown) {
  SaveStamps(8);
  const std::vector<BYTE> before = Settings();
  EXPECT_EQ(StampDelete(ctx, 5), 1);
  EXPECT_EQ(StampReadCount(ctx), 7);
  EXPECT_EQ(Names(), u"S0|S1|S2|S3|S4|S6|S7");
  EXPECT_EQ(Settings(), before);
  EXPECT_EQ(Read(ini, Section(7), ItemGetName(ctx, kItemWdmWmImageName)), u"S7");  // left beyond the count
  for (int32_t n : {-1, 7, 8}) EXPECT_EQ(StampDelete(ctx, n), 0) << n;
  EXPECT_EQ(StampReadCount(ctx), 7);
  EXPECT_EQ(StampDelete(ctx, 6), 1);  // the last: only the count moves
  EXPECT_EQ(Names(), u"S0|S1|S2|S3|S4|S6");
}

// A stamp that cannot be read half-way keeps the count it had, not 0.
TEST_F(StampsTest, FailedDeleteKeepsTheCount) {
  SaveStamps(8);
  ASSERT_TRUE(WritePrivateProfileSectionW(Section(6).c_str(), nullptr, ini.c_str()));
  EXPECT_EQ(StampDelete(ctx, 5), 0);
  EXPECT_EQ(StampReadCount(ctx), 8);
}

// A "StampCount" past the 32 stamps a list holds (a settings ini anyone may
// edit): the resave of set-up, the delete and the counts of other files stop
// at 32.
TEST_F(StampsTest, ACountPastTheListStopsAtItsLastStamp) {
  SaveStamps(3);
  ASSERT_EQ(IniWriteString(language.c_str(), u"StampCount", u"100000", ini.c_str()), 1);
  auto saved = [&](int32_t n) {
    WCHAR all[64] = {};
    return GetPrivateProfileSectionW(Section(n).c_str(), all, 64, ini.c_str()) > 0;
  };
  const std::vector<BYTE> before = Settings();
  StampResaveAll(ctx);
  EXPECT_EQ(Settings(), before);
  EXPECT_TRUE(saved(kStampMax - 1));
  EXPECT_FALSE(saved(kStampMax));
  EXPECT_EQ(Read(ini, language, u"StampCount"), u"100000");  // the resave leaves the count alone

  EXPECT_EQ(StampDelete(ctx, kStampMax), 0);
  EXPECT_EQ(StampDelete(ctx, 5), 1);
  EXPECT_EQ(StampReadCount(ctx), kStampMax - 1);
  EXPECT_FALSE(saved(kStampMax));

  const std::u16string model = IniGetModelListPath(ctx);
  ASSERT_EQ(IniWriteString(language.c_str(), u"StampCount", u"2147483647", model.c_str()), 1);
  EXPECT_EQ(UiStampReadCount(ctx), kStampMax);
  EXPECT_EQ(StampReadCountFromFile(model.c_str(), language.c_str()), kStampMax);
}

// Default stamps come from the model-list ini or any settings file's section.
TEST_F(StampsTest, DefaultStampsLoadFromOtherFiles) {
  const std::u16string model = IniGetModelListPath(ctx);
  ASSERT_FALSE(model.empty());
  EXPECT_EQ(UiStampReadCount(ctx), 0);
  SaveStamp(0, 1, u"Model stamp");
  ASSERT_TRUE(WritePrivateProfileSectionW(Section(0).c_str(), nullptr, model.c_str()));
  // The section as the model-list ini holds it: a copy of the settings ini's.
  WCHAR all[8192] = {};
  const DWORD n = GetPrivateProfileSectionW(Section(0).c_str(), all, 8192, ini.c_str());
  ASSERT_GT(n, 0u);
  ASSERT_TRUE(WritePrivateProfileSectionW(Section(0).c_str(), all, model.c_str()));
  ASSERT_EQ(IniWriteString(language.c_str(), u"StampCount", u"3", model.c_str()), 1);
  EXPECT_EQ(UiStampReadCount(ctx), 3);

  ItemWriteText(ctx, ItemFindById(ctx, kItemWdmWmCharName), u"other");
  EXPECT_EQ(UiStampLoadByIndex(ctx, 0), 1);
  EXPECT_EQ(Text(kItemWdmWmCharName), u"Model stamp");
  EXPECT_EQ(SysGetPrinterName(ctx), section);  // the printer name is given back

  ItemWriteText(ctx, ItemFindById(ctx, kItemWdmWmCharName), u"other");
  EXPECT_EQ(StampLoadIndexFromFile(ctx, model.c_str(), 0), 1);
  EXPECT_EQ(Text(kItemWdmWmCharName), u"Model stamp");
  EXPECT_EQ(StampReadCountFromFile(model.c_str(), language.c_str()), 3);
  EXPECT_EQ(StampReadCountFromFile(model.c_str(), u"none"), 0);
  EXPECT_EQ(StampLoadSectionFromFile(ctx, model.c_str(), nullptr), 0);
}

// The page lists one row per stamp (data = index, "read error" for a kind
// it does not know) and follows the choice; the buttons grey by row and count.
TEST_F(StampsTest, PageListsChoosesAndGreysButtons) {
  SaveStamps(7);
  SaveStamp(7, 9, u"odd");
  Put(kItemQdmWmID, 0);
  HWND page = OpenPage(kEditPage);
  ASSERT_NE(page, nullptr);
  const std::vector<std::u16string> rows = VxWinRows(page, kChoice);
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[2], u"S2");
  EXPECT_EQ(rows[7], u"read error");
  EXPECT_EQ(VxWinItemData(page, kChoice, 6), 6);
  EXPECT_EQ(VxWinSelection(page, kChoice), 0);
  EXPECT_TRUE(Greyed(kDelete));
  EXPECT_FALSE(Greyed(kAddText));

  ASSERT_TRUE(VxWinSelect(page, kChoice, 5));
  EXPECT_EQ(ItemGetOptionId(ctx, kItemQdmWmID), 5u);
  EXPECT_EQ(Get(kItemQdmWmKind), 3u);  // stamp 5 was loaded
  EXPECT_FALSE(Greyed(kDelete));

  HWND combo = Control(kEditPage, kChoice)->window;
  for (int n = 8; n < kStampMax; ++n) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"more"));
  for (int id : {kAddText, kAddImage, kAddOverlay}) EXPECT_TRUE(Greyed(id)) << id;
}

// Deleting from the page: a fixed stamp is refused with 10041, Cancel keeps
// everything, OK deletes, keeps the choice's index and switches stamps off.
TEST_F(StampsTest, PageDeleteConfirmsAndSwitchesStampsOff) {
  SaveStamps(8);
  Put(kItemQdmWmID, 6);
  Put(kItemQdmFuncSelectWaterMark, 1);
  HWND page = OpenPage(kEditPage);
  ASSERT_NE(page, nullptr);
  DialogRecord* d = Dialog(kEditPage);
  ControlRecord* del = Control(kEditPage, kDelete);
  const auto press = [&] { return StampPageHook(ctx, d, del, WM_COMMAND, MAKEWPARAM(kDelete, BN_CLICKED), 0); };

  ASSERT_TRUE(VxWinSelect(page, kChoice, 4));
  EXPECT_EQ(press(), 1);
  EXPECT_EQ(Boxes(), std::vector<std::u16string>{u"Fixed stamp"});
  ASSERT_TRUE(VxWinSelect(page, kChoice, 5));
  VxMsgBoxAnswer(IDCANCEL);
  EXPECT_EQ(press(), 1);
  EXPECT_EQ(Boxes(), std::vector<std::u16string>{u"Delete stamp?"});
  EXPECT_EQ(StampReadCount(ctx), 8);

  VxMsgBoxAnswer(IDOK);
  Put(kItemQdmFuncSelectWaterMark, 1);
  EXPECT_EQ(press(), 1);
  EXPECT_EQ(StampReadCount(ctx), 7);
  EXPECT_EQ(Names(), u"S0|S1|S2|S3|S4|S6|S7");
  EXPECT_EQ(VxWinRows(page, kChoice).size(), 7u);
  EXPECT_EQ(VxWinItemData(page, kChoice, 6), 6);
  EXPECT_EQ(VxWinSelection(page, kChoice), 5);
  EXPECT_EQ(ItemGetOptionId(ctx, kItemQdmWmID), 5u);
  EXPECT_EQ(Get(kItemQdmFuncSelectWaterMark), 0u);
}

// Adding a text stamp opens its dialog from the defaults with empty name and
// text and the dialog's own font; an edited one gets its title; OK appends
// the row and the section. (The sample model binds the stamp dialogs afresh
// at each opening, which resets the change word, so the script repeats the
// dialog's initialisation with the bits the buttons raise.)
TEST_F(StampsTest, AddingATextStampStartsEmptyAndAppends) {
  SaveStamps(5);
  Put(kItemQdmWmID, 1);
  StampLoadByIndex(ctx, 1);
  HWND page = OpenPage(kEditPage);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(VxWinSelect(page, kChoice, 1));
  std::u16string nameAtOpen = u"?", settingAtOpen = u"?", fontAtOpen, title;
  VxWinOnModalCall(kTextStamp, [&](HWND d) {
    LOGFONTW face{};
    VxWideCopy(face.lfFaceName, LF_FACESIZE, u"Book Serif");
    HFONT font = CreateFontIndirectW(&face);
    SendMessageW(d, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    ItemWriteText(ctx, ItemFindById(ctx, kItemWdmWmCharName), u"leftover");
    SetWindowTextW(GetDlgItem(d, 2310), u"leftover");
    CtxRaiseChangeFlags(ctx, 0x20000000u | 2330u);
    StampPageHook(ctx, Dialog(kTextStamp), nullptr, WM_INITDIALOG, 0, 0);
    nameAtOpen = VxWinText(GetDlgItem(d, 2310));
    settingAtOpen = Text(kItemWdmWmCharName);
    fontAtOpen = Text(kItemWdmWmFontName);
    CtxRaiseChangeFlags(ctx, 0x2000000u | 5005u);
    StampPageHook(ctx, Dialog(kTextStamp), nullptr, WM_INITDIALOG, 0, 0);
    title = VxWinText(d);
    VxWinType(d, 2310, u"Added");
    VxWinLeave(d, 2310);
    VxWinClick(d, IDOK);
    DeleteObject(font);
  });
  EXPECT_EQ(StampPageHook(ctx, Dialog(kEditPage), Control(kEditPage, kAddText), WM_COMMAND,
                          MAKEWPARAM(kAddText, BN_CLICKED), 0),
            1);
  EXPECT_EQ(nameAtOpen, u"");
  EXPECT_EQ(settingAtOpen, u"");
  EXPECT_EQ(fontAtOpen, u"Book Serif");
  EXPECT_EQ(title, u"Edit text stamp");
  EXPECT_EQ(StampReadCount(ctx), 6);
  EXPECT_EQ(VxWinRows(page, kChoice).back(), u"Added");
  EXPECT_EQ(VxWinSelection(page, kChoice), 5);
  EXPECT_EQ(ItemGetOptionId(ctx, kItemQdmWmID), 5u);
  EXPECT_EQ(Read(ini, Section(5), ItemGetName(ctx, kItemWdmWmCharName)), u"Added");
  EXPECT_EQ(Get(kItemQdmWmKind), 1u);
  EXPECT_EQ(CtxGetChangeFlags(ctx) & 0x22000000u, 0u);
}

// The font combo: the setting's face when installed; otherwise the language's
// default font, else the first row, and the setting rewritten. Vertical and
// raster faces are never offered.
TEST_F(StampsTest, FontComboFallsBackAndRewritesTheSetting) {
  HWND parent = OpenPage(kEditPage);
  ASSERT_NE(parent, nullptr);
  HWND combo = CreateWindowExW(0, u"COMBOBOX", u"", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 100, 100, parent,
                               reinterpret_cast<HMENU>(9001), nullptr, nullptr);
  ASSERT_NE(combo, nullptr);
  ControlRecord record{};
  record.controlId = 9001;
  record.window = combo;
  struct Case {
    const char16_t* face;
    bool arialInstalled;
    const char16_t* chosen;
  } cases[] = {{u"Plain Sans", false, u"Plain Sans"}, {u"Missing", true, u"Arial"}, {u"Missing", false, u"Book Serif"}};
  const std::filesystem::path arial = Host(u"C:\\Windows") + "/Fonts/Arial.ttf";
  for (const Case& c : cases) {
    SCOPED_TRACE(VxWideToUtf8(c.face));
    if (c.arialInstalled)
      WriteAll(arial.string(), "font");
    else
      std::filesystem::remove(arial);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    ItemWriteText(ctx, ItemFindById(ctx, kItemWdmWmFontName), c.face);
    FontComboFill(ctx, Dialog(kEditPage), &record, kItemWdmWmFontName);
    const std::vector<std::u16string> rows = VxWinRows(parent, 9001);
    EXPECT_EQ(rows.size(), c.arialInstalled ? 3u : 2u);
    for (const std::u16string& r : rows) EXPECT_NE(r[0], u'@');
    const int chosen = VxWinSelection(parent, 9001);
    ASSERT_GE(chosen, 0);
    EXPECT_EQ(rows[static_cast<size_t>(chosen)], c.chosen);
    EXPECT_EQ(VxWinItemData(parent, 9001, chosen), chosen);
    EXPECT_EQ(Text(kItemWdmWmFontName), c.chosen);
  }
}

// A dialog's default button takes the language's default font, or keeps the
// setting's own face while the administrator's defaults (or, in the margin
// dialog, the header/footer lock) are in force.
TEST_F(StampsTest, FontResetKeepsTheLockedFace) {
  WriteAll((std::filesystem::path(Host(u"C:\\Windows")) / "Fonts" / "Arial.ttf").string(), "font");
  HWND parent = OpenPage(kEditPage);
  ASSERT_NE(parent, nullptr);
  struct Case {
    uint16_t dialog;
    int combo;
    uint32_t setting, lock;
    const char16_t* chosen;
  } cases[] = {{4017, 2948, kItemQdmCopyProtectFontName, 0, u"Arial"},
               {4017, 2948, kItemQdmCopyProtectFontName, kItemQdmLock000InfoBitDefault, u"Book Serif"},
               {4017, 2948, kItemQdmCopyProtectFontName, kItemQdmLock001InfoBitHeaderFooter, u"Arial"},
               {1024, 2647, kItemQdmHFFontName, kItemQdmLock001InfoBitHeaderFooter, u"Book Serif"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog * 100000 + c.lock);
    HWND combo = CreateWindowExW(0, u"COMBOBOX", u"", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 100, 100, parent,
                                 reinterpret_cast<HMENU>(9002), nullptr, nullptr);
    ControlRecord* record = Control(c.dialog, static_cast<uint16_t>(c.combo));
    ASSERT_TRUE(combo && record);
    record->window = combo;
    Put(kItemQdmLock000InfoBitDefault, c.lock == kItemQdmLock000InfoBitDefault);
    Put(kItemQdmLock001InfoBitHeaderFooter, c.lock == kItemQdmLock001InfoBitHeaderFooter);
    ItemWriteText(ctx, ItemFindById(ctx, c.setting), u"Book Serif");
    FontComboFill(ctx, Dialog(c.dialog), record, c.setting);
    FontComboReset(ctx, Dialog(c.dialog), nullptr, c.setting, c.combo);
    const std::vector<std::u16string> rows = VxWinRows(parent, 9002);
    const int chosen = VxWinSelection(parent, 9002);
    ASSERT_GE(chosen, 0);
    EXPECT_EQ(rows[static_cast<size_t>(chosen)], c.chosen);
    EXPECT_EQ(Text(c.setting), c.chosen);
    record->window = nullptr;
    DestroyWindow(combo);
  }
}

}  // namespace
}  // namespace voxt::test
