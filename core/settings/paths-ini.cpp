// The per-printer settings ini, the model-list ini and the model alias.
#include <iterator>

#include "core/model/sys-services.h"
#include "core/settings/ini.h"
#include "core/settings/paths-private.h"
#include "core/settings/paths.h"

using voxt_paths::PathText;

namespace {

bool IsFullPath(const WCHAR* name) { return name && name[0] && name[1] == u':'; }

const WCHAR* SettingsIniName(const DriverContext* ctx) {
  const DriverConstants* k = ctx && ctx->constants ? ctx->constants : CtxGetTemplate()->constants;
  return k ? k->settingsIniName : nullptr;
}

}  // namespace

// IniGetSettingsPath: per user on a terminal server unless the context kind
// forbids it (falling back to the shared folder), else the shared folder.
WCHAR* IniGetSettingsPath(DriverContext* ctx) {
  if (!ctx || !ctx->work) return nullptr;
  WorkArea* w = ctx->work;
  const WCHAR* name = SettingsIniName(ctx);
  if (!name || !name[0]) {
    w->settingsIniPath[0] = 0;
    return w->settingsIniPath;
  }
  if (IsFullPath(name)) {
    PathText t;
    t.Add(name).Put(w->settingsIniPath, std::size(w->settingsIniPath));
    return w->settingsIniPath;
  }
  // The per-user folder may come from the settings path itself, so the folder
  // is built apart and copied in at the end.
  WCHAR dir[kPathMax + 1] = {};
  int n = 0;
  if (SysIsTerminalServer(ctx->printer) && !(w->kind & kKindInstalling)) {
    n = PathGetUserDir(dir, kPathMax, ctx);
    if (!n) n = PathGetSharedDir(dir, kPathMax, ctx);
  } else {
    n = PathGetSharedDir(dir, kPathMax, ctx);
  }
  PathText t;
  if (n) t.Add(dir).Add(u"\\").Add(name);
  t.Put(w->settingsIniPath, std::size(w->settingsIniPath));
  return w->settingsIniPath;
}

// IniGetSettingsPathForApi: the query interface has no context; the template's
// file name is used.
int IniGetSettingsPathForApi(WCHAR* buffer, uint32_t capacity, uint16_t mode, HANDLE printer) {
  if (!buffer || capacity == 0) return 0;
  buffer[0] = 0;
  const WCHAR* name = SettingsIniName(nullptr);
  if (!name || !name[0]) return 0;
  WCHAR dir[kPathMax + 1] = {};
  int n = mode == 1 ? PathGetUserDirDefault(dir, kPathMax) : PathGetSharedDirForPrinter(dir, kPathMax, printer);
  if (!n) return 0;
  PathText t;
  t.Add(dir).Add(u"\\").Add(name);
  return t.Put(buffer, capacity < kPathMax ? capacity : kPathMax) ? 1 : 0;
}

// IniGetModelListPath: in the driver folder unless the name is a full path.
WCHAR* IniGetModelListPath(DriverContext* ctx) {
  if (!ctx || !ctx->work) return nullptr;
  WorkArea* w = ctx->work;
  const DriverConstants* k = ctx->constants ? ctx->constants : CtxGetTemplate()->constants;
  const WCHAR* name = k ? k->modelListIniName : nullptr;
  PathText t;
  if (IsFullPath(name)) {
    t.Add(name);
  } else if (PathIsPlainFileName(name)) {
    const WCHAR* dir = PathGetDriverDir(ctx);
    if (dir && dir[0]) t.Add(dir).Add(name);
  }
  t.Put(w->modelListPath, std::size(w->modelListPath));
  return w->modelListPath;
}

// IniGetModelAlias: read anew on every call.
WCHAR* IniGetModelAlias(DriverContext* ctx) {
  if (!ctx || !ctx->work) return nullptr;
  WorkArea* w = ctx->work;
  w->modelAlias[0] = 0;
  const WCHAR* driver = SysGetDriverName(ctx);
  const WCHAR* path = IniGetModelListPath(ctx);
  if (!driver || !driver[0] || !path || !path[0]) return nullptr;
  IniReadString(u"Models", driver, u"", w->modelAlias, std::size(w->modelAlias), path);
  return w->modelAlias[0] ? w->modelAlias : nullptr;
}
