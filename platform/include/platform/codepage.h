// Narrow text: one ANSI code page per process (1252 by default, 932 for
// double-byte tests), converted through iconv.
#pragma once

#include "platform/types.h"

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_MACCP 2
#define CP_THREAD_ACP 3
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
#define VIETNAMESE_CHARSET 163
#define JOHAB_CHARSET 130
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
// The process's ANSI code page: the platform setting "codepage" (default 1252).
VXAPI UINT GetACP();
// The OEM code page that goes with it (437 for 1252 with US English, 850 otherwise,
// the same page for the double-byte ones).
VXAPI UINT GetOEMCP();
// Two-call protocol: cchWideChar / cbMultiByte 0 returns the size needed; a count of
// -1 means a terminated input and the result then counts the terminator; a buffer
// too small returns 0 with ERROR_INSUFFICIENT_BUFFER. Invalid input bytes become
// U+FFFD (or fail with ERROR_NO_UNICODE_TRANSLATION under MB_ERR_INVALID_CHARS);
// characters the code page cannot hold become defaultChar or '?', without best-fit
// substitutes, and set *usedDefaultChar.
VXAPI int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int cbSrc, LPWSTR dst, int cchDst);
VXAPI int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int cchSrc, LPSTR dst, int cbDst,
                              LPCSTR defaultChar, LPBOOL usedDefaultChar);
VXAPI BOOL IsDBCSLeadByteEx(UINT codePage, BYTE testChar);
VXAPI BOOL IsDBCSLeadByte(BYTE testChar);
VXAPI BOOL TranslateCharsetInfo(DWORD* src, LPCHARSETINFO cs, DWORD flags);
}

// Switches this process's ANSI code page (1252, 932, ...); false for a code page
// iconv does not know. It sets the "codepage" setting for this process (not persisted),
// so the two always agree.
VXAPI bool VxSetAnsiCodePage(UINT codePage);
