// The item side of a context (building and freeing it, the DEVMODE area
// accessors), the static template, the supported-model list, item-table copies
// and the section accessors. (The change word lives in change-flags.cpp;
// creation and destruction in context-create.cpp.)
#include "core/model/context.h"

#include <cstring>
#include <iterator>

#include "core/model/item-buffer.h"
#include "core/model/item.h"
#include "core/model/language.h"
#include "core/model/sys-services.h"
#include "platform/base.h"

namespace {

// The template's all-zero blocks: reached only through a const template, so
// nothing writes them, and no context ever takes them as its own.
DriverDevmode g_templateDevmode{};
WorkArea g_templateWork{};

const DriverContext kTemplate = {
    .printer = nullptr,
    .printer2 = nullptr,
    .dialogId = 0,
    .items = {0, nullptr},  // contexts build theirs from kItemTemplateTable
    .itemInfos = nullptr,
    .dialogs = kDialogTable,
    .symbols = &kSymbolTable,
    .optionNames1 = &kOptionNameTable1,
    .optionNames2 = &kOptionNameTable2,
    .messages = &kMessageTable,
    .constants = &kDriverConstants,
    .devmode = &g_templateDevmode,
    .defaultDevmode = nullptr,
    .lockDefaultDevmode = nullptr,
    .model = nullptr,
    .work = &g_templateWork,
    .buffers = {},
    .languageLibrary = nullptr,
    .secondLibrary = nullptr,
};

}  // namespace

// CtxGetTemplate: the static template.
const DriverContext* CtxGetTemplate() { return &kTemplate; }

// CtxInitItems: item table, static name tables, constants and a work area.
int CtxInitItems(DriverContext* ctx) {
  if (!ctx) return 0;
  ctx->dialogs = kDialogTable;
  ctx->symbols = &kSymbolTable;
  ctx->optionNames1 = &kOptionNameTable1;
  ctx->optionNames2 = &kOptionNameTable2;
  ctx->messages = &kMessageTable;
  ctx->constants = &kDriverConstants;
  ctx->work = static_cast<WorkArea*>(SysAllocZero(sizeof(WorkArea)));
  if (!ctx->work || !ItemTableCreate(ctx)) {
    CtxFreeItems(ctx);
    return 0;
  }
  return 1;
}

// CtxFreeItems: what CtxInitItems and the buffer table hold.
void CtxFreeItems(DriverContext* ctx) {
  if (!ctx) return;
  ItemTableFree(ctx);
  ItemBufferFreeAll(ctx);
  if (ctx->work) {
    SysFree(ctx->work->optionIds);
    SysFree(ctx->work->jobInfoLink);
  }
  SysFree(ctx->work);
  ctx->work = nullptr;
}

// CtxGetDevmode: the context's DEVMODE.
DriverDevmode* CtxGetDevmode(const DriverContext* ctx) { return ctx ? ctx->devmode : nullptr; }

// CtxGetDriverExtra: the private part starts after the dmSize public bytes.
BYTE* CtxGetDriverExtra(const DriverContext* ctx) {
  DriverDevmode* dm = CtxGetDevmode(ctx);
  return dm ? dm->bytes + DmRead16(dm->bytes, kDmSizeAt) : nullptr;
}

// CtxGetPrivatePart: twin of CtxGetDriverExtra.
BYTE* CtxGetPrivatePart(const DriverContext* ctx) { return CtxGetDriverExtra(ctx); }

// CtxGetArea2: the device area, by the header's offset.
BYTE* CtxGetArea2(const DriverContext* ctx) {
  DriverDevmode* dm = CtxGetDevmode(ctx);
  return dm ? dm->bytes + DmRead16(dm->bytes, kDmArea2OffsetAt) : nullptr;
}

// CtxGetArea3: the work area, by the header's offset.
BYTE* CtxGetArea3(const DriverContext* ctx) {
  DriverDevmode* dm = CtxGetDevmode(ctx);
  return dm ? dm->bytes + DmRead16(dm->bytes, kDmArea3OffsetAt) : nullptr;
}

// CtxGetSupportedModelCount: rows of the constants' model list.
int16_t CtxGetSupportedModelCount(const DriverContext* ctx) {
  const DriverConstants* k = ctx && ctx->constants ? ctx->constants : &kDriverConstants;
  return k->supportedModels ? k->supportedModels->count : 0;
}

// CtxGetSupportedModel: row n, or null.
const SupportedModel* CtxGetSupportedModel(const DriverContext* ctx, int n) {
  const DriverConstants* k = ctx && ctx->constants ? ctx->constants : &kDriverConstants;
  if (!k->supportedModels || n < 0 || n >= k->supportedModels->count) return nullptr;
  return &k->supportedModels->rows[n];
}

// ModelFindByDriverName: exact, case-sensitive.
const SupportedModel* ModelFindByDriverName(const DriverContext* ctx, const WCHAR* name) {
  if (!name) return nullptr;
  for (int i = 0; i < CtxGetSupportedModelCount(ctx); ++i) {
    const SupportedModel* m = CtxGetSupportedModel(ctx, i);
    if (m->driverName && VxView(m->driverName) == VxView(name)) return m;
  }
  return nullptr;
}

// ModelHasFeature: against the mask chosen at creation.
int ModelHasFeature(const DriverContext* ctx, uint32_t mask) {
  return ctx && ctx->work && (ctx->work->modelFeatureMask & mask) ? 1 : 0;
}

// ItemSaveTable: the records only; their ItemInfo blocks stay the context's.
ItemTable* ItemSaveTable(const DriverContext* ctx) {
  if (!ctx) return nullptr;
  auto* copy = static_cast<ItemTable*>(SysAllocZero(sizeof(ItemTable)));
  if (!copy) return nullptr;
  copy->count = ctx->items.count;
  if (ctx->items.rows && ctx->items.count > 0) {
    copy->rows = static_cast<ItemRecord*>(SysAllocZero(static_cast<int64_t>(copy->count) * sizeof(ItemRecord)));
    if (copy->rows) std::memcpy(copy->rows, ctx->items.rows, copy->count * sizeof(ItemRecord));
  }
  return copy;
}

// ItemRestoreTable: a copy without rows restores nothing but is still freed.
void ItemRestoreTable(DriverContext* ctx, ItemTable* copy) {
  if (!copy) return;
  if (ctx && copy->rows && ctx->items.rows) {
    int n = copy->count < ctx->items.count ? copy->count : ctx->items.count;
    std::memcpy(ctx->items.rows, copy->rows, static_cast<size_t>(n) * sizeof(ItemRecord));
  }
  SysFree(copy->rows);
  SysFree(copy);
}

// IniGetLanguageSection: the section of the interface language item.
const WCHAR* IniGetLanguageSection(DriverContext* ctx) {
  if (!ctx || !ctx->work) return nullptr;
  VxWideCopy(ctx->work->languageSection, std::size(ctx->work->languageSection), ResGetLanguageCode(ctx));
  return ctx->work->languageSection;
}

// SetFileGetLanguageSection: the same section for settings files.
const WCHAR* SetFileGetLanguageSection(DriverContext* ctx) { return IniGetLanguageSection(ctx); }

// IniGetPrinterSection: the printer name.
const WCHAR* IniGetPrinterSection(DriverContext* ctx) { return ctx && ctx->work ? ctx->work->printerName : nullptr; }

// CmmGetLanguageCode: the interface language's code.
const WCHAR* CmmGetLanguageCode(DriverContext* ctx) { return ResGetLanguageCode(ctx); }
