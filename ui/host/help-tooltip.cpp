// The information icon, the tooltip, the alert box and help.
#include "ui/host/help-tooltip.h"

// Placeholders until the work lands: no icon behaviour, tooltip or help.
LRESULT CALLBACK CtlInfoIconProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}
void UiShowTooltip(DriverContext*, ControlRecord*, HWND, int, int, int) {}
void UiHideTooltip(DriverContext*, HWND) {}
int UiTooltipTimerExpired(DriverContext*, HWND) { return 0; }
void UiPaintTooltip(DriverContext*) {}
int32_t UiShowAlert(DriverContext*, const AlertEntry*, HWND) { return 0; }
void UiShowHelp(HWND, HWND, UINT) {}
void UiShowPageHelp(HWND) {}
const WCHAR* UiFindHelpTopic(uint32_t) { return nullptr; }
