// Little-endian accessors of the public DEVMODE fields.
#include <cstring>

#include "core/settings/public-fields.h"

// Reads and writes 16-bit, 32-bit and name fields of a DEVMODE byte by byte, low byte first, so
// offsets need no alignment; the caller must make sure the block covers them.
int16_t DmReadShort(const BYTE* dm, uint32_t offset) {
  uint16_t v = static_cast<uint16_t>(dm[offset] | (dm[offset + 1] << 8));
  return static_cast<int16_t>(v);
}

void DmWriteShort(BYTE* dm, uint32_t offset, int16_t value) {
  const uint16_t v = static_cast<uint16_t>(value);
  dm[offset] = static_cast<BYTE>(v & 0xFF);
  dm[offset + 1] = static_cast<BYTE>(v >> 8);
}

int32_t DmReadLong(const BYTE* dm, uint32_t offset) {
  uint32_t v = 0;
  // Starts at the highest byte, so bytes 78 56 34 12 build up to 0x12345678.
  for (int i = 3; i >= 0; --i) v = (v << 8) | dm[offset + static_cast<uint32_t>(i)];
  return static_cast<int32_t>(v);
}

void DmWriteLong(BYTE* dm, uint32_t offset, int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  for (uint32_t i = 0; i < 4; ++i) dm[offset + i] = static_cast<BYTE>(v >> (8 * i));
}

uint32_t DmReadFields(const BYTE* dm) { return static_cast<uint32_t>(DmReadLong(dm, kDmOffFields)); }
void DmWriteFields(BYTE* dm, uint32_t fields) { DmWriteLong(dm, kDmOffFields, static_cast<int32_t>(fields)); }

void DmReadName(const BYTE* dm, uint32_t offset, WCHAR* out) {
  for (uint32_t i = 0; i < kDmNameChars; ++i)
    out[i] = static_cast<WCHAR>(dm[offset + 2 * i] | (dm[offset + 2 * i + 1] << 8));
  out[kDmNameChars - 1] = 0;  // a full field without terminator is cut, not overrun
}

void DmWriteName(BYTE* dm, uint32_t offset, const WCHAR* name) {
  std::memset(dm + offset, 0, 2 * kDmNameChars);
  // Stops one character short of the field, so the zeros written above always leave a terminator.
  // A longer name is cut, and a null name leaves the field empty.
  for (uint32_t i = 0; name && i + 1 < kDmNameChars && name[i]; ++i) {
    dm[offset + 2 * i] = static_cast<BYTE>(name[i] & 0xFF);
    dm[offset + 2 * i + 1] = static_cast<BYTE>(name[i] >> 8);
  }
}
