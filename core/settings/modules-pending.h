// Module bodies of later work that the handlers already call. Each definition
// in modules-pending.cpp says which work replaces it; the declarations stay.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "core/settings/modules.h"

// Feature helpers the custom size and the chapters use. Their own work
// (feature helpers, user lists) replaces these definitions.
// True when the display unit is inch and item 8 is the custom size (256).
bool CustomSizeIsInchEdit(DriverContext* ctx);
// 0.01 inch -> 0.1 mm, rounded up until the way back reaches the inch value.
uint32_t UnitInchToMm(uint32_t v);
// 0.1 mm -> 0.01 inch, truncated.
uint32_t UnitMmToInch(uint32_t v);
// Items 1014 and 1015 from "ChapterMax" and "ChapterTrayMax" of the printer
// section of the settings ini (default 0).
void ChapterReadLimits(DriverContext* ctx);
// The ten cached free sizes into their slot items.
void FreeSizeCacheToSlotItems(DriverContext* ctx);
// Administrator locks: commands 312, 328, 10000-11993; events 59, 60. Command
// 328 answers only when the header/footer lock is on: the return says so.
int LockRunCommand(DriverContext* ctx, int16_t command);
void LockRunEvent(DriverContext* ctx, uint32_t event);
// Miscellaneous module: commands 329-331, 901; events 17, 32, 34, 35, 66.
void MiscRunCommand(DriverContext* ctx, int16_t command);
void MiscRunEvent(DriverContext* ctx, uint32_t event, ModuleSlot* record);
// Stamps: writes stamp n.
void StampSaveByIndex(DriverContext* ctx, int32_t n);
int32_t StampReadCount(DriverContext* ctx);
