// What the user lists share: the check on files a list names before they are
// written, and the read or write of one list section of the settings ini.
#include "core/settings/lists.h"
#include "core/settings/paths.h"
#include "core/settings/section-loan.h"
#include "core/settings/setfile.h"
#include "platform/base.h"
#include "platform/files.h"

namespace {

// True when `path` lies inside `folder` (case ignored, at a separator).
bool IsInside(std::u16string_view path, std::u16string_view folder) {
  while (!folder.empty() && folder.back() == u'\\') folder.remove_suffix(1);
  if (folder.size() < 2 || path.size() <= folder.size() + 1) return false;
  return path[folder.size()] == u'\\' && VxWideCompareI(path.substr(0, folder.size()), folder) == 0;
}

}  // namespace

// ListPathIsConfined: lists live in a settings ini that other users may write
// (the shared folder), so a path read from it must not reach other files.
int ListPathIsConfined(DriverContext* ctx, const WCHAR* path, bool shared) {
  if (!ctx || !path || !PathIsSafeFolder(path)) return 0;
  WCHAR folder[kListPathMax + 1] = {};
  const std::u16string_view p = VxView(path);
  if (PathGetUserDir(folder, kListPathMax + 1, ctx) && IsInside(p, VxView(folder))) return 1;
  folder[0] = 0;
  if (PathGetUserDirDefault(folder, kListPathMax + 1) && IsInside(p, VxView(folder))) return 1;
  if (!shared) return 0;
  folder[0] = 0;
  if (PathGetSharedDir(folder, kListPathMax + 1, ctx) && IsInside(p, VxView(folder))) return 1;
  const WCHAR* driver = PathGetDriverDir(ctx);
  return driver && IsInside(p, VxView(driver)) ? 1 : 0;
}

int ListFileIsWritable(DriverContext* ctx, const WCHAR* path) {
  if (!ListPathIsConfined(ctx, path, false)) return 0;
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}

// ListRwSection: the import and export work on the section the printer name
// names; the list's section stands in for it during the one call.
int ListRwSection(DriverContext* ctx, const WCHAR* section, uint32_t flags, bool write) {
  if (!ctx || !ctx->work || !section || !section[0]) return 0;
  const WCHAR* ini = IniGetSettingsPath(ctx);
  if (!ini || !ini[0]) return 0;
  WCHAR path[kListPathMax + 1] = {};
  VxWideCopy(path, kListPathMax + 1, VxView(ini));
  const PrinterNameLoan loan(ctx, section);
  return write ? SetFileExport(ctx->printer, path, flags, ctx) : SetFileImport(ctx->printer, path, flags, ctx);
}
