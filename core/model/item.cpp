// Item records: the run-time item table, field addresses and typed reads and
// writes.
//
// A field is at the area base (the DEVMODE plus the 16-bit area offset of its
// private header) plus the item's offset. The header of a DEVMODE may come from
// outside, so a field that would reach past the block is treated as missing.
#include "core/model/item.h"

#include <cstdlib>
#include <cstring>

#include "core/model/item-find.h"
#include "core/model/sys-services.h"
#include "tables/item-ids.h"

namespace {

// The field of `record` inside `dm`, or null.
BYTE* FieldIn(DriverDevmode* dm, const ItemRecord* record) {
  if (!dm || !record) return nullptr;
  uint32_t area = ItemGetArea(record);
  if (area == kAreaNone) return nullptr;
  uint64_t base = DmRead16(dm->bytes, kDmArea1OffsetAt + 2 * (area - 1));
  uint64_t end = base + record->offset + ItemGetSize(record);
  if (record->offset > kDmInternalSize || end > kDmInternalSize) return nullptr;
  return dm->bytes + base + record->offset;
}

}  // namespace

// ItemDecodeField: bit items read their bit of the field's bytes.
uint64_t ItemDecodeField(const BYTE* p, const ItemRecord* record) {
  if (!p) return 0;
  uint32_t type = ItemGetType(record);
  switch (type) {
    case kItemS8: return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(p[0])));
    case kItemS16: return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(DmRead16(p, 0))));
    case kItemU32:
    case kItemU32b: return DmRead32(p, 0);
    case kItemU8: return p[0];
    case kItemU16: return DmRead16(p, 0);
    default: break;
  }
  if (ItemTypeIsBit(type)) {
    uint32_t bit = type - kItemBitFirst;
    if (bit / 8 >= ItemGetSize(record)) return 0;
    return (p[bit / 8] >> (bit % 8)) & 1u;
  }
  return reinterpret_cast<uintptr_t>(p);
}

namespace {

// Stores a number into a field by type. Text and raw fields take no number:
// 0 clears them, anything else leaves them alone (false).
bool StoreField(BYTE* p, const ItemRecord* record, uint64_t value) {
  uint32_t type = ItemGetType(record);
  uint32_t size = ItemGetSize(record);
  switch (type) {
    case kItemS8:
    case kItemU8: DmWrite8(p, 0, static_cast<uint32_t>(value)); return true;
    case kItemS16:
    case kItemU16: DmWrite16(p, 0, static_cast<uint32_t>(value)); return true;
    case kItemU32:
    case kItemU32b: DmWrite32(p, 0, static_cast<uint32_t>(value)); return true;
    default: break;
  }
  if (ItemTypeIsBit(type)) {
    uint32_t bit = type - kItemBitFirst;
    if (bit / 8 >= size) return false;
    BYTE mask = static_cast<BYTE>(1u << (bit % 8));
    if (value)
      p[bit / 8] |= mask;
    else
      p[bit / 8] &= static_cast<BYTE>(~mask);
    return true;
  }
  if (value != 0) return false;  // a number is never taken as the address of bytes
  std::memset(p, 0, size);
  return true;
}

// Marks a written item, keeps qdmScaleV with qdmScaleH and notifies.
uint32_t AfterWrite(DriverContext* ctx, ItemRecord* record, uint64_t value) {
  record->flags = (record->flags & ~kItemChangeMask) | 1;
  if (ctx->work) ctx->work->dirty = 1;
  // A uniform scale: the vertical factor follows the horizontal one.
  if (record->item == 89 && ItemGetValue(ctx, kItemQdmScaleType) == 1) ItemSetValue(ctx, 90, value);
  uint32_t notify = static_cast<uint32_t>(record->notifyMask & kItemNotifyBits);
  return notify ? CtxRaiseChangeFlags(ctx, notify) : 0;
}

}  // namespace

// ItemGetFieldPtr: the field in the context's DEVMODE.
BYTE* ItemGetFieldPtr(const DriverContext* ctx, const ItemRecord* record) {
  return ctx ? FieldIn(ctx->devmode, record) : nullptr;
}

// ItemGetDefaultFieldPtr: the field in the default copy.
BYTE* ItemGetDefaultFieldPtr(const DriverContext* ctx, const ItemRecord* record) {
  return ctx ? FieldIn(ctx->defaultDevmode, record) : nullptr;
}

// ItemGetLockDefaultFieldPtr: the field in the locked-default copy.
BYTE* ItemGetLockDefaultFieldPtr(const DriverContext* ctx, const ItemRecord* record) {
  return ctx ? FieldIn(ctx->lockDefaultDevmode, record) : nullptr;
}

// ItemReadValue: the current value by type.
uint64_t ItemReadValue(const DriverContext* ctx, const ItemRecord* record) {
  return ItemDecodeField(ItemGetFieldPtr(ctx, record), record);
}

// ItemReadDefaultValue: the value in the default copy.
uint64_t ItemReadDefaultValue(const DriverContext* ctx, const ItemRecord* record) {
  return ItemDecodeField(ItemGetDefaultFieldPtr(ctx, record), record);
}

// ItemReadLockDefaultValue: the value in the locked-default copy.
uint64_t ItemReadLockDefaultValue(const DriverContext* ctx, const ItemRecord* record) {
  return ItemDecodeField(ItemGetLockDefaultFieldPtr(ctx, record), record);
}

// ItemGetValue: the current value of an item number.
uint64_t ItemGetValue(DriverContext* ctx, uint32_t item, ItemRecord** outRecord) {
  ItemRecord* record = ItemFindById(ctx, item);
  if (outRecord) *outRecord = record;
  return ItemReadValue(ctx, record);
}

// ItemGetDefaultValue: the default copy's value of an item number.
uint64_t ItemGetDefaultValue(DriverContext* ctx, uint32_t item, ItemRecord** outRecord) {
  ItemRecord* record = ItemFindById(ctx, item);
  if (outRecord) *outRecord = record;
  return ItemReadDefaultValue(ctx, record);
}

// ItemGetLockDefaultValue: the locked-default copy's value of an item number.
uint64_t ItemGetLockDefaultValue(DriverContext* ctx, uint32_t item, ItemRecord** outRecord) {
  ItemRecord* record = ItemFindById(ctx, item);
  if (outRecord) *outRecord = record;
  return ItemReadLockDefaultValue(ctx, record);
}

// ItemWriteValue: store, mark, keep qdmScaleV with qdmScaleH, notify.
uint32_t ItemWriteValue(DriverContext* ctx, ItemRecord* record, uint64_t value) {
  BYTE* p = ItemGetFieldPtr(ctx, record);
  if (!p || !StoreField(p, record, value)) return 0;
  return AfterWrite(ctx, record, value);
}

// ItemWriteBytes: a whole field's worth of bytes into a text or raw field.
uint32_t ItemWriteBytes(DriverContext* ctx, ItemRecord* record, const void* bytes) {
  BYTE* p = ItemGetFieldPtr(ctx, record);
  if (!p) return 0;
  uint32_t type = ItemGetType(record);
  if (type != kItemRaw && !ItemTypeIsNarrowText(type) && !ItemTypeIsWideText(type)) return 0;
  if (bytes)
    std::memmove(p, bytes, ItemGetSize(record));
  else
    std::memset(p, 0, ItemGetSize(record));
  return AfterWrite(ctx, record, 0);
}

// ItemSetValue: ItemWriteValue by item number.
uint32_t ItemSetValue(DriverContext* ctx, uint32_t item, uint64_t value) {
  return ItemWriteValue(ctx, ItemFindById(ctx, item), value);
}

// ItemWriteDefaultValue: store into the default copy only.
uint32_t ItemWriteDefaultValue(DriverContext* ctx, const ItemRecord* record, uint64_t value) {
  BYTE* p = ItemGetDefaultFieldPtr(ctx, record);
  if (p) (void)StoreField(p, record, value);
  return 0;
}

// ItemSetDefaultValue: ItemWriteDefaultValue by item number.
uint32_t ItemSetDefaultValue(DriverContext* ctx, uint32_t item, uint64_t value) {
  return ItemWriteDefaultValue(ctx, ItemFindById(ctx, item), value);
}

// ItemTableCreate: one record and one ItemInfo per template row. The change
// state starts at 0 and nobody is notified yet.
int ItemTableCreate(DriverContext* ctx) {
  if (!ctx) return 0;
  const TableHeader<ItemTemplate>& t = kItemTemplateTable;
  auto* rows = static_cast<ItemRecord*>(SysAllocZero(static_cast<int64_t>(t.count) * sizeof(ItemRecord)));
  auto* infos = static_cast<ItemInfo*>(SysAllocZero(static_cast<int64_t>(t.count) * sizeof(ItemInfo)));
  if (!rows || !infos) {
    SysFree(rows);
    SysFree(infos);
    return 0;
  }
  for (int i = 0; i < t.count; ++i) {
    const ItemTemplate& s = t.rows[i];
    infos[i] = ItemInfo{s.options, s.name};
    rows[i] = ItemRecord{s.item,    s.symbol,          s.layout,  s.offset, s.source, s.section,
                         s.key,     s.special,         s.flags & 0x3FC, &infos[i], 0};
  }
  ctx->items = ItemTable{t.count, rows};
  ctx->itemInfos = infos;
  return 1;
}

// ItemTableFree: releases the records and their ItemInfo blocks.
void ItemTableFree(DriverContext* ctx) {
  if (!ctx) return;
  SysFree(ctx->items.rows);
  SysFree(ctx->itemInfos);
  ctx->items = ItemTable{0, nullptr};
  ctx->itemInfos = nullptr;
}
