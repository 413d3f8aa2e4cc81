// Pictures of a decoded job's pages for the commands that show them
// (`decode --png`, `print --png`, the demo).
#pragma once

#include <string>

#include "decode/decode.h"

namespace voxt {

// Draws every decoded page of `stream` into DIR/page-N.png and prints one line
// a page saying where its picture is ("picture    page 1  DIR/page-1.png ...").
// Fails with one line when DIR cannot be made; a page without a picture
// is named with the reason and makes the command fail after the others.
void WritePagePictures(const decode::Stream& stream, const std::string& dir);

// Reads a job file and decodes it; fails with one line when it cannot be read.
decode::Stream DecodeJobFile(const std::string& file);

}  // namespace voxt
