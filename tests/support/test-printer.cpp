/*
 * Registers drivers and printers with the platform's spooler by filling its DRIVER_INFO_3W and
 * PRINTER_INFO_2W records. Both public printer functions go through one helper and differ in
 * attributes and server name. A driver should be added before a printer that names it.
 */
#include "support/test-printer.h"

#include "platform/spooler.h"

namespace voxt::test {

bool AddTestDriver(const std::u16string& name, const std::u16string& dataFile, const std::u16string& configFile,
                   const std::u16string& helpFile) {
  // The record holds non-const pointers, so each string is copied into a local that stays alive
  // until the spooler call returns.
  std::u16string n = name, env = u"Windows x64", drv = u"QD41E100.dll", data = dataFile, cfg = configFile,
                 help = helpFile;
  DRIVER_INFO_3W d{};
  d.cVersion = 3;
  d.pName = n.data();
  d.pEnvironment = env.data();
  d.pDriverPath = drv.data();
  d.pDataFile = data.data();
  d.pConfigFile = cfg.data();
  d.pHelpFile = help.data();
  return AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&d)) != FALSE;
}

namespace {

bool AddPrinterRecord(const std::u16string& name, const std::u16string& driver, uint32_t attributes,
                      const std::u16string* server) {
  std::u16string n = name, drv = driver, port = u"FILE:", srv = server ? *server : u"";
  PRINTER_INFO_2W p{};
  // Without a server the field stays null, which is not the same as an empty name.
  if (server) p.pServerName = srv.data();
  p.pPrinterName = n.data();
  p.pDriverName = drv.data();
  p.pPortName = port.data();
  p.Attributes = attributes;
  HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
  if (!h) return false;
  // Only the handle is closed; the printer stays registered.
  ClosePrinter(h);
  return true;
}

}  // namespace

bool AddTestPrinter(const std::u16string& name, const std::u16string& driver, uint32_t attributes) {
  return AddPrinterRecord(name, driver, attributes, nullptr);
}

bool AddTestServerPrinter(const std::u16string& name, const std::u16string& driver, const std::u16string& server) {
  return AddPrinterRecord(name, driver, 0, &server);
}

}  // namespace voxt::test
