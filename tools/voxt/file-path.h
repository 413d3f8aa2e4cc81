// The path forms every option that names a file takes: a Windows-form path
// ("C:\_voxt\x.bin", "\\server\share\x", or any path with a backslash) lies
// inside the root, mapped as the driver maps its own paths; any other path is a
// host path, used as given. A Windows-form path is never taken literally as a
// host name, so no command makes a file called "C:\x" in the current folder.
#pragma once

#include <string>

namespace voxt {

// Whether a path as given is in Windows form: a drive letter and ':' first, or
// a backslash anywhere.
bool IsWindowsFormPath(const std::string& given);

// What a command does with the file an option names: reads it, writes it, or
// writes files into it (a folder).
enum class PathUse { kRead, kWrite, kFolder };

// The host path of the file (or folder) that `given` names. A Windows-form path
// maps into the root (for kWrite the file's folder, for kFolder the folder
// itself is made there when missing); it is
// refused with one line naming `what` when it has no place in the root (out of
// the root, too long, relative, or naming a device such as CON). A host path is
// answered unchanged, and so is an empty one (no file named).
std::string HostPathOrFail(const std::string& what, const std::string& given, PathUse use = PathUse::kRead);

// A file the driver itself takes: a Windows path with a drive ("C:\..."), inside
// the root. Fails with one line naming `what` otherwise.
std::u16string DriverPathOrFail(const std::string& what, const std::string& given);

// A new folder of this process's own in the root's temporary folder
// (C:\Windows\Temp), named PREFIX-XXXXXX; the caller removes it. Fails with one
// line when none can be made.
std::string MakeRootTempFolderOrFail(const std::string& prefix);

}  // namespace voxt
