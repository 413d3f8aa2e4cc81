// Mapping of Windows-form paths into the root folder.
//
// The driver keeps Windows-form paths everywhere; only the platform maps them:
//   C:\Windows\System32\x.ini  -> $ROOT/c/Windows/System32/x.ini
//   \\server\share\p           -> $ROOT/unc/server/share/p
// Backslashes and slashes both separate; a component that already exists is
// matched without regard to case; "." and ".." are resolved lexically and a path
// that would climb above its drive or share is refused. No mapped path leaves the
// root.
#pragma once

#include <string>
#include <string_view>

#include "platform/types.h"

// Maps a Windows-form path (absolute: drive letter or UNC) to a host path under
// the root. Returns false with ERROR_PATH_NOT_FOUND / ERROR_INVALID_NAME /
// ERROR_ACCESS_DENIED (an attempt to leave the root) and leaves *out empty.
VXAPI bool VxMapPath(std::u16string_view winPath, std::string* out);
// The reverse: a host path under the root back to its Windows form ("C:\..."),
// false when the host path is not under the root.
VXAPI bool VxUnmapPath(const std::string& hostPath, std::u16string* out);
