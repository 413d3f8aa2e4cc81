// Rule names and references of the rule statements.
//
// Six process-wide name tables, one per numbered statement kind, live for one
// parse: emptied before it and freed after it (RuleNamesClear / RuleNamesFree,
// declared with the parse in datafile.h). A parse runs under the settings mutex,
// which is what keeps two parses from sharing the tables.
#pragma once

#include <cstdint>

// Name tables, by statement kind.
enum RuleNameTable : uint32_t {
  kRuleNamesJudge = 0,
  kRuleNamesItem = 1,
  kRuleNamesAction = 2,
  kRuleNamesTransact = 3,
  kRuleNamesAlertAction = 4,
  kRuleNamesAlert = 5,
  kRuleNameTableCount = 6,
};

// Appends {name, number} to a table (duplicates allowed). 1 done, 0 for a bad
// table or no memory.
int RuleNamesAdd(const char* name, uint16_t number, uint32_t table);
// The number of the first entry with that exact name; 0 when there is none.
uint16_t RuleNamesLookup(const char* name, uint32_t table);
// The name of the first entry with that number, or null (for listings).
const char* RuleNamesFindName(uint16_t number, uint32_t table);

// Kind bits of a reference word.
inline constexpr uint32_t kRuleRefJudge = 0x10000;
inline constexpr uint32_t kRuleRefItem = 0x20000;
inline constexpr uint32_t kRuleRefAction = 0x30000;
inline constexpr uint32_t kRuleRefTransact = 0x40000;
inline constexpr uint32_t kRuleRefAlert = 0x50000;
inline constexpr uint32_t kRuleRefAlertAction = 0x60000;
inline constexpr uint32_t kRuleRefName = 0x70000;

// The reference value of a word: the kind bits of its prefix ("Judge", "Item",
// "Action", "Transact", "AlertAction", "Alert", "NULL" = 0) ORed with the loose
// number of the whole word; 0x70000 for a word with none of the prefixes.
uint32_t RuleRefValue(const char* word);
// The prefix kind bits alone (0 for "NULL" and null, 0x70000 for a plain name).
uint32_t RuleRefKind(const char* word);
