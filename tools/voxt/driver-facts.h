// `voxt printer-data PRINTER [facts|publish]`: what the interface library keeps
// about the installed driver (cmd-driver-facts.cpp).
#pragma once

#include <string>

namespace voxt {

// Prints the driver facts, values and lock values in the printer's data, the
// registry values and the interface library's paths; with `publish` first
// writes the facts and lock values as set-up and a device page's apply do.
void ShowDriverFacts(const std::string& printer, bool publish);

}  // namespace voxt
