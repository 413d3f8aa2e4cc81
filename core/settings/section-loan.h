// The printer name lent to another section for the length of a scope: code
// that works on "the printer's section" (settings-file import and export, the
// item store) is pointed at another section by replacing the name that
// SysGetPrinterName returns. The name is given back on every path.
#pragma once

#include <cstring>
#include <iterator>

#include "core/model/context.h"
#include "core/settings/paths.h"
#include "platform/base.h"

class PrinterNameLoan {
 public:
  explicit PrinterNameLoan(DriverContext* ctx) : ctx_(ctx) {
    SysGetPrinterName(ctx_);
    std::memcpy(saved_, ctx_->work->printerName, sizeof saved_);
  }
  PrinterNameLoan(DriverContext* ctx, const WCHAR* name) : PrinterNameLoan(ctx) { Lend(name); }
  ~PrinterNameLoan() { Restore(); }
  PrinterNameLoan(const PrinterNameLoan&) = delete;
  PrinterNameLoan& operator=(const PrinterNameLoan&) = delete;
  void Lend(const WCHAR* name) {
    if (name && name[0]) VxWideCopy(ctx_->work->printerName, std::size(ctx_->work->printerName), VxView(name));
  }
  void Restore() { std::memcpy(ctx_->work->printerName, saved_, sizeof saved_); }

 private:
  DriverContext* ctx_;
  WCHAR saved_[std::size(WorkArea{}.printerName)];
};
