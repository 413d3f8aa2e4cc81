/* voxtdrv.h: the exported functions of the driver's query library (QD41E140)
 * as a C program calls them.
 *
 * A program settles the interface version first, then opens a handle by
 * printer name:
 *
 *     VOXTDRV_INIT_RECORD init = {0, 12};
 *     int32_t granted = VOXTDrvCheckAPIVer("Office Printer");
 *     VOXTDrvInit(1, &init);                  version in effect: min(12, granted)
 *     uint32_t h = VOXTDrvEnable("Office Printer");
 *     ...
 *     VOXTDrvDisable(h);
 *
 * Printer names are narrow strings in the system's ANSI code page. A handle is
 * a 32-bit value; 0 names no handle. The interface version and the supported
 * functions are shared by every handle of the process: a program that opens
 * handles from several threads settles the version before it does so, and uses
 * one handle from one thread at a time.
 */
#ifndef VOXTDRV_H
#define VOXTDRV_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A query handle: non-zero while open; 0 for none. */
typedef uint32_t VOXTDRV_HANDLE;

/* The request of VOXTDrvInit: the interface version the program was written for. */
typedef struct VOXTDRV_INIT_RECORD {
  uint32_t reserved; /* not read */
  int32_t requested;
} VOXTDRV_INIT_RECORD;

/* Last-error codes (VOXTDrvGetLastError, from interface version 9). */
#define VOXTDRV_ERROR_NONE 0
#define VOXTDRV_ERROR_NO_SOURCE 1
#define VOXTDRV_ERROR_NOT_AVAILABLE 2
#define VOXTDRV_ERROR_NOT_FOR_DRIVER_TYPE 3
#define VOXTDRV_ERROR_NO_VALUE 5
#define VOXTDRV_ERROR_STRUCT_VERSION 6
#define VOXTDRV_ERROR_REFUSED 7
#define VOXTDRV_ERROR_FONT_NOT_INSTALLED 8
#define VOXTDRV_ERROR_NO_API_WATERMARK 9
#define VOXTDRV_ERROR_BAD_PATH 10
#define VOXTDRV_ERROR_BAD_CHARACTERS 11
#define VOXTDRV_ERROR_SET_NEEDS_NEWER 12
#define VOXTDRV_ERROR_GET_NEEDS_NEWER 13
#define VOXTDRV_ERROR_ADMIN_NEEDED 14
#define VOXTDRV_ERROR_CONFLICT 15
#define VOXTDRV_ERROR_GENERAL 100
#define VOXTDRV_ERROR_COMMUNICATION 200
#define VOXTDRV_ERROR_COMMUNICATION_RESOURCES 201
#define VOXTDRV_ERROR_COMMUNICATION_ENVIRONMENT 202
#define VOXTDRV_ERROR_CONFLICTING_MODE 1000
#define VOXTDRV_ERROR_SETTINGS_FILE 1001
#define VOXTDRV_ERROR_TERMINAL_SERVER 1002

/* ---- Status values
 *
 * A status is a numbered group of settings exchanged as a value struct whose
 * first 32-bit word is its struct version. VOXTDrvGetStatus writes as many
 * bytes as the struct version asked for needs (up to 824) and is not told the
 * buffer's size: the caller's buffer must hold the whole struct of that
 * version. Texts are narrow, in the ANSI code page, in fixed fields with room
 * for the terminator. The structs are packed; fields at odd offsets are read
 * and written as bytes. */

/* Status ids (the `id` of VOXTDrvGetStatus and VOXTDrvSetStatus). */
#define VOXTDRV_STATUS_SETTINGS_FILE 1
#define VOXTDRV_STATUS_PAPER 7
#define VOXTDRV_STATUS_OUTPUT_PAPER 8
#define VOXTDRV_STATUS_JOB_TYPE 10
#define VOXTDRV_STATUS_SCALE 11
#define VOXTDRV_STATUS_COVER_SHEET 12
#define VOXTDRV_STATUS_SEPARATOR_SHEET 13
#define VOXTDRV_STATUS_NUP 14
#define VOXTDRV_STATUS_DUPLEX 15
#define VOXTDRV_STATUS_API_WATERMARK 16
#define VOXTDRV_STATUS_WATERMARK 17
#define VOXTDRV_STATUS_MARGIN_SHIFT 18
#define VOXTDRV_STATUS_SORT 19
#define VOXTDRV_STATUS_STAPLE 20
#define VOXTDRV_STATUS_PUNCH 21
#define VOXTDRV_STATUS_USER_ID 26
#define VOXTDRV_STATUS_ROTATION 28
#define VOXTDRV_STATUS_FILE_MERGE 29
#define VOXTDRV_STATUS_RESOLUTION 34
#define VOXTDRV_STATUS_COLOR_BALANCE 43
#define VOXTDRV_STATUS_HEADER_FOOTER 47
#define VOXTDRV_STATUS_SUB_CODED 50
#define VOXTDRV_STATUS_COPY_GUARD 55
#define VOXTDRV_STATUS_PRESET 56
#define VOXTDRV_STATUS_AUTH_USER 59
#define VOXTDRV_STATUS_AUTH_MODE 60
#define VOXTDRV_STATUS_TRAY_PAPER 63
#define VOXTDRV_STATUS_BACK_COVER 64
#define VOXTDRV_STATUS_REVERSE_COVER 65
#define VOXTDRV_STATUS_SPECIAL_PAGE_MEDIA 66
#define VOXTDRV_STATUS_CHAPTERS 67
#define VOXTDRV_STATUS_EDGE_CORNER 68
#define VOXTDRV_STATUS_FOLDING 79
#define VOXTDRV_STATUS_USER_QUALITY 262

#if defined(__cplusplus)
#define VOXTDRV_STATIC_ASSERT(e, m) static_assert(e, m)
#else
#define VOXTDRV_STATIC_ASSERT(e, m) _Static_assert(e, m)
#endif

#pragma pack(push, 1)

/* The 32-byte struct of the simple statuses: one value at +4. */
typedef struct VOXTDRV_ITEM_VALUE {
  uint32_t version;
  int32_t value;
  uint8_t unused[24];
} VOXTDRV_ITEM_VALUE;

/* Two values at +4 and +8. */
typedef struct VOXTDRV_PAIR_VALUE {
  uint32_t version;
  int32_t first;
  int32_t second;
  uint8_t unused[20];
} VOXTDRV_PAIR_VALUE;

/* Values at +4 to +24 and the function switch at +28 (0 off, other on). */
typedef struct VOXTDRV_SWITCH_VALUE {
  uint32_t version;
  int32_t values[6];
  int32_t on;
} VOXTDRV_SWITCH_VALUE;

/* A colour setting by object: set +8; a read fills +8 (the setting) and its
 * text, line and image forms at +10, +12, +14. */
typedef struct VOXTDRV_OBJECT_VALUE {
  uint32_t version;
  uint32_t unused1;
  int16_t value;
  int16_t text;
  int16_t line;
  int16_t image;
  uint8_t unused2[16];
} VOXTDRV_OBJECT_VALUE;

/* Status 1, a settings file: the path; a read adds the file's preset name and
 * comment. */
typedef struct VOXTDRV_SETTINGS_FILE_VALUE {
  uint32_t version;
  char path[260];     /* +4 */
  char name[37];      /* +264 */
  char comment[513];  /* +301 */
  uint8_t unused[10];
} VOXTDRV_SETTINGS_FILE_VALUE;

/* Status 10, the job type (version 1: 392 bytes, 2: 408, 3: 484), with the
 * values the job type needs. `flags` says which fields the caller gives (set)
 * or the printer fills (read; VOXTDRV_JOB_* below). Status 26, the user ID,
 * uses the first 21 bytes: `flags` 1 when a read found a user ID. */
typedef struct VOXTDRV_JOB_TYPE_VALUE {
  uint32_t version;
  uint32_t jobType;           /* +4, VOXTDRV_JOB_TYPE_* */
  uint32_t flags;             /* +8 */
  char userId[9];             /* +12, USER_ID: letters and digits */
  char jobPassword[5];        /* +21, JOB_PASSWORD: 4 digits */
  char storedPassword[5];     /* +26, STORED_PASSWORD: empty or 4 digits */
  char ownerName[17];         /* +31, OWNER */
  char documentName[17];      /* +48, DOCUMENT, HOLD_DOCUMENT, SAVE_DOCUMENT, PRINT_SAVE_DOCUMENT */
  char mergeFileName[65];     /* +65, MERGE_FILE */
  char overlayPath[260];      /* +130, OVERLAY_FILE: a folder and a ".qpo" file */
  char jobPassword8[9];       /* +390, version 2, JOB_PASSWORD_8: 4 to 8 digits */
  char storedPassword8[9];    /* +399, version 2, STORED_PASSWORD_8, SAVE_PASSWORD, PRINT_SAVE_PASSWORD */
  char holdDocument[17];      /* +408, version 3: the rest is filled by a read */
  char saveDocument[17];      /* +425 */
  char savePassword[9];       /* +442 */
  char printSaveDocument[17]; /* +451 */
  char printSavePassword[9];  /* +468 */
  uint8_t unused[3];          /* +477 */
  uint32_t sharedPrintData;   /* +480, SHARED_DATA */
} VOXTDRV_JOB_TYPE_VALUE;

/* ---- Finishing, layout, header and footer, copy guard */

/* Status 79, folding: the folding type (255: folding off), the sub-type of
 * types 5, 6 and 7, and the flags punch (bit 0) and corner (bit 1). */
typedef struct VOXTDRV_FOLDING_VALUE {
  uint32_t version;
  uint32_t type;     /* +4 */
  uint32_t subType;  /* +8 */
  uint32_t flags;    /* +12 */
  uint8_t unused[16];
} VOXTDRV_FOLDING_VALUE;

/* Status 47, header and footer (version 1: 104 bytes, 2: 108). `parts`: bit 0
 * date, bit 1 page number, bit 2 text; a change clears the other bits in the
 * caller's struct. Text kind 0 file name, 1 user name, 2 the text at +68. */
typedef struct VOXTDRV_HEADER_FOOTER_VALUE {
  uint32_t version;
  uint32_t parts;          /* +4 */
  char fontName[32];       /* +8 */
  uint32_t fontSize;       /* +40, points */
  uint32_t datePosition;   /* +44 */
  uint32_t dateFormat;     /* +48 */
  uint32_t pagePosition;   /* +52 */
  uint32_t pageFormat;     /* +56 */
  uint32_t textPosition;   /* +60 */
  uint32_t textKind;       /* +64 */
  char text[33];           /* +68, at most 32 characters */
  uint8_t unused[3];       /* +101 */
  uint32_t order;          /* +104, version 2: printing order */
} VOXTDRV_HEADER_FOOTER_VALUE;

/* Status 55, copy guard (172 bytes). Mode 0 off, 1 copy guard only, 2 pattern,
 * 3 pattern with copy guard; position 64 repeats the text over the page; frame
 * 0 none, 3 outline, 255 white background. */
typedef struct VOXTDRV_COPY_GUARD_VALUE {
  uint32_t version;
  uint32_t mode;           /* +4 */
  uint32_t colour;         /* +8 */
  uint32_t density;        /* +12 */
  uint32_t mask;           /* +16, 1-10; 0 no mask */
  uint32_t switchPattern;  /* +20, 0 or 1 */
  char text[65];           /* +24, at most 64 characters */
  char fontName[32];       /* +89 */
  uint8_t unused1[3];      /* +121 */
  uint32_t fontSize;       /* +124 */
  uint32_t fontStyle;      /* +128, 0 normal, 1 bold, 2 italic, 3 both */
  uint32_t angle;          /* +132 */
  uint32_t position;       /* +136 */
  uint32_t linePitch;      /* +140, repeated form */
  uint32_t reverse;        /* +144, repeated form, 0 or 1 */
  uint32_t frame;          /* +148 */
  uint8_t unused2[20];     /* +152 */
} VOXTDRV_COPY_GUARD_VALUE;

#pragma pack(pop)

/* Struct sizes by version of the job type. */
#define VOXTDRV_JOB_TYPE_SIZE_V1 392
#define VOXTDRV_JOB_TYPE_SIZE_V2 408
#define VOXTDRV_JOB_TYPE_SIZE_V3 484

/* Job types. 4, 6 and values above 10 are refused. */
#define VOXTDRV_JOB_TYPE_NORMAL 0
#define VOXTDRV_JOB_TYPE_LOCKED 1         /* user ID and job password */
#define VOXTDRV_JOB_TYPE_SAMPLE 2         /* user ID */
#define VOXTDRV_JOB_TYPE_STORED 3
#define VOXTDRV_JOB_TYPE_FILE_MERGE 5
#define VOXTDRV_JOB_TYPE_FORM_OVERLAY 7   /* refused while the watermark is on */
#define VOXTDRV_JOB_TYPE_HOLD 8           /* user ID */
#define VOXTDRV_JOB_TYPE_SAVE 9           /* user ID */
#define VOXTDRV_JOB_TYPE_PRINT_AND_SAVE 10 /* user ID */

/* Flags of the job type. A change ignores those its struct version lacks
 * (version 1 knows 0x1 to 0x40, version 2 up to 0x100). A read sets 0x7F in
 * version 1 and 0x1F9 from version 2 on (the 8-digit password fields in place
 * of the 4-digit ones), with 0x7E00 in version 3. A job type that needs a
 * user ID or password the caller does not give takes the one the printer's
 * job-information store holds. Given with both forms, a password must pass
 * both forms' tests; the 8-digit form is written last. On a printer whose
 * passwords have 8 digits (capability 83) struct version 1 is refused. */
#define VOXTDRV_JOB_USER_ID 0x1
#define VOXTDRV_JOB_PASSWORD 0x2
#define VOXTDRV_JOB_STORED_PASSWORD 0x4
#define VOXTDRV_JOB_OWNER 0x8
#define VOXTDRV_JOB_DOCUMENT 0x10           /* stored print */
#define VOXTDRV_JOB_MERGE_FILE 0x20
#define VOXTDRV_JOB_OVERLAY_FILE 0x40
#define VOXTDRV_JOB_PASSWORD_8 0x80
#define VOXTDRV_JOB_STORED_PASSWORD_8 0x100 /* stored print */
#define VOXTDRV_JOB_HOLD_DOCUMENT 0x200
#define VOXTDRV_JOB_SAVE_DOCUMENT 0x400
#define VOXTDRV_JOB_SAVE_PASSWORD 0x800
#define VOXTDRV_JOB_PRINT_SAVE_DOCUMENT 0x1000
#define VOXTDRV_JOB_PRINT_SAVE_PASSWORD 0x2000
#define VOXTDRV_JOB_SHARED_DATA 0x4000      /* save, print and save */

VOXTDRV_STATIC_ASSERT(sizeof(VOXTDRV_ITEM_VALUE) == 32, "item value");
VOXTDRV_STATIC_ASSERT(sizeof(VOXTDRV_PAIR_VALUE) == 32, "pair value");
VOXTDRV_STATIC_ASSERT(sizeof(VOXTDRV_SWITCH_VALUE) == 32, "switch value");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_SWITCH_VALUE, on) == 28, "switch at +28");
VOXTDRV_STATIC_ASSERT(sizeof(VOXTDRV_OBJECT_VALUE) == 32, "object value");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_OBJECT_VALUE, value) == 8, "object +8");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_OBJECT_VALUE, image) == 14, "object +14");
VOXTDRV_STATIC_ASSERT(sizeof(VOXTDRV_SETTINGS_FILE_VALUE) == 824, "settings file value");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_SETTINGS_FILE_VALUE, name) == 264, "name +264");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_SETTINGS_FILE_VALUE, comment) == 301, "comment +301");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_JOB_TYPE_VALUE, userId) == 12, "user id +12");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_JOB_TYPE_VALUE, jobPassword) == 21, "job password +21");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_JOB_TYPE_VALUE, storedPassword) == 26, "stored password +26");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_JOB_TYPE_VALUE, ownerName) == 31, "owner +31");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_JOB_TYPE_VALUE, documentName) == 48, "document +48");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_JOB_TYPE_VALUE, mergeFileName) == 65, "merge file +65");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_JOB_TYPE_VALUE, overlayPath) == 130, "overlay +130");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_JOB_TYPE_VALUE, jobPassword8) == 390, "job password +390");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_JOB_TYPE_VALUE, storedPassword8) == 399, "stored password +399");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_JOB_TYPE_VALUE, holdDocument) == 408, "hold +408");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_JOB_TYPE_VALUE, saveDocument) == 425, "save +425");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_JOB_TYPE_VALUE, savePassword) == 442, "save +442");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_JOB_TYPE_VALUE, printSaveDocument) == 451, "print and save +451");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_JOB_TYPE_VALUE, printSavePassword) == 468, "print and save +468");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_JOB_TYPE_VALUE, sharedPrintData) == 480, "shared +480");
VOXTDRV_STATIC_ASSERT(sizeof(VOXTDRV_JOB_TYPE_VALUE) == VOXTDRV_JOB_TYPE_SIZE_V3, "job type value");

/* Struct sizes of the header and footer by version, and of the copy guard. */
#define VOXTDRV_HEADER_FOOTER_SIZE_V1 104
#define VOXTDRV_HEADER_FOOTER_SIZE_V2 108
#define VOXTDRV_COPY_GUARD_SIZE 172

VOXTDRV_STATIC_ASSERT(sizeof(VOXTDRV_FOLDING_VALUE) == 32, "folding value");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_FOLDING_VALUE, flags) == 12, "folding flags +12");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_HEADER_FOOTER_VALUE, fontName) == 8, "header font +8");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_HEADER_FOOTER_VALUE, fontSize) == 40, "header size +40");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_HEADER_FOOTER_VALUE, textKind) == 64, "header text kind +64");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_HEADER_FOOTER_VALUE, text) == 68, "header text +68");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_HEADER_FOOTER_VALUE, order) == VOXTDRV_HEADER_FOOTER_SIZE_V1, "order +104");
VOXTDRV_STATIC_ASSERT(sizeof(VOXTDRV_HEADER_FOOTER_VALUE) == VOXTDRV_HEADER_FOOTER_SIZE_V2, "header and footer");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_COPY_GUARD_VALUE, text) == 24, "copy guard text +24");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_COPY_GUARD_VALUE, fontName) == 89, "copy guard font +89");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_COPY_GUARD_VALUE, fontSize) == 124, "copy guard size +124");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_COPY_GUARD_VALUE, position) == 136, "copy guard position +136");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_COPY_GUARD_VALUE, frame) == 148, "copy guard frame +148");
VOXTDRV_STATIC_ASSERT(sizeof(VOXTDRV_COPY_GUARD_VALUE) == VOXTDRV_COPY_GUARD_SIZE, "copy guard");

/* ---- Colour and quality statuses with layouts of their own */

#pragma pack(push, 1)

/* Status 43, colour balance: set red, green, blue at +8; a read fills the
 * settings and their text, line and image forms (red, green, blue each). */
typedef struct VOXTDRV_COLOR_BALANCE_VALUE {
  uint32_t version;
  uint32_t unused;
  int16_t red, green, blue;                   /* +8 */
  int16_t textRed, textGreen, textBlue;       /* +14 */
  int16_t lineRed, lineGreen, lineBlue;       /* +20 */
  int16_t imageRed, imageGreen, imageBlue;    /* +26 */
} VOXTDRV_COLOR_BALANCE_VALUE;

/* Status 262, user quality: the print macro, the balance macro, the user
 * print macro (32-39 stored quality 0-7, 160 the caller's own settings) and
 * the user-macro switch. */
typedef struct VOXTDRV_USER_QUALITY_VALUE {
  uint32_t version;
  uint32_t printMacro;      /* +4 */
  uint32_t balanceMacro;    /* +8 */
  uint32_t userPrintMacro;  /* +12 */
  uint8_t unused[12];
  uint32_t useUserMacro;    /* +28 */
} VOXTDRV_USER_QUALITY_VALUE;

#pragma pack(pop)

VOXTDRV_STATIC_ASSERT(sizeof(VOXTDRV_COLOR_BALANCE_VALUE) == 32, "colour balance value");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_COLOR_BALANCE_VALUE, red) == 8, "red +8");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_COLOR_BALANCE_VALUE, textRed) == 14, "text red +14");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_COLOR_BALANCE_VALUE, lineRed) == 20, "line red +20");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_COLOR_BALANCE_VALUE, imageBlue) == 30, "image blue +30");
VOXTDRV_STATIC_ASSERT(sizeof(VOXTDRV_USER_QUALITY_VALUE) == 32, "user quality value");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_USER_QUALITY_VALUE, userPrintMacro) == 12, "user print macro +12");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_USER_QUALITY_VALUE, useUserMacro) == 28, "switch +28");

/* ---- Covers and chapters */

#pragma pack(push, 1)

/* Statuses 64 (back cover) and 65 (reverse cover). Back cover modes: 0 off,
 * 1 not printed, 2 printed on one side, 3 printed on both sides (needs
 * duplex); reverse cover modes: 0 off, 1 not printed, 2 printed. `tray` is a
 * paper-source code; `outside` is shared by both covers and written only
 * where the printer offers it. */
typedef struct VOXTDRV_COVER_VALUE {
  uint32_t version;
  uint32_t mode;     /* +4 */
  uint32_t tray;     /* +8 */
  uint32_t outside;  /* +12 */
  uint8_t unused[16];
} VOXTDRV_COVER_VALUE;

/* Status 67, chapters (version 1: 36 bytes from interface version 13, 2: 40
 * bytes from 15). A set changes `on` and does one `operation`: 0 the switch
 * only (it stays off while there are no chapters), 1 add the chapter at
 * `page` (1-30000), 2 delete chapter `number` (from 1), 3 delete all. A read
 * fills `on` and `count`, and with `number` not 0 that chapter's fields.
 * Kinds: 0 the page comes from `tray`, printed as `print` (0 not printed,
 * 1 printed, 2 both sides, which needs duplex); 1 the page starts a new sheet;
 * 3 (interface version 15 on) pages `page` to `lastPage` come from `tray`. */
typedef struct VOXTDRV_CHAPTER_VALUE {
  uint32_t version;
  uint32_t on;         /* +4 */
  uint32_t operation;  /* +8, set only */
  uint32_t count;      /* +12, read only */
  uint32_t number;     /* +16 */
  uint32_t page;       /* +20 */
  uint32_t kind;       /* +24 */
  uint32_t tray;       /* +28 */
  uint32_t print;      /* +32 */
  uint32_t lastPage;   /* +36, version 2: last page of a kind 3 range */
} VOXTDRV_CHAPTER_VALUE;

#pragma pack(pop)

#define VOXTDRV_CHAPTER_SIZE_V1 36
#define VOXTDRV_CHAPTER_SIZE_V2 40

VOXTDRV_STATIC_ASSERT(sizeof(VOXTDRV_COVER_VALUE) == 32, "cover value");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_COVER_VALUE, outside) == 12, "cover outside +12");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_CHAPTER_VALUE, number) == 16, "chapter number +16");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_CHAPTER_VALUE, print) == 32, "chapter print +32");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_CHAPTER_VALUE, lastPage) == VOXTDRV_CHAPTER_SIZE_V1, "chapter last page +36");
VOXTDRV_STATIC_ASSERT(sizeof(VOXTDRV_CHAPTER_VALUE) == VOXTDRV_CHAPTER_SIZE_V2, "chapter value");

#pragma pack(push, 1)

/* Statuses 7 and 8, the paper and the output paper. Custom width and length
 * are in the display unit: 0.1 mm, or 0.01 inch while the printer's display
 * unit is inch. Status 7: code 256 a custom size (a width above the length is
 * swapped in the caller's struct), orientation from version 2. Status 8: code
 * 1024 the paper's own size, 448 a custom size (version 2 and later),
 * orientation from version 3. */
typedef struct VOXTDRV_PAPER_SIZE_VALUE {
  uint32_t version;
  int32_t paper;       /* +4 */
  int32_t width;       /* +8 */
  int32_t length;      /* +12 */
  int32_t orientation; /* +16: 1 portrait, 2 landscape */
  uint8_t unused[12];
} VOXTDRV_PAPER_SIZE_VALUE;

/* Status 16, the query interface's own watermark (stored as watermark 256;
 * version 1: 372 bytes, 2: 412, 3: 420). Kinds: 0 none, 1 text, 2 bitmap
 * image, 3 form overlay (a .qpo file), 128 background pattern with an
 * optional text (version 2 and later). A text watermark is kind 1, or kind
 * 128 with a text. Texts holding '"' or control bytes are refused. */
typedef struct VOXTDRV_WATERMARK_VALUE {
  uint32_t version;
  uint32_t kind;          /* +4 */
  uint32_t position;      /* +8: 0 centre, 1-32 corners and edges, 64-96 tiled */
  uint32_t opaque;        /* +12 */
  uint32_t page;          /* +16 */
  uint32_t fontStyle;     /* +20: 0 normal, 1 bold, 2 italic, 3 both */
  uint32_t frameEffect;   /* +24 */
  uint32_t color;         /* +28: 0-7; kind 128 0, 4 or 5 */
  uint32_t density;       /* +32: percent */
  uint32_t size;          /* +36: font points 6-999, an image's scale 30-999 */
  uint32_t angle;         /* +40: 0-359; a turned text sits at position 0 or 64 */
  char text[33];          /* +44 */
  char fontName[32];      /* +77: an installed TrueType family, exact case */
  char file[260];         /* +109: image or overlay path; kind 128 pattern name */
  uint8_t unused1[3];     /* +369 */
  uint32_t linePitch;     /* +372, version 2 */
  uint32_t textPattern;   /* +376 */
  uint32_t tilePattern;   /* +380 */
  uint32_t tileColor;     /* +384 */
  uint32_t tileDensity;   /* +388 */
  uint32_t tileMask;      /* +392 */
  uint32_t rotateTiles;   /* +396: bit 0 */
  uint32_t patternNumber; /* +400 */
  uint32_t unused2[2];    /* +404 */
  uint32_t twoPlanes;     /* +412, version 3 */
  uint32_t order;         /* +416 */
} VOXTDRV_WATERMARK_VALUE;

#pragma pack(pop)

#define VOXTDRV_WATERMARK_SIZE_V1 372
#define VOXTDRV_WATERMARK_SIZE_V2 412
#define VOXTDRV_WATERMARK_SIZE_V3 420
/* Status 17's watermark number of the query interface's own watermark. */
#define VOXTDRV_API_WATERMARK 256

VOXTDRV_STATIC_ASSERT(sizeof(VOXTDRV_PAPER_SIZE_VALUE) == 32, "paper size value");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_PAPER_SIZE_VALUE, orientation) == 16, "paper orientation +16");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_WATERMARK_VALUE, angle) == 40, "watermark angle +40");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_WATERMARK_VALUE, text) == 44, "watermark text +44");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_WATERMARK_VALUE, fontName) == 77, "watermark font +77");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_WATERMARK_VALUE, file) == 109, "watermark file +109");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_WATERMARK_VALUE, linePitch) == VOXTDRV_WATERMARK_SIZE_V1, "version 2 +372");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_WATERMARK_VALUE, patternNumber) == 400, "pattern number +400");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_WATERMARK_VALUE, twoPlanes) == VOXTDRV_WATERMARK_SIZE_V2, "version 3 +412");
VOXTDRV_STATIC_ASSERT(sizeof(VOXTDRV_WATERMARK_VALUE) == VOXTDRV_WATERMARK_SIZE_V3, "watermark value");

/* ---- Job, user and device statuses */

#pragma pack(push, 1)

/* Status 50, sub-coded values (300 bytes). The sub-code at +4 chooses the
 * fields: 0 the data-file version (+8) and the core version (+40); 246 the
 * user-code control usable (+24, read) and the user code (+40, 1 to 8
 * digits); 247 a stored watermark's number copied into the interface's
 * watermark (+24, set); 248 the punch-hole names: +24 mode 0 asks the size
 * (written to +28), mode 1 fills the caller's buffer of +28 bytes at the
 * address +32 (a 64-bit pointer); 249-253 a switch (+24, read); 254 the
 * job-binder word (+24); 256 the tracking text (+40, 20 bytes). */
typedef struct VOXTDRV_SUBCODE_VALUE {
  uint32_t version;
  uint32_t subCode;         /* +4 */
  union {
    char dataVersion[32];   /* +8, sub-code 0 */
    struct {
      uint8_t unused[16];
      uint32_t value;       /* +24 */
      uint32_t size;        /* +28 */
      uint64_t address;     /* +32 */
    } f;
  } u;
  char text[260];           /* +40 */
} VOXTDRV_SUBCODE_VALUE;

/* Status 56, a stored preset: name and comment of preset `number` (from 1;
 * 0 reads the current one), or the preset to load. */
typedef struct VOXTDRV_PRESET_VALUE {
  uint32_t version;
  uint8_t unused1[260];
  char name[37];      /* +264 */
  char comment[513];  /* +301 */
  uint8_t unused2[2];
  uint32_t number;    /* +816 */
  uint8_t unused3[4];
} VOXTDRV_PRESET_VALUE;

/* Status 59, the authentication user: the mode (read; 0 off, 1 on, 2 on
 * with the secure mode), the user name and the password (set only; never
 * read back). */
typedef struct VOXTDRV_AUTH_USER_VALUE {
  uint32_t version;
  uint32_t mode;        /* +4 */
  char userName[257];   /* +8 */
  char password[259];   /* +265 */
} VOXTDRV_AUTH_USER_VALUE;

/* Status 60, the authentication mode (0 off, 1 on, 2 on with the secure
 * mode) and, for mode 2, the network key (set only). */
typedef struct VOXTDRV_AUTH_MODE_VALUE {
  uint32_t version;
  uint32_t mode;         /* +4 */
  char networkKey[33];   /* +8 */
  uint8_t unused[3];
} VOXTDRV_AUTH_MODE_VALUE;

/* Status 63 (read only), the paper in the trays of one paper source and the
 * custom-size limits of that source: maximum length, minimum length,
 * maximum width, minimum width for landscape (+24) and portrait (+40) feed,
 * in the display unit. */
typedef struct VOXTDRV_TRAY_PAPER_VALUE {
  uint32_t version;
  uint32_t source;       /* +4, a paper-source code */
  uint32_t paperSize;    /* +8 */
  uint32_t orientation;  /* +12 */
  uint32_t mediaType;    /* +16 */
  uint32_t locked;       /* +20 */
  int32_t landscape[4];  /* +24 */
  int32_t portrait[4];   /* +40 */
} VOXTDRV_TRAY_PAPER_VALUE;

#pragma pack(pop)

VOXTDRV_STATIC_ASSERT(sizeof(VOXTDRV_SUBCODE_VALUE) == 300, "sub-coded value");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_SUBCODE_VALUE, u.f.value) == 24 && offsetof(VOXTDRV_SUBCODE_VALUE, u.f.size) == 28,
                      "sub-coded +24, +28");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_SUBCODE_VALUE, u.f.address) == 32 && offsetof(VOXTDRV_SUBCODE_VALUE, text) == 40,
                      "sub-coded +32, +40");
VOXTDRV_STATIC_ASSERT(sizeof(VOXTDRV_PRESET_VALUE) == 824, "preset value");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_PRESET_VALUE, name) == 264, "preset name +264");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_PRESET_VALUE, comment) == 301, "preset comment +301");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_PRESET_VALUE, number) == 816, "preset number +816");
VOXTDRV_STATIC_ASSERT(sizeof(VOXTDRV_AUTH_USER_VALUE) == 524, "authentication user value");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_AUTH_USER_VALUE, password) == 265, "password +265");
VOXTDRV_STATIC_ASSERT(sizeof(VOXTDRV_AUTH_MODE_VALUE) == 44, "authentication mode value");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_AUTH_MODE_VALUE, networkKey) == 8, "network key +8");
VOXTDRV_STATIC_ASSERT(sizeof(VOXTDRV_TRAY_PAPER_VALUE) == 56, "tray paper value");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_TRAY_PAPER_VALUE, landscape) == 24, "landscape limits +24");
VOXTDRV_STATIC_ASSERT(offsetof(VOXTDRV_TRAY_PAPER_VALUE, portrait) == 40, "portrait limits +40");

/* The changed-status report of VOXTDrvSetStatus: 32 bytes below interface
 * version 6, 64 from 6 on. Status n is bit 0x80 >> ((n - 1) % 8) of byte
 * (n - 1) / 8. */
#define VOXTDRV_CHANGED_BYTES 64
#define VOXTDRV_CHANGED_BYTES_BELOW_6 32

/* VOXTDrvSetStatus mode: do nothing when the struct version is newer than the
 * library knows (the answer is the version it knows). */
#define VOXTDRV_SET_ONLY_KNOWN 2

/* The highest interface version the printer's driver grants (3 when its driver
 * ini says nothing, at most 18); 0 for a null or empty name. A grant of 3 or
 * less also becomes the version in effect. */
int32_t VOXTDrvCheckAPIVer(const char* printerName);

/* Sets the version in effect to the smaller of the granted and the requested
 * version: 1. With enable 0 nothing changes: 0. */
int32_t VOXTDrvInit(int32_t enable, const VOXTDRV_INIT_RECORD* request);

/* Opens a handle on the printer's settings (defaults and stored settings);
 * 0 when the printer cannot be opened or memory runs out. */
VOXTDRV_HANDLE VOXTDrvEnable(const char* printerName);

/* Closes a handle; 1 always (also for 0 and for a value that names no handle). */
int32_t VOXTDrvDisable(VOXTDRV_HANDLE handle);

/* The handle's last-error code; -1 for 0, a value that names no open handle,
 * or below interface version 9. */
int32_t VOXTDrvGetLastError(VOXTDRV_HANDLE handle);

/* Changes one status. Answers 0 when done; the latest struct version the
 * library knows when done with a newer caller struct, or (mode 2) when nothing
 * was done because the caller's struct is newer; -1 on failure (last error
 * says why). `changed`: null, or VOXTDRV_CHANGED_BYTES bytes (32 below version
 * 6) that receive the statuses this call changed, all 0 after a failure. A
 * refused change leaves the settings as they were. */
int32_t VOXTDrvSetStatus(VOXTDRV_HANDLE handle, uint32_t statusId, void* value, uint8_t* changed, int32_t mode);

/* Reads one status in struct `version` (0: the latest). Answers the struct's
 * size in bytes (value null: the size only) or -1. The buffer is not sized by
 * the caller: it must hold the whole struct of the version asked for. */
int32_t VOXTDrvGetStatus(VOXTDRV_HANDLE handle, uint32_t statusId, void* value, uint32_t version);

/* ---- Capabilities
 *
 * A capability is a numbered question about the printer under the handle's
 * current settings: a flag, a number, or a list. A list is asked twice: first
 * with a null buffer, which answers the number of elements, then with a buffer
 * of that many elements, which answers the number written. The buffer carries
 * no size: the library writes no more elements than the handle's last query
 * of the same capability without a buffer answered (a list that grew between
 * the two calls is cut there). Elements by kind:
 *   value list  32-bit values
 *   name list   NUL-terminated narrow names (ANSI code page) in fixed slots
 *               of 24, 64 or 260 bytes
 *   size list   pairs of 32-bit width and length in 0.1 mm
 *   packed pair two 16-bit values written, answered as (second << 16) | first
 *   limit pair  two 32-bit values written, answered as 1
 * An id the printer does not support answers 0; -1 means the answer cannot be
 * formed (last error 100 unless the capability sets its own). */

/* The supported-status bitmap: 32 bytes below interface version 6, else 64;
 * status n is bit 0x80 >> ((n - 1) % 8) of byte (n - 1) / 8. */
#define VOXTDRV_CAPS_STATUS_BITMAP 0
/* The all-caps record: every answer of the statuses the printer supports,
 * built at once.
 *
 *     VOXTDRV_ALL_CAPS_RECORD* rec = NULL;
 *     int32_t id = VOXTDrvGetCaps(h, VOXTDRV_CAPS_BUILD_ALL, &rec);
 *     if (id > 0) {
 *       ... read rec ...
 *       VOXTDrvGetCaps(h, VOXTDRV_CAPS_FREE_ALL, rec);
 *     }
 *
 * The build answers the record's id (above 0), and writes the record's address
 * into the buffer when one is given; it answers 0 with last error 100 when an
 * answer the record needs cannot be formed, and then nothing is kept. The
 * record belongs to the program until it hands it back with
 * VOXTDRV_CAPS_FREE_ALL, the address (or the id cast to a pointer) as the
 * buffer: that frees the record and every block it points to and answers 1; a
 * null buffer answers 1 as well. Anything else (a record already handed back,
 * a pointer the build did not hand out) is refused: 0, nothing freed. A record
 * stays valid after its handle is closed.
 *
 * A field is filled only when the bitmap marks its status as supported and
 * the interface version in effect has its capability; every other field is 0.
 * A list is a count and a block of that many elements (null with count 0). */
#define VOXTDRV_CAPS_BUILD_ALL 0x80000001u
#define VOXTDRV_CAPS_FREE_ALL 0x80000002u
#define VOXTDRV_ALL_CAPS_RECORD_BYTES 1144

typedef struct VOXTDRV_ALL_CAPS_RECORD {
  uint8_t* statusBitmap; /* capability 0: 32 or 64 bytes */
  int32_t caps1;
  uint32_t caps2Count;
  int32_t* caps2List;
  uint32_t caps3Count;
  uint32_t caps3Unset; /* 0 */
  char* caps3List;
  uint32_t caps4Count;
  uint32_t caps4Unset; /* 0 */
  int32_t* caps4List;
  uint32_t caps5Count;
  uint32_t caps5Unset; /* 0 */
  char* caps5List;
  uint32_t caps6Count;
  uint32_t caps6Unset; /* 0 */
  int32_t* caps6List;
  uint32_t caps7Count;
  uint32_t caps7Unset; /* 0 */
  char* caps7List;
  int32_t caps8;
  int32_t caps9;
  uint32_t caps10Count;
  uint32_t caps10Unset; /* 0 */
  int32_t* caps10List;
  uint32_t caps11Count;
  uint32_t caps11Unset; /* 0 */
  char* caps11List;
  uint32_t caps12Count;
  uint32_t caps12Unset; /* 0 */
  int32_t* caps12List;
  uint16_t caps13[2];
  uint16_t caps14[2];
  uint32_t caps15Count;
  uint32_t caps15Unset; /* 0 */
  int32_t* caps15List;
  uint32_t caps16Count;
  uint32_t caps16Unset; /* 0 */
  char* caps16List;
  int32_t caps17;
  uint32_t caps18Count;
  int32_t* caps18List;
  int32_t caps19;
  uint16_t caps20[2];
  uint16_t caps21[2];
  int32_t caps22;
  int32_t caps23;
  int32_t caps24;
  int32_t caps25;
  int32_t caps26;
  int32_t caps27;
  int32_t caps28;
  int32_t caps29;
  uint32_t caps30Count;
  int32_t* caps30List;
  int32_t caps31;
  uint32_t caps32Count;
  int32_t* caps32List;
  uint32_t caps33Count;
  uint32_t caps33Unset; /* 0 */
  char* caps33List;
  int32_t caps34;
  int32_t caps35;
  int32_t caps36;
  int32_t caps37;
  int32_t caps38;
  uint32_t caps39Count;
  int32_t* caps39List;
  uint32_t caps40Count;
  uint32_t caps40Unset; /* 0 */
  int32_t* caps40List;
  uint32_t caps41Count;
  uint32_t caps41Unset; /* 0 */
  int32_t* caps41List;
  int32_t caps42;
  int32_t caps43;
  int32_t caps44;
  uint32_t caps45Count;
  int32_t* caps45List;
  int32_t caps46;
  uint32_t caps47Count;
  int32_t* caps47List;
  int32_t caps48;
  int32_t caps49;
  int32_t caps50;
  int32_t caps51;
  int32_t caps52;
  int32_t caps53;
  uint32_t caps54Count;
  uint32_t caps54Unset; /* 0 */
  int32_t* caps54List;
  int32_t caps55;
  uint32_t caps56Count;
  int32_t* caps56List;
  int32_t caps57;
  uint32_t caps66Count;
  int32_t* caps66List;
  uint32_t caps67Count;
  uint32_t caps67Unset; /* 0 */
  int32_t* caps67List;
  int32_t caps60;
  int32_t caps257;
  uint32_t caps61Count;
  uint32_t caps61Unset; /* 0 */
  int32_t* caps61List;
  int32_t caps62;
  int32_t caps258;
  int32_t caps259;
  int32_t caps63;
  int32_t caps260;
  int32_t caps261;
  int32_t caps64;
  int32_t caps262;
  int32_t caps263;
  int32_t caps65;
  int32_t caps264;
  int32_t caps265;
  uint32_t caps266Count;
  uint32_t caps266Unset; /* 0 */
  int32_t* caps266List;
  uint32_t caps267Count;
  uint32_t caps267Unset; /* 0 */
  char* caps267List;
  uint32_t caps268Count;
  uint32_t caps268Unset; /* 0 */
  int32_t* caps268List;
  uint32_t caps269Count;
  uint32_t caps269Unset; /* 0 */
  char* caps269List;
  int32_t caps270;
  uint32_t caps271Count;
  int32_t* caps271List;
  uint32_t caps272Count;
  uint32_t caps272Unset; /* 0 */
  char* caps272List;
  int32_t caps69;
  int32_t caps273;
  int32_t caps274;
  uint32_t caps275Count;
  int32_t* caps275List;
  int32_t caps70;
  int32_t caps71;
  int32_t caps72;
  int32_t caps73;
  int32_t caps74;
  uint32_t caps75Count;
  int32_t* caps75List;
  int32_t caps76;
  uint32_t caps77Count;
  int32_t* caps77List;
  int32_t caps78;
  int32_t caps79;
  int32_t caps80;
  int32_t caps81;
  int32_t caps82;
  int32_t caps83;
  int32_t caps276;
  uint32_t caps277Count;
  int32_t* caps277List;
  uint32_t caps278Count;
  uint32_t caps278Unset; /* 0 */
  int32_t* caps278List;
  uint32_t caps279Count;
  uint32_t caps279Unset; /* 0 */
  char* caps279List;
  int32_t caps280;
  uint32_t caps281Count;
  int32_t* caps281List;
  uint32_t caps282Count;
  uint32_t caps282Unset; /* 0 */
  char* caps282List;
  uint32_t caps85Count;
  uint32_t caps85Unset; /* 0 */
  int32_t* caps85List;
  uint32_t caps86Count;
  uint32_t caps86Unset; /* 0 */
  char* caps86List;
  int32_t caps84;
  int32_t caps87;
  int32_t caps88;
  int32_t caps89;
  int32_t caps90;
  int32_t caps91;
  uint32_t caps92Count;
  uint32_t caps92Unset; /* 0 */
  int32_t* caps92List;
  uint32_t caps93Count;
  uint32_t caps93Unset; /* 0 */
  int32_t* caps93List;
  int32_t caps94;
  int32_t caps95;
  int32_t caps96;
  int32_t caps97;
  int32_t caps98;
  int32_t caps99;
  int32_t caps100;
  int32_t caps101;
  int32_t caps102;
  uint32_t caps103Count;
  int32_t* caps103List;
  uint32_t caps104Count;
  uint32_t caps104Unset; /* 0 */
  int32_t* caps104List;
  uint32_t caps105Count;
  uint32_t caps105Unset; /* 0 */
  int32_t* caps105List;
  uint32_t caps106Count;
  uint32_t caps106Unset; /* 0 */
  int32_t* caps106List;
  uint32_t caps107Count;
  uint32_t caps107Unset; /* 0 */
  int32_t* caps107List;
  int32_t caps108;
  uint32_t caps109Count;
  int32_t* caps109List;
  int32_t caps110;
  int32_t caps111;
  int32_t caps112;
  int32_t caps113;
  int32_t caps114;
  int32_t caps115;
  int32_t caps116;
  int32_t caps117;
  int32_t caps118;
  int32_t caps119;
  int32_t caps120;
  int32_t caps121;
  int32_t caps122;
  int32_t caps123;
  int32_t caps124[2];
  int32_t caps125[2];
  int32_t caps126;
  uint32_t caps127Count;
  char* caps127List;
} VOXTDRV_ALL_CAPS_RECORD;

/* The answer of capability `capsId`; -1 for handle 0 or a closed handle. */
int32_t VOXTDrvGetCaps(VOXTDRV_HANDLE handle, uint32_t capsId, void* buffer);

/* ---- DEVMODE and quality data */

/* Bytes of the DEVMODE VOXTDrvGetDevmode hands out (the wide public part and
 * the driver's private part). */
#define VOXTDRV_DEVMODE_BYTES 1236

/* Sources of VOXTDrvGetDevmode: the first of DEFAULTS, STORED, CURRENT that
 * is set decides. */
#define VOXTDRV_DEVMODE_DEFAULTS 0x1 /* driver defaults (or the locked defaults) */
#define VOXTDRV_DEVMODE_STORED 0x2   /* the printer's stored settings */
#define VOXTDRV_DEVMODE_CURRENT 0x4  /* the handle's settings */
#define VOXTDRV_DEVMODE_MERGE 0x8    /* VOXTDrvGetDevmodeEx only, alone */
#define VOXTDRV_DEVMODE_ASK_DEVICE 0x10 /* with DEFAULTS or STORED */
#define VOXTDRV_DEVMODE_NOTIFY 0x20     /* from interface version 10 */
#define VOXTDRV_DEVMODE_PRESETS 0x40    /* from interface version 11 */

/* Rebuilds the handle's settings from the source the flags name and copies
 * them into `buffer` (null: rebuilt only), which must hold
 * VOXTDRV_DEVMODE_BYTES. Answers VOXTDRV_DEVMODE_BYTES or -1. DEFAULTS and
 * STORED replace changes made with VOXTDrvSetStatus. The job, stored,
 * save-print and print-and-save passwords are blank in the copy handed out. */
int32_t VOXTDrvGetDevmode(VOXTDRV_HANDLE handle, int32_t flags, void* buffer);

/* As VOXTDrvGetDevmode when flags name a source; with flags exactly
 * VOXTDRV_DEVMODE_MERGE, merges the DEVMODE `in` (which must hold dmSize +
 * dmDriverExtra bytes) into the handle first. */
int32_t VOXTDrvGetDevmodeEx(VOXTDRV_HANDLE handle, int32_t flags, void* buffer, const void* in);

/* Keeps a copy of the handle's settings in memory (one per handle; the
 * handle's settings at opening until then): 1, or 0 for no handle. */
int32_t VOXTDrvSaveQualityData(VOXTDRV_HANDLE handle);

/* Brings the print-quality settings of that copy back (resolution,
 * adjustment, dithering, brightness, contrast, print macros ...): 1, or 0. */
int32_t VOXTDrvRestoreQualityData(VOXTDRV_HANDLE handle);

/* ---- The exclusion interface
 *
 * A program that writes its own PJL asks which settings of a printer fit
 * together. It opens an exclusion handle by printer name and hands over a
 * command base: the "@PJL SET NAME = VALUE" lines (each ended by CR LF) it
 * means to send, which must set APLPAGESIZE, APLPAGELAYOUT, PAPER and TRAY.
 * The driver applies them to the printer's stored settings and runs its
 * rules; the lines whose values the rules changed form the change text. Then
 * the program updates one line at a time and reads each time the lines the
 * rules changed besides the one it asked for.
 *
 *     VOXTDRV_EXC_HANDLE x = ExcGetExclusive("Office Printer");
 *     int needed;
 *     if (ExcSetCommandBase(x, base, &needed) == 1)      rules changed lines
 *       ExcGetCommandChange(x, size, buffer, &needed);
 *     if (ExcUpdateCommand(x, "@PJL SET DUPLEX = ON \r\n", &needed) == 1)
 *       ExcGetCommandChange(x, size, buffer, &needed);
 *     ExcFreeExclusive(x);
 *
 * Texts are narrow (ANSI code page). Functions that return text take
 * (bufferSize, buffer, needed): *needed (when not null) receives the size the
 * result needs with its terminators, and the result is copied only when
 * bufferSize >= *needed. Lists of texts end each text with a NUL and the list
 * with one more NUL. Answers: 0 done (also when there is nothing, *needed 0),
 * 1 buffer too small (or, from ExcSetCommandBase and ExcUpdateCommand, change
 * lines are waiting), -1 a handle that is not open, a line that is not a PJL
 * SET line, or no memory, -2 a command base refused. A handle is used from
 * one thread at a time. */

/* An open exclusion handle; null for none. Any other value is refused. */
typedef void* VOXTDRV_EXC_HANDLE;

/* Bytes of the narrow DEVMODE ExcGetDriverDevmode hands out: the 156-byte
 * public part of the narrow form, then the driver's private part. */
#define VOXTDRV_NARROW_DEVMODE_BYTES 1172

/* Opens an exclusion handle on the printer's stored settings; null when the
 * printer cannot be opened or memory runs out. */
VOXTDRV_EXC_HANDLE ExcGetExclusive(const char* printerName);

/* Frees the handle (null and unknown values: nothing). */
void ExcFreeExclusive(VOXTDRV_EXC_HANDLE handle);

/* Sets the command base; every base starts from the printer's stored
 * settings. 1 when the rules change lines of it (*needed: the change text's
 * size), 0 when not, -1 for a line that does not parse, -2 when a required
 * command is missing (the handle then has no base). Names the driver does not
 * know are passed over. */
int ExcSetCommandBase(VOXTDRV_EXC_HANDLE handle, const char* text, int* needed);

/* The base in the driver's form: the caller's lines in the caller's order
 * with the values the settings now have. */
int ExcGetCommandBase(VOXTDRV_EXC_HANDLE handle, int bufferSize, char* buffer, int* needed);

/* Changes one command of the base (the first line of `line`). 1 when change
 * lines are waiting: the lines the rules changed besides the one asked for,
 * or the asked line with its old value when the change did not take. 0 when
 * nothing changed besides it, or the command is not in the base. */
int ExcUpdateCommand(VOXTDRV_EXC_HANDLE handle, const char* line, int* needed);

/* The change lines of the last ExcSetCommandBase or ExcUpdateCommand; once
 * copied they are gone (the next call answers 0 with *needed 0). */
int ExcGetCommandChange(VOXTDRV_EXC_HANDLE handle, int bufferSize, char* buffer, int* needed);

/* The PJL lines of the printer's text watermarks (kind 0) or image watermarks
 * (other kinds), each watermark's lines ended by a NUL, then one more NUL. */
int ExcGetWaterMarkList(VOXTDRV_EXC_HANDLE handle, int watermarkKind, int bufferSize, char* buffer, int* needed);

/* The path of the printer's settings ini. */
int ExcGetIniFileName(const char* printerName, int bufferSize, char* buffer, int* needed);

/* The printer's default settings as a narrow DEVMODE with the driver's private
 * part (VOXTDRV_NARROW_DEVMODE_BYTES; *needed is set first, also on failure).
 * flags must be 1. The device name is the given printer name (at most 31
 * bytes); job, stored, save-print and print-and-save passwords are blank. */
int ExcGetDriverDevmode(const char* printerName, int flags, int bufferSize, void* buffer, int* needed);

/* The values of a printer option (TRAY, PUNCH, ...) the installed hardware
 * offers, as a list. */
int ExcGetPrinterOption(VOXTDRV_EXC_HANDLE handle, const char* name, int bufferSize, char* buffer, int* needed);

/* The current text of a printer value (MEMORYSIZE, USERCODE, ...); nothing
 * while the value is not in use. */
int ExcGetPrinterValue(VOXTDRV_EXC_HANDLE handle, const char* name, int bufferSize, char* buffer, int* needed);

/* The values of a job command, as a list: all of them, or with ruleTest only
 * those the rules accept without changing another line of the base (a
 * command not in the base then has none). A number command answers its
 * minimum, maximum and step figure. */
int ExcGetCommandValue(VOXTDRV_EXC_HANDLE handle, const char* name, int ruleTest, int bufferSize, char* buffer,
                       int* needed);

/* Function-pointer types, for programs that load the library at run time. */
typedef int32_t (*PFN_VOXTDrvCheckAPIVer)(const char*);
typedef int32_t (*PFN_VOXTDrvInit)(int32_t, const VOXTDRV_INIT_RECORD*);
typedef VOXTDRV_HANDLE (*PFN_VOXTDrvEnable)(const char*);
typedef int32_t (*PFN_VOXTDrvDisable)(VOXTDRV_HANDLE);
typedef int32_t (*PFN_VOXTDrvGetLastError)(VOXTDRV_HANDLE);
typedef int32_t (*PFN_VOXTDrvSetStatus)(VOXTDRV_HANDLE, uint32_t, void*, uint8_t*, int32_t);
typedef int32_t (*PFN_VOXTDrvGetStatus)(VOXTDRV_HANDLE, uint32_t, void*, uint32_t);
typedef int32_t (*PFN_VOXTDrvGetCaps)(VOXTDRV_HANDLE, uint32_t, void*);
typedef int32_t (*PFN_VOXTDrvGetDevmode)(VOXTDRV_HANDLE, int32_t, void*);
typedef int32_t (*PFN_VOXTDrvGetDevmodeEx)(VOXTDRV_HANDLE, int32_t, void*, const void*);
typedef int32_t (*PFN_VOXTDrvSaveQualityData)(VOXTDRV_HANDLE);
typedef int32_t (*PFN_VOXTDrvRestoreQualityData)(VOXTDRV_HANDLE);

typedef VOXTDRV_EXC_HANDLE (*PFN_ExcGetExclusive)(const char*);
typedef void (*PFN_ExcFreeExclusive)(VOXTDRV_EXC_HANDLE);
typedef int (*PFN_ExcSetCommandBase)(VOXTDRV_EXC_HANDLE, const char*, int*);
typedef int (*PFN_ExcGetCommandBase)(VOXTDRV_EXC_HANDLE, int, char*, int*);
typedef int (*PFN_ExcUpdateCommand)(VOXTDRV_EXC_HANDLE, const char*, int*);
typedef int (*PFN_ExcGetCommandChange)(VOXTDRV_EXC_HANDLE, int, char*, int*);
typedef int (*PFN_ExcGetWaterMarkList)(VOXTDRV_EXC_HANDLE, int, int, char*, int*);
typedef int (*PFN_ExcGetIniFileName)(const char*, int, char*, int*);
typedef int (*PFN_ExcGetDriverDevmode)(const char*, int, int, void*, int*);
typedef int (*PFN_ExcGetPrinterOption)(VOXTDRV_EXC_HANDLE, const char*, int, char*, int*);
typedef int (*PFN_ExcGetPrinterValue)(VOXTDRV_EXC_HANDLE, const char*, int, char*, int*);
typedef int (*PFN_ExcGetCommandValue)(VOXTDRV_EXC_HANDLE, const char*, int, int, char*, int*);

#ifdef __cplusplus
}
#endif

#endif /* VOXTDRV_H */
