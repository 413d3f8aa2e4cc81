// TextToNarrow. The caller's capacity bounds every write: the buffers are sized
// for two bytes a unit, but a bound that is checked costs nothing.
#include "graphics/text/narrow.h"

#include "platform/engine.h"

uint32_t TextToNarrow(char* dest, size_t capacity, const WCHAR* wide, uint32_t byteLength, uint32_t mode) {
  if (mode != 128 || !dest || !wide) return 0;
  const uint32_t units = byteLength / 2;
  size_t written = 0;
  for (uint32_t i = 0; i < units; ++i) {
    const WCHAR c = wide[i];
    if (c <= 0x80) {
      if (written + 1 > capacity) break;
      dest[written++] = static_cast<char>(c);
      continue;
    }
    char bytes[2];
    ULONG got = 0;
    EngUnicodeToMultiByteN(bytes, sizeof bytes, &got, &wide[i], 2);
    if (got == 0 || written + got > capacity) break;
    for (ULONG k = 0; k < got; ++k) dest[written++] = bytes[k];
  }
  return static_cast<uint32_t>(written);
}
