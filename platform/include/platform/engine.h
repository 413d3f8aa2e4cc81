// The graphics engine: what a printer graphics driver gets from the system's
// engine, and the page driver that loads and drives one.
//
// Structures keep their documented layouts (64-bit): GDIINFO is 320 bytes,
// DEVINFO 312, DRVENABLEDATA and DRVFN 16 each. Palettes are numbers of the
// engine's own table, never addresses: a deleted palette's number stays dead.
//
// Every engine allocation can be made to fail (VxEngFailAfter), so tests can
// check that a driver survives it.
#pragma once

#include "platform/spooler.h"
#include "platform/types.h"

// ---- handles and basic types

typedef struct VxDhpdev* DHPDEV;     // the driver's physical device, as the driver gives it
typedef struct VxHdev* HDEV;         // the engine's device
typedef struct VxHsurf* HSURF;       // a surface
typedef struct VxHpalette* HPALETTE;  // a palette (a number of the engine's table)
typedef ULONG FLONG;
typedef LONG LDECI4;
typedef LONG_PTR (*PFN)();

#ifndef ERROR_BAD_DRIVER_LEVEL
#define ERROR_BAD_DRIVER_LEVEL 119L
#endif
#ifndef ERROR_DLL_INIT_FAILED
#define ERROR_DLL_INIT_FAILED 1114L
#endif
#ifndef ERROR_FILE_TOO_LARGE
#define ERROR_FILE_TOO_LARGE 223L
#endif

// ---- driver versions and queries

#define DDI_DRIVER_VERSION_NT4 0x00020000
#define DDI_DRIVER_VERSION_SP3 0x00020003
#define DDI_DRIVER_VERSION_NT5 0x00030000
#define DDI_DRIVER_VERSION_NT5_01 0x00030100
#define DDI_DRIVER_VERSION_NT5_01_SP1 0x00030101
#define DRVQUERY_USERMODE 0x00000001

// ---- hook indexes (DRVFN.iFunc)

#define INDEX_DrvEnablePDEV 0L
#define INDEX_DrvCompletePDEV 1L
#define INDEX_DrvDisablePDEV 2L
#define INDEX_DrvEnableSurface 3L
#define INDEX_DrvDisableSurface 4L
#define INDEX_DrvResetPDEV 7L
#define INDEX_DrvRealizeBrush 12L
#define INDEX_DrvDitherColor 13L
#define INDEX_DrvStrokePath 14L
#define INDEX_DrvFillPath 15L
#define INDEX_DrvStrokeAndFillPath 16L
#define INDEX_DrvBitBlt 18L
#define INDEX_DrvCopyBits 19L
#define INDEX_DrvStretchBlt 20L
#define INDEX_DrvTextOut 23L
#define INDEX_DrvEscape 24L
#define INDEX_DrvQueryFont 26L
#define INDEX_DrvQueryFontTree 27L
#define INDEX_DrvQueryFontData 28L
#define INDEX_DrvSendPage 32L
#define INDEX_DrvStartPage 33L
#define INDEX_DrvEndDoc 34L
#define INDEX_DrvStartDoc 35L
#define INDEX_DrvGetGlyphMode 37L
#define INDEX_DrvQueryAdvanceWidths 53L
#define INDEX_DrvStartBanding 57L
#define INDEX_DrvNextBand 58L
#define INDEX_DrvIcmCreateColorTransform 64L
#define INDEX_DrvIcmDeleteColorTransform 65L
#define INDEX_DrvStretchBltROP 69L
#define INDEX_LAST 89L

// ---- GDIINFO values

#define DT_PLOTTER 0
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2
#define TC_OP_CHARACTER 0x00000001
#define TC_OP_STROKE 0x00000002
#define TC_CP_STROKE 0x00000004
#define TC_CR_90 0x00000008
#define TC_CR_ANY 0x00000010
#define TC_SF_X_YINDEP 0x00000020
#define TC_SA_DOUBLE 0x00000040
#define TC_SA_INTEGER 0x00000080
#define TC_SA_CONTIN 0x00000100
#define TC_EA_DOUBLE 0x00000200
#define TC_IA_ABLE 0x00000400
#define TC_UA_ABLE 0x00000800
#define TC_SO_ABLE 0x00001000
#define TC_RA_ABLE 0x00002000
#define TC_VA_ABLE 0x00004000
#define PRIMARY_ORDER_ABC 0
#define PRIMARY_ORDER_ACB 1
#define PRIMARY_ORDER_BAC 2
#define PRIMARY_ORDER_BCA 3
#define PRIMARY_ORDER_CBA 4
#define PRIMARY_ORDER_CAB 5
#define HT_PATSIZE_2x2 0
#define HT_PATSIZE_2x2_M 1
#define HT_PATSIZE_4x4 2
#define HT_PATSIZE_4x4_M 3
#define HT_PATSIZE_6x6 4
#define HT_PATSIZE_6x6_M 5
#define HT_PATSIZE_8x8 6
#define HT_PATSIZE_8x8_M 7
#define HT_PATSIZE_10x10 8
#define HT_PATSIZE_10x10_M 9
#define HT_PATSIZE_12x12 10
#define HT_PATSIZE_12x12_M 11
#define HT_PATSIZE_14x14 12
#define HT_PATSIZE_14x14_M 13
#define HT_PATSIZE_16x16 14
#define HT_PATSIZE_16x16_M 15
#define HT_FORMAT_1BPP 0
#define HT_FORMAT_4BPP 2
#define HT_FORMAT_4BPP_IRGB 3
#define HT_FORMAT_8BPP 4
#define HT_FORMAT_16BPP 5
#define HT_FORMAT_24BPP 6
#define HT_FORMAT_32BPP 7
#define HT_FLAG_SQUARE_DEVICE_PEL 0x00000001
#define HT_FLAG_HAS_BLACK_DYE 0x00000002
#define HT_FLAG_ADDITIVE_PRIMS 0x00000004

// ---- DEVINFO values

#define GCAPS_BEZIERS 0x00000001
#define GCAPS_GEOMETRICWIDE 0x00000002
#define GCAPS_ALTERNATEFILL 0x00000004
#define GCAPS_WINDINGFILL 0x00000008
#define GCAPS_HALFTONE 0x00000010
#define GCAPS_COLOR_DITHER 0x00000020
#define GCAPS_HORIZSTRIKE 0x00000040
#define GCAPS_VERTSTRIKE 0x00000080
#define GCAPS_OPAQUERECT 0x00000100
#define GCAPS_VECTORFONT 0x00000200
#define GCAPS_MONO_DITHER 0x00000400
#define GCAPS_DONTJOURNAL 0x00002000
#define GCAPS_FORCEDITHER 0x00800000
#define GCAPS_ICM 0x02000000
#define BMF_1BPP 1
#define BMF_4BPP 2
#define BMF_8BPP 3
#define BMF_16BPP 4
#define BMF_24BPP 5
#define BMF_32BPP 6
#define HS_DDI_MAX 6

// ---- palettes

#define PAL_INDEXED 0x00000001
#define PAL_BITFIELDS 0x00000002
#define PAL_RGB 0x00000004
#define PAL_BGR 0x00000008
#define PAL_CMYK 0x00000010

// ---- fonts

#define LF_FACESIZE 32
#define FW_NORMAL 400
#define OUT_DEFAULT_PRECIS 0
#define OUT_STRING_PRECIS 1
#define CLIP_DEFAULT_PRECIS 0
#define CLIP_STROKE_PRECIS 2
#define DEFAULT_QUALITY 0
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30

typedef struct tagLOGFONTW {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  WCHAR lfFaceName[LF_FACESIZE];
} LOGFONTW, *PLOGFONTW;

// ---- structures exchanged with a driver

typedef struct _CIECHROMA {
  LDECI4 x;
  LDECI4 y;
  LDECI4 Y;
} CIECHROMA;

typedef struct _COLORINFO {
  CIECHROMA Red, Green, Blue, Cyan, Magenta, Yellow, AlignmentWhite;
  LDECI4 RedGamma, GreenGamma, BlueGamma;
  LDECI4 MagentaInCyanDye, YellowInCyanDye, CyanInMagentaDye, YellowInMagentaDye, CyanInYellowDye,
      MagentaInYellowDye;
} COLORINFO, *PCOLORINFO;

typedef struct _GDIINFO {
  ULONG ulVersion;
  ULONG ulTechnology;
  ULONG ulHorzSize;
  ULONG ulVertSize;
  ULONG ulHorzRes;
  ULONG ulVertRes;
  ULONG cBitsPixel;
  ULONG cPlanes;
  ULONG ulNumColors;
  ULONG flRaster;
  ULONG ulLogPixelsX;
  ULONG ulLogPixelsY;
  ULONG flTextCaps;
  ULONG ulDACRed;
  ULONG ulDACGreen;
  ULONG ulDACBlue;
  ULONG ulAspectX;
  ULONG ulAspectY;
  ULONG ulAspectXY;
  LONG xStyleStep;
  LONG yStyleStep;
  LONG denStyleStep;
  POINTL ptlPhysOffset;
  SIZEL szlPhysSize;
  ULONG ulNumPalReg;
  COLORINFO ciDevice;
  ULONG ulDevicePelsDPI;
  ULONG ulPrimaryOrder;
  ULONG ulHTPatternSize;
  ULONG ulHTOutputFormat;
  ULONG flHTFlags;
  ULONG ulVRefresh;
  ULONG ulBltAlignment;
  ULONG ulPanningHorzRes;
  ULONG ulPanningVertRes;
  ULONG xPanningAlignment;
  ULONG yPanningAlignment;
  ULONG cxHTPat;
  ULONG cyHTPat;
  LPBYTE pHTPatA;
  LPBYTE pHTPatB;
  LPBYTE pHTPatC;
  ULONG flShadeBlend;
  ULONG ulPhysicalPixelCharacteristics;
  ULONG ulPhysicalPixelGamma;
} GDIINFO, *PGDIINFO;

typedef struct tagDEVINFO {
  FLONG flGraphicsCaps;
  LOGFONTW lfDefaultFont;
  LOGFONTW lfAnsiVarFont;
  LOGFONTW lfAnsiFixFont;
  ULONG cFonts;
  ULONG iDitherFormat;
  USHORT cxDither;
  USHORT cyDither;
  HPALETTE hpalDefault;
  FLONG flGraphicsCaps2;
} DEVINFO, *PDEVINFO;

typedef struct _DRVFN {
  ULONG iFunc;
  PFN pfn;
} DRVFN, *PDRVFN;

typedef struct tagDRVENABLEDATA {
  ULONG iDriverVersion;
  ULONG c;
  DRVFN* pdrvfn;
} DRVENABLEDATA, *PDRVENABLEDATA;

static_assert(sizeof(LOGFONTW) == 92 && sizeof(COLORINFO) == 120);
static_assert(sizeof(GDIINFO) == 320 && sizeof(DEVINFO) == 312);
static_assert(sizeof(DRVFN) == 16 && sizeof(DRVENABLEDATA) == 16);

// ---- surfaces

typedef struct VxHbitmap* HBITMAP;  // a bitmap surface (also usable as an HSURF)
typedef PVOID DHSURF;               // the driver's own surface handle

#define STYPE_BITMAP 0
#define STYPE_DEVICE 1
#define STYPE_DEVBITMAP 3

#define BMF_4RLE 7
#define BMF_8RLE 8

// EngCreateBitmap flags and SURFOBJ.fjBitmap
#define BMF_TOPDOWN 0x0001
#define BMF_NOZEROINIT 0x0002
#define BMF_DONTCACHE 0x0004
#define BMF_USERMEM 0x0008

// EngAssociateSurface hooks
#define HOOK_BITBLT 0x00000001
#define HOOK_STRETCHBLT 0x00000002
#define HOOK_PLGBLT 0x00000004
#define HOOK_TEXTOUT 0x00000008
#define HOOK_PAINT 0x00000010
#define HOOK_STROKEPATH 0x00000020
#define HOOK_FILLPATH 0x00000040
#define HOOK_STROKEANDFILLPATH 0x00000080
#define HOOK_LINETO 0x00000100
#define HOOK_COPYBITS 0x00000400
#define HOOK_SYNCHRONIZE 0x00001000
#define HOOK_STRETCHBLTROP 0x00002000

typedef struct _SURFOBJ {
  DHSURF dhsurf;
  HSURF hsurf;
  DHPDEV dhpdev;
  HDEV hdev;
  SIZEL sizlBitmap;
  ULONG cjBits;
  PVOID pvBits;   // lowest address of the pixels
  PVOID pvScan0;  // the top row; lDelta (negative for bottom-up) leads down
  LONG lDelta;
  ULONG iUniq;
  ULONG iBitmapFormat;
  USHORT iType;
  USHORT fjBitmap;
} SURFOBJ, *PSURFOBJ;

// ---- clipping

#define DC_TRIVIAL 0
#define DC_RECT 1
#define DC_COMPLEX 3
#define FC_RECT 1
#define FC_RECT4 2
#define FC_COMPLEX 3
#define TC_RECTANGLES 0
#define TC_PATHOBJ 2
#define OC_BANK_CLIP 1
#define CT_RECTANGLES 0L
#define CD_RIGHTDOWN 0
#define CD_LEFTDOWN 1
#define CD_RIGHTUP 2
#define CD_LEFTUP 3
#define CD_ANY 4

typedef struct _CLIPOBJ {
  ULONG iUniq;
  RECTL rclBounds;
  BYTE iDComplexity;
  BYTE iFComplexity;
  BYTE iMode;
  BYTE fjOptions;
} CLIPOBJ, *PCLIPOBJ;

typedef struct _ENUMRECTS {
  ULONG c;
  RECTL arcl[1];
} ENUMRECTS;

// ---- colour translation

#define XO_TRIVIAL 0x00000001
#define XO_TABLE 0x00000002
#define XO_TO_MONO 0x00000004
#define XO_FROM_CMYK 0x00000008
#define XO_DEVICE_ICM 0x00000010
#define XO_HOST_ICM 0x00000020
#define XO_SRCPALETTE 1
#define XO_DESTPALETTE 2
#define XO_DESTDCPALETTE 3
#define XO_SRCBITFIELDS 4
#define XO_DESTBITFIELDS 5

// iSrcType and iDstType hold the PAL_ mode of each side (0: the side's format
// decides). pulXlate, for an indexed source, maps each index to a destination
// value.
typedef struct _XLATEOBJ {
  ULONG iUniq;
  FLONG flXlate;
  USHORT iSrcType;
  USHORT iDstType;
  ULONG cEntries;
  ULONG* pulXlate;
} XLATEOBJ, *PXLATEOBJ;

// ---- brushes and raster operations

#define BR_DEVICE_ICM 0x00000001
#define BR_HOST_ICM 0x00000002
#define BR_CMYKCOLOR 0x00000004
#define BR_ORIGCOLOR 0x00000008

// DrvDitherColor answers
#define DCR_SOLID 0
#define DCR_DRIVER 1
#define DCR_HALFTONE 2

// iSolidColor is a colour of the destination's format, or 0xFFFFFFFF for a
// pattern brush.
typedef struct _BRUSHOBJ {
  ULONG iSolidColor;
  PVOID pvRbrush;
  FLONG flColorType;
} BRUSHOBJ, *PBRUSHOBJ;

typedef ULONG ROP4;
typedef ULONG MIX;

#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
#define MAXSTRETCHBLTMODE 4

#define SRCCOPY 0x00CC0020
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
#define PATCOPY 0x00F00021
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062

typedef struct tagCOLORADJUSTMENT {
  WORD caSize;
  WORD caFlags;
  WORD caIlluminantIndex;
  WORD caRedGamma;
  WORD caGreenGamma;
  WORD caBlueGamma;
  WORD caReferenceBlack;
  WORD caReferenceWhite;
  SHORT caContrast;
  SHORT caBrightness;
  SHORT caColorfulness;
  SHORT caRedGreenTint;
} COLORADJUSTMENT, *PCOLORADJUSTMENT;

static_assert(sizeof(SURFOBJ) == 80 && sizeof(CLIPOBJ) == 24 && sizeof(XLATEOBJ) == 24);
static_assert(sizeof(BRUSHOBJ) == 24 && sizeof(COLORADJUSTMENT) == 24 && sizeof(ENUMRECTS) == 20);

// ---- time

typedef struct _ENG_TIME_FIELDS {
  USHORT usYear;
  USHORT usMonth;
  USHORT usDay;
  USHORT usHour;
  USHORT usMinute;
  USHORT usSecond;
  USHORT usMilliseconds;
  USHORT usWeekday;  // 0 Sunday
} ENG_TIME_FIELDS, *PENG_TIME_FIELDS;
static_assert(sizeof(ENG_TIME_FIELDS) == 16);

// ---- the driver's entries, as the engine calls them

#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

typedef BOOL (*PFN_DllMain)(HMODULE module, DWORD reason, LPVOID reserved);
typedef BOOL (*PFN_DrvQueryDriverInfo)(DWORD mode, PVOID buffer, DWORD size, PDWORD needed);
typedef BOOL (*PFN_DrvEnableDriver)(ULONG engineVersion, ULONG size, DRVENABLEDATA* data);
typedef void (*PFN_DrvDisableDriver)();
typedef DHPDEV (*PFN_DrvEnablePDEV)(DEVMODEW* devmode, LPWSTR logAddress, ULONG patternCount, HSURF* patterns,
                                    ULONG gdiInfoSize, ULONG* gdiInfo, ULONG devInfoSize, DEVINFO* devInfo,
                                    HDEV engineDevice, LPWSTR deviceName, HANDLE printer);
typedef void (*PFN_DrvCompletePDEV)(DHPDEV device, HDEV engineDevice);
typedef void (*PFN_DrvDisablePDEV)(DHPDEV device);
typedef BOOL (*PFN_DrvResetPDEV)(DHPDEV oldDevice, DHPDEV newDevice);
typedef BOOL (*PFN_DrvCopyBits)(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                                POINTL* pptlSrc);

// ---- engine services

extern "C" {
// A palette of iMode: PAL_INDEXED takes cColors entries from pulColors (0x00BBGGRR
// as given); PAL_BITFIELDS takes the three masks; PAL_RGB and PAL_BGR need
// nothing else. Null with ERROR_INVALID_PARAMETER for another mode, an indexed
// palette without colours or with more than 65,536, or ERROR_NOT_ENOUGH_MEMORY.
VXAPI HPALETTE EngCreatePalette(ULONG iMode, ULONG cColors, ULONG* pulColors, FLONG flRed, FLONG flGreen,
                                FLONG flBlue);
// FALSE for a palette that is not (or no longer) one of the table.
VXAPI BOOL EngDeletePalette(HPALETTE hpal);
// The palette's mode in *piMode; with pulColors, copies at most cColors entries
// (indexed) or the three masks (bit fields). Answers the entry count of an
// indexed palette (the number copied when pulColors is given), 0 otherwise or
// for an unknown palette.
VXAPI ULONG EngQueryPalette(HPALETTE hpal, ULONG* piMode, ULONG cColors, ULONG* pulColors);

// The local time, from the platform's clock (injectable with VxSetLocalTime).
VXAPI void EngQueryLocalTime(PENG_TIME_FIELDS ptf);
// The system's OEM and ANSI code pages (either pointer may be null).
VXAPI void EngGetCurrentCodePage(USHORT* OemCodePage, USHORT* AnsiCodePage);
// Wide text of BytesInUnicodeString bytes to the ANSI code page, at most
// MaxBytesInMultiByteString bytes and never half a double-byte character; no
// terminator. Characters the code page lacks become '?'. *BytesInMultiByteString
// (when given) receives the bytes written.
VXAPI void EngUnicodeToMultiByteN(LPSTR MultiByteString, ULONG MaxBytesInMultiByteString,
                                  ULONG* BytesInMultiByteString, LPCWSTR UnicodeString, ULONG BytesInUnicodeString);
}

extern "C" {
// ---- surfaces (surface.cpp). Handles are numbers of the engine's table.

// A bitmap of sizl pixels in iFormat (BMF_1BPP ... BMF_32BPP). lWidth is the
// row stride in bytes (0: the rows are padded to 4 bytes); fl takes BMF_TOPDOWN
// (rows from the lowest address down; else bottom-up) and BMF_NOZEROINIT. With
// pvBits the caller's memory (stride x height bytes) holds the pixels and must
// outlive the bitmap. Null with ERROR_INVALID_PARAMETER for an empty size, an
// unknown format or a stride below the row, ERROR_NOT_ENOUGH_MEMORY past 2 GiB.
VXAPI HBITMAP EngCreateBitmap(SIZEL sizl, LONG lWidth, ULONG iFormat, FLONG fl, PVOID pvBits);
// A surface managed by the driver (no pixels): dhsurf is the driver's handle.
VXAPI HSURF EngCreateDeviceSurface(DHSURF dhsurf, SIZEL sizl, ULONG iFormatCompat);
// Ties the surface to an engine device (its DHPDEV becomes the SURFOBJ's) and
// records the drawing calls the driver hooks. FALSE for an unknown surface or
// device.
VXAPI BOOL EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks);
// Marks a bitmap as drawn band by band.
VXAPI BOOL EngMarkBandingSurface(HSURF hsurf);
// The surface's SURFOBJ, valid until the matching EngUnlockSurface; locks nest.
VXAPI SURFOBJ* EngLockSurface(HSURF hsurf);
VXAPI void EngUnlockSurface(SURFOBJ* pso);
// FALSE for an unknown surface, or a locked one (its SURFOBJ is still in use).
VXAPI BOOL EngDeleteSurface(HSURF hsurf);
// Fills prcl (clipped to the surface; null: all of it) with iColor, a value of
// the surface's format.
VXAPI BOOL EngEraseSurface(SURFOBJ* pso, RECTL* prcl, ULONG iColor);

// ---- clipping (clip.cpp): rectangle lists. A CLIPOBJ the engine did not make
// is read as its bounds.

VXAPI CLIPOBJ* EngCreateClip();
VXAPI void EngDeleteClip(CLIPOBJ* pco);
// Starts an enumeration of the clip's rectangles (CT_RECTANGLES only), in
// iDirection order; answers the rectangle count, or 0xFFFFFFFF when bAll is
// FALSE and the count exceeds cLimit.
VXAPI ULONG CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL bAll, ULONG iType, ULONG iDirection, ULONG cLimit);
// Fills an ENUMRECTS of cj bytes with the next rectangles; TRUE while more remain.
VXAPI BOOL CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG cj, ULONG* pul);

// ---- colour translation (xlate.cpp)

// The value of source colour iColor in the destination's format.
VXAPI ULONG XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG iColor);
// Copies at most cPal entries of the source or destination palette (iPal
// XO_SRCPALETTE or XO_DESTPALETTE); answers the count copied (0 for a side that
// has no indexed palette, or a translation the engine did not make).
VXAPI ULONG XLATEOBJ_cGetPalette(XLATEOBJ* pxlo, ULONG iPal, ULONG cPal, ULONG* pPal);

// ---- transfers (bitblt.cpp, stretch.cpp). Colours of solid brushes and of
// translations are values of the destination's format. rop4: low byte the
// raster operation where the mask is 1 (or everywhere without a mask), next
// byte where it is 0. Transfers clip to both surfaces, the clip and the mask.

VXAPI BOOL EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                     RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4);
VXAPI BOOL EngCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                       POINTL* pptlSrc);
// prclDest may be mirrored (right < left, bottom < top). iMode COLORONCOLOR,
// BLACKONWHITE and WHITEONBLACK take the nearest source pixel; HALFTONE
// averages the source pixels a destination pixel covers, and dithers to a
// one-bit destination from pptlHTOrg.
VXAPI BOOL EngStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                         COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                         ULONG iMode);
VXAPI BOOL EngStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                            COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                            POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo, ROP4 rop4);
}

// ---- engine objects for callers that play the engine's caller (the page
// driver, tests, tools)

// A translation from palette hpalSrc to hpalDst (either null: the side is a
// direct-colour bitmap, blue in the low byte). Indexed sources get a table;
// indexed destinations take the nearest entry. Null when out of memory.
VXAPI XLATEOBJ* VxEngCreateXlate(HPALETTE hpalSrc, HPALETTE hpalDst);
VXAPI void VxEngDeleteXlate(XLATEOBJ* pxlo);
// Sets the clip's rectangles (null or 0: no clipping, DC_TRIVIAL); they are
// kept ordered, empty ones dropped. FALSE when out of memory (the clip is
// unchanged).
VXAPI BOOL VxEngSetClipRects(CLIPOBJ* pco, ULONG count, const RECTL* rects);
// A brush: a solid colour, or a pattern surface (copied, so the caller may
// delete it) tiled from the brush origin.
VXAPI BRUSHOBJ* VxEngCreateSolidBrush(ULONG color);
VXAPI BRUSHOBJ* VxEngCreatePatternBrush(SURFOBJ* pattern, XLATEOBJ* pxlo);
VXAPI void VxEngDeleteBrush(BRUSHOBJ* pbo);

// ---- paths, transforms, line attributes, brush realisation and the path
// fallbacks (path.cpp, xform.cpp, fill.cpp, stroke.cpp, brush.cpp, clip.cpp)

typedef LONG FIX;  // 28.4 fixed point: 16 units a pixel
typedef struct _POINTFIX {
  FIX x, y;
} POINTFIX, *PPOINTFIX;
typedef struct _RECTFX {
  FIX xLeft, yTop, xRight, yBottom;
} RECTFX, *PRECTFX;

// PATHOBJ.fl
#define PO_BEZIERS 0x00000001
#define PO_ELLIPSE 0x00000002
#define PO_ALL_INTEGERS 0x00000004
#define PO_ENUM_AS_INTEGERS 0x00000008
// PATHDATA.flags
#define PD_BEGINSUBPATH 0x00000001
#define PD_ENDSUBPATH 0x00000002
#define PD_RESETSTYLE 0x00000004
#define PD_CLOSEFIGURE 0x00000008
#define PD_BEZIERS 0x00000010

// A path: figures of lines and cubic Béziers. cCurves counts the line
// segments and Béziers (a figure's closing line included).
typedef struct _PATHOBJ {
  FLONG fl;
  ULONG cCurves;
} PATHOBJ, *PPATHOBJ;

// One record of an enumeration: count points at pptfx (valid until the next
// call on the path). The first record of a figure (PD_BEGINSUBPATH) starts
// with the figure's start point; a PD_BEZIERS record holds 3 points a curve.
typedef struct _PATHDATA {
  FLONG flags;
  ULONG count;
  POINTFIX* pptfx;
} PATHDATA, *PPATHDATA;

typedef float FLOATL;
typedef union _FLOAT_LONG {
  FLOATL e;
  LONG l;
} FLOAT_LONG, *PFLOAT_LONG;
typedef FLOAT_LONG LA_WIDTH;

// LINEATTRS.fl
#define LA_GEOMETRIC 0x00000001
#define LA_ALTERNATE 0x00000002
#define LA_STARTGAP 0x00000004
#define LA_STYLED 0x00000008
#define JOIN_ROUND 0L
#define JOIN_BEVEL 1L
#define JOIN_MITER 2L
#define ENDCAP_ROUND 0L
#define ENDCAP_SQUARE 1L
#define ENDCAP_BUTT 2L

// A cosmetic line (LA_GEOMETRIC clear) is one pixel wide, its width and style
// elements integers (style elements in units of the style step); a geometric
// line has float width and elements in world units, through the transform.
typedef struct _LINEATTRS {
  FLONG fl;
  ULONG iJoin;
  ULONG iEndCap;
  LA_WIDTH elWidth;
  FLOATL eMiterLimit;
  ULONG cstyle;
  PFLOAT_LONG pstyle;
  FLOAT_LONG elStyleState;
} LINEATTRS, *PLINEATTRS;

// World to device: x' = x eM11 + y eM21 + eDx, y' = x eM12 + y eM22 + eDy.
typedef struct _XFORML {
  FLOATL eM11, eM12, eM21, eM22, eDx, eDy;
} XFORML, *PXFORML;
typedef struct _XFORMOBJ {
  ULONG ulReserved;
} XFORMOBJ, *PXFORMOBJ;
#define GX_IDENTITY 0L
#define GX_OFFSET 1L
#define GX_SCALE 2L
#define GX_GENERAL 3L
#define DDI_ERROR 0xFFFFFFFF

// Fill modes (flOptions) and the mix's raster operations of two operands
// (low byte: foreground, next byte: background; 1 black ... 13 copy pen ...
// 16 white).
#define FP_ALTERNATEMODE 1L
#define FP_WINDINGMODE 2L
#define R2_BLACK 1
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16

// Hatch styles of VxEngCreateHatchBrush (DrvRealizeBrush's iHatch).
#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5

static_assert(sizeof(PATHOBJ) == 8 && sizeof(PATHDATA) == 16 && sizeof(RECTFX) == 16);
static_assert(sizeof(LINEATTRS) == 40 && sizeof(XFORML) == 24);

// The driver's hooks the engine and the page driver call for paths and brushes.
typedef BOOL (*PFN_DrvRealizeBrush)(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ* psoMask,
                                    XLATEOBJ* pxlo, ULONG iHatch);
typedef BOOL (*PFN_DrvStrokePath)(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                                  POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix);
typedef BOOL (*PFN_DrvFillPath)(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                                MIX mix, FLONG flOptions);
typedef BOOL (*PFN_DrvStrokeAndFillPath)(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                                         BRUSHOBJ* pboStroke, LINEATTRS* plineattrs, BRUSHOBJ* pboFill,
                                         POINTL* pptlBrushOrg, MIX mixFill, FLONG flOptions);

extern "C" {
// An empty path; null with ERROR_NOT_ENOUGH_MEMORY.
VXAPI PATHOBJ* EngCreatePath();
// Only paths the engine made (EngCreatePath, CLIPOBJ_ppoGetPath); null is fine.
VXAPI void EngDeletePath(PATHOBJ* ppo);
// Ends the current figure (left open) and starts one at ptfx.
VXAPI BOOL PATHOBJ_bMoveTo(PATHOBJ* ppo, POINTFIX ptfx);
// Lines or Béziers (3 points a curve; a count not a multiple of 3 is refused)
// from the current point. Without a MoveTo the figure starts at (0, 0).
// FALSE with ERROR_INVALID_PARAMETER or ERROR_NOT_ENOUGH_MEMORY (the path is
// unchanged).
VXAPI BOOL PATHOBJ_bPolyLineTo(PATHOBJ* ppo, POINTFIX* pptfx, ULONG cptfx);
VXAPI BOOL PATHOBJ_bPolyBezierTo(PATHOBJ* ppo, POINTFIX* pptfx, ULONG cptfx);
// Closes the current figure with a line back to its start.
VXAPI BOOL PATHOBJ_bCloseFigure(PATHOBJ* ppo);
// Enumeration from the first figure: each call gives one record of lines or
// of Béziers; TRUE while more records follow.
VXAPI void PATHOBJ_vEnumStart(PATHOBJ* ppo);
VXAPI BOOL PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd);
// The bounds of every point (control points included); all 0 for an empty path.
VXAPI void PATHOBJ_vGetBounds(PATHOBJ* ppo, PRECTFX prectfx);

// The transform's class (GX_IDENTITY ... GX_GENERAL) and, with pxform, its
// matrix; DDI_ERROR for a transform the engine did not make.
VXAPI ULONG XFORMOBJ_iGetXform(XFORMOBJ* pxo, XFORML* pxform);

// A block of cj bytes owned by the brush, for DrvRealizeBrush to build its
// realisation in; it becomes pvRbrush when the hook answers TRUE.
VXAPI PVOID BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG cj);
// The driver's realisation, made first through the device's DrvRealizeBrush
// (VxEngBindDevice) for the brush's target (VxEngSetBrushTarget); null for a
// solid brush or when the driver cannot realise it.
VXAPI PVOID BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo);
// The solid brush's colour, a value of the destination's format (a pattern
// or hatch brush: 0xFFFFFFFF).
VXAPI ULONG BRUSHOBJ_ulGetBrushColor(BRUSHOBJ* pbo);

// The outline of the clip's region as a path of closed figures (the caller
// deletes it with EngDeletePath); null for a trivial clip or out of memory.
VXAPI PATHOBJ* CLIPOBJ_ppoGetPath(CLIPOBJ* pco);

// The engine's drawing of paths on any surface (bitmaps, and device surfaces
// through VxEngBindDevice). Béziers are flattened; fills take pixel centres
// inside the path (FP_ALTERNATEMODE or FP_WINDINGMODE); cosmetic lines are one
// pixel wide, geometric lines widened with their joins and caps. FALSE with
// the last error for bad input or out of memory.
VXAPI BOOL EngStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                         POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix);
VXAPI BOOL EngFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                       FLONG flOptions);
VXAPI BOOL EngStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                                LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                                FLONG flOptions);
}

// A transform with the matrix (null: the identity); null when out of memory.
VXAPI XFORMOBJ* VxEngCreateXform(const XFORML* pxform);
VXAPI void VxEngDeleteXform(XFORMOBJ* pxo);
// The clip becomes the region the path fills (FP_ALTERNATEMODE or
// FP_WINDINGMODE), as rectangles; an empty region clips everything away.
// FALSE when out of memory or for bad input (the clip is unchanged).
VXAPI BOOL VxEngSetClipPath(CLIPOBJ* pco, PATHOBJ* ppo, FLONG flOptions);
// A hatch brush (HS_HORIZONTAL ... HS_DIAGCROSS): lines of `color` on
// `background`, both values of the destination's format.
VXAPI BRUSHOBJ* VxEngCreateHatchBrush(ULONG iHatch, ULONG color, ULONG background);
// The surface a brush is about to be used on: BRUSHOBJ_pvGetRbrush realises
// it for that surface's device (a new target drops an earlier realisation).
VXAPI void VxEngSetBrushTarget(BRUSHOBJ* pbo, SURFOBJ* psoTarget);
// Makes hdev stand for the driver device dhpdev in EngAssociateSurface (the page
// driver does this for the devices it enables); null dhpdev forgets it.
// drvCopyBits is the driver's DrvCopyBits (or null): the engine draws on a
// surface of the device that hooks HOOK_COPYBITS through it, as on a printer
// whose pixels cannot be read: the device's part is fetched into a bitmap
// (DrvCopyBits from the device surface), drawn there, and handed back
// (DrvCopyBits to the device surface, with the caller's clip).
// drvRealizeBrush is the driver's DrvRealizeBrush (or null), which
// BRUSHOBJ_pvGetRbrush calls for brushes aimed at the device's surfaces.
VXAPI void VxEngBindDevice(HDEV hdev, DHPDEV dhpdev, PFN drvCopyBits, PFN drvRealizeBrush = nullptr);
// What the engine keeps of a surface beside its SURFOBJ.
struct VxSurfaceInfo {
  FLONG hooks;
  BOOL banding;
  ULONG locks;
};
VXAPI BOOL VxEngSurfaceInfo(HSURF hsurf, VxSurfaceInfo* info);
// Surfaces alive in the engine's table (for leak checks).
VXAPI ULONG VxEngSurfaceCount();
// Test hook: bitmaps whose pixels the engine would allocate, of more than
// `bytes` bytes, fail as out of memory (0: no limit).
VXAPI void VxEngLimitBitmapBytes(size_t bytes);

// Test hook: after n more successful engine allocations the next one fails once;
// -1 turns the hook off.
VXAPI void VxEngFailAfter(int n);
// Palettes alive in the engine's table (for leak checks).
VXAPI ULONG VxEngPaletteCount();

// ---- the page driver: a printer's graphics driver loaded and driven as the
// engine does. One VxPageDriver per printer device context.

#include "platform/engine-script.h"

// The engine version the page driver announces to DrvEnableDriver.
#define VX_ENGINE_VERSION DDI_DRIVER_VERSION_NT5_01_SP1

struct VxPageDriver;

// What the driver gave the engine; valid while the page driver is loaded (the
// device parts while it is enabled).
struct VxPageDriverInfo {
  HMODULE module;           // the driver library
  DRVENABLEDATA enableData;  // the driver's version and hook table
  DHPDEV device;            // null until enabled
  GDIINFO gdiInfo;
  DEVINFO devInfo;
};

// Opens the printer, finds its graphics driver (driver information level 2,
// pDriverPath), loads it (its DllMain runs at attach) and asks for its hooks
// with DrvEnableDriver. Null with the last error on failure: ERROR_MOD_NOT_FOUND
// (no library), ERROR_PROC_NOT_FOUND (no DrvEnableDriver), the driver's own
// error when it refuses, ERROR_INVALID_DATA for a hook table without the three
// device hooks (0, 1, 2).
VXAPI VxPageDriver* VxEngLoadDriver(LPCWSTR printerName);
// Makes the device: DrvEnablePDEV with the engine's own copy of the DEVMODE,
// then DrvCompletePDEV. The copy is exactly dmSize + dmDriverExtra bytes, taken
// from `devmode` within its real `length`: a DEVMODE whose size fields reach
// past that length, or whose dmSize is below 72, is refused
// (ERROR_INVALID_PARAMETER) and the driver never sees it. Null devmode: none.
// FALSE with the last error when the driver answers no device.
VXAPI BOOL VxEngEnablePdev(VxPageDriver* driver, const DEVMODEW* devmode, size_t length);
// DrvDisablePDEV, when a device is enabled.
VXAPI void VxEngDisablePdev(VxPageDriver* driver);
// Disables the device when needed, calls DrvDisableDriver, unloads the library
// (its DllMain runs at detach) and closes the printer. Null is fine.
VXAPI void VxEngUnloadDriver(VxPageDriver* driver);
VXAPI const VxPageDriverInfo* VxEngDriverInfo(const VxPageDriver* driver);
// The hook of an index in the driver's table, or null.
VXAPI PFN VxEngFindHook(const VxPageDriver* driver, ULONG index);

// The document, band and transfer hooks as the page driver calls them.
typedef HSURF (*PFN_DrvEnableSurface)(DHPDEV device);
typedef void (*PFN_DrvDisableSurface)(DHPDEV device);
typedef BOOL (*PFN_DrvStartDoc)(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId);
typedef BOOL (*PFN_DrvEndDoc)(SURFOBJ* pso, FLONG fl);
typedef BOOL (*PFN_DrvStartPage)(SURFOBJ* pso);
typedef BOOL (*PFN_DrvSendPage)(SURFOBJ* pso);
typedef BOOL (*PFN_DrvStartBanding)(SURFOBJ* pso, POINTL* pptl);
typedef BOOL (*PFN_DrvNextBand)(SURFOBJ* pso, POINTL* pptl);
typedef ULONG (*PFN_DrvEscape)(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut);
typedef BOOL (*PFN_DrvBitBlt)(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                              RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
                              ROP4 rop4);
typedef BOOL (*PFN_DrvStretchBlt)(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                                  COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                                  POINTL* pptlMask, ULONG iMode);
typedef BOOL (*PFN_DrvStretchBltROP)(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                     XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest,
                                     RECTL* prclSrc, POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo, ROP4 rop4);

// DrvEndDoc's flag for a document that did not print whole.
#define ED_ABORTDOC 0x00000001

// What playing a document did.
struct VxPrintReport {
  DWORD jobId;         // the document's job (in the job table while it played)
  ULONG pages;         // pages ended
  ULONG bands;         // bands drawn over all pages (0: the driver does not band)
  ULONG calls;         // drawing calls made (in every band)
  ULONG refused;       // drawing calls that answered FALSE
  DWORD firstError;    // the last error of the first refused call
  uint32_t firstLine;  // and its script line
  uint64_t output;     // bytes the document's bands make, judged before it starts (0: the driver does not band)
};

// The most bytes a played document may make unless VxEngSetOutputLimit says
// otherwise: a banded page sends every pixel of the page whatever it holds,
// so a long document would fill a disk.
inline constexpr uint64_t kVxEngOutputLimitDefault = uint64_t{1} << 30;

// Called after each page a document played has sent: pages done so far, the
// document's pages, and the data given with it.
typedef void (*VxPageDone)(ULONG done, ULONG pages, void* data);
// The call VxEngPrintScript makes after each page of the driver's documents (null: none).
VXAPI void VxEngSetPageDone(VxPageDriver* driver, VxPageDone done, void* data);

// The output limit of the documents the driver plays (0: the default again).
// A driver that bands makes, for each page, one row of band pixels for every
// row of the page; before a document starts, its pages times that many bytes
// are set against the limit.
VXAPI void VxEngSetOutputLimit(VxPageDriver* driver, uint64_t bytes);

// Plays a document script (engine-script.h) as the engine plays a job: the
// document becomes a job of the printer in the job table (owned by the current
// user, named documentName, else the script's document line), then
// DrvStartDoc with that job, and for each page DrvStartPage, the drawing and
// DrvSendPage, then DrvEndDoc and the job is removed again. The surface is the
// driver's (DrvEnableSurface, DrvDisableSurface after), or while the driver
// makes none a device surface of the engine's bound to its device. A driver
// whose surface is marked for banding gets DrvStartBanding and, after each
// band is drawn, DrvNextBand until it answers the origin (-1, -1); it ends the
// page itself. Drawing goes to the driver's hook when the surface hooks it,
// else to the engine's own (EngStrokePath ... EngTextOut); a drawing call
// that fails is counted in the report and the document goes on. `images` are
// the script's image files decoded, one for each of script->images, in order.
// FALSE with the last error at the first document, page or band hook that
// fails (the document is then ended with ED_ABORTDOC), for bad arguments
// (ERROR_INVALID_PARAMETER) or out of memory. A document whose bands would
// pass the output limit is refused with ERROR_FILE_TOO_LARGE (report->output
// says how many bytes it would make) before any job starts.
VXAPI BOOL VxEngPrintScript(VxPageDriver* driver, const VxScript* script, const VxImage* images, size_t imageCount,
                            LPCWSTR documentName, VxPrintReport* report);
