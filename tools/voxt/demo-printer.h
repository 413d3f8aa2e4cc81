// The demo printer: a driver folder in the root holding the built libraries, the
// driver "VOXT Demo Driver" and the printer "VOXT Demo" bound to it.
#pragma once

#include <string>
#include <vector>

namespace voxt {

inline constexpr char16_t kDemoPrinter[] = u"VOXT Demo";
inline constexpr char16_t kDemoDriver[] = u"VOXT Demo Driver";
// The demo driver's model data file: the full model of models/, a colour
// multifunction printer with duplex unit, finisher and disk.
inline constexpr char kDemoDataFile[] = "QD41VXF1.DAT";

struct SetupReport {
  bool changed = false;
  std::vector<std::string> copied;   // files put into the driver folder
  std::vector<std::string> missing;  // driver files not built yet
  std::string driverDir;             // host folder of the driver files
  std::string keptModel;             // a model installed with --model that setup kept
  bool initialised = false;          // the printer's install sequence ran
};

// Creates what is missing (force: recreates all, with the sample model). A model
// the demo driver names instead of the sample (setup --model) is kept unless
// forced. Fails (voxt::Fail) with one line on any error.
SetupReport SetupDemoPrinter(bool force);
// Installs a model data file from the host: copied into the driver folder under
// its own 8.3 name and named as the data file of the printer's driver. The demo
// printer (empty name) keeps its driver; another printer gets a driver of its
// own ("VOXT Demo Driver (FILE)") and is added when missing. Either printer then
// runs the install sequence with the new model (InstallPrinter).
SetupReport SetupModel(const std::string& file, const std::u16string& printer);
bool DemoPrinterExists();
// "VOXT Demo  driver ...  port ...  attributes ..." for a printer.
std::string PrinterLine(const std::u16string& name);

}  // namespace voxt
