// Message boxes, beeps, popup menus, help calls and COM start-up: each answers
// from what a script registered and leaves a record to read back.
#include <algorithm>

#include "sheet-internal.h"
#include "window-internal.h"

namespace vxwin {
namespace {

// The buttons of a message box, left to right.
std::vector<int> Buttons(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OK: return {IDOK};
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE: return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
  }
  // An unknown type has no buttons, which ShowMessageBox reports as an invalid parameter.
  return {};
}

// Both argument checks come before a script is taken, so a refused call leaves the queue of
// answers untouched. The text is resolved first, the script then picks a button, and the box is
// logged last.
int ShowMessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  std::vector<int> buttons = Buttons(type);
  if (buttons.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (owner && !IsWindow(owner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  VxMsgBoxShown shown;
  shown.owner = owner;
  shown.text = ResourceOrText(nullptr, text, 65536);
  shown.caption = caption ? ResourceOrText(nullptr, caption) : u"Error";
  shown.type = type;
  // The default-button bits count in steps of 0x100. MB_YESNO with MB_DEFBUTTON2 gives index 1 and
  // so IDNO; an index past the last button falls back to the first.
  size_t def = (type & MB_DEFMASK) >> 8;
  int fallback = buttons[def < buttons.size() ? def : 0];
  std::function<int(const VxMsgBoxShown&)> script;
  {
    SheetLock lock(S().lock);
    if (!S().msgBoxScripts.empty()) {
      // Scripts are used up one per box, oldest first. The script is moved out under the lock but
      // called after it is released, so it can take its time or open further boxes without holding
      // the table.
      script = std::move(S().msgBoxScripts.front());
      S().msgBoxScripts.pop_front();
    }
  }
  std::string line = "message box \"" + VxWideToUtf8(shown.caption) + "\": \"" + VxWideToUtf8(shown.text) + "\"";
  int answer = fallback;
  // An empty function in the queue also ends up here as no script: it uses up its turn, and the
  // default button answers.
  if (script) {
    int wanted = script(shown);
    // A script can only press a button the box has. IDYES scripted for an MB_OK box is noted in
    // the log line, and the box answers IDOK.
    if (std::find(buttons.begin(), buttons.end(), wanted) != buttons.end())
      answer = wanted;
    else
      line += " (no button " + std::to_string(wanted) + ")";
  } else {
    line += " (no script)";
  }
  shown.answer = answer;
  Log(line + " answered " + std::to_string(answer));
  SheetLock lock(S().lock);
  // Recorded after the script has returned, so a box opened from inside a script stands before the
  // outer one in the log.
  S().msgBoxLog.push_back(std::move(shown));
  return answer;
}

// The item `id` of a menu or its submenus that a person could choose.
bool Choosable(const std::map<uintptr_t, std::vector<VxMenuItem>>& menus, uintptr_t menu, UINT_PTR id, int depth) {
  auto it = menus.find(menu);
  if (it == menus.end() || depth > 16) return false;
  for (const VxMenuItem& item : it->second) {
    // For a popup the id is the number of another menu, so it is followed and never taken as a
    // choice itself.
    if (item.flags & MF_POPUP) {
      if (Choosable(menus, item.id, id, depth + 1)) return true;
    } else if (item.id == id && !(item.flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR))) {
      return true;
    }
  }
  return false;
}

void DestroyMenuTree(std::map<uintptr_t, std::vector<VxMenuItem>>& menus, uintptr_t menu, int depth) {
  auto it = menus.find(menu);
  if (it == menus.end() || depth > 16) return;
  // The items are moved out and the entry erased before the recursion. Nested erases then cannot
  // disturb this loop, and a menu that leads back to itself is no longer found, which ends the
  // walk.
  std::vector<VxMenuItem> items = std::move(it->second);
  menus.erase(it);
  for (const VxMenuItem& item : items)
    if (item.flags & MF_POPUP) DestroyMenuTree(menus, item.id, depth + 1);
}

// The lock is taken in short stretches: to copy the items, to fetch the script, to check the
// choice and to log. The script runs between them, unlocked, and sees the copied items. A bad menu
// or owner is refused before a script is used up.
BOOL Track(HMENU menu, UINT flags, int x, int y, HWND owner) {
  VxMenuShown shown;
  {
    SheetLock lock(S().lock);
    auto it = S().menus.find(reinterpret_cast<uintptr_t>(menu));
    if (it == S().menus.end()) {
      SetLastError(ERROR_INVALID_MENU_HANDLE);
      return FALSE;
    }
    shown.items = it->second;
  }
  if (!IsWindow(owner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  shown.flags = flags;
  shown.x = x;
  shown.y = y;
  shown.owner = owner;
  std::function<UINT_PTR(const VxMenuShown&)> script;
  {
    SheetLock lock(S().lock);
    if (!S().menuScripts.empty()) {
      script = std::move(S().menuScripts.front());
      S().menuScripts.pop_front();
    }
  }
  UINT_PTR chosen = script ? script(shown) : 0;
  bool ok;
  {
    SheetLock lock(S().lock);
    // The choice is checked against the live table and not the copy, since the script may have
    // enabled, grayed or destroyed items meanwhile. Zero means the menu was dismissed.
    ok = chosen && Choosable(S().menus, reinterpret_cast<uintptr_t>(menu), chosen, 0);
  }
  std::string line = "menu at (" + std::to_string(x) + "," + std::to_string(y) + ")";
  if (!script)
    line += ": no script, dismissed";
  else if (chosen && !ok)
    line += ": item " + std::to_string(chosen) + " cannot be chosen, dismissed";
  else
    line += ok ? ": chose " + std::to_string(chosen) : ": dismissed";
  Log(line);
  shown.chosen = ok ? chosen : 0;
  {
    SheetLock lock(S().lock);
    S().menuLog.push_back(shown);
  }
  // With TPM_RETURNCMD the result is the chosen identifier, or 0 when dismissed, and no message
  // goes out. Without it the result is TRUE even for a dismissed menu.
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(shown.chosen);
  if (shown.chosen && !(flags & TPM_NONOTIFY))
    PostMessageW(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(shown.chosen), 0), 0);
  return TRUE;
}

// The {control, help} pairs a help call points to, up to the pair of zeros.
std::vector<DWORD> Pairs(ULONG_PTR data) {
  std::vector<DWORD> out;
  auto* p = reinterpret_cast<const DWORD*>(data);
  // Only a pair with both halves zero ends the list: {10, 100, 11, 0, 0, 0} yields 10, 100, 11, 0.
  // A null pointer yields nothing, and reading stops after 1024 pairs.
  for (size_t i = 0; p && i < 1024 && (p[2 * i] || p[2 * i + 1]); ++i) {
    out.push_back(p[2 * i]);
    out.push_back(p[2 * i + 1]);
  }
  return out;
}

void RecordHelp(VxHelpCall call) {
  std::string line = std::string(call.html ? "html help" : "win help") + " " + std::to_string(call.command) + " \"" +
                     VxWideToUtf8(call.file) + "\"";
  if (!call.topic.empty()) line += " topic \"" + VxWideToUtf8(call.topic) + "\"";
  Log(line);
  SheetLock lock(S().lock);
  S().helpLog.push_back(std::move(call));
}

// COM start-up is counted per thread, so the count needs no lock.
thread_local int t_comCount = 0;

}  // namespace
}  // namespace vxwin

using namespace vxwin;

extern "C" {

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  try {
    return ShowMessageBox(owner, text, caption, type);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

BOOL MessageBeep(UINT type) {
  try {
    Log("beep " + std::to_string(type));
    SheetLock lock(S().lock);
    S().beeps.push_back(type);
  } catch (...) {
  }
  return TRUE;
}

HMENU CreatePopupMenu() {
  try {
    SheetLock lock(S().lock);
    uintptr_t n = S().nextMenu++;
    // Indexing alone creates the empty entry, and it is this entry that makes the handle valid for
    // the other menu calls.
    S().menus[n];
    return reinterpret_cast<HMENU>(n);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text) {
  constexpr UINT kKnown = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR;
  try {
    VxMenuItem item;
    item.flags = flags;
    item.id = id;
    // Separators keep no text. A small integer in place of a pointer is passed on as null, so it
    // is not looked up as a string resource.
    if (!(flags & MF_SEPARATOR)) item.text = ResourceOrText(nullptr, IS_INTRESOURCE(text) ? nullptr : text);
    SheetLock lock(S().lock);
    auto it = S().menus.find(reinterpret_cast<uintptr_t>(menu));
    // For a popup the id must be the handle of an existing menu other than this one. The item
    // stores the number, not a copy, so later changes to the submenu show through.
    bool badPopup = (flags & MF_POPUP) && (id == reinterpret_cast<uintptr_t>(menu) || !S().menus.count(id));
    if (it == S().menus.end() || badPopup) {
      SetLastError(ERROR_INVALID_MENU_HANDLE);
      return FALSE;
    }
    if (flags & ~kKnown) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    it->second.push_back(std::move(item));
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

BOOL DestroyMenu(HMENU menu) {
  try {
    SheetLock lock(S().lock);
    if (!S().menus.count(reinterpret_cast<uintptr_t>(menu))) {
      SetLastError(ERROR_INVALID_MENU_HANDLE);
      return FALSE;
    }
    DestroyMenuTree(S().menus, reinterpret_cast<uintptr_t>(menu), 0);
    return TRUE;
  } catch (...) {
    return FALSE;
  }
}

// The reserved argument and the rectangle have no effect on the result.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  try {
    return Track(menu, flags, x, y, owner);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

HWND HtmlHelpW(HWND caller, LPCWSTR file, UINT command, DWORD_PTR data) {
  try {
    VxHelpCall call;
    call.html = true;
    call.window = caller;
    call.file = ResourceOrText(nullptr, file);
    call.command = command;
    call.data = data;
    // Only this command's data is read as a string, and values too small to be pointers are
    // skipped.
    if (command == HH_DISPLAY_TOPIC && data && !IS_INTRESOURCE(reinterpret_cast<LPCWSTR>(data)))
      call.topic = ResourceOrText(nullptr, reinterpret_cast<LPCWSTR>(data));
    // The pairs are copied now because the record may be read long after the caller's array is
    // gone.
    if (command == HH_TP_HELP_WM_HELP || command == HH_TP_HELP_CONTEXTMENU) call.pairs = Pairs(data);
    RecordHelp(std::move(call));
  } catch (...) {
  }
  // The result depends on the arguments alone, so a failure to record the call does not show.
  return command == HH_CLOSE_ALL ? nullptr : caller;
}

BOOL WinHelpW(HWND caller, LPCWSTR file, UINT command, ULONG_PTR data) {
  try {
    VxHelpCall call;
    call.window = caller;
    call.file = ResourceOrText(nullptr, file);
    call.command = command;
    call.data = data;
    if (command == HELP_WM_HELP || command == HELP_CONTEXTMENU) call.pairs = Pairs(data);
    RecordHelp(std::move(call));
  } catch (...) {
  }
  return TRUE;
}

HRESULT CoInitialize(LPVOID reserved) {
  if (reserved) return E_INVALIDARG;
  // The first call on a thread gives S_OK and later ones S_FALSE, yet each adds to the count. Two
  // calls therefore need two CoUninitialize calls to get back to zero.
  return t_comCount++ ? S_FALSE : S_OK;
}

void CoUninitialize() {
  if (t_comCount > 0) t_comCount--;
}

}  // extern "C"

int VxComInitCount() { return t_comCount; }

void VxMsgBoxAnswer(int answer) {
  // A fixed answer is queued as a script that ignores what is shown, so it shares the order and
  // the button check of the other scripts.
  VxMsgBoxAnswerCall([answer](const VxMsgBoxShown&) { return answer; });
}

void VxMsgBoxAnswerCall(std::function<int(const VxMsgBoxShown& shown)> script) {
  try {
    SheetLock lock(S().lock);
    S().msgBoxScripts.push_back(std::move(script));
  } catch (...) {
  }
}

std::vector<VxMsgBoxShown> VxMsgBoxLog() {
  try {
    SheetLock lock(S().lock);
    // The log is copied while the lock is held; the caller's copy does not follow later boxes.
    return S().msgBoxLog;
  } catch (...) {
    return {};
  }
}

std::vector<UINT> VxBeepLog() {
  try {
    SheetLock lock(S().lock);
    return S().beeps;
  } catch (...) {
    return {};
  }
}

void VxMenuChoose(UINT_PTR id) {
  // An id of 0 dismisses the menu.
  VxMenuChooseCall([id](const VxMenuShown&) { return id; });
}

void VxMenuChooseCall(std::function<UINT_PTR(const VxMenuShown& shown)> script) {
  try {
    SheetLock lock(S().lock);
    S().menuScripts.push_back(std::move(script));
  } catch (...) {
  }
}

std::vector<VxMenuItem> VxMenuItems(HMENU menu) {
  try {
    SheetLock lock(S().lock);
    auto it = S().menus.find(reinterpret_cast<uintptr_t>(menu));
    // An unknown handle and an empty menu both give an empty list.
    return it == S().menus.end() ? std::vector<VxMenuItem>{} : it->second;
  } catch (...) {
    return {};
  }
}

std::vector<VxMenuShown> VxMenuLog() {
  try {
    SheetLock lock(S().lock);
    return S().menuLog;
  } catch (...) {
    return {};
  }
}

std::vector<VxHelpCall> VxHelpLog() {
  try {
    SheetLock lock(S().lock);
    return S().helpLog;
  } catch (...) {
    return {};
  }
}

void VxSheetOnShow(std::vector<VxSheetStep> steps) {
  try {
    SheetLock lock(S().lock);
    // A sheet script holds either steps or a function; the other half stays empty.
    S().sheetScripts.push_back(SheetScript{std::move(steps), nullptr});
  } catch (...) {
  }
}

void VxSheetOnShowCall(std::function<void(HWND sheet)> script) {
  try {
    SheetLock lock(S().lock);
    S().sheetScripts.push_back(SheetScript{{}, std::move(script)});
  } catch (...) {
  }
}

std::vector<std::string> VxSheetLog() {
  try {
    SheetLock lock(S().lock);
    return S().sheetLog;
  } catch (...) {
    return {};
  }
}

void VxFileDialogAnswer(std::u16string name) {
  try {
    SheetLock lock(S().lock);
    S().fileAnswers.push_back(std::move(name));
  } catch (...) {
  }
}

std::vector<VxFileDialogShown> VxFileDialogLog() {
  try {
    SheetLock lock(S().lock);
    return S().fileLog;
  } catch (...) {
    return {};
  }
}

void VxSheetReset() {
  std::map<uintptr_t, std::unique_ptr<PageRec>> pages;
  {
    SheetLock lock(S().lock);
    // The pages leave the shared table before their callbacks run, so those callbacks no longer
    // find them there.
    pages.swap(S().pages);
  }
  for (auto& [n, page] : pages) ReleasePage(*page);  // callbacks without the lock
  // The rest is cleared after the page callbacks, which also removes whatever they logged or
  // queued. The menu counter is left alone, so a handle from before the reset does not come to
  // mean a new menu.
  SheetLock lock(S().lock);
  SheetModel& m = S();
  m.sheetScripts.clear();
  m.sheetLog.clear();
  m.msgBoxScripts.clear();
  m.msgBoxLog.clear();
  m.beeps.clear();
  m.menus.clear();
  m.menuScripts.clear();
  m.menuLog.clear();
  m.helpLog.clear();
  m.fileAnswers.clear();
  m.fileLog.clear();
  // This resets the calling thread's count only.
  t_comCount = 0;
}
