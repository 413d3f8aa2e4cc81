// What the device reports to the engine: GDIINFO (sizes, colours, halftoning)
// and DEVINFO (graphics capabilities, default fonts, dithering, palette). Raster
// banding or vector output decides most of both.
#include <algorithm>
#include <cstring>

#include "graphics/device/pdev.h"

namespace {

// The ANSI charsets and their code pages.
constexpr struct {
  uint32_t charset;
  uint32_t codePage;
} kCharsets[] = {{0, 1252},   {128, 932},  {129, 949},  {130, 1361}, {134, 936},  {136, 950},  {177, 1255},
                 {178, 1256}, {161, 1253}, {162, 1254}, {186, 1257}, {238, 1250}, {204, 1251}, {222, 874}};

// The default face of a vector device: Mincho.
constexpr WCHAR kDefaultFace[] = u"\u660E\u671D";

bool IsRaster(const PhysicalDevice* pdev) { return pdev->rasterBanding != 0; }

// Colour depth: bits per pixel, planes, colours, palette entries.
void FillColourDepth(const PhysicalDevice* pdev, GDIINFO* g) {
  auto set = [g](ULONG bits, ULONG planes, ULONG colours, ULONG entries) {
    g->cBitsPixel = bits;
    g->cPlanes = planes;
    g->ulNumColors = colours;
    g->ulNumPalReg = entries;
  };
  if (IsRaster(pdev)) {
    if (GrIsMonoRaster(pdev))
      set(1, 1, 2, 2);
    else
      set(8, 3, 0xFFFFFF, 0xFFFFFF);
  } else if (pdev->colourProcess == 1) {
    if (pdev->colour == 2)
      set(1, 1, 8, 20);
    else
      set(1, 1, 2, 2);
  } else if (pdev->colourProcess == 2) {
    set(24, 1, 0xFFFFFF, 0xFFFFFF);
  } else {
    set(8, 3, 0xFFFFFF, 0xFFFFFF);
  }
}

// Monochrome halftone output: mono raster, or a vector device with item 379 set
// printing colour process 1 in monochrome.
bool MonoHalftone(const PhysicalDevice* pdev) {
  if (IsRaster(pdev)) return GrIsMonoRaster(pdev);
  return pdev->hiddenFunc30 != 0 && pdev->colourProcess == 1 && pdev->colour == 1;
}

}  // namespace

// GrIsMonoRaster.
int GrIsMonoRaster(const PhysicalDevice* pdev) {
  return pdev->rasterBanding != 0 && pdev->colourProcess == 1 && pdev->colour == 1;
}

// GrHalftoneSizeForDpi: by the smaller resolution.
ULONG GrHalftoneSizeForDpi(ULONG x, ULONG y, int plain) {
  const ULONG m = std::min(x, y);
  ULONG size = m >= 2400 ? HT_PATSIZE_16x16_M
               : m >= 1800 ? HT_PATSIZE_14x14_M
               : m >= 1200 ? HT_PATSIZE_12x12_M
               : m >= 900  ? HT_PATSIZE_10x10_M
               : m >= 400  ? HT_PATSIZE_8x8_M
               : m < 180   ? HT_PATSIZE_4x4_M
                           : HT_PATSIZE_6x6_M;
  return plain ? size - 2 : size;
}

// GrCharsetForCodePage.
int GrCharsetForCodePage(uint32_t mode, uint32_t value, uint32_t* out) {
  for (const auto& c : kCharsets) {
    if (mode == 1 && c.charset == value) {
      if (out) *out = c.codePage;
      return 1;
    }
    if (mode == 2 && c.codePage == value) {
      if (out) *out = c.charset;
      return 1;
    }
  }
  return 0;
}

// GrFillGdiInfo: the whole record built here, then at most the caller's size
// (and never more than the record) copied out.
void GrFillGdiInfo(PhysicalDevice* pdev, ULONG size, GDIINFO* out) {
  GDIINFO g{};
  const ULONG res = pdev->resolution;
  g.ulVersion = 0x500;
  g.ulTechnology = DT_RASPRINTER;
  if (pdev->printAreaKind == 2) {
    g.ulHorzSize = static_cast<ULONG>(pdev->printableWidthTenthMm / 10);
    g.ulVertSize = static_cast<ULONG>(pdev->printableLengthTenthMm / 10);
  } else {  // negative: micrometres
    g.ulHorzSize = static_cast<ULONG>(-pdev->printableWidthTenthMm * 100);
    g.ulVertSize = static_cast<ULONG>(-pdev->printableLengthTenthMm * 100);
  }
  g.ulHorzRes = static_cast<ULONG>(pdev->printableWidthDots);
  g.ulVertRes = static_cast<ULONG>(pdev->printableLengthDots);
  FillColourDepth(pdev, &g);
  g.flRaster = 0;
  g.ulLogPixelsX = g.ulLogPixelsY = res;
  g.flTextCaps = TC_OP_CHARACTER | TC_OP_STROKE | TC_CP_STROKE | TC_CR_90 | TC_CR_ANY | TC_UA_ABLE | TC_SO_ABLE |
                 TC_VA_ABLE;
  g.ulAspectX = g.ulAspectY = res;
  g.ulAspectXY = res * 1414 / 1000;
  g.xStyleStep = g.yStyleStep = 1;
  g.denStyleStep = static_cast<LONG>(res / 25);
  g.ptlPhysOffset = POINTL{pdev->offsetX, pdev->offsetY};
  g.szlPhysSize = SIZEL{static_cast<LONG>(pdev->paperWidthDots), static_cast<LONG>(pdev->paperLengthDots)};
  COLORINFO& c = g.ciDevice;
  c.Red = {6380, 3350, 0};
  c.Green = {2345, 6075, 0};
  c.Blue = {1410, 932, 0};
  c.Cyan = {2000, 2450, 0};
  c.Magenta = {5210, 2100, 0};
  c.Yellow = {4750, 5100, 0};
  c.AlignmentWhite = {3127, 3290, 0};
  c.RedGamma = c.GreenGamma = c.BlueGamma = 12500;
  c.MagentaInCyanDye = 585;
  c.YellowInCyanDye = 120;
  c.CyanInMagentaDye = 0;
  c.YellowInMagentaDye = 0;
  c.CyanInYellowDye = 0;
  c.MagentaInYellowDye = 10000;
  g.ulDevicePelsDPI = 0;
  g.ulPrimaryOrder = PRIMARY_ORDER_CBA;
  g.ulHTPatternSize = GrHalftoneSizeForDpi(res, res, 0);
  g.ulHTOutputFormat = MonoHalftone(pdev) ? HT_FORMAT_1BPP : HT_FORMAT_24BPP;
  g.flHTFlags = HT_FLAG_HAS_BLACK_DYE;
  // The band area of raster output is the printable area.
  pdev->bandAreaWidth = static_cast<uint32_t>(pdev->printableWidthDots);
  pdev->bandAreaLength = static_cast<uint32_t>(pdev->printableLengthDots);
  if (out) std::memcpy(out, &g, std::min<size_t>(size, sizeof g));
}

// GrFillDevInfo: capabilities, fonts, dithering and the device's palette.
int GrFillDevInfo(PhysicalDevice* pdev, ULONG size, DEVINFO* out, ULONG patternSize) {
  DEVINFO d{};
  const bool raster = IsRaster(pdev);
  d.flGraphicsCaps = raster ? GCAPS_HALFTONE | GCAPS_COLOR_DITHER | GCAPS_MONO_DITHER
                            : GCAPS_BEZIERS | GCAPS_GEOMETRICWIDE | GCAPS_ALTERNATEFILL | GCAPS_WINDINGFILL |
                                  GCAPS_HALFTONE;
  // Without EMF spooling, or for a filter that needs the raw job, the spooler
  // must not journal.
  if (pdev->emfSpooling == 0 || pdev->filters.anyForceRaw) d.flGraphicsCaps |= GCAPS_DONTJOURNAL;
  if (pdev->colour == 2 && pdev->colourMatching == 1 && pdev->icmType == 1) d.flGraphicsCaps |= GCAPS_ICM;

  USHORT ansi = 0;
  EngGetCurrentCodePage(nullptr, &ansi);
  uint32_t charset = 0;
  if (!GrCharsetForCodePage(2, ansi, &charset)) charset = 0;

  if (!raster && pdev->language == 0 && pdev->hiddenFunc4 != 0) {
    LOGFONTW f{};
    const LONG res = pdev->resolution;
    f.lfHeight = (res * 10 + res / 2) / 72;  // 10 points, rounded
    f.lfWidth = f.lfHeight / 2;
    f.lfWeight = FW_NORMAL;
    f.lfOutPrecision = OUT_STRING_PRECIS;
    f.lfClipPrecision = CLIP_STROKE_PRECIS;
    f.lfQuality = DEFAULT_QUALITY;
    f.lfPitchAndFamily = FIXED_PITCH | FF_ROMAN;
    std::memcpy(f.lfFaceName, kDefaultFace, sizeof kDefaultFace);
    d.lfAnsiVarFont = d.lfAnsiFixFont = f;
    f.lfCharSet = static_cast<BYTE>(charset);
    d.lfDefaultFont = f;
  }
  d.cFonts = 0;

  HPALETTE palette = nullptr;
  if (GrIsMonoRaster(pdev)) {
    d.cxDither = d.cyDither = static_cast<USHORT>(2 * (patternSize / 2) + 2);
    d.iDitherFormat = BMF_1BPP;
    d.flGraphicsCaps |= GCAPS_FORCEDITHER;
    ULONG mono[2] = {0x000000, 0xFFFFFF};
    if (pdev->palette) EngDeletePalette(pdev->palette);
    pdev->palette = nullptr;
    palette = EngCreatePalette(PAL_INDEXED, 2, mono, 0, 0, 0);
  } else {
    d.iDitherFormat = BMF_24BPP;
    if (pdev->palette) EngDeletePalette(pdev->palette);
    pdev->palette = nullptr;
    palette = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
  }
  if (!palette) return 0;
  pdev->palette = palette;
  d.hpalDefault = palette;
  if (out) std::memcpy(out, &d, std::min<size_t>(size, sizeof d));
  return 1;
}
