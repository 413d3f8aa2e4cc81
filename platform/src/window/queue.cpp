// Messages: sending, the per-thread queues, timers on the tick count, update
// regions and the default procedure.
#include <algorithm>

#include "platform/time.h"
#include "../gdi/gdi-hooks.h"
#include "window-internal.h"

using namespace vxwin;

namespace {

constexpr UINT kMinElapse = 10;  // the shortest timer, as the system keeps it

// No filter matches everything, the handle -1 matches only messages without a window, and any
// other handle matches that window and its descendants. The parent walk reads the window table, so
// callers hold the lock.
bool WindowMatches(HWND filter, HWND target) {
  if (!filter) return true;
  if (filter == reinterpret_cast<HWND>(-1)) return target == nullptr;
  if (target == filter) return true;
  for (Window* w = FindQuiet(target); w && w->parent; w = FindQuiet(w->parent))
    if (w->parent == filter) return true;
  return false;
}

bool RangeMatches(UINT min, UINT max, UINT message) {
  // Two zeros mean no filter; otherwise both ends belong to the range.
  return (min == 0 && max == 0) || (message >= min && message <= max);
}

bool Visible(Window* w) {
  // One hidden ancestor is enough to hide the window.
  for (; w; w = w->parent ? FindQuiet(w->parent) : nullptr)
    if (!(w->style & WS_VISIBLE)) return false;
  return true;
}

MSG Make(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Time and cursor are taken when the message is made: at posting for queued messages, at the
  // peek for paint and timer messages.
  MSG m{window, message, wParam, lParam, GetTickCount(), M().cursor};
  return m;
}

}  // namespace

extern "C" {

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc;
  {
    Lock lock(M().lock);
    Window* w = Find(window);
    if (!w) return 0;
    // The procedure is read under the lock and called without it, on the caller's own thread,
    // whichever thread the window belongs to.
    proc = w->proc;
  }
  return CallWindowProcW(proc, window, message, wParam, lParam);
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND c = GetDlgItem(dialog, id);
  return c ? SendMessageW(c, message, wParam, lParam) : 0;
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    Lock lock(M().lock);
    if (!window) {
      // A message without a window goes to the calling thread's own queue; one with a window goes
      // to the queue of that window's thread.
      ThisThread().posted.push_back(Make(nullptr, message, wParam, lParam));
      return TRUE;
    }
    Window* w = Find(window);
    if (!w || w->destroying) return FALSE;
    ThreadOf(*w).posted.push_back(Make(window, message, wParam, lParam));
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

// Posted messages come first, then painting, then timers. The last two are not stored in a queue
// but worked out here from the windows' update state and the tick count.
BOOL PeekMessageW(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
  if (!msg) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Lock lock(M().lock);
  if (window && window != reinterpret_cast<HWND>(-1) && !Find(window)) return FALSE;
  ThreadState& t = ThisThread();
  for (auto it = t.posted.begin(); it != t.posted.end(); ++it) {
    if (!WindowMatches(window, it->hwnd) || !RangeMatches(filterMin, filterMax, it->message)) continue;
    *msg = *it;
    // Erasing invalidates the iterator, which is fine only because the function returns at once.
    if (remove & PM_REMOVE) t.posted.erase(it);
    return TRUE;
  }
  if (RangeMatches(filterMin, filterMax, WM_PAINT)) {
    for (auto& [n, w] : M().windows) {
      // PM_REMOVE does not touch the update state, so the same window is offered again until
      // BeginPaint or ValidateRect clears it.
      if (!w->hasUpdate || w->thread != std::this_thread::get_id() || !Visible(w.get()) ||
          !WindowMatches(window, ToHwnd(n)))
        continue;
      *msg = Make(ToHwnd(n), WM_PAINT, 0, 0);
      return TRUE;
    }
  }
  if (RangeMatches(filterMin, filterMax, WM_TIMER)) {
    DWORD now = GetTickCount();
    Timer* due = nullptr;
    for (Timer& x : t.timers) {
      // The unsigned difference stays right when the tick count wraps: last 0xFFFFFFF0 and now
      // 0x10 give 32 ms.
      if (now - x.last < x.elapse || !WindowMatches(window, x.window)) continue;
      // Lateness decides, not age. A 10 ms timer set 50 ms ago is 40 ms late and goes before a 100
      // ms timer set 120 ms ago, which is 20 ms late.
      if (!due || now - x.last - x.elapse > now - due->last - due->elapse) due = &x;  // the longest waiting first
    }
    if (due) {
      *msg = Make(due->window, WM_TIMER, due->id, reinterpret_cast<LPARAM>(due->proc));
      // The period restarts from now, so several missed periods produce a single message. A peek
      // without PM_REMOVE leaves the timer due.
      if (remove & PM_REMOVE) due->last = now;
      return TRUE;
    }
  }
  return FALSE;
}

// Key messages produce no character messages here.
BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageW(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    TIMERPROC proc = nullptr;
    {
      Lock lock(M().lock);
      // The procedure is copied out so that it runs without the lock and may kill or reset its own
      // timer.
      for (Timer& x : ThisThread().timers)
        if (x.window == msg->hwnd && x.id == msg->wParam) proc = x.proc;
    }
    // Only a timer that is still set calls back, and only its own procedure.
    if (proc && reinterpret_cast<LPARAM>(proc) == msg->lParam) proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
    return 0;
  }
  if (!msg->hwnd) return 0;
  LRESULT r = SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
  // A procedure that leaves its update region gets no second WM_PAINT for it,
  // so a pump always ends.
  if (msg->message == WM_PAINT) ValidateRect(msg->hwnd, nullptr);
  return r;
}

BOOL IsDialogMessageW(HWND dialog, LPMSG msg) {
  // FALSE tells the pump to dispatch the message itself; TRUE means it has been dealt with here,
  // dispatch included.
  if (!msg || !IsWindow(dialog) || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))) return FALSE;
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
    Peek p = Look(msg->hwnd);
    bool wantsReturn = p.kind == Kind::kEdit && (p.style & ES_MULTILINE) && (p.style & ES_WANTRETURN);
    if (msg->wParam == VK_ESCAPE) {
      HWND cancel = GetDlgItem(dialog, IDCANCEL);
      // Escape sends IDCANCEL even if the dialog has no such button; the handle in lParam is then
      // null.
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return TRUE;
    }
    if (!wantsReturn) {
      UINT id = IDOK;
      // Return presses the push button that has the message. From other controls it asks the
      // dialog: an answer of MAKELONG(5, DC_HASDEFID) presses button 5, and without that mark IDOK
      // is used.
      if (p.kind == Kind::kButton && ((p.style & BS_TYPEMASK) == BS_PUSHBUTTON ||
                                      (p.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)) {
        id = static_cast<UINT>(p.id);
      } else {
        LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
        if (HIWORD(def) == DC_HASDEFID) id = LOWORD(def);
      }
      HWND button = GetDlgItem(dialog, static_cast<int>(id));
      // A disabled button swallows the key, so it does not reach the control either.
      if (button && !IsWindowEnabled(button)) return TRUE;
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
      return TRUE;
    }
  }
  DispatchMessageW(msg);
  return TRUE;
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  try {
    Lock lock(M().lock);
    Window* w = window ? Find(window) : nullptr;
    if (window && (!w || w->destroying)) return 0;
    // A window's timer lives with the window's thread, where PeekMessageW will look for it.
    ThreadState& t = w ? ThreadOf(*w) : ThisThread();
    if (!window) {
      auto used = [&](UINT_PTR x) {
        return std::any_of(t.timers.begin(), t.timers.end(), [&](const Timer& y) { return !y.window && y.id == x; });
      };
      // Without a window, an id is honoured only if it names a running timer, which is then reset.
      // Otherwise a new number is handed out, skipping 0 and those in use.
      if (!id || !used(id)) {
        while (used(t.nextTimerId) || t.nextTimerId == 0) ++t.nextTimerId;
        id = t.nextTimerId++;
      }
    }
    elapse = std::clamp<UINT>(elapse, kMinElapse, 0x7FFFFFFF);
    // Setting the same window and id again restarts the timer with the new values, so no pair
    // occurs twice.
    for (Timer& x : t.timers) {
      if (x.window == window && x.id == id) {
        x.elapse = elapse;
        x.last = GetTickCount();
        x.proc = proc;
        // A window's timer may have id 0, but a result of 0 means failure, so 1 is returned. Its
        // messages still carry 0, and KillTimer expects 0.
        return id ? id : 1;
      }
    }
    t.timers.push_back(Timer{window, id, elapse, GetTickCount(), proc});
    return id ? id : 1;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  Lock lock(M().lock);
  Window* w = window ? Find(window) : nullptr;
  if (window && !w) return FALSE;
  ThreadState& t = w ? ThreadOf(*w) : ThisThread();
  size_t n = std::erase_if(t.timers, [&](const Timer& x) { return x.window == window && x.id == id; });
  if (!n) SetLastError(ERROR_INVALID_PARAMETER);
  return n ? TRUE : FALSE;
}

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  Lock lock(M().lock);
  auto mark = [&](Window* w) {
    RECT client{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    RECT r = client;
    if (rect) IntersectRect(&r, rect, &client);
    // A rectangle wholly outside the client area marks nothing, while a window whose client area
    // is itself empty is still marked.
    if (IsRectEmpty(&r) && !IsRectEmpty(&client)) return;
    if (w->hasUpdate)
      UnionRect(&w->update, &w->update, &r);
    else
      w->update = r;
    w->hasUpdate = true;
    // One request to erase holds until the area is validated or painted.
    w->erase = w->erase || erase;
  };
  if (!window) {
    for (auto& [n, w] : M().windows) mark(w.get());
    return TRUE;
  }
  Window* w = Find(window);
  if (!w) return FALSE;
  mark(w);
  return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* rect) {
  Lock lock(M().lock);
  Window* w = Find(window);
  if (!w) return FALSE;
  // As the area is a single rectangle, it is cleared whole or not at all; a rectangle covering
  // only part of it changes nothing.
  if (!rect || (rect->left <= w->update.left && rect->top <= w->update.top && rect->right >= w->update.right &&
                rect->bottom >= w->update.bottom)) {
    w->hasUpdate = false;
    w->erase = false;
    w->update = RECT{};
  }
  return TRUE;
}

BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL) {
  Lock lock(M().lock);
  Window* w = Find(window);
  if (!w) return FALSE;
  if (rect) *rect = w->hasUpdate ? w->update : RECT{};
  return w->hasUpdate ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND window) {
  bool paint;
  {
    Lock lock(M().lock);
    Window* w = Find(window);
    if (!w) return FALSE;
    paint = w->hasUpdate && Visible(w);
  }
  if (paint) {
    SendMessageW(window, WM_PAINT, 0, 0);
    // Clears what the procedure left unpainted, as DispatchMessageW does after WM_PAINT.
    ValidateRect(window, nullptr);
  }
  return TRUE;
}

HDC BeginPaint(HWND window, LPPAINTSTRUCT paint) {
  bool erase;
  RECT area;
  {
    Lock lock(M().lock);
    Window* w = Find(window);
    if (!w || !paint) return nullptr;
    erase = w->erase;
    // The area is read and cleared under one lock, before the device context is opened for it.
    area = w->hasUpdate ? w->update : RECT{};
    w->hasUpdate = false;
    w->erase = false;
    w->update = RECT{};
  }
  *paint = PAINTSTRUCT{};
  paint->rcPaint = area;
  paint->hdc = vxgdi::OpenPaintDc(window, area);
  // The erase message needs the open device context as its wParam. fErase is TRUE only if erasing
  // was asked for and the procedure returned 0, leaving the background to the painter.
  paint->fErase =
      erase ? (SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0) ? FALSE : TRUE) : FALSE;
  return paint->hdc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
  if (paint) vxgdi::ClosePaintDc(paint->hdc);
  return IsWindow(window);
}

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: return TRUE;
    case WM_SETTEXT: {
      try {
        // Converted before the lock is taken, so a failure here leaves the old text in place.
        std::u16string text = FromParam(lParam);
        Lock lock(M().lock);
        Window* w = Find(window);
        if (!w) return FALSE;
        w->text = std::move(text);
        return TRUE;
      } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
      }
    }
    case WM_GETTEXT: {
      Lock lock(M().lock);
      Window* w = Find(window);
      return w ? CopyOut(w->text, reinterpret_cast<LPWSTR>(lParam), static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFF)))
               : 0;
    }
    case WM_GETTEXTLENGTH: {
      Lock lock(M().lock);
      Window* w = Find(window);
      return w ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // Nothing is drawn, but the pair clears the update area and sends the erase message if one
      // is due.
      BeginPaint(window, &ps);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_NCHITTEST: {
      RECT r;
      if (!GetWindowRect(window, &r)) return HTNOWHERE;
      // The signed macros keep screen coordinates left of or above the origin negative. The right
      // and bottom edges count as outside.
      return PtInRect(&r, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) ? HTCLIENT : HTNOWHERE;
    }
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_CONTEXTMENU: {
      Peek p = Look(window);
      // The message climbs from parent to parent until a procedure handles it or the top window is
      // reached.
      if (p.parent) return SendMessageW(p.parent, message, wParam, lParam);
      return 0;
    }
  }
  return 0;
}

}  // extern "C"
