// What the window model asks of its drawing (private to libvoxtplatform).
#pragma once

#include "platform/window.h"

namespace vxgdi {

// True for a live device context of any kind.
bool IsDc(HDC dc);
// BeginPaint's context, clipped to `area` (client coordinates), and EndPaint's
// release of it.
HDC OpenPaintDc(HWND window, const RECT& area);
void ClosePaintDc(HDC dc);
// A window was destroyed: its surface goes.
void WindowGone(HWND window);

}  // namespace vxgdi
