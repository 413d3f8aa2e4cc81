// Remote-management library stand-in. On a terminal server the driver loads it
// from the system folder to pull a print server's settings. The server here is
// fictitious, described in "DARUROVE.ini" of the system folder:
//
//   [Server]
//   Type=18                 the type QMGetServerType answers (17, 18, 19 ...)
//   Printer=SRV-P1          the printer's name on the server (default: the
//                           local name as asked)
//   Root=C:\VoxtServer      the server's files: "%SystemDrive%\x" is
//                           <Root>\SystemDrive\x, "%SystemRoot%\x"
//                           <Root>\SystemRoot\x, "%Driver%\x" <Root>\Driver\x,
//                           "C:\x" <Root>\C\x; the default DEVMODE is
//                           <Root>\devmode.bin (its size is the size reported)
//   Major=5, Platform=2     the server's system version
//   Fail=QMGetDataFile      that entry answers 1
//   [PrinterDriverData]
//   <value name>=<hex bytes>   the server printer's device values
//
// Every call is logged, one line each ("<entry> <argument>"), in
// "DARUROVE.log" of the system folder.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/base.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/sysinfo.h"

namespace {

// Answers a driver's remote-management calls from local files and settings. Entries log the call
// first, so refused calls show up too, and turn exceptions into a return code because nothing may
// be thrown through a C entry. A connect call hands out the one handle that the file, device value
// and DEVMODE queries then check. Data calls pair with size calls: the caller asks for the size,
// makes room and passes that size back. Settings are read from the ini afresh at every use, and
// nothing else is remembered between calls.
constexpr DWORD kFailed = 1;
constexpr DWORD kMissing = 2;
BYTE gConnection = 0;  // the one connection's handle points here

std::u16string SystemFile(const char16_t* name) {
  // A return of 261 or more is the length needed, not the length written, so it counts as failure
  // just as 0 does.
  WCHAR dir[261] = {};
  const UINT n = GetSystemDirectoryW(dir, 261);
  if (n == 0 || n >= 261) return u"";
  return std::u16string(dir, n) + u"\\" + name;
}

// Reads at most 1023 characters. A device value therefore holds up to 511 bytes (1022 hex digits),
// since longer text is cut to an odd length that DeviceValue refuses.
std::u16string Setting(const char16_t* section, const char16_t* key, const char16_t* fallback) {
  WCHAR value[1024] = {};
  GetPrivateProfileStringW(section, key, fallback, value, 1024, SystemFile(u"DARUROVE.ini").c_str());
  return value;
}

uint32_t Number(const char16_t* key, uint32_t fallback) {
  const std::string text = VxWideToUtf8(Setting(u"Server", key, u""));
  // Base 0 takes the base from the prefix: "18" and "0x12" both give 18, while "010" gives 8. The
  // fallback serves only an absent or empty key; text that is no number gives 0.
  return text.empty() ? fallback : static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 0));
}

std::u16string Wide(const char* narrow) {
  if (!narrow) return u"";
  // Zeroed and one longer than the limit passed below, so the text is terminated even when the
  // conversion fills its 1023 places.
  WCHAR out[1024] = {};
  MultiByteToWideChar(CP_ACP, 0, narrow, -1, out, 1023);
  return out;
}

void Log(const char* entry, const std::u16string& argument) {
  const std::u16string path = SystemFile(u"DARUROVE.log");
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  // Logging is best effort: a log that can't be opened loses the line but doesn't change the
  // entry's answer.
  if (h == INVALID_HANDLE_VALUE) return;
  // The file opens with its position at the start, so without this move each line would overwrite
  // the first one.
  SetFilePointer(h, 0, nullptr, FILE_END);
  const std::string line = std::string(entry) + (argument.empty() ? "" : " ") + VxWideToUtf8(argument) + "\r\n";
  DWORD written = 0;
  WriteFile(h, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(h);
}

// Compares the whole name, case included, so one entry at a time can be made to fail; an absent
// key matches none.
bool Fails(const char* entry) { return VxWideToUtf8(Setting(u"Server", u"Fail", u"")) == entry; }

// The server path's file under the root.
std::u16string ServerFile(const std::u16string& path) {
  const std::u16string root = Setting(u"Server", u"Root", u"C:\\VoxtServer");
  static const struct {
    const char16_t* macro;
    const char16_t* folder;
  } kMacros[] = {{u"%SystemDrive%", u"SystemDrive"}, {u"%SystemRoot%", u"SystemRoot"}, {u"%Driver%", u"Driver"}};
  // The macro matches in any letter case. The rest of the path keeps its leading backslash, so
  // "%driver%\a.dll" becomes <Root>\Driver\a.dll.
  for (const auto& m : kMacros) {
    const std::u16string macro = m.macro;
    if (path.size() >= macro.size() && VxWideCompareI(path.substr(0, macro.size()), macro) == 0)
      return root + u"\\" + m.folder + path.substr(macro.size());
  }
  // Dropping only the colon turns the drive into a folder: from "C:\x" come "C" and, from index 2
  // on, "\x".
  if (path.size() >= 3 && path[1] == u':' && path[2] == u'\\') return root + u"\\" + path[0] + path.substr(2);
  // Any other form, such as a relative path, has no place under the root; callers take the empty
  // result as a missing file.
  return u"";
}

// The local path with "%SystemDrive%" given its drive.
std::u16string LocalFile(const std::u16string& path) {
  const std::u16string macro = u"%SystemDrive%";
  // Paths without the macro are already local and go back unchanged.
  if (path.size() < macro.size() || VxWideCompareI(path.substr(0, macro.size()), macro) != 0) return path;
  WCHAR windows[261] = {};
  // At least two characters are needed, the drive letter and its colon: "C:\Windows" gives "C:",
  // so "%SystemDrive%\a" becomes "C:\a".
  if (GetWindowsDirectoryW(windows, 261) < 2) return u"";
  return std::u16string(windows, 2) + path.substr(macro.size());
}

// Leaves *size untouched when the file can't be opened, so callers must test the result before
// using it.
bool FileSize(const std::u16string& path, DWORD* size) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  *size = GetFileSize(h, nullptr);
  CloseHandle(h);
  return true;
}

// The hex bytes of a device value; false when the server has none.
bool DeviceValue(const char* name, std::string* bytes) {
  const std::string hex = VxWideToUtf8(Setting(u"PrinterDriverData", Wide(name).c_str(), u""));
  // Two digits make a byte, so an odd count can't be decoded and the value counts as absent.
  // "0A1B" gives the two bytes 0x0A and 0x1B.
  if (hex.empty() || hex.size() % 2) return false;
  bytes->clear();
  for (size_t i = 0; i < hex.size(); i += 2)
    bytes->push_back(static_cast<char>(std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16)));
  return true;
}

// QMDevmodeSize and QMDevmode both take the path from here, so the size reported and the bytes
// read come from the same file.
std::u16string DevmodeFile() { return Setting(u"Server", u"Root", u"C:\\VoxtServer") + u"\\devmode.bin"; }

// Only the address is compared and no open state is kept, so the handle still passes after a
// disconnect. Null or any other value is refused.
bool Connected(HANDLE connection) { return connection == &gConnection; }

}  // namespace

// C linkage and default visibility export the plain names, so a loader can find each entry by
// name.
#define VX_ENTRY extern "C" __attribute__((visibility("default"))) DWORD

// Unlike the other entries this one returns the server type, not an error code, so 0 stands for
// failure here.
VX_ENTRY QMGetServerType(const WCHAR* printer, DWORD nameBytes, DWORD infoBytes, WCHAR* serverPrinter,
                         BYTE* serverInfo) {
  try {
    Log("QMGetServerType", printer ? printer : u"");
    const std::u16string name = Setting(u"Server", u"Printer", printer ? printer : u"");
    // The size is in bytes and must fit at least the closing null; below 2 the subtraction would
    // wrap round. With 64 bytes, up to 31 characters are copied and the null follows.
    if (serverPrinter && nameBytes >= 2) {
      const size_t n = std::min<size_t>(name.size(), nameBytes / 2 - 1);
      std::memcpy(serverPrinter, name.data(), n * 2);
      serverPrinter[n] = 0;
    }
    // Fills at most 16 bytes with a fixed pattern and leaves the rest of a larger buffer as it
    // was.
    if (serverInfo && infoBytes) std::memset(serverInfo, 0x5A, std::min<DWORD>(infoBytes, 16));
    return Number(u"Type", 18);
  } catch (...) {
    return 0;
  }
}

// Only records the call; nothing is stored or cleared.
VX_ENTRY QMSaveInformationClear(const WCHAR* printer, BYTE type) {
  try {
    Log("QMSaveInformationClear", std::u16string(printer ? printer : u"") + u" " + VxUtf8ToWide(std::to_string(type)));
    return Fails("QMSaveInformationClear") ? kFailed : 0;
  } catch (...) {
    return kFailed;
  }
}

VX_ENTRY QMPrintConfigConnectEx(BYTE, HANDLE* connection, BYTE* connectionInfo, const BYTE*, DWORD* extra) {
  try {
    Log("QMPrintConfigConnectEx", u"");
    // Tested before any output is written, so a refused connect leaves the caller's variables
    // unchanged.
    if (!connection || Fails("QMPrintConfigConnectEx")) return kFailed;
    *connection = &gConnection;
    // Writes 16 bytes without being told a size, so a non-null buffer must hold at least that
    // many.
    if (connectionInfo) std::memset(connectionInfo, 0xC3, 16);
    if (extra) *extra = 0;
    return 0;
  } catch (...) {
    return kFailed;
  }
}

// Does the same as QMPrintConfigConnectEx without the extra output, and gives out the same handle.
VX_ENTRY QMPrintConfigConnect(BYTE, HANDLE* connection, BYTE* connectionInfo) {
  try {
    Log("QMPrintConfigConnect", u"");
    if (!connection || Fails("QMPrintConfigConnect")) return kFailed;
    *connection = &gConnection;
    if (connectionInfo) std::memset(connectionInfo, 0xC3, 16);
    return 0;
  } catch (...) {
    return kFailed;
  }
}

// There is nothing to release, so this only checks the handle and the Fail setting.
VX_ENTRY QMPrintConfigDisConnect(HANDLE connection, BYTE*, BYTE) {
  try {
    Log("QMPrintConfigDisConnect", u"");
    return Connected(connection) && !Fails("QMPrintConfigDisConnect") ? 0 : kFailed;
  } catch (...) {
    return kFailed;
  }
}

VX_ENTRY QMClientOSType(HANDLE connection, BYTE, OSVERSIONINFOW* version) {
  try {
    Log("QMClientOSType", u"");
    if (!Connected(connection) || !version || Fails("QMClientOSType")) return kFailed;
    // Only the major, minor and platform fields are set; the structure's other fields keep what
    // the caller put there.
    version->dwMajorVersion = Number(u"Major", 5);
    version->dwMinorVersion = 0;
    version->dwPlatformId = Number(u"Platform", 2);
    return 0;
  } catch (...) {
    return kFailed;
  }
}

VX_ENTRY QMRegFileGetSize(HANDLE connection, BYTE, const char* serverPath, DWORD, const char* driver, DWORD* size) {
  try {
    Log("QMRegFileGetSize", Wide(serverPath) + (driver ? u" " + Wide(driver) : u""));
    if (!Connected(connection) || !size || Fails("QMRegFileGetSize")) return kFailed;
    const std::u16string file = ServerFile(Wide(serverPath));
    // A path of unknown form and a file that isn't there both answer 2. The size given here is the
    // one QMGetDataFile expects back.
    return !file.empty() && FileSize(file, size) ? 0 : kMissing;
  } catch (...) {
    return kFailed;
  }
}

// Answers 1 whatever it is given, so no file data comes this way; QMGetDataFile is the entry that
// delivers files.
VX_ENTRY QMRegFileGetData(HANDLE, BYTE, const char* serverPath, DWORD, void*) {
  try {
    Log("QMRegFileGetData", Wide(serverPath));
  } catch (...) {
  }
  return kFailed;
}

VX_ENTRY QMGetDataFile(HANDLE connection, BYTE, const char* serverPath, const char* localPath, DWORD, DWORD,
                       DWORD size) {
  try {
    // Logs both paths as the driver gave them, before the macros are replaced.
    Log("QMGetDataFile", Wide(serverPath) + u" > " + Wide(localPath));
    if (!Connected(connection) || Fails("QMGetDataFile")) return kFailed;
    const std::u16string from = ServerFile(Wide(serverPath)), to = LocalFile(Wide(localPath));
    DWORD actual = 0;
    // The caller's size must equal the file's present size: asking for 4096 bytes of a 5000-byte
    // file answers 2 and copies nothing.
    if (from.empty() || to.empty() || !FileSize(from, &actual) || actual != size) return kMissing;
    // FALSE lets the copy replace a local file that already exists.
    return CopyFileW(from.c_str(), to.c_str(), FALSE) ? 0 : kFailed;
  } catch (...) {
    return kFailed;
  }
}

// The value name alone picks the data; the two names before it are ignored. The size counts
// decoded bytes, so "0A1B2C" reports 3.
VX_ENTRY QMGetPrinterDataSize(HANDLE connection, BYTE, const char*, const char*, const char* value, DWORD* size) {
  try {
    Log("QMGetPrinterDataSize", Wide(value));
    std::string bytes;
    if (!Connected(connection) || !size || Fails("QMGetPrinterDataSize") || !DeviceValue(value, &bytes))
      return kMissing;
    *size = static_cast<DWORD>(bytes.size());
    return 0;
  } catch (...) {
    return kFailed;
  }
}

VX_ENTRY QMGetPrinterData(HANDLE connection, BYTE, const char*, const char*, const char* value, DWORD size,
                          void* buffer) {
  try {
    Log("QMGetPrinterData", Wide(value));
    std::string bytes;
    // A buffer that is too small gets nothing rather than a part. A larger one is filled only up
    // to the value's length, and the caller isn't told how much that was.
    if (!Connected(connection) || !buffer || Fails("QMGetPrinterData") || !DeviceValue(value, &bytes) ||
        bytes.size() > size)
      return kMissing;
    std::memcpy(buffer, bytes.data(), bytes.size());
    return 0;
  } catch (...) {
    return kFailed;
  }
}

VX_ENTRY QMDevmodeSize(HANDLE connection, BYTE, const char* printer, DWORD* size) {
  try {
    Log("QMDevmodeSize", Wide(printer));
    if (!Connected(connection) || !size || Fails("QMDevmodeSize")) return kFailed;
    return FileSize(DevmodeFile(), size) ? 0 : kMissing;
  } catch (...) {
    return kFailed;
  }
}

VX_ENTRY QMDevmode(HANDLE connection, BYTE, const char* printer, DWORD size, void* buffer) {
  try {
    Log("QMDevmode", Wide(printer));
    if (!Connected(connection) || !buffer || Fails("QMDevmode")) return kFailed;
    HANDLE h = CreateFileW(DevmodeFile().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return kMissing;
    DWORD read = 0;
    // May read less than asked at the end of the file, which is why the count is compared below.
    // With a 1000-byte file, asking for 1200 fails, while asking for 500 succeeds with the first
    // 500.
    const BOOL ok = ReadFile(h, buffer, size, &read, nullptr);
    CloseHandle(h);
    return ok && read == size ? 0 : kFailed;
  } catch (...) {
    return kFailed;
  }
}

// The settings themselves are not kept; the log line with printer, plug-in and function is the
// only trace.
VX_ENTRY QMSetDevmode(BYTE, const WCHAR* printer, const WCHAR* plugin, const char* function, DWORD, DWORD) {
  try {
    Log("QMSetDevmode", std::u16string(printer ? printer : u"") + u" " + (plugin ? plugin : u"") + u" " +
                            Wide(function));
    return Fails("QMSetDevmode") ? kFailed : 0;
  } catch (...) {
    return kFailed;
  }
}

// Answers 0 even when logging throws.
VX_ENTRY QMSaveDevmodeClear(BYTE, const WCHAR* printer) {
  try {
    Log("QMSaveDevmodeClear", printer ? printer : u"");
  } catch (...) {
  }
  return 0;
}
