// The graphics engine's fonts and text: realised fonts (FONTOBJ with its
// IFIMETRICS), strings of positioned glyphs (STROBJ), glyph bitmaps and
// outlines, the engine's own text drawing (EngTextOut), and the text run the
// page driver plays.
//
// Fonts are real font files found by family through the system's font
// configuration and read through the font rasteriser. A FONTOBJ belongs to the
// engine; the pointers it hands out (IFIMETRICS, GLYPHDATA, glyph bits and
// paths) stay valid until the font is deleted.
#pragma once

#include "platform/engine.h"
#include "platform/types.h"

typedef SHORT FWORD;
typedef LONG_PTR PTRDIFF;
typedef ULONG HGLYPH;

#define HGLYPH_INVALID ((HGLYPH)-1)

// ---- FONTOBJ

#define FO_TYPE_RASTER 0x00000001
#define FO_TYPE_DEVICE 0x00000002
#define FO_TYPE_TRUETYPE 0x00000004
#define FO_TYPE_OPENTYPE 0x00000008
#define FO_SIM_BOLD 0x00002000
#define FO_SIM_ITALIC 0x00004000
#define FO_EM_HEIGHT 0x00008000
#define FO_GRAY16 0x00010000
#define FO_NOGRAY16 0x00020000
#define FO_NOHINTS 0x00040000
#define FO_NO_CHOICE 0x00080000
#define FO_VERT_FACE 0x00800000
#define FO_DBCS_FONT 0x01000000

// FONTOBJ_cGetGlyphs modes (also the driver's answer to DrvGetGlyphMode).
#define FO_HGLYPHS 0
#define FO_GLYPHBITS 1
#define FO_PATHOBJ 2

typedef struct _FONTOBJ {
  ULONG iUniq;       // one number per realisation (face, size, transform)
  ULONG iFace;       // 0: not a device font
  ULONG cxMax;       // widest glyph, device pixels
  FLONG flFontType;  // FO_TYPE_* and FO_SIM_*
  ULONG_PTR iTTUniq;
  ULONG_PTR iFile;
  SIZEL sizLogResPpi;
  ULONG ulStyleSize;
  PVOID pvConsumer;  // the driver's own
  PVOID pvProducer;  // the engine's own
} FONTOBJ, *PFONTOBJ;

// ---- glyphs

// A glyph's 1-bit image: rows of (cx + 7) / 8 bytes, most significant bit the
// leftmost pixel, not padded further; ptlOrigin is the top-left pixel's offset
// from the glyph's position on the baseline.
typedef struct _GLYPHBITS {
  POINTL ptlOrigin;
  SIZEL sizlBitmap;
  BYTE aj[1];
} GLYPHBITS;

typedef union _GLYPHDEF {
  GLYPHBITS* pgb;
  PATHOBJ* ppo;  // outline in device pixels, 28.4, relative to the position
} GLYPHDEF;

typedef struct _POINTQF {
  LARGE_INTEGER x;
  LARGE_INTEGER y;
} POINTQF;

typedef struct _GLYPHDATA {
  GLYPHDEF gdf;
  HGLYPH hg;
  FIX fxD;         // advance along the baseline
  FIX fxA;         // left bearing
  FIX fxAB;        // left bearing plus ink width
  FIX fxInkTop;    // above the baseline (up is positive)
  FIX fxInkBottom;
  RECTL rclInk;    // the ink box, device pixels relative to the position
  POINTQF ptqD;    // advance vector, 32.32
} GLYPHDATA;

typedef struct _GLYPHPOS {
  HGLYPH hg;
  GLYPHDEF* pgdf;  // null until the engine fills it (bits after FONTOBJ_cGetGlyphs)
  POINTL ptl;      // the glyph's position on the baseline, device pixels
} GLYPHPOS, *PGLYPHPOS;

// ---- STROBJ

#define SO_FLAG_DEFAULT_PLACEMENT 0x00000001
#define SO_HORIZONTAL 0x00000002
#define SO_VERTICAL 0x00000004
#define SO_REVERSED 0x00000008
#define SO_ZERO_BEARINGS 0x00000010
#define SO_CHAR_INC_EQUAL_BM_BASE 0x00000020
#define SO_MAXEXT_EQUAL_BM_SIDE 0x00000040
#define SO_DO_NOT_SUBSTITUTE_DEVICE_FONT 0x00000080
#define SO_GLYPHINDEX_TEXTOUT 0x00000100
#define SO_ESC_NOT_ORIENT 0x00000200
#define SO_DXDY 0x00000400

typedef struct _STROBJ {
  ULONG cGlyphs;
  FLONG flAccel;      // SO_*
  ULONG ulCharInc;    // fixed advance with default placement, else 0
  RECTL rclBkGround;  // the box of the whole string
  GLYPHPOS* pgp;      // every position at once, or null: enumerate
  LPWSTR pwszOrg;     // the cGlyphs source characters (or glyph indices)
} STROBJ, *PSTROBJ;

// ---- IFIMETRICS: what a driver learns of a realised font's face

#define FM_INFO_TECH_TRUETYPE 0x00000001
#define FM_INFO_TECH_BITMAP 0x00000002
#define FM_INFO_TECH_STROKE 0x00000004
#define FM_INFO_TECH_OUTLINE_NOT_TRUETYPE 0x00000008
#define FM_INFO_ARB_XFORMS 0x00000010
#define FM_INFO_1BPP 0x00000020
#define FM_INFO_INTEGER_WIDTH 0x00000100
#define FM_INFO_CONSTANT_WIDTH 0x00000200
#define FM_INFO_NOT_CONTIGUOUS 0x00000400
#define FM_INFO_RETURNS_OUTLINES 0x00004000
#define FM_INFO_RETURNS_BITMAPS 0x00010000
#define FM_INFO_RIGHT_HANDED 0x00040000
#define FM_INFO_INTEGRAL_SCALING 0x00080000
#define FM_INFO_DBCS_FIXED_PITCH 0x01000000
#define FM_INFO_TECH_TYPE1 0x00400000

#define FM_SEL_ITALIC 0x0001
#define FM_SEL_UNDERSCORE 0x0002
#define FM_SEL_NEGATIVE 0x0004
#define FM_SEL_OUTLINED 0x0008
#define FM_SEL_STRIKEOUT 0x0010
#define FM_SEL_BOLD 0x0020
#define FM_SEL_REGULAR 0x0040

// fsType: the face's embedding rights
#define FM_TYPE_LICENSED 0x0002
#define FM_READONLY_EMBED 0x0004
#define FM_EDITABLE_EMBED 0x0008
#define FM_NO_EMBEDDING FM_TYPE_LICENSED

#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define SHIFTJIS_CHARSET 128

typedef struct tagPANOSE {
  BYTE bFamilyType;
  BYTE bSerifStyle;
  BYTE bWeight;
  BYTE bProportion;
  BYTE bContrast;
  BYTE bStrokeVariation;
  BYTE bArmStyle;
  BYTE bLetterform;
  BYTE bMidline;
  BYTE bXHeight;
} PANOSE;

// The dpwsz fields are byte offsets from the start of the structure to
// terminated wide names inside it (cjThis covers them).
typedef struct _IFIMETRICS {
  ULONG cjThis;
  ULONG cjIfiExtra;
  PTRDIFF dpwszFamilyName;
  PTRDIFF dpwszStyleName;
  PTRDIFF dpwszFaceName;
  PTRDIFF dpwszUniqueName;
  PTRDIFF dpFontSim;
  LONG lEmbedId;
  LONG lItalicAngle;
  LONG lCharBias;
  PTRDIFF dpCharSets;
  BYTE jWinCharSet;
  BYTE jWinPitchAndFamily;
  USHORT usWinWeight;
  ULONG flInfo;
  USHORT fsSelection;
  USHORT fsType;
  FWORD fwdUnitsPerEm;
  FWORD fwdLowestPPEm;
  FWORD fwdWinAscender;
  FWORD fwdWinDescender;
  FWORD fwdMacAscender;
  FWORD fwdMacDescender;
  FWORD fwdMacLineGap;
  FWORD fwdTypoAscender;
  FWORD fwdTypoDescender;
  FWORD fwdTypoLineGap;
  FWORD fwdAveCharWidth;
  FWORD fwdMaxCharInc;
  FWORD fwdCapHeight;
  FWORD fwdXHeight;
  FWORD fwdSubscriptXSize;
  FWORD fwdSubscriptYSize;
  FWORD fwdSubscriptXOffset;
  FWORD fwdSubscriptYOffset;
  FWORD fwdSuperscriptXSize;
  FWORD fwdSuperscriptYSize;
  FWORD fwdSuperscriptXOffset;
  FWORD fwdSuperscriptYOffset;
  FWORD fwdUnderscoreSize;
  FWORD fwdUnderscorePosition;
  FWORD fwdStrikeoutSize;
  FWORD fwdStrikeoutPosition;
  BYTE chFirstChar;
  BYTE chLastChar;
  BYTE chDefaultChar;
  BYTE chBreakChar;
  WCHAR wcFirstChar;
  WCHAR wcLastChar;
  WCHAR wcDefaultChar;
  WCHAR wcBreakChar;
  POINTL ptlBaseline;
  POINTL ptlAspect;
  POINTL ptlCaret;
  RECTL rclFontBox;
  BYTE achVendId[4];
  ULONG cKerningPairs;
  ULONG ulPanoseCulture;
  PANOSE panose;
  PVOID Align;
} IFIMETRICS, *PIFIMETRICS;

static_assert(sizeof(FONTOBJ) == 64 && sizeof(STROBJ) == 48 && sizeof(GLYPHPOS) == 24);
static_assert(sizeof(GLYPHDATA) == 64 && sizeof(IFIMETRICS) == 224);

// ---- device-font answers (a driver without device fonts gives these)

#define FD_ERROR 0xFFFFFFFFu
#define QFF_DESCRIPTION 1
#define QFF_NUMFACES 2
#define QFT_LIGATURES 1
#define QFT_KERNPAIRS 2
#define QFT_GLYPHSET 3
#define QFD_GLYPHANDBITMAP 1
#define QFD_GLYPHANDOUTLINE 2
#define QFD_MAXEXTENTS 3
#define QAW_GETWIDTHS 0
#define QAW_GETEASYWIDTHS 1

typedef struct _FD_KERNINGPAIR {
  WCHAR wcFirst;
  WCHAR wcSecond;
  FWORD fwdKern;
} FD_KERNINGPAIR;

typedef BOOL (*PFN_DrvTextOut)(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                               RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix);
typedef ULONG (*PFN_DrvGetGlyphMode)(DHPDEV dhpdev, FONTOBJ* pfo);

extern "C" {
// ---- font queries a driver makes

// The face's metrics; null for a font the engine did not realise.
VXAPI IFIMETRICS* FONTOBJ_pifi(FONTOBJ* pfo);
// The transform from the font's notional space (font units, x along the
// baseline, y down) to device pixels: the em height times the turn of the
// baseline; null for a font the engine did not realise.
VXAPI XFORMOBJ* FONTOBJ_pxoGetXform(FONTOBJ* pfo);
// One glyph's data in the form iMode asks (FO_GLYPHBITS: gdf.pgb; FO_PATHOBJ:
// gdf.ppo; FO_HGLYPHS: metrics only); *ppvGlyph receives a GLYPHDATA the font
// owns. Answers the number of glyphs delivered (1), or 0 with the last error:
// ERROR_INVALID_PARAMETER for another count, mode or handle, or an unknown
// font, ERROR_NOT_ENOUGH_MEMORY.
VXAPI ULONG FONTOBJ_cGetGlyphs(FONTOBJ* pfo, ULONG iMode, ULONG cGlyph, HGLYPH* phg, PVOID* ppvGlyph);

// ---- strings

// Restarts the enumeration of a string's glyphs.
VXAPI void STROBJ_vEnumStart(STROBJ* pstro);
// The next batch of positions: *pc glyphs from *ppgpos, each with its glyph
// bits (pgdf) filled. TRUE while more batches follow, FALSE with the last one,
// DDI_ERROR (and *pc 0) for a string the engine did not make or out of memory.
VXAPI BOOL STROBJ_bEnum(STROBJ* pstro, ULONG* pc, PGLYPHPOS* ppgpos);

// ---- drawing

// Draws the string's glyph bits in pboFore's colour on pso, clipped to pco,
// after filling prclOpaque with pboOpaque (when both are given) and the
// underline and strike-out rectangles of prclExtra (up to an empty one) in
// pboFore. FALSE with the last error.
VXAPI BOOL EngTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                      BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix);
}

// ---- fonts and strings, for callers that play the engine's caller

// Realises a font: the face of `family` (null or "": the default face for the
// script of `text`, Japanese or Latin) found through the system's font
// configuration, `height` device pixels to the em (1 to 16,384), its baseline
// turned `escapement` tenths of a degree counter-clockwise. The same request
// gives the same font (same iUniq) while it is cached. Null with the last
// error: ERROR_INVALID_PARAMETER for a bad height, ERROR_FILE_NOT_FOUND when no
// usable font file is found, ERROR_NOT_ENOUGH_MEMORY. Release it with
// VxEngReleaseFont.
VXAPI FONTOBJ* VxEngRealizeFont(const char* family, LONG height, LONG escapement, const char16_t* text,
                                ULONG length);
VXAPI void VxEngReleaseFont(FONTOBJ* pfo);
// Drops the cached realisations no one holds (their iUniq never comes back).
VXAPI void VxEngFlushFonts();
// Realisations alive, cached ones included (for leak checks).
VXAPI ULONG VxEngFontCount();

// A string of `length` UTF-16 units in font pfo, its first glyph on the
// baseline at `origin`, placed by the font's advances (one glyph a character;
// text holding characters beyond the 16-bit range is given as glyph indices,
// SO_GLYPHINDEX_TEXTOUT). Null with the last error (ERROR_INVALID_PARAMETER,
// ERROR_NOT_ENOUGH_MEMORY). The string holds the font until deleted.
VXAPI STROBJ* VxEngCreateString(FONTOBJ* pfo, const char16_t* text, ULONG length, POINTL origin);
VXAPI void VxEngDeleteString(STROBJ* pstro);

// ---- text runs, for callers that play the engine's caller (the page driver,
// tests, tools)

struct VxTextRun {
  const char16_t* text;  // UTF-16
  ULONG length;
  const char* family;    // font family ("" or null: the default face for the script)
  LONG height;           // em height in device pixels
  POINTL origin;         // start of the baseline, device pixels
  ULONG color;           // foreground, in the surface's colour format
  LONG escapement;       // tenths of a degree, counter-clockwise; 0 = left to right
};

// Realises the font, builds the STROBJ and FONTOBJ and calls the driver's
// DrvTextOut (drvTextOut null: EngTextOut) on pso with the clip pco. FALSE with
// the last error.
VXAPI BOOL VxEngPlayTextRun(SURFOBJ* pso, CLIPOBJ* pco, PFN drvTextOut, const VxTextRun* run);
