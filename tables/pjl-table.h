// The PJL command table of the query interface, and its small companion lists.
//
// Each command row binds a PJL variable to one setting item (743 and 744 are
// virtual items, 0 the forced-feed row that has no item). List commands carry
// their PJL value words with the stored values they stand for; model-driven
// commands take their texts from the item's model node instead. Everything here
// is constant and process-wide.
#pragma once

#include <cstdint>

// One element of a companion, settings or condition list. In a condition list
// `flags` groups the tests: 0 an alternative of an OR group, 1 the last
// alternative of its group (groups are joined by AND), 2 AND with the next node.
struct PjlItemValueNode {
  const PjlItemValueNode* next;
  uint32_t flags;
  uint32_t item;
  uint32_t value;
};

// A further line written after a value's own line.
struct PjlExtraLine {
  const PjlExtraLine* next;
  const char* value;
  const char* name;
};

// Flags of a value row.
inline constexpr uint64_t kPjlValueDefault = 0x1;       // the "off" row; matches any value
inline constexpr uint64_t kPjlValueAlternative = 0x10;  // a further value with the same text
inline constexpr uint64_t kPjlValueNeverOffered = 0x100;

struct PjlValueRow {
  uint64_t flags;
  int64_t value;                      // stored value (32 bits significant)
  const char* text;                   // PJL value word
  const char* name;                   // variable name when the row has none (null here)
  const PjlItemValueNode* settings;   // items this value sets
  const PjlItemValueNode* condition;  // terms under which the value is allowed
  const PjlExtraLine* lines;          // null in this build
};

// A value list. The count is a 64-bit field whose low 32 bits are used.
struct PjlValueList {
  uint64_t count;
  const PjlValueRow* rows;
};

// Range of a number command: text = stored * textFactor / valueFactor.
struct PjlNumericRange {
  uint32_t maximum;
  uint32_t minimum;
  uint32_t textFactor;
  uint32_t valueFactor;
  const PjlItemValueNode* condition;
};

// Flags of a command row.
inline constexpr uint64_t kPjlFromTable = 0x1;  // value words come from the value list
inline constexpr uint64_t kPjlFromModel = 0x2;  // words and parsing come from the model node
inline constexpr uint64_t kPjlTryOnCopy = 0x8;
inline constexpr uint64_t kPjlCoupled = 0x10000;
inline constexpr uint64_t kPjlCoupleForceFeed = 0x100;
inline constexpr uint64_t kPjlCouplePunch = 0x200;
inline constexpr uint64_t kPjlCouplePunchHole = 0x400;
inline constexpr uint64_t kPjlCoupleBinding = 0x800;
inline constexpr uint64_t kPjlCoupleBooklet = 0x1000;

// Class mask bits: the question families that may use a command.
inline constexpr uint64_t kPjlClassJob = 1;
inline constexpr uint64_t kPjlClassOption = 2;
inline constexpr uint64_t kPjlClassValue = 4;

// Value kinds (the model's node kinds).
inline constexpr uint64_t kPjlKindList = 1;
inline constexpr uint64_t kPjlKindBoolean = 4;
inline constexpr uint64_t kPjlKindNumber = 8;
inline constexpr uint64_t kPjlKindString = 16;

// One command. `values` is set for table-driven list rows; `range` for number
// rows that carry one (the two scale rows, for its condition only).
struct PjlCommandRow {
  uint64_t item;
  uint64_t alias;  // alias marker of the model node; 0 in every row
  uint64_t flags;
  uint64_t classMask;
  uint64_t kind;
  const char* name;
  const PjlItemValueNode* companions;  // items set together with every value
  const PjlValueList* values;
  const PjlNumericRange* range;
  const PjlItemValueNode* condition;  // row condition; null in every row
};

inline constexpr int kPjlCommandRows = 48;

struct PjlCommandTable {
  uint64_t count;
  const PjlCommandRow* rows;
};

struct PjlItemList {
  uint32_t count;
  const uint32_t* items;
};

struct PjlItemAlias {
  uint32_t item;
  uint32_t target;
};
struct PjlAliasList {
  uint32_t count;
  const PjlItemAlias* pairs;
};

// {kind filter, rows to skip after a row that produced text, value kind, item}.
struct PjlWatermarkRow {
  uint32_t kindFilter;
  int32_t skip;
  uint32_t valueKind;
  int32_t item;
};
struct PjlWatermarkTable {
  uint32_t count;
  const PjlWatermarkRow* rows;
};

// The same table in every context; both arguments are ignored.
const PjlCommandTable* PjlGetCommandTable(const void* ctx = nullptr, uintptr_t reserved = 0);
// Items a command base must set: 8, 7, 46, 13.
const PjlItemList* PjlGetRequiredItems();
// {61 -> 119}.
const PjlAliasList* PjlGetItemAliases();
const PjlWatermarkTable* PjlGetWatermarkTable();
// Word n of the fixed watermark order line ("WMKORDER", "PAPER"); null otherwise.
const char* PjlGetWatermarkOrderWord(uint32_t n);
