// Module 9, miscellaneous answers: unit clamps of the adjustment items, the
// separation-sheet cycle, the public-field defaults, the controls hidden while
// a plug-in claims copy guard or watermark, and the colour-matching choices
// put back or forgotten when a nested user-quality page closes.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "core/settings/modules.h"

// Commands 329-331 (clamps of items 701, 702, 708) and 901 (cycle).
void MiscRunCommand(DriverContext* ctx, int16_t command);
// Events 17, 32, 34, 35 and 66 (the small answers stay in the row handler).
void MiscRunEvent(DriverContext* ctx, uint32_t event, ModuleSlot* record);
// Raises or lowers the item into the unit-limit rows of the display unit.
// Returns 0 (the table is empty in this build).
int ModClampItemToUnitLimits(DriverContext* ctx, uint32_t item);
// Item 411 := item 12 when item 12 > 0.
void ModSyncSeparationCycle(DriverContext* ctx);
// Item 12 < item 411 (both signed 16-bit).
int ModIsCopiesBelowCycle(DriverContext* ctx);
void ModMiscRestoreChoices(DriverContext* ctx, const ModuleDialog* dialog);
void ModMiscForgetChoices(DriverContext* ctx, const ModuleDialog* dialog);
