// The rows of the status and capability ids: which ids have a row and whether
// it is enabled. The status engine and the capability queries add their
// handlers and items to these rows.
//
// Status rows: ids 1-79 (indexed by id - 1) and 257-269 (by id - 257).
// Capability rows: ids 1-127 and 257-282 the same way, and the three extra
// capabilities 0x30000, 0x40000, 0x50000, found by search.
#pragma once

#include <cstdint>

struct StatusTableEntry {
  uint32_t id;
  uint32_t enabled;  // 0: the status is refused
};

struct CapsTableEntry {
  uint32_t id;
  uint32_t enabled;  // 0: the id answers 0 and no handler runs
};

inline constexpr uint32_t kStatusLowRows = 79;
inline constexpr uint32_t kStatusHighFirst = 257;
inline constexpr uint32_t kStatusHighLast = 269;
inline constexpr uint32_t kCapsLowRows = 127;
inline constexpr uint32_t kCapsHighFirst = 257;
inline constexpr uint32_t kCapsHighLast = 282;
inline constexpr uint32_t kCapsExtraRows = 3;

// Rows by position: low table index i is id i + 1, high table index i is id
// 257 + i; null past the end.
const StatusTableEntry* StatusTableLow(uint32_t index);
const StatusTableEntry* StatusTableHigh(uint32_t index);
const CapsTableEntry* CapsTableLow(uint32_t index);
const CapsTableEntry* CapsTableHigh(uint32_t index);
// The extra capability row of the id, or null.
const CapsTableEntry* ApiFindExtraCaps(uint32_t id);
