// The old-style open and save dialogs: a template (the caller's or a built-in
// one) run as a modal, its standard controls filled from the record, the
// caller's hook first in line for every message, and the chosen name written
// back into the record.
#include <algorithm>
#include <map>

#include "sheet-internal.h"
#include "window-internal.h"

namespace vxwin {
namespace {

// Runs a modal open or save dialog over the caller's record. Run checks the record, picks the
// template, turns a waiting answer into a script and starts the dialog with a pointer to a
// FileState on its own stack. FileProc registers that state in t_dialogs on WM_INITDIALOG, has
// Fill load the controls, and finds the state again for later messages. On OK, Choose builds the
// path, writes it to the record and ends the dialog. Run then sets t_error, which
// CommDlgExtendedError returns, and logs the outcome.
struct FileState {
  LPOPENFILENAMEW ofn = nullptr;
  bool save = false;
  HWND dialog = nullptr;
  std::u16string dir;  // the folder shown
  std::vector<std::u16string> patterns;
  DWORD error = 0;
  std::u16string result;
  bool hooked = false;  // the hook has had its WM_INITDIALOG
};

// Kept per thread and cleared at the start of each Run, so it describes the latest dialog of the
// calling thread.
thread_local DWORD t_error = 0;
// The pointers are not owned: they lead to the local state of a Run still in progress, which
// removes its entry once the dialog has returned.
thread_local std::map<HWND, FileState*> t_dialogs;

// Gives null for messages that come before WM_INITDIALOG has registered the dialog; FileProc
// leaves those unhandled.
FileState* StateOf(HWND dialog) {
  auto it = t_dialogs.find(dialog);
  return it == t_dialogs.end() ? nullptr : it->second;
}

// The Help button and the read-only box are always in the template and merely lack WS_VISIBLE when
// not wanted, so code that looks them up by id still finds them.
VxDialogTemplate BuiltInTemplate(DWORD flags) {
  constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
  DWORD help = static_cast<DWORD>(((flags & OFN_SHOWHELP) ? kChild : WS_CHILD) | WS_TABSTOP);
  DWORD readOnly = static_cast<DWORD>(((flags & OFN_HIDEREADONLY) ? WS_CHILD : kChild) | WS_TABSTOP | BS_AUTOCHECKBOX);
  VxDialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.cx = 365;
  t.cy = 215;
  auto id = [](int n) { return static_cast<UINT>(n); };
  t.controls = {
      {u"Static", u"File &name:", kChild, 0, 10, 10, 130, 16, id(stc3)},
      {u"Edit", u"", kChild | WS_TABSTOP | ES_AUTOHSCROLL, 0, 10, 28, 130, 20, id(edt1)},
      {u"ListBox", u"", kChild | WS_TABSTOP | LBS_NOTIFY, 0, 10, 52, 130, 100, id(lst1)},
      {u"Static", u"&Folders:", kChild, 0, 150, 10, 120, 16, id(stc1)},
      {u"ListBox", u"", kChild | WS_TABSTOP | LBS_NOTIFY, 0, 150, 52, 120, 100, id(lst2)},
      {u"Static", u"List files of &type:", kChild, 0, 10, 160, 130, 16, id(stc2)},
      {u"ComboBox", u"", kChild | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_HASSTRINGS, 0, 10, 178, 130, 100, id(cmb1)},
      {u"Static", u"Dri&ves:", kChild, 0, 150, 160, 120, 16, id(stc4)},
      {u"ComboBox", u"", kChild | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_HASSTRINGS, 0, 150, 178, 120, 100, id(cmb2)},
      {u"Button", u"OK", kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 280, 10, 75, 23, IDOK},
      {u"Button", u"Cancel", kChild | WS_TABSTOP, 0, 280, 38, 75, 23, IDCANCEL},
      {u"Button", u"&Help", help, 0, 280, 66, 75, 23, id(psh15)},
      {u"Button", u"&Read only", readOnly, 0,
       280, 100, 75, 16, id(chx1)},
  };
  return t;
}

// A caller's string of at most `max` characters (its terminator, or the end).
std::u16string Bounded(LPCWSTR text, size_t max) {
  // The length is tested before the character is read, so a buffer without a terminator is not
  // read past `max`. A null pointer gives an empty string.
  size_t n = 0;
  while (text && n < max && text[n]) n++;
  return text ? std::u16string(text, n) : std::u16string();
}

void AddRow(HWND dialog, int id, UINT message, const std::u16string& text) {
  SendDlgItemMessageW(dialog, id, message, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// The standard controls from the record; those the template lacks are skipped.
void Fill(FileState& st) {
  LPOPENFILENAMEW ofn = st.ofn;
  HWND d = st.dialog;
  std::u16string title = Bounded(ofn->lpstrTitle, 1024);
  SetWindowTextW(d, title.empty() ? (st.save ? u"Save As" : u"Open") : title.c_str());
  // The filter: pairs of description and pattern, ended by an empty string.
  LPCWSTR f = ofn->lpstrFilter;
  // For "Text\0*.txt\0\0" the first step moves 5 to the pattern and the second 6 to the closing
  // zero, which ends the loop. When the pattern is missing, f already stands on the end and must
  // not move past it.
  for (int pair = 0; f && *f && pair < 64; ++pair) {
    std::u16string description = Bounded(f, 1024);
    f += description.size() + 1;
    std::u16string pattern = Bounded(f, 1024);
    f += pattern.size() + (*f ? 1 : 0);
    AddRow(d, cmb1, CB_ADDSTRING, description);
    // One pattern is stored for each row added to the combo, so one index serves both.
    st.patterns.push_back(pattern);
    if (pattern.empty()) break;
  }
  // nFilterIndex counts from 1. With two patterns, 2 gives index 1, while 0 or 5 falls back to the
  // first row.
  DWORD index = ofn->nFilterIndex ? ofn->nFilterIndex - 1 : 0;
  if (index >= st.patterns.size()) index = 0;
  SendDlgItemMessageW(d, cmb1, CB_SETCURSEL, index, 0);
  std::u16string name = Bounded(ofn->lpstrFile, ofn->nMaxFile);
  // With no file name given, the edit shows the pattern itself, such as *.txt. Choose does not
  // accept that as a name, so pressing OK on it leaves the dialog open.
  if (name.empty() && index < st.patterns.size()) name = st.patterns[index];
  SetDlgItemTextW(d, edt1, name.c_str());
  // The folder shown, one row per level, and its drive.
  st.dir = Bounded(ofn->lpstrInitialDir, MAX_PATH);
  // "C:\Data\Maps" gives the rows "C:\", "Data" and "Maps". Empty parts, from doubled or trailing
  // backslashes, add no row.
  for (size_t at = 0; at < st.dir.size();) {
    size_t end = st.dir.find(u'\\', at);
    if (end == std::u16string::npos) end = st.dir.size();
    std::u16string part = st.dir.substr(at, end - at);
    if (at == 0 && part.size() == 2 && part[1] == u':') part += u'\\';
    if (!part.empty()) AddRow(d, lst2, LB_ADDSTRING, part);
    at = end + 1;
  }
  if (st.dir.size() >= 2 && st.dir[1] == u':') {
    AddRow(d, cmb2, CB_ADDSTRING, st.dir.substr(0, 2));
    SendDlgItemMessageW(d, cmb2, CB_SETCURSEL, 0, 0);
  }
  if (ofn->Flags & OFN_READONLY) CheckDlgButton(d, chx1, BST_CHECKED);
}

// OK: a name with a wildcard filters and the dialog stays; any other name is
// the choice.
void Choose(FileState& st) {
  LPOPENFILENAMEW ofn = st.ofn;
  WCHAR buffer[1024] = {};
  GetDlgItemTextW(st.dialog, edt1, buffer, 1024);
  std::u16string name = buffer;
  while (!name.empty() && name.back() == u' ') name.pop_back();
  while (!name.empty() && name.front() == u' ') name.erase(0, 1);
  // Returning without EndDialog is what keeps the dialog open, for an empty name as well as for a
  // wildcard.
  if (name.empty() || name.find_first_of(u"*?") != std::u16string::npos) return;
  std::u16string path;
  // A root such as "C:\" already ends in a backslash and must not get a second one.
  std::u16string sep = st.dir.empty() || st.dir.back() == u'\\' ? u"" : u"\\";
  if ((ofn->Flags & OFN_ALLOWMULTISELECT) && name.find(u' ') != std::u16string::npos)
    path = st.dir + u" " + name;  // the folder, then the names, blank-separated
  else if (name.size() >= 2 && name[1] == u':')
    path = name;
  else if (name[0] == u'\\')
    path = (st.dir.size() >= 2 && st.dir[1] == u':' ? st.dir.substr(0, 2) : u"") + name;
  else
    path = st.dir + sep + name;
  size_t fileAt = path.find_last_of(u"\\:");
  fileAt = fileAt == std::u16string::npos ? 0 : fileAt + 1;
  std::u16string defExt = Bounded(ofn->lpstrDefExt, 16);
  // The search for a dot starts at the file name, so a dot in a folder name does not count as an
  // extension. "level" with the default "sav" becomes "level.sav".
  if (!defExt.empty() && path.find(u'.', fileAt) == std::u16string::npos) path += u"." + defExt;
  // nMaxFile includes the terminator: a path of 20 characters needs 21. Run has refused a zero
  // size, so the first character can be written even here, and IDABORT keeps the result from
  // counting as a choice.
  if (path.size() + 1 > ofn->nMaxFile) {
    st.error = FNERR_BUFFERTOOSMALL;
    ofn->lpstrFile[0] = static_cast<WCHAR>(std::min<size_t>(path.size() + 1, 0xFFFF));  // the size needed
    EndDialog(st.dialog, IDABORT);
    return;
  }
  std::copy(path.begin(), path.end(), ofn->lpstrFile);
  ofn->lpstrFile[path.size()] = 0;
  size_t dot = path.rfind(u'.');
  ofn->nFileOffset = static_cast<WORD>(fileAt);
  // In "C:\Data\a.txt" the name starts at 8 and the extension at 10. A name without a dot gets the
  // index of the terminator, and one that ends in a dot gets 0.
  if (dot == std::u16string::npos || dot < fileAt)
    ofn->nFileExtension = static_cast<WORD>(path.size());
  else
    ofn->nFileExtension = dot + 1 == path.size() ? 0 : static_cast<WORD>(dot + 1);
  if (ofn->lpstrFileTitle && ofn->nMaxFileTitle) {
    std::u16string title = path.substr(fileAt).substr(0, ofn->nMaxFileTitle - 1);
    std::copy(title.begin(), title.end(), ofn->lpstrFileTitle);
    ofn->lpstrFileTitle[title.size()] = 0;
  }
  // A template may lack the check box; the caller's OFN_READONLY is then left as it was.
  if (GetDlgItem(st.dialog, chx1)) {
    if (IsDlgButtonChecked(st.dialog, chx1) == BST_CHECKED)
      ofn->Flags |= OFN_READONLY;
    else
      ofn->Flags &= ~static_cast<DWORD>(OFN_READONLY);
  }
  st.result = path;
  EndDialog(st.dialog, IDOK);
}

INT_PTR CALLBACK FileProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* st = reinterpret_cast<FileState*>(lParam);
    st->dialog = dialog;
    // Registered before Fill, because setting the controls can send notifications back to this
    // procedure, which then needs the state. `hooked` is still false at that point, so the hook
    // sees none of them before its own WM_INITDIALOG.
    t_dialogs[dialog] = st;
    Fill(*st);
    if (!(st->ofn->Flags & OFN_ENABLEHOOK)) return TRUE;
    st->hooked = true;
    // The hook gets the caller's record as lParam, not the private FileState that the dialog was
    // started with.
    return static_cast<INT_PTR>(st->ofn->lpfnHook(dialog, message, wParam, reinterpret_cast<LPARAM>(st->ofn)));
  }
  FileState* st = StateOf(dialog);
  if (!st) return FALSE;
  // A non-zero answer from the hook ends the handling, so a hook can even replace what OK and
  // Cancel do.
  if (st->hooked && st->ofn->lpfnHook(dialog, message, wParam, lParam)) return TRUE;
  if (message != WM_COMMAND) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK: Choose(*st); return TRUE;
    case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
  }
  if (LOWORD(wParam) == cmb1 && HIWORD(wParam) == CBN_SELCHANGE) {
    LRESULT sel = SendDlgItemMessageW(dialog, cmb1, CB_GETCURSEL, 0, 0);
    // Stored counting from 1 again, so the second row gives 2.
    if (sel >= 0) st->ofn->nFilterIndex = static_cast<DWORD>(sel) + 1;
    return TRUE;
  }
  return FALSE;
}

BOOL Run(LPOPENFILENAMEW ofn, bool save) {
  t_error = 0;
  if (!ofn || (ofn->lStructSize != sizeof(OPENFILENAMEW) && ofn->lStructSize != OPENFILENAME_SIZE_VERSION_400W)) {
    t_error = CDERR_STRUCTSIZE;
    return FALSE;
  }
  DWORD flags = ofn->Flags;
  // The first test that fails decides the error code, and the dialog is not created.
  if (!ofn->lpstrFile || !ofn->nMaxFile) t_error = CDERR_INITIALIZATION;
  else if (ofn->hwndOwner && !IsWindow(ofn->hwndOwner)) t_error = CDERR_DIALOGFAILURE;
  else if ((flags & OFN_ENABLEHOOK) && !ofn->lpfnHook) t_error = CDERR_NOHOOK;
  else if (flags & OFN_ENABLETEMPLATEHANDLE) t_error = CDERR_NOTEMPLATE;
  else if ((flags & OFN_ENABLETEMPLATE) && !ofn->hInstance) t_error = CDERR_NOHINSTANCE;
  else if ((flags & OFN_ENABLETEMPLATE) && !ofn->lpTemplateName) t_error = CDERR_NOTEMPLATE;
  if (t_error) return FALSE;
  VxDialogTemplate tmpl;
  UINT dialogId = kVxFileDialogDefaultId;
  if (flags & OFN_ENABLETEMPLATE) {
    if (!LoadTemplate(ofn->hInstance, ofn->lpTemplateName, &tmpl, &dialogId)) {
      t_error = CDERR_FINDRESFAILURE;
      return FALSE;
    }
  } else {
    tmpl = BuiltInTemplate(flags);
  }
  // A name given with VxFileDialogAnswer comes before any script of the dialog.
  bool answered = false;
  std::u16string answer;
  {
    // The lock is held just to take the answer and is released before the other lock is taken
    // below, so the two are not nested here.
    SheetLock lock(S().lock);
    if (!S().fileAnswers.empty()) {
      answer = std::move(S().fileAnswers.front());
      S().fileAnswers.pop_front();
      answered = true;
    }
  }
  if (answered) {
    Script script;
    if (answer.empty())
      script.steps = {{VxWinStep::kClick, IDCANCEL}};
    else
      script.steps = {{VxWinStep::kType, edt1, answer}, {VxWinStep::kClick, IDOK}};
    Lock lock(M().lock);
    // Pushed to the front so that it runs before scripts already waiting for this dialog id. An
    // empty answer becomes a click on Cancel.
    M().scripts[dialogId].push_front(std::move(script));
  }
  VxFileDialogShown shown;
  shown.save = save;
  shown.dialogId = dialogId;
  shown.flags = flags;
  shown.title = Bounded(ofn->lpstrTitle, 1024);
  // Copied before the dialog runs, since Choose overwrites lpstrFile.
  shown.initialFile = Bounded(ofn->lpstrFile, ofn->nMaxFile);
  FileState st;
  st.ofn = ofn;
  st.save = save;
  INT_PTR r = VxDialogBoxFromTemplate(tmpl, dialogId, ofn->hwndOwner, FileProc, reinterpret_cast<LPARAM>(&st));
  t_dialogs.erase(st.dialog);
  if (r == -1 && !st.error) st.error = CDERR_DIALOGFAILURE;
  t_error = st.error;
  // A hook can end the dialog with IDOK on its own without Choose having run; the result is then
  // empty and the call counts as not answered.
  BOOL ok = r == IDOK && !st.error && !st.result.empty();
  shown.result = ok ? st.result : u"";
  shown.error = st.error;
  Log(std::string(save ? "save" : "open") + " dialog " + std::to_string(dialogId) + ": " +
      (ok ? "\"" + VxWideToUtf8(st.result) + "\"" : st.error ? "error " + std::to_string(st.error) : "cancelled"));
  SheetLock lock(S().lock);
  S().fileLog.push_back(std::move(shown));
  return ok;
}

}  // namespace
}  // namespace vxwin

using namespace vxwin;

extern "C" {

// Exceptions are stopped here so that none crosses the C interface; the caller sees FALSE and a
// memory error code.
BOOL GetOpenFileNameW(LPOPENFILENAMEW ofn) {
  try {
    return vxwin::Run(ofn, false);
  } catch (...) {
    t_error = CDERR_MEMALLOCFAILURE;
    return FALSE;
  }
}

BOOL GetSaveFileNameW(LPOPENFILENAMEW ofn) {
  try {
    return vxwin::Run(ofn, true);
  } catch (...) {
    t_error = CDERR_MEMALLOCFAILURE;
    return FALSE;
  }
}

DWORD CommDlgExtendedError() { return t_error; }

}  // extern "C"
