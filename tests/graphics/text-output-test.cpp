// Text output: the font record and its kind, the font selection once per page,
// the string and character commands for straight, rotated, irregular,
// private-character and clipped text, the text hook's paint and failures, and
// the device-font hooks.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "graphics/text/text-font.h"
#include "graphics/text/text-hooks.h"
#include "graphics/text/text-send.h"
#include "text-fixture.h"
#include "platform/engine-text.h"
#include "tables/item-ids.h"

namespace voxt::test {
namespace {

// A face of our own making: metrics with the names behind them.
struct FakeFace {
  // Must stay the first member: the name offsets below are counted in bytes from the start of the
  // metrics, and they land in the arrays behind it.
  IFIMETRICS ifi;
  char16_t names[2][300];
  FakeFace(std::u16string_view family, std::u16string_view face, USHORT fsType = 0) : ifi{}, names{} {
    // At most 299 of the 300 units are copied, so the zero from names{} still ends the longest
    // name.
    family.copy(names[0], 299);
    face.copy(names[1], 299);
    // The size covers the names too, since they belong to the same block as the metrics.
    ifi.cjThis = sizeof *this;
    ifi.dpwszFamilyName = offsetof(FakeFace, names[0]);
    ifi.dpwszFaceName = offsetof(FakeFace, names[1]);
    ifi.fsType = fsType;
    ifi.jWinCharSet = 128;
    ifi.jWinPitchAndFamily = 0x31;
    ifi.usWinWeight = 400;
    ifi.wcDefaultChar = 0x20;
    ifi.fwdUnitsPerEm = 2048;
    ifi.fwdWinAscender = 1900;
    ifi.fwdWinDescender = 480;
  }
};

// 100 pixels to the em of a 2048-unit face, turned `degrees` counter-clockwise.
XFORML Turned(double degrees, double size = 100) {
  // The transform takes font units to pixels, so a length of 2048 units comes out as `size`.
  // Device y grows downwards, hence the minus on eM12: at 90 degrees and size 50 the base line of
  // one em runs to about (0, -50).
  const double a = degrees * 3.14159265358979 / 180, s = size / 2048;
  return XFORML{static_cast<FLOATL>(s * std::cos(a)), static_cast<FLOATL>(-s * std::sin(a)),
                static_cast<FLOATL>(s * std::sin(a)), static_cast<FLOATL>(s * std::cos(a)), 0, 0};
}

// ---- arithmetic

TEST(TextArithmetic, HypotIsTheCeilingOfTheRoot) {
  // Any fraction rounds up: 1,1 has the root 1.41 and gives 2, and 6,6 has 8.49 and gives 9. The
  // last two cases need exact 64-bit work. The first exceeds a signed 32-bit result; in the
  // second, the square sum is 2^62 + 1, which a double rounds to 2^62, losing the step up to
  // 2147483649.
  struct Case {
    int64_t a, b, r;
  } cases[] = {{3, 4, 5},   {0, -7, 7},  {-5, 0, 5},  {1, 1, 2},        {6, 6, 9},
               {100, 1, 101}, {0, 0, 0}, {-2, -3, 4}, {INT32_MAX, INT32_MAX, 3037000499}, {INT32_MIN, 1, 2147483649}};
  for (const Case& c : cases) EXPECT_EQ(TextHypot(c.a, c.b), c.r) << c.a << "," << c.b;
}

TEST(TextArithmetic, EscapementAndMirrorFromTheTransform) {
  // The angle comes back in whole degrees from 0 to 359, so 359 must not turn into -1, nor may
  // float error in the matrix shift it by one.
  for (int deg : {0, 30, 90, 135, 180, 270, 359}) EXPECT_EQ(TextEscapement(Turned(deg)), deg) << deg;
  EXPECT_FALSE(TextIsMirrored(Turned(0)));
  EXPECT_FALSE(TextIsMirrored(Turned(180)));  // both negative: turned, not mirrored
  XFORML mirror = Turned(0);
  // With a single diagonal term negated the determinant is negative, which no rotation can
  // produce.
  mirror.eM11 = -mirror.eM11;
  EXPECT_TRUE(TextIsMirrored(mirror));
}

TEST(TextArithmetic, MetricsFromTheTransform) {
  FakeFace face(u"F", u"F");
  const TextMetrics m = TextMetricsOf(Turned(0), face.ifi);
  EXPECT_EQ(m.emHeight, 100);
  EXPECT_EQ(m.emWidth, 100);
  EXPECT_EQ(m.ascent, 93);  // 1900 / 2048 of 100, rounded
  // 480 / 2048 of 100 is 23.4, so 23. The leading below is what ascent and descent have beyond the
  // em: 93 + 23 - 100 = 16.
  EXPECT_EQ(m.descent, 23);
  EXPECT_EQ(m.internalLeading, 16);
  // Tenths are rounded by adding 5 and cutting toward zero, so a negative
  // scale of 50 comes out as 49.
  const TextMetrics up = TextMetricsOf(Turned(90, 50), face.ifi);
  // The width scale is -500 in tenths: -500 + 5 = -495, cut to -49, and the sign is dropped. The
  // height scale is positive: 505 is cut to 50.
  EXPECT_EQ(up.emWidth, 49);
  EXPECT_EQ(up.emHeight, 50);
  face.ifi.fwdWinAscender = 100;  // ascent and descent below the em: no leading
  // The ascent is now about 5, and 5 + 23 - 100 would be negative, so the result is held at 0.
  EXPECT_EQ(TextMetricsOf(Turned(0), face.ifi).internalLeading, 0);
}

// ---- the font kind and the font selection

struct KindCase {
  // One row of the table below: the inputs that decide how a font travels, and the kind expected.
  // The text `what` names the row in a failure message.
  const char* what;
  DWORD major;
  USHORT fsType;
  std::u16string family, face;
  // Copied into the device's hiddenFrontText, printMethod and apiUse before the call.
  uint32_t eudc, printMethod, apiUse;
  FLONG accel;
  std::u16string text;
  bool mirrored;
  uint8_t kind;
};

TEST_F(TextTest, FontKindByEmbeddingNamesAndSettings) {
  // The table has names with Japanese characters, which this code page can represent. The code
  // page in use before is put back at the end.
  ASSERT_TRUE(VxSetAnsiCodePage(932));
  // Neighbouring rows mostly differ in one input, so they show what tips the choice. The order of
  // the checks matters too: a family or face named EUDC with the value off stays characters even
  // when the embedding bits or a digits-only family would otherwise give outlines. Temporary names
  // match in lower or upper case but not mixed, and on major version 5 they count with printMethod
  // 5.
  const KindCase cases[] = {
      {"plain face", 6, 0, u"Sans", u"Sans", 0, 0, 0, 0, u"a", false, kFontKindCharacters},
      {"print-and-preview embedding", 6, 4, u"Sans", u"Sans", 0, 0, 0, 0, u"a", false, kFontKindOutlines},
      {"editable embedding", 6, 8, u"Sans", u"Sans", 0, 0, 0, 0, u"a", false, kFontKindCharacters},
      {"editable embedding, earlier system", 5, 8, u"Sans", u"Sans", 0, 0, 0, 0, u"a", false, kFontKindOutlines},
      {"mirrored", 6, 0, u"Sans", u"Sans", 0, 0, 0, 0, u"a", true, kFontKindOutlines},
      {"EUDC with the value off", 6, 4, u"EUDC", u"Sans", 0, 0, 0, 0, u"a", false, kFontKindCharacters},
      {"EUDC with the value on", 6, 0, u"EUDC", u"Sans", 1, 0, 0, 0, u"a", false, kFontKindOutlines},
      {"full-width DFG name", 6, 0, u"\uFF24\uFF26\uFF27Font", u"Sans", 0, 0, 0, 0, u"a", false, kFontKindOutlines},
      {"private-character name", 6, 0, u"My\u5916\u5B57", u"Sans", 1, 0, 0, 0, u"a", false, kFontKindOutlines},
      {"private-character name, value off", 6, 0, u"My\u5916\u5B57", u"Sans", 0, 0, 0, 0, u"a", false,
       kFontKindCharacters},
      {"digits only", 6, 0, u"12345", u"Sans", 0, 0, 0, 0, u"a", false, kFontKindOutlines},
      {"temporary file name", 6, 0, u"x.tmp", u"Sans", 0, 0, 0, 0, u"a", false, kFontKindOutlines},
      {"temporary file name, other case", 6, 0, u"x.Tmp", u"Sans", 0, 0, 0, 0, u"a", false, kFontKindCharacters},
      {"three underscores", 6, 0, u"a___b", u"Sans", 0, 0, 0, 0, u"a", false, kFontKindOutlines},
      {"temporary name, earlier system", 5, 0, u"x.TMP", u"Sans", 0, 0, 0, 0, u"a", false, kFontKindCharacters},
      {"temporary name, earlier system, image job", 5, 0, u"x.TMP", u"Sans", 0, 5, 0, 0, u"a", false,
       kFontKindOutlines},
      {"temporary face, application job", 6, 0, u"Sans", u"y.tmp", 0, 0, 1, 0, u"a", false, kFontKindOutlines},
      {"temporary face, plain job", 6, 0, u"Sans", u"y.tmp", 0, 0, 0, 0, u"a", false, kFontKindCharacters},
      {"digits, but the face is EUDC with the value off", 6, 0, u"123", u"EUDC", 0, 0, 0, 0, u"a", false,
       kFontKindCharacters},
      {"glyph indices", 6, 0, u"Sans", u"Sans", 0, 0, 0, SO_GLYPHINDEX_TEXTOUT, u"a", false, kFontKindOutlines},
      {"private-use character", 6, 0, u"Sans", u"Sans", 1, 0, 0, 0, u"a\uE000", false, kFontKindOutlines},
      {"private-use character, value off", 6, 0, u"Sans", u"Sans", 0, 0, 0, 0, u"a\uE000", false,
       kFontKindCharacters},
  };
  ULONG id = 100;
  for (const KindCase& c : cases) {
    FakeFace face(c.family, c.face, c.fsType);
    FONTOBJ fo{};
    // A fresh id per row makes it a new font to the device. With a repeated id the selection could
    // be skipped as already sent, and the count of one line below would fail.
    fo.iUniq = ++id;
    STROBJ str{};
    str.cGlyphs = static_cast<ULONG>(c.text.size());
    // STROBJ wants a writable pointer, but the characters still belong to the table row, which
    // outlives the call.
    str.pwszOrg = const_cast<LPWSTR>(c.text.c_str());
    str.flAccel = c.accel;
    pdev->osVersion.dwMajorVersion = c.major;
    pdev->hiddenFrontText = c.eudc;
    pdev->printMethod = c.printMethod;
    pdev->apiUse = c.apiUse;
    XFORML xf = Turned(0);
    // Flipping one axis of the upright transform gives a mirrored font.
    if (c.mirrored) xf.eM22 = -xf.eM22;
    TextFontRecord r;
    ASSERT_TRUE(TextPrepareFont(pdev, &str, &fo, face.ifi, xf, TextMetricsOf(xf, face.ifi), &r)) << c.what;
    EXPECT_EQ(r.fontKind, c.kind) << c.what;
    // Reading the lines also empties the capture, so the next row starts from nothing.
    const std::vector<std::string> sent = Lines();
    ASSERT_EQ(sent.size(), 1u) << c.what;
    const bool outlines = c.kind == kFontKindOutlines;
    // The flags print as four hex digits. Outlines show a leading 2, while characters must have
    // the first three digits zero.
    EXPECT_NE(sent[0].find(outlines ? "flags 0x2" : "flags 0x000"), std::string::npos) << c.what << ": " << sent[0];
  }
  // Put back so that the tests that follow do not run under 932.
  VxSetAnsiCodePage(1252);
}

TEST_F(TextTest, FontRecordAndSelectionFields) {
  FakeFace face(u"Family", u"Face Name");
  FONTOBJ fo{};
  fo.iUniq = 9;
  // Simulated bold and italic come from the font object, not from the metrics, and must reach the
  // flags of the selection along with the vertical direction set below.
  fo.flFontType = FO_SIM_BOLD | FO_SIM_ITALIC;
  const std::u16string text = u"ab";
  STROBJ str{};
  str.cGlyphs = 2;
  str.pwszOrg = const_cast<LPWSTR>(text.c_str());
  str.flAccel = SO_VERTICAL;
  // The same turned size as in the metrics test, so the em is 49 by 50 here as well.
  const XFORML xf = Turned(90, 50);
  TextFontRecord r;
  ASSERT_TRUE(TextPrepareFont(pdev, &str, &fo, face.ifi, xf, TextMetricsOf(xf, face.ifi), &r));
  // The record takes the family name, while the command carries the face name, so the two differ
  // here to tell them apart.
  EXPECT_EQ(std::string(r.familyName), "Family");
  EXPECT_EQ(r.escapement, 90);
  EXPECT_EQ(r.textKind, kTextKindCharacters);
  // The leading is 46 + 12 - 50 = 8, from 1900 and 480 units at 50 pixels to the em. The default
  // character 0x20 prints as decimal 32.
  EXPECT_EQ(Lines(), std::vector<std::string>{"80 charset 128 family 0x31 flags 0x00AB weight 400 escapement 90 em "
                                              "49x50 leading 8 default 32 face \"Face Name\""});
}

TEST_F(TextTest, OneSelectionPerFontAndTextKindOnAPage) {
  FakeFace face(u"Sans", u"Sans");
  FONTOBJ a{}, b{};
  a.iUniq = 1;
  b.iUniq = 2;
  const std::u16string text = u"x";
  STROBJ chars{}, indices{};
  chars.cGlyphs = indices.cGlyphs = 1;
  chars.pwszOrg = indices.pwszOrg = const_cast<LPWSTR>(text.c_str());
  // The same characters sent as glyph indices are another text kind, so the font has to be
  // selected again even though its id is unchanged.
  indices.flAccel = SO_GLYPHINDEX_TEXTOUT;
  const XFORML xf = Turned(0);
  const TextMetrics m = TextMetricsOf(xf, face.ifi);
  TextFontRecord r;
  // `sent` is the number of commands a step must write. Only the last selection is remembered:
  // going a, b, a sends the font a second time. A page start forgets it as well, so the sixth step
  // sends again and the seventh, with nothing changed, does not.
  struct Step {
    FONTOBJ* font;
    STROBJ* str;
    bool pageStart;
    size_t sent;
  } steps[] = {{&a, &chars, false, 1}, {&a, &chars, false, 0}, {&b, &chars, false, 1},  {&a, &chars, false, 1},
               {&a, &indices, false, 1}, {&a, &indices, true, 1}, {&a, &indices, false, 0}};
  int i = 0;
  for (const Step& s : steps) {
    if (s.pageStart) TextForgetFont(pdev);
    ASSERT_TRUE(TextPrepareFont(pdev, s.str, s.font, face.ifi, xf, m, &r));
    EXPECT_EQ(Lines().size(), s.sent) << "step " << i++;
  }
}

TEST_F(TextTest, PrivateCharacterFontsAreSelectedEveryTimeWithTheirId) {
  pdev->hiddenFrontText = 1;
  FakeFace face(u"Sans", u"Sans");
  FONTOBJ fo{};
  // The id becomes the suffix of both names in lower-case hex, here "_beef".
  fo.iUniq = 0xBEEF;
  const std::u16string text = u"\uE123";
  STROBJ str{};
  str.cGlyphs = 1;
  str.pwszOrg = const_cast<LPWSTR>(text.c_str());
  const XFORML xf = Turned(0);
  TextFontRecord r;
  // Nothing changes between the two calls. An ordinary font would be skipped the second time, but
  // this one is sent again because its selection is not remembered, as lastFontValid shows
  // afterwards.
  for (int call = 0; call < 2; ++call) {
    ASSERT_TRUE(TextPrepareFont(pdev, &str, &fo, face.ifi, xf, TextMetricsOf(xf, face.ifi), &r));
    EXPECT_EQ(std::string(r.familyName), "Sans_beef");
    EXPECT_EQ(std::string(r.faceName), "Sans_beef");
    const std::vector<std::string> sent = Lines();
    ASSERT_EQ(sent.size(), 1u) << "call " << call;
    EXPECT_NE(sent[0].find("face \"Sans_beef\""), std::string::npos) << sent[0];
  }
  EXPECT_EQ(pdev->lastFontValid, 0);
  // A long double-byte name keeps its suffix inside the field, whole characters only.
  ASSERT_TRUE(VxSetAnsiCodePage(932));
  FakeFace wide(std::u16string(200, u'\u660E'), std::u16string(200, u'\u660E'));
  ASSERT_TRUE(TextPrepareFont(pdev, &str, &fo, wide.ifi, xf, TextMetricsOf(xf, wide.ifi), &r));
  // In code page 932 this character takes two bytes. 127 of them and the five-byte suffix make 259
  // bytes; one more character would make 261. The name is shortened before the suffix is added, so
  // the id survives and no character is cut in half.
  std::string cut;
  for (int i = 0; i < 127; ++i) cut += "\x96\xBE";
  EXPECT_EQ(std::string(r.faceName), cut + "_beef");
  VxSetAnsiCodePage(1252);
}

TEST_F(TextTest, DownloadSetupKeepsThePrintersJapaneseFacesAsCharacters) {
  ASSERT_TRUE(VxSetAnsiCodePage(932));
  const std::u16string text = u"x";
  STROBJ str{};
  str.cGlyphs = 1;
  str.pwszOrg = const_cast<LPWSTR>(text.c_str());
  const XFORML xf = Turned(0);
  // A matching family or a matching face is enough to stay with characters and opcode 80, and a
  // leading @ on the face is accepted. The third face only begins with such a name, so it goes as
  // glyphs with opcode 86, like any other font.
  struct Case {
    std::u16string family, face;
    uint8_t kind;
    int opcode;
  } cases[] = {{u"\u660E\u671D", u"Other", kFontKindCharacters, 80},
               {u"Other", u"@\uFF7A\uFF9E\uFF7C\uFF6F\uFF78", kFontKindCharacters, 80},
               {u"Other", u"\u660E\u671D X", kFontKindGlyphs, 86},
               {u"Sans", u"Sans", kFontKindGlyphs, 86}};
  ULONG id = 0;
  for (const Case& c : cases) {
    FakeFace face(c.family, c.face, 4);  // embedding does not matter here
    FONTOBJ fo{};
    // A new id again, so that each font writes its own selection.
    fo.iUniq = ++id;
    TextFontRecord r;
    ASSERT_TRUE(GlyphPrepareFont(pdev, &str, &fo, face.ifi, xf, TextMetricsOf(xf, face.ifi), &r));
    EXPECT_EQ(r.fontKind, c.kind) << id;
    const std::vector<std::string> sent = Lines();
    ASSERT_EQ(sent.size(), 1u);
    // Three characters take in the opcode and the space after it.
    EXPECT_EQ(sent[0].substr(0, 3), std::to_string(c.opcode) + " ") << id;
  }
  VxSetAnsiCodePage(1252);
}

// ---- strings of the engine's fonts through DrvTextOut

TEST_F(TextOutTest, HorizontalStringIsOneStringCommandAfterOneSelection) {
  // Both strings ask for the same family, height and angle, so the engine hands out one font for
  // them and the second draw needs no new selection.
  EngineString hello("DejaVu Sans", 100, 0, u"Hello, Welt", POINTL{300, 400});
  EngineString more("DejaVu Sans", 100, 0, u"again", POINTL{300, 600});
  ASSERT_NE(hello.str, nullptr);
  ASSERT_EQ(hello.font, more.font);  // one realisation, one font id
  ASSERT_TRUE(Draw(hello));
  ASSERT_TRUE(Draw(more));
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(Only(lines, 80).size(), 1u);
  EXPECT_NE(Only(lines, 80)[0].find("flags 0x0008"), std::string::npos) << Only(lines, 80)[0];
  const std::vector<std::string> strings = Only(lines, 82);
  ASSERT_EQ(strings.size(), 2u);
  // A straight string must not also be sent glyph by glyph.
  EXPECT_TRUE(Only(lines, 81).empty());
  // One advance per character, each the distance to the next glyph, the last 0;
  // the start point is the first glyph's, moved up by the ascent.
  const std::vector<POINTL> at = hello.Positions();
  std::string want = "82 background ";
  const RECTL& bk = hello.str->rclBkGround;
  want += "(" + std::to_string(bk.left) + "," + std::to_string(bk.top) + ")-(" + std::to_string(bk.right) + "," +
          std::to_string(bk.bottom) + ") at " + std::to_string(at[0].x) + "," +
          std::to_string(at[0].y - hello.Metrics().ascent) + " advances";
  // The test i + 1 < size leaves out the last glyph, which has no next one to measure to; its 0 is
  // added after the loop.
  for (size_t i = 0; i + 1 < at.size(); ++i) want += " " + std::to_string(at[i + 1].x - at[i].x);
  want += " 0 chars";
  for (char16_t c : std::u16string(u"Hello, Welt")) {
    // A space, "0x", four digits and the ending zero fill the eight bytes exactly; a char16_t
    // needs no more than four digits.
    char hex[8];
    std::snprintf(hex, sizeof hex, " 0x%04X", c);
    want += hex;
  }
  EXPECT_EQ(strings[0], want);
  // The state before the text: brush, colour (blue, as text), background mode, raster operation.
  EXPECT_EQ(lines[0].substr(0, 3), "64 ");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "48 flags 0x41 fore #0000FF text"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "50 background transparent"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "49 rop 0xCC"), lines.end());
}

TEST_F(TextOutTest, RotatedStringIsOneCharacterCommandPerGlyph) {
  // The engine takes the escapement in tenths of a degree, so 900 here is 90 in the selection.
  EngineString up("DejaVu Sans", 80, 900, u"Up", POINTL{500, 900});
  ASSERT_NE(up.str, nullptr);
  ASSERT_TRUE(Draw(up));
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(Only(lines, 80).size(), 1u);
  EXPECT_NE(Only(lines, 80)[0].find("escapement 90"), std::string::npos);
  EXPECT_TRUE(Only(lines, 82).empty());
  const std::vector<std::string> chars = Only(lines, 81);
  const std::vector<POINTL> at = up.Positions();
  const TextMetrics m = up.Metrics();
  ASSERT_EQ(chars.size(), 2u);
  for (size_t k = 0; k < 2; ++k) {
    // Turned 90 degrees, the ascent lies towards smaller x.
    const LONG x = at[k].x - m.ascent, y = at[k].y;
    char want[200];
    std::snprintf(want, sizeof want, "81 cell (%d,%d)-(%d,%d) at %d,%d char 0x%04X", x, y, x + m.emWidth,
                  y + m.emHeight, x, y, static_cast<unsigned>(u"Up"[k]));
    EXPECT_EQ(chars[k], want);
  }
}

TEST_F(TextOutTest, LatinAndJapaneseStringsReadBack) {
  // Angles 0 use the string command, and 2700 and 300, tenths of a degree, use one command per
  // character. Either way the decoder must join the text into a single run equal to the input.
  struct Case {
    const char* family;
    std::u16string text;
    LONG escapement;
  } cases[] = {{"DejaVu Sans", u"Grüße, Ärger", 0},
               {"", u"日本語のテキスト", 0},
               {"", u"縦書きではない回転", 2700},
               {"DejaVu Sans", u"tilted", 300}};
  for (const Case& c : cases) {
    EngineString s(c.family, 60, c.escapement, c.text, POINTL{200, 800});
    ASSERT_NE(s.str, nullptr);
    ASSERT_TRUE(Draw(s));
    // Runs empties the capture, so the next case compares its own text alone.
    EXPECT_EQ(Runs(), std::vector<std::u16string>{c.text}) << c.escapement;
  }
}

TEST_F(TextOutTest, IrregularOrOverLongStringsGoCharacterByCharacter) {
  // Metrics and record are filled in by hand and the glyph positions come from the table, so this
  // test needs no engine font.
  const TextMetrics m{50, 50, 40, 10, 0};
  TextFontRecord r{};
  r.escapement = 0;
  // The outcome is all or nothing: one string command, or three character commands. A step of
  // 40000 is above 32767, the top of a signed 16-bit advance, and one glyph a single pixel off the
  // line is enough to split the whole string. With default placement the step is given in charInc,
  // and the same limit holds for it.
  struct Case {
    const char* what;
    std::vector<POINTL> at;
    FLONG accel;
    ULONG charInc;
    size_t strings, characters;
  } cases[] = {
      {"straight", {{0, 100}, {30, 100}, {90, 100}}, SO_HORIZONTAL, 0, 1, 0},
      {"a step beyond 16 bits", {{0, 100}, {40000, 100}, {40030, 100}}, SO_HORIZONTAL, 0, 0, 3},
      {"off the line", {{0, 100}, {30, 101}, {60, 100}}, SO_HORIZONTAL, 0, 0, 3},
      {"vertical", {{5, 0}, {5, 30}, {5, 60}}, SO_VERTICAL, 0, 1, 0},
      {"neither direction", {{0, 0}, {30, 30}, {60, 60}}, 0, 0, 0, 3},
      {"fixed advance", {{0, 100}, {30, 100}, {60, 100}}, SO_HORIZONTAL | SO_FLAG_DEFAULT_PLACEMENT, 30, 1, 0},
      {"fixed advance beyond 16 bits", {{0, 100}, {40000, 100}, {80000, 100}},
       SO_HORIZONTAL | SO_FLAG_DEFAULT_PLACEMENT, 40000, 0, 3},
  };
  const std::u16string text = u"abc";
  for (const Case& c : cases) {
    std::vector<GLYPHPOS> gp(c.at.size());
    for (size_t i = 0; i < gp.size(); ++i) gp[i].ptl = c.at[i];
    STROBJ str{};
    str.cGlyphs = 3;
    str.flAccel = c.accel;
    str.ulCharInc = c.charInc;
    // The positions hang on the string object directly, so the send code has them without asking
    // the engine. The vector must live until the call returns.
    str.pgp = gp.data();
    str.pwszOrg = const_cast<LPWSTR>(text.c_str());
    ASSERT_TRUE(TextSendCharacters(pdev, nullptr, &str, m, r)) << c.what;
    const std::vector<std::string> lines = Lines();
    EXPECT_EQ(Only(lines, 82).size(), c.strings) << c.what;
    EXPECT_EQ(Only(lines, 81).size(), c.characters) << c.what;
  }
  // More characters than a string command can count: one command each.
  const uint32_t n = kTextStringMaxGlyphs + 2;
  std::vector<GLYPHPOS> gp(n);
  std::u16string many(n, u'x');
  for (uint32_t i = 0; i < n; ++i) gp[i].ptl = POINTL{static_cast<LONG>(i), 100};
  STROBJ str{};
  str.cGlyphs = n;
  str.flAccel = SO_HORIZONTAL;
  str.pgp = gp.data();
  str.pwszOrg = many.data();
  ASSERT_TRUE(TextSendCharacters(pdev, nullptr, &str, m, r));
  const std::vector<std::string> lines = Lines();
  // The string is not cut into shorter string commands: no opcode 82 appears, and there are
  // exactly n of opcode 81.
  EXPECT_TRUE(Only(lines, 82).empty());
  EXPECT_EQ(Only(lines, 81).size(), n);
}

TEST_F(TextOutTest, PrivateCharactersTravelAsOutlines) {
  // Without this setting a private-use character does not turn the font into outlines.
  pdev->hiddenFrontText = 1;
  EngineString s("DejaVu Sans", 100, 0, u"A\uE000 B", POINTL{300, 400});
  ASSERT_NE(s.str, nullptr);
  ASSERT_TRUE(Draw(s));
  ASSERT_TRUE(Draw(s));
  const std::vector<std::string> lines = Lines();
  const std::vector<std::string> fonts = Only(lines, 80);
  ASSERT_EQ(fonts.size(), 2u);  // selected again on every call
  char face[64];
  // The suffix is the id the engine gave this font, so the expected name has to be built at run
  // time.
  std::snprintf(face, sizeof face, "face \"DejaVu Sans_%x\"", static_cast<unsigned>(s.font->iUniq));
  EXPECT_NE(fonts[0].find("flags 0x2200"), std::string::npos) << fonts[0];
  EXPECT_NE(fonts[0].find(face), std::string::npos) << fonts[0];
  // Each glyph with ink is an outline placed at its ink box; the space has none.
  const std::vector<std::string> chars = Only(lines, 81);
  // Four characters less the space leave three outlines per call, and two calls make six.
  ASSERT_EQ(chars.size(), 6u);
  for (const std::string& c : chars) EXPECT_NE(c.find(" outline "), std::string::npos) << c;
  EXPECT_NE(chars[0].find("char 0x0041"), std::string::npos);
  EXPECT_NE(chars[1].find("char 0xE000"), std::string::npos);
  EXPECT_NE(chars[2].find("char 0x0042"), std::string::npos);
}

// In outline form the glyphs are placed while the engine hands them over in batches. The danger is
// at a batch border, where counting must go on from the new batch's first position rather than
// from the start of the string.
TEST_F(TextOutTest, FixedPitchOutlinesFollowEachBatchsFirstPosition) {
  // Longer than one batch of the engine's enumeration.
  const std::u16string text(70, u'M');
  EngineString s("DejaVu Sans Mono", 40, 0, text, POINTL{100, 300});
  ASSERT_NE(s.str, nullptr);
  // Fixed pitch is the point of the test, so the font is checked to have default placement and a
  // non-zero advance before anything is drawn.
  ASSERT_TRUE(s.str->flAccel & SO_FLAG_DEFAULT_PLACEMENT);
  ASSERT_NE(s.str->ulCharInc, 0u);
  // This is the font's own metrics block, not a private copy, so the change below is seen by the
  // draw and has to be undone after it.
  IFIMETRICS* ifi = FONTOBJ_pifi(s.font);
  const USHORT kept = ifi->fsType;
  ifi->fsType = FM_READONLY_EMBED;  // the face travels as outlines
  ASSERT_TRUE(Draw(s));
  ifi->fsType = kept;
  decode::Stream st = Flushed();
  ASSERT_EQ(st.pages.size(), 1u);
  // Collects the x of each character command. The number is parsed from behind " at " and stops at
  // the comma, so "at 100,263" gives 100.
  std::vector<LONG> xs;
  for (const decode::Command& c : st.pages[0].commands)
    if (c.opcode == 81) xs.push_back(std::stol(c.text.substr(c.text.find(" at ") + 4)));
  // The letter M has ink, so none of the 70 characters may be missing.
  ASSERT_EQ(xs.size(), text.size());
  // The equal step is checked for every pair, so a jump or a repeated position at a batch border
  // shows up with its index.
  for (size_t k = 1; k < xs.size(); ++k) EXPECT_EQ(xs[k] - xs[k - 1], static_cast<LONG>(s.str->ulCharInc)) << k;
}

TEST_F(TextOutTest, TextClippedByARegion) {
  EngineString s("DejaVu Sans", 60, 0, u"clipped", POINTL{100, 200});
  CLIPOBJ* clip = EngCreateClip();
  ASSERT_NE(clip, nullptr);
  const RECTL one{100, 120, 180, 220};
  const RECTL two[] = {{100, 120, 180, 220}, {200, 150, 300, 220}};
  // The way a clip is sent depends on its shape: a single rectangle goes as a rectangle command
  // with the clip use, a region of several as a clip command of its own.
  struct Case {
    const char* what;
    ULONG count;
    const RECTL* rects;
    const char* clipLine;  // how the clip reaches the page
  } cases[] = {{"one rectangle", 1, &one, "16 use 5 (clip) (100,120)-(180,220)"},
               {"a region of two", 2, two, "18 clip"}};
  for (const Case& c : cases) {
    // The same clip object is filled anew for each case.
    ASSERT_TRUE(VxEngSetClipRects(clip, c.count, c.rects));
    ASSERT_TRUE(Draw(s, clip)) << c.what;
    const std::vector<std::string> lines = Lines();
    // Both start at the number of lines, meaning not found. If the clip is missing, clipAt stays
    // there and cannot be below textAt, so the check fails instead of passing by accident.
    size_t clipAt = lines.size(), textAt = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
      // Keeps the first matching clip line, whereas the text position keeps the last one.
      if (lines[i].rfind(c.clipLine, 0) == 0) clipAt = std::min(clipAt, i);
      if (lines[i].rfind("82 ", 0) == 0) textAt = i;
    }
    EXPECT_LT(clipAt, textAt) << c.what;
    EXPECT_LT(textAt, lines.size()) << c.what;
  }
  // No clip afterwards: the clip is reset before the text.
  ASSERT_TRUE(Draw(s));
  const std::vector<std::string> lines = Lines();
  ASSERT_FALSE(lines.empty());
  // The region from the last draw is still in force on the page, so the reset has to be the very
  // first command.
  EXPECT_EQ(lines[0], "55 ");
  EngDeleteClip(clip);
}

TEST_F(TextOutTest, OpaqueBackgroundAndUnderline) {
  EngineString s("DejaVu Sans", 50, 0, u"ab", POINTL{100, 100});
  BrushHolder back(0x00FF00);
  RECTL opaque{90, 40, 200, 120};
  // The list of extra rectangles ends at the empty one. The fourth lies behind that end and must
  // not be drawn; it would show if the end were missed.
  RECTL extra[] = {{100, 105, 150, 108}, {100, 80, 150, 82}, {0, 0, 0, 0}, {1, 1, 5, 5}};
  ASSERT_TRUE(Draw(s, nullptr, extra, &opaque, back.b));
  const std::vector<std::string> lines = Lines();
  const std::vector<std::string> rects = Only(lines, 16);
  // One background and two extra rectangles.
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_EQ(rects[0], "16 use 1 (fill) (90,40)-(200,120) second (90,40)-(200,120)");
  EXPECT_NE(rects[2].find("(100,80)-(150,82)"), std::string::npos);
  // The background goes first in its own colour, the text and its lines after.
  const auto at = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) - lines.begin(); };
  EXPECT_LT(at("48 flags 0x41 fore #00FF00 text"), at(rects[0]));
  EXPECT_LT(at(rects[0]), at("48 flags 0x41 fore #0000FF text"));
  EXPECT_LT(at(Only(lines, 82)[0]), at(rects[1]));
  // An empty background rectangle is left out.
  opaque = RECTL{90, 40, 90, 120};
  ASSERT_TRUE(Draw(s, nullptr, nullptr, &opaque, back.b));
  EXPECT_TRUE(Only(Lines(), 16).empty());
}

TEST_F(TextOutTest, SuppressedAbortedBandedAndBadCalls) {
  EngineString s("DejaVu Sans", 50, 0, u"ab", POINTL{20, 60});
  ASSERT_NE(s.str, nullptr);
  pdev->hiddenFunc18 = 1;
  // A suppressed call reports success, while the aborted one below reports failure. The empty
  // capture checked after both shows that neither wrote a command.
  EXPECT_TRUE(Draw(s));
  pdev->hiddenFunc18 = 0;
  pdev->flags |= kPdevAbort;
  EXPECT_FALSE(Draw(s));
  pdev->flags &= ~kPdevAbort;
  EXPECT_TRUE(Lines().empty());

  // Cleared first, so the code read afterwards was set by this call.
  SetLastError(0);
  EXPECT_FALSE(DrvTextOut(&so, nullptr, s.font, nullptr, nullptr, nullptr, ink.b, nullptr, nullptr, kCopy));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // This surface has no device behind it: its dhpdev is null.
  SURFOBJ stranger{};
  EXPECT_FALSE(DrvTextOut(&stranger, s.str, s.font, nullptr, nullptr, nullptr, ink.b, nullptr, nullptr, kCopy));
  // A font object the engine did not realise, as opposed to a missing one.
  FONTOBJ unknown{};
  SetLastError(0);
  EXPECT_FALSE(DrvTextOut(&so, s.str, &unknown, nullptr, nullptr, nullptr, ink.b, nullptr, nullptr, kCopy));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // Text cannot be drawn without a brush for its ink.
  EXPECT_FALSE(DrvTextOut(&so, s.str, s.font, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, kCopy));

  // Raster banding: the engine draws the glyphs into the band itself.
  pdev->rasterBanding = 1;
  HSURF band = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{100, 80}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr));
  ASSERT_NE(band, nullptr);
  SURFOBJ* bits = EngLockSurface(band);
  RECTL all{0, 0, 100, 80};
  // The band starts white, so any byte other than 0xFF was put there by the text.
  EngEraseSurface(bits, &all, 0xFFFFFF);
  // Ties the bitmap to the device under test, from which the hook reads the banding setting.
  bits->dhpdev = reinterpret_cast<DHPDEV>(pdev);
  EXPECT_TRUE(DrvTextOut(bits, s.str, s.font, nullptr, nullptr, nullptr, ink.b, nullptr, nullptr, kCopy));
  // Counts colour bytes, three to a pixel, and steps through rows by lDelta, since a row may be
  // padded. The bound of 20 asks for visible ink without fixing the shape of the glyphs.
  size_t inked = 0;
  for (LONG y = 0; y < 80; ++y)
    for (LONG x = 0; x < 100; ++x)
      for (LONG b = 0; b < 3; ++b) inked += static_cast<const BYTE*>(bits->pvScan0)[y * bits->lDelta + x * 3 + b] != 0xFF;
  EXPECT_GT(inked, 20u);
  // The lock is given back before the bitmap is deleted.
  EngUnlockSurface(bits);
  EngDeleteSurface(band);
  pdev->rasterBanding = 0;
  // Covers the refused calls as well as the band: the glyphs went into the bitmap, and no text
  // command was written for the page.
  EXPECT_TRUE(Lines().empty());
}

// ---- the device-font hooks

TEST_F(TextTest, DeviceFontHooksAnswerForNoFonts) {
  const DHPDEV dev = reinterpret_cast<DHPDEV>(pdev);
  // Starts at a non-zero value so that the hook can be seen to clear it.
  ULONG_PTR id = 5;
  SetLastError(0);
  EXPECT_EQ(DrvQueryFont(dev, 0, 1, &id), nullptr);
  EXPECT_EQ(id, 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  id = 5;
  const auto* pairs = static_cast<const FD_KERNINGPAIR*>(DrvQueryFontTree(dev, 0, 1, QFT_KERNPAIRS, &id));
  ASSERT_NE(pairs, nullptr);
  // The three fields are or-ed together, so a zero result means each is zero. That is the entry
  // which ends a kerning table, so the list is valid but empty.
  EXPECT_EQ(pairs[0].wcFirst | pairs[0].wcSecond | pairs[0].fwdKern, 0);
  EXPECT_EQ(id, 0u);
  EXPECT_EQ(DrvQueryFontTree(dev, 0, 1, QFT_GLYPHSET, &id), nullptr);
  // An unsupported request fails with an error code, unlike the kerning request, which succeeds
  // with an empty table.
  SetLastError(0);
  EXPECT_EQ(DrvQueryFontTree(dev, 0, 1, QFT_LIGATURES, &id), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(DrvQueryFontTree(nullptr, 0, 1, QFT_KERNPAIRS, &id), nullptr);

  EXPECT_EQ(DrvQueryFontData(dev, nullptr, QFD_GLYPHANDBITMAP, 0, nullptr, nullptr, 0), static_cast<LONG>(FD_ERROR));

  FONTOBJ fo{};
  HGLYPH hg = 1;
  ULONG widths[1];
  // Asking for no widths succeeds, as there is nothing to fill in. One width is refused, both for
  // face 0 and, below, for face 1.
  EXPECT_TRUE(DrvQueryAdvanceWidths(dev, &fo, QAW_GETWIDTHS, &hg, widths, 0));
  EXPECT_FALSE(DrvQueryAdvanceWidths(dev, &fo, QAW_GETWIDTHS, &hg, widths, 1));
  fo.iFace = 1;
  EXPECT_FALSE(DrvQueryAdvanceWidths(dev, &fo, QAW_GETEASYWIDTHS, &hg, widths, 1));
  SetLastError(0);
  // Mode 2 is neither of the two width requests, and it is refused even though the count is zero.
  EXPECT_FALSE(DrvQueryAdvanceWidths(dev, &fo, 2, &hg, widths, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(DrvQueryAdvanceWidths(nullptr, &fo, QAW_GETWIDTHS, &hg, widths, 0));
  // The answer is plain glyph bitmaps, although the font object still names face 1.
  EXPECT_EQ(DrvGetGlyphMode(dev, &fo), static_cast<ULONG>(FO_GLYPHBITS));
}

}  // namespace
}  // namespace voxt::test
