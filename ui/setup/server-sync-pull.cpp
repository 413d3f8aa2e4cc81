// The pull after a printer initialisation: the server's fallback ini, its
// settings ini and the preset and quality files that lists, into the
// per-printer folder, then the server's device values into printer data and
// the server told which plug-in converts its DEVMODEs. The older pull (feature
// bit 0) fetches the fallback ini alone.
#include <cstring>
#include <iterator>

#include "core/model/sys-services.h"
#include "core/settings/bidi-state.h"
#include "core/settings/ini.h"
#include "core/settings/lists.h"
#include "core/settings/paths.h"
#include "core/settings/store.h"
#include "platform/base.h"
#include "platform/files.h"
#include "platform/format.h"
#include "tables/driver-constants.h"
#include "ui/setup/server-sync.h"

namespace {

constexpr uint32_t kChars = kPathMax;  // 520-byte texts
constexpr const WCHAR* kDriverMacro = u"%Driver%";

// The row's server-path format for the server's system version.
const WCHAR* ServerFormat(const SyncFileRow& row, const OSVERSIONINFOW& os) {
  if (os.dwMajorVersion >= 5) return row.serverPathCurrent;
  return os.dwPlatformId == 1 ? row.serverPath9x : row.serverPathOlder;
}

// The plug-in the server calls to convert DEVMODEs: the driver folder and the
// query library's name with its seventh character '3'.
bool PluginPath(WCHAR* out, uint32_t capacity, DriverContext* ctx) {
  WCHAR name[32] = {};
  if (!VxWideCopy(name, std::size(name), VxView(kDriverConstants.queryLibraryName)) || VxView(name).size() < 7)
    return false;
  name[6] = u'3';
  const WCHAR* dir = PathGetDriverDir(ctx);
  return dir && VxFormatW(out, capacity, u"%s%s", dir, name) > 0;
}

// One list of the pulled settings ini ("Count"/"PresetList", or the quality
// keys): each value's file name fetched into the per-printer folder. -1 when
// a value without a backslash ended the walk, 0 on a failed or refused fetch,
// 1 when the list is done.
int FetchList(SyncSession* s, DriverContext* ctx, const WCHAR* pulledIni, bool qualities) {
  const WCHAR* section = s->serverPrinter;
  const int32_t count = IniReadInt(section, qualities ? u"QualityCount" : u"Count", 0, pulledIni);
  for (int32_t i = 0; i < count; ++i) {
    WCHAR key[64] = {}, value[kChars + 1] = {}, local[kChars + 1] = {};
    const bool keyed = qualities ? QualityFormatKey(key, std::size(key), i) != 0
                                 : PresetFormatKey(key, std::size(key), i, 0) != 0;
    if (!keyed) return 0;
    IniReadString(section, key, u"", value, kChars + 1, pulledIni);
    const WCHAR* slash = nullptr;
    for (const WCHAR* p = value; *p; ++p)
      if (*p == u'\\') slash = p;
    if (!slash) return -1;
    const WCHAR* name = slash + 1;
    if (!SyncIsAcceptedFileName(name, ctx)) return 0;
    if (!SyncFormatLocalPath(local, kChars + 1, name, ctx) || !SyncFetchFile(s, value, local, name)) return 0;
  }
  return 1;
}

// The exchange both pulls make: the server's information cleared, a connection,
// the server's system, the pull's own files, then the server's device values.
// The caller disconnects whatever this answers.
int Exchange(SyncSession* s, DriverContext* ctx, bool (*connect)(SyncSession*),
             int (*fetch)(SyncSession*, DriverContext*)) {
  const uint8_t type = SyncOpenExchange(s, ctx);
  auto clear = reinterpret_cast<SyncSaveInformationClearEntry>(s->saveInformationClear);
  auto osType = reinterpret_cast<SyncClientOsTypeEntry>(s->clientOsType);
  if ((type != kSyncServerType17 && type != kSyncServerType18) || clear(SysGetPrinterName(ctx), type) != 0 ||
      s->noConnect || !connect(s))
    return 0;
  s->serverOs.dwOSVersionInfoSize = sizeof s->serverOs;
  return osType(s->connection, s->serverType, &s->serverOs) == 0 && fetch(s, ctx) && SyncLoadServerDeviceItems(s, ctx)
             ? 1
             : 0;
}

}  // namespace

// SyncPullPrinterFiles: a pull is made only while one is needed.
int SyncPullPrinterFiles(DriverContext* ctx) {
  const int state = BidiGetWexcomConnection(ctx);
  if (state == kSyncNotServed) return 0;
  if (state == kSyncPulled) return 1;
  if (!SyncRunPrinterFilesSession(ctx)) return 0;
  SyncWriteWexcomConnection(ctx, 1);
  SyncWriteWexcomIni(ctx, 1);
  return 1;
}

// SyncRunPrinterFilesSession: clear, connect, pull, disconnect, then tell the
// server the converter; the state values are the caller's.
int SyncRunPrinterFilesSession(DriverContext* ctx) {
  if (!ctx || !ctx->work) return 0;
  SyncSession* s = SyncSessionLoad(ctx);
  if (!s) return 0;
  int result = Exchange(s, ctx, SyncConnect, SyncFetchPrinterFiles);
  if (SyncDisconnect(s) != 0) result = 0;
  if (result) {
    WCHAR plugin[kChars + 1] = {};
    auto setDevmode = reinterpret_cast<SyncSetDevmodeEntry>(s->setDevmode);
    if (!PluginPath(plugin, kChars + 1, ctx) ||
        setDevmode(s->serverType, SysGetPrinterName(ctx), plugin, "DrvConvertDevMode", 0, 0) != 0)
      result = 0;
  }
  if (result) SyncWriteWexcomFlg(ctx, u"1");
  SyncSessionUnload(s);
  return result;
}

// SyncFetchPrinterFiles: the table's files, the settings ini, then the files
// its preset and quality lists name.
int SyncFetchPrinterFiles(SyncSession* s, DriverContext* ctx) {
  if (!s || !ctx || !SyncEnsurePrinterFolder(ctx)) return 0;
  const SyncFileRow* rows = SyncGetFileTable();
  WCHAR server[kChars + 1] = {}, local[kChars + 1] = {};
  for (int i = 0; i < kSyncFileRows; ++i) {
    VxFormatW(server, kChars + 1, ServerFormat(rows[i], s->serverOs), rows[i].fileName);
    if (!SyncFormatLocalPath(local, kChars + 1, rows[i].fileName, ctx) ||
        !SyncFetchFile(s, server, local, rows[i].fileName))
      return 0;
  }
  const WCHAR* settings = IniGetSettingsPath(ctx);
  if (!settings || !settings[0]) return 0;
  WCHAR settingsName[kChars + 1] = {};
  VxWideCopy(settingsName, kChars + 1, VxView(PathFindFileName(settings)));
  VxFormatW(server, kChars + 1, ServerFormat(rows[0], s->serverOs), settingsName);
  if (!SyncFormatLocalPath(local, kChars + 1, settingsName, ctx) || !SyncFetchFile(s, server, local, settingsName))
    return 0;

  WCHAR folder[kChars + 1] = {}, pulled[kChars + 1] = {};
  if (!SyncGetPrinterFolder(folder, kChars + 1, ctx) ||
      VxFormatW(pulled, kChars + 1, u"%s\\%s", folder, settingsName) <= 0)
    return 0;
  const int presets = FetchList(s, ctx, pulled, false);
  if (presets <= 0) return presets < 0 ? 1 : 0;
  return FetchList(s, ctx, pulled, true) == 0 ? 0 : 1;
}

// SyncFetchFile: a server path in the driver's folder names the server's printer.
int SyncFetchFile(SyncSession* s, const WCHAR* serverPath, const WCHAR* localPath, const WCHAR* fileName) {
  if (!s || !serverPath || !localPath || !fileName) return 0;
  std::memset(s->narrowPath, 0, sizeof s->narrowPath);
  SysWideToAnsi(s->narrowPath[0], serverPath, sizeof s->narrowPath[0] - 1);
  SysWideToAnsi(s->narrowPath[1], localPath, sizeof s->narrowPath[1] - 1);
  const std::u16string_view server(serverPath), macro(kDriverMacro);
  const bool driver = server.size() >= macro.size() && VxWideCompareI(server.substr(0, macro.size()), macro) == 0;
  auto getSize = reinterpret_cast<SyncRegFileGetSizeEntry>(s->regFileGetSize);
  DWORD size = 0;
  if (getSize(s->connection, s->serverType, s->narrowPath[0], 1, driver ? s->serverPrinterAnsi : nullptr, &size) !=
      0)
    return 0;
  if (size != 0) {
    auto getFile = reinterpret_cast<SyncGetDataFileEntry>(s->getDataFile);
    return getFile(s->connection, s->serverType, s->narrowPath[0], s->narrowPath[1], 0, 0, size) == 0 ? 1 : 0;
  }
  if (VxWideCompareI(VxView(fileName), u"QD00C171.ini") == 0) SyncCreateEmptyLocalFile(localPath);
  return 1;
}

// SyncCreateEmptyLocalFile: an empty fallback ini replaces the old one.
int SyncCreateEmptyLocalFile(const WCHAR* path) {
  WCHAR local[kChars + 1] = {};
  if (!SyncExpandSystemDrive(path, local, kChars + 1)) return 0;
  DeleteFileW(local);
  HANDLE h = CreateFileW(local, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 0;
  CloseHandle(h);
  return 1;
}

// SyncLoadServerDeviceItems: the device area from the server's printer data,
// then the mark that asks the preset refresh to run.
int SyncLoadServerDeviceItems(SyncSession* s, DriverContext* ctx) {
  if (!s || !ctx) return 0;
  SettingsMutexHold hold(nullptr);
  const StoreRemoteReader reader{SyncReadServerPrinterData, s};
  StoreLoadAreaFrom(ctx->printer, ctx, 2, kStoreLoadRemote, &reader);
  const uint32_t refresh = 1;
  SysSetPrinterData(ctx->printer, &refresh, 4, u"PresetRefresh");
  const WCHAR* settings = IniGetSettingsPath(ctx);
  if (settings && settings[0]) IniWriteString(IniGetPrinterSection(ctx), u"PresetRefresh", u"1", settings);
  return 1;
}

// ---- the older pull (feature bit 0)

int SyncPullSharedIni(DriverContext* ctx) {
  const int state = BidiGetWexcomConnection(ctx);
  if (state == kSyncNotServed) return 0;
  if (state == kSyncPulled) return 1;
  if (!SyncRunSharedIniSession(ctx)) return 0;
  SyncWriteWexcomConnection(ctx, 1);
  return 1;
}

// SyncRunSharedIniSession: the disconnect's answer does not change the result.
int SyncRunSharedIniSession(DriverContext* ctx) {
  if (!ctx || !ctx->work) return 0;
  SyncSession* s = SyncSessionLoadBasic(ctx);
  if (!s) return 0;
  int result = Exchange(s, ctx, SyncConnectBasic, SyncFetchSharedIni);
  SyncDisconnect(s);
  if (result) SyncRunFileCallbacks(s, ctx);
  SyncSessionUnload(s);
  return result;
}

// SyncFetchSharedIni: the table's files into <shared folder>\voxt.
int SyncFetchSharedIni(SyncSession* s, DriverContext* ctx) {
  if (!s || !ctx || !SyncEnsureSharedVoxtFolder(ctx)) return 0;
  const SyncFileRow* rows = SyncGetFileTable();
  WCHAR server[kChars + 1] = {}, local[kChars + 1] = {};
  for (int i = 0; i < kSyncFileRows; ++i) {
    VxFormatW(server, kChars + 1, ServerFormat(rows[i], s->serverOs), rows[i].fileName);
    VxFormatW(local, kChars + 1, u"%%SystemDrive%%\\_voxt\\voxt\\%ws", rows[i].fileName);
    if (!SyncFetchFile(s, server, local, rows[i].fileName)) return 0;
  }
  return 1;
}

int SyncRunFileCallbacks(SyncSession* s, DriverContext* ctx) {
  if (!s || !ctx) return 0;
  const SyncFileRow* rows = SyncGetFileTable();
  WCHAR local[kChars + 1] = {}, path[kChars + 1] = {};
  SettingsMutexHold hold(nullptr);
  for (int i = 0; i < kSyncFileRows; ++i) {
    VxFormatW(local, kChars + 1, u"%%SystemDrive%%\\_voxt\\voxt\\%ws", rows[i].fileName);
    if (!SyncExpandSystemDrive(local, path, kChars + 1) || !rows[i].callback(path, s, ctx)) return 0;
  }
  return 1;
}
