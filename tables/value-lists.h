// Constant value lists of the settings core: the allowed values of items, the
// numbered value lists, the resolution codes, the custom-media slots, the
// administrator-lock commands, the custom-size limits of the manual tray, the
// driver-type codes, the screen locations of items, and the tables this build
// leaves empty.
//
// Invariants: every getter returns the address of a constant table; nothing
// writes to them. Tables whose layout ends with a terminator row carry it (the
// counts below exclude it).
#pragma once

#include <cstdint>

// One row of the allowed-values table and of the value-list table.
struct ValueListRow {
  uint16_t item;          // 0 ends the allowed-values table; 0xFFFF in value lists
  uint32_t count;         // number of values
  const int32_t* values;  // `count` values, null when count is 0
};

// {resolution code, horizontal dpi, vertical dpi}; a row of zeros ends the table.
struct ResolutionRow {
  uint16_t code;
  uint16_t dpiX;
  uint16_t dpiY;
};

// Slot n (1-16): default-name string 13707+n, items 1536+n (quotient),
// 1552+n (name) and 1568+n (name charset). A row of zeros ends the table.
struct CustomMediaRow {
  uint16_t slot;
  uint16_t nameString;
  uint16_t quotItem;
  uint16_t nameItem;
  uint16_t charsetItem;
};

// An administrator-lock command and the item it copies from the locked defaults.
struct LockCommandRow {
  uint16_t command;
  uint16_t item;
};

// Limits of the manual tray's custom size, in 1/1200 inch. The index order of
// `limits` is given by CustomSizeLimit. A row whose tray is 0 ends the table.
enum CustomSizeLimit : int {
  kMetricLengthMax = 0,
  kMetricLengthMin,
  kMetricWidthMax,
  kMetricWidthMin,
  kInchLengthMax,
  kInchLengthMin,
  kInchWidthMax,
  kInchWidthMin,
};
struct CustomSizeLimitRow {
  uint16_t platformClass;  // 1 Windows 9x, 2 Windows NT, 3 both
  uint16_t tray;
  uint16_t orientation;
  uint16_t zero;
  int32_t limits[8];
};

// {item, dialog identifier, control identifier}.
struct UiLocationRow {
  uint16_t item;
  uint16_t dialog;
  uint16_t control;
};

// Rows of the tables that are empty in this build (each holds one zero row).
struct UnitLimitRow {
  uint16_t item;
  uint16_t metricMin;
  uint16_t metricMax;
  uint16_t inchMin;
  uint16_t inchMax;
};
struct OptionSubstRow {
  uint16_t option;
  uint16_t replacement;
  uint16_t gateItem;
};
struct CustomSizeModelTable {
  uint64_t modelMask;
  const CustomSizeLimitRow* limits;
};

// Row counts, without terminators.
inline constexpr int kAllowedValuesRows = 272;
inline constexpr int kValueListRows = 14;  // with the empty last row
inline constexpr int kResolutionRows = 18;
inline constexpr int kCustomMediaRows = 16;
inline constexpr int kLockCommandRows = 1991;
inline constexpr int kCustomSizeLimitRows = 2;
inline constexpr int kUiLocationRows = 11;

const ValueListRow* ItemGetAllowedValuesTable();
// The value-list table; `rowCount` (optional) receives 14.
const ValueListRow* ItemGetValueListTable(int* rowCount = nullptr);
const ResolutionRow* CapGetResolutionTable();
const CustomMediaRow* ItemGetCustomMediaTable();
const LockCommandRow* LockGetCommandItemTable();
const CustomSizeLimitRow* ItemGetCustomSizeLimitTable();
// The 14-character code text of a driver type (item 242).
const char* ItemGetDriverTypeCode(uint8_t driverType);
const UiLocationRow* ItemGetUiLocationTable();
int ItemGetUiLocationCount();

const UnitLimitRow* ItemGetUnitLimitTable();
const OptionSubstRow* ItemGetOptionSubstTable();
const CustomSizeModelTable* CustomSizeGetModelTableList();
// Paper codes for the A4/Letter targets, 1027, codes for the other targets, 0.
const uint32_t* ItemGetAutoSizePaperList();
