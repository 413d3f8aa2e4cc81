// Settings synchronisation with a print server. On a terminal server whose
// printer is served by a print server under the maker's management service,
// the management library ("DARUROVE.dll" in the system folder) pulls the
// server's fallback ini, its settings ini with the preset and quality files it
// lists, its device values and its default DEVMODE. The pulled files land in a
// per-printer folder of the shared settings folder; the next document-sheet
// open copies the lists into the user's settings ini and re-creates the preset
// and quality files from the pulled copies.
//
// The exchange record is the core's SyncSession (core/settings/sync-session.h),
// and the files pulled are the core's table (SyncGetFileTable).
//
// Invariants:
// - Every exchange unloads the library and frees its record on every path.
// - Every library call answers 0 for success (QMGetServerType excepted: its low
//   byte is the server's type); any other answer ends the exchange with 0 and
//   leaves the state values as they were, so the next set-up or sheet open
//   tries again.
// - Names that come from the server (a preset or quality file name, the
//   printer's folder name) are plain file names: they never name a file outside
//   the per-printer folder or the user's settings folder.
// - The server's DEVMODE is taken only at the external size and with this
//   driver's private header.
// - Settings files the synchronisation writes are written under the settings
//   mutex.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "core/settings/sync-session.h"
#include "platform/types.h"

// ---- the management library's entries (0 = success unless said)

// Low byte: the server's type (17 or 18; 19 = a type 17 server that may not be
// connected). Fills the printer's name on the server and the server information.
using SyncGetServerTypeEntry = DWORD (*)(const WCHAR* printer, DWORD nameBytes, DWORD infoBytes,
                                         WCHAR* serverPrinter, BYTE* serverInfo);
using SyncSaveInformationClearEntry = DWORD (*)(const WCHAR* printer, BYTE serverType);
using SyncConnectExEntry = DWORD (*)(BYTE serverType, HANDLE* connection, BYTE* connectionInfo,
                                     const BYTE* serverInfo, DWORD* extra);
using SyncConnectEntry = DWORD (*)(BYTE serverType, HANDLE* connection, BYTE* connectionInfo);
using SyncDisconnectEntry = DWORD (*)(HANDLE connection, BYTE* connectionInfo, BYTE serverType);
using SyncClientOsTypeEntry = DWORD (*)(HANDLE connection, BYTE serverType, OSVERSIONINFOW* version);
using SyncRegFileGetSizeEntry = DWORD (*)(HANDLE connection, BYTE serverType, const char* serverPath, DWORD kind,
                                          const char* driver, DWORD* size);
using SyncGetDataFileEntry = DWORD (*)(HANDLE connection, BYTE serverType, const char* serverPath,
                                       const char* localPath, DWORD reserved1, DWORD reserved2, DWORD size);
using SyncDevmodeSizeEntry = DWORD (*)(HANDLE connection, BYTE serverType, const char* serverPrinter, DWORD* size);
using SyncDevmodeEntry = DWORD (*)(HANDLE connection, BYTE serverType, const char* serverPrinter, DWORD size,
                                   void* buffer);
using SyncSetDevmodeEntry = DWORD (*)(BYTE serverType, const WCHAR* printer, const WCHAR* plugin,
                                      const char* function, DWORD reserved1, DWORD reserved2);

// Server types.
inline constexpr uint8_t kSyncServerType17 = 17;
inline constexpr uint8_t kSyncServerType18 = 18;
inline constexpr uint8_t kSyncServerNoConnect = 19;

// Connection states of BidiGetWexcomConnection.
inline constexpr int kSyncNotServed = 0;
inline constexpr int kSyncPulled = 1;
inline constexpr int kSyncPullNeeded = 2;

// ---- the exchanges (server-sync-session.cpp)

// 0 when the feature bit is not built or is neither 0 nor 7; bit 0 runs the
// shared-ini pull, bit 7 the per-printer pull.
int SyncRunForFeature(DriverContext* ctx, uint32_t bit);
// The server's default DEVMODE into `buffer` (DmGetExternalSize bytes): 1 when
// one of the external size with this driver's header was written. *serverType
// gets the server's type as soon as it is known (untouched when the printer is
// not served).
int SyncFetchServerDevmode(DriverContext* ctx, BYTE* buffer, uint32_t* serverType);
// Tells the server to forget this client's saved information; 1 when it did.
int SyncClearServerInformation(DriverContext* ctx);

// A session with the library's 15 (or, for the older pull, 12) entries; null
// when the library or one of the names is missing or memory runs out.
SyncSession* SyncSessionLoad(DriverContext* ctx);
SyncSession* SyncSessionLoadBasic(DriverContext* ctx);
void SyncSessionUnload(SyncSession* session);
// The opening step: the server's type (19 stored as 17 with noConnect), the
// server's printer name and information, and its narrow copy. The type.
uint8_t SyncOpenExchange(SyncSession* session, DriverContext* ctx);
// Connects (the newer library's form with the server information, or the
// older one's); true when a connection was made. The disconnect closes a made
// connection and gives the library's answer (0 without one).
bool SyncConnect(SyncSession* session);
bool SyncConnectBasic(SyncSession* session);
DWORD SyncDisconnect(SyncSession* session);
// 1 when the printer is on a terminal server with the management service.
int SyncIsServiceAvailable(DriverContext* ctx);

// ---- the pull (server-sync-pull.cpp)

int SyncPullPrinterFiles(DriverContext* ctx);
int SyncRunPrinterFilesSession(DriverContext* ctx);
int SyncFetchPrinterFiles(SyncSession* session, DriverContext* ctx);
// One file from the server to the local path; 1 when pulled (size 0 counts as
// pulled: an empty local file for "QD00C171.ini", nothing for the others).
int SyncFetchFile(SyncSession* session, const WCHAR* serverPath, const WCHAR* localPath, const WCHAR* fileName);
int SyncCreateEmptyLocalFile(const WCHAR* path);
// Device values from the server's printer data, then "PresetRefresh". 1.
int SyncLoadServerDeviceItems(SyncSession* session, DriverContext* ctx);
// The older pull of the fallback ini alone (feature bit 0).
int SyncPullSharedIni(DriverContext* ctx);
int SyncRunSharedIniSession(DriverContext* ctx);
int SyncFetchSharedIni(SyncSession* session, DriverContext* ctx);
int SyncRunFileCallbacks(SyncSession* session, DriverContext* ctx);

// ---- the import at sheet open (server-sync-import.cpp)

// 1 when the pulled lists were copied and the pulled fallback ini imported.
int SyncImportServerSettings(DriverContext* ctx);
// Copies the pulled lists into the user's settings ini and re-creates the
// preset and quality files; 0 when the settings ini is the shared one or a
// pulled file name is refused.
int SyncCopyServerLists(SyncSession* session, DriverContext* ctx);
// Each table row's callback on its pulled file; stops at the first 0.
int SyncImportFetchedSharedIni(SyncSession* session, DriverContext* ctx);

// ---- folders, names and state values (server-sync-paths.cpp)

// `name` without \ / * ? " < > | and ':' into `out` (capacity characters); 1
// when the result is a plain folder name (not empty, not dots alone).
int SyncCleanFolderName(const WCHAR* name, WCHAR* out, uint32_t capacity);
bool SyncIsBadFolderChar(WCHAR c);
// <shared folder>\<cleaned printer name>; length, 0 when there is none.
int SyncGetPrinterFolder(WCHAR* out, uint32_t capacity, DriverContext* ctx);
int SyncEnsurePrinterFolder(DriverContext* ctx);
// <shared folder>\voxt (the older pull's folder).
int SyncGetSharedVoxtFolder(WCHAR* out, uint32_t capacity, DriverContext* ctx);
int SyncEnsureSharedVoxtFolder(DriverContext* ctx);
// The local form the library receives for a file of the per-printer folder:
// "%SystemDrive%\_voxt\<folder>\<file>" while the shared folder has its default
// place, else the shared folder's own path. Length, 0 when it does not fit.
int SyncFormatLocalPath(WCHAR* out, uint32_t capacity, const WCHAR* fileName, DriverContext* ctx);
// A leading "%SYSTEMDRIVE%" (any case) replaced by the Windows folder's drive.
int SyncExpandSystemDrive(const WCHAR* path, WCHAR* out, uint32_t capacity);
// 1 for a file name a pulled list may name: plain, staying below its folder,
// and none of the files the pull itself writes.
int SyncIsAcceptedFileName(const WCHAR* name, DriverContext* ctx);

// Printer data "WexcomIni" (0 when absent) and its writer; "WexcomConnection".
uint32_t SyncReadWexcomIni(DriverContext* ctx);
int SyncWriteWexcomIni(DriverContext* ctx, uint32_t value);
int SyncWriteWexcomConnection(DriverContext* ctx, uint32_t value);
// "WexcomFlg" of section "wexcom" in the per-printer folder's settings ini copy.
int SyncReadWexcomFlg(DriverContext* ctx);
int SyncWriteWexcomFlg(DriverContext* ctx, const WCHAR* value);
