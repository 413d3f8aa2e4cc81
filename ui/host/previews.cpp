// Previews of picture controls: placeholders naming the preview work until it lands.
#include "ui/host/previews.h"

// Placeholders (the preview painter, stamp and copy-guard previews): nothing is drawn yet.
void PreviewPaintControl(DriverContext*, DialogRecord*, ControlRecord*, HDC, const RECT*) {}
void PreviewDrawStamp(DriverContext*, ControlRecord*, int, int, HDC, const RECT*) {}
void PreviewDrawCopyGuard(DriverContext*, ControlRecord*, int, int, HDC, const RECT*) {}
