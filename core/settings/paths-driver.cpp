// The driver folder, the joins with a size check, and the macros of
// default-settings lists.
#include <iterator>

#include "core/model/sys-services.h"
#include "core/settings/paths-private.h"
#include "core/settings/paths.h"
#include "platform/spooler.h"

using voxt_paths::PathText;
using voxt_paths::StartsWithI;

namespace {

constexpr WCHAR kSpoolDriverFolder[] = u"\\spool\\drivers\\w32x86\\2\\";

// The folder of the printer's driver file with its trailing backslash; not ok
// when the driver information cannot be read.
PathText DriverFileFolder(HANDLE printer) {
  PathText t;
  t.ok = false;
  auto* info = static_cast<DRIVER_INFO_3W*>(SysGetDriverInfo(printer, 3));
  if (info && info->pDriverPath) {
    std::u16string_view path(info->pDriverPath);
    size_t slash = path.rfind(u'\\');
    if (slash != std::u16string_view::npos) {
      t.ok = true;
      t.Add(path.substr(0, slash + 1));
    }
  }
  SysFree(info);
  return t;
}

// The driver folder, else the spooler's default one below the system folder.
PathText DriverFolder(HANDLE printer) {
  PathText t = DriverFileFolder(printer);
  if (t.ok && t.len < kPathMax) return t;
  t = voxt_paths::SystemDir();
  t.Add(kSpoolDriverFolder);
  return t;
}

// Folder + "\" + name, or an empty buffer.
WCHAR* JoinFolder(WCHAR* buffer, uint32_t capacity, const PathText& dir, const WCHAR* fileName) {
  if (!buffer || !fileName || capacity == 0) return buffer;
  PathText t;
  if (dir.ok && dir.len > 0) t.Add(dir.View()).Add(u"\\").Add(fileName);
  t.Put(buffer, capacity);
  return buffer;
}

// Copies a buffer's text aside before it is rebuilt in place.
PathText Aside(const WCHAR* s) {
  PathText t;
  t.Add(s);
  return t;
}

// The drive letters of two paths agree (both "X:...").
bool SameDrive(std::u16string_view a, std::u16string_view b) {
  return a.size() >= 2 && b.size() >= 2 && a[1] == u':' && b[1] == u':' && VxWideUpper(a[0]) == VxWideUpper(b[0]);
}

}  // namespace

// PathGetDriverDirForPrinter: into a caller buffer of 260 characters.
WCHAR* PathGetDriverDirForPrinter(HANDLE printer, WCHAR* buffer, void*) {
  if (!buffer) return nullptr;
  DriverFolder(printer).Put(buffer, kPathMax);
  return buffer;
}

// PathGetDriverDir: recomputed on every call, except while the context is
// being created, when the spooler is asked once.
const WCHAR* PathGetDriverDir(DriverContext* ctx) {
  if (!ctx || !ctx->work) return nullptr;
  WorkArea* w = ctx->work;
  if (w->creating && w->creatingDriverDir[0]) {
    VxWideCopy(w->driverDir, std::size(w->driverDir), w->creatingDriverDir);
    return w->driverDir;
  }
  DriverFolder(ctx->printer).Put(w->driverDir, std::size(w->driverDir));
  if (w->creating) VxWideCopy(w->creatingDriverDir, std::size(w->creatingDriverDir), w->driverDir);
  return w->driverDir;
}

// PathJoinDriverDir: only a plain name may be joined; the driver folder is
// where code is loaded from.
WCHAR* PathJoinDriverDir(DriverContext* ctx, const WCHAR* fileName) {
  if (!ctx || !ctx->work) return nullptr;
  WCHAR* dir = ctx->work->driverDir;
  PathText t;
  if (PathIsPlainFileName(fileName)) t.Add(PathGetDriverDir(ctx)).Add(fileName);
  t.Put(dir, std::size(ctx->work->driverDir));
  return dir;
}

// PathJoinSharedDir.
WCHAR* PathJoinSharedDir(WCHAR* buffer, uint32_t capacity, const WCHAR* fileName, DriverContext* ctx) {
  if (!buffer || !fileName || capacity == 0) return buffer;
  PathText dir;
  dir.len = static_cast<uint32_t>(PathGetSharedDir(dir.text, kPathMax, ctx));
  dir.ok = dir.len > 0;
  return JoinFolder(buffer, capacity, dir, fileName);
}

// PathJoinWindowsDir.
WCHAR* PathJoinWindowsDir(WCHAR* buffer, uint32_t capacity, const WCHAR* fileName) {
  if (!buffer || !fileName || capacity == 0) return buffer;
  return JoinFolder(buffer, capacity, voxt_paths::WindowsDir(), fileName);
}

// PathJoinSystemDir.
WCHAR* PathJoinSystemDir(WCHAR* buffer, uint32_t capacity, const WCHAR* fileName) {
  if (!buffer || !fileName || capacity == 0) return buffer;
  return JoinFolder(buffer, capacity, voxt_paths::SystemDir(), fileName);
}

// PathJoinPrinterDriverDir: the remainder is appended as it stands.
WCHAR* PathJoinPrinterDriverDir(WCHAR* buffer, uint32_t capacity, const WCHAR* remainder, HANDLE printer) {
  if (!buffer || !remainder || capacity == 0) return buffer;
  PathText t = DriverFileFolder(printer);
  if (!t.ok) return buffer;
  t.Add(remainder);
  t.Put(buffer, capacity);
  return buffer;
}

// PathJoinSystemDirUp: each leading "..\" climbs one level of the system folder.
WCHAR* PathJoinSystemDirUp(WCHAR* buffer, uint32_t capacity, const WCHAR* path) {
  if (!buffer || !path || capacity == 0) return buffer;
  PathText in = Aside(path);
  std::u16string_view rest = in.View();
  int groups = 0;
  while (rest.starts_with(u"..\\")) {
    rest.remove_prefix(3);
    ++groups;
  }
  PathText sys = voxt_paths::SystemDir();
  PathText t;
  t.ok = false;
  if (sys.ok && groups > 0) {
    std::u16string_view dir = sys.View();
    size_t cut = dir.size();
    for (int i = 0; i < groups && cut != std::u16string_view::npos; ++i)
      cut = cut == 0 ? std::u16string_view::npos : dir.rfind(u'\\', cut - 1);
    if (cut != std::u16string_view::npos) {
      t.ok = true;
      t.Add(dir.substr(0, cut)).Add(u"\\").Add(rest);
    }
  }
  t.Put(buffer, capacity);
  return buffer;
}

// PathExpandMacros: the prefix decides the folder; what the entry adds below it
// may not climb out or name a stream, and a full path must stay on the system
// drive.
int PathExpandMacros(WCHAR* path, uint32_t capacity, uint16_t mode, DriverContext* ctx) {
  if (!path || capacity == 0) return 0;
  PathText in = Aside(path);
  std::u16string_view p = in.View();
  auto fail = [&] {
    path[0] = 0;
    return 0;
  };
  if (p.size() >= 2 && p[1] == u':') {
    PathText sys = voxt_paths::SystemDir();
    if (!SameDrive(p, sys.View()) || !PathIsSafeFolder(in.text)) return fail();
    return 1;
  }
  if (p.size() >= kPathMax || !in.ok) return fail();
  const bool driverForm = SysIsNt5OrLater() && mode == 1;
  HANDLE printer = ctx ? ctx->printer : nullptr;
  auto below = [&](size_t skip) {
    PathText r;
    r.Add(p.substr(skip));
    return r;
  };
  if (StartsWithI(p, u"%windir%")) {
    PathText rest = below(8);
    if (!PathStaysBelow(rest.text)) return fail();
    if (driverForm) {
      PathJoinPrinterDriverDir(path, capacity, rest.text, printer);
    } else {
      PathJoinWindowsDir(path, capacity, rest.text);
    }
  } else if (StartsWithI(p, u"%sysdir%")) {
    PathText rest = below(8);
    if (!PathStaysBelow(rest.text)) return fail();
    if (driverForm) {
      PathJoinSharedDir(path, capacity, rest.text, ctx);
    } else {
      PathJoinSystemDir(path, capacity, rest.text);
    }
  } else if (p.starts_with(u"..\\")) {
    size_t skip = 0;
    while (p.substr(skip).starts_with(u"..\\")) skip += 3;
    if (!PathStaysBelow(below(skip).text)) return fail();
    PathJoinSystemDirUp(path, capacity, in.text);
  } else if (p.starts_with(u".\\")) {
    PathText rest = below(2);
    if (!PathStaysBelow(rest.text)) return fail();
    if (driverForm) {
      PathJoinPrinterDriverDir(path, capacity, rest.text, printer);
    } else {
      PathJoinSystemDir(path, capacity, rest.text);
    }
  } else {
    if (!PathStaysBelow(in.text)) return fail();
    if (driverForm) {
      PathJoinPrinterDriverDir(path, capacity, in.text, printer);
    } else {
      PathJoinSystemDir(path, capacity, in.text);
    }
  }
  return path[0] ? 1 : 0;
}

// PathExpandSettingsFile: a default-settings list entry must end up a file name
// with a short extension.
int PathExpandSettingsFile(WCHAR* path, uint32_t capacity, DriverContext* ctx) {
  return PathExpandMacros(path, capacity, 1, ctx) && PathCheckShortExtension(path) ? 1 : 0;
}
