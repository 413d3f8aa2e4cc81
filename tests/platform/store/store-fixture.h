// A fresh root with one driver and one printer, made as an administrator.
#pragma once

#include <string>

#include "platform/base.h"
#include "platform/spooler.h"
#include "platform/sysinfo.h"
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
    std::u16string n = name, env = u"Windows x64", drv = u"QD41E100.dll", data = u"", cfg = config,
                   help = u"help.chm";
    DRIVER_INFO_3W d{};
    d.cVersion = 3;
    d.pName = n.data();
    d.pEnvironment = env.data();
    d.pDriverPath = drv.data();
    d.pDataFile = data.data();
    d.pConfigFile = cfg.data();
    d.pHelpFile = help.data();
    ASSERT_TRUE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&d))) << GetLastError();
  }

  static void AddPrinter(const std::u16string& name, const std::u16string& driver) {
    std::u16string n = name, drv = driver, port = u"FILE:";
    PRINTER_INFO_2W p{};
    p.pPrinterName = n.data();
    p.pDriverName = drv.data();
    p.pPortName = port.data();
    p.Attributes = PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_ENABLE_BIDI;
    HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
    ASSERT_NE(h, nullptr) << GetLastError();
    ClosePrinter(h);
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
