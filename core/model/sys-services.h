// The settings core's services over the platform: heap blocks, spooler
// information, printer data and registry values, the settings mutex and the two
// cache locks, operating-system classes, the terminal-server and administrator
// tests, and narrow/wide text.
//
// Every service answers 0 (or null) on failure and leaves the last error as the
// failing call set it.
//
// Lock order: the settings mutex before a cache lock; never both cache locks at
// once; contexts are destroyed outside the cache locks.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "platform/spooler.h"
#include "platform/sysinfo.h"

// ---- memory (sys-memory.cpp)

// A zero-filled block of n bytes, or null (also for a negative size).
void* SysAllocZero(int64_t n);
// Frees a block of SysAllocZero; null is ignored.
void SysFree(void* p);

// ---- printers (sys-printer.cpp)

// GetPrinterW / GetPrinterDriverW (default environment) at a level into a new
// block (two-call protocol); the caller frees it with SysFree. Null on failure.
void* SysGetPrinterInfo(HANDLE printer, DWORD level);
void* SysGetDriverInfo(HANDLE printer, DWORD level);
// A new block with the level-2 printer name, or null.
WCHAR* SysGetPrinterNameAlloc(HANDLE printer);
// Records remote flag, printer name, driver name and attributes in the work
// area where they are not known yet. Copies are bounded by their fields.
void CtxCachePrinterInfo(const PRINTER_INFO_2W* info, DriverContext* ctx);
// Cached printer attributes masked (non-zero = set); reads them when needed.
uint32_t CtxHasPrinterAttribute(DriverContext* ctx, uint32_t mask);
uint32_t CtxIsBidiEnabled(DriverContext* ctx);
// 1 when the context's printer is reached through a server (cached).
int CtxIsRemotePrinter(DriverContext* ctx);
int CtxQueryRemotePrinter(DriverContext* ctx);
// The same for a bare handle, not cached.
int SysIsRemotePrinter(HANDLE printer);
int SysIsRemotePrinterW(HANDLE printer);
// Copies the printer's default DEVMODE (level 2) over the start of the context's
// DEVMODE when it is ours and of this platform's sizes: 1 copied.
int DmCopyPrinterDefault(DriverContext* ctx);
// DmCopyPrinterDefault, then the layout check of the result.
int DmTakePrinterDefault(DriverContext* ctx);

// ---- printer data and registry (sys-registry.cpp)

// Printer data by name: 1 read/written, 0 otherwise (a null argument or size 0
// included). SysSetPrinterData stores REG_BINARY.
int SysGetPrinterData(HANDLE printer, void* data, DWORD size, const WCHAR* valueName);
int SysSetPrinterData(HANDLE printer, const void* data, DWORD size, const WCHAR* valueName);
int SysSetPrinterDataTyped(HANDLE printer, const void* data, DWORD size, DWORD type, const WCHAR* valueName);
// Printer data "HelpFileName" into buffer (size in bytes, terminated).
int SysGetHelpFileName(WCHAR* buffer, DWORD size, DriverContext* ctx);
// A value of HKEY_LOCAL_MACHINE\subkey; 1 read.
int SysReadHklmValue(const WCHAR* subkey, const WCHAR* valueName, void* data, DWORD size);
// A value of the driver's own key.
int SysReadDriverRegValue(const WCHAR* valueName, void* data, DWORD size);
// Companion kinds 2 and 8: 1 when the companion's registry value is there and
// non-zero.
inline constexpr uint32_t kCompanionStavelle = 2;
inline constexpr uint32_t kCompanionPreview = 8;
int SysIsCompanionInstalled(uint32_t kind, DriverContext* ctx);
// A folder named in printer data (the shared settings folder): 1 resolved into
// dest, 0 not (also when it does not fit), -1 out of memory.
int SysGetPrinterDataFolder(HANDLE printer, const WCHAR* valueName, WCHAR* dest, uint32_t capacity);

// ---- locks (sys-lock.cpp)

void SysInitLocks();
void SysFreeLocks();
// n = 1 or 2; other numbers do nothing.
void SysEnterCacheLock(int n);
void SysLeaveCacheLock(int n);
// The settings mutex "Global\VoxtMutexTse", created or opened; null on failure.
HANDLE SysCreateSettingsMutex();
// Waits for (releases) the settings mutex unless the context opted out with
// flag 0x100. Re-entrant for the holding thread; a mutex that cannot be made is
// skipped.
void SysWaitSettingsMutex(const DriverContext* ctx);
void SysReleaseSettingsMutex(const DriverContext* ctx);
// Holds the settings mutex for one scope (a load, a save, a model attach), so
// it is released on every way out.
class SettingsMutexHold {
 public:
  explicit SettingsMutexHold(const DriverContext* ctx) : ctx_(ctx) { SysWaitSettingsMutex(ctx_); }
  ~SettingsMutexHold() { SysReleaseSettingsMutex(ctx_); }
  SettingsMutexHold(const SettingsMutexHold&) = delete;
  SettingsMutexHold& operator=(const SettingsMutexHold&) = delete;

 private:
  const DriverContext* ctx_;
};

// ---- operating system (sys-version.cpp)

int SysGetVersionInfo(OSVERSIONINFOW* info);
int SysIsWin9x();
int SysIsWin98OrMe();
int SysIsNt5OrLater();  // cached for the process
int SysIsVistaOrLater();
int SysIsServerOrVistaOrLater();
// Terminal server: the suite mask before server classes, else the companion
// library in the printer's driver folder.
int SysDetectTerminalServer(HANDLE printer);
int SysIsTerminalServer(HANDLE printer);  // cached for the process

// ---- administrator (sys-admin.cpp)

int SysIsAdministrator();
// 1 without asking for a context created with flag 0x200.
int CtxIsAdministrator(const DriverContext* ctx);

// ---- text (sys-text.cpp)

// Narrow (ANSI code page) to wide into at most length characters, the last
// always a terminator; length < 1 means the source length plus one.
int SysAnsiToWide(WCHAR* dst, const char* src, int length);
// Wide to narrow into at most length bytes after clearing them; a text that
// needs length bytes or more is left without a terminator (callers that need
// one pass their size minus one). length < 1 means the source length plus one.
int SysWideToAnsi(char* dst, const WCHAR* src, int length);
