// The DriverDevmode: the whole settings block of a context, its size constants
// and little-endian accessors for fixed positions.
//
// Layout (Windows NT sizes): area 1, the DEVMODE the system sees, is 220 public
// bytes and 1,016 private bytes (1,236); area 2, the device area, starts at 1,236
// (5,264 bytes); area 3, the work area, at 6,500 (4,084 bytes); 10,584 in all.
// The private header records each area's offset at bytes 361, 363 and 365.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/types.h"

inline constexpr uint32_t kDmPublicSize = 220;
inline constexpr uint32_t kDmPrivateSize = 1016;
inline constexpr uint32_t kDmExternalSize = 1236;
inline constexpr uint32_t kDmArea2Size = 5264;
inline constexpr uint32_t kDmArea3Size = 4084;
inline constexpr uint32_t kDmInternalSize = 10584;
inline constexpr uint32_t kDmArea2Offset = kDmExternalSize;              // 1236
inline constexpr uint32_t kDmArea3Offset = kDmExternalSize + kDmArea2Size;  // 6500
static_assert(kDmPublicSize + kDmPrivateSize == kDmExternalSize);
static_assert(kDmArea3Offset == 6500 && kDmArea3Offset + kDmArea3Size == kDmInternalSize);

// Byte positions of the private header.
inline constexpr uint32_t kDmSignatureAt = 220;
inline constexpr uint32_t kDmHeaderTagAt = 349;
inline constexpr uint32_t kDmHeaderPrivateSizeAt = 353;
inline constexpr uint32_t kDmHeaderVersionAt = 357;
inline constexpr uint32_t kDmArea1OffsetAt = 361;
inline constexpr uint32_t kDmArea2OffsetAt = 363;
inline constexpr uint32_t kDmArea3OffsetAt = 365;
inline constexpr uint32_t kDmSizeAt = 68;  // dmSize, the public part's size

// The whole block: plain bytes, read and written only through the accessors.
struct DriverDevmode {
  BYTE bytes[kDmInternalSize];
};
static_assert(sizeof(DriverDevmode) == kDmInternalSize);

// The six sizes of one platform class.
struct DevmodeSizes {
  uint32_t publicSize;
  uint32_t privateSize;
  uint32_t externalSize;
  uint32_t area2Size;
  uint32_t area3Size;
  uint32_t internalSize;
};
// The sizes on Windows NT (win9x false) or on Windows 9x.
const DevmodeSizes& DmSizesFor(bool win9x);

// The sizes of the platform this runs on.
uint32_t DmGetPublicSize();
uint32_t DmGetPrivateSize();
uint32_t DmGetExternalSize();
uint32_t DmGetArea2Size();
uint32_t DmGetArea3Size();
uint32_t DmGetInternalSize();

// Little-endian reads and writes at a byte position of a buffer.
inline uint8_t DmRead8(const BYTE* p, size_t at) { return p[at]; }
inline uint16_t DmRead16(const BYTE* p, size_t at) {
  return static_cast<uint16_t>(p[at] | (p[at + 1] << 8));
}
inline uint32_t DmRead32(const BYTE* p, size_t at) {
  return static_cast<uint32_t>(p[at]) | (static_cast<uint32_t>(p[at + 1]) << 8) |
         (static_cast<uint32_t>(p[at + 2]) << 16) | (static_cast<uint32_t>(p[at + 3]) << 24);
}
inline void DmWrite8(BYTE* p, size_t at, uint32_t v) { p[at] = static_cast<BYTE>(v); }
inline void DmWrite16(BYTE* p, size_t at, uint32_t v) {
  p[at] = static_cast<BYTE>(v);
  p[at + 1] = static_cast<BYTE>(v >> 8);
}
inline void DmWrite32(BYTE* p, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[at + i] = static_cast<BYTE>(v >> (8 * i));
}

// Records the NT area offsets (0, 1,236, 6,500) in a DEVMODE's private header.
inline void DmSetAreaOffsets(BYTE* dm) {
  DmWrite16(dm, kDmArea1OffsetAt, 0);
  DmWrite16(dm, kDmArea2OffsetAt, kDmArea2Offset);
  DmWrite16(dm, kDmArea3OffsetAt, kDmArea3Offset);
}
