// Private links between the system-service files of the platform layer.
#pragma once

#include <string>

#include "platform/types.h"

// True when the code page can be converted (iconv knows it).
bool VxCodePageKnown(UINT codePage);
// The iconv name of a code page ("CP1252", "UTF-8").
std::string VxCodePageIconvName(UINT codePage);
// Creates dir and its parents (mode for the ones created); false on failure.
bool VxMakeDirs(const std::string& dir, unsigned mode);
