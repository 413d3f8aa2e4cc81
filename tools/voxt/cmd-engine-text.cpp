// `voxt engine text TEXT [--family NAME] [--height PX] [--angle TENTHS]`: realises
// a font as the engine does for a driver, shows the face's metrics and the
// string's glyphs with their positions, and draws the text with the engine's
// own text drawing as a picture of '#'.
#include <cstdio>
#include <string>

#include "command.h"
#include "platform/base.h"
#include "platform/engine-text.h"

namespace voxt {
namespace {

// Pictures wider or taller than this are left out (they would not fit a terminal).
constexpr LONG kMaxPicture = 400;

std::string Utf8(const WCHAR* s, size_t n) { return Printable(VxWideToUtf8(std::u16string_view(s, n))); }

std::string NameAt(const IFIMETRICS* ifi, PTRDIFF offset) {
  const auto* s = reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(ifi) + offset);
  return Utf8(s, VxWideLen(s));
}

// Draws the text on a one-bit bitmap the size of its background box (`box`,
// for the text laid out from (0, 0)) and prints it.
void Picture(const std::u16string& text, FONTOBJ* font, const RECTL& box) {
  const LONG w = box.right - box.left, h = box.bottom - box.top;
  if (w <= 0 || h <= 0 || w > kMaxPicture || h > kMaxPicture) {
    std::printf("picture left out (%ld x %ld pixels)\n", static_cast<long>(w), static_cast<long>(h));
    return;
  }
  // The bitmap's corner is the box's: the text starts that much further in.
  HSURF bitmap = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{w, h}, 0, BMF_1BPP, BMF_TOPDOWN, nullptr));
  SURFOBJ* so = bitmap ? EngLockSurface(bitmap) : nullptr;
  BRUSHOBJ* ink = VxEngCreateSolidBrush(1);
  STROBJ* moved = nullptr;
  if (so && ink)
    moved = VxEngCreateString(font, text.data(), static_cast<ULONG>(text.size()), POINTL{-box.left, -box.top});
  const bool ok = moved && EngTextOut(so, moved, font, nullptr, nullptr, nullptr, ink, nullptr, nullptr,
                                      R2_COPYPEN | (R2_COPYPEN << 8));
  if (ok) {
    for (LONG y = 0; y < h; ++y) {
      const BYTE* row = static_cast<const BYTE*>(so->pvScan0) + static_cast<ptrdiff_t>(y) * so->lDelta;
      std::string line = "  ";
      for (LONG x = 0; x < w; ++x) line += (row[x / 8] >> (7 - x % 8)) & 1 ? '#' : '.';
      std::printf("%s\n", line.c_str());
    }
  }
  VxEngDeleteString(moved);
  VxEngDeleteBrush(ink);
  if (so) EngUnlockSurface(so);
  if (bitmap) EngDeleteSurface(bitmap);
  if (!ok) Fail("the engine could not draw the text (error " + std::to_string(GetLastError()) + ")");
}

void ShowText(const std::string& text, const std::string& family, LONG height, LONG angle, bool glyphs) {
  const std::u16string wide = VxUtf8ToWide(text);
  if (wide.empty()) Fail("no text to show");
  FONTOBJ* font = VxEngRealizeFont(family.c_str(), height, angle, wide.data(), static_cast<ULONG>(wide.size()));
  if (!font) Fail("no font for that request (error " + std::to_string(GetLastError()) + ")");
  STROBJ* str = VxEngCreateString(font, wide.data(), static_cast<ULONG>(wide.size()), POINTL{0, 0});
  if (!str) {
    VxEngReleaseFont(font);
    Fail("the engine could not lay out the text (error " + std::to_string(GetLastError()) + ")");
  }
  const IFIMETRICS* ifi = FONTOBJ_pifi(font);
  std::printf("face \"%s\" (family \"%s\", style \"%s\"), font %lu, %ld pixels to the em\n",
              NameAt(ifi, ifi->dpwszFaceName).c_str(), NameAt(ifi, ifi->dpwszFamilyName).c_str(),
              NameAt(ifi, ifi->dpwszStyleName).c_str(), static_cast<unsigned long>(font->iUniq),
              static_cast<long>(height));
  std::printf("units per em %d, ascender %d, descender %d, weight %u, character set %u, embedding 0x%04X\n",
              ifi->fwdUnitsPerEm, ifi->fwdWinAscender, ifi->fwdWinDescender, ifi->usWinWeight, ifi->jWinCharSet,
              ifi->fsType);
  std::printf("%lu glyphs, flags 0x%04lX, box (%ld, %ld)-(%ld, %ld)\n", static_cast<unsigned long>(str->cGlyphs),
              static_cast<unsigned long>(str->flAccel), static_cast<long>(str->rclBkGround.left),
              static_cast<long>(str->rclBkGround.top), static_cast<long>(str->rclBkGround.right),
              static_cast<long>(str->rclBkGround.bottom));
  if (glyphs) {
    STROBJ_vEnumStart(str);
    ULONG index = 0;
    for (BOOL more = TRUE; more == TRUE;) {
      ULONG n = 0;
      GLYPHPOS* gp = nullptr;
      more = STROBJ_bEnum(str, &n, &gp);
      for (ULONG i = 0; i < n; ++i, ++index) {
        const GLYPHBITS* gb = gp[i].pgdf->pgb;
        // Glyph-index text has no characters to show.
        const std::string shown = str->flAccel & SO_GLYPHINDEX_TEXTOUT ? "-" : Utf8(str->pwszOrg + index, 1);
        std::printf("  %-4s glyph %5lu at (%ld, %ld), %ld x %ld bits\n", shown.c_str(),
                    static_cast<unsigned long>(gp[i].hg), static_cast<long>(gp[i].ptl.x),
                    static_cast<long>(gp[i].ptl.y), static_cast<long>(gb->sizlBitmap.cx),
                    static_cast<long>(gb->sizlBitmap.cy));
      }
    }
  }
  Picture(wide, font, str->rclBkGround);
  VxEngDeleteString(str);
  VxEngReleaseFont(font);
}

void Register(CLI::App& app) {
  static std::string text, family;
  static LONG height = 24, angle = 0;
  auto* e = app.get_subcommand("engine");
  auto* t = e->add_subcommand("text", "Realise a font, lay out a string and draw it with the engine");
  t->add_option("TEXT", text, "The text (UTF-8)")->required();
  t->add_option("--family", family, "Font family (default: the face for the text's script)");
  t->add_option("--height", height, "Pixels to the em (1 to 16384)")->capture_default_str();
  t->add_option("--angle", angle, "Baseline angle, tenths of a degree counter-clockwise");
  t->callback([] { ShowText(text, family, height, angle, true); });
}

void Demo() { ShowText("VOXT", "", 16, 0, false); }

CommandRegistrar reg(92, Register);
DemoRegistrar demo(92, "fonts and text", Demo);

}  // namespace
}  // namespace voxt
