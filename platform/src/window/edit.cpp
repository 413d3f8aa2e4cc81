// The edit control: text with a selection, a length limit, a password
// character, one or many lines, and its notifications.
#include <algorithm>

#include "platform/window-input.h"
#include "platform/unicode.h"
#include "window-internal.h"

namespace vxwin {

namespace {

// Edits a text held in the Window record, which the helpers reach through With. EditProc passes
// typed characters to OnChar and keys to OnKey; these two, like paste, clear and EM_REPLACESEL,
// hand a change of text to Replace. Replace works on a copy taken by Read, stores the result, puts
// the caret after the new text and then notifies the parent. The two ends of the selection may be
// stored in either order, so code that reads them sorts them first.
constexpr size_t kMaxLimit = 0x7FFFFFFE;

struct Edit {
  std::u16string text;
  DWORD start, end;
  size_t limit;
  DWORD style;
};

// The result is a snapshot with start <= end, whichever way round the ends were stored. Later
// changes to the window do not show in it, so Replace reads afresh after OnChar or OnKey has
// widened the selection.
Edit Read(HWND window) {
  return With(window, [](Window& w) {
    return Edit{w.text, std::min(w.c.selStart, w.c.selEnd), std::max(w.c.selStart, w.c.selEnd), w.c.limit, w.style};
  });
}

// Replaces the selection with `insert`, cut to what the limit leaves when
// `limited`; false (and EN_MAXTEXT) when nothing of a non-empty insert fits.
bool Replace(HWND window, std::u16string insert, bool limited) {
  Edit e = Read(window);
  // std::u16string::replace throws when its start lies past the end, so both ends are cut to the
  // text first.
  size_t end = std::min<size_t>(e.end, e.text.size());
  size_t start = std::min<size_t>(e.start, end);
  // The >= test keeps the unsigned subtraction from wrapping when a text set by the program is
  // already over the limit. With 10 characters, 2 of them selected, and a limit of 9, 8 remain and
  // the room is 1.
  size_t room = e.text.size() - (end - start) >= e.limit ? 0 : e.limit - (e.text.size() - (end - start));
  if (limited && insert.size() > room) {
    insert.resize(room);
    if (insert.empty()) {
      NotifyParent(window, EN_MAXTEXT);
      return false;
    }
  }
  e.text.replace(start, end - start, insert);
  DWORD caret = static_cast<DWORD>(start + insert.size());
  // The new text is stored before any notification goes out, so a parent that reads the control on
  // EN_CHANGE gets the new state.
  With(window, [&](Window& w) {
    w.text = e.text;
    w.c.selStart = w.c.selEnd = caret;
    w.c.modified = true;
    return 0;
  });
  NotifyParent(window, EN_UPDATE);
  NotifyParent(window, EN_CHANGE);
  InvalidateRect(window, nullptr, TRUE);
  return true;
}

// Collapses the selection to one point and cuts it to the text length, so callers may pass a
// position past the end.
void MoveCaret(HWND window, size_t to) {
  With(window, [&](Window& w) {
    DWORD at = static_cast<DWORD>(std::min(to, w.text.size()));
    return w.c.selStart = w.c.selEnd = at;
  });
}

LRESULT OnChar(HWND window, WCHAR ch) {
  Edit e = Read(window);
  if (e.style & ES_READONLY) return 0;
  try {
    if (ch == VK_BACK) {
      // Backspace without a selection first selects what lies before the caret, then lets Replace
      // delete it like any other selection.
      if (e.start == e.end) {
        if (e.start == 0) return 0;
        size_t from = e.start - 1;
        if (from > 0 && VxIsLowSurrogate(e.text[from])) --from;  // a whole pair
        With(window, [&](Window& w) { return w.c.selStart = static_cast<DWORD>(from); });
      }
      Replace(window, u"", false);
      return 0;
    }
    std::u16string insert(1, ch);
    if (ch == u'\r') {
      if (!(e.style & ES_MULTILINE)) return 0;
      insert = u"\r\n";
    } else if (ch == u'\t') {
      if (!(e.style & ES_MULTILINE)) return 0;
    } else if (ch < 0x20) {
      return 0;
    }
    if ((e.style & ES_NUMBER) && (ch < u'0' || ch > u'9')) return 0;
    if (e.style & ES_UPPERCASE) insert = VxWideToUpper(insert);
    if (e.style & ES_LOWERCASE) insert = VxWideToLower(insert);
    // Replace would shorten the insert to fit, so a longer one is refused whole here. With 9
    // characters, no selection and a limit of 10, a line break would make 11, and nothing is
    // added.
    if (insert.size() > 1 && e.text.size() - (e.end - e.start) + insert.size() > e.limit) {
      NotifyParent(window, EN_MAXTEXT);  // a line break is not cut in half
      return 0;
    }
    Replace(window, insert, true);
  } catch (...) {
    // An exception, such as a failed allocation, must not leave the window procedure, so it
    // becomes a notification.
    NotifyParent(window, EN_ERRSPACE);
  }
  return 0;
}

LRESULT OnKey(HWND window, WPARAM key) {
  Edit e = Read(window);
  switch (key) {
    case VK_DELETE:
      if (e.style & ES_READONLY) return 0;
      if (e.start == e.end) {
        if (e.end >= e.text.size()) return 0;
        With(window, [&](Window& w) { return w.c.selEnd = w.c.selStart + 1; });
      }
      try {
        Replace(window, u"", false);
      } catch (...) {
        NotifyParent(window, EN_ERRSPACE);
      }
      return 0;
    case VK_HOME: MoveCaret(window, 0); return 0;
    case VK_END: MoveCaret(window, e.text.size()); return 0;
    // With a selection, Left and Right just drop it at the edge on their side; without one they
    // move a step. MoveCaret holds Right at the end of the text.
    case VK_LEFT: MoveCaret(window, e.start == e.end && e.start > 0 ? e.start - 1 : e.start); return 0;
    case VK_RIGHT: MoveCaret(window, e.start == e.end ? e.end + 1 : e.end); return 0;
  }
  return 0;
}

}  // namespace

LRESULT CALLBACK EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      With(window, [](Window& w) {
        if (w.style & ES_PASSWORD) w.c.password = u'*';
        return 0;
      });
      return 0;
    case WM_SETTEXT: {
      // Text set by the program is not cut to the limit.
      LRESULT r = DefWindowProcW(window, message, wParam, lParam);
      With(window, [](Window& w) {
        w.c.selStart = w.c.selEnd = 0;
        return w.c.modified = false;
      });
      if (!(Look(window).style & ES_MULTILINE)) {
        NotifyParent(window, EN_UPDATE);
        NotifyParent(window, EN_CHANGE);
      }
      InvalidateRect(window, nullptr, TRUE);
      return r;
    }
    case WM_CHAR: return OnChar(window, static_cast<WCHAR>(wParam));
    case WM_KEYDOWN: return OnKey(window, wParam);
    case WM_CLEAR:
    case WM_CUT:
      if (!(Look(window).style & ES_READONLY)) {
        try {
          Replace(window, u"", false);
        } catch (...) {
          NotifyParent(window, EN_ERRSPACE);
        }
      }
      return 0;
    case WM_SETFOCUS: NotifyParent(window, EN_SETFOCUS); return 0;
    case WM_KILLFOCUS: NotifyParent(window, EN_KILLFOCUS); return 0;
    case EM_GETSEL:
      return With(window, [&](Window& w) {
        DWORD s = std::min(w.c.selStart, w.c.selEnd), e = std::max(w.c.selStart, w.c.selEnd);
        if (auto* ps = reinterpret_cast<DWORD*>(wParam)) *ps = s;
        if (auto* pe = reinterpret_cast<DWORD*>(lParam)) *pe = e;
        // The packed result has 16 bits for each end, so larger values are held at 0xFFFF, while
        // the pointers get the full numbers. A selection from 5 to 70000 returns 5 and 65535.
        return static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(std::min<DWORD>(s, 0xFFFF), std::min<DWORD>(e, 0xFFFF))));
      });
    case EM_SETSEL:
      With(window, [&](Window& w) {
        auto n = static_cast<long long>(w.text.size());
        // Both ends are read as signed ints so that -1 shows as negative. In a text of 5, the
        // values 0 and -1 select 0 to 5, and 2 and 9 select 2 to 5.
        long long s = static_cast<int>(wParam), e = static_cast<int>(lParam);
        if (s < 0) {
          w.c.selStart = w.c.selEnd = std::max(w.c.selStart, w.c.selEnd);  // removes the selection
          return 0;
        }
        if (e < 0) e = n;
        w.c.selStart = static_cast<DWORD>(std::min(s, n));
        w.c.selEnd = static_cast<DWORD>(std::min(e, n));
        return 0;
      });
      return 0;
    case WM_PASTE:
      if (!(Look(window).style & ES_READONLY)) {
        try {
          std::u16string text = VxWinClipboardText();
          // A single-line control takes the text up to the first line break. Without a break
          // find_first_of gives npos and substr keeps it all.
          if (!(Look(window).style & ES_MULTILINE)) text = text.substr(0, text.find_first_of(u"\r\n"));
          Replace(window, text, true);
        } catch (...) {
          NotifyParent(window, EN_ERRSPACE);
        }
      }
      return 0;
    case EM_REPLACESEL:
      try {
        // ES_READONLY is not tested here, so a program can still change a read-only control this
        // way.
        Replace(window, FromParam(lParam), true);
      } catch (...) {
        NotifyParent(window, EN_ERRSPACE);
      }
      return 0;
    case EM_LIMITTEXT:
      With(window, [&](Window& w) { return w.c.limit = wParam == 0 || wParam > kMaxLimit ? kMaxLimit : wParam; });
      return 0;
    case EM_GETLIMITTEXT: return With(window, [](Window& w) { return static_cast<LRESULT>(w.c.limit); });
    case EM_SETPASSWORDCHAR:
      // The style bit and the character change together; a zero character clears both.
      With(window, [&](Window& w) {
        w.c.password = static_cast<WCHAR>(wParam);
        if (wParam)
          w.style |= ES_PASSWORD;
        else
          w.style &= ~static_cast<DWORD>(ES_PASSWORD);
        return 0;
      });
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case EM_GETPASSWORDCHAR: return With(window, [](Window& w) { return static_cast<LRESULT>(w.c.password); });
    case EM_SETREADONLY:
      With(window, [&](Window& w) {
        return w.style = wParam ? w.style | ES_READONLY : w.style & ~static_cast<DWORD>(ES_READONLY);
      });
      return TRUE;
    case EM_GETMODIFY: return With(window, [](Window& w) { return static_cast<LRESULT>(w.c.modified); });
    case EM_SETMODIFY: With(window, [&](Window& w) { return w.c.modified = wParam != 0; }); return 0;
    case EM_GETLINECOUNT:
      return With(window, [](Window& w) {
        if (!(w.style & ES_MULTILINE)) return LRESULT{1};
        // Only line feeds are counted, so a \r\n pair is one break: "a\r\nb" gives 2 and an empty
        // text gives 1.
        return static_cast<LRESULT>(1 + std::count(w.text.begin(), w.text.end(), u'\n'));
      });
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace vxwin
