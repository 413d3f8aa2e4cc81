// Installing a file of the build into the root's folders (the driver folder,
// the system folder), as setup does, safely beside other setups running at once.
#pragma once

#include <filesystem>
#include <string>

namespace voxt {

// Whether the two files hold the same bytes (false when either is missing).
bool SameFileContents(const std::filesystem::path& a, const std::filesystem::path& b);

// Copies `from` to `to`: beside it under a temporary name of this process's
// own, then renamed over it, so a process loading the file never sees half of
// it and two installs never write one temporary file. When the copy fails but
// `to` already holds the same bytes (another process installed it meanwhile)
// that counts as done. Empty when done, else why not.
std::string InstallFile(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace voxt
