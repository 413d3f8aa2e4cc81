// PJL text: the line parser, the text buffer and emitters, table and model
// conversions, the full text of recorded values, watermark lines and the
// couplings, over a context with a small model of its own.
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "../datafile/datafile-fixture.h"
#include "../getters/getters-fixture.h"
#include "core/model/model-query.h"
#include "core/model/pjl.h"
#include "platform/heap.h"
#include "tables/item-ids.h"

namespace {

// Command texts for the model-driven rows and a watermark; suffixes keep the
// system's own " \r\n" so the lines read back.
const char* const kModel = R"(*FileVersion: 7.68
*OpenUI *QPD_IDC_PRESET_EDIT_COPIES: Numeric
*OptionCommand: { "@PJL SET COPIES = " " <0D0A>" }
*NumericValue: 0 "3 1 1 999 0 0 1 1"
*CloseUI: *QPD_IDC_PRESET_EDIT_COPIES
*OpenUI *QPD_IDC_PRESET_EDIT_SCALE: Numeric
*NumericValue: 0 "3 100 25 400 0 0 1 1"
*CloseUI: *QPD_IDC_PRESET_EDIT_SCALE
*OpenUI *QPD_IDC_SCALE_SPIN_LENGTH: Numeric
*OptionCommand: { "@PJL SET PAPERSCALEH = " "" }
*NumericValue: 0 "3 100 25 400 0 0 1 1"
*CloseUI: *QPD_IDC_SCALE_SPIN_LENGTH
*OpenUI *QPD_IDC_MARGIN_SPIN_FACE_MM: Numeric
*OptionCommand: { "@PJL SET MARGINODD = " " <0D0A>" }
*NumericValue: 0 "3 0 0 500 0 0 1 2"
*CloseUI: *QPD_IDC_MARGIN_SPIN_FACE_MM
*OpenUI *QPD_IDC_MARGIN_SPIN_BACK_MM: Numeric
*OptionCommand: { "@PJL SET MARGINEVEN = " " <0D0A>" }
*NumericValue: 0 "3 0 0 500 0 0 1 0"
*CloseUI: *QPD_IDC_MARGIN_SPIN_BACK_MM
*OpenUI *QPD_IDC_OPTION_CHOICE_TOTALRAM: PickOne
*OptionCommand: { "@PJL SET MEMORYSIZE = " " <0D0A>" }
*QPD_IDC_OPTION_CHOICE_TOTALRAM BF_FUNC_SELECT_DUPLEX_OFF: "256MB"
*QPD_IDC_OPTION_CHOICE_TOTALRAM BF_FUNC_SELECT_DUPLEX_ON: "512MB"
*CloseUI: *QPD_IDC_OPTION_CHOICE_TOTALRAM
*OpenUI *QPD_IDC_STAMP_CHAR_EDIT_CHAR: String
*OptionCommand: { "@PJL SET WMKTEXT = %"" "%" <0D0A>" }
*StringValue: 32 ASCII
*CloseUI: *QPD_IDC_STAMP_CHAR_EDIT_CHAR
*OpenUI *QPD_IDC_STAMP_CHAR_CHOICE_PAGE: Boolean
*QPD_IDC_STAMP_CHAR_CHOICE_PAGE True: "@PJL SET WMKPAGE = ON <0D0A>"
*QPD_IDC_STAMP_CHAR_CHOICE_PAGE False: "@PJL SET WMKPAGE = OFF <0D0A>"
*CloseUI: *QPD_IDC_STAMP_CHAR_CHOICE_PAGE
*OpenUI *QPD_WmStartPage: Numeric
*OptionCommand: { "@PJL SET WMKSTARTPAGE = " " <0D0A>" }
*NumericValue: 0 "3 1 1 999 0 0 1 1"
*CloseUI: *QPD_WmStartPage
*OpenUI *QPD_WmEndPage: Numeric
*OptionCommand: { "@PJL SET WMKENDPAGE = " " <0D0A>" }
*NumericValue: 0 "3 1 1 999 0 0 1 1"
*CloseUI: *QPD_WmEndPage
)";

// Owns one text buffer for the length of a scope, so a test that leaves early on an ASSERT still
// frees it. str() goes by the counted length and not by the first NUL, which lets tests see a NUL
// that belongs to the text.
struct Text {
  PjlTextBuffer b{};
  // EXPECT, because gtest's ASSERT macros return and cannot be used in a constructor.
  Text() { EXPECT_EQ(PjlTextInit(&b), 0); }
  ~Text() { PjlTextFree(&b); }
  std::string str() const { return std::string(b.text, static_cast<size_t>(b.length)); }
};

// Puts the small model behind the getter context and gives the emitters a handle on that context
// and a recorded value set. Most tests follow one path: Record marks items in the set, an emitter
// turns them into lines using the command table or the model, and the text is compared whole.
class PjlTest : public GetterTest {
 protected:
  void SetUp() override {
    GetterTest::SetUp();
    model = voxt::test::ParseText(kModel);
    ASSERT_NE(model, nullptr);
    // The context only borrows the parsed model, which the fixture keeps alive in its own member.
    ctx.model = reinterpret_cast<CompiledModel*>(model->header);
    PjlValueSetInit(&set);
  }
  void TearDown() override {
    // Unhooked before the base class tears down, since the model does not belong to the context.
    ctx.model = nullptr;
    GetterTest::TearDown();
  }
  void Record(std::initializer_list<std::pair<uint32_t, int32_t>> values) {
    for (auto& [item, value] : values) PjlRecord(&set, item, value);
  }
  std::string Full() {
    Text t;
    EXPECT_EQ(PjlBuildFullText(&t.b, &handle), 0);
    EXPECT_GT(t.b.length, 0);
    // The NUL is part of the length, so expected texts need an explicit '\0' at the end.
    EXPECT_EQ(t.b.text[t.b.length - 1], '\0') << "the text ends with a counted NUL";
    return t.str();
  }
  std::string ModelText(uint32_t item, int64_t value, uint64_t kind, int* needed = nullptr) {
    const ModelNode* node = PjlFindModelNode(&ctx, item, 0);
    EXPECT_NE(node, nullptr) << item;
    // The preset shows up in the result if a conversion reports a size without writing.
    char out[64] = "untouched";
    const int n = PjlModelValueToText(&ctx, node, value, kind, sizeof out, out);
    if (needed) *needed = n;
    // A size of 0 means there is no text. Other sizes include the terminator, so "abc" in quotes
    // needs 6.
    return n ? out : "";
  }
  void SetText(uint32_t item, const char* text) {
    ItemRecord* r = ItemFindById(&ctx, item);
    ASSERT_NE(r, nullptr);
    // Clearing the whole field keeps the tail of a longer earlier text from showing behind a
    // shorter one.
    std::memset(ItemGetFieldPtr(&ctx, r), 0, ItemGetSize(r));
    // Copies at most size - 1 bytes, so the last byte stays 0 and a longer text is cut.
    std::memcpy(ItemGetFieldPtr(&ctx, r), text, std::min<size_t>(std::strlen(text), ItemGetSize(r) - 1));
  }

  voxt::test::ParsedModel model;
  PjlValueSet set{};
  // Holds the addresses of ctx and set, so later calls to Set and Record take effect without a new
  // handle.
  PjlHandle handle{&ctx, &set, nullptr};
};

TEST(PjlParse, Lines) {
  // The longest token that fits, and one character more. With 271 for both name and value the line
  // takes 9 + 271 + 3 + 271 + 2 = 556 bytes. The strings have to outlive the table, which keeps
  // pointers into them.
  const std::string n271(271, 'N'), n272(272, 'N');
  // A positive result is the number of bytes used, CR LF included, so a caller can step to the
  // next line. 0 means nothing but blanks, or the end, and -1 a line that is not a complete SET
  // command.
  struct Case {
    std::string text;
    int result;
    const char* name;
    const char* value;
  } cases[] = {
      {"@PJL SET COPIES = 2 \r\n", 22, "COPIES", "2"},
      {"@PJL SET COPIES= 2 \r\n", -1, "", ""},   // the name run takes the '='
      {"@PJL SET COPIES = 2 \n", -1, "", ""},    // LF alone
      {"@PJL SET COPIES = 2", -1, "", ""},       // last line without CR LF
      {"   \t ", 0, "", ""},
      {"", 0, "", ""},
      {"@PJL SET X = \r\nmore", 15, "X", ""},    // empty VALUE; only the first line
      {"\t@PJLSET\tA=B = C\r\n", 18, "A=B", "C"},  // keywords may touch
      {"@PJL set X = 1\r\n", -1, "", ""},        // keywords are case-sensitive
      {"@PJL JOB\r\n", -1, "", ""},
      {"\r\n", -1, "", ""},
      {"@PJL SET X = a b\r\n", -1, "", ""},
      {"@PJL SET " + n271 + " = " + n271 + "\r\n", 556, n271.c_str(), n271.c_str()},
      {"@PJL SET " + n272 + " = 1\r\n", -1, "", ""},  // longer than the buffers: refused, not cut
      {"@PJL SET X = " + n272 + "\r\n", -1, "", ""},
  };
  for (const Case& c : cases) {
    char name[kPjlTokenSize], value[kPjlTokenSize];
    const int r = PjlParseSetLine(c.text.c_str(), name, value);
    EXPECT_EQ(r, c.result) << c.text;
    // The buffers start uninitialised, so they are read only after a success.
    if (r > 0) {
      EXPECT_STREQ(name, c.name) << c.text;
      EXPECT_STREQ(value, c.value) << c.text;
    }
  }
  char name[kPjlTokenSize], value[kPjlTokenSize];
  EXPECT_EQ(PjlParseSetLine(nullptr, name, value), 0);
}

TEST(PjlParse, FindValueInText) {
  const std::string text = "@PJL SET A = 1 \r\n@PJL SET B = 2 \r\n";
  char value[kPjlTokenSize] = "x";
  int found = -1;
  // Each line is 17 bytes long, and the result is the offset where the matching line starts.
  EXPECT_EQ(PjlFindValueInText(text.c_str(), "B", value, &found), 17);
  EXPECT_STREQ(value, "2");
  EXPECT_EQ(found, 1);
  // Without a match the scan ends at the full length, 34, and empties the value, which still held
  // "2".
  EXPECT_EQ(PjlFindValueInText(text.c_str(), "C", value, &found), static_cast<int>(text.size()));
  EXPECT_STREQ(value, "");
  EXPECT_EQ(found, 0);
  EXPECT_EQ(PjlFindValueInText("@PJL SET A = 1 \r\nBAD\r\n@PJL SET C = 3 \r\n", "C", value), 17);  // stops at the bad line
  EXPECT_STREQ(value, "");
}

TEST(PjlTextBufferTest, GrowsKeepsTextAndReportsFailure) {
  Text t;
  const std::string chunk(1000, 'a');
  for (int i = 0; i < 9; ++i) ASSERT_EQ(PjlTextAppend(&t.b, chunk.c_str()), 0);
  EXPECT_EQ(t.b.length, 9000);
  // Capacity grows in whole steps; 9000 bytes and the terminator need three.
  EXPECT_EQ(t.b.capacity, 3 * kPjlTextStep);
  EXPECT_EQ(t.str(), std::string(9000, 'a'));
  // The terminator stands behind the counted text and is not part of the length.
  EXPECT_EQ(t.b.text[9000], '\0');

  VxHeapFailAfter(0);
  // The limit of 0 makes the next allocation fail, and -1 below switches that off again.
  EXPECT_EQ(PjlTextAppend(&t.b, std::string(4000, 'b').c_str()), -1);  // needs a new block
  VxHeapFailAfter(-1);
  EXPECT_EQ(t.str(), std::string(9000, 'a')) << "a failed append changes nothing";

  // A line with a byte that could end it or no name is refused whole.
  const int32_t before = t.b.length;
  // A CR LF inside a value would start a second command, and a space would split the value in two.
  for (auto [name, value] : {std::pair{"A", "x\r\n@PJL SET B"}, {"A", "x y"}, {"", "1"}, {"A\n", "1"}, {"A", "\x01"}})
    EXPECT_EQ(PjlAppendSetLine(&t.b, name, value), -1) << value;
  EXPECT_EQ(t.b.length, before);
  EXPECT_EQ(PjlAppendSetLine(&t.b, "X", ""), 0);
  // An empty value is allowed, unlike an empty name. Two spaces follow the '=' because the one
  // before CR LF is written as well.
  EXPECT_EQ(t.str().substr(static_cast<size_t>(before)), "@PJL SET X =  \r\n");
  PjlTextFree(&t.b);
  // The Text destructor frees the buffer once more, so a freed buffer has to be left in an empty
  // state.
  EXPECT_EQ(t.b.capacity, 0);
  EXPECT_EQ(t.b.length, 0);
}

TEST_F(PjlTest, Lookups) {
  EXPECT_STREQ(PjlFindByName(&ctx, "COPIES", kPjlClassJob)->name, "COPIES");
  // The class is a mask, and a row outside it is not found even when its name matches.
  EXPECT_EQ(PjlFindByName(&ctx, "MEMORYSIZE", kPjlClassJob), nullptr);  // a printer-value row
  EXPECT_NE(PjlFindByName(&ctx, "MEMORYSIZE", kPjlClassValue), nullptr);
  EXPECT_EQ(PjlFindByName(&ctx, "NOSUCH", 7), nullptr);
  EXPECT_EQ(PjlFindByItem(kItemQdmSortType, kPjlClassOption, &ctx)->item, kItemQdmSortType);
  EXPECT_EQ(PjlFindByItem(kItemDmPaperSize, kPjlClassOption, &ctx), nullptr);
  EXPECT_EQ(PjlFindByItem(0, 7, &ctx), nullptr) << "the forced-feed row has no item";
  EXPECT_EQ(PjlMapAlias(kItemQdmFuncSelectSort), kItemQdmSortType);
  // The target of an alias is not itself an alias, and 0 says so.
  EXPECT_EQ(PjlMapAlias(kItemQdmSortType), 0u);

  // The first available row with the text, else the first with the text.
  const PjlCommandRow* outbin = PjlFindByItem(53, kPjlClassJob, &ctx);
  // Two rows carry this text, 39 and 42. Setting item 10092 to 1 moves the answer to 42.
  EXPECT_EQ(PjlFindValueRowByText(&ctx, outbin, nullptr, "FINISHERPROOF")->value, 39);
  Set(10092, 1);
  EXPECT_EQ(PjlFindValueRowByText(&ctx, outbin, nullptr, "FINISHERPROOF")->value, 42);
  EXPECT_EQ(PjlFindValueRowByText(&ctx, outbin, nullptr, "NOSUCH"), nullptr);
}

TEST_F(PjlTest, FullTextOfARecordedSet) {
  EXPECT_EQ(Full(), std::string(1, '\0')) << "an empty text has length 1";
  // Four recorded values give three lines, as 61 and 119 leave a single COLLATE line.
  Record({{8, 9}, {46, 1024}, {61, 1}, {119, 6}});
  EXPECT_EQ(Full(),
            std::string("@PJL SET APLPAGESIZE = A4 \r\n@PJL SET PAPER = SAME \r\n@PJL SET COLLATE = ROTATEALL \r\n") +
                '\0');
  // Custom paper and a model number with the node's texts.
  PjlValueSetInit(&set);
  Record({{46, 387}, {12, 3}});
  // The paper was recorded first but copies come out first, so the order of the lines does not
  // follow the order of recording.
  EXPECT_EQ(Full(), std::string("@PJL SET COPIES = 3 \r\n@PJL SET PAPER = CUSTOM \r\n") + '\0');
  // A model setting without command texts (horizontal scale), or with texts
  // that leave the line open (vertical scale), gives no command: the text
  // holds only lines that read back.
  PjlValueSetInit(&set);
  Record({{kItemQdmScaleH, 100}, {kItemQdmScaleV, 100}, {12, 3}});
  // Both nodes must exist, or the missing lines would prove nothing about their command texts.
  ASSERT_NE(PjlFindModelNode(&ctx, kItemQdmScaleH, 0), nullptr);
  ASSERT_NE(PjlFindModelNode(&ctx, kItemQdmScaleV, 0), nullptr);
  EXPECT_EQ(Full(), std::string("@PJL SET COPIES = 3 \r\n") + '\0');
}

TEST_F(PjlTest, FullTextReportsAFailedAppend) {
  Record({{8, 9}, {46, 1024}});
  Text t;
  // Leaves 8 bytes of the first step free, so the first line already needs the buffer to grow.
  const std::string filler(kPjlTextStep - 8, 'x');
  ASSERT_EQ(PjlTextAppend(&t.b, filler.c_str()), 0);
  VxHeapFailAfter(0);  // the first growth fails, later ones succeed
  // APLPAGESIZE meets the failed allocation. Building goes on with PAPER, and the result still
  // reports the failure.
  EXPECT_EQ(PjlBuildFullText(&t.b, &handle), -1);
  VxHeapFailAfter(-1);
  ASSERT_EQ(t.str().substr(0, filler.size()), filler);
  EXPECT_EQ(t.str().substr(filler.size()), std::string("@PJL SET PAPER = SAME \r\n") + '\0')
      << "the failed line leaves nothing behind; the rest is written";
}

TEST_F(PjlTest, TableConversions) {
  const PjlCommandRow* paper = PjlFindByItem(46, kPjlClassJob, &ctx);
  char out[32];
  // Six letters and the terminator.
  EXPECT_EQ(PjlTableValueToText(paper, 387, sizeof out, out, nullptr), 7);
  EXPECT_STREQ(out, "CUSTOM");
  // A capacity of 6 is one short, and the result is still the size needed.
  EXPECT_EQ(PjlTableValueToText(paper, 386, 6, out, nullptr), 7) << "too small: size only";
  EXPECT_EQ(PjlTableValueToText(paper, 999, sizeof out, out, nullptr), 0);
  // Several codes share the text CUSTOM, so reading it back gives 448 and not the code that was
  // written.
  EXPECT_EQ(PjlTableTextToValue(&ctx, paper, "CUSTOM"), 448);
  EXPECT_EQ(PjlTableTextToValue(&ctx, paper, "NOSUCH"), 0);

  // N-up: a value row is taken only when its settings agree with what is recorded.
  const PjlCommandRow* nup = PjlFindByItem(92, kPjlClassJob, &ctx);
  Record({{91, 3}, {56, 1}});
  EXPECT_EQ(PjlTableValueToText(nup, 33, sizeof out, out, &handle), 0) << "not even the off row";
  Text t;
  EXPECT_EQ(PjlAppendCommand(&t.b, nup, 33, &handle), 0);
  EXPECT_EQ(t.b.length, 0) << "the command is left out";
  // Marks are indexed by item - 1. Clearing this one makes item 56 count as unrecorded, and the
  // OFF row then fits.
  set.marks[56 - 1] = 0;
  EXPECT_EQ(PjlTableValueToText(nup, 33, sizeof out, out, &handle), 4);
  EXPECT_STREQ(out, "OFF");
  // Replaces the 3 recorded for item 91, which now agrees with the 4IN1P1 row.
  PjlRecord(&set, 91, 2);
  EXPECT_EQ(PjlTableValueToText(nup, 33, sizeof out, out, &handle), 7);
  EXPECT_STREQ(out, "4IN1P1");
}

TEST_F(PjlTest, ModelConversions) {
  int needed = 0;
  EXPECT_EQ(ModelText(12, 7, kPjlKindNumber), "7");
  // 98 is scaled by the destination resolution: value * 1 * 600 / (2 * 1200).
  Set(38, 600);
  // 400 * 600 / 2400 = 100, and the way back gives 400 again.
  EXPECT_EQ(ModelText(98, 400, kPjlKindNumber), "100");
  // 600 / 2400 would come out as 0, so the result is raised to 1.
  EXPECT_EQ(ModelText(98, 1, kPjlKindNumber), "1") << "a non-zero value never becomes 0";
  EXPECT_EQ(ModelText(98, 0, kPjlKindNumber), "0");
  EXPECT_EQ(PjlModelTextToValue(&ctx, PjlFindModelNode(&ctx, 98, 0), kPjlKindNumber, "100"), 400);
  // The model gives this item the fraction 1/0. Taken as 1/1, that makes 10 * 600 / 1200 = 5.
  EXPECT_EQ(ModelText(99, 10, kPjlKindNumber), "5") << "a zero denominator counts as 1";

  const ModelNode* ram = PjlFindModelNode(&ctx, 10012, 0);
  const auto on = static_cast<int64_t>(voxt::test::Opt("BF_FUNC_SELECT_DUPLEX_ON"));
  EXPECT_EQ(ModelText(10012, on, kPjlKindList), "512MB");
  EXPECT_EQ(PjlModelTextToValue(&ctx, ram, kPjlKindList, "512MB"), on);
  EXPECT_EQ(ModelText(10012, on, kPjlKindNumber), "0") << "a list node has no numeric entry";
  // A boolean node's text is the whole command line, where the other kinds give only the value.
  EXPECT_EQ(ModelText(961, 1, kPjlKindBoolean), "@PJL SET WMKPAGE = ON \r\n");
  EXPECT_EQ(PjlModelTextToValue(&ctx, PjlFindModelNode(&ctx, 961, 0), kPjlKindBoolean, "@PJL SET WMKPAGE = ON \r\n"), 1);

  // Strings: quoted; empty gives nothing; a quote or control byte is refused.
  SetText(949, "");
  EXPECT_EQ(ModelText(949, 0, kPjlKindString, &needed), "");
  EXPECT_EQ(needed, 0);
  SetText(949, "abc");
  EXPECT_EQ(ModelText(949, 0, kPjlKindString, &needed), "\"abc\"");
  EXPECT_EQ(needed, 6);
  // A quote would close the string early, and CR LF would let the rest read as a command of its
  // own.
  for (const char* bad : {"a\"b", "a\r\n@PJL", "a\tb", "\x7f"}) {
    SetText(949, bad);
    EXPECT_EQ(ModelText(949, 0, kPjlKindString, &needed), "") << bad;
    EXPECT_EQ(needed, 0);
  }
}

TEST_F(PjlTest, WatermarkLines) {
  SetText(949, "DRAFT");
  // Both page numbers are set for both cases, so their absence with page 0 is due to item 961
  // alone.
  Set(962, 2);
  Set(963, 5);
  struct Case {
    uint64_t page;
    std::string want;
  } cases[] = {
      {0, "@PJL SET WMKTEXT = \"DRAFT\" \r\n@PJL SET WMKPAGE = OFF \r\n@PJL SET WMKORDER = PAPER \r\n"},
      {1, "@PJL SET WMKTEXT = \"DRAFT\" \r\n@PJL SET WMKPAGE = ON \r\n@PJL SET WMKSTARTPAGE = 2 \r\n"
          "@PJL SET WMKENDPAGE = 5 \r\n@PJL SET WMKORDER = PAPER \r\n"},
  };
  for (const Case& c : cases) {
    Set(961, c.page);
    Text t;
    EXPECT_EQ(PjlAppendWatermarkLines(&t.b, &ctx, 0), 0);
    EXPECT_EQ(t.str(), c.want + '\0') << c.page;
  }
  // An image watermark has no text line; a refused text leaves only its line out.
  SetText(949, "A\"B");
  Text t;
  // A refused text is not a failure: the call returns 0 and the other lines are still written.
  EXPECT_EQ(PjlAppendWatermarkLines(&t.b, &ctx, 0), 0);
  EXPECT_EQ(t.str().find("WMKTEXT"), std::string::npos);
  EXPECT_NE(t.str().find("WMKORDER"), std::string::npos);
}

TEST_F(PjlTest, Couplings) {
  // The punch base sits in the low four bits, and each hole kind above 2 adds 16: kind 3 with base
  // 1 gives 17, kind 6 with base 2 gives 2 + 64 = 66. Kinds 1 and 2 add nothing, so 19 with kind 1
  // becomes 3. Base 0 stays 0, and the unknown base 7 counts as 1, giving 1 + 48 = 49.
  struct Case {
    const char* what;
    int32_t hole;  // recorded punch-hole kind, -1 none
    int32_t punch;
    int32_t combined;
    int32_t holeFromPunch;
  } cases[] = {
      {"top with US3", 3, 1, 17, 2},
      {"right with kind 6", 6, 2, 66, 1},
      {"left with EU4", 4, 3, 35, 1},
      {"off stays off", 3, 0, 0, 3},
      {"no hole recorded", -1, 2, 2, 1},
      {"from 19", 1, 19, 3, 3},
      {"from 1 with 2 recorded", 2, 1, 1, 2},
      {"from 1 with 3 recorded", 3, 1, 17, 2},
      {"from 1 with 4 recorded", 4, 1, 33, 1},
      {"unknown base keeps the kind", 5, 7, 49, 5},
  };
  for (const Case& c : cases) {
    PjlValueSetInit(&set);
    if (c.hole >= 0) PjlRecord(&set, kPjlItemPunchHole, c.hole);
    EXPECT_EQ(PjlCombinePunch(&handle, c.punch), c.combined) << c.what;
    // The way back: a plain base of 1 to 3 gives kind 2 if 2 or 3 is recorded and kind 1 in the
    // other rows. 19 carries kind 3 itself, while 0 and the unknown base keep the recorded kind.
    EXPECT_EQ(PjlPunchHoleFromPunch(&handle, c.punch), c.holeFromPunch) << c.what;
  }

  PjlValueSetInit(&set);
  EXPECT_EQ(PjlCombineBinding(&handle, 2), 2) << "without a booklet kind";
  Record({{kPjlItemBooklet, 1}});
  // Booklet kind 1 adds 16 to the binding value: 2 becomes 18 and 3 becomes 19.
  EXPECT_EQ(PjlCombineBinding(&handle, 2), 18);
  EXPECT_EQ(PjlCombineBinding(&handle, 3), 19);
  Record({{94, 22}});
  PjlBookletFromBinding(&handle);
  EXPECT_EQ(PjlRecordedValue(&set, kPjlItemBooklet), 2);
  // A plain binding value sets the kind back to 0, so the 2 derived before does not linger.
  Record({{94, 3}});
  PjlBookletFromBinding(&handle);
  EXPECT_EQ(PjlRecordedValue(&set, kPjlItemBooklet), 0);

  // Refresh and re-derive: the recorded hole kind follows the punch value,
  // and a context punch value of another kind is folded back.
  PjlValueSetInit(&set);
  Record({{120, 19}, {kPjlItemPunchHole, 1}});
  PjlRefreshPunchHole(&handle);
  EXPECT_EQ(PjlRecordedValue(&set, kPjlItemPunchHole), 3);
  // The context now has base 2 while kind 3 is recorded, so the expected value is 2 + 16 = 18.
  // Item 62 starts at 1 to show that it is cleared.
  Set(120, 2);
  Set(62, 1);
  PjlRederivePunch(&handle);
  EXPECT_EQ(Get(120), 18u);
  EXPECT_EQ(Get(62), 0u);
  PjlRederivePunch(&handle);  // now of the recorded kind: nothing changes
  EXPECT_EQ(Get(120), 18u);
}

TEST_F(PjlTest, ForceFeed) {
  const char* base = "@PJL SET APLPAGESIZE = A4 \r\n@PJL SET FORCEFEED = LEF \r\n";
  handle.baseText = base;
  Text t;
  // A result of 1 means the request was not taken up; here nothing is written either.
  EXPECT_EQ(PjlAppendForceFeed(&t.b, &handle, "@PJL SET FORCEFEED = SEF \r\n", 1), 1) << "staple and punch unrecorded";
  EXPECT_EQ(t.b.length, 0);
  Record({{63, 0}});
  // With item 63 recorded the request is answered, but the line repeats LEF from the base text and
  // not the SEF asked for.
  EXPECT_EQ(PjlAppendForceFeed(&t.b, &handle, "@PJL SET FORCEFEED = SEF \r\n", 1), 0);
  EXPECT_EQ(t.str(), "@PJL SET FORCEFEED = LEF \r\n") << "answered with the value that stands";
  PjlTextTruncate(&t.b, 0);
  // The feed asked for already stands in the base, so the call succeeds without a line.
  EXPECT_EQ(PjlAppendForceFeed(&t.b, &handle, "@PJL SET FORCEFEED = LEF \r\n", 0), 0);
  EXPECT_EQ(t.b.length, 0);

  // Automatic: with staple and punch off neither feed is forced.
  EXPECT_EQ(PjlForceFeedMatches(&handle, 2), 1);
  EXPECT_EQ(PjlForceFeedMatches(&handle, 3), 0);
  ASSERT_EQ(PjlTextAppend(&t.b, "@PJL SET TRAY = ALL \r\n"), 0);
  // Ends the text with a counted NUL. The next line has to replace it, or a reader stopping at the
  // first NUL would miss that line.
  ASSERT_EQ(PjlTextAppendByte(&t.b, '\0'), 0);
  EXPECT_EQ(PjlAppendForceFeed(&t.b, &handle, nullptr, 1), 1);
  EXPECT_EQ(t.str(), "@PJL SET TRAY = ALL \r\n@PJL SET FORCEFEED = ALL \r\n");
  handle.baseText = "@PJL SET TRAY = ALL \r\n";
  // Also 1, though this time nothing is added, so the result alone does not tell whether a line
  // was written.
  EXPECT_EQ(PjlAppendForceFeed(&t.b, &handle, nullptr, 1), 1) << "no FORCEFEED line in the base";
  EXPECT_EQ(t.str(), "@PJL SET TRAY = ALL \r\n@PJL SET FORCEFEED = ALL \r\n");
}

// Every job command with each of its values, built and read back by the
// parser and by an independent reading of the system's own line form.
TEST_F(PjlTest, EveryEmittedLineReadsBack) {
  const PjlCommandTable* table = PjlGetCommandTable();
  const std::regex line("@PJL SET ([^ \t\r\n]+) = ([^ \t\r\n]*) \r\n");
  size_t lines = 0;
  for (uint64_t r = 0; r < table->count; ++r) {
    const PjlCommandRow& row = table->rows[r];
    // Skips rows that cannot be recorded: the set holds items 1 to kPjlSetItems, and item 0 stands
    // for none.
    if (!(row.classMask & kPjlClassJob) || !row.item || row.item > kPjlSetItems) continue;
    // A few plain numbers for rows without a value list; rows with one add each of their own
    // values.
    std::vector<int64_t> values = {0, 1, 600};
    for (uint64_t v = 0; row.values && v < row.values->count; ++v) values.push_back(row.values->rows[v].value);
    for (int64_t value : values) {
      // With one value recorded at a time, each line in the text must carry this row's name.
      PjlValueSetInit(&set);
      PjlRecord(&set, static_cast<uint32_t>(row.item), static_cast<int32_t>(value));
      const std::string text = Full();
      const char* p = text.c_str();
      char name[kPjlTokenSize], got[kPjlTokenSize];
      // Steps by the length of each line. The counted NUL reads as the end and gives 0, while a
      // bad line gives -1 and fails below.
      for (int n; (n = PjlParseSetLine(p, name, got)) != 0; p += n) {
        ASSERT_GT(n, 0) << text;
        std::cmatch m;
        ASSERT_TRUE(std::regex_match(p, p + n, m, line)) << std::string(p, static_cast<size_t>(n));
        EXPECT_EQ(m[1].str(), name);
        EXPECT_EQ(m[2].str(), got);
        EXPECT_STREQ(name, row.name);
        if (row.values) {
          char expect[kPjlTokenSize];
          // The value must be the same text that the table conversion gives on its own.
          ASSERT_GT(PjlTableValueToText(&row, value, sizeof expect, expect, &handle), 0);
          EXPECT_STREQ(got, expect);
        }
        ++lines;
      }
      EXPECT_EQ(static_cast<size_t>(p - text.c_str()), text.size() - 1) << "only the counted NUL remains";
    }
  }
  // Without this the test would pass if no row ever produced a line.
  EXPECT_GT(lines, 0u);
}

}  // namespace
