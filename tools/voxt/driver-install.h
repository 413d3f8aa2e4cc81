// What installing a printer has the driver do, as the tool runs it: the
// driver's set-up of a type as the printer events run it, and the whole
// sequence a system's installer runs for a printer it has just added.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base.h"

namespace voxt {

struct DriverSetupRun {
  bool ran = false;     // the set-up had its context and ran
  bool stamped = true;  // the install stamp was written (always true when it did not run)
};

// The driver's set-up of `type` as the printer events run it: under the
// settings mutex, with the stores the machine's; then the install stamp.
DriverSetupRun RunDriverSetupAsEvents(HANDLE printer, uint32_t type);

// The install sequence for `printer`, in the order a system's installer runs
// it: the printer-initialisation event, the driver's set-up of type 1 (the
// model's installed units recorded in the printer's data), the published driver
// facts, the settings ini checked, then the upkeep of the default lists that
// writes the free sizes. Every step may run again: a second run writes the same
// values. Fails (voxt::Fail) with one line naming the step that failed.
void InstallPrinter(const std::u16string& printer);

}  // namespace voxt
