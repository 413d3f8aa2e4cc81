// `voxt gdi PRINTER`: loads the printer's graphics driver from its driver folder
// as the engine does, makes a device with the printer's default DEVMODE, and
// shows the hook table, GDIINFO and DEVINFO in words.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cmd-gdi-job.h"
#include "command.h"
#include "demo-printer.h"
#include "platform/base.h"
#include "platform/engine.h"
#include "platform/module.h"
#include "platform/spooler.h"
#include "tool-util.h"

namespace voxt {
namespace {

// Used in two ways: HookName compares the value for equality, while Bits tests it as a mask.
struct Name {
  ULONG value;
  const char* name;
};

// Looked up by value, so the order here is free. A hook without an entry still shows, as its index
// number.
constexpr Name kHookNames[] = {
    {INDEX_DrvEnablePDEV, "EnablePDEV"},
    {INDEX_DrvCompletePDEV, "CompletePDEV"},
    {INDEX_DrvDisablePDEV, "DisablePDEV"},
    {INDEX_DrvEnableSurface, "EnableSurface"},
    {INDEX_DrvDisableSurface, "DisableSurface"},
    {INDEX_DrvResetPDEV, "ResetPDEV"},
    {INDEX_DrvRealizeBrush, "RealizeBrush"},
    {INDEX_DrvDitherColor, "DitherColor"},
    {INDEX_DrvStrokePath, "StrokePath"},
    {INDEX_DrvFillPath, "FillPath"},
    {INDEX_DrvStrokeAndFillPath, "StrokeAndFillPath"},
    {INDEX_DrvBitBlt, "BitBlt"},
    {INDEX_DrvCopyBits, "CopyBits"},
    {INDEX_DrvStretchBlt, "StretchBlt"},
    {INDEX_DrvTextOut, "TextOut"},
    {INDEX_DrvEscape, "Escape"},
    {INDEX_DrvQueryFont, "QueryFont"},
    {INDEX_DrvQueryFontTree, "QueryFontTree"},
    {INDEX_DrvQueryFontData, "QueryFontData"},
    {INDEX_DrvSendPage, "SendPage"},
    {INDEX_DrvStartPage, "StartPage"},
    {INDEX_DrvEndDoc, "EndDoc"},
    {INDEX_DrvStartDoc, "StartDoc"},
    {INDEX_DrvGetGlyphMode, "GetGlyphMode"},
    {INDEX_DrvQueryAdvanceWidths, "QueryAdvanceWidths"},
    {INDEX_DrvStartBanding, "StartBanding"},
    {INDEX_DrvNextBand, "NextBand"},
    {INDEX_DrvIcmCreateColorTransform, "IcmCreateColorTransform"},
    {INDEX_DrvIcmDeleteColorTransform, "IcmDeleteColorTransform"},
    {INDEX_DrvStretchBltROP, "StretchBltROP"},
};

// Bits walks this from the start, so the order of entries is the order of the names in the output.
constexpr Name kTextCaps[] = {{TC_OP_CHARACTER, "OP_CHARACTER"}, {TC_OP_STROKE, "OP_STROKE"},
                              {TC_CP_STROKE, "CP_STROKE"},       {TC_CR_90, "CR_90"},
                              {TC_CR_ANY, "CR_ANY"},             {TC_SF_X_YINDEP, "SF_X_YINDEP"},
                              {TC_SA_DOUBLE, "SA_DOUBLE"},       {TC_SA_INTEGER, "SA_INTEGER"},
                              {TC_SA_CONTIN, "SA_CONTIN"},       {TC_EA_DOUBLE, "EA_DOUBLE"},
                              {TC_IA_ABLE, "IA_ABLE"},           {TC_UA_ABLE, "UA_ABLE"},
                              {TC_SO_ABLE, "SO_ABLE"},           {TC_RA_ABLE, "RA_ABLE"},
                              {TC_VA_ABLE, "VA_ABLE"}};

constexpr Name kGraphicsCaps[] = {
    {GCAPS_BEZIERS, "BEZIERS"},         {GCAPS_GEOMETRICWIDE, "GEOMETRICWIDE"}, {GCAPS_ALTERNATEFILL, "ALTERNATEFILL"},
    {GCAPS_WINDINGFILL, "WINDINGFILL"}, {GCAPS_HALFTONE, "HALFTONE"},           {GCAPS_COLOR_DITHER, "COLOR_DITHER"},
    {GCAPS_MONO_DITHER, "MONO_DITHER"}, {GCAPS_DONTJOURNAL, "DONTJOURNAL"},     {GCAPS_FORCEDITHER, "FORCEDITHER"},
    {GCAPS_ICM, "ICM"}};

// Names of the set bits, then any left over in hex.
std::string Bits(ULONG v, const Name* names, size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    if (!(v & names[i].value)) continue;
    s += (s.empty() ? "" : "|") + std::string(names[i].name);
    // Each named bit is cleared once printed, so what remains after the loop is exactly the bits
    // without a name. With the text caps, 0x8003 gives OP_CHARACTER|OP_STROKE|0x8000.
    v &= ~names[i].value;
  }
  if (v) {
    // Room for 0x, eight digits and the terminator, the longest a 32-bit value needs.
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%X", v);
    s += (s.empty() ? "" : "|") + std::string(hex);
  }
  return s.empty() ? "none" : s;
}

std::string HookName(ULONG index) {
  for (const Name& n : kHookNames)
    if (n.value == index) return std::string("Drv") + n.name;
  return "index " + std::to_string(index);
}

// HT_PATSIZE codes 0-15: n x n, odd codes the _M form.
std::string PatternSize(ULONG code) {
  // Codes past the last known pattern have no size to derive and are shown as the bare number.
  if (code > HT_PATSIZE_16x16_M) return std::to_string(code);
  // The integer division puts each even code and the odd one after it on the same size. Code 4
  // gives 2 * 2 + 2 = 6, so 6x6 (4); code 5 also gives 6 and prints as 6x6_M (5); code 15 gives
  // 16x16_M (15).
  ULONG n = 2 * (code / 2) + 2;
  return std::to_string(n) + "x" + std::to_string(n) + (code % 2 ? "_M" : "") + " (" + std::to_string(code) + ")";
}

std::string HalftoneFormat(ULONG f) {
  switch (f) {
    case HT_FORMAT_1BPP: return "1 bit per pixel";
    case HT_FORMAT_4BPP: return "4 bits per pixel";
    case HT_FORMAT_8BPP: return "8 bits per pixel";
    case HT_FORMAT_16BPP: return "16 bits per pixel";
    case HT_FORMAT_24BPP: return "24 bits per pixel";
    case HT_FORMAT_32BPP: return "32 bits per pixel";
    // An unknown format is shown by number rather than refused, so the rest of the report still
    // prints.
    default: return "format " + std::to_string(f);
  }
}

// A physical size: millimetres when positive, micrometres when negative.
std::string PhysicalSize(ULONG v) {
  // The field is unsigned, so a negative size arrives as a large number and the cast brings the
  // sign back. 297 prints as 297 mm; 0xFFFCCBB0 is -210000 and prints as 210000 um.
  LONG s = static_cast<LONG>(v);
  return s >= 0 ? std::to_string(s) + " mm" : std::to_string(-s) + " um";
}

std::string Font(const LOGFONTW& f) {
  // Only a font with neither height nor face name counts as absent; one that has a name but height
  // 0 is still described.
  if (f.lfHeight == 0 && f.lfFaceName[0] == 0) return "none";
  char line[160];
  // snprintf cuts the text at the buffer's end, so a long face name shortens the line instead of
  // overrunning it.
  std::snprintf(line, sizeof line, "\"%s\" height %d width %d weight %d charset %u out %u clip %u pitch|family 0x%02X",
                U8(f.lfFaceName).c_str(), f.lfHeight, f.lfWidth, f.lfWeight, f.lfCharSet, f.lfOutPrecision,
                f.lfClipPrecision, f.lfPitchAndFamily);
  return line;
}

std::string Palette(HPALETTE p) {
  ULONG mode = 0;
  // The first query passes no buffer and learns only the mode and the number of entries; an
  // indexed palette is queried again below with a buffer of that size.
  ULONG count = EngQueryPalette(p, &mode, 0, nullptr);
  if (!p || (mode == 0 && count == 0)) return "none";
  if (mode == PAL_INDEXED) {
    std::vector<ULONG> colours(count);
    EngQueryPalette(p, nullptr, count, colours.data());
    std::string s = "indexed, " + std::to_string(count) + " entries:";
    // At most 16 colours are listed, while the text before them gives the full count: a palette of
    // 256 says 256 entries and shows the first 16.
    for (ULONG i = 0; i < count && i < 16; ++i) {
      char hex[12];
      std::snprintf(hex, sizeof hex, " %06X", colours[i]);
      s += hex;
    }
    return s;
  }
  return mode == PAL_BGR ? "BGR" : mode == PAL_RGB ? "RGB" : mode == PAL_BITFIELDS ? "bit fields" : "mode " + std::to_string(mode);
}

// The printer's default DEVMODE (level 2), as an application would hand it in.
std::vector<BYTE> DefaultDevmode(const std::u16string& printer) {
  HANDLE h = OpenPrinterOrFail(printer);
  DWORD need = 0;
  // Called without a buffer to learn the size needed. This call is expected to fail, so its result
  // is ignored and only need matters.
  GetPrinterW(h, 2, nullptr, 0, &need);
  std::vector<BYTE> buf(need ? need : 1), out;
  PRINTER_INFO_2W p{};
  // The size is checked first, so that a failed query, which leaves need at 0, never leads to
  // reading a whole structure out of a one-byte buffer.
  if (need >= sizeof p && GetPrinterW(h, 2, buf.data(), need, &need)) {
    // Copied out because a byte buffer promises no alignment for the structure. The pointers in
    // the copy still lead into buf, which must stay alive until the DEVMODE has been taken.
    std::memcpy(&p, buf.data(), sizeof p);
    if (p.pDevMode) {
      const BYTE* dm = reinterpret_cast<const BYTE*>(p.pDevMode);
      // The driver's private data follows the public part, so both sizes are added: a dmSize of
      // 220 with 1000 extra bytes copies 1220. Taking dmSize alone would lose the driver's own
      // settings. A printer without a DEVMODE leaves the result empty.
      out.assign(dm, dm + p.pDevMode->dmSize + p.pDevMode->dmDriverExtra);
    }
  }
  ClosePrinter(h);
  return out;
}

// Closes the page driver on every path out of the command.
struct Unloader {
  VxPageDriver* driver;
  ~Unloader() { VxEngUnloadDriver(driver); }
};

void Show(const std::string& printerName) {
  const std::u16string printer = VxUtf8ToWide(printerName);
  std::vector<BYTE> dm = DefaultDevmode(printer);
  VxPageDriver* driver = VxEngLoadDriver(printer.c_str());
  if (!driver)
    Fail("cannot load the graphics driver of \"" + printerName + "\" (error " + std::to_string(GetLastError()) + ")");
  // Made only after the null check, so the destructor has a loaded driver to unload. Everything
  // read through info below must be read while this object lives.
  const Unloader unloader{driver};
  const VxPageDriverInfo* info = VxEngDriverInfo(driver);
  WCHAR path[MAX_PATH];
  GetModuleFileNameW(info->module, path, MAX_PATH);
  std::printf("driver      %s\n", U8(path).c_str());
  std::printf("version     0x%X, %u hooks\n", info->enableData.iDriverVersion, info->enableData.c);
  // Listed in the order of the driver's own table, not sorted by index.
  for (ULONG i = 0; i < info->enableData.c; ++i)
    std::printf("  %2u %s\n", info->enableData.pdrvfn[i].iFunc, HookName(info->enableData.pdrvfn[i].iFunc).c_str());

  // An empty vector becomes a null pointer with size 0, which asks the driver to use its own
  // defaults. The pointer leads into dm, so dm must outlive the call below.
  const DEVMODEW* in = dm.empty() ? nullptr : reinterpret_cast<const DEVMODEW*>(dm.data());
  // The version and hook table come from loading the driver, but GDIINFO and DEVINFO describe a
  // device, so they are read only after this has succeeded.
  if (!VxEngEnablePdev(driver, in, dm.size()))
    Fail("the driver made no device for \"" + printerName + "\" (error " + std::to_string(GetLastError()) + ")");
  std::printf("device      made with %s\n", in ? "the printer's default DEVMODE" : "the driver's own defaults");

  const GDIINFO& g = info->gdiInfo;
  std::printf("GDIINFO\n");
  std::printf("  version          0x%X, %s\n", g.ulVersion,
              g.ulTechnology == DT_RASPRINTER ? "raster printer" : std::to_string(g.ulTechnology).c_str());
  std::printf("  resolution       %u x %u dpi\n", g.ulLogPixelsX, g.ulLogPixelsY);
  // The resolution in dots is plain, while the physical sizes carry their unit in their sign and
  // go through PhysicalSize.
  std::printf("  printable area   %u x %u dots, %s x %s\n", g.ulHorzRes, g.ulVertRes, PhysicalSize(g.ulHorzSize).c_str(),
              PhysicalSize(g.ulVertSize).c_str());
  std::printf("  paper            %d x %d dots, printable offset %d, %d\n", g.szlPhysSize.cx, g.szlPhysSize.cy,
              g.ptlPhysOffset.x, g.ptlPhysOffset.y);
  std::printf("  colour           %u bits x %u planes, %u colours, %u palette entries\n", g.cBitsPixel, g.cPlanes,
              g.ulNumColors, g.ulNumPalReg);
  std::printf("  text caps        0x%X %s\n", g.flTextCaps, Bits(g.flTextCaps, kTextCaps, std::size(kTextCaps)).c_str());
  std::printf("  aspect           %u x %u, diagonal %u\n", g.ulAspectX, g.ulAspectY, g.ulAspectXY);
  std::printf("  style steps      %d, %d per %d\n", g.xStyleStep, g.yStyleStep, g.denStyleStep);
  std::printf("  halftone         pattern %s, %s, %s, primary order %u\n", PatternSize(g.ulHTPatternSize).c_str(),
              HalftoneFormat(g.ulHTOutputFormat).c_str(),
              g.flHTFlags & HT_FLAG_HAS_BLACK_DYE ? "black dye" : "no black dye", g.ulPrimaryOrder);
  std::printf("  white point      x %d y %d\n", g.ciDevice.AlignmentWhite.x, g.ciDevice.AlignmentWhite.y);

  const DEVINFO& d = info->devInfo;
  std::printf("DEVINFO\n");
  std::printf("  graphics caps    0x%X %s\n", d.flGraphicsCaps,
              Bits(d.flGraphicsCaps, kGraphicsCaps, std::size(kGraphicsCaps)).c_str());
  // Decided by the Bezier capability alone: a driver that reports it is shown as vector, any other
  // as raster bands.
  std::printf("  output           %s\n", d.flGraphicsCaps & GCAPS_BEZIERS ? "vector (page commands)" : "raster bands");
  std::printf("  default font     %s\n", Font(d.lfDefaultFont).c_str());
  std::printf("  ANSI fonts       %s\n", Font(d.lfAnsiVarFont).c_str());
  std::printf("  device fonts     %u\n", d.cFonts);
  std::printf("  dithering        %s, %u x %u\n", d.iDitherFormat == BMF_1BPP ? "1 bit per pixel" : "24 bits per pixel",
              d.cxDither, d.cyDither);
  // The palette is queried through its handle, so this has to happen before the driver is unloaded
  // at the end of the function.
  std::printf("  palette          %s\n", Palette(d.hpalDefault).c_str());
}

void Register(CLI::App& app) {
  // Static because the parser writes to them after Register has returned, and the callback can use
  // them without a capture.
  static std::string printer, userCode, jobUser;
  static bool jobSettings = false;
  auto* c = app.add_subcommand("gdi", "Load a printer's graphics driver as the engine does and show what it reports");
  c->add_option("PRINTER", printer, "Printer name")->required();
  auto* js = c->add_flag("--job-settings", jobSettings,
                         "Show what a job would carry across two documents (secrets masked)");
  // needs makes the parser refuse this option without --job-settings, so it cannot be silently
  // ignored by the plain report. The same holds for --job-user.
  c->add_option("--user-code", userCode, "With --job-settings: a user code set before the document starts")
      ->needs(js);
  c->add_option("--job-user", jobUser, "With --job-settings: the job's owner (default: this user)")->needs(js);
  c->callback([] {
    // Both ways start from the printer's default DEVMODE: ShowJobSettings is handed it here, while
    // Show fetches it itself.
    if (jobSettings)
      ShowJobSettings(printer, DefaultDevmode(VxUtf8ToWide(printer)), userCode, jobUser);
    else
      Show(printer);
  });
}

void Demo() { Show(VxWideToUtf8(kDemoPrinter)); }

CommandRegistrar reg(90, Register);
DemoRegistrar demo(90, "graphics driver", Demo);

}  // namespace
}  // namespace voxt
