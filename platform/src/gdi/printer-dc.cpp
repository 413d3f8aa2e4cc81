// Printers' device contexts: the printer's graphics driver loaded and its
// device enabled for the context's life, and the driver escapes sent to it.
#include <cstddef>
#include <cstring>

#include "gdi-internal.h"

namespace vxgdi {

namespace {

// The escapes sent, for tests and the command line: the newest kEscapeLogMax.
constexpr size_t kEscapeLogMax = 256;
struct EscapeLog {
  std::mutex lock;
  std::vector<VxEscapeSent> sent;
};
EscapeLog& Log() {
  static EscapeLog log;
  return log;
}

// The DEVMODE's length as its own size fields give it (the engine checks them).
size_t DevmodeLength(const void* devmode) {
  if (!devmode) return 0;
  WORD size = 0, extra = 0;
  const auto* p = static_cast<const BYTE*>(devmode);
  std::memcpy(&size, p + offsetof(DEVMODEW, dmSize), sizeof size);
  std::memcpy(&extra, p + offsetof(DEVMODEW, dmDriverExtra), sizeof extra);
  return size_t{size} + extra;
}

}  // namespace

HDC NewPrinterDc(LPCWSTR printerName, const void* devmode) {
  VxPageDriver* driver = VxEngLoadDriver(printerName);
  if (!driver) return nullptr;
  if (!VxEngEnablePdev(driver, static_cast<const DEVMODEW*>(devmode), DevmodeLength(devmode))) {
    const DWORD error = GetLastError();
    VxEngUnloadDriver(driver);
    SetLastError(error);
    return nullptr;
  }
  HDC dc = nullptr;
  {
    Lock lock(T().lock);
    dc = NewDc(Dc::kPrinter, 0, nullptr);
    if (Dc* d = dc ? GetDc(dc) : nullptr) d->printer = driver;
  }
  if (!dc) VxEngUnloadDriver(driver);
  return dc;
}

void ReleasePrinter(VxPageDriver* driver) { VxEngUnloadDriver(driver); }

}  // namespace vxgdi

using namespace vxgdi;

int ExtEscape(HDC dc, int escape, int inSize, LPCSTR input, int outSize, LPSTR output) {
  if (inSize < 0 || outSize < 0 || (inSize > 0 && !input)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  VxPageDriver* driver = nullptr;
  {
    Lock lock(T().lock);
    Dc* d = GetDc(dc);
    if (!d) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    driver = d->kind == Dc::kPrinter ? d->printer : nullptr;
  }
  if (!driver) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return 0;
  }
  // The driver runs without the table's lock: it may draw or ask the engine.
  int answer = 0;
  const auto hook = reinterpret_cast<PFN_DrvEscape>(reinterpret_cast<void (*)()>(VxEngFindHook(driver, INDEX_DrvEscape)));
  if (hook) {
    SURFOBJ surface{};
    surface.dhpdev = VxEngDriverInfo(driver)->device;
    answer = static_cast<int>(hook(&surface, static_cast<ULONG>(escape), static_cast<ULONG>(inSize),
                                   const_cast<char*>(input), static_cast<ULONG>(outSize), output));
  }
  try {
    VxEscapeSent sent;
    sent.escape = escape;
    if (inSize > 0) sent.input.assign(input, input + inSize);
    sent.answer = answer;
    std::lock_guard<std::mutex> lock(Log().lock);
    std::vector<VxEscapeSent>& log = Log().sent;
    if (log.size() >= kEscapeLogMax) log.erase(log.begin());  // a long-running process keeps the newest
    log.push_back(std::move(sent));
  } catch (...) {
    // The log is an aid: an escape is never refused for it.
  }
  return answer;
}

std::vector<VxEscapeSent> VxGdiEscapesSent() {
  std::lock_guard<std::mutex> lock(Log().lock);
  try {
    return Log().sent;
  } catch (...) {
    return {};
  }
}

void VxGdiClearEscapes() {
  std::lock_guard<std::mutex> lock(Log().lock);
  Log().sent.clear();
}
