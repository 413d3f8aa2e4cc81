// A fresh root with one driver and one printer, made as an administrator.
#pragma once

#include <string>

#include "platform/base.h"
#include "platform/spooler.h"
#include "platform/sysinfo.h"
#include "support/test-printer.h"
#include "support/test-root.h"

namespace voxt::test {

class StoreTest : public RootTest {
 protected:
  void SetUp() override {
    VxSettingsReset();
    VxSettingSet("admin", "1", false);
    AddDriver(u"Test Driver", u"QD41E130.dll");
    AddPrinter(u"Test Printer", u"Test Driver");
  }
  void TearDown() override { VxSettingsReset(); }

  static void AddDriver(const std::u16string& name, const std::u16string& config) {
    ASSERT_TRUE(voxt::test::AddTestDriver(name, u"", config, u"help.chm")) << GetLastError();
  }

  static void AddPrinter(const std::u16string& name, const std::u16string& driver) {
    ASSERT_TRUE(voxt::test::AddTestPrinter(name, driver)) << GetLastError();
  }

  // Opens the test printer; access 0 means no defaults.
  static HANDLE Open(ACCESS_MASK access = 0, const char16_t* name = u"Test Printer") {
    HANDLE h = nullptr;
    PRINTER_DEFAULTSW def{nullptr, nullptr, access};
    if (!OpenPrinterW(name, &h, access ? &def : nullptr)) return nullptr;
    return h;
  }
};

}  // namespace voxt::test
