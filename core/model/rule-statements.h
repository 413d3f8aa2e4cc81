// The rule statements (Judge, Item, Action, Transact, AlertAction, Alert,
// Exclusive): handlers are declared with the statement table in
// model-statements.h; this header adds the word tables of the Alert entry.
//
// Every name in a rule row must resolve: "NULL", a numbered form of the field's
// own kind (Judge3 in a Judge field) or another kind's numbered form give 0
// (none); a plain name that nothing defined refuses the whole statement, so a
// misspelt Judge never turns a conditional rule into an unconditional one.
#pragma once

#include <cstdint>

// Alert words; -1 for a word outside the table.
int16_t RuleAlertIcon(const char* word);
int16_t RuleAlertButtons(const char* word);
int16_t RuleAlertTiming(const char* word);
