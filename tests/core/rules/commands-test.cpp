// Command groups and command strings: trees with nesting and alternatives,
// the entry forms, and the groups that are refused.
#include "rules-fixture.h"

namespace voxt::test {
namespace {

const std::string kJudges =
    std::string("*Judge 1=IsOne: (") + kPreset + " == IDS_PRESET_KEY1)\n*Judge 2=Many: (" + kCopies + " > 1)\n";

// Flattens one level of a list so a test can check its length before indexing. A null list gives
// an empty vector. Nested blocks are not entered, and the pointers are those of the parsed tree,
// so the model must outlive them.
std::vector<CommandEntry*> Entries(CommandEntry* e) {
  std::vector<CommandEntry*> out;
  for (; e; e = e->next) out.push_back(e);
  return out;
}

// Walks one parsed group by hand: entries of a list hang together by next, and a Command entry
// leads through nested to a block with its own condition, main list and else list.
TEST(CommandGroups, TreeWithNestingElseIfAndElse) {
  ModelParseReport report{};
  ParsedModel m = ParseText(kJudges +
                                "*CommandGroup: PageStart {\n"
                                "  Type : StringType 3\n"
                                "  Type:GroupType " +
                                kCopies +
                                " -2\n"
                                "  Type : GroupType " +
                                kPreset +
                                "\n"
                                "  Command : IsOne {\n"
                                "    Command : NULL {\n"
                                "      Type : FontType\n"
                                "    }\n"
                                "  } ElseIf: Judge2 {\n"
                                "    Type : StringType 4\n"
                                "  } Else {\n"
                                "    Type : StringType 5\n"
                                "  }\n"
                                "  Type : StringType 0\n"
                                "}\n",
                            &report);
  ASSERT_TRUE(m);
  EXPECT_EQ(report.refused, 0u) << ModelGetRefusal();
  CommandBlock* g = m->header->groups[kGroupPageStart];
  ASSERT_NE(g, nullptr);
  // Condition 0 means no Judge. The group's own block has it, and so does the block of Command :
  // NULL further down.
  EXPECT_EQ(g->condition, 0u);
  EXPECT_EQ(g->elseList, nullptr);
  auto top = Entries(g->main);
  ASSERT_EQ(top.size(), 4u);  // StringType 0 builds nothing
  EXPECT_EQ(top[0]->kind, kCmdStringType);
  EXPECT_EQ(top[0]->stringNumber, 3);
  EXPECT_EQ(top[1]->kind, kCmdGroupType);
  // The entry keeps the symbol in 16 bits, so the looked-up value is narrowed the same way before
  // comparing.
  EXPECT_EQ(top[1]->group.symbol, static_cast<uint16_t>(Sym(kCopies)));
  EXPECT_EQ(top[1]->group.number, -2);
  EXPECT_EQ(top[2]->group.number, 0);  // no number on its line

  ASSERT_EQ(top[3]->kind, kCmdCommand);
  CommandBlock* ifOne = top[3]->nested;
  // The condition is the Judge's number, not its position or name: IsOne resolves to 1 here, and
  // the ElseIf written as Judge2 resolves to 2.
  EXPECT_EQ(ifOne->condition, 1u);
  auto inner = Entries(ifOne->main);
  ASSERT_EQ(inner.size(), 1u);
  ASSERT_EQ(inner[0]->kind, kCmdCommand);
  EXPECT_EQ(inner[0]->nested->condition, 0u);
  EXPECT_EQ(inner[0]->nested->main->kind, kCmdFontType);

  // ElseIf: the else list is one Command entry, whose block holds the Else.
  auto elseIf = Entries(ifOne->elseList);
  ASSERT_EQ(elseIf.size(), 1u);
  ASSERT_EQ(elseIf[0]->kind, kCmdCommand);
  CommandBlock* ifMany = elseIf[0]->nested;
  EXPECT_EQ(ifMany->condition, 2u);
  EXPECT_EQ(ifMany->main->stringNumber, 4);
  // A plain Else is not wrapped in a Command entry as ElseIf is: its entries form the else list
  // directly, here the single StringType 5.
  ASSERT_NE(ifMany->elseList, nullptr);
  EXPECT_EQ(ifMany->elseList->stringNumber, 5);
  EXPECT_EQ(ifMany->elseList->next, nullptr);
}

// A group lands in the header slot its name selects. The second JobStart takes the slot over,
// while an empty body and a name that selects no slot leave the header as it was.
TEST(CommandGroups, GroupsByNameReplacedAndEmpty) {
  ModelParseReport report{};
  ParsedModel m = ParseText(kJudges +
                                "*CommandGroup: JobStart {\n  Type : StringType 1\n}\n"
                                "*CommandGroup: JobStart {\n  Type : StringType 2\n}\n"  // replaces
                                "*CommandGroup: DocReset {\n  Type : FontType\n}\n"
                                "*CommandGroup: PageEnd {\n}\n"                       // no entries
                                "*CommandGroup: Elsewhere {\n  Type : FontType\n}\n"  // changes nothing
                                "*CommandGroup: JobEnd {\n  Command : Many\n  Type : FontType\n}\n",
                            &report);
  ASSERT_TRUE(m);
  // The empty group, the unknown group name and the Command without a brace are all tolerated:
  // none of them counts as a refused statement.
  EXPECT_EQ(report.refused, 0u) << ModelGetRefusal();
  ModelHeader* h = m->header;
  ASSERT_NE(h->groups[kGroupJobStart], nullptr);
  EXPECT_EQ(h->groups[kGroupJobStart]->main->stringNumber, 2);
  // A null next shows that the second JobStart replaced the first; had the entries been appended,
  // 1 and 2 would both be in the list.
  EXPECT_EQ(h->groups[kGroupJobStart]->main->next, nullptr);
  ASSERT_NE(h->groups[kGroupDocReset], nullptr);  // header order: JobStart, JobEnd, DocReset, ...
  EXPECT_EQ(h->groups[kGroupDocReset]->main->kind, kCmdFontType);
  EXPECT_EQ(h->groups[kGroupPageEnd], nullptr);
  // The text has no PageStart, so this slot must stay null; the unknown group Elsewhere must not
  // spill into it.
  EXPECT_EQ(h->groups[kGroupPageStart], nullptr);
  // A Command without its brace stays as a void entry.
  auto end = Entries(h->groups[kGroupJobEnd]->main);
  ASSERT_EQ(end.size(), 2u);
  EXPECT_EQ(end[0]->kind, kCmdVoid);
  EXPECT_EQ(end[1]->kind, kCmdFontType);
}

// A list in one line: S<n> string, G font-less setting, F font, V void, and
// C<condition>[main|else] for a Command.
std::string Shape(const CommandEntry* e) {
  std::string out;
  for (; e; e = e->next) {
    if (!out.empty()) out += ' ';
    switch (e->kind) {
      case kCmdStringType: out += "S" + std::to_string(e->stringNumber); break;
      case kCmdGroupType: out += "G"; break;
      case kCmdFontType: out += "F"; break;
      case kCmdCommand:
        // Recurses into both lists of the block. The bar appears only when there is an else list,
        // so Command : NULL around one FontType gives C0[F], and a block under Judge 1 with
        // StringType 5 as its Else gives C1[F|S5].
        out += "C" + std::to_string(e->nested->condition) + "[" + Shape(e->nested->main) +
               (e->nested->elseList ? "|" + Shape(e->nested->elseList) : "") + "]";
        break;
      default: out += "V"; break;
    }
  }
  return out;
}

// One bad entry between two good ones: the group stays, the entry goes (or,
// where the grammar says a word ends the list, the rest of the list goes), and
// the parse report notes it with the statement's line. A Command whose
// condition names no Judge goes whole: it would otherwise apply always.
TEST(CommandGroups, ABadEntryCostsThatEntryWithANote) {
  const struct {
    const char* name;
    // Placed between StringType 1 and StringType 2. In the expected shape S1 shows that the
    // entries before it survive, and S2 that parsing went on after it; a shape without S2 means
    // the list ended at the body.
    std::string body;
    const char* shape;
  } kCases[] = {
      {"undefined Judge name", "  Command : IsUno {\n    Type : FontType\n  } Else {\n    Type : FontType\n  }\n",
       "S1 S2"},
      {"Judge number past 16 bits", "  Command : Judge70000 {\n    Type : FontType\n  }\n", "S1 S2"},
      {"unknown symbol", "  Type : GroupType QPD_Nothing 1\n", "S1 S2"},
      {"GroupType number past 16 bits", std::string("  Type : GroupType ") + kCopies + " 40000\n", "S1 S2"},
      {"unknown type word", "  Type : FontTyp 3\n", "S1 S2"},
      {"StringType 0", "  Type : StringType 0\n", "S1 S2"},
      {"StringType past 32 bits", "  Type : StringType 4294967297\n", "S1 S2"},
      {"Command without its block", "  Command : IsOne\n", "S1 V S2"},
      {"unknown entry word ends the list", "  Typo : FontType\n", "S1"},
      {"no colon ends the list", "  Type FontType\n", "S1"},
      {"ElseIf at the top ends the list", "  ElseIf: IsOne {\n    Type : FontType\n  }\n", "S1"},
      {"Else after an unconditional block ends the list",
       "  Command : NULL {\n    Type : FontType\n  } Else {\n    Type : FontType\n  }\n", "S1 C0[F]"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ModelParseReport report{};
    ParsedModel m = ParseText(kJudges + "*CommandGroup: JobStart {\n  Type : StringType 1\n" + c.body +
                                  "  Type : StringType 2\n}\n",
                              &report);
    ASSERT_TRUE(m);
    // A bad entry is only noted. Refusal is counted for whole statements, and this group is still
    // built.
    EXPECT_EQ(report.refused, 0u) << ModelGetRefusal();
    ASSERT_NE(m->header->groups[kGroupJobStart], nullptr);
    EXPECT_EQ(Shape(m->header->groups[kGroupJobStart]->main), c.shape);
    // Exactly one note per case, even where an Else block or the rest of the list is dropped along
    // with the bad entry.
    ASSERT_EQ(report.noteCount, 1u);
    EXPECT_EQ(report.notes->line, 3u);
  }
}

// Checks both sides of the nesting limit without pinning its value: 60 levels must parse, and 5000
// must be turned down.
TEST(CommandGroups, NestingIsBounded) {
  auto nested = [](int depth) {
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
      open += "Command : IsOne {\n";
      close += "}\n";
    }
    return kJudges + "*CommandGroup: JobStart {\n" + open + "Type : FontType\n" + close + "}\n";
  };
  ParsedModel ok = ParseText(nested(60));
  ASSERT_TRUE(ok);
  EXPECT_NE(ok->header->groups[kGroupJobStart], nullptr);
  ModelParseReport report{};
  ParsedModel deep = ParseText(nested(5000), &report);
  // Only the statement is refused. The model itself still comes back, with the group's slot left
  // null instead of holding a tree cut off at the limit.
  ASSERT_TRUE(deep);
  EXPECT_EQ(report.refused, 1u);
  EXPECT_EQ(deep->header->groups[kGroupJobStart], nullptr);
}

TEST(CommandStrings, NumberedTextsAllKept) {
  ModelParseReport report{};
  ParsedModel m = ParseText(
      "*CommandString 5: \"AB<0D0A>\"\n*CommandString 6: x\n*CommandString 5: \"second\"\n"
      "*CommandString 7: \"\"\n*CommandString 8: \"<1B 00>A<00>\"\n",
      &report);
  ASSERT_TRUE(m);
  EXPECT_EQ(report.refused, 2u);  // no quoted text, and an empty one
  EXPECT_EQ(report.firstRefusedLine, 2u);
  // Unlike command groups, a repeated number does not replace the earlier text: the lookup gives
  // the first one, and the later one follows it through next.
  const CommandStringEntry* first = ModelFindCommandString(m.get(), 5);
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first->text, "AB\r\n");
  // The size includes the closing zero: A, B, CR and LF make 4 bytes, plus 1.
  EXPECT_EQ(first->size, 5);
  ASSERT_NE(first->next, nullptr);
  EXPECT_STREQ(first->next->text, "second");
  // A 00 byte written in hexadecimal is part of the text: the size counts it.
  const CommandStringEntry* binary = ModelFindCommandString(m.get(), 8);
  ASSERT_NE(binary, nullptr);
  ASSERT_EQ(binary->size, 5);
  // Compares by explicit length, since a C string comparison would stop at the 00 after 1B. The
  // four bytes are 1B, 00, A and 00; the fifth one counted is the closing zero.
  EXPECT_EQ(std::string(binary->text, 4), std::string("\x1b\0A\0", 4));
}

}  // namespace
}  // namespace voxt::test
