// The physical device: everything one printer device context needs from
// DrvEnablePDEV to DrvDisablePDEV, and the pool all of its memory comes from.
//
// Invariants:
// - A PhysicalDevice is the first block of its own DevicePool; freeing the pool
//   frees the device and every block the hooks took for it.
// - magic and endMagic hold kPdevMagic while the device lives; GrIsValidPdev
//   checks both before any hook works on a device.
// - The context is the device's own (CtxCreate at enable, CtxRelease at disable).
// - The page command buffer, the page state, the solid brush and the glyph cache
//   share the device's block: their pointers are set at enable and never null
//   on a device GrEnablePdev made.
//
// This header is the bottom of the driver: it names the parts the layers above
// define (output, draw, text) without including them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/model/context.h"
#include "core/settings/plugins.h"
#include "platform/engine.h"
#include "platform/sysinfo.h"

struct PageCommandBuffer;  // graphics/output/pcb.h
struct PageStateCache;     // graphics/output/state.h
struct RealizedBrush;      // graphics/draw/paint.h
struct GlyphCache;         // graphics/text/glyph-cache.h

inline constexpr uint32_t kPdevMagic = 0x19651013;

// Device flags.
inline constexpr uint32_t kPdevInDocument = 0x4;
inline constexpr uint32_t kPdevAbort = 0x8;
inline constexpr uint32_t kPdevInPage = 0x8000;
inline constexpr uint32_t kPdevContinueAfterReset = 0x100000;

// The mode every caller of TextToNarrow uses.
inline constexpr uint32_t kTextNarrowMode = 128;

// ---- the pool

struct PoolBlock {
  PoolBlock* next;  // the 8-byte link in front of the caller's memory
};
struct DevicePool {
  PoolBlock* first;  // the head cell: the newest block
};
static_assert(sizeof(PoolBlock) == 8 && sizeof(DevicePool) == 8);

// A new empty pool (GlobalAlloc, fixed), or null.
DevicePool* PoolCreate();
// size bytes behind a new block at the front of the pool, not zero-filled; null
// when memory runs out or size + 8 overflows.
void* PoolAlloc(DevicePool* pool, size_t size);
// Unlinks and frees the block of p; a pointer not from this pool is ignored.
void PoolFree(DevicePool* pool, void* p);
// Frees every block and the head. Null is fine.
void PoolDestroy(DevicePool* pool);
// A pool copy of size bytes from src, or null.
void* PoolCopy(DevicePool* pool, const void* src, size_t size);

// ---- the device

// The output binding as this device knows it so far: the job output joins it
// with the job-output work.
struct JobOutputTarget {
  HANDLE printer;
  struct PhysicalDevice* device;  // back pointer
  PageCommandBuffer* commands;
  HMODULE library;                // the spooler-side library or the first filter
  HANDLE target;                  // the library's handle of the job
  void* write;                    // the library's write entry
};

struct FilterBinding {
  uint32_t hasPlugins;
  PluginList* plugins;
  void* chain;         // the filter chain list, built with the job output
  uint32_t anyForceRaw;
  void* interface;     // the first filter's interface
  void* getInterface;  // its two entries
  void* disposeInterface;
};

struct PhysicalDevice {
  uint32_t magic;
  DriverContext* context;
  DevicePool* pool;
  HANDLE printer;
  HDEV engineDevice;
  HSURF surface;
  HPALETTE palette;
  uint32_t flags;
  uint32_t paperWidthDots, paperLengthDots;            // items 41, 40
  int32_t printableWidthDots, printableLengthDots;     // items 43, 42
  int32_t printableWidthTenthMm, printableLengthTenthMm;
  int32_t offsetX, offsetY;                            // items 44, 45
  int32_t pageCounter;
  HMODULE module;
  int16_t copies;
  int16_t rasterBanding;
  int16_t colourProcess;
  uint16_t resolution;
  int16_t language;
  int16_t passThrough;
  uint32_t machineColourType;
  uint32_t emfSpooling;
  uint32_t colour;
  int16_t printAreaKind;
  uint32_t hiddenFunc4;       // item 353
  uint32_t hiddenFrontText;   // 1 when item 364 is set or item 348 has 0x80
  uint32_t hiddenFunc18;      // item 367: drawing suppressed
  int16_t hiddenFunc30;       // item 379
  int16_t hiddenFunc5;        // item 354
  uint32_t hidden2Func11;     // item 458
  char* documentName;
  int16_t documentNameLength;
  void* deviceFonts;  // always none: device fonts are not offered
  void* clipCache;    // made by the clipping work
  JobOutputTarget output;
  PageStateCache* state;      // the graphic state sent on this page
  RealizedBrush* solidBrush;  // rewritten by BrushSelect for each solid-colour call
  uint32_t bandOriginX, bandOriginY, bandCounter, bandAreaWidth, bandAreaLength;
  const WCHAR* outputLibraryName;
  void* colourTransform;
  void* colourProfile;
  uint8_t colourMatching;  // item 130
  uint8_t icmType;         // item 131
  uint32_t textAsBitmap;
  // The font selection last sent on this page (text output): valid mark,
  // font id and text kind. Forgotten at every page start.
  uint16_t lastFontValid;
  uint32_t lastFontId;
  uint8_t lastFontTextKind;
  GlyphCache* glyphCache;  // the glyphs the printer holds on this page
  uint32_t printMethod;  // item 209
  DEVMODEW* appDevmode;  // pool copy of the DEVMODE given at enable
  uint32_t appDevmodeSize;
  uint32_t jobId;
  int32_t pageStarted;
  uint32_t takeOver;
  uint32_t apiUse, devmodeCondition, method7;
  OSVERSIONINFOW osVersion;
  uint32_t sourceResolution;
  FilterBinding filters;
  uint32_t endMagic;
};

// 1 when the device is non-null with the magic at both ends; otherwise
// ERROR_INVALID_PARAMETER and 0.
int GrIsValidPdev(const PhysicalDevice* pdev);

// The module handle kept at attach (null before attach or after detach).
HMODULE GrGetModuleHandle();
void GrSetModuleHandle(HMODULE module);

// DrvEnablePDEV: the device, or null with nothing left allocated.
PhysicalDevice* GrEnablePdev(const DEVMODEW* devmode, ULONG patternCount, HSURF* patterns, ULONG gdiInfoSize,
                             ULONG* gdiInfo, ULONG devInfoSize, DEVINFO* devInfo, HANDLE printer);
void GrFinishPdev(PhysicalDevice* pdev, HDEV engineDevice);
BOOL GrResetPdev(PhysicalDevice* oldPdev, PhysicalDevice* newPdev);
void GrDisablePdev(PhysicalDevice* pdev);
// Frees the DEVMODE copy, the context and the pool with the device.
void GrFreePdev(PhysicalDevice* pdev);

// The device's settings, copied once from the context's items.
void GrReadSettings(PhysicalDevice* pdev);
void GrReadPageGeometry(PhysicalDevice* pdev);
// The printer driver's folder (no trailing backslash) into buffer (capacity
// characters), put into PATH when it is not there; withName appends a backslash
// and the spooler-side library's file name. 1 done, 0 failed.
int GrDriverDirectory(PhysicalDevice* pdev, HANDLE printer, WCHAR* buffer, size_t capacity, int withName);

// GDIINFO and DEVINFO (at most the caller's sizes).
void GrFillGdiInfo(PhysicalDevice* pdev, ULONG size, GDIINFO* out);
// 1 done; 0 when the palette cannot be made.
int GrFillDevInfo(PhysicalDevice* pdev, ULONG size, DEVINFO* out, ULONG patternSize);
// HT_PATSIZE code for a resolution; plain: the form without _M.
ULONG GrHalftoneSizeForDpi(ULONG x, ULONG y, int plain);
// Mode 1: the code page of a charset; mode 2: the charset of a code page.
// 1 found (*out set), 0 not.
int GrCharsetForCodePage(uint32_t mode, uint32_t value, uint32_t* out);
// Monochrome raster output: raster banding, colour process 1 and dmColor 1.
int GrIsMonoRaster(const PhysicalDevice* pdev);
