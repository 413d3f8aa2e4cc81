// Previews of picture controls: the current choice of the bound setting as
// page and option pictures, and the stamp and copy-guard previews drawn onto
// the page of the composition.
#pragma once

#include "core/model/context.h"
#include "platform/gdi.h"
#include "platform/window.h"

// Paints the picture control into its window (dc and rect null), or into `dc`
// and `rect` (an owner-drawn row, or a paint in progress).
void PreviewPaintControl(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, HDC dc, const RECT* rect);

// Draw onto the composition over a page area of the given size centred in
// `rect`. `dc` is not used.
void PreviewDrawStamp(DriverContext* ctx, ControlRecord* control, int pageWidth, int pageHeight, HDC dc,
                      const RECT* rect);
void PreviewDrawCopyGuard(DriverContext* ctx, ControlRecord* control, int pageWidth, int pageHeight, HDC dc,
                          const RECT* rect);
