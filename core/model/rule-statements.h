// The rule statements (Judge, Item, Action, Transact, AlertAction, Alert,
// Exclusive): handlers are declared with the statement table in
// model-statements.h; this header adds the word tables of the Alert entry.
//
// A field's word is "NULL" (0, none), a numbered form of the field's own kind
// (Judge3 in a Judge field) or a name an earlier statement defined. A name that
// resolves to nothing leaves its field 0 with a note in the parse report; where
// a 0 would make a step apply always (a Transact's condition) or set a value
// the file never named (an Action's value), that one entry is left out instead.
#pragma once

#include <cstdint>

// Alert words; -1 for a word outside the table.
int16_t RuleAlertIcon(const char* word);
int16_t RuleAlertButtons(const char* word);
int16_t RuleAlertTiming(const char* word);
