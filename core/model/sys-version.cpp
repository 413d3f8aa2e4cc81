// Operating-system classes and the terminal-server test, each answered once per
// process where the answer is cached.
#include <atomic>
#include <cstring>

#include "core/model/sys-services.h"
#include "core/settings/paths.h"
#include "platform/base.h"
#include "platform/module.h"
#include "tables/build-switches.h"

namespace {

// 0 not asked yet, 1 yes, 2 no.
std::atomic<int> g_nt5Class{0};
std::atomic<int> g_terminalServer{0};

constexpr WCHAR kTerminalServerLibrary[] = u"QD00C150.dll";
constexpr char kTerminalServerEntry[] = "_IsTSE_WMICOM_VOXT_Printer_Driver";

bool Version(OSVERSIONINFOW* v) { return SysGetVersionInfo(v) != 0; }

// The suite-mask form of the test.
int SuiteSaysTerminalServer() {
  OSVERSIONINFOEXW v{};
  v.dwOSVersionInfoSize = sizeof v;
  v.wSuiteMask = VER_SUITE_TERMINAL;
  DWORDLONG mask = VerSetConditionMask(0, VER_SUITENAME, VER_AND);
  return VerifyVersionInfoW(&v, VER_SUITENAME, mask) ? 1 : 0;
}

// The companion library's answer; no library or no entry answers no.
int CompanionSaysTerminalServer(HANDLE printer) {
  WCHAR dir[MAX_PATH] = {};
  if (!PathGetDriverDirForPrinter(printer, dir, nullptr)) return 0;
  size_t n = VxWideLen(dir);
  if (n + std::size(kTerminalServerLibrary) > MAX_PATH) return 0;  // the whole path within 260
  std::memcpy(dir + n, kTerminalServerLibrary, sizeof kTerminalServerLibrary);
  HMODULE lib = LoadLibraryW(dir);
  if (!lib) return 0;
  int answer = 0;
  if (auto fn = reinterpret_cast<int (*)()>(GetProcAddress(lib, kTerminalServerEntry))) answer = fn() == 1 ? 1 : 0;
  FreeLibrary(lib);
  return answer;
}

}  // namespace

// SysGetVersionInfo: the plain record.
int SysGetVersionInfo(OSVERSIONINFOW* info) {
  if (!info) return 0;
  std::memset(info, 0, sizeof *info);
  info->dwOSVersionInfoSize = sizeof *info;
  return GetVersionExW(info) ? 1 : 0;
}

// SysIsWin9x: the 9x platform.
int SysIsWin9x() {
  OSVERSIONINFOW v;
  return Version(&v) && v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS ? 1 : 0;
}

// SysIsWin98OrMe: 9x with a minor version.
int SysIsWin98OrMe() {
  OSVERSIONINFOW v;
  return Version(&v) && v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS && v.dwMinorVersion != 0 ? 1 : 0;
}

// SysIsNt5OrLater: major 5 or above whatever the platform; a failed query
// counts as older.
int SysIsNt5OrLater() {
  int c = g_nt5Class.load();
  if (c == 0) {
    OSVERSIONINFOW v;
    c = Version(&v) && v.dwMajorVersion >= 5 ? 1 : 2;
    g_nt5Class.store(c);
  }
  return c == 1 ? 1 : 0;
}

// SysIsVistaOrLater: major above 5.
int SysIsVistaOrLater() {
  OSVERSIONINFOW v;
  return Version(&v) && v.dwMajorVersion > 5 ? 1 : 0;
}

// SysIsServerOrVistaOrLater: 5.2 and later 5.x count only as servers.
int SysIsServerOrVistaOrLater() {
  OSVERSIONINFOW v;
  if (!Version(&v) || v.dwMajorVersion <= 4) return 0;
  if (v.dwMajorVersion >= 6) return 1;
  if (v.dwMinorVersion <= 1) return 0;
  OSVERSIONINFOEXW ex{};
  ex.dwOSVersionInfoSize = sizeof ex;
  if (!GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&ex))) return 0;
  return ex.wProductType != VER_NT_WORKSTATION ? 1 : 0;
}

// SysDetectTerminalServer: the companion library decides on servers and newer
// systems when a printer is known.
int SysDetectTerminalServer(HANDLE printer) {
  if (!SysIsServerOrVistaOrLater() || !printer) return SuiteSaysTerminalServer();
  return CompanionSaysTerminalServer(printer);
}

// SysIsTerminalServer: the build can short-cut it; else asked once.
int SysIsTerminalServer(HANDLE printer) {
  if (BuildVariantFlags & kBuildFlagTerminalServerShortcut) return 0;
  int c = g_terminalServer.load();
  if (c == 0) {
    c = SysDetectTerminalServer(printer) ? 1 : 2;
    g_terminalServer.store(c);
  }
  return c == 1 ? 1 : 0;
}

// SysResetVersionCachesForTests: both caches forget their answers.
void SysResetVersionCachesForTests() {
  g_nt5Class.store(0);
  g_terminalServer.store(0);
}
