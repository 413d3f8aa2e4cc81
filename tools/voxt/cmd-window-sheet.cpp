// `voxt window sheet`: a property sheet of two template pages, run by the
// common sheet host twice. The first time a person types a page's copies as 0
// (the page refuses OK with a message box), then 2, looks at the second page and
// presses OK; the second time the person looks at the second page and presses
// Cancel. It prints the sheet once, then every notification and the results.

#include <cstdio>
#include <filesystem>
#include <string>

#include "command.h"
#include "file-path.h"
#include "platform/base.h"
#include "platform/module.h"
#include "platform/resources.h"
#include "platform/sheet-test.h"

namespace voxt {
namespace {

// Builds two dialog pages into a resource bundle, loads it and runs the common sheet host over it
// twice, once to OK and once to Cancel. RunSheetDemo sets a script for the simulated user before
// each run; the host then calls SheetCallback, which adds the pages, and PageProc answers their
// notifications. The pages and the sheet callback share g_demo: LoadBundle sets its module before
// the first run, PageProc records whether the pages were applied, and SheetCallback turns that
// into the sheet's result.
constexpr UINT kPaperPage = 301, kQualityPage = 302;
// Only the Paper page has a control with this id, so PageProc also uses it to tell the two pages
// apart.
constexpr int kCopies = 10;

struct SheetDemo {
  // Owned by RunSheetDemo, which frees it after the second run; the pages' templates are looked up
  // in it.
  HMODULE bundle = nullptr;
  bool ok = false;  // the pages were applied
};
SheetDemo g_demo;

// An id other than kPaperPage gives the Quality page. Both are WS_CHILD because the sheet embeds
// them in its own window.
VxDialogTemplate PageTemplate(UINT id) {
  constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
  VxDialogTemplate t;
  t.style = WS_CHILD;
  t.cx = 240;
  t.cy = 120;
  if (id == kPaperPage) {
    t.caption = u"Paper";
    t.controls = {{u"Static", u"Copies:", kChild, 0, 10, 12, 60, 16, 100},
                  {u"Edit", u"1", kChild | WS_TABSTOP | ES_NUMBER, 0, 80, 10, 60, 20, kCopies},
                  {u"Button", u"Collate", kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 10, 40, 100, 16, 11}};
  } else {
    t.caption = u"Quality";
    t.controls = {{u"ComboBox", u"", kChild | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_HASSTRINGS, 0, 10, 10, 120, 80, 20}};
  }
  return t;
}

INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == kCopies && HIWORD(wParam) == EN_CHANGE)
        SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
      return FALSE;
    case WM_NOTIFY: {
      auto* n = reinterpret_cast<PSHNOTIFY*>(lParam);
      LRESULT answer = PSNRET_NOERROR;
      // The Quality page has no copies field, so it skips the check and accepts the apply.
      if (n->hdr.code == PSN_APPLY && GetDlgItem(page, kCopies)) {
        BOOL read = FALSE;
        // Zero comes back for a typed 0 and also for an empty or unreadable field, so each of
        // these is refused; the read flag is not consulted.
        if (GetDlgItemInt(page, kCopies, &read, FALSE) == 0) {
          MessageBoxW(page, u"Copies must be 1 or more.", u"Paper", MB_OK | MB_ICONWARNING);
          // Refuses the apply, so the sheet stays open on the page that was showing.
          answer = PSNRET_INVALID_NOCHANGEPAGE;
        } else {
          g_demo.ok = true;
        }
      }
      if (n->hdr.code == PSN_RESET) g_demo.ok = false;
      // The sheet reads its answer from DWLP_MSGRESULT; the TRUE returned below only says that the
      // message was handled.
      SetWindowLongPtrW(page, DWLP_MSGRESULT, answer);
      return TRUE;
    }
  }
  return FALSE;
}

// A positive return lets the host go on. The -1 from INIT reports that a page could not be made or
// added.
LONG CALLBACK SheetCallback(PPROPSHEETUI_INFO info, LPARAM lParam) {
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT:
      // Cleared for each run, so the Cancel run cannot inherit the success of the OK run.
      g_demo.ok = false;
      for (UINT id : {kPaperPage, kQualityPage}) {
        PROPSHEETPAGEW page{};
        page.dwSize = sizeof page;
        page.dwFlags = PSP_HASHELP;
        page.hInstance = g_demo.bundle;
        page.pszTemplate = MAKEINTRESOURCEW(id);
        page.pfnDlgProc = PageProc;
        HPROPSHEETPAGE handle = CreatePropertySheetPageW(&page);
        if (!handle || !info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_HPROPSHEETPAGE,
                                              reinterpret_cast<LPARAM>(handle), 0))
          return -1;
      }
      return 1;
    case PROPSHEETUI_REASON_GET_INFO_HEADER: {
      auto* header = reinterpret_cast<PPROPSHEETUI_INFO_HEADER>(lParam);
      header->Flags = PSUIHDRF_PROPTITLE;
      header->pTitle = const_cast<LPWSTR>(u"Demo printer");
      return 1;
    }
    case PROPSHEETUI_REASON_DESTROY:
      // The pages have had their apply or reset by now, so ok is final: 1 after an accepted OK, 0
      // after Cancel.
      info->Result = g_demo.ok ? 1 : 0;
      if (g_demo.ok) info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_SET_RESULT, 0, 1);
      return 1;
  }
  return 1;
}

void PrintLines(const char* prefix, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) std::printf("  %s%s\n", prefix, Printable(line).c_str());
}

// Writes the pages' bundle to a folder of its own and loads it as data.
std::string LoadBundle() {
  std::vector<BYTE> bytes;
  std::string error;
  std::vector<BYTE> paper, quality;
  if (!VxDialogTemplateEncode(PageTemplate(kPaperPage), &paper) ||
      !VxDialogTemplateEncode(PageTemplate(kQualityPage), &quality) ||
      !VxBundleBuild({{kResDialog, kPaperPage, paper}, {kResDialog, kQualityPage, quality}}, &bytes, &error))
    Fail("the demo pages could not be built: " + error);
  // In the root, as every file of the tool is: a second root never sees it.
  const std::string dir = MakeRootTempFolderOrFail("voxt-sheet");
  FILE* f = std::fopen((dir + "/sheet-demo.dll").c_str(), "wb");
  // A file that cannot be opened or is written short counts as not written, and the load below is
  // then skipped.
  bool written = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (f) std::fclose(f);
  // The library is loaded by bare name, so its folder has to be on the search path first.
  VxAddModuleSearchDir(dir.c_str());
  // Loaded as data: only its dialog resources are needed, and no code in it is run.
  g_demo.bundle = written ? LoadLibraryExW(u"sheet-demo.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE) : nullptr;
  if (!g_demo.bundle) {
    // Removed before Fail, which throws, so the caller never receives the folder's name to clean
    // it up.
    std::filesystem::remove_all(dir);
    Fail("the demo pages could not be loaded");
  }
  return dir;
}

void RunSheetDemo() {
  VxWinReset();
  std::string dir = LoadBundle();
  // Set before the host starts, because the steps have to run while the sheet is open, inside
  // CommonPropertySheetUIW.
  VxSheetOnShowCall([](HWND sheet) {
    std::string tree = VxWinDescribe(sheet);
    std::printf("the sheet as it opens:\n");
    for (size_t at = 0; at < tree.size();) {
      size_t end = tree.find('\n', at);
      if (end == std::string::npos) end = tree.size();
      std::printf("  %s\n", Printable(tree.substr(at, end - at)).c_str());
      at = end + 1;
    }
    HWND paper = VxSheetPages(sheet)[0];
    VxWinType(paper, kCopies, u"0");
    // With copies at 0 PageProc refuses this OK and the sheet stays open. The second OK, after 2
    // is typed, passes the check and sets ok.
    VxWinClick(sheet, IDOK);
    VxWinType(paper, kCopies, u"2");
    VxWinSelect(sheet, IDC_SHEET_TAB, 1);
    VxWinClick(sheet, IDOK);
  });
  DWORD result = 0;
  LONG answer = CommonPropertySheetUIW(nullptr, SheetCallback, 0, &result);
  std::printf("OK run: copies 0 refused, then 2, the second page, OK\n");
  PrintLines("", VxSheetLog());
  PrintLines("log: ", VxWinLog());
  std::printf("  answer %ld, result %lu\n", static_cast<long>(answer), static_cast<unsigned long>(result));

  VxSheetReset();
  VxWinClearLog();
  // Pages count from 0, so 1 is the Quality page, as in the selection of the first run.
  VxSheetOnShow({{VxSheetStep::kPage, 1}, {VxSheetStep::kCancel}});
  answer = CommonPropertySheetUIW(nullptr, SheetCallback, 0, &result);
  std::printf("Cancel run: the second page, Cancel\n");
  PrintLines("", VxSheetLog());
  std::printf("  answer %ld, result %lu\n", static_cast<long>(answer), static_cast<unsigned long>(result));
  // The module is released before its folder is deleted, and the handle is cleared so that no
  // stale one stays in g_demo.
  FreeLibrary(g_demo.bundle);
  g_demo.bundle = nullptr;
  std::filesystem::remove_all(dir);
  VxWinReset();
}

DemoRegistrar demo(100, "property sheet", RunSheetDemo);

}  // namespace

// RunSheetDemo is local to this source file; this wrapper gives the window command a name it can
// link to.
void RunWindowSheetDemo() { RunSheetDemo(); }

}  // namespace voxt
