// Judge expressions into postfix programs, and the program check.
#include "core/model/rule-compile.h"

#include <cstring>

#include "core/model/item-find.h"
#include "core/model/rule-names.h"
#include "core/model/sys-services.h"
#include "platform/codepage.h"

namespace {

bool IsSpace(unsigned char c) { return LexIs(c, kLexBlank | kLexEndOfLine); }
bool IsOperatorByte(unsigned char c) { return c && std::strchr("=!&|<>", c) != nullptr; }

struct OperatorWord {
  const char* text;
  uint16_t code;
};
const OperatorWord kOperators[] = {
    {"==", kRuleOpEqual},        {"!=", kRuleOpNotEqual},  {"&&", kRuleOpAnd},    {"||", kRuleOpOr},  {"!", kRuleOpNot},
    {">=", kRuleOpGreaterEqual}, {"<=", kRuleOpLessEqual}, {">", kRuleOpGreater}, {"<", kRuleOpLess},
};

// A growable array, in place up to kInline elements and on the heap beyond;
// the capacity doubles until what is asked for fits, so a program costs in
// proportion to its own length, whatever came before it. `failed` once memory
// ran out (or the size would pass what a block can hold).
template <class T, uint32_t kInline>
struct InlineArray {
  T inlineItems[kInline];
  T* items = inlineItems;
  uint32_t count = 0;
  uint32_t capacity = kInline;
  bool failed = false;

  InlineArray() = default;
  InlineArray(const InlineArray&) = delete;
  InlineArray& operator=(const InlineArray&) = delete;
  ~InlineArray() {
    if (items != inlineItems) SysFree(items);
  }
  // Room for n more elements.
  bool Reserve(uint32_t n) {
    if (failed) return false;
    if (count + n <= capacity) return true;
    uint32_t want = capacity;
    while (want < count + n) {
      if (want > 0x3FFFFFFFu / sizeof(T)) return !(failed = true);
      want *= 2;
    }
    auto* grown = static_cast<T*>(SysAllocZero(static_cast<int64_t>(want) * static_cast<int64_t>(sizeof(T))));
    if (!grown) return !(failed = true);
    std::memcpy(grown, items, static_cast<size_t>(count) * sizeof(T));
    if (items != inlineItems) SysFree(items);
    items = grown;
    capacity = want;
    return true;
  }
  bool Push(const T& value) {
    if (!Reserve(1)) return false;
    items[count++] = value;
    return true;
  }
};

// One pair of a program: its kind and operand, as the program stores them.
struct Pair {
  uint16_t kind;
  uint16_t operand;
};
static_assert(sizeof(Pair) == 4, "a program pair is two 16-bit words");

// The program being compiled. Take() hands out a block of exactly the pairs
// written, so a program keeps no spare room.
struct PairBuffer : InlineArray<Pair, 64> {
  bool Put(uint16_t kind, uint16_t operand) { return Push(Pair{kind, operand}); }
  uint16_t* Take() {
    auto* block = static_cast<uint16_t*>(SysAllocZero(static_cast<int64_t>(count) * 4));
    if (block) std::memcpy(block, items, static_cast<size_t>(count) * 4);
    return block;
  }
};

// The pending operators of the open groups, outermost first.
using PendingStack = InlineArray<uint16_t, 32>;

uint16_t* Fail(const char* why, const char* word) {
  ModelSetRefusal(why, word);
  return nullptr;
}

}  // namespace

// RuleScanToken: blanks and line ends before the token are skipped.
int RuleScanToken(LexToken* value, char (&text)[kRuleTokenSize]) {
  text[0] = 0;
  char* p = value->text + value->length;
  while (*p && IsSpace(static_cast<unsigned char>(*p))) ++p;
  char* start = p;
  auto c = static_cast<unsigned char>(*p);
  int kind;
  if (!c) {
    kind = kRuleTokOther;
  } else if (LexIs(c, kLexKeyword)) {
    bool digits = true;
    while (*p && LexIs(static_cast<unsigned char>(*p), kLexKeyword)) {
      digits = digits && LexIs(static_cast<unsigned char>(*p), kLexDigit);
      ++p;
    }
    kind = digits ? kRuleTokNumber : kRuleTokName;
  } else if (IsOperatorByte(c)) {
    while (IsOperatorByte(static_cast<unsigned char>(*p))) ++p;
    kind = kRuleTokOperator;
  } else if (c >= 0x80 && p[1] && IsDBCSLeadByteEx(GetACP(), c)) {
    p += 2;  // a double-byte character is one byte to the rules: its trail may look like a brace
    kind = kRuleTokOther;
  } else {
    ++p;
    kind = (c == '(' || c == ')' || c == '{' || c == '}') ? kRuleTokBracket : kRuleTokOther;
  }
  auto n = static_cast<uint32_t>(p - start);
  if (n >= kRuleTokenSize) {
    kind = kRuleTokTooLong;
  } else {
    std::memcpy(text, start, n);
    text[n] = 0;
  }
  std::memset(start, ' ', n);
  value->length = static_cast<uint32_t>(p - value->text);
  return kind;
}

uint16_t RuleOperatorCode(const char* text) {
  for (const OperatorWord& o : kOperators)
    if (text && std::strcmp(o.text, text) == 0) return o.code;
  return kRuleOpNone;
}

const char* RuleOperatorText(uint16_t code) {
  if (code == kRuleOpReturn) return "return";
  for (const OperatorWord& o : kOperators)
    if (o.code == code) return o.text;
  return "?";
}

JudgeEntry* ParseFindJudge(ModelParseContext* ctx, int32_t number) {
  for (JudgeEntry* j = ctx ? ctx->judges : nullptr; j; j = j->next)
    if (j->number == number) return j;
  return nullptr;
}

JudgeEntry* ParseFindJudgeByName(ModelParseContext* ctx, const char* name) {
  uint16_t number = RuleNamesLookup(name, kRuleNamesJudge);
  return number ? ParseFindJudge(ctx, number) : nullptr;
}

// RuleCompile: one pending operator per open group. An operand (a name, a
// number, a copied Judge or a closed group) writes the pending operator after it.
uint16_t* RuleCompile(ModelParseContext* ctx, LexToken* value) {
  PairBuffer out;
  PendingStack groups;
  if (!ctx || !value || !out.Reserve(1)) return Fail("out of memory", nullptr);
  uint16_t pending = kRuleOpNone;
  auto operand = [&]() {
    if (pending != kRuleOpNone) out.Put(kRuleOperator, pending);
    pending = kRuleOpNone;
  };
  char tok[kRuleTokenSize];
  for (;;) {
    int kind = RuleScanToken(value, tok);
    if (kind == kRuleTokTooLong) return Fail("a word longer than 143 characters", nullptr);
    if (kind == kRuleTokName) {
      if (const SymbolEntry* s = ItemFindSymbolByName(tok)) {
        out.Put(kRuleItem, s->item);
      } else if (const OptionNameEntry* o = ItemFindOptionByName(tok)) {
        if (o->option > 0xFFFF) return Fail("option number past 16 bits", tok);
        out.Put(kRuleValue, static_cast<uint16_t>(o->option));
      } else if (const JudgeEntry* j = ParseFindJudgeByName(ctx, tok)) {
        uint32_t pairs = j->size > 4 ? static_cast<uint32_t>(j->size) / 4 - 1 : 0;  // without its return
        if (out.Reserve(pairs)) {
          std::memcpy(out.items + out.count, j->program, static_cast<size_t>(pairs) * 4);
          out.count += pairs;
        }
      } else {
        return Fail("unknown name", tok);
      }
      operand();
    } else if (kind == kRuleTokNumber) {
      uint32_t v = 0;
      for (const char* d = tok; *d && v <= 0xFFFF; ++d) v = v * 10 + static_cast<uint32_t>(*d - '0');
      if (v > 0xFFFF) return Fail("number past 16 bits", tok);
      out.Put(kRuleValue, static_cast<uint16_t>(v));
      operand();
    } else if (kind == kRuleTokOperator) {
      if (pending != kRuleOpNone) out.Put(kRuleOperator, pending);
      pending = RuleOperatorCode(tok);
    } else if (kind == kRuleTokBracket && tok[0] == '(') {
      if (!groups.Push(pending)) return Fail("out of memory", nullptr);
      pending = kRuleOpNone;
    } else if (kind == kRuleTokBracket && tok[0] == ')') {
      if (groups.count == 0) return Fail("a closing parenthesis without its opening one", nullptr);
      if (pending != kRuleOpNone) out.Put(kRuleOperator, pending);
      pending = groups.items[--groups.count];
      operand();
    } else {  // a brace, another byte or the end ends the expression
      if (groups.count) return Fail("a group without its closing parenthesis", nullptr);
      if (pending != kRuleOpNone)
        return Fail("an operator without its right operand", RuleOperatorText(pending));
      out.Put(kRuleOperator, kRuleOpReturn);
      break;
    }
    if (out.failed) return Fail("out of memory", nullptr);
  }
  uint16_t* program = out.failed ? nullptr : out.Take();
  return program ? program : Fail("out of memory", nullptr);
}

int RuleValidateProgramSized(const uint16_t* program, uint32_t bytes) {
  if (!program) return 0;
  int depth = 0;
  for (uint32_t i = 0; i + 4 <= bytes; i += 4) {
    uint16_t kind = program[i / 2], operand = program[i / 2 + 1];
    if (kind == kRuleItem || kind == kRuleValue) {
      if (++depth >= kRuleMaxDepth) return 0;
    } else if (kind == kRuleOperator) {
      if (operand == kRuleOpReturn) return depth == 1;
      int pops = RuleOperatorPops(operand);
      if (pops == 0 || depth < pops) return 0;
      depth -= pops - 1;
    } else {
      return 0;
    }
  }
  return 0;
}

int RuleValidateProgram(const uint16_t* program) { return RuleValidateProgramSized(program, 0xFFFFFFFCu); }

int32_t RuleProgramSize(const uint16_t* program) {
  if (!program) return 0;
  int32_t i = 0;
  while (!(program[i * 2] == kRuleOperator && program[i * 2 + 1] == kRuleOpReturn)) ++i;
  return (i + 1) * 4;
}
