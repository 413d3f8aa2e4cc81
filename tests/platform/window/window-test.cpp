// The window model: windows and handles, the queue and timers, the built-in
// controls, dialogs from templates and modal scripts, driven as a person would.
#include <cstring>
#include <filesystem>
#include <functional>

#include "platform/base.h"
#include "platform/module.h"
#include "platform/paths.h"
#include "platform/resources.h"
#include "platform/time.h"
#include "platform/window-test.h"
#include "support/test-root.h"

namespace voxt::test {
namespace {

// What a dialog procedure saw, and what it does on top of recording.
struct Seen {
  // The dialog handle is not recorded, so when two dialogs share Recorder their entries cannot be
  // told apart here.
  UINT message;
  WPARAM wParam;
  // Kept as the raw number. Where it is a pointer, such as a DRAWITEMSTRUCT, it may point at
  // nothing once the message has returned, so tests that need the contents read them inside
  // g_handler.
  LPARAM lParam;
};
// Shared by every dialog opened with Recorder. Tests clear it just before the step they check, so
// that Commands() or g_seen.back() speaks of that step and not of the opening.
std::vector<Seen> g_seen;
// A std::function rather than a plain pointer, so that a test can capture its own locals. A
// handler that captures by reference must not outlive them, which is why such tests set it back to
// null or replace it.
std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)> g_handler;

// Records first and acts second, so a message is in the list even when the handler ends the dialog
// on it. Without a handler the answer is FALSE, which in a dialog procedure means "not handled"
// and leaves the default behaviour in place.
INT_PTR CALLBACK Recorder(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  g_seen.push_back({message, wParam, lParam});
  return g_handler ? g_handler(dialog, message, wParam, lParam) : FALSE;
}

// Zero stands for "no filter", so WM_NULL, whose value is 0, cannot be asked for by itself.
// Unfiltered, the result has one entry per entry of g_seen in the same order, so an index into one
// is an index into the other.
std::vector<UINT> Messages(UINT only = 0) {
  std::vector<UINT> out;
  for (const Seen& s : g_seen)
    if (!only || s.message == only) out.push_back(s.message);
  return out;
}

// WM_COMMAND notifications the dialog got: (control id, code).
std::vector<std::pair<int, int>> Commands() {
  std::vector<std::pair<int, int>> out;
  // WM_COMMAND packs the control id in the low word of wParam and the code in the high word.
  // BN_CLICKED is 0, so a click on control 32 comes out as {32, 0}.
  for (const Seen& s : g_seen)
    if (s.message == WM_COMMAND) out.emplace_back(LOWORD(s.wParam), HIWORD(s.wParam));
  return out;
}

// Visible from the start because VxWinClick refuses hidden controls. WS_TABSTOP and WS_GROUP are
// added control by control.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// A small form: an edit, an owner-drawn list, two radio groups, a check box,
// OK (the default button) and Cancel.
VxDialogTemplate Form(DWORD style = WS_POPUP | WS_VISIBLE) {
  // The default style shows the dialog as soon as it is made; the modal test passes plain WS_POPUP
  // instead.
  VxDialogTemplate t;
  t.caption = u"Form";
  t.style = style;
  t.cx = 300;
  t.cy = 200;
  // Order matters. Tests reach the edit as controls[0], the list as controls[1] and OK as
  // controls[8], and the first tab stop takes the focus. WS_GROUP starts a group that runs to the
  // next WS_GROUP: 31 to 33 are one radio group, 41 and 42 the next, and the flag on the check box
  // closes the second.
  t.controls = {
      {u"Edit", u"", kChild | WS_TABSTOP | ES_AUTOHSCROLL, 0, 10, 10, 100, 20, 10},
      {u"ListBox", u"", kChild | WS_TABSTOP | LBS_NOTIFY | LBS_OWNERDRAWFIXED, 0, 10, 40, 100, 60, 20},
      {u"Button", u"A", kChild | WS_GROUP | BS_AUTORADIOBUTTON, 0, 120, 10, 60, 16, 31},
      {u"Button", u"B", kChild | BS_AUTORADIOBUTTON, 0, 120, 30, 60, 16, 32},
      {u"Button", u"C", kChild | BS_AUTORADIOBUTTON, 0, 120, 50, 60, 16, 33},
      {u"Button", u"D", kChild | WS_GROUP | BS_AUTORADIOBUTTON, 0, 190, 10, 60, 16, 41},
      {u"Button", u"E", kChild | BS_AUTORADIOBUTTON, 0, 190, 30, 60, 16, 42},
      {u"Button", u"Check", kChild | WS_GROUP | BS_AUTOCHECKBOX, 0, 190, 50, 60, 16, 50},
      {u"Button", u"OK", kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 120, 170, 80, 24, IDOK},
      {u"Button", u"Cancel", kChild | WS_TABSTOP, 0, 210, 170, 80, 24, IDCANCEL},
  };
  return t;
}

// Gives each test an empty window model and a clock that stands still until the test moves it.
// Tests that need a module build one with Bundle, those that need just a dialog use Open.
class WindowTest : public RootTest {
 protected:
  void SetUp() override {
    VxWinReset();
    // Fixes the tick count at a known value, so timers come due when a test advances the clock and
    // not because the machine was slow.
    VxSetTickCount(1000);
    g_seen.clear();
    g_handler = nullptr;
  }
  void TearDown() override {
    VxWinReset();
    // Gives up the clock fixed in SetUp, so that tests outside this fixture do not run on it.
    VxClearTickCount();
    g_handler = nullptr;
  }
  // Makes a modeless dialog straight from a template, with no module. The default Form() is a
  // temporary that lives until the call returns.
  HWND Open(const VxDialogTemplate& t = Form(), LPARAM param = 0) {
    HWND d = VxCreateDialogFromTemplate(t, 100, nullptr, Recorder, param);
    // EXPECT and not ASSERT, as an ASSERT can be used only in a function that returns void. After
    // a failure the test goes on with a null handle.
    EXPECT_NE(d, nullptr);
    // Delivers what opening left pending, such as the first paint. The queue and paint tests count
    // messages from here and would otherwise find extra ones.
    VxWinPump();
    return d;
  }
  HMODULE Bundle(std::vector<VxBundleItem> items) {
    std::vector<BYTE> bytes;
    std::string error;
    EXPECT_TRUE(VxBundleBuild(std::move(items), &bytes, &error)) << error;
    std::string host;
    EXPECT_TRUE(VxMapPath(u"C:\\lang\\ui.dll", &host));
    // The folder has to exist before the file can be written into it.
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    WriteAll(host, std::string(bytes.begin(), bytes.end()));
    // Loaded as data, since the file holds resources and no code to run.
    return LoadLibraryExW(u"C:\\lang\\ui.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  }
};

// A failed encode is reported but does not stop the test. The caller then gets an empty vector, as
// the encoder clears its output when it refuses a template.
std::vector<BYTE> Encoded(const VxDialogTemplate& t) {
  std::vector<BYTE> bytes;
  EXPECT_TRUE(VxDialogTemplateEncode(t, &bytes));
  return bytes;
}

TEST_F(WindowTest, TemplateDialogOpensWithMeasureBeforeInit) {
  // Resource 101 is just five bytes long: it is found by its id but cannot be decoded. That sets
  // it apart from 102, which is not there at all, and the two give different errors below.
  HMODULE bundle = Bundle({{kResDialog, 100, Encoded(Form())}, {kResDialog, 101, {'V', 'X', 'D', 'T', 1}}});
  ASSERT_NE(bundle, nullptr);
  // The row height goes back through the structure, and is taken even though the handler returns
  // FALSE for that message. Returning TRUE for WM_INITDIALOG leaves it to the dialog manager to
  // set the first focus.
  g_handler = [](HWND, UINT message, WPARAM, LPARAM lParam) -> INT_PTR {
    if (message == WM_MEASUREITEM) reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 21;
    return message == WM_INITDIALOG;
  };
  HWND d = CreateDialogParamW(bundle, MAKEINTRESOURCEW(100), nullptr, Recorder, 77);
  ASSERT_NE(d, nullptr);

  // The owner-drawn list is measured while it is made, before the dialog's
  // initialisation, which carries the caller's parameter.
  std::vector<UINT> order = Messages();
  auto measure = std::find(order.begin(), order.end(), static_cast<UINT>(WM_MEASUREITEM));
  auto init = std::find(order.begin(), order.end(), static_cast<UINT>(WM_INITDIALOG));
  // Both must be found before they are compared: a missing WM_INITDIALOG would give end(), and the
  // order check would then pass for the wrong reason.
  ASSERT_NE(measure, order.end());
  ASSERT_NE(init, order.end());
  EXPECT_LT(measure, init);
  // The unfiltered list runs parallel to g_seen, so the position of WM_INITDIALOG in one finds its
  // lParam in the other.
  EXPECT_EQ(g_seen[static_cast<size_t>(init - order.begin())].lParam, 77);
  EXPECT_EQ(SendDlgItemMessageW(d, 20, LB_GETITEMHEIGHT, 0, 0), 21);

  // Controls in template order, at their places; the first tab stop has the focus.
  EXPECT_EQ(VxWinText(d), u"Form");
  EXPECT_EQ(VxWinClassName(d), u"#32770");
  EXPECT_EQ(GetWindow(d, GW_CHILD), GetDlgItem(d, 10));
  EXPECT_EQ(GetWindow(GetDlgItem(d, 10), GW_HWNDNEXT), GetDlgItem(d, 20));
  EXPECT_EQ(GetWindow(GetDlgItem(d, 20), GW_HWNDPREV), GetDlgItem(d, 10));
  // Ten controls in Form, with none lost and none made twice.
  EXPECT_EQ(VxWinChildren(d).size(), 10u);
  EXPECT_EQ(GetDlgCtrlID(GetDlgItem(d, IDCANCEL)), IDCANCEL);
  EXPECT_EQ(GetFocus(), GetDlgItem(d, 10));
  // The rectangle is relative to the dialog: OK sits at x 120 and y 170 and is 24 high, so its
  // bottom is 170 + 24 = 194.
  RECT r = VxWinRect(GetDlgItem(d, IDOK));
  EXPECT_EQ(r.left, 120);
  EXPECT_EQ(r.bottom, 194);
  // The button's own origin (0, 0), seen from the dialog, is the button's place in it, so x
  // becomes 120.
  POINT p{0, 0};
  MapWindowPoints(GetDlgItem(d, IDOK), d, &p, 1);
  EXPECT_EQ(p.x, 120);
  EXPECT_TRUE(IsWindowVisible(d));

  // A missing template, a damaged one and a module that is no bundle are refused.
  EXPECT_EQ(CreateDialogParamW(bundle, MAKEINTRESOURCEW(102), nullptr, Recorder, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  EXPECT_EQ(CreateDialogParamW(bundle, MAKEINTRESOURCEW(101), nullptr, Recorder, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_DATA_NOT_FOUND));
  // DialogBoxParamW reports failure as -1 and not as null, since 0 is a result a dialog may end
  // with.
  EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(100), nullptr, Recorder, 0), -1);
  FreeLibrary(bundle);
}

// A plain TEST without the fixture, as encoding and decoding need no window and no clock.
TEST(DialogTemplate, RoundTripsAndRefusesEveryCut) {
  VxDialogTemplate t = Form();
  // This character lies outside the basic plane and takes two UTF-16 units, so a length counted in
  // characters would lose part of the text.
  t.controls[0].text = u"\U0001F5A8 ok";
  std::vector<BYTE> bytes = Encoded(t);
  VxDialogTemplate back;
  ASSERT_TRUE(VxDialogTemplateDecode(bytes.data(), bytes.size(), &back));
  EXPECT_EQ(back.caption, t.caption);
  ASSERT_EQ(back.controls.size(), t.controls.size());
  EXPECT_EQ(back.controls[0].text, t.controls[0].text);
  EXPECT_EQ(back.controls[8].id, static_cast<UINT>(IDOK));
  EXPECT_EQ(back.controls[8].style, t.controls[8].style);
  EXPECT_EQ(back.controls[8].cy, 24);
  // Tries each shorter length from 0 to size - 1, so a cut in any field, in the middle of a string
  // or between two controls must be noticed.
  for (size_t n = 0; n < bytes.size(); ++n) {
    std::vector<BYTE> cut(bytes.begin(), bytes.begin() + static_cast<long>(n));
    // An empty cut is passed as a null pointer with length 0, which the decoder must refuse
    // without reading.
    EXPECT_FALSE(VxDialogTemplateDecode(cut.empty() ? nullptr : cut.data(), n, &back)) << n;
    // On the first pass back still holds the ten controls decoded above, so this also shows that a
    // refused decode empties its output.
    EXPECT_TRUE(back.controls.empty());
  }
  bytes.push_back(0);  // a byte after the last control
  EXPECT_FALSE(VxDialogTemplateDecode(bytes.data(), bytes.size(), &back));
  VxDialogTemplate far = t;
  // Coordinates are signed there, so the largest that fits is 32767. Cut to 16 bits, 40000 would
  // read back as -25536.
  far.controls[1].x = 40000;  // past the 16-bit field
  EXPECT_FALSE(VxDialogTemplateEncode(far, &bytes));
  // The vector still held the earlier encoding, so it is empty only because the failed encode
  // cleared it.
  EXPECT_TRUE(bytes.empty());
}

TEST_F(WindowTest, TypedTextReadsBackWithNotificationsAndLimits) {
  // One row of the typing table. The style is added to the edit's own, and a limit of 0 leaves the
  // edit's default limit alone.
  struct Case {
    const char* name;
    DWORD style;
    WPARAM limit;
    std::u16string typed;
    std::u16string expect;
  };
  const Case cases[] = {
      {"plain", 0, 0, u"Tray 2", u"Tray 2"},
      {"backspace", 0, 0, u"Trax\bY", u"TraY"},
      {"limit cuts", 0, 4, u"123456", u"1234"},
      {"single line drops breaks", 0, 0, u"a\rb", u"ab"},
      {"multi-line", ES_MULTILINE, 0, u"a\rb", u"a\r\nb"},
      {"numbers only", ES_NUMBER, 0, u"1a2", u"12"},
      {"upper case", ES_UPPERCASE, 0, u"ab", u"AB"},
      {"read-only", ES_READONLY, 0, u"ab", u""},
  };
  for (const Case& c : cases) {
    VxDialogTemplate t = Form();
    t.controls[0].style |= c.style;
    // A fresh dialog per case, as the styles are given when the edit is made and text or a limit
    // from one case must not reach the next.
    HWND d = Open(t);
    if (c.limit) SendDlgItemMessageW(d, 10, EM_LIMITTEXT, c.limit, 0);
    g_seen.clear();
    // True means the control could be typed into, not that the text was taken: the read-only case
    // passes here and stays empty.
    ASSERT_TRUE(VxWinType(d, 10, c.typed)) << c.name;
    HWND edit = GetDlgItem(d, 10);
    // In "Trax\bY" the backspace removes the x before Y arrives, giving "TraY". In the multi-line
    // case one typed return is stored as two characters, so three keystrokes give a length of 4.
    EXPECT_EQ(VxWinText(edit), c.expect) << c.name;
    EXPECT_EQ(GetWindowTextLengthW(edit), static_cast<int>(c.expect.size())) << c.name;
    DestroyWindow(d);
  }

  // Typing takes the focus (EN_SETFOCUS); each accepted character: EN_UPDATE
  // then EN_CHANGE; a character past the limit: EN_MAXTEXT. Typing replaces what
  // was there; leaving tells the parent.
  HWND d = Open();
  SendDlgItemMessageW(d, 10, EM_LIMITTEXT, 2, 0);
  SetDlgItemTextW(d, 10, u"old text");  // the program's text is not cut
  EXPECT_EQ(VxWinText(GetDlgItem(d, 10)), u"old text");
  g_seen.clear();
  // With a limit of 2, x and y go in and z is refused. The old text is replaced as part of taking
  // x, without an EN_UPDATE and EN_CHANGE pair of its own, so two pairs come before EN_MAXTEXT.
  VxWinType(d, 10, u"xyz");
  EXPECT_EQ(VxWinText(GetDlgItem(d, 10)), u"xy");
  using P = std::pair<int, int>;
  EXPECT_EQ(Commands(), (std::vector<P>{{10, EN_SETFOCUS},
                                        {10, EN_UPDATE},
                                        {10, EN_CHANGE},
                                        {10, EN_UPDATE},
                                        {10, EN_CHANGE},
                                        {10, EN_MAXTEXT}}));
  g_seen.clear();
  EXPECT_TRUE(VxWinLeave(d, 10));
  EXPECT_EQ(Commands(), (std::vector<P>{{10, EN_KILLFOCUS}}));
  // Leaving the control hands the focus to the dialog itself, not to the next tab stop.
  EXPECT_EQ(GetFocus(), d);

  // A password edit keeps the text but never shows it.
  SendDlgItemMessageW(d, 10, EM_SETPASSWORDCHAR, u'#', 0);
  EXPECT_EQ(VxWinText(GetDlgItem(d, 10)), u"xy");
  // The description shows one mask character per stored character, so the two letters of "xy"
  // appear as "##".
  EXPECT_NE(VxWinDescribe(d).find("Edit 10 \"##\""), std::string::npos) << VxWinDescribe(d);
  // Room for one character and the terminator. The copy is cut to "x", and the return value counts
  // what was copied without the terminator.
  WCHAR small[2];
  EXPECT_EQ(GetDlgItemTextW(d, 10, small, 2), 1u);
  EXPECT_EQ(small[1], 0);
}

// Lets digits through to the edit's own procedure and drops the rest.
WNDPROC g_editProc;
LRESULT CALLBACK DigitsOnly(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Backspace also arrives as WM_CHAR, so without the exception for VK_BACK it would be dropped
  // with the letters. Returning 0 without calling on keeps the character from the edit.
  if (message == WM_CHAR && wParam != VK_BACK && (wParam < u'0' || wParam > u'9')) return 0;
  // Everything else goes to the saved procedure, so g_editProc must be set before the edit gets
  // its next message.
  return CallWindowProcW(g_editProc, window, message, wParam, lParam);
}

TEST_F(WindowTest, SubclassedEditFiltersTypedCharacters) {
  HWND d = Open();
  HWND edit = GetDlgItem(d, 10);
  // SetWindowLongPtrW returns the procedure it replaces, which is the one DigitsOnly has to call.
  g_editProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DigitsOnly)));
  ASSERT_NE(g_editProc, nullptr);
  EXPECT_EQ(GetWindowLongPtrW(edit, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(DigitsOnly));
  // The letters and the comma are dropped, which leaves 1, 2, 3, a backspace that removes the 3,
  // and 4: "124".
  VxWinType(d, 10, u"a1b2,3\b4");
  EXPECT_EQ(VxWinText(edit), u"124");
  // Text set by the program goes past the filter, as it does not come as characters.
  SetWindowTextW(edit, u"x9");
  EXPECT_EQ(VxWinText(edit), u"x9");
  SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_editProc));
  // With the own procedure back in place, letters are accepted again and replace "x9".
  VxWinType(d, 10, u"ab");
  EXPECT_EQ(VxWinText(edit), u"ab");
}

// The topmost child, the first top-level window and a class's own procedure
// in the extended record, which undoes a subclassing.
TEST_F(WindowTest, TopWindowsAndTheClassProcedure) {
  HWND d = Open();
  // Made second and without an owner, so it stands behind the dialog and comes first once the
  // dialog is gone.
  HWND later = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(GetTopWindow(d), GetDlgItem(d, 10));
  // An edit has no children, so there is no topmost one.
  EXPECT_EQ(GetTopWindow(GetDlgItem(d, 10)), nullptr);
  EXPECT_EQ(GetTopWindow(nullptr), d);
  DestroyWindow(d);
  EXPECT_EQ(GetTopWindow(nullptr), later);

  d = Open();
  HWND edit = GetDlgItem(d, 10);
  // Read before the subclassing, to have the true value to compare with what the class record
  // says.
  const LONG_PTR own = GetWindowLongPtrW(edit, GWLP_WNDPROC);
  g_editProc = reinterpret_cast<WNDPROC>(own);
  SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DigitsOnly));
  WNDCLASSEXW cls{};
  cls.cbSize = sizeof cls;
  // The class is found whatever the case of the name, and the record gives the name as registered,
  // "Edit".
  ASSERT_TRUE(GetClassInfoExW(nullptr, u"EDIT", &cls));
  EXPECT_EQ(reinterpret_cast<LONG_PTR>(cls.lpfnWndProc), own);
  EXPECT_EQ(cls.cbSize, sizeof cls);
  EXPECT_EQ(std::u16string(cls.lpszClassName), u"Edit");
  EXPECT_FALSE(GetClassInfoExW(nullptr, u"NoSuchClass", &cls));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_DOES_NOT_EXIST));
  // The older WNDCLASSW is smaller than the extended record. cbSize tells the call which layout it
  // was given, so a wrong size is refused even for a class that exists.
  cls.cbSize = sizeof(WNDCLASSW);
  EXPECT_FALSE(GetClassInfoExW(nullptr, u"Edit", &cls));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(WindowTest, RadioGroupsCheckBoxesAndRefusedClicks) {
  HWND d = Open();
  // Chosen in the second group beforehand, so the clicks in the first group have something they
  // could wrongly clear.
  CheckDlgButton(d, 42, BST_CHECKED);
  g_seen.clear();
  EXPECT_TRUE(VxWinClick(d, 32));
  EXPECT_TRUE(VxWinClick(d, 33));
  // One of a group at a time; the next group keeps its choice.
  EXPECT_EQ(IsDlgButtonChecked(d, 31), static_cast<UINT>(BST_UNCHECKED));
  EXPECT_EQ(IsDlgButtonChecked(d, 32), static_cast<UINT>(BST_UNCHECKED));
  EXPECT_EQ(IsDlgButtonChecked(d, 33), static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(d, 42), static_cast<UINT>(BST_CHECKED));
  using P = std::pair<int, int>;
  // Button 32 loses its mark when 33 is clicked, but sends nothing for it: the parent hears of the
  // click, not of the change to the others.
  EXPECT_EQ(Commands(), (std::vector<P>{{32, BN_CLICKED}, {33, BN_CLICKED}}));
  EXPECT_EQ(GetFocus(), GetDlgItem(d, 33));  // a click takes the focus

  VxWinClick(d, 50);
  EXPECT_EQ(VxWinChecked(d, 50), BST_CHECKED);
  VxWinClick(d, 50);
  EXPECT_EQ(VxWinChecked(d, 50), BST_UNCHECKED);
  EXPECT_EQ(VxWinChecked(d, 10), -1);  // no button

  // Disabled or hidden controls cannot be used; the program still sets them.
  EnableWindow(GetDlgItem(d, 50), FALSE);
  ShowWindow(GetDlgItem(d, 31), SW_HIDE);
  g_seen.clear();
  EXPECT_FALSE(VxWinClick(d, 50));
  EXPECT_FALSE(VxWinClick(d, 31));
  EXPECT_FALSE(VxWinClick(d, 999));
  EXPECT_TRUE(Commands().empty());
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, 50)));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, 31)));
  // Sets 31 and clears the rest of 31 to 33, although 31 is hidden. Visibility limits the user's
  // clicks and not the program's calls.
  CheckRadioButton(d, 31, 33, 31);
  EXPECT_EQ(VxWinChecked(d, 31), BST_CHECKED);
  EXPECT_EQ(VxWinChecked(d, 33), BST_UNCHECKED);
}

TEST_F(WindowTest, ListsKeepItemDataAndSelection) {
  VxDialogTemplate t = Form();
  t.controls.push_back({u"ComboBox", u"", kChild | CBS_DROPDOWNLIST | CBS_SORT | CBS_HASSTRINGS, 0, 10, 110, 100, 80, 60});
  t.controls.push_back({u"ListBox", u"", kChild | LBS_HASSTRINGS, 0, 10, 140, 100, 40, 70});
  HWND d = Open(t);
  for (auto [text, data] : {std::pair{u"Tray 2", 102}, {u"Auto", 100}, {u"Tray 1", 101}}) {
    // The box sorts, so a row lands where its text belongs and not at the end: "Tray 2" goes to
    // row 0, "Auto" pushes it to 1, and "Tray 1" is put between them. The data must be set with
    // the returned index at once, before another insertion moves the row.
    LRESULT i = SendDlgItemMessageW(d, 60, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendDlgItemMessageW(d, 60, CB_SETITEMDATA, static_cast<WPARAM>(i), data);
  }
  // Sorted rows, each with its data; selecting tells the parent and shows the row.
  EXPECT_EQ(VxWinRows(d, 60), (std::vector<std::u16string>{u"Auto", u"Tray 1", u"Tray 2"}));
  EXPECT_EQ(VxWinItemData(d, 60, 2), 102);
  g_seen.clear();
  EXPECT_TRUE(VxWinSelect(d, 60, 1));
  EXPECT_EQ(VxWinSelection(d, 60), 1);
  EXPECT_EQ(VxWinText(GetDlgItem(d, 60)), u"Tray 1");
  EXPECT_EQ(Commands().back(), std::make_pair(60, static_cast<int>(CBN_SELCHANGE)));
  // Three rows are numbered 0 to 2, so row 3 is refused and the old selection stays.
  EXPECT_FALSE(VxWinSelect(d, 60, 3));
  EXPECT_EQ(VxWinSelection(d, 60), 1);
  // Removing a row above the selection keeps the same row selected.
  SendDlgItemMessageW(d, 60, CB_DELETESTRING, 0, 0);
  EXPECT_EQ(VxWinSelection(d, 60), 0);
  EXPECT_EQ(SendDlgItemMessageW(d, 60, CB_GETITEMDATA, 0, 0), 101);
  WCHAR row[16];
  EXPECT_EQ(SendDlgItemMessageW(d, 60, CB_GETLBTEXTLEN, 1, 0), 6);
  // CB_GETLBTEXT carries no buffer size, so the caller must have room for the text and its
  // terminator: here 6 + 1 in an array of 16.
  SendDlgItemMessageW(d, 60, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(row));
  EXPECT_EQ(std::u16string(row), u"Tray 2");
  // Starting at -1 searches from the first row. The match takes the whole text but ignores case.
  EXPECT_EQ(SendDlgItemMessageW(d, 60, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"tray 2")),
            1);

  // An owner-drawn list without strings keeps the value as the row's data, and
  // draws each row with it on paint.
  SendDlgItemMessageW(d, 20, LB_ADDSTRING, 0, 7001);
  SendDlgItemMessageW(d, 20, LB_ADDSTRING, 0, 7003);
  EXPECT_EQ(VxWinItemData(d, 20, 1), 7003);
  std::vector<ULONG_PTR> drawn;
  g_handler = [&](HWND, UINT message, WPARAM, LPARAM lParam) -> INT_PTR {
    if (message == WM_DRAWITEM) drawn.push_back(reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->itemData);
    return FALSE;
  };
  VxWinPump();
  EXPECT_EQ(drawn, (std::vector<ULONG_PTR>{7001, 7003}));
  // The handler holds a reference to drawn and is no longer wanted, as the checks below need just
  // the recording.
  g_handler = nullptr;

  // A list without LBS_NOTIFY changes its selection without telling the parent.
  SendDlgItemMessageW(d, 70, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"x"));
  g_seen.clear();
  EXPECT_TRUE(VxWinSelect(d, 70, 0));
  EXPECT_EQ(VxWinSelection(d, 70), 0);
  for (auto [id, code] : Commands()) EXPECT_NE(id, 70) << code;
  EXPECT_TRUE(VxWinSelect(d, 20, 1));
  EXPECT_EQ(Commands().back(), std::make_pair(20, static_cast<int>(LBN_SELCHANGE)));
}

TEST_F(WindowTest, TabsTreesListViewsScrollBarsAndTrackbars) {
  VxDialogTemplate t;
  t.style = WS_POPUP | WS_VISIBLE;
  t.cx = t.cy = 400;
  t.controls = {{u"SysTabControl32", u"", kChild, 0, 0, 0, 200, 100, 1},
                {u"SysTreeView32", u"", kChild, 0, 0, 100, 200, 100, 2},
                {u"SysListView32", u"", kChild | LVS_REPORT | LVS_SINGLESEL, 0, 200, 0, 200, 100, 3},
                {u"ScrollBar", u"", kChild | SBS_VERT, 0, 200, 100, 16, 100, 4},
                {u"msctls_trackbar32", u"", kChild, 0, 220, 100, 100, 20, 5}};
  HWND d = Open(t);
  std::vector<std::pair<int, UINT>> notes;
  // Set after Open, so notes starts with the test's own actions. FALSE also lets each "changing"
  // notification pass; a TRUE answer could forbid the change.
  g_handler = [&](HWND, UINT message, WPARAM, LPARAM lParam) -> INT_PTR {
    if (message == WM_NOTIFY) notes.emplace_back(static_cast<int>(reinterpret_cast<NMHDR*>(lParam)->idFrom),
                                                 reinterpret_cast<NMHDR*>(lParam)->code);
    return FALSE;
  };
  for (int i = 0; i < 2; ++i) {
    // The text pointer is not const because the same structure is used for reading text back,
    // hence the cast.
    TCITEMW tab{TCIF_TEXT | TCIF_PARAM, 0, 0, const_cast<LPWSTR>(i ? u"Second" : u"First"), 0, 0, 500 + i};
    SendDlgItemMessageW(d, 1, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&tab));
  }
  // The first tab inserted becomes the current one by itself, and notes shows no notification for
  // it.
  EXPECT_EQ(VxWinSelection(d, 1), 0);
  EXPECT_TRUE(VxWinSelect(d, 1, 1));
  EXPECT_EQ(VxWinSelection(d, 1), 1);
  EXPECT_EQ(VxWinItemData(d, 1, 1), 501);

  HWND tree = GetDlgItem(d, 2);
  TVINSERTSTRUCTW ins{TVI_ROOT, TVI_LAST, {}};
  ins.item.mask = TVIF_TEXT | TVIF_PARAM;
  ins.item.pszText = const_cast<LPWSTR>(u"Page");
  // The handle returned for the page is what makes the next two items its children.
  auto root = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
  ins.hParent = root;
  ins.item.pszText = const_cast<LPWSTR>(u"Second child");
  SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins));
  ins.hInsertAfter = TVI_FIRST;
  ins.item.pszText = const_cast<LPWSTR>(u"First child");
  ins.item.lParam = 9;
  SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins));
  // Rows run depth first, with children under their parent, so TVI_FIRST puts the later insertion
  // at row 1. The page's children are counted although it was not expanded.
  EXPECT_EQ(VxWinRows(d, 2), (std::vector<std::u16string>{u"Page", u"First child", u"Second child"}));
  EXPECT_TRUE(VxWinSelect(d, 2, 1));
  EXPECT_EQ(VxWinSelection(d, 2), 1);
  EXPECT_EQ(VxWinItemData(d, 2, 1), 9);
  // Deleting TVI_ROOT empties the whole tree and with it the selection.
  SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  EXPECT_TRUE(VxWinRows(d, 2).empty());
  EXPECT_EQ(VxWinSelection(d, 2), -1);

  HWND list = GetDlgItem(d, 3);
  for (int i = 0; i < 3; ++i) {
    LVITEMW row{};
    row.mask = LVIF_TEXT | LVIF_PARAM;
    row.iItem = i;
    row.pszText = const_cast<LPWSTR>(u"tray");
    row.lParam = 20 + i;
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&row));
  }
  EXPECT_TRUE(VxWinSelect(d, 3, 2));
  EXPECT_TRUE(VxWinSelect(d, 3, 0));  // one selected row at a time
  EXPECT_EQ(VxWinSelection(d, 3), 0);
  // The search begins after row 0, so -1 shows that row 2 is no longer selected.
  EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, 0, LVNI_SELECTED), -1);
  // The list view gives three pairs for two selections: one for selecting row 2, then two when row
  // 0 takes over, as one row is cleared and another set.
  EXPECT_EQ(notes, (std::vector<std::pair<int, UINT>>{{1, TCN_SELCHANGING},
                                                      {1, TCN_SELCHANGE},
                                                      {2, TVN_SELCHANGINGW},
                                                      {2, TVN_SELCHANGEDW},
                                                      {3, LVN_ITEMCHANGING},
                                                      {3, LVN_ITEMCHANGED},
                                                      {3, LVN_ITEMCHANGING},
                                                      {3, LVN_ITEMCHANGED},
                                                      {3, LVN_ITEMCHANGING},
                                                      {3, LVN_ITEMCHANGED}}));

  // An owner-drawn report view has its parent draw each row on paint, one row
  // high each, with the row's data and selected state.
  HWND drawnList = CreateWindowExW(0, u"SysListView32", u"", kChild | LVS_REPORT | LVS_OWNERDRAWFIXED, 0, 200, 200,
                                   100, d, reinterpret_cast<HMENU>(static_cast<intptr_t>(6)), nullptr, nullptr);
  ASSERT_NE(drawnList, nullptr);
  for (int i = 0; i < 2; ++i) {
    LVITEMW row{LVIF_PARAM | LVIF_STATE, i, 0, i ? UINT{LVIS_SELECTED} : 0u, LVIS_SELECTED, nullptr, 0, 0, 30 + i};
    SendMessageW(drawnList, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&row));
  }
  std::vector<DRAWITEMSTRUCT> rows;
  g_handler = [&](HWND, UINT message, WPARAM, LPARAM lParam) -> INT_PTR {
    // Copied whole, because the structure belongs to the sender and is good just while the message
    // is handled.
    if (message == WM_DRAWITEM) rows.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    return FALSE;
  };
  InvalidateRect(drawnList, nullptr, TRUE);
  VxWinPump();
  g_handler = nullptr;
  // Stops the test here if the count is wrong, as the loop below indexes both rows.
  ASSERT_EQ(rows.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(rows[i].CtlType, static_cast<UINT>(ODT_LISTVIEW));
    EXPECT_EQ(rows[i].itemData, static_cast<ULONG_PTR>(30 + i));
    EXPECT_EQ((rows[i].itemState & ODS_SELECTED) != 0, i == 1);
    EXPECT_EQ(rows[i].rcItem.top, rows[0].rcItem.top + i * (rows[0].rcItem.bottom - rows[0].rcItem.top));
  }

  // The scroll bar keeps its position inside its range and lets its parent move it.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_POS, 10, 20, 0, 50, 0};
  EXPECT_EQ(SetScrollInfo(GetDlgItem(d, 4), SB_CTL, &si, TRUE), 20);
  // SBM_SETPOS returns the position before the change, 20, while the 5 it is given is raised to
  // the lower end, 10.
  EXPECT_EQ(SendDlgItemMessageW(d, 4, SBM_SETPOS, 5, TRUE), 20);
  int pos = 0, min = 0, max = 0;
  VxWinScrollPos(d, 4, &pos, &min, &max);
  EXPECT_EQ(pos, 10);
  g_seen.clear();
  // The bar reports the wish in WM_VSCROLL with the position in the high word, and moving the
  // thumb is left to the parent.
  EXPECT_TRUE(VxWinScroll(d, 4, SB_THUMBPOSITION, 15));
  ASSERT_EQ(Messages(WM_VSCROLL).size(), 1u);
  EXPECT_EQ(g_seen.back().wParam, MAKEWPARAM(SB_THUMBPOSITION, 15));
  SendDlgItemMessageW(d, 5, TBM_SETRANGE, FALSE, MAKELPARAM(0, 200));
  // Unlike the scroll bar, the trackbar moves itself before or while telling its parent, with 250
  // held to the range's end at 200.
  VxWinScroll(d, 5, TB_THUMBPOSITION, 250);
  EXPECT_EQ(SendDlgItemMessageW(d, 5, TBM_GETPOS, 0, 0), 200);
  EXPECT_EQ(Messages(WM_HSCROLL).size(), 1u);
}

TEST_F(WindowTest, QueueFiltersPaintAndTimersOnTheClock) {
  HWND d = Open();
  HWND edit = GetDlgItem(d, 10);
  // One message each for the dialog, for its child and for the thread, so that every filter below
  // has something to leave out.
  PostMessageW(d, WM_APP + 1, 1, 0);
  PostMessageW(edit, WM_APP + 2, 2, 0);
  PostMessageW(nullptr, WM_APP + 3, 3, 0);
  MSG m;
  // A range filter, a window filter that takes the window's children, and
  // looking without removing.
  ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_APP + 2, WM_APP + 3, PM_NOREMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_APP + 2));
  ASSERT_TRUE(PeekMessageW(&m, d, WM_APP + 2, WM_APP + 2, PM_REMOVE));
  EXPECT_EQ(m.hwnd, edit);
  // The message in range for the edit is already taken, and the one numbered 3 belongs to no
  // window, so a window filter does not find it.
  EXPECT_FALSE(PeekMessageW(&m, d, WM_APP + 2, WM_APP + 3, PM_REMOVE));
  // A window of -1 asks for thread messages alone.
  ASSERT_TRUE(PeekMessageW(&m, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_APP + 3));
  EXPECT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_APP + 1));
  EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));

  // An invalid window gets WM_PAINT once; a posted WM_PAINT is an ordinary message.
  RECT r{5, 5, 10, 10};
  InvalidateRect(d, &r, FALSE);
  EXPECT_TRUE(GetUpdateRect(d, &r, FALSE));
  EXPECT_EQ(r.right, 10);
  g_seen.clear();
  VxWinPump();
  EXPECT_EQ(Messages(WM_PAINT).size(), 1u);
  // Painting has made the window valid again, so nothing is left to update.
  EXPECT_FALSE(GetUpdateRect(d, &r, FALSE));
  PostMessageW(d, WM_PAINT, 0, 0);
  VxWinPump();
  EXPECT_EQ(Messages(WM_PAINT).size(), 2u);

  // Timers fire at their time on the injected clock, each due once however
  // late; a thread timer calls its procedure.
  static int ticks;
  ticks = 0;
  SetTimer(d, 7, 100, nullptr);
  // Without a window the id passed in is not used; the timer gets its own, which is needed to stop
  // it later.
  UINT_PTR thread = SetTimer(nullptr, 0, 250, [](HWND, UINT, UINT_PTR, DWORD) { ++ticks; });
  ASSERT_NE(thread, 0u);
  g_seen.clear();
  EXPECT_EQ(VxWinAdvance(99), 0u);
  EXPECT_EQ(VxWinAdvance(1), 1u);
  // The clock goes from 100 to 500 ms after the start, stopping at each due time: 4 calls for the
  // window and 2 for the thread make 6.
  EXPECT_EQ(VxWinAdvance(400), 6u);  // the window's at 200..500, the thread's at 250 and 500
  // Four from this step and the one at 100. The thread timer does not go through Recorder and is
  // counted in ticks.
  EXPECT_EQ(Messages(WM_TIMER).size(), 5u);
  EXPECT_EQ(g_seen.back().wParam, 7u);
  EXPECT_EQ(ticks, 2);
  EXPECT_TRUE(KillTimer(d, 7));
  EXPECT_FALSE(KillTimer(d, 7));
  // Moves the clock without delivering anything. Forty periods of 250 pass, yet the pump that
  // follows finds a single call due.
  VxAdvanceTickCount(10000);
  EXPECT_EQ(VxWinPump(), 1u);  // the thread timer, once
  EXPECT_EQ(ticks, 3);
  EXPECT_TRUE(KillTimer(nullptr, thread));
  EXPECT_EQ(VxWinAdvance(1000), 0u);
}

TEST_F(WindowTest, DestroyedWindowsAreRefusedEverywhere) {
  HWND d = Open();
  HWND edit = GetDlgItem(d, 10);
  std::vector<std::pair<HWND, UINT>> order;
  // The procedures below are plain functions and cannot capture, so they reach the local vector
  // through this static pointer.
  static std::vector<std::pair<HWND, UINT>>* log;
  log = &order;
  static WNDPROC dialogProc, editProc;
  // Record destruction through subclasses of the dialog and the edit.
  dialogProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(d, GWLP_WNDPROC));
  editProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(edit, GWLP_WNDPROC));
  // The plus turns the lambda into a function pointer, which can then be cast to LONG_PTR.
  SetWindowLongPtrW(d, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                      if (m == WM_DESTROY || m == WM_NCDESTROY) log->emplace_back(w, m);
                      return CallWindowProcW(dialogProc, w, m, wp, lp);
                    }));
  SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                      if (m == WM_DESTROY || m == WM_NCDESTROY) log->emplace_back(w, m);
                      return CallWindowProcW(editProc, w, m, wp, lp);
                    }));
  // A timer and a posted message left waiting on the edit, to show that they go with the window:
  // neither may turn up when the clock is advanced and the queue pumped below.
  SetTimer(edit, 1, 100, nullptr);
  PostMessageW(edit, WM_APP, 0, 0);
  ASSERT_TRUE(DestroyWindow(d));

  // Parents hear WM_DESTROY first, children WM_NCDESTROY first.
  using P = std::pair<HWND, UINT>;
  EXPECT_EQ(order, (std::vector<P>{{d, WM_DESTROY}, {edit, WM_DESTROY}, {edit, WM_NCDESTROY}, {d, WM_NCDESTROY}}));

  // The handles are dead for every call, their messages and timers gone.
  for (HWND h : {d, edit}) {
    // Cleared for each handle, so that the error read below comes from this round and not from an
    // earlier call.
    SetLastError(0);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(SetWindowTextW(h, u"x"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_EQ(SendMessageW(h, WM_GETTEXTLENGTH, 0, 0), 0);
    EXPECT_FALSE(PostMessageW(h, WM_APP, 0, 0));
    EXPECT_FALSE(ShowWindow(h, SW_SHOW));
    EXPECT_EQ(GetWindowLongPtrW(h, GWLP_USERDATA), 0);
    EXPECT_FALSE(DestroyWindow(h));
    EXPECT_EQ(SetTimer(h, 1, 10, nullptr), 0u);
  }
  EXPECT_EQ(GetDlgItem(d, 10), nullptr);
  // The edit had the focus as first tab stop, and destroying it must not leave a dead handle
  // there.
  EXPECT_EQ(GetFocus(), nullptr);
  // A popup made over a window leaves that window's children when it goes.
  HWND over = Open();
  // For a WS_POPUP window the parent argument names an owner, so the popup is not among that
  // window's children.
  HWND popup = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 1, 1, over, nullptr, nullptr, nullptr);
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(DestroyWindow(popup));
  for (HWND c : VxWinChildren(over)) EXPECT_NE(c, popup);
  EXPECT_EQ(GetDlgItem(over, 9999), nullptr);
  DestroyWindow(over);
  EXPECT_EQ(VxWinAdvance(1000), 0u);
  EXPECT_EQ(VxWinPump(), 0u);
  // The helpers that play the user take a dead handle too, and answer false or an empty text.
  EXPECT_FALSE(VxWinClick(d, IDOK));
  EXPECT_EQ(VxWinText(edit), u"");
  // New windows never take an old handle.
  HWND again = Open();
  EXPECT_NE(again, d);
  EXPECT_NE(again, edit);
  for (HWND c : VxWinChildren(again)) EXPECT_TRUE(c != d && c != edit);
  EXPECT_EQ(CreateWindowExW(0, u"Edit", u"", WS_CHILD, 0, 0, 1, 1, d, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(WindowTest, DialogSlotsResultsAndDefaultButton) {
  g_handler = [](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
    if (message == WM_NOTIFY) {
      // Returning TRUE tells the dialog manager to take the sender's answer from this slot, since
      // the procedure's own return value just says whether the message was handled.
      SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 2);  // the answer for the sender
      return TRUE;
    }
    if (message == WM_INITDIALOG) SetWindowLongPtrW(dialog, DWLP_USER, 4242);
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) EndDialog(dialog, 5);
    return FALSE;
  };
  HWND d = Open(Form(), 3);
  EXPECT_EQ(GetWindowLongPtrW(d, DWLP_USER), 4242);
  EXPECT_EQ(GetWindowLongPtrW(d, DWLP_DLGPROC), reinterpret_cast<LONG_PTR>(Recorder));
  // Zero is also a valid slot value, so the last error is cleared first to tell a refusal from an
  // empty slot.
  SetLastError(0);
  EXPECT_EQ(GetWindowLongPtrW(GetDlgItem(d, 10), DWLP_USER), 0);  // a control has no dialog slots
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
  // Notification codes are negative numbers kept in an unsigned field, hence the subtraction from
  // 0u.
  NMHDR hdr{d, 0, 0u - 200u};
  EXPECT_EQ(SendMessageW(d, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&hdr)), 2);
  // The low word is the id of the default button and the high word says that there is one.
  EXPECT_EQ(SendMessageW(d, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
  // Enter in the edit presses the default button.
  g_seen.clear();
  EXPECT_TRUE(VxWinKey(d, 10, VK_RETURN));
  EXPECT_EQ(Commands().back(), std::make_pair(static_cast<int>(IDOK), static_cast<int>(BN_CLICKED)));
  EXPECT_FALSE(IsWindowVisible(d));  // ended
}

TEST_F(WindowTest, ModalRunsItsScriptOrAnswersCancel) {
  HMODULE bundle = Bundle({{kResDialog, 1032, Encoded(Form(WS_POPUP))}});
  ASSERT_NE(bundle, nullptr);
  HWND owner = CreateWindowExW(0, u"Static", u"owner", WS_POPUP | WS_VISIBLE, 0, 0, 500, 500, nullptr, nullptr,
                               nullptr, nullptr);
  std::u16string name;
  // Starts as the opposite of what is expected, so the check fails if the handler did not run.
  bool ownerEnabled = true;
  g_handler = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
    // Clicking radio button 33 also sends WM_COMMAND, so everything but OK and Cancel is passed
    // over; otherwise the dialog would end halfway through the script.
    if (message != WM_COMMAND || (LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL)) return FALSE;
    name = VxWinText(GetDlgItem(dialog, 10));
    ownerEnabled = IsWindowEnabled(owner);
    EndDialog(dialog, LOWORD(wParam) == IDOK ? 11 : IDCANCEL);
    return TRUE;
  };
  // Registered beforehand because DialogBoxParamW does not return until the dialog has ended. A
  // script serves one opening, as the later call without a new one shows.
  VxWinOnModal(1032, {{VxWinStep::kType, 10, u"Mine"}, {VxWinStep::kClick, 33}, {VxWinStep::kClick, IDOK}});
  EXPECT_EQ(DialogBoxParamW(bundle, MAKEINTRESOURCEW(1032), owner, Recorder, 0), 11);
  EXPECT_EQ(name, u"Mine");
  EXPECT_FALSE(ownerEnabled);  // the owner waits while the modal is up
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(VxWinTopWindows(), std::vector<HWND>{owner});  // the modal is gone
  EXPECT_EQ(GetActiveWindow(), owner);

  // Opened from a child window, the modal is owned by (and disables) its top window.
  HWND child = CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, owner, nullptr, nullptr, nullptr);
  VxWinOnModalCall(1032, [&](HWND dialog) {
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), owner);
    EXPECT_FALSE(IsWindowEnabled(owner));
    // IsWindowEnabled looks at the window's own state, so the child still counts as enabled
    // although its disabled parent keeps input from it.
    EXPECT_TRUE(IsWindowEnabled(child));
    // Ends the dialog directly, so the result 3 does not pass through g_handler.
    EndDialog(dialog, 3);
  });
  EXPECT_EQ(DialogBoxParamW(bundle, MAKEINTRESOURCEW(1032), child, Recorder, 0), 3);
  EXPECT_TRUE(IsWindowEnabled(owner));

  // Without a script: Cancel, as the dialog's own Cancel would do, and a log line.
  g_seen.clear();
  EXPECT_EQ(DialogBoxParamW(bundle, MAKEINTRESOURCEW(1032), owner, Recorder, 0), IDCANCEL);
  EXPECT_EQ(Commands().back(), std::make_pair(static_cast<int>(IDCANCEL), static_cast<int>(BN_CLICKED)));
  // A script that leaves the dialog open, and one whose step cannot be done;
  // a dialog that ignores Cancel is still ended.
  VxWinOnModal(1032, {{VxWinStep::kClick, 999}});
  // With no handler nothing calls EndDialog when Cancel arrives, so the modal has to be ended for
  // it. This opening writes two log lines, one for the step and one for the dialog left open.
  g_handler = nullptr;
  EXPECT_EQ(DialogBoxParamW(bundle, MAKEINTRESOURCEW(1032), owner, Recorder, 0), IDCANCEL);
  VxWinOnModalCall(1032, [](HWND dialog) { EndDialog(dialog, 42); });
  EXPECT_EQ(DialogBoxParamW(bundle, MAKEINTRESOURCEW(1032), owner, Recorder, 0), 42);
  // The log covers the whole test: one line from the opening without a script, two from the failed
  // step, and none from the three openings whose script ended the dialog.
  EXPECT_EQ(VxWinLog(), (std::vector<std::string>{"modal 1032: no script, answered Cancel",
                                                  "modal 1032: step on control 999 could not be done",
                                                  "modal 1032: the script left it open, answered Cancel"}));
  FreeLibrary(bundle);
}

}  // namespace
}  // namespace voxt::test
