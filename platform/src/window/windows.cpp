// The window table: classes, creation and destruction, the tree, text, state
// and the slots.
#include <algorithm>

#include "../gdi/gdi-hooks.h"
#include "platform/unicode.h"
#include "window-internal.h"

namespace vxwin {

// The model is built on first use. RegisterBuiltins gets it by reference and must not call M()
// itself, directly or through helpers such as FindClass or Log: the static is still being
// initialised then, and entering it again is undefined behaviour.
Model& M() {
  static Model* model = [] {
    auto* m = new Model;  // lives for the process: windows may outlive static destructors
    RegisterBuiltins(*m);
    return m;
  }();
  return *model;
}

// Takes no lock, so the caller must hold it. The map owns each record through a unique_ptr, so
// creating other windows does not move a record, but a pointer dies once DestroyWindow erases its
// entry. A null handle finds nothing, as numbers start at 0x10020.
Window* FindQuiet(HWND window) {
  Model& m = M();
  auto it = m.windows.find(ToNumber(window));
  return it == m.windows.end() ? nullptr : it->second.get();
}

Window* Find(HWND window) {
  Window* w = FindQuiet(window);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

// Creates an empty state the first time a thread asks, so even a plain read such as GetFocus can
// change the map and needs the lock.
ThreadState& ThisThread() { return M().threads[std::this_thread::get_id()]; }
// Goes by the thread that created the window, so showing or disabling a window from another thread
// still changes the state of the window's own thread.
ThreadState& ThreadOf(const Window& w) { return M().threads[w.thread]; }

// Returns copies, so callers can go on to call procedures after the lock is let go, as
// NotifyParent does.
Peek Look(HWND window) {
  Lock lock(M().lock);
  Peek p;
  if (Window* w = FindQuiet(window)) {
    p.kind = w->cls->kind;
    p.style = w->style;
    p.parent = w->parent;
    p.id = w->id;
    p.valid = true;
  }
  return p;
}

LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendMessageW(window, message, wParam, lParam);
}

// The id goes into the low 16 bits of wParam and the code into the high 16: id 1001 (0x3E9) with
// code 1 gives 0x000103E9. An id above 0xFFFF loses its upper bits here, while NotifyParentHeader
// passes it whole.
void NotifyParent(HWND control, UINT code) {
  Peek p = Look(control);
  if (!p.valid || !p.parent) return;
  Send(p.parent, WM_COMMAND, MAKEWPARAM(p.id, code), reinterpret_cast<LPARAM>(control));
}

LRESULT NotifyParentHeader(HWND control, UINT code, NMHDR* hdr) {
  Peek p = Look(control);
  if (!p.valid || !p.parent) return 0;
  hdr->hwndFrom = control;
  hdr->idFrom = p.id;
  hdr->code = code;
  return Send(p.parent, WM_NOTIFY, p.id, reinterpret_cast<LPARAM>(hdr));
}

// Adds up the corners of the window and its parents: a child at (10, 20) in a dialog at (100, 50)
// gives (110, 70). The model has no frame or caption, so a window's corner is also its client
// origin. An unknown handle gives (0, 0).
POINT ScreenOrigin(HWND window) {
  Lock lock(M().lock);
  POINT p{0, 0};
  for (Window* w = FindQuiet(window); w; w = w->parent ? FindQuiet(w->parent) : nullptr) {
    p.x += w->rect.left;
    p.y += w->rect.top;
  }
  return p;
}

int CopyOut(std::u16string_view text, LPWSTR buffer, int max) {
  if (!buffer || max <= 0) return 0;
  // One place is kept back for the terminator: with max 4 at most 3 units are copied, and with max
  // 1 the buffer just becomes an empty string.
  const size_t n = VxCutUnits(text.data(), text.size(), std::min(text.size(), static_cast<size_t>(max) - 1));
  std::copy(text.begin(), text.begin() + static_cast<ptrdiff_t>(n), buffer);
  buffer[n] = 0;
  return static_cast<int>(n);
}

std::u16string FromParam(LPARAM text) {
  auto* s = reinterpret_cast<const WCHAR*>(text);
  return s ? std::u16string(s, VxWideLen(s)) : std::u16string();
}

void Log(std::string line) {
  Lock lock(M().lock);
  M().log.push_back(std::move(line));
}

namespace {

// Accepts a name or an atom passed as a small integer. There is one class list for the whole
// process, and the module a class was registered with plays no part in the search.
std::shared_ptr<ClassRec> FindClass(LPCWSTR name) {
  Model& m = M();
  if (!name) return nullptr;
  for (auto& c : m.classes) {
    if (IS_INTRESOURCE(name) ? c->atom == LOWORD(reinterpret_cast<ULONG_PTR>(name))
                             : VxWideCompareI(c->name, std::u16string_view(name, VxWideLen(name))) == 0)
      return c;
  }
  return nullptr;
}

// Strict: a window is not its own descendant. Only parent links count, so an owned popup is no
// descendant of its owner.
bool IsDescendant(HWND ancestor, HWND window) {
  for (Window* w = FindQuiet(window); w && w->parent; w = FindQuiet(w->parent))
    if (w->parent == ancestor) return true;
  return false;
}

// The window and its descendants, parents before children.
void Subtree(HWND window, std::vector<HWND>* out) {
  // Callers rely on the order. DestroyWindow walks the list forwards for WM_DESTROY and backwards
  // for removal, and EnumChildWindows skips entry 0 because it is the window itself.
  Window* w = FindQuiet(window);
  if (!w) return;
  out->push_back(window);
  for (HWND c : w->children) Subtree(c, out);
}

// Children have a stored z-order in their parent. Top windows have none, so their list is gathered
// from the table in order of handle number. The gathering allocates, which is why GetWindow calls
// this inside a try block.
HWND Sibling(Window* w, UINT relation) {
  const std::vector<HWND>* list = nullptr;
  // Declared outside the branch because `list` may point at it until the function returns.
  std::vector<HWND> tops;
  if (w->parent) {
    list = &FindQuiet(w->parent)->children;
  } else {
    for (auto& [n, x] : M().windows)
      if (!x->parent) tops.push_back(ToHwnd(n));
    list = &tops;
  }
  auto it = std::find(list->begin(), list->end(), ToHwnd(w->number));
  switch (relation) {
    case GW_HWNDFIRST: return list->empty() ? nullptr : list->front();
    case GW_HWNDLAST: return list->empty() ? nullptr : list->back();
    case GW_HWNDNEXT: return it == list->end() || it + 1 == list->end() ? nullptr : *(it + 1);
    case GW_HWNDPREV: return it == list->begin() || it == list->end() ? nullptr : *(it - 1);
  }
  return nullptr;
}

LONG_PTR* ExtraSlot(Window* w, int index) {
  // The whole slot must fit: with 16 extra bytes and an 8-byte LONG_PTR, index 8 is accepted and
  // index 9 refused, since 9 + 8 is past 16.
  if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > w->extra.size()) return nullptr;
  return reinterpret_cast<LONG_PTR*>(w->extra.data() + index);
}

// Clears the window out of every thread's state, not just the caller's. DestroyWindow runs it
// twice per window: once when marking, and again before the record goes, because the procedures
// called in between can post messages or set timers anew.
void DropFromQueues(HWND window) {
  Window* w = FindQuiet(window);
  // An owner that is gone or is itself being destroyed must not become active, so activation then
  // falls to null.
  HWND owner = w && w->owner && FindQuiet(w->owner) && !FindQuiet(w->owner)->destroying ? w->owner : nullptr;
  for (auto& [id, t] : M().threads) {
    std::erase_if(t.posted, [&](const MSG& m) { return m.hwnd == window; });
    std::erase_if(t.timers, [&](const Timer& x) { return x.window == window; });
    if (t.focus == window) t.focus = nullptr;
    if (t.active == window) t.active = owner;  // activation goes back to the owner
  }
  if (M().capture == window) M().capture = nullptr;
}

}  // namespace

}  // namespace vxwin

using namespace vxwin;

extern "C" {

ATOM RegisterClassW(const WNDCLASSW* cls) {
  // The name must be a real string, since an atom passed in its place cannot name a new class. The
  // extra bytes are limited to 0 to 4096 because each window of the class allocates that many.
  if (!cls || !cls->lpszClassName || IS_INTRESOURCE(cls->lpszClassName) || !cls->lpfnWndProc ||
      cls->cbWndExtra < 0 || cls->cbWndExtra > 4096) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  try {
    Lock lock(M().lock);
    if (FindClass(cls->lpszClassName)) {
      SetLastError(ERROR_CLASS_ALREADY_EXISTS);
      return 0;
    }
    auto c = std::make_shared<ClassRec>();
    c->name.assign(cls->lpszClassName, VxWideLen(cls->lpszClassName));
    c->proc = cls->lpfnWndProc;
    c->style = cls->style;
    c->extraBytes = cls->cbWndExtra;
    c->module = cls->hInstance;
    c->background = cls->hbrBackground;
    // Atoms run from 0xC000 to 0xFFFE. Counting on past 0xFFFF would wrap to 0, the value that
    // reports failure. Unregistering a class does not give its atom back.
    if (M().nextAtom == 0xFFFF) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return 0;
    }
    c->atom = M().nextAtom++;
    M().classes.push_back(c);
    return c->atom;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

BOOL UnregisterClassW(LPCWSTR name, HINSTANCE) {
  Lock lock(M().lock);
  auto c = FindClass(name);
  // Built-in classes are reported as if they did not exist, so they cannot be removed.
  if (!c || c->builtin) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // The count is raised in CreateWindowExW and lowered in DestroyWindow when the record goes, so a
  // class stays registered while a window of it is still being torn down.
  if (c->windows) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  std::erase(M().classes, c);
  return TRUE;
}

BOOL GetClassInfoW(HINSTANCE, LPCWSTR name, LPWNDCLASSW out) {
  Lock lock(M().lock);
  auto c = FindClass(name);
  if (!c || !out) {
    SetLastError(c ? ERROR_INVALID_PARAMETER : ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  *out = WNDCLASSW{};
  out->style = c->style;
  out->lpfnWndProc = c->proc;
  out->cbWndExtra = c->extraBytes;
  out->hInstance = c->module;
  out->hbrBackground = c->background;
  out->lpszClassName = c->name.c_str();  // lives as long as the class
  return TRUE;
}

BOOL GetClassInfoExW(HINSTANCE module, LPCWSTR name, LPWNDCLASSEXW out) {
  if (!out || out->cbSize != sizeof(WNDCLASSEXW)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  WNDCLASSW cls{};
  if (!GetClassInfoW(module, name, &cls)) return FALSE;
  *out = WNDCLASSEXW{};
  // The reset above cleared the caller's size field as well, so it is written again.
  out->cbSize = sizeof(WNDCLASSEXW);
  out->style = cls.style;
  out->lpfnWndProc = cls.lpfnWndProc;
  out->cbWndExtra = cls.cbWndExtra;
  out->hInstance = cls.hInstance;
  out->hbrBackground = cls.hbrBackground;
  out->lpszClassName = cls.lpszClassName;
  return TRUE;
}

int GetClassNameW(HWND window, LPWSTR buffer, int max) {
  Lock lock(M().lock);
  Window* w = Find(window);
  if (!w) return 0;
  return CopyOut(w->cls->name, buffer, max);
}

// Works in two stages: the record is built and entered in the table under the lock, then
// WM_NCCREATE and WM_CREATE go to the procedure with the lock released. The window is already
// findable during both messages, and either handler may destroy it, so its existence is checked
// after each.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE module, LPVOID param) {
  HWND handle = nullptr;
  WNDPROC proc = nullptr;
  std::u16string name, clsName;
  try {
    Lock lock(M().lock);
    auto cls = FindClass(className);
    if (!cls) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    Window* parentRec = parent ? Find(parent) : nullptr;
    // A parent being destroyed is refused because DestroyWindow has already listed its descendants
    // and owned windows. One added now would be missed and left pointing at a record that is gone.
    if (parent && (!parentRec || parentRec->destroying)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    if ((style & WS_CHILD) && !parentRec) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    auto w = std::make_unique<Window>();
    // Numbers go up by 4 (0x10020, 0x10024, ...) and destruction does not give them back, so a
    // stale handle does not come to mean a newer window.
    w->number = M().nextNumber;
    M().nextNumber += 4;
    w->cls = cls;
    w->style = style;
    w->exStyle = exStyle;
    if (style & WS_CHILD) {
      w->parent = parent;
      // For a child the menu argument carries the control id, which GetDlgItem later searches for.
      w->id = reinterpret_cast<UINT_PTR>(menu);
    } else {
      // Only a top window owns: a child given as owner stands for its top window.
      Window* top = parentRec;
      while (top && top->parent) top = FindQuiet(top->parent);
      w->owner = top ? ToHwnd(top->number) : nullptr;
    }
    // A negative size counts as zero: x 10 with width -5 gives left 10 and right 10, so the
    // rectangle is not made inverted.
    w->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    w->proc = cls->proc;
    w->module = module;
    w->extra.assign(static_cast<size_t>(cls->extraBytes), 0);
    w->thread = std::this_thread::get_id();
    if (windowName && !IS_INTRESOURCE(windowName)) w->text.assign(windowName, VxWideLen(windowName));
    // The strings are copied out because the CREATESTRUCTW below points at them after the lock is
    // released, when the record may have changed or gone.
    name = w->text;
    clsName = cls->name;
    handle = ToHwnd(w->number);
    proc = w->proc;
    if (parentRec) parentRec->children.push_back(handle);  // children join at the bottom
    cls->windows++;
    // The move leaves `w` empty, so everything needed afterwards was copied into locals first.
    M().windows.emplace(w->number, std::move(w));
    if (!(style & WS_CHILD) && (style & WS_VISIBLE)) ThisThread().active = handle;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // The structure's field order puts height before width and y before x. It lives on this stack
  // frame, so a procedure may use the pointer only while handling the two creation messages.
  CREATESTRUCTW cs{param, module, menu, parent, height, width, y, x, static_cast<LONG>(style), name.c_str(),
                   clsName.c_str(), exStyle};
  LPARAM csParam = reinterpret_cast<LPARAM>(&cs);
  if (!CallWindowProcW(proc, handle, WM_NCCREATE, 0, csParam)) {
    DestroyWindow(handle);
    // Set after DestroyWindow, whose handlers and nested calls could otherwise overwrite the error
    // the caller is to see.
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  if (!IsWindow(handle)) return nullptr;
  // Only -1 refuses creation here, whereas WM_NCCREATE refuses with zero.
  if (Send(handle, WM_CREATE, 0, csParam) == -1) {
    DestroyWindow(handle);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!IsWindow(handle)) return nullptr;
  if (style & WS_VISIBLE) InvalidateRect(handle, nullptr, TRUE);
  return handle;
}

// Destroys in a fixed order: windows owned by this one go first, then WM_DESTROY runs from parent
// to children, then WM_NCDESTROY runs from the deepest children up, each record being removed
// right after its message. A parent's record therefore still exists while its children are torn
// down. The lock is held only for the bookkeeping between the messages.
BOOL DestroyWindow(HWND window) {
  std::vector<HWND> order;
  std::vector<HWND> owned;
  {
    Lock lock(M().lock);
    Window* w = Find(window);
    if (!w) return FALSE;
    // Stops a handler of WM_DESTROY or WM_NCDESTROY from starting the same destruction again.
    if (w->destroying) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    // Both lists are filled before anything is changed, so running out of memory here leaves the
    // windows as they were.
    try {
      Subtree(window, &order);
      for (auto& [n, x] : M().windows)
        if (x->owner == window && !x->destroying) owned.push_back(ToHwnd(n));
    } catch (...) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return FALSE;
    }
    // Clearing the bit on the top of the subtree is enough, as IsWindowVisible also looks at every
    // parent.
    w->style &= ~WS_VISIBLE;
    // The whole subtree is marked before any procedure runs, so no handler can add children to it
    // or destroy part of it separately.
    for (HWND h : order) {
      FindQuiet(h)->destroying = true;
      DropFromQueues(h);
    }
  }
  // Called without the lock, as each runs procedures of its own. One that a handler has destroyed
  // meanwhile is simply refused.
  for (HWND h : owned) DestroyWindow(h);
  for (HWND h : order)
    if (IsWindow(h)) Send(h, WM_DESTROY, 0, 0);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if (!IsWindow(*it)) continue;
    Send(*it, WM_NCDESTROY, 0, 0);
    Lock lock(M().lock);
    Window* w = FindQuiet(*it);
    if (!w) continue;
    // Keeps the rule that a children list holds only live handles. GetDlgItem,
    // ChildWindowFromPoint and WindowFromPoint use the record of each listed child without testing
    // it for null.
    if (Window* p = w->parent ? FindQuiet(w->parent) : nullptr) {
      std::erase(p->children, *it);
    } else {
      // A popup made over another window is listed among that window's
      // children: no list may keep it once it is gone.
      for (auto& [n, x] : M().windows) std::erase(x->children, *it);
    }
    w->cls->windows--;
    DropFromQueues(*it);
    vxgdi::WindowGone(*it);
    // Must come last: this frees the record `w` points to.
    M().windows.erase(w->number);
  }
  return TRUE;
}

BOOL IsWindow(HWND window) {
  Lock lock(M().lock);
  return FindQuiet(window) != nullptr;
}

BOOL IsChild(HWND parent, HWND window) {
  Lock lock(M().lock);
  return IsDescendant(parent, window) ? TRUE : FALSE;
}

HWND GetParent(HWND window) {
  Lock lock(M().lock);
  Window* w = Find(window);
  if (!w) return nullptr;
  return w->parent ? w->parent : w->owner;
}

HWND GetWindow(HWND window, UINT relation) {
  Lock lock(M().lock);
  Window* w = Find(window);
  if (!w) return nullptr;
  try {
    switch (relation) {
      case GW_OWNER: return w->owner;
      case GW_CHILD: return w->children.empty() ? nullptr : w->children.front();
      case GW_HWNDFIRST:
      case GW_HWNDLAST:
      case GW_HWNDNEXT:
      case GW_HWNDPREV: return Sibling(w, relation);
    }
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

HWND GetTopWindow(HWND window) {
  if (window) return GetWindow(window, GW_CHILD);
  Lock lock(M().lock);
  for (auto& [n, w] : M().windows)
    if (!w->parent) return ToHwnd(n);
  return nullptr;
}

HWND GetDlgItem(HWND dialog, int id) {
  Lock lock(M().lock);
  Window* w = Find(dialog);
  if (!w) return nullptr;
  // Looks at direct children only, and the topmost wins when ids repeat. The id is widened without
  // its sign, so -1 is searched for as 0xFFFFFFFF.
  for (HWND c : w->children)
    if (FindQuiet(c)->id == static_cast<UINT_PTR>(static_cast<UINT>(id))) return c;
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

int GetDlgCtrlID(HWND window) {
  Lock lock(M().lock);
  Window* w = Find(window);
  return w && w->parent ? static_cast<int>(w->id) : 0;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM data) {
  std::vector<HWND> all;
  {
    Lock lock(M().lock);
    if (!Find(parent) || !proc) return FALSE;
    try {
      Subtree(parent, &all);
    } catch (...) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return FALSE;
    }
  }
  // Starts at 1 to leave out the parent itself. The list is a snapshot taken under the lock, so
  // `proc` may create or destroy windows: destroyed ones are skipped and new ones are not visited.
  // Stopping early still returns TRUE.
  for (size_t i = 1; i < all.size(); ++i)
    if (IsWindow(all[i]) && !proc(all[i], data)) break;
  return TRUE;
}

BOOL SetWindowTextW(HWND window, LPCWSTR text) {
  if (!IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return Send(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowTextW(HWND window, LPWSTR buffer, int max) {
  // Done before any check, so that a failed call leaves an empty string in the buffer.
  if (buffer && max > 0) buffer[0] = 0;
  if (!IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (!buffer || max <= 0) return 0;
  return static_cast<int>(Send(window, WM_GETTEXT, static_cast<WPARAM>(max), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND window) {
  if (!IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return static_cast<int>(Send(window, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
  HWND c = GetDlgItem(dialog, id);
  return c ? SetWindowTextW(c, text) : FALSE;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int max) {
  // Also covers a missing control, where GetWindowTextW is not reached. GetDlgItemInt passes an
  // uninitialised buffer and depends on this.
  if (buffer && max > 0) buffer[0] = 0;
  HWND c = GetDlgItem(dialog, id);
  return c ? static_cast<UINT>(GetWindowTextW(c, buffer, max)) : 0;
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  // The same bits read two ways: 0xFFFFFFFF becomes "-1" when signed and "4294967295" when not.
  std::string s = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
  std::u16string w(s.begin(), s.end());
  return SetDlgItemTextW(dialog, id, w.c_str());
}

// A result of 0 can be a real zero or a failure, and only `translated` tells them apart. It is set
// to TRUE just before the successful return.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated) *translated = FALSE;
  WCHAR buf[64];
  if (!GetDlgItem(dialog, id)) return 0;
  GetDlgItemTextW(dialog, id, buf, 64);
  std::u16string_view s(buf);
  while (!s.empty() && s.front() == u' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == u' ') s.remove_suffix(1);
  bool negative = false;
  // A minus sign is taken off only for signed reads. In an unsigned read it stays and fails the
  // digit check below, as a plus sign does in both.
  if (isSigned && !s.empty() && s.front() == u'-') {
    negative = true;
    s.remove_prefix(1);
  }
  // Ten characters are enough for any 32-bit value and keep `v` far from overflowing 64 bits.
  // Leading zeros count, so an eleven-digit "00000000001" is refused.
  if (s.empty() || s.size() > 10) return 0;
  uint64_t v = 0;
  for (WCHAR c : s) {
    if (c < u'0' || c > u'9') return 0;
    v = v * 10 + static_cast<uint64_t>(c - u'0');
  }
  // Signed input may reach 2147483647, or 2147483648 after a minus sign. Unsigned input may reach
  // 4294967295.
  if (isSigned ? v > (negative ? 0x80000000ull : 0x7FFFFFFFull) : v > 0xFFFFFFFFull) return 0;
  if (translated) *translated = TRUE;
  // Negating in unsigned arithmetic avoids signed overflow for -2147483648. For "-5" the result is
  // 0xFFFFFFFB, which the caller casts back to int.
  return negative ? static_cast<UINT>(0u - static_cast<UINT>(v)) : static_cast<UINT>(v);
}

BOOL ShowWindow(HWND window, int command) {
  bool was, now;
  {
    Lock lock(M().lock);
    Window* w = Find(window);
    if (!w) return FALSE;
    was = (w->style & WS_VISIBLE) != 0;
    now = command != SW_HIDE;
    // Nothing to change means no message, no repaint and no activation.
    if (was == now) return was;
    if (now) {
      w->style |= WS_VISIBLE;
      if (!w->parent && command != SW_SHOWNOACTIVATE && command != SW_SHOWNA) ThreadOf(*w).active = window;
    } else {
      w->style &= ~WS_VISIBLE;
    }
  }
  // The state is already updated and the lock released, so a handler sees the new visibility and
  // may call back into the model.
  Send(window, WM_SHOWWINDOW, now, 0);
  if (now) InvalidateRect(window, nullptr, TRUE);
  return was;
}

BOOL EnableWindow(HWND window, BOOL enable) {
  bool wasDisabled;
  {
    Lock lock(M().lock);
    Window* w = Find(window);
    if (!w) return FALSE;
    wasDisabled = (w->style & WS_DISABLED) != 0;
    // Compares against the opposite flag: asking to enable a window that is not disabled, or to
    // disable one that is, ends here without WM_ENABLE. The return value is the earlier disabled
    // state, not success.
    if (wasDisabled == !enable) return wasDisabled;
    if (enable) {
      w->style &= ~WS_DISABLED;
    } else {
      w->style |= WS_DISABLED;
      ThreadState& t = ThreadOf(*w);
      // A disabled window may not keep the focus, and neither may a control inside it.
      if (t.focus == window || IsDescendant(window, t.focus)) t.focus = nullptr;
    }
  }
  Send(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

// The window and every parent must have the style bit. Owners are not looked at. IsWindowEnabled
// differs: it tests the window's own bit alone.
BOOL IsWindowVisible(HWND window) {
  Lock lock(M().lock);
  Window* w = FindQuiet(window);
  if (!w) return FALSE;
  for (; w; w = w->parent ? FindQuiet(w->parent) : nullptr)
    if (!(w->style & WS_VISIBLE)) return FALSE;
  return TRUE;
}

BOOL IsWindowEnabled(HWND window) {
  Lock lock(M().lock);
  Window* w = FindQuiet(window);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND c = GetDlgItem(dialog, id);
  if (!c) return FALSE;
  Send(c, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND c = GetDlgItem(dialog, id);
  return c ? static_cast<UINT>(Send(c, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
  if (!IsWindow(dialog)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Both ends of the range are included and ids without a control are skipped. A `check` outside
  // the range clears the whole group.
  for (int id = first; id <= last; ++id)
    if (HWND c = GetDlgItem(dialog, id)) Send(c, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  return TRUE;
}

LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
  Lock lock(M().lock);
  Window* w = Find(window);
  if (!w) return 0;
  // The old value may rightly be 0, so the error is cleared first to let a caller tell that from a
  // failure.
  SetLastError(0);
  LONG_PTR old = 0;
  switch (index) {
    case GWLP_WNDPROC:
      if (!value) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      old = reinterpret_cast<LONG_PTR>(w->proc);
      w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWLP_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->module);
      w->module = reinterpret_cast<HINSTANCE>(value);
      return old;
    case GWLP_ID:
      old = static_cast<LONG_PTR>(w->id);
      w->id = static_cast<UINT_PTR>(value);
      return old;
    case GWL_STYLE:
      old = static_cast<LONG_PTR>(w->style);
      // Only the bits change: setting WS_VISIBLE this way sends no WM_SHOWWINDOW and invalidates
      // nothing, unlike ShowWindow.
      w->style = static_cast<DWORD>(value);
      return old;
    case GWL_EXSTYLE:
      old = static_cast<LONG_PTR>(w->exStyle);
      w->exStyle = static_cast<DWORD>(value);
      return old;
    case GWLP_USERDATA:
      old = w->userData;
      w->userData = value;
      return old;
  }
  // The named indexes are negative and the extra bytes start at 0. A negative index not handled
  // above, such as GWLP_HWNDPARENT, which can be read but not set, ends as ERROR_INVALID_INDEX.
  LONG_PTR* slot = ExtraSlot(w, index);
  if (!slot) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  old = *slot;
  *slot = value;
  return old;
}

LONG_PTR GetWindowLongPtrW(HWND window, int index) {
  Lock lock(M().lock);
  Window* w = Find(window);
  if (!w) return 0;
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->module);
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    case GWLP_ID: return static_cast<LONG_PTR>(w->id);
    case GWL_STYLE: return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_USERDATA: return w->userData;
  }
  LONG_PTR* slot = ExtraSlot(w, index);
  if (!slot) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  return *slot;
}

LONG SetWindowLongW(HWND window, int index, LONG value) {
  // Styles are widened without their sign, so 0x80000000 stays that value in a 64-bit LONG_PTR.
  // Other values keep their sign, so -1 stays -1.
  return static_cast<LONG>(SetWindowLongPtrW(window, index, index == GWL_STYLE || index == GWL_EXSTYLE
                                                                ? static_cast<LONG_PTR>(static_cast<DWORD>(value))
                                                                : value));
}

LONG GetWindowLongW(HWND window, int index) { return static_cast<LONG>(GetWindowLongPtrW(window, index)); }

LRESULT CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!proc) return 0;
  return proc(window, message, wParam, lParam);
}

BOOL GetWindowRect(HWND window, LPRECT rect) {
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Lock lock(M().lock);
  Window* w = Find(window);
  if (!w) return FALSE;
  // The stored rectangle is relative to the parent's client area, so the parent's origin is added,
  // not the window's own.
  POINT o = w->parent ? ScreenOrigin(w->parent) : POINT{0, 0};
  *rect = w->rect;
  OffsetRect(rect, o.x, o.y);
  return TRUE;
}

BOOL GetClientRect(HWND window, LPRECT rect) {
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Lock lock(M().lock);
  Window* w = Find(window);
  if (!w) return FALSE;
  *rect = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  Lock lock(M().lock);
  if ((from && !Find(from)) || (to && !Find(to))) return 0;
  POINT a = from ? ScreenOrigin(from) : POINT{0, 0};
  POINT b = to ? ScreenOrigin(to) : POINT{0, 0};
  // From origin (110, 70) to origin (100, 50) the shift is (10, 20), so point (1, 2) becomes (11,
  // 22) and the result packs to 0x0014000A. A null handle stands for the screen.
  LONG dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // Windows with the same origin also return 0, so a cleared error marks that as success.
  SetLastError(0);
  return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

BOOL ScreenToClient(HWND window, LPPOINT point) {
  if (!IsWindow(window) || !point) {
    SetLastError(point ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  MapWindowPoints(nullptr, window, point, 1);
  return TRUE;
}

BOOL ClientToScreen(HWND window, LPPOINT point) {
  if (!IsWindow(window) || !point) {
    SetLastError(point ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  MapWindowPoints(window, nullptr, point, 1);
  return TRUE;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  {
    Lock lock(M().lock);
    Window* w = Find(window);
    if (!w) return FALSE;
    // Moving comes first and keeps the size; the new size is then measured from the moved corner.
    // {10, 10, 60, 30} moved to (100, 50) becomes {100, 50, 150, 70}, and a width of 80 then makes
    // right 180.
    if (!(flags & SWP_NOMOVE)) OffsetRect(&w->rect, x - w->rect.left, y - w->rect.top);
    if (!(flags & SWP_NOSIZE)) {
      w->rect.right = w->rect.left + std::max(width, 0);
      w->rect.bottom = w->rect.top + std::max(height, 0);
    }
    if (!(flags & SWP_NOZORDER) && w->parent) {
      std::vector<HWND>& sib = FindQuiet(w->parent)->children;
      // Only children have a z-order to change. An `insertAfter` that is neither a special value
      // nor a sibling leaves the order alone.
      if (insertAfter != window && (insertAfter == HWND_TOP || insertAfter == HWND_BOTTOM ||
                                    insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST ||
                                    std::find(sib.begin(), sib.end(), insertAfter) != sib.end())) {
        // Taken out first, so the position is searched for in the shortened list: moving A after C
        // in [A, B, C] goes through [B, C] to [B, C, A].
        std::erase(sib, window);
        if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST)
          sib.insert(sib.begin(), window);
        else if (insertAfter == HWND_BOTTOM)
          sib.push_back(window);
        else
          sib.insert(std::find(sib.begin(), sib.end(), insertAfter) + 1, window);
      }
    }
  }
  // These steps send messages, so they wait until the lock is released. SW_SHOWNA shows the window
  // without changing the active one.
  if (flags & SWP_SHOWWINDOW) ShowWindow(window, SW_SHOWNA);
  if (flags & SWP_HIDEWINDOW) ShowWindow(window, SW_HIDE);
  if (!(flags & SWP_NOREDRAW)) InvalidateRect(window, nullptr, TRUE);
  return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  // The null `insertAfter` would mean HWND_TOP, but SWP_NOZORDER keeps it from being used.
  return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

HWND ChildWindowFromPoint(HWND parent, POINT point) {
  Lock lock(M().lock);
  Window* w = Find(parent);
  if (!w) return nullptr;
  if (point.x < 0 || point.y < 0 || point.x >= w->rect.right - w->rect.left || point.y >= w->rect.bottom - w->rect.top)
    return nullptr;
  // Takes the topmost direct child at the point, hidden and disabled ones included. If none is hit
  // the parent itself is the answer, and a point outside it gives null.
  for (HWND c : w->children) {
    Window* x = FindQuiet(c);
    if (PtInRect(&x->rect, point)) return c;
  }
  return parent;
}

HWND WindowFromPoint(POINT point) {
  Lock lock(M().lock);
  HWND found = nullptr;
  // Goes from the highest handle number down, so among overlapping top windows the one created
  // last is found.
  for (auto it = M().windows.rbegin(); it != M().windows.rend() && !found; ++it) {
    Window* w = it->second.get();
    if (w->parent || !(w->style & WS_VISIBLE) || !PtInRect(&w->rect, point)) continue;
    found = ToHwnd(w->number);
  }
  // Descends one level at a time, turning the point into the current window's coordinates, until
  // no visible child contains it.
  while (found) {
    POINT o = ScreenOrigin(found);
    POINT local{point.x - o.x, point.y - o.y};
    HWND next = nullptr;
    for (HWND c : FindQuiet(found)->children) {
      Window* x = FindQuiet(c);
      if ((x->style & WS_VISIBLE) && PtInRect(&x->rect, local)) {
        next = c;
        break;
      }
    }
    if (!next) break;
    found = next;
  }
  return found;
}

HWND SetFocus(HWND window) {
  HWND old;
  {
    Lock lock(M().lock);
    if (window && !Find(window)) return nullptr;
    ThreadState& t = ThisThread();
    old = t.focus;
    if (old == window) return old;
    // Recorded before the messages go out, so a WM_KILLFOCUS handler that calls GetFocus already
    // sees the new window.
    t.focus = window;
  }
  if (old && IsWindow(old)) Send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  // The WM_KILLFOCUS handler may have destroyed the new window or moved the focus elsewhere, in
  // which case WM_SETFOCUS would be false news.
  if (window && IsWindow(window) && GetFocus() == window) Send(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() {
  Lock lock(M().lock);
  return ThisThread().focus;
}

HWND GetActiveWindow() {
  Lock lock(M().lock);
  return ThisThread().active;
}

HWND SetCapture(HWND window) {
  Lock lock(M().lock);
  HWND old = M().capture;
  // An unknown handle leaves the capture as it was, while null clears it. The capture is one for
  // the whole model, unlike the focus, which each thread has.
  if (window && !Find(window)) return old;
  M().capture = window;
  return old;
}

HWND GetCapture() {
  Lock lock(M().lock);
  return M().capture;
}

BOOL ReleaseCapture() {
  Lock lock(M().lock);
  M().capture = nullptr;
  return TRUE;
}

BOOL GetCursorPos(LPPOINT point) {
  if (!point) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Lock lock(M().lock);
  *point = M().cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  Lock lock(M().lock);
  M().cursor = POINT{x, y};
  return TRUE;
}

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom) {
  if (!rect) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}

BOOL SetRectEmpty(LPRECT rect) { return SetRect(rect, 0, 0, 0, 0); }

BOOL CopyRect(LPRECT to, const RECT* from) {
  if (!to || !from) return FALSE;
  *to = *from;
  return TRUE;
}

BOOL OffsetRect(LPRECT rect, int dx, int dy) {
  if (!rect) return FALSE;
  rect->left += dx;
  rect->right += dx;
  rect->top += dy;
  rect->bottom += dy;
  return TRUE;
}

BOOL InflateRect(LPRECT rect, int dx, int dy) {
  if (!rect) return FALSE;
  // Each side moves, so a dx of 2 widens the rectangle by 4. Negative amounts shrink it and can
  // turn it inside out, which IsRectEmpty counts as empty.
  rect->left -= dx;
  rect->right += dx;
  rect->top -= dy;
  rect->bottom += dy;
  return TRUE;
}

BOOL IsRectEmpty(const RECT* rect) { return !rect || rect->right <= rect->left || rect->bottom <= rect->top; }

BOOL PtInRect(const RECT* rect, POINT point) {
  // The right and bottom edges are outside: {0, 0, 10, 10} contains (9, 9) but not (10, 10), so
  // adjoining rectangles do not both claim a point.
  return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top && point.y < rect->bottom;
}

BOOL EqualRect(const RECT* a, const RECT* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

BOOL IntersectRect(LPRECT out, const RECT* a, const RECT* b) {
  if (!out || !a || !b) return FALSE;
  // Built in a local so that `out` may be the same rectangle as `a` or `b`. {0, 0, 10, 10} and {5,
  // 5, 20, 20} give {5, 5, 10, 10}; rectangles that only touch give an empty one.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&r)) {
    SetRectEmpty(out);
    return FALSE;
  }
  *out = r;
  return TRUE;
}

BOOL UnionRect(LPRECT out, const RECT* a, const RECT* b) {
  if (!out || !a || !b) return FALSE;
  // An empty rectangle is left out instead of stretching the result to its corner: {0, 0, 0, 0}
  // with {50, 50, 60, 60} gives the second unchanged.
  if (IsRectEmpty(a)) {
    *out = *b;
  } else if (IsRectEmpty(b)) {
    *out = *a;
  } else {
    *out = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
  }
  if (IsRectEmpty(out)) {
    SetRectEmpty(out);
    return FALSE;
  }
  return TRUE;
}

}  // extern "C"
