// Pictures of a decoded job's pages for the commands that show them
// (`decode --png`, `print --png`, the demo).
#pragma once

#include <cstdint>
#include <string>

#include "decode/decode.h"
#include "platform/engine.h"

namespace voxt {

// The largest job file the commands read: as much as a document may make
// under the engine's default output limit.
inline constexpr uint64_t kJobFileMaxBytes = kVxEngOutputLimitDefault;

// Draws every decoded page of `stream` into DIR/page-N.png and prints one line
// a page saying where its picture is ("picture    page 1  DIR/page-1.png ...").
// Fails with one line when DIR cannot be made, or when the pictures together
// pass `maxBytes` (none are then kept); a page without a picture is named with
// the reason and makes the command fail after the others.
void WritePagePictures(const decode::Stream& stream, const std::string& dir, uint64_t maxBytes);

// Reads a job file (a regular file of at most kJobFileMaxBytes) and decodes
// it; fails with one line when it cannot be read.
decode::Stream DecodeJobFile(const std::string& file);

}  // namespace voxt
