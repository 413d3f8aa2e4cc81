// The statement handlers on small snippets, the sound forms for statements that
// would write past an entry, and the whole sample model.
#include <cstring>
#include <filesystem>

#include "datafile-fixture.h"
#include "platform/base.h"
#include "platform/heap.h"

namespace voxt::test {
namespace {

// A symbol and options of the given name-table rows; the handlers take their
// kind from the OpenUI type word, so one symbol serves every kind.
constexpr const char* kS = "QPD_IDC_PRESET_ICONLIST";
// String nodes belong to text settings: this symbol's item is a text item.
constexpr const char* kT = "QPD_IDC_PRINTTYPE_EDIT_USERID";

// Wraps a body in an OpenUI/CloseUI pair. The test for "String" at position 0 of the type word
// picks the symbol, so "String" opens the text item and every other type the icon list. The open
// part lands on the opening line alone: " 2" gives "*OpenUI *QPD_IDC_PRESET_ICONLIST 2: PickOne",
// while the closing line keeps the bare symbol. A body that isn't empty must end in a newline,
// because *CloseUI is appended straight after it.
std::string Block(const std::string& type, const std::string& body, const std::string& open = "") {
  const char* sym = type.rfind("String", 0) == 0 ? kT : kS;
  return std::string("*OpenUI *") + sym + open + ": " + type + "\n" + body + "*CloseUI: *" + sym + "\n";
}

// One row of the table. The check is a plain function pointer, so its lambda cannot capture and
// has to find all it needs through the parsed context.
struct Snippet {
  const char* name;
  std::string text;
  int refused;  // statements no handler took
  void (*check)(const ModelParseContext* m);
};

// Each text is parsed into a context of its own, so rows don't depend on their order. The first
// row shows the value kept with its quotes and cut to 14 characters: six for the quoted 7.68, one
// blank and seven digits.
const Snippet kSnippets[] = {
    {"FileVersion whole and cut", "*FileVersion: \"7.68\" 1234567890123\n", 0,
     [](const ModelParseContext* m) { EXPECT_EQ(VxView(m->header->fileVersion), u"\"7.68\" 1234567"); }},
    {"library names", "*UIResDLLName: \"TESTRSUS.DLL\"\n*ExcDepDLLName: x \"<41>B.DLL\"\n", 0,
     [](const ModelParseContext* m) {
       EXPECT_EQ(VxView(m->header->uiResDllName), u"TESTRSUS.DLL");
       // The word x before the quoted name is passed over, and the hex pair <41> inside the quotes
       // becomes the character A.
       EXPECT_EQ(VxView(m->header->excDepDllName), u"AB.DLL");
     }},
    {"PickOne default and duplicate",
     Block("PickOne", std::string("*") + kS + " IDS_PRESET_KEY1: \"one\"\n*" + kS + " IDS_PRESET_KEY2: \"two\"\n*" + kS +
                          " IDS_PRESET_KEY1: \"again\"\n*Default" + kS + ": IDS_PRESET_KEY2 trailing\n"),
     0,
     [](const ModelParseContext* m) {
       ModelNode* n = NodeAt(m, 0);
       ASSERT_NE(n, nullptr);
       EXPECT_EQ(n->kind, kKindPickOne);
       EXPECT_EQ(n->item, 37);
       EXPECT_EQ(n->symbol, Sym(kS));
       // The default is a position in the option list, not an option number: IDS_PRESET_KEY2 is
       // the second option, hence 1. The word after it on the line is ignored.
       EXPECT_EQ(n->defaultValue, 1);
       auto opts = Options(n);
       ASSERT_EQ(opts.size(), 2u);
       EXPECT_EQ(opts[0]->number, Opt("IDS_PRESET_KEY1"));
       // The third statement repeats IDS_PRESET_KEY1 with "again". It counts as taken, yet adds no
       // option and leaves the first text in place.
       EXPECT_STREQ(opts[0]->text, "one");
       // The header slot of the item points at the node itself, so a node can be reached both by
       // walking the list and by item number.
       EXPECT_EQ(*ModelHeaderSlot(m->header, 37), n);
     }},
    {"default naming no option of the list",
     Block("PickOne", std::string("*") + kS + " IDS_PRESET_KEY1: \"\"\n*Default" + kS + ": IDS_PRESET_KEY3\n"), 0,
     [](const ModelParseContext* m) {
       auto opts = Options(NodeAt(m, 0));
       ASSERT_EQ(opts.size(), 1u);
       EXPECT_EQ(opts[0]->text, nullptr);  // an empty text is null
       // IDS_PRESET_KEY3 is not in the list, so the index stays 0. The statement still counts as
       // taken, so a default that matches nothing goes unreported.
       EXPECT_EQ(NodeAt(m, 0)->defaultValue, 0);
     }},
    {"IDList options", Block("PickMany", std::string("*") + kS +
                                             ": IDList { IDS_PRESET_KEY1 { IDS_PRESET_KEY2 \"<1B>2\" }\n  {IDS_PRESET_KEY3} "
                                             "NotAName IDS_PRESET_KEY4 }\n"),
     0,
     [](const ModelParseContext* m) {
       auto opts = Options(NodeAt(m, 0));
       // The list takes a bare name, a braced name with a text and a braced name without one.
       // NotAName ends it, so IDS_PRESET_KEY4 behind it is missing, but the three options read
       // before it stay and nothing is refused.
       ASSERT_EQ(opts.size(), 3u);
       EXPECT_EQ(opts[0]->text, nullptr);
       // The literal is split because "\x1b2" would be read as one hex escape; the two pieces join
       // to the escape character followed by 2.
       EXPECT_STREQ(opts[1]->text, "\x1b" "2");
       EXPECT_EQ(opts[2]->number, Opt("IDS_PRESET_KEY3"));
     }},
    {"Boolean", Block("Boolean", std::string("*Default") + kS + ": True\n*" + kS + " True: \"on\"\n*" + kS +
                                     " False: \"off\"\n*" + kS + " Other: \"x\"\n"),
     0,
     [](const ModelParseContext* m) {
       auto* b = static_cast<ModelBoolRecord*>(NodeAt(m, 0)->data);
       ASSERT_NE(b, nullptr);
       // The default stands before the two texts in the block, so the record has to exist from
       // whichever statement comes first.
       EXPECT_EQ(b->value, 1);
       EXPECT_STREQ(b->trueText, "on");
       EXPECT_STREQ(b->falseText, "x");  // any word but True is False
     }},
    {"NumericValue four numbers", Block("Numeric", "*NumericValue: 5 \"3 10 1 999\"\n"), 0,
     [](const ModelParseContext* m) {
       auto* r = static_cast<ModelRangeRecord*>(NodeAt(m, 0)->data);
       ASSERT_NE(r, nullptr);
       EXPECT_EQ(r->unitString, 5);
       // The number before the quotes is the unit. The quoted ones fill maxChars, default, minimum
       // and maximum in that order, then figure5, figure6, numerator and denominator.
       EXPECT_EQ(r->maxChars, 3);
       EXPECT_EQ(r->defaultValue, 10);
       EXPECT_EQ(r->minimum, 1);
       EXPECT_EQ(r->maximum, 999);
       // The OR is zero only when all four fields are zero, so this one line shows that a
       // four-number statement leaves the whole second half of the record cleared.
       EXPECT_EQ(r->figure5 | r->figure6 | r->numerator | r->denominator, 0);
     }},
    {"NumericValue eight numbers", Block("Numeric", "*NumericValue: -2 \"3 10 1 999 4 5 6 7\"\n"), 0,
     [](const ModelParseContext* m) {
       auto* r = static_cast<ModelRangeRecord*>(NodeAt(m, 0)->data);
       EXPECT_EQ(r->unitString, -2);
       EXPECT_EQ(r->figure5, 4);
       EXPECT_EQ(r->figure6, 5);
       EXPECT_EQ(r->numerator, 6);
       EXPECT_EQ(r->denominator, 7);
     }},
    {"NumericValue without quotes", Block("Numeric", "*NumericValue: 5\n"), 0,
     [](const ModelParseContext* m) {
       auto* r = static_cast<ModelRangeRecord*>(NodeAt(m, 0)->data);
       // Without a quoted part the record is still made and keeps the unit; the figures checked
       // below stay zero.
       EXPECT_EQ(r->unitString, 5);
       EXPECT_EQ(r->maxChars | r->defaultValue | r->maximum, 0);
     }},
    {"StringValue with display word", Block("String", "*StringValue: 8 ASCII |Password\n"), 0,
     [](const ModelParseContext* m) {
       auto* s = static_cast<ModelStringRecord*>(NodeAt(m, 0)->data);
       EXPECT_EQ(s->defaultOption, 0);
       EXPECT_EQ(s->maxChars, 8);
       EXPECT_EQ(s->charClass, 2);
       // ASCII maps to class 2 and Password to 256. The two rows below give the fallbacks: an
       // unknown class word yields 1, an unknown display word 0.
       EXPECT_EQ(s->display, 256);
     }},
    {"StringValue bar right after the class", Block("String", "*StringValue: 8 ASCII|Password\n"), 0,
     [](const ModelParseContext* m) {
       auto* s = static_cast<ModelStringRecord*>(NodeAt(m, 0)->data);
       EXPECT_EQ(s->charClass, 2);
       // The class is still recognised with the bar touching it, but the display word is then not
       // picked up. With a blank before the bar, as in the row above, the same word gives 256.
       EXPECT_EQ(s->display, 0);
     }},
    {"StringValue unknown words", Block("String", std::string("*StringValue: 4 Hex |Bold\n*Default") + kT + ": IDS_PRESET_KEY2\n"), 0,
     [](const ModelParseContext* m) {
       auto* s = static_cast<ModelStringRecord*>(NodeAt(m, 0)->data);
       EXPECT_EQ(s->charClass, 1);
       EXPECT_EQ(s->display, 0);
       // For a text setting the record holds the option number itself, unlike the list kinds,
       // whose node default is an index.
       EXPECT_EQ(static_cast<uint64_t>(s->defaultOption), Opt("IDS_PRESET_KEY2"));
     }},
    {"OptionCommand", Block("PickOne", "*OptionCommand: { \"@PJL SET X = \" \"<0D0A>\" }\n"), 0,
     [](const ModelParseContext* m) {
       ModelOptionCommand* c = NodeAt(m, 0)->command;
       ASSERT_NE(c, nullptr);
       EXPECT_STREQ(c->prefix, "@PJL SET X = ");
       // The second quoted string is the suffix, and <0D0A> decodes to two bytes, carriage return
       // and line feed.
       EXPECT_STREQ(c->suffix, "\r\n");
     }},
    {"paper areas and sizes",
     Block("PickPage", std::string("*") + kS + " IDS_PRESET_KEY1: \"A4\"\n*PageMMValue " + kS +
                           " IDS_PRESET_KEY1: \"2100 2970\"\n*PageValue " + kS +
                           " IDS_PRESET_KEY1: 86 IDS_PRESET_KEY2 \"1 2 3 4 5 6\"\n*PageValue " + kS +
                           " IDS_PRESET_KEY1: IDS_PRESET_KEY3 IDS_PRESET_KEY2 " + kS + " True \"7 8 9 10\"\n*PageValue " +
                           kS + " IDS_PRESET_KEY1: 0 IDS_PRESET_KEY2 \"1\"\n*PageValue " + kS +
                           " IDS_PRESET_KEY2: 86 IDS_PRESET_KEY2 \"1\"\n"),
     2,  // a zero key, and a paper not in the list
     [](const ModelParseContext* m) {
       ModelOption* a4 = Options(NodeAt(m, 0))[0];
       EXPECT_EQ(a4->width, 2100);
       EXPECT_EQ(a4->length, 2970);
       ModelPageArea* a = a4->areas;
       ASSERT_NE(a, nullptr);
       // A key may be a plain number, taken as it stands, or an option name, which is stored as
       // that option's number. Areas are chained in the order of their statements.
       EXPECT_EQ(a->key1, 86);
       EXPECT_EQ(a->key2, Opt("IDS_PRESET_KEY2"));
       EXPECT_EQ(a->condSymbol, 0);
       EXPECT_EQ(a->numbers[0], 1);
       EXPECT_EQ(a->numbers[5], 6);
       ASSERT_NE(a->next, nullptr);
       a = a->next;
       EXPECT_EQ(a->key1, Opt("IDS_PRESET_KEY3"));
       // The condition is stored as a 16-bit symbol, so the full symbol value is cut to the same
       // width before comparing. The word True after it becomes the value 1. In the area above,
       // which names no condition, the symbol is 0.
       EXPECT_EQ(a->condSymbol, static_cast<uint16_t>(Sym(kS)));
       EXPECT_EQ(a->condValue, 1);
       EXPECT_EQ(a->numbers[3], 10);
       // Four numbers fill the first four places and leave the remaining ones zero.
       EXPECT_EQ(a->numbers[4], 0);
       // Five PageValue statements went in and two areas came out for this paper: the two refused
       // ones left nothing behind in the chain.
       EXPECT_EQ(a->next, nullptr);
     }},
    {"slot papers", Block("PickSlot", std::string("*") + kS + " IDS_PRESET_KEY1: \"T1\"\n*" + kS +
                                          " IDS_PRESET_KEY2: \"T2\"\n*SlotPaper " + kS +
                                          " IDS_PRESET_KEY1: {\n IDS_PAPERSIZE_A4  IDS_FREESIZE\n IDS_PRESET_KEY3 }\n*SlotPaper " +
                                          kS + " IDS_PRESET_KEY2: { IDS_PAPERSIZE_A4 Bogus }\n"),
     1,
     [](const ModelParseContext* m) {
       auto opts = Options(NodeAt(m, 0));
       // Names may be split by several blanks or line ends; the count follows the names, not the
       // separators.
       ASSERT_EQ(opts[0]->paperCount, 3);
       EXPECT_EQ(opts[0]->papers[0], Opt("IDS_PAPERSIZE_A4"));
       EXPECT_EQ(opts[0]->papers[1], Opt("IDS_FREESIZE"));
       EXPECT_EQ(opts[1]->paperCount, 0);  // one unknown name voids the list
       EXPECT_EQ(opts[1]->papers, nullptr);
     }},
    {"font table pairs", Block("FontTbl", std::string("*") + kS + " IDS_PRESET_KEY1: \"\"\n*TTFS " + kS +
                                              " IDS_PRESET_KEY1: IDList {\n { \"Plain Sans\" \"Grotesque\" }\n { \"x%\"\" \"y\" }\n"
                                              " { \"lone\" } }\n"),
     0,
     [](const ModelParseContext* m) {
       ModelOption* t = Options(NodeAt(m, 0))[0];
       ASSERT_EQ(t->pairCount, 2);  // the pair without its second name ends the list
       EXPECT_STREQ(t->trueTypeNames[0], "Plain Sans");
       EXPECT_STREQ(t->deviceNames[0], "Grotesque");
       // Inside a quoted text a percent sign escapes the quote after it, so x%" followed by the
       // closing quote reads as x and one quote character.
       EXPECT_STREQ(t->trueTypeNames[1], "x\"");
     }},
    {"device fonts and cartridges",
     "*DeviceFonts: IDList { { \"Courier\" 3 } {\"Serif\"}\n { \"Open\" 9 } }\n*FontCartridge: IDList {{\"Bar\" 101}}\n",
     0,
     [](const ModelParseContext* m) {
       ASSERT_EQ(m->header->deviceFontCount, 3);
       EXPECT_EQ(m->header->deviceFonts[0]->number, 3);
       EXPECT_STREQ(m->header->deviceFonts[0]->name, "Courier");
       // An entry without a number is kept with number 0 and still takes its place in the count.
       EXPECT_EQ(m->header->deviceFonts[1]->number, 0);
       EXPECT_EQ(m->header->deviceFonts[2]->number, 9);
       ASSERT_EQ(m->header->cartridgeCount, 1);
       EXPECT_EQ(m->header->fontCartridge[0]->number, 101);
     }},
    {"TypeUnknown flag", Block("PickOne | TypeUnknown", ""), 0,
     [](const ModelParseContext* m) { EXPECT_EQ(NodeAt(m, 0)->kind, kKindPickOne | kKindTypeUnknown); }},
    {"unknown type word counts as PickOne", Block("Whatever", ""), 0,
     [](const ModelParseContext* m) { EXPECT_EQ(NodeAt(m, 0)->kind, kKindPickOne); }},
    {"rule and command statements are taken",
     "*Judge 1=IsA: (QPD_IDC_PRESET_ICONLIST == IDS_PRESET_KEY1)\n*Item 1: { { IDS_PRESET_KEY1 NULL IsA NULL } }\n"
     "*Action 1=Go: { { QPD_IDC_PRESET_ICONLIST Default } }\n*Transact 1: { { IsA Go } }\n"
     "*AlertAction 1: { { QPD_IDC_PRESET_ICONLIST NULL QPD_IDD_BASIC QPD_IDC_PRESET_ICONLIST } }\n"
     "*Alert 1: { { IsA QPD_DuplexOnMessage MB_ICONSTOP MB_OK AlertAtOnce NULL } }\n"
     "*Exclusive: { { QPD_IDC_PRESET_ICONLIST NULL NULL NULL NULL NULL NULL NULL } }\n"
     "*CommandString 1: \"x\"\n*CommandGroup: JobStart {\n  Type : StringType 1\n}\n",
     0, [](const ModelParseContext* m) { EXPECT_EQ(CountNodes(m), 0); }},
};

// Runs every row through a fresh parse. Requiring malformed to be 0 makes sure that a refusal
// comes from a handler and not from text the reader could not split into statements.
TEST(ModelStatements, EveryHandlerOnASnippet) {
  for (const auto& s : kSnippets) {
    SCOPED_TRACE(s.name);
    ModelParseReport report{};
    ParsedModel m = ParseText(s.text, &report);
    ASSERT_TRUE(m);
    EXPECT_EQ(report.malformed, 0u);
    EXPECT_EQ(report.refused, static_cast<uint32_t>(s.refused)) << "first refused: " << report.firstRefused;
    // An ASSERT failing inside a check returns from that lambda alone, so the remaining rows still
    // run; the ASSERT on the parse above ends the whole test.
    s.check(m.get());
  }
}

TEST(ModelStatements, VariantAndIdentityNodesShareData) {
  // Three blocks of one symbol, told apart by the number after it, then two Identity blocks: one
  // names a symbol that already has a node, the other one that has none.
  const std::string text =
      Block("PickOne", std::string("*OptionCommand: { \"a\" }\n*") + kS + " IDS_PRESET_KEY1: \"1\"\n*" + kS +
                           " IDS_PRESET_KEY2: \"2\"\n*Default" + kS + ": IDS_PRESET_KEY2\n") +
      // a variant block with its own command and default, and one option added to the shared list
      Block("PickOne", std::string("*OptionCommand: { \"b\" }\n*Default") + kS + ": IDS_PRESET_KEY3\n*" + kS +
                           " IDS_PRESET_KEY3: \"3\"\n",
            " 2") +
      Block("PickOne", "", " 3") +  // keeps the shared command
      "*OpenUI *QPD_Tray1PaperSize: Identity *" + kS + "\n*CloseUI: *QPD_Tray1PaperSize\n" +
      "*OpenUI *QPD_SrcPaperLength: Identity *QPD_ConditionOption\n*CloseUI: *QPD_SrcPaperLength\n";
  ModelParseReport report{};
  ParsedModel m = ParseText(text, &report);
  ASSERT_TRUE(m);
  EXPECT_EQ(report.refused, 0u);
  ASSERT_EQ(CountNodes(m.get()), 5);
  ModelNode *first = NodeAt(m.get(), 0), *v2 = NodeAt(m.get(), 1), *v3 = NodeAt(m.get(), 2),
            *tray = NodeAt(m.get(), 3), *lone = NodeAt(m.get(), 4);
  EXPECT_EQ(v2->variant, 2);
  // Variants point at the same option list, so IDS_PRESET_KEY3, added inside the second block,
  // also shows up as the third option of the first node.
  EXPECT_EQ(v2->data, first->data);
  EXPECT_EQ(Options(first).size(), 3u);
  EXPECT_STREQ(first->command->prefix, "a");
  // A block's own OptionCommand gives the variant a command of its own and leaves the first node's
  // command as it was.
  EXPECT_STREQ(v2->command->prefix, "b");
  EXPECT_EQ(v3->command, first->command);
  EXPECT_EQ(first->defaultValue, 1);
  EXPECT_EQ(v2->defaultValue, 2);  // IDS_PRESET_KEY3 is the third option
  EXPECT_EQ(v3->defaultValue, 1);  // copied as an index and kept
  // The slot keeps pointing at the first node of the symbol; later variants don't replace it and
  // are reached through the node list.
  EXPECT_EQ(*ModelHeaderSlot(m->header, 37), first);
  EXPECT_EQ(tray->kind, kKindPickOne | kKindIdentity);
  // In an Identity node the variant field holds the symbol it refers to, so its meaning depends on
  // the identity flag in the kind.
  EXPECT_EQ(tray->variant, Sym(kS));
  EXPECT_EQ(tray->data, first->data);
  // The default comes from the first node (1), not from the second variant, whose default is 2.
  EXPECT_EQ(tray->defaultValue, 1);
  EXPECT_EQ(*ModelHeaderSlot(m->header, 10175), tray);
  EXPECT_EQ(lone->kind, kKindIdentity);  // no node of that symbol yet
  EXPECT_EQ(lone->data, nullptr);
  // Freeing the context frees each shared block once (checked by the sanitizer).
}

TEST(ModelStatements, BlockRules) {
  const std::string text = std::string("*OpenUI QPD_IDC_PRESET_ICONLIST: PickOne\n") +  // no asterisk
                           "*OpenUI *NoSuchSymbol: PickOne\n" +
                           "*OpenUI *" + kS + ": PickOne\n" +
                           "*OpenUI *QPD_ConditionOption: PickOne\n" +  // blocks do not nest
                           "*DefaultQPD_ConditionOption: Opt_LCT1\n" +  // not the open block's form
                           "*Unknown: 1\n" +
                           "*CloseUI: *" + kS + "\n" +
                           "*" + kS + " IDS_PRESET_KEY1: \"late\"\n";  // outside the block: no such keyword
  ModelParseReport report{};
  ParsedModel m = ParseText(text, &report);
  ASSERT_TRUE(m);
  // Only the third OpenUI makes a node: the first lacks its asterisk, the second names an unknown
  // symbol and the fourth stands inside an open block.
  EXPECT_EQ(CountNodes(m.get()), 1);
  // Eight statements go in and two are taken, the valid OpenUI and its CloseUI. The other six are
  // the three bad OpenUI lines, the foreign default, the unknown keyword and the late option.
  EXPECT_EQ(report.refused, 6u);
  EXPECT_EQ(report.firstRefusedLine, 1u);
  EXPECT_STREQ(report.firstRefused, "OpenUI");
  // The option came after CloseUI, so the node never got a list.
  EXPECT_EQ(NodeAt(m.get(), 0)->data, nullptr);
}

// A number that does not fit its field refuses its statement with a note; it
// used to wrap (a default of 99999999999999999999 became 1).
TEST(ModelStatements, NumbersPastTheirFieldAreRefused) {
  // The paper has to be in the list first. Without this option the PageValue row would be refused
  // for its unlisted paper, and the number would not be what is tested.
  const std::string opt = std::string("*") + kS + " IDS_PRESET_KEY1: \"1\"\n";
  // Several values are chosen so that plain truncation would look valid: 4294967297 is 2^32 + 1
  // and would become 1, and 4294967296 would become 0. Others sit just outside the range, such as
  // 2147483648 and -2147483649 for 32 bits.
  const std::pair<const char*, std::string> cases[] = {
      {"NumericValue default", Block("Numeric", "*NumericValue: 0 \"3 99999999999999999999 1 9 0 0 1 1\"\n")},
      {"NumericValue 16-bit field", Block("Numeric", "*NumericValue: 0 \"40000 1 1 9 0 0 1 1\"\n")},
      {"NumericValue unit", Block("Numeric", "*NumericValue: 4294967297 \"3 1 1 9 0 0 1 1\"\n")},
      {"StringValue length", Block("String", "*StringValue: 70000 ASCII\n")},
      {"PageValue number", Block("PickPage", opt + "*PageValue " + kS + " IDS_PRESET_KEY1: 86 DMORIENT_PORTRAIT \"1 2 4294967296\"\n")},
      {"PageMMValue number", Block("PickPage", opt + "*PageMMValue " + kS + " IDS_PRESET_KEY1: \"1 -2147483649\"\n")},
      {"font number", "*DeviceFonts: IDList { { \"x\" 2147483648 } }\n"},
      {"CommandString number", "*CommandString 4294967297: \"x\"\n"},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    ModelParseReport report{};
    ParsedModel m = ParseText(text, &report);
    ASSERT_TRUE(m);
    EXPECT_EQ(report.refused, 1u);
    ASSERT_NE(report.notes, nullptr);
    // The wording of the note ties the refusal to the number's size; the count alone would also be
    // 1 for a statement refused on other grounds.
    EXPECT_NE(std::strstr(report.notes->text, "past"), nullptr) << report.notes->text;
    // A refused NumericValue must not leave a half-filled record: the node from OpenUI stays, its
    // data is null.
    for (ModelNode* n = m->header->nodes; n; n = n->next) {
      if (ModelKindMasked(n->kind) == kKindNumeric) {
        EXPECT_EQ(n->data, nullptr);
      }
    }
    EXPECT_EQ(m->commandStrings, nullptr);
    EXPECT_EQ(m->header->deviceFontCount, 0);
  }
  // The largest numbers that fit are kept.
  ParsedModel m = ParseText(Block("Numeric", "*NumericValue: -32768 \"32767 2147483647 -2147483648 9 0 0 1 1\"\n"));
  auto* r = static_cast<ModelRangeRecord*>(NodeAt(m.get(), 0)->data);
  ASSERT_NE(r, nullptr);
  // Both ends of the 16-bit fields (-32768 and 32767) and of the 32-bit ones (2147483647 and
  // -2147483648) pass, so the bounds themselves are inclusive.
  EXPECT_EQ(r->unitString, -32768);
  EXPECT_EQ(r->maxChars, 32767);
  EXPECT_EQ(r->defaultValue, 2147483647);
  EXPECT_EQ(r->minimum, -2147483648);
}

// A node hands its default and its options to its item: a kind whose values
// the item's type cannot hold is refused with its line (a PickOne on a text
// item once wrote an option number through the text's copy path).
TEST(ModelStatements, NodeKindMustFitItemType) {
  const char* kBit = "QPD_IDC_EDIT_CHOICE_NUP";  // item 56, one bit
  // An empty block is enough, because the kind is judged at OpenUI, before any option or default
  // is read.
  auto open = [](const char* sym, const char* type) {
    return std::string("*OpenUI *") + sym + ": " + type + "\n*CloseUI: *" + sym + "\n";
  };
  struct Case {
    const char* name;
    std::string text;
    bool refused;
  } cases[] = {
      {"PickOne on a text item", open(kT, "PickOne"), true},
      {"PickPage on a text item", open(kT, "PickPage"), true},
      {"Boolean on a text item", open(kT, "Boolean"), true},
      {"Numeric on a text item", open(kT, "Numeric"), true},
      {"flagged list on a text item", open(kT, "PickOne | TypeUnknown"), true},
      {"unknown type word (a PickOne) on a text item", open(kT, "Choice"), true},
      {"Numeric on a bit item", open(kBit, "Numeric"), true},
      {"String on a number item", open(kS, "String"), true},
      {"Identity of a list on a text item", open(kS, "PickOne") + open(kT, (std::string("Identity *") + kS).c_str()), true},
      {"String on a text item", open(kT, "String"), false},
      {"PickOne on a bit item", open(kBit, "PickOne"), false},
      {"Boolean on a bit item", open(kBit, "Boolean"), false},
      {"Numeric on a number item", open(kS, "Numeric"), false},
      {"PickMany on a number item", open(kS, "PickMany"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ModelParseReport report{};
    ParsedModel m = ParseText(c.text, &report);
    ASSERT_TRUE(m);
    const uint32_t line = c.text.find("Identity") != std::string::npos ? 3 : 1;
    // A refused OpenUI is followed by its CloseUI, and the count must still be 1: the orphaned
    // closing line is not reported as a second refusal.
    EXPECT_EQ(report.refused, c.refused ? 1u : 0u);
    if (!c.refused) continue;
    // In the Identity row the list block before it was valid and keeps its node; in the other
    // refused rows no node is made at all.
    EXPECT_EQ(CountNodes(m.get()), line == 3 ? 1 : 0);
    ASSERT_NE(report.notes, nullptr);
    EXPECT_EQ(report.notes->line, line);
    EXPECT_NE(std::strstr(report.notes->text, "cannot hold"), nullptr) << report.notes->text;
  }
}

// Statements the text leaves open would write past an entry or a record of
// another shape: they are refused and change nothing.
TEST(ModelStatements, StatementsAimedAtTheWrongKindAreRefused) {
  // Gives the paper, slot and font statements an option that exists, so that the refusal comes
  // from the kind of the node or the form of the list and not from a missing option.
  const std::string opt = std::string("*") + kS + " IDS_PRESET_KEY1: \"1\"\n";
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"over-long type word", Block("PickOneButMuchTooLong", "")},
      {"over-long flag word", Block("PickOne | TypeUnknownAndMore", "")},
      {"PageValue on PickOne", Block("PickOne", opt + "*PageValue " + kS + " IDS_PRESET_KEY1: 86 86 \"1 2 3 4\"\n")},
      {"PageMMValue on PickSlot", Block("PickSlot", opt + "*PageMMValue " + kS + " IDS_PRESET_KEY1: \"1 2\"\n")},
      {"SlotPaper on PickPage", Block("PickPage", opt + "*SlotPaper " + kS + " IDS_PRESET_KEY1: { IDS_FREESIZE }\n")},
      {"TTFS on PickOne", Block("PickOne", opt + "*TTFS " + kS + " IDS_PRESET_KEY1: IDList { { \"a\" \"b\" } }\n")},
      {"option on String", Block("String", std::string("*") + kT + " IDS_PRESET_KEY1: \"1\"\n")},
      {"option on Numeric", Block("Numeric", opt)},
      {"IDList on String", Block("String", std::string("*") + kT + ": IDList { IDS_PRESET_KEY1 }\n")},
      {"NumericValue on PickOne", Block("PickOne", opt + "*NumericValue: 1 \"2 3 4 5\"\n")},
      {"StringValue on Boolean", Block("Boolean", "*StringValue: 8 ASCII\n")},
      {"font count skewed by an escaped brace",
       "*DeviceFonts: IDList { { \"x%}\" 1 } { \"y\" 2 } }\n"},
      {"slot count skewed by a separator",
       Block("PickSlot", opt + "*SlotPaper " + kS + " IDS_PRESET_KEY1: { IDS_FREESIZE,IDS_FREESIZE }\n")},
      {"library name with a folder", "*UIResDLLName: \"..\\\\x\\\\EVIL.DLL\"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ModelParseReport report{};
    ParsedModel m = ParseText(c.text, &report);
    ASSERT_TRUE(m);
    EXPECT_EQ(report.refused, 1u) << report.firstRefused;
    // One check serves all rows: whatever the refused statement aimed at, the nodes must look as
    // if it had not been there.
    for (ModelNode* n = m->header->nodes; n; n = n->next) {
      uint16_t k = ModelKindMasked(n->kind);
      if (k == kKindString || k == kKindNumeric) {
        EXPECT_EQ(n->data, nullptr);
      }
      if (k == kKindPickOne || k == kKindPickSlot || k == kKindPickPage) {
        // The only text given to an option in these rows is "1". An option without a text counts
        // as '1' here so that it passes; a different first character would mean that the refused
        // statement wrote over the entry.
        for (ModelOption* o : Options(n)) EXPECT_EQ(o->text ? o->text[0] : '1', '1');
      }
    }
    // The font row names two fonts, the first with an escaped brace in its name. A zero count
    // shows that the whole list is dropped and not just cut short.
    EXPECT_EQ(m->header->deviceFontCount, 0);
    EXPECT_EQ(m->header->uiResDllName, nullptr);
  }
}

TEST(ModelStatements, MalformedFileReportsWhereItStopped) {
  ModelParseReport report{};
  ParsedModel m = ParseText("*FileVersion: 7.68\n*% fine\n*OpenUI *X Y Z: PickOne\n*CloseUI: *X\n*Bad: \"open\n", &report);
  ASSERT_TRUE(m);  // the reader skips what it cannot read
  EXPECT_EQ(report.malformed, 1u);
  EXPECT_EQ(report.firstMalformedLine, 3u);
  EXPECT_STREQ(report.firstMalformed, "OpenUI");
  EXPECT_EQ(report.truncatedLine, 5u);
  // Empty text gives no context at all, whereas text with bad statements still gives one, so
  // callers have to check for null.
  EXPECT_EQ(ParseText(""), nullptr);  // a 0-byte file
}

// ---- the sample model

std::string SampleModel() { return ReadAll(std::string(VOXT_FIXTURES) + "/QD41VXD1.DAT"); }

// Reads the node through the address of the item's header slot, so the item must be one the header
// has a slot for.
ModelNode* Slot(const ModelParseContext* m, uint32_t item) { return *ModelHeaderSlot(m->header, item); }

TEST(SampleModel, ParsesWholeWithTheExpectedNodes) {
  std::string text = SampleModel();
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  ModelParseReport report{};
  ParsedModel m = ParseText(text, &report);
  ASSERT_TRUE(m);
  EXPECT_EQ(report.malformed, 0u);
  EXPECT_EQ(report.refused, 0u) << report.firstRefused << " at line " << report.firstRefusedLine;
  // Zero means the reader reached the end of the text; a line number here would mean that the
  // counts below cover just a part of the model.
  EXPECT_EQ(report.truncatedLine, 0u);
  EXPECT_EQ(CountNodes(m.get()), 34);
  EXPECT_EQ(VxView(m->header->fileVersion), u"7.68");
  EXPECT_EQ(VxView(m->header->uiResDllName), u"QD41E1US.DLL");

  ModelNode* paper = Slot(m.get(), 8);
  ASSERT_NE(paper, nullptr);
  EXPECT_EQ(paper->kind, kKindPickPage);
  EXPECT_EQ(paper->variant, 0);
  auto papers = Options(paper);
  ASSERT_EQ(papers.size(), 13u);
  // The default is used directly as an index into the list, so it has to be below the 13 options
  // checked above.
  ModelOption* a4 = papers[paper->defaultValue];
  EXPECT_EQ(a4->number, Opt("IDS_PAPERSIZE_A4"));
  // Sizes are in tenths of a millimetre: A4 is 210 by 297 mm, hence 2100 and 2970.
  EXPECT_EQ(a4->width, 2100);
  EXPECT_EQ(a4->length, 2970);
  // The conditional (monochrome) area stands first, so the first match can pick it.
  ASSERT_NE(a4->areas, nullptr);
  EXPECT_EQ(a4->areas->key1, Opt("QDMRESO_600"));
  EXPECT_EQ(a4->areas->condSymbol, static_cast<uint16_t>(Sym("QPD_IDC_PRESET_CHOICE_COLOR")));
  ASSERT_NE(a4->areas->next, nullptr);
  const ModelPageArea* plain = a4->areas->next;
  EXPECT_EQ(plain->key1, Opt("QDMRESO_300"));
  EXPECT_EQ(plain->key2, Opt("DMORIENT_PORTRAIT"));
  EXPECT_EQ(plain->condSymbol, 0);
  // A4 at 300 dots per inch is 2480 by 3508 dots, the last pair. Taking 50 off at both sides gives
  // the middle pair: 2480 - 100 = 2380 and 3508 - 100 = 3408.
  const int32_t at300[6] = {50, 50, 2380, 3408, 2480, 3508};
  EXPECT_EQ(std::memcmp(plain->numbers, at300, sizeof at300), 0);
  EXPECT_STREQ(paper->command->prefix, "@PJL SET PAPER = ");

  ModelNode* output = paper->next;  // the variant block
  EXPECT_EQ(output->variant, 1);
  EXPECT_EQ(output->data, paper->data);
  // The variant shares the paper list, so its default can index the vector taken from the first
  // node; just the chosen entry differs.
  EXPECT_EQ(papers[output->defaultValue]->number, Opt("IDS_PAPERSIZE_1"));

  ModelNode* tray1 = Slot(m.get(), 10175);
  ASSERT_NE(tray1, nullptr);
  // An Identity node takes the kind of the node it refers to and adds the flag, so here PickPage
  // shows through.
  EXPECT_EQ(tray1->kind, kKindPickPage | kKindIdentity);
  EXPECT_EQ(tray1->data, paper->data);

  ModelNode* source = Slot(m.get(), 13);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->kind, kKindPickSlot);
  auto sources = Options(source);
  ASSERT_EQ(sources.size(), 7u);
  EXPECT_EQ(sources[1]->paperCount, 3);  // tray 1: an odd count
  EXPECT_EQ(sources[5]->number, Opt("IDS_SOURCE_11"));
  ASSERT_EQ(sources[5]->paperCount, 2);  // the large-capacity tray takes A4 and Letter
  EXPECT_EQ(sources[5]->papers[1], Opt("IDS_PAPERSIZE_1"));

  auto* copies = static_cast<ModelRangeRecord*>(Slot(m.get(), 12)->data);
  // The values follow the member order of the record, which differs from the order in the
  // statement: the maximum, 999, comes last here. Moving or adding a member means updating this
  // line, as memcmp compares the whole record.
  const ModelRangeRecord expected{0, 3, 0, 0, 1, 1, 1, 1, 999};
  EXPECT_EQ(std::memcmp(copies, &expected, sizeof expected), 0);

  ModelNode* fontTable = Slot(m.get(), 180);
  ASSERT_NE(fontTable, nullptr);
  EXPECT_EQ(Options(fontTable)[2]->pairCount, 4);
  EXPECT_STREQ(Options(fontTable)[2]->trueTypeNames[3], "Signs & Symbols");
  EXPECT_EQ(m->header->deviceFontCount, 5);
  EXPECT_EQ(m->header->cartridgeCount, 1);
  // Looks the node up by symbol instead of by item slot, the other way to reach it.
  EXPECT_EQ(ModelParseFindNodeBySymbol(m.get(), Sym("QPD_ConditionOption"))->kind, kKindPickMany);
}

// Lets the heap fail at many points of one parse. Either result is accepted, null or a context
// with part of the nodes, as long as nothing crashes and the context can be freed at the end of
// its round.
TEST(SampleModel, SurvivesAnAllocationFailureAnywhere) {
  std::string text = SampleModel();
  // Steps of 23 from 0 to 2599 give 114 parses, a sample of the failure points that keeps the run
  // short.
  for (int n = 0; n < 2600; n += 23) {
    VxHeapFailAfter(n);
    ParsedModel m = ParseText(text);
    // Switched off before anything else runs, so that the checks, the freeing of the context and
    // the next round work with a normal heap.
    VxHeapFailAfter(-1);
    if (m) {
      EXPECT_LE(CountNodes(m.get()), 34);
    }
  }
}

}  // namespace
}  // namespace voxt::test
