// The fallback ini's place in the shared settings folder.
#include "core/settings/bidi.h"

#include "core/settings/paths.h"

WCHAR* BidiIniPath(DriverContext* ctx, WCHAR* buffer, uint32_t capacity) {
  if (!ctx || !buffer || capacity == 0) return nullptr;
  buffer[0] = 0;
  PathJoinSharedDir(buffer, capacity, kBidiIniName, ctx);
  return buffer[0] ? buffer : nullptr;
}
