// Control-type handlers whose behaviour later work of the dialog engine builds.
// Each placeholder names that work and does nothing (0) until it lands; the
// table rows and the dispatch already reach them.
#include "core/settings/lists.h"
#include "ui/host/control-pending.h"
#include "ui/host/control-types.h"

// Placeholders for the spin, scroll-bar, trackbar, tab and tree types.
LRESULT CtlSpinInit(DriverContext*, DialogRecord*, ControlRecord*) { return 0; }
LRESULT CtlSpinRefresh(DriverContext*, DialogRecord*, ControlRecord*) { return 0; }
LRESULT CtlSpinScroll(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM) { return 0; }
LRESULT CtlScrollInit(DriverContext*, DialogRecord*, ControlRecord*) { return 0; }
LRESULT CtlScrollRefresh(DriverContext*, DialogRecord*, ControlRecord*) { return 0; }
LRESULT CtlPaintedScrollRefresh(DriverContext*, DialogRecord*, ControlRecord*) { return 0; }
LRESULT CtlScrollNotify(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM) { return 0; }
LRESULT CtlTrackbarInit(DriverContext*, DialogRecord*, ControlRecord*) { return 0; }
LRESULT CtlTrackbarRefresh(DriverContext*, DialogRecord*, ControlRecord*) { return 0; }
LRESULT CtlTrackbarScroll(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM) { return 0; }
LRESULT CtlTabInit(DriverContext*, DialogRecord*, ControlRecord*) { return 0; }
LRESULT CtlTabNotify(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM) { return 0; }
LRESULT CtlTreeInit(DriverContext*, DialogRecord*, ControlRecord*) { return 0; }
LRESULT CtlTreeNotify(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM) { return 0; }

// Placeholders for the painting and preset work the control types call.
void PicDrawPicture(DriverContext*, DialogRecord*, ControlRecord*, HDC, const RECT*, uint16_t, uint32_t, int) {}
void PicDrawBitmap(DriverContext*, DialogRecord*, ControlRecord*, HDC, const RECT*, int, int, uint16_t, uint32_t, int) {}
void PreviewPaintControl(DriverContext*, DialogRecord*, ControlRecord*, HDC, const RECT*) {}
int PresetApplyByKey(DriverContext* ctx, const WCHAR* key) {
  PresetLoadByKey(ctx, key);
  return 1;
}
