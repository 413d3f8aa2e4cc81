// The driving API: a person's actions on controls, the pump, the clock, and
// reading the windows back.
#include <algorithm>
#include <climits>

#include "platform/sheet-test.h"
#include "platform/time.h"
#include "window-internal.h"

using namespace vxwin;

namespace {

// Timer messages are counted apart because VxWinAdvance reports how many fired.
struct PumpCount {
  size_t all = 0;
  size_t timers = 0;
};

PumpCount PumpAll(size_t limit) {
  PumpCount n;
  MSG msg;
  // The limit ends the loop when handlers keep posting new messages, which would otherwise refill
  // the queue forever.
  while (n.all < limit && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    n.all++;
    if (msg.message == WM_TIMER) n.timers++;
  }
  if (n.all >= limit) Log("pump: stopped after " + std::to_string(limit));
  return n;
}

// The control a person can reach: shown, enabled, in an enabled dialog.
HWND Reach(HWND dialog, int id) {
  HWND c = GetDlgItem(dialog, id);
  // A dialog disabled as the owner of an open modal fails here too, so its controls can't be
  // driven until the modal is done.
  if (!c || !IsWindowVisible(c) || !IsWindowEnabled(c) || !IsWindowEnabled(dialog)) return nullptr;
  return c;
}

// Lookup without the tests in Reach, so reading back also works on hidden and disabled controls.
HWND Item(HWND dialog, int id) { return GetDlgItem(dialog, id); }

void Focus(HWND control) {
  if (GetFocus() != control) SetFocus(control);
}

// Tree rows in depth-first order: the handle of row `index`.
HTREEITEM TreeRow(HWND tree, int index) {
  // The index is a position in nodes, the same one VxWinSelection returns and VxWinRows lists. Out
  // of range, -1 included, gives a null handle.
  return With(tree, [&](Window& w) {
    if (index < 0 || static_cast<size_t>(index) >= w.c.nodes.size()) return HTREEITEM{};
    return reinterpret_cast<HTREEITEM>(w.c.nodes[static_cast<size_t>(index)].id);
  });
}

std::string Utf8(const std::u16string& s) { return VxWideToUtf8(s); }

// Writes one line for the window, then recurses into its children with two more spaces of indent.
// A disabled button one level down might read: Button 1 "OK" (10,20)-(60,34) disabled.
void DescribeInto(HWND window, int depth, std::string* out) {
  std::u16string cls = VxWinClassName(window);
  std::u16string text;
  Kind kind;
  DWORD style;
  UINT_PTR id;
  UINT dialogId;
  RECT r = VxWinRect(window);
  WCHAR password;
  {
    // What is needed is copied out under the lock, because the messages sent further down could
    // destroy the window and leave w dangling.
    Lock lock(M().lock);
    Window* w = FindQuiet(window);
    if (!w) return;
    kind = w->cls->kind;
    style = w->style;
    id = w->id;
    dialogId = w->c.dialogId;
    password = w->c.password;
    text = w->text;
  }
  // Each character is masked, so the length still shows: "abc" becomes "***" when the control has
  // no password character of its own.
  if (kind == Kind::kEdit && (style & ES_PASSWORD)) text.assign(text.size(), password ? password : u'*');
  out->append(static_cast<size_t>(depth) * 2, ' ');
  *out += Utf8(cls);
  if (kind == Kind::kDialog) *out += " dialog " + std::to_string(dialogId);
  if (id) *out += " " + std::to_string(id);
  *out += " \"" + Utf8(text) + "\"";
  *out += " (" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
          std::to_string(r.bottom) + ")";
  if (!(style & WS_VISIBLE)) *out += " hidden";
  if (style & WS_DISABLED) *out += " disabled";
  if (kind == Kind::kButton) {
    int check = static_cast<int>(SendMessageW(window, BM_GETCHECK, 0, 0));
    if (check == BST_CHECKED) *out += " checked";
    if (check == BST_INDETERMINATE) *out += " indeterminate";
  }
  HWND parent = GetParent(window);
  // The row helpers find a control by parent and id, so a list without a parent gets no row count.
  if (parent && (kind == Kind::kListBox || kind == Kind::kComboBox || kind == Kind::kTab || kind == Kind::kTree ||
                 kind == Kind::kListView)) {
    int sel = VxWinSelection(parent, static_cast<int>(id));
    *out += " rows " + std::to_string(VxWinRows(parent, static_cast<int>(id)).size());
    if (sel >= 0) *out += " selected " + std::to_string(sel);
  }
  if (kind == Kind::kScrollBar || kind == Kind::kTrackbar) {
    int pos = 0, min = 0, max = 0;
    VxWinScrollPos(parent, static_cast<int>(id), &pos, &min, &max);
    *out += " at " + std::to_string(pos) + " of " + std::to_string(min) + ".." + std::to_string(max);
  }
  *out += "\n";
  for (HWND c : VxWinChildren(window)) DescribeInto(c, depth + 1, out);
}

}  // namespace

size_t VxWinPump(size_t limit) {
  try {
    return PumpAll(limit).all;
  } catch (...) {
    return 0;
  }
}

// Moves the clock from one due timer to the next, so handlers run at their own tick and not all at
// the end. With one 100 ms timer just started and ms 250, the clock moves by 100, 100 and 50, and
// the timer fires twice.
size_t VxWinAdvance(DWORD ms) {
  size_t fired = 0;
  try {
    fired += PumpAll(100000).timers;
    DWORD left = ms;
    for (;;) {
      DWORD wait = UINT_MAX;
      {
        Lock lock(M().lock);
        DWORD now = GetTickCount();
        // The unsigned difference stays right when the tick count wraps: last 0xFFFFFFF0 and now
        // 0x10 give 32 ms elapsed. A timer already due gives a wait of 0; with no timers, wait
        // keeps UINT_MAX and the loop ends.
        for (const Timer& t : ThisThread().timers) wait = std::min(wait, now - t.last >= t.elapse ? 0 : t.elapse - (now - t.last));
      }
      if (wait == UINT_MAX || wait > left) break;
      VxAdvanceTickCount(wait);
      left -= wait;
      size_t n = PumpAll(100000).timers;
      fired += n;
      // A timer is due but no WM_TIMER came out of the pump. Since a wait of 0 takes nothing off
      // left, going on could loop forever.
      if (wait == 0 && n == 0) break;
    }
    // Spends what no timer used, so that the clock has moved by the full ms.
    if (left) VxAdvanceTickCount(left);
    fired += PumpAll(100000).timers;
  } catch (...) {
  }
  return fired;
}

bool VxWinClick(HWND dialog, int id) {
  HWND c = Reach(dialog, id);
  if (!c) return false;
  if (Look(c).kind == Kind::kButton) {
    SendMessageW(c, BM_CLICK, 0, 0);
  } else {
    // Other controls get a press and a release at the middle of their client area. Each call looks
    // the control up again, so no release is sent if the press removed or disabled it.
    RECT r{};
    GetClientRect(c, &r);
    VxWinMouse(dialog, id, WM_LBUTTONDOWN, r.right / 2, r.bottom / 2, MK_LBUTTON);
    VxWinMouse(dialog, id, WM_LBUTTONUP, r.right / 2, r.bottom / 2, 0);
  }
  VxWinPump();
  return true;
}

// Sets the selection by message. For list boxes, combo boxes and tabs it then sends the parent the
// notification that a person's choice causes, because setting the selection by message doesn't
// send it.
bool VxWinSelect(HWND dialog, int id, int index) {
  HWND c = Reach(dialog, id);
  if (!c) return false;
  Peek p = Look(c);
  bool ok = true;
  Focus(c);
  switch (p.kind) {
    case Kind::kListBox:
      // Index -1 clears the selection, and LB_SETCURSEL answers LB_ERR for that too, so the error
      // counts as failure just for other indexes. The combo box below works alike.
      if (SendMessageW(c, LB_SETCURSEL, static_cast<WPARAM>(index), 0) == LB_ERR && index != -1) {
        ok = false;
        break;
      }
      if (p.style & LBS_NOTIFY) NotifyParent(c, LBN_SELCHANGE);
      break;
    case Kind::kComboBox:
      if (SendMessageW(c, CB_SETCURSEL, static_cast<WPARAM>(index), 0) == CB_ERR && index != -1) {
        ok = false;
        break;
      }
      NotifyParent(c, CBN_SELCHANGE);
      break;
    case Kind::kTab: {
      if (index < 0 || index >= SendMessageW(c, TCM_GETITEMCOUNT, 0, 0)) {
        ok = false;
        break;
      }
      NMHDR hdr{};
      // A nonzero answer vetoes the change. The tab then stays where it was, yet the call still
      // returns true.
      if (NotifyParentHeader(c, TCN_SELCHANGING, &hdr)) break;
      SendMessageW(c, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
      NotifyParentHeader(c, TCN_SELCHANGE, &hdr);
      break;
    }
    case Kind::kTree: {
      HTREEITEM row = TreeRow(c, index);
      // Index -1 passes a null row to clear the selection; any other index without a row fails.
      ok = (row || index == -1) && SendMessageW(c, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(row));
      break;
    }
    case Kind::kListView: {
      if (index >= SendMessageW(c, LVM_GETITEMCOUNT, 0, 0) || index < -1) {
        ok = false;
        break;
      }
      LVITEMW item{};
      // The mask limits the change to these two bits. Index -1 addresses every item in
      // LVM_SETITEMSTATE, so a state of 0 clears the whole selection.
      item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
      item.state = index < 0 ? 0 : LVIS_SELECTED | LVIS_FOCUSED;
      SendMessageW(c, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
      break;
    }
    default: ok = false;
  }
  VxWinPump();
  return ok;
}

bool VxWinType(HWND dialog, int id, std::u16string_view text, bool replace) {
  HWND c = Reach(dialog, id);
  if (!c) return false;
  Focus(c);
  // Selecting everything makes the first typed character replace the old text. With an empty text
  // nothing is typed, so the old text stays and is merely selected.
  if (replace) {
    Kind kind = Look(c).kind;
    if (kind == Kind::kEdit) SendMessageW(c, EM_SETSEL, 0, static_cast<LPARAM>(-1));
    if (kind == Kind::kComboBox) SendMessageW(c, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
  }
  for (WCHAR ch : text) {
    // Handling a character may destroy the control; the rest of the text is then dropped and the
    // call still returns true.
    if (!IsWindow(c)) break;
    SendMessageW(c, WM_CHAR, ch, 1);
  }
  VxWinPump();
  return true;
}

// Works on hidden and disabled controls too. A control without the focus is sent WM_KILLFOCUS
// directly, so its leave handling runs either way.
bool VxWinLeave(HWND dialog, int id) {
  HWND c = Item(dialog, id);
  if (!c) return false;
  if (GetFocus() == c)
    SetFocus(dialog);
  else
    SendMessageW(c, WM_KILLFOCUS, reinterpret_cast<WPARAM>(dialog), 0);
  VxWinPump();
  return true;
}

bool VxWinScroll(HWND dialog, int id, int code, int pos) {
  HWND c = Reach(dialog, id);
  if (!c) return false;
  Peek p = Look(c);
  // A scroll bar isn't moved here: the dialog gets the code and position and has to move it. A
  // trackbar is moved first, and the dialog is told afterwards.
  if (p.kind == Kind::kScrollBar) {
    SendMessageW(dialog, (p.style & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, pos),
                 reinterpret_cast<LPARAM>(c));
  } else if (p.kind == Kind::kTrackbar) {
    auto at = static_cast<int>(SendMessageW(c, TBM_GETPOS, 0, 0));
    auto min = static_cast<int>(SendMessageW(c, TBM_GETRANGEMIN, 0, 0));
    auto max = static_cast<int>(SendMessageW(c, TBM_GETRANGEMAX, 0, 0));
    // A page is a fifth of the range but at least 1: a range of 0 to 100 gives 20, and 0 to 3
    // gives 1 instead of 0.
    int page = std::max((max - min) / 5, 1);
    switch (code) {
      case TB_LINEUP: at -= 1; break;
      case TB_LINEDOWN: at += 1; break;
      case TB_PAGEUP: at -= page; break;
      case TB_PAGEDOWN: at += page; break;
      case TB_TOP: at = min; break;
      case TB_BOTTOM: at = max; break;
      case TB_THUMBPOSITION:
      case TB_THUMBTRACK: at = pos; break;
    }
    SendMessageW(c, TBM_SETPOS, TRUE, at);
    // Read back so that the dialog hears the position the control holds, which may differ from the
    // one asked for.
    at = static_cast<int>(SendMessageW(c, TBM_GETPOS, 0, 0));
    SendMessageW(dialog, (p.style & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, at),
                 reinterpret_cast<LPARAM>(c));
  } else {
    return false;
  }
  VxWinPump();
  return true;
}

bool VxWinKey(HWND dialog, int id, UINT virtualKey) {
  HWND c = Reach(dialog, id);
  if (!c) return false;
  Focus(c);
  for (UINT message : {WM_KEYDOWN, WM_KEYUP}) {
    if (!IsWindow(c)) break;
    MSG msg{c, message, virtualKey, 1, GetTickCount(), {}};
    GetCursorPos(&msg.pt);
    // The dialog gets the key first, as in a usual dialog loop, so Tab, Enter and Escape can act
    // on it. Keys it doesn't take go to the control. Key down may close the dialog, hence the
    // checks in each round.
    if (!IsWindow(dialog) || !IsDialogMessageW(dialog, &msg)) DispatchMessageW(&msg);
  }
  VxWinPump();
  return true;
}

// Plays a mouse move in the usual order: cursor position, hit test, WM_SETCURSOR, WM_MOUSEMOVE. x
// and y are in the control's client area.
bool VxWinHover(HWND dialog, int id, int x, int y, WPARAM keys) {
  HWND c = Reach(dialog, id);
  if (!c) return false;
  POINT screen{x, y};
  ClientToScreen(c, &screen);
  SetCursorPos(screen.x, screen.y);
  LRESULT hit = SendMessageW(c, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
  HWND target = c;
  if (hit == HTTRANSPARENT) {
    target = dialog;  // the mouse falls through to the dialog
    hit = HTCLIENT;
  }
  if (hit != HTNOWHERE && hit != HTERROR && IsWindow(target)) {
    // Converted again from screen coordinates because the target may be the dialog, whose origin
    // differs from the control's.
    POINT local = screen;
    ScreenToClient(target, &local);
    SendMessageW(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(hit, WM_MOUSEMOVE));
    if (IsWindow(target)) SendMessageW(target, WM_MOUSEMOVE, keys, MAKELPARAM(local.x, local.y));
  }
  VxWinPump();
  return true;
}

bool VxWinMouse(HWND dialog, int id, UINT message, int x, int y, WPARAM keys) {
  if (message < WM_MOUSEFIRST || message > WM_MOUSELAST) return false;
  HWND c = Reach(dialog, id);
  if (!c) return false;
  POINT screen{x, y};
  ClientToScreen(c, &screen);
  SetCursorPos(screen.x, screen.y);
  // A window holding the capture gets the message in place of the control, in its own client
  // coordinates, so a drag can go on beyond its edges.
  HWND target = GetCapture() && IsWindow(GetCapture()) ? GetCapture() : c;
  POINT local = screen;
  ScreenToClient(target, &local);
  SendMessageW(target, message, keys, MAKELPARAM(local.x, local.y));
  VxWinPump();
  return true;
}

std::u16string VxWinText(HWND window) {
  try {
    int n = GetWindowTextLengthW(window);
    if (n <= 0) return {};
    // One extra unit holds the terminator that GetWindowTextW writes; the resize then cuts the
    // string to the length it reports.
    std::u16string s(static_cast<size_t>(n) + 1, u'\0');
    s.resize(static_cast<size_t>(GetWindowTextW(window, s.data(), n + 1)));
    return s;
  } catch (...) {
    return {};
  }
}

std::u16string VxWinClassName(HWND window) {
  try {
    Lock lock(M().lock);
    Window* w = FindQuiet(window);
    return w ? w->cls->name : std::u16string();
  } catch (...) {
    return {};
  }
}

// Returns -1 if there is no such button, which keeps that apart from BST_UNCHECKED, 0.
int VxWinChecked(HWND dialog, int id) {
  HWND c = Item(dialog, id);
  if (!c || Look(c).kind != Kind::kButton) return -1;
  return static_cast<int>(SendMessageW(c, BM_GETCHECK, 0, 0));
}

int VxWinSelection(HWND dialog, int id) {
  HWND c = Item(dialog, id);
  switch (Look(c).kind) {
    case Kind::kListBox: return static_cast<int>(SendMessageW(c, LB_GETCURSEL, 0, 0));
    case Kind::kComboBox: return static_cast<int>(SendMessageW(c, CB_GETCURSEL, 0, 0));
    case Kind::kTab: return static_cast<int>(SendMessageW(c, TCM_GETCURSEL, 0, 0));
    case Kind::kListView: return static_cast<int>(SendMessageW(c, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    case Kind::kTree:
      return With(c, [](Window& w) {
        for (size_t i = 0; i < w.c.nodes.size(); ++i)
          if (w.c.nodes[i].id == w.c.caret) return static_cast<int>(i);
        return -1;
      });
    default: return -1;
  }
}

std::vector<std::u16string> VxWinRows(HWND dialog, int id) {
  try {
    HWND c = Item(dialog, id);
    return With(c, [](Window& w) {
      std::vector<std::u16string> rows;
      for (const ListItem& i : w.c.items) rows.push_back(i.text);
      for (const TreeNode& n : w.c.nodes) rows.push_back(n.text);
      // A list view row is shown by its first column, or as empty text if it has none.
      for (const ListRow& r : w.c.rows) rows.push_back(r.texts.empty() ? u"" : r.texts[0]);
      return rows;
    });
  } catch (...) {
    return {};
  }
}

// Looks in items, nodes and rows in turn. An index out of range gives 0, the same as an item whose
// stored value is 0.
LPARAM VxWinItemData(HWND dialog, int id, int index) {
  HWND c = Item(dialog, id);
  if (index < 0) return 0;
  return With(c, [&](Window& w) {
    auto i = static_cast<size_t>(index);
    if (i < w.c.items.size()) return w.c.items[i].data;
    if (i < w.c.nodes.size()) return w.c.nodes[i].param;
    if (i < w.c.rows.size()) return w.c.rows[i].param;
    return LPARAM{0};
  });
}

// Null pointers are skipped. For other kinds of control it returns false and leaves the outputs as
// they were.
bool VxWinScrollPos(HWND dialog, int id, int* pos, int* min, int* max) {
  HWND c = Item(dialog, id);
  Kind kind = Look(c).kind;
  if (kind != Kind::kScrollBar && kind != Kind::kTrackbar) return false;
  return With(c, [&](Window& w) {
    if (pos) *pos = w.c.pos;
    if (min) *min = w.c.min;
    if (max) *max = w.c.max;
    return true;
  });
}

RECT VxWinRect(HWND window) {
  return With(window, [](Window& w) { return w.rect; });
}

std::vector<HWND> VxWinChildren(HWND window) {
  try {
    // The lambda returns a copy, so a caller can walk the list while windows come and go.
    return With(window, [](Window& w) { return w.children; });
  } catch (...) {
    return {};
  }
}

std::vector<HWND> VxWinTopWindows() {
  std::vector<HWND> out;
  try {
    Lock lock(M().lock);
    for (auto& [n, w] : M().windows)
      if (!w->parent) out.push_back(ToHwnd(n));
  } catch (...) {
  }
  return out;
}

std::string VxWinDescribe(HWND window) {
  std::string out;
  try {
    DescribeInto(window, 0, &out);
  } catch (...) {
  }
  return out;
}

// Scripts queue up for each dialog id, and RunModal takes them from the front. Registering another
// adds to the queue and replaces nothing.
void VxWinOnModal(UINT dialogId, std::vector<VxWinStep> steps) {
  try {
    Lock lock(M().lock);
    M().scripts[dialogId].push_back(Script{std::move(steps), nullptr});
  } catch (...) {
  }
}

// The function gets the live dialog's handle. If it returns with the dialog still open, RunModal
// answers Cancel.
void VxWinOnModalCall(UINT dialogId, std::function<void(HWND dialog)> script) {
  try {
    Lock lock(M().lock);
    M().scripts[dialogId].push_back(Script{{}, std::move(script)});
  } catch (...) {
  }
}

std::vector<std::string> VxWinLog() {
  try {
    Lock lock(M().lock);
    return M().log;
  } catch (...) {
    return {};
  }
}

void VxWinLogAdd(std::string line) {
  try {
    Log(std::move(line));
  } catch (...) {
  }
}

void VxWinClearLog() {
  Lock lock(M().lock);
  M().log.clear();
}

void VxWinReset() {
  // Windows go first, while their classes and thread state still exist for the handlers that
  // destruction runs. The list is a snapshot and destroying one window may take others with it, so
  // each handle is tested.
  for (HWND w : VxWinTopWindows())
    if (IsWindow(w)) DestroyWindow(w);
  VxSheetReset();
  Lock lock(M().lock);
  M().threads.clear();
  M().scripts.clear();
  M().log.clear();
  M().capture = nullptr;
  M().cursor = POINT{};
  // Built-in classes survive; others have to be registered again after a reset.
  std::erase_if(M().classes, [](const std::shared_ptr<ClassRec>& c) { return !c->builtin; });
}
