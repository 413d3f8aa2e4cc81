// Pictures and bitmaps of the pages: placing a picture number by the picture
// layout table, drawing it with a transparent key colour over the control's
// background (or what is already drawn), collecting the layers of one control
// on a composition bitmap, colour adjustment, ".bmp" files, the display
// palette and icons of the language library.
//
// Bitmaps come from the language library (numbers of its ranges) or from the
// picture library (the other ranges, and names). Every number, size and colour
// table read from a library or a file is checked before use: a short or
// damaged bitmap draws nothing.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "platform/gdi.h"
#include "platform/lfile.h"
#include "platform/window.h"

struct SheetState;

// Drawing flags (the caller's, and those a layout row adds).
inline constexpr uint32_t kPicOverlay = 0x1;      // transparent pixels show what is already drawn
inline constexpr uint32_t kPicCanvas = 0x2;       // own size at the origin; fixes the composition's size
inline constexpr uint32_t kPicOpaque = 0x4;       // copied without transparency
inline constexpr uint32_t kPicCentreX = 0x10;     // centred horizontally on the position
inline constexpr uint32_t kPicRight = 0x20;       // right edge on the position
inline constexpr uint32_t kPicCentreY = 0x40;     // centred vertically
inline constexpr uint32_t kPicBottom = 0x80;      // bottom edge on the position
inline constexpr uint32_t kPicCentred = kPicCentreX | kPicCentreY;
inline constexpr uint32_t kPicBaseAnd = 0x1000;   // the base picture is combined by AND
inline constexpr uint32_t kPicAnd = 0x2000;       // combined by AND
inline constexpr uint32_t kPicMergePaint = 0x4000;  // combined by MERGEPAINT (source inverted, OR)

// The transparent key colour of pictures (4-bit pictures: their bottom-left pixel).
inline constexpr COLORREF kPicKeyColour = 0x3300CC;

// One row of the picture layout table.
struct PictureLayoutRow {
  uint16_t picture;      // picture number
  uint16_t basePicture;  // drawn first under this one; 0 none
  int16_t dx, dy;        // offset added to the drawing position, in pixels
  uint32_t flags;        // added to the caller's
  uint16_t width, height;  // clickable rectangle at (dx, dy)
  uint32_t kind;         // kPicLayoutBackground: `colour` is the background while drawn
  uint32_t colour;
};
static_assert(sizeof(PictureLayoutRow) == 24);
inline constexpr uint32_t kPicLayoutBackground = 3;

// The first layout row of a picture, and its position in the table; null and
// -1 when the picture has none.
const PictureLayoutRow* PicFindLayoutRow(uint16_t picture, int32_t* index = nullptr);

// The size of the pictures of an owner-drawn list or icon-list cell, by control
// identifier; false when the control has no row.
bool PicItemSize(uint16_t controlId, int* width, int* height);

// The option of a picture control whose clickable rectangle holds the screen
// point (options in the control's list order, hidden ones skipped); 0 none.
uint16_t PicOptionUnderPoint(DriverContext* ctx, DialogRecord* dialog, const ControlRecord* control, POINT screen);

// Places and draws one picture into the control's window (dc and rect null,
// callerDc 0) or into the given device context and rectangle (callerDc 1).
// Draws nothing when no drawing context can be had.
void PicDrawPicture(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, HDC dc, const RECT* rect,
                    uint16_t picture, uint32_t flags, int callerDc);
// Draws one bitmap (0: the prepared preview bitmap, centred) at (x, y) of the
// rectangle of `dc`.
void PicDrawBitmap(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, HDC dc, const RECT* rect, int x,
                   int y, uint16_t picture, uint32_t flags, int callerDc);
// The same for a ".bmp" file (a path) or a picture-library bitmap by name.
void PicDrawBitmapNamed(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, HDC dc, const RECT* rect,
                        int x, int y, const WCHAR* picture, uint32_t flags, int callerDc);
// The colour-adjusted canvas draw of a resource picture; nothing when flags are 0.
void PicDrawBitmapAdjusted(DriverContext* ctx, HDC dc, const RECT* rect, int x, int y, uint16_t picture,
                           uint32_t flags);

// Collecting the layers of one control on a composition bitmap, copied (and
// stretched to the canvas) to the window or rectangle at the end.
void PicBeginComposition(DriverContext* ctx);
void PicEndComposition(DriverContext* ctx, HWND window, const RECT* rect);
// Drops a composition without drawing it (its context and bitmap freed); with
// the prepared preview bitmap too when the sheet state goes.
void PicReleaseComposition(SheetState* sheet);
void PicReleaseSheetPictures(SheetState* sheet);

// Bitmaps through the range table: loaded (caller deletes), by name from the
// picture library, or the raw resource (header, colour table, bits; checked,
// owned by the library) with its size in bytes.
HBITMAP PicLoadBitmap(DriverContext* ctx, uint16_t number);
HBITMAP PicLoadBitmapByName(DriverContext* ctx, const WCHAR* name);
const BITMAPINFOHEADER* PicFindBitmapResource(DriverContext* ctx, uint16_t number, DWORD* size = nullptr);

// A bitmap made from a ".bmp" file and its size; null and 0 x 0 on failure.
HBITMAP PicLoadBitmapFile(const WCHAR* path, int* width, int* height);
// Reads `size` bytes of an open file in pieces of at most 16,384 bytes.
bool PicReadFileBits(HFILE file, void* memory, DWORD size);

// A colour through the context's six adjustment values (50 neutral); grey:
// the grey level only.
COLORREF PicColourAdjust(DriverContext* ctx, COLORREF colour, int grey);

// The display palette: with no dc, whether the display needs one (1) or not
// (0); index -1 selects and realises it into dc and answers the previous one;
// otherwise stores the colour at the index. Nothing when no palette is needed.
HPALETTE PicPalette(HDC dc, int index, COLORREF colour);

// major x 100 + minor of the common controls, 0 when unknown.
int UiGetCommonControlsVersion();

// Icon `number` of the language library at (0, 0) of the window, or at (x, y).
void UiDrawIcon(DriverContext* ctx, HWND window, uint16_t number);
void UiDrawIconAt(DriverContext* ctx, HDC dc, int x, int y, uint16_t number);

// A memory context compatible with `like` holding `bitmap` (taken over);
// frees both when it goes. Empty when either is missing.
class PicMemoryDc {
 public:
  PicMemoryDc(HDC like, HBITMAP bitmap) : bitmap_(bitmap) {
    if (!bitmap_) return;
    dc_ = CreateCompatibleDC(like);
    if (dc_) old_ = SelectObject(dc_, bitmap_);
  }
  PicMemoryDc(const PicMemoryDc&) = delete;
  PicMemoryDc& operator=(const PicMemoryDc&) = delete;
  ~PicMemoryDc() {
    if (dc_) {
      SelectObject(dc_, old_);
      DeleteDC(dc_);
    }
    if (bitmap_) DeleteObject(bitmap_);
  }
  explicit operator bool() const { return dc_ != nullptr; }
  HDC dc() const { return dc_; }

 private:
  HBITMAP bitmap_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
};
