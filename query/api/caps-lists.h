// The list builders the capability handlers share: value lists of 32-bit
// elements and name lists of narrow slots, formed from the PJL command table,
// the model's options, the option maps of the item records and the platform's
// own capability lists.
//
// Every builder has the handlers' buffer rule: a null buffer asks for the
// count; otherwise the buffer holds `capacity` elements (kCapsAnyCount: as
// many as the list has now), never more are written, and the answer is the
// number written. A list that grew since the caller asked for its count is
// cut there, never written past the caller's buffer.
//
// Name slots hold the narrow form (ANSI code page) of a wide text, NUL
// terminated within the slot; a slot whose name cannot be converted is left
// empty and the answer is -1.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "query/api/status-table.h"

// Slot widths of the name lists, in bytes.
inline constexpr uint32_t kCapsSourceNameBytes = 24;
inline constexpr uint32_t kCapsNameBytes = 64;
inline constexpr uint32_t kCapsPathNameBytes = 260;

// A code lister writes at most `capacity` 16-bit codes and answers how many
// the list has, or -1. A name lister writes at most `capacity` zero-filled wide
// slots of `slotChars` characters and answers the same.
using CapsCodeLister = int32_t (*)(DriverContext* ctx, uint16_t* buffer, uint32_t capacity, uint16_t item);
using CapsNameLister = int32_t (*)(DriverContext* ctx, WCHAR* buffer, uint32_t capacity, uint32_t slotChars,
                                   uint16_t item);

// The number of elements a call with `buffer` may write: `count` without a
// buffer, else at most `capacity`.
inline int32_t CapsCut(int32_t count, const void* buffer, uint32_t capacity) {
  if (!buffer || count < 0 || static_cast<uint32_t>(count) <= capacity) return count;
  return static_cast<int32_t>(capacity);
}

// ---- listers

// The stored values (low 16 bits) of every option of a pick-one item, hidden
// ones too; -1 without a pick-one node with options, or when an option has no
// value entry.
int32_t CapsListOptionCodes(DriverContext* ctx, uint16_t* buffer, uint32_t capacity, uint16_t item);
// The display names of every option of a pick-one item, in the same order.
int32_t CapsListOptionNames(DriverContext* ctx, WCHAR* buffer, uint32_t capacity, uint32_t slotChars, uint16_t item);
// The platform's paper-source and paper lists in the lister form.
int32_t CapsListBins(DriverContext* ctx, uint16_t* buffer, uint32_t capacity, uint16_t item);
int32_t CapsListBinNames(DriverContext* ctx, WCHAR* buffer, uint32_t capacity, uint32_t slotChars, uint16_t item);
int32_t CapsListPapers(DriverContext* ctx, uint16_t* buffer, uint32_t capacity, uint16_t item);
int32_t CapsListPaperNames(DriverContext* ctx, WCHAR* buffer, uint32_t capacity, uint32_t slotChars, uint16_t item);

// ---- builders

// The values of the item's PJL command row that the current settings allow,
// in row order; 0 when none, -1 when memory runs out. The output-tray item
// lists a leading 0, then its non-zero trays; with fewer than two of those the
// list is the single 0.
int32_t CapsPjlValueList(DriverContext* ctx, uint32_t id, int32_t* buffer, uint32_t capacity, uint16_t item);
// The display names of those values: the name of the option whose code is the
// value (codes and names from the two listers), else resource string 204.
int32_t CapsPjlValueNames(DriverContext* ctx, uint32_t id, char* buffer, uint32_t capacity, uint16_t item,
                          uint32_t slotBytes, CapsCodeLister codes, CapsNameLister names);
// A code lister's codes widened to 32-bit elements.
int32_t CapsWidenCodeList(DriverContext* ctx, uint32_t id, uint32_t* buffer, uint32_t capacity, uint16_t item,
                          CapsCodeLister lister);
// A name lister's wide names converted into narrow slots of `slotBytes`.
int32_t CapsNarrowNameList(DriverContext* ctx, uint32_t id, char* buffer, uint32_t capacity, uint32_t slotBytes,
                           uint16_t item, CapsNameLister lister);
// The stored values of the options of a pick-one item that the rules do not
// hide; -1 when the list cannot be formed.
int32_t CapsItemValueList(DriverContext* ctx, uint32_t id, uint32_t* buffer, uint32_t capacity, uint16_t item);
// Names of CapsItemValueList's values from the item's option map. Mode 1: the
// first option with the value gives its resource string. Mode 0: the short
// name of the last option with the value that has one. A value without a name
// leaves its slot empty.
int32_t CapsItemValueNames(DriverContext* ctx, uint32_t id, char* buffer, uint32_t capacity, uint16_t item,
                           uint32_t slotBytes, int mode);
// The short-name string number of a model option, or 0.
uint16_t CapsFindShortName(uint16_t option);

// ---- colour-matching profiles

int32_t CapsCountColorProfiles(DriverContext* ctx);
// The name of profile `index` into `out` (at least 261 characters): 1, or 0.
int CapsGetColorProfileName(DriverContext* ctx, int32_t index, WCHAR* out);

// ---- temporary settings

// While alive, qdmAdjustMode reads 0 when it was 1; set back to 1 at the end.
class CapsAdjustModeOff {
 public:
  explicit CapsAdjustModeOff(DriverContext* ctx);
  ~CapsAdjustModeOff();
  CapsAdjustModeOff(const CapsAdjustModeOff&) = delete;
  CapsAdjustModeOff& operator=(const CapsAdjustModeOff&) = delete;

 private:
  DriverContext* ctx_;
  bool wasOn_;
};
