// Capability lists: the printer model and the current settings of a context as
// the arrays and limits a device-capability query hands out (paper sources and
// their names, papers, their names and sizes, resolutions, the custom paper
// extents, the copy maximum and the ranges of zoom, margins, shift and creep).
//
// Every list follows one protocol: called with a null buffer it returns the
// number of entries; called with a buffer of `capacity` entries it writes at
// most that many and returns the same number (a result above the capacity
// tells the caller its buffer was short). Options hidden by the rules are left
// out where said. Entries cross to other programs unchanged: contiguous, entry
// n at n times the entry size.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "tables/name-tables.h"
#include "tables/value-lists.h"

// Entries of the paper-size and resolution-pair lists.
struct CapSize {
  int32_t width;   // 0.1 mm
  int32_t length;  // 0.1 mm
  bool operator==(const CapSize&) const = default;
};
static_assert(sizeof(CapSize) == 8);
struct CapResolution {
  int32_t x;  // dpi
  int32_t y;
  bool operator==(const CapResolution&) const = default;
};
static_assert(sizeof(CapResolution) == 8);
struct CapExtent {
  uint16_t width;
  uint16_t length;
};
// Zoom percentages of items 89 (horizontal) and 90 (vertical).
struct CapScale {
  uint16_t horizontal;
  uint16_t vertical;
};
struct CapLimits {
  int32_t width;
  int32_t length;
};

// Slot widths the platform's capability answers use, in characters.
inline constexpr uint32_t kCapBinNameWidth = 24;
inline constexpr uint32_t kCapPaperNameWidth = 64;
// Resolution list modes.
inline constexpr uint32_t kCapResolutionCodes = 1;
inline constexpr uint32_t kCapResolutionPairs = 0;

// The option's name entry for an item: a value row (flag non-zero) of the item,
// or, for an item whose values another item's list names once, that row of the
// option whose stored value is the item's own. Null when missing.
const OptionNameEntry* CapFindOptionName(DriverContext* ctx, uint16_t item, uint16_t option);

// ---- lists (caps-lists.cpp, caps-resolutions.cpp): the number of entries, or
// -1 when there is nothing to list or an option lacks its name entry

// Paper sources of the model's paper-source node: stored 16-bit values.
int32_t CapListBins(DriverContext* ctx, uint16_t* buffer, uint32_t capacity);
// Their names, each in a zero-filled slot of `width` characters.
int32_t CapListBinNames(DriverContext* ctx, WCHAR* buffer, uint32_t capacity, uint32_t width);
// Papers of item 8 (rules applied) or of another pick-one item (every option).
int32_t CapListPapers(DriverContext* ctx, uint16_t* buffer, uint32_t capacity, uint16_t item);
int32_t CapListPaperNames(DriverContext* ctx, WCHAR* buffer, uint32_t capacity, uint32_t width, uint16_t item);
// Sizes of the papers of item 8 (the item argument is always 8).
int32_t CapListPaperSizes(DriverContext* ctx, CapSize* buffer, uint32_t capacity, uint16_t item);
// Resolutions: codes of the resolution table (mode 1, 32-bit entries) or dpi
// pairs (any other mode, CapResolution entries). Always at least one entry:
// without a usable list, the current or the default resolution.
int32_t CapListResolutions(DriverContext* ctx, void* buffer, uint32_t capacity, uint32_t mode);
int32_t CapListResolutionCodes(DriverContext* ctx, uint32_t* buffer, uint32_t capacity);
// Stored 32-bit values of a pick-one item's options that are not hidden.
int32_t CapListItemValues(DriverContext* ctx, uint32_t* buffer, uint32_t capacity, uint16_t item);
int32_t CapListItemValuesW(DriverContext* ctx, uint32_t* buffer, uint32_t capacity, uint16_t item);

// ---- resolution table lookups (16-bit codes, 0 = none)
uint16_t CapFindResolutionCodeXY(uint16_t x, uint16_t y);
uint16_t CapFindResolutionCodeX(uint16_t x);
// The first row after the row of `code` with that x.
uint16_t CapFindResolutionCodeAfter(uint16_t x, uint16_t code);

// ---- single values (caps-limits.cpp)
int32_t CapGetLandscapeAngle(DriverContext* ctx);
int32_t CapGetMaxCopies(DriverContext* ctx);
int32_t CapHasDuplexUnit(DriverContext* ctx);
// `unused` is not read.
int32_t CapIsItemAvailable(DriverContext* ctx, uint32_t unused, uint16_t item);
// which 4: the minimum extent, else the maximum, in 0.1 mm clamped into the
// custom-size limits; packed as length * 65536 + width.
uint32_t CapGetCustomExtent(DriverContext* ctx, CapExtent* out, uint32_t which);
uint32_t CapGetCustomExtentEx(DriverContext* ctx, CapExtent* out, uint32_t which);
// which 0: the minimum, else the maximum, as CapGetCustomExtent; 1.
int32_t CapGetCustomSizeLimits(DriverContext* ctx, CapLimits* out, uint32_t which);
int32_t CapGetCustomSizeLimitsEx(DriverContext* ctx, CapLimits* out, uint32_t which);
// The custom-size limits of the driver constants (1/1200 inch), when both outs are given.
void CapGetCustomLimitsRaw(DriverContext* ctx, CapLimits* min, CapLimits* max);
int32_t CapGetMinCustomWidth(DriverContext* ctx);
int32_t CapGetMinCustomLength(DriverContext* ctx);
int32_t CapGetMaxCustomWidth(DriverContext* ctx);
int32_t CapGetMaxCustomLength(DriverContext* ctx);
// Zoom limits of items 89 and 90: 1, or 0 when both outs are null or a node is
// missing or not a numeric range.
int32_t CapGetScaleLimits(DriverContext* ctx, CapScale* min, CapScale* max);
// Ranges of two items (margins 98/99, shift 96/97, creep 691/692); an item is
// consulted only when one of its outs is given. 1, or 0 when every out is null
// or a needed node is missing or not a numeric range.
int32_t CapGetMarginLimits(DriverContext* ctx, int32_t* min1, int32_t* max1, int32_t* min2, int32_t* max2);
int32_t CapGetShiftLimits(DriverContext* ctx, int32_t* min1, int32_t* max1, int32_t* min2, int32_t* max2);
// The minimum and maximum of an item's numeric model range (either out may be
// null): 1, or 0 without a numeric node with data.
int32_t CapGetItemRange(DriverContext* ctx, uint16_t item, int32_t* minimum, int32_t* maximum);
int32_t CapGetCreepLimits(DriverContext* ctx, int32_t* min1, int32_t* max1, int32_t* min2, int32_t* max2);
