// The rule statements on snippets: each kind's records, references by name and
// by number, and the rows that are refused.
#include <cstring>

#include "rules-fixture.h"

namespace voxt::test {
namespace {

// A PickOne node for the preset list (item 37) with its second option as the
// default, and two Judges to refer to.
std::string Model(const std::string& rules) {
  // The Default line stands ahead of the two option lines it chooses from, and the tested
  // statements come last, so the node, IsOne and Many are already there when a rule names them.
  return std::string("*OpenUI *") + kPreset + ": PickOne\n*Default" + kPreset + ": IDS_PRESET_KEY2\n*" + kPreset +
         " IDS_PRESET_KEY1: \"1\"\n*" + kPreset + " IDS_PRESET_KEY2: \"2\"\n*CloseUI: *" + kPreset + "\n" +
         "*Judge 1=IsOne: (" + kPreset + " == IDS_PRESET_KEY1)\n*Judge 2=Many: (" + kCopies + " > 1)\n" + rules;
}
constexpr uint32_t kFirstRuleLine = 8;

// The statements form a chain in which each name is defined before it is used: Transact 5 names
// Go, AlertAction 6 names Fix and Alert 7 names Back. Judge7 and Action9 are defined nowhere in
// the snippet, and the parse must still refuse nothing.
TEST(RuleStatements, EachKindBuildsItsEntries) {
  ModelParseReport report{};
  ParsedModel m =
      ParseText(Model("*Item 3=Opts: { { IDS_PRESET_KEY1 IsOne Judge7 NULL } { IDS_PRESET_KEY2 NULL Many Item1 } }\n"
                      "*Action 4=Go: { { QPD_IDD_BASIC 1 } { " +
                      std::string(kPreset) + " Default } { " + kCopies + " 12 } { " + kPreset +
                      " IDS_PRESET_KEY1 } }\n"
                      "*Transact 5=Fix: { { NULL Go } { Many Action9 } }\n"
                      "*AlertAction 6=Back: { { " +
                      kPreset + " Fix QPD_IDD_PRESET " + kPreset +
                      " } }\n"
                      "*Alert 7=Warn: { { IsOne QPD_DuplexOnMessage MB_ICONSTOP MB_YESNO AlertDialog Back }\n"
                      "  { Judge2 QPD_DuplexOnMessage Nonsense MB_OK AlertAtOnce NULL } }\n"),
                &report);
  ASSERT_TRUE(m);
  EXPECT_EQ(report.refused, 0u) << report.firstRefused << ": " << ModelGetRefusal();

  ASSERT_NE(m->itemRules, nullptr);
  EXPECT_EQ(m->itemRules->number, 3);
  auto rules = Chain<OptionRule>(m->itemRules->entries);
  ASSERT_EQ(rules.size(), 2u);
  EXPECT_EQ(rules[0]->option, Opt("IDS_PRESET_KEY1"));
  EXPECT_EQ(rules[0]->hideJudge, 1u);           // by name: the number it was given
  EXPECT_EQ(rules[0]->disableJudge, 0x10007u);  // by number, ahead of its definition
  EXPECT_EQ(rules[0]->thirdJudge, 0u);
  EXPECT_EQ(rules[1]->disableJudge, 2u);
  EXPECT_EQ(rules[1]->thirdJudge, 0u);  // another kind's number in a Judge field: none

  // The second word of a step is read by what the first one names. After a dialog it is a plain
  // number; after a setting it may be Default, a number or an option name.
  auto steps = Chain<ActionStep>(m->actions->entries);
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[0]->targetKind, 1);
  EXPECT_EQ(steps[0]->target, 1002);
  EXPECT_EQ(steps[0]->value, 1);
  EXPECT_EQ(steps[1]->targetKind, 0);
  EXPECT_EQ(steps[1]->target, kPresetItem);
  EXPECT_EQ(static_cast<uint64_t>(steps[1]->value), Opt("IDS_PRESET_KEY2"));  // the default so far
  EXPECT_EQ(steps[2]->target, kCopiesItem);
  // This 12 is the literal from the snippet; that it equals the item number of the copies setting
  // is a coincidence.
  EXPECT_EQ(steps[2]->value, 12);
  EXPECT_EQ(static_cast<uint64_t>(steps[3]->value), Opt("IDS_PRESET_KEY1"));

  // NULL as the condition gives judge 0 and the step stays. A reference by number carries its kind
  // above bit 16, so Action9 becomes 0x30009, while Go, found by name, is the bare 4.
  auto sets = Chain<SetRuleStep>(m->transacts->entries);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0]->judge, 0u);
  EXPECT_EQ(sets[0]->action, 4u);
  EXPECT_EQ(sets[1]->judge, 2u);
  EXPECT_EQ(sets[1]->action, 0x30009u);

  // The preset name appears twice in this entry and is resolved in two ways: first to its symbol,
  // then, after the dialog, to the control number 2001.
  auto back = Chain<AlertActionEntry>(m->alertActions->entries);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0]->symbol, static_cast<uint64_t>(Sym(kPreset)));
  EXPECT_EQ(back[0]->transact, 5u);
  EXPECT_EQ(back[0]->dialog, 1001);
  EXPECT_EQ(back[0]->control, 2001);

  auto alerts = Chain<AlertEntry>(m->alerts->entries);
  ASSERT_EQ(alerts.size(), 2u);
  EXPECT_EQ(alerts[0]->judge, 1u);
  EXPECT_EQ(alerts[0]->message, 426);
  // MB_ICONSTOP and MB_YESNO are stored as their Win32 values, 0x10 and 4.
  EXPECT_EQ(alerts[0]->icon, 16);
  EXPECT_EQ(alerts[0]->buttons, 4);
  EXPECT_EQ(alerts[0]->timing, 3);
  EXPECT_EQ(alerts[0]->alertAction, 6u);
  EXPECT_EQ(alerts[1]->judge, 0x10002u);
  EXPECT_EQ(alerts[1]->icon, -1);  // a word outside the table
  // Zero is a real value here, as it is for MB_OK, which is why an unknown word has to be stored
  // as -1 instead.
  EXPECT_EQ(alerts[1]->timing, 0);
}

// An empty statement does not use up the one chance to supply rows, so the second statement is
// taken. The third comes too late and is ignored without being counted as refused.
TEST(RuleStatements, ExclusiveRowsOnlyFromTheFirstStatementWithRows) {
  ModelParseReport report{};
  ParsedModel m = ParseText(Model("*Exclusive: { }\n"
                                  "*Exclusive: { { " +
                                  std::string(kPreset) +
                                  " IsOne Judge2 Item3 Alert4 Transact5 Transact6 Many }\n"
                                  "  { " +
                                  kCopies +
                                  " NULL NULL NULL NULL NULL NULL NULL } }\n"
                                  "*Exclusive: { { " +
                                  kCopies + " IsOne NULL NULL NULL NULL NULL NULL } }\n"),
                            &report);
  ASSERT_TRUE(m);
  EXPECT_EQ(report.refused, 0u) << ModelGetRefusal();
  auto rows = Chain<RuleSet>(m->exclusive);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->symbol, static_cast<uint16_t>(Sym(kPreset)));
  // Listed in the order of the words in the row, where the alert comes before the two transacts.
  const uint64_t refs[] = {rows[0]->hideJudge,   rows[0]->disableJudge, rows[0]->itemRef,   rows[0]->alertRef,
                           rows[0]->transactRef, rows[0]->transact2Ref, rows[0]->thirdJudge};
  // By number, the upper half is the kind and the lower half the number: 1 Judge, 2 Item, 4
  // Transact, 5 Alert, so Alert4 is 0x50004. IsOne and Many were given by name and are the bare 1
  // and 2.
  const uint64_t expected[] = {1, 0x10002, 0x20003, 0x50004, 0x40005, 0x40006, 2};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(refs[i], expected[i]) << "field " << i + 1;
  EXPECT_EQ(rows[1]->symbol, static_cast<uint16_t>(Sym(kCopies)));
  EXPECT_EQ(rows[1]->hideJudge, 0u);  // the third statement added nothing
}

// An unknown name in any field of any rule statement: the statement stays, the
// field is 0 (-1 for the Alert's words), and the parse report notes it with its
// line. Only a Transact step without its condition (it would apply always) and
// an Action step without its value (it would set a value never named) go.
TEST(RuleStatements, AnUnknownNameCostsOneFieldOrOneEntry) {
  const std::string P = kPreset;
  struct Field {
    // Byte position and size of a field inside the entry record. These are raw offsets, so a
    // change to a record's layout has to be repeated in the table below.
    uint32_t offset, width;
  };
  // The words in good and the places in fields run in parallel, in statement order and not in
  // memory order: the first word of an Exclusive row lands at offset 64. The list function returns
  // the first entry, since Exclusive rows hang directly on the model while the other kinds sit
  // inside a list record.
  struct Kind {
    const char* head;  // "*Item 1" ...
    std::vector<std::string> good;
    std::vector<Field> fields;
    void* (*list)(const ModelParseContext*);
  } kinds[] = {
      {"*Item 1", {"IDS_PRESET_KEY1", "IsOne", "IsOne", "IsOne"}, {{32, 2}, {8, 8}, {16, 8}, {24, 8}},
       [](const ModelParseContext* m) { return m->itemRules ? m->itemRules->entries : nullptr; }},
      {"*Action 1", {P, "IDS_PRESET_KEY1"}, {{8, 2}, {16, 4}},
       [](const ModelParseContext* m) { return m->actions ? m->actions->entries : nullptr; }},
      {"*Transact 1", {"IsOne", "Action1"}, {{8, 8}, {16, 8}},
       [](const ModelParseContext* m) { return m->transacts ? m->transacts->entries : nullptr; }},
      {"*AlertAction 1", {P, "Transact1", "QPD_IDD_PRESET", P}, {{8, 8}, {16, 8}, {24, 2}, {26, 2}},
       [](const ModelParseContext* m) { return m->alertActions ? m->alertActions->entries : nullptr; }},
      {"*Alert 1",
       {"IsOne", "QPD_DuplexOnMessage", "MB_ICONSTOP", "MB_YESNO", "AlertDialog", "AlertAction1"},
       {{8, 8}, {16, 2}, {18, 2}, {20, 2}, {22, 2}, {24, 8}},
       [](const ModelParseContext* m) { return m->alerts ? m->alerts->entries : nullptr; }},
      {"*Exclusive",
       {P, "IsOne", "IsOne", "Item1", "Alert1", "Transact1", "Transact1", "IsOne"},
       {{64, 2}, {8, 8}, {16, 8}, {24, 8}, {32, 8}, {40, 8}, {48, 8}, {56, 8}},
       [](const ModelParseContext* m) { return static_cast<void*>(m->exclusive); }},
  };
  // Each round spoils a single word, which makes 26 parses over the six kinds. The spoilt entry
  // comes first and an intact one follows, so the entry count also shows that reading went on past
  // the bad word.
  for (const Kind& k : kinds) {
    for (size_t f = 0; f < k.good.size(); ++f) {
      std::vector<std::string> bad = k.good;
      bad[f] = "Nope";
      std::string text = std::string(k.head) + ": { {";
      for (const std::string& w : bad) text += " " + w;
      text += " } {";
      for (const std::string& w : k.good) text += " " + w;
      text += " } }\n";
      SCOPED_TRACE(text);
      ModelParseReport report{};
      ParsedModel m = ParseText(Model(text), &report);
      ASSERT_TRUE(m);
      EXPECT_EQ(report.refused, 0u) << ModelGetRefusal();
      // Exactly one note: references by number such as Item1 or Alert1, which the snippet never
      // defines, must not add their own.
      ASSERT_EQ(report.noteCount, 1u);
      EXPECT_EQ(report.notes->line, kFirstRuleLine);
      EXPECT_NE(std::strstr(report.notes->text, "\"Nope\""), nullptr) << report.notes->text;
      const bool leftOut = (std::strcmp(k.head, "*Transact 1") == 0 && f == 0) ||
                           (std::strcmp(k.head, "*Action 1") == 0 && f == 1);
      auto entries = Chain<RuleSet>(k.list(m.get()));  // every entry starts with its next pointer
      ASSERT_EQ(entries.size(), leftOut ? 1u : 2u);
      // Only the intact entry is left in this case, so there is no spoilt field to read.
      if (leftOut) continue;
      // Cleared first because the copy may fill just the low two bytes. For those the sign is then
      // restored, or a stored -1 would read as 65535. The four-byte field needs no such step: it
      // is the Action value, whose entry was left out above.
      int64_t v = 0;
      std::memcpy(&v, reinterpret_cast<const BYTE*>(entries[0]) + k.fields[f].offset, k.fields[f].width);
      if (k.fields[f].width == 2) v = static_cast<int16_t>(v);
      // Fields 2 to 4 are the icon, the buttons and the timing. The message in field 1 is looked
      // up as well but falls back to 0.
      const bool word = std::strcmp(k.head, "*Alert 1") == 0 && f >= 2 && f <= 4;
      EXPECT_EQ(v, word ? -1 : 0);
    }
  }
}

// Shapes the list loop cannot read refuse their statement, which leaves nothing
// in the lists; the report names its line.
TEST(RuleStatements, MalformedRowsAreRefusedWithTheirLine) {
  // Number 0 cannot be used because a reference of 0 means none. 65537 is 0x10001, which as a
  // reference would read as Judge 1.
  const std::pair<const char*, std::string> kBad[] = {
      {"a comma makes a field", "*Transact 1: { { IsOne, NULL } }"},
      {"too few fields", "*Transact 1: { { IsOne } }"},
      {"no braces", "*Transact 1: IsOne NULL"},
      {"field before the braces", "*Transact 1: IsOne { { IsOne NULL } }"},
      {"number 0", "*Transact 0=Zero: { { IsOne NULL } }"},
      {"number past 16 bits", "*Transact 65537: { { IsOne NULL } }"},
      {"word too long", "*Transact 1: { { " + std::string(150, 'J') + " NULL } }"},
  };
  for (const auto& [name, statement] : kBad) {
    SCOPED_TRACE(name);
    ModelParseReport report{};
    ParsedModel m = ParseText(Model(statement + "\n"), &report);
    ASSERT_TRUE(m);
    EXPECT_EQ(report.refused, 1u);
    EXPECT_EQ(report.firstRefusedLine, kFirstRuleLine);
    ASSERT_NE(report.notes, nullptr);
    EXPECT_EQ(report.notes->line, kFirstRuleLine);
    // No list record may remain, not even an empty one, when the body is refused.
    EXPECT_EQ(m->transacts, nullptr);
  }
}

// The Action's only entry has one word where two are needed, so its body is refused, yet Later
// must already be tied to number 3 for the Transact on the next line to resolve it.
TEST(RuleStatements, ANameStaysWhenItsBodyIsRefused) {
  ModelParseReport report{};
  ParsedModel m =
      ParseText(Model("*Action 3=Later: { { QPD_Nothing } }\n*Transact 1: { { NULL Later } }\n"), &report);
  ASSERT_TRUE(m);
  EXPECT_EQ(report.refused, 1u);  // the Action; the Transact still finds its name
  ASSERT_NE(m->transacts, nullptr);
  // Found by name, so it is the bare 3; written as Action3 it would carry the kind and be 0x30003.
  EXPECT_EQ(Chain<SetRuleStep>(m->transacts->entries)[0]->action, 3u);
}

}  // namespace
}  // namespace voxt::test
