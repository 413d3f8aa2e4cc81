/*
 * Turns the file names given to a command into paths that can be opened, and refuses in one line
 * those with no place in the root. HostPathOrFail lets host paths through and sends Windows-form
 * ones to MapOrFail, which DriverPathOrFail uses purely as a check. MakeRootTempFolderOrFail maps
 * the system's temporary path the same way and makes a new folder in it.
 */
#include "file-path.h"

#include <stdlib.h>

#include <filesystem>
#include <vector>

#include "command.h"
#include "platform/base.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace voxt {

namespace {

constexpr char kExample[] = "like C:\\_voxt\\mine.qst";

// Maps a Windows-form path or fails with one line saying why it has no place.
std::string MapOrFail(const std::string& what, const std::string& given, const std::u16string& path, bool hostToo) {
  std::string host;
  if (VxMapPath(path, &host)) return host;
  const std::string shown = what + ": \"" + Printable(given) + "\" ";
  switch (GetLastError()) {
    case ERROR_ACCESS_DENIED: Fail(shown + "leads out of the root folder");
    case ERROR_FILENAME_EXCED_RANGE: Fail(shown + "is too long for a Windows path");
    default:
      Fail(shown + "is not a Windows path inside the root (" + kExample +
           "; device names such as CON or NUL are refused)" + (hostToo ? "; a host path takes slashes only" : ""));
  }
}

}  // namespace

bool IsWindowsFormPath(const std::string& given) {
  // The size test comes first so that given[1] exists. C:x counts by its drive alone, with no
  // backslash in it.
  const bool drive = given.size() >= 2 && given[1] == ':' &&
                     ((given[0] >= 'A' && given[0] <= 'Z') || (given[0] >= 'a' && given[0] <= 'z'));
  return drive || given.find('\\') != std::string::npos;
}

std::string HostPathOrFail(const std::string& what, const std::string& given, PathUse use) {
  if (given.empty() || !IsWindowsFormPath(given)) return given;
  const std::string host = MapOrFail(what, given, VxUtf8ToWide(given), true);
  // Folders are made inside the root only: the mapped path never leaves it.
  std::error_code ec;
  // For kWrite the path names a file, so just its parent is made: C:\_voxt\out\a.bin brings about
  // the folder out, not a.bin.
  if (use == PathUse::kWrite) std::filesystem::create_directories(std::filesystem::path(host).parent_path(), ec);
  if (use == PathUse::kFolder) std::filesystem::create_directories(host, ec);
  return host;
}

std::u16string DriverPathOrFail(const std::string& what, const std::string& given) {
  const std::u16string path = VxUtf8ToWide(given);
  // The length test guards both indexes. C:x stops here, although IsWindowsFormPath accepts it.
  if (path.size() < 3 || path[1] != u':' || path[2] != u'\\')
    Fail(what + ": FILE must be a Windows path inside the root, " + kExample);
  // Called for its refusals; the mapped host path is dropped because the caller gets the Windows
  // form back.
  MapOrFail(what, given, path, false);
  return path;
}

std::string MakeRootTempFolderOrFail(const std::string& prefix) {
  VxEnsureSystemFolders();
  WCHAR temp[MAX_PATH + 1] = {};
  const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
  std::string host;
  // A count above MAX_PATH is the buffer size needed, so temp would hold no usable path.
  if (n == 0 || n > MAX_PATH || !VxMapPath(VxView(temp), &host))
    Fail("the root has no temporary folder (C:\\Windows\\Temp)");
  std::string dir = (std::filesystem::path(host) / (prefix + "-XXXXXX")).string();
  // mkdtemp replaces the six X's in place, so they must end the name and dir must be writable.
  if (!mkdtemp(dir.data())) Fail("no folder could be made in the root's temporary folder " + Printable(host));
  return dir;
}

}  // namespace voxt
