// Tables and item services shared by the status engine and the status and
// capability handlers: function switches, per-object item variants, watermark
// kinds and colours, load-share choices, tray source codes, the model node of
// an item as the query interface sees it, snapshots of storage areas 1 and 3,
// and the API quality-mode test.
//
// Invariants: the static tables never change; the load-share offered flags are
// process-wide, only ever set, and set under a lock.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "core/model/model-records.h"

struct StatusSwitchRow {
  uint32_t status;
  uint16_t switchItem;
  uint32_t flags;  // see below
};
// Changes of the status's other items do not count while the switch item's
// node is hidden or disabled.
inline constexpr uint32_t kSwitchIgnoreWhenUnusable = 1;
// Changes of items 124 and 122 do not count while the switch item is 0.
inline constexpr uint32_t kSwitchIgnoreWhenOff = 2;

struct WatermarkColour {
  uint8_t index, red, green, blue;
};

struct LoadShareRow {
  uint32_t publicCode;
  uint32_t stored;   // value of qdmLoadShare
  uint16_t option;   // option id of qdmLoadShare
};

// Item variant kinds of ApiRemapItem.
inline constexpr uint32_t kVariantText = 0;
inline constexpr uint32_t kVariantLine = 1;
inline constexpr uint32_t kVariantImage = 2;

inline constexpr uint32_t kWatermarkKindCount = 4;
inline constexpr uint32_t kLoadShareRows = 6;
inline constexpr uint32_t kTraySlots = 32;

// The switch item of the status (and its row through `row`), or 0.
uint16_t ApiFindStatusSwitch(uint32_t status, const StatusSwitchRow** row);
// The colour row whose index is the low 8 bits of `index`, or null.
const WatermarkColour* ApiFindWatermarkColour(uint32_t index);
// Watermark kinds the interface can offer, in order (text, image, overlay,
// background pattern).
const uint32_t* ApiWatermarkKinds();
// The paper-source code of tray slot 0-31; 0 for other slots.
uint32_t ApiTraySourceCode(uint32_t slot);
// Load-share row n (0-5) or null, and whether it is offered.
const LoadShareRow* ApiLoadShareRow(uint32_t n);
int ApiLoadShareOffered(uint32_t n);

// The text, line or image form of an item; the item itself for another kind or
// an item without variants.
uint32_t ApiRemapItem(DriverContext* ctx, uint32_t item, uint32_t kind);
// While qdmAdjustMode is 1, the form qdmAdjustObject selects; else the item.
uint32_t ApiAdjustedItem(DriverContext* ctx, uint32_t item);
// The model node the query interface uses for the item, or null.
const ModelNode* ApiFindItemNode(uint32_t item, DriverContext* ctx);
// The control that shows the item on its page (the item's screen location),
// in the context's own rows; `page` (optional) receives its dialog. Null when
// the item has no location or the page or control is missing.
ControlRecord* ApiFindPageControl(uint32_t item, DriverContext* ctx, const DialogRecord** page);
// Stores the node of the item's page control into that control's row, as the
// property sheet's binding would, so that rules reading the control's state
// work in a query context. Nothing for a context sharing the static rows.
void ApiBindPresetControl(uint32_t item, DriverContext* ctx);
// Marks the load-share rows whose option's first rule answers 0.
void ApiInitLoadShareTable(DriverContext* ctx);

// Heap copies of storage area 1 (the DEVMODE the system sees) and area 3 (the
// work items); null when memory or the DEVMODE is missing. The restores copy
// back when `restore` is non-zero, then free; null copies are ignored.
BYTE* ApiSnapshotDevmode(DriverContext* ctx);
void ApiRestoreDevmode(DriverContext* ctx, BYTE* copy, int restore);
BYTE* ApiSnapshotWorkArea(DriverContext* ctx);
void ApiRestoreWorkArea(DriverContext* ctx, BYTE* copy, int restore);

// qdmUseUserMacro on and qdmUserPrintMacro 160 (the API quality slot's macro).
int ApiIsUserQualityMode(DriverContext* ctx);
