// Shapes of the static name tables: symbols, option names, messages, dialogs and
// their controls. The finders of the settings core search them.
//
// Rows are constant. Each table is reached through a TableHeader; the counts a
// complete build carries are given beside each header.
#pragma once

#include <cstdint>

#include "tables/item-template.h"

// A symbol: a number (1..1,952, each once; rows are not sorted by it), the item it
// is bound to (0 = none) and its narrow name.
struct SymbolEntry {
  uint16_t item;
  uint16_t symbol;
  uint32_t zero;
  const char* name;
};

// A named option: an item's value (valueFlag 1) or the name of a bitmap, control
// or model condition (valueFlag 0).
struct OptionNameEntry {
  uint16_t item;
  uint16_t symbol;
  uint32_t option;
  uint32_t valueFlag;
  uint32_t zero1;
  const char* name;
  uint32_t value;
  uint32_t zero2;
};

// A message box text: its key, its string number in the language library and
// its name.
struct MessageEntry {
  uint16_t key;
  uint16_t stringId;
  const char* name;
  uint64_t zero;
};

// The fields of a dialog's control row that the settings core reads. The user
// interface adds run-time state to its own copy of the rows.
struct ControlRecord {
  int16_t symbol;
  int16_t id;
};

// The fields of a dialog row that the settings core reads.
struct DialogRecord {
  int16_t id;
  const char* name;  // "QPD_IDD_..."
  const ControlRecord* controls;
  int16_t controlCount;
};

// Counts: symbols 1,952; option names 2,992 and 2,515; messages 65; dialogs 80
// (1,449 controls). Every table is complete; the headers below carry these counts.
inline constexpr int kSymbolCountFull = 1952;
inline constexpr int kOptionName1CountFull = 2992;
inline constexpr int kOptionName2CountFull = 2515;
inline constexpr int kMessageCount = 65;
inline constexpr int kDialogCountFull = 80;

extern const TableHeader<SymbolEntry> kSymbolTable;
extern const TableHeader<OptionNameEntry> kOptionNameTable1;
extern const TableHeader<OptionNameEntry> kOptionNameTable2;
extern const TableHeader<MessageEntry> kMessageTable;
extern const TableHeader<DialogRecord> kDialogTable;
