// The document hooks: the output target bound at document start, the job's
// start records on the first page, each page's records, and the target's
// document and page calls.
#include "graphics/job/job-output.h"

#include <cstring>

#include "core/model/item.h"
#include "core/model/rule-engine.h"
#include "core/settings/ini.h"
#include "core/settings/paths.h"
#include "core/settings/plugins.h"
#include "graphics/draw/clip.h"
#include "graphics/job/carry-over.h"
#include "graphics/job/credentials.h"
#include "graphics/job/forms.h"
#include "graphics/output/commands.h"
#include "graphics/output/records.h"
#include "graphics/output/state.h"
#include "graphics/templates/templates.h"
#include "graphics/text/glyph-cache.h"
#include "graphics/text/narrow.h"
#include "graphics/text/text-font.h"
#include "platform/base.h"
#include "platform/module.h"
#include "tables/item-ids.h"

namespace {

PhysicalDevice* DeviceOf(SURFOBJ* surface) {
  PhysicalDevice* pdev = surface ? reinterpret_cast<PhysicalDevice*>(surface->dhpdev) : nullptr;
  return GrIsValidPdev(pdev) ? pdev : nullptr;
}

uint32_t Item(PhysicalDevice* pdev, uint32_t item) {
  return static_cast<uint32_t>(ItemGetValue(pdev->context, item));
}

const FilterPluginInterface* Filter(const PhysicalDevice* pdev) {
  return pdev->filters.hasPlugins ? static_cast<const FilterPluginInterface*>(pdev->filters.interface) : nullptr;
}

// A spooler-side entry of the bound library, looked up when used; null when
// the library does not export it.
template <class F>
F SplEntry(const PhysicalDevice* pdev, const char* name) {
  return pdev->output.library ? reinterpret_cast<F>(GetProcAddress(pdev->output.library, name)) : nullptr;
}

// The first page of a pass-through job is the application's own bytes.
bool PassThroughFirstPage(const PhysicalDevice* pdev) { return pdev->passThrough && pdev->pageCounter <= 1; }

// Step 4 of the document start: the stored print method changed since the
// settings were merged, so they are merged again.
int MergeWhenMethodChanged(PhysicalDevice* pdev) {
  DriverContext* ctx = pdev->context;
  const WCHAR* section = SysGetPrinterName(ctx);
  const WCHAR* ini = IniGetSettingsPath(ctx);
  const int stored = (section && ini && ini[0]) ? IniReadInt(section, u"PrnMethod", 0, ini) : 0;
  if (static_cast<uint32_t>(stored) == Item(pdev, kItemQdmPrnMethod)) return 1;
  return GrDmMergeIntoContext(ctx, nullptr, 0, kGrDocumentMergeFlags);
}

// Undoes a filter binding that cannot start: interface, library, chain.
void UnbindFilters(PhysicalDevice* pdev) {
  FilterBinding& f = pdev->filters;
  if (f.interface && f.disposeInterface) reinterpret_cast<FilterDisposeInterfaceFn>(f.disposeInterface)(f.interface);
  f.interface = nullptr;
  if (pdev->output.library) FreeLibrary(pdev->output.library);
  pdev->output.library = nullptr;
  pdev->output.write = nullptr;
  GrFreeFilterChain(pdev);
}

// Loads the first filter of the chain and binds its interface. A filter that
// is configured but cannot be used fails the job: printing around it would
// skip whatever the filter is there to do.
int BindFilters(PhysicalDevice* pdev, const WCHAR* libraryPath) {
  FilterBinding& f = pdev->filters;
  char narrow[2 * kPathMax + 1];
  const uint32_t n = TextToNarrow(narrow, sizeof narrow - 1, libraryPath,
                                  static_cast<uint32_t>(VxWideLen(libraryPath) * sizeof(WCHAR)), kTextNarrowMode);
  narrow[n] = 0;
  auto* chain = GrBuildFilterChain(f.plugins, narrow);
  if (!chain) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  f.chain = chain;
  pdev->output.library = chain->names[0] ? LoadLibraryA(chain->names[0]) : nullptr;
  if (!pdev->output.library) {
    UnbindFilters(pdev);
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  if (!GrBindFilterPlugin(pdev)) {
    UnbindFilters(pdev);
    SetLastError(ERROR_PROC_NOT_FOUND);
    return 0;
  }
  pdev->output.write = reinterpret_cast<void*>(Filter(pdev)->Write);
  return 1;
}

// Step 5 of the document start: bind the target and start its document.
int BindAndStartTarget(PhysicalDevice* pdev) {
  JobOutputTarget& out = pdev->output;
  WCHAR path[kPathMax];
  if (!GrDriverDirectory(pdev, pdev->printer, path, kPathMax, 1)) path[0] = 0;
  out.target = nullptr;
  out.write = nullptr;
  out.printer = pdev->printer;
  if (pdev->filters.hasPlugins) {
    if (!path[0]) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return 0;
    }
    if (!BindFilters(pdev, path)) return 0;
    const FilterPluginInterface* iface = Filter(pdev);
    char** names = static_cast<FilterChainList*>(pdev->filters.chain)->names;
    HANDLE handle = nullptr;
    if (!iface->Open(&handle, names)) {
      UnbindFilters(pdev);
      SetLastError(ERROR_OPEN_FAILED);
      return 0;
    }
    out.target = handle;
    iface->StartDoc(handle, pdev->printer, pdev->jobId);
    return 1;
  }
  out.library = path[0] ? LoadLibraryW(path) : nullptr;
  if (!out.library) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  out.write = reinterpret_cast<void*>(GetProcAddress(out.library, kSplWritePrinter));
  auto start = SplEntry<SplStartDocFn>(pdev, kSplStartDocEx);
  if (!start) start = SplEntry<SplStartDocFn>(pdev, kSplStartDoc);
  if (start) out.target = start(pdev->printer, pdev->jobId);
  return 1;
}

// Step 8: the job's own document name when EMF spooling asks for it, else the
// application's, in narrow text from the pool.
void KeepDocumentName(PhysicalDevice* pdev, const WCHAR* given) {
  if (pdev->documentName) PoolFree(pdev->pool, pdev->documentName);
  pdev->documentName = nullptr;
  pdev->documentNameLength = 0;
  WCHAR stored[kJobDocumentMax];
  const WCHAR* name = given;
  if (Item(pdev, kItemQdmExtOutputEMFSpool) && JobReadInfoText(pdev->printer, pdev->jobId, &JOB_INFO_1W::pDocument, stored, kJobDocumentMax))
    name = stored;
  if (!name || !name[0]) return;
  const size_t chars = VxWideLen(name);
  // The length is kept in 16 bits; the job-name line uses far fewer bytes.
  const size_t kept = chars < kJobDocumentMax ? chars : kJobDocumentMax - 1;
  const size_t bytes = (kept + 1) * 2;
  auto* narrow = static_cast<char*>(PoolAlloc(pdev->pool, bytes));
  if (!narrow) return;  // the job runs without its name line
  const uint32_t n =
      TextToNarrow(narrow, bytes - 1, name, static_cast<uint32_t>(kept * sizeof(WCHAR)), kTextNarrowMode);
  narrow[n] = 0;
  pdev->documentName = narrow;
  pdev->documentNameLength = static_cast<int16_t>(n);
}

// The JobDevmode record carries the page size and scaling from before the
// automatic output size; the adjustment is applied again after it.
int WriteJobDevmode(PhysicalDevice* pdev) {
  DriverContext* ctx = pdev->context;
  const uint32_t front = Item(pdev, kItemQdmFrontFunc);
  if (front & kFrontFuncFit) OutPaperRestoreFit(ctx);
  if (front & kFrontFuncSize) OutPaperRestoreSize(ctx);
  if (!RecWriteJobDevmode(pdev)) return 0;
  if ((front & kFrontFuncFit) && OutPaperFitSaved(ctx)) {
    OutPaperAdjustFit(ctx);
    OutPaperMarkFit(ctx, 0);
  }
  if ((front & kFrontFuncSize) && OutPaperSizeSaved(ctx)) {
    OutPaperAdjustSize(ctx);
    OutPaperMarkSize(ctx, 0);
  }
  return 1;
}

// Step 5 of the page start: the job's start records.
int WriteJobStart(PhysicalDevice* pdev, bool firstPage) {
  JobOutputTarget* out = &pdev->output;
  PcbReset(out);
  if (!RecWriteGroupText(out, pdev->context, kRecJobStartText, TplJobStartText)) return 0;
  if (firstPage && pdev->documentName && !RecWriteJobName(pdev)) return 0;
  if (pdev->devmodeCondition && !WriteJobDevmode(pdev)) return 0;
  return 1;
}

}  // namespace

// GrStartDoc.
BOOL GrStartDoc(SURFOBJ* surface, const WCHAR* documentName, DWORD jobId) {
  PhysicalDevice* pdev = DeviceOf(surface);
  if (!pdev) return FALSE;
  DriverContext* ctx = pdev->context;
  if (jobId) pdev->jobId = jobId;
  JobReloadSettings(ctx, pdev->appDevmode, pdev->appDevmodeSize, kGrDocumentMergeFlags, pdev->printer, pdev->jobId);

  pdev->apiUse = Item(pdev, kItemQdmAPIUseFlag);
  pdev->devmodeCondition = RuleEvalHookItem(ctx, static_cast<uint16_t>(kItemWdmJudgeHookCore00)) ? 1 : 0;
  if (pdev->apiUse || pdev->devmodeCondition) pdev->sourceResolution = 0;
  if (!MergeWhenMethodChanged(pdev)) return FALSE;

  const bool continues = pdev->flags & kPdevContinueAfterReset;
  if (!continues && !BindAndStartTarget(pdev)) return FALSE;
  pdev->flags |= kPdevInDocument;
  if (!continues) {
    pdev->pageCounter = 0;
    pdev->flags &= ~kPdevInPage;
  }
  KeepDocumentName(pdev, documentName);
  return TRUE;
}

// GrStartPage.
BOOL GrStartPage(SURFOBJ* surface) {
  PhysicalDevice* pdev = DeviceOf(surface);
  if (!pdev) return FALSE;
  pdev->pageStarted = 1;
  if (const FilterPluginInterface* iface = Filter(pdev)) {
    iface->StartPage(pdev->output.target);
  } else if (auto start = SplEntry<SplHandleFn>(pdev, kSplStartPage)) {
    start(pdev->output.target);
  }
  if (pdev->flags & kPdevAbort) return FALSE;
  if (pdev->flags & kPdevInPage) return TRUE;
  pdev->flags |= kPdevInPage;
  ++pdev->pageCounter;

  const bool continues = pdev->flags & kPdevContinueAfterReset;
  if (pdev->pageCounter == 1 || continues) {
    pdev->flags &= ~kPdevContinueAfterReset;
    if (!WriteJobStart(pdev, pdev->pageCounter == 1 && !continues)) return FALSE;
  }
  JobOutputTarget* out = &pdev->output;
  const bool passThrough = PassThroughFirstPage(pdev);
  if (!passThrough && !RecWriteGroupText(out, pdev->context, kRecPageStartText, TplPageStartText)) return FALSE;
  // The page repeats its graphic state, its clip and its font selections.
  StResetPage(pdev);
  ClipCacheInvalidate(static_cast<ClipCache*>(pdev->clipCache));
  TextForgetFont(pdev);
  if (!passThrough && !CmdPageStart(out, pdev->printableWidthDots, pdev->printableLengthDots, pdev->resolution,
                                    pdev->resolution))
    return FALSE;
  return TRUE;
}

// GrSendPage: the target hears of the page end before the page's records go.
// The printer forgets its downloaded glyphs with the page, and so does the
// driver.
BOOL GrSendPage(SURFOBJ* surface) {
  PhysicalDevice* pdev = DeviceOf(surface);
  if (!pdev) return FALSE;
  GlyphCacheFlush(pdev);
  if (const FilterPluginInterface* iface = Filter(pdev)) {
    if (!iface->EndPage(pdev->output.target)) return FALSE;
  } else if (auto end = SplEntry<SplHandleFn>(pdev, kSplEndPage)) {
    end(pdev->output.target);
  }
  JobOutputTarget* out = &pdev->output;
  const bool passThrough = PassThroughFirstPage(pdev);
  if (!passThrough && !CmdPageEnd(out)) return FALSE;
  if (!PcbFlush(out)) return FALSE;
  if (!passThrough && !RecWriteGroupText(out, pdev->context, kRecPageEndText, TplPageEndText)) return FALSE;
  if (!(pdev->flags & kPdevInPage)) ++pdev->pageCounter;
  pdev->flags &= ~kPdevInPage;
  return TRUE;
}

// GrEndDoc: no record is written.
BOOL GrEndDoc(SURFOBJ* surface, FLONG) {
  PhysicalDevice* pdev = DeviceOf(surface);
  if (!pdev) return FALSE;
  JobOutputTarget& out = pdev->output;
  if (const FilterPluginInterface* iface = Filter(pdev)) {
    iface->EndDoc(out.target);
    iface->Close(out.target);
    reinterpret_cast<FilterDisposeInterfaceFn>(pdev->filters.disposeInterface)(pdev->filters.interface);
    pdev->filters.interface = nullptr;
    GrFreeFilterChain(pdev);  // built again for the next document
  } else {
    if (auto end = SplEntry<SplHandleFn>(pdev, kSplEndDoc)) end(out.target);
    if (auto close = SplEntry<SplHandleFn>(pdev, kSplClose)) close(out.target);
  }
  if (out.library && FreeLibrary(out.library)) out.library = nullptr;
  out.target = nullptr;
  out.write = nullptr;
  if (pdev->documentName) PoolFree(pdev->pool, pdev->documentName);
  pdev->documentName = nullptr;
  pdev->documentNameLength = 0;
  pdev->flags &= ~(kPdevInDocument | kPdevContinueAfterReset);
  return TRUE;
}
