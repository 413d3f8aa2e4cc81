// The condition tables of the settings summary: which rows of a summary's row
// list apply under the current settings. Items are settings numbers; the values
// compared are the items' stored values (ItemGetValue).
//
// Per-label tables (first row of the label decides) and per-occurrence tables
// (a table row matches the n-th time its label reaches the table) are read by
// ui/pages/summary.cpp in a fixed order.
#pragma once

#include <cstdint>
#include <span>

// Applies when item = value.
struct SummaryItemCondition {
  uint16_t label;
  uint16_t item;
  uint32_t value;
};
// Applies when both pairs hold.
struct SummaryPairCondition {
  uint16_t label;
  uint16_t item1;
  uint32_t value1;
  uint16_t item2;
  uint32_t value2;
};
// Applies when item 1 = value 1 and (item 2 = value 2 or item 3 = value 3).
struct SummaryEitherCondition {
  uint16_t label;
  uint16_t item1;
  uint32_t value1;
  uint16_t item2;
  uint32_t value2;
  uint16_t item3;
  uint32_t value3;
};
// Applies when the item has one of the values (kSummaryNoValue fills the rest).
inline constexpr uint32_t kSummaryNoValue = 0xFFFF;
struct SummaryValueSetCondition {
  uint16_t label;
  uint16_t item;
  uint32_t values[4];
};
// A label and one item: a text item (the row is dropped while its text is
// empty) or a setting whose hide rule drops the row.
struct SummaryItemRef {
  uint16_t label;
  uint16_t item;
};
// Applies when the companion's installed state equals `expected`.
struct SummaryCompanionCondition {
  uint16_t label;
  uint32_t companion;
  int32_t expected;
};
// The n-th row of the label (n = occurrence) applies when item 1 = value 1 and,
// when item 2 is not 0, item 2 = value 2.
struct SummaryOccurrenceCondition {
  uint16_t label;
  uint16_t occurrence;
  uint16_t item1;
  uint32_t value1;
  uint16_t item2;
  uint32_t value2;
};
// A row whose value symbol is the symbol of `control` in `dialog` applies when
// item = value.
struct SummaryDialogCondition {
  uint16_t label;
  uint16_t dialog;
  uint16_t control;
  uint16_t item;
  uint32_t value;
};

// The number of per-occurrence tables (C3 to C14, in the order they are tried).
inline constexpr int kSummaryOccurrenceTables = 12;

struct SummaryConditionTables {
  std::span<const SummaryItemCondition> c1;
  std::span<const SummaryPairCondition> c2;
  std::span<const SummaryOccurrenceCondition> occurrence[kSummaryOccurrenceTables];  // C3-C14
  std::span<const SummaryEitherCondition> c15;
  std::span<const SummaryDialogCondition> c16;
  std::span<const SummaryValueSetCondition> c17;
  std::span<const SummaryItemRef> c18;  // text items
  std::span<const SummaryCompanionCondition> c20;
  std::span<const SummaryItemCondition> c21;  // only with build feature bit 8 and feature 3
  std::span<const SummaryItemRef> c22;        // hide rules
};

const SummaryConditionTables& SummaryTables();

// Labels with a generated block or a label chosen by the paper class.
inline constexpr uint16_t kSummaryLabelUnits = 13442;
inline constexpr uint16_t kSummaryLabelTrays = 13444;
inline constexpr uint16_t kSummaryLabelPaperA4 = 13440;
inline constexpr uint16_t kSummaryLabelPaperLetter = 13628;
