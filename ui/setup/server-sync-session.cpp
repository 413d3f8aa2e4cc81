// One exchange with the management library: loading it with its entries, the
// opening step every exchange shares, and the two short exchanges (the
// server's default DEVMODE, and clearing what the server saved for this
// client).
#include <cstring>
#include <iterator>

#include "core/model/sys-services.h"
#include "core/settings/bidi-state.h"
#include "core/settings/devmode.h"
#include "core/settings/paths.h"
#include "platform/module.h"
#include "tables/build-switches.h"
#include "tables/devmode-layout.h"
#include "ui/setup/server-sync.h"

namespace {

// The library's names, in the order of the record's entries.
constexpr const char* kEntryNames[15] = {
    "QMRegFileGetSize",        "QMRegFileGetData",       "QMGetPrinterData",     "QMGetPrinterDataSize",
    "QMDevmode",               "QMDevmodeSize",          "QMSetDevmode",         "QMSaveDevmodeClear",
    "QMGetDataFile",           "QMPrintConfigDisConnect", "QMPrintConfigConnect", "QMPrintConfigConnectEx",
    "QMSaveInformationClear",  "QMClientOSType",         "QMGetServerType"};
// The three the older library does not have.
constexpr int kNotInBasic[] = {6, 7, 11};

void** EntrySlot(SyncSession* s, int i) {
  void** slots[15] = {&s->regFileGetSize,
                      &s->regFileGetData,
                      reinterpret_cast<void**>(&s->getPrinterData),
                      reinterpret_cast<void**>(&s->getPrinterDataSize),
                      &s->devmode,
                      &s->devmodeSize,
                      &s->setDevmode,
                      &s->saveDevmodeClear,
                      &s->getDataFile,
                      &s->disconnect,
                      &s->connect,
                      &s->connectEx,
                      &s->saveInformationClear,
                      &s->clientOsType,
                      &s->getServerType};
  return slots[i];
}

bool InBasic(int i) {
  for (int n : kNotInBasic)
    if (n == i) return false;
  return true;
}

// Loads the library and looks up its names; null unless every one resolves.
SyncSession* Load(DriverContext* ctx, bool basic) {
  auto* s = static_cast<SyncSession*>(SysAllocZero(sizeof(SyncSession)));
  if (!s) return nullptr;
  WCHAR path[kPathMax + 1] = {};
  BidiGetServiceDllPath(path, kPathMax + 1, ctx);
  s->module = path[0] ? LoadLibraryW(path) : nullptr;
  if (!s->module) {
    SysFree(s);
    return nullptr;
  }
  for (int i = 0; i < static_cast<int>(std::size(kEntryNames)); ++i) {
    if (basic && !InBasic(i)) continue;
    void* entry = reinterpret_cast<void*>(GetProcAddress(s->module, kEntryNames[i]));
    if (!entry) {
      SyncSessionUnload(s);
      return nullptr;
    }
    *EntrySlot(s, i) = entry;
  }
  return s;
}

}  // namespace

SyncSession* SyncSessionLoad(DriverContext* ctx) { return Load(ctx, false); }
SyncSession* SyncSessionLoadBasic(DriverContext* ctx) { return Load(ctx, true); }

// SyncSessionUnload: the library and the record go together.
void SyncSessionUnload(SyncSession* session) {
  if (!session) return;
  if (session->module) FreeLibrary(session->module);
  SysFree(session);
}

// SyncOpenExchange: a 19 is a type-17 server that this client may not connect.
uint8_t SyncOpenExchange(SyncSession* s, DriverContext* ctx) {
  if (!s || !ctx) return 0;
  auto getServerType = reinterpret_cast<SyncGetServerTypeEntry>(s->getServerType);
  std::memset(s->serverPrinter, 0, sizeof s->serverPrinter);
  const DWORD answer = getServerType(SysGetPrinterName(ctx), sizeof s->serverPrinter, sizeof s->serverInfo,
                                     s->serverPrinter, s->serverInfo);
  s->serverPrinter[std::size(s->serverPrinter) - 1] = 0;  // the library's text may be unterminated
  s->serverType = static_cast<uint8_t>(answer & 0xFF);
  s->noConnect = false;
  if (s->serverType == kSyncServerNoConnect) {
    s->serverType = kSyncServerType17;
    s->noConnect = true;
  }
  if (s->serverType == kSyncServerType17 || s->serverType == kSyncServerType18) {
    std::memset(s->serverPrinterAnsi, 0, sizeof s->serverPrinterAnsi);
    SysWideToAnsi(s->serverPrinterAnsi, s->serverPrinter, sizeof s->serverPrinterAnsi - 1);
  }
  return s->serverType;
}

int SyncIsServiceAvailable(DriverContext* ctx) {
  return ctx && SysDetectTerminalServer(ctx->printer) && BidiIsServiceInstalled(ctx) ? 1 : 0;
}

// SyncRunForFeature: the set-up's entry after a printer initialisation.
int SyncRunForFeature(DriverContext* ctx, uint32_t bit) {
  if (!ctx || !BuildHasFeatureBit(bit)) return 0;
  if (bit == 0) return SyncPullSharedIni(ctx);
  if (bit == 7) return SyncPullPrinterFiles(ctx);
  return 0;
}

// SyncFetchServerDevmode: the DEVMODE is read into a scratch buffer and given
// to the caller only at the external size with this driver's layout, so a
// server's answer never becomes the default unchecked.
int SyncFetchServerDevmode(DriverContext* ctx, BYTE* buffer, uint32_t* serverType) {
  if (!ctx || !buffer || !SyncIsServiceAvailable(ctx)) return 0;
  SyncSession* s = SyncSessionLoad(ctx);
  if (!s) return 0;
  int result = 0;
  const uint8_t type = SyncOpenExchange(s, ctx);
  if (serverType) *serverType = type;
  const DWORD external = DmGetExternalSize();
  if (type == kSyncServerType18 && SyncConnect(s)) {
    auto devmodeSize = reinterpret_cast<SyncDevmodeSizeEntry>(s->devmodeSize);
    auto devmode = reinterpret_cast<SyncDevmodeEntry>(s->devmode);
    DWORD size = 0;
    if (devmodeSize(s->connection, s->serverType, s->serverPrinterAnsi, &size) == 0 && size == external) {
      auto* scratch = static_cast<BYTE*>(SysAllocZero(external));
      if (scratch && devmode(s->connection, s->serverType, s->serverPrinterAnsi, size, scratch) == 0 &&
          DmValidateLayout(scratch, external)) {
        std::memcpy(buffer, scratch, external);
        result = 1;
      }
      SysFree(scratch);
    }
  }
  SyncDisconnect(s);
  SyncSessionUnload(s);
  return result;
}

// SyncClearServerInformation: after a connection is added, for a user who has
// used it before.
int SyncClearServerInformation(DriverContext* ctx) {
  if (!ctx) return 0;
  SyncSession* s = SyncSessionLoad(ctx);
  if (!s) return 0;
  const uint8_t type = SyncOpenExchange(s, ctx);
  int result = 0;
  if (type == kSyncServerType17 || type == kSyncServerType18) {
    auto clear = reinterpret_cast<SyncSaveInformationClearEntry>(s->saveInformationClear);
    result = clear(SysGetPrinterName(ctx), s->serverType) == 0 && !s->noConnect ? 1 : 0;
  }
  SyncSessionUnload(s);
  return result;
}

// SyncConnect: with the server information of the opening step.
bool SyncConnect(SyncSession* s) {
  if (!s) return false;
  DWORD extra = 0;
  auto connectEx = reinterpret_cast<SyncConnectExEntry>(s->connectEx);
  return connectEx && connectEx(s->serverType, &s->connection, s->connectionInfo, s->serverInfo, &extra) == 0 &&
         s->connection;
}

// SyncConnectBasic: the older library's connect.
bool SyncConnectBasic(SyncSession* s) {
  if (!s) return false;
  auto connect = reinterpret_cast<SyncConnectEntry>(s->connect);
  return connect && connect(s->serverType, &s->connection, s->connectionInfo) == 0 && s->connection;
}

// SyncDisconnect: only a made connection is closed.
DWORD SyncDisconnect(SyncSession* s) {
  if (!s || !s->connection) return 0;
  auto disconnect = reinterpret_cast<SyncDisconnectEntry>(s->disconnect);
  const DWORD answer = disconnect(s->connection, s->connectionInfo, s->serverType);
  s->connection = nullptr;
  return answer;
}
