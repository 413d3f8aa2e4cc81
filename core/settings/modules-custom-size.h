// The custom paper size of module 3: the limits per tray and orientation, the
// size controls' limits, and the two inch items (594 length, 595 width, in
// 0.01 inch) kept in step with the edit controls and the DEVMODE's paper
// length and width (0.1 mm) while the size is edited in inches.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "core/settings/modules.h"
#include "tables/value-lists.h"

// Dialogs whose size controls have tray limits.
inline constexpr int32_t kDialogFreeSizeEdit = 1017;
inline constexpr int32_t kDialogCustomSizeInput = 1041;

// The custom-size limits (1/1200 inch) of a tray and orientation: the length
// pair when `length` is non-zero, else the width pair, kept inside whole
// display units. 1 with both outputs set, 0 when no row fits.
int CustomSizeGetTrayLimits(DriverContext* ctx, int32_t tray, int32_t orientation, int32_t* max, int32_t* min,
                            int length);
// The limit table of the printer's model (by the driver name's place in the
// model list), or null for the default table.
const CustomSizeLimitRow* CustomSizeFindModelTable(DriverContext* ctx);
// The tray limits of a size control of dialog 1017 or 1041 (the tray and
// orientation items of that dialog); 0 for other dialogs or controls. The
// first form reads the dialog the context shows, the second is handed it.
int CustomSizeGetControlLimits(DriverContext* ctx, int32_t control, int32_t* max, int32_t* min);
int CustomSizeGetDialogControlLimits(DriverContext* ctx, int32_t dialog, int32_t control, int32_t* max, int32_t* min);
// True for a control the dialog does not have. The settings core keeps no
// shown or hidden state; the user interface's rows do.
int CustomSizeIsControlOff(DriverContext* ctx, int32_t dialog, int32_t control);
// The first of the dialog's three length (flag 1) or width (flag 0) edits that
// is not off; 0 when none is.
int32_t CustomSizeFindEditControl(DriverContext* ctx, int32_t dialog, int length);
// Items 594 and 595 from the 1/1200-inch items 341 and 340, in display units
// and inside the shown edits' ranges; written only when they change.
void CustomSizeSyncInchItems(DriverContext* ctx);
// The display-unit limits of a size edit control of the shown dialog: its
// tray limits, else its model node's range rounded inward; the outputs are
// left as they were otherwise. 1 when they were set.
int UnitGetControlLimits(DriverContext* ctx, int32_t control, int32_t* min, int32_t* max);

// Module 3's events (38-47, 51, 55); the record as the catalogue gives it.
void CustomSizeRunEvent(DriverContext* ctx, uint32_t event, ModuleSlot* record);
