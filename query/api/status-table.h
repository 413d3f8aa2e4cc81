// The rows of the status and capability ids: which ids have a row, whether it
// is enabled, and for statuses the handlers, the struct version the handlers
// know, the main item and the items whose change counts as a change of the
// status.
//
// Status rows: ids 1-79 (indexed by id - 1) and 257-269 (by id - 257).
// Capability rows: ids 1-127 and 257-282 the same way, and the three extra
// capabilities 0x30000, 0x40000, 0x50000, found by search.
#pragma once

#include <cstdint>

struct DriverContext;

// A status's set and verify handler: 1 when the change is made (set) or in
// force (verify); any other answer refuses it. `value` is never null; its word
// 0 is the caller's struct version. `changed` and `mode` are passed through.
using StatusSetHandler = int32_t (*)(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
// A status's get handler: the struct size of `version` (value null: the size
// only), or -1.
using StatusGetHandler = int32_t (*)(DriverContext* ctx, uint32_t id, void* value, uint32_t version);

inline constexpr uint32_t kStatusRelatedMax = 8;

struct StatusTableEntry {
  uint32_t id;
  uint32_t enabled;        // 0: the status is refused
  uint32_t latestVersion;  // the highest struct version the handlers know
  uint32_t mainItem;       // the item that carries the status's function; 0 none
  StatusSetHandler set;    // null: cannot be set
  StatusSetHandler verify; // null: no verification after a set
  StatusGetHandler get;    // null: cannot be read
  uint16_t related[kStatusRelatedMax];  // ended by 0
};

// A capability's handler: its answer (a flag, a number or a list's element
// count; -1 when it cannot be formed). `buffer` null asks for the answer
// without data. Otherwise it holds `capacity` elements of the capability's
// kind and no more are written (kCapsAnyCount: as many as the answer counts).
using CapsHandler = int32_t (*)(DriverContext* ctx, uint32_t id, void* buffer, uint32_t capacity);
inline constexpr uint32_t kCapsAnyCount = 0xFFFFFFFF;

struct CapsTableEntry {
  uint32_t id;
  uint32_t enabled;   // 0: the id answers 0 and no handler runs
  uint32_t revision;  // 1 in every row
  uint32_t item;      // the item whose control must be shown, for the gated ids
  CapsHandler handler;  // null: the id answers 0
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
