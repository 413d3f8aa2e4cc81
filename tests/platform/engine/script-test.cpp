// Document scripts: what the reader makes of good lines, the line and reason
// it gives for bad ones, its limits; PNG images; the built-in test page.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/engine-script.h"
#include "platform/engine.h"

namespace voxt::test {
namespace {

// For scripts that must be accepted. A refusal is reported with its line and reason, but the test
// goes on with whatever the record holds.
VxScript Read(const std::string& text) {
  VxScript s;
  VxScriptError e;
  EXPECT_TRUE(VxScriptRead(text.data(), text.size(), &s, &e)) << "line " << e.line << ": " << e.message;
  return s;
}

// For scripts that must be refused. It also checks that the output has no pages or images, even
// when the error comes after good lines, and hands back the error for the caller to check.
VxScriptError Refused(const std::string& text) {
  VxScript s;
  VxScriptError e;
  EXPECT_FALSE(VxScriptRead(text.data(), text.size(), &s, &e)) << text;
  EXPECT_TRUE(s.pages.empty() && s.images.empty());  // nothing half read
  return e;
}

TEST(Script, ReadsStatementsIntoRecords) {
  const VxScript s = Read(
      "# a comment line, with a stray \" in it\r\n"
      "document \"Q3 \\\"report\\\" \\\\ draft\"\r\n"
      "page\n"
      "  pen 0.5 FF8000 dashdot\n"
      "brush hatch diagcross 0000ff\n"
      "font \"\" 10.25 000000 -12.35\n"
      "line 1 2 -3.5 4.05\n"
      "\n"
      "image 10 20 30 40 \"a.png\" 66\n"
      "page\n"
      "text 0 0 \"明朝\"\n"
      "image 1 1 1 1 \"b.png\"\n"
      "image 1 1 1 1 \"a.png\" bits 4\n"
      "image 1 1 1 1 \"a.png\" 66 bits 32\n");
  EXPECT_EQ(s.document, u"Q3 \"report\" \\ draft");
  ASSERT_EQ(s.pages.size(), 2u);
  const auto& p = s.pages[0].statements;
  ASSERT_EQ(p.size(), 5u);
  EXPECT_EQ(s.pages[0].line, 3u);
  EXPECT_EQ(p[0].kind, VxScriptKind::kPen);
  // Numbers are kept as whole hundredths: 0.5 becomes 50, 10.25 becomes 1025 and -3.5 becomes
  // -350.
  EXPECT_EQ(p[0].width, 50);
  EXPECT_EQ(p[0].color, 0xFF8000u);
  EXPECT_EQ(p[0].choice, kPenDashDot);
  EXPECT_EQ(p[1].choice, 5);  // HS_DIAGCROSS
  EXPECT_EQ(p[1].color, 0x0000FFu);
  EXPECT_EQ(p[1].backColor, 0xFFFFFFu);
  EXPECT_EQ(p[2].family, "");
  EXPECT_EQ(p[2].width, 1025);
  // -12.35 degrees is -123.5 tenths, and the half is rounded away from zero.
  EXPECT_EQ(p[2].angle, -124);  // tenths, rounded
  ASSERT_EQ(p[3].points.size(), 2u);
  EXPECT_EQ(p[3].points[1].x, -350);
  EXPECT_EQ(p[3].points[1].y, 405);
  EXPECT_EQ(p[3].line, 7u);
  EXPECT_EQ(p[4].choice, 0x66);
  // The second point holds the width and height as written, 30 giving 3000, not the opposite
  // corner, which would be 4000.
  EXPECT_EQ(p[4].points[1].x, 3000);
  const auto& q = s.pages[1].statements;
  EXPECT_EQ(q[0].text, u"明朝");
  EXPECT_EQ(q[1].choice, 0xCC);  // the default raster operation
  // Images are numbered by first use across the whole document: page 1 already made a.png number
  // 0, so b.png becomes 1 although this page names it first.
  EXPECT_EQ(q[1].image, 1u);
  EXPECT_EQ(q[2].image, 0u);  // each file once
  EXPECT_EQ(q[1].width, 0);  // the image's own 24 bits
  EXPECT_EQ(q[2].width, BMF_4BPP);
  EXPECT_EQ(q[2].choice, 0xCC);
  ASSERT_EQ(q.size(), 4u);
  EXPECT_EQ(q[3].width, BMF_32BPP);
  EXPECT_EQ(q[3].choice, 0x66);
  EXPECT_EQ(s.images, (std::vector<std::string>{"a.png", "b.png"}));
}

TEST(Script, PatternBrushesNameTheirImage) {
  // Pattern brushes and image statements share one list of images, so the second brush finds a.png
  // at 0, where the image statement put it.
  const VxScript s = Read("page\nimage 0 0 1 1 \"a.png\"\nbrush pattern \"b.png\"\nbrush pattern \"a.png\"\n");
  const auto& p = s.pages.at(0).statements;
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[1].kind, VxScriptKind::kBrush);
  EXPECT_EQ(p[1].choice, kBrushPattern);
  EXPECT_EQ(p[1].image, 1u);
  EXPECT_EQ(p[2].image, 0u);
  EXPECT_EQ(s.images, (std::vector<std::string>{"a.png", "b.png"}));
  EXPECT_EQ(Refused("page\nbrush pattern\n").line, 2u);
}

TEST(Script, RefusesBadLinesWithTheirNumber) {
  using namespace std::string_literals;
  struct Case {
    // A std::string, not a C string, because one case holds a NUL byte and must keep its full
    // length. That case uses the s literal; a plain literal would end at the NUL.
    std::string text;
    // 0 stands for an error of the script as a whole, such as having no page, which belongs to no
    // line.
    uint32_t line;
    // Only a part of the message, so its wording can change around it.
    const char* says;
  } cases[] = {
      {"", 0, "no page"},
      {"# only a comment\n", 0, "no page"},
      {"line 0 0 1 1\n", 1, "before the first page"},
      {"page\nfrobnicate 1\n", 2, "not a statement"},
      {"page\nline 0 0 1\n", 2, "x y pairs"},
      {"page\nline 0 0\n", 2, "at least 2 points"},
      {"page\ncurve 0 0 1 1 2 2 3 3 4 4\n", 2, "three points for each curve"},
      {"page\npolygon 0 0 1 1\n", 2, "at least 3 points"},
      {"page\nrect 0 0 0 5\n", 2, "above 0"},
      {"page\nrect 0 0 5 -5\n", 2, "above 0"},
      {"page\nrect 0 0 1.234 5\n", 2, "not a number"},
      {"page\nrect 0 0 .5 5\n", 2, "not a number"},
      {"page\nrect 0 0 5. 5\n", 2, "not a number"},
      {"page\nrect 0 0 1e3 5\n", 2, "not a number"},
      {"page\nrect 100000.01 0 5 5\n", 2, "out of range"},
      {"page\nrect 99999999999999999999 0 5 5\n", 2, "out of range"},
      {"page\nrect 0 0 5 5 6\n", 2, "one too many"},
      {"page\npen 1 12345\n", 2, "not a colour"},
      {"page\npen 1 GG0000\n", 2, "not a colour"},
      {"page\npen -1 000000\n", 2, "negative"},
      {"page\npen 1 000000 wavy\n", 2, "solid, dash, dot, dashdot"},
      {"page\nbrush hatch plaid 000000\n", 2, "not one of"},
      {"page\nfill evenodd\n", 2, "alternate, winding"},
      {"page\nfont DejaVu 10 000000\n", 2, "must be quoted"},
      {"page\nfont \"A family name longer than thirty-one\" 10 000000\n", 2, "longer than 31"},
      {"page\nfont \"\" 0 000000\n", 2, "above 0"},
      {"page\ntext 0 0 \"\"\n", 2, "empty"},
      {"page\ntext 0 0 \"open\n", 2, "not closed"},
      {"page\ntext 0 0 \"a\\nb\"\n", 2, "backslash"},
      {"page\ntext 0 0 \"tab\there\"\n", 2, "control character"},
      {"page\ntext 0 0 \"a\"b\n", 2, "runs into"},
      {"page\ntext 0 0 \"\xC3\x28\"\n", 2, "not UTF-8"},
      {"page\ntext 0 0 \"\xED\xA0\x80\"\n", 2, "not UTF-8"},  // a surrogate
      {"page\ntext 0 0 \"\xC0\xAF\"\n", 2, "not UTF-8"},      // overlong
      {"page\nimage 0 0 5 5 \"\"\n", 2, "empty"},
      {"page\nimage 0 0 5 5 \"a.png\" CCC\n", 2, "two hex digits"},
      {"page\nimage 0 0 5 5 \"a.png\" bits 2\n", 2, "1, 4, 8, 16, 24, 32"},
      {"page\nimage 0 0 5 5 \"a.png\" CC 8\n", 2, "only by \"bits\""},
      {"page\nblt 0 0 5 5\n", 2, "needs a raster operation"},
      {"page\nclip rect 0 0 5\n", 2, "each rectangle"},
      {"page\nclip ellipse 0 0 5 5\n", 2, "none, rect, polygon"},
      {"page\npage extra\n", 2, "one too many"},
      {"page\ndocument \"late\"\n", 2, "before the first page"},
      {"document \"a\"\ndocument \"b\"\npage\n", 2, "named twice"},
      {"page\n\"quoted\" first\n", 2, "begin with a statement"},
      {"page\nline 0 0 1 1\rline 2 2 3 3\n", 2, "control character"},
      {"page\n\nline 0 0\0 1 1\n"s, 3, "NUL"},
  };
  for (const Case& c : cases) {
    const VxScriptError e = Refused(c.text);
    EXPECT_EQ(e.line, c.line) << c.text;
    EXPECT_NE(e.message.find(c.says), std::string::npos) << c.text << " -> " << e.message;
  }
}

TEST(Script, KeepsToItsLimits) {
  // The "# " in front makes this line two bytes longer than the limit.
  std::string longLine = "page\n# " + std::string(kScriptMaxLineBytes, 'x') + "\n";
  EXPECT_EQ(Refused(longLine).line, 2u);
  // Takes out the two x's just before the final newline, which leaves exactly kScriptMaxLineBytes;
  // the newline itself is not counted.
  longLine.erase(longLine.size() - 3, 2);  // exactly at the limit
  Read(longLine);

  std::string points = "page\nline";
  // The <= here and in the loops below makes one more than the limit allows.
  for (size_t i = 0; i <= kScriptMaxPoints; ++i) points += " 1 2";
  EXPECT_NE(Refused(points).message.find("more than"), std::string::npos);

  std::string pages;
  for (size_t i = 0; i <= kScriptMaxPages; ++i) pages += "page\n";
  // Each page takes one line, so the error must name the first page over the limit.
  EXPECT_EQ(Refused(pages).line, kScriptMaxPages + 1);

  std::string images = "page\n";
  // Every name is different because a repeated file would count only once. Image number k stands
  // on line k + 1, after the page line, so the first one over the limit is on kScriptMaxImages +
  // 2.
  for (size_t i = 0; i <= kScriptMaxImages; ++i) images += "image 0 0 1 1 \"" + std::to_string(i) + ".png\"\n";
  EXPECT_EQ(Refused(images).line, kScriptMaxImages + 2);

  std::string text = "page\ntext 0 0 \"" + std::string(kScriptMaxTextUnits, 'a') + "\"\n";
  Read(text);
  // The string ends with a quote and a newline, so this position is just before the closing quote
  // and the text itself grows by one unit.
  text.insert(text.size() - 2, "a");
  EXPECT_NE(Refused(text).message.find("longer than"), std::string::npos);

  std::string many = "page\n";
  for (size_t i = 0; i <= kScriptMaxStatements; ++i) many += "fill winding\n";
  EXPECT_NE(Refused(many).message.find("statements"), std::string::npos);

  const std::string big(kScriptMaxBytes + 1, '\n');
  // The size limit concerns the whole script, so the error names no line.
  EXPECT_EQ(Refused(big).line, 0u);
}

TEST(Script, TestPageUsesEveryKindAndItsImageDecodes) {
  const std::string_view page = VxScriptTestPage();
  const VxScript s = Read(std::string(page));
  ASSERT_EQ(s.pages.size(), 1u);
  std::set<VxScriptKind> kinds;
  std::set<int32_t> hatches, rops;
  for (const auto& st : s.pages[0].statements) {
    kinds.insert(st.kind);
    // Hatch styles run from 0 to HS_DIAGCROSS, 5, which makes the six expected below. Brushes with
    // a negative choice are not hatches and stay out.
    if (st.kind == VxScriptKind::kBrush && st.choice >= 0) hatches.insert(st.choice);
    if (st.kind == VxScriptKind::kBlt || st.kind == VxScriptKind::kImage) rops.insert(st.choice);
  }
  // Counts on the kinds being numbered from 0 without gaps and on kBlt being the last. A kind
  // added after kBlt would not be demanded here until this line names it.
  EXPECT_EQ(kinds.size(), static_cast<size_t>(VxScriptKind::kBlt) + 1);
  EXPECT_EQ(hatches.size(), 6u);
  EXPECT_GE(rops.size(), 4u);
  ASSERT_EQ(s.images, std::vector<std::string>{kTestPageImage});

  const std::string_view png = VxScriptTestPageImage();
  VxImage img;
  std::string error;
  ASSERT_TRUE(VxPngRead(reinterpret_cast<const BYTE*>(png.data()), png.size(), &img, &error)) << error;
  EXPECT_EQ(img.width, 32);
  EXPECT_EQ(img.height, 32);
  // Three bytes for each of 32 pixels; 96 is already a multiple of 4, so this width shows no row
  // padding.
  EXPECT_EQ(img.stride, 96);
  auto pixel = [&](int x, int y) {
    const BYTE* p = img.bits.data() + y * img.stride + 3 * x;
    // The bytes are stored blue, green, red, and are put together as 0xRRGGBB.
    return static_cast<ULONG>(p[0] | p[1] << 8 | p[2] << 16);
  };
  EXPECT_EQ(pixel(0, 0), 0x0000FFu);   // blue at the top left
  EXPECT_EQ(pixel(31, 0), 0xFF0080u);  // red ramps to the right
  EXPECT_EQ(pixel(16, 16), 0xFFFFFFu);  // the transparent centre laid over white
}

TEST(Png, RefusesDamagedAndOversizedFiles) {
  const std::string_view good = VxScriptTestPageImage();
  // A copy that can be changed; the header is overwritten further down.
  std::string bytes(good);
  VxImage img;
  std::string error;
  // Cut short, inside the image data.
  EXPECT_FALSE(VxPngRead(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size() / 2, &img, &error));
  EXPECT_NE(error.find("damaged"), std::string::npos) << error;
  // A failed read leaves no pixels behind.
  EXPECT_TRUE(img.bits.empty());
  // Not a PNG at all.
  EXPECT_FALSE(VxPngRead(reinterpret_cast<const BYTE*>("GIF89a.."), 8, &img, &error));
  EXPECT_FALSE(VxPngRead(nullptr, 0, &img, &error));
  // A header claiming 20,000 x 20,000 pixels is refused before any pixel is made
  // (the header's checksum no longer matches, so it is mended first).
  bytes[16] = 0, bytes[17] = 0, bytes[18] = 0x4E, bytes[19] = 0x20;
  // Width and height are big-endian in bytes 16 to 23 of a PNG, and 0x4E20 is 20,000.
  bytes[20] = 0, bytes[21] = 0, bytes[22] = 0x4E, bytes[23] = 0x20;
  uint32_t crc = 0xFFFFFFFFu;
  // The checksum covers the chunk's type and its 13 data bytes, 12 to 28, but not the length in
  // front of them.
  for (size_t i = 12; i < 29; ++i) {
    crc ^= static_cast<BYTE>(bytes[i]);
    // The subtraction gives a mask of all ones when the low bit is set and 0 otherwise, so the
    // polynomial is applied only for a set bit.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  crc = ~crc;
  // Written most significant byte first, as PNG stores its numbers, right after the header data.
  for (int k = 0; k < 4; ++k) bytes[29 + k] = static_cast<char>(crc >> (24 - 8 * k));
  EXPECT_FALSE(VxPngRead(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), &img, &error));
  // The reason must be the size; a checksum left unmended could have had the file refused before
  // its size mattered.
  EXPECT_NE(error.find("larger"), std::string::npos) << error;
}

}  // namespace
}  // namespace voxt::test
