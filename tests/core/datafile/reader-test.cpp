// The statement reader, the mapped file, the value readers, the spooler's path
// and the FileVersion peek.
#include <filesystem>

#include "datafile-fixture.h"
#include "core/model/sys-services.h"
#include "platform/base.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/spooler.h"

namespace voxt::test {
namespace {

// The texts have defaults, so an expected malformed statement can be written as {3} alone.
struct Read {
  int code;
  std::string keyword = {}, word1 = {}, word2 = {}, value = {};
};

std::vector<Read> ReadAllStatements(const std::string& text) {
  std::vector<Read> out;
  LexReader* r = LexOpenMemory(reinterpret_cast<const BYTE*>(text.data()), static_cast<uint32_t>(text.size()));
  LexStatement* st = LexCreate();
  // A malformed statement does not stop the reading, because the reader finds the next one by
  // itself. Any code but these two ends the loop, and kLexEnd is not recorded.
  for (int rc = 0; rc == kLexRead || rc == kLexMalformed;) {
    rc = LexReadStatement(st, r);
    // The statement is reused for every read, so its texts are copied here, before the next call
    // overwrites them.
    if (rc != kLexEnd) out.push_back({rc, st->keyword.text, st->word1.text, st->word2.text, st->value.text});
  }
  LexFree(st);
  LexCloseFile(r);
  return out;
}

struct ReaderCase {
  const char* name;
  std::string text;
  std::vector<Read> expected;  // codes 0 and 3 in order; fields only for 0
};

TEST(LexReader, StatementForms) {
  // A statement starts with an asterisk in column 1 and ends at a line end outside quotes, braces
  // and parentheses. The value keeps its delimiters and trailing blanks. At most two words may
  // stand between keyword and colon. Text that ends before the statement does yields nothing for
  // it, not even a malformed one.
  const ReaderCase cases[] = {
      {"plain", "*Foo: bar\n", {{0, "Foo", "", "", "bar"}}},
      {"bare keyword", "*Foo\n", {{0, "Foo", "", "", ""}}},
      {"trailing blanks after a bare keyword", "*Foo  \n", {{3}}},
      {"empty value", "*Foo:\n", {{0, "Foo", "", "", ""}}},
      {"two words", "*Foo a b: x\n", {{0, "Foo", "a", "b", "x"}}},
      {"blanks around words", "*Foo\t a \t b : x  \n", {{0, "Foo", "a", "b", "x  "}}},
      {"three words", "*Foo a b c: x\n*Bar: 1\n", {{3}, {0, "Bar", "", "", "1"}}},
      {"slash in a word", "*Foo a/b: x\n", {{3}}},
      {"empty keyword", "*: x\n* Foo: x\n", {{3}, {3}}},
      {"comments and lines not in column 1", "*% note\n *Foo: 1\nx*Bar: 2\n\n*Baz: 3\n", {{0, "Baz", "", "", "3"}}},
      {"braces over lines", "*Foo: {a\nb}\n", {{0, "Foo", "", "", "{a\nb}"}}},
      {"quotes over lines", "*Foo: \"a\r\nb\"\n", {{0, "Foo", "", "", "\"a\r\nb\""}}},
      {"parentheses over lines", "*Foo: (a\n(b))\n", {{0, "Foo", "", "", "(a\n(b))"}}},
      {"escapes kept as pairs", "*Foo: \"%(%\"%%\"\n", {{0, "Foo", "", "", "\"%(%\"%%\""}}},
      {"parenthesis inside quotes", "*Foo: \"(\"\n*Bar: 1\n", {{3}, {0, "Bar", "", "", "1"}}},
      {"unbalanced ) skips the line", "*Foo: a)b\n*Bar: 1\n", {{3}, {0, "Bar", "", "", "1"}}},
      {"unbalanced ) resumes at an asterisk", "*Foo: a)*Bar: 1\n", {{3}, {0, "Bar", "", "", "1"}}},
      {"brace inside parentheses", "*Foo: (a{b})\n", {{3}}},
      {"closing brace without opening", "*Foo: a}\n", {{3}}},
      {"percent before a line end", "*Foo: \"a%\nb\"\n", {{3}}},
      {"CR LF lines", "*Foo: x\r\n*Bar: y\r\n", {{0, "Foo", "", "", "x"}, {0, "Bar", "", "", "y"}}},
      {"no final newline", "*Foo: x\n*Bar: y", {{0, "Foo", "", "", "x"}}},
      {"open quote at the end", "*Foo: \"abc\n*Bar: 1\n", {}},
      {"open brace at the end", "*Foo: {abc\n", {}},
      {"asterisk at the very end", "*", {}},
  };
  for (const auto& c : cases) {
    std::vector<Read> got = ReadAllStatements(c.text);
    // Must stop here on a difference, since the loop below uses one index for both lists.
    ASSERT_EQ(got.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].code, c.expected[i].code) << c.name;
      // The fields of a malformed statement are not defined, so its code is all that counts.
      if (c.expected[i].code != 0) continue;
      EXPECT_EQ(got[i].keyword, c.expected[i].keyword) << c.name;
      EXPECT_EQ(got[i].word1, c.expected[i].word1) << c.name;
      EXPECT_EQ(got[i].word2, c.expected[i].word2) << c.name;
      EXPECT_EQ(got[i].value, c.expected[i].value) << c.name;
    }
  }
}

TEST(LexReader, TokensGrowPastTheirFirstBlock) {
  std::string big(5000, 'x');
  std::vector<Read> got = ReadAllStatements("*Foo: \"" + big + "\"\n");
  ASSERT_EQ(got.size(), 1u);
  // 5,000 letters and the two quotes, which belong to the value.
  EXPECT_EQ(got[0].value.size(), 5002u);
}

// Classes are bits, and a character may have several: a slash is both a separator and a keyword
// character. The tests compare the whole value, so an extra bit fails as well as a missing one.
TEST(LexReader, ClassesOfTheTable) {
  EXPECT_EQ(LexCharClass[':'], kLexSeparator);
  EXPECT_EQ(LexCharClass['/'], kLexSeparator | kLexKeyword | kLexPrintable);
  EXPECT_EQ(LexCharClass['a'], kLexKeyword | kLexOption | kLexPrintable | kLexHexLetter);
  EXPECT_EQ(LexCharClass['7'], kLexKeyword | kLexOption | kLexPrintable | kLexDigit);
  EXPECT_EQ(LexCharClass[' '], kLexSeparator | kLexPrintable | kLexBlank);
  EXPECT_EQ(LexCharClass['\n'], kLexSeparator | kLexEndOfLine);
  EXPECT_EQ(LexCharClass['~'], kLexOption | kLexPrintable);
  EXPECT_EQ(LexCharClass[0x7F], 0);
  EXPECT_EQ(LexCharClass[0xA0], 0);
}

TEST(ValueReaders, QuotedTextsWordsAndNumbers) {
  LexToken t{};
  ASSERT_TRUE(LexTokenAppend(&t, 0));  // allocate
  // Refills the one token for each text. The readers consume from a position in it, so it must be
  // rewound after the appending.
  auto set = [&t](const std::string& s) {
    LexTokenClear(&t);
    for (char c : s) LexTokenAppend(&t, c);
    TokRewind(&t);
  };
  set("x \"<41 42>C%\"D\" tail");
  char stop = 0;
  // Everything before the first quote is skipped. <41 42> is hexadecimal for AB, C stands for
  // itself, and %" gives a plain quote, so the text is ABC"D. The stop character is the one after
  // the closing quote.
  char* text = TokReadQuoted(&t, &stop);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "ABC\"D");
  EXPECT_EQ(stop, ' ');
  SysFree(text);
  set("\"\"");
  // Empty quotes give null, not an empty text, so callers cannot tell them from a missing value by
  // the result alone.
  EXPECT_EQ(TokReadQuoted(&t, &stop), nullptr);
  set("\"a\r\nb<0d0A\n>%<\"");
  // The line break between a and b is dropped, while <0d0A> yields a real CR LF even with a line
  // end inside the brackets. %< gives the bracket itself.
  text = TokReadQuoted(&t, &stop);
  EXPECT_STREQ(text, "ab\r\n<");
  SysFree(text);

  set("  *Word1, -12x 7");
  // Leading blanks and the asterisk are passed over, and the word ends at the comma.
  EXPECT_STREQ(TokReadWord(&t, &stop), "Word1");
  EXPECT_EQ(stop, ',');
  EXPECT_EQ(TokReadInt(&t, &stop), -12);
  EXPECT_EQ(stop, 'x');
  // 0 is also what a missing number gives. The unchanged stop character is the sign that nothing
  // was read.
  EXPECT_EQ(TokReadInt(&t, &stop), 0);  // no digits: nothing consumed
  EXPECT_EQ(stop, 'x');
  set("");
  EXPECT_EQ(TokReadWord(&t, &stop), nullptr);
  EXPECT_EQ(stop, 0);

  EXPECT_EQ(TokParseLooseInt("Judge12=Name"), 12);
  // Letters between digits are passed over, a minus counts even after the first digit, and the
  // blank ends the number: 3, minus, 4 make -34, and the 9 is left out.
  EXPECT_EQ(TokParseLooseInt("3a-4 9"), -34);
  EXPECT_EQ(TokLookupBoolean("True"), 1);
  EXPECT_EQ(TokLookupBoolean("true"), 0);
  // An empty text passes as all digits, so a caller that needs a number must test for empty
  // itself.
  EXPECT_EQ(SysIsAllDigits(""), 1);
  EXPECT_EQ(SysIsAllDigits("123"), 1);
  EXPECT_EQ(SysIsAllDigits("12a"), 0);
  // The row with a null name ends the table. The match is case-sensitive, and a name that is not
  // found gives -1.
  const ModelNameValue table[] = {{"A", 5}, {"B", 6}, {nullptr, -1}};
  EXPECT_EQ(TableLookupValueByName(table, "B"), 6);
  EXPECT_EQ(TableLookupValueByName(table, "b"), -1);
  // One block served all the texts above, so it is freed once, at the end.
  SysFree(t.text);
}

TEST_F(DatafileTest, DoubleByteValueUnderCodePage932) {
  // Has to come before the reading: the code page decides which bytes begin a two-byte character.
  ASSERT_TRUE(VxSetAnsiCodePage(932));
  // 0x95 0x7B is one character whose second byte is '{': it must not open a brace.
  const std::string text = "*FileVersion: 7.68\n*UIResDLLName: \"\x95\x7B.DLL\"\n";
  std::vector<Read> got = ReadAllStatements(text);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].code, 0);
  EXPECT_EQ(got[1].value, "\"\x95\x7B.DLL\"");
  ParsedModel m = ParseText(text);
  ASSERT_TRUE(m);
  ASSERT_NE(m->header->uiResDllName, nullptr);
  EXPECT_EQ(VxView(m->header->uiResDllName).size(), 5u);  // one wide character and ".DLL"
  EXPECT_EQ(m->header->uiResDllName[1], u'.');
}

// Writes bytes to a Windows path inside the root.
void WriteRootFile(const std::u16string& winPath, const std::string& bytes) {
  std::string host;
  ASSERT_TRUE(VxMapPath(winPath, &host));
  std::filesystem::create_directories(std::filesystem::path(host).parent_path());
  WriteAll(host, bytes);
}

TEST_F(DatafileTest, FilesMappedFromTheRoot) {
  WriteRootFile(u"C:\\m\\EMPTY.DAT", "");
  WriteRootFile(u"C:\\m\\NOEOL.DAT", "*FileVersion: 7.68\n*UIResDLLName: \"A.DLL\"");
  ModelParseReport report{};
  EXPECT_EQ(ModelParseDataFileEx(u"C:\\m\\EMPTY.DAT", &report), nullptr);  // cannot be mapped
  EXPECT_EQ(report.opened, 0);
  EXPECT_EQ(ModelParseDataFile(u"C:\\m\\MISSING.DAT"), nullptr);
  ParsedModel m(ModelParseDataFileEx(u"C:\\m\\NOEOL.DAT", &report));
  ASSERT_TRUE(m);
  EXPECT_EQ(VxView(m->header->fileVersion), u"7.68");
  EXPECT_EQ(m->header->uiResDllName, nullptr);  // the last statement is lost
  // The truncated line is the one where the unfinished statement stands: the second, which has no
  // line end.
  EXPECT_EQ(report.truncatedLine, 2u);

  const BYTE* view = nullptr;
  const BYTE* cursor = nullptr;
  uint32_t size = 0;
  ASSERT_EQ(FileMapForRead(u"C:\\m\\NOEOL.DAT", &view, &cursor, &size), 1);
  // Both pointers start at the first byte. A reader can move the cursor, but unmapping needs the
  // start address, which is why there are two.
  EXPECT_EQ(view, cursor);
  // 19 bytes for the first line with its line end and 22 for the second.
  EXPECT_EQ(size, 41u);
  UnmapViewOfFile(view);
}

TEST_F(DatafileTest, PeekFileVersion) {
  WriteRootFile(u"C:\\m\\LONG.DAT", "*% x\n*Other: 1\n*FileVersion: 12345678901234567\n*FileVersion: 2\n");
  WriteRootFile(u"C:\\m\\NONE.DAT", "*Other: 1\n");
  WCHAR out[16];
  // The filler shows whether the buffer was written. A missing file or statement still returns 1,
  // so an untouched buffer is the caller's only sign that no version was found.
  std::fill(std::begin(out), std::end(out), u'#');
  EXPECT_EQ(ModelPeekFileVersion(u"C:\\m\\NONE.DAT", out), 1);
  EXPECT_EQ(out[0], u'#');
  EXPECT_EQ(ModelPeekFileVersion(u"C:\\m\\MISSING.DAT", out), 1);
  EXPECT_EQ(out[0], u'#');
  EXPECT_EQ(ModelPeekFileVersion(u"C:\\m\\LONG.DAT", out), 1);
  // The 17 digits are cut to 14, and the first FileVersion wins over the later one.
  EXPECT_EQ(VxView(out), u"12345678901234");

  // The file's head is read first: a statement past it, or one that reaches its
  // end (4,096 bytes), is read from the whole file.
  const std::string notes = "*% " + std::string(5000, 'x') + "\n";
  // In the second case 16 bytes of the statement lie in the head, which would read as version "7."
  // if it were trusted. In the third the 18 bytes of the statement, line end included, fill the
  // head exactly.
  struct Case {
    const char* name;
    std::string text;
    std::u16string version;
  } cases[] = {
      {"past the head", notes + "*FileVersion: 7.68\n", u"7.68"},
      {"cut by the head", std::string(4096 - 16, '\n') + "*FileVersion: 7.6899\n", u"7.6899"},
      {"ends with the head", std::string(4096 - 18, '\n') + "*FileVersion: 7.6\n*Other: 1\n", u"7.6"},
      {"a short file", "*Other: 1\n*FileVersion: 3\n", u"3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteRootFile(u"C:\\m\\HEAD.DAT", c.text);
    // Filled again for each case, so a version left by the case before cannot pass.
    std::fill(std::begin(out), std::end(out), u'#');
    EXPECT_EQ(ModelPeekFileVersion(u"C:\\m\\HEAD.DAT", out), 1);
    EXPECT_EQ(VxView(out), c.version);
  }
}

TEST_F(DatafileTest, DataFilePathFromTheSpooler) {
  VxSettingSet("admin", "1", false);
  // The structures below hold plain pointers into these strings, so the strings must live until
  // the spooler calls are done.
  std::u16string name = u"DrvM", env = u"Windows x64", drv = u"QD41E100.dll", data = u"QD41VXD1.DAT",
                 cfg = u"QD41E130.dll";
  DRIVER_INFO_3W d{};
  d.cVersion = 3;
  d.pName = name.data();
  d.pEnvironment = env.data();
  d.pDriverPath = drv.data();
  d.pDataFile = data.data();
  d.pConfigFile = cfg.data();
  ASSERT_TRUE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&d)));
  std::u16string pname = u"PM", port = u"FILE:";
  PRINTER_INFO_2W p{};
  p.pPrinterName = pname.data();
  p.pDriverName = name.data();
  p.pPortName = port.data();
  HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
  ASSERT_NE(h, nullptr);
  WCHAR* path = ModelGetDataFilePath(h);
  // The path is a block of its own and outlives the handle. It is freed with SysFree below.
  ClosePrinter(h);
  ASSERT_NE(path, nullptr);
  // The driver was added with a bare file name; the folder in front of it comes from the spooler.
  EXPECT_EQ(VxView(path), VxPrinterDriverFilesDirectory(nullptr) + u"\\QD41VXD1.DAT");
  SysFree(path);
  EXPECT_EQ(ModelGetDataFilePath(nullptr), nullptr);
}

}  // namespace
}  // namespace voxt::test
