// The interface's resources and message boxes on the sample model with the
// English bundle as built: the string hook, language indexes, the picture
// bundle read as data, message boxes by descriptor (checked formats, bounded
// blocks), system error texts, the progress window, the per-user path join, and
// a sheet that makes its pages from the bundle's templates.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../core/resources/resources-fixture.h"
#include "core/model/core-variant.h"
#include "core/model/res-strings.h"
#include "core/settings/paths.h"
#include "platform/module.h"
#include "platform/sheet-test.h"
#include "platform/system-messages.h"
#include "platform/window-test.h"
#include "tables/devmode-layout.h"
#include "ui/devmode/ui-devmode.h"
#include "ui/host/message-box.h"
#include "ui/host/property-sheets.h"
#include "ui/host/sheet-setup.h"
#include "ui/host/ui-resources.h"

namespace voxt::test {
namespace {

class UiResourcesTest : public ResourcesTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ResourcesTest::SetUp());
    CoreVariant v = CoreVariantDefaults(kFlavourUserInterface);
    UiInstallDevmodeSteps(&v);
    v.resLoadString = UiResLoadString;
    CoreSetVariant(&v);
    VxWinReset();
  }
  void TearDown() override {
    VxWinReset();
    ResourcesTest::TearDown();
  }

  // The one box shown since the last call.
  VxMsgBoxShown Shown() {
    std::vector<VxMsgBoxShown> log = VxMsgBoxLog();
    EXPECT_EQ(log.size(), shown + 1) << "not exactly one box";
    shown = log.size();
    return log.empty() ? VxMsgBoxShown{} : log.back();
  }
  bool NoBox() { return VxMsgBoxLog().size() == shown; }
  // A bundle of the sample's strings plus the test's own.
  void WithStrings(std::vector<std::pair<uint32_t, std::u16string>> strings) {
    InstallBundle(StringBundle(strings));
    Recreate();
  }

  size_t shown = 0;
};

// ---- strings and languages

TEST_F(UiResourcesTest, TheCoreLoaderReachesTheInterfaceHookDecoratedAndBounded) {
  EXPECT_EQ(CoreGetVariant().resLoadString, &UiResLoadString);
  WCHAR text[32];
  ItemSetValue(ctx, kItemQdmDspUnit, 1);  // inch
  ResLoadString(ctx, 153, text, 32, 1);
  EXPECT_EQ(VxView(text), u"in");  // the metric name asked, the inch name shown
  ctx->dialogId = 0;
  ItemSetValue(ctx, kItemQdmDspUnit, 0);
  UiResLoadString(ctx, 13275, text, 32, 1);
  EXPECT_EQ(VxView(text), u"Width (0 - 0)");  // not the custom-size dialogs
  // A decorated text never passes its buffer, however small: the format is
  // loaded cut, then filled within the buffer.
  for (auto [capacity, cut] : {std::pair{1u, u""}, {5u, u"Widt"}, {12u, u"Width (0 -"}}) {
    std::vector<WCHAR> buf(capacity + 1, u'#');
    UiResLoadString(ctx, 13275, buf.data(), capacity, 1);
    EXPECT_EQ(buf[capacity], u'#') << capacity;
    EXPECT_EQ(VxView(buf.data()), cut) << capacity;
  }
  // A number the bundle lacks reads empty.
  UiResLoadString(ctx, 65000, text, 32, 1);
  EXPECT_EQ(text[0], 0);
}

TEST_F(UiResourcesTest, LanguageIndexesFromLocales) {
  struct Case {
    LCID lcid;
    uint16_t index;
  };
  for (const Case& c : {Case{0x0409, kLanguageIndexNone}, {0x0404, 17}, {0x0804, 16}, {0x0411, kLanguageIndexNone},
                        {0x0009, 1}, {0x0004, 16}, {0x0000, kLanguageIndexNone}})
    EXPECT_EQ(ResLanguageIndexFromLcid(c.lcid), c.index) << std::hex << c.lcid;
  ASSERT_TRUE(VxSettingSet("lcid", "1028", false));  // Chinese (Taiwan)
  EXPECT_EQ(ResGetUserLocaleLanguageIndex(), 17);
  EXPECT_EQ(ResGetLanguageIdW(17), 4);  // without its sublanguage
  EXPECT_EQ(ResGetLanguageIdW(1), 9);
  EXPECT_EQ(ResGetLanguageIdW(99), 0);
}

// The picture bundle is the resource library's name with its fifth letter 'C'
// and its language letters "XX"; it is read as data, tried again after a
// miss, and freed with the context.
TEST_F(UiResourcesTest, ThePictureBundleIsReadAsData) {
  const std::u16string name(VxView(ModelGetResDllName(ctx)));
  ASSERT_EQ(name.size(), 12u);
  std::u16string picture = name;
  picture[4] = u'C';
  picture[6] = picture[7] = u'X';
  EXPECT_EQ(UiLoadPictureLibrary(ctx), nullptr);
  InstallBundle(StringBundle({{1, u"pictures"}}), picture.substr(0, 8) + u".so");
  HMODULE pictures = UiLoadPictureLibrary(ctx);
  ASSERT_NE(pictures, nullptr);
  EXPECT_EQ(UiLoadPictureLibrary(ctx), pictures);
  EXPECT_EQ(GetProcAddress(pictures, "DllMain"), nullptr);
  WCHAR text[16];
  EXPECT_EQ(LoadStringW(pictures, 1, text, 16), 8);
  ResFreeLanguageDlls(ctx);
  EXPECT_EQ(ctx->secondLibrary, nullptr);
}

// ---- message boxes

TEST_F(UiResourcesTest, BoxesByDescriptor) {
  WithStrings({{100, u"T"}, {101, u"%d-%d-%d"}, {102, u"Caption"}, {103, u"Open %s?"}});
  VxMsgBoxAnswer(IDOK);
  MessageBoxDescriptor d;
  d.textId = 100;
  d.iconFlags = MB_ICONWARNING;
  d.prefix = u"P";
  d.suffix = u"S";
  EXPECT_EQ(UiMessageBox(ctx, &d, nullptr), IDOK);
  VxMsgBoxShown box = Shown();
  EXPECT_EQ(box.text, u"P\r\n\r\nT\r\n\r\nS\r\n\r\n");
  EXPECT_EQ(box.caption, u"P1");  // no caption string: the printer's name
  EXPECT_EQ(box.type, UINT{MB_ICONWARNING});

  const uint16_t numbers[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  d = MessageBoxDescriptor{};
  d.textId = 101;
  d.captionId = 102;
  d.buttonFlags = MB_OKCANCEL;
  d.argKind = kMsgArgNumbers;
  d.arg = numbers;
  struct Case {
    uint16_t count;
    std::u16string text;
  };
  for (const Case& c : {Case{3, u"1-2-3"}, {8, u"1-2-3"}, {9, u"1-%d-%d"}, {1, u"1-%d-%d"}}) {
    d.argCount = c.count;
    UiMessageBox(ctx, &d, nullptr);
    box = Shown();
    EXPECT_EQ(box.text, c.text) << c.count;
    EXPECT_EQ(box.caption, u"Caption");
    EXPECT_EQ(box.type, UINT{MB_OKCANCEL});
  }

  // No box: an argument of kind 0, numbers with a count of 0, no descriptor.
  d.argCount = 0;
  EXPECT_EQ(UiMessageBox(ctx, &d, nullptr), 0);
  d.argCount = 1;
  d.argKind = 0;
  EXPECT_EQ(UiMessageBox(ctx, &d, nullptr), 0);
  EXPECT_EQ(UiMessageBox(ctx, nullptr, nullptr), 0);
  EXPECT_TRUE(NoBox());
  // Another kind: only prefix and suffix.
  d.argKind = 7;
  d.prefix = u"P";
  UiMessageBox(ctx, &d, nullptr);
  EXPECT_EQ(Shown().text, u"P\r\n\r\n");
}

// A bundle format is checked against the arguments: a field of the other kind
// or past the arguments stays unfilled and reads nothing.
TEST_F(UiResourcesTest, BundleFormatsAreCheckedAgainstTheirArguments) {
  WithStrings({{100, u"%d %n %s %s %5.2s|%-4s|%%"}, {101, u"%s=%x %*d %c %I64u"}});
  UiWarnBoxWithText(ctx, nullptr, 100, u"abc");
  EXPECT_EQ(Shown().text, u"%d %n abc %s %5.2s|%-4s|%");
  const uint16_t numbers[3] = {255, 7, 65};
  MessageBoxDescriptor d;
  d.textId = 101;
  d.argKind = kMsgArgNumbers;
  d.argCount = 3;
  d.arg = numbers;
  UiMessageBox(ctx, &d, nullptr);
  EXPECT_EQ(Shown().text, u"%s=ff %*d \a 65");
}

// The message block holds a format of 1,024 characters with a long string,
// prefix and suffix, line breaks included, without cutting any of them.
TEST_F(UiResourcesTest, LongPiecesFitTheirBlock) {
  const std::u16string format = std::u16string(1022, u'f') + u"%s";
  const std::u16string arg(3000, u'a'), prefix(500, u'p'), suffix(700, u's');
  WithStrings({{100, format}});
  MessageBoxDescriptor d;
  d.textId = 100;
  d.prefix = prefix.c_str();
  d.suffix = suffix.c_str();
  d.argKind = kMsgArgString;
  d.arg = arg.c_str();
  UiMessageBox(ctx, &d, nullptr);
  EXPECT_EQ(Shown().text, prefix + u"\r\n\r\n" + std::u16string(1022, u'f') + arg + u"\r\n\r\n" + suffix + u"\r\n\r\n");
}

TEST_F(UiResourcesTest, WarningWrappers) {
  WithStrings({{100, u"Sure?"}, {101, u"Saved"}});
  WNDCLASSW cls{};
  cls.lpfnWndProc = DefWindowProcW;
  cls.lpszClassName = u"UiResTestOwner";
  RegisterClassW(&cls);
  HWND owner = CreateWindowExW(0, u"UiResTestOwner", u"owner", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 0, 0, 100, 100,
                               nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  SetFocus(owner);
  const HWND active = GetActiveWindow();
  VxMsgBoxAnswer(IDCANCEL);
  EXPECT_EQ(UiWarnOkCancel(ctx, nullptr, 100), IDCANCEL);
  VxMsgBoxShown box = Shown();
  EXPECT_EQ(box.owner, active);  // no owner: the active window
  EXPECT_EQ(box.type, UINT{MB_ICONWARNING | MB_OKCANCEL});
  EXPECT_EQ(UiWarnOk(ctx, owner, 100), IDOK);
  EXPECT_EQ(Shown().type, UINT{MB_ICONWARNING | MB_OK});
  UiMessageBoxStyled(ctx, owner, 101, MB_ICONINFORMATION, MB_YESNO);
  box = Shown();
  EXPECT_EQ(box.text, u"Saved");
  EXPECT_EQ(box.type, UINT{MB_ICONINFORMATION | MB_YESNO});
  DestroyWindow(owner);
}

TEST_F(UiResourcesTest, SystemErrorTexts) {
  EXPECT_EQ(UiShowSystemError(ctx, ERROR_ACCESS_DENIED, nullptr), 1);
  VxMsgBoxShown box = Shown();
  EXPECT_EQ(box.text, u"Access is denied.\r\n");
  EXPECT_EQ(box.caption, u"P1");
  EXPECT_EQ(box.type, UINT{MB_ICONWARNING});
  EXPECT_EQ(UiShowSystemError(ctx, 0xDEAD, nullptr), 1);  // the system has no text: no box
  EXPECT_TRUE(NoBox());

  // The platform's own answers: a buffer of the caller's, too small, another language.
  WCHAR text[8];
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED, 0, text, 8, nullptr), 0u);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INSUFFICIENT_BUFFER});
  WCHAR room[64];
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 5, 0x0409, room, 64, nullptr), 19u);
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 5, 0x0407, room, 64, nullptr), 0u);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_RESOURCE_LANG_NOT_FOUND});
}

TEST_F(UiResourcesTest, TheProgressWindowShowsItsTextUntilClosed) {
  HWND window = UiShowProgressBox(ctx, nullptr, kStringAskingDevice);
  ASSERT_NE(window, nullptr);
  WCHAR text[128];
  GetWindowTextW(window, text, 128);
  EXPECT_EQ(VxView(text), u"P1");
  GetDlgItemTextW(window, kControlStatusText, text, 128);
  EXPECT_EQ(VxView(text), u"Getting the printer's information. Please wait...");
  UiCloseProgressBox(ctx, window);
  EXPECT_FALSE(IsWindow(window));
  // Without a bundle there is no template, so no window.
  std::filesystem::remove(BundlePath());
  Recreate();
  EXPECT_EQ(UiShowProgressBox(ctx, nullptr, kStringAskingDevice), nullptr);
}

TEST_F(UiResourcesTest, UserDirJoin) {
  WCHAR dir[261];
  ASSERT_GT(PathGetUserDirDefault(dir, 261), 0);
  const std::u16string whole = std::u16string(VxView(dir)) + u"\\a.ini";
  std::vector<WCHAR> buf(whole.size() + 2, u'#');
  EXPECT_EQ(PathJoinUserDir(buf.data(), static_cast<uint32_t>(whole.size() + 1), u"a.ini"), buf.data());
  EXPECT_EQ(VxView(buf.data()), whole);
  PathJoinUserDir(buf.data(), static_cast<uint32_t>(whole.size()), u"a.ini");  // one short
  EXPECT_EQ(buf[0], 0);
  buf[0] = u'#';
  PathJoinUserDir(buf.data(), 0, u"a.ini");
  PathJoinUserDir(buf.data(), 10, nullptr);
  EXPECT_EQ(buf[0], u'#');  // untouched
  EXPECT_EQ(PathJoinUserDir(nullptr, 10, u"a.ini"), nullptr);
}

// ---- the sheet

TEST_F(UiResourcesTest, ASheetMakesItsPagesFromTheBundle) {
  const std::string system = Host(u"C:\\Windows\\System32");
  std::filesystem::create_directories(system);
  std::filesystem::copy_file(std::string(VOXT_OUT_DIR) + "/compstui.so", system + "/compstui.so",
                             std::filesystem::copy_options::overwrite_existing);
  std::vector<HWND> pages;
  VxSheetOnShowCall([&](HWND sheet) {
    pages = VxSheetPages(sheet);
    SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
  });
  std::u16string name = u"P1";
  std::vector<BYTE> out(kDmExternalSize);
  EXPECT_EQ(UiDocumentProperties(nullptr, printer, name.data(), reinterpret_cast<DEVMODEW*>(out.data()), nullptr,
                                 kDmPrompt | kDmCopy),
            IDCANCEL);
  ASSERT_EQ(pages.size(), 9u);
  EXPECT_NE(pages[0], nullptr);  // the first page is made and shown
  for (const std::string& line : VxSheetLog()) EXPECT_EQ(line.find("no template"), std::string::npos) << line;
}

}  // namespace
}  // namespace voxt::test
