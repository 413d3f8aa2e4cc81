// The information icon beside a greyed or locked control, the delayed tooltip
// of a hovered control, the alert box of a rule and the help of controls and
// pages.
//
// UI thread only. The tooltip lives in the sheet state: none, armed (its popup
// made hidden, timer 1 of the dialog running for 1,000 ms), shown (visible, no
// timer). At most one per context.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "core/model/model-records.h"
#include "platform/gdi.h"
#include "platform/window.h"

// One row of the help-topic table: a help identifier and its topic inside the
// compiled help file.
struct HelpTopicEntry {
  uint32_t helpId;  // 16-bit identifier
  const WCHAR* topic;
};

// The tooltip's timer of the dialog window and its delay.
inline constexpr UINT_PTR kTooltipTimerId = 1;
inline constexpr UINT kTooltipDelayMs = 1000;
// The tooltip's background (red 255, green 255, blue 216).
inline constexpr COLORREF kTooltipColour = 0xD8FFFF;

// Window procedure of the information icons the page refresh makes.
LRESULT CALLBACK CtlInfoIconProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Arms the tooltip of `control` at (x, y) of the dialog's client area; entry
// is the combo or list entry described, -1 for none. A null control hides.
void UiShowTooltip(DriverContext* ctx, ControlRecord* control, HWND dialogWindow, int x, int y, int entry);
// UiShowTooltip with no control: a shown tooltip goes, an armed one is left to
// its timer.
void UiHideTooltip(DriverContext* ctx, HWND dialogWindow);
// The armed tooltip's timer ran out: shows it when the mouse still rests on its
// control and the focus is in the control's dialog. 1 when shown.
int UiTooltipTimerExpired(DriverContext* ctx, HWND dialogWindow);
// Paints the tooltip window.
void UiPaintTooltip(DriverContext* ctx);
// Shows a rule's alert in a message box; its result, or 0 when the alert's
// message key has no message.
int32_t UiShowAlert(DriverContext* ctx, const AlertEntry* alert, HWND window);
// Context help of a control: message 83 (WM_HELP) for F1 and the caption
// button, any other for the right button.
void UiShowHelp(HWND dialogWindow, HWND controlWindow, UINT message);
// Help of a whole dialog or page.
void UiShowPageHelp(HWND dialogWindow);
// The topic of the first row with that 16-bit help identifier, or null.
const WCHAR* UiFindHelpTopic(uint32_t helpId);
