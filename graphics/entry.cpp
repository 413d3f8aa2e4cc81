// The library's entries: load and unload, the mode query, the hook table, and
// the device hooks that lead to the physical device.
#include "graphics/entry.h"

#include "core/model/cache.h"
#include "core/model/core-variant.h"
#include "core/model/model-cache.h"
#include "core/model/sys-services.h"
#include "graphics/device/escape.h"
#include "graphics/device/pdev.h"
#include "graphics/device/surface.h"
#include "graphics/draw/blt-hooks.h"
#include "graphics/draw/paint-hooks.h"
#include "graphics/draw/path-hooks.h"
#include "graphics/job/forms.h"
#include "graphics/job/job-output.h"
#include "graphics/text/text-hooks.h"
#include "platform/base.h"

namespace {

// A hook as the table holds it (through the plain function-pointer type).
PFN Hook(auto fn) { return reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(fn)); }

// The array length is kGrHookCount, the same constant GrEnableDriver reports to the engine, so a
// new hook needs the count in entry.h raised with it: too many entries do not compile, and too few
// leave zeroed ones at the end. Hook() casts away each signature, so the compiler cannot notice a
// function paired with the wrong index.
const DRVFN kHooks[kGrHookCount] = {
    {INDEX_DrvEnablePDEV, Hook(DrvEnablePDEV)},
    {INDEX_DrvCompletePDEV, Hook(DrvCompletePDEV)},
    {INDEX_DrvDisablePDEV, Hook(DrvDisablePDEV)},
    {INDEX_DrvEnableSurface, Hook(DrvEnableSurface)},
    {INDEX_DrvDisableSurface, Hook(DrvDisableSurface)},
    {INDEX_DrvResetPDEV, Hook(DrvResetPDEV)},
    {INDEX_DrvRealizeBrush, Hook(DrvRealizeBrush)},
    {INDEX_DrvDitherColor, Hook(DrvDitherColor)},
    {INDEX_DrvStrokePath, Hook(DrvStrokePath)},
    {INDEX_DrvFillPath, Hook(DrvFillPath)},
    {INDEX_DrvStrokeAndFillPath, Hook(DrvStrokeAndFillPath)},
    {INDEX_DrvBitBlt, Hook(DrvBitBlt)},
    {INDEX_DrvCopyBits, Hook(DrvCopyBits)},
    {INDEX_DrvStretchBlt, Hook(DrvStretchBlt)},
    {INDEX_DrvTextOut, Hook(DrvTextOut)},
    {INDEX_DrvEscape, Hook(DrvEscape)},
    {INDEX_DrvQueryFont, Hook(DrvQueryFont)},
    {INDEX_DrvQueryFontTree, Hook(DrvQueryFontTree)},
    {INDEX_DrvQueryFontData, Hook(DrvQueryFontData)},
    {INDEX_DrvSendPage, Hook(DrvSendPage)},
    {INDEX_DrvStartPage, Hook(DrvStartPage)},
    {INDEX_DrvEndDoc, Hook(DrvEndDoc)},
    {INDEX_DrvStartDoc, Hook(DrvStartDoc)},
    {INDEX_DrvGetGlyphMode, Hook(DrvGetGlyphMode)},
    {INDEX_DrvQueryAdvanceWidths, Hook(DrvQueryAdvanceWidths)},
    {INDEX_DrvStartBanding, Hook(DrvStartBanding)},
    {INDEX_DrvNextBand, Hook(DrvNextBand)},
    {INDEX_DrvIcmCreateColorTransform, Hook(DrvIcmCreateColorTransform)},
    {INDEX_DrvIcmDeleteColorTransform, Hook(DrvIcmDeleteColorTransform)},
    {INDEX_DrvStretchBltROP, Hook(DrvStretchBltROP)},
};

// Undoes the cast in DrvEnablePDEV: the handle the engine passes back is the PhysicalDevice
// pointer itself.
PhysicalDevice* Device(DHPDEV d) { return reinterpret_cast<PhysicalDevice*>(d); }

}  // namespace

const DRVFN* GrHookTable() { return kHooks; }

// DllMain: the module handle and the context cache's locks at attach; the
// process-wide models, cached contexts and locks freed at detach.
BOOL DllMain(HMODULE module, DWORD reason, LPVOID) {
  // Thread attach and detach match neither branch and change nothing.
  if (reason == DLL_PROCESS_ATTACH) {
    GrSetModuleHandle(module);
    CoreSetVariant(&GrCoreVariant());
    SysInitLocks();
  } else if (reason == DLL_PROCESS_DETACH) {
    ModelFreeCache();
    // The cached contexts go before SysFreeLocks, because the locks guard that cache.
    CtxPurgeCache(1);
    SysFreeLocks();
    GrSetModuleHandle(nullptr);
  }
  return TRUE;
}

// DrvQueryDriverInfo: only the mode question (user mode).
BOOL DrvQueryDriverInfo(DWORD mode, PVOID buffer, DWORD size, PDWORD needed) {
  // Any other question is refused before needed or the buffer is touched.
  if (mode != DRVQUERY_USERMODE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Written before the size check, so a caller may ask with a null buffer, read 4 here, and call
  // again with enough room.
  if (needed) *needed = sizeof(DWORD);
  if (!buffer || size < sizeof(DWORD)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  *static_cast<DWORD*>(buffer) = 1;
  return TRUE;
}

// GrEnableDriver: the engine must be of the fifth generation or later.
BOOL GrEnableDriver(ULONG engineVersion, ULONG size, DRVENABLEDATA* data) {
  // The main version is in the high word: 0x20000 is refused, 0x30000 and above pass.
  if (engineVersion <= 0x2FFFF) {
    SetLastError(ERROR_BAD_DRIVER_LEVEL);
    return FALSE;
  }
  // The size is checked before the first write, so a short structure is left as it was.
  if (!data || size < sizeof(DRVENABLEDATA)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  data->iDriverVersion = kGrDriverVersion;
  data->c = kGrHookCount;
  // The engine gets the table itself, not a copy, so it must stay valid while the library is
  // loaded. The const is cast away only because the structure's member is not const; the table
  // must not be written.
  data->pdrvfn = const_cast<DRVFN*>(kHooks);
  return TRUE;
}

BOOL DrvEnableDriver(ULONG engineVersion, ULONG size, DRVENABLEDATA* data) {
  return GrEnableDriver(engineVersion, size, data);
}

// Nothing to undo: GrEnableDriver allocates nothing, and the process-wide caches are freed when
// DllMain sees the detach.
void DrvDisableDriver() {}

// The log address, the engine's device handle and the device name are not used. A null from
// GrEnablePdev goes back as a null handle, which tells the engine that the device could not be
// made.
DHPDEV DrvEnablePDEV(DEVMODEW* devmode, LPWSTR, ULONG patternCount, HSURF* patterns, ULONG gdiInfoSize,
                     ULONG* gdiInfo, ULONG devInfoSize, DEVINFO* devInfo, HDEV, LPWSTR, HANDLE printer) {
  return reinterpret_cast<DHPDEV>(
      GrEnablePdev(devmode, patternCount, patterns, gdiInfoSize, gdiInfo, devInfoSize, devInfo, printer));
}

// The engine's device handle, ignored in DrvEnablePDEV, reaches the device here.
void DrvCompletePDEV(DHPDEV device, HDEV engineDevice) { GrFinishPdev(Device(device), engineDevice); }

void DrvDisablePDEV(DHPDEV device) { GrDisablePdev(Device(device)); }

// The argument order matters: the old device comes first, the new one second.
BOOL DrvResetPDEV(DHPDEV oldDevice, DHPDEV newDevice) { return GrResetPdev(Device(oldDevice), Device(newDevice)); }

// This hook and those below receive a surface instead of a device handle, so Device() plays no
// part and the surface is passed on as it came.
BOOL DrvStartDoc(SURFOBJ* surface, LPWSTR documentName, DWORD jobId) { return GrStartDoc(surface, documentName, jobId); }

BOOL DrvStartPage(SURFOBJ* surface) { return GrStartPage(surface); }

BOOL DrvSendPage(SURFOBJ* surface) { return GrSendPage(surface); }

BOOL DrvEndDoc(SURFOBJ* surface, FLONG flags) { return GrEndDoc(surface, flags); }

ULONG DrvEscape(SURFOBJ* surface, ULONG escape, ULONG inSize, PVOID input, ULONG outSize, PVOID output) {
  return GrEscape(surface, escape, inSize, input, outSize, output);
}
