// The rule program interpreter, its stack and the hook items.
#include "core/model/rule-engine.h"

#include <cstring>

#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/model-cache.h"
#include "core/model/rule-engine-links.h"
#include "core/model/sys-services.h"
#include "tables/item-ids.h"

namespace {

int32_t* Stack(DriverContext* ctx) { return ctx && ctx->work ? ctx->work->ruleStack : nullptr; }

uint16_t Word(const uint16_t* p) {
  uint16_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

bool IsTextType(uint32_t type) {
  return type == 7 || type == 8 || type == 10 || type == 11 || type == 13 || type == 14 || type == 15;
}

// Characters of a text item's current text; 0 when no buffer can be had.
int32_t TextLength(DriverContext* ctx, const ItemRecord* record) {
  const size_t chars = ItemGetSize(record) + 1;
  auto* buffer = static_cast<WCHAR*>(SysAllocZero(static_cast<int64_t>(chars * sizeof(WCHAR))));
  if (!buffer) return 0;
  ItemReadText(ctx, record, buffer, chars);
  int32_t n = 0;
  while (static_cast<size_t>(n) < chars && buffer[n]) ++n;
  SysFree(buffer);
  return n;
}

// The value an item operand pushes; *found 0 when the item table lacks it.
int32_t ItemOperand(DriverContext* ctx, uint16_t item, bool* found) {
  *found = true;
  ItemRecord* record = ItemFindById(ctx, item);
  if (!record) {
    *found = false;
    return 0;
  }
  const auto id = static_cast<uint32_t>(record->item);
  if (id >= kCondItemFirst && id <= kCondItemLast) return RuleEvalConditionItem(ctx, static_cast<uint16_t>(id));
  if (id >= kRuleHookFirst && id <= kRuleHookLast) return ModGetJudgeHookValue(ctx, static_cast<uint16_t>(id));
  if (id >= kRuleCoreHookFirst && id <= kRuleCoreHookLast) return RuleEvalHookItem(ctx, static_cast<uint16_t>(id));
  if (IsTextType(ItemGetType(record))) return TextLength(ctx, record);
  return static_cast<int32_t>(ItemGetOptionId(ctx, item));
}

int32_t Apply(uint16_t op, uint32_t left, uint32_t right) {
  switch (op) {
    case kRuleOpEqual: return left == right;
    case kRuleOpNotEqual: return left != right;
    case kRuleOpAnd: return left && right;
    case kRuleOpOr: return left || right;
    case kRuleOpGreater: return left > right;
    case kRuleOpLess: return left < right;
    case kRuleOpGreaterEqual: return left >= right;
    case kRuleOpLessEqual: return left <= right;
    default: return 0;
  }
}

// One run from the current top; *result the value at the return operator.
// False when the run ended early (missing item, stack fault).
bool Run(const uint16_t* program, DriverContext* ctx, int32_t* result) {
  uint32_t lastItem = 0x10000;  // no item read yet
  int32_t lastValue = 0;
  int ok = 1;
  for (const uint16_t* p = program;; p += 2) {
    const uint16_t kind = Word(p), operand = Word(p + 1);
    if (kind == kRuleItem) {
      if (operand != lastItem) {
        bool found = false;
        lastValue = ItemOperand(ctx, operand, &found);
        if (!found) return false;
        lastItem = operand;
      }
      if (RulePush(ctx, lastValue) < 0) return false;
    } else if (kind == kRuleValue) {
      if (RulePush(ctx, operand) < 0) return false;
    } else if (kind == kRuleOperator) {
      if (operand == kRuleOpReturn) {
        *result = RulePop(ctx, &ok);
        return ok != 0;
      }
      if (operand == kRuleOpNot) {
        const int32_t v = RulePop(ctx, &ok);
        if (!ok || RulePush(ctx, v == 0) < 0) return false;
      } else if (RuleOperatorPops(operand) == 2) {
        const auto right = static_cast<uint32_t>(RulePop(ctx, &ok));
        if (!ok) return false;
        const auto left = static_cast<uint32_t>(RulePop(ctx, &ok));
        if (!ok || RulePush(ctx, Apply(operand, left, right)) < 0) return false;
      }
    }
  }
}

}  // namespace

// RulePush: bounded; -1 and nothing stored when the stack is missing or full.
int32_t RulePush(DriverContext* ctx, int32_t value) {
  int32_t* stack = Stack(ctx);
  if (!stack) return -1;
  int16_t& top = ctx->work->ruleStackTop;
  if (top < 0 || top >= static_cast<int32_t>(kRuleStackEntries)) return -1;
  stack[top] = value;
  return ++top;
}

// RulePop: bounded; 0 with *ok 0 when the stack is missing or empty.
int32_t RulePop(DriverContext* ctx, int* ok) {
  int32_t* stack = Stack(ctx);
  const bool can = stack && ctx->work->ruleStackTop > 0 &&
                   ctx->work->ruleStackTop <= static_cast<int32_t>(kRuleStackEntries);
  if (ok) *ok = can;
  if (!can) return 0;
  return stack[--ctx->work->ruleStackTop];
}

// RuleEvaluate: the run's value. The top is restored on every exit, so a run
// that ends early leaves nothing behind and nested runs cannot disturb it.
int32_t RuleEvaluate(const uint16_t* program, DriverContext* ctx) {
  if (!program || !Stack(ctx)) return 0;
  const int16_t top = ctx->work->ruleStackTop;
  int32_t result = 0;
  if (!Run(program, ctx, &result)) result = 0;
  ctx->work->ruleStackTop = top;
  return result;
}

// RuleEvalHookItem: 1461 is the preview-print hook; the rest are reserved (0).
int32_t RuleEvalHookItem(DriverContext* ctx, uint16_t item) {
  if (!ctx || item != kRuleCoreHookFirst) return 0;
  return (static_cast<uint16_t>(ItemGetValue(ctx, kItemQdmFrontFunc)) & 0x100) != 0 &&
         ItemGetValue(ctx, kItemQdmAPIUseFlag) == 0 && (ItemGetValue(ctx, kItemQdmStavelle) & 1) == 0 &&
         (ItemGetValue(ctx, kItemQdmPreviewPrint) & 0xFF) != 0 && (ItemGetValue(ctx, kItemQdmBQInstalled) & 0xFF) != 0;
}
