// Waiting for input on the tick count, queued input and the clipboard.
#include <algorithm>
#include <climits>
#include <deque>

#include "platform/time.h"
#include "platform/window-input.h"
#include "window-internal.h"

using namespace vxwin;

namespace {

// Lets a thread wait without sleeping, by moving the tick count forward. WaitMessage posts input
// that is due, and if nothing can be dispatched it advances the count to the nearest timer or
// queued input and delivers again. VxWinQueueInput keeps the queue sorted by due time, which lets
// Deliver look at the front alone. Queue, idle count and clipboard belong to the calling thread.
constexpr DWORD kIdleLimit = 60000;

struct Queued {
  DWORD at;
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

struct InputState {
  std::deque<Queued> queued;  // in arrival order
  DWORD idle = 0;             // ticks waited since queued input last arrived
  std::u16string clipboard;
};

InputState& Input() {
  thread_local InputState state;
  return state;
}

// Whether the thread has something to dispatch now.
bool Ready() {
  MSG m;
  return PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE) != FALSE;
}

// Posts the queued input that is due.
void Deliver() {
  InputState& in = Input();
  const DWORD now = GetTickCount();
  // The signed difference still works when the tick count wraps: due at 0xFFFFFFFB and now 5 gives
  // 10, so the input is due.
  while (!in.queued.empty() && static_cast<int32_t>(now - in.queued.front().at) >= 0) {
    Queued q = in.queued.front();
    in.queued.pop_front();
    // The target is chosen on delivery, not when queued; without a capture or focus window the
    // input is dropped.
    HWND to = q.window ? q.window : GetCapture() ? GetCapture() : GetFocus();
    if (to) PostMessageW(to, q.message, q.wParam, q.lParam);
    in.idle = 0;
  }
}

}  // namespace

extern "C" BOOL WaitMessage() {
  try {
    Deliver();
    if (Ready()) return TRUE;
    InputState& in = Input();
    DWORD wait = UINT_MAX;
    {
      Lock lock(M().lock);
      const DWORD now = GetTickCount();
      for (const Timer& t : ThisThread().timers)
        wait = std::min(wait, now - t.last >= t.elapse ? 0 : t.elapse - (now - t.last));
      if (!in.queued.empty()) {
        const int32_t until = static_cast<int32_t>(in.queued.front().at - now);
        wait = std::min(wait, until > 0 ? static_cast<DWORD>(until) : 0);
      }
    }
    if (wait == UINT_MAX) {
      Log("wait: nothing to wait for");
      return FALSE;
    }
    // Timers alone could keep a loop waiting forever. With 59990 ticks idle, a wait of 16 passes
    // the limit and returns FALSE.
    if (in.queued.empty() && in.idle + wait > kIdleLimit) {
      Log("wait: no input for " + std::to_string(kIdleLimit) + " ms");
      in.idle = 0;
      return FALSE;
    }
    VxAdvanceTickCount(wait);
    in.idle += wait;
    Deliver();
    return TRUE;
  } catch (...) {
    return FALSE;
  }
}

bool VxWinQueueInput(DWORD afterMs, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    InputState& in = Input();
    const Queued q{GetTickCount() + afterMs, window, message, wParam, lParam};
    // Stops at the first later entry, so inputs due at the same tick keep their arrival order.
    auto at = std::find_if(in.queued.begin(), in.queued.end(),
                           [&](const Queued& x) { return static_cast<int32_t>(x.at - q.at) > 0; });
    in.queued.insert(at, q);
    in.idle = 0;
    return true;
  } catch (...) {
    return false;
  }
}

void VxWinSetClipboardText(std::u16string text) { Input().clipboard = std::move(text); }

std::u16string VxWinClipboardText() {
  try {
    return Input().clipboard;
  } catch (...) {
    return {};
  }
}
