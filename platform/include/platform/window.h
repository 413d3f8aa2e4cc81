// The window model: what the user-interface and query libraries get from the
// system's window manager. So far the desktop's device context and the font
// families installed on the system.
//
// Installed fonts are the files of the system font folder (the Fonts folder
// of the Windows directory): each "*.ttf", "*.ttc" or "*.otf" file is a
// TrueType family, each "*.fon" file a raster family, named by the file's name
// without its extension (at most LF_FACESIZE - 1 characters; longer names are
// not listed).
#pragma once

#include "platform/engine.h"
#include "platform/types.h"

typedef struct HDC__* HDC;

typedef struct tagTEXTMETRICW {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
} TEXTMETRICW, *PTEXTMETRICW;

// Font types of an enumerated family.
#define RASTER_FONTTYPE 0x0001
#define DEVICE_FONTTYPE 0x0002
#define TRUETYPE_FONTTYPE 0x0004

// The callback of EnumFontFamiliesW: 0 stops the enumeration.
typedef int(CALLBACK* FONTENUMPROCW)(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD fontType, LPARAM data);

// The device context of a window; for null, the desktop's. Null for any other
// window (there are none yet). Each is released with ReleaseDC.
VXAPI HDC GetDC(HWND window);
// 1 when the context came from GetDC and is now released, else 0.
VXAPI int ReleaseDC(HWND window, HDC dc);
// Calls `proc` once per installed family (family null) or for the family of
// that name (compared without regard to case), in name order, until it
// answers 0. Answers the callback's last answer; 1 when none was called; 0
// with ERROR_INVALID_HANDLE for a context GetDC did not give.
VXAPI int EnumFontFamiliesW(HDC dc, LPCWSTR family, FONTENUMPROCW proc, LPARAM data);
