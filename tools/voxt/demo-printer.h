// The demo printer: a driver folder in the root holding the built libraries, the
// driver "VOXT Demo Driver" and the printer "VOXT Demo" bound to it.
#pragma once

#include <string>
#include <vector>

namespace voxt {

inline constexpr char16_t kDemoPrinter[] = u"VOXT Demo";
inline constexpr char16_t kDemoDriver[] = u"VOXT Demo Driver";
// The demo driver's model data file (the sample model of tests/fixtures).
inline constexpr char kDemoDataFile[] = "QD41VXD1.DAT";

struct SetupReport {
  bool changed = false;
  std::vector<std::string> copied;   // files put into the driver folder
  std::vector<std::string> missing;  // driver files not built yet
  std::string driverDir;             // host folder of the driver files
};

// Creates what is missing (force: recreates all). Fails (voxt::Fail) with one
// line on any error.
SetupReport SetupDemoPrinter(bool force);
bool DemoPrinterExists();
// "VOXT Demo  driver ...  port ...  attributes ..." for a printer.
std::string PrinterLine(const std::u16string& name);

}  // namespace voxt
