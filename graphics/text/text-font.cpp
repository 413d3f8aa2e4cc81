// Text fonts: metrics from the font transform, the font kind, the last-font
// state and the font selection commands.
#include "graphics/text/text-font.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "core/model/item-text.h"
#include "graphics/device/pdev.h"
#include "graphics/draw/angle.h"
#include "graphics/output/commands.h"
#include "graphics/text/narrow.h"

namespace {

// Font selection flags.
constexpr uint16_t kFlagItalic = 0x1;
constexpr uint16_t kFlagBold = 0x2 | 0x20;
constexpr uint16_t kFlagCharacters = 0x8;
constexpr uint16_t kFlagGlyphIndices = 0x10;
constexpr uint16_t kFlagVertical = 0x80;
constexpr uint16_t kFlagOutlines = 0x200;
constexpr uint16_t kFlagNotCharacters = 0x2000;

// Embedding rights that make a face travel as outlines.
constexpr uint16_t kEmbedPrintPreview = 0x4;
constexpr uint16_t kEmbedEditable = 0x8;

// The print method that sends the job as one image.
constexpr uint32_t kPrintMethodImage = 5;

// "EUDC", the private-character font's name.
constexpr std::string_view kEudcName = "EUDC";
// The full-width letters that begin the names of the printer's font files.
constexpr std::string_view kFullWidthPrefix = "\x82\x63\x82\x65\x82\x66";
// The printer's own Japanese faces, in the Japanese code page.
constexpr std::string_view kPrinterFaces[] = {"\x96\xBE\x92\xA9", "\xBA\xDE\xBC\xAF\xB8", "\x40\x96\xBE\x92\xA9",
                                              "\x40\xBA\xDE\xBC\xAF\xB8"};

// r(x): tenths to whole units, the quotient truncated toward zero.
int64_t Tenths(int64_t x) { return (x + 5) / 10; }

// The scale of the length v along one transform row.
int64_t Scaled(float a, float b, int32_t v) {
  return TextHypot(Tenths(MathMulTrunc(a, v)), Tenths(MathMulTrunc(b, v)));
}

int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// A wide name inside the metrics: never past cjThis.
std::u16string_view IfiName(const IFIMETRICS& ifi, PTRDIFF offset) {
  if (offset < static_cast<PTRDIFF>(sizeof(IFIMETRICS)) || offset >= static_cast<PTRDIFF>(ifi.cjThis) || offset % 2)
    return {};
  const auto* p = reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(&ifi) + offset);
  const size_t room = (ifi.cjThis - static_cast<size_t>(offset)) / 2;
  size_t n = 0;
  while (n < room && p[n]) ++n;
  return {p, n};
}

// Converts at most `units` characters of wide into the name field, terminated.
void ToNameField(char* field, std::u16string_view wide, size_t units) {
  std::memset(field, 0, kTextFontNameBytes);
  const size_t n = std::min(wide.size(), units);
  const uint32_t got = TextToNarrow(field, kTextFontNameBytes - 1, wide.data(), static_cast<uint32_t>(n * 2),
                                    kTextNarrowMode);
  field[got] = 0;
}

bool Contains(std::u16string_view s, std::u16string_view part) { return s.find(part) != std::u16string_view::npos; }

bool HasTempMark(std::u16string_view s) { return Contains(s, u".tmp") || Contains(s, u".TMP"); }

bool AllDigits(std::u16string_view s) {
  s = s.substr(0, kTextFontNameUnits);
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

bool IsVistaOrLater(const PhysicalDevice* pdev) { return pdev->osVersion.dwMajorVersion >= 6; }

// Print method 5, or an application-driven job: names of temporary font
// files then travel as outlines.
bool SpecialJob(const PhysicalDevice* pdev) {
  return pdev->printMethod == kPrintMethodImage || pdev->apiUse || pdev->devmodeCondition;
}

// Rules a, b and c of the kind decision on one name.
void NameRules(const PhysicalDevice* pdev, std::string_view narrow, std::u16string_view wide, uint8_t* kind) {
  if (narrow == kEudcName) {
    *kind = pdev->hiddenFrontText ? kFontKindOutlines : (*kind == kFontKindOutlines ? kFontKindCharacters : *kind);
  }
  if (*kind != kFontKindOutlines && narrow.starts_with(kFullWidthPrefix)) *kind = kFontKindOutlines;
  if (pdev->hiddenFrontText && Contains(wide, u"外字")) *kind = kFontKindOutlines;
}

// The fields every setup fills the same way.
void CommonFields(const STROBJ* pstro, const FONTOBJ* pfo, const IFIMETRICS& ifi, const XFORML& xform,
                  const TextMetrics& m, TextFontRecord* r) {
  r->italic = (pfo->flFontType & FO_SIM_ITALIC) ? 1 : 0;
  r->bold = (pfo->flFontType & FO_SIM_BOLD) ? 1 : 0;
  r->vertical = (pstro->flAccel & SO_VERTICAL) ? 1 : 0;
  r->weight = ifi.usWinWeight;
  r->escapement = TextEscapement(xform);
  r->emHeight = static_cast<int16_t>(m.emHeight);
  r->emWidth = static_cast<int16_t>(m.emWidth);
  r->internalLeading = static_cast<int16_t>(m.internalLeading);
  r->charset = ifi.jWinCharSet;
  r->pitchAndFamily = ifi.jWinPitchAndFamily;
  r->defaultChar = ifi.wcDefaultChar;
  r->textKind = (pstro->flAccel & SO_GLYPHINDEX_TEXTOUT) ? kTextKindGlyphIndices : kTextKindCharacters;
}

// The last-font check: true when this font and text kind are already
// selected on the page; otherwise they become the selected pair.
bool AlreadySelected(PhysicalDevice* pdev, const FONTOBJ* pfo, uint8_t textKind) {
  if (pdev->lastFontValid && pdev->lastFontId == pfo->iUniq && pdev->lastFontTextKind == textKind) return true;
  pdev->lastFontValid = 1;
  pdev->lastFontId = pfo->iUniq;
  pdev->lastFontTextKind = textKind;
  return false;
}

// Opcode 80 or 86 with the record's values.
bool SendSelection(PhysicalDevice* pdev, const TextFontRecord& r, bool downloaded) {
  uint16_t flags = 0;
  if (r.italic) flags |= kFlagItalic;
  if (r.bold) flags |= kFlagBold;
  if (r.fontKind == kFontKindCharacters) flags |= kFlagCharacters;
  if (r.fontKind == kFontKindOutlines) flags |= kFlagOutlines;
  if (r.fontKind != kFontKindCharacters) flags |= kFlagNotCharacters;
  if (r.textKind == kTextKindGlyphIndices) flags |= kFlagGlyphIndices;
  if (r.vertical) flags |= kFlagVertical;
  const FontDefineValues v{r.charset,
                           r.pitchAndFamily,
                           flags,
                           r.weight,
                           static_cast<uint16_t>(r.escapement),
                           static_cast<uint16_t>(r.emWidth),
                           static_cast<uint16_t>(r.emHeight),
                           static_cast<uint16_t>(r.internalLeading),
                           r.defaultChar,
                           r.faceName};
  return (downloaded ? CmdFontDefineEx(&pdev->output, v) : CmdFontDefine(&pdev->output, v)) != nullptr;
}

// Private-character text: a character of the private-use area, or a font
// named "EUDC".
bool IsEudcText(const STROBJ* pstro, const TextFontRecord& r, bool* privateUse) {
  *privateUse = false;
  for (ULONG i = 0; pstro->pwszOrg && i < pstro->cGlyphs; ++i)
    if (pstro->pwszOrg[i] >= 0xE000 && pstro->pwszOrg[i] <= 0xF8FF) *privateUse = true;
  return *privateUse || r.familyName == kEudcName || r.faceName == kEudcName;
}

// "_" and the font id in hexadecimal after a name; the name is cut (never
// inside a double-byte character) so the whole fits its field.
void AppendFontId(char* field, ULONG id) {
  char suffix[16];
  const int n = std::snprintf(suffix, sizeof suffix, "_%x", static_cast<unsigned>(id));
  const size_t keep = AnsiFit(field, kTextFontNameBytes - 1 - static_cast<size_t>(n));
  std::memcpy(field + keep, suffix, static_cast<size_t>(n) + 1);
}

}  // namespace

// TextHypot: the integer square root by its definition, in 64 bits; the
// sum of the odd numbers the definition adds equals r² − max².
int64_t TextHypot(int64_t a, int64_t b) {
  const uint64_t x = static_cast<uint64_t>(a < 0 ? -a : a), y = static_cast<uint64_t>(b < 0 ? -b : b);
  if (x == 0) return static_cast<int64_t>(y);
  if (y == 0) return static_cast<int64_t>(x);
  const uint64_t hi = std::max(x, y);
  const unsigned __int128 target = static_cast<unsigned __int128>(x) * x + static_cast<unsigned __int128>(y) * y;
  uint64_t r = static_cast<uint64_t>(std::sqrt(static_cast<long double>(target)));
  r = std::max(r, hi);
  while (r > hi && static_cast<unsigned __int128>(r - 1) * (r - 1) >= target) --r;
  while (static_cast<unsigned __int128>(r) * r < target) ++r;
  return static_cast<int64_t>(r);
}

// TextMetricsOf: u, A and D are the design sizes in tenths, so that the
// rounding to whole device units happens once.
TextMetrics TextMetricsOf(const XFORML& xf, const IFIMETRICS& ifi) {
  const int32_t u = int32_t{ifi.fwdUnitsPerEm} * 10;
  const int32_t asc = int32_t{ifi.fwdWinAscender} * 10;
  const int32_t desc = int32_t{ifi.fwdWinDescender} * 10;
  TextMetrics m{};
  m.emWidth = Clamp32(Scaled(xf.eM11, xf.eM12, u));
  m.emHeight = Clamp32(Scaled(xf.eM21, xf.eM22, u));
  m.ascent = Clamp32(Scaled(xf.eM21, xf.eM22, asc));
  m.descent = Clamp32(Scaled(xf.eM21, xf.eM22, desc));
  const int16_t leading = static_cast<int16_t>(int64_t{m.ascent} + m.descent - m.emHeight);
  m.internalLeading = leading < 0 ? 0 : leading;
  return m;
}

// TextEscapement: the angle of the transformed baseline, turned from the
// engine's y-down angle into degrees counter-clockwise on the page.
int16_t TextEscapement(const XFORML& xf) {
  const auto x = static_cast<int16_t>(MathMulTrunc(xf.eM11, 5000));
  const auto y = static_cast<int16_t>(MathMulTrunc(xf.eM12, 5000));
  const int a = MathAngleOf(x, y);
  return static_cast<int16_t>(a > 0 ? 360 - a : -a);
}

// TextIsMirrored.
bool TextIsMirrored(const XFORML& xf) {
  const int64_t x = MathMulTrunc(xf.eM11, 5000), y = MathMulTrunc(xf.eM22, 5000);
  return (x > 0 && y < 0) || (x < 0 && y > 0);
}

// TextWideLength.
uint32_t TextWideLength(const WCHAR* text) {
  uint32_t n = 0;
  while (text && text[n]) ++n;
  return n;
}

// TextPrepareFont.
bool TextPrepareFont(PhysicalDevice* pdev, const STROBJ* pstro, const FONTOBJ* pfo, const IFIMETRICS& ifi,
                     const XFORML& xform, const TextMetrics& metrics, TextFontRecord* r) {
  *r = TextFontRecord{};
  CommonFields(pstro, pfo, ifi, xform, metrics, r);

  uint8_t kind;
  if (IsVistaOrLater(pdev))
    kind = (ifi.fsType & kEmbedPrintPreview) ? kFontKindOutlines : kFontKindCharacters;
  else
    kind = (ifi.fsType & (kEmbedPrintPreview | kEmbedEditable)) ? kFontKindOutlines : kFontKindCharacters;
  if (TextIsMirrored(xform)) kind = kFontKindOutlines;

  const std::u16string_view family = IfiName(ifi, ifi.dpwszFamilyName);
  ToNameField(r->familyName, family, kTextFontNameUnits);
  NameRules(pdev, r->familyName, family, &kind);
  if (IsVistaOrLater(pdev)) {
    if (kind != kFontKindOutlines &&
        (HasTempMark(family) || Contains(family, u"___") || AllDigits(family)))
      kind = kFontKindOutlines;
  } else if (kind != kFontKindOutlines && SpecialJob(pdev) && HasTempMark(family)) {
    kind = kFontKindOutlines;
  }

  const std::u16string_view face = IfiName(ifi, ifi.dpwszFaceName);
  ToNameField(r->faceName, face, kTextFontNameUnits);
  NameRules(pdev, r->faceName, face, &kind);
  if (kind != kFontKindOutlines && SpecialJob(pdev) && HasTempMark(face)) kind = kFontKindOutlines;

  if (r->textKind == kTextKindGlyphIndices) kind = kFontKindOutlines;

  bool eudcSelection = false;
  if (pdev->hiddenFrontText) {
    bool privateUse = false;
    const bool eudc = IsEudcText(pstro, *r, &privateUse);
    if (privateUse) kind = kFontKindOutlines;
    if (eudc && kind == kFontKindOutlines) {
      AppendFontId(r->familyName, pfo->iUniq);
      AppendFontId(r->faceName, pfo->iUniq);
      eudcSelection = true;
    }
  }
  r->fontKind = kind;

  if (eudcSelection) {
    // Every call selects a private-character font again: its glyphs may
    // have changed since the last string.
    TextForgetFont(pdev);
  } else if (AlreadySelected(pdev, pfo, r->textKind)) {
    return true;
  }
  return SendSelection(pdev, *r, false);
}

// GlyphPrepareFont.
bool GlyphPrepareFont(PhysicalDevice* pdev, const STROBJ* pstro, const FONTOBJ* pfo, const IFIMETRICS& ifi,
                      const XFORML& xform, const TextMetrics& metrics, TextFontRecord* r) {
  *r = TextFontRecord{};
  CommonFields(pstro, pfo, ifi, xform, metrics, r);
  const std::u16string_view family = IfiName(ifi, ifi.dpwszFamilyName);
  const std::u16string_view face = IfiName(ifi, ifi.dpwszFaceName);
  ToNameField(r->familyName, family, family.size());
  ToNameField(r->faceName, face, face.size());
  auto printerFace = [](std::string_view name) {
    return std::find(std::begin(kPrinterFaces), std::end(kPrinterFaces), name) != std::end(kPrinterFaces);
  };
  r->fontKind = printerFace(r->familyName) || printerFace(r->faceName) ? kFontKindCharacters : kFontKindGlyphs;
  if (AlreadySelected(pdev, pfo, r->textKind)) return true;
  return SendSelection(pdev, *r, r->fontKind == kFontKindGlyphs);
}

// TextForgetFont.
void TextForgetFont(PhysicalDevice* pdev) {
  pdev->lastFontValid = 0;
  pdev->lastFontId = 0;
  pdev->lastFontTextKind = 0;
}
