// The shared value-struct layouts of the statuses 38 to 269 and the families
// of like handlers built on them.
//
// Every layout is 32 bytes, little-endian, word 0 the struct version; bytes
// not named are neither read nor written. The public forms are the
// VOXTDRV_*_VALUE structs of voxtdrv.h.
//
// The one-item family (a `StatusItemValue` on the row's main item) is the
// shared one of status-handlers.h: ApiSetSingleValue, ApiVerifySingleValue,
// ApiGetSingleValue.
#pragma once

#include <cstdint>

#include "core/model/context.h"

// +4 value.
struct StatusItemValue {
  static constexpr uint32_t kValue = 4;
  static constexpr uint32_t kSize = 32;
};
// +4 first value, +8 second value.
struct StatusPairValue {
  static constexpr uint32_t kFirst = 4;
  static constexpr uint32_t kSecond = 8;
  static constexpr uint32_t kSize = 32;
};
// +4 value, +28 the function's switch (0 off, other on).
struct StatusSwitchValue {
  static constexpr uint32_t kValue = 4;
  static constexpr uint32_t kSwitch = 28;
  static constexpr uint32_t kSize = 32;
};
// Signed 16-bit fields: +8 the value (set) or the setting itself (get); a get
// adds its text, line and image forms at +10, +12, +14.
struct StatusObjectValue {
  static constexpr uint32_t kValue = 8;
  static constexpr uint32_t kText = 10;
  static constexpr uint32_t kLine = 12;
  static constexpr uint32_t kImage = 14;
  static constexpr uint32_t kSize = 32;
};

// Signed 16-bit fields of a caller's struct, at any alignment.
int16_t ApiValueShort(const void* value, uint32_t offset);
void ApiSetValueShort(void* value, uint32_t offset, int16_t v);
// The value an item stores for a signed 16-bit field (sign-extended to 32
// bits, as items hold signed numbers), and an item's value read back as one.
uint64_t ApiShortToItem(int16_t v);
int16_t ApiItemShort(DriverContext* ctx, uint32_t item);

// ---- capability gate

// The capability that must be offered before the status is set or read
// (52: 80, 53: 81, 57: 87, 265: 276, 266: 277, 267: 278, 268: 280, 269: 281),
// or 0 for an ungated status.
uint32_t ApiStatusGateCaps(uint32_t status);
// An ungated status, or its capability answers neither 0 nor -1. A closed gate
// stores no last error of its own.
bool ApiStatusGateOpen(DriverContext* ctx, uint32_t status);
// The one-item family behind the gate (the verify is ApiVerifySingleValue).
int32_t ApiSetGatedItem(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
int32_t ApiGetGatedItem(DriverContext* ctx, uint32_t id, void* value, uint32_t version);

// ---- per-object colour settings (`StatusObjectValue`), gated as above

// The model must allow +8 for the row's main item; it is written to the
// target item (ApiAdjustedItem: the per-object form while qdmAdjustMode is 1).
int32_t ApiSetObjectValue(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
// +8 equals the target item's value as a signed 16-bit number.
int32_t ApiVerifyObjectValue(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
// +8 the main item, +10/+12/+14 its text, line and image forms.
int32_t ApiGetObjectValue(DriverContext* ctx, uint32_t id, void* value, uint32_t version);
// The set's check and write alone, for a main item and a 16-bit value: 1 when
// allowed and written, else -1 with nothing written.
int32_t ApiWriteObjectItem(DriverContext* ctx, uint32_t mainItem, int16_t v);

// ---- switch statuses (`StatusSwitchValue`: 51, 68, 264)

// The status's switch item: qdmFunc2SelectEdgeCorner for 68, else the
// StatusSwitchTable row's; 0 when there is none.
uint16_t ApiStatusSwitchItem(uint32_t status);
// With +28 = 0 the switch item is cleared (the value item stays) and the
// answer is true; false otherwise or without a switch item.
bool ApiSwitchValueOff(DriverContext* ctx, uint32_t status, const void* value);
// 1 when +28 is 0, or the switch is on and +4 equals the value item (the
// row's second related item); else -1.
int32_t ApiVerifySwitchValue(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
// 1 when +28 is 0 or the switch is on; else -1.
int32_t ApiVerifySwitchOn(DriverContext* ctx, uint32_t id, void* value, uint8_t* changed, int32_t mode);
// +4 the value item, +28 the switch item.
int32_t ApiGetSwitchValue(DriverContext* ctx, uint32_t id, void* value, uint32_t version);

// ---- pairs (`StatusPairValue`)

// +4 and +8 := the row's first and second related items.
int32_t ApiGetPairValue(DriverContext* ctx, uint32_t id, void* value, uint32_t version);
