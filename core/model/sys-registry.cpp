// Printer data, registry values, companion tests and the shared settings folder
// named in printer data.
#include <cstring>
#include <string>

#include "core/model/no-throw.h"
#include "core/model/sys-services.h"
#include "core/settings/paths.h"
#include "platform/base.h"
#include "platform/files.h"
#include "platform/registry.h"

namespace {

constexpr WCHAR kDriverKey[] = u"SOFTWARE\\TAVRO\\VoxtDrv";
constexpr uint32_t kFolderMax = 260;
constexpr uint32_t kFolderReserve = 47;     // room the callers append below the folder
constexpr uint32_t kUserFolderReserve = 41;

bool StartsWithI(std::u16string_view s, std::u16string_view prefix) {
  return s.size() >= prefix.size() && VxWideCompareI(s.substr(0, prefix.size()), prefix) == 0;
}

// A folder the settings are written into must stay that folder: no parent
// steps and no stream suffix (a colon anywhere but after a drive letter).
bool IsPlainFolder(std::u16string_view p) {
  for (size_t i = 0; i < p.size(); ++i) {
    if (p[i] == u':' && i != 1) return false;
  }
  size_t start = 0;
  while (start <= p.size()) {
    size_t end = p.find_first_of(u"\\/", start);
    if (end == std::u16string_view::npos) end = p.size();
    if (p.substr(start, end - start) == u"..") return false;
    start = end + 1;
  }
  return true;
}

bool FolderExists(const std::u16string& path) {
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW(path.c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return false;
  FindClose(h);
  return true;
}

// The "_voxt" folder below an existing folder.
bool WithSuffix(std::u16string* path) {
  if (path->size() + kFolderReserve >= kFolderMax || !FolderExists(*path)) return false;
  if (path->back() != u'\\') *path += u'\\';
  *path += u"_voxt";
  return true;
}

}  // namespace

// SysGetPrinterData: GetPrinterDataW into the caller's block.
int SysGetPrinterData(HANDLE printer, void* data, DWORD size, const WCHAR* valueName) {
  if (!printer || !data || size == 0 || !valueName) return 0;
  DWORD type = 0, need = 0;
  return GetPrinterDataW(printer, valueName, &type, static_cast<BYTE*>(data), size, &need) == ERROR_SUCCESS ? 1 : 0;
}

// SysSetPrinterData: as REG_BINARY.
int SysSetPrinterData(HANDLE printer, const void* data, DWORD size, const WCHAR* valueName) {
  return SysSetPrinterDataTyped(printer, data, size, REG_BINARY, valueName);
}

// SysSetPrinterDataTyped: SetPrinterDataW with the caller's type.
int SysSetPrinterDataTyped(HANDLE printer, const void* data, DWORD size, DWORD type, const WCHAR* valueName) {
  if (!printer || !valueName || (!data && size)) return 0;
  // The spooler answers with a code and leaves the last error alone: pass it on.
  const DWORD rc = SetPrinterDataW(printer, valueName, type, static_cast<const BYTE*>(data), size);
  if (rc != ERROR_SUCCESS) SetLastError(rc);
  return rc == ERROR_SUCCESS ? 1 : 0;
}

// SysGetHelpFileName: the value may come without a terminator, so the last
// character of the buffer is kept for one.
int SysGetHelpFileName(WCHAR* buffer, DWORD size, DriverContext* ctx) {
  if (!buffer || size < sizeof(WCHAR) || !ctx) return 0;
  DWORD chars = size / sizeof(WCHAR);
  std::memset(buffer, 0, chars * sizeof(WCHAR));
  if (chars < 2) return 0;
  int ok = SysGetPrinterData(ctx->printer, buffer, (chars - 1) * sizeof(WCHAR), u"HelpFileName");
  buffer[chars - 1] = 0;
  if (!ok) buffer[0] = 0;
  return ok;
}

// SysReadHklmValue: one value below HKEY_LOCAL_MACHINE.
int SysReadHklmValue(const WCHAR* subkey, const WCHAR* valueName, void* data, DWORD size) {
  if (!subkey || !data) return 0;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, subkey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return 0;
  DWORD type = 0, got = size;
  LONG r = RegQueryValueExW(key, valueName, nullptr, &type, static_cast<BYTE*>(data), &got);
  RegCloseKey(key);
  return r == ERROR_SUCCESS ? 1 : 0;
}

// SysReadDriverRegValue: below the driver's key.
int SysReadDriverRegValue(const WCHAR* valueName, void* data, DWORD size) {
  return SysReadHklmValue(kDriverKey, valueName, data, size);
}

// SysIsCompanionInstalled: a non-zero 32-bit value means installed.
int SysIsCompanionInstalled(uint32_t kind, DriverContext*) {
  const WCHAR* key = nullptr;
  const WCHAR* value = nullptr;
  if (kind == kCompanionStavelle) {
    key = u"Software\\TAVRO\\Corvanta\\Stavelle";
    value = u"INSTALL_COUNT";
  } else if (kind == kCompanionPreview) {
    key = u"Software\\TAVRO\\Corvanta\\Preview";
    value = u"VERSION";
  } else {
    return 0;
  }
  DWORD v = 0;
  return SysReadHklmValue(key, value, &v, sizeof v) && v != 0 ? 1 : 0;
}

// SysGetPrinterDataFolder: "%SYSTEMROOT%\..." under the Windows folder,
// "%USERPROFILE%..." the per-user folder, anything else as it stands; the first
// and the last must exist and get "\_voxt".
int SysGetPrinterDataFolder(HANDLE printer, const WCHAR* valueName, WCHAR* dest, uint32_t capacity) {
  auto* value = static_cast<WCHAR*>(SysAllocZero((kFolderMax + 1) * sizeof(WCHAR)));
  auto* dir = static_cast<WCHAR*>(SysAllocZero((kFolderMax + 1) * sizeof(WCHAR)));
  if (!value || !dir) {
    SysFree(value);
    SysFree(dir);
    return -1;
  }
  int result = 0;
  std::u16string folder;
  // Out of memory for the folder text answers -1, as for the blocks above.
  bool ran = NoThrowRan([&] {
    if (SysGetPrinterData(printer, value, kFolderMax * sizeof(WCHAR), valueName) && value[0]) {
      std::u16string_view v(value);
      if (StartsWithI(v, u"%SYSTEMROOT%")) {
        UINT n = GetWindowsDirectoryW(dir, kFolderMax);
        if (n > 0 && n < kFolderMax) {
          folder = std::u16string(dir) + std::u16string(v.substr(12));
          result = folder.size() < kFolderMax && IsPlainFolder(folder) && WithSuffix(&folder);
        }
      } else if (StartsWithI(v, u"%USERPROFILE%")) {
        if (PathGetUserDirDefault(dir, kFolderMax)) {
          folder = dir;
          result = folder.size() + kUserFolderReserve < kFolderMax;
        }
      } else {
        folder = std::u16string(v);
        result = IsPlainFolder(folder) && WithSuffix(&folder);
      }
    }
  });
  if (!ran) result = -1;
  // A folder that does not fit is no answer: the caller's buffer would be unset.
  if (result > 0 && !(dest && folder.size() < capacity)) result = 0;
  if (result > 0) VxWideCopy(dest, capacity, folder);
  SysFree(value);
  SysFree(dir);
  return result;
}
