// What the interface library publishes about the installed driver in the
// printer's data (file names of its parts, the printer's own name, help and log
// file names), the few values it reads there (authentication mode, lock bits,
// help file), the values of the settings an administrator has locked, and its
// machine-wide registry values (print-log defaults, the driver's own strings,
// the device set-up switch).
//
// Every routine answers through its result (1 done, 0 not); nothing is retried
// or rolled back. Texts are written as REG_SZ with their terminating zero.
//
// Values read back from printer data are bounded by the caller's buffer and
// always terminated, whatever the stored value's size. Secrets are never
// written here.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "platform/types.h"

// ---- driver facts (printer-data-facts.cpp)

// "SPLUserModePrinterDriver" and "DriverIniFileName" from the constants (each
// only when named), then PdWriteGraphicsFileName and PdWriteEdFileName. 1 when
// the first two writes succeeded; the last two do not change the result.
int PdWriteDriverFileNames(HANDLE printer, DriverContext* ctx);
// "DriverGRFileName": the file-name part of the driver's path. 1 written.
int PdWriteGraphicsFileName(DriverContext* ctx);
// "DriverEDFileName": key "DriverEDFileName" of section "DriversFileName" of
// the model-list ini (at most 25 characters; empty when absent). 1 written.
int PdWriteEdFileName(DriverContext* ctx);
// A REG_SZ value of `bytes` bytes (terminator included); 0 when an argument
// is missing or the write fails.
int PdWriteString(HANDLE printer, const WCHAR* text, DWORD bytes, const WCHAR* valueName);
// 1 when "Permission" (REG_DWORD) can be written: the caller may change the
// printer. A refused write is the normal answer for a user without the right.
int PdWritePermissionProbe(HANDLE printer, const void* data, DWORD size);
// "VOXTPrinterName" / "DriverName": the printer's current name / driver name
// (printer information level 2). 1 written.
int PdWritePrinterName(HANDLE printer);
int PdWriteDriverName(HANDLE printer);
// "VOXTPrinterName" into buffer (kPdPrinterNameChars characters), or into the
// work area's printer name when buffer is null. 1 read; the text is always
// terminated (empty when nothing was read).
inline constexpr uint32_t kPdPrinterNameChars = 261;
int PdReadPrinterName(HANDLE printer, WCHAR* buffer, DriverContext* ctx);
// The part after the last backslash of the driver path / of the help file
// (driver information level 3) into out (capacity characters). 0 when the
// information or the backslash is missing or the name does not fit (out is
// then empty).
int SysGetDriverFileName(DriverContext* ctx, WCHAR* out, uint32_t capacity);
int SysGetDriverHelpFileName(DriverContext* ctx, WCHAR* out, uint32_t capacity);
// "HelpFileName" from the driver's help file. 1 written.
int PdWriteHelpFileName(DriverContext* ctx);
// "HelpFileName" into buffer (size in bytes, terminated). 0 for a missing
// buffer or size, or when there is no value.
int PdReadHelpFileName(WCHAR* buffer, DWORD size, HANDLE printer);
// RegEnsurePrintLogDefaults, then with flag set "LogFileName": the driver
// file's name with its extension replaced by "log". 1 without the flag; with
// it, 1 when the name was found and written.
int PdWriteLogFileName(int flag, DriverContext* ctx);

// ---- registry (printer-data-registry.cpp)

// "LogFileDirectory" (<Windows folder>\temp\PrintLog when missing or empty)
// and "MaxLogFileSize" (64 when missing) of the print-log key. 1.
int RegEnsurePrintLogDefaults(DriverContext* ctx);
// One value of HKEY_LOCAL_MACHINE\subkey (the key made when missing); 1
// written. Writing below HKEY_LOCAL_MACHINE needs an administrator.
int RegWriteHklmValue(const WCHAR* subkey, const WCHAR* valueName, const void* data, DWORD size, DWORD type);
// A REG_SZ value of the driver's own key ("SpoolDirectory", ...).
int RegWriteDriverString(const WCHAR* valueName, const WCHAR* text, DWORD bytes);
// 1 when "SaveDeviceSetup" of the custom set-up key reads 1 in its first two
// bytes (a DWORD 1 is on; the text "1" is not).
int SetupIsSaveDeviceSetupOn(DriverContext* ctx);

// ---- values read, administrator locks (printer-data-locks.cpp)

// "AuthenticationMode" (4 bytes) into *out. 1 read.
int PdReadAuthenticationMode(HANDLE printer, uint32_t* out);
// The packed lock bits of items 10418-10425 ("qdmLock000InfoBit", item 10418)
// or 10426-10433 ("qdmLock001InfoBit", item 10426) into *out; 0 without
// reading for any other item.
int PdReadLockInfoBits(HANDLE printer, BYTE* out, uint32_t item);
// The values of the locked settings ("LockTrayData" ... "LockHFChoiceSizeData"),
// group by group for each lock that is set; the first refused write ends it
// with 0. 1 when every set group was written (also when none is set).
int PdWriteAdminLocks(HANDLE printer, DriverContext* ctx);
// One item read or written in printer data under its item name instead of its
// store key. 0 for a missing item or name.
int StoreReadItemPrinterDataAlt(HANDLE printer, DriverContext* ctx, uint32_t item);
int StoreWriteItemPrinterDataAlt(HANDLE printer, DriverContext* ctx, uint32_t item);
