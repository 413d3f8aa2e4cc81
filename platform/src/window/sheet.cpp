// Property sheets: page records and handles, the sheet frame (a tab, the page
// area and the OK, Cancel, Apply and Help buttons), pages made when first shown,
// the notifications of the buttons, and the modal run with its script.
#include <algorithm>
#include <cstring>

#include "platform/resources.h"
#include "sheet-internal.h"
#include "window-internal.h"

namespace vxwin {

// Keeps property pages behind handles and runs modal sheets over them. A handle names a private
// copy of the caller's page record; Run takes those records out of the shared table, creates the
// frame, registers it so that SheetProc can find its Sheet, activates a first page and lets
// RunScript press the buttons. SheetProc turns clicks and messages into notifications to the
// pages, whose answers decide whether the sheet switches, applies or closes. Closing goes through
// End, which stores the result, and Run's Cleanup then removes the frame and releases the records.
struct SheetPage {
  std::unique_ptr<PageRec> rec;
  uintptr_t handle = 0;  // the page handle it came from (0: a record of the header)
  VxDialogTemplate tmpl;
  UINT dialogId = 0;
  std::u16string title;
  HWND window = nullptr;
  bool changed = false;
};

// Lives on the stack of Run, while the table of sheets holds a bare pointer to it, so it must be
// unregistered before Run returns. A current of -1 means that no page is active. Once applied is
// set, a later Cancel still ends the sheet with 1, because changes have been made.
struct Sheet {
  HWND frame = nullptr;
  HWND tab = nullptr;
  DWORD flags = 0;
  std::vector<SheetPage> pages;
  int current = -1;
  bool applied = false;
  bool ended = false;
  INT_PTR result = 0;
  RECT area{};
};

SheetModel& S() {
  static SheetModel* model = new SheetModel;  // outlives every static destructor
  return *model;
}

void SheetLogAdd(std::string line) {
  SheetLock lock(S().lock);
  S().sheetLog.push_back(std::move(line));
}

// Null gives an empty string, and so does a resource that cannot be loaded. Text is never read
// past max characters, so it needs no terminator within that length.
std::u16string ResourceOrText(HINSTANCE module, LPCWSTR text, size_t max) {
  if (!text) return {};
  if (IS_INTRESOURCE(text)) {
    WCHAR buffer[1024];
    int n = LoadStringW(module, LOWORD(reinterpret_cast<ULONG_PTR>(text)), buffer, 1024);
    return std::u16string(buffer, static_cast<size_t>(std::max(n, 0)));
  }
  size_t n = 0;
  while (n < max && text[n]) n++;
  return std::u16string(text, n);
}

DWORD MakePage(LPCPROPSHEETPAGEW page, std::unique_ptr<PageRec>* out) {
  if (!page || page->dwSize < PROPSHEETPAGEW_V1_SIZE || page->dwSize > 0x10000) return ERROR_INVALID_PARAMETER;
  if ((page->dwFlags & PSP_DLGINDIRECT) || !page->pszTemplate || !IS_INTRESOURCE(page->pszTemplate))
    return ERROR_INVALID_PARAMETER;
  auto rec = std::make_unique<PageRec>();
  // The copy is at least a full structure, so later code can read any field of a shorter, older
  // record and find zero there. A larger dwSize keeps the caller's own data behind the structure.
  rec->bytes.assign(std::max<size_t>(page->dwSize, sizeof(PROPSHEETPAGEW)), 0);
  std::memcpy(rec->bytes.data(), page, page->dwSize);
  PROPSHEETPAGEW* r = rec->Record();
  if (page->dwSize < sizeof(PROPSHEETPAGEW)) std::memset(&r->pszHeaderTitle, 0, sizeof(PROPSHEETPAGEW) - page->dwSize);
  // The count and the callback are matched by ReleasePage, so every record made here must be
  // released once. The callback gets the copy, not the caller's record.
  if ((r->dwFlags & PSP_USEREFPARENT) && r->pcRefParent) ++*r->pcRefParent;
  if ((r->dwFlags & PSP_USECALLBACK) && r->pfnCallback) r->pfnCallback(nullptr, PSPCB_ADDREF, r);
  *out = std::move(rec);
  return 0;
}

// The record is only read here, and the callback still gets it whole; the caller frees it
// afterwards. A parent count already at zero is left there.
void ReleasePage(PageRec& page) {
  PROPSHEETPAGEW* r = page.Record();
  if ((r->dwFlags & PSP_USECALLBACK) && r->pfnCallback) r->pfnCallback(nullptr, PSPCB_RELEASE, r);
  if ((r->dwFlags & PSP_USEREFPARENT) && r->pcRefParent && *r->pcRefParent) --*r->pcRefParent;
}

// Ownership passes to the caller and the handle is unknown from then on, so one handle cannot
// serve two sheets or be destroyed after a sheet took it.
std::unique_ptr<PageRec> TakePage(HPROPSHEETPAGE page) {
  SheetLock lock(S().lock);
  auto it = S().pages.find(reinterpret_cast<uintptr_t>(page));
  if (it == S().pages.end()) return nullptr;
  std::unique_ptr<PageRec> rec = std::move(it->second);
  S().pages.erase(it);
  return rec;
}

bool PageIsLive(HPROPSHEETPAGE page) {
  SheetLock lock(S().lock);
  return S().pages.count(reinterpret_cast<uintptr_t>(page)) != 0;
}

namespace {

constexpr int kMargin = 7;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
constexpr int kTabHeader = 24;

Sheet* FindSheet(HWND frame) {
  SheetLock lock(S().lock);
  auto it = S().sheets.find(frame);
  return it == S().sheets.end() ? nullptr : it->second;
}

const char* CodeName(UINT code) {
  switch (code) {
    case PSN_SETACTIVE: return "PSN_SETACTIVE";
    case PSN_KILLACTIVE: return "PSN_KILLACTIVE";
    case PSN_APPLY: return "PSN_APPLY";
    case PSN_RESET: return "PSN_RESET";
    case PSN_HELP: return "PSN_HELP";
    case PSN_QUERYCANCEL: return "PSN_QUERYCANCEL";
  }
  return "PSN_?";
}

// The index must be valid. A page that was never made, or whose window is gone, answers 0, which
// the callers read as consent.
LRESULT Notify(Sheet& s, int index, UINT code, LPARAM lParam) {
  HWND page = s.pages[static_cast<size_t>(index)].window;
  PSHNOTIFY n{};
  n.hdr.hwndFrom = s.frame;
  n.hdr.idFrom = 0;
  n.hdr.code = code;
  n.lParam = lParam;
  LRESULT r = IsWindow(page) ? SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n)) : 0;
  SheetLogAdd("page " + std::to_string(index) + " " + CodeName(code) + " -> " + std::to_string(r));
  return r;
}

// A notification runs page code, which may end the sheet or destroy the frame, so this is asked
// again after such calls before going on.
bool Done(const Sheet& s) { return s.ended || !IsWindow(s.frame) || Ended(s.frame); }

// The frame is not destroyed here: the code up the stack may still be using it, and Cleanup
// removes it when Run returns.
void End(Sheet& s, INT_PTR result) {
  s.ended = true;
  s.result = result;
  SheetLogAdd("sheet ended " + std::to_string(result));
  if (IsWindow(s.frame)) EndDialog(s.frame, result);
}

// Makes page `i` when it is first shown: its template as a child of the frame
// over the page area, WM_INITDIALOG with the sheet's copy of its record.
bool EnsurePage(Sheet& s, int i) {
  SheetPage& p = s.pages[static_cast<size_t>(i)];
  if (p.window && IsWindow(p.window)) return true;
  PROPSHEETPAGEW* r = p.rec->Record();
  // The callback can veto the page by returning 0. Nothing is stored then, so a later visit asks
  // it again.
  if ((r->dwFlags & PSP_USECALLBACK) && r->pfnCallback && !r->pfnCallback(nullptr, PSPCB_CREATE, r)) {
    SheetLogAdd("page " + std::to_string(i) + " refused by its callback");
    return false;
  }
  // A copy is changed, so the page's own template keeps its size and styles. WS_VISIBLE is dropped
  // because Activate shows the page, and the popup and caption styles because it must be a child
  // inside the frame.
  VxDialogTemplate t = p.tmpl;
  t.style = (t.style & ~static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_VISIBLE | WS_SYSMENU | WS_THICKFRAME |
                                           DS_MODALFRAME | WS_DISABLED)) |
            WS_CHILD | DS_CONTROL;
  t.exStyle |= WS_EX_CONTROLPARENT;
  t.x = s.area.left;
  t.y = s.area.top;
  t.cx = s.area.right - s.area.left;
  t.cy = s.area.bottom - s.area.top;
  HWND w = VxCreateDialogFromTemplate(t, p.dialogId, s.frame, r->pfnDlgProc, reinterpret_cast<LPARAM>(r));
  if (!w) {
    SheetLogAdd("page " + std::to_string(i) + " could not be made");
    return false;
  }
  // Stored only once creation has returned; until then PageOf does not know the page.
  s.pages[static_cast<size_t>(i)].window = w;
  return true;
}

void UpdateHelp(Sheet& s) {
  HWND help = GetDlgItem(s.frame, IDHELP);
  if (!help) return;
  bool has = s.current >= 0 && (s.pages[static_cast<size_t>(s.current)].rec->Record()->dwFlags & PSP_HASHELP);
  EnableWindow(help, has);
}

// Shows page `i` (made if needed) and activates it; false when it cannot be made.
bool Activate(Sheet& s, int i) {
  if (!EnsurePage(s, i)) return false;
  // Set before the messages below, so a page that asks for the current page during PSN_SETACTIVE
  // gets itself.
  s.current = i;
  SendMessageW(s.tab, TCM_SETCURSEL, static_cast<WPARAM>(i), 0);
  ShowWindow(s.pages[static_cast<size_t>(i)].window, SW_SHOW);
  UpdateHelp(s);
  Notify(s, i, PSN_SETACTIVE, 0);
  return true;
}

// PSN_KILLACTIVE to the page shown: false when it keeps the focus.
bool LeaveCurrent(Sheet& s) {
  if (s.current < 0) return true;
  // Any answer other than 0 is a refusal to be left.
  if (Notify(s, s.current, PSN_KILLACTIVE, 0) == 0) return true;
  SheetLogAdd("page " + std::to_string(s.current) + " kept");
  return false;
}

// Moves to page `to` once the page shown has been left: hides it, then shows
// `to`, or the left page again when `to` cannot be made.
void SwitchTo(Sheet& s, int to) {
  int from = s.current;
  if (from >= 0 && from != to && IsWindow(s.pages[static_cast<size_t>(from)].window))
    ShowWindow(s.pages[static_cast<size_t>(from)].window, SW_HIDE);
  // Activate changes s.current only after the page exists, so on failure the page left is still
  // known in from.
  if (Activate(s, to)) return;
  if (from >= 0) {
    if (IsWindow(s.pages[static_cast<size_t>(from)].window))
      ShowWindow(s.pages[static_cast<size_t>(from)].window, SW_SHOW);
    // Activating the old page again also moves the tab back and sends it PSN_SETACTIVE, which it
    // needs after its PSN_KILLACTIVE.
    s.current = -1;
    Activate(s, from);
  }
}

// Asking for the page already shown succeeds without any notification. The last comparison is
// needed because SwitchTo can fall back: going from page 0 to a page 2 that cannot be made ends
// with current 0 and answers false.
bool Choose(Sheet& s, int to) {
  if (to < 0 || static_cast<size_t>(to) >= s.pages.size()) return false;
  if (to == s.current) return true;
  if (!LeaveCurrent(s)) return false;
  SwitchTo(s, to);
  return s.current == to;
}

// PSN_APPLY to every page made, in order. A refusal keeps the sheet open: on the
// refusing page (PSNRET_INVALID) or on the page shown, which is activated again.
bool ApplyAll(Sheet& s, bool ok) {
  for (size_t i = 0; i < s.pages.size(); ++i) {
    // A page that was never shown has no window and nothing to apply.
    if (!s.pages[i].window || !IsWindow(s.pages[i].window)) continue;
    LRESULT r = Notify(s, static_cast<int>(i), PSN_APPLY, ok ? TRUE : FALSE);
    // The page may have closed the sheet while handling PSN_APPLY. Answering false keeps the
    // caller from ending it a second time.
    if (Done(s)) return false;
    if (r == PSNRET_INVALID || r == PSNRET_INVALID_NOCHANGEPAGE) {
      // The page shown has already had PSN_KILLACTIVE from the caller. If page 2 refuses with
      // PSNRET_INVALID while page 0 is shown, the sheet moves to page 2; with
      // PSNRET_INVALID_NOCHANGEPAGE, page 0 is activated again.
      if (r == PSNRET_INVALID && static_cast<int>(i) != s.current)
        SwitchTo(s, static_cast<int>(i));
      else if (s.current >= 0)
        Notify(s, s.current, PSN_SETACTIVE, 0);
      return false;
    }
  }
  return true;
}

// The page shown is asked to let go before any page is told to apply, so its refusal leaves all of
// them unapplied.
void DoOk(Sheet& s) {
  if (Done(s) || !LeaveCurrent(s)) return;
  if (ApplyAll(s, true)) End(s, 1);
}

void DoApply(Sheet& s) {
  if (Done(s) || !LeaveCurrent(s)) return;
  if (!ApplyAll(s, false)) return;
  s.applied = true;
  for (SheetPage& p : s.pages) p.changed = false;
  if (HWND apply = GetDlgItem(s.frame, ID_APPLY_NOW)) EnableWindow(apply, FALSE);
  // LeaveCurrent deactivated the page, but the sheet stays open on it.
  if (s.current >= 0) Notify(s, s.current, PSN_SETACTIVE, 0);
}

void DoCancel(Sheet& s) {
  if (Done(s)) return;
  // Only the page shown is asked, and it is asked before any page gets PSN_RESET, so a refusal
  // leaves every page as it was.
  if (s.current >= 0 && Notify(s, s.current, PSN_QUERYCANCEL, 0) != 0) {
    SheetLogAdd("page " + std::to_string(s.current) + " kept the sheet open");
    return;
  }
  for (size_t i = 0; i < s.pages.size(); ++i)
    if (s.pages[i].window && IsWindow(s.pages[i].window)) Notify(s, static_cast<int>(i), PSN_RESET, 0);
  End(s, s.applied ? 1 : 0);
}

void DoHelp(Sheet& s) {
  if (!Done(s) && s.current >= 0) Notify(s, s.current, PSN_HELP, 0);
}

// The null test matters: pages not yet made have a null window and would otherwise match a null
// argument.
int PageOf(const Sheet& s, HWND window) {
  for (size_t i = 0; i < s.pages.size(); ++i)
    if (window && s.pages[i].window == window) return static_cast<int>(i);
  return -1;
}

void MarkChanged(Sheet& s, HWND page, bool changed) {
  int i = PageOf(s, page);
  if (i < 0) return;
  s.pages[static_cast<size_t>(i)].changed = changed;
  // Apply stays enabled while any page has changes: with pages 0 and 2 changed, PSM_UNCHANGED from
  // page 0 leaves it enabled, and the one from page 2 then disables it.
  bool any = std::any_of(s.pages.begin(), s.pages.end(), [](const SheetPage& p) { return p.changed; });
  if (HWND apply = GetDlgItem(s.frame, ID_APPLY_NOW)) EnableWindow(apply, any);
  SheetLogAdd(std::string(changed ? "PSM_CHANGED" : "PSM_UNCHANGED") + " page " + std::to_string(i));
}

// PSM_PRESSBUTTON: as a click, so a hidden or disabled button does nothing.
void Press(Sheet& s, WPARAM which) {
  int id = which == PSBTN_OK ? IDOK : which == PSBTN_CANCEL ? IDCANCEL : which == PSBTN_APPLYNOW ? ID_APPLY_NOW
                                                                        : which == PSBTN_HELP    ? IDHELP
                                                                                                 : 0;
  // An unknown button number gives id 0 and ends in the same refusal as a missing button.
  HWND b = id ? GetDlgItem(s.frame, id) : nullptr;
  if (!b || !IsWindowVisible(b) || !IsWindowEnabled(b)) {
    SheetLogAdd("PSM_PRESSBUTTON " + std::to_string(which) + " cannot be pressed");
    return;
  }
  SendMessageW(s.frame, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(b));
}

INT_PTR CALLBACK SheetProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages sent while the frame is being created, or after Cleanup has unregistered it, find no
  // Sheet and are left to the default handling.
  Sheet* s = FindSheet(frame);
  if (!s) return FALSE;
  // A dialog procedure returns only whether it handled the message; the real answer travels in
  // DWLP_MSGRESULT.
  auto answer = [&](LRESULT r) {
    SetWindowLongPtrW(frame, DWLP_MSGRESULT, r);
    return TRUE;
  };
  switch (message) {
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK: DoOk(*s); return TRUE;
        case IDCANCEL: DoCancel(*s); return TRUE;
        case ID_APPLY_NOW: DoApply(*s); return TRUE;
        case IDHELP: DoHelp(*s); return TRUE;
      }
      // Buttons a page added to the frame speak to the page shown.
      if (s->current >= 0 && IsWindow(s->pages[static_cast<size_t>(s->current)].window))
        SendMessageW(s->pages[static_cast<size_t>(s->current)].window, WM_COMMAND, wParam, lParam);
      return TRUE;
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lParam);
      if (!hdr || hdr->hwndFrom != s->tab) return FALSE;
      // TRUE stops the tab from changing. PSN_KILLACTIVE is sent here, so TCN_SELCHANGE below
      // calls SwitchTo directly and does not ask the page twice.
      if (hdr->code == TCN_SELCHANGING) return answer(LeaveCurrent(*s) ? FALSE : TRUE);
      if (hdr->code == TCN_SELCHANGE) {
        int to = static_cast<int>(SendMessageW(s->tab, TCM_GETCURSEL, 0, 0));
        if (to >= 0 && static_cast<size_t>(to) < s->pages.size() && to != s->current) SwitchTo(*s, to);
        return answer(0);
      }
      return FALSE;
    }
    case PSM_CHANGED: MarkChanged(*s, reinterpret_cast<HWND>(wParam), true); return answer(0);
    case PSM_UNCHANGED: MarkChanged(*s, reinterpret_cast<HWND>(wParam), false); return answer(0);
    case PSM_PRESSBUTTON: Press(*s, wParam); return answer(0);
    case PSM_GETCURRENTPAGEHWND:
      return answer(s->current >= 0 ? reinterpret_cast<LRESULT>(s->pages[static_cast<size_t>(s->current)].window)
                                    : 0);
    case PSM_GETTABCONTROL: return answer(reinterpret_cast<LRESULT>(s->tab));
    case PSM_SETCURSEL: {
      int to = static_cast<int>(wParam);
      // A page handle takes precedence over the index in wParam. An unknown handle leaves -1,
      // which Choose refuses; pages from header records have handle 0 and can be chosen by index
      // only.
      if (lParam) {
        to = -1;
        for (size_t i = 0; i < s->pages.size(); ++i)
          if (s->pages[i].handle && s->pages[i].handle == static_cast<uintptr_t>(lParam)) to = static_cast<int>(i);
      }
      return answer(Choose(*s, to) ? TRUE : FALSE);
    }
    case PSM_APPLY: {
      if (Done(*s) || !LeaveCurrent(*s)) return answer(FALSE);
      bool ok = ApplyAll(*s, false);
      if (ok) {
        s->applied = true;
        if (s->current >= 0) Notify(*s, s->current, PSN_SETACTIVE, 0);
      }
      return answer(ok ? TRUE : FALSE);
    }
  }
  return FALSE;
}

// The frame: the tab over the page area, the buttons in a row under it, right
// aligned (OK, Cancel, Apply, Help; the hidden ones keep no place).
VxDialogTemplate FrameTemplate(const Sheet& s, const std::u16string& caption) {
  int w = 0, h = 0;
  for (const SheetPage& p : s.pages) {
    w = std::max(w, p.tmpl.cx);
    h = std::max(h, p.tmpl.cy);
  }
  if (s.pages.empty()) w = 200, h = 150;
  VxDialogTemplate t;
  t.caption = caption;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK;
  t.exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT | ((s.flags & PSH_NOCONTEXTHELP) ? 0 : WS_EX_CONTEXTHELP);
  int tabW = w + 8, tabH = h + kTabHeader + 6;
  int rowY = kMargin + tabH + kMargin;
  t.cx = tabW + 2 * kMargin;
  t.cy = rowY + kButtonHeight + kMargin;
  constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
  t.controls.push_back({WC_TABCONTROLW, u"", kChild | WS_TABSTOP | WS_CLIPSIBLINGS, 0, kMargin, kMargin, tabW, tabH,
                        IDC_SHEET_TAB});
  struct B {
    const char16_t* text;
    UINT id;
    DWORD style;
    bool shown;
  };
  B buttons[] = {{u"OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, true},
                 {u"Cancel", IDCANCEL, WS_TABSTOP, true},
                 {u"&Apply", ID_APPLY_NOW, WS_TABSTOP | WS_DISABLED, !(s.flags & PSH_NOAPPLYNOW)},
                 {u"Help", IDHELP, WS_TABSTOP, (s.flags & PSH_HASHELP) != 0}};
  int x = t.cx - kMargin;
  // Placed from the right edge inwards. With pages 300 wide the frame is 322 wide and x starts at
  // 315; if Help is hidden, Apply gets left 240, Cancel 159 and OK 78.
  for (int i = 3; i >= 0; --i) {
    const B& b = buttons[i];
    int left = b.shown ? x - kButtonWidth : kMargin;
    if (b.shown) x = left - kButtonGap;
    t.controls.push_back({WC_BUTTONW, b.text, static_cast<DWORD>((b.shown ? kChild : WS_CHILD) | b.style), 0, left, rowY, kButtonWidth,
                          kButtonHeight, b.id});
  }
  // Template order is z-order; the buttons read left to right.
  std::reverse(t.controls.begin() + 1, t.controls.end());
  return t;
}

// The modal run: the script of the sheet, else Cancel; a sheet still open after
// that (a page answered PSN_QUERYCANCEL with TRUE) is closed without notices.
void RunScript(Sheet& s) {
  SheetScript script;
  bool found = false;
  {
    SheetLock lock(S().lock);
    // Each sheet uses up one script, the oldest. It is moved out under the lock and run without
    // it, because its steps call into pages.
    if (!S().sheetScripts.empty()) {
      script = std::move(S().sheetScripts.front());
      S().sheetScripts.pop_front();
      found = true;
    }
  }
  // Messages already waiting are handled first, and they may end the sheet.
  VxWinPump();
  if (Done(s)) return;
  if (found && script.call) {
    script.call(s.frame);
    VxWinPump();
  }
  for (const VxSheetStep& step : found ? script.steps : std::vector<VxSheetStep>{}) {
    // An earlier step may have closed the sheet; the remaining steps are then dropped. A step that
    // merely fails is logged and the next one still runs.
    if (Done(s)) break;
    bool ok = true;
    switch (step.kind) {
      case VxSheetStep::kPage: ok = VxWinSelect(s.frame, IDC_SHEET_TAB, step.value); break;
      case VxSheetStep::kOk: ok = VxWinClick(s.frame, IDOK); break;
      case VxSheetStep::kCancel: ok = VxWinClick(s.frame, IDCANCEL); break;
      case VxSheetStep::kApply: ok = VxWinClick(s.frame, ID_APPLY_NOW); break;
      case VxSheetStep::kHelp: ok = VxWinClick(s.frame, IDHELP); break;
      case VxSheetStep::kOnPage:
        ok = s.current >= 0 && RunStep(s.pages[static_cast<size_t>(s.current)].window, step.step);
        break;
    }
    if (!ok) Log("sheet: a step could not be done");
    VxWinPump();
  }
  if (Done(s)) return;
  Log(found ? "sheet: the script left it open, pressed Cancel" : "sheet: no script, pressed Cancel");
  DoCancel(s);
  VxWinPump();
  if (Done(s)) return;
  Log("sheet: closed without notices");
  End(s, s.applied ? 1 : 0);
}

INT_PTR Run(LPCPROPSHEETHEADERW header) {
  // The refusals up to the creation of the Sheet come before any page is taken, so the caller
  // still owns its handles. Testing phpage also covers ppsp, which shares its storage.
  if (!header || header->dwSize < PROPSHEETHEADERW_V1_SIZE || header->dwSize > sizeof(PROPSHEETHEADERW) ||
      header->nPages > MAXPROPPAGES || (header->nPages && !header->phpage)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  if (header->dwFlags & (PSH_WIZARD | PSH_MODELESS)) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return -1;
  }
  if (header->hwndParent && !IsWindow(header->hwndParent)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  Sheet s;
  s.flags = header->dwFlags;
  // The sheet takes every page handle, also when it refuses to run.
  std::vector<SheetPage> taken;
  bool bad = false;
  const BYTE* next = reinterpret_cast<const BYTE*>(header->ppsp);
  for (UINT i = 0; i < header->nPages; ++i) {
    SheetPage p;
    if (header->dwFlags & PSH_PROPSHEETPAGE) {
      auto* rec = reinterpret_cast<LPCPROPSHEETPAGEW>(next);
      // Records lie one after another, each as long as its own dwSize. After a bad record the
      // start of the next is unknown, so no more are read; handles, in contrast, are all still
      // taken.
      if (!bad && MakePage(rec, &p.rec) == 0) next += rec->dwSize;
      else bad = true;
    } else {
      p.handle = reinterpret_cast<uintptr_t>(header->phpage[i]);
      p.rec = TakePage(header->phpage[i]);
      if (!p.rec) bad = true;
    }
    if (p.rec) taken.push_back(std::move(p));
  }
  if (bad) {
    for (SheetPage& p : taken) ReleasePage(*p.rec);
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  for (size_t i = 0; i < taken.size(); ++i) {
    SheetPage& p = taken[i];
    PROPSHEETPAGEW* r = p.rec->Record();
    // A page without a template is dropped rather than failing the sheet, so indexes from here on
    // count only the pages kept.
    if (!LoadTemplate(r->hInstance, r->pszTemplate, &p.tmpl, &p.dialogId)) {
      Log("sheet: page " + std::to_string(i) + " has no template, left out");
      ReleasePage(*p.rec);
      continue;
    }
    p.title = (r->dwFlags & PSP_USETITLE) ? ResourceOrText(r->hInstance, r->pszTitle) : p.tmpl.caption;
    s.pages.push_back(std::move(p));
  }
  std::u16string caption = ResourceOrText(header->hInstance, header->pszCaption);
  if (header->dwFlags & PSH_PROPTITLE) caption += u" Properties";

  HWND owner = nullptr;
  // Climbs to the topmost window of the parent chain, since that is the one to disable while the
  // sheet is modal.
  for (HWND up = header->hwndParent; up && IsWindow(up); up = GetParent(up)) owner = up;
  // An owner that was already disabled, perhaps by another modal window, must not be enabled by
  // this sheet.
  bool ownerWasEnabled = owner && IsWindowEnabled(owner);
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  // Whatever happens from here, the owner is enabled again, the frame goes and
  // the pages are released.
  struct Cleanup {
    Sheet& s;
    HWND owner;
    bool enable;
    ~Cleanup() {
      {
        // Unregistered before the frame is destroyed, so the messages of its destruction no longer
        // reach the Sheet.
        SheetLock lock(S().lock);
        S().sheets.erase(s.frame);
      }
      if (s.frame && IsWindow(s.frame)) DestroyWindow(s.frame);
      if (enable && IsWindow(owner)) EnableWindow(owner, TRUE);
      // Released last, since each page window was given a pointer to its record.
      for (SheetPage& p : s.pages) ReleasePage(*p.rec);
    }
  } cleanup{s, owner, ownerWasEnabled};
  s.frame = VxCreateDialogFromTemplate(FrameTemplate(s, caption), 0, header->hwndParent, SheetProc, 0);
  if (s.frame) {
    {
      SheetLock lock(S().lock);
      S().sheets[s.frame] = &s;
    }
    s.tab = GetDlgItem(s.frame, IDC_SHEET_TAB);
    RECT tab = VxWinRect(s.tab);
    // Takes off what FrameTemplate added around the largest page: 4 on each side for the extra 8
    // of width, and 24 above and 6 below for the extra 30 of height.
    s.area = RECT{tab.left + 4, tab.top + kTabHeader, tab.right - 4, tab.bottom - 6};
    for (size_t i = 0; i < s.pages.size(); ++i) {
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = s.pages[i].title.data();
      SendMessageW(s.tab, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
    }
    int start = 0;
    if (header->dwFlags & PSH_USEPSTARTPAGE) {
      std::u16string want = ResourceOrText(header->hInstance, header->pStartPage);
      // Without a match the first page is used; among equal titles the last one wins.
      for (size_t i = 0; i < s.pages.size(); ++i)
        if (s.pages[i].title == want) start = static_cast<int>(i);
    } else if (header->nStartPage < s.pages.size()) {
      start = static_cast<int>(header->nStartPage);
    }
    SheetLogAdd("sheet \"" + VxWideToUtf8(caption) + "\" of " + std::to_string(s.pages.size()) + " pages");
    // Tries the pages in a ring until one can be made: with 3 pages and start 2 the order is 2, 0,
    // 1.
    for (size_t n = 0; n < s.pages.size() && s.current < 0 && !Done(s); ++n)
      Activate(s, static_cast<int>((static_cast<size_t>(start) + n) % s.pages.size()));
    if (!Done(s)) {
      ShowWindow(s.frame, SW_SHOW);
      if ((header->dwFlags & PSH_USECALLBACK) && header->pfnCallback)
        header->pfnCallback(s.frame, PSCB_INITIALIZED, 0);
      RunScript(s);
    }
  }
  // The result stays 0 if the frame went away without End.
  return s.frame ? s.result : -1;
}

}  // namespace
}  // namespace vxwin

using namespace vxwin;

extern "C" {

HPROPSHEETPAGE CreatePropertySheetPageW(LPCPROPSHEETPAGEW page) {
  try {
    std::unique_ptr<PageRec> rec;
    // The copy is made before the lock is taken, because MakePage may call the page's callback.
    if (DWORD error = MakePage(page, &rec)) {
      SetLastError(error);
      return nullptr;
    }
    SheetLock lock(S().lock);
    uintptr_t n = S().nextPage++;
    S().pages[n] = std::move(rec);
    return reinterpret_cast<HPROPSHEETPAGE>(n);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

// Fails for a page that a sheet has already taken, as its handle has left the table.
BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page) {
  std::unique_ptr<PageRec> rec = TakePage(page);
  if (!rec) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  ReleasePage(*rec);
  return TRUE;
}

// An exception unwinds through Run, so its Cleanup has already run when the error is set here.
INT_PTR PropertySheetW(LPCPROPSHEETHEADERW header) {
  try {
    return Run(header);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return -1;
  }
}

}  // extern "C"

// A page not yet made appears as null, so positions match the page indexes.
std::vector<HWND> VxSheetPages(HWND sheet) {
  try {
    std::vector<HWND> out;
    if (Sheet* s = FindSheet(sheet))
      for (const SheetPage& p : s->pages) out.push_back(p.window);
    return out;
  } catch (...) {
    return {};
  }
}

// -1 stands both for an unknown frame and for a sheet with no active page.
int VxSheetCurrent(HWND sheet) {
  Sheet* s = FindSheet(sheet);
  return s ? s->current : -1;
}
