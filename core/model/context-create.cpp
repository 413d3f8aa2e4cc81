// Creating, releasing and freeing contexts.
//
// Creation runs its steps in a fixed order (printer information, cache lookup,
// the copy of the template, printer facts, modules, model, default DEVMODE,
// stored settings, default copy). Any allocation that fails undoes the whole
// creation: no caller ever gets a half-made context.
#include <atomic>
#include <cstring>

#include "core/model/cache.h"
#include "core/model/context-modules.h"
#include "core/model/core-variant.h"
#include "core/model/item-buffer.h"
#include "core/model/item.h"
#include "core/model/model-cache.h"
#include "core/model/res-strings.h"
#include "core/model/snapshot.h"
#include "core/model/sys-services.h"
#include "core/settings/fonts.h"
#include "core/settings/paths.h"
#include "platform/files.h"
#include "platform/spooler.h"
#include "tables/build-switches.h"

namespace {

using ModelAttachFn = CompiledModel* (*)(DriverContext*);
std::atomic<ModelAttachFn> g_testModelAttach{nullptr};

CompiledModel* AttachModel(DriverContext* ctx) {
  ModelAttachFn fn = g_testModelAttach.load();
  return fn ? fn(ctx) : ModelAttach(ctx);
}

bool OwnsDialogs(const DriverContext* ctx) { return ctx->dialogs.rows && ctx->dialogs.rows != kDialogTable.rows; }
bool OwnsConstants(const DriverContext* ctx) { return ctx->constants && ctx->constants != &kDriverConstants; }

// Step 8: the dialog rows and each dialog's control rows, in one block: the
// rows first, then each dialog's controls in row order.
bool CopyDialogs(DriverContext* ctx) {
  const TableHeader<DialogRecord>& t = kDialogTable;
  if (t.count <= 0 || !t.rows) return true;  // nothing to copy: share the empty table
  size_t controlCount = 0;
  for (int i = 0; i < t.count; ++i)
    if (t.rows[i].controls && t.rows[i].controlCount > 0) controlCount += static_cast<size_t>(t.rows[i].controlCount);
  const size_t rowBytes = static_cast<size_t>(t.count) * sizeof(DialogRecord);
  static_assert(sizeof(DialogRecord) % alignof(ControlRecord) == 0, "controls follow the rows aligned");
  auto* block = static_cast<BYTE*>(SysAllocZero(static_cast<int64_t>(rowBytes + controlCount * sizeof(ControlRecord))));
  if (!block) return false;
  auto* rows = reinterpret_cast<DialogRecord*>(block);
  auto* controls = reinterpret_cast<ControlRecord*>(block + rowBytes);
  ctx->dialogs = TableHeader<DialogRecord>{t.count, rows};
  for (int i = 0; i < t.count; ++i) {
    rows[i] = t.rows[i];
    rows[i].controls = nullptr;
    if (!t.rows[i].controls || t.rows[i].controlCount <= 0) continue;
    std::memcpy(controls, t.rows[i].controls, t.rows[i].controlCount * sizeof(ControlRecord));
    rows[i].controls = controls;
    controls += t.rows[i].controlCount;
  }
  return true;
}

void FreeDialogs(DriverContext* ctx) {
  if (OwnsDialogs(ctx)) SysFree(const_cast<DialogRecord*>(ctx->dialogs.rows));
  ctx->dialogs = TableHeader<DialogRecord>{0, nullptr};
}

// Steps 5 to 22 (the cache missed). Null when anything failed; the partial
// context is freed without being cached.
DriverContext* Build(HANDLE printer, HANDLE driverPrinter, uint32_t flags, uint32_t kind,
                     const PRINTER_INFO_2W* info) {
  const CoreVariant& variant = CoreGetVariant();
  const uint32_t mode = flags & kCtxModeMask;
  const bool full = CtxModeIsFull(mode);

  auto* ctx = static_cast<DriverContext*>(SysAllocZero(sizeof(DriverContext)));
  if (!ctx) return nullptr;
  // The template's tables, never its DEVMODE or work area: the context gets a
  // DEVMODE of its own at step 20 or none at all.
  const DriverContext* t = CtxGetTemplate();
  ctx->symbols = t->symbols;
  ctx->optionNames1 = t->optionNames1;
  ctx->optionNames2 = t->optionNames2;
  ctx->messages = t->messages;
  ctx->dialogs = t->dialogs;
  ctx->constants = t->constants;
  ctx->printer = printer;
  ctx->printer2 = driverPrinter;

  bool ok = ItemTableCreate(ctx);
  if (ok && variant.flavour != kFlavourGraphics) ok = CopyDialogs(ctx);
  if (ok) {
    auto* k = static_cast<DriverConstants*>(SysAllocZero(sizeof(DriverConstants)));
    if (k) *k = *t->constants;
    ctx->constants = k ? k : t->constants;
    ok = k != nullptr;
  }
  if (ok) ok = (ctx->work = static_cast<WorkArea*>(SysAllocZero(sizeof(WorkArea)))) != nullptr;
  if (!ok) {
    CtxFree(ctx, kCtxFreeNow);
    return nullptr;
  }
  WorkArea* w = ctx->work;
  w->creating = 1;
  CtxCachePrinterInfo(info, ctx);
  for (DriverDevmode*& b : w->undo) {
    b = static_cast<DriverDevmode*>(SysAllocZero(sizeof(DriverDevmode)));
    ok = ok && b;
  }
  w->useMutex = (flags & kCtxNoMutex) ? 0 : 1;
  w->checkAdmin = (flags & kCtxNoAdminCheck) ? 0 : 1;
  w->creationMode = static_cast<uint16_t>(mode);
  w->kind = kind;
  if (ok && (mode == 0 || mode == 1 || mode == 3)) SysGetDriverName(ctx);
  if (ok) {
    const SupportedModel* m = ModelFindByDriverName(ctx, w->driverName);
    w->modelFeatureMask = m ? static_cast<uint32_t>(m->featureMask) : 0;
    variant.languageStep(ctx);
    ctx->defaultDevmode = static_cast<DriverDevmode*>(SysAllocZero(sizeof(DriverDevmode)));
    ok = ctx->defaultDevmode != nullptr;
  }
  if (ok && BuildHasFeature(ctx, 2)) {
    ctx->lockDefaultDevmode = static_cast<DriverDevmode*>(SysAllocZero(sizeof(DriverDevmode)));
    ok = ctx->lockDefaultDevmode != nullptr;
  }
  if (ok) ok = CtxCreateModules(ctx) != 0;
  if (ok && full) {
    ctx->model = AttachModel(ctx);
    ok = ctx->model != nullptr;
    if (ok) RuleAllocStack(ctx);  // a context without a rule stack still works
  }
  if (!ok) {
    CtxFree(ctx, kCtxFreeNow);
    return nullptr;
  }
  if (full) {
    ctx->devmode = variant.createDefaultDevmode(ctx, mode);
    if (mode == 0 || (flags & kCtxLoadStored)) variant.loadStoredSettings(ctx);
    if (mode == 0 && variant.firstUse) variant.firstUse(ctx);
    CtxSaveDefaultDevmode(ctx);
  }
  w->creating = 0;
  w->creatingDriverDir[0] = w->creatingMissingBundle[0] = w->creatingMissingName[0] = w->creatingMissingCode[0] = 0;
  return ctx;
}

}  // namespace

// CtxSetModelAttachForTests: null returns to the model's own attach.
void CtxSetModelAttachForTests(CompiledModel* (*fn)(DriverContext*)) { g_testModelAttach.store(fn); }

// CtxCreateEx: the kind is settled first, since it is part of the cache key.
DriverContext* CtxCreateEx(HANDLE printer, HANDLE driverPrinter, void*, uint32_t flags, uint32_t kind,
                           uint32_t callerMode, const PRINTER_INFO_2W* printerInfo) {
  if (CoreGetInstallSwitch()) kind |= kKindInstalling;
  // The printer's stored values, its driver and the registry are read in one
  // read of the store.
  VxStoreReadBatch batch;
  VxLookupBatch lookups;  // each settings ini and library looked for once
  PRINTER_INFO_2W* fetched = nullptr;
  const PRINTER_INFO_2W* info = printerInfo;
  if (!info) info = fetched = static_cast<PRINTER_INFO_2W*>(SysGetPrinterInfo(printer, 2));
  if ((kind & ~kKindInstalling) == kKindGraphicsAsked) kind = (kind & kKindInstalling) | kKindGraphics;
  DriverContext* ctx = CtxCacheLookup(printer, kind, flags, callerMode, info);
  if (!ctx) ctx = Build(printer, driverPrinter, flags, kind, info);
  SysFree(fetched);
  return ctx;
}

// CtxCreate: flags 0, caller mode 0, no printer information.
DriverContext* CtxCreate(HANDLE printer, HANDLE driverPrinter, void* reserved, uint32_t kind) {
  return CtxCreateEx(printer, driverPrinter, reserved, 0, kind, 0, nullptr);
}

// CtxDestroy: whatever the cache hands back is freed here, outside its lock.
void CtxDestroy(DriverContext* ctx, uint32_t type) {
  if (!ctx) return;
  if (type == kCtxReleaseToCache1 || type == kCtxReleaseToCache2) {
    if (DriverContext* back = CtxCacheOffer(ctx, type)) CtxFree(back, type);
    return;
  }
  CtxFree(ctx, type);
}

// CtxRelease: to cache table 2.
void CtxRelease(DriverContext* ctx) { CtxDestroy(ctx, kCtxReleaseToCache2); }

// CtxFree: every part, each pointer cleared as it goes so a module told of the
// destruction sees missing parts rather than freed ones.
void CtxFree(DriverContext* ctx, uint32_t type) {
  if (!ctx) return;
  const CoreVariant& variant = CoreGetVariant();
  if (variant.destroyExtra) variant.destroyExtra(ctx);
  CtxFreeDefaultFontData(ctx);
  SysFree(ctx->defaultDevmode);
  ctx->defaultDevmode = nullptr;
  SysFree(ctx->lockDefaultDevmode);
  ctx->lockDefaultDevmode = nullptr;
  if (type == 0 || type == 4 || type == 5) StoreFreeFontData(ctx);
  if (variant.flavour != kFlavourGraphics) ResFreeLanguageDlls(ctx);
  if (ctx->model) RuleFreeStack(ctx);
  ItemTableFree(ctx);
  FreeDialogs(ctx);
  if (OwnsConstants(ctx)) SysFree(const_cast<DriverConstants*>(ctx->constants));
  ctx->constants = nullptr;
  SysFree(ctx->devmode);
  ctx->devmode = nullptr;
  if (WorkArea* w = ctx->work) {
    CtxFreeDeeperSnapshots(ctx);
    for (DriverDevmode*& b : w->undo) {
      SysFree(b);
      b = nullptr;
    }
    if (w->fontSubstBuffer) ItemBufferFree(ctx, w->fontSubstBuffer);
    w->fontSubstBuffer = 0;
    SysFree(w->optionIds);
    w->optionIds = nullptr;
    SysFree(w->jobInfoLink);
    w->jobInfoLink = nullptr;
    if (w->sheetRelease) w->sheetRelease(ctx);
    w->sheet = nullptr;
    w->sheetRelease = nullptr;
  }
  CtxFreeModules(ctx);
  ItemBufferFreeAll(ctx);
  SysFree(ctx->work);
  SysFree(ctx);
}
