// Placeholders for the shared painting routines until they are built: nothing
// is measured or painted.
#include "ui/host/paint.h"

void UiMeasureText(HDC, const WCHAR*, SIZE* size) {
  if (size) *size = SIZE{};
}
HDC UiGetControlDc(DriverContext*, HWND) { return nullptr; }
void UiReleaseControlDc(DriverContext*, HWND, HDC) {}
void UiFillRect(HDC, const RECT*, COLORREF) {}
int UiPaintButtonFace(DriverContext*, DialogRecord*, ControlRecord*, HWND, HDC, const RECT*, int, int, int) { return 0; }
int UiGetHScrollArrowWidth() { return 0; }
void CtlPaintedScrollPaint(DriverContext*, DialogRecord*, ControlRecord*, int) {}
void CtlTabShowPage(DialogRecord*, ControlRecord*, int) {}
