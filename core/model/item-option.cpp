// Option maps of items: stored value <-> option number.
//
// The option-substitution rows that could redirect tray options are empty in
// this build, so the mapping is the list lookup alone.
#include "core/model/item-option.h"

#include <iterator>

#include "core/model/item-find.h"
#include "core/model/item-text.h"
#include "core/model/res-strings.h"
#include "tables/item-ids.h"

namespace {

// The list after the first terminator.
const OptionMapEntry* SecondList(const OptionMapEntry* list) {
  while (list->option != kOptionEnd) ++list;
  return list + 1;
}

}  // namespace

// RuleIsPrintPaperLandscape: two-up and booklet layouts turn the page on the
// sheet; otherwise the sheet follows dmOrientation.
int RuleIsPrintPaperLandscape(DriverContext* ctx) {
  uint64_t orientation = ItemGetValue(ctx, kItemDmOrientation);
  if (ItemGetValue(ctx, kItemQdmFuncSelectNup) == 1) {
    uint64_t nup = ItemGetValue(ctx, kItemQdmNUPType);
    if ((nup >= 1 && nup <= 18) || (nup >= 129 && nup <= 130) || (nup >= 161 && nup <= 164))
      return orientation == 1 ? 1 : 0;
  }
  if (ItemGetValue(ctx, kItemQdmFuncSelectDuplex) == 1 && ItemGetValue(ctx, kItemQdmDuplexType) >= 17)
    return orientation == 1 ? 1 : 0;
  return orientation != 1 ? 1 : 0;
}

// ItemGetActiveOptionList: first or second list by orientation.
const OptionMapEntry* ItemGetActiveOptionList(DriverContext* ctx, const ItemRecord* record) {
  if (!record || !record->info || !record->info->options) return nullptr;
  const OptionMapEntry* list = record->info->options;
  switch (record->item) {
    case 92:
    case 94:
      if (ItemGetValue(ctx, kItemDmOrientation) == 2) return SecondList(list);
      break;
    case 120:
    case 121:
      if (RuleIsPrintPaperLandscape(ctx) == 1) return SecondList(list);
      break;
    default: break;
  }
  return list;
}

// ItemValueToOptionId: the first entry with that value and an option.
uint64_t ItemValueToOptionId(DriverContext* ctx, const ItemRecord* record, uint64_t value) {
  const OptionMapEntry* e = ItemGetActiveOptionList(ctx, record);
  if (!e) return value;
  for (; e->option != kOptionEnd; ++e) {
    if (static_cast<uint64_t>(e->value) == value && e->option != kOptionNone) return e->option;
  }
  return value;
}

namespace {

// The stored value of the first entry with that option in one list.
bool FindOptionValue(const OptionMapEntry* e, uint64_t option, uint64_t* value) {
  for (; e->option != kOptionEnd; ++e) {
    if (static_cast<int16_t>(e->option) == static_cast<int16_t>(option)) {
      *value = e->value;
      return true;
    }
  }
  return false;
}

}  // namespace

// ItemOptionIdToValue: the stored value of the first entry with that option.
// An option of a two-list item's other list (a model default names the
// portrait option while the sheet is landscape) names the same setting: its
// value is taken, never the option number itself, which no list knows.
uint64_t ItemOptionIdToValue(DriverContext* ctx, const ItemRecord* record, uint64_t option) {
  const OptionMapEntry* e = ItemGetActiveOptionList(ctx, record);
  if (!e) return option;
  uint64_t value = option;
  if (FindOptionValue(e, option, &value)) return value;
  switch (record->item) {
    case 92:
    case 94:
    case 120:
    case 121: {
      const OptionMapEntry* first = record->info->options;
      FindOptionValue(e == first ? SecondList(first) : first, option, &value);
      break;
    }
    default:
      break;
  }
  return value;
}

// ItemValueHasOptionId: 1 when the value maps to a real option.
int ItemValueHasOptionId(DriverContext* ctx, const ItemRecord* record, uint64_t value) {
  const OptionMapEntry* e = ItemGetActiveOptionList(ctx, record);
  if (!e) return 0;
  for (; e->option != kOptionEnd; ++e) {
    if (static_cast<uint64_t>(e->value) == value && e->option != kOptionNone) return 1;
  }
  return 0;
}

// ItemReadOptionId: the current value as an option number.
uint64_t ItemReadOptionId(DriverContext* ctx, const ItemRecord* record) {
  if (ctx && ctx->work && ctx->work->optionIds && record && ctx->items.rows) {
    return ctx->work->optionIds[record - ctx->items.rows];
  }
  return ItemValueToOptionId(ctx, record, ItemReadValue(ctx, record));
}

// ItemWriteOptionId: stores the option's stored value.
uint32_t ItemWriteOptionId(DriverContext* ctx, ItemRecord* record, uint64_t option) {
  uint32_t r = ItemWriteValue(ctx, record, ItemOptionIdToValue(ctx, record, option));
  if (ctx && ctx->work && ctx->work->optionIds && record && ctx->items.rows) {
    ctx->work->optionIds[record - ctx->items.rows] = static_cast<uint16_t>(option);
  }
  return r;
}

// ItemGetOptionId: ItemReadOptionId by item number.
uint64_t ItemGetOptionId(DriverContext* ctx, uint32_t item, ItemRecord** outRecord) {
  ItemRecord* record = ItemFindById(ctx, item);
  if (outRecord) *outRecord = record;
  return ItemReadOptionId(ctx, record);
}

// ItemSetOptionId: ItemWriteOptionId by item number.
uint32_t ItemSetOptionId(DriverContext* ctx, uint32_t item, uint64_t option) {
  return ItemWriteOptionId(ctx, ItemFindById(ctx, item), option);
}

// ItemSetModelValue: option numbers for everything but text items, which
// store the string of that number through the work area's scratch buffer.
uint32_t ItemSetModelValue(DriverContext* ctx, uint32_t item, uint64_t value) {
  return ItemWriteModelValue(ctx, ItemFindById(ctx, item), value);
}

// ItemWriteModelValue: ItemSetModelValue on a record in hand.
uint32_t ItemWriteModelValue(DriverContext* ctx, ItemRecord* record, uint64_t value) {
  if (!ctx || !record) return 0;
  uint32_t type = ItemGetType(record);
  bool text = type == 7 || type == 8 || type == 10 || type == 11 || (type >= 13 && type <= 15);
  if (text) {
    if (!ctx->work) return 0;
    WCHAR* scratch = ctx->work->scratch;
    ResLoadString(ctx, static_cast<uint32_t>(value), scratch, std::size(ctx->work->scratch), 1);
    ItemWriteText(ctx, record, scratch);
    return 0;
  }
  return ItemWriteOptionId(ctx, record, value);
}

// ItemIsTraySelectItem: the items whose values are tray codes.
int ItemIsTraySelectItem(uint32_t item) {
  switch (item) {
    case 13: case 123: case 125: case 127: case 342: case 346: case 408: case 938: case 943:
    case 1017: case 1018: case 1019: case 1023: case 1025: case 1026: case 1027: case 1028: case 1029:
    case 1151: case 1155: case 1159: case 1163: case 1167: case 1171: case 1175: case 1179: case 1183:
    case 1187: case 10276: case 10277: case 10278: case 10279: case 10280: case 10288:
      return 1;
    default:
      return 0;
  }
}
