// `voxt gdi PRINTER --job-settings`.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

namespace voxt {

// `dm`: the DEVMODE the application hands in (empty: none).
void ShowJobSettings(const std::string& printer, const std::vector<BYTE>& dm, const std::string& userCode,
                     const std::string& jobUser);

}  // namespace voxt
