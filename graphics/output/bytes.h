// Little-endian byte writers for job records and page commands: every number
// that leaves the driver goes through these, whatever the host's byte order.
#pragma once

#include <cstdint>

#include "platform/types.h"

inline void PutU8(uint8_t* p, uint32_t v) { p[0] = static_cast<uint8_t>(v); }
inline void PutU16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void PutU32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}
inline void PutS16(uint8_t* p, int32_t v) { PutU16(p, static_cast<uint32_t>(v)); }
inline void PutS32(uint8_t* p, int32_t v) { PutU32(p, static_cast<uint32_t>(v)); }
// Four signed 32-bit values: left, top, right, bottom.
inline void PutRect(uint8_t* p, int32_t l, int32_t t, int32_t r, int32_t b) {
  PutS32(p, l);
  PutS32(p + 4, t);
  PutS32(p + 8, r);
  PutS32(p + 12, b);
}
inline void PutRect(uint8_t* p, const RECTL& r) { PutRect(p, r.left, r.top, r.right, r.bottom); }
// A red-low colour (0x00BBGGRR) as the bytes red, green, blue.
inline void PutRgb(uint8_t* p, uint32_t c) {
  p[0] = static_cast<uint8_t>(c);
  p[1] = static_cast<uint8_t>(c >> 8);
  p[2] = static_cast<uint8_t>(c >> 16);
}
