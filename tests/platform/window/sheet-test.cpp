// Property sheets, the sheet host, message boxes, popup menus, help and the
// old-style file dialogs, driven by scripts and read back from their logs.
#include <algorithm>
#include <filesystem>
#include <map>

#include "platform/base.h"
#include "platform/module.h"
#include "platform/paths.h"
#include "platform/resources.h"
#include "platform/sheet-test.h"
#include "support/test-root.h"

namespace voxt::test {
namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr UINT kPageA = 201, kPageB = 202, kFileDialog = 4015, kMenu = 300;

// The width is a parameter so that the two pages differ, which lets the frame test see that the
// widest page sets the size for both.
VxDialogTemplate Page(const char16_t* caption, int cx) {
  VxDialogTemplate t;
  t.caption = caption;
  t.style = WS_CHILD;
  t.cx = cx;
  t.cy = 120;
  t.controls = {{u"Edit", u"", kChild | WS_TABSTOP, 0, 10, 10, 100, 20, 10}};
  return t;
}

// The ids 1152, 1121 and 1136 are edt1, lst2 and cmb1, the names under which the file dialog test
// reads these controls back. IDOK and IDCANCEL let the script press the buttons.
VxDialogTemplate FileTemplate() {
  VxDialogTemplate t;
  t.caption = u"Choose";
  t.style = WS_POPUP;
  t.cx = 300;
  t.cy = 200;
  t.controls = {
      {u"Edit", u"", kChild | WS_TABSTOP, 0, 10, 10, 120, 20, 1152},
      {u"ListBox", u"", kChild, 0, 10, 40, 120, 80, 1121},
      {u"ComboBox", u"", kChild | CBS_DROPDOWNLIST | CBS_HASSTRINGS, 0, 10, 130, 120, 80, 1136},
      {u"Button", u"All printers", kChild | BS_AUTOCHECKBOX, 0, 140, 10, 100, 16, 2897},
      {u"Button", u"OK", kChild | BS_DEFPUSHBUTTON, 0, 200, 160, 75, 23, IDOK},
      {u"Button", u"Cancel", kChild, 0, 200, 130, 75, 23, IDCANCEL},
  };
  return t;
}

// A failed encode is recorded but does not stop the caller, which goes on with whatever bytes are
// there.
std::vector<BYTE> Encoded(const VxDialogTemplate& t) {
  std::vector<BYTE> bytes;
  EXPECT_TRUE(VxDialogTemplateEncode(t, &bytes));
  return bytes;
}

// Two popups: the first with an item, a submenu of one item and a greyed
// item; the second with one item.
std::vector<VxMenuTemplateItem> MenuItems() {
  // The fields are flags, depth, command and text. The list is flat and depth alone gives the
  // nesting: "Deep" at 2 belongs to "Sub" at 1, and "C", back at 1, belongs to "Top" again. Popups
  // carry command 0.
  return {{MF_POPUP, 0, 0, u"Top"},     {0, 1, 51, u"A"},          {MF_POPUP, 1, 0, u"Sub"},
          {0, 2, 52, u"Deep"},          {MF_GRAYED, 1, 53, u"C"},  {MF_POPUP, 0, 0, u"Second"},
          {MF_CHECKED, 1, 54, u"D"}};
}

std::vector<BYTE> Encoded(const std::vector<VxMenuTemplateItem>& items) {
  std::vector<BYTE> bytes;
  EXPECT_TRUE(VxMenuTemplateEncode(items, &bytes));
  return bytes;
}

// What the pages answer: (page tag, notification) -> answer; what they saw.
std::map<std::pair<LPARAM, UINT>, LRESULT> g_answers;
// Filled by PageProc in the order of the calls, so it shows both which pages were made and in
// which order they were applied.
std::vector<std::string> g_seen;
// Held by value, so tests can still read the records after the sheet has ended and its own copies
// are gone.
std::vector<PROPSHEETPAGEW> g_init;  // the records WM_INITDIALOG carried
// Runs before the answer is looked up, so it may still change g_answers for the notification in
// hand. Empty means no extra action.
std::function<void(HWND page, UINT code)> g_onNotify;

// Dialog procedure shared by both pages. The page's tag arrives only with WM_INITDIALOG, is parked
// in the window, and later selects the scripted answer for each notification. The return value
// says only that the message was handled; the answer itself travels through DWLP_MSGRESULT.
INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* rec = reinterpret_cast<PROPSHEETPAGEW*>(lParam);
    g_init.push_back(*rec);
    // WM_NOTIFY does not carry the page record, so without this line a later notification could
    // not be traced to its tag.
    SetWindowLongPtrW(page, GWLP_USERDATA, rec->lParam);
    g_seen.push_back("init " + std::to_string(rec->lParam));
    return TRUE;
  }
  if (message != WM_NOTIFY) return FALSE;
  auto* n = reinterpret_cast<PSHNOTIFY*>(lParam);
  LPARAM tag = GetWindowLongPtrW(page, GWLP_USERDATA);
  // For PSN_APPLY the lParam tells the buttons apart: nonzero when OK was pressed, 0 for Apply.
  if (n->hdr.code == PSN_APPLY) g_seen.push_back("apply " + std::to_string(tag) + " ok=" + std::to_string(n->lParam));
  if (g_onNotify) g_onNotify(page, n->hdr.code);
  auto it = g_answers.find({tag, n->hdr.code});
  // The 0 is written even when nothing is scripted, so that the answer to an earlier notification
  // cannot linger in the slot.
  SetWindowLongPtrW(page, DWLP_MSGRESULT, it == g_answers.end() ? 0 : it->second);
  return TRUE;
}

// Fixture that writes a resource bundle with two pages, a file dialog and a menu to disk, then
// loads it through the same call a program would use. The bundle has to stay loaded during the
// test, because page records and dialog records name their templates by id within it.
class SheetTest : public RootTest {
 protected:
  void SetUp() override {
    // The g_ variables are globals shared by the whole program, so they are emptied along with the
    // window state before anything is recorded.
    VxWinReset();
    g_answers.clear();
    g_seen.clear();
    g_init.clear();
    g_onNotify = nullptr;
    std::vector<BYTE> bytes;
    std::string error;
    ASSERT_TRUE(VxBundleBuild({{kResDialog, kPageA, Encoded(Page(u"First", 200))},
                               {kResDialog, kPageB, Encoded(Page(u"Second", 260))},
                               {kResDialog, kFileDialog, Encoded(FileTemplate())},
                               {kResMenu, kMenu, Encoded(MenuItems())}},
                              &bytes, &error))
        << error;
    std::string host;
    // Writing needs the host's path while LoadLibraryExW takes the Windows one; the mapping makes
    // both name the same file.
    ASSERT_TRUE(VxMapPath(u"C:\\lang\\ui.dll", &host));
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    WriteAll(host, std::string(bytes.begin(), bytes.end()));
    // Loaded as data because the file holds only resources and has no code to run.
    bundle = LoadLibraryExW(u"C:\\lang\\ui.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(bundle, nullptr);
  }
  void TearDown() override {
    VxWinReset();
    g_onNotify = nullptr;
    // The handle is still null when an ASSERT in SetUp stopped before the load; TearDown runs in
    // that case too.
    if (bundle) FreeLibrary(bundle);
  }
  // The flags replace the default completely, so a caller passing its own loses PSP_HASHELP unless
  // it repeats it. The template is named by integer id, the form the sheet accepts.
  PROPSHEETPAGEW PageRecord(UINT id, LPARAM tag, DWORD flags = PSP_HASHELP) {
    PROPSHEETPAGEW p{};
    p.dwSize = sizeof p;
    p.dwFlags = flags;
    p.hInstance = bundle;
    p.pszTemplate = MAKEINTRESOURCEW(id);
    p.pfnDlgProc = PageProc;
    p.lParam = tag;
    return p;
  }
  // A sheet of page A (tag 1) and page B (tag 2) through page handles.
  INT_PTR RunSheet(DWORD flags = PSH_HASHELP) {
    // New page handles are made on every call because PropertySheetW consumes them. One test can
    // therefore run several sheets, but must not reuse the handles of an earlier run.
    PROPSHEETPAGEW a = PageRecord(kPageA, 1), b = PageRecord(kPageB, 2);
    pages[0] = CreatePropertySheetPageW(&a);
    pages[1] = CreatePropertySheetPageW(&b);
    PROPSHEETHEADERW h{};
    h.dwSize = sizeof h;
    h.dwFlags = flags;
    h.pszCaption = u"Printer";
    h.nPages = 2;
    h.phpage = pages;
    return PropertySheetW(&h);
  }
  // The sheet's notifications, without the lines about the sheet itself.
  static std::vector<std::string> Notices() {
    std::vector<std::string> out;
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    for (const std::string& line : VxSheetLog())
      if (line.rfind("page ", 0) == 0 || line.rfind("PSM_", 0) == 0 || line.rfind("sheet ended", 0) == 0)
        out.push_back(line);
    return out;
  }
  HMODULE bundle = nullptr;
  // Keeps the handle values after the sheet has taken them, so a test can show that they no longer
  // work.
  HPROPSHEETPAGE pages[2] = {};
};

using Lines = std::vector<std::string>;

TEST_F(SheetTest, OkAppliesToThePagesMadeInOrder) {
  // The sheet opens on page 0, the script moves to page 1 and then presses OK.
  VxSheetOnShow({{VxSheetStep::kPage, 1}, {VxSheetStep::kOk}});
  EXPECT_EQ(RunSheet(), 1);
  // OK first asks the current page, 1, whether it may be left. Only then is PSN_APPLY sent to the
  // pages in page order, starting at 0 and not at the page on view.
  EXPECT_EQ(Notices(), (Lines{"page 0 PSN_SETACTIVE -> 0", "page 0 PSN_KILLACTIVE -> 0", "page 1 PSN_SETACTIVE -> 0",
                              "page 1 PSN_KILLACTIVE -> 0", "page 0 PSN_APPLY -> 0", "page 1 PSN_APPLY -> 0",
                              "sheet ended 1"}));
  EXPECT_EQ(g_seen, (Lines{"init 1", "init 2", "apply 1 ok=1", "apply 2 ok=1"}));
  // Each page saw the sheet's copy of its record.
  ASSERT_EQ(g_init.size(), 2u);
  EXPECT_EQ(g_init[0].dwSize, 96u);
  EXPECT_EQ(g_init[1].pszTemplate, MAKEINTRESOURCEW(kPageB));
  // The sheet took the handles: they are gone.
  EXPECT_FALSE(DestroyPropertySheetPage(pages[0]));
  EXPECT_EQ(VxWinTopWindows(), std::vector<HWND>{});
}

TEST_F(SheetTest, FrameHasTabPagesAndButtonsWithPlaces) {
  // The call runs inside RunSheet while the sheet is up, so its windows can be examined, and the
  // final click on Cancel is what lets RunSheet return.
  VxSheetOnShowCall([&](HWND sheet) {
    // PSH_PROPTITLE appends the word to the caption "Printer" given by RunSheet.
    EXPECT_EQ(VxWinText(sheet), u"Printer Properties");
    EXPECT_EQ(VxWinRows(sheet, IDC_SHEET_TAB), (std::vector<std::u16string>{u"First", u"Second"}));
    std::vector<HWND> made = VxSheetPages(sheet);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_NE(made[0], nullptr);
    EXPECT_EQ(made[1], nullptr);  // not shown yet
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)), made[0]);
    // The page area is as wide as the widest page; the buttons sit under it,
    // right aligned, OK to Help, and Apply waits for a change.
    EXPECT_EQ(VxWinRect(made[0]).right - VxWinRect(made[0]).left, 260);
    RECT ok = VxWinRect(GetDlgItem(sheet, IDOK)), cancel = VxWinRect(GetDlgItem(sheet, IDCANCEL));
    RECT help = VxWinRect(GetDlgItem(sheet, IDHELP));
    EXPECT_LT(ok.right, cancel.left);
    // Compared with the sheet's width and not its right edge, since a child's rectangle is taken
    // relative to its parent. The margin is 7.
    EXPECT_EQ(help.right, VxWinRect(sheet).right - VxWinRect(sheet).left - 7);
    EXPECT_GT(ok.top, VxWinRect(made[0]).bottom);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(sheet, ID_APPLY_NOW)));  // PSH_NOAPPLYNOW
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(sheet, IDHELP)));          // the page has PSP_HASHELP
    VxWinClick(sheet, IDHELP);
    EXPECT_EQ(VxSheetLog().back(), "page 0 PSN_HELP -> 0");
    VxWinClick(sheet, IDCANCEL);
  });
  // Nothing was applied before Cancel, hence 0.
  EXPECT_EQ(RunSheet(PSH_HASHELP | PSH_NOAPPLYNOW | PSH_PROPTITLE), 0);
}

TEST_F(SheetTest, ApplyWaitsForAChangeAndCancelAfterItReportsIt) {
  VxSheetOnShowCall([&](HWND sheet) {
    HWND apply = GetDlgItem(sheet, ID_APPLY_NOW);
    HWND page = VxSheetPages(sheet)[0];
    // A click on a disabled button is reported as false and must send no notification.
    EXPECT_FALSE(VxWinClick(sheet, ID_APPLY_NOW));  // disabled until a page changes
    // The page names itself in wParam. Its PSM_UNCHANGED takes back its own PSM_CHANGED, after
    // which Apply is grey again.
    SendMessageW(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
    EXPECT_TRUE(IsWindowEnabled(apply));
    SendMessageW(sheet, PSM_UNCHANGED, reinterpret_cast<WPARAM>(page), 0);
    EXPECT_FALSE(IsWindowEnabled(apply));
    SendMessageW(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
    // This drops the opening PSN_SETACTIVE, which is why the list expected below begins with
    // PSN_KILLACTIVE.
    VxSheetReset();  // the log from here
    EXPECT_TRUE(VxWinClick(sheet, ID_APPLY_NOW));
    EXPECT_FALSE(IsWindowEnabled(apply));
    VxWinClick(sheet, IDCANCEL);
  });
  EXPECT_EQ(RunSheet(), 1);  // the Apply went through
  // Apply asks the page to let go, applies, and activates it again because the sheet stays open.
  // Page 1 was never shown, so it was never made and receives nothing.
  EXPECT_EQ(Notices(), (Lines{"page 0 PSN_KILLACTIVE -> 0", "page 0 PSN_APPLY -> 0", "page 0 PSN_SETACTIVE -> 0",
                              "page 0 PSN_QUERYCANCEL -> 0", "page 0 PSN_RESET -> 0", "sheet ended 1"}));
  EXPECT_EQ(g_seen, (Lines{"init 1", "apply 1 ok=0"}));
}

// A page that refuses: the answers, the script, what the sheet answers and the
// notifications it sent.
TEST_F(SheetTest, PagesThatRefuseKeepTheSheetOpen) {
  struct Case {
    const char* name;
    // Tags count from 1 and the log's pages from 0, so tag 2 is "page 1" in the notices.
    LPARAM tag;
    UINT code;
    LRESULT answer;
    // When the steps run out and the sheet is still open, it is cancelled. That adds the closing
    // PSN_QUERYCANCEL to rows whose steps contain no Cancel.
    std::vector<VxSheetStep> steps;
    INT_PTR result;
    Lines notices;
  };
  // In the first row both the page change and OK fail at PSN_KILLACTIVE, so PSN_APPLY is never
  // sent. Rows two and three differ only in the answer: 2 activates page 0 again, where OK was
  // pressed, while 1 moves to the refusing page 1. In the last row the scripted Cancel and the one
  // at the script's end are both refused; the sheet then closes without PSN_RESET, so that a
  // stubborn page cannot hang a test.
  std::vector<Case> cases = {
      {"a page that will not be left stays, also for OK",
       1,
       PSN_KILLACTIVE,
       TRUE,
       {{VxSheetStep::kPage, 1}, {VxSheetStep::kOk}},
       0,
       {"page 0 PSN_SETACTIVE -> 0", "page 0 PSN_KILLACTIVE -> 1", "page 0 kept", "page 0 PSN_KILLACTIVE -> 1",
        "page 0 kept", "page 0 PSN_QUERYCANCEL -> 0", "page 0 PSN_RESET -> 0", "sheet ended 0"}},
      {"an invalid apply without page change stops OK",
       2,
       PSN_APPLY,
       PSNRET_INVALID_NOCHANGEPAGE,
       {{VxSheetStep::kPage, 1}, {VxSheetStep::kPage, 0}, {VxSheetStep::kOk}},
       0,
       {"page 0 PSN_SETACTIVE -> 0", "page 0 PSN_KILLACTIVE -> 0", "page 1 PSN_SETACTIVE -> 0",
        "page 1 PSN_KILLACTIVE -> 0", "page 0 PSN_SETACTIVE -> 0", "page 0 PSN_KILLACTIVE -> 0",
        "page 0 PSN_APPLY -> 0", "page 1 PSN_APPLY -> 2", "page 0 PSN_SETACTIVE -> 0", "page 0 PSN_QUERYCANCEL -> 0",
        "page 0 PSN_RESET -> 0", "page 1 PSN_RESET -> 0", "sheet ended 0"}},
      {"an invalid apply shows the refusing page",
       2,
       PSN_APPLY,
       PSNRET_INVALID,
       {{VxSheetStep::kPage, 1}, {VxSheetStep::kPage, 0}, {VxSheetStep::kOk}, {VxSheetStep::kCancel}},
       0,
       {"page 0 PSN_SETACTIVE -> 0", "page 0 PSN_KILLACTIVE -> 0", "page 1 PSN_SETACTIVE -> 0",
        "page 1 PSN_KILLACTIVE -> 0", "page 0 PSN_SETACTIVE -> 0", "page 0 PSN_KILLACTIVE -> 0",
        "page 0 PSN_APPLY -> 0", "page 1 PSN_APPLY -> 1", "page 1 PSN_SETACTIVE -> 0", "page 1 PSN_QUERYCANCEL -> 0",
        "page 0 PSN_RESET -> 0", "page 1 PSN_RESET -> 0", "sheet ended 0"}},
      {"a page that refuses Cancel is closed without notices at the end",
       1,
       PSN_QUERYCANCEL,
       TRUE,
       {{VxSheetStep::kCancel}},
       0,
       {"page 0 PSN_SETACTIVE -> 0", "page 0 PSN_QUERYCANCEL -> 1", "page 0 kept the sheet open",
        "page 0 PSN_QUERYCANCEL -> 1", "page 0 kept the sheet open", "sheet ended 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Notices reads the whole log, so each row has to start from a clean state.
    VxWinReset();
    // Assigning the whole map also removes the refusal of the previous row.
    g_answers = {{{c.tag, c.code}, c.answer}};
    VxSheetOnShow(c.steps);
    EXPECT_EQ(RunSheet(), c.result);
    EXPECT_EQ(Notices(), c.notices);
    EXPECT_EQ(VxWinTopWindows(), std::vector<HWND>{});
  }
}

TEST_F(SheetTest, PagesPressButtonsAndRecordsAreChecked) {
  // A page that presses OK through a posted PSM_PRESSBUTTON, as the engine does.
  g_onNotify = [](HWND page, UINT code) {
    // Posted and not sent: the sheet is still busy activating the page here, and the press must
    // wait until its message loop runs.
    if (code == PSN_SETACTIVE) PostMessageW(GetParent(page), PSM_PRESSBUTTON, PSBTN_OK, 0);
  };
  // With no steps in the script, only the page's own message can have pressed OK, which the result
  // 1 confirms.
  VxSheetOnShow({});
  EXPECT_EQ(RunSheet(), 1);
  g_onNotify = nullptr;
  // Without a script the sheet is cancelled, logged.
  EXPECT_EQ(RunSheet(), 0);
  EXPECT_EQ(VxWinLog().back(), "sheet: no script, pressed Cancel");

  // Page records: bad sizes, in-memory and named templates are refused.
  PROPSHEETPAGEW p = PageRecord(kPageA, 1);
  EXPECT_EQ(CreatePropertySheetPageW(nullptr), nullptr);
  // 0 and 40 are too small and 0x20000 is too large; only the size differs from a good record.
  for (DWORD size : {DWORD{0}, DWORD{40}, DWORD{0x20000}}) {
    p.dwSize = size;
    EXPECT_EQ(CreatePropertySheetPageW(&p), nullptr) << size;
  }
  p = PageRecord(kPageA, 1, PSP_DLGINDIRECT);
  EXPECT_EQ(CreatePropertySheetPageW(&p), nullptr);
  p = PageRecord(kPageA, 1);
  // A template named by a string is refused; it has to be an integer id.
  p.pszTemplate = u"PAGE";
  EXPECT_EQ(CreatePropertySheetPageW(&p), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // An older, shorter record is taken.
  p = PageRecord(kPageA, 1);
  p.dwSize = PROPSHEETPAGEW_V1_SIZE;
  HPROPSHEETPAGE old = CreatePropertySheetPageW(&p);
  EXPECT_NE(old, nullptr);
  EXPECT_TRUE(DestroyPropertySheetPage(old));
  // A handle is looked up before use, so a second release and an invented value both return false
  // instead of touching freed memory.
  EXPECT_FALSE(DestroyPropertySheetPage(old));
  EXPECT_FALSE(DestroyPropertySheetPage(reinterpret_cast<HPROPSHEETPAGE>(0x1234)));

  // Headers: bad sizes, too many pages, unknown handles, wizards.
  PROPSHEETHEADERW h{};
  EXPECT_EQ(PropertySheetW(nullptr), -1);
  h.dwSize = 20;
  EXPECT_EQ(PropertySheetW(&h), -1);
  h.dwSize = sizeof h;
  // The count has to be refused before phpage is read, because the array behind it holds only two
  // handles.
  h.nPages = MAXPROPPAGES + 1;
  h.phpage = pages;
  EXPECT_EQ(PropertySheetW(&h), -1);
  // With no pages left to complain about, the error code shows that it is the wizard style that
  // was refused.
  h.nPages = 0;
  h.dwFlags = PSH_WIZARD;
  EXPECT_EQ(PropertySheetW(&h), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  // A sheet with one unknown handle runs not at all, and takes the good one.
  HPROPSHEETPAGE mixed[2] = {CreatePropertySheetPageW(&p), reinterpret_cast<HPROPSHEETPAGE>(0x99)};
  h.dwFlags = 0;
  h.nPages = 2;
  h.phpage = mixed;
  EXPECT_EQ(PropertySheetW(&h), -1);
  // Ownership passes to PropertySheetW even when it fails, so a caller must not release or reuse
  // its handles after -1.
  EXPECT_FALSE(DestroyPropertySheetPage(mixed[0]));
  // The sheet closed by OK left an init and an apply, the cancelled one only an init. The refused
  // headers never made a page.
  EXPECT_EQ(g_seen, (Lines{"init 1", "apply 1 ok=1", "init 1"}));  // only the two sheets that ran
}

TEST_F(SheetTest, PageRecordsOfTheHeaderCountReferencesAndCallBack) {
  // Static because Call is a plain function and cannot capture locals. It is emptied by hand since
  // it would keep its contents if the test were repeated in one process.
  static std::vector<UINT> calls;
  calls.clear();
  struct Callback {
    static UINT CALLBACK Call(HWND, UINT message, PROPSHEETPAGEW*) {
      calls.push_back(message);
      // For PSPCB_CREATE a return of 0 would prevent the page from being made.
      return 1;
    }
  };
  UINT refs = 0;
  // Only the first record counts references and calls back, so the messages collected below all
  // belong to page A.
  PROPSHEETPAGEW recs[2] = {PageRecord(kPageA, 1, PSP_USEREFPARENT | PSP_USECALLBACK), PageRecord(kPageB, 2)};
  recs[0].pcRefParent = &refs;
  recs[0].pfnCallback = Callback::Call;
  PROPSHEETHEADERW h{};
  h.dwSize = PROPSHEETHEADERW_V1_SIZE;
  // The flag makes the header's page pointer an array of records (ppsp) and not of handles, so no
  // handle has to be created here.
  h.dwFlags = PSH_PROPSHEETPAGE;
  h.nPages = 2;
  // Zero-based, so page B is made first and page A only when its tab is selected.
  h.nStartPage = 1;
  h.ppsp = recs;
  VxSheetOnShowCall([&](HWND sheet) {
    // The count is raised while the sheet holds the page and must be back at 0 once PropertySheetW
    // has returned.
    EXPECT_EQ(refs, 1u);
    EXPECT_EQ(VxSheetCurrent(sheet), 1);  // the start page
    VxWinSelect(sheet, IDC_SHEET_TAB, 0);
    VxWinClick(sheet, IDOK);
  });
  EXPECT_EQ(PropertySheetW(&h), 1);
  EXPECT_EQ(refs, 0u);
  EXPECT_EQ(calls, (std::vector<UINT>{PSPCB_ADDREF, PSPCB_CREATE, PSPCB_RELEASE}));
  // The pages were made in the order 2, 1 but are applied as 1, 2: applying follows page order,
  // not the order of creation.
  EXPECT_EQ(g_seen, (Lines{"init 2", "init 1", "apply 1 ok=1", "apply 2 ok=1"}));
}

// The host's callback: its reasons, what it adds and what it answers.
struct HostRun {
  // Each entry is the reason's number, a colon, and 1 or 0 for whether lParam was nonzero.
  std::vector<std::string> reasons;
  // Anything below 1 makes the callback refuse at INIT, before it adds its page.
  LONG initAnswer = 1;
  ULONG_PTR result = 0;
  // Must be created before the host runs; the callback hands it over during INIT.
  HPROPSHEETPAGE page = nullptr;
  // Kept together with the handle so that the test can call the service outside the callback, both
  // while the sheet is up and after the host has returned.
  PFNCOMPROPSHEET service = nullptr;
  HANDLE handle = nullptr;
};
// Must point to a live HostRun before the host is called, because HostCallback uses it without a
// check.
HostRun* g_host = nullptr;

// Plays the driver's part in the host's sequence: it adds a page at INIT, fills in the header when
// asked, and hands back the result at DESTROY. Each call is noted in the current HostRun before it
// is handled.
LONG CALLBACK HostCallback(PPROPSHEETUI_INFO info, LPARAM lParam) {
  HostRun& run = *g_host;
  // Reduced to 0 or 1 because some reasons pass a pointer, whose value would change from run to
  // run.
  run.reasons.push_back(std::to_string(info->Reason) + ":" + std::to_string(lParam == 0 ? 0 : 1));
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT:
      run.service = info->pfnComPropSheet;
      run.handle = info->hComPropSheet;
      EXPECT_EQ(info->lParamInit, 77);
      if (run.initAnswer < 1) return run.initAnswer;
      // A nonzero return means the page was taken; offering the same handle again must give 0.
      EXPECT_NE(info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_HPROPSHEETPAGE,
                                      reinterpret_cast<LPARAM>(run.page), 0),
                0);
      EXPECT_EQ(info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_HPROPSHEETPAGE,
                                      reinterpret_cast<LPARAM>(run.page), 0),
                0);  // once only
      return 1;
    case PROPSHEETUI_REASON_GET_INFO_HEADER: {
      auto* header = reinterpret_cast<PPROPSHEETUI_INFO_HEADER>(lParam);
      // The property-title flag turns "Office" into "Office Properties", and the other one hides
      // the Apply button.
      header->Flags = PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE;
      header->pTitle = const_cast<LPWSTR>(u"Office");
      header->IconID = 64082;
      return 1;
    }
    case PROPSHEETUI_REASON_DESTROY:
      // The result is reported in two ways, in the record and through the service. With a result
      // of 0 the service call is skipped.
      info->Result = run.result;
      if (run.result) info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_SET_RESULT, 0, 1);
      return 1;
  }
  return 1;
}

TEST_F(SheetTest, HostCallsReasonsInOrderAndReportsTheResult) {
  HostRun run;
  g_host = &run;
  PROPSHEETPAGEW a = PageRecord(kPageA, 1);
  run.page = CreatePropertySheetPageW(&a);
  run.result = 1;
  VxSheetOnShowCall([&](HWND sheet) {
    EXPECT_EQ(VxWinText(sheet), u"Office Properties");
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(sheet, ID_APPLY_NOW)));
    // By the time the sheet shows, INIT and the header request are done and DESTROY has not been
    // called.
    EXPECT_EQ(run.reasons, (Lines{"0:1", "1:1"}));
    // Pages are taken only before the sheet shows.
    EXPECT_EQ(run.service(run.handle, CPSFUNC_ADD_HPROPSHEETPAGE, reinterpret_cast<LPARAM>(run.page), 0), 0);
    VxWinClick(sheet, IDOK);
  });
  // Starts at a value that neither run reports, so reading 1 proves that it was written.
  DWORD result = 5;
  EXPECT_EQ(CommonPropertySheetUIW(nullptr, HostCallback, 77, &result), CPSUI_OK);
  EXPECT_EQ(result, 1u);
  EXPECT_EQ(run.reasons, (Lines{"0:1", "1:1", "2:1"}));  // DESTROY after the sheet, with lParam 1
  Lines log = VxSheetLog();
  // 6 is the two header flags set by the callback, combined.
  EXPECT_NE(std::find(log.begin(), log.end(), "host sheet flags 6 icon 64082"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "host SET_RESULT 1"), log.end());
  EXPECT_EQ(g_seen, (Lines{"init 1", "apply 1 ok=1"}));
  // The handle is dead once the host returned.
  EXPECT_EQ(run.service(run.handle, CPSFUNC_SET_RESULT, 0, 1), -1);

  // A failed INIT: DESTROY with lParam 0, the page freed unshown, the result as left.
  HostRun failed;
  g_host = &failed;
  failed.initAnswer = -1;
  failed.page = CreatePropertySheetPageW(&a);
  // result still holds 1 from the first run, so the 0 checked below must have been stored by this
  // one.
  EXPECT_EQ(CommonPropertySheetUIW(nullptr, HostCallback, 77, &result), CPSUI_CANCEL);
  EXPECT_EQ(failed.reasons, (Lines{"0:1", "2:0"}));
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(CommonPropertySheetUIW(nullptr, nullptr, 0, nullptr), ERR_CPSUI_GETLASTERROR);
  // Both HostRun objects are locals, so the global must not go on pointing at them.
  g_host = nullptr;
}

TEST_F(SheetTest, MessageBoxesAnswerTheirScriptOrTheirDefault) {
  struct Case {
    UINT type;
    int script;  // 0: none
    int answer;
  };
  // A scripted answer counts only if the box has that button. Without one the default button
  // answers: the second of Yes and No is No. MB_DEFBUTTON4 names a button that a Retry/Cancel box
  // lacks, so the first, Retry, is used.
  for (const Case& c : std::vector<Case>{{MB_OK | MB_ICONWARNING, 0, IDOK},
                                         {MB_YESNO | MB_DEFBUTTON2, 0, IDNO},
                                         {MB_OKCANCEL, IDCANCEL, IDCANCEL},
                                         {MB_YESNO, IDYES, IDYES},
                                         {MB_YESNO, IDOK, IDYES},  // not offered: the default
                                         {MB_RETRYCANCEL | MB_DEFBUTTON4, 0, IDRETRY}}) {
    SCOPED_TRACE(c.type);
    if (c.script) VxMsgBoxAnswer(c.script);
    EXPECT_EQ(MessageBoxW(nullptr, u"Paper is out", u"Printer", c.type), c.answer);
    EXPECT_EQ(VxMsgBoxLog().back().answer, c.answer);
  }
  EXPECT_EQ(VxWinLog()[0], "message box \"Printer\": \"Paper is out\" (no script) answered 1");
  // MB_OK is 0, so only the icon bits remain in the logged type.
  EXPECT_EQ(VxMsgBoxLog()[0].type, static_cast<UINT>(MB_ICONWARNING));
  // 7 is not a known set of buttons, and the next line names an owner that does not exist; both
  // return 0, which is no button's id.
  EXPECT_EQ(MessageBoxW(nullptr, u"x", nullptr, 7), 0);
  EXPECT_EQ(MessageBoxW(reinterpret_cast<HWND>(0x4242), u"x", nullptr, MB_OK), 0);
  EXPECT_TRUE(MessageBeep(0xFFFFFFFF));
  EXPECT_EQ(VxBeepLog(), std::vector<UINT>{0xFFFFFFFF});
}

TEST_F(SheetTest, PopupMenusChooseAsScripted) {
  HWND owner = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HMENU menu = CreatePopupMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(AppendMenuW(menu, MF_STRING, 40, u"What's this?"));
  EXPECT_TRUE(AppendMenuW(menu, MF_SEPARATOR, 0, nullptr));
  EXPECT_TRUE(AppendMenuW(menu, MF_GRAYED, 41, u"Grey"));
  // The separator counts as an item.
  EXPECT_EQ(VxMenuItems(menu).size(), 3u);
  EXPECT_EQ(VxMenuItems(menu)[0].text, u"What's this?");

  VxMenuChoose(40);
  // With TPM_RETURNCMD the return value is the chosen command itself, so 0 stands for dismissed.
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, 5, 6, 0, owner, nullptr), 40);
  VxMenuChoose(41);  // greyed: dismissed
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 0);
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 0);  // no script
  // Without TPM_RETURNCMD the choice reaches the owner as WM_COMMAND.
  VxMenuChoose(40);
  // Here the return value only reports success, and the choice has to be fetched from the owner's
  // queue.
  EXPECT_TRUE(TrackPopupMenu(menu, 0, 0, 0, 0, owner, nullptr));
  MSG msg{};
  ASSERT_TRUE(PeekMessageW(&msg, owner, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_COMMAND));
  EXPECT_EQ(LOWORD(msg.wParam), 40);
  std::vector<VxMenuShown> shown = VxMenuLog();
  // Dismissed menus are logged too: the four are the choice of 40, the greyed 41, the call without
  // a script, and the WM_COMMAND one.
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[0].x, 5);
  EXPECT_EQ(shown[0].flags, static_cast<UINT>(TPM_RETURNCMD | TPM_RIGHTBUTTON));
  EXPECT_EQ(shown[1].chosen, 0u);

  // An unknown owner is refused although the menu is still good.
  EXPECT_FALSE(TrackPopupMenu(menu, 0, 0, 0, 0, reinterpret_cast<HWND>(0x77), nullptr));
  EXPECT_TRUE(DestroyMenu(menu));
  EXPECT_FALSE(DestroyMenu(menu));
  // A destroyed menu can be neither extended nor shown, and the last failure names the handle as
  // the reason.
  EXPECT_FALSE(AppendMenuW(menu, MF_STRING, 1, u"x"));
  EXPECT_FALSE(TrackPopupMenu(menu, 0, 0, 0, 0, owner, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE));
}

// A menu of the bundle keeps its popups and items; items are greyed and
// enabled by position or by command (submenus searched), and a greyed one
// cannot be chosen.
TEST_F(SheetTest, MenusLoadFromTheBundleWithTheirItemStates) {
  HWND owner = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HMENU menu = LoadMenuW(bundle, MAKEINTRESOURCEW(kMenu));
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(VxMenuItems(menu).size(), 2u);
  HMENU top = GetSubMenu(menu, 0), second = GetSubMenu(menu, 1);
  ASSERT_NE(top, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetSubMenu(menu, 2), nullptr);
  EXPECT_EQ(GetSubMenu(top, 0), nullptr);  // an item, not a popup
  std::vector<VxMenuItem> items = VxMenuItems(top);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].id, 51u);
  // The flags in the template arrive unchanged in the loaded item.
  EXPECT_EQ(items[2].flags, static_cast<UINT>(MF_GRAYED));
  EXPECT_EQ(VxMenuItems(GetSubMenu(top, 1)).at(0).text, u"Deep");
  EXPECT_EQ(VxMenuItems(second).at(0).flags, static_cast<UINT>(MF_CHECKED));

  // EnableMenuItem returns the state before the call, not success, so greying an enabled item
  // gives MF_ENABLED.
  EXPECT_EQ(EnableMenuItem(top, 0, MF_BYPOSITION | MF_GRAYED), static_cast<UINT>(MF_ENABLED));
  EXPECT_EQ(EnableMenuItem(top, 2, MF_BYPOSITION | MF_ENABLED), static_cast<UINT>(MF_GRAYED));
  // 52 sits two levels down, in "Sub" under "Top", and is found from the root because a search by
  // command enters submenus.
  EXPECT_EQ(EnableMenuItem(menu, 52, MF_BYCOMMAND | MF_DISABLED), static_cast<UINT>(MF_ENABLED));
  // "Top" has three items, so position 3 is one past the end; -1 means that there is no such item.
  EXPECT_EQ(EnableMenuItem(top, 3, MF_BYPOSITION), static_cast<UINT>(-1));
  EXPECT_EQ(EnableMenuItem(top, 99, MF_BYCOMMAND), static_cast<UINT>(-1));
  EXPECT_EQ(EnableMenuItem(second, 54, MF_BYCOMMAND | MF_GRAYED), static_cast<UINT>(MF_ENABLED));
  // Changing the enabled state must leave the check mark alone.
  EXPECT_EQ(VxMenuItems(second).at(0).flags, static_cast<UINT>(MF_CHECKED | MF_GRAYED));
  // The answers follow from the changes above: 51 was greyed and 52 disabled, so both give 0,
  // while 53 was enabled and can now be chosen.
  for (auto [chosen, answer] : {std::pair<UINT, UINT>{51, 0}, {53, 53}, {52, 0}}) {
    VxMenuChoose(chosen);
    EXPECT_EQ(static_cast<UINT>(TrackPopupMenu(top, TPM_RETURNCMD, 0, 0, 0, owner, nullptr)), answer) << chosen;
  }

  EXPECT_TRUE(DestroyMenu(menu));  // with its submenus
  // top was only a handle into the destroyed menu, so it died with it and must be refused like any
  // stale handle.
  EXPECT_FALSE(TrackPopupMenu(top, 0, 0, 0, 0, owner, nullptr));
  EXPECT_EQ(EnableMenuItem(top, 0, MF_BYPOSITION), static_cast<UINT>(-1));
  EXPECT_EQ(LoadMenuW(bundle, MAKEINTRESOURCEW(kMenu + 1)), nullptr);
  // The two error codes differ: a module without this menu is told apart from having no module at
  // all.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  EXPECT_EQ(LoadMenuW(nullptr, MAKEINTRESOURCEW(kMenu)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_DATA_NOT_FOUND));
}

// A menu template round-trips; a cut, a trailing byte and every break of the
// depth and flag rules are refused whole.
TEST(MenuTemplate, RoundTripsAndRefusesBrokenLayouts) {
  const std::vector<BYTE> bytes = Encoded(MenuItems());
  std::vector<VxMenuTemplateItem> back;
  ASSERT_TRUE(VxMenuTemplateDecode(bytes.data(), bytes.size(), &back));
  ASSERT_EQ(back.size(), MenuItems().size());
  EXPECT_EQ(back[3].depth, 2u);
  EXPECT_EQ(back[3].text, u"Deep");
  EXPECT_EQ(back[4].flags, static_cast<UINT>(MF_GRAYED));
  // Tries every shorter length, including 0, so a cut inside a field is covered as well as one
  // between items.
  for (size_t n = 0; n < bytes.size(); ++n)
    EXPECT_FALSE(VxMenuTemplateDecode(bytes.data(), n, &back)) << n;
  // back was filled by the good decode above, so being empty shows that a failed decode clears its
  // output.
  EXPECT_TRUE(back.empty());
  std::vector<BYTE> longer = bytes;
  // Even a zero byte after the last item counts as an error: the layout has to end exactly where
  // the data does.
  longer.push_back(0);
  EXPECT_FALSE(VxMenuTemplateDecode(longer.data(), longer.size(), &back));

  struct Case {
    const char* what;
    std::vector<VxMenuTemplateItem> items;
  } cases[] = {
      {"first item deeper", {{0, 1, 1, u"a"}}},
      {"two levels deeper", {{MF_POPUP, 0, 0, u"p"}, {0, 2, 1, u"a"}}},
      {"deeper after an item", {{0, 0, 1, u"a"}, {0, 1, 2, u"b"}}},
      {"popup with a command", {{MF_POPUP, 0, 7, u"p"}}},
      {"unknown flag", {{0x4000, 0, 1, u"a"}}},
      {"past the deepest level", [] {
         std::vector<VxMenuTemplateItem> chain;
         // Fills depths 0 to kMenuMaxDepth - 1 with popups, each inside the one before. The item
         // added after them, at kMenuMaxDepth, is the only one too deep.
         for (UINT d = 0; d < kMenuMaxDepth; ++d) chain.push_back({MF_POPUP, d, 0, u"p"});
         chain.push_back({0, kMenuMaxDepth, 1, u"a"});
         return chain;
       }()},
      {"too many items", std::vector<VxMenuTemplateItem>(kMenuMaxItems + 1, {0, 0, 1, u"a"})},
  };
  for (const Case& c : cases) {
    // Starts with one byte so that an empty vector proves the refusal cleared it.
    std::vector<BYTE> out{1};
    EXPECT_FALSE(VxMenuTemplateEncode(c.items, &out)) << c.what;
    EXPECT_TRUE(out.empty()) << c.what;
  }
  // Decoding checks the same rules: a good template with one depth raised.
  std::vector<BYTE> deeper = bytes;
  // 8 bytes precede the first item and 2 more precede its depth. Raised from 0 to 1, it breaks the
  // rule that the first item must be at the top level.
  deeper[8 + 2] = 1;  // the first item's depth
  EXPECT_FALSE(VxMenuTemplateDecode(deeper.data(), deeper.size(), &back));
}

TEST_F(SheetTest, HelpCallsAreRecorded) {
  HWND w = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(HtmlHelpW(w, u"C:\\drv\\help.chm", HH_DISPLAY_TOPIC, reinterpret_cast<DWORD_PTR>(u"basic.htm")), w);
  // Pairs of a control id and a help id, ended by a pair of zeros. The terminator is not part of
  // the logged pairs.
  DWORD pairs[] = {2001, 5001, 2002, 5002, 0, 0};
  EXPECT_TRUE(WinHelpW(w, u"help.hlp", HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(pairs)));
  // For HELP_CONTEXT the last argument is the number itself and not a pointer, and it is logged as
  // given.
  EXPECT_TRUE(WinHelpW(w, u"help.hlp", HELP_CONTEXT, 1002));
  std::vector<VxHelpCall> log = VxHelpLog();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_TRUE(log[0].html);
  EXPECT_EQ(log[0].topic, u"basic.htm");
  EXPECT_EQ(log[1].pairs, (std::vector<DWORD>{2001, 5001, 2002, 5002}));
  EXPECT_EQ(log[2].data, 1002u);
  EXPECT_EQ(log[2].command, static_cast<UINT>(HELP_CONTEXT));
}

// Each entry is a message and its value: the custom data for WM_INITDIALOG, the button id for
// WM_COMMAND.
std::vector<std::pair<UINT, WPARAM>> g_hook;
bool g_hookKeepsOk = false;
// Hook for the file dialogs. It stores the caller's data when the dialog starts and checks on OK
// that it is still there. A nonzero return keeps the message from the dialog, and that is how
// g_hookKeepsOk blocks OK.
UINT_PTR CALLBACK Hook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* ofn = reinterpret_cast<LPOPENFILENAMEW>(lParam);
    SetWindowLongPtrW(dialog, DWLP_USER, ofn->lCustData);  // the hook's own slot
    g_hook.emplace_back(message, static_cast<WPARAM>(ofn->lCustData));
    return TRUE;
  }
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    g_hook.emplace_back(message, LOWORD(wParam));
    if (LOWORD(wParam) == IDOK) {
      EXPECT_EQ(GetWindowLongPtrW(dialog, DWLP_USER), 99);
      return g_hookKeepsOk;
    }
  }
  // Everything else, Cancel included, goes on to the dialog's own handling.
  return FALSE;
}

TEST_F(SheetTest, FileDialogsCallTheHookAndFillTheRecord) {
  WCHAR file[MAX_PATH] = u"*.qst";
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hInstance = bundle;
  // Label and pattern alternate, each ended by a null. The list ends with an empty string, for
  // which the literal's own terminator supplies the second null.
  ofn.lpstrFilter = u"Settings\0*.qst\0All files\0*.*\0";
  // Counts from 1, so 2 selects row 1, "All files", in the combo box.
  ofn.nFilterIndex = 2;
  ofn.lpstrFile = file;
  ofn.nMaxFile = MAX_PATH;
  ofn.lpstrInitialDir = u"C:\\data\\sets";
  ofn.lpstrDefExt = u"qst";
  ofn.Flags = OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
  ofn.lCustData = 99;
  ofn.lpfnHook = Hook;
  ofn.lpTemplateName = MAKEINTRESOURCEW(kFileDialog);
  g_hook.clear();
  g_hookKeepsOk = false;

  VxWinOnModalCall(kFileDialog, [](HWND d) {
    EXPECT_EQ(VxWinText(GetDlgItem(d, edt1)), u"*.qst");
    EXPECT_EQ(VxWinRows(d, cmb1), (std::vector<std::u16string>{u"Settings", u"All files"}));
    EXPECT_EQ(VxWinSelection(d, cmb1), 1);
    EXPECT_EQ(VxWinRows(d, lst2), (std::vector<std::u16string>{u"C:\\", u"data", u"sets"}));
    VxWinClick(d, IDOK);  // a pattern filters and stays
    EXPECT_TRUE(IsWindowVisible(d));
    // The name has neither folder nor extension; the dialog adds lpstrInitialDir in front and
    // lpstrDefExt behind.
    VxWinType(d, edt1, u"office");
    VxWinClick(d, IDOK);
  });
  EXPECT_TRUE(GetSaveFileNameW(&ofn));
  EXPECT_EQ(std::u16string(file), u"C:\\data\\sets\\office.qst");
  // "C:\data\sets\" is 13 characters long, so the name starts at 13. "office" takes six and the
  // dot sits at 19, which puts the extension at 20.
  EXPECT_EQ(ofn.nFileOffset, 13);
  EXPECT_EQ(ofn.nFileExtension, 20);
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  // The hook saw OK twice, since the click that only applied the pattern passes through it as
  // well.
  EXPECT_EQ(g_hook, (std::vector<std::pair<UINT, WPARAM>>{
                        {WM_INITDIALOG, 99}, {WM_COMMAND, IDOK}, {WM_COMMAND, IDOK}}));

  // A hook that keeps OK to itself leaves the dialog to the script's end: Cancel.
  g_hookKeepsOk = true;
  VxFileDialogAnswer(u"other");
  EXPECT_FALSE(GetOpenFileNameW(&ofn));
  // FALSE together with error 0 means that the user cancelled; a failure would set a code.
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(VxFileDialogLog().back().result, u"");

  // A name too long for the buffer: the size needed comes back in its first unit.
  g_hookKeepsOk = false;
  WCHAR small[8] = {};
  ofn.lpstrFile = small;
  ofn.nMaxFile = 8;
  VxFileDialogAnswer(u"longname");
  EXPECT_FALSE(GetOpenFileNameW(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
  // "C:\data\sets\longname.qst" has 25 characters, and the terminating null makes 26.
  EXPECT_EQ(small[0], 26);
}

TEST_F(SheetTest, FileDialogsRefuseBadRecordsAndCancelWithoutAScript) {
  WCHAR file[MAX_PATH] = {};
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.lpstrFile = file;
  ofn.nMaxFile = MAX_PATH;
  // The built-in template: the standard controls, no hook.
  VxWinOnModalCall(kVxFileDialogDefaultId, [](HWND d) {
    EXPECT_EQ(VxWinText(d), u"Open");
    for (int id : {edt1, lst1, lst2, cmb1, cmb2, IDOK, IDCANCEL}) EXPECT_NE(GetDlgItem(d, id), nullptr) << id;
  });
  EXPECT_FALSE(GetOpenFileNameW(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  // A full path with an extension is returned as typed.
  VxFileDialogAnswer(u"C:\\x.txt");
  EXPECT_TRUE(GetOpenFileNameW(&ofn));
  EXPECT_EQ(std::u16string(file), u"C:\\x.txt");

  struct Case {
    const char* name;
    // Changes one thing in a copy of a record that has just worked, so the error can only come
    // from that change.
    std::function<void(OPENFILENAMEW&)> spoil;
    DWORD error;
  };
  for (const Case& c : std::vector<Case>{
           {"size", [](OPENFILENAMEW& o) { o.lStructSize = 100; }, CDERR_STRUCTSIZE},
           {"no buffer", [](OPENFILENAMEW& o) { o.lpstrFile = nullptr; }, CDERR_INITIALIZATION},
           {"hook missing", [](OPENFILENAMEW& o) { o.Flags = OFN_ENABLEHOOK; }, CDERR_NOHOOK},
           {"template module missing", [](OPENFILENAMEW& o) { o.Flags = OFN_ENABLETEMPLATE; }, CDERR_NOHINSTANCE},
           {"template missing",
            [this](OPENFILENAMEW& o) {
              // The flag and the module are both right here, leaving the id 999, which the bundle
              // lacks, as the only cause.
              o.Flags = OFN_ENABLETEMPLATE;
              o.hInstance = bundle;
              o.lpTemplateName = MAKEINTRESOURCEW(999);
            },
            CDERR_FINDRESFAILURE},
       }) {
    SCOPED_TRACE(c.name);
    OPENFILENAMEW bad = ofn;
    c.spoil(bad);
    EXPECT_FALSE(GetOpenFileNameW(&bad));
    EXPECT_EQ(CommDlgExtendedError(), c.error);
  }
  // A missing record is reported with the same code as one of the wrong size.
  EXPECT_FALSE(GetOpenFileNameW(nullptr));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
}

TEST_F(SheetTest, ComStartUpIsCounted) {
  // The reserved argument must be null. This failed call is not counted, or the count below would
  // be 3.
  EXPECT_EQ(CoInitialize(reinterpret_cast<LPVOID>(1)), E_INVALIDARG);
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  // S_FALSE is a success that says COM was already started. It still raises the count and needs
  // its own CoUninitialize.
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
  EXPECT_EQ(VxComInitCount(), 2);
  CoUninitialize();
  CoUninitialize();
  CoUninitialize();  // one too many does nothing
  EXPECT_EQ(VxComInitCount(), 0);
}

}  // namespace
}  // namespace voxt::test
