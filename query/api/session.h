// Query handles: the table that maps a handle value to its context, the
// session block each handle owns, the last-error word and the printer that
// every call opens again by name.
//
// Invariants:
// - A handle value is non-zero, fits in 32 bits and names one context from
//   VOXTDrvEnable to VOXTDrvDisable; values are not given out again while the
//   process lives (they wrap only after 2^32 - 1 handles), so a stale value
//   finds nothing instead of another printer.
// - A context of the table has a work area whose apiSession points to its
//   ApiSessionBlock; the block and what it points to belong to the handle.
// - Between calls the context's printer-handle fields are null: a printer
//   handle is closed at the end of the call that opened it and never used again.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "platform/spooler.h"

// Slots of one StatusStateArray entry (one per related item of a status).
inline constexpr uint32_t kApiStateSlots = 8;
// Bytes of one chapter-list record.
inline constexpr uint32_t kApiChapterRecordSize = 38;
// Characters of the printer name a handle keeps (with the terminator).
inline constexpr int kApiPrinterNameMax = 261;

// The block itself (ApiSessionBlock) is declared with the core, which writes
// its last error after a failed device query.
#include "core/settings/api-session.h"

// The StatusStateArray slots of a status id, or null when the id lies past the
// array (the version in effect may know more ids than the array was made for).
uint8_t* ApiStateSlots(ApiSessionBlock* s, uint32_t id);

// ---- handle table (handles.cpp)

// A new handle for the context; 0 when memory runs out.
uint32_t ApiHandleAdd(DriverContext* ctx);
// The context of an open handle, or null (also for 0).
DriverContext* ApiHandleGet(uint32_t handle);
// Takes the handle out of the table and answers its context, or null.
DriverContext* ApiHandleRemove(uint32_t handle);
// Handles open in the process.
uint32_t ApiHandleCount();

// ---- session (session.cpp)

// The context's session block, or null (no context, work area or block).
ApiSessionBlock* ApiGetSession(const DriverContext* ctx);
// Stores a last error: 1 when stored; 0 without a context or block, or below
// interface version 9.
int ApiSetLastError(DriverContext* ctx, int32_t code);
// Frees the session block of the context and what it holds; clears the pointer.
void ApiFreeSession(DriverContext* ctx);
// Opens the printer named in the work area (with the defaults, or none) and
// puts the new handle into both printer-handle fields. 1 done; 0 when the
// context, work area, name or out pointer is missing or the printer cannot be
// opened.
int ApiReopenPrinter(DriverContext* ctx, HANDLE* out, PRINTER_DEFAULTSW* defaults);
// ClosePrinter.
void ApiClosePrinter(HANDLE printer);
// Closes the printer a call opened and clears the context's fields that hold it.
void ApiEndPrinterCall(DriverContext* ctx, HANDLE printer);

// ---- entry (enable.cpp)

// The work of VOXTDrvEnable and VOXTDrvDisable.
uint32_t ApiEnable(const char* printerName);
void ApiDisable(uint32_t handle);
// 0 in this build: the user-code ini feature is not built in.
extern "C" int BuildHasUserCodeIni();
