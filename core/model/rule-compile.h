// The rule language: tokens of a rule statement's value, Judge expressions
// compiled into postfix programs, and the program check.
//
// A Judge expression applies its operators strictly from left to right, without
// precedence; parentheses group. `A == 1 && B != 2` is ((A == 1) && B) != 2.
// Names are resolved as a symbol (the item's value), an option (its number),
// then an earlier Judge (its program copied in). Comparisons are unsigned at
// run time. "!" is unary and written after the operand that follows it.
//
// Invariant: a program that passes RuleValidateProgram never needs more than
// 127 stack entries and leaves exactly its result on the stack; the checker and
// the engine take the arity of each operator from RuleOperatorPops.
#pragma once

#include <cstdint>

#include "core/model/datafile.h"

// Token buffer: a token has at most 143 bytes.
inline constexpr uint32_t kRuleTokenSize = 144;
enum RuleTokenKind : int {
  kRuleTokTooLong = -1,  // longer than 143 bytes: the statement is refused
  kRuleTokOther = 0,     // any other single byte; at the end, an empty text
  kRuleTokName = 1,
  kRuleTokNumber = 2,
  kRuleTokOperator = 3,
  kRuleTokBracket = 4,  // ( ) { }
};
// Stack depth a program must stay below.
inline constexpr int kRuleMaxDepth = 128;

// The next token at the value's cursor into text (always terminated); every byte
// taken is overwritten with a blank in the value.
int RuleScanToken(LexToken* value, char (&text)[kRuleTokenSize]);
// The operator code of an operator token; 0 for any other run.
uint16_t RuleOperatorCode(const char* text);
// The operator's text for listings ("==" ...), "return" for 10, "?" otherwise.
const char* RuleOperatorText(uint16_t code);

// The program of the expression at the value's cursor (SysFree it), or null
// when a name is unknown, a token is too long, a number does not fit 16 bits,
// a group is not closed, an operator has no right operand, or memory ran out.
// The reason is left in ModelGetRefusal().
uint16_t* RuleCompile(ModelParseContext* ctx, LexToken* value);

// 1 when the program keeps the stack below 128 entries, never takes more than it
// holds, and ends with {3, 10} at a depth of exactly 1; else 0 (null included).
int RuleValidateProgram(const uint16_t* program);
// The same reading at most `bytes` bytes (a program from outside the parse).
int RuleValidateProgramSized(const uint16_t* program, uint32_t bytes);
// Bytes up to and including the first return pair (4 per pair); 0 for null.
int32_t RuleProgramSize(const uint16_t* program);

// The first Judge entry with that number, or null.
JudgeEntry* ParseFindJudge(ModelParseContext* ctx, int32_t number);
// The Judge entry of the number the name was given (name table 0), or null.
JudgeEntry* ParseFindJudgeByName(ModelParseContext* ctx, const char* name);
