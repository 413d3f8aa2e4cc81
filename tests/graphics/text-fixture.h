// Text output tests' fixtures: a device on P1 whose commands are read back as
// lines, strings of the engine's own fonts, and a solid brush.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "graphics/text/text-font.h"
#include "graphics/text/text-hooks.h"
#include "job-fixture.h"
#include "platform/engine-text.h"

namespace voxt::test {

// A MIX holds the foreground raster operation in its low byte and the background one in the next.
// Both are R2_COPYPEN (13), so the value is 0x0D0D.
constexpr MIX kCopy = R2_COPYPEN | (R2_COPYPEN << 8);

class TextTest : public JobTest {
 protected:
  void SetUp() override {
    // The base set-up must run first: the lines below write through pdev.
    JobTest::SetUp();
    // The surface leads to the device through this field alone; the rest of the SURFOBJ stays
    // zero.
    so.dhpdev = reinterpret_cast<DHPDEV>(pdev);
    pdev->osVersion.dwMajorVersion = 6;
    pdev->textAsBitmap = 0;
  }
  // The commands written so far, each as "opcode fields".
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    decode::Stream s = Flushed();
    // Damage is reported without stopping, so the commands that could be decoded are still
    // returned.
    EXPECT_FALSE(s.damage.found) << s.damage.what;
    for (const decode::Page& p : s.pages)
      for (const decode::Command& c : p.commands) lines.push_back(std::to_string(c.opcode) + " " + c.text);
    // Dropping the bytes read makes the next call return just what was written after this one.
    captured.bytes.clear();
    return lines;
  }
  // The opcode is matched with its trailing space at the start of the line, so 8 does not pick up
  // "80 ...".
  static std::vector<std::string> Only(const std::vector<std::string>& lines, int opcode) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
      if (l.rfind(std::to_string(opcode) + " ", 0) == 0) out.push_back(l);
    return out;
  }
  SURFOBJ so{};
};

// A realised font and one string in it, released at the end.
struct EngineString {
  FONTOBJ* font;
  // Stays null when the font could not be realised, so a test that checks str has checked both.
  STROBJ* str = nullptr;
  EngineString(const char* family, LONG height, LONG escapement, std::u16string_view text, POINTL at)
      : font(VxEngRealizeFont(family, height, escapement, text.data(), static_cast<ULONG>(text.size()))) {
    if (font) str = VxEngCreateString(font, text.data(), static_cast<ULONG>(text.size()), at);
  }
  ~EngineString() {
    // The string was made from the font, so it goes first.
    VxEngDeleteString(str);
    VxEngReleaseFont(font);
  }
  // A copy would delete the same string and release the same font a second time.
  EngineString(const EngineString&) = delete;
  EngineString& operator=(const EngineString&) = delete;
  // Every glyph position, as the engine placed them.
  std::vector<POINTL> Positions() const {
    std::vector<POINTL> out;
    // Rewinds the enumeration, which a draw may have left at its end.
    STROBJ_vEnumStart(str);
    BOOL more;
    do {
      ULONG c = 0;
      GLYPHPOS* gp = nullptr;
      // The glyphs come in batches. The return value tells whether more follow, so the batch that
      // arrives with FALSE is still collected.
      more = STROBJ_bEnum(str, &c, &gp);
      for (ULONG i = 0; i < c; ++i) out.push_back(gp[i].ptl);
    } while (more && more != static_cast<BOOL>(DDI_ERROR));
    return out;
  }
  TextMetrics Metrics() const {
    XFORML xf{};
    XFORMOBJ_iGetXform(FONTOBJ_pxoGetXform(font), &xf);
    return TextMetricsOf(xf, *FONTOBJ_pifi(font));
  }
};

struct BrushHolder {
  BRUSHOBJ* b;
  explicit BrushHolder(ULONG colour) : b(VxEngCreateSolidBrush(colour)) {}
  ~BrushHolder() { VxEngDeleteBrush(b); }
  BrushHolder(const BrushHolder&) = delete;
  BrushHolder& operator=(const BrushHolder&) = delete;
};

class TextOutTest : public TextTest {
 protected:
  BOOL Draw(const EngineString& s, CLIPOBJ* pco = nullptr, RECTL* extra = nullptr, RECTL* opaque = nullptr,
            BRUSHOBJ* back = nullptr) {
    return DrvTextOut(&so, s.str, s.font, pco, extra, opaque, ink.b, back, nullptr, kCopy);
  }
  // Reads the first page only and, like Lines, uses up the captured bytes.
  std::vector<std::u16string> Runs() {
    decode::Stream s = Flushed();
    captured.bytes.clear();
    return s.pages.empty() ? std::vector<std::u16string>{} : decode::TextRuns(s.pages[0]);
  }
  BrushHolder ink{0x0000FF};
};

}  // namespace voxt::test
