// The interface library's machine-wide registry values: the print-log
// defaults, the driver's own strings and the device set-up switch.
//
// Values below HKEY_LOCAL_MACHINE are the machine's: only an administrator
// writes them, whatever the registry itself would let through.
#include <iterator>
#include <string_view>

#include "core/model/sys-services.h"
#include "platform/base.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "ui/setup/printer-data.h"

namespace {

constexpr WCHAR kDriverKey[] = u"SOFTWARE\\TAVRO\\VoxtDrv";
constexpr WCHAR kPrintLogKey[] = u"Software\\TAVRO\\PrintLog";
constexpr WCHAR kCustomSetupKey[] = u"Software\\TAVRO\\VoxtDrvCustomSetup";
constexpr DWORD kDefaultMaxLogSize = 64;
constexpr uint32_t kTextChars = 260;  // a 520-byte text buffer

// A value of HKEY_LOCAL_MACHINE\subkey into data (capacity bytes): the
// registry's answer (ERROR_MORE_DATA for a longer value), *size the bytes read.
LONG QueryHklm(const WCHAR* subkey, const WCHAR* valueName, void* data, DWORD capacity, DWORD* size) {
  *size = 0;
  HKEY key = nullptr;
  const LONG opened = RegOpenKeyExW(HKEY_LOCAL_MACHINE, subkey, 0, KEY_QUERY_VALUE, &key);
  if (opened != ERROR_SUCCESS) return opened;
  DWORD type = 0, got = capacity;
  const LONG r = RegQueryValueExW(key, valueName, nullptr, &type, static_cast<BYTE*>(data), &got);
  RegCloseKey(key);
  if (r == ERROR_SUCCESS) *size = got;
  return r;
}

// A value is there when it was read or is longer than the buffer.
bool Present(LONG r) { return r == ERROR_SUCCESS || r == ERROR_MORE_DATA; }

}  // namespace

// RegWriteHklmValue: the key is made when missing.
int RegWriteHklmValue(const WCHAR* subkey, const WCHAR* valueName, const void* data, DWORD size, DWORD type) {
  if (!subkey || (!data && size)) return 0;
  if (!SysIsAdministrator()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, subkey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr,
                      &key, nullptr) != ERROR_SUCCESS)
    return 0;
  const LONG r = RegSetValueExW(key, valueName, 0, type, static_cast<const BYTE*>(data), size);
  RegCloseKey(key);
  return r == ERROR_SUCCESS ? 1 : 0;
}

// RegWriteDriverString
int RegWriteDriverString(const WCHAR* valueName, const WCHAR* text, DWORD bytes) {
  if (!valueName || !text) return 0;
  return RegWriteHklmValue(kDriverKey, valueName, text, bytes, REG_SZ);
}

// RegEnsurePrintLogDefaults: an existing folder and size are kept, also when
// longer than the buffer.
int RegEnsurePrintLogDefaults(DriverContext*) {
  WCHAR text[kTextChars + 1] = {};
  DWORD size = 0;
  const LONG folder = QueryHklm(kPrintLogKey, u"LogFileDirectory", text, kTextChars * sizeof(WCHAR), &size);
  if (!Present(folder) || (folder == ERROR_SUCCESS && !text[0])) {
    WCHAR windows[kTextChars + 1] = {};
    const UINT n = GetWindowsDirectoryW(windows, kTextChars);
    const std::u16string_view tail = u"\\temp\\PrintLog";
    if (n > 0 && n + tail.size() < kTextChars) {
      VxWideCopy(windows + n, kTextChars + 1 - n, tail);
      RegWriteHklmValue(kPrintLogKey, u"LogFileDirectory", windows,
                        static_cast<DWORD>((n + tail.size() + 1) * sizeof(WCHAR)), REG_SZ);
    }
  }
  if (!Present(QueryHklm(kPrintLogKey, u"MaxLogFileSize", text, kTextChars * sizeof(WCHAR), &size))) {
    const DWORD maxSize = kDefaultMaxLogSize;
    RegWriteHklmValue(kPrintLogKey, u"MaxLogFileSize", &maxSize, sizeof maxSize, REG_DWORD);
  }
  return 1;
}

// SetupIsSaveDeviceSetupOn: the first two bytes of whatever type is stored; a
// value shorter than two bytes is off.
int SetupIsSaveDeviceSetupOn(DriverContext*) {
  BYTE data[kTextChars * sizeof(WCHAR)] = {};
  DWORD size = 0;
  if (QueryHklm(kCustomSetupKey, u"SaveDeviceSetup", data, sizeof data, &size) != ERROR_SUCCESS || size < 2) return 0;
  return (data[0] | data[1] << 8) == 1 ? 1 : 0;
}
