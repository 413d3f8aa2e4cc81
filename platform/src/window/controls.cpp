// The built-in classes, buttons, statics, scroll bars, trackbars and the
// owner-draw messages.
#include <algorithm>

#include "platform/gdi.h"
#include "window-internal.h"

namespace vxwin {

namespace {

// The built-in window classes are entered in the model from a table of these entries, and the
// procedures for buttons, statics, scroll bars and trackbars keep their state in the window's
// ControlData. A button press sets a pushed flag, and its release runs the click, which updates
// check marks before telling the parent. Owner-drawn controls have their items measured and drawn
// by messages to the parent, sent outside the model lock. The exported scroll functions check the
// window's kind and then send the matching SBM_ message, so the scroll-bar procedure holds the
// actual logic.
struct Builtin {
  const char16_t* name;
  WNDPROC proc;
  Kind kind;
  int extra;
  ATOM atom;
};

// Buttons that take a check mark.
bool Checkable(DWORD style) {
  // BM_SETCHECK asks this first, so a push button or group box does not pick up a check state.
  switch (style & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_AUTORADIOBUTTON: return true;
  }
  return false;
}

// The siblings of a control's group: from the nearest control at or before it
// that has WS_GROUP up to the next one that has it.
std::vector<HWND> GroupOf(HWND control) {
  // Held for the whole walk because it follows Window pointers and the parent's child list. The
  // caller gets a copy of the handles and can send messages once the lock is gone. Without a
  // parent the result is empty.
  Lock lock(M().lock);
  std::vector<HWND> out;
  Window* w = FindQuiet(control);
  Window* p = w && w->parent ? FindQuiet(w->parent) : nullptr;
  if (!p) return out;
  const std::vector<HWND>& sib = p->children;
  auto at = std::find(sib.begin(), sib.end(), control);
  // With siblings A (WS_GROUP), B, C and D (WS_GROUP), starting from C walks back to A and then
  // collects A, B and C.
  auto start = at;
  while (start != sib.begin() && !(FindQuiet(*start)->style & WS_GROUP)) --start;
  for (auto it = start; it != sib.end(); ++it) {
    // The first control usually carries WS_GROUP itself and must be exempt, or the group would
    // come out empty.
    if (it != start && (FindQuiet(*it)->style & WS_GROUP)) break;
    out.push_back(*it);
  }
  return out;
}

// Check marks change through BM_SETCHECK messages, so a subclass of the button sees them.
// BN_CLICKED goes last, so a parent that reads the check in its handler gets the new value. Styles
// without automatic checking only notify.
void ButtonClick(HWND button) {
  Peek p = Look(button);
  switch (p.style & BS_TYPEMASK) {
    case BS_AUTOCHECKBOX: {
      UINT check = With(button, [](Window& w) { return w.c.check; });
      SendMessageW(button, BM_SETCHECK, check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
      break;
    }
    case BS_AUTO3STATE: {
      UINT check = With(button, [](Window& w) { return w.c.check; });
      // Cycles 0, 1, 2 and back to 0: unchecked, checked, indeterminate.
      SendMessageW(button, BM_SETCHECK, (check + 1) % 3, 0);
      break;
    }
    case BS_AUTORADIOBUTTON: {
      std::vector<HWND> group;
      try {
        group = GroupOf(button);
      } catch (...) {
        // If the list cannot be built, the checks stay as they are but the click is still
        // reported.
        break;
      }
      // The other automatic radio buttons of the group are cleared before this one is set, so two
      // are not checked at once along the way. Other kinds of control in the group are passed
      // over.
      for (HWND other : group) {
        Peek o = Look(other);
        if (other != button && o.kind == Kind::kButton && (o.style & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
          SendMessageW(other, BM_SETCHECK, BST_UNCHECKED, 0);
      }
      SendMessageW(button, BM_SETCHECK, BST_CHECKED, 0);
      break;
    }
  }
  NotifyParent(button, BN_CLICKED);
}

// The coordinates are read as signed because a captured mouse can be left of or above the window.
bool Inside(HWND window, LPARAM point) {
  RECT r;
  return GetClientRect(window, &r) && PtInRect(&r, POINT{GET_X_LPARAM(point), GET_Y_LPARAM(point)});
}

// Scroll-bar arithmetic: the highest position a page leaves.
int Clamp(const ControlData& c, int pos) {
  // With a range of 0 to 100 and a page of 10 the highest position is 91, where the page covers 91
  // to 100. A page larger than the range gives a value below min, which is raised to min.
  int top = c.page > 0 ? std::max(c.min, c.max - static_cast<int>(c.page) + 1) : c.max;
  // The inner max keeps the upper bound from falling below the lower one when the range is
  // reversed; std::clamp is undefined for such bounds.
  return std::clamp(pos, c.min, std::max(c.min, top));
}

}  // namespace

// Appends without looking for existing entries, so it should run once for a model.
void RegisterBuiltins(Model& m) {
  static const Builtin kBuiltins[] = {
      {u"#32770", DialogProc, Kind::kDialog, DWLP_USER + static_cast<int>(sizeof(LONG_PTR)), 0x8002},
      {u"Button", ButtonProc, Kind::kButton, 0, 0},
      {u"Static", StaticProc, Kind::kStatic, 0, 0},
      {u"Edit", EditProc, Kind::kEdit, 0, 0},
      {u"ListBox", ListBoxProc, Kind::kListBox, 0, 0},
      {u"ComboBox", ComboBoxProc, Kind::kComboBox, 0, 0},
      {u"ScrollBar", ScrollBarProc, Kind::kScrollBar, 0, 0},
      {u"msctls_trackbar32", TrackbarProc, Kind::kTrackbar, 0, 0},
      {u"SysTabControl32", TabProc, Kind::kTab, 0, 0},
      {u"SysTreeView32", TreeProc, Kind::kTree, 0, 0},
      {u"SysListView32", ListViewProc, Kind::kListView, 0, 0},
  };
  for (const Builtin& b : kBuiltins) {
    auto c = std::make_shared<ClassRec>();
    c->name = b.name;
    c->proc = b.proc;
    c->kind = b.kind;
    // Of these classes only the dialog has extra window bytes, enough to reach through its
    // DWLP_USER slot.
    c->extraBytes = b.extra;
    // An atom of 0 in the table means the next free number is taken from the model; the dialog
    // class keeps its fixed one.
    c->atom = b.atom ? b.atom : m.nextAtom++;
    c->builtin = true;
    m.classes.push_back(c);
  }
}

// One height serves all rows, so only item 0 is asked about.
void MeasureItems(HWND control, UINT type) {
  Peek p = Look(control);
  if (!p.parent) return;
  RECT r{};
  GetClientRect(control, &r);
  // A combo measures its selection field (item -1) and then its rows.
  for (int item = type == ODT_COMBOBOX ? -1 : 0; item <= 0; ++item) {
    // The current height goes in as the suggestion, so a parent that leaves the field alone
    // changes nothing. For the selection field, item -1 is cast to the largest UINT.
    MEASUREITEMSTRUCT mi{type, static_cast<UINT>(p.id), static_cast<UINT>(item), static_cast<UINT>(r.right),
                         With(control, [](Window& w) { return w.c.itemHeight; }), 0};
    SendMessageW(p.parent, WM_MEASUREITEM, p.id, reinterpret_cast<LPARAM>(&mi));
    // Only the answer for item 0 is stored, and only from 1 to 0x7FFF; otherwise the old height
    // stays. The answer for a combo's selection field is not kept.
    if (item == 0 && mi.itemHeight > 0 && mi.itemHeight < 0x8000)
      With(control, [&](Window& w) { return w.c.itemHeight = mi.itemHeight; });
  }
}

// Works in two stages: the rows are described under the lock, then sent to the parent one by one
// after it is released.
void DrawItems(HWND control, UINT type) {
  Peek p = Look(control);
  if (!p.parent) return;
  // Declared outside the try block because the lock ends with that block. The entries are copies,
  // so a handler that changes the control's items does not disturb the loop that sends them.
  std::vector<DRAWITEMSTRUCT> rows;
  try {
    Lock lock(M().lock);
    Window* w = FindQuiet(control);
    if (!w) return;
    RECT client{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    UINT common = (w->style & WS_DISABLED) ? ODS_DISABLED | ODS_GRAYED : 0;
    bool focus = ThreadOf(*w).focus == control;
    DRAWITEMSTRUCT d{type, static_cast<UINT>(p.id), 0, ODA_DRAWENTIRE, common, control, nullptr, client, 0};
    if (type == ODT_BUTTON || type == ODT_STATIC) {
      // A button or static is a single item that covers the whole client area.
      if (w->c.pushed) d.itemState |= ODS_SELECTED;
      if (focus) d.itemState |= ODS_FOCUS;
      rows.push_back(d);
    } else if (type == ODT_COMBOBOX && !w->c.dropped) {
      // A closed combo draws its selection field only.
      d.itemID = static_cast<UINT>(w->c.cursel);
      // With no choice the field is still drawn, with -1 as its item id and no item data.
      if (w->c.cursel >= 0) {
        d.itemData = static_cast<ULONG_PTR>(w->c.items[static_cast<size_t>(w->c.cursel)].data);
        // The field shows its choice highlighted only while it has the focus.
        if (focus) d.itemState |= ODS_SELECTED | ODS_FOCUS;
      }
      rows.push_back(d);
    } else if (type == ODT_LISTVIEW) {
      // A report view's rows: their own selected and focused states.
      int h = static_cast<int>(w->c.itemHeight);
      for (size_t i = 0; i < w->c.rows.size(); ++i) {
        int y = static_cast<int>(i) * h;
        // A partly visible row is still drawn. At height 16 in a client area 40 high, rows at 0,
        // 16 and 32 are sent and the one at 48 ends the loop.
        if (y >= client.bottom) break;
        DRAWITEMSTRUCT row = d;
        row.itemID = static_cast<UINT>(i);
        row.rcItem = RECT{0, y, client.right, y + h};
        row.itemData = static_cast<ULONG_PTR>(w->c.rows[i].param);
        if (w->c.rows[i].state & LVIS_SELECTED) row.itemState |= ODS_SELECTED;
        if (focus && (w->c.rows[i].state & LVIS_FOCUSED)) row.itemState |= ODS_FOCUS;
        rows.push_back(row);
      }
    } else {
      int h = static_cast<int>(w->c.itemHeight);
      for (size_t i = static_cast<size_t>(std::max(w->c.top, 0)); i < w->c.items.size(); ++i) {
        // Positions count from the first visible item: with top 3 and height 16, item 3 lies at 0
        // and item 5 at 32.
        int y = (static_cast<int>(i) - w->c.top) * h;
        // Only a list box stops at the bottom of its client area; an open combo has all its items
        // from `top` on drawn.
        if (type == ODT_LISTBOX && y >= client.bottom) break;
        DRAWITEMSTRUCT row = d;
        row.itemID = static_cast<UINT>(i);
        row.rcItem = RECT{0, y, client.right, y + h};
        row.itemData = static_cast<ULONG_PTR>(w->c.items[i].data);
        // Either record marks a row as selected, its own flag or being the current one. The focus
        // mark goes by the current one alone.
        bool selected = w->c.items[i].selected || static_cast<int>(i) == w->c.cursel;
        if (selected) row.itemState |= ODS_SELECTED;
        if (focus && static_cast<int>(i) == w->c.cursel) row.itemState |= ODS_FOCUS;
        rows.push_back(row);
      }
    }
  } catch (...) {
    // If the list could not be finished, nothing is drawn, not even the rows already gathered.
    return;
  }
  HDC dc = GetDC(control);
  for (DRAWITEMSTRUCT& d : rows) {
    // The context did not exist when the rows were described. All rows share it, so what the
    // parent leaves selected in it carries over to the next row.
    d.hDC = dc;
    SendMessageW(p.parent, WM_DRAWITEM, p.id, reinterpret_cast<LPARAM>(&d));
  }
  ReleaseDC(control, dc);
}

LRESULT CALLBACK ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case BM_GETCHECK: return With(window, [](Window& w) { return static_cast<LRESULT>(w.c.check); });
    case BM_SETCHECK:
      With(window, [&](Window& w) {
        // A value above BST_INDETERMINATE counts as checked. A button that takes no check mark
        // keeps its state but is still invalidated below.
        if (Checkable(w.style)) w.c.check = wParam > BST_INDETERMINATE ? BST_CHECKED : static_cast<UINT>(wParam);
        return 0;
      });
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case BM_GETSTATE:
      return With(window, [&](Window& w) {
        // The parts are separate bits: a checked (1), pushed (4) and focused (8) button answers
        // 13.
        return static_cast<LRESULT>(w.c.check | (w.c.pushed ? BST_PUSHED : 0) |
                                    (ThreadOf(w).focus == window ? BST_FOCUS : 0));
      });
    case BM_SETSTATE: With(window, [&](Window& w) { return w.c.pushed = wParam != 0; }); return 0;
    case BM_SETSTYLE:
      // Replaces the low word, which holds the button's own style bits, and keeps the high word,
      // where general styles such as WS_VISIBLE and WS_DISABLED are.
      With(window, [&](Window& w) { return w.style = (w.style & 0xFFFF0000u) | LOWORD(wParam); });
      return 0;
    case BM_SETIMAGE:
      return With(window, [&](Window& w) {
        // The old handle is returned and not freed, so it is up to the sender to dispose of it.
        HANDLE old = w.c.image;
        w.c.image = reinterpret_cast<HANDLE>(lParam);
        return reinterpret_cast<LRESULT>(old);
      });
    case BM_GETIMAGE: return With(window, [](Window& w) { return reinterpret_cast<LRESULT>(w.c.image); });
    case BM_CLICK: {
      RECT r{};
      GetClientRect(window, &r);
      // The centre makes the release pass the Inside test. Going through the mouse messages gives
      // a simulated click the same focus, capture and enabled handling as a real one.
      LPARAM centre = MAKELPARAM(r.right / 2, r.bottom / 2);
      SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, centre);
      SendMessageW(window, WM_LBUTTONUP, 0, centre);
      return 0;
    }
    case WM_LBUTTONDOWN:
    // Counts as a press too, or the second of two quick clicks would have no press to match its
    // release.
    case WM_LBUTTONDBLCLK:
      if (!IsWindowEnabled(window)) return 0;
      if (GetFocus() != window) SetFocus(window);
      With(window, [](Window& w) { return w.c.pushed = true; });
      // The capture brings the release here even when the mouse has left the button, so the pushed
      // flag does not stay set.
      SetCapture(window);
      return 0;
    case WM_LBUTTONUP: {
      // The flag is read and cleared in one step, before any parent code runs. A release without a
      // press does nothing, and one press cannot click twice.
      bool was = With(window, [](Window& w) {
        bool p = w.c.pushed;
        w.c.pushed = false;
        return p;
      });
      if (GetCapture() == window) ReleaseCapture();
      // Letting go outside the button cancels the click.
      if (was && Inside(window, lParam)) ButtonClick(window);
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_SPACE) With(window, [](Window& w) { return w.c.pushed = true; });
      return 0;
    case WM_KEYUP:
      // The space bar clicks on release, as the mouse does, but there is no position to test.
      if (wParam == VK_SPACE && With(window, [](Window& w) {
            bool p = w.c.pushed;
            w.c.pushed = false;
            return p;
          }))
        ButtonClick(window);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // Focus changes are reported only to parents that asked with BS_NOTIFY; clicks are reported
      // regardless of it.
      if (Look(window).style & BS_NOTIFY) NotifyParent(window, message == WM_SETFOCUS ? BN_SETFOCUS : BN_KILLFOCUS);
      return 0;
    case WM_NCHITTEST:
      // A group box lets the mouse through, so it does not take clicks meant for the controls it
      // surrounds.
      if ((Look(window).style & BS_TYPEMASK) == BS_GROUPBOX) return HTTRANSPARENT;
      break;
    case WM_PAINT:
      if ((Look(window).style & BS_TYPEMASK) == BS_OWNERDRAW) DrawItems(window, ODT_BUTTON);
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case STM_SETIMAGE:
    case STM_SETICON:
      return With(window, [&](Window& w) {
        HANDLE old = w.c.image;
        // STM_SETICON carries the handle in wParam and STM_SETIMAGE in lParam; both fill the same
        // field and return the previous handle.
        w.c.image = reinterpret_cast<HANDLE>(message == STM_SETICON ? static_cast<LPARAM>(wParam) : lParam);
        return reinterpret_cast<LRESULT>(old);
      });
    case STM_GETIMAGE:
    case STM_GETICON: return With(window, [](Window& w) { return reinterpret_cast<LRESULT>(w.c.image); });
    case WM_NCHITTEST:
      // A static lets the mouse through to its parent unless it notifies.
      if (!(Look(window).style & SS_NOTIFY)) return HTTRANSPARENT;
      break;
    case WM_LBUTTONUP:
      // Reported on the release alone; unlike a button, a static does not track the press or test
      // the position.
      if (Look(window).style & SS_NOTIFY) NotifyParent(window, STN_CLICKED);
      return 0;
    case WM_PAINT:
      if ((Look(window).style & SS_TYPEMASK) == SS_OWNERDRAW) DrawItems(window, ODT_STATIC);
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// A scroll bar redrawn at a new position: what a subclass drew over it is
// wiped (the shaft in the scroll-bar colour), as the bar's own painting would.
void WipeDrawnBar(HWND window) {
  VxPixels drawn;
  // A bar with no drawn pixels has nothing to wipe, so this returns before taking a device
  // context.
  if (!VxGdiWindowPixels(window, &drawn) || drawn.rgb.empty()) return;
  HDC dc = GetDC(window);
  RECT client{};
  GetClientRect(window, &client);
  // The brush belongs to the system and must not be deleted here.
  if (dc) FillRect(dc, &client, GetSysColorBrush(COLOR_SCROLLBAR));
  if (dc) ReleaseDC(window, dc);
}

LRESULT CALLBACK ScrollBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case SBM_SETPOS: {
      const LRESULT old = With(window, [&](Window& w) {
        int old = w.c.pos;
        // A position out of range is pulled in rather than refused; the caller gets the previous
        // position back.
        w.c.pos = Clamp(w.c, static_cast<int>(wParam));
        return static_cast<LRESULT>(old);
      });
      // lParam is the redraw flag. The drawing waits until the With callback has returned.
      if (lParam) WipeDrawnBar(window);
      return old;
    }
    case SBM_GETPOS: return With(window, [](Window& w) { return static_cast<LRESULT>(w.c.pos); });
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW:
      return With(window, [&](Window& w) {
        int old = w.c.pos;
        w.c.min = static_cast<int>(wParam);
        w.c.max = static_cast<int>(lParam);
        // The position must be fitted again as the range may have shrunk. With no page, position
        // 80 under a new range of 0 to 50 becomes 50, while 80 is returned.
        w.c.pos = Clamp(w.c, w.c.pos);
        return static_cast<LRESULT>(old);
      });
    case SBM_GETRANGE:
      return With(window, [&](Window& w) {
        // Either pointer may be null when the caller wants just one end.
        if (auto* min = reinterpret_cast<int*>(wParam)) *min = w.c.min;
        if (auto* max = reinterpret_cast<int*>(lParam)) *max = w.c.max;
        return LRESULT{0};
      });
    case SBM_ENABLE_ARROWS:
      return With(window, [&](Window& w) {
        w.c.arrows = static_cast<UINT>(wParam);
        return LRESULT{TRUE};
      });
    case SBM_SETSCROLLINFO:
      return With(window, [&](Window& w) {
        auto* si = reinterpret_cast<const SCROLLINFO*>(lParam);
        // Without a structure nothing changes and the current position is returned.
        if (!si) return static_cast<LRESULT>(w.c.pos);
        if (si->fMask & SIF_RANGE) {
          w.c.min = si->nMin;
          w.c.max = si->nMax;
        }
        if (si->fMask & SIF_PAGE) w.c.page = si->nPage;
        if (si->fMask & SIF_POS) w.c.pos = si->nPos;
        // Clamped once after all fields are in, so the position is judged by the new range and
        // page. A range of 0 to 100, page 20 and position 95 end at 81, and that is the value
        // returned.
        w.c.pos = Clamp(w.c, w.c.pos);
        return static_cast<LRESULT>(w.c.pos);
      });
    case SBM_GETSCROLLINFO:
      return With(window, [&](Window& w) {
        auto* si = reinterpret_cast<SCROLLINFO*>(lParam);
        if (!si) return LRESULT{FALSE};
        if (si->fMask & SIF_RANGE) {
          si->nMin = w.c.min;
          si->nMax = w.c.max;
        }
        if (si->fMask & SIF_PAGE) si->nPage = w.c.page;
        if (si->fMask & SIF_POS) si->nPos = w.c.pos;
        // No separate drag position is kept, so the tracking position is the current one.
        if (si->fMask & SIF_TRACKPOS) si->nTrackPos = w.c.pos;
        return LRESULT{TRUE};
      });
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Unlike a scroll bar, the page plays no part here and the position can reach the end of the
// range.
LRESULT CALLBACK TrackbarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case TBM_GETPOS: return With(window, [](Window& w) { return static_cast<LRESULT>(w.c.pos); });
    case TBM_GETRANGEMIN: return With(window, [](Window& w) { return static_cast<LRESULT>(w.c.min); });
    case TBM_GETRANGEMAX: return With(window, [](Window& w) { return static_cast<LRESULT>(w.c.max); });
    case TBM_SETPOS:
      // Raising the upper bound to at least min means a reversed range pins the position to min.
      With(window, [&](Window& w) { return w.c.pos = std::clamp(static_cast<int>(lParam), w.c.min, std::max(w.c.min, w.c.max)); });
      return 0;
    case TBM_SETRANGE:
    case TBM_SETRANGEMIN:
    case TBM_SETRANGEMAX:
      With(window, [&](Window& w) {
        if (message == TBM_SETRANGE) {
          // Both ends are packed as signed 16-bit halves: 0x0064FFF6 means -10 to 100. The two
          // messages that set a single end use the full int.
          w.c.min = static_cast<SHORT>(LOWORD(lParam));
          w.c.max = static_cast<SHORT>(HIWORD(lParam));
        } else if (message == TBM_SETRANGEMIN) {
          w.c.min = static_cast<int>(lParam);
        } else {
          w.c.max = static_cast<int>(lParam);
        }
        // Fits the present position into the changed range, so a later TBM_GETPOS does not report
        // one outside it.
        return w.c.pos = std::clamp(w.c.pos, w.c.min, std::max(w.c.min, w.c.max));
      });
      return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace vxwin

using namespace vxwin;

extern "C" {

BOOL EnableScrollBar(HWND window, UINT which, UINT arrows) {
  // Only scroll-bar controls are served, not the bars in a window's own frame. The error tells a
  // bad handle from a window or bar that is not supported.
  if (which != SB_CTL || Look(window).kind != Kind::kScrollBar) {
    SetLastError(IsWindow(window) ? ERROR_NOT_SUPPORTED : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return static_cast<BOOL>(SendMessageW(window, SBM_ENABLE_ARROWS, arrows, 0));
}

int SetScrollInfo(HWND window, int which, LPCSCROLLINFO info, BOOL redraw) {
  if (which != SB_CTL || Look(window).kind != Kind::kScrollBar) {
    SetLastError(IsWindow(window) ? ERROR_NOT_SUPPORTED : ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // The result is the position after clamping. As 0 is also returned on failure, a caller must
  // look at the last error to tell the two apart.
  return static_cast<int>(SendMessageW(window, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
}

BOOL GetScrollInfo(HWND window, int which, LPSCROLLINFO info) {
  if (which != SB_CTL || Look(window).kind != Kind::kScrollBar) {
    SetLastError(IsWindow(window) ? ERROR_NOT_SUPPORTED : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // A null `info` is passed along, and the scroll-bar procedure answers it with FALSE.
  return static_cast<BOOL>(SendMessageW(window, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
}

}  // extern "C"
