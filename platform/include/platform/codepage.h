// Narrow text: one ANSI code page per process (1252 by default, 932 for
// double-byte tests), converted through iconv.
#pragma once

#include "platform/types.h"

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_UTF8 65001
#define MB_PRECOMPOSED 0x00000001
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_NO_BEST_FIT_CHARS 0x00000400
#define TCI_SRCCHARSET 1
#define TCI_SRCCODEPAGE 2
#define TCI_SRCFONTSIG 3
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SHIFTJIS_CHARSET 128
#define HANGEUL_CHARSET 129
#define GB2312_CHARSET 134
#define CHINESEBIG5_CHARSET 136
#define GREEK_CHARSET 161
#define TURKISH_CHARSET 162
#define HEBREW_CHARSET 177
#define ARABIC_CHARSET 178
#define BALTIC_CHARSET 186
#define RUSSIAN_CHARSET 204
#define THAI_CHARSET 222
#define EASTEUROPE_CHARSET 238

typedef struct tagFONTSIGNATURE {
  DWORD fsUsb[4];
  DWORD fsCsb[2];
} FONTSIGNATURE;

typedef struct tagCHARSETINFO {
  UINT ciCharset;
  UINT ciACP;
  FONTSIGNATURE fs;
} CHARSETINFO, *LPCHARSETINFO;

extern "C" {
VXAPI UINT GetACP();
VXAPI UINT GetOEMCP();
// Two-call protocol: cchWideChar / cbMultiByte 0 returns the size needed.
VXAPI int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int cbSrc, LPWSTR dst, int cchDst);
VXAPI int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int cchSrc, LPSTR dst, int cbDst,
                              LPCSTR defaultChar, LPBOOL usedDefaultChar);
VXAPI BOOL IsDBCSLeadByteEx(UINT codePage, BYTE testChar);
VXAPI BOOL IsDBCSLeadByte(BYTE testChar);
VXAPI BOOL TranslateCharsetInfo(DWORD* src, LPCHARSETINFO cs, DWORD flags);
}

// Switches this process's ANSI code page (1252, 932, ...); false for a code page
// iconv does not know.
VXAPI bool VxSetAnsiCodePage(UINT codePage);
