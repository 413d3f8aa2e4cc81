// The synchronisation's folders and names: the per-printer folder in the shared
// settings folder, the local paths the management library writes to, the file
// names a pulled list may name, and the state values in printer data and the
// pulled settings ini.
#include <cstring>
#include <string_view>

#include "core/model/sys-services.h"
#include "core/settings/ini.h"
#include "core/settings/paths.h"
#include "platform/base.h"
#include "platform/files.h"
#include "platform/format.h"
#include "ui/setup/server-sync.h"
#include "ui/setup/shared-dir.h"

namespace {

constexpr std::u16string_view kSystemDriveMacro = u"%SystemDrive%";
constexpr const WCHAR* kStateSection = u"wexcom";
constexpr const WCHAR* kStateKey = u"WexcomFlg";

// Only dots and blanks: the system would trim such a name to nothing.
bool IsDotsOnly(std::u16string_view name) { return name.find_first_not_of(u". ") == std::u16string_view::npos; }

// <shared folder>\<name> into `out`; length or 0.
int JoinShared(WCHAR* out, uint32_t capacity, const WCHAR* name, DriverContext* ctx) {
  if (!out || !capacity) return 0;
  out[0] = 0;
  WCHAR shared[kPathMax + 1] = {};
  if (!ctx || !PathResolveSharedDir(shared, kPathMax + 1, ctx) || !shared[0]) return 0;
  const int n = VxFormatW(out, capacity, u"%s\\%s", shared, name);
  if (n <= 0) {
    out[0] = 0;
    return 0;
  }
  return n;
}

// The settings ini copy of the per-printer folder; false without one.
bool StateIniPath(WCHAR* out, uint32_t capacity, DriverContext* ctx) {
  WCHAR folder[kPathMax + 1] = {};
  const WCHAR* settings = ctx ? IniGetSettingsPath(ctx) : nullptr;
  if (!settings || !settings[0] || !SyncGetPrinterFolder(folder, kPathMax + 1, ctx)) return false;
  return VxFormatW(out, capacity, u"%s\\%s", folder, PathFindFileName(settings)) > 0;
}

}  // namespace

// SyncIsBadFolderChar: the characters a folder name cannot hold; ':' too,
// which would make the rest of the name a stream of another entry.
bool SyncIsBadFolderChar(WCHAR c) {
  return c == u'\\' || c == u'/' || c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>' || c == u'|' ||
         c == u':';
}

// SyncCleanFolderName: the printer's name as one folder-name component.
int SyncCleanFolderName(const WCHAR* name, WCHAR* out, uint32_t capacity) {
  if (!out || !capacity) return 0;
  out[0] = 0;
  if (!name) return 0;
  uint32_t at = 0;
  for (const WCHAR* p = name; *p; ++p) {
    if (SyncIsBadFolderChar(*p)) continue;
    if (at + 1 >= capacity) {
      out[0] = 0;
      return 0;
    }
    out[at++] = *p;
  }
  out[at] = 0;
  if (!PathIsPlainFileName(out) || IsDotsOnly(VxView(out))) {
    out[0] = 0;
    return 0;
  }
  return 1;
}

// SyncGetPrinterFolder.
int SyncGetPrinterFolder(WCHAR* out, uint32_t capacity, DriverContext* ctx) {
  WCHAR clean[kPathMax + 1] = {};
  if (out && capacity) out[0] = 0;
  if (!ctx || !SyncCleanFolderName(SysGetPrinterName(ctx), clean, kPathMax + 1)) return 0;
  return JoinShared(out, capacity, clean, ctx);
}

// SyncEnsurePrinterFolder: the shared folder made and secured first, so the
// per-printer folder inherits its access list.
int SyncEnsurePrinterFolder(DriverContext* ctx) {
  WCHAR folder[kPathMax + 1] = {};
  if (!SyncGetPrinterFolder(folder, kPathMax + 1, ctx)) return 0;
  SetupCreateSharedDirForCtx(ctx);
  SetupSecureSharedDir(ctx);
  return DirCreate(folder) ? 1 : 0;
}

int SyncGetSharedVoxtFolder(WCHAR* out, uint32_t capacity, DriverContext* ctx) {
  return JoinShared(out, capacity, u"voxt", ctx);
}

int SyncEnsureSharedVoxtFolder(DriverContext* ctx) {
  WCHAR folder[kPathMax + 1] = {};
  if (!SyncGetSharedVoxtFolder(folder, kPathMax + 1, ctx)) return 0;
  SetupCreateSharedDirForCtx(ctx);
  SetupSecureSharedDir(ctx);
  return DirCreate(folder) ? 1 : 0;
}

// SyncFormatLocalPath: the library gets the system-drive form, which names the
// per-printer folder only while the shared folder has its default place; a
// shared folder moved elsewhere is named as it is, so the readers find the
// pulled files.
int SyncFormatLocalPath(WCHAR* out, uint32_t capacity, const WCHAR* fileName, DriverContext* ctx) {
  if (!out || !capacity) return 0;
  out[0] = 0;
  WCHAR clean[kPathMax + 1] = {}, shared[kPathMax + 1] = {}, standard[kPathMax + 1] = {};
  if (!ctx || !fileName || !SyncCleanFolderName(SysGetPrinterName(ctx), clean, kPathMax + 1)) return 0;
  if (!PathResolveSharedDir(shared, kPathMax + 1, ctx) || !PathGetDefaultSharedDir(standard, kPathMax + 1))
    return 0;
  const bool atDefault = VxWideCompareI(VxView(shared), VxView(standard)) == 0;
  const int n = atDefault ? VxFormatW(out, capacity, u"%%SystemDrive%%\\_voxt\\%s\\%s", clean, fileName)
                          : VxFormatW(out, capacity, u"%s\\%s\\%s", shared, clean, fileName);
  if (n <= 0) {
    out[0] = 0;
    return 0;
  }
  return n;
}

// SyncExpandSystemDrive: the drive is the Windows folder's first two characters.
int SyncExpandSystemDrive(const WCHAR* path, WCHAR* out, uint32_t capacity) {
  if (!out || !capacity) return 0;
  out[0] = 0;
  if (!path) return 0;
  const std::u16string_view p(path);
  if (p.size() >= kSystemDriveMacro.size() &&
      VxWideCompareI(p.substr(0, kSystemDriveMacro.size()), kSystemDriveMacro) == 0) {
    WCHAR windows[kPathMax + 1] = {};
    const UINT n = GetWindowsDirectoryW(windows, kPathMax + 1);
    if (n < 2 || n > kPathMax) return 0;
    windows[2] = 0;
    return VxFormatW(out, capacity, u"%s%s", windows, path + kSystemDriveMacro.size()) > 0 ? 1 : 0;
  }
  return VxWideCopy(out, capacity, p) ? 1 : 0;
}

// SyncIsAcceptedFileName: a name from the server's list becomes a path in the
// per-printer folder and in the user's settings folder; it may not reach out
// of them, nor replace the settings ini or a file of the pull's table there.
int SyncIsAcceptedFileName(const WCHAR* name, DriverContext* ctx) {
  if (!PathIsPlainFileName(name) || !PathStaysBelow(name) || IsDotsOnly(VxView(name))) return 0;
  const std::u16string_view n(name);
  const SyncFileRow* rows = SyncGetFileTable();
  for (int i = 0; i < kSyncFileRows; ++i)
    if (VxWideCompareI(n, VxView(rows[i].fileName)) == 0) return 0;
  const WCHAR* settings = ctx ? IniGetSettingsPath(ctx) : nullptr;
  if (settings && settings[0] && VxWideCompareI(n, VxView(PathFindFileName(settings))) == 0) return 0;
  return 1;
}

uint32_t SyncReadWexcomIni(DriverContext* ctx) {
  uint32_t v = 0;
  return ctx && SysGetPrinterData(ctx->printer, &v, 4, u"WexcomIni") ? v : 0;
}

int SyncWriteWexcomIni(DriverContext* ctx, uint32_t value) {
  return ctx && SysSetPrinterData(ctx->printer, &value, 4, u"WexcomIni") ? 1 : 0;
}

int SyncWriteWexcomConnection(DriverContext* ctx, uint32_t value) {
  return ctx && SysSetPrinterData(ctx->printer, &value, 4, u"WexcomConnection") ? 1 : 0;
}

int SyncReadWexcomFlg(DriverContext* ctx) {
  WCHAR path[kPathMax + 1] = {};
  return StateIniPath(path, kPathMax + 1, ctx) ? IniReadInt(kStateSection, kStateKey, 0, path) : 0;
}

// SyncWriteWexcomFlg: under the settings mutex, as every settings-file write.
int SyncWriteWexcomFlg(DriverContext* ctx, const WCHAR* value) {
  WCHAR path[kPathMax + 1] = {};
  if (!StateIniPath(path, kPathMax + 1, ctx)) return 0;
  SettingsMutexHold hold(nullptr);
  return IniWriteString(kStateSection, kStateKey, value, path);
}
