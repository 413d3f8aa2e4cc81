// Device information from the printer, as the property sheets see it: asking
// the printer (through the bidirectional library's session of bidi-link.h) for
// its options, trays, memory and versions, deciding at sheet open whether to
// ask or to use what is stored, seeding the settings once from the printer's
// default trays ("BidiExFlag"), the fallback ini of users who may not change
// printer data, and the progress window and failure message.
//
// Results are 1 for done and 0 for not, unless a routine says otherwise.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "core/settings/bidi-link.h"
#include "platform/window.h"

// Query flags of UiBidiQueryAndStore: kBidiVersionsOnly (2) and
// kBidiLibrary9xOk (8) of bidi-link.h.

// ---- the exchange with the printer

// One whole exchange (load, open, model check, request, store, close). 1 when
// the answers were stored; every failure leaves the settings as they were.
int UiBidiQueryAndStore(int ignored, uint16_t flags, DriverContext* ctx);
// The extended answers (memory kind, emulation version, further text) of an
// open device; 1 in every case.
int UiBidiReadExtendedInfo(BidiSession* s, HANDLE device, HANDLE query, DriverContext* ctx);
// The emulation version alone; 1 in every case.
int UiBidiReadVersionText(BidiSession* s, HANDLE device, HANDLE query, DriverContext* ctx);
// The system version, then (when that was read) the emulation version; whether
// the system version was read.
int UiBidiStoreVersionAnswer(BidiSession* s, HANDLE device, HANDLE query, DriverContext* ctx);

// The interface's form of the device exchange behind module event 17: the
// progress window stands while a query asked from a page (kBidiFromUi) runs.
int UiBidiRunQuery(void* uiState, uint16_t flags, DriverContext* ctx);

// ---- what the sheets and dialogs call

// The versions for the version dialog, with the progress window; 0 (versions
// cleared) when the printer could not be asked.
int UiBidiQueryVersions(DriverContext* ctx, HWND dialog);
// The silent refresh of an application's request: the device query, no window.
int UiBidiQueryDeviceSilent(DriverContext* ctx);
// At document-sheet open: the stored answers, or a request to the printer.
int UiBidiInitDeviceInfo(DriverContext* ctx, HWND owner);
// Module event 17 (the device query of the modules) and its answer.
int UiBidiRequestQuery(DriverContext* ctx, HWND owner);
// Module event 65: whether a module demands a live query (0: none does).
int UiBidiModulesWantQuery(DriverContext* ctx);

// ---- the default trays, applied once

int UiBidiIsExFlagSet(DriverContext* ctx);
int UiBidiSetExFlag(DriverContext* ctx);
void UiBidiApplyDefaultTrays(DriverContext* ctx);
void UiBidiSetDefaultTrayItem(uint32_t item, uint32_t value, DriverContext* ctx);

// ---- printer-data values "BidiFunc" and "BidiExFlag"

int UiBidiReadFunc(HANDLE printer, uint8_t* value);
int UiBidiReadExFlag(HANDLE printer, uint32_t* value);
int UiBidiWriteExFlag(HANDLE printer, uint32_t value);
int UiBidiIsExFlagOn(HANDLE printer, DriverContext* ctx);

// ---- the fallback ini

// Key "BidiExFlag" of the printer's section: present / non-zero.
int UiBidiIniHasExFlag(DriverContext* ctx);
int UiBidiIniExFlagOn(DriverContext* ctx);
// Imports the fallback ini (or a given file) into the context's device items.
int UiBidiImportIni(DriverContext* ctx);
int UiBidiImportIniFile(const WCHAR* path, DriverContext* ctx);
// Makes sure the fallback ini exists with the shared folder's access list.
int UiBidiEnsureIniFile(DriverContext* ctx);

// ---- progress window and failure message

// The progress window ("asking the printer"), owned by the active window;
// `which` is not used. Null when it cannot be made.
HWND UiBidiShowProgress(DriverContext* ctx, HWND parent, int which);
void UiBidiCloseProgress(HWND parent, HWND window);
// The warning that the printer could not be asked.
void UiBidiReportFailure(DriverContext* ctx, HWND owner);
