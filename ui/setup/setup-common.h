// What the set-up files share: a context held for one step, the printer's
// level-2 information held for one call, and the driver's version text.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "core/model/sys-services.h"
#include "platform/heap.h"
#include "platform/spooler.h"

namespace voxt_setup {

// A context of the user interface made for one step and freed at its end (never
// offered to the context cache).
class ContextHold {
 public:
  ContextHold(HANDLE printer, uint32_t flags)
      : ctx_(CtxCreateEx(printer, printer, nullptr, flags, kKindUi, 0, nullptr)) {}
  ~ContextHold() { reset(); }
  ContextHold(const ContextHold&) = delete;
  ContextHold& operator=(const ContextHold&) = delete;
  explicit operator bool() const { return ctx_ != nullptr; }
  DriverContext* get() const { return ctx_; }
  void reset() {
    if (ctx_) CtxDestroy(ctx_, kCtxFreeNow);
    ctx_ = nullptr;
  }

 private:
  DriverContext* ctx_;
};

// The caller's printer information, or the printer's own read now (and freed).
class PrinterInfoHold {
 public:
  PrinterInfoHold(HANDLE printer, const PRINTER_INFO_2W* given)
      : info_(given), owned_(given ? nullptr : static_cast<PRINTER_INFO_2W*>(SysGetPrinterInfo(printer, 2))) {
    if (owned_) info_ = owned_;
  }
  ~PrinterInfoHold() { SysFree(owned_); }
  PrinterInfoHold(const PrinterInfoHold&) = delete;
  PrinterInfoHold& operator=(const PrinterInfoHold&) = delete;
  explicit operator bool() const { return info_ != nullptr; }
  const PRINTER_INFO_2W* get() const { return info_; }
  const PRINTER_INFO_2W* operator->() const { return info_; }

 private:
  const PRINTER_INFO_2W* info_;
  PRINTER_INFO_2W* owned_;
};

// The driver's version text ("DrvInstVersion").
const WCHAR* DriverVersionText();

}  // namespace voxt_setup
