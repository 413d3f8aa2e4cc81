// List boxes and combo boxes: rows of text with item data, one selection,
// owner-drawn rows measured when the control is made.
#include <algorithm>
#include <cstring>

#include "window-internal.h"

namespace vxwin {

namespace {

// The message numbers one list kind answers; both kinds share the rest.
struct ListMessages {
  // The two tables below fill these fields by position, so a new or moved field must change in
  // both, or a message would be handled as another one.
  UINT add, insert, remove, reset, setCur, getCur, getText, getTextLen, count, getData, setData, find, findExact,
      select, setHeight, getHeight;
};

constexpr ListMessages kListBox{LB_ADDSTRING,       LB_INSERTSTRING,  LB_DELETESTRING,  LB_RESETCONTENT,
                                LB_SETCURSEL,       LB_GETCURSEL,     LB_GETTEXT,       LB_GETTEXTLEN,
                                LB_GETCOUNT,        LB_GETITEMDATA,   LB_SETITEMDATA,   LB_FINDSTRING,
                                LB_FINDSTRINGEXACT, LB_SELECTSTRING,  LB_SETITEMHEIGHT, LB_GETITEMHEIGHT};
constexpr ListMessages kComboBox{CB_ADDSTRING,       CB_INSERTSTRING,  CB_DELETESTRING,  CB_RESETCONTENT,
                                 CB_SETCURSEL,       CB_GETCURSEL,     CB_GETLBTEXT,     CB_GETLBTEXTLEN,
                                 CB_GETCOUNT,        CB_GETITEMDATA,   CB_SETITEMDATA,   CB_FINDSTRING,
                                 CB_FINDSTRINGEXACT, CB_SELECTSTRING,  CB_SETITEMHEIGHT, CB_GETITEMHEIGHT};

// Decides what a row holds: text, or just the caller's value in `data`. A list that is not
// owner-drawn has text whatever its other style bits say; an owner-drawn one needs the has-strings
// bit.
bool HasStrings(const Window& w) {
  bool combo = w.cls->kind == Kind::kComboBox;
  DWORD ownerDraw = combo ? (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE) : (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE);
  DWORD hasStrings = combo ? CBS_HASSTRINGS : LBS_HASSTRINGS;
  return !(w.style & ownerDraw) || (w.style & hasStrings);
}

bool Sorted(const Window& w) { return (w.style & (w.cls->kind == Kind::kComboBox ? CBS_SORT : LBS_SORT)) != 0; }

// The text of the selected row shown in a combo's selection field.
void ShowSelection(Window& w) {
  if (w.cls->kind != Kind::kComboBox) return;
  w.text = w.c.cursel >= 0 ? w.c.items[static_cast<size_t>(w.c.cursel)].text : std::u16string();
}

LRESULT Find(const Window& w, WPARAM start, LPARAM what, bool exact) {
  size_t n = w.c.items.size();
  if (n == 0) return LB_ERR;
  bool strings = HasStrings(w);
  std::u16string key = strings ? FromParam(what) : std::u16string();
  // The search begins after `start` and wraps, so the start row itself comes last. With 3 rows and
  // start 1 the order is 2, 0, 1. A start of -1 or past the end begins at row 0.
  size_t from = static_cast<int>(start) < 0 || start >= n ? 0 : start + 1;
  for (size_t k = 0; k < n; ++k) {
    size_t i = (from + k) % n;
    const ListItem& it = w.c.items[i];
    // Rows without text are compared by their stored value. With text, an exact search compares
    // the whole row and the other one just its first key.size() characters, both ignoring case.
    bool hit = !strings ? it.data == what
               : exact  ? VxWideCompareI(it.text, key) == 0
                        : it.text.size() >= key.size() &&
                             VxWideCompareI(std::u16string_view(it.text).substr(0, key.size()), key) == 0;
    if (hit) return static_cast<LRESULT>(i);
  }
  return LB_ERR;
}

// Common passes -2 for an add and the caller's index for an insert. An explicit position is used
// as it is, even in a sorted list, and -1 appends.
LRESULT Insert(Window& w, int at, LPARAM value) {
  ListItem item;
  if (HasStrings(w))
    item.text = FromParam(value);
  else
    item.data = value;
  size_t n = w.c.items.size();
  size_t index;
  if (at == -2) {  // add: at the end, or in order when sorted
    index = n;
    // Rows without text have nothing to sort by, so they go at the end even with the sort style.
    if (Sorted(w) && HasStrings(w))
      index = static_cast<size_t>(
          std::upper_bound(w.c.items.begin(), w.c.items.end(), item,
                           [](const ListItem& a, const ListItem& b) { return VxWideCompareI(a.text, b.text) < 0; }) -
          w.c.items.begin());
  } else if (at == -1) {
    index = n;
  } else if (at < -1 || static_cast<size_t>(at) > n) {
    // Position n is allowed and appends; anything above it is refused before the list changes.
    return LB_ERR;
  } else {
    index = static_cast<size_t>(at);
  }
  w.c.items.insert(w.c.items.begin() + static_cast<ptrdiff_t>(index), std::move(item));
  // Keeps the same row selected when a new one goes in at or before it: with row 2 selected, an
  // insert at 1 makes it 3. With no selection cursel is -1, below any index, and stays so.
  if (w.c.cursel >= static_cast<int>(index)) w.c.cursel++;
  return static_cast<LRESULT>(index);
}

// The messages both kinds share; false when `message` is none of them.
bool Common(HWND window, const ListMessages& m, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* out) {
  // Messages outside the table leave *out untouched and return false, so the caller goes on to its
  // own cases.
  if (message != m.add && message != m.insert && message != m.remove && message != m.reset && message != m.setCur &&
      message != m.getCur && message != m.getText && message != m.getTextLen && message != m.count &&
      message != m.getData && message != m.setData && message != m.find && message != m.findExact &&
      message != m.select && message != m.setHeight && message != m.getHeight)
    return false;
  try {
    // The lock covers the lookup and the whole change, and is released at the end of the try
    // block, before InvalidateRect is called.
    Lock lock(M().lock);
    Window* w = FindQuiet(window);
    // A window that is not found still counts as handled, so the caller returns LB_ERR instead of
    // passing the message on.
    if (!w) {
      *out = LB_ERR;
      return true;
    }
    ControlData& c = w->c;
    int index = static_cast<int>(wParam);
    // Computed once for all messages, although for the find messages wParam is a start row and
    // Find does its own check.
    bool inRange = index >= 0 && static_cast<size_t>(index) < c.items.size();
    if (message == m.add) {
      *out = Insert(*w, -2, lParam);
    } else if (message == m.insert) {
      *out = Insert(*w, index, lParam);
    } else if (message == m.remove) {
      if (!inRange) {
        *out = LB_ERR;
      } else {
        c.items.erase(c.items.begin() + index);
        // Removing the selected row clears the selection; removing one above it moves cursel down
        // by one so that it stays on the same row. The result is the number of rows left.
        if (c.cursel == index) {
          c.cursel = -1;
          ShowSelection(*w);
        } else if (c.cursel > index) {
          c.cursel--;
        }
        *out = static_cast<LRESULT>(c.items.size());
      }
    } else if (message == m.reset) {
      c.items.clear();
      // cursel has to be cleared before ShowSelection, which would otherwise index into the
      // emptied list.
      c.cursel = -1;
      c.top = 0;
      ShowSelection(*w);
      *out = LB_OKAY;
    } else if (message == m.setCur) {
      // Index -1 clears the selection yet still returns LB_ERR, so that value alone does not mean
      // failure. Other invalid indexes leave the selection as it was.
      if (inRange || index == -1) {
        c.cursel = index;
        ShowSelection(*w);
      }
      *out = inRange ? index : LB_ERR;
    } else if (message == m.getCur) {
      *out = c.cursel;
    } else if (message == m.getText) {
      // The caller's buffer must hold the length the text-length message gives
      // plus a terminator, as the message has no size.
      if (!inRange || !lParam) {
        *out = LB_ERR;
      } else if (!HasStrings(*w)) {
        // Without text the caller gets the stored value itself, copied as bytes so that its buffer
        // needs no special alignment. The length message reports the same sizeof(LPARAM).
        std::memcpy(reinterpret_cast<void*>(lParam), &c.items[static_cast<size_t>(index)].data, sizeof(LPARAM));
        *out = sizeof(LPARAM);
      } else {
        const std::u16string& t = c.items[static_cast<size_t>(index)].text;
        std::copy(t.begin(), t.end(), reinterpret_cast<WCHAR*>(lParam));
        reinterpret_cast<WCHAR*>(lParam)[t.size()] = 0;
        *out = static_cast<LRESULT>(t.size());
      }
    } else if (message == m.getTextLen) {
      *out = !inRange ? LB_ERR
             : HasStrings(*w) ? static_cast<LRESULT>(c.items[static_cast<size_t>(index)].text.size())
                              : static_cast<LRESULT>(sizeof(LPARAM));
    } else if (message == m.count) {
      *out = static_cast<LRESULT>(c.items.size());
    } else if (message == m.getData) {
      *out = inRange ? c.items[static_cast<size_t>(index)].data : LB_ERR;
    } else if (message == m.setData) {
      if (inRange) c.items[static_cast<size_t>(index)].data = lParam;
      *out = inRange ? TRUE : LB_ERR;
    } else if (message == m.find || message == m.findExact) {
      *out = Find(*w, wParam, lParam, message == m.findExact);
    } else if (message == m.select) {
      *out = Find(*w, wParam, lParam, false);
      // Selects by prefix, as the plain find does. When nothing matches, the old selection stays.
      if (*out != LB_ERR) {
        c.cursel = static_cast<int>(*out);
        ShowSelection(*w);
      }
    } else if (message == m.setHeight) {
      // One height serves all rows and wParam is ignored. Values from 1 to 255 are accepted, so a
      // zero height cannot be set this way.
      if (LOWORD(lParam) == 0 || LOWORD(lParam) > 255) {
        *out = LB_ERR;
      } else {
        c.itemHeight = LOWORD(lParam);
        *out = LB_OKAY;
      }
    } else if (message == m.getHeight) {
      *out = static_cast<LRESULT>(c.itemHeight);
    }
  } catch (...) {
    *out = LB_ERRSPACE;
  }
  // Pure queries do not repaint. The remaining messages do, even when the index was refused.
  if (message != m.getCur && message != m.getText && message != m.getTextLen && message != m.count &&
      message != m.getData && message != m.find && message != m.findExact && message != m.getHeight)
    InvalidateRect(window, nullptr, TRUE);
  return true;
}

// Guards the list box notifications: without LBS_NOTIFY the parent is told nothing of selection,
// double click or focus.
bool Notifies(HWND window) { return (Look(window).style & LBS_NOTIFY) != 0; }

void ClickRow(HWND window, LPARAM point, bool twice) {
  if (!IsWindowEnabled(window)) return;
  if (GetFocus() != window) SetFocus(window);
  int row = With(window, [&](Window& w) {
    // With a row height of 16 and top row 3, a click at y 40 gives 3 + 2, row 5. The minimum of 1
    // prevents a division by zero, and a click below the last row gives -1 and is ignored.
    int r = w.c.top + GET_Y_LPARAM(point) / static_cast<int>(std::max<UINT>(w.c.itemHeight, 1));
    return r >= 0 && static_cast<size_t>(r) < w.c.items.size() ? r : -1;
  });
  if (row < 0) return;
  // The old selection must be read before it is set, or a change could not be told from a click on
  // the same row.
  bool changed = SendMessageW(window, LB_GETCURSEL, 0, 0) != row;
  SendMessageW(window, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
  if (changed && Notifies(window)) NotifyParent(window, LBN_SELCHANGE);
  // A double click is reported even when the row was already selected, and after any selection
  // change, so the parent can act on the current row.
  if (twice && Notifies(window)) NotifyParent(window, LBN_DBLCLK);
}

}  // namespace

// Common gets each message first; what remains here is particular to list boxes or needs the
// window's own input.
LRESULT CALLBACK ListBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT r = 0;
  if (Common(window, kListBox, message, wParam, lParam, &r)) return r;
  switch (message) {
    case WM_CREATE:
      if (Look(window).style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) MeasureItems(window, ODT_LISTBOX);
      return 0;
    case LB_GETTOPINDEX: return With(window, [](Window& w) { return static_cast<LRESULT>(w.c.top); });
    case LB_SETTOPINDEX:
      return With(window, [&](Window& w) {
        // An empty list has no valid row, so 0 is let through for it and a caller can always
        // scroll to the top.
        if (wParam >= w.c.items.size() && !(wParam == 0 && w.c.items.empty())) return LRESULT{LB_ERR};
        w.c.top = static_cast<int>(wParam);
        return LRESULT{LB_OKAY};
      });
    case LB_GETITEMRECT:
      return With(window, [&](Window& w) {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (!rect || wParam >= w.c.items.size()) return LRESULT{LB_ERR};
        // The rectangle is relative to the top row. With height 16 and top 2, row 5 spans 48 to
        // 64, while row 0 starts at -32, above the visible part.
        int h = static_cast<int>(w.c.itemHeight), y = (static_cast<int>(wParam) - w.c.top) * h;
        *rect = RECT{0, y, w.rect.right - w.rect.left, y + h};
        return LRESULT{TRUE};
      });
    case LB_SETSEL:
      return With(window, [&](Window& w) {
        // The row is in lParam and the new state in wParam. A negative row applies the state to
        // all rows. This sets the per-row flags and leaves cursel alone.
        int index = static_cast<int>(lParam);
        if (index >= 0 && static_cast<size_t>(index) >= w.c.items.size()) return LRESULT{LB_ERR};
        for (size_t i = 0; i < w.c.items.size(); ++i)
          if (index < 0 || static_cast<size_t>(index) == i) w.c.items[i].selected = wParam != 0;
        return LRESULT{LB_OKAY};
      });
    case LB_GETSEL:
      return With(window, [&](Window& w) {
        if (wParam >= w.c.items.size()) return LRESULT{LB_ERR};
        // A row counts as selected through its own flag or by being cursel, so the answer holds
        // for both ways of selecting.
        return static_cast<LRESULT>(w.c.items[wParam].selected || static_cast<int>(wParam) == w.c.cursel);
      });
    case WM_LBUTTONDOWN: ClickRow(window, lParam, false); return 0;
    case WM_LBUTTONDBLCLK: ClickRow(window, lParam, true); return 0;
    case WM_KEYDOWN: {
      if (wParam != VK_UP && wParam != VK_DOWN) return 0;
      LRESULT n = SendMessageW(window, LB_GETCOUNT, 0, 0), cur = SendMessageW(window, LB_GETCURSEL, 0, 0);
      // With nothing selected cur is -1, and either key goes to row 0. In an empty list Down would
      // give -1, which the n > 0 test below keeps from being used.
      LRESULT next = wParam == VK_UP ? std::max<LRESULT>(cur - 1, 0) : std::min<LRESULT>(cur + 1, n - 1);
      // At either end next equals cur, so holding the key sends no further notifications.
      if (n > 0 && next != cur) {
        SendMessageW(window, LB_SETCURSEL, static_cast<WPARAM>(next), 0);
        if (Notifies(window)) NotifyParent(window, LBN_SELCHANGE);
      }
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (Notifies(window)) NotifyParent(window, message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
      return 0;
    case WM_PAINT:
      // The owner-drawn rows come first, then the message still goes on to DefWindowProcW.
      if (Look(window).style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) DrawItems(window, ODT_LISTBOX);
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// The order matches ListBoxProc: shared messages go to Common, then the combo's own. The style is
// read once up front because several cases depend on it.
LRESULT CALLBACK ComboBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT r = 0;
  if (Common(window, kComboBox, message, wParam, lParam, &r)) return r;
  DWORD style = Look(window).style;
  // The combo type is a number in the low two bits, not separate flags: CBS_DROPDOWNLIST is 3, and
  // testing it with a plain & would also match types 1 and 2.
  bool dropList = (style & 0x3) == CBS_DROPDOWNLIST;
  switch (message) {
    case WM_CREATE:
      if (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) MeasureItems(window, ODT_COMBOBOX);
      return 0;
    case WM_SETTEXT:
      if (dropList) {
        // A drop-down list shows only its rows: the text selects the row.
        LRESULT row = SendMessageW(window, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lParam);
        // A text that matches no row is refused and leaves the selection unchanged. Other combo
        // types pass the text on to DefWindowProcW.
        if (row == CB_ERR) return CB_ERR;
        SendMessageW(window, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
        return TRUE;
      }
      break;
    // A limit of 0 means the largest one, as in the edit control.
    case CB_LIMITTEXT: With(window, [&](Window& w) { return w.c.limit = wParam ? wParam : 0x7FFFFFFE; }); return TRUE;
    case CB_SHOWDROPDOWN: {
      // Returns whether the state really changed, so showing an open list again does not notify
      // the parent twice.
      bool changed = With(window, [&](Window& w) {
        bool was = w.c.dropped;
        w.c.dropped = wParam != 0;
        return was != w.c.dropped;
      });
      if (changed) NotifyParent(window, wParam ? CBN_DROPDOWN : CBN_CLOSEUP);
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    }
    case CB_GETDROPPEDSTATE: return With(window, [](Window& w) { return static_cast<LRESULT>(w.c.dropped); });
    case CB_GETDROPPEDCONTROLRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (!rect || !GetWindowRect(window, rect)) return FALSE;
      LONG rows = With(window, [](Window& w) {
        // The list part shows 8 rows at most: 20 rows of height 16 add 128 to the bottom edge, and
        // 3 rows add 48.
        return static_cast<LONG>(std::min<size_t>(w.c.items.size(), 8) * w.c.itemHeight);
      });
      rect->bottom += rows;
      return TRUE;
    }
    case CB_GETEDITSEL:
      return With(window, [&](Window& w) {
        if (auto* s = reinterpret_cast<DWORD*>(wParam)) *s = w.c.selStart;
        if (auto* e = reinterpret_cast<DWORD*>(lParam)) *e = w.c.selEnd;
        return static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(w.c.selStart, w.c.selEnd)));
      });
    case CB_SETEDITSEL:
      With(window, [&](Window& w) {
        auto n = static_cast<int>(w.text.size());
        // Each half of lParam is a signed 16-bit number, so 0xFFFF reads as -1 and means the end
        // of the text. For "abc", 0 and -1 select 0 to 3.
        int s = static_cast<SHORT>(LOWORD(lParam)), e = static_cast<SHORT>(HIWORD(lParam));
        w.c.selStart = static_cast<DWORD>(s < 0 ? n : std::min(s, n));
        w.c.selEnd = static_cast<DWORD>(e < 0 ? n : std::min(e, n));
        return 0;
      });
      return TRUE;
    case WM_CHAR: {
      auto ch = static_cast<WCHAR>(wParam);
      if (dropList) {
        // A key selects the next row that starts with it.
        WCHAR key[2] = {ch, 0};
        LRESULT cur = SendMessageW(window, CB_GETCURSEL, 0, 0);
        // Searching from the current row makes repeated presses step through the rows that share a
        // first letter. The current row is tried last, so getting it back means there is no other
        // match and nothing is reported.
        LRESULT row = SendMessageW(window, CB_FINDSTRING, static_cast<WPARAM>(cur), reinterpret_cast<LPARAM>(key));
        if (row != CB_ERR && row != cur) {
          SendMessageW(window, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
          NotifyParent(window, CBN_SELCHANGE);
        }
        return 0;
      }
      bool changed = false;
      try {
        changed = With(window, [&](Window& w) {
          // The ends are sorted and cut to the text first, because the text may have become
          // shorter since they were set, for instance when another row was selected.
          size_t s = std::min<size_t>(std::min(w.c.selStart, w.c.selEnd), w.text.size());
          size_t e = std::min<size_t>(std::max(w.c.selStart, w.c.selEnd), w.text.size());
          if (ch == VK_BACK) {
            // Without a selection, Backspace widens the range by one to the left, so the erase
            // below serves both cases.
            if (s == e && s > 0) --s;
            w.text.erase(s, e - s);
          } else if (ch >= 0x20 && w.text.size() - (e - s) < w.c.limit) {
            w.text.replace(s, e - s, 1, ch);
            ++s;
          } else {
            return false;
          }
          w.c.selStart = w.c.selEnd = static_cast<DWORD>(s);
          // Typed text no longer stands for a row, so the selection is dropped while the text
          // itself stays.
          w.c.cursel = -1;
          return true;
        });
      } catch (...) {
        // `changed` is still false after an exception, so the parent gets the error alone and no
        // edit notifications.
        NotifyParent(window, CBN_ERRSPACE);
      }
      if (changed) {
        // Sent after With has returned, so a parent that reads the field finds the new text.
        NotifyParent(window, CBN_EDITUPDATE);
        NotifyParent(window, CBN_EDITCHANGE);
      }
      return 0;
    }
    case WM_SETFOCUS:
    // Focus changes are reported whatever the style; combos have no counterpart here to the
    // LBS_NOTIFY test.
    case WM_KILLFOCUS: NotifyParent(window, message == WM_SETFOCUS ? CBN_SETFOCUS : CBN_KILLFOCUS); return 0;
    case WM_PAINT:
      if (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) DrawItems(window, ODT_COMBOBOX);
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace vxwin
