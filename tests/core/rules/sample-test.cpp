// The sample printer model's rules and command groups, and the rule statements
// under allocation failures.
#include <fstream>
#include <iterator>

#include "platform/heap.h"
#include "rules-fixture.h"

namespace voxt::test {
namespace {

std::string SampleModel() {
  std::ifstream in(std::string(VOXT_FIXTURES) + "/QD41VXD1.DAT", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Counts {
  int judges = 0, lists = 0, rows = 0, groups = 0, strings = 0;
  bool operator==(const Counts&) const = default;
};
Counts CountAll(const ModelParseContext* m) {
  Counts c;
  for (const JudgeEntry* j = m->judges; j; j = j->next) ++c.judges;
  for (const RuleListRecord* r : {m->itemRules, m->actions, m->transacts, m->alertActions, m->alerts})
    c.lists += Count(r);
  for (const RuleSet* s = m->exclusive; s; s = s->next) ++c.rows;
  for (const CommandBlock* g : m->header->groups) c.groups += g != nullptr;
  for (const CommandStringEntry* s = m->commandStrings; s; s = s->next) ++c.strings;
  return c;
}

TEST(SampleRules, CompileWhole) {
  ModelParseReport report{};
  ParsedModel m = ParseText(SampleModel(), &report);
  ASSERT_TRUE(m);
  EXPECT_EQ(report.refused, 0u) << report.firstRefused << " at " << report.firstRefusedLine << ": " << ModelGetRefusal();
  Counts c = CountAll(m.get());
  EXPECT_EQ(c.judges, 17);
  EXPECT_EQ(c.lists, 6 + 7 + 7 + 2 + 4);
  EXPECT_EQ(c.rows, 9);
  EXPECT_EQ(c.groups, 5);
  EXPECT_EQ(c.strings, 9);

  // IsMono: ! IsColor, with IsColor copied in.
  JudgeEntry* mono = ParseFindJudge(m.get(), 13);
  ASSERT_NE(mono, nullptr);
  Pairs p = ProgramPairs(mono->program);
  ASSERT_EQ(p.size(), 5u);
  EXPECT_EQ(p[3], std::make_pair(uint16_t{kRuleOperator}, uint16_t{kRuleOpNot}));
  // The sort row refers to Judge 16 by number before the Judge is read.
  RuleSet* sort = m->exclusive;
  while (sort && sort->symbol != static_cast<uint16_t>(Sym("QPD_IDC_FINISH_CHOICE_SORT"))) sort = sort->next;
  ASSERT_NE(sort, nullptr);
  EXPECT_EQ(RuleRefNumber(sort->thirdJudge), 16u);
  EXPECT_NE(ParseFindJudge(m.get(), 16), nullptr);
  // JobStart: the copies branch holds an ElseIf by number and an Else.
  CommandEntry* e = m->header->groups[kGroupJobStart]->main;
  while (e && e->kind != kCmdCommand) e = e->next;
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->nested->condition, 14u);
  ASSERT_NE(e->nested->elseList, nullptr);
  EXPECT_EQ(e->nested->elseList->nested->condition, 16u);
  EXPECT_NE(e->nested->elseList->nested->elseList, nullptr);
}

// Fails every allocation of the rule and command statements in turn: each
// parse either refuses a statement or ends, and frees what it built.
TEST(SampleRules, SurviveAnAllocationFailureAnywhere) {
  std::string text = SampleModel();
  text = text.substr(text.find("*CommandString 1:"));
  ParsedModel whole = ParseText(text);
  ASSERT_TRUE(whole);
  Counts full = CountAll(whole.get());
  int unaffected = 0;
  for (int n = 0; n < 20000 && unaffected < 20; ++n) {
    VxHeapFailAfter(n);
    ParsedModel m = ParseText(text);
    VxHeapFailAfter(-1);
    unaffected = m && CountAll(m.get()) == full ? unaffected + 1 : 0;
  }
  EXPECT_EQ(unaffected, 20);
}

}  // namespace
}  // namespace voxt::test
