// The tables and value checks the status handlers share.
#include <filesystem>

#include "platform/codepage.h"
#include "platform/window.h"
#include "query-fixture.h"
#include "query/api/shared-tables.h"
#include "query/api/value-checks.h"

namespace voxt::test {
namespace {

// The lookups are called with a null context, which is enough for what is checked here.
TEST(QuerySharedTables, VariantsSwitchesAndColours) {
  EXPECT_EQ(ApiRemapItem(nullptr, 138, kVariantLine), 991u);
  EXPECT_EQ(ApiRemapItem(nullptr, 137, kVariantText), 987u);
  EXPECT_EQ(ApiRemapItem(nullptr, 143, kVariantImage), 1007u);
  // A kind outside the named variants gives the item's own number back, so 138 stays 138. Item 200
  // comes back unchanged for each kind tried, so a caller can use the result without first asking
  // whether a variant exists.
  EXPECT_EQ(ApiRemapItem(nullptr, 138, 3), 138u);
  for (uint32_t kind : {0u, 1u, 2u, 3u}) EXPECT_EQ(ApiRemapItem(nullptr, 200, kind), 200u);

  const StatusSwitchRow* row = nullptr;
  // A status without a switch answers 0, and the row pointer is still null afterwards.
  EXPECT_EQ(ApiFindStatusSwitch(16, &row), 0);
  EXPECT_EQ(row, nullptr);
  EXPECT_EQ(ApiFindStatusSwitch(12, &row), 65);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->flags, 3u);
  // The row pointer may be null when only the item number is wanted.
  EXPECT_EQ(ApiFindStatusSwitch(79, nullptr), 543);

  const WatermarkColour* c = ApiFindWatermarkColour(0x105);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->red, 255);
  EXPECT_EQ(c->green, 0);
  EXPECT_EQ(c->blue, 255);
  EXPECT_EQ(ApiFindWatermarkColour(7), nullptr);

  EXPECT_EQ(ApiTraySourceCode(3), 256u);
  EXPECT_EQ(ApiTraySourceCode(29), 286u);
  // 0 means that the tray number has no source code.
  EXPECT_EQ(ApiTraySourceCode(7), 0u);
  EXPECT_EQ(ApiTraySourceCode(32), 0u);
  EXPECT_EQ(ApiWatermarkKinds()[3], 128u);
  EXPECT_EQ(ApiLoadShareRow(5)->stored, 18u);
  EXPECT_EQ(ApiLoadShareRow(6), nullptr);
}

// Character and path tests, in the default code page and in a double-byte one
// (932: 0x83 is a lead byte, so its trail bytes 0x5C and 0x7C are no
// backslash or bar).
struct TextCase {
  // The checks walk the text by characters of this code page, so the same bytes can pass in one
  // page and fail in another. The four numbers are the answers expected from the alphanumeric,
  // file name, path and output file checks.
  UINT codePage;
  const char* text;
  int alnum, fileName, path, outputFile;
};
// Empty text passes the three character checks but is no output file. A backslash ends a file
// name's validity but not a path's; a second colon or a star fails both. An output file needs a
// folder as well as the extension, in either case: "f.qpo" fails and "C:\d\f.QPO" passes. The last
// row repeats the bytes 83 7C in page 1252, where 7C is a bar of its own and is refused.
const TextCase kTexts[] = {
    {1252, "", 1, 1, 1, 0},
    {1252, "ab12", 1, 1, 1, 0},
    {1252, "a-b", 0, 1, 1, 0},
    {1252, "a b", 0, 1, 1, 0},
    {1252, "\xE9", 0, 1, 1, 0},
    {1252, "a\\b", 0, 0, 1, 0},
    {1252, "my file.v1.txt", 0, 1, 1, 0},
    {1252, "C:\\a:b", 0, 0, 0, 0},
    {1252, "C:\\d\\f.QPO", 0, 0, 1, 1},
    {1252, "f.qpo", 0, 1, 1, 0},
    {1252, "C:\\d\\f", 0, 0, 1, 0},
    {1252, "C:\\d\\f*.qpo", 0, 0, 0, 0},
    {1252, "C:\\d\\f.txt", 0, 0, 1, 0},
    {932, "\x83\x5C", 0, 1, 1, 0},
    {932, "\x83\x7C", 0, 1, 1, 0},
    {932, "a\x83", 0, 1, 1, 0},  // a lead byte before the end ends the walk
    {1252, "\x83\x7C", 0, 0, 0, 0},
};

TEST(QueryValueChecks, CharacterAndPathTests) {
  for (const TextCase& c : kTexts) {
    SCOPED_TRACE(testing::Message() << c.codePage << " " << c.text);
    ASSERT_TRUE(VxSetAnsiCodePage(c.codePage));
    EXPECT_EQ(ApiIsAlphanumeric(c.text), c.alnum);
    EXPECT_EQ(ApiIsValidFileName(c.text), c.fileName);
    EXPECT_EQ(ApiIsValidPath(c.text), c.path);
    EXPECT_EQ(ApiIsOutputFilePath(c.text), c.outputFile);
  }
  // Set again so that what follows does not depend on which row stands last in the table.
  ASSERT_TRUE(VxSetAnsiCodePage(1252));
  EXPECT_EQ(ApiIsValidPathText(nullptr, 1), 0);
  EXPECT_EQ(ApiIsValidPath(nullptr), 0);

  uint32_t n = 99;
  const char* path = "C:\\a.b\\file";
  // The only dot belongs to the folder, so there is no extension: the answer is the start of the
  // text itself, compared here as a pointer, with length 0. Starting n at 99 shows that the length
  // is written.
  EXPECT_EQ(ApiFindExtension(path, &n), path);
  EXPECT_EQ(n, 0u);
  // The last dot counts, and neither the text nor the length includes it.
  EXPECT_STREQ(ApiFindExtension("C:\\d\\x.tar.gz", &n), "gz");
  EXPECT_EQ(n, 2u);
  EXPECT_STREQ(ApiFindFileName("C:\\d\\x.qpo"), "x.qpo");
  EXPECT_STREQ(ApiFindFileName("x"), "x");
  EXPECT_EQ(ApiFindFileName(nullptr), nullptr);

  EXPECT_EQ(ApiHasChar("ab\"cd", '"'), 1);
  EXPECT_EQ(ApiHasChar("abcd", '"'), 0);
  ASSERT_TRUE(VxSetAnsiCodePage(932));
  EXPECT_EQ(ApiHasChar("\x83\x22", '"'), 0);  // the quote is a trail byte
  // The walk steps over 83 22 as one character, then meets the second quote as a character of its
  // own.
  EXPECT_EQ(ApiHasChar("\x83\x22\"", '"'), 1);
  ASSERT_TRUE(VxSetAnsiCodePage(1252));

  for (uint32_t t : {1u, 2u, 3u}) EXPECT_EQ(ApiIsPlainDuplexType(t), 1);
  for (uint32_t t : {0u, 4u, 17u, 22u}) EXPECT_EQ(ApiIsPlainDuplexType(t), 0);
}

class QueryFileChecks : public RootTest {
 protected:
  // Tests create and inspect files by host path, while the checks take Windows paths. EXPECT is
  // used because a fatal assertion cannot stand in a function that returns a value.
  std::string Host(const std::u16string& windowsPath) {
    std::string host;
    EXPECT_TRUE(VxMapPath(windowsPath, &host));
    return host;
  }
};

TEST_F(QueryFileChecks, OutputFileProbeLeavesNothingBehind) {
  // The parent must exist, so that "new" is the single missing level.
  std::filesystem::create_directories(Host(u"C:\\out"));
  char full[kApiPathMax] = {};
  // One missing level: made for the probe and removed again.
  EXPECT_EQ(ApiProbeOutputFile("C:\\out\\new\\job.qpo", full), 1);
  // The full path is filled in even though its folder is gone again; the later calls pass null for
  // it.
  EXPECT_STREQ(full, "C:\\out\\new\\job.qpo");
  EXPECT_FALSE(std::filesystem::exists(Host(u"C:\\out\\new")));
  // Two missing levels fail, and leave nothing either.
  EXPECT_EQ(ApiProbeOutputFile("C:\\out\\a\\b\\job.qpo", nullptr), 0);
  EXPECT_FALSE(std::filesystem::exists(Host(u"C:\\out\\a")));
  // A file that is there is neither truncated nor deleted.
  WriteAll(Host(u"C:\\out") + "/kept.qpo", "data");
  EXPECT_EQ(ApiProbeOutputFile("C:\\out\\kept.qpo", nullptr), 1);
  EXPECT_EQ(ReadAll(Host(u"C:\\out") + "/kept.qpo"), "data");
  // In a folder that exists: probed, gone again.
  EXPECT_EQ(ApiProbeOutputFile("C:\\out\\probe.qpo", nullptr), 1);
  EXPECT_FALSE(std::filesystem::exists(Host(u"C:\\out") + "/probe.qpo"));
  EXPECT_EQ(ApiProbeOutputFile(nullptr, nullptr), 0);
}

TEST_F(QueryFileChecks, WatermarkFiles) {
  std::filesystem::create_directories(Host(u"C:\\wm"));
  // Room for a 14-byte bitmap file header and a 40-byte info header. Byte 14 is the low byte of
  // the info header's size, the one byte in which the two bitmaps differ.
  std::string header(54, '\0');
  header[0] = 'B';
  header[1] = 'M';
  std::string bmp40 = header, bmp12 = header;
  bmp40[14] = 40;
  bmp12[14] = 12;
  WriteAll(Host(u"C:\\wm") + "/a.bmp", bmp40);
  WriteAll(Host(u"C:\\wm") + "/b.bmp", bmp12);
  WriteAll(Host(u"C:\\wm") + "/form.QPO", "x");
  struct Case {
    uint32_t kind;
    const char* path;
    int ok;
  };
  // Kind 2 takes the bitmap with the 40-byte header, given by its full path. Kind 3 goes by
  // extension and existence: form.QPO holds only "x" and passes. Kind 1 refuses even the good
  // bitmap.
  const Case cases[] = {
      {2, "C:\\wm\\a.bmp", 1}, {2, "C:\\wm\\b.bmp", 0},      {2, "wm\\a.bmp", 0},
      {3, "C:\\wm\\form.QPO", 1}, {3, "C:\\wm\\none.qpo", 0}, {3, "C:\\wm\\a.bmp", 0},
      {1, "C:\\wm\\a.bmp", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ApiCheckWatermarkFile(nullptr, c.kind, c.path), c.ok) << c.path;
}

// Installed fonts are the families of the system font folder; only a
// TrueType family of exactly the name asked for counts.
TEST_F(QueryFileChecks, InstalledFonts) {
  std::string fonts = Host(u"C:\\Windows") + "/Fonts";
  std::filesystem::create_directories(fonts);
  // Each file holds only "x", so family name and type can come only from the file name and its
  // extension.
  for (const char* file : {"Plain Sans.ttf", "Type Mono.fon", "@Plain Sans.ttf", "Book Serif.OTF"})
    WriteAll(fonts + "/" + file, "x");
  struct Case {
    const char* name;
    int installed;
  };
  const Case cases[] = {{"Plain Sans", 1}, {"Book Serif", 1}, {"plain sans", 0}, {"Type Mono", 0},
                        {"@Plain Sans", 0}, {"Plain", 0},      {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(ApiIsFontInstalled(nullptr, c.name), c.installed) << c.name;
  EXPECT_EQ(ApiIsFontInstalled(nullptr, nullptr), 0);

  // The enumeration in name order, one family by name, and a stop.
  HDC dc = GetDC(nullptr);
  ASSERT_NE(dc, nullptr);
  std::vector<std::string> seen;
  // The lambda captures nothing, so that it converts to a plain callback pointer; the vector
  // travels through the LPARAM instead. Returning 1 keeps the enumeration going.
  auto collect = [](const LOGFONTW* f, const TEXTMETRICW*, DWORD type, LPARAM data) -> int {
    reinterpret_cast<std::vector<std::string>*>(data)->push_back(VxWideToUtf8(VxView(f->lfFaceName)) +
                                                                (type == TRUETYPE_FONTTYPE ? "/tt" : "/raster"));
    return 1;
  };
  EXPECT_EQ(EnumFontFamiliesW(dc, nullptr, collect, reinterpret_cast<LPARAM>(&seen)), 1);
  // Sorted by name, not in the order the files were made: "@" comes before the letters.
  EXPECT_EQ(seen, (std::vector<std::string>{"@Plain Sans/tt", "Book Serif/tt", "Plain Sans/tt", "Type Mono/raster"}));
  seen.clear();
  // Here the name matches without regard to case, unlike ApiIsFontInstalled, which refuses "plain
  // sans".
  EXPECT_EQ(EnumFontFamiliesW(dc, u"type mono", collect, reinterpret_cast<LPARAM>(&seen)), 1);
  EXPECT_EQ(seen, std::vector<std::string>{"Type Mono/raster"});
  auto stop = [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM) -> int { return 0; };
  // The callback's 0 ends the enumeration and becomes its result.
  EXPECT_EQ(EnumFontFamiliesW(dc, nullptr, stop, 0), 0);
  EXPECT_EQ(ReleaseDC(nullptr, dc), 1);
  EXPECT_EQ(EnumFontFamiliesW(reinterpret_cast<HDC>(8), nullptr, stop, 0), 0);
}

}  // namespace
}  // namespace voxt::test
