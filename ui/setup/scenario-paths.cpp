// The paths of a scenario bundle: the list file beside the settings file, the
// bundle folder in the shared folder and the companions' names.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "core/settings/paths.h"
#include "platform/base.h"
#include "platform/files.h"
#include "platform/file-security.h"
#include "platform/format.h"
#include "platform/time.h"
#include "ui/setup/scenario-export.h"
#include "ui/setup/shared-dir.h"

namespace {

// The main file's name: "Q", the counter, '1', ".qsb".
constexpr size_t kMainNameChars = 12;

// Where the file-name part of a path starts (behind its last separator).
size_t FileNameStart(std::u16string_view path) {
  const size_t at = path.find_last_of(u"\\/");
  return at == std::u16string_view::npos ? 0 : at + 1;
}

// The length of a path's part before the extension of its file name (the
// whole path when the file name has no dot).
size_t ExtensionDot(std::u16string_view path) {
  const size_t name = FileNameStart(path);
  const size_t dot = path.find_last_of(u'.');
  return dot == std::u16string_view::npos || dot < name ? path.size() : dot;
}

}  // namespace

// ScnMakeListPath: only the file name's own extension is replaced, so the
// list file never lands beside another name or in another folder.
int ScnMakeListPath(const WCHAR* settingsFile, WCHAR* out) {
  if (!settingsFile || !out) return 0;
  const std::u16string_view path = settingsFile;
  const size_t dot = ExtensionDot(path);
  if (dot == FileNameStart(path)) return 0;  // no name before the extension
  if (dot < path.size() && VxWideCompareI(path.substr(dot), u".lst") == 0) return 0;
  if (dot + 4 >= kScnPathChars) return 0;
  std::copy(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(dot), out);
  std::memcpy(out + dot, u".lst", 5 * sizeof(WCHAR));
  return 1;
}

// ScnMakeExportPath: the base keeps at most 260 - 34 - (shared folder length)
// characters so every bundle path fits; a shared folder that leaves no room
// at all is refused.
int ScnMakeExportPath(const WCHAR* settingsFile, WCHAR* out, size_t capacity, DriverContext* ctx) {
  if (!settingsFile || !out || capacity < kScnPathChars || !ctx) return 0;
  const std::u16string_view path = settingsFile;
  const size_t nameStart = FileNameStart(path);
  std::u16string_view base = path.substr(nameStart, ExtensionDot(path) - nameStart);
  if (base.empty()) return 0;
  WCHAR list[kScnPathChars];
  if (!ScnMakeListPath(settingsFile, list)) return 0;  // the bundle could not be named
  WCHAR shared[kScnPathChars] = {};
  const int sharedLength = PathResolveSharedDir(shared, kScnPathChars, ctx);
  if (sharedLength <= 0) return 0;
  const int room = static_cast<int>(kScnPathChars - 1) - kScnReservedChars - sharedLength;
  if (room < 0) return 0;
  base = base.substr(0, static_cast<size_t>(room));

  SetupCreateSharedDirForCtx(ctx);  // owner and access list; an existing folder is fine
  WCHAR voxt[kScnPathChars] = {};
  if (VxFormatW(voxt, kScnPathChars, u"%s\\voxt", shared) < 0) return 0;
  const bool sharedThere = VxGetEntryKind(shared) == kVxEntryDir;
  const bool voxtThere = sharedThere && DirCreate(voxt);

  SYSTEMTIME now{};
  GetLocalTime(&now);
  WCHAR counter[7] = {};
  ScnFormatBase36(ScnPseudoSeconds(now), counter);
  WCHAR folder[kScnPathChars] = {};
  if (VxFormatW(folder, kScnPathChars, u"%s\\%04d%02d%02d%02d%02d%02d", voxt, now.wYear, now.wMonth, now.wDay,
                now.wHour, now.wMinute, now.wSecond) < 0)
    return 0;
  const size_t folderLength = VxWideLen(folder);
  if (folderLength + base.size() + 1 + kMainNameChars >= kScnPathChars) return 0;
  std::copy(base.begin(), base.end(), folder + folderLength);
  folder[folderLength + base.size()] = 0;
  const bool folderThere = voxtThere && DirCreate(folder);
  VxFormatW(out, capacity, u"%s\\Q%s1.qsb", folder, counter);
  return sharedThere && voxtThere && folderThere ? 1 : 0;
}

// ScnCompanionPath: "...Q<counter><d>.<ext>" from "...Q<counter>1.qsb".
int ScnCompanionPath(const WCHAR* mainFile, int32_t i, const WCHAR* extension, WCHAR* out) {
  const size_t n = VxWideLen(mainFile);
  if (!out || n < kMainNameChars || n >= kScnPathChars || i < 0 || i >= 36 || VxWideLen(extension) != 3) return 0;
  std::memcpy(out, mainFile, (n + 1) * sizeof(WCHAR));
  out[n - 5] = ScnIndexChar(i);
  std::memcpy(out + n - 3, extension, 3 * sizeof(WCHAR));
  return 1;
}
