// Command templates: the sample model's groups expanded under different
// settings, every special variable, the font and chapter lines, values that
// try to start a command line of their own, and the two passes agreeing.
#include <cstdlib>
#include <cstring>
#include <string>

#include "../core/compiled/compiled-fixture.h"
#include "core/model/context-modules.h"
#include "core/model/item-buffer.h"
#include "core/model/item-text.h"
#include "core/settings/fonts.h"
#include "core/settings/paths.h"
#include "core/settings/modules-profiles.h"
#include "graphics/templates/templates.h"
#include "graphics/templates/tpl-internal.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/time.h"
#include "tables/item-ids.h"

namespace voxt::test {
namespace {

// Statements added to the sample model: nodes for the items with special codes
// and a JobStart group that uses them.
const char kSpecials[] = R"(
*OpenUI *QPD_Time: Boolean
*OptionCommand: { "@PJL SET TIME = " " <0D0A>" }
*DefaultQPD_Time: False
*QPD_Time True: ""
*QPD_Time False: ""
*CloseUI: *QPD_Time

*OpenUI *QPD_DeviceName: String
*OptionCommand: { "@PJL SET PRINTER = " " <0D0A>" }
*StringValue: 32 ASCII
*CloseUI: *QPD_DeviceName

*OpenUI *QPD_IDC_PRINTTYPE_EDIT_USERID: String
*OptionCommand: { "@PJL SET USERNAME = <22>" "<22><0D0A>" }
*StringValue: 16 ASCII
*CloseUI: *QPD_IDC_PRINTTYPE_EDIT_USERID

*OpenUI *QPD_IDC_MARGIN_SPIN_FACE_MM: Numeric
*OptionCommand: { "@PJL SET MARGIN = " "<0D0A>" }
*NumericValue: 0 "3 0 0 999 0 0 1 1"
*CloseUI: *QPD_IDC_MARGIN_SPIN_FACE_MM

*OpenUI *QPD_IDC_MARGIN_SPIN_MARGIN: Numeric
*OptionCommand: { "@PJL SET SHIFTX = " "<0D0A>" }
*NumericValue: 0 "3 0 0 999 0 0 1 1"
*CloseUI: *QPD_IDC_MARGIN_SPIN_MARGIN

*OpenUI *QPD_IDC_HF_CHOICE_PAGE_FORM: PickOne
*OptionCommand: { "@PJL SET PAGEFORM = " "<0D0A>" }
*DefaultQPD_IDC_HF_CHOICE_PAGE_FORM: IDS_HF_PAGE_FORM_ALPHABET
*QPD_IDC_HF_CHOICE_PAGE_FORM IDS_HF_PAGE_FORM_ALPHABET: "ABC"
*QPD_IDC_HF_CHOICE_PAGE_FORM IDS_HF_PAGE_FORM_HYPHEN: "-1-"
*QPD_IDC_HF_CHOICE_PAGE_FORM IDS_HF_PAGE_FORM_NUMBER: ""
*CloseUI: *QPD_IDC_HF_CHOICE_PAGE_FORM

*OpenUI *QPD_IDC_CVRMARK_CHOICE_CHAPTER: Boolean
*DefaultQPD_IDC_CVRMARK_CHOICE_CHAPTER: False
*QPD_IDC_CVRMARK_CHOICE_CHAPTER True: "@PJL SET CHAPTER = ON<0D0A>"
*QPD_IDC_CVRMARK_CHOICE_CHAPTER False: "@PJL SET CHAPTER = OFF<0D0A>"
*CloseUI: *QPD_IDC_CVRMARK_CHOICE_CHAPTER

*OpenUI *QPD_IDC_CHAPTER_STATIC_TRAY2_COVER: PickOne
*DefaultQPD_IDC_CHAPTER_STATIC_TRAY2_COVER: IDS_SOURCE_TRAY1
*QPD_IDC_CHAPTER_STATIC_TRAY2_COVER IDS_SOURCE_TRAY1: "TRAY1"
*QPD_IDC_CHAPTER_STATIC_TRAY2_COVER IDS_SOURCE_4: "TRAY3"
*CloseUI: *QPD_IDC_CHAPTER_STATIC_TRAY2_COVER

*CommandGroup: JobStart {
  Type : GroupType QPD_Time
  Type : GroupType QPD_DeviceName
  Type : GroupType QPD_IDC_PRINTTYPE_EDIT_USERID
  Type : GroupType QPD_IDC_MARGIN_SPIN_FACE_MM
  Type : GroupType QPD_IDC_MARGIN_SPIN_MARGIN
  Type : GroupType QPD_IDC_HF_CHOICE_PAGE_FORM
  Type : GroupType QPD_IDC_CVRMARK_CHOICE_CHAPTER
  Type : FontType
}
*CommandGroup: DocReset {
  Type : GroupType QPD_IDC_PRESET_CHOICE_COLOR 1
}
)";

// Runs the template engine on a context built from the sample model. A test calls Open first, sets
// items, then reads a group through Text, which runs the measuring and the writing pass and checks
// that they agree.
class Templates : public CompiledTest {
 protected:
  void TearDown() override {
    if (ctx) CtxDestroy(ctx, kCtxFreeNow);
    VxSetLocalTime(nullptr);
    CompiledTest::TearDown();
  }
  void Open(const std::string& extra = "") {
    // The extra statements are appended to the model's text, and the file is installed before
    // Create, which builds the context from it.
    InstallDataFile(ReadAll(std::string(VOXT_FIXTURES) + "/QD41VXD1.DAT") + extra);
    ctx = Create();
    ASSERT_NE(ctx, nullptr);
  }
  // The group's text, measured and then written; the two lengths agree.
  std::string Text(uint32_t group, int* result = nullptr) {
    int measured = -7;
    // A null buffer only measures. The result is negative on failure, 1 when there is text and 0
    // for an absent group; only a failure ends here.
    const int m = TplGroupText(ctx, group, 0, nullptr, &measured);
    if (result) *result = m;
    if (m < 0) return "(failed)";
    // One byte more than the text, for the terminator. The filler 0x7F makes sure that the zero
    // found at the end was written by the call.
    std::string text(static_cast<size_t>(measured) + 1, '\x7F');
    int written = -7;
    EXPECT_EQ(TplGroupText(ctx, group, measured + 1, text.data(), &written), 0);
    EXPECT_EQ(written, measured);
    EXPECT_EQ(text[static_cast<size_t>(measured)], '\0');
    text.resize(static_cast<size_t>(measured));
    return text;
  }
  void SetText(uint32_t item, const std::u16string& text) {
    ASSERT_TRUE(ItemWriteText(ctx, ItemFindById(ctx, item), text.c_str()));
  }
  // Device fonts as the font lists keep them.
  void SetDeviceFonts(std::initializer_list<std::pair<int, const char16_t*>> fonts) {
    // Zeroed memory ends each name, since only its characters are copied below. The block is given
    // to ItemBufferAdd and not freed here.
    auto* list = static_cast<DeviceFontEntry*>(std::calloc(fonts.size(), sizeof(DeviceFontEntry)));
    size_t i = 0;
    for (const auto& [number, name] : fonts) {
      // Numbers are kept in 16 bits, so -1 becomes 0xFFFF, the value of an unused entry.
      list[i].number = static_cast<uint32_t>(number) & 0xFFFF;
      std::memcpy(list[i].name, name, std::char_traits<char16_t>::length(name) * 2);
      ++i;
    }
    ItemSetValue(ctx, kItemQdmDeviceFontNum, fonts.size());
    ItemSetValue(ctx, kItemQdmDeviceFont, ItemBufferAdd(ctx, list, static_cast<uint32_t>(fonts.size() * 68)));
  }

  DriverContext* ctx = nullptr;
};

TEST_F(Templates, SampleGroupsTakeTheirBranchesUnderTheSettings) {
  Open();
  ItemSetOptionId(ctx, ItemOf("QPD_IDC_FINISH_CHOICE_SORT"), OptionOf("BF_FUNC_SELECT_SORT_ON"));
  ItemSetOptionId(ctx, ItemOf("QPD_Orientation"), OptionOf("DMORIENT_PORTRAIT"));
  const std::string head = "\x1B%-12345X@PJL\r\n@PJL JOB NAME = \"VOXT\"\r\n@PJL SET PAGEPROTECT = AUTO\r\n";
  const std::string tail = "@PJL ENTER LANGUAGE = PCLXL\r\n";
  struct Case {
    const char* what;
    uint32_t copies;
    const char* colour;
    const char* copiesPart;
    const char* colourPart;
  } cases[] = {
      {"one copy in colour", 1, "IDC_COLOR_2", "@PJL SET QTY = 1\r\n@PJL SET COLLATE = OFF\r\n",
       "@PJL SET RENDERMODE = COLOR\r\n"},
      {"a large run", 60, "IDC_COLOR_2", "@PJL SET QTY = 60\r\n@PJL SET COLLATE = ON\r\n@PJL SET OFFSET = ON\r\n",
       "@PJL SET RENDERMODE = COLOR\r\n"},
      {"a few copies in grey", 3, "IDC_COLOR_1", "@PJL SET QTY = 3\r\n@PJL SET COLLATE = ON\r\n",
       "@PJL SET RENDERMODE = GRAYSCALE\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ItemSetOptionId(ctx, ItemOf("QPD_IDC_PRESET_EDIT_COPIES"), c.copies);
    ItemSetOptionId(ctx, ItemOf("QPD_IDC_PRESET_CHOICE_COLOR"), OptionOf(c.colour));
    const std::string text = Text(kGroupJobStart);
    // Only the start, the colour line and the end are fixed: the head and copies part must stand
    // first, the colour part may be anywhere, and the language line must be last. At 60 copies an
    // OFFSET line joins QTY and COLLATE, at 3 it does not, and a single copy turns COLLATE off.
    EXPECT_EQ(text.substr(0, head.size() + std::strlen(c.copiesPart)), head + c.copiesPart);
    EXPECT_NE(text.find(c.colourPart), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  }
  // The model's own device fonts make the font line.
  EXPECT_EQ(Text(kGroupPageStart), "@PJL SET ORIENTATION = PORTRAIT\r\n@PJL SET DEVFONTID = "
                                   "\"1+Courier/2+Roman Serif/3+Sans Grotesque/4+Mono Gothic/5+Symbol Set\" \r\n");
  EXPECT_EQ(Text(kGroupPageEnd), "\f");
  EXPECT_EQ(Text(kGroupJobEnd), "\x1B%-12345X@PJL EOJ\r\n\x1B%-12345X");
  // DocReset: an unconditional block whose inner block holds in grey only.
  EXPECT_EQ(Text(kGroupDocReset), "\x1B%-12345X@PJL\r\n@PJL SET RENDERMODE = GRAYSCALE\r\n");
  // The last case left the colour at IDC_COLOR_1, which is why the text above had the grey line.
  // In colour the inner block drops out and the outer one remains.
  ItemSetOptionId(ctx, ItemOf("QPD_IDC_PRESET_CHOICE_COLOR"), OptionOf("IDC_COLOR_2"));
  EXPECT_EQ(Text(kGroupDocReset), "\x1B%-12345X@PJL\r\n");
}

TEST_F(Templates, SpecialVariablesDateNamesMarginsAndLanguageTexts) {
  Open(kSpecials);
  // SYSTEMTIME puts the day of the week between month and day: this is Monday, 5 November 2007,
  // 09:05:07. Single digits in day, hour, minute and second show the padding with zeros.
  const SYSTEMTIME when{2007, 11, 1, 5, 9, 5, 7, 0};
  ASSERT_TRUE(VxSetLocalTime(&when));
  SetText(kItemDmDeviceName, u"P1");
  SetText(202, u"ann");
  ItemSetValue(ctx, kItemQdmMarginOdd, 24);
  ItemSetValue(ctx, kItemQdmDstResolutionW, 600);
  // Scaled like the margin, 12 x 600 / 1200 = 6; direction 4 then turns the sign, giving -6.
  ItemSetValue(ctx, kItemQdmShiftMarginX, 12);
  ItemSetValue(ctx, kItemQdmShiftDir, 4);
  SetDeviceFonts({{3, u"A"}, {-1, u"gone"}, {7, u"B"}});
  const std::string text = Text(kGroupJobStart);
  // The added JobStart takes the place of the sample's, as none of the sample's lines appear. Two
  // of its eight entries give two lines each: the time also writes DATE, the device name also
  // writes VOXTDRIVERNAME.
  const std::string want = std::string("@PJL SET DATE = \"2007/11/05\" \r\n@PJL SET TIME = \"09:05:07\" \r\n") +
                           "@PJL SET VOXTDRIVERNAME = \"DrvM\" \r\n@PJL SET PRINTER = \"P1\" \r\n" +
                           "@PJL SET USERNAME = \"ann\"\r\n" + "@PJL SET MARGIN = 12\r\n" +  // 24 x 600 / 1200
                           "@PJL SET SHIFTX = -6\r\n" +                                      // direction 4
                           "@PJL SET PAGEFORM = \r\n" +  // string 15000, not in this bundle
                           "@PJL SET CHAPTER = OFF\r\n" + "@PJL SET DEVFONTID = \"3+A/7+B\" \r\n";
  EXPECT_EQ(text, want);
}

TEST_F(Templates, ValuesCannotStartALineOrEndAQuote) {
  Open(kSpecials);
  // A double quote becomes an apostrophe, and CR and LF become one blank each, so the value keeps
  // its length: six characters in, six out. Left as they were, the quote would close the value and
  // X would begin a new line.
  SetText(202, u"a\"b\r\nX");
  SetDeviceFonts({{3, u"A\"\r\n"}});
  const std::string text = Text(kGroupJobStart);
  EXPECT_NE(text.find("@PJL SET USERNAME = \"a'b  X\"\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("@PJL SET DEVFONTID = \"3+A'  \" \r\n"), std::string::npos) << text;
  // Every line is one of the template's: nothing begins after a value's CR or LF.
  size_t lines = 0;
  for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos; ++at) ++lines;
  EXPECT_EQ(lines, 10u);
}

TEST_F(Templates, DeviceFontLineWithoutUsedEntriesClosesAtOnce) {
  Open();
  ItemSetOptionId(ctx, ItemOf("QPD_Orientation"), OptionOf("DMORIENT_PORTRAIT"));
  SetDeviceFonts({{-1, u"none"}});
  EXPECT_EQ(Text(kGroupPageStart), "@PJL SET ORIENTATION = PORTRAIT\r\n@PJL SET DEVFONTID = \" \r\n");
}

TEST_F(Templates, MissingNodeOrTooSmallABufferFails) {
  // DocReset names a colour node of variant 1, which the model does not have.
  Open(kSpecials);
  int result = 0;
  EXPECT_EQ(Text(kGroupDocReset, &result), "(failed)");
  EXPECT_EQ(result, -1);
  // A writing pass with less room than measured fails rather than cut the text.
  int measured = 0;
  ASSERT_EQ(TplGroupText(ctx, kGroupPageStart, 0, nullptr, &measured), 1);
  // The measured length leaves out the terminator, so a buffer of just that size is one byte
  // short.
  std::string small(static_cast<size_t>(measured), '\0');
  int written = 0;
  EXPECT_EQ(TplGroupText(ctx, kGroupPageStart, measured, small.data(), &written), -1);
  // No group at all: empty.
  EXPECT_EQ(TplGroupText(ctx, kGroupCount, 0, nullptr, &measured), 0);
  EXPECT_EQ(measured, 0);
}

// The chapter example: a copy page on tray 2, a break at page 10, pages 3-5
// from tray 4.
const ChapterEntry* ExampleChapters(DriverContext*, int32_t n) {
  // The fields are page, tray, kind, duplex and page list. Kind 0 writes COPY and 1 BREAK, while 3
  // takes its first and last page from the text: "3-5" gives 3 and 5. A tray or page of 0 writes
  // no line for it.
  static const ChapterEntry entries[] = {{1, 2, 0, 1, u""}, {10, 0, 1, 0, u""}, {0, 4, 3, 0, u"3-5"}};
  return n >= 0 && n < 3 ? &entries[n] : nullptr;
}

TEST_F(Templates, ChapterLinesInTheirOrder) {
  Open(kSpecials);
  ItemSetValue(ctx, kItemWdmChapterNum, 3);
  ItemSetValue(ctx, kItemWdmChapterTrayMax, 4);
  ItemSetValue(ctx, kItemQdmFuncSelectDuplex, 1);
  const ModelNode* node = ModelGetPrimaryNode(kItemQdmFuncSelectChapter, ctx);
  ASSERT_NE(node, nullptr);
  // Without a buffer TplOut only counts; with one, text that goes past the capacity sets overflow.
  TplOut out;
  std::string text(2048, '\0');
  out.buffer = text.data();
  out.capacity = text.size();
  TplChapterVariable(ctx, node, 1, ExampleChapters, out);
  ASSERT_FALSE(out.overflow);
  text.resize(static_cast<size_t>(out.length));
  auto line = [](const char* name, const char* value) {
    return std::string("@PJL SET ") + name + " = " + value + " \r\n";
  };
  // Print trays come first, numbered from 1: tray 2 becomes CHAPTERPRINTTRAY1 and tray 4
  // CHAPTERPRINTTRAY2, their values TRAY1 and TRAY3 being those of the model's options. The pages
  // follow with the numbers of their entries and name a print tray, not a paper source. Entry 2
  // has no tray, so CHAPTERPAGETRAY2 is left out.
  EXPECT_EQ(text, "@PJL SET CHAPTER = ON\r\n" + line("CHAPTERPRINTTRAY1", "TRAY1") + line("CHAPTERPRINTDUPLEX1", "ON") +
                      line("CHAPTERPRINTTRAY2", "TRAY3") + line("CHAPTERPRINTDUPLEX2", "OFF") +
                      line("CHAPTERPAGENUMBER1", "1") + line("CHAPTERPAGE1", "COPY") +
                      line("CHAPTERPAGETRAY1", "CHAPTERPRINTTRAY1") + line("CHAPTERPAGENUMBER2", "10") +
                      line("CHAPTERPAGE2", "BREAK") + line("CHAPTERPAGESTART3", "3") + line("CHAPTERPAGEEND3", "5") +
                      line("CHAPTERPAGETRAY3", "CHAPTERPRINTTRAY2"));

  // One print tray at most: tray 4 is not collected and its pages name the
  // tray one past the last.
  ItemSetValue(ctx, kItemWdmChapterTrayMax, 1);
  TplOut measure;
  TplChapterVariable(ctx, node, 1, ExampleChapters, measure);
  TplOut capped;
  std::string two(static_cast<size_t>(measure.length) + 1, '\0');
  capped.buffer = two.data();
  capped.capacity = two.size();
  TplChapterVariable(ctx, node, 1, ExampleChapters, capped);
  EXPECT_EQ(capped.length, measure.length);
  EXPECT_NE(two.find(line("CHAPTERPAGETRAY3", "CHAPTERPRINTTRAY2")), std::string::npos);
  // The blank and equals sign tell a line that defines the tray from a value that names it, which
  // ends in a blank and CR.
  EXPECT_EQ(two.find("CHAPTERPRINTTRAY2 ="), std::string::npos);
}

TEST_F(Templates, DoubleByteValuesKeepWholeCharactersOnly) {
  Open();
  // In code page 932 the byte 0x82 opens a two-byte character and takes the next byte with it; in
  // 1252 it is a character by itself.
  VxSetAnsiCodePage(932);
  struct Case {
    const char* what;
    // A lead byte without a valid second byte is dropped, and the byte after it is treated on its
    // own: 0x82 and LF become one blank, 0x82 and a quote one apostrophe. In the literals a hex
    // escape runs on over hex digits, so a letter from a to f must not follow one directly.
    std::string value, written;
  } cases[] = {{"a whole character", "\x82\xA0q", "\x82\xA0q"},
               {"a lead byte before a line end", "\x82\nX", " X"},
               {"a lead byte before a quote", "\x82\"", "'"},
               {"a lead byte at the end", "ab\x82", "ab"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text(16, '\0');
    TplOut out;
    out.buffer = text.data();
    out.capacity = text.size();
    out.PutValue(c.value.data(), c.value.size());
    // The count must drop the same bytes as the copy; otherwise the buffer sized by the measuring
    // pass would not fit the text.
    TplOut measure;
    measure.PutValue(c.value.data(), c.value.size());
    EXPECT_EQ(text.substr(0, static_cast<size_t>(out.length)), c.written);
    EXPECT_EQ(measure.length, out.length);
  }
  VxSetAnsiCodePage(1252);
}

// Colour-profile file names: which file each setting picks, for both codes.
class ProfileNames : public Templates {
 protected:
  void SetUp() override {
    Templates::SetUp();
    Open();
    // The context's constants are read-only, so it is pointed at a copy whose machine number Apply
    // can change.
    constants = *ctx->constants;
    original = ctx->constants;
    ctx->constants = &constants;
  }
  void TearDown() override {
    // The copy lives in the fixture, so the context gets its own constants back before the base
    // class destroys it.
    if (ctx) ctx->constants = original;
    Templates::TearDown();
  }
  struct Settings {
    uint32_t machine;
    uint32_t alias;  // 0 text, 1 line art, 3 image
    // Cases may stop early: {137, 0, 1, 131} is machine 137, text, colour printer, mode 131, with
    // no per-object choice and media 0.
    uint64_t colour = 1, mode = 0, perObject = 0, objectMode = 0, media = 0;
  };
  void Apply(const Settings& s) {
    constants.machineNumber = s.machine;
    ItemSetValue(ctx, kItemQdmMachineTypeColor, s.colour);
    ItemSetValue(ctx, kItemQdmColorMatchingMode, s.mode);
    ItemSetValue(ctx, kItemQdmAdjustMode, s.perObject);
    for (uint32_t item : {kItemWdmColorMatchingText, kItemWdmColorMatchingLine, kItemWdmColorMatchingImage})
      ItemSetValue(ctx, item, s.objectMode);
    ItemSetValue(ctx, kItemQdmMediaType, s.media);
  }
  std::string Written(void (*name)(DriverContext*, const ModelNode*, uint32_t, TplOut&), uint32_t alias) {
    std::string text(600, '\0');
    TplOut out;
    out.buffer = text.data();
    out.capacity = text.size();
    name(ctx, nullptr, alias, out);
    return text.substr(0, static_cast<size_t>(out.length));
  }
  DriverConstants constants{};
  const DriverConstants* original = nullptr;
};

TEST_F(ProfileNames, FirstCodeByMachineModeObjectAndMedia) {
  struct Case {
    const char* what;
    Settings s;
    const char* file;
  } cases[] = {
      {"series 80, colour on transparency", {130, 0, 1, 1, 0, 0, 2}, "QD80C153.qcm"},
      {"series 80, mode 0 on plain paper", {130, 0, 1, 0, 0, 0, 0}, "QD80C152.qcm"},
      {"series 82, text with mode 131", {137, 0, 1, 131}, nullptr},
      {"series 82, image with mode 128", {137, 3, 1, 128}, "QD82C152.qcm"},
      {"series 82, image with mode 131", {137, 3, 1, 131}, "QD82C152.qcm"},
      {"series 82, image object mode 131", {137, 3, 1, 1, 1, 131}, nullptr},
      {"series 82, line art object in colour", {137, 1, 1, 0, 1, 130}, "QD82C151.qcm"},
      {"series 99, image in colour", {115, 3, 1, 1}, "QD99C152.qcm"},
      {"series 99, image on transparency", {115, 3, 1, 1, 0, 0, 2}, "QD99C154.qcm"},
      {"series 99, mode 131", {115, 3, 1, 131}, nullptr},
      {"series 8E, colour", {160, 0, 1, 128}, "QD8EC151.qcm"},
      {"series 8E, a mode without a file", {160, 0, 1, 2}, nullptr},
      {"monochrome printer", {130, 0, 0, 1}, nullptr},
  };
  // With per-object matching on, the object's own mode counts instead of the general one: machine
  // 137 finds a file for an image at general mode 131, but none when 131 is the object mode. Media
  // 2 changes the file too, from QD99C152 to QD99C154 on machine 115.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Apply(c.s);
    const char* file = TplProfileFileA(ctx, c.s.alias);
    // EXPECT_STREQ takes two null pointers as equal, so a null file is checked as well; such a
    // setting must write nothing, not even the folder.
    EXPECT_STREQ(file, c.file);
    if (!c.file) {
      EXPECT_EQ(Written(TplProfileNameA, c.s.alias), "");
    }
  }
  Apply({130, 0, 1, 1, 0, 0, 2});
  const std::string dir = VxWideToUtf8(PathGetDriverDir(ctx));
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(Written(TplProfileNameA, 0), dir + "QD80C153.qcm");
}

TEST_F(ProfileNames, SecondCodeByMachineAndChoice) {
  struct Case {
    const char* what;
    Settings s;
    const char* file;
  } cases[] = {
      {"one mode, text object", {160, 0, 1, 128}, "QD8EC153.qcm"},
      {"one mode, line art", {160, 1, 1, 130}, "QD8EC151.qcm"},
      {"one mode 129", {130, 0, 1, 129}, "QD99C152.qcm"},
      {"single-file machine", {181, 3, 1, 128}, "QD94C050.dat"},
      {"per object, variant B", {170, 3, 1, 0, 1, 37}, "QD8BC15B.qcm"},
      {"per object, variant H", {143, 0, 1, 0, 1, 32}, "QD85C15H.qcm"},
      {"mode 131 on text", {160, 0, 1, 131}, nullptr},
      {"monochrome printer", {160, 0, 0, 128}, nullptr},
  };
  // The two codes choose differently: machine 160 in mode 128 gives text QD8EC151 by the first
  // code and QD8EC153 here, and machine 130 gets a QD99 file here instead of QD80. Object modes 37
  // and 32, on machines 170 and 143, pick names ending in B and H.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Apply(c.s);
    EXPECT_STREQ(TplProfileFileB(ctx, c.s.alias).file, c.file);
  }
}

TEST_F(ProfileNames, SecondCodeNamesARegisteredProfileThroughTheModule) {
  CreateDirectoryW(u"C:\\_voxt", nullptr);  // the settings ini's folder
  for (int i = 0; i < 6; ++i) {
    const std::u16string name = u"p" + std::u16string(1, static_cast<char16_t>(u'0' + i));
    const std::u16string file = u"C:\\profiles\\" + name + u".icm";
    ASSERT_TRUE(CmmAddProfile(ctx, name.c_str(), file.c_str()));
  }
  // Object mode 205 picks a registered profile rather than a shipped file, so file is null and
  // userProfile tells this apart from a setting without any profile.
  Apply({160, 0, 1, 0, 1, 205});
  const TplProfileChoice choice = TplProfileFileB(ctx, 0);
  EXPECT_TRUE(choice.userProfile);
  EXPECT_EQ(choice.file, nullptr);
  EXPECT_EQ(choice.command, 115);
  // The profile dialog's file control, which receives the path, is not in
  // this build's dialog table: nothing is written rather than a guess.
  ASSERT_EQ(CmmGetFileItem(ctx), nullptr);
  EXPECT_EQ(Written(TplProfileNameB, 0), "");
}

}  // namespace
}  // namespace voxt::test
