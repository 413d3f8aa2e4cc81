// The physical device's life: enable, complete, reset between documents,
// disable. Every failure while enabling frees what was made.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>

#include "core/model/sys-services.h"
#include "graphics/device/pdev.h"
#include "graphics/draw/clip.h"
#include "graphics/draw/paint-hooks.h"
#include "graphics/job/carry-over.h"
#include "graphics/job/forms.h"
#include "graphics/output/pcb.h"
#include "graphics/output/state.h"
#include "graphics/text/glyph-cache.h"
#include "platform/base.h"
#include "platform/heap.h"

namespace {

std::atomic<HMODULE> g_module{nullptr};

// The device and the per-page parts it points to, in one pool block.
struct DeviceBlock {
  PhysicalDevice device;  // first: the block's address is the device's
  PageCommandBuffer commands;
  PageStateCache state;
  RealizedBrush solidBrush;
  GlyphCache glyphCache;
};

}  // namespace

HMODULE GrGetModuleHandle() { return g_module.load(); }
void GrSetModuleHandle(HMODULE module) { g_module.store(module); }

// GrIsValidPdev.
int GrIsValidPdev(const PhysicalDevice* pdev) {
  if (!pdev || pdev->magic != kPdevMagic || pdev->endMagic != kPdevMagic) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return 1;
}

// GrFreePdev: what enabling made, in reverse; the device goes with its pool.
void GrFreePdev(PhysicalDevice* pdev) {
  if (!pdev) return;
  if (pdev->appDevmode) PoolFree(pdev->pool, pdev->appDevmode);
  pdev->appDevmode = nullptr;
  pdev->module = nullptr;
  IcmReleaseSlot(pdev);
  // The plug-in list and the palette are not pool memory: a failure after they
  // were made must not leave them behind.
  PluginFreeList(pdev->filters.plugins);
  pdev->filters.plugins = nullptr;
  PluginFreeStringList(static_cast<PluginStringList*>(pdev->filters.chain));
  pdev->filters.chain = nullptr;
  if (pdev->palette) EngDeletePalette(pdev->palette);
  pdev->palette = nullptr;
  if (pdev->context) CtxRelease(pdev->context);
  pdev->context = nullptr;
  pdev->magic = pdev->endMagic = 0;
  PoolDestroy(pdev->pool);
}

// GrEnablePdev.
PhysicalDevice* GrEnablePdev(const DEVMODEW* devmode, ULONG patternCount, HSURF* patterns, ULONG gdiInfoSize,
                             ULONG* gdiInfo, ULONG devInfoSize, DEVINFO* devInfo, HANDLE printer) {
  DevicePool* pool = PoolCreate();
  auto* block = static_cast<DeviceBlock*>(PoolAlloc(pool, sizeof(DeviceBlock)));
  if (!block) {
    PoolDestroy(pool);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::memset(block, 0, sizeof *block);
  PhysicalDevice* pdev = &block->device;
  pdev->output.commands = &block->commands;
  pdev->state = &block->state;
  pdev->solidBrush = &block->solidBrush;
  pdev->glyphCache = &block->glyphCache;
  pdev->pool = pool;
  pdev->magic = pdev->endMagic = kPdevMagic;
  pdev->printer = printer;
  pdev->output.printer = printer;
  pdev->output.device = pdev;
  PcbReset(&pdev->output);

  auto fail = [pdev](DWORD error) -> PhysicalDevice* {
    if (error) SetLastError(error);
    GrFreePdev(pdev);
    return nullptr;
  };

  pdev->module = GrGetModuleHandle();
  if (!pdev->module) return fail(ERROR_INVALID_HANDLE);

  pdev->context = CtxCreate(printer, printer, nullptr, kKindGraphicsAsked);
  if (!pdev->context) return fail(0);
  size_t length = 0;
  if (devmode) length = static_cast<size_t>(devmode->dmSize) + devmode->dmDriverExtra;
  if (!GrDmMergeIntoContext(pdev->context, reinterpret_cast<const BYTE*>(devmode), length, kGrMergeEnable))
    return fail(ERROR_NOT_ENOUGH_MEMORY);

  if (devmode) {
    pdev->appDevmode = static_cast<DEVMODEW*>(PoolCopy(pool, devmode, length));
    if (!pdev->appDevmode) return fail(ERROR_NOT_ENOUGH_MEMORY);
    pdev->appDevmodeSize = static_cast<uint32_t>(length);
  }

  GrReadSettings(pdev);

  GDIINFO gdi{};
  GrFillGdiInfo(pdev, sizeof gdi, &gdi);
  if (gdiInfo) std::memcpy(gdiInfo, &gdi, std::min<size_t>(gdiInfoSize, sizeof gdi));
  if (!GrFillDevInfo(pdev, devInfoSize, devInfo, gdi.ulHTPatternSize)) return fail(ERROR_NOT_ENOUGH_MEMORY);

  // No device fonts and no standard patterns.
  pdev->deviceFonts = nullptr;
  if (devInfo && devInfoSize >= offsetof(DEVINFO, cFonts) + sizeof(ULONG)) devInfo->cFonts = 0;
  for (ULONG i = 0; patterns && i < patternCount; ++i) patterns[i] = nullptr;

  // Without a cache every clip is simply sent each time.
  pdev->clipCache = ClipCacheCreate(pdev);
  pdev->osVersion.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
  if (!GetVersionExW(&pdev->osVersion)) std::memset(&pdev->osVersion, 0, sizeof pdev->osVersion);
  return pdev;
}

// GrFinishPdev.
void GrFinishPdev(PhysicalDevice* pdev, HDEV engineDevice) {
  if (!GrIsValidPdev(pdev)) return;
  pdev->engineDevice = engineDevice;
}

// GrResetPdev: an open document moves to the new device.
BOOL GrResetPdev(PhysicalDevice* oldPdev, PhysicalDevice* newPdev) {
  if (!GrIsValidPdev(oldPdev) || !GrIsValidPdev(newPdev)) return FALSE;
  if (!(oldPdev->flags & kPdevInDocument)) return TRUE;  // between documents: nothing to carry

  newPdev->pageCounter = oldPdev->pageCounter;
  oldPdev->flags |= kPdevContinueAfterReset;
  newPdev->flags |= kPdevContinueAfterReset | kPdevInDocument;
  newPdev->jobId = oldPdev->jobId;

  if (!PcbFlush(&oldPdev->output)) return FALSE;

  newPdev->output.library = oldPdev->output.library;
  newPdev->output.target = oldPdev->output.target;
  newPdev->output.write = oldPdev->output.write;
  newPdev->filters.hasPlugins = oldPdev->filters.hasPlugins;
  newPdev->filters.interface = oldPdev->filters.interface;
  newPdev->filters.getInterface = oldPdev->filters.getInterface;
  newPdev->filters.disposeInterface = oldPdev->filters.disposeInterface;
  if (oldPdev->documentName && oldPdev->documentNameLength > 0) {
    const size_t n = static_cast<size_t>(oldPdev->documentNameLength);
    auto* name = static_cast<char*>(PoolAlloc(newPdev->pool, n + 1));
    if (name) {
      std::memcpy(name, oldPdev->documentName, n);
      name[n] = 0;
      newPdev->documentName = name;
      newPdev->documentNameLength = oldPdev->documentNameLength;
    }
  }
  // The colour slot moves to the new device: the old one's disable must not
  // release it.
  newPdev->colourTransform = oldPdev->colourTransform;
  newPdev->colourProfile = oldPdev->colourProfile;
  oldPdev->colourTransform = nullptr;
  oldPdev->colourProfile = nullptr;
  // The old device's glyphs are forgotten; its generation carries on.
  GlyphCacheFlush(oldPdev);
  newPdev->glyphCache->generation = oldPdev->glyphCache->generation;
  if (newPdev->rasterBanding) JobCopyCredentials(newPdev->context, oldPdev->context);
  newPdev->takeOver = oldPdev->takeOver;
  if (newPdev->takeOver &&
      JobTakeOverDevmode(newPdev->context, reinterpret_cast<const BYTE*>(oldPdev->appDevmode), oldPdev->appDevmodeSize,
                         reinterpret_cast<BYTE*>(newPdev->appDevmode), newPdev->appDevmodeSize)) {
    newPdev->passThrough = oldPdev->passThrough;
    newPdev->printMethod = oldPdev->printMethod;
  }
  return TRUE;
}

// GrDisablePdev: GrFreePdev also takes the palette and the plug-in list; the
// device fonts and the filter chain are freed here once they exist.
void GrDisablePdev(PhysicalDevice* pdev) {
  if (!GrIsValidPdev(pdev)) return;
  ClipCacheFree(pdev, static_cast<ClipCache*>(pdev->clipCache));
  pdev->clipCache = nullptr;
  GrFreePdev(pdev);
}
