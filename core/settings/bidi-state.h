// What a device query learnt, kept past the context: printer data "BidiFlag"
// (bit 0: device information stored) and "BidiFunc" (the bidirectional
// function byte), or, for a user who may not change printer data, a section
// of the maker-wide fallback ini "QD00C171.ini" in the shared settings
// directory.
//
// The fallback ini can be written by any user: what it carries is imported as
// device items only, never the administrator lock switches (10386-10434),
// which keep the values they had before the import; it is imported only into
// the settings of a user who may not write printer data, and never written
// into printer data.
#pragma once

#include <cstdint>

#include "core/model/context.h"

// ---- printer data
// Stored settings of a new context; its answer is not consulted.
int StoreLoadOnCreate(DriverContext* ctx);
int BidiReadFlag(HANDLE printer, uint32_t* value, DriverContext* ctx);
int BidiIsFlagOn(HANDLE printer, DriverContext* ctx);
int BidiWriteFlag(HANDLE printer, uint32_t value, DriverContext* ctx);
int BidiWriteFunc(HANDLE printer, uint8_t value, DriverContext* ctx);
// 1 when "BidiFlag" can be read and written back unchanged (a missing value
// counts as not writable).
int BidiCanWritePrinterData(DriverContext* ctx);

// ---- the fallback ini (the printer's section)
int BidiIniHasFlag(DriverContext* ctx);
int BidiIniFlagOn(DriverContext* ctx);
int BidiWriteIniFlag(DriverContext* ctx, int flag);
int BidiWriteIniExFlag(DriverContext* ctx, int flag);
int BidiWriteIniFunc(DriverContext* ctx, uint32_t value);
int BidiDeleteIniSection(DriverContext* ctx);
int BidiLoadFuncFromSharedIni(DriverContext* ctx);
int BidiLoadFuncFromIni(const WCHAR* path, DriverContext* ctx);
// Device items (lock switches excepted) and "BidiFunc" from the fallback ini
// or a given one; the import's result.
int BidiImportIni(DriverContext* ctx);
int BidiImportIniFile(const WCHAR* path, DriverContext* ctx);
// Device items, "BidiFlag" = 1, "BidiFunc", "BidiExFlag" = 1 into the fallback
// ini; the export's result.
int BidiExportIni(DriverContext* ctx);

// Where a successful query's result goes: printer data, then the fallback ini
// is dropped when printer data is writable, else written (never for a
// connection to a server printer).
void BidiPersistQueryResult(DriverContext* ctx);
// Whether device information exists for the printer: printer data for a
// server connection or without an ini flag, else the ini flag.
int BidiHasStoredInfo(DriverContext* ctx);

// ---- the remote-management service
int BidiIsServiceInstalled(DriverContext* ctx);
// The service library's path (system directory) into `buffer`; the buffer.
WCHAR* BidiGetServiceDllPath(WCHAR* buffer, uint32_t capacity, DriverContext* ctx);
int BidiReadWexcomConnection(HANDLE printer, uint32_t* value, DriverContext* ctx);
// 0 not applicable, 1 served by the service, 2 not served.
int BidiGetWexcomConnection(DriverContext* ctx);
