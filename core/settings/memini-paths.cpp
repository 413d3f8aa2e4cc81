// The two folder macros an administrator may start a user-information path
// with, expanded against this system's folders.
#include <cstdlib>

#include "core/model/no-throw.h"
#include "core/settings/memini.h"
#include "platform/base.h"
#include "platform/files.h"

namespace {

constexpr WCHAR kSystemDrive[] = u"%SYSTEMDRIVE%";
constexpr WCHAR kSystemRoot[] = u"%SYSTEMROOT%";

// 1 when path begins with the macro, case ignored.
bool StartsWithMacro(const WCHAR* path, const WCHAR* macro) {
  for (; *macro; ++path, ++macro)
    if (!*path || VxWideUpper(*path) != VxWideUpper(*macro)) return false;
  return true;
}

// folder + "\" (unless it ends with one or rest starts with one) + rest into
// dest; empty when it does not fit.
WCHAR* JoinFolder(WCHAR* dest, uint32_t capacity, const WCHAR* folder, const WCHAR* rest) {
  if (!dest || capacity == 0) return dest;
  bool joinedFits = NoThrow(false, [&] {
    std::u16string joined = folder;
    if (rest[0] != u'\\' && (joined.empty() || joined.back() != u'\\')) joined += u'\\';
    if (rest[0] == u'\\' && !joined.empty() && joined.back() == u'\\') joined.pop_back();
    joined += rest;
    return VxWideCopy(dest, capacity, joined);
  });
  if (!joinedFits) dest[0] = 0;  // too long, or out of memory
  return dest;
}

}  // namespace

// PathExpandSystemRoot: the Windows folder joined with rest.
WCHAR* PathExpandSystemRoot(WCHAR* dest, uint32_t capacity, const WCHAR* rest) {
  if (!dest || capacity == 0) return dest;
  WCHAR windows[261] = {};
  UINT n = GetWindowsDirectoryW(windows, 261);
  if (n == 0 || n >= 261) {
    dest[0] = 0;
    return dest;
  }
  return JoinFolder(dest, capacity, windows, rest ? rest : u"");
}

// PathExpandSystemDrive: the first three characters of the system folder
// ("C:\"), then rest; used only when the system folder fits the buffer and the
// buffer holds rest plus 4 characters.
WCHAR* PathExpandSystemDrive(WCHAR* dest, uint32_t capacity, const WCHAR* rest) {
  if (!dest || capacity == 0) return dest;
  if (!rest) rest = u"";
  WCHAR system[261] = {};
  UINT n = GetSystemDirectoryW(system, 261);
  if (n < 3 || n >= capacity || static_cast<size_t>(lstrlenW(rest)) + 4 > capacity) {
    dest[0] = 0;
    return dest;
  }
  system[3] = 0;
  return JoinFolder(dest, capacity, system, rest);
}

// PathExpandSystemMacros: anything but a drive path or one of the macros fails,
// so a share named by an administrator is not followed.
bool PathExpandSystemMacros(WCHAR* path, uint32_t capacity, DriverContext* ctx) {
  (void)ctx;
  if (!path || capacity == 0 || !path[0]) return false;
  if (path[1] == u':') return true;
  // The text after the macro, copied aside: the expansion rewrites path.
  WCHAR rest[261];
  bool drive = false;
  const WCHAR* tail = nullptr;
  if (StartsWithMacro(path, kSystemDrive) && lstrlenW(path) < 260) {
    tail = path + (sizeof kSystemDrive / sizeof(WCHAR) - 1);
    drive = true;
  } else if (StartsWithMacro(path, kSystemRoot)) {
    tail = path + (sizeof kSystemRoot / sizeof(WCHAR) - 1);
  }
  if (!tail || !VxWideCopy(rest, 261, VxView(tail))) {
    path[0] = 0;
    return false;
  }
  if (drive)
    PathExpandSystemDrive(path, capacity, rest);
  else
    PathExpandSystemRoot(path, capacity, rest);
  return path[0] != 0;
}
