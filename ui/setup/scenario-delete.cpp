// Removal of scenario bundles: the folder of a failed export, and the bundle
// a deleted settings file's list file names.
//
// A list file is an ordinary file beside the user's settings file, so the
// bundle path it holds is checked before anything is deleted: only a folder
// the export itself makes (directly under <shared>\voxt, named by a stamp,
// holding a main file of the export's form) is removed, and links are never
// followed.
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "core/settings/ini.h"
#include "core/settings/paths.h"
#include "platform/base.h"
#include "platform/file-security.h"
#include "platform/files.h"
#include "ui/setup/scenario-export.h"
#include "ui/setup/shared-dir.h"

namespace {

constexpr size_t kStampChars = 14;

bool IsDigit(WCHAR c) { return c >= u'0' && c <= u'9'; }
bool IsBase36(WCHAR c) { return IsDigit(c) || (c >= u'A' && c <= u'Z'); }

// "Q" + six base-36 digits + "1.qsb", as the export names a main file.
bool IsMainFileName(std::u16string_view name) {
  if (name.size() != 12 || (name[0] != u'Q' && name[0] != u'q') || name[7] != u'1') return false;
  for (size_t i = 1; i < 7; ++i)
    if (!IsBase36(VxWideUpper(name[i]))) return false;
  return VxWideCompareI(name.substr(8), u".qsb") == 0;
}

// A stamp of 14 digits, then the rest of a base name: no separator, no
// stream suffix, and not a name the system would trim to another folder.
bool IsBundleFolderName(std::u16string_view name) {
  if (name.size() < kStampChars) return false;
  for (size_t i = 0; i < kStampChars; ++i)
    if (!IsDigit(name[i])) return false;
  if (name.find_first_of(u"\\/:") != std::u16string_view::npos) return false;
  return name.back() != u'.' && name.back() != u' ';
}

}  // namespace

int ScnDeleteFolderOf(const WCHAR* path) {
  const std::u16string_view p = VxView(path);
  const size_t slash = p.find_last_of(u'\\');
  if (slash == std::u16string_view::npos || slash == 0 || slash + 5 > kScnPathChars) return 0;
  WCHAR folder[kScnPathChars] = {}, pattern[kScnPathChars] = {};
  std::memcpy(folder, path, slash * sizeof(WCHAR));
  if (VxGetEntryKind(folder) != kVxEntryDir) return 0;  // never through a link
  std::memcpy(pattern, path, (slash + 1) * sizeof(WCHAR));
  std::memcpy(pattern + slash + 1, u"*.*", 4 * sizeof(WCHAR));
  if (!FileDeleteByPattern(pattern)) return 0;  // nothing deleted: the folder stays
  return RemoveDirectoryW(folder) ? 1 : 0;
}

int ScnIsBundleMainPath(const WCHAR* path, DriverContext* ctx) {
  if (!path || !ctx) return 0;
  WCHAR shared[kScnPathChars] = {};
  if (PathResolveSharedDir(shared, kScnPathChars, ctx) <= 0) return 0;
  std::u16string_view root = shared;
  while (!root.empty() && root.back() == u'\\') root.remove_suffix(1);
  const std::u16string_view p = path;
  constexpr std::u16string_view kVoxt = u"\\voxt\\";
  if (root.empty() || p.size() <= root.size() + kVoxt.size() ||
      VxWideCompareI(p.substr(0, root.size() + kVoxt.size()), std::u16string(root) + std::u16string(kVoxt)) != 0)
    return 0;
  const std::u16string_view rest = p.substr(root.size() + kVoxt.size());
  const size_t slash = rest.find(u'\\');
  if (slash == std::u16string_view::npos || !IsBundleFolderName(rest.substr(0, slash)) ||
      !IsMainFileName(rest.substr(slash + 1)) || !PathStaysBelow(std::u16string(rest).c_str()))
    return 0;
  // Both folders must be real folders: a link in either place could lead the
  // deletion anywhere.
  WCHAR folder[kScnPathChars] = {};
  const size_t voxtLength = root.size() + kVoxt.size() - 1;
  std::memcpy(folder, path, voxtLength * sizeof(WCHAR));
  if (VxGetEntryKind(folder) != kVxEntryDir) return 0;
  std::memcpy(folder, path, (voxtLength + 1 + slash) * sizeof(WCHAR));
  return VxGetEntryKind(folder) == kVxEntryDir ? 1 : 0;
}

int ScnDeleteExport(const WCHAR* settingsFile, DriverContext* ctx) {
  WCHAR list[kScnPathChars];
  if (!ScnMakeListPath(settingsFile, list) || VxGetEntryKind(list) != kVxEntryFile) return 1;
  std::unique_ptr<WCHAR[]> main(new (std::nothrow) WCHAR[kScnPathChars]());
  if (!main) return 0;
  IniReadString(kScnSection, u"DefaultQst", u"", main.get(), kScnPathChars, list);
  if (ScnIsBundleMainPath(main.get(), ctx)) ScnDeleteFolderOf(main.get());
  DeleteFileW(list);
  return 1;
}
