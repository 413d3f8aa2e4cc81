// Settings items: the run-time item record, where an item's field lives, and
// reading and writing values by ItemType.
//
// Item values are 64-bit: numbers read zero-extended from their 32-bit pattern
// (signed types sign-extend to 32 bits first), and text and raw items read as the
// address of their field. Unknown items and null records are not errors: reads
// give 0, writes do nothing.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "tables/item-template.h"

// What a context holds per item beside its record: the option list and the name
// (the item's key in settings files).
struct ItemInfo {
  const OptionMapEntry* options;
  const WCHAR* name;
};

// The run-time form of an ItemTemplate (eleven 64-bit words).
struct ItemRecord {
  uint64_t item;
  uint64_t symbol;
  uint64_t layout;  // ItemLayout(): size, ItemType, DevmodeArea
  uint64_t offset;
  uint64_t source;
  const WCHAR* section;
  const WCHAR* key;
  uint64_t special;
  uint64_t flags;  // bits 0-1 change state (1 = written), bits 2-9 save classes
  ItemInfo* info;
  uint64_t notifyMask;  // bits of 0x11F0000 a write raises in the change word
};

// ItemType values (6 bits).
enum ItemType : uint32_t {
  kItemRaw = 0,
  kItemS8 = 1,
  kItemS16 = 2,
  kItemU32 = 3,
  kItemU8 = 4,
  kItemU16 = 5,
  kItemU32b = 6,
  kItemNarrowText = 7,
  kItemWideText = 8,
  kItemNarrowText2 = 10,
  kItemWideText2 = 11,
  kItemBitFirst = 16,  // 16 + 8k + b: bit b of byte k of the field
  kItemBitLast = 47,
};

inline constexpr uint64_t kItemChangeMask = 0x3;
inline constexpr uint64_t kItemNotifyBits = 0x11F0000;

inline uint32_t ItemGetType(const ItemRecord* r) { return ItemLayoutType(r->layout); }
inline uint32_t ItemGetSize(const ItemRecord* r) { return ItemLayoutSize(r->layout); }
inline uint32_t ItemGetArea(const ItemRecord* r) { return ItemLayoutArea(r->layout); }
inline bool ItemTypeIsNumber(uint32_t t) { return t >= 1 && t <= 6; }
inline bool ItemTypeIsBit(uint32_t t) { return t >= kItemBitFirst && t <= kItemBitLast; }
inline bool ItemTypeIsNarrowText(uint32_t t) { return t == 7 || t == 10; }
inline bool ItemTypeIsWideText(uint32_t t) { return t == 8 || t == 11; }

// Field addresses in the context's DEVMODE, its default copy and its
// locked-default copy; null for area 0, a missing copy, or a field that would
// not fit inside the block.
BYTE* ItemGetFieldPtr(const DriverContext* ctx, const ItemRecord* record);
BYTE* ItemGetDefaultFieldPtr(const DriverContext* ctx, const ItemRecord* record);
BYTE* ItemGetLockDefaultFieldPtr(const DriverContext* ctx, const ItemRecord* record);

// The value of a field (at least the item's size in bytes) by the item's
// type; text and raw items answer the field's address; 0 for null.
uint64_t ItemDecodeField(const BYTE* field, const ItemRecord* record);
// Values by type; 0 when there is no field.
uint64_t ItemReadValue(const DriverContext* ctx, const ItemRecord* record);
uint64_t ItemReadDefaultValue(const DriverContext* ctx, const ItemRecord* record);
uint64_t ItemReadLockDefaultValue(const DriverContext* ctx, const ItemRecord* record);

// The same by item number; `outRecord` (optional) receives the record or null.
uint64_t ItemGetValue(DriverContext* ctx, uint32_t item, ItemRecord** outRecord = nullptr);
uint64_t ItemGetDefaultValue(DriverContext* ctx, uint32_t item, ItemRecord** outRecord = nullptr);
uint64_t ItemGetLockDefaultValue(DriverContext* ctx, uint32_t item, ItemRecord** outRecord = nullptr);

// The current value as an option number of the model, and the value of an
// option number stored (item-option.h has the record forms).
uint64_t ItemGetOptionId(DriverContext* ctx, uint32_t item, ItemRecord** outRecord = nullptr);
uint32_t ItemSetOptionId(DriverContext* ctx, uint32_t item, uint64_t option);

// The record of an item number; null for numbers that are not items.
ItemRecord* ItemFindById(const DriverContext* ctx, uint32_t item);

// Stores a value, marks the item as written and the work area dirty, keeps
// qdmScaleV with qdmScaleH, and notifies. Returns the new change word when the
// record has notify bits, else 0. A number is never an address: text and raw
// items take only 0 (which clears the field); any other number writes nothing.
uint32_t ItemWriteValue(DriverContext* ctx, ItemRecord* record, uint64_t value);
// Copies the field's size in bytes from `bytes` into a text or raw item (null
// clears it), marking and notifying as ItemWriteValue; other types: nothing.
uint32_t ItemWriteBytes(DriverContext* ctx, ItemRecord* record, const void* bytes);
uint32_t ItemSetValue(DriverContext* ctx, uint32_t item, uint64_t value);
// Stores into the default copy: no marking, no dirty flag, no notification
// (text and raw items as ItemWriteValue: only 0 clears).
uint32_t ItemWriteDefaultValue(DriverContext* ctx, const ItemRecord* record, uint64_t value);
uint32_t ItemSetDefaultValue(DriverContext* ctx, uint32_t item, uint64_t value);

// Builds `ctx->items` and `ctx->itemInfos` from the item template.
int ItemTableCreate(DriverContext* ctx);
void ItemTableFree(DriverContext* ctx);
