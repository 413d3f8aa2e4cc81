// Interface languages: the index stored in items 169 and 170, its two-letter
// code (settings sections, resource library names) and its language identifier.
//
// Unknown indexes and codes fall back to index 1, "us".
#pragma once

#include <cstdint>

#include "core/model/context.h"

struct LanguageEntry {
  int16_t index;     // -1 ends the table
  uint16_t primary;  // the system's primary language identifier
  uint16_t sub;      // sublanguage, 0 for the default
  uint16_t klass;    // 1 or 9; nothing in the core reads it
  const WCHAR* code;
};

inline constexpr int16_t kDefaultLanguageIndex = 1;

// The table, ending with the row of index -1.
const LanguageEntry* ResGetLanguageTable();
// 1 when a row has the (16-bit) index.
int ResIsLanguageIndex(int32_t index);
// The code of item 169.
const WCHAR* ResGetLanguageCode(DriverContext* ctx);
// The code of an index; "us" when none.
const WCHAR* ResLanguageCodeForIndex(int32_t index);
// The index of a code (case ignored); 1 for null or unknown.
int16_t ResLanguageIndexOfCode(const WCHAR* code);
// The table's own spelling of a code (case ignored); "us" for null or unknown.
const WCHAR* ResLanguageCodeOf(const WCHAR* code);
// The primary identifier of the index's low byte (0 when none); *sub (optional)
// is set to 0, then to the row's sublanguage.
uint8_t ResGetLanguageId(int32_t index, uint16_t* sub);
// The language named by the two letters before the last dot of a file name.
int16_t ResLanguageIndexFromFileName(const WCHAR* fileName);
const WCHAR* ResLanguageCodeFromFileName(const WCHAR* fileName);
// The language of the printer's help file (printer data "HelpFileName").
int16_t ResGetHelpLanguageIndex(DriverContext* ctx);
const WCHAR* ResGetHelpLanguageCode(DriverContext* ctx);
