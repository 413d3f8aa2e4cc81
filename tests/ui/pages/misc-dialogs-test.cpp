// The miscellaneous dialogs on the window model: the job type dialog's quote
// filter, pastes, password confirmation and merge-file checks; the
// authentication dialog's confirmation and what reaches the job-information
// store; the disk-limit and hidden-function dialogs' printer data (refused
// writes keep the dialog open); the substitute version; and the module's
// commands. Dialogs are grid templates of their full control rows in a small
// language bundle.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../language-bundle.h"
#include "core/model/item-text.h"
#include "core/settings/jobinfo.h"
#include "pages-fixture.h"
#include "platform/codepage.h"
#include "platform/heap.h"
#include "platform/module.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/window-input.h"
#include "platform/window-test.h"
#include "ui/host/binding.h"
#include "ui/host/dialog-proc.h"
#include "ui/host/sheet-state.h"
#include "ui/host/sub-dialog.h"
#include "ui/host/ui-resources.h"
#include "ui/host/value-change.h"
#include "ui/pages/misc-dialogs.h"

namespace voxt::test {
namespace {

constexpr uint16_t kJobType = 1019, kPasswordInput = 4005, kAuthentication = 4022, kAuthPasswordInput = 4020;
constexpr uint16_t kVersion = 1025, kDiskLimit = 4029, kHiddenFunc = 1065, kAdvanced = 4019, kKeyInput = 4021;
constexpr uint16_t kInit = 1010, kPrintPost = 1015, kUserCode = 1027, kUserCodeConfirm = 1028;
constexpr int kUserId = 2241, kMergeName = 2243, kPassword = 2245, kOwner = 2423, kConfirm = 2527;
constexpr int kAuthUser = 3003, kAuthPassword = 3006, kAuthConfirm = 2996, kNetworkKey = 2988, kKeyConfirm = 2999;
// Message keys of the rules: a user-ID alert, a password alert.
constexpr WPARAM kAlertUserId = 421, kAlertPassword = 422;

const BundleStrings kStrings = {{10034, u"Passwords differ"},   {10050, u"Merge file exists"},
                                {10051, u"Bad merge name"},     {12013, u"Auth passwords differ"},
                                {12014, u"Network keys differ"}};

class MiscDialogsTest : public UiPagesTest {
 protected:
  void BeforeContext() override {
    UiPagesTest::BeforeContext();
    std::vector<VxBundleItem> items = StringItems(kStrings);
    ASSERT_TRUE(AddGridDialogs(
        {kJobType, kPasswordInput, kAuthentication, kAuthPasswordInput, kVersion, kDiskLimit, kHiddenFunc, kAdvanced,
         kKeyInput, kInit, kPrintPost, kUserCode, kUserCodeConfirm},
        &items));
    ASSERT_TRUE(WriteBundle(Host(VxPrinterDriverFilesDirectory(nullptr) + u"\\QD41E1US.so"), items));
  }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(UiPagesTest::SetUp());
    ASSERT_NO_FATAL_FAILURE(BindSheetControls());
    Boxes();
  }
  void TearDown() override {
    VxHeapFailAfter(-1);
    VxWinSetClipboardText(u"");
    VxWinReset();
    if (fake) FreeLibrary(fake);
    UiPagesTest::TearDown();
  }

  // Runs dialog `id` with `script`; a dialog the script leaves open is
  // cancelled. The dialog's result.
  INT_PTR Run(uint16_t id, const std::function<void(HWND)>& script) {
    VxWinOnModalCall(id, [script](HWND d) {
      script(d);
      if (IsWindow(d)) VxWinClick(d, IDCANCEL);
    });
    return DlgOpen(ctx, kDlgOpenModal, id, nullptr);
  }
  // The confirmation dialog `id` answers with `typed`, or Cancel when null.
  static void Confirm(uint16_t id, int edit, const char16_t* typed) {
    VxWinOnModalCall(id, [edit, typed](HWND d) {
      if (!typed) return;
      VxWinType(d, edit, typed);
      VxWinClick(d, IDOK);
    });
  }
  static std::u16string EditText(HWND d, int id) { return VxWinText(GetDlgItem(d, id)); }
  void SetText(uint32_t item, const std::u16string& v) {
    ASSERT_NE(ItemWriteText(ctx, ItemFindById(ctx, item), v.c_str()), nullptr);
  }
  static void Paste(HWND d, int id, const std::u16string& text) {
    VxWinSetClipboardText(text);
    SendMessageW(GetDlgItem(d, id), WM_PASTE, 0, 0);
    VxWinPump();
  }
  // The logging job-information library as the printer's, held loaded.
  void InstallJobInfoFake() {
    const std::string dir = Host(VxPrinterDriverFilesDirectory(nullptr));
    std::filesystem::copy_file(std::string(VOXT_OUT_DIR) + "/JobInfoFake.so", dir + "/TAVZV64.so",
                               std::filesystem::copy_options::overwrite_existing);
    fake = LoadLibraryW((VxPrinterDriverFilesDirectory(nullptr) + u"\\TAVZV64.DLL").c_str());
    ASSERT_NE(fake, nullptr);
    reinterpret_cast<void (*)(uint16_t, uint32_t)>(GetProcAddress(fake, "FakeJobInfoSetup"))(517, 0);
  }
  std::string FakeLog() const { return reinterpret_cast<const char* (*)()>(GetProcAddress(fake, "FakeJobInfoLog"))(); }
  bool HasPrinterData(const char16_t* name, DWORD* value = nullptr) {
    DWORD type = 0, v = 0, needed = 0;
    const DWORD r = GetPrinterDataW(printer, name, &type, reinterpret_cast<BYTE*>(&v), sizeof v, &needed);
    if (value) *value = v;
    return r == ERROR_SUCCESS && type == REG_DWORD && needed == sizeof v;
  }

  HMODULE fake = nullptr;
};

// ---- merge file

TEST_F(MiscDialogsTest, MergeFolderAndNameRules) {
  WCHAR out[400];
  ASSERT_EQ(MiscMergeFolder(ctx, out, 400), 1);
  EXPECT_EQ(std::u16string(out), u"C:\\Windows\\Temp\\Qmp");
  struct Case {
    const char16_t* configured;
    const char16_t* folder;
  } cases[] = {{u"<OSDRIVE>\\M", u"C:\\M"}, {u"<OS>\\Q", u"C:\\Windows\\Q"}, {u"D:\\Jobs", u"D:\\Jobs"},
               {u"x<OS>", u"x<OS>"}};
  for (const Case& c : cases) {
    SetIni(section, u"DrvDefJobMergePath", c.configured);
    ASSERT_EQ(MiscMergeFolder(ctx, out, 400), 1) << VxWideToUtf8(c.configured);
    EXPECT_EQ(std::u16string(out), c.folder);
  }
  // A dot in the name stays; the extension follows it all the same.
  ASSERT_EQ(MiscMergePath(ctx, u"a.b", out, 400), 1);
  EXPECT_EQ(std::u16string(out), u"x<OS>\\a.b.qmp");
  SetIni(section, u"DrvDefJobMergeFileExt", u"job");
  ASSERT_EQ(MiscMergePath(ctx, u"n", out, 400), 1);
  EXPECT_EQ(std::u16string(out), u"x<OS>\\n.job");
  EXPECT_EQ(MiscMergePath(ctx, u"n", out, 8), 0);  // does not fit: refused, empty
  EXPECT_EQ(out[0], 0);
  for (const char16_t* bad : {u"a\\b", u"a/b", u"c:x", u"q\"", u"a;b", u"a,b", u"*", u"?", u"<", u">", u"|"})
    EXPECT_EQ(MiscMergeNameValid(bad), 0) << VxWideToUtf8(bad);
  for (const char16_t* good : {u"a.b", u"report 1", u"x-y_z"}) EXPECT_EQ(MiscMergeNameValid(good), 1);
}

// OK of a merge job: a name with a path character or of an existing file
// keeps the dialog open with the name focused; a new name closes it.
TEST_F(MiscDialogsTest, MergeJobOkChecksTheName) {
  SetIni(section, u"DrvDefJobMergePath", u"<OSDRIVE>\\M");
  std::filesystem::create_directories(Host(u"C:\\M"));
  WriteAll(Host(u"C:\\M\\x.qmp"), "job");
  Put(kItemQdmPrnMethod, 5);
  struct Case {
    const char16_t* name;
    const char16_t* message;
  } cases[] = {{u"a\\b", u"Bad merge name"}, {u"x", u"Merge file exists"}, {u"fresh", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(VxWideToUtf8(c.name));
    const INT_PTR r = Run(kJobType, [&](HWND d) {
      SetDlgItemTextW(d, kMergeName, c.name);
      VxWinClick(d, IDOK);
      if (c.message) {
        EXPECT_EQ(GetFocus(), GetDlgItem(d, kMergeName));
      }
    });
    EXPECT_EQ(r, c.message ? IDCANCEL : IDOK);
    const auto boxes = Boxes();
    EXPECT_EQ(boxes, c.message ? std::vector<std::u16string>{c.message} : std::vector<std::u16string>{});
  }
}

// ---- typing and pasting

TEST_F(MiscDialogsTest, QuotesAndBadPastesAreRefused) {
  Put(kItemQdmPrnMethod, 3);
  Run(kJobType, [](HWND d) {
    VxWinType(d, kOwner, u"a\"b");
    EXPECT_EQ(EditText(d, kOwner), u"ab");
    Paste(d, kOwner, u"x\"y");
    EXPECT_EQ(EditText(d, kOwner), u"ab");
    Paste(d, kUserId, u"AB-12");
    EXPECT_EQ(EditText(d, kUserId), u"");
    Paste(d, kUserId, u"ABCDEFGH-");  // only the first eight bytes are looked at
    EXPECT_EQ(EditText(d, kUserId).substr(0, 8), u"ABCDEFGH");
  });
  struct Case {
    const char* text;
    int rule;
    size_t limit;
    int passes;
  } cases[] = {{"abc123", kMiscPasteUserId, 8, 1}, {"ab c", kMiscPasteUserId, 8, 0},
               {"abcdefgh!", kMiscPasteUserId, 8, 1}, {"say \"hi\"", kMiscPasteNoQuote, 17, 0},
               {"plain", kMiscPasteNoQuote, 17, 1},  {"user\"x", kMiscPasteName, 128, 0},
               {"user x", kMiscPasteName, 128, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(MiscTextPasses(c.text, c.limit < strlen(c.text) ? c.limit : strlen(c.text), c.rule), c.passes)
        << c.text;
  // Double-byte text: a lead byte is no letter of a user ID.
  ASSERT_TRUE(VxSetAnsiCodePage(932));
  EXPECT_EQ(MiscTextPasses("\x82\xa0", 2, kMiscPasteUserId), 0);
  EXPECT_EQ(MiscTextPasses("\x82\xa0ok", 4, kMiscPasteNoQuote), 1);
  ASSERT_TRUE(VxSetAnsiCodePage(1252));
  // An empty clipboard lets the paste through.
  VxWinSetClipboardText(u"");
  EXPECT_EQ(MiscPasteAllowed(nullptr, kMiscPasteUserId, 8), 1);
}

// ---- confirmations

// An edited job password is typed again: a different one is refused with the
// password emptied and focused, Cancel likewise; the same one closes the
// dialog. The typed copy never stays in the settings.
TEST_F(MiscDialogsTest, EditedJobPasswordIsConfirmed) {
  Put(kItemQdmPrnMethod, 1);
  struct Case {
    const char16_t* retyped;  // null: Cancel
    const char16_t* message;
    INT_PTR result;
  } cases[] = {{u"abd", u"Passwords differ", IDCANCEL}, {nullptr, nullptr, IDCANCEL}, {u"abc", nullptr, IDOK}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.retyped ? VxWideToUtf8(c.retyped) : "cancel");
    Confirm(kPasswordInput, kConfirm, c.retyped);
    const INT_PTR r = Run(kJobType, [&](HWND d) {
      VxWinType(d, kPassword, u"abc");
      VxWinClick(d, IDOK);
      if (c.result == IDOK) return;
      EXPECT_EQ(EditText(d, kPassword), u"");
      EXPECT_EQ(GetFocus(), GetDlgItem(d, kPassword));
    });
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(Boxes(), c.message ? std::vector<std::u16string>{c.message} : std::vector<std::u16string>{});
    EXPECT_EQ(Text(kItemIdcPasswordInputEditPassword), u"");
  }
  EXPECT_EQ(Text(kItemQdmJOBPassword), u"abc");
  EXPECT_EQ(ctx->work->changeFlags & kMiscChangeJobPasswordEdited, 0u);
  // Not edited this time: no confirmation is asked.
  VxWinClearLog();
  EXPECT_EQ(Run(kJobType, [](HWND d) { VxWinClick(d, IDOK); }), IDOK);
  for (const std::string& line : VxWinLog()) EXPECT_EQ(line.find("4005"), std::string::npos) << line;
}

// The comparison itself: equal texts pass; a different or longer one, or one
// compared without memory, is refused; the typed copy is wiped every time.
TEST_F(MiscDialogsTest, ComparisonRefusesWithoutMemory) {
  struct Case {
    const char16_t* stored;
    const char16_t* typed;
    bool failMemory;
    int same;
  } cases[] = {{u"key1", u"key1", false, 1},
               {u"key1", u"key2", false, 0},
               {u"12345678", u"123456789", false, 0},
               {u"key1", u"key1", true, 0}};
  for (const Case& c : cases) {
    SetText(kItemIdcPasswordInputEditPassword, c.stored);
    if (c.failMemory) VxHeapFailAfter(0);
    EXPECT_EQ(MiscConfirmMatches(ctx, c.typed, kItemIdcPasswordInputEditPassword), c.same)
        << VxWideToUtf8(c.typed);
    VxHeapFailAfter(-1);
    EXPECT_EQ(Text(kItemIdcPasswordInputEditPassword), u"");
  }
}

// Authentication: a retyped password that differs keeps the dialog open with
// the password emptied; an empty user name is deleted from the store and an
// empty password is put there all the same.
TEST_F(MiscDialogsTest, AuthenticationConfirmsAndFillsTheStore) {
  ASSERT_NO_FATAL_FAILURE(InstallJobInfoFake());
  Put(kItemQdmPrnFuncAuthenticationMode, 1);
  SetText(kItemWdmAuthenticationUserName, u"alice");
  SetText(kItemWdmAuthenticationPassword, u"secret");
  Confirm(kAuthPasswordInput, kAuthConfirm, u"other");
  EXPECT_EQ(Run(kAuthentication, [](HWND d) {
              VxWinClick(d, IDOK);
              EXPECT_EQ(GetFocus(), GetDlgItem(d, kAuthPassword));
            }),
            IDCANCEL);
  EXPECT_EQ(Boxes(), std::vector<std::u16string>{u"Auth passwords differ"});
  EXPECT_EQ(Text(kItemWdmChkAuthenticationPassword), u"");

  SetText(kItemWdmAuthenticationUserName, u"");
  SetText(kItemWdmAuthenticationPassword, u"");
  reinterpret_cast<void (*)(uint16_t, uint32_t)>(GetProcAddress(fake, "FakeJobInfoSetup"))(517, 0);
  EXPECT_EQ(Run(kAuthentication, [](HWND d) { VxWinClick(d, IDOK); }), IDOK);
  const std::string log = FakeLog();
  EXPECT_NE(log.find("delete9"), std::string::npos) << log;
  EXPECT_NE(log.find("set10"), std::string::npos) << log;
  EXPECT_EQ(log.find("set9"), std::string::npos) << log;
  EXPECT_TRUE(Boxes().empty());

  // Characters: the user name takes no double quote, the password no control
  // character.
  Run(kAuthentication, [](HWND d) {
    VxWinType(d, kAuthUser, u"a\"b");
    EXPECT_EQ(EditText(d, kAuthUser), u"ab");
  });
}

// The advanced page's apply asks for the network key again only once the key
// edit was entered and authentication and the key are on; a different key is
// emptied, focused and the apply refused.
TEST_F(MiscDialogsTest, NetworkKeyIsConfirmedAtApply) {
  Put(kItemQdmPrnFuncAuthenticationMode, 1);
  Put(kItemQdmPrnFuncAuthenticationSecureMode, 1);
  struct Case {
    const char16_t* retyped;  // null: Cancel
    uint64_t secure;
    LONG_PTR result;
    const char16_t* message;
  } cases[] = {{u"key2", 1, PSNRET_INVALID_NOCHANGEPAGE, u"Network keys differ"},
               {nullptr, 1, PSNRET_INVALID_NOCHANGEPAGE, nullptr},
               {u"key1", 1, PSNRET_NOERROR, nullptr},
               {u"never asked", 0, PSNRET_NOERROR, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.retyped ? VxWideToUtf8(c.retyped) : "cancel");
    Put(kItemQdmPrnFuncAuthenticationSecureMode, c.secure);
    VxWinClearLog();
    if (c.secure) Confirm(kKeyInput, kKeyConfirm, c.retyped);
    Run(kAdvanced, [&](HWND d) {
      VxWinType(d, kNetworkKey, u"k\x01" u"ey1");  // a control character is refused
      EXPECT_EQ(EditText(d, kNetworkKey), u"key1");
      NMHDR apply{d, 0, static_cast<UINT>(PSN_APPLY)};
      const LRESULT taken = MiscDialogHook(ctx, Dialog(kAdvanced), nullptr, WM_NOTIFY, 0,
                                           reinterpret_cast<LPARAM>(&apply));
      EXPECT_EQ(GetWindowLongPtrW(d, DWLP_MSGRESULT), c.result);
      EXPECT_EQ(taken, c.result == PSNRET_NOERROR ? 0 : 1);
      if (c.result != PSNRET_NOERROR) {
        EXPECT_EQ(Text(kItemWdmAuthenticationNetworkKey), u"");
        EXPECT_EQ(GetFocus(), GetDlgItem(d, kNetworkKey));
      }
    });
    EXPECT_EQ(Boxes(), c.message ? std::vector<std::u16string>{c.message} : std::vector<std::u16string>{});
    EXPECT_EQ(Text(kItemWdmChkAuthenticationNetworkKey), u"");
    if (!c.secure) {
      for (const std::string& line : VxWinLog()) EXPECT_EQ(line.find("4021"), std::string::npos) << line;
    }
  }
}

// After a rule's alert the job type dialog focuses the user ID for its
// alerts and empties the password for any other; the authentication dialog
// focuses the field its alert names.
TEST_F(MiscDialogsTest, AlertsFocusTheirField) {
  Put(kItemQdmPrnMethod, 1);
  Run(kJobType, [this](HWND d) {
    VxWinType(d, kPassword, u"abc");
    EXPECT_EQ(MiscDialogHook(ctx, Dialog(kJobType), Control(kJobType, kUserId), kDlgMsgRestoreFocus, kAlertUserId, 0),
              1);
    EXPECT_EQ(GetFocus(), GetDlgItem(d, kUserId));
    EXPECT_EQ(EditText(d, kPassword), u"abc");
    MiscDialogHook(ctx, Dialog(kJobType), Control(kJobType, kPassword), kDlgMsgRestoreFocus, kAlertPassword, 0);
    EXPECT_EQ(GetFocus(), GetDlgItem(d, kPassword));
    EXPECT_EQ(EditText(d, kPassword), u"");
    EXPECT_EQ(Text(kItemQdmJOBPassword), u"");
  });
  Run(kAuthentication, [this](HWND d) {
    for (const auto& [key, field] : {std::pair{WPARAM{467}, kAuthPassword}, {WPARAM{466}, kAuthUser}}) {
      MiscDialogHook(ctx, Dialog(kAuthentication), nullptr, kDlgMsgRestoreFocus, key, 0);
      EXPECT_EQ(GetFocus(), GetDlgItem(d, field)) << key;
    }
  });
}

// The printer-configuration dialog takes the job type dialog's paste rule
// for its user ID.
TEST_F(MiscDialogsTest, PrinterConfigurationChecksPastedUserIds) {
  Run(kInit, [](HWND d) {
    Paste(d, kUserId, u"AB-12");
    EXPECT_EQ(EditText(d, kUserId), u"");
    Paste(d, kUserId, u"AB12");
    EXPECT_EQ(EditText(d, kUserId), u"AB12");
  });
}

// The print-post dialog records which tray name has the focus; the user-code
// dialog stays open when its confirmation is answered No.
TEST_F(MiscDialogsTest, PrintPostTrayAndUserCodeConfirmation) {
  Run(kPrintPost, [this](HWND d) {
    VxWinType(d, 2197, u"Tray three");
    EXPECT_EQ(Get(kItemWdmPrintPostTrayNo), 3u);
    VxWinType(d, 2201, u"Tray five");
    EXPECT_EQ(Get(kItemWdmPrintPostTrayNo), 5u);
  });
  VxWinOnModalCall(kUserCodeConfirm, [](HWND d) { VxWinClick(d, IDNO); });
  EXPECT_EQ(Run(kUserCode, [](HWND d) { VxWinClick(d, IDOK); }), IDCANCEL);
  VxWinOnModalCall(kUserCodeConfirm, [](HWND d) { VxWinClick(d, IDYES); });
  EXPECT_EQ(Run(kUserCode, [](HWND d) { VxWinClick(d, IDOK); }), IDOK);
}

// ---- printer data

// The disk limit -1 keeps the dialog open; another is written as a 4-byte
// number; a user who may not change the printer is told and nothing is
// written.
TEST_F(MiscDialogsTest, DiskLimitIsWrittenOnlyWhenAllowed) {
  Put(kItemQdmDiskSpace, 0xFFFFFFFFu);
  EXPECT_EQ(Run(kDiskLimit, [](HWND d) { VxWinClick(d, IDOK); }), IDCANCEL);
  EXPECT_FALSE(HasPrinterData(u"DiskLimit"));

  Put(kItemQdmDiskSpace, 500);
  ASSERT_TRUE(VxPrinterSetUsersMayWrite(u"P1", FALSE));
  VxSettingSet("admin", "0", false);
  EXPECT_EQ(Run(kDiskLimit, [](HWND d) { VxWinClick(d, IDOK); }), IDCANCEL);
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_FALSE(HasPrinterData(u"DiskLimit"));

  VxSettingSet("admin", "1", false);
  EXPECT_EQ(Run(kDiskLimit, [](HWND d) { VxWinClick(d, IDOK); }), IDOK);
  DWORD v = 0;
  EXPECT_TRUE(HasPrinterData(u"DiskLimit", &v));
  EXPECT_EQ(v, 500u);
}

TEST_F(MiscDialogsTest, HiddenFunctionsWriteOrDeleteTheirValues) {
  const DWORD one = 1;
  ASSERT_EQ(SetPrinterDataW(printer, u"QDFSave", REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), 0u);
  Put(kItemQdmHidden2Func3, 1);
  Put(kItemQdmHidden2Func4, 0);
  Put(kItemQdmHidden2Func5, 0);
  EXPECT_EQ(Run(kHiddenFunc, [](HWND d) { VxWinClick(d, IDOK); }), IDOK);
  DWORD v = 0;
  EXPECT_TRUE(HasPrinterData(u"QMFSave", &v));
  EXPECT_EQ(v, 1u);
  EXPECT_FALSE(HasPrinterData(u"QDFSave"));
  // Switch 5 opens the disk-limit dialog; Cancel there keeps this one open.
  Put(kItemQdmHidden2Func5, 1);
  VxWinOnModalCall(kDiskLimit, [](HWND d) { VxWinClick(d, IDCANCEL); });
  EXPECT_EQ(Run(kHiddenFunc, [](HWND d) { VxWinClick(d, IDOK); }), IDCANCEL);
}

// ---- version

TEST_F(MiscDialogsTest, SubstituteVersionIsShownAndTheRealOneComesBack) {
  SetText(kItemWdmDriverVersion, u"7.68");
  ASSERT_EQ(IniWriteString(u"common", u"DummyVersion", u"9.99", IniGetModelListPath(ctx)), 1);
  EXPECT_EQ(Run(kVersion, [this](HWND d) {
              EXPECT_EQ(Text(kItemWdmDriverVersion), u"9.99");
              VxWinClick(d, IDOK);
            }),
            IDOK);
  EXPECT_EQ(Text(kItemWdmDriverVersion), u"7.68");
  EXPECT_EQ(UiGetSheetState(ctx)->savedDriverVersion[0], 0);
  // Without the key the real version shows.
  ASSERT_EQ(IniWriteString(u"common", u"DummyVersion", nullptr, IniGetModelListPath(ctx)), 1);
  Run(kVersion, [this](HWND) { EXPECT_EQ(Text(kItemWdmDriverVersion), u"7.68"); });
}

// ---- commands

TEST_F(MiscDialogsTest, CommandsOfTheRow) {
  const FeatureModule& row = ctx->work->modules->rows[9];
  for (int command : {324, 329, 330, 331, 901}) EXPECT_EQ(row.command(ctx, static_cast<int16_t>(command), row.state, 0), 1u) << command;
  for (int command : {249, 251, 325, 900}) EXPECT_EQ(row.command(ctx, static_cast<int16_t>(command), row.state, 0), 0u) << command;
  // 901: the separation cycle follows the copies.
  Put(kItemDmCopies, 4);
  Put(kItemQdmSeparationSheetCycle, 1);
  row.command(ctx, 901, row.state, 0);
  EXPECT_EQ(Get(kItemQdmSeparationSheetCycle), 4u);
}

}  // namespace
}  // namespace voxt::test
