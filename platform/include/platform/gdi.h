// Drawing in the headless window model: device contexts of windows and of
// memory bitmaps, pens, brushes, fonts, regions, bitmaps from a language
// bundle, system colours, cursors and icons, and the raster transfers.
//
// Every window has a 32-bit surface of its client size; a window's device
// context (GetDC, BeginPaint) draws into it, a memory context (CreateCompatibleDC)
// into the bitmap selected in it. Nothing is shown: tests and the command line
// read the pixels back (the read-back section at the end) or write a window and
// its children to a PNG file.
//
// Handles of device contexts and objects are numbers of one table, never
// addresses, and are never given out twice: a deleted or made-up handle is
// refused everywhere (ERROR_INVALID_HANDLE). Stock objects are never deleted.
// Sizes are checked before anything is allocated: a bitmap or surface wider or
// higher than kGdiMaxSide pixels, or of more than kGdiMaxPixels pixels, is
// refused (ERROR_NOT_ENOUGH_MEMORY for a window larger than that: its context
// draws nothing).
//
// Drawing is aliased, pixel by pixel as the platform draws: a 1-pixel line
// leaves out its last point, Rectangle's outline lies inside the rectangle and
// FillRect covers left..right-1, top..bottom-1. Text goes through one scalable
// system face whatever the face name asks (the name is kept and read back), at
// integer advances, unhinted and unsmoothed, so the boxes it measures are the
// boxes it draws and stay the same from run to run.
//
// Monochrome bitmaps (the default bitmap of a memory context, and compatible
// bitmaps made on such a context) hold black and white only: a colour source
// becomes white where it equals the source context's background colour and
// black elsewhere; a monochrome source takes the destination context's text
// colour for black and its background colour for white.
//
// Constants and records keep the platform's documented numbers and layouts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/window.h"

typedef DWORD COLORREF;
typedef DWORD* LPCOLORREF;
typedef void* HGDIOBJ;
typedef struct HPEN__* HPEN;
typedef struct HRGN__* HRGN;
typedef HANDLE HTHEME;

#define RGB(r, g, b) \
  (static_cast<COLORREF>(static_cast<BYTE>(r) | (static_cast<WORD>(static_cast<BYTE>(g)) << 8) | \
                         (static_cast<DWORD>(static_cast<BYTE>(b)) << 16)))
#define GetRValue(c) (static_cast<BYTE>(c))
#define GetGValue(c) (static_cast<BYTE>(static_cast<WORD>(c) >> 8))
#define GetBValue(c) (static_cast<BYTE>((c) >> 16))
#define CLR_INVALID 0xFFFFFFFFu
#define HGDI_ERROR (reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(-1)))
#define GDI_ERROR 0xFFFFFFFFu
#ifndef ERROR_CAN_NOT_COMPLETE
#define ERROR_CAN_NOT_COMPLETE 1003L
#endif

inline constexpr int kGdiMaxSide = 16384;
inline constexpr int64_t kGdiMaxPixels = 16LL * 1024 * 1024;

// ---------------------------------------------------------------------------
// Records

typedef struct tagBITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
} BITMAP, *PBITMAP, *LPBITMAP;

typedef struct tagBITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
} BITMAPINFOHEADER, *PBITMAPINFOHEADER, *LPBITMAPINFOHEADER;

typedef struct tagRGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
} RGBQUAD;

typedef struct tagBITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
} BITMAPINFO, *PBITMAPINFO, *LPBITMAPINFO;

typedef struct tagLOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;
  COLORREF lopnColor;
} LOGPEN, *PLOGPEN;

typedef struct tagLOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  ULONG_PTR lbHatch;
} LOGBRUSH, *PLOGBRUSH;

typedef struct tagPALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
} PALETTEENTRY, *LPPALETTEENTRY;

typedef struct tagLOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  PALETTEENTRY palPalEntry[1];
} LOGPALETTE, *PLOGPALETTE;

typedef struct _ABC {
  int abcA;
  UINT abcB;
  int abcC;
} ABC, *LPABC;

static_assert(sizeof(BITMAP) == 32 && sizeof(BITMAPINFOHEADER) == 40 && sizeof(RGBQUAD) == 4);
static_assert(sizeof(LOGPEN) == 16 && sizeof(ABC) == 12);

// ---------------------------------------------------------------------------
// Constants

// Stock objects.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17
#define DC_BRUSH 18
#define DC_PEN 19

// Object types (GetObjectType).
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_MEMDC 10

// Pens and brushes.
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
#define PS_STYLE_MASK 0x0000000F
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL

// Background modes.
#define TRANSPARENT 1
#define OPAQUE 2

// Polygon fill modes.
#define ALTERNATE 1
#define WINDING 2

// Stretch modes.
// Stretch modes (BLACKONWHITE, WHITEONBLACK, COLORONCOLOR, HALFTONE) are the
// engine's (platform/engine.h).

// Raster operations: the result of every bit from pattern (P), source (S) and
// destination (D), the code's bits 16..23 indexed by P*4 + S*2 + D.
// SRCCOPY, SRCPAINT, SRCAND, SRCINVERT, PATCOPY, BLACKNESS and WHITENESS are
// the engine's (platform/engine.h).
#define SRCERASE 0x00440328
#define NOTSRCCOPY 0x00330008
#define NOTSRCERASE 0x001100A6
#define MERGECOPY 0x00C000CA
#define MERGEPAINT 0x00BB0226
#define PATPAINT 0x00FB0A09
#define PATINVERT 0x005A0049
#define DSTINVERT 0x00550009

// Text drawing.
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004
#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_TABSTOP 0x00000080
#define DT_NOCLIP 0x00000100
#define DT_EXTERNALLEADING 0x00000200
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_INTERNAL 0x00001000
#define DT_EDITCONTROL 0x00002000
#define DT_PATH_ELLIPSIS 0x00004000
#define DT_END_ELLIPSIS 0x00008000
#define DT_MODIFYSTRING 0x00010000
#define DT_WORD_ELLIPSIS 0x00040000
#define DT_HIDEPREFIX 0x00100000

// Fonts.
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_HEAVY 900
#define ANSI_CHARSET 0
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define DEFAULT_PITCH 0

// Clipping and regions.
#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5

// Bitmaps.
#define BI_RGB 0
#define BI_RLE8 1
#define BI_RLE4 2
#define BI_BITFIELDS 3
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1
#define CBM_INIT 0x04

// GetDeviceCaps.
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define RASTERCAPS 38
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define RC_PALETTE 0x0100

// System colours (GetSysColor). The model's values are fixed (GetSysColor
// documents them) so pictures compare from run to run.
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_INFOTEXT 23
#define COLOR_INFOBK 24
#define COLOR_HOTLIGHT 26
#define COLOR_GRADIENTACTIVECAPTION 27
#define COLOR_GRADIENTINACTIVECAPTION 28
#define COLOR_MENUHILIGHT 29
#define COLOR_MENUBAR 30
#define COLOR_3DFACE COLOR_BTNFACE
#define COLOR_3DSHADOW COLOR_BTNSHADOW
#define COLOR_3DHIGHLIGHT COLOR_BTNHIGHLIGHT
#define COLOR_3DHILIGHT COLOR_BTNHIGHLIGHT
#define COLOR_BTNHILIGHT COLOR_BTNHIGHLIGHT

// System metrics (GetSystemMetrics): the model's screen is 1024 x 768.
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CXSMICON 49
#define SM_CYSMICON 50

// Cursors and icons: the system's (MAKEINTRESOURCEW of these numbers with a null
// module) and those of a bundle (resource types kResCursor, kResIcon).
#define IDC_ARROW MAKEINTRESOURCEW(32512)
#define IDC_IBEAM MAKEINTRESOURCEW(32513)
#define IDC_WAIT MAKEINTRESOURCEW(32514)
#define IDC_CROSS MAKEINTRESOURCEW(32515)
#define IDC_NO MAKEINTRESOURCEW(32648)
#define IDC_HAND MAKEINTRESOURCEW(32649)
#define IDC_APPSTARTING MAKEINTRESOURCEW(32650)
#define IDI_APPLICATION MAKEINTRESOURCEW(32512)
#define IDI_HAND MAKEINTRESOURCEW(32513)
#define IDI_QUESTION MAKEINTRESOURCEW(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEW(32515)
#define IDI_ASTERISK MAKEINTRESOURCEW(32516)
#define IDI_ERROR IDI_HAND
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_INFORMATION IDI_ASTERISK
#define DI_MASK 0x0001
#define DI_IMAGE 0x0002
#define DI_NORMAL 0x0003
#define DI_DEFAULTSIZE 0x0008

// Themes: the model's look is never themed.
#define TABP_PANE 9
#define TABP_BODY 10

extern "C" {

// ---------------------------------------------------------------------------
// Device contexts. GetDC, ReleaseDC, BeginPaint and EndPaint are declared with
// the window model (platform/window.h): a window's context draws on its client
// area, the desktop's (null) on a screen-sized surface; BeginPaint's context
// clips to the update rectangle. CreateDCW makes a display context ("DISPLAY",
// no device), or a printer's context for any other driver name (such as
// "WINSPOOL") with a printer name as the device: the printer's graphics driver
// is loaded and its device enabled with the DEVMODE given (or its own
// defaults), and DeleteDC unloads it; such a context draws nothing itself but
// takes the driver's escapes (ExtEscape). CreateCompatibleDC makes a memory
// context holding a 1 x 1 monochrome bitmap. SaveDC answers the new depth;
// RestoreDC goes back to a depth (a negative one counts back from the top).
VXAPI HDC CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR port, const void* devmode);
VXAPI HDC CreateCompatibleDC(HDC dc);
VXAPI BOOL DeleteDC(HDC dc);
VXAPI int SaveDC(HDC dc);
VXAPI BOOL RestoreDC(HDC dc, int saved);
VXAPI int GetDeviceCaps(HDC dc, int index);
// A driver escape on a printer's context: its DrvEscape with the input and
// output as given; the driver's answer (0 when it has no escape hook). Any
// other context answers 0 (ERROR_NOT_SUPPORTED); a bad handle or size 0 with
// ERROR_INVALID_PARAMETER. Every escape sent to a printer is logged.
VXAPI int ExtEscape(HDC dc, int escape, int inSize, LPCSTR input, int outSize, LPSTR output);
// The window of a window's context (null for others).
VXAPI HWND WindowFromDC(HDC dc);

// Objects. SelectObject answers the object it replaces (a region: the clip
// complexity); DeleteObject refuses a stock object quietly (TRUE) and an
// object selected in a context (FALSE). GetObjectW fills BITMAP, LOGPEN,
// LOGBRUSH, LOGFONTW or the entry count (WORD) of a palette; with a null
// buffer it answers the size it would fill.
VXAPI HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
VXAPI BOOL DeleteObject(HGDIOBJ object);
VXAPI HGDIOBJ GetStockObject(int index);
VXAPI HGDIOBJ GetCurrentObject(HDC dc, UINT type);
VXAPI DWORD GetObjectType(HGDIOBJ object);
VXAPI int GetObjectW(HANDLE object, int size, LPVOID buffer);
VXAPI HBRUSH CreateSolidBrush(COLORREF colour);
VXAPI HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
VXAPI HPEN CreatePen(int style, int width, COLORREF colour);
VXAPI HPEN CreatePenIndirect(const LOGPEN* pen);
// lfEscapement turns the text (tenths of a degree, counter-clockwise) about its
// reference point; lfHeight < 0 is the character height, > 0 the cell height,
// 0 the default (11-pixel characters).
VXAPI HFONT CreateFontIndirectW(const LOGFONTW* font);
VXAPI HPALETTE CreatePalette(const LOGPALETTE* palette);
VXAPI HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL background);
VXAPI UINT RealizePalette(HDC dc);
VXAPI UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, LPPALETTEENTRY entries);

// Colours and modes. Colours are drawn as given on 32-bit surfaces
// (GetNearestColor answers the colour itself, its flag byte cleared); on a
// monochrome bitmap a colour of intensity (R + G + B) >= 384 draws white,
// anything else black.
VXAPI COLORREF SetTextColor(HDC dc, COLORREF colour);
VXAPI COLORREF GetTextColor(HDC dc);
VXAPI COLORREF SetBkColor(HDC dc, COLORREF colour);
VXAPI COLORREF GetBkColor(HDC dc);
VXAPI int SetBkMode(HDC dc, int mode);
VXAPI int GetBkMode(HDC dc);
VXAPI int SetPolyFillMode(HDC dc, int mode);
VXAPI int SetStretchBltMode(HDC dc, int mode);
VXAPI COLORREF GetNearestColor(HDC dc, COLORREF colour);
VXAPI DWORD GetSysColor(int index);
VXAPI HBRUSH GetSysColorBrush(int index);
VXAPI int GetSystemMetrics(int index);

// Text.
VXAPI BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size);
VXAPI BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);
VXAPI BOOL GetCharABCWidthsW(HDC dc, UINT first, UINT last, LPABC widths);
VXAPI BOOL GetCharWidth32W(HDC dc, UINT first, UINT last, INT* widths);
// The string starts at (x, y), its cell's top-left corner; `dx` (may be null)
// gives each character's advance.
VXAPI BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                       const INT* dx);
VXAPI BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count);
// Lays the text out in `rect` (count -1: up to the terminator); answers the
// height of the text drawn (DT_CALCRECT: measured, `rect` widened or lowered to
// hold it, nothing drawn). '&' marks the next character's underline unless
// DT_NOPREFIX ("&&" is one '&'); tabs expand to 8 average widths with
// DT_EXPANDTABS.
VXAPI int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format);

// Shapes. The current pen draws outlines, the current brush fills.
VXAPI int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
VXAPI int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
VXAPI BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
VXAPI BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
VXAPI BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
VXAPI BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous);
VXAPI BOOL LineTo(HDC dc, int x, int y);
VXAPI BOOL Polygon(HDC dc, const POINT* points, int count);
VXAPI BOOL Polyline(HDC dc, const POINT* points, int count);
VXAPI COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);
VXAPI COLORREF GetPixel(HDC dc, int x, int y);
// The dotted rectangle of a focused control, drawn by inverting every other
// pixel (drawing it twice takes it away).
VXAPI BOOL DrawFocusRect(HDC dc, const RECT* rect);

// Paths: between BeginPath and EndPath, lines, shapes and text (as glyph
// outlines) are recorded instead of drawn; StrokePath draws the outline with
// the current pen, FillPath fills it with the brush, each ending the path.
VXAPI BOOL BeginPath(HDC dc);
VXAPI BOOL EndPath(HDC dc);
VXAPI BOOL AbortPath(HDC dc);
VXAPI BOOL StrokePath(HDC dc);
VXAPI BOOL FillPath(HDC dc);
VXAPI BOOL StrokeAndFillPath(HDC dc);

// Clipping (rectangles in the context's coordinates). Each answers the
// complexity of the clip that results.
VXAPI HRGN CreateRectRgn(int left, int top, int right, int bottom);
VXAPI HRGN CreateRectRgnIndirect(const RECT* rect);
VXAPI int CombineRgn(HRGN out, HRGN a, HRGN b, int mode);
VXAPI int GetRgnBox(HRGN region, LPRECT rect);
VXAPI int SelectClipRgn(HDC dc, HRGN region);
VXAPI int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
VXAPI int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
VXAPI int GetClipBox(HDC dc, LPRECT rect);

// Bitmaps. LoadBitmapW reads resource kResBitmap of a bundle: a packed device-
// independent bitmap (BITMAPINFOHEADER, colour table, bits) of 1, 4, 8, 24 or
// 32 bits per pixel, uncompressed; a damaged one is refused whole.
// CreateDIBitmap with CBM_INIT fills the new bitmap from the bits.
VXAPI HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
VXAPI HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
VXAPI HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                             const BITMAPINFO* info, UINT usage);
VXAPI HBITMAP LoadBitmapW(HINSTANCE module, LPCWSTR name);

// Transfers. Both contexts' clips apply to the destination; a source pixel
// outside the source surface counts as black. StretchBlt maps by nearest
// pixel (negative sizes mirror).
VXAPI BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop);
VXAPI BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int swidth,
                      int sheight, DWORD rop);

// Cursors and icons. The system cursors and icons always load; a bundle's come
// from kResCursor / kResIcon. SetCursor answers the previous cursor.
VXAPI HCURSOR LoadCursorW(HINSTANCE module, LPCWSTR name);
VXAPI HCURSOR SetCursor(HCURSOR cursor);
VXAPI HCURSOR GetCursor();
VXAPI HICON LoadIconW(HINSTANCE module, LPCWSTR name);
VXAPI BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flicker,
                      UINT flags);
VXAPI BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
VXAPI BOOL DestroyIcon(HICON icon);

// Themes: never active; OpenThemeData still gives a handle for a live window,
// and DrawThemeBackground fills with COLOR_BTNFACE.
VXAPI HTHEME OpenThemeData(HWND window, LPCWSTR classes);
VXAPI HRESULT CloseThemeData(HTHEME theme);
VXAPI HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip);
VXAPI BOOL IsThemeActive();
VXAPI HRESULT SetWindowTheme(HWND window, LPCWSTR appName, LPCWSTR idList);

}  // extern "C"

// ---------------------------------------------------------------------------
// Read-back, for tests and the command line. Pixels are 0x00RRGGBB, rows top
// down.

struct VxPixels {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> rgb;
  uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

// A window's client surface (empty when it has never been drawn); a bitmap's.
VXAPI bool VxGdiWindowPixels(HWND window, VxPixels* out);
VXAPI bool VxGdiBitmapPixels(HBITMAP bitmap, VxPixels* out);
// A window and its shown children, composed as the screen would show them:
// the built-in controls that do not draw themselves get a plain look (frames,
// texts, check marks) first. VxGdiWritePng writes that picture.
VXAPI bool VxGdiComposeWindow(HWND window, VxPixels* out);
VXAPI bool VxGdiWritePng(HWND window, const std::string& path, std::string* error);
// The escapes sent to printers' contexts since the log was last cleared (the
// newest 256): the escape, its input bytes, the driver's answer.
struct VxEscapeSent {
  int escape = 0;
  std::vector<uint8_t> input;
  int answer = 0;
};
VXAPI std::vector<VxEscapeSent> VxGdiEscapesSent();
VXAPI void VxGdiClearEscapes();
// Live device contexts and objects (not stock ones), to find leaks in tests.
VXAPI size_t VxGdiLiveObjects();
