// `voxt printer-data PRINTER [facts|publish]`: what the interface library keeps
// about the installed driver (cmd-driver-facts.cpp).
#pragma once

#include <string>

#include "platform/base.h"

struct DriverContext;

namespace voxt {

// Prints the driver facts, values and lock values in the printer's data, the
// registry values and the interface library's paths; with `publish` first
// writes the facts and lock values as set-up and a device page's apply do.
void ShowDriverFacts(const std::string& printer, bool publish);
// Writes the driver facts and the administrator lock values into the printer's
// data, as set-up and a device page's apply do; `show` prints a line a value.
// False when a value was refused.
bool PublishDriverFacts(HANDLE printer, DriverContext* ctx, bool show);

}  // namespace voxt
