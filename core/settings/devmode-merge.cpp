// DmMergeIntoContext: an incoming DEVMODE brought into a context in one pass
// of fixed steps. A working copy of the context's area 1 takes the incoming
// DEVMODE; how much of it survives depends on whether it is this driver's and
// model's, and of which settings version. The bytes that describe the machine
// and the session always stay the context's.
#include <cstring>
#include <iterator>

#include "core/model/context-modules.h"
#include "core/model/core-variant.h"
#include "core/model/item.h"
#include "core/model/model-query.h"
#include "core/model/module-events.h"
#include "core/model/predicates.h"
#include "core/model/sys-services.h"
#include "core/settings/devmode-merge.h"
#include "core/settings/devmode.h"
#include "core/settings/jobinfo.h"
#include "core/settings/memini.h"
#include "core/settings/paper-geometry.h"
#include "core/settings/plugins.h"
#include "core/settings/public-fields.h"
#include "core/model/context.h"
#include "core/settings/helpers.h"
#include "core/settings/lists.h"
#include "core/settings/modules.h"
#include "core/settings/store.h"
#include "core/settings/user-code.h"
#include "core/settings/value-check.h"
#include "tables/build-switches.h"
#include "tables/item-ids.h"

namespace {

constexpr uint64_t kOutPaperAsInput = 1024;

// The session bytes the context keeps.
constexpr uint32_t kSessionItems[] = {kItemQdmCallSrc,   kItemQdmOSKind,           kItemQdmBatchInst,
                                      kItemQdmPrintLog,  kItemQdmBiDirect,         kItemQdmNoPermission,
                                      kItemQdmServerClientMode, kItemQdmPropertyType, kItemQdmTSE,
                                      kItemQdmAdmin,     kItemQdmBidiFunc};

struct Kept {
  uint64_t session[std::size(kSessionItems)];
  uint64_t lockPrnMethod, frontFunc, jobComplete, jobError;
};

bool Has(uint32_t flags, uint32_t group) { return (flags & group) != 0; }

// Where a DEVMODE's private part starts, when a whole one fits the block's
// area 1 there; else where it belongs.
uint32_t PrivateAt(const BYTE* dm) {
  const uint32_t at = DmRead16(dm, kDmSizeAt);
  return at + DmGetPrivateSize() <= DmGetExternalSize() ? at : DmGetPublicSize();
}

// 0: this driver's and model's, current; 1: older, convertible; 2: only the
// public part is usable.
int Classify(const BYTE* work) {
  const size_t n = DmGetExternalSize();
  if (DmValidateHeader(work, n)) return 0;
  if (!DmValidateModel(work, n)) return 2;
  const int version = DmCheckVersion(work, n);
  return version == 0 || version == 1 ? version : 2;
}

// Step 4: the incoming DEVMODE into the working copy, then as much of it as
// its class allows.
void TakeIncoming(DriverContext* ctx, BYTE* work, const BYTE* dm, size_t length) {
  BYTE* own = ctx->devmode->bytes;
  const size_t n = DmGetExternalSize();
  DmCopyDriverDevmode(dm, length, work, n);
  const int kind = Classify(work);
  if (kind == 1) {
    std::memcpy(own, work, n);
    DmUpgradeVersion(work, n, ctx);
    std::memcpy(work, own, n);
  } else if (kind == 2) {
    std::memcpy(work + PrivateAt(work), own + PrivateAt(own), DmGetPrivateSize());
  }
}

void SaveKept(DriverContext* ctx, uint32_t flags, Kept* k) {
  for (size_t i = 0; i < std::size(kSessionItems); ++i) k->session[i] = ItemGetValue(ctx, kSessionItems[i]);
  k->lockPrnMethod = ItemGetValue(ctx, kItemQdmLockPrnMethod);
  k->frontFunc = ItemGetValue(ctx, kItemQdmFrontFunc);
  if (flags & kMergeKeepJobNotices) {
    k->jobComplete = ItemGetValue(ctx, kItemQdmSupportFunc2SelectJobComplete);
    k->jobError = ItemGetValue(ctx, kItemQdmSupportFunc2SelectJobErr);
  }
}

void RestoreKept(DriverContext* ctx, uint32_t flags, const Kept& k) {
  for (size_t i = 0; i < std::size(kSessionItems); ++i) ItemSetValue(ctx, kSessionItems[i], k.session[i]);
  ItemSetValue(ctx, kItemQdmFrontFunc, k.frontFunc);
  if (ItemIsPrintTypeLocked(ctx) && ItemGetValue(ctx, kItemQdmFunc2SelectPreviewFlag) == 0 &&
      !(flags & kMergeDropPrnLock))
    ItemSetValue(ctx, kItemQdmLockPrnMethod, k.lockPrnMethod);
  if (flags & kMergeKeepJobNotices) {
    ItemSetValue(ctx, kItemQdmSupportFunc2SelectJobComplete, k.jobComplete);
    ItemSetValue(ctx, kItemQdmSupportFunc2SelectJobErr, k.jobError);
  }
}

// Step 11 (build feature bit 8, off in this build): the background-pattern
// plug-in takes over copy protection from watermarks and toner saving.
void TintBlockStep(DriverContext* ctx) {
  char path[260] = {};
  if (!PluginIsTessuUiRegistered(ctx) || !PluginFindTessuUi(ctx, path)) {
    ItemSetValue(ctx, kItemQdmFunc2SelectTintBlockUI, 0);
    return;
  }
  ItemSetValue(ctx, kItemQdmFunc2SelectTintBlockUI, 1);
  ItemSetValue(ctx, kItemQdmFuncSelectCopyProtect, 1);
  ItemSetValue(ctx, kItemQdmFuncSelectWaterMark, 0);
  ItemSetValue(ctx, kItemQdmFuncSelectTonerSave, 0);
  const uint64_t kind = ItemGetValue(ctx, kItemQdmNUPPOSTKind);
  if (kind == 10 || kind == 11) {
    ItemSetValue(ctx, kItemQdmFuncSelectNup, 0);
    ItemSetValue(ctx, kItemQdmNUPPOSTKind, 1);
    ItemSetValue(ctx, kItemQdmNUPType, DmReadShort(ctx->devmode->bytes, kDmOffOrientation) == 1 ? 1 : 3);
  }
}

// Step 22 without a derive flag: a free-size paper refreshes its slot, then
// the output geometry follows item 46.
void RefreshPaper(DriverContext* ctx, const DmMergeForm& form) {
  const auto code = static_cast<uint16_t>(ItemGetValue(ctx, kItemDmPaperSize));
  if (FreeSizeIsSlotPaper(code, ctx)) {
    FreeSizeRefreshCache(ctx);
    const int slot = FreeSizeSlotFromPaper(code, ctx);
    FreeSizeCacheCustomSize(ctx, code, slot);
    FreeSizeCacheToSourceItems(ctx, slot);
  }
  const auto out = static_cast<uint16_t>(ItemGetValue(ctx, kItemQdmOutPaperSize));
  if (form.orientedOutGeometry)
    DmComputeOutPaperGeometryOriented(out, kItemQdmOutPaperSize, ctx, ctx->devmode);
  else
    DmComputeOutPaperGeometry(out, kItemQdmOutPaperSize, ctx, ctx->devmode);
}

}  // namespace

int DmMergeIntoContext(DriverContext* ctx, const BYTE* dm, size_t length, uint32_t flags) {
  return CoreGetVariant().mergeIntoContext(ctx, dm, length, flags);
}

int DmMergeIntoContextShared(DriverContext* ctx, const BYTE* dm, size_t length, uint32_t flags) {
  return DmMergeIntoContextAs(ctx, dm, length, flags, kDmMergeSharedForm);
}

int DmMergeIntoContextAs(DriverContext* ctx, const BYTE* dm, size_t length, uint32_t flags, const DmMergeForm& form) {
  if (!ctx || !ctx->devmode || !ctx->work) return 0;
  if (!(flags & (kMergeRun | kMergeRunToo))) return 1;
  // The flags and item 1039 are the caller's request and stand even when the
  // working copy cannot be had; the DEVMODE is then left as it was.
  ctx->work->mergeFlags = flags;
  if (!(flags & kMergeNoStored)) ItemSetValue(ctx, kItemWdmCtrlWorkPrompt, (flags & kMergePrompt) ? 1 : 0);
  const uint32_t size = DmGetExternalSize();
  auto* work = static_cast<BYTE*>(SysAllocZero(size));
  if (!work) return 0;

  // The session bytes and the print-method lock are the context's own, taken
  // before an older incoming DEVMODE is laid over area 1 for its conversion:
  // a caller's DEVMODE never sets the administrator or session flags.
  Kept kept{};
  SaveKept(ctx, flags, &kept);
  BYTE* own = ctx->devmode->bytes;
  std::memcpy(work, own, size);
  if (dm) TakeIncoming(ctx, work, dm, length);
  if (form.applyRequest) {
    form.applyRequest(ctx, work);
    flags |= ctx->work->mergeFlags & kMergeDerive;
  }
  std::memcpy(own + PrivateAt(own), work + PrivateAt(work), DmGetPrivateSize());
  RestoreKept(ctx, flags, kept);

  // Bit 13 of the quality-function word and bit 7 of the hidden-function word
  // follow the model.
  const bool textBitmap = ModelGetDefault(kItemQdmQualityFuncTextBitmapSupport, ctx) != 0;
  ItemSetValue(ctx, kItemQdmQualityFuncTextBitmapSupport, textBitmap ? 1 : 0);
  if (ModelGetDefault(kItemWdmCustomFunc1, ctx)) ItemSetValue(ctx, kItemQdmHidden2Func7, 1);
  if ((flags & kMergeImageForm) && ItemGetValue(ctx, kItemWdmImageFormJob)) {
    ItemSetValue(ctx, kItemQdmFuncSelectScale, 0);
    ItemSetValue(ctx, kItemQdmOutPaperSize, kOutPaperAsInput);
    ItemSetValue(ctx, kItemQdmExtOutput2A4Fit, 0);
  }
  if (BuildHasFeatureBit(8) && BuildHasFeature(ctx, 3) && Has(flags, kMergeGroupTint)) TintBlockStep(ctx);
  if (BuildHasFeature(ctx, 2) && !(form.skipAdminReloadOnWin9x && SysIsWin9x()) && CtxIsRemotePrinter(ctx) &&
      Has(flags, kMergeGroupStored)) {
    LockLoadAdminValues(ctx->printer, ctx);
    ModRaiseEvent(ctx, kModEventLockQualities, nullptr, nullptr);
    ModRaiseEvent(ctx, kModEventLockPresets, nullptr, nullptr);
  }
  DmMergePublicFields(ctx->devmode, work, size, ctx);
  if (form.refreshCompanionFlags) {
    if (SysIsCompanionInstalled(kCompanionStavelle, ctx)) CtxSetDmJJInstalledOn(ctx);
    else CtxSetDmJJInstalledOff(ctx);
    if (SysIsCompanionInstalled(kCompanionPreview, ctx)) CtxSetDmBQInstalledOn(ctx);
    else CtxSetDmBQInstalledOff(ctx);
  }
  if (form.promptJobValues && (flags & kMergePrompt)) JobInfoTryGetValues(ctx, form.promptJobValues);
  if (!(flags & kMergeNoStored) && Has(flags, kMergeGroupStored)) StoreLoadArea(ctx->printer, ctx, 1, kStoreLoadPlain);
  UserCodeLoadIfEnabled(ctx);
  if (BuildHasFeatureBit(10) && BuildHasFeature(ctx, 4) && Has(flags, kMergeGroupUiControls))
    PluginQueryUiControls(ctx);
  DmApplyPublicFields(ctx->devmode, work, size, ctx);
  uint64_t flagsCopy = flags;
  ModRaiseEvent(ctx, kModEventMerged, &flagsCopy, nullptr);
  ItemSetValue(ctx, kItemQdmExtOutputEMFSpool, 1);
  ItemSetValue(ctx, kItemWdmUIStart, 0);
  if (Has(flags, kMergeGroupRules)) DmApplyAllItemRules(ctx);
  if (ctx->work->mergeFlags & (kMergeDerive | kMergePrompt)) DmUpdateFromItems(ctx->devmode, ctx, 2);
  else RefreshPaper(ctx, form);
  SysFree(work);
  return 1;
}
