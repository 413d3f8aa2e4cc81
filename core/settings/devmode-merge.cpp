// DmMergeIntoContext: an incoming DEVMODE brought into a context in one pass
// of fixed steps. A working copy of the context's area 1 takes the incoming
// DEVMODE; how much of it survives depends on whether it is this driver's and
// model's, and of which settings version. The bytes that describe the machine
// and the session always stay the context's.
#include <cstring>
#include <iterator>

#include "core/model/context-modules.h"
#include "core/model/item.h"
#include "core/model/model-query.h"
#include "core/model/pending-steps.h"
#include "core/model/predicates.h"
#include "core/model/sys-services.h"
#include "core/settings/devmode-merge.h"
#include "core/settings/devmode.h"
#include "core/settings/memini.h"
#include "core/settings/paper-geometry.h"
#include "core/settings/plugins.h"
#include "core/settings/public-fields.h"
#include "core/settings/public-pending.h"
#include "core/settings/store.h"
#include "core/settings/value-check.h"
#include "tables/build-switches.h"

namespace {

constexpr uint32_t kItemPaperSize = 8;
constexpr uint32_t kItemOutPaperSize = 46;
constexpr uint32_t kItemSelectScale = 55;
constexpr uint32_t kItemSelectNup = 56;
constexpr uint32_t kItemSelectWaterMark = 60;
constexpr uint32_t kItemSelectTonerSave = 68;
constexpr uint32_t kItemSelectCopyProtect = 79;
constexpr uint32_t kItemNupPostKind = 91;
constexpr uint32_t kItemNupType = 92;
constexpr uint32_t kItemTextBitmapSupport = 166;  // bit 13 of the quality-function word
constexpr uint32_t kItemEmfSpool = 193;
constexpr uint32_t kItemFrontFunc = 348;
constexpr uint32_t kItemA4Fit = 383;
constexpr uint32_t kItemHiddenFunc7 = 454;  // bit 7 of the hidden-function word
constexpr uint32_t kItemTintBlockUi = 540;
constexpr uint32_t kItemPreviewFlag = 561;
constexpr uint32_t kItemJobComplete = 562;  // bits 0 and 1 of the support-function word
constexpr uint32_t kItemJobError = 563;
constexpr uint32_t kItemLockPrnMethod = 689;
constexpr uint32_t kItemUiStart = 1009;
constexpr uint32_t kItemCtrlWorkPrompt = 1039;
constexpr uint32_t kItemImageFormJob = 1190;
constexpr uint32_t kItemCustomFunc1 = 1504;
constexpr uint64_t kOutPaperAsInput = 1024;

// The session bytes the context keeps: QPD_qdmCallSrc, OSKind, BatchInst,
// PrintLog, BiDirect, NoPermission, ServerClientMode, PropertyType, TSE, Admin
// and BidiFunc.
constexpr uint32_t kSessionItems[] = {726, 727, 728, 729, 730, 731, 734, 738, 740, 741, 742};

constexpr uint32_t kModEventAdminValuesLoaded = 60;
constexpr uint32_t kModEventAdminValuesApplied = 59;
constexpr uint32_t kModEventMerged = 52;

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
  int kind = Classify(work);
  // An older DEVMODE the model has no rule to convert keeps only its public
  // part: its private layout would otherwise be read as the current one.
  if (kind == 1 && !DmHasConvertRule(ctx)) kind = 2;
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
  k->lockPrnMethod = ItemGetValue(ctx, kItemLockPrnMethod);
  k->frontFunc = ItemGetValue(ctx, kItemFrontFunc);
  if (flags & kMergeKeepJobNotices) {
    k->jobComplete = ItemGetValue(ctx, kItemJobComplete);
    k->jobError = ItemGetValue(ctx, kItemJobError);
  }
}

void RestoreKept(DriverContext* ctx, uint32_t flags, const Kept& k) {
  for (size_t i = 0; i < std::size(kSessionItems); ++i) ItemSetValue(ctx, kSessionItems[i], k.session[i]);
  ItemSetValue(ctx, kItemFrontFunc, k.frontFunc);
  if (ItemIsPrintTypeLocked(ctx) && ItemGetValue(ctx, kItemPreviewFlag) == 0 && !(flags & kMergeDropPrnLock))
    ItemSetValue(ctx, kItemLockPrnMethod, k.lockPrnMethod);
  if (flags & kMergeKeepJobNotices) {
    ItemSetValue(ctx, kItemJobComplete, k.jobComplete);
    ItemSetValue(ctx, kItemJobError, k.jobError);
  }
}

// Step 11 (build feature bit 8, off in this build): the background-pattern
// plug-in takes over copy protection from watermarks and toner saving.
void TintBlockStep(DriverContext* ctx) {
  char path[260] = {};
  if (!PluginIsTessuUiRegistered(ctx) || !PluginFindTessuUi(ctx, path)) {
    ItemSetValue(ctx, kItemTintBlockUi, 0);
    return;
  }
  ItemSetValue(ctx, kItemTintBlockUi, 1);
  ItemSetValue(ctx, kItemSelectCopyProtect, 1);
  ItemSetValue(ctx, kItemSelectWaterMark, 0);
  ItemSetValue(ctx, kItemSelectTonerSave, 0);
  const uint64_t kind = ItemGetValue(ctx, kItemNupPostKind);
  if (kind == 10 || kind == 11) {
    ItemSetValue(ctx, kItemSelectNup, 0);
    ItemSetValue(ctx, kItemNupPostKind, 1);
    ItemSetValue(ctx, kItemNupType, DmReadShort(ctx->devmode->bytes, kDmOffOrientation) == 1 ? 1 : 3);
  }
}

// Step 22 without a derive flag: a free-size paper refreshes its slot, then
// the output geometry follows item 46.
void RefreshPaper(DriverContext* ctx) {
  const auto code = static_cast<uint16_t>(ItemGetValue(ctx, kItemPaperSize));
  if (FreeSizeIsSlotPaper(code, ctx)) {
    FreeSizeRefreshCache(ctx);
    const int slot = FreeSizeSlotFromPaper(code, ctx);
    FreeSizeCacheCustomSize(ctx, code, slot);
    FreeSizeCacheToSourceItems(ctx, slot);
  }
  DmComputeOutPaperGeometry(static_cast<uint16_t>(ItemGetValue(ctx, kItemOutPaperSize)), kItemOutPaperSize, ctx,
                            ctx->devmode);
}

}  // namespace

int DmMergeIntoContext(DriverContext* ctx, const BYTE* dm, size_t length, uint32_t flags) {
  if (!ctx || !ctx->devmode || !ctx->work) return 0;
  if (!(flags & (kMergeRun | kMergeRunToo))) return 1;
  // The working copy comes first, so a failed allocation changes nothing.
  const uint32_t size = DmGetExternalSize();
  auto* work = static_cast<BYTE*>(SysAllocZero(size));
  if (!work) return 0;
  ctx->work->mergeFlags = flags;
  if (!(flags & kMergeNoStored)) ItemSetValue(ctx, kItemCtrlWorkPrompt, (flags & kMergePrompt) ? 1 : 0);

  BYTE* own = ctx->devmode->bytes;
  std::memcpy(work, own, size);
  if (dm) TakeIncoming(ctx, work, dm, length);

  Kept kept{};
  SaveKept(ctx, flags, &kept);
  std::memcpy(own + PrivateAt(own), work + PrivateAt(work), DmGetPrivateSize());
  RestoreKept(ctx, flags, kept);

  ItemSetValue(ctx, kItemTextBitmapSupport, ModelGetDefault(kItemTextBitmapSupport, ctx) ? 1 : 0);
  if (ModelGetDefault(kItemCustomFunc1, ctx)) ItemSetValue(ctx, kItemHiddenFunc7, 1);
  if ((flags & kMergeImageForm) && ItemGetValue(ctx, kItemImageFormJob)) {
    ItemSetValue(ctx, kItemSelectScale, 0);
    ItemSetValue(ctx, kItemOutPaperSize, kOutPaperAsInput);
    ItemSetValue(ctx, kItemA4Fit, 0);
  }
  if (BuildHasFeatureBit(8) && BuildHasFeature(ctx, 3) && Has(flags, kMergeGroupTint)) TintBlockStep(ctx);
  if (BuildHasFeature(ctx, 2) && !SysIsWin9x() && CtxIsRemotePrinter(ctx) && Has(flags, kMergeGroupStored)) {
    LockLoadAdminValues(ctx->printer, ctx);
    ModRaiseEvent(ctx, kModEventAdminValuesLoaded, nullptr, nullptr);
    ModRaiseEvent(ctx, kModEventAdminValuesApplied, nullptr, nullptr);
  }
  DmMergePublicFields(ctx->devmode, work, size, ctx);
  if (SysIsCompanionInstalled(kCompanionStavelle, ctx)) CtxSetDmJJInstalledOn(ctx);
  else CtxSetDmJJInstalledOff(ctx);
  if (SysIsCompanionInstalled(kCompanionPreview, ctx)) CtxSetDmBQInstalledOn(ctx);
  else CtxSetDmBQInstalledOff(ctx);
  if (!(flags & kMergeNoStored) && Has(flags, kMergeGroupStored)) StoreLoadArea(ctx->printer, ctx, 1, kStoreLoadPlain);
  UserCodeLoadIfEnabled(ctx);
  if (BuildHasFeatureBit(10) && BuildHasFeature(ctx, 4) && Has(flags, kMergeGroupUiControls))
    PluginQueryUiControls(ctx);
  DmApplyPublicFields(ctx->devmode, work, size, ctx);
  uint64_t flagsCopy = flags;
  ModRaiseEvent(ctx, kModEventMerged, &flagsCopy, nullptr);
  ItemSetValue(ctx, kItemEmfSpool, 1);
  ItemSetValue(ctx, kItemUiStart, 0);
  if (Has(flags, kMergeGroupRules)) DmApplyAllItemRules(ctx);
  if (ctx->work->mergeFlags & (kMergeDerive | kMergePrompt)) DmUpdateFromItems(ctx->devmode, ctx, 2);
  else RefreshPaper(ctx);
  SysFree(work);
  return 1;
}
