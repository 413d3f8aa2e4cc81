// Work of the dialog engine that the control types call but later work builds:
// owner-draw painting of button faces, pictures and bitmaps from the picture
// library, previews and tooltips.
// Each is a named placeholder in control-pending.cpp with the least behaviour.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "platform/window.h"

// Placeholder for owner-draw painting of a button face with its caption (the
// sheet state's caption id); the caption's width. Paints nothing yet: 0.
int UiPaintButtonFace(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, HWND window, HDC dc,
                      const RECT* rect, int style, int pressed, int focused);
// Placeholder for placing and drawing one picture of the picture library into
// the control's window (callerDc 0) or the given device context. Draws nothing.
void PicDrawPicture(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, HDC dc, const RECT* rect,
                    uint16_t picture, uint32_t flags, int callerDc);
// Placeholder for drawing one bitmap of the picture library. Draws nothing.
void PicDrawBitmap(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, HDC dc, const RECT* rect, int x,
                   int y, uint16_t picture, uint32_t flags, int callerDc);
// Placeholder for the preview painter of a picture control, into its window or
// into `dc` and `rect`. Draws nothing.
void PreviewPaintControl(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, HDC dc, const RECT* rect);
// Placeholder for arming a control's tooltip at a point of the dialog; entry
// -1 is none. Shows nothing.
void UiShowTooltip(DriverContext* ctx, ControlRecord* control, HWND dialogWindow, int x, int y, int entry);
