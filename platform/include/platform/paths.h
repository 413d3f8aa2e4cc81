// Mapping of Windows-form paths into the root folder.
//
// The driver keeps Windows-form paths everywhere; only the platform maps them:
//   C:\Windows\System32\x.ini  -> $ROOT/c/Windows/System32/x.ini
//   \\server\share\p           -> $ROOT/unc/server/share/p
// Backslashes and slashes both separate; a component that already exists is
// matched without regard to case (the existing spelling wins, a missing one keeps
// the requested spelling); "." and ".." are resolved lexically and a path that
// would climb above its drive or share is refused. No mapped path leaves the
// root: a symbolic link under the root that leads out of it is refused too.
//
// Refused with ERROR_INVALID_NAME: empty, relative or drive-relative paths ("x",
// "\x", "C:x"), device paths ("\\?\", "\\.\"), a ':' after the drive (stream
// suffix), NUL, control characters and the characters < > " | * ?, and a
// component that names a device (CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, in
// any case, alone or with an extension: "nul.txt").
// Refused with ERROR_FILENAME_EXCED_RANGE: MAX_PATH (260) characters or more,
// the terminator counted as the system does.
// Refused with ERROR_ACCESS_DENIED: ".." above the drive or share, or a link out
// of the root.
#pragma once

#include <string>
#include <string_view>

#include "platform/types.h"

// Maps a Windows-form path to a host path under the root. Returns false with the
// last error set (see above) and leaves *out empty.
VXAPI bool VxMapPath(std::u16string_view winPath, std::string* out);
// The same for a narrow path in the ANSI code page.
VXAPI bool VxMapPathA(const char* winPath, std::string* out);
// The reverse: a host path under the root back to its Windows form ("C:\..."),
// false when the host path is not under the root.
VXAPI bool VxUnmapPath(const std::string& hostPath, std::u16string* out);
// Makes sure the system drive's standing folders exist under the root
// (C:\, C:\Windows, C:\Windows\System32, C:\Windows\Temp), as they do on a
// running system. Cheap after the first call for a given root.
VXAPI void VxEnsureSystemFolders();
