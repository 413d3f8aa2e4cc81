// Where a print-settings request enters the printer-interface library and where
// its answer leaves: the document sheet (one job's settings or the user's
// defaults), the device sheet (installed options and administrator settings),
// the older entries that run one of them or fill a DEVMODE without showing
// anything, and the pages each sheet adds.
//
// A sheet owns one context from INIT to DESTROY; it travels in UserData of the
// host's info record. Every failure of INIT answers -1 and leaves no context
// behind; every other reason answers -1 without a context.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "platform/sheet.h"
#include "platform/spooler.h"

// The records the spooler hands a printer-interface library (its layouts).
struct DOCUMENTPROPERTYHEADER {
  WORD cbSize;
  WORD Reserved;
  HANDLE hPrinter;
  LPWSTR pszPrinterName;
  PDEVMODEW pdmIn;
  PDEVMODEW pdmOut;
  DWORD cbOut;
  DWORD fMode;
};
static_assert(sizeof(DOCUMENTPROPERTYHEADER) == 48);

inline constexpr WORD DPS_NOPERMISSION = 0x0001;
struct DEVICEPROPERTYHEADER {
  WORD cbSize;
  WORD Flags;
  HANDLE hPrinter;
  LPWSTR pszPrinterName;
};
static_assert(sizeof(DEVICEPROPERTYHEADER) == 24);

// The icon of the common property-sheet library the sheets show.
inline constexpr ULONG_PTR kSheetIconId = 64082;

// The bodies of the library's exports.
LONG UiDocumentPropertySheets(PPROPSHEETUI_INFO info, LPARAM lParam);
LONG UiDevicePropertySheets(PPROPSHEETUI_INFO info, LPARAM lParam);
LONG UiDocumentProperties(HWND parent, HANDLE printer, LPWSTR device, PDEVMODEW out, PDEVMODEW in, DWORD fMode);
LONG UiAdvancedDocumentProperties(HWND parent, HANDLE printer, LPWSTR device, PDEVMODEW out, PDEVMODEW in);
BOOL UiPrinterProperties(HWND parent, HANDLE printer);

// Loads the common property-sheet library afresh and runs `callback` with
// `header`: the library's answer, or -1 when the library or its entry is
// missing (then *result is not written).
int UiCallCommonPropertySheet(HWND parent, PFNPROPSHEETUI callback, LPARAM header, DWORD* result);
// Adds one page per dialog of the context whose kind shares a bit with
// `kindMask` and whose rule does not hide it, in table order; the number added
// (0 without a context, a work area or the host's service).
int PageAddAll(DriverContext* ctx, uint16_t kindMask);
// The dialogs PageAddAll offers, in order: the first shown at or after row
// *cursor, which moves past it; null after the last.
const DialogRecord* PageNextShown(DriverContext* ctx, uint16_t kindMask, int* cursor);
// The document sheet with DM_PROMPT (the answer the host gives through its
// result argument: 1 OK, 0 Cancel; negative when it could not run), else the
// path without a sheet.
LONG UiRunDocumentProperties(HWND parent, HANDLE printer, LPWSTR device, PDEVMODEW out, PDEVMODEW in, DWORD fMode);
// The path without a sheet: the DEVMODE size (1,236) when there is nothing to
// fill, 1 when filled, -1 when the context cannot be made or the merge fails.
LONG UiFillDocumentDevmode(DOCUMENTPROPERTYHEADER* header);
