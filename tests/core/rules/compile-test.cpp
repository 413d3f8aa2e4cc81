// Judge expressions into postfix programs, the program check and the
// reference words.
#include <cstring>

#include "core/model/sys-services.h"
#include "rules-fixture.h"

namespace voxt::test {
namespace {

// Short names for the first word of a pair, which tells how to read the second: an item number, a
// constant or an operator code. They keep the expected programs below readable.
constexpr uint16_t I = kRuleItem, V = kRuleValue, O = kRuleOperator;
const std::pair<uint16_t, uint16_t> kRet{O, kRuleOpReturn};

// Two Judges to copy in (P: copies == 1, Q: preset == option 119), then the
// expression under test as Judge 9.
std::string WithJudges(const std::string& expr) {
  return std::string("*Judge 1=P: (") + kCopies + " == 1)\n*Judge 2=Q: (" + kPreset + " == IDS_PRESET_KEY1)\n" +
         "*Judge 9=T: " + expr + "\n";
}

// One expression and the program it must compile to, written as (kind, value) pairs in the order
// they are stored.
struct Case {
  const char* name;
  std::string expr;
  Pairs expected;  // empty: the statement is refused
};

// In the expected programs these two symbols appear as item numbers 12 and 37.
const std::string C = kCopies, S = kPreset;
// Naming a Judge copies its program in place without the closing return, so P becomes 12, 1, ==.
// There is no precedence among binary operators: in the left-to-right case, copies == 1 && preset
// != 2 is read as ((copies == 1) && preset) != 2, so && (3) comes before the constant 2 and !=
// (2). Only parentheses change that order.
const Case kCases[] = {
    {"group of a group",
     "P && (Q || (" + C + " > 3))",
     {{I, 12}, {V, 1}, {O, 1}, {I, 37}, {V, 119}, {O, 1}, {I, 12}, {V, 3}, {O, 6}, {O, 4}, {O, 3}, kRet}},
    {"strictly left to right",
     C + " == 1 && " + S + " != 2",
     {{I, 12}, {V, 1}, {O, 1}, {I, 37}, {O, 3}, {V, 2}, {O, 2}, kRet}},
    {"every comparison",
     "(" + C + " > 1) || (" + C + " < 2) && (" + C + " >= 3) || (" + C + " <= 4)",
     {{I, 12},
      {V, 1},
      {O, 6},
      {I, 12},
      {V, 2},
      {O, 7},
      {O, 4},
      {I, 12},
      {V, 3},
      {O, 8},
      {O, 3},
      {I, 12},
      {V, 4},
      {O, 9},
      {O, 4},
      kRet}},
    {"option name and !=", "(" + S + " != IDS_PRESET_KEY2)", {{I, 37}, {V, 120}, {O, 2}, kRet}},
    {"unary not before its operand", "! P", {{I, 12}, {V, 1}, {O, 1}, {O, 5}, kRet}},
    {"not inside a group", "Q && (! P)", {{I, 37}, {V, 119}, {O, 1}, {I, 12}, {V, 1}, {O, 1}, {O, 5}, {O, 3}, kRet}},
    {"a constant", "(" + C + " == 65535)", {{I, 12}, {V, 65535}, {O, 1}, kRet}},
    {"ends at a brace", "(" + C + " == 2) { ignored }", {{I, 12}, {V, 2}, {O, 1}, kRet}},
    {"unknown name", "(" + C + " == NoSuchName)", {}},
    {"not between operands", C + " ! 1", {}},
    {"operator without right operand", "(" + C + " == 1) &&", {}},
    {"two operands, no operator", C + " 1", {}},
    {"empty expression", "", {}},
    {"constant past 16 bits", "(" + C + " == 65536)", {}},
    {"unknown operator run", "(" + C + " =! 1)", {}},
    {"word longer than 143 bytes", "(" + C + " == " + std::string(144, 'x') + ")", {}},
};

TEST(RuleCompile, ExpressionsIntoPostfix) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ModelParseReport report{};
    ParsedModel m = ParseText(WithJudges(c.expr), &report);
    ASSERT_TRUE(m);
    JudgeEntry* j = ParseFindJudge(m.get(), 9);
    if (c.expected.empty()) {
      EXPECT_EQ(j, nullptr);
      EXPECT_EQ(report.refused, 1u);
      EXPECT_EQ(report.firstRefusedLine, 3u);
      EXPECT_STREQ(report.firstRefused, "Judge");
      continue;
    }
    ASSERT_NE(j, nullptr) << ModelGetRefusal();
    EXPECT_EQ(ProgramPairs(j->program), c.expected);
    // A pair is two 16-bit words, so 4 bytes, and the return pair counts too: the constant case
    // has 4 pairs and a size of 16.
    EXPECT_EQ(j->size, static_cast<int32_t>(c.expected.size() * 4));
    // The size worked out from the program alone must agree with the one stored in the entry.
    EXPECT_EQ(RuleProgramSize(j->program), j->size);
  }
}

TEST(RuleCompile, JudgeHeadsAndNames) {
  ModelParseReport report{};
  ParsedModel m = ParseText(std::string("*Judge 0=Zero: (") + kCopies + " == 1)\n" +   // number 0: refused
                                "*Judge x=NoDigits: (" + kCopies + " == 1)\n" +        // no digits: refused
                                "*Judge 3=Bad: (" + kCopies + " == Nope)\n" +          // refused, name kept
                                "*Judge 4=UsesBad: Bad || (" + kCopies + " == 1)\n" +  // fails in turn
                                "*Judge 5: (" + kCopies + " == 5)\n",
                            &report);
  ASSERT_TRUE(m);
  // UsesBad is the fourth refusal: its own comparison is valid, but the name Bad leads to a Judge
  // that has no program to copy.
  EXPECT_EQ(report.refused, 4u);
  EXPECT_EQ(report.firstRefusedLine, 1u);
  ASSERT_NE(m->judges, nullptr);
  // Judge 5 is the only entry, so refused Judges leave nothing behind in the list. It also shows
  // that a Judge may go without a name.
  EXPECT_EQ(m->judges->number, 5);
  EXPECT_EQ(m->judges->next, nullptr);
}

// A program of n operands followed by n - 1 operators.
std::vector<uint16_t> Chain(int n) {
  std::vector<uint16_t> p;
  // All values are pushed before the first operator takes any, so the stack peaks at exactly n,
  // which is what the depth check needs.
  for (int i = 0; i < n; ++i) p.insert(p.end(), {kRuleValue, 1});
  for (int i = 1; i < n; ++i) p.insert(p.end(), {kRuleOperator, kRuleOpAnd});
  p.insert(p.end(), {kRuleOperator, kRuleOpReturn});
  return p;
}

TEST(RuleCheck, StackDepthStaysBelow128) {
  EXPECT_EQ(RuleValidateProgram(Chain(127).data()), 1);
  EXPECT_EQ(RuleValidateProgram(Chain(128).data()), 0);

  // Through the compiler: operands nested 127 deep compile, 128 do not.
  auto nested = [](int depth) {
    std::string e;
    // Each left operand waits on the stack until the innermost group closes. Depth 3 gives (1 ==
    // (1 == 1)), which holds three values at its peak.
    for (int i = 1; i < depth; ++i) e += "(1 == ";
    e += "1";
    for (int i = 1; i < depth; ++i) e += ")";
    return "*Judge 1=Deep: " + e + "\n";
  };
  ParsedModel ok = ParseText(nested(127));
  ASSERT_TRUE(ok);
  ASSERT_NE(ok->judges, nullptr);
  EXPECT_EQ(RuleValidateProgram(ok->judges->program), 1);
  ParsedModel deep = ParseText(nested(128));
  ASSERT_TRUE(deep);
  // The Judge that goes too deep is refused as a statement, leaving the list empty, while the
  // parse itself still succeeds.
  EXPECT_EQ(deep->judges, nullptr);
}

// A program is valid only if each operator finds the values it takes and the return finds exactly
// one left. The pairs are written flat here, kind then value.
TEST(RuleCheck, EveryOperatorWithTheArityTheEngineGivesIt) {
  struct Program {
    const char* name;
    std::vector<uint16_t> pairs;
    int valid;
  };
  const Program programs[] = {
      {"not of one value", {V, 1, O, 5, O, 10}, 1},
      {"not with nothing under it", {O, 5, O, 10}, 0},
      {"not leaves two values", {V, 1, V, 2, O, 5, O, 10}, 0},
      {"binary with one value", {V, 1, O, 1, O, 10}, 0},
      {"unknown operator code", {V, 1, V, 2, O, 11, O, 10}, 0},
      {"operator code 0", {V, 1, V, 2, O, 0, O, 10}, 0},
      {"group end left in", {V, 1, 4, 0, O, 10}, 0},
      {"kind 0", {V, 1, 0, 0, O, 10}, 0},
      {"return on an empty stack", {O, 10}, 0},
      {"item and value compared", {I, 12, V, 3, O, 1, O, 10}, 1},
  };
  for (const Program& p : programs) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(RuleValidateProgram(p.pairs.data()), p.valid);
  }
  // Covers all ten operator codes: not (5) and return (10) take one value, and the others take
  // two.
  for (uint16_t op = 1; op <= 10; ++op) EXPECT_EQ(RuleOperatorPops(op), op == 5 || op == 10 ? 1 : 2);
  EXPECT_EQ(RuleValidateProgram(nullptr), 0);
  const uint16_t noReturn[] = {V, 1, V, 2, O, 1};
  // The values balance, so only the missing return makes this invalid. The sized check is used
  // because the plain one is given no length and the array has no return to mark its end.
  EXPECT_EQ(RuleValidateProgramSized(noReturn, sizeof noReturn), 0);
}

// Compiles text directly, as the Judge handler does, with no names defined.
uint16_t* CompileText(ModelParseContext* ctx, const std::string& text, uint32_t capacity = 0) {
  // Compiles from a zero-terminated heap copy, so the caller's string stays as it was. The caller
  // must release the returned program with SysFree. A nonzero capacity replaces the text's length
  // in the token's first field.
  LexToken t{capacity ? capacity : static_cast<uint32_t>(text.size()), 0,
             static_cast<char*>(SysAllocZero(static_cast<int64_t>(text.size()) + 1)), 0};
  std::memcpy(t.text, text.data(), text.size());
  uint16_t* program = RuleCompile(ctx, &t);
  SysFree(t.text);
  return program;
}

TEST(RuleCompile, GroupsMustCloseAndOutputGrows) {
  // A bare context with no symbols or Judges, so the expressions here can use only numbers.
  ParsedModel m(ModelParseCtxCreate());
  EXPECT_EQ(CompileText(m.get(), "(1 == 1"), nullptr);  // only through an escaped parenthesis
  EXPECT_EQ(CompileText(m.get(), "1 == 1)"), nullptr);
  // A long program and deep groups outgrow the room kept in place.
  std::string chain = "1";
  for (int i = 0; i < 300; ++i) chain += "&&1";
  // The token claims 4 although the text has 601 characters, yet the whole chain must compile: 301
  // values, 300 operators and the return, 602 pairs in all.
  uint16_t* p = CompileText(m.get(), chain, 4);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(RuleProgramSize(p), (301 + 300 + 1) * 4);
  EXPECT_EQ(RuleValidateProgram(p), 1);
  SysFree(p);
  const std::string nested = std::string(100, '(') + "1 == 2" + std::string(100, ')');
  p = CompileText(m.get(), nested);
  ASSERT_NE(p, nullptr);
  // Parentheses leave nothing in the program: 100 levels around 1 == 2 still give two values, the
  // operator and the return.
  EXPECT_EQ(RuleProgramSize(p), 4 * 4);
  EXPECT_EQ(RuleValidateProgram(p), 1);
  SysFree(p);
}

TEST(RuleScan, TokensAndTheirKinds) {
  // Must be a writable string, since the scanner blanks out what it takes. The word 42x is a name
  // because a number has to be digits throughout, and the end of the text reads as an empty token
  // of the "other" kind.
  std::string text = " Name_1 42 42x >= ( } , \"";
  LexToken t{static_cast<uint32_t>(text.size()), 0, text.data(), 0};
  char tok[kRuleTokenSize];
  const std::pair<int, const char*> expected[] = {
      {kRuleTokName, "Name_1"}, {kRuleTokNumber, "42"}, {kRuleTokName, "42x"},
      {kRuleTokOperator, ">="}, {kRuleTokBracket, "("}, {kRuleTokBracket, "}"},
      {kRuleTokOther, ","},     {kRuleTokOther, "\""},  {kRuleTokOther, ""}};
  for (const auto& [kind, word] : expected) {
    EXPECT_EQ(RuleScanToken(&t, tok), kind);
    EXPECT_STREQ(tok, word);
  }
  EXPECT_EQ(text.find_first_not_of(' '), std::string::npos);  // every byte taken became a blank
  // 143 bytes is the longest word accepted. One more gives the too-long kind and an empty token,
  // not a shortened word that could match some other name.
  std::string longWord(143, 'a');
  LexToken w{static_cast<uint32_t>(longWord.size()), 0, longWord.data(), 0};
  EXPECT_EQ(RuleScanToken(&w, tok), kRuleTokName);
  longWord.assign(144, 'a');
  LexToken x{static_cast<uint32_t>(longWord.size()), 0, longWord.data(), 0};
  EXPECT_EQ(RuleScanToken(&x, tok), kRuleTokTooLong);
  EXPECT_STREQ(tok, "");

  // Under a double-byte code page a trail byte that looks like a brace is not one.
  ASSERT_TRUE(VxSetAnsiCodePage(932));
  // In code page 932, 81 is a lead byte, so the 7D after it, the code of a closing brace, belongs
  // to the same character. Both bytes must come out as one token, and only the later brace is a
  // bracket.
  std::string dbcs = "\x81\x7D }";
  LexToken d{static_cast<uint32_t>(dbcs.size()), 0, dbcs.data(), 0};
  EXPECT_EQ(RuleScanToken(&d, tok), kRuleTokOther);
  EXPECT_STREQ(tok, "\x81\x7D");
  EXPECT_EQ(RuleScanToken(&d, tok), kRuleTokBracket);
  // Sets a single-byte code page again, so that later scans do not pair up bytes.
  VxSetAnsiCodePage(1252);
}

TEST(RuleWords, ReferencesAndAlertWords) {
  // The kind sits in the upper 16 bits and the number in the lower: Judge is kind 1, so Judge12
  // gives 0x10000 + 12 = 0x1000C.
  EXPECT_EQ(RuleRefValue("Judge12"), 0x1000Cu);
  EXPECT_EQ(RuleRefValue("Item2"), 0x20002u);
  EXPECT_EQ(RuleRefValue("Action1"), 0x30001u);
  EXPECT_EQ(RuleRefValue("Transact4"), 0x40004u);
  EXPECT_EQ(RuleRefValue("Alert5"), 0x50005u);
  // AlertAction must not be taken for Alert, whose name it starts with: it has a kind of its own,
  // 6 against 5.
  EXPECT_EQ(RuleRefValue("AlertAction3"), 0x60003u);
  EXPECT_EQ(RuleRefValue("NULL"), 0u);
  // An unknown word gets kind 7, which keeps it apart from NULL, whose value is 0.
  EXPECT_EQ(RuleRefValue("Foo"), 0x70000u);
  // Icon and button words give the values of the Win32 MessageBox flags of the same name.
  EXPECT_EQ(RuleAlertIcon("MB_ICONSTOP"), 16);
  EXPECT_EQ(RuleAlertIcon("MB_ICONQUESTION"), 32);
  EXPECT_EQ(RuleAlertButtons("MB_YESNO"), 4);
  EXPECT_EQ(RuleAlertButtons("MB_ABORTRETRYIGNORE"), 2);
  EXPECT_EQ(RuleAlertTiming("AlertDialog"), 3);
  // Unknown words give -1, because 0 is a real flag value in Win32 (MB_OK).
  EXPECT_EQ(RuleAlertIcon("Bogus"), -1);
  EXPECT_EQ(RuleAlertButtons("mb_ok"), -1);
  EXPECT_EQ(RuleAlertTiming("Bogus"), -1);
}

}  // namespace
}  // namespace voxt::test
