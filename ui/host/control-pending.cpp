// Control-type handlers whose behaviour later work of the dialog engine builds.
// Each placeholder names that work and does nothing (0) until it lands; the
// table rows and the dispatch already reach them.
#include "ui/host/control-pending.h"
#include "ui/host/control-types.h"

// Placeholders for the painting work the control types call.
void PicDrawPicture(DriverContext*, DialogRecord*, ControlRecord*, HDC, const RECT*, uint16_t, uint32_t, int) {}
void PicDrawBitmap(DriverContext*, DialogRecord*, ControlRecord*, HDC, const RECT*, int, int, uint16_t, uint32_t, int) {}
void PreviewPaintControl(DriverContext*, DialogRecord*, ControlRecord*, HDC, const RECT*) {}
