// The families of like handlers of the statuses 38 to 269: the capability
// gate, the per-object colour settings, the switch statuses and the pairs.
#include "query/api/status-values.h"

#include <cstddef>
#include <cstring>

#include "core/model/item.h"
#include "query/api/caps-dispatch.h"
#include "query/api/shared-tables.h"
#include "query/api/status-handlers.h"
#include "query/include/voxtdrv.h"
#include "tables/item-ids.h"

// Turns a status id into item numbers through the status row or the switch lookup, then moves
// fields between the caller's 32-byte struct and the items held in the context. The lookups come
// first, so an id without the needed items ends in -1 before the struct is touched. The reads
// answer the struct size, also for a null struct, which lets a caller ask for the size alone.
// Nothing is kept here between calls; a set and a later verify or read meet only through the
// items.
static_assert(sizeof(VOXTDRV_ITEM_VALUE) == StatusItemValue::kSize);
static_assert(offsetof(VOXTDRV_ITEM_VALUE, value) == StatusItemValue::kValue);
// The handlers address fields by byte offset, never through the public struct, so a field moved
// there must stop the build instead of silently shifting reads and writes.
static_assert(offsetof(VOXTDRV_PAIR_VALUE, first) == StatusPairValue::kFirst);
static_assert(offsetof(VOXTDRV_PAIR_VALUE, second) == StatusPairValue::kSecond);
static_assert(offsetof(VOXTDRV_SWITCH_VALUE, values) == StatusSwitchValue::kValue);
static_assert(offsetof(VOXTDRV_SWITCH_VALUE, on) == StatusSwitchValue::kSwitch);
static_assert(offsetof(VOXTDRV_OBJECT_VALUE, value) == StatusObjectValue::kValue);
static_assert(offsetof(VOXTDRV_OBJECT_VALUE, text) == StatusObjectValue::kText);
static_assert(offsetof(VOXTDRV_OBJECT_VALUE, line) == StatusObjectValue::kLine);
static_assert(offsetof(VOXTDRV_OBJECT_VALUE, image) == StatusObjectValue::kImage);

namespace {

struct GateRow {
  uint32_t status;
  uint32_t caps;
};
constexpr GateRow kGates[] = {{52, 80},   {53, 81},   {57, 87},   {265, 276},
                              {266, 277}, {267, 278}, {268, 280}, {269, 281}};

// The row's main item, or 0 without a row or value struct.
uint32_t MainItemOf(uint32_t id) {
  const StatusTableEntry* row = ApiStatusRow(id);
  return row ? row->mainItem : 0;
}
// The row's second related item (the value item of a switch status).
uint32_t SecondItemOf(uint32_t id) {
  const StatusTableEntry* row = ApiStatusRow(id);
  // A row whose first related item is 0 counts as having no second one, even if that slot is
  // filled.
  return row && row->related[0] ? row->related[1] : 0;
}

}  // namespace

int16_t ApiValueShort(const void* value, uint32_t offset) {
  int16_t v = 0;
  std::memcpy(&v, static_cast<const BYTE*>(value) + offset, sizeof v);
  return v;
}

void ApiSetValueShort(void* value, uint32_t offset, int16_t v) {
  std::memcpy(static_cast<BYTE*>(value) + offset, &v, sizeof v);
}

// The step through int32_t extends the sign, and the unsigned cast then keeps the upper 32 bits
// clear: -1 becomes 0xFFFFFFFF, not sixty-four one bits.
uint64_t ApiShortToItem(int16_t v) { return static_cast<uint32_t>(static_cast<int32_t>(v)); }

int16_t ApiItemShort(DriverContext* ctx, uint32_t item) {
  // Only the low 16 bits survive: 0xFFFFFFFF reads back as -1, but 0x10005 reads as 5.
  return static_cast<int16_t>(static_cast<uint16_t>(ItemGetValue(ctx, item)));
}

// ---- capability gate

uint32_t ApiStatusGateCaps(uint32_t status) {
  for (const GateRow& g : kGates)
    if (g.status == status) return g.caps;
  return 0;
}

bool ApiStatusGateOpen(DriverContext* ctx, uint32_t status) {
  uint32_t caps = ApiStatusGateCaps(status);
  if (!caps) return true;
  // The null argument asks for the answer alone; the gate needs no data from the capability.
  int32_t answer = ApiGetCaps(ctx, caps, nullptr);
  return answer != 0 && answer != -1;
}

int32_t ApiSetGatedItem(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode) {
  if (!ApiStatusGateOpen(ctx, id)) return -1;
  return ApiSetSingleValue(ctx, id, value, changed, mode);
}

int32_t ApiGetGatedItem(DriverContext* ctx, uint32_t id, void* value, uint32_t version) {
  if (!ApiStatusGateOpen(ctx, id)) return -1;
  return ApiGetSingleValue(ctx, id, value, version);
}

// ---- per-object colour settings

int32_t ApiWriteObjectItem(DriverContext* ctx, uint32_t mainItem, int16_t v) {
  // The allowed check uses the main item, while the write goes to the adjusted item, which may be
  // a different one.
  if (!mainItem || !ApiValueAllowed(ctx, mainItem, ApiShortToItem(v))) return -1;
  ItemSetValue(ctx, ApiAdjustedItem(ctx, mainItem), ApiShortToItem(v));
  return 1;
}

int32_t ApiSetObjectValue(DriverContext* ctx, uint32_t id, void* value, uint8_t*, int32_t) {
  if (!value || !ApiStatusGateOpen(ctx, id)) return -1;
  return ApiWriteObjectItem(ctx, MainItemOf(id), ApiValueShort(value, StatusObjectValue::kValue));
}

int32_t ApiVerifyObjectValue(DriverContext* ctx, uint32_t id, void* value, uint8_t*, int32_t) {
  uint32_t main = MainItemOf(id);
  if (!main || !value) return -1;
  // Compares 16 bits against the adjusted item, the same target the set writes. The gate is not
  // consulted here, unlike in the set and the read.
  return ApiItemShort(ctx, ApiAdjustedItem(ctx, main)) == ApiValueShort(value, StatusObjectValue::kValue) ? 1 : -1;
}

int32_t ApiGetObjectValue(DriverContext* ctx, uint32_t id, void* value, uint32_t) {
  uint32_t main = MainItemOf(id);
  if (!main || !ApiStatusGateOpen(ctx, id)) return -1;
  if (value) {
    // Reads the main item without adjustment, so a value just set for one object need not appear
    // at +8.
    ApiSetValueShort(value, StatusObjectValue::kValue, ApiItemShort(ctx, main));
    ApiSetValueShort(value, StatusObjectValue::kText, ApiItemShort(ctx, ApiRemapItem(ctx, main, kVariantText)));
    ApiSetValueShort(value, StatusObjectValue::kLine, ApiItemShort(ctx, ApiRemapItem(ctx, main, kVariantLine)));
    ApiSetValueShort(value, StatusObjectValue::kImage, ApiItemShort(ctx, ApiRemapItem(ctx, main, kVariantImage)));
  }
  return static_cast<int32_t>(StatusObjectValue::kSize);
}

// ---- switch statuses

uint16_t ApiStatusSwitchItem(uint32_t status) {
  // This status is answered before the table lookup, so its switch item does not depend on a table
  // row.
  if (status == VOXTDRV_STATUS_EDGE_CORNER) return static_cast<uint16_t>(kItemQdmFunc2SelectEdgeCorner);
  return ApiFindStatusSwitch(status, nullptr);
}

bool ApiSwitchValueOff(DriverContext* ctx, uint32_t status, const void* value) {
  uint16_t sw = ApiStatusSwitchItem(status);
  // False covers both a missing switch or struct and a request for on. The switch item is not
  // turned on here, so a caller getting false still has that and the value to handle.
  if (!sw || !value || ApiValueWord(value, StatusSwitchValue::kSwitch) != 0) return false;
  ItemSetValue(ctx, sw, 0);
  return true;
}

int32_t ApiVerifySwitchOn(DriverContext* ctx, uint32_t id, void* value, uint8_t*, int32_t) {
  uint16_t sw = ApiStatusSwitchItem(id);
  if (!sw || !value) return -1;
  // A request for off passes without looking at the stored switch, even if that is still on.
  if (ApiValueWord(value, StatusSwitchValue::kSwitch) == 0) return 1;
  return ItemGetValue(ctx, sw) != 0 ? 1 : -1;
}

int32_t ApiVerifySwitchValue(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode) {
  int32_t on = ApiVerifySwitchOn(ctx, id, value, changed, mode);
  // Testing the first result before reading the struct matters: a null struct has already given
  // -1, so the word at +28 is never read through null.
  if (on != 1 || ApiValueWord(value, StatusSwitchValue::kSwitch) == 0) return on;
  uint32_t item = SecondItemOf(id);
  return item && ApiItemHolds(ctx, item, value, StatusSwitchValue::kValue) ? 1 : -1;
}

int32_t ApiGetSwitchValue(DriverContext* ctx, uint32_t id, void* value, uint32_t) {
  uint16_t sw = ApiStatusSwitchItem(id);
  uint32_t item = SecondItemOf(id);
  if (!sw || !item) return -1;
  if (value) {
    // The value is reported even while the switch is 0, since clearing the switch leaves the value
    // item alone.
    ApiSetValueWord(value, StatusSwitchValue::kValue, ItemGetValue(ctx, item));
    ApiSetValueWord(value, StatusSwitchValue::kSwitch, ItemGetValue(ctx, sw));
  }
  return static_cast<int32_t>(StatusSwitchValue::kSize);
}

// ---- pairs

int32_t ApiGetPairValue(DriverContext* ctx, uint32_t id, void* value, uint32_t) {
  const StatusTableEntry* row = ApiStatusRow(id);
  uint32_t first = row ? row->related[0] : 0;
  uint32_t second = SecondItemOf(id);
  // Both items must exist before anything is written, so a failed read leaves the caller's struct
  // unchanged.
  if (!first || !second) return -1;
  if (value) {
    ApiSetValueWord(value, StatusPairValue::kFirst, ItemGetValue(ctx, first));
    ApiSetValueWord(value, StatusPairValue::kSecond, ItemGetValue(ctx, second));
  }
  return static_cast<int32_t>(StatusPairValue::kSize);
}
