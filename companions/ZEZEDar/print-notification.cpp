// Print-notification library stand-in. The driver loads it from the system
// folder for one call and asks which job notifications the printer supports
// (bit 0 job end, bit 1 job error) and which the user chose. The answers come
// from "ZEZEDar.ini" in the system folder: section [<printer>] (the last
// printer asked), keys "Capability" (default 3) and "Value" (default 0).
#include <cstdint>
#include <cstring>

#include "platform/files.h"
#include "platform/profile.h"

namespace {

char gPrinter[261] = {};

// The ini's Windows path, narrow; false when it does not fit.
bool IniPath(char* out, size_t capacity) {
  WCHAR dir[261] = {};
  const UINT n = GetSystemDirectoryW(dir, 261);
  if (n == 0 || n >= 261) return false;
  size_t at = 0;
  for (UINT i = 0; i < n; ++i) {
    if (dir[i] > 0x7F || at + 1 >= capacity) return false;
    out[at++] = static_cast<char>(dir[i]);
  }
  const char* name = "\\ZEZEDar.ini";
  if (at + std::strlen(name) + 1 > capacity) return false;
  std::memcpy(out + at, name, std::strlen(name) + 1);
  return true;
}

uint32_t Read(const char* key, int fallback) {
  char path[300];
  if (!IniPath(path, sizeof path)) return static_cast<uint32_t>(fallback);
  return GetPrivateProfileIntA(gPrinter[0] ? gPrinter : "Default", key, fallback, path);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) uint32_t QMGetPrintNotificationCapability(const char* printer,
                                                                                            uint32_t* word) {
  if (!printer || !word) return 1;
  try {
    std::strncpy(gPrinter, printer, sizeof gPrinter - 1);
    *word = Read("Capability", 3) & 3;
    return 0;
  } catch (...) {
    return 1;
  }
}

extern "C" __attribute__((visibility("default"))) uint32_t QMGetPrintNotificationValue(uint32_t* word) {
  if (!word) return 1;
  try {
    *word = Read("Value", 0) & 3;
    return 0;
  } catch (...) {
    return 1;
  }
}
