// What the export bodies share: a printer opened for one call.
#pragma once

#include <cstddef>
#include <initializer_list>

#include "platform/spooler.h"

namespace voxt_exports {

// The length of a caller's DEVMODE as its header states it; 0 without one.
inline size_t DevmodeLength(const DEVMODEW* dm) { return dm ? size_t{dm->dmSize} + dm->dmDriverExtra : 0; }

// A printer opened by name for one call and closed on every way out; the
// access masks are tried in turn until one opens it.
class PrinterOpen {
 public:
  PrinterOpen(const WCHAR* name, std::initializer_list<ACCESS_MASK> masks) {
    if (!name || !name[0]) return;
    for (ACCESS_MASK m : masks) {
      PRINTER_DEFAULTSW def{nullptr, nullptr, m};
      if (OpenPrinterW(name, &h_, &def) && h_) return;
      h_ = nullptr;
    }
  }
  ~PrinterOpen() {
    if (h_) ClosePrinter(h_);
  }
  PrinterOpen(const PrinterOpen&) = delete;
  PrinterOpen& operator=(const PrinterOpen&) = delete;
  HANDLE get() const { return h_; }

 private:
  HANDLE h_ = nullptr;
};

}  // namespace voxt_exports
