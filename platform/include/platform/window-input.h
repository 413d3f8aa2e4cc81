// Waiting for input, input that arrives later, and the clipboard of the window
// model.
//
// The model runs on the tick count: WaitMessage returns at once when the thread
// has a message, a window to paint or a due timer; otherwise it moves the tick
// count on to the next timer or the next queued input, whichever comes first.
// When nothing can come (no timer, no queued input), or when it has waited a
// minute of ticks without any queued input arriving, it answers FALSE, logging
// "wait: nothing to wait for" or "wait: no input for 60000 ms", so that a loop
// waiting for a person who never acts still ends.
#pragma once

#include <string>

#include "platform/window.h"

extern "C" {
VXAPI BOOL WaitMessage();
}

// Posts `message` to `window` once the tick count has moved `afterMs` on from
// now (a person releasing a button later). A null window means the window that
// has the capture when it arrives, else the focus. Delivered by WaitMessage.
VXAPI bool VxWinQueueInput(DWORD afterMs, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The clipboard's text, which an edit's WM_PASTE inserts (a single-line edit
// up to the first line break).
VXAPI void VxWinSetClipboardText(std::u16string text);
VXAPI std::u16string VxWinClipboardText();
