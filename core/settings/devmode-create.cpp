// Building a context's default DEVMODE.
//
// DmCreateDefault works on a new block installed for the moment as the
// context's DEVMODE, so every item write of the defaults lands in the new block;
// the context's own pointer is put back before it returns.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/model/devmode-private.h"
#include "core/model/item-option.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/language.h"
#include "core/model/model-query.h"
#include "core/model/predicates.h"
#include "core/model/sys-services.h"
#include "core/model/value-list.h"
#include "core/settings/devmode.h"
#include "core/settings/helpers.h"
#include "core/settings/paths.h"
#include "core/settings/public-fields.h"

namespace {

constexpr uint32_t kPresetItem = 37;
constexpr uint16_t kFirstPresetOption = 119;
constexpr uint32_t kFontListValueList = 2;  // items 10004-10009
constexpr int kFirstWorkAreaRecord = 742;   // item 743

// Items the item step leaves alone while their administrator lock is on.
bool LockedNow(DriverContext* ctx, uint32_t item) {
  switch (item) {
    case 13: return ItemIsTrayLocked(ctx);
    case 54: return ItemIsMediaLocked(ctx);
    case 91: return ItemIsNupLocked(ctx);
    case 58: return ItemIsDuplexLocked(ctx);
    case 689: return ItemIsPrintTypeLocked(ctx);
    case 10434: return ItemIsResolutionLocked(ctx);
    case 15: return ItemIsColorLocked(ctx);
    case 67: return ItemIsHeaderFooterLocked(ctx);
    default: return false;
  }
}

void SetLanguages(DriverContext* ctx) {
  const int16_t lang = ResGetHelpLanguageIndex(ctx);
  ItemSetValue(ctx, 169, static_cast<uint16_t>(lang));
  ItemSetValue(ctx, 170, static_cast<uint16_t>(lang));
}

// The preset default counts from the first preset's option number. A model
// without a preset node (default 0) gives preset 0 rather than a negative one.
void SetPresetDefault(DriverContext* ctx, ItemRecord* record) {
  const uint32_t option = ModelGetDefault(kPresetItem, ctx);
  ItemWriteOptionId(ctx, record, option >= kFirstPresetOption ? option - kFirstPresetOption : 0);
}

void SetItemDefaults(DriverContext* ctx, bool ui);
void SetAllDefaults(DriverContext* ctx, bool ui);

}  // namespace

// DmCreateDefault: a usable printer default (ours, current) gives area 1 as it
// stands, except in mode 3, which builds every default and then lays the
// printer default over area 1.
DriverDevmode* DmCreateDefault(DriverContext* ctx, uint32_t mode) {
  return DmCreateDefaultWith(ctx, mode, DmSetAllDefaults, true);
}

DriverDevmode* DmCreateDefaultWith(DriverContext* ctx, uint32_t mode, void (*setAllDefaults)(DriverContext*),
                                   bool workAreaDefaults) {
  if (!ctx) return nullptr;
  auto* block = static_cast<DriverDevmode*>(SysAllocZero(sizeof(DriverDevmode)));
  if (!block) return nullptr;
  DriverDevmode* saved = ctx->devmode;
  ctx->devmode = block;
  // Only a default of the current settings version is adopted as it stands: an
  // older private part would be read with this version's offsets.
  int taken = DmTakePrinterDefault(ctx);
  if (taken && DmGetHeaderVersion(block->bytes) != ctx->constants->settingsVersion) taken = 0;
  if (taken && mode != 3) {
    DmSetAreaOffsets(block->bytes);
    if (workAreaDefaults) DmSetWorkAreaDefaults(ctx);
    if (mode == 1) DmUpdateDerivedFields(block, ctx, 1);
  } else {
    // Whatever the attempt copied goes: no foreign byte outlives a refusal.
    std::memset(block->bytes, 0, DmGetExternalSize());
    setAllDefaults(ctx);
    DmLoadPrinterDefault(ctx);
  }
  ctx->devmode = saved;
  return block;
}

// DmSetAllDefaults: items, constant text, public fields, fixups and derived
// fields (with the header texts), run-time flags, languages.
void DmSetAllDefaults(DriverContext* ctx) { SetAllDefaults(ctx, false); }

// UiDmSetAllDefaults: the same order with the user interface's item step.
void UiDmSetAllDefaults(DriverContext* ctx) { SetAllDefaults(ctx, true); }

// DmSetItemDefaults: the model's default for every item in table order.
void DmSetItemDefaults(DriverContext* ctx) { SetItemDefaults(ctx, false); }
void DmSetItemDefaultsUi(DriverContext* ctx) { SetItemDefaults(ctx, true); }

namespace {

// The item step; the user interface's form writes locked items too and keeps
// the wide name fields.
void SetItemDefaults(DriverContext* ctx, bool ui) {
  if (!ctx || !ctx->devmode) return;
  DmInitPrivateHeader(ctx->devmode->bytes, ctx);
  const bool win9x = !ui && SysIsWin9x() != 0;
  // The font-list items, and the span of their numbers for a quick miss.
  const ValueListRow* fontItems = ItemGetValueList(kFontListValueList);
  int32_t fontLow = INT32_MAX, fontHigh = INT32_MIN;
  for (uint32_t k = 0; fontItems && fontItems->values && k < fontItems->count; ++k) {
    fontLow = std::min(fontLow, fontItems->values[k]);
    fontHigh = std::max(fontHigh, fontItems->values[k]);
  }
  for (int i = 0; i < ctx->items.count; ++i) {
    ItemRecord* record = &ctx->items.rows[i];
    const auto item = static_cast<uint32_t>(record->item);
    if (item == kPresetItem) {
      SetPresetDefault(ctx, record);
      continue;
    }
    const auto number = static_cast<int32_t>(item);
    if (number >= fontLow && number <= fontHigh && ItemListHasValue(fontItems, number)) continue;
    if (!ui && LockedNow(ctx, item)) continue;
    // Narrow names on Windows 9x: half the bytes of the wide field.
    if (win9x && (item == 1 || item == 20))
      record->layout = ItemLayout(32, ItemGetType(record), ItemGetArea(record));
    ItemWriteModelValue(ctx, record, ModelGetDefault(static_cast<uint16_t>(item), ctx));
  }
  SetLanguages(ctx);
  WCHAR font[32] = {};
  ResGetDefaultFontName(ctx, font, 32);
  ItemWriteText(ctx, ItemFindById(ctx, 115), font);
  ItemWriteText(ctx, ItemFindById(ctx, 525), font);
  ItemStoreAuthCharsets(ctx, 3);
  ItemLoadDriverId(ctx);
  ItemStoreCharsetClass(ctx, 686);
}

void SetAllDefaults(DriverContext* ctx, bool ui) {
  if (!ctx || !ctx->devmode) return;
  SetItemDefaults(ctx, ui);
  ItemLoadConstantText(ctx);
  DmInitByMode(ctx->devmode, 1, ctx);
  DmFixupAndDerive(ctx->devmode, ctx);
  DmSetPrivateFlagDefaults(ctx);
  SetLanguages(ctx);
}

}  // namespace

// DmSetWorkAreaDefaults: work-area items from item 743 on.
void DmSetWorkAreaDefaults(DriverContext* ctx) {
  if (!ctx || !ctx->devmode) return;
  for (int i = kFirstWorkAreaRecord; i < ctx->items.count; ++i) {
    const ItemRecord* record = &ctx->items.rows[i];
    if (ItemGetArea(record) != kAreaWork) continue;
    const auto item = static_cast<uint32_t>(record->item);
    ItemSetModelValue(ctx, item, ModelGetDefault(static_cast<uint16_t>(item), ctx));
  }
  ItemLoadConstantText(ctx);
}

// ItemLoadConstantText: wdmDriverVersion.
void ItemLoadConstantText(DriverContext* ctx) {
  if (!ctx || !ctx->constants) return;
  ItemWriteText(ctx, ItemFindById(ctx, 1291), ctx->constants->dataFileVersion);
}

// ItemLoadDriverId: the context's model-list ini and driver name.
void ItemLoadDriverId(DriverContext* ctx) {
  if (!ctx || !ctx->work) return;
  ItemLoadDriverIdFrom(ctx, IniGetModelListPath(ctx), SysGetDriverName(ctx));
}

// DmLoadPrinterDefault: the printer's default must match the context's sizes and
// driver version and pass the full header check within its own stated extent;
// the area offsets are rewritten after the copy.
int DmLoadPrinterDefault(DriverContext* ctx) {
  if (!ctx || !ctx->devmode) return 0;
  auto* info = static_cast<PRINTER_INFO_2W*>(SysGetPrinterInfo(ctx->printer, 2));
  if (!info) return 0;
  int copied = 0;
  BYTE* dm = ctx->devmode->bytes;
  if (const auto* src = reinterpret_cast<const BYTE*>(info->pDevMode)) {
    const uint32_t size = DmRead16(src, kDmSizeAt), extra = DmRead16(src, 70), version = DmRead16(src, 66);
    if (size && extra && version && size == DmRead16(dm, kDmSizeAt) && extra == DmRead16(dm, 70) &&
        version == DmRead16(dm, 66) && size + extra >= DmGetExternalSize() &&
        DmValidateHeader(src, size + extra)) {
      std::memcpy(dm, src, DmGetExternalSize());
      DmSetAreaOffsets(dm);
      copied = 1;
    }
  }
  SysFree(info);
  return copied;
}
