// Drivers and printers for tests, made through the platform's spooler.
#pragma once

#include <cstdint>
#include <string>

#include "platform/spooler.h"

namespace voxt::test {

// Adds a version-3 driver for "Windows x64" with the driver's usual library
// names; false with the spooler's last error when it is refused.
bool AddTestDriver(const std::u16string& name, const std::u16string& dataFile = u"",
                   const std::u16string& configFile = u"QD41E130.dll", const std::u16string& helpFile = u"QD41Egm.chm");
// Adds a printer on "FILE:" for the driver, by default a local one with
// bidirectional support; false with the spooler's last error when it is refused.
bool AddTestPrinter(const std::u16string& name, const std::u16string& driver,
                    uint32_t attributes = PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_ENABLE_BIDI);
// Adds a printer on "FILE:" for the driver that the spooler reports as reached
// through `server`; false with the spooler's last error when it is refused.
bool AddTestServerPrinter(const std::u16string& name, const std::u16string& driver,
                          const std::u16string& server = u"\\\\srv");

}  // namespace voxt::test
