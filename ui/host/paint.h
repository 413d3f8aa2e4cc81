// Painting routines the owner-drawn controls share: text measuring, the device
// context of a control outside or inside its own WM_PAINT, a solid rectangle,
// and the face of a button-like area with its frame, caption and focus
// rectangle. Also the painted scroll bar, the tab pages and the arrow width the
// scroll-bar types offer to the subclass procedure.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "platform/gdi.h"
#include "platform/window.h"

// The extent of `text`; with a null or empty text, the average character
// width and the height of the DC's current font.
void UiMeasureText(HDC dc, const WCHAR* text, SIZE* size);

// The sheet state's paint DC while a control's WM_PAINT is in progress; else
// the window's DC clipped to its client rectangle (null when none is had).
HDC UiGetControlDc(DriverContext* ctx, HWND window);
// Releases a DC from UiGetControlDc; nothing while the paint DC is set.
void UiReleaseControlDc(DriverContext* ctx, HWND window, HDC dc);

// Fills `rect` (outline included) with a solid colour.
void UiFillRect(HDC dc, const RECT* rect, COLORREF colour);

// Button face styles: frame kind in bits 0-3; for the picture frame, the left
// half's picture in bits 4-5 and the right half's in bits 6-7 (0 = none).
inline constexpr int kFaceFrame3d = 2;
inline constexpr int kFaceFramePicture = 4;

// Paints a button face into `rect`: the frame of `style`, the caption (the
// sheet state's caption id) when `window` is given, and a focus rectangle when
// `focused`. Returns the caption's width, 0 without a window.
int UiPaintButtonFace(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, HWND window, HDC dc,
                      const RECT* rect, int style, int pressed, int focused);

// Width of the arrow boxes of a horizontal scroll bar (SM_CXHSCROLL).
int UiGetHScrollArrowWidth();

// Paints a painted scroll bar (type 84): picture in the shaft, minus and plus
// boxes (swapped when `reversed`) and the thumb at the bar's position.
void CtlPaintedScrollPaint(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, int reversed);

// Hides the controls of every other tab of a tab control and shows those of
// tab `index`; nothing without tab pages.
void CtlTabShowPage(DialogRecord* dialog, ControlRecord* control, int index);
