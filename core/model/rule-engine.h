// The rule engine: runs the model's compiled rule programs against the current
// settings of a context. It answers whether a setting or one of its options is
// hidden (the first program of a rule) or disabled (the second), which alert
// applies, and which settings the conditional set rules force; it also tests
// the condition lists of the PJL command table and re-derives the settings that
// follow from the resolution and paper.
//
// Invariants:
// - A program is {kind, operand} pairs of 16-bit words ended by {3, 10}; words
//   are read by copy (programs in a model image may sit at odd addresses).
// - Every run leaves the context's stack top where it found it, however it
//   ends (return, missing item, stack fault), so nested runs from computed
//   items and repeated early endings never move it.
// - Push and pop are bounded by the stack's 256 entries; a run that would step
//   outside them ends with the result 0.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "core/model/model-records.h"
#include "tables/pjl-table.h"
#include "tables/value-lists.h"

// Item ranges an item operand is computed for instead of read.
inline constexpr uint32_t kRuleHookFirst = 1301;  // feature modules' control hooks
inline constexpr uint32_t kRuleHookLast = 1460;
inline constexpr uint32_t kRuleCoreHookFirst = 1461;  // RuleEvalHookItem
inline constexpr uint32_t kRuleCoreHookLast = 1492;

// ---- programs
// The value of a run; 0 for a null program, a missing item or a stack fault.
int32_t RuleEvaluate(const uint16_t* program, DriverContext* ctx);
// Stores at the top index, then increments it; returns the new top, or -1
// (nothing stored) when the stack is missing or full.
int32_t RulePush(DriverContext* ctx, int32_t value);
// Decrements the top index and returns the entry there. `ok` (optional)
// receives 0 when the stack is missing or empty (the answer is then 0).
int32_t RulePop(DriverContext* ctx, int* ok = nullptr);
// Value of a hook item 1461-1492.
int32_t RuleEvalHookItem(DriverContext* ctx, uint16_t item);

// ---- rule sets and option rules (records are read by copy)
RuleSet* RuleFindSetBySymbol(uint16_t symbol, DriverContext* ctx);
const OptionRule* RuleFindOptionRule(const RuleSet* rules, uint16_t option);
// Option 0 is the setting itself.
int32_t RuleIsHidden(const RuleSet* rules, uint16_t option, DriverContext* ctx);
int32_t RuleIsDisabled(const RuleSet* rules, uint16_t option, DriverContext* ctx);
// The hide program's value; 1 without a rule set or a rule for the option.
int32_t RuleEvalFirstJudge(const RuleSet* rules, uint16_t option, DriverContext* ctx);
// Of the node's rule set; 0 for a null node.
int32_t RuleIsOptionHidden(const ModelNode* node, uint16_t option, DriverContext* ctx);
int32_t RuleIsOptionDisabled(const ModelNode* node, uint16_t option, DriverContext* ctx);
// Of the set found by symbol; -1 when there is none.
int32_t RuleIsHiddenBySymbol(uint16_t symbol, uint16_t option, DriverContext* ctx);
int32_t RuleIsDisabledBySymbol(uint16_t symbol, uint16_t option, DriverContext* ctx);

// ---- alerts and set rules
// Message key of the first alert whose program holds; 0 when none.
uint16_t RuleFindActiveAlert(const AlertEntry* alerts, DriverContext* ctx);
uint16_t RuleGetActiveAlert(const ModelNode* node, DriverContext* ctx);
// Runs the set rules: 0, or the dialog identifier of the first dialog action
// reached (nothing after it is stored).
uint16_t RuleApplyActions(const SetRuleStep* steps, DriverContext* ctx);
uint16_t RuleApplyNodeActions(const ModelNode* node, DriverContext* ctx);
// `unused` is not read (callers pass 0).
uint16_t RuleApplyBySymbol(uint16_t symbol, uint16_t unused, DriverContext* ctx);

// ---- custom media (off in this build: the hide test never consults them)
const CustomMediaRow* RuleFindCustomMediaEntry(uint16_t option);
const uint16_t* RuleFindCustomMediaProgram(DriverContext* ctx, const RuleSet* rules, uint16_t quotientItem);

// ---- PJL command-table conditions
// Terms are PjlItemValueNode: a term holds when ItemGetValue of its item (low
// 16 bits of the ID) equals its value.
// 1 when the list holds (an empty list holds), else 0.
int PjlTestCondition(DriverContext* ctx, const PjlItemValueNode* terms);
// The same, reading device-area option items through their DEVMODE mirrors;
// a term on an item outside the remap is passed over.
int PjlTestRowCondition(DriverContext* ctx, const PjlItemValueNode* terms);
// The mirror of a device-area item (10014-10045 -> 244-275 ...), or 0.
uint32_t PjlRemapItem(uint32_t item);

// Re-derives resolution, paper geometry and set rules after a change; 0.
int RuleRefreshDerived(DriverContext* ctx);
