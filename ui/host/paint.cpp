// Painting routines the owner-drawn controls share.
#include "ui/host/paint.h"

#include <initializer_list>

#include "platform/base.h"

#include "ui/host/control-handlers.h"
#include "ui/host/pictures.h"
#include "ui/host/sheet-state.h"

namespace {

// A caption holds at most this many characters, terminator included.
constexpr uint32_t kCaptionChars = 257;

// Picture-frame halves: each half is drawn as a top and a bottom quarter.
constexpr uint32_t kLeftTopFlags = 4, kLeftBottomFlags = 132;
constexpr uint32_t kRightTopFlags = 36, kRightBottomFlags = 164;

// The picture of a picture frame's half, 0 for none.
uint16_t LeftPicture(int style) {
  constexpr uint16_t kPictures[] = {0, 220, 221, 222};
  return kPictures[(style >> 4) & 3];
}
uint16_t RightPicture(int style) {
  constexpr uint16_t kPictures[] = {0, 222, 221, 220};
  return kPictures[(style >> 6) & 3];
}

// A one-pixel line through the points with a solid pen of `colour`.
void Line(HDC dc, COLORREF colour, std::initializer_list<POINT> points) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = pen ? SelectObject(dc, pen) : nullptr;
  const POINT* p = points.begin();
  MoveToEx(dc, p->x, p->y, nullptr);
  for (++p; p != points.end(); ++p) LineTo(dc, p->x, p->y);
  if (old) SelectObject(dc, old);
  if (pen) DeleteObject(pen);
}

// One ring of the 3D frame: the top and left edges in `light`, the bottom and
// right edges in `dark`.
void FrameRing(HDC dc, const RECT& r, COLORREF light, COLORREF dark) {
  Line(dc, light, {{r.left, r.bottom - 2}, {r.left, r.top}, {r.right - 2, r.top}});
  Line(dc, dark, {{r.left, r.bottom - 1}, {r.right - 1, r.bottom - 1}, {r.right - 1, r.top}});
}

// Both halves of a picture frame, each from its picture as two quarters.
void PictureFrame(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, HDC dc, const RECT& r,
                  int style) {
  const int halfWidth = (r.right - r.left) / 2, quarterHeight = (r.bottom - r.top) / 2;
  const int midX = r.left + halfWidth, midY = r.top + quarterHeight;
  if (const uint16_t picture = LeftPicture(style)) {
    const RECT top{r.left, r.top, midX, midY}, bottom{r.left, midY, midX, r.bottom};
    PicDrawBitmap(ctx, dialog, control, dc, &top, 0, 0, picture, kLeftTopFlags, 1);
    PicDrawBitmap(ctx, dialog, control, dc, &bottom, 0, quarterHeight, picture, kLeftBottomFlags, 1);
  }
  if (const uint16_t picture = RightPicture(style)) {
    const RECT top{midX, r.top, r.right, midY}, bottom{midX, midY, r.right, r.bottom};
    PicDrawBitmap(ctx, dialog, control, dc, &top, halfWidth, 0, picture, kRightTopFlags, 1);
    PicDrawBitmap(ctx, dialog, control, dc, &bottom, halfWidth, quarterHeight, picture, kRightBottomFlags, 1);
  }
}

// Draws a shape with a solid brush of `fill` and a one-pixel pen of `outline`
// selected, then deselects and deletes both.
template <class Draw>
void Filled(HDC dc, COLORREF fill, COLORREF outline, Draw&& draw) {
  HBRUSH brush = CreateSolidBrush(fill);
  HPEN pen = CreatePen(PS_SOLID, 1, outline);
  HGDIOBJ oldBrush = brush ? SelectObject(dc, brush) : nullptr;
  HGDIOBJ oldPen = pen ? SelectObject(dc, pen) : nullptr;
  draw();
  if (oldPen) SelectObject(dc, oldPen);
  if (oldBrush) SelectObject(dc, oldBrush);
  if (pen) DeleteObject(pen);
  if (brush) DeleteObject(brush);
}

// A triangle pointing left or right in a square of the text rectangle,
// filled with the menu text colour and outlined in `outline`.
void Triangle(HDC dc, const RECT& text, bool left, bool focused, COLORREF outline) {
  const int width = text.right - text.left;
  const int side = focused ? width : width - 1;
  const int x = focused ? text.left - 1 : text.left;
  const int y = text.top + ((text.bottom - text.top) - side) / 2;
  const int base = left ? x + side : x, tip = left ? x : x + side;
  const POINT points[3] = {{base, y}, {base, y + side}, {tip, y + side / 2}};
  Filled(dc, GetSysColor(COLOR_MENUTEXT), outline, [&] { Polygon(dc, points, 3); });
}

// The caption of the face in `r`; its width. A button whose caption string is
// missing, or that has none, shows its window's text, and "..." only when that
// is empty too.
int Caption(DriverContext* ctx, HWND window, HDC dc, const RECT& r, bool focused, COLORREF textColour) {
  const SheetState* sheet = UiGetSheetState(ctx);
  const uint16_t captionId = sheet ? sheet->ButtonCaptionId : 0;
  WCHAR caption[kCaptionChars];
  caption[0] = 0;
  if (captionId != 0) BtnCaptionText(ctx, captionId, caption, kCaptionChars);
  if (!caption[0] && captionId != kCaptionEmpty) GetWindowTextW(window, caption, kCaptionChars);
  if (!caption[0] && captionId == 0) BtnCaptionText(ctx, 0, caption, kCaptionChars);
  auto font = reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0));
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  SIZE extent{};
  UiMeasureText(dc, caption, &extent);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  RECT text = r;
  const int inset = ((r.bottom - r.top) - extent.cy) / 2;
  text.top += inset;
  text.bottom -= inset;
  const bool arrow = caption[0] && !caption[1] && (caption[0] == u'<' || caption[0] == u'>');
  if (arrow) {
    Triangle(dc, text, caption[0] == u'<', focused, textColour);
  } else if (!IsWindowEnabled(window)) {
    constexpr UINT kFormat = DT_EXPANDTABS | DT_WORDBREAK | DT_CENTER;
    RECT shadow = text;
    OffsetRect(&shadow, 1, 1);
    SetTextColor(dc, RGB(255, 255, 255));
    DrawTextW(dc, caption, -1, &shadow, kFormat);
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawTextW(dc, caption, -1, &text, kFormat);
    SetTextColor(dc, textColour);
  } else {
    DrawTextW(dc, caption, -1, &text, DT_EXPANDTABS | DT_WORDBREAK | DT_CENTER);
  }
  SetBkMode(dc, oldMode);
  if (oldFont) SelectObject(dc, oldFont);
  return extent.cx;
}

}  // namespace

void UiMeasureText(HDC dc, const WCHAR* text, SIZE* size) {
  if (!size) return;
  *size = SIZE{};
  if (text && text[0]) {
    GetTextExtentPoint32W(dc, text, lstrlenW(text), size);
    return;
  }
  TEXTMETRICW metrics{};
  if (!GetTextMetricsW(dc, &metrics)) return;
  size->cx = metrics.tmAveCharWidth;
  size->cy = metrics.tmHeight;
}

HDC UiGetControlDc(DriverContext* ctx, HWND window) {
  if (const SheetState* sheet = UiGetSheetState(ctx); sheet && sheet->paintDc) return sheet->paintDc;
  HDC dc = window ? GetDC(window) : nullptr;
  if (!dc) return nullptr;
  RECT client{};
  GetClientRect(window, &client);
  IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
  return dc;
}

void UiReleaseControlDc(DriverContext* ctx, HWND window, HDC dc) {
  if (const SheetState* sheet = UiGetSheetState(ctx); sheet && sheet->paintDc) return;
  if (dc) ReleaseDC(window, dc);
}

void UiFillRect(HDC dc, const RECT* rect, COLORREF colour) {
  if (!dc || !rect) return;
  Filled(dc, colour, colour, [&] { Rectangle(dc, rect->left, rect->top, rect->right, rect->bottom); });
}

int UiPaintButtonFace(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, HWND window, HDC dc,
                      const RECT* rect, int style, int pressed, int focused) {
  if (!dc || !rect) return 0;
  const COLORREF textColour = GetTextColor(dc);
  RECT r = *rect;
  if (HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE))) {
    HGDIOBJ old = SelectObject(dc, face);
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    if (old) SelectObject(dc, old);
    DeleteObject(face);
  }
  if (focused) InflateRect(&r, -1, -1);
  const int kind = style & 0xF;
  if (kind == kFaceFrame3d) {
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF face = GetSysColor(COLOR_BTNFACE), dark = GetSysColor(COLOR_3DDKSHADOW);
    FrameRing(dc, r, pressed ? shadow : light, pressed ? face : dark);
    InflateRect(&r, -1, -1);
    FrameRing(dc, r, pressed ? dark : face, pressed ? light : shadow);
  } else if (kind == kFaceFramePicture) {
    PictureFrame(ctx, dialog, control, dc, r, style);
    InflateRect(&r, -4, -2);
  }
  const int width = window ? Caption(ctx, window, dc, r, focused != 0, textColour) : 0;
  if (focused) {
    RECT focus = r;
    InflateRect(&focus, -2, -2);
    DrawFocusRect(dc, &focus);
  }
  return width;
}
