// The core's parts of a server synchronisation: device values read from the
// server's printer data, and the server's copy of the fallback ini taken over
// (sync-session.h).
#include "core/settings/sync-session.h"

#include <cstring>

#include "core/model/sys-services.h"
#include "core/settings/bidi-state.h"
#include "core/settings/ini.h"
#include "core/settings/paths.h"
#include "core/settings/section-loan.h"
#include "platform/spooler.h"

namespace {

// Supplies the session with what it needs to bring printer settings over from a server. The table
// row pairs the ini's name with its path patterns and with BidiAdoptServerIni, the handler that
// imports the fetched file. Single device values go through SyncReadServerPrinterData instead,
// which calls the session's function pointers and stores the result on the local printer.
constexpr SyncFileRow kSyncFiles[kSyncFileRows] = {
    {u"QD00C171.ini", u"%%SystemDrive%%\\_voxt\\%ws", u"%%SystemRoot%%\\%ws", u"%%SystemRoot%%\\%ws",
     BidiAdoptServerIni},
};

}  // namespace

const SyncFileRow* SyncGetFileTable() { return kSyncFiles; }

// Returns 1 only when the server read and the local store both worked; on 0 the caller's data is
// unchanged.
int SyncReadServerPrinterData(void* session, HANDLE printer, const WCHAR* name, void* data, DWORD size, DWORD type) {
  auto* s = static_cast<SyncSession*>(session);
  if (!s || !name || !data || !s->getPrinterDataSize || !s->getPrinterData) return 0;
  std::memset(s->narrowPath, 0, sizeof s->narrowPath);
  SysWideToAnsi(s->narrowPath[0], u"PrinterDriverData", sizeof s->narrowPath[0] - 1);
  SysWideToAnsi(s->narrowPath[1], name, sizeof s->narrowPath[1] - 1);
  char serverName[260] = {};
  // Copying 259 of the 260 bytes leaves the last zero in place as terminator.
  std::memcpy(serverName, s->serverPrinterAnsi, sizeof serverName - 1);
  DWORD needed = 0;
  if (s->getPrinterDataSize(s->connection, s->serverType, serverName, s->narrowPath[0], s->narrowPath[1], &needed) != 0)
    return 0;
  // Only a value of the expected size is of use: nothing else is allocated.
  if (needed != size || size == 0) return 0;
  auto* value = static_cast<BYTE*>(SysAllocZero(size));
  if (!value) return 0;
  DWORD got = size;
  // The && keeps a failed server read from reaching the local printer's data.
  const bool ok = s->getPrinterData(s->connection, s->serverType, serverName, s->narrowPath[0], s->narrowPath[1],
                                    got, value) == 0 &&
                  SysSetPrinterDataTyped(printer, value, size, type, name);
  if (ok) std::memcpy(data, value, size);
  SysFree(value);
  return ok ? 1 : 0;
}

// Returns 1 on every path, null arguments included, so the result does not tell whether anything
// was imported.
int BidiAdoptServerIni(const WCHAR* path, SyncSession* session, DriverContext* ctx) {
  if (!path || !session || !ctx || !ctx->work) return 1;
  WCHAR serverName[260] = {};
  std::memcpy(serverName, session->serverPrinter, sizeof serverName - sizeof(WCHAR));
  // The default is 7 too, so a missing BidiFlag and a stored 7 both drop the section and skip the
  // import.
  if (IniReadInt(serverName, u"BidiFlag", 7, path) == 7) {
    BidiDeleteIniSection(ctx);
    return 1;
  }
  {
    // The inner braces end the loan before BidiExportIni runs, so only the import works under the
    // server's name.
    PrinterNameLoan loan(ctx, serverName);
    BidiImportIniFile(path, ctx);
  }
  BidiExportIni(ctx);
  const uint32_t refresh = 1;
  SysSetPrinterData(ctx->printer, &refresh, 4, u"PresetRefresh");
  const WCHAR* settings = IniGetSettingsPath(ctx);
  if (settings && settings[0]) IniWriteString(IniGetPrinterSection(ctx), u"PresetRefresh", u"1", settings);
  return 1;
}
