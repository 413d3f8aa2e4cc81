// Realised fonts: a face found by family through fontconfig, opened through
// FreeType at one size and one baseline angle, with the metrics a driver reads
// (IFIMETRICS). Realisations are cached by request, so the same font asked for
// twice is the same FONTOBJ with the same iUniq, as a driver's font and glyph
// caches expect.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "font-internal.h"
#include "platform/base.h"

namespace {

using vxeng::Font;

// Unused realisations kept for the next request of the same font.
constexpr size_t kKeepFonts = 16;
// VxEngRealizeFont accepts heights from 1 to this many pixels and rejects the rest before taking
// the lock.
constexpr LONG kMaxHeight = 16384;
constexpr const char* kLatinFace = "DejaVu Sans";
constexpr const char* kJapaneseFace = "IPAMincho";

// Guards the font table and both counters below, and through FontLock() the string table as well.
// It is not recursive, so the helpers here (FontOf, HoldFont, DropFont, Trim) rely on the caller
// holding it and must not lock it themselves.
std::mutex g_lock;

// The rasteriser, the font configuration and the realised fonts, all released
// at exit so leak checks see nothing of them. Made on first use, so it goes
// before the engine's other tables (paths, transforms) its fonts hand back.
struct FontTable {
  FT_Library library = nullptr;
  FcConfig* config = nullptr;
  // Owns the fonts. The key is the address of the font's own `fo` member, so an entry must be
  // erased before its Font is deleted.
  std::map<const FONTOBJ*, Font*> fonts;
  ~FontTable() {
    // Fonts go first: ~Font closes its FT_Face, which must happen while the library that owns the
    // face still exists.
    for (auto& [fo, f] : fonts) delete f;
    if (library) FT_Done_FreeType(library);
    if (config) FcConfigDestroy(config);
  }
};
FontTable& Table() {
  static FontTable table;
  return table;
}
// Goes into iUniq of each newly opened font; 0 is skipped when the counter wraps.
ULONG g_nextUniq = 1;
// Ticks on every HoldFont; Trim compares the stamps to find the font held longest ago.
ULONG g_useClock = 0;

// What fontconfig found for a family: the file and the names to report.
struct FaceFile {
  std::string file;
  int index = 0;
  std::string family, style, face, unique;
};

// The value of a string property of a match: the one equal to `wanted`
// (case aside), else the English one, else the first; "" when none.
std::string PickName(FcPattern* m, const char* object, const char* langObject, const std::string& wanted) {
  FcChar8* s = nullptr;
  std::string first, english;
  // The name and language properties run in parallel, so index i in one describes index i in the
  // other. The strings belong to the pattern and are copied before the caller destroys it.
  for (int i = 0; FcPatternGetString(m, object, i, &s) == FcResultMatch; ++i) {
    const std::string v(reinterpret_cast<const char*>(s));
    if (!wanted.empty() && strcasecmp(v.c_str(), wanted.c_str()) == 0) return v;
    if (i == 0) first = v;
    FcChar8* lang = nullptr;
    if (english.empty() && FcPatternGetString(m, langObject, i, &lang) == FcResultMatch &&
        strcmp(reinterpret_cast<const char*>(lang), "en") == 0)
      english = v;
  }
  return english.empty() ? first : english;
}

// Finds the outline face of a family (Japanese: one that covers Japanese).
bool FindFace(const std::string& family, bool japanese, FaceFile* out) {
  // The configuration is loaded once and kept. If loading fails the pointer stays null, so the
  // next request tries again.
  if (!Table().config) Table().config = FcInitLoadConfigAndFonts();
  FcConfig* config = Table().config;
  FcPattern* p = config ? FcPatternCreate() : nullptr;
  if (!p) return false;
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  // The language is a preference in the match, not a filter, as is the family: fontconfig answers
  // with the closest installed face, so an unknown family normally still yields some font.
  if (japanese) FcPatternAddString(p, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcPatternAddBool(p, FC_OUTLINE, FcTrue);
  FcPatternAddBool(p, FC_SCALABLE, FcTrue);
  // FcFontMatch expects both substitutions to have been applied to the pattern first.
  FcConfigSubstitute(config, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult result = FcResultNoMatch;
  std::unique_ptr<FcPattern, void (*)(FcPattern*)> m(FcFontMatch(config, p, &result), FcPatternDestroy);
  FcPatternDestroy(p);
  if (!m) return false;
  FcChar8* file = nullptr;
  const bool ok = FcPatternGetString(m.get(), FC_FILE, 0, &file) == FcResultMatch;
  if (ok) {
    out->file = reinterpret_cast<const char*>(file);
    // The index picks a face inside a collection file; without one the first face is used.
    if (FcPatternGetInteger(m.get(), FC_INDEX, 0, &out->index) != FcResultMatch) out->index = 0;
    out->family = PickName(m.get(), FC_FAMILY, FC_FAMILYLANG, family);
    out->style = PickName(m.get(), FC_STYLE, FC_STYLELANG, "");
    out->face = PickName(m.get(), FC_FULLNAME, FC_FULLNAMELANG, family);
    if (out->face.empty()) out->face = out->family;
    FcChar8* ps = nullptr;
    out->unique = FcPatternGetString(m.get(), FC_POSTSCRIPT_NAME, 0, &ps) == FcResultMatch
                      ? reinterpret_cast<const char*>(ps)
                      : out->face;
  }
  return ok;
}

// The face's metrics in IFIMETRICS form, followed by its four names.
bool BuildIfi(Font* f, const FaceFile& names) {
  // Works in two passes: the four name offsets and the total size are computed first, then the
  // buffer is allocated once and filled. The offsets are counted from the start of the structure.
  const FT_Face face = f->face;
  const std::u16string texts[4] = {VxUtf8ToWide(names.family), VxUtf8ToWide(names.style),
                                   VxUtf8ToWide(names.face), VxUtf8ToWide(names.unique)};
  size_t size = sizeof(IFIMETRICS);
  PTRDIFF offsets[4];
  for (int i = 0; i < 4; ++i) {
    offsets[i] = static_cast<PTRDIFF>(size);
    // The extra character is the terminator; nothing writes it later, the zero fill of the buffer
    // supplies it.
    size += (texts[i].size() + 1) * sizeof(WCHAR);
  }
  // Rounds up to a multiple of 8, for example 301 + 7 = 308, masked to 304.
  size = (size + 7) & ~size_t{7};
  f->ifi.assign(size, 0);
  for (int i = 0; i < 4; ++i)
    std::memcpy(f->ifi.data() + offsets[i], texts[i].data(), texts[i].size() * sizeof(WCHAR));

  // Filled as a local and copied to the front of the buffer at the end; the names start behind it
  // and are not touched by that copy.
  IFIMETRICS ifi{};
  ifi.cjThis = static_cast<ULONG>(size);
  ifi.dpwszFamilyName = offsets[0];
  ifi.dpwszStyleName = offsets[1];
  ifi.dpwszFaceName = offsets[2];
  ifi.dpwszUniqueName = offsets[3];
  // Each of these tables is null when the font lacks it, so each is tested before use. They belong
  // to the face and are not freed here.
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD));
  const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
  const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  // Saturates instead of wrapping: an unsigned OS/2 value of 40000 becomes 32767, not a negative
  // number.
  auto fw = [](long v) { return static_cast<FWORD>(std::clamp<long>(v, -32768, 32767)); };
  const bool fixed = FT_IS_FIXED_WIDTH(face);
  ifi.jWinCharSet = ANSI_CHARSET;
  ifi.jWinPitchAndFamily = fixed ? FIXED_PITCH | FF_MODERN : VARIABLE_PITCH;
  ifi.usWinWeight = FW_NORMAL;
  ifi.flInfo = FM_INFO_ARB_XFORMS | FM_INFO_1BPP | FM_INFO_RETURNS_OUTLINES | FM_INFO_RETURNS_BITMAPS |
               FM_INFO_RIGHT_HANDED | FM_INFO_NOT_CONTIGUOUS | (fixed ? FM_INFO_CONSTANT_WIDTH : 0);
  FT_ULong glyf = 0;  // TrueType outlines, or another kind (compact font format)
  // With no buffer and a length of 0 FreeType only reports the table's size, so success means that
  // the font has a glyf table.
  ifi.flInfo |= FT_Load_Sfnt_Table(face, FT_MAKE_TAG('g', 'l', 'y', 'f'), 0, nullptr, &glyf) == 0
                    ? FM_INFO_TECH_TRUETYPE
                    : FM_INFO_TECH_OUTLINE_NOT_TRUETYPE;
  // Values from the face itself come first, so that a font without a usable OS/2 table still has
  // metrics; the OS/2 block below overrides them.
  ifi.fwdUnitsPerEm = fw(face->units_per_EM);
  ifi.fwdMacAscender = fw(face->ascender);
  ifi.fwdMacDescender = fw(face->descender);
  // The descender is negative below the baseline, so it is added: height 1200, ascender 900 and
  // descender -200 leave a gap of 100.
  ifi.fwdMacLineGap = fw(face->height - face->ascender + face->descender);
  ifi.fwdMaxCharInc = fw(face->max_advance_width);
  ifi.fwdUnderscoreSize = fw(face->underline_thickness);
  ifi.fwdUnderscorePosition = fw(face->underline_position);
  ifi.fwdWinAscender = fw(face->ascender);
  // The sign is turned because the Win descender counts downwards as a positive distance.
  ifi.fwdWinDescender = fw(-face->descender);
  ifi.fwdTypoAscender = fw(face->ascender);
  ifi.fwdTypoDescender = fw(face->descender);
  ifi.wcFirstChar = 0x20;
  ifi.wcLastChar = 0xFFFF;
  ifi.wcDefaultChar = 0x20;
  ifi.wcBreakChar = 0x20;
  // FreeType sets version 0xFFFF when the font has no OS/2 table.
  if (os2 && os2->version != 0xFFFF) {
    // Shift-JIS is tested first, so it wins in a font that also sets the symbol bit.
    if (os2->ulCodePageRange1 & (1u << 17)) ifi.jWinCharSet = SHIFTJIS_CHARSET;
    else if (os2->ulCodePageRange1 & (1u << 31)) ifi.jWinCharSet = SYMBOL_CHARSET;
    if (os2->panose[0] == 2 && !fixed)  // Latin text faces: sans serif or roman
      ifi.jWinPitchAndFamily |= os2->panose[1] >= 11 && os2->panose[1] <= 13 ? FF_SWISS : FF_ROMAN;
    ifi.usWinWeight = os2->usWeightClass;
    ifi.fsSelection = static_cast<USHORT>(os2->fsSelection & 0x7F);  // the same bits as FM_SEL_*
    ifi.fsType = os2->fsType;
    ifi.fwdWinAscender = fw(os2->usWinAscent);
    ifi.fwdWinDescender = fw(os2->usWinDescent);
    ifi.fwdTypoAscender = fw(os2->sTypoAscender);
    ifi.fwdTypoDescender = fw(os2->sTypoDescender);
    ifi.fwdTypoLineGap = fw(os2->sTypoLineGap);
    ifi.fwdAveCharWidth = fw(os2->xAvgCharWidth);
    ifi.fwdSubscriptXSize = fw(os2->ySubscriptXSize);
    ifi.fwdSubscriptYSize = fw(os2->ySubscriptYSize);
    ifi.fwdSubscriptXOffset = fw(os2->ySubscriptXOffset);
    ifi.fwdSubscriptYOffset = fw(os2->ySubscriptYOffset);
    ifi.fwdSuperscriptXSize = fw(os2->ySuperscriptXSize);
    ifi.fwdSuperscriptYSize = fw(os2->ySuperscriptYSize);
    ifi.fwdSuperscriptXOffset = fw(os2->ySuperscriptXOffset);
    ifi.fwdSuperscriptYOffset = fw(os2->ySuperscriptYOffset);
    ifi.fwdStrikeoutSize = fw(os2->yStrikeoutSize);
    ifi.fwdStrikeoutPosition = fw(os2->yStrikeoutPosition);
    ifi.wcFirstChar = os2->usFirstCharIndex;
    ifi.wcLastChar = os2->usLastCharIndex;
    // These fields exist only from table version 2 on. A default or break character of 0 leaves
    // the space set above.
    if (os2->version >= 2) {
      ifi.fwdXHeight = fw(os2->sxHeight);
      ifi.fwdCapHeight = fw(os2->sCapHeight);
      if (os2->usDefaultChar) ifi.wcDefaultChar = os2->usDefaultChar;
      if (os2->usBreakChar) ifi.wcBreakChar = os2->usBreakChar;
    }
    std::memcpy(ifi.achVendId, os2->achVendID, 4);
    std::memcpy(&ifi.panose, os2->panose, sizeof ifi.panose);
  }
  if (head) ifi.fwdLowestPPEm = fw(head->Lowest_Rec_PPEM);
  // From 16.16 degrees to tenths of a degree: -12 degrees is stored as -786432 and becomes -120.
  if (post) ifi.lItalicAngle = static_cast<LONG>(std::lround(post->italicAngle / 65536.0 * 10));
  // Characters beyond one byte saturate, so a last character of 0xFFFF is reported as 0xFF.
  auto narrow = [](WCHAR c) { return static_cast<BYTE>(c > 0xFF ? 0xFF : c); };
  ifi.chFirstChar = narrow(ifi.wcFirstChar);
  ifi.chLastChar = narrow(ifi.wcLastChar);
  ifi.chDefaultChar = narrow(ifi.wcDefaultChar);
  ifi.chBreakChar = narrow(ifi.wcBreakChar);
  ifi.ptlBaseline = POINTL{1, 0};
  ifi.ptlAspect = POINTL{1, 1};
  // A rise of 0 or a missing table gives an upright caret.
  ifi.ptlCaret = hhea && hhea->caret_Slope_Rise ? POINTL{hhea->caret_Slope_Run, hhea->caret_Slope_Rise} : POINTL{0, 1};
  ifi.rclFontBox = RECTL{static_cast<LONG>(face->bbox.xMin), static_cast<LONG>(face->bbox.yMax),
                         static_cast<LONG>(face->bbox.xMax), static_cast<LONG>(face->bbox.yMin)};
  std::memcpy(f->ifi.data(), &ifi, sizeof ifi);
  return true;
}

// Opens the face at the font's size and angle and fills its FONTOBJ.
bool OpenFace(Font* f, const FaceFile& file) {
  // Failures after the face is opened leave it in `f`; the caller deletes the font, and ~Font
  // closes the face.
  if (!Table().library && FT_Init_FreeType(&Table().library) != 0) {
    Table().library = nullptr;
    return false;
  }
  if (FT_New_Face(Table().library, file.file.c_str(), file.index, &f->face) != 0) {
    // Null tells ~Font that there is no face to close.
    f->face = nullptr;
    return false;
  }
  FT_Face face = f->face;
  // The zero-em test also protects the divisions by units_per_EM here and in VxEngRealizeFont. A
  // pixel width of 0 means the same as the height.
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0 ||
      FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 ||
      FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(f->height)) != 0)
    return false;
  if (f->escapement != 0) {
    // The angle is in tenths of a degree: 900 * pi / 1800 is pi / 2.
    const double a = f->escapement * M_PI / 1800.0;
    auto exact = [](double v) { return std::fabs(v) < 1e-12 ? 0.0 : v; };  // quarter turns stay exact
    f->cosE = exact(std::cos(a));
    f->sinE = exact(std::sin(a));
    // A counter-clockwise turn in 16.16 with y upwards. At 900 it is {0, -65536, 65536, 0}, which
    // sends an advance along x straight up. FreeType applies it to glyphs loaded from this face
    // afterwards.
    FT_Matrix m{std::lround(f->cosE * 65536), std::lround(-f->sinE * 65536), std::lround(f->sinE * 65536),
                std::lround(f->cosE * 65536)};
    FT_Set_Transform(face, &m, nullptr);
  }
  f->fixedPitch = FT_IS_FIXED_WIDTH(face);
  BuildIfi(f, file);
  const auto* ifi = reinterpret_cast<const IFIMETRICS*>(f->ifi.data());
  // Pixels per font unit: height 20 with 2000 units per em gives 0.01, so a Win ascender of 1800
  // becomes 18 pixels. BuildIfi must have run, since the ascent and descent come from its result.
  const double scale = static_cast<double>(f->height) / face->units_per_EM;
  f->ascent = static_cast<LONG>(std::lround(ifi->fwdWinAscender * scale));
  f->descent = static_cast<LONG>(std::lround(ifi->fwdWinDescender * scale));
  FONTOBJ& fo = f->fo;
  fo.iUniq = g_nextUniq++;
  if (g_nextUniq == 0) g_nextUniq = 1;
  fo.cxMax = static_cast<ULONG>(std::ceil(face->max_advance_width * scale));
  const bool trueType = ifi->flInfo & FM_INFO_TECH_TRUETYPE;
  fo.flFontType = (trueType ? FO_TYPE_TRUETYPE : FO_TYPE_OPENTYPE) |
                  (ifi->jWinCharSet == SHIFTJIS_CHARSET ? FO_DBCS_FONT : 0);
  fo.pvProducer = f;
  return true;
}

// Drops unused realisations beyond the cache's size, oldest use first. Out
// of memory it keeps them for a later call.
void Trim(size_t keep) {
  try {
    // Only this list can run out of memory, and it is complete before anything is erased, so a
    // failure leaves the table whole. Fonts still held are neither listed nor counted against
    // `keep`.
    std::vector<Font*> idle;
    for (auto& [fo, f] : Table().fonts)
      if (f->refs == 0) idle.push_back(f);
    if (idle.size() <= keep) return;
    std::sort(idle.begin(), idle.end(), [](const Font* a, const Font* b) { return a->lastUse < b->lastUse; });
    // With 18 idle fonts and 16 to keep, the two at the front go. The entry is erased first
    // because its key lies inside the font being deleted.
    for (size_t i = 0; i < idle.size() - keep; ++i) {
      Table().fonts.erase(&idle[i]->fo);
      delete idle[i];
    }
  } catch (...) {
  }
}

// The face a family name stands for: the generic Japanese names the driver
// uses for its default faces name the free faces installed for them.
std::string FaceFamily(const char* family, bool japanese) {
  static const struct {
    const char* name;
    const char* face;
  } kAliases[] = {{"明朝", kJapaneseFace}, {"ゴシック", "IPAGothic"}, {"ｺﾞｼｯｸ", "IPAGothic"}};
  // The result becomes part of the cache key, so for Japanese text a null family, 明朝 and IPAMincho
  // all share one realisation.
  if (!family || !*family) return japanese ? kJapaneseFace : kLatinFace;
  for (const auto& a : kAliases)
    if (std::strcmp(family, a.name) == 0) return a.face;
  return family;
}

bool TextIsJapanese(const char16_t* text, ULONG length) {
  // Units are tested one by one. Surrogates lie outside the ranges of IsJapanese, so characters
  // above U+FFFF do not count; null text gives false.
  for (ULONG i = 0; text && i < length; ++i)
    if (vxeng::IsJapanese(text[i])) return true;
  return false;
}

}  // namespace

namespace vxeng {

GlyphEntry::~GlyphEntry() { EngDeletePath(path); }

Font::~Font() {
  // Cleared here rather than with the other members, which are destroyed only after this body has
  // closed the face.
  glyphs.clear();
  VxEngDeleteXform(xform);
  if (face) FT_Done_Face(face);
}

std::mutex& FontLock() { return g_lock; }

Font* FontOf(const FONTOBJ* pfo) {
  // The pointer is only compared with the keys, not dereferenced, so a FONTOBJ that is not in the
  // table simply gives null.
  auto it = pfo ? Table().fonts.find(pfo) : Table().fonts.end();
  return it == Table().fonts.end() ? nullptr : it->second;
}

void HoldFont(Font* font) {
  ++font->refs;
  font->lastUse = ++g_useClock;
}

void DropFont(Font* font) {
  if (font->refs > 0) --font->refs;
  // May delete `font` itself: its stamp dates from the last hold, not from this release, so it can
  // be the oldest idle one. Callers must not use it afterwards.
  Trim(kKeepFonts);
}

bool IsJapanese(char32_t ch) {
  return (ch >= 0x3000 && ch <= 0x30FF) ||  // punctuation, hiragana, katakana
         (ch >= 0x3400 && ch <= 0x4DBF) || (ch >= 0x4E00 && ch <= 0x9FFF) || (ch >= 0xF900 && ch <= 0xFAFF) ||
         (ch >= 0xFF00 && ch <= 0xFFEF);  // full- and half-width forms
}

}  // namespace vxeng

// VxEngRealizeFont: from the cache when the same request was realised before.
FONTOBJ* VxEngRealizeFont(const char* family, LONG height, LONG escapement, const char16_t* text, ULONG length) {
  if (height < 1 || height > kMaxHeight) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const bool japanese = TextIsJapanese(text, length);
  // Brings equal angles to one value in 0 to 3599, so they share a cache entry: -900 becomes 2700
  // and 4500 becomes 900.
  escapement %= 3600;
  if (escapement < 0) escapement += 3600;
  Font* f = nullptr;
  try {
    const std::string name = FaceFamily(family, japanese);
    // The line breaks keep the parts apart, as in "DejaVu Sans", "", "20", "900". The text matters
    // only through the Japanese flag.
    const std::string key = name + '\n' + (japanese ? "ja" : "") + '\n' + std::to_string(height) + '\n' +
                            std::to_string(escapement);
    std::lock_guard<std::mutex> lock(g_lock);
    for (auto& [fo, cached] : Table().fonts) {
      if (cached->key == key) {
        // Each successful call adds a reference, on a cache hit too, so each needs its own
        // VxEngReleaseFont.
        vxeng::HoldFont(cached);
        return &cached->fo;
      }
    }
    if (VxEngAllocFails()) throw std::bad_alloc();
    FaceFile file;
    if (!FindFace(name, japanese, &file)) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return nullptr;
    }
    f = new Font;
    f->key = key;
    f->height = height;
    f->escapement = escapement;
    if (!OpenFace(f, file)) {
      delete f;
      SetLastError(ERROR_FILE_NOT_FOUND);
      return nullptr;
    }
    // Notional units (x along the baseline, y down) to device pixels.
    const double scale = static_cast<double>(height) / f->face->units_per_EM;
    // The page's y runs down, hence the negative sine: at 900 with scale 0.01 the point (100, 0)
    // maps to (0, -1), one pixel up.
    const XFORML m{static_cast<FLOATL>(scale * f->cosE), static_cast<FLOATL>(-scale * f->sinE),
                   static_cast<FLOATL>(scale * f->sinE), static_cast<FLOATL>(scale * f->cosE), 0, 0};
    f->xform = VxEngCreateXform(&m);
    if (!f->xform) throw std::bad_alloc();
    // The table owns the font from here on. The steps after it do not throw, so the handler below
    // never deletes a font that is in the table.
    Table().fonts.emplace(&f->fo, f);
    // Held before trimming, otherwise the new font would count as idle and could be dropped at
    // once.
    vxeng::HoldFont(f);
    Trim(kKeepFonts);
    return &f->fo;
  } catch (...) {
    delete f;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

// VxEngReleaseFont.
void VxEngReleaseFont(FONTOBJ* pfo) {
  std::lock_guard<std::mutex> lock(g_lock);
  // A string made with the font has its own reference, so the font outlives this call until
  // VxEngDeleteString.
  if (Font* f = vxeng::FontOf(pfo)) vxeng::DropFont(f);
}

// VxEngFlushFonts.
void VxEngFlushFonts() {
  std::lock_guard<std::mutex> lock(g_lock);
  // Drops every idle font; those still held stay.
  Trim(0);
}

// VxEngFontCount.
ULONG VxEngFontCount() {
  std::lock_guard<std::mutex> lock(g_lock);
  // Counts the idle fonts kept for reuse as well as those held.
  return static_cast<ULONG>(Table().fonts.size());
}

// FONTOBJ_pifi.
IFIMETRICS* FONTOBJ_pifi(FONTOBJ* pfo) {
  std::lock_guard<std::mutex> lock(g_lock);
  Font* f = vxeng::FontOf(pfo);
  // Points into the font's own buffer, so it is valid only while the font exists; a held reference
  // ensures that.
  return f ? reinterpret_cast<IFIMETRICS*>(f->ifi.data()) : nullptr;
}

// FONTOBJ_pxoGetXform.
XFORMOBJ* FONTOBJ_pxoGetXform(FONTOBJ* pfo) {
  std::lock_guard<std::mutex> lock(g_lock);
  Font* f = vxeng::FontOf(pfo);
  // The transform remains the font's property and is deleted with it, so the caller must not
  // delete it.
  return f ? f->xform : nullptr;
}
