// File paths of the interface library: the settings ini, the model-list ini,
// the installer ini, files of the driver folder, the help file and the picture
// library.
//
// Names read from printer data or the model are joined to the driver folder
// only when they are plain file names: what is built here is opened, shown as
// help or loaded.
#include <iterator>
#include <string_view>

#include "core/model/model-query.h"
#include "core/settings/paths-private.h"
#include "core/settings/paths.h"
#include "core/model/sys-services.h"
#include "platform/base.h"
#include "ui/host/ui-paths.h"

using voxt_paths::PathText;

namespace {

const DriverConstants* Constants(const DriverContext* ctx) {
  return ctx && ctx->constants ? ctx->constants : CtxGetTemplate()->constants;
}

bool IsFullPath(std::u16string_view name) { return name.size() >= 2 && name[1] == u':'; }

// Puts a built path into the work area's driver-folder buffer.
const WCHAR* IntoDriverDir(DriverContext* ctx, const PathText& t) {
  t.Put(ctx->work->driverDir, std::size(ctx->work->driverDir));
  return ctx->work->driverDir;
}

}  // namespace

// UiPathGetSettingsIniAt: the printer information is not needed to find the
// folders.
int UiPathGetSettingsIniAt(WCHAR* buffer, uint32_t capacity, uint32_t mode, HANDLE printer,
                           const PRINTER_INFO_2W*) {
  return IniGetSettingsPathForApi(buffer, capacity, mode == 1 ? 1 : 0, printer);
}

// PathGetModelListIni
WCHAR* PathGetModelListIni(HANDLE printer, WCHAR* buffer, uint32_t capacity) {
  if (!buffer || capacity == 0) return buffer;
  const DriverConstants* k = Constants(nullptr);
  const WCHAR* name = k ? k->modelListIniName : nullptr;
  if (!name || !IsFullPath(name)) return PathJoinDriverDirForPrinter(printer, buffer, capacity, name);
  PathText t;
  t.Add(name).Put(buffer, capacity);
  return buffer;
}

// PathGetInstallIni
const WCHAR* PathGetInstallIni(DriverContext* ctx) {
  if (!ctx || !ctx->work) return nullptr;
  WorkArea* w = ctx->work;
  const DriverConstants* k = Constants(ctx);
  PathText t;
  if (k && PathIsPlainFileName(k->installerIniName)) t.Add(PathGetDriverDir(ctx)).Add(k->installerIniName);
  t.Put(w->installIniPath, std::size(w->installIniPath));
  return w->installIniPath;
}

// PathJoinDriverDirForPrinter
WCHAR* PathJoinDriverDirForPrinter(HANDLE printer, WCHAR* buffer, uint32_t capacity, const WCHAR* name) {
  if (!buffer || capacity == 0) return buffer;
  PathText t;
  if (PathIsPlainFileName(name)) {
    WCHAR dir[kPathMax] = {};
    t.Add(PathGetDriverDirForPrinter(printer, dir, nullptr)).Add(name);
  }
  t.Put(buffer, capacity);
  return buffer;
}

// UiGetHelpFilePath: a stored help name that is not a plain file name is
// taken as no name.
const WCHAR* UiGetHelpFilePath(DriverContext* ctx) {
  if (!ctx || !ctx->work) return nullptr;
  WCHAR help[kPathMax + 1];
  if (SysGetHelpFileName(help, sizeof help, ctx) && PathIsPlainFileName(help)) {
    PathText t;
    t.Add(PathGetDriverDir(ctx)).Add(help);
    if (t.ok) return IntoDriverDir(ctx, t);
  }
  const WCHAR* dll = ResGetLanguageDllPath(ctx);
  if (!dll || !dll[0]) return PathGetDriverDir(ctx);
  // The library's path is in the same buffer; its extension is replaced.
  PathText t;
  t.Add(dll);
  uint32_t extension = 0;
  PathFindExtension(t.text, &extension);
  t.Cut(t.len - extension);
  t.Add(UiHelpIsHtml(ctx) ? u"chm" : u"hlp");
  return IntoDriverDir(ctx, t);
}

// ResMakePictureDllName: "ABCDEFus.dll" gives "ABCDCFXX.dll". Only an 8.3
// name has those places; patched anyway, any other would name some other
// library.
int ResMakePictureDllName(const WCHAR* name, WCHAR* out, uint32_t capacity) {
  if (!out || capacity == 0) return 0;
  out[0] = 0;
  uint32_t base = 0, extension = 0;
  if (!PathIsPlainFileName(name) || !PathGetBaseName(name, &base)) return 0;
  PathFindExtension(name, &extension);
  if (base != 8 || extension != 3 || VxWideLen(name) != 12 || capacity <= 12) return 0;
  VxWideCopy(out, capacity, name);
  out[4] = u'C';
  out[6] = u'X';
  out[7] = u'X';
  return 1;
}

// ResGetPictureDllPath
const WCHAR* ResGetPictureDllPath(DriverContext* ctx) {
  if (!ctx || !ctx->work) return nullptr;
  WCHAR name[13];
  if (!ResMakePictureDllName(ModelGetResDllName(ctx), name, std::size(name))) return nullptr;
  PathText t;
  t.Add(PathGetDriverDir(ctx)).Add(name);
  const WCHAR* path = IntoDriverDir(ctx, t);
  return path[0] ? path : nullptr;
}
