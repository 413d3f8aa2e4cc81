// The bodies of the library's exports beyond the property sheets and the
// DEVMODE conversion: the process entry, document and printer events, the
// driver upgrade, the job admission check and the device capabilities. Each
// export in the shared library is a one-line forwarder to its body here.
//
// Every body takes bad input from its caller as an answer, never a crash: a
// null record, an unknown event or index, a printer that cannot be opened.
// Output buffers are written only within what the caller can hold.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "platform/printer-events.h"
#include "platform/spooler.h"
#include "platform/window.h"

// The answer of a capability that is not given or failed.
inline constexpr DWORD kCapError = 0xFFFFFFFFu;
// The personality the library announces, and its slot width in characters.
inline constexpr WCHAR kCapPersonality[] = u"VOXT";
inline constexpr uint32_t kCapPersonalityWidth = 32;
// Slot width of the ready-media names, in characters.
inline constexpr uint32_t kCapMediaNameWidth = 64;
// The private escape that carries the command texts at a document's start.
inline constexpr uint32_t kDocEventCommandTextsEscape = 122;

// ---- process entry

// The module handle kept at process attach (the sheets' instance); null before.
HMODULE UiGetModuleHandle();
// Attach keeps the module and sets up the locks; detach frees the model
// cache, every cached context and the locks. 1 for every reason.
BOOL UiDllMain(HMODULE module, DWORD reason, void* reserved);

// ---- document events

// 1 handled (create-DC pre/post, start of document and page, after start of
// document), 0 for every other event. The output buffer is never written.
int UiDocumentEvent(HANDLE printer, HDC dc, int event, ULONG inSize, void* in, ULONG outSize, void* out);
// The settings ini of the query interface says the printer's "PrnMethod"
// begins with '5' or '7'; its "APIUseFlag" (0 when missing).
bool UiIniPrnMethodIs5Or7(HANDLE printer);
int UiIniApiUseFlag(HANDLE printer);

// ---- printer events

// TRUE or FALSE; events the library does not handle answer TRUE.
BOOL UiPrinterEvent(const WCHAR* printerName, int event, DWORD flags, LPARAM parameter);
BOOL UiPrinterConnectionAdded(const WCHAR* printerName);
BOOL UiPrinterConnectionDeleted(const WCHAR* printerName);
BOOL UiPrinterInitialize(const WCHAR* printerName);
BOOL UiPrinterDeleted(const WCHAR* printerName);

// ---- driver upgrade

// Level 1 with a record naming a printer that opens: the driver's file names
// into its printer data. Else FALSE with ERROR_INVALID_PARAMETER.
BOOL UiUpgradePrinter(DWORD level, BYTE* info);

// ---- job admission

// FALSE for a null record or when the job's DEVMODE cannot be taken in; every
// job that merges is accepted.
BOOL UiDevQueryPrintEx(DEVQUERYPRINT_INFO* info);
// Form check results.
inline constexpr int kFormFound = 0;
inline constexpr int kFormCustom = 1;
inline constexpr int kFormNoForms = 2;
// Finds the spooler form of the job's DEVMODE and, when found, writes it into
// the session DEVMODE; compares custom and manual-fed forms with the model's
// papers. kFormFound, kFormCustom or kFormNoForms.
int UiDevQueryFormCheck(DEVQUERYPRINT_INFO* info, DEVMODEW* session, DriverContext* ctx);
// The printer's forms (level 1) in one block the caller frees with SysFree;
// *count gets their number. Null when there are none.
FORM_INFO_1W* UiEnumForms(HANDLE printer, DWORD* count);
// The model's paper option (item 8) a form fits: the one within 1 micrometre
// of both sides, else the smallest one not smaller in either side; 0 when none.
uint32_t UiFormFitsModelPaper(DriverContext* ctx, const FORM_INFO_1W* form);

// ---- device capabilities

// The count or value of a capability, or kCapError. With an output buffer,
// it is written only within the number of entries a null buffer answers.
DWORD UiDeviceCapabilities(HANDLE printer, const WCHAR* device, WORD capability, void* output,
                           const DEVMODEW* devmode);
// The same with the output's size in entries given: never more are written.
DWORD UiDeviceCapabilitiesBounded(HANDLE printer, const WCHAR* device, WORD capability, void* output,
                                  uint32_t capacity, const DEVMODEW* devmode);
// The capabilities answered through a printer context (kind 0x1000000, kept in
// cache table 1 afterwards), bounded as above.
DWORD CapDeviceCapsForPrinter(HANDLE printer, WORD capability, void* output, uint32_t capacity,
                              const DEVMODEW* devmode);
// Printer data "Duplex": 1 or 0 (1 also when the administrator locked duplex
// on), -1 when unreadable.
int32_t CapDuplex(HANDLE printer);
// 1 colour, 0 monochrome (or colour locked off), -1 without a default DEVMODE.
int32_t CapColorDevice(HANDLE printer);
// The distinct papers loaded in the trays; with an output buffer their names
// (kCapMediaNameWidth characters a slot), at most `capacity` slots.
int32_t CapMediaReady(DriverContext* ctx, WCHAR* output, uint32_t capacity);
// Pages per sheet: 5 values, or 2 when the administrator locked the N-up kind.
int32_t CapNup(HANDLE printer, DWORD* output, uint32_t capacity);
// "PPM" of the driver's section of the model-list ini (0 when missing).
int32_t CapPrintRatePpm(HANDLE printer);
