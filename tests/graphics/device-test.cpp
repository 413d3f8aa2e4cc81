// The physical device: enabling on a printer, what GDIINFO and DEVINFO report
// in raster and vector output, the device check, reset and disable, and
// allocation failures that must leave nothing behind.
#include <cstring>

#include "core/model/cache.h"
#include "core/model/item.h"
#include "graphics-fixture.h"
#include "graphics/text/glyph-cache.h"
#include "tables/item-ids.h"

namespace voxt::test {
namespace {

// Drives a physical device through enable, refill, reset and disable, and checks the GDIINFO and
// DEVINFO records it reports. Most tests put a device in pdev, change items in its context with
// Set, and call Refill so that the gdi and dev records are filled again from the new items.
// MakeVector gives the shared starting point from which the format, font and caps tests vary one
// or more items. The later tests look at lifetime instead: the context cache, damaged devices,
// carrying a document over, and failed allocations. Palette counts taken before and after show
// whether a device gave back what it took.
class Device : public GraphicsTest {
 protected:
  // Disables whatever pdev still holds, so a test that disables its device itself must null pdev
  // or store a new device there, or the same device would be disabled twice.
  void TearDown() override {
    if (pdev) GrDisablePdev(pdev);
    GraphicsTest::TearDown();
  }
  // Changes only the item in the context; gdi and dev keep their earlier contents until Refill
  // runs.
  void Set(uint32_t item, uint64_t value) { ItemSetValue(pdev->context, item, value); }
  // A vector device at 600 dpi with a default font and EMF spooling.
  void MakeVector() {
    pdev = Enable();
    ASSERT_NE(pdev, nullptr) << GetLastError();
    Set(kItemDmPrintQuality, 0);
    // Image print 0 selects vector output. The next item is the pass-through switch, which gives
    // vector output even with image print at 1, so both are fixed here.
    Set(kItemQdmImagePrint, 0);
    Set(kItemQdmStavelle, 0);
    // This is item 353; the default font needs it set and also needs language 0 from the next
    // line.
    Set(kItemQdmHiddenFunc4, 1);
    Set(kItemQdmLanguageID, 0);
    // With spooling at 1 the caps stay 0x1F; at 0 they gain the 0x2000 bit.
    Set(kItemQdmExtOutputEMFSpool, 1);
    Set(kItemQdmColorProcess, 0);
    Set(kItemQdmHidden2Func9, 0);
    Set(kItemDmColor, 2);
    Set(kItemQdmColorMatching, 0);
    Refill(pdev);
  }
  PhysicalDevice* pdev = nullptr;
};

TEST_F(Device, EnableOnPrinterDefaults) {
  pdev = Enable();
  ASSERT_NE(pdev, nullptr) << GetLastError();
  EXPECT_TRUE(GrIsValidPdev(pdev));
  // Blocks are linked newest first, so the end of the list is the first allocation. The usable
  // memory follows the block header, hence oldest + 1 below. Because the device lives in the pool
  // it points to, it is gone once that pool is freed.
  PoolBlock* oldest = pdev->pool->first;
  while (oldest->next) oldest = oldest->next;
  EXPECT_EQ(oldest + 1, static_cast<void*>(pdev));  // the device is its pool's first block
  EXPECT_NE(pdev->clipCache, nullptr);
  EXPECT_EQ(pdev->printer, printer);
  EXPECT_EQ(pdev->output.printer, printer);
  EXPECT_EQ(pdev->output.device, pdev);
  EXPECT_EQ(pdev->module, kModule);
  EXPECT_EQ(pdev->context->work->kind & kKindGraphics, kKindGraphics);
  EXPECT_EQ(VxWideToUtf8(VxView(pdev->outputLibraryName)), "QD41C124.DLL");
  // Size of OSVERSIONINFOW: five DWORDs (20 bytes) plus 128 wide characters (256 bytes).
  EXPECT_EQ(pdev->osVersion.dwOSVersionInfoSize, 276u);
  EXPECT_EQ(pdev->osVersion.dwMajorVersion, 10u);
  EXPECT_EQ(gdi.ulVersion, 0x500u);
  EXPECT_EQ(gdi.ulTechnology, static_cast<ULONG>(DT_RASPRINTER));
  // The resolution covers the printable area, while szlPhysSize covers the whole sheet; both are
  // in dots.
  EXPECT_EQ(gdi.ulHorzRes, static_cast<ULONG>(pdev->printableWidthDots));
  EXPECT_EQ(gdi.szlPhysSize.cx, static_cast<LONG>(pdev->paperWidthDots));
  // Colour values have four implied decimals: 3127 is 0.3127, the x coordinate of D65 white, and
  // 10000 is 1.0.
  EXPECT_EQ(gdi.ciDevice.AlignmentWhite.x, 3127);
  EXPECT_EQ(gdi.ciDevice.MagentaInYellowDye, 10000);
  EXPECT_NE(dev.hpalDefault, nullptr);
  EXPECT_EQ(dev.hpalDefault, pdev->palette);
  EXPECT_EQ(dev.cFonts, 0u);
  for (HSURF s : patterns) EXPECT_EQ(s, nullptr);
  EXPECT_EQ(pdev->bandAreaWidth, static_cast<uint32_t>(pdev->printableWidthDots));
}

TEST_F(Device, VectorAt600DotsWithDefaultFont) {
  MakeVector();
  EXPECT_EQ(pdev->resolution, 600);  // item 14 at 0
  EXPECT_EQ(gdi.ulLogPixelsX, 600u);
  EXPECT_EQ(gdi.ulLogPixelsY, 600u);
  EXPECT_EQ(gdi.ulHTPatternSize, static_cast<ULONG>(HT_PATSIZE_8x8_M));
  // The low five bits cover character and stroke precision and free rotation; 0x800 adds
  // underline, 0x1000 strikeout and 0x4000 vector fonts.
  EXPECT_EQ(gdi.flTextCaps, 0x581Fu);
  // The diagonal of 600 by 600, cut to a whole number: 600 x 1.41421 = 848.5, so 848.
  EXPECT_EQ(gdi.ulAspectXY, 848u);
  EXPECT_EQ(gdi.denStyleStep, 24);
  EXPECT_EQ(gdi.ulPrimaryOrder, 4u);
  EXPECT_EQ(gdi.flHTFlags, 2u);
  EXPECT_EQ(dev.flGraphicsCaps, 0x1Fu);
  EXPECT_EQ(dev.lfDefaultFont.lfHeight, 87);
  // Half the height in whole numbers: 87 / 2 = 43.
  EXPECT_EQ(dev.lfDefaultFont.lfWidth, 43);
  EXPECT_EQ(dev.lfDefaultFont.lfWeight, 400);
  EXPECT_EQ(dev.lfDefaultFont.lfOutPrecision, OUT_STRING_PRECIS);
  EXPECT_EQ(dev.lfDefaultFont.lfClipPrecision, CLIP_STROKE_PRECIS);
  EXPECT_EQ(dev.lfDefaultFont.lfPitchAndFamily, 17);
  EXPECT_EQ(std::u16string(dev.lfDefaultFont.lfFaceName), u"\u660E\u671D");
  EXPECT_EQ(dev.lfDefaultFont.lfCharSet, 0);
  EXPECT_EQ(dev.lfAnsiFixFont.lfHeight, 87);
  EXPECT_EQ(dev.iDitherFormat, static_cast<ULONG>(BMF_24BPP));
  // A zero cell size tells the engine that the device does no dithering of its own; the raster
  // test below gets 8 instead.
  EXPECT_EQ(dev.cxDither, 0);
  ULONG mode = 0;
  EngQueryPalette(dev.hpalDefault, &mode, 0, nullptr);
  EXPECT_EQ(mode, static_cast<ULONG>(PAL_BGR));

  // Under code page 932 the default font is Shift-JIS; the ANSI fonts stay ANSI.
  ASSERT_TRUE(VxSetAnsiCodePage(932));
  // Changing the code page alone alters nothing in dev; the charset is chosen when the records are
  // filled, so each change needs its own Refill.
  Refill(pdev);
  EXPECT_EQ(dev.lfDefaultFont.lfCharSet, 128);
  EXPECT_EQ(dev.lfAnsiVarFont.lfCharSet, 0);
  // A code page outside the table gives charset 0.
  ASSERT_TRUE(VxSetAnsiCodePage(437));
  Refill(pdev);
  EXPECT_EQ(dev.lfDefaultFont.lfCharSet, 0);
  EXPECT_EQ(dev.lfDefaultFont.lfHeight, 87);

  // No default font for a language other than 0 or without item 353.
  Set(kItemQdmLanguageID, 1);
  Refill(pdev);
  EXPECT_EQ(dev.lfDefaultFont.lfHeight, 0);
  EXPECT_EQ(dev.lfDefaultFont.lfFaceName[0], 0);
  // Language goes back to 0 so that the missing item 353 is the only reason left for the empty
  // font.
  Set(kItemQdmLanguageID, 0);
  Set(kItemQdmHiddenFunc4, 0);
  Refill(pdev);
  EXPECT_EQ(dev.lfDefaultFont.lfHeight, 0);
}

TEST_F(Device, ColourDepthAndHalftoneFormat) {
  MakeVector();
  // Every row sets all six inputs, so no row depends on the one before. Banding 1 with
  // pass-through 0 means raster, anything else vector. For example, process 1 with colour 2 gives
  // 8 bits x 3 planes in raster but 1 bit with 8 colours and 20 palette entries in vector. Both 8
  // x 3 and 24 x 1 report 0xFFFFFF colours.
  struct Case {
    int banding, passThrough, process, colour, item379, item456;
    ULONG bits, planes, colours, entries, format;
  } cases[] = {
      {1, 0, 1, 1, 0, 0, 1, 1, 2, 2, HT_FORMAT_1BPP},                    // monochrome raster
      {1, 0, 1, 2, 0, 0, 8, 3, 0xFFFFFF, 0xFFFFFF, HT_FORMAT_24BPP},     // colour raster
      {1, 0, 0, 1, 0, 0, 8, 3, 0xFFFFFF, 0xFFFFFF, HT_FORMAT_24BPP},
      {1, 1, 1, 1, 0, 0, 1, 1, 2, 2, HT_FORMAT_24BPP},                   // pass-through: vector
      {0, 0, 1, 2, 0, 0, 1, 1, 8, 20, HT_FORMAT_24BPP},
      {0, 0, 1, 1, 0, 0, 1, 1, 2, 2, HT_FORMAT_24BPP},
      {0, 0, 1, 1, 1, 0, 1, 1, 2, 2, HT_FORMAT_1BPP},                    // item 379: mono halftone
      {0, 0, 2, 2, 0, 0, 24, 1, 0xFFFFFF, 0xFFFFFF, HT_FORMAT_24BPP},
      {0, 0, 0, 2, 0, 0, 8, 3, 0xFFFFFF, 0xFFFFFF, HT_FORMAT_24BPP},
      {0, 0, 0, 2, 0, 1, 24, 1, 0xFFFFFF, 0xFFFFFF, HT_FORMAT_24BPP},   // item 456: colour process 2
      {1, 0, 0, 2, 0, 1, 8, 3, 0xFFFFFF, 0xFFFFFF, HT_FORMAT_24BPP},    // ... not when banding
  };
  // Counts from 0, so "row 6" in a failure message is the item 379 case.
  int row = 0;
  for (const Case& c : cases) {
    Set(kItemQdmImagePrint, c.banding);
    Set(kItemQdmStavelle, c.passThrough);
    Set(kItemQdmColorProcess, c.process);
    Set(kItemDmColor, c.colour);
    Set(kItemQdmHiddenFunc30, c.item379);
    Set(kItemQdmHidden2Func9, c.item456);
    Refill(pdev);
    EXPECT_EQ(gdi.cBitsPixel, c.bits) << "row " << row;
    EXPECT_EQ(gdi.cPlanes, c.planes) << "row " << row;
    EXPECT_EQ(gdi.ulNumColors, c.colours) << "row " << row;
    EXPECT_EQ(gdi.ulNumPalReg, c.entries) << "row " << row;
    EXPECT_EQ(gdi.ulHTOutputFormat, c.format) << "row " << row;
    ++row;
  }
}

TEST_F(Device, MonochromeRasterDithersWithTwoColours) {
  MakeVector();
  // Image print 1, process 1 and colour 1 together give the 1-bit raster format, the first row of
  // the table above.
  Set(kItemQdmImagePrint, 1);
  Set(kItemQdmColorProcess, 1);
  Set(kItemDmColor, 1);
  const ULONG palettes = VxEngPaletteCount();
  Refill(pdev);
  EXPECT_EQ(VxEngPaletteCount(), palettes);  // the earlier palette was replaced, not kept
  // 0x430 is halftone plus colour and monochrome dithering; the curve and fill bits of vector
  // output are absent.
  EXPECT_EQ(dev.flGraphicsCaps, 0x430u | GCAPS_FORCEDITHER);
  // Pattern sizes come in pairs two dots apart, starting at 2 x 2: 7 / 2 = 3, and 2 x 3 + 2 = 8.
  // Size 11 gives 2 x 5 + 2 = 12 in the same way.
  EXPECT_EQ(dev.cxDither, 8);  // pattern size 7
  EXPECT_EQ(dev.cyDither, 8);
  EXPECT_EQ(dev.iDitherFormat, static_cast<ULONG>(BMF_1BPP));
  EXPECT_EQ(dev.lfDefaultFont.lfHeight, 0);  // raster: no default font
  // Room for three entries is offered, so the 2 returned is the palette's own size and not the
  // caller's limit.
  ULONG mode = 0, colours[3] = {9, 9, 9};
  EXPECT_EQ(EngQueryPalette(dev.hpalDefault, &mode, 3, colours), 2u);
  EXPECT_EQ(mode, static_cast<ULONG>(PAL_INDEXED));
  EXPECT_EQ(colours[0], 0x000000u);
  EXPECT_EQ(colours[1], 0xFFFFFFu);
  Set(kItemDmPrintQuality, 1200);  // pattern size 11: 12 x 12
  Refill(pdev);
  EXPECT_EQ(dev.cxDither, 12);
}

TEST_F(Device, GraphicsCapsFollowSpoolingPlugInsAndColourMatching) {
  MakeVector();
  Set(kItemQdmExtOutputEMFSpool, 0);
  Refill(pdev);
  // The vector bits 0x1F plus 0x2000, GCAPS_DONTJOURNAL.
  EXPECT_EQ(dev.flGraphicsCaps, 0x201Fu);
  Set(kItemQdmExtOutputEMFSpool, 1);
  Set(kItemQdmColorMatching, 1);
  Set(kItemQdmICMType, 1);
  Refill(pdev);
  EXPECT_EQ(dev.flGraphicsCaps, 0x1Fu | GCAPS_ICM);
  // Only the colour item changes here, and GCAPS_ICM goes with it: colour matching alone does not
  // set the bit for monochrome output.
  Set(kItemDmColor, 1);
  Refill(pdev);
  EXPECT_EQ(dev.flGraphicsCaps, 0x1Fu);
  // Colour process is still 0, so this raster is 8 x 3 and lacks the GCAPS_FORCEDITHER of the
  // 1-bit case.
  Set(kItemQdmImagePrint, 1);
  Refill(pdev);
  EXPECT_EQ(dev.flGraphicsCaps, 0x430u);
  Set(kItemQdmImagePrint, 0);

  // A filter plug-in without ForceRAW leaves journaling on; one with it turns it off.
  PutDriverFile("VOXTPLUG.ini", "[iVOXTFilter]\r\nCount=1\r\nPluginID0=f\r\n[f]\r\nInstallPath=f.dll\r\n");
  // Refill also reads the plug-in file again, so the same device picks up a changed list.
  Refill(pdev);
  EXPECT_EQ(pdev->filters.hasPlugins, 1u);
  EXPECT_EQ(pdev->filters.anyForceRaw, 0u);
  EXPECT_EQ(dev.flGraphicsCaps, 0x1Fu);
  PutDriverFile("VOXTPLUG.ini",
                "[iVOXTFilter]\r\nCount=2\r\nPluginID0=f\r\nPluginID1=g\r\n[f]\r\nInstallPath=f.dll\r\n"
                "[g]\r\nInstallPath=g.dll\r\nForceRAW=1\r\n");
  // One ForceRAW plug-in among several is enough: f lacks it, g has it. Spooling is still 1, so
  // the 0x2000 bit comes from the plug-in alone.
  Refill(pdev);
  EXPECT_EQ(pdev->filters.plugins->count, 2u);
  EXPECT_EQ(pdev->filters.anyForceRaw, 1u);
  EXPECT_EQ(dev.flGraphicsCaps, 0x201Fu);
}

TEST_F(Device, SizesInMillimetresOrMicrometres) {
  MakeVector();
  Set(kItemQdmExtPrintArea, 2);
  Refill(pdev);
  // A width of 0 would satisfy the equalities below without testing anything.
  ASSERT_GT(pdev->printableWidthTenthMm, 0);
  // An inch is 254 tenths of a millimetre. At 4800 dots this gives 2032 tenths, reported as 203
  // millimetres, or as -203200 once the item is 0; the negative sign marks micrometres.
  EXPECT_EQ(pdev->printableWidthTenthMm, pdev->printableWidthDots * 254 / 600);
  EXPECT_EQ(gdi.ulHorzSize, static_cast<ULONG>(pdev->printableWidthTenthMm / 10));
  EXPECT_EQ(gdi.ulVertSize, static_cast<ULONG>(pdev->printableLengthTenthMm / 10));
  Set(kItemQdmExtPrintArea, 0);
  Refill(pdev);
  EXPECT_EQ(static_cast<LONG>(gdi.ulHorzSize), -pdev->printableWidthTenthMm * 100);
  EXPECT_EQ(gdi.ptlPhysOffset.x, pdev->offsetX);
}

TEST_F(Device, RecordsAreFilledOnlyUpToTheCallersSizes) {
  pdev = Enable();
  ASSERT_NE(pdev, nullptr);
  GrDisablePdev(pdev);
  BYTE gdiBuf[400], devBuf[400];
  // The filler makes untouched bytes recognisable; both buffers are larger than what the calls
  // below may write.
  std::memset(gdiBuf, 0xAB, sizeof gdiBuf);
  std::memset(devBuf, 0xAB, sizeof devBuf);
  pdev = GrEnablePdev(nullptr, 0, nullptr, 8, reinterpret_cast<ULONG*>(gdiBuf), 4,
                      reinterpret_cast<DEVINFO*>(devBuf), printer);
  ASSERT_NE(pdev, nullptr);
  EXPECT_EQ(gdiBuf[0], 0x00);  // ulVersion 0x500
  EXPECT_EQ(gdiBuf[1], 0x05);
  EXPECT_EQ(gdiBuf[8], 0xAB);
  EXPECT_EQ(devBuf[4], 0xAB);
  GrDisablePdev(pdev);
  std::memset(gdiBuf, 0xAB, sizeof gdiBuf);
  // Now the stated size exceeds the record, so the record's own size must be the limit. No DEVINFO
  // is asked for.
  pdev = GrEnablePdev(nullptr, 0, nullptr, sizeof gdiBuf, reinterpret_cast<ULONG*>(gdiBuf), 0, nullptr, printer);
  ASSERT_NE(pdev, nullptr);
  EXPECT_EQ(gdiBuf[sizeof(GDIINFO) - 1], 0x00);
  EXPECT_EQ(gdiBuf[sizeof(GDIINFO)], 0xAB);  // never more than the record
}

TEST_F(Device, DriverFolderGoesIntoPathOnce) {
  SetEnvironmentVariableW(u"PATH", u"C:\\Windows\\System32");
  pdev = Enable();
  ASSERT_NE(pdev, nullptr);
  const std::u16string dir = VxPrinterDriverFilesDirectory(nullptr);
  EXPECT_EQ(EnvPath(), u"C:\\Windows\\System32;" + dir);
  PhysicalDevice* second = Enable();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(EnvPath(), u"C:\\Windows\\System32;" + dir);  // not twice
  GrDisablePdev(second);

  WCHAR buf[kPathMax];
  // A last argument of 1 adds the output library's name to the folder in the buffer; PATH gets the
  // folder only.
  ASSERT_TRUE(GrDriverDirectory(pdev, printer, buf, kPathMax, 1));
  EXPECT_EQ(std::u16string(buf), dir + u"\\QD41C124.DLL");
  EXPECT_FALSE(GrDriverDirectory(pdev, printer, buf, 8, 0));  // does not fit
  EXPECT_FALSE(GrDriverDirectory(pdev, nullptr, buf, kPathMax, 0));
  // Compared as folders, not as text: a longer folder with the same start is another.
  SetEnvironmentVariableW(u"PATH", (dir + u"X;c:\\other").c_str());
  ASSERT_TRUE(GrDriverDirectory(pdev, printer, buf, kPathMax, 0));
  EXPECT_EQ(EnvPath(), dir + u"X;c:\\other;" + dir);
  // A null value removes the variable, so the result must have no leading semicolon.
  SetEnvironmentVariableW(u"PATH", nullptr);  // unset: the folder alone
  ASSERT_TRUE(GrDriverDirectory(pdev, printer, buf, kPathMax, 0));
  EXPECT_EQ(EnvPath(), dir);
}

TEST_F(Device, ContextComesBackFromTheCacheUntilDetach) {
  pdev = Enable();
  ASSERT_NE(pdev, nullptr);
  DriverContext* ctx = pdev->context;
  EXPECT_EQ(ctx->dialogs.rows, CtxGetTemplate()->dialogs.rows);  // the graphics library shares the dialog table
  GrDisablePdev(pdev);
  pdev = Enable();
  // The same pointer shows that disabling parked the context in the cache and enabling took it out
  // again.
  EXPECT_EQ(pdev->context, ctx);
  // Pass-through: a released context is not kept.
  Set(kItemQdmStavelle, 1);
  GrDisablePdev(pdev);
  // No new device replaces the disabled one, so TearDown must find null here.
  pdev = nullptr;
  EXPECT_EQ(CtxPurgeCache(1), 0);
  // Detach frees the cached contexts.
  GrDisablePdev(Enable());
  // The device just enabled and disabled left a context in the cache, so detach has something to
  // free.
  DllMain(kModule, DLL_PROCESS_DETACH, nullptr);
  EXPECT_EQ(GrGetModuleHandle(), nullptr);
  EXPECT_EQ(CtxPurgeCache(1), 0);
  // Detach cleared the module handle, and enabling fails without one, so later tests need it
  // attached again.
  DllMain(kModule, DLL_PROCESS_ATTACH, nullptr);
}

TEST_F(Device, HooksRefuseADamagedDevice) {
  pdev = Enable();
  ASSERT_NE(pdev, nullptr);
  PhysicalDevice* other = Enable();
  ASSERT_NE(other, nullptr);
  // With a document open, a reset that went ahead would also set the continue flag; the flags
  // check below would show it.
  other->flags |= kPdevInDocument;
  pdev->endMagic ^= 1;
  SetLastError(0);
  EXPECT_FALSE(DrvResetPDEV(reinterpret_cast<DHPDEV>(other), reinterpret_cast<DHPDEV>(pdev)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SetLastError(0);
  DrvCompletePDEV(reinterpret_cast<DHPDEV>(pdev), reinterpret_cast<HDEV>(other));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(pdev->engineDevice, nullptr);
  EXPECT_EQ(other->flags, kPdevInDocument);  // nothing else changed
  EXPECT_FALSE(GrIsValidPdev(nullptr));
  // The same XOR restores the mark, so the device is valid again for the second call and for
  // TearDown.
  pdev->endMagic ^= 1;
  DrvCompletePDEV(reinterpret_cast<DHPDEV>(pdev), reinterpret_cast<HDEV>(other));
  EXPECT_EQ(pdev->engineDevice, reinterpret_cast<HDEV>(other));
  GrDisablePdev(other);
}

TEST_F(Device, ResetCarriesAnOpenDocumentOnly) {
  pdev = Enable();
  PhysicalDevice* next = Enable();
  ASSERT_TRUE(pdev && next);
  pdev->pageCounter = 3;
  pdev->jobId = 17;
  // Between documents: nothing carried.
  EXPECT_TRUE(DrvResetPDEV(reinterpret_cast<DHPDEV>(pdev), reinterpret_cast<DHPDEV>(next)));
  EXPECT_EQ(next->pageCounter, 0);
  EXPECT_EQ(next->flags, 0u);
  EXPECT_EQ(next->jobId, 0u);

  char name[] = "Report";
  pdev->flags |= kPdevInDocument;
  // The array lives on this test's stack, so the pointer is cleared at the end, before TearDown
  // disables the device.
  pdev->documentName = name;
  pdev->documentNameLength = 6;
  pdev->takeOver = 1;
  pdev->glyphCache->generation = 4;
  // Gives the flush something to remove; the generation then goes from 4 to 5, and the new device
  // takes over the 5.
  ASSERT_NE(GlyphCacheInsert(pdev, 7, 1, 4, 6, 2), nullptr);
  EXPECT_TRUE(DrvResetPDEV(reinterpret_cast<DHPDEV>(pdev), reinterpret_cast<DHPDEV>(next)));
  EXPECT_EQ(next->pageCounter, 3);
  EXPECT_EQ(next->jobId, 17u);
  EXPECT_EQ(next->flags, kPdevInDocument | kPdevContinueAfterReset);
  EXPECT_TRUE(pdev->flags & kPdevContinueAfterReset);
  ASSERT_NE(next->documentName, nullptr);
  // The engine disables the old device after a reset, so a shared pointer could outlive its text.
  EXPECT_NE(next->documentName, name);  // the new device's own copy
  EXPECT_STREQ(next->documentName, "Report");
  EXPECT_EQ(next->takeOver, 1u);
  // The old device's glyphs are flushed, and the new one goes on from there.
  EXPECT_EQ(pdev->glyphCache->entries, 0u);
  EXPECT_FALSE(GlyphCacheFind(pdev, 7, 1, 4, 6, 2));
  EXPECT_EQ(next->glyphCache->generation, 5);
  pdev->documentName = nullptr;
  GrDisablePdev(next);
}

TEST_F(Device, DisableFreesPaletteAndPlugIns) {
  PutDriverFile("VOXTPLUG.ini", "[iVOXTFilter]\r\nCount=1\r\nPluginID0=f\r\n[f]\r\nInstallPath=f.dll\r\n");
  const ULONG palettes = VxEngPaletteCount();
  // Held in a local, so pdev stays null and TearDown does not disable it again.
  PhysicalDevice* d = Enable();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(VxEngPaletteCount(), palettes + 1);
  ASSERT_NE(d->filters.plugins, nullptr);
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(d));
  EXPECT_EQ(VxEngPaletteCount(), palettes);  // plug-in list and pool: the leak check
}

TEST_F(Device, EnableFailuresLeaveNothingBehind) {
  // A plug-in is configured so that the allocations for its list are among those that fail.
  PutDriverFile("VOXTPLUG.ini", "[iVOXTFilter]\r\nCount=1\r\nPluginID0=f\r\n[f]\r\nInstallPath=f.dll\r\n");
  PhysicalDevice* warm = Enable();  // the model is loaded once for the process
  ASSERT_NE(warm, nullptr);
  GrDisablePdev(warm);
  const ULONG palettes = VxEngPaletteCount();

  // Every heap allocation on the way fails once in turn; each failure answers no
  // device and leaves nothing (the leak check sees the rest).
  int failures = 0;
  // n moves the failing allocation one step further each time, from the first one on, until Enable
  // gets through. The limit only keeps the loop finite.
  for (int n = 0; n < 5000; ++n) {
    VxHeapFailAfter(n);
    PhysicalDevice* d = Enable();
    // Switched off before the device is disabled or anything is checked, so the failure hits
    // Enable alone.
    VxHeapFailAfter(-1);
    if (d) {
      GrDisablePdev(d);
      break;
    }
    ++failures;
    EXPECT_EQ(VxEngPaletteCount(), palettes) << "failure " << n;
  }
  EXPECT_GT(failures, 1);
  EXPECT_EQ(EnvPath().empty(), false);

  // The palette comes from the engine and has its own failure switch, so it gets a separate case.
  VxEngFailAfter(0);  // the palette
  SetLastError(0);
  EXPECT_EQ(Enable(), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  EXPECT_EQ(VxEngPaletteCount(), palettes);

  GrSetModuleHandle(nullptr);  // before attach
  EXPECT_EQ(Enable(), nullptr);
  GrSetModuleHandle(kModule);
}

}  // namespace
}  // namespace voxt::test
