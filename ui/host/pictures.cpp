// Pictures and bitmaps: placeholders naming the picture work until it lands.
#include "ui/host/pictures.h"

// Placeholder (picture layout table): no rows yet.
const PictureLayoutRow* PicFindLayoutRow(uint16_t, int32_t* index) {
  if (index) *index = -1;
  return nullptr;
}
// Placeholder (picture-size table): no rows yet.
bool PicItemSize(uint16_t, int*, int*) { return false; }
// Placeholder (picture layout table): no option's area is known yet.
uint16_t PicOptionUnderPoint(DriverContext*, DialogRecord*, const ControlRecord*, POINT) { return 0; }
// Placeholders (drawing pictures and bitmaps): nothing is drawn yet.
void PicDrawPicture(DriverContext*, DialogRecord*, ControlRecord*, HDC, const RECT*, uint16_t, uint32_t, int) {}
void PicDrawBitmap(DriverContext*, DialogRecord*, ControlRecord*, HDC, const RECT*, int, int, uint16_t, uint32_t, int) {}
void PicDrawBitmapNamed(DriverContext*, DialogRecord*, ControlRecord*, HDC, const RECT*, int, int, const WCHAR*,
                        uint32_t, int) {}
void PicDrawBitmapAdjusted(DriverContext*, HDC, const RECT*, int, int, uint16_t, uint32_t) {}
void PicBeginComposition(DriverContext*) {}
void PicEndComposition(DriverContext*, HWND, const RECT*) {}
// Placeholders (loading bitmaps): none is found yet.
HBITMAP PicLoadBitmap(DriverContext*, uint16_t) { return nullptr; }
HBITMAP PicLoadBitmapByName(DriverContext*, const WCHAR*) { return nullptr; }
const BITMAPINFOHEADER* PicFindBitmapResource(DriverContext*, uint16_t, DWORD* size) {
  if (size) *size = 0;
  return nullptr;
}
HBITMAP PicLoadBitmapFile(const WCHAR*, int* width, int* height) {
  if (width) *width = 0;
  if (height) *height = 0;
  return nullptr;
}
bool PicReadFileBits(HANDLE, void*, DWORD) { return false; }
// Placeholders (colour adjustment and palette): colours unchanged, no palette.
COLORREF PicColourAdjust(DriverContext*, COLORREF colour, int) { return colour; }
HPALETTE PicPalette(HDC, int, COLORREF) { return nullptr; }
int UiGetCommonControlsVersion() { return 0; }
// Placeholders (icons): nothing is drawn yet.
void UiDrawIcon(DriverContext*, HWND, uint16_t) {}
void UiDrawIconAt(DriverContext*, HDC, int, int, uint16_t) {}
