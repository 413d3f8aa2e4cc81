// Work of the dialog engine that the control types call but later work builds:
// pictures and bitmaps from the picture library, and previews.
// Each is a named placeholder in control-pending.cpp with the least behaviour.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "platform/window.h"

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
