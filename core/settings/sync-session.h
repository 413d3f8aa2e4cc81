// The user interface's record of one exchange with the maker's remote-
// management library (a server synchronisation), and the settings core's two
// parts in it: reading a device value of the printer on the server, and taking
// over the server's copy of the fallback ini "QD00C171.ini" that the
// synchronisation fetched. The user interface fills the record; the core only
// reads the fields named below and writes the two narrow scratch texts.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "platform/sysinfo.h"

// (connection, server type, printer name on the server, key, value name, out
// size) / (the same five, size, buffer): 0 on success.
using SyncGetPrinterDataSizeEntry = DWORD (*)(HANDLE connection, BYTE serverType, const char* printer,
                                              const char* key, const char* value, DWORD* size);
using SyncGetPrinterDataEntry = DWORD (*)(HANDLE connection, BYTE serverType, const char* printer, const char* key,
                                          const char* value, DWORD size, void* buffer);

struct SyncSession {
  // The library's entries, in the order it is asked for them.
  void* regFileGetSize;
  void* regFileGetData;
  SyncGetPrinterDataEntry getPrinterData;
  SyncGetPrinterDataSizeEntry getPrinterDataSize;
  void* devmode;
  void* devmodeSize;
  void* setDevmode;
  void* saveDevmodeClear;
  void* getDataFile;
  void* disconnect;
  void* connect;
  void* connectEx;
  void* saveInformationClear;
  void* clientOsType;
  void* getServerType;
  HMODULE module;
  uint8_t serverType;             // 17 or 18
  bool noConnect;                 // the server answered 19: it may not be connected
  WCHAR serverPrinter[260];       // the printer's name on the server
  char serverPrinterAnsi[260];    // the same, narrow
  BYTE serverInfo[512];
  BYTE connectionInfo[512];
  HANDLE connection;
  OSVERSIONINFOW serverOs;
  char narrowPath[2][260];        // server-side and local path; scratch for key and value name
  WCHAR widePath[2][260];
};

// The store's remote reader (StoreRemoteReader::read, session = SyncSession):
// value `name` of the printer on the server, which must be exactly `size`
// bytes, stored locally under the same name with `type` and copied into
// `data`. 1 when fetched; 0 changes nothing.
int SyncReadServerPrinterData(void* session, HANDLE printer, const WCHAR* name, void* data, DWORD size, DWORD type);

// Takes over the server's copy of the fallback ini at `path`: without a
// "BidiFlag" for the server's printer name the local section goes; otherwise
// its device items (lock switches excepted) and "BidiFunc" are imported,
// written to the local fallback section, and "PresetRefresh" is set in
// printer data and the settings ini. Always 1.
int BidiAdoptServerIni(const WCHAR* path, SyncSession* session, DriverContext* ctx);

// The files the synchronisation pulls into the shared settings folder.
struct SyncFileRow {
  const WCHAR* fileName;
  const WCHAR* serverPathCurrent;  // server major version 5 or later
  const WCHAR* serverPathOlder;    // older server of another platform
  const WCHAR* serverPath9x;       // older server of platform 1
  int (*callback)(const WCHAR* localPath, SyncSession* session, DriverContext* ctx);
};
inline constexpr int kSyncFileRows = 1;
const SyncFileRow* SyncGetFileTable();
