// The settings folders: shared (printer data, registry, system drive), per user
// (LocalAppDataLow, profile, or the old maker folder), and the system folder.
#include <cstring>
#include <string>

#include "core/model/sys-services.h"
#include "core/settings/paths-private.h"
#include "core/settings/paths.h"
#include "platform/base.h"
#include "platform/files.h"
#include "platform/heap.h"
#include "platform/paths.h"
#include "platform/security.h"
#include "platform/sysinfo.h"

using voxt_paths::PathText;

namespace {

constexpr WCHAR kMakerFolder[] = u"tavro";
constexpr WCHAR kClientFolderValue[] = u"_VOXTDirectoryClient";
constexpr WCHAR kRegistryFolderValue[] = u"_VOXTDirectory";

bool IsSeparator(WCHAR c) { return c == u'\\' || c == u'/'; }

// A component the system would take as "..": two or more dots, possibly
// followed by dots and blanks it trims.
bool IsClimb(std::u16string_view part) {
  size_t dots = 0;
  for (WCHAR c : part) {
    if (c == u'.') {
      ++dots;
    } else if (c != u' ') {
      return false;
    }
  }
  return dots >= 2;
}

// The shared folder of newer systems; `remote` says whether to ask printer data.
int ResolveShared(WCHAR* buffer, uint32_t capacity, HANDLE printer, bool remote) {
  if (!buffer || capacity == 0) return 0;
  buffer[0] = 0;
  // 1. A print server names the folder for its clients.
  if (remote) {
    WCHAR dir[kPathMax + 1] = {};
    if (SysGetPrinterDataFolder(printer, kClientFolderValue, dir, kPathMax + 1) == 1 && PathIsSafeFolder(dir)) {
      PathText t;
      t.Add(dir);
      if (int n = t.Put(buffer, capacity)) return n;
    }
  }
  // 2. The machine's own setting, used as it stands. The value may come
  // without a terminator, so the last character is kept for one.
  WCHAR reg[kPathMax + 1] = {};
  if (SysReadDriverRegValue(kRegistryFolderValue, reg, kPathMax * sizeof(WCHAR)) && reg[0]) {
    reg[kPathMax] = 0;
    if (PathIsSafeFolder(reg)) {
      PathText t;
      t.Add(reg);
      if (int n = t.Put(buffer, capacity)) return n;
    }
  }
  // 3. "_voxt" at the root of the system drive.
  PathText sys = voxt_paths::SystemDir();
  if (!sys.ok || sys.len < 3) return 0;
  sys.Cut(3);
  sys.Add(voxt_paths::kFamilyFolder);
  return sys.Put(buffer, capacity);
}

}  // namespace

namespace voxt_paths {

// SystemDir: GetSystemDirectoryW.
PathText SystemDir() {
  PathText t;
  UINT n = GetSystemDirectoryW(t.text, kPathMax);
  if (n == 0 || n >= kPathMax) {
    t.text[0] = 0;
    t.ok = false;
  } else {
    t.len = n;
  }
  return t;
}

// WindowsDir: GetWindowsDirectoryW.
PathText WindowsDir() {
  PathText t;
  UINT n = GetWindowsDirectoryW(t.text, kPathMax);
  if (n == 0 || n >= kPathMax) {
    t.text[0] = 0;
    t.ok = false;
  } else {
    t.len = n;
  }
  return t;
}

// StartsWithI.
bool StartsWithI(std::u16string_view s, std::u16string_view prefix) {
  return s.size() >= prefix.size() && VxWideCompareI(s.substr(0, prefix.size()), prefix) == 0;
}

}  // namespace voxt_paths

// PathStaysBelow: no ".." step and no ':'.
int PathStaysBelow(const WCHAR* rest) {
  if (!rest) return 0;
  std::u16string_view p(rest);
  if (p.find(u':') != std::u16string_view::npos) return 0;
  size_t start = 0;
  while (start <= p.size()) {
    size_t end = start;
    while (end < p.size() && !IsSeparator(p[end])) ++end;
    if (IsClimb(p.substr(start, end - start))) return 0;
    start = end + 1;
  }
  return 1;
}

// PathIsSafeFolder: a local absolute folder that maps into the root.
int PathIsSafeFolder(const WCHAR* path) {
  if (!path) return 0;
  std::u16string_view p(path);
  if (p.size() < 3 || p.size() >= kPathMax) return 0;
  WCHAR d = p[0];
  if (!((d >= u'A' && d <= u'Z') || (d >= u'a' && d <= u'z')) || p[1] != u':' || p[2] != u'\\') return 0;
  if (!PathStaysBelow(path + 2)) return 0;
  std::string host;
  try {
    return VxMapPath(p, &host) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

// PathIsPlainFileName: one component, nothing that reaches elsewhere.
int PathIsPlainFileName(const WCHAR* name) {
  if (!name || !name[0]) return 0;
  std::u16string_view p(name);
  if (p.find_first_of(u"\\/:") != std::u16string_view::npos) return 0;
  if (p == u"." || IsClimb(p)) return 0;
  return 1;
}

// PathResolveSharedDir: for the context's printer.
int PathResolveSharedDir(WCHAR* buffer, uint32_t capacity, DriverContext* ctx) {
  if (!ctx) return ResolveShared(buffer, capacity, nullptr, false);
  return ResolveShared(buffer, capacity, ctx->printer, CtxIsRemotePrinter(ctx) == 1);
}

// PathResolveSharedDirForPrinter: the remote test asked afresh.
int PathResolveSharedDirForPrinter(WCHAR* buffer, uint32_t capacity, HANDLE printer) {
  return ResolveShared(buffer, capacity, printer, printer && SysIsRemotePrinterW(printer) == 1);
}

// PathGetSharedDir: older systems keep the shared files in the system folder.
int PathGetSharedDir(WCHAR* buffer, uint32_t capacity, DriverContext* ctx) {
  if (SysIsNt5OrLater()) return PathResolveSharedDir(buffer, capacity, ctx);
  return PathGetSystemDir(buffer, capacity, ctx);
}

// PathGetSharedDirForPrinter.
int PathGetSharedDirForPrinter(WCHAR* buffer, uint32_t capacity, HANDLE printer) {
  if (SysIsNt5OrLater()) return PathResolveSharedDirForPrinter(buffer, capacity, printer);
  return PathGetSystemDir(buffer, capacity, nullptr);
}

// PathGetSystemDir: the context is not needed.
int PathGetSystemDir(WCHAR* buffer, uint32_t capacity, DriverContext*) {
  return voxt_paths::SystemDir().Put(buffer, capacity);
}

// PathGetUserDir: once the context's settings path is absolute its folder is
// the per-user folder for the rest of the context's life.
int PathGetUserDir(WCHAR* buffer, uint32_t capacity, DriverContext* ctx) {
  if (ctx && ctx->work && ctx->work->settingsIniPath[1] == u':') {
    std::u16string_view path(ctx->work->settingsIniPath);
    size_t slash = path.rfind(u'\\');
    PathText t;
    if (slash != std::u16string_view::npos) t.Add(path.substr(0, slash));
    return t.Put(buffer, capacity);
  }
  return PathGetUserDirDefault(buffer, capacity);
}

// PathGetUserDirDefault: a failed lookup gives 0; there is no fall-through from
// one system class to the next.
int PathGetUserDirDefault(WCHAR* buffer, uint32_t capacity) {
  if (buffer && capacity) buffer[0] = 0;
  WCHAR dir[kPathMax + 1] = {};
  PathText t;
  if (SysIsVistaOrLater()) {
    if (!SysGetLocalAppDataLowDir(dir, kPathMax)) return 0;
    t.Add(dir).Add(u"\\").Add(voxt_paths::kFamilyFolder);
  } else if (SysIsNt5OrLater()) {
    if (!SysGetUserProfileDir(dir, kPathMax)) return 0;
    t.Add(dir).Add(u"\\").Add(voxt_paths::kFamilyFolder);
  } else {
    // Older systems: below the system folder, one folder per profile name.
    if (!SysGetUserProfileDir(dir, kPathMax)) return 0;
    std::u16string_view profile(dir);
    size_t slash = profile.rfind(u'\\');
    std::u16string_view last = slash == std::u16string_view::npos ? profile : profile.substr(slash + 1);
    if (last.empty()) return 0;
    t = voxt_paths::SystemDir();
    t.Add(u"\\").Add(kMakerFolder).Add(u"\\").Add(voxt_paths::kFamilyFolder).Add(u"\\").Add(last);
  }
  return t.Put(buffer, capacity);
}

// SysGetLocalAppDataLowDir: copied only when it fits whole.
int SysGetLocalAppDataLowDir(WCHAR* buffer, uint32_t capacity) {
  if (!buffer || capacity == 0) return 0;
  buffer[0] = 0;
  LPWSTR path = nullptr;
  HRESULT hr = SHGetKnownFolderPath(FOLDERID_LocalAppDataLow, 0, nullptr, &path);
  int done = 0;
  if (hr == S_OK && path && VxWideLen(path) < capacity) done = VxWideCopy(buffer, capacity, path) ? 1 : 0;
  if (path) CoTaskMemFree(path);
  return done;
}

// SysGetUserProfileDir: the thread's token when it impersonates, else the
// process token.
int SysGetUserProfileDir(WCHAR* buffer, uint32_t capacity) {
  if (!buffer || capacity == 0) return 0;
  buffer[0] = 0;
  HANDLE token = nullptr;
  if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token)) {
    if (GetLastError() != ERROR_NO_TOKEN || !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return 0;
  }
  DWORD size = capacity;
  BOOL ok = GetUserProfileDirectoryW(token, buffer, &size);
  CloseHandle(token);
  if (!ok) buffer[0] = 0;
  return ok ? 1 : 0;
}
