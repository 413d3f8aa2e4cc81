// A recording stand-in graphics driver: every hook logs one line and answers
// TRUE (or FALSE for the configured failing hook). Its surface is a device
// surface hooking every drawing call, or a banding bitmap whose transfer and
// text hooks hand the call on to the engine, as a raster printer driver's do,
// so each band's ink can be counted when it is sent.
#include <cstdio>
#include <string>

#include "platform/base.h"
#include "recorder.h"

// Records every call the graphics engine makes into this driver and lets a test choose the
// outcome. DrvEnableDriver hands the engine the table g_hooks. A drawing hook builds its line of
// text and passes it to Call, which logs it and picks the answer from g_config. Device state is
// global, so one device at a time is assumed: EnablePDEV stores the engine's handle and the
// palette, EnableSurface needs that handle, and the disable hooks delete what was created. A test
// calls VxRecorderConfigure before opening the device and reads the text through VxRecorderLog
// afterwards.
#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Read by the hooks at the time of each call, not copied per device, so changing it while a device
// is open changes that device's behaviour too.
RecorderConfig g_config;
std::string g_log;
HDEV g_hdev = nullptr;
HSURF g_surface = nullptr;
HPALETTE g_palette = nullptr;
// First page row of the band being drawn; StartBanding resets it and NextBand advances it.
LONG g_bandTop = 0;
int g_device = 0;  // its address is the device

// The full line is built before it is appended. If memory runs out, the exception stops here, that
// line is missing from the log and the hook carries on.
void Log(const std::string& line) {
  try {
    g_log += line + "\n";
  } catch (...) {
  }
}

// Cuts its result at 255 characters. The arguments go through C varargs, so pass only plain
// numbers and C strings; callers join std::string parts with + instead.
template <class... A>
std::string F(const char* fmt, A... a) {
  char buf[256];
  std::snprintf(buf, sizeof buf, fmt, a...);
  return buf;
}

// Logs the hook and answers whether it may succeed.
BOOL Call(LONG index, const std::string& line) {
  // Logged before the outcome is chosen, so refused calls appear in the log as well.
  Log(line);
  // Tested before failIndex: if both name the same hook, it declines and the last error is left
  // alone.
  if (index == g_config.declineIndex) return FALSE;
  if (index != g_config.failIndex) return TRUE;
  SetLastError(ERROR_WRITE_FAULT);
  return FALSE;
}

const char* ClipKind(const CLIPOBJ* pco) {
  if (!pco) return "none";
  return pco->iDComplexity == DC_TRIVIAL ? "trivial" : pco->iDComplexity == DC_RECT ? "rect" : "complex";
}

std::string Rect(const RECTL* r) { return r ? F("(%d,%d)-(%d,%d)", r->left, r->top, r->right, r->bottom) : "-"; }

// The path's shape: figures, points and whether any curve is a Bezier.
std::string Shape(PATHOBJ* ppo) {
  ULONG figures = 0, points = 0;
  bool beziers = false;
  // Restarts the enumeration, so the count begins at the first record even if the path was walked
  // before.
  PATHOBJ_vEnumStart(ppo);
  PATHDATA pd;
  BOOL more;
  do {
    // FALSE comes together with the last record, which still holds data; hence the loop tests
    // after counting.
    more = PATHOBJ_bEnum(ppo, &pd);
    if (pd.flags & PD_BEGINSUBPATH) ++figures;
    if (pd.flags & PD_BEZIERS) beziers = true;
    points += pd.count;
  } while (more);
  return F("figures %u points %u%s", figures, points, beziers ? " beziers" : "");
}

std::string Brush(BRUSHOBJ* pbo) {
  if (!pbo) return "none";
  // 0xFFFFFFFF marks a brush that has no single solid colour.
  if (pbo->iSolidColor != 0xFFFFFFFF) return F("%06x", pbo->iSolidColor);
  // May make the engine call RealizeBrush, whose line then comes before that of the drawing call,
  // as the latter's text is still being built. The value read is the hatch number RealizeBrush
  // stored.
  const ULONG* realised = static_cast<const ULONG*>(BRUSHOBJ_pvGetRbrush(pbo));
  return realised ? F("hatch %u", *realised) : "pattern (not realised)";
}

// Pixels of the band that are not white.
ULONG Ink(SURFOBJ* so) {
  const ULONG white = so->iBitmapFormat == BMF_1BPP ? 1 : 0xFFFFFF;
  const int bpp = so->iBitmapFormat == BMF_1BPP ? 1 : 24;
  ULONG n = 0;
  for (LONG y = 0; y < so->sizlBitmap.cy; ++y) {
    // lDelta is signed, and the product is formed in pointer width so that a large bitmap cannot
    // overflow 32 bits.
    const BYTE* row = static_cast<const BYTE*>(so->pvScan0) + static_cast<ptrdiff_t>(y) * so->lDelta;
    for (LONG x = 0; x < so->sizlBitmap.cx; ++x) {
      // In 1 bpp the leftmost pixel is the top bit: x = 10 reads byte 1 shifted right by 5. In 24
      // bpp the bytes lie blue, green, red and are joined to 0xRRGGBB.
      const ULONG v = bpp == 1 ? (row[x >> 3] >> (7 - (x & 7))) & 1 : row[3 * x] | row[3 * x + 1] << 8 | row[3 * x + 2] << 16;
      n += v != white;
    }
  }
  return n;
}

void White(SURFOBJ* so) { EngEraseSurface(so, nullptr, so->iBitmapFormat == BMF_1BPP ? 1 : 0xFFFFFF); }

// ---- the hooks

DHPDEV EnablePDEV(DEVMODEW*, LPWSTR, ULONG, HSURF*, ULONG gdiSize, ULONG* gdiInfo, ULONG devSize, DEVINFO* devInfo,
                  HDEV hdev, LPWSTR, HANDLE) {
  // Call runs first, so a request with too small a buffer is still logged; the sizes are checked
  // before anything is written.
  if (!Call(INDEX_DrvEnablePDEV, "EnablePDEV") || gdiSize < sizeof(GDIINFO) || devSize < sizeof(DEVINFO))
    return nullptr;
  auto* gdi = reinterpret_cast<GDIINFO*>(gdiInfo);
  gdi->ulVersion = 0x5000;
  gdi->ulTechnology = DT_RASPRINTER;
  gdi->ulHorzRes = static_cast<ULONG>(g_config.width);
  gdi->ulVertRes = static_cast<ULONG>(g_config.height);
  gdi->ulLogPixelsX = gdi->ulLogPixelsY = g_config.dpi;
  gdi->cBitsPixel = g_config.format == BMF_1BPP ? 1 : 24;
  gdi->cPlanes = 1;
  // Index 0 is black and 1 is white, which Ink and White rely on for 1 bpp.
  ULONG mono[2] = {0x000000, 0xFFFFFF};
  g_palette = g_config.format == BMF_1BPP ? EngCreatePalette(PAL_INDEXED, 2, mono, 0, 0, 0)
                                          : EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
  devInfo->flGraphicsCaps = GCAPS_BEZIERS | GCAPS_ALTERNATEFILL | GCAPS_WINDINGFILL | GCAPS_GEOMETRICWIDE;
  devInfo->hpalDefault = g_palette;
  g_hdev = hdev;
  return reinterpret_cast<DHPDEV>(&g_device);
}

void CompletePDEV(DHPDEV, HDEV) { Log("CompletePDEV"); }

void DisablePDEV(DHPDEV) {
  Log("DisablePDEV");
  EngDeletePalette(g_palette);
  g_palette = nullptr;
}

HSURF EnableSurface(DHPDEV dev) {
  if (!Call(INDEX_DrvEnableSurface, g_config.banding ? "EnableSurface banding" : "EnableSurface device"))
    return nullptr;
  const SIZEL page{g_config.width, g_config.height};
  // The band bitmap is as wide as the page but only bandHeight rows high; with no stride or bits
  // given, the engine picks the stride and allocates the memory.
  HSURF s = g_config.banding ? reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{page.cx, g_config.bandHeight}, 0,
                                                                        g_config.format, BMF_TOPDOWN, nullptr))
                             : EngCreateDeviceSurface(reinterpret_cast<DHSURF>(dev), page, g_config.format);
  // A configured 0 means "use the default", so a surface with no hooks at all cannot be asked for.
  const FLONG hooks = g_config.hooks ? g_config.hooks : g_config.banding ? 0xB : 0x24EB;
  // If marking or associating fails, the new surface is deleted here, and g_surface is set only on
  // success.
  if (!s || (g_config.banding && !EngMarkBandingSurface(s)) || !EngAssociateSurface(s, g_hdev, hooks)) {
    if (s) EngDeleteSurface(s);
    return nullptr;
  }
  g_surface = s;
  return s;
}

void DisableSurface(DHPDEV) {
  Log("DisableSurface");
  EngDeleteSurface(g_surface);
  g_surface = nullptr;
}

BOOL StartDoc(SURFOBJ*, LPWSTR name, DWORD job) {
  // The name is joined outside F, so a long document name is not cut at its buffer size.
  return Call(INDEX_DrvStartDoc, "StartDoc \"" + VxWideToUtf8(VxView(name)) + F("\" job %u", job));
}
BOOL EndDoc(SURFOBJ*, FLONG fl) { return Call(INDEX_DrvEndDoc, F("EndDoc %u", fl)); }
BOOL StartPage(SURFOBJ*) { return Call(INDEX_DrvStartPage, "StartPage"); }
BOOL SendPage(SURFOBJ*) { return Call(INDEX_DrvSendPage, "SendPage"); }

BOOL StartBanding(SURFOBJ* so, POINTL* origin) {
  g_bandTop = 0;
  *origin = POINTL{0, 0};
  // Clears what the previous page left, so the first band's ink counts this page alone.
  White(so);
  return Call(INDEX_DrvStartBanding, "StartBanding");
}

// NextBand: the finished band's ink, then the next origin, or the end (when
// the page is sent).
BOOL NextBand(SURFOBJ* so, POINTL* origin) {
  // Ink must be counted before the bitmap is whitened below, and g_bandTop still names the
  // finished band.
  const BOOL ok = Call(INDEX_DrvNextBand, F("NextBand %d ink %u", g_bandTop, Ink(so)));
  // With height 1000 and bandHeight 256 the tops are 0, 256, 512 and 768; the next, 1024, is past
  // the page, so the origin becomes (-1,-1) after four bands.
  g_bandTop += g_config.bandHeight;
  *origin = g_bandTop >= g_config.height ? POINTL{-1, -1} : POINTL{0, g_bandTop};
  White(so);
  return ok;
}

BOOL RealizeBrush(BRUSHOBJ* pbo, SURFOBJ*, SURFOBJ* pattern, SURFOBJ*, XLATEOBJ*, ULONG hatch) {
  if (!Call(INDEX_DrvRealizeBrush, F("RealizeBrush hatch %u pattern %dx%d", hatch, pattern ? pattern->sizlBitmap.cx : 0,
                                     pattern ? pattern->sizlBitmap.cy : 0)))
    return FALSE;
  // The memory belongs to the brush object, so this driver does not free it; Brush reads the
  // number back from it.
  auto* realised = static_cast<ULONG*>(BRUSHOBJ_pvAllocRbrush(pbo, sizeof(ULONG)));
  if (!realised) return FALSE;
  *realised = hatch;
  return TRUE;
}

BOOL StrokePath(SURFOBJ*, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ*, BRUSHOBJ* pbo, POINTL*, LINEATTRS* la, MIX mix) {
  // la is read without a null check, so the caller must supply line attributes.
  return Call(INDEX_DrvStrokePath, "StrokePath " + Shape(ppo) + " pen " + Brush(pbo) +
                                       F(" %s %s mix %04x", (la->fl & LA_GEOMETRIC) ? "geometric" : "cosmetic",
                                         (la->fl & LA_STYLED) ? "styled" : "solid", mix) +
                                       " clip " + ClipKind(pco));
}

BOOL FillPath(SURFOBJ*, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL*, MIX mix, FLONG options) {
  return Call(INDEX_DrvFillPath, "FillPath " + Shape(ppo) + " brush " + Brush(pbo) +
                                     F(" mix %04x mode %u clip ", mix, options) + ClipKind(pco));
}

BOOL StrokeAndFillPath(SURFOBJ*, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ*, BRUSHOBJ* pen, LINEATTRS*, BRUSHOBJ* fill,
                       POINTL*, MIX, FLONG options) {
  return Call(INDEX_DrvStrokeAndFillPath, "StrokeAndFillPath " + Shape(ppo) + " pen " + Brush(pen) + " brush " +
                                              Brush(fill) + F(" mode %u clip ", options) + ClipKind(pco));
}

std::string Source(SURFOBJ* src) { return src ? F("%dx%d", src->sizlBitmap.cx, src->sizlBitmap.cy) : "none"; }

BOOL BitBlt(SURFOBJ* trg, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* pco, XLATEOBJ* xlo, RECTL* rcl, POINTL* ptl,
            POINTL* ptlMask, BRUSHOBJ* pbo, POINTL* org, ROP4 rop4) {
  if (!Call(INDEX_DrvBitBlt, F("BitBlt rop %04x src ", rop4) + Source(src) + " to " + Rect(rcl) + " brush " +
                                 Brush(pbo) + " clip " + ClipKind(pco)))
    return FALSE;
  // A band is a real bitmap, so the engine draws into it and its result becomes the answer; a
  // device surface has no pixels to change.
  return trg->iType == STYPE_BITMAP ? EngBitBlt(trg, src, mask, pco, xlo, rcl, ptl, ptlMask, pbo, org, rop4) : TRUE;
}

BOOL CopyBits(SURFOBJ* dst, SURFOBJ* src, CLIPOBJ* pco, XLATEOBJ* xlo, RECTL* rcl, POINTL* ptl) {
  if (src && src->iType != STYPE_BITMAP) {  // the engine reads the page: it is white
    // Uses Log, not Call, so failIndex and declineIndex do not affect reads from the device.
    Log(F("CopyBits from device at (%d,%d) to ", ptl ? ptl->x : 0, ptl ? ptl->y : 0) + Rect(rcl));
    return EngEraseSurface(dst, rcl, dst->iBitmapFormat == BMF_1BPP ? 1 : 0xFFFFFF);
  }
  (void)xlo;
  // This direction is only logged; no pixels are moved.
  return Call(INDEX_DrvCopyBits, "CopyBits to device " + Rect(rcl) + " clip " + ClipKind(pco));
}

BOOL StretchBlt(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* pco, XLATEOBJ* xlo, COLORADJUSTMENT* ca,
                POINTL* ht, RECTL* rclDst, RECTL* rclSrc, POINTL* ptlMask, ULONG mode) {
  if (!Call(INDEX_DrvStretchBlt, "StretchBlt src " + Source(src) + " to " + Rect(rclDst) + " clip " + ClipKind(pco)))
    return FALSE;
  return dst->iType == STYPE_BITMAP ? EngStretchBlt(dst, src, mask, pco, xlo, ca, ht, rclDst, rclSrc, ptlMask, mode)
                                    : TRUE;
}

BOOL StretchBltROP(SURFOBJ*, SURFOBJ* src, SURFOBJ*, CLIPOBJ* pco, XLATEOBJ*, COLORADJUSTMENT*, POINTL*,
                   RECTL* rclDst, RECTL*, POINTL*, ULONG, BRUSHOBJ* pbo, ROP4 rop4) {
  // Never handed to the engine, whatever the surface type, so it adds no ink to a band.
  return Call(INDEX_DrvStretchBltROP, F("StretchBltROP rop %04x src ", rop4) + Source(src) + " to " + Rect(rclDst) +
                                          " brush " + Brush(pbo) + " clip " + ClipKind(pco));
}

BOOL TextOut(SURFOBJ* so, STROBJ* str, FONTOBJ* font, CLIPOBJ* pco, RECTL* extra, RECTL* opaque, BRUSHOBJ* fore,
             BRUSHOBJ* back, POINTL* org, MIX mix) {
  // A null string object is logged as 0 glyphs.
  if (!Call(INDEX_DrvTextOut, F("TextOut glyphs %u color ", str ? str->cGlyphs : 0) + Brush(fore) + " clip " +
                                  ClipKind(pco)))
    return FALSE;
  return so->iType == STYPE_BITMAP ? EngTextOut(so, str, font, pco, extra, opaque, fore, back, org, mix) : TRUE;
}

template <class F>
PFN Hook(F f) {
  // The cast drops the signature, so the compiler cannot check it: each hook must match exactly
  // what the engine calls for its index.
  return reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(f));
}

// A hook is reachable only through its row here, and each index must stand beside its own
// function.
DRVFN g_hooks[] = {
    {INDEX_DrvEnablePDEV, Hook(EnablePDEV)},
    {INDEX_DrvCompletePDEV, Hook(CompletePDEV)},
    {INDEX_DrvDisablePDEV, Hook(DisablePDEV)},
    {INDEX_DrvEnableSurface, Hook(EnableSurface)},
    {INDEX_DrvDisableSurface, Hook(DisableSurface)},
    {INDEX_DrvRealizeBrush, Hook(RealizeBrush)},
    {INDEX_DrvStrokePath, Hook(StrokePath)},
    {INDEX_DrvFillPath, Hook(FillPath)},
    {INDEX_DrvStrokeAndFillPath, Hook(StrokeAndFillPath)},
    {INDEX_DrvBitBlt, Hook(BitBlt)},
    {INDEX_DrvCopyBits, Hook(CopyBits)},
    {INDEX_DrvStretchBlt, Hook(StretchBlt)},
    {INDEX_DrvTextOut, Hook(TextOut)},
    {INDEX_DrvSendPage, Hook(SendPage)},
    {INDEX_DrvStartPage, Hook(StartPage)},
    {INDEX_DrvEndDoc, Hook(EndDoc)},
    {INDEX_DrvStartDoc, Hook(StartDoc)},
    {INDEX_DrvStartBanding, Hook(StartBanding)},
    {INDEX_DrvNextBand, Hook(NextBand)},
    {INDEX_DrvStretchBltROP, Hook(StretchBltROP)},
};

}  // namespace

EXPORT BOOL DrvEnableDriver(ULONG, ULONG size, DRVENABLEDATA* data) {
  if (size < sizeof(DRVENABLEDATA)) return FALSE;
  data->iDriverVersion = DDI_DRIVER_VERSION_NT5_01;
  data->c = sizeof g_hooks / sizeof g_hooks[0];
  // The engine gets a pointer to the table, not a copy; being static, it stays valid while the
  // library is loaded.
  data->pdrvfn = g_hooks;
  return TRUE;
}

// Nothing to release: the palette and surface go in DisablePDEV and DisableSurface.
EXPORT void DrvDisableDriver() {}

EXPORT void VxRecorderConfigure(const RecorderConfig* config) {
  // Copied, so the caller's structure may go away after the call; config must not be null.
  g_config = *config;
  g_log.clear();
}

// Points into g_log, so copy the text before another hook logs or VxRecorderConfigure clears it.
EXPORT const char* VxRecorderLog() { return g_log.c_str(); }
