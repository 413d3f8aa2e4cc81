// Texts the interface commands print: message boxes shown, file names shown.
#pragma once

#include <cstddef>
#include <string>

namespace voxt {

// A file's name without its folder and extension (a profile's display name).
std::u16string FileDisplayName(const std::u16string& file);

// The message boxes shown since `seen` (an index of the platform's log), one
// line each: "message: TEXT".
void PrintMessages(size_t seen);

}  // namespace voxt
