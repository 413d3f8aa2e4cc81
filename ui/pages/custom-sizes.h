// Custom paper sizes: the ten user free sizes (dialog 1017), the custom-size
// input dialog of the input and print papers (1041) and the unit dialog (1013).
//
// Lengths are kept in 1/1200 inch and shown in the display unit (0.1 mm or
// 0.01 inch). The free sizes live in sections "FreeSize<n><lang>" of the
// printer's settings ini; the model-list ini gives their defaults. While
// dialog 1017 is open, the work area's records 0-9 hold the edits of all ten
// entries; OK writes them, Cancel reads them back.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "platform/window.h"

// The default free size: 210 x 297 mm, tray 4, orientation 1.
inline constexpr int32_t kFreeSizeDefaultWidth = 9921;
inline constexpr int32_t kFreeSizeDefaultLength = 14031;
inline constexpr int32_t kFreeSizeDefaultTray = 4;
inline constexpr int32_t kFreeSizeDefaultOrientation = 1;

// The custom-size module's command handler (row 3): commands 200-205, 1 for
// those, 0 for all others.
uint32_t CustomSizeModuleCommand(DriverContext* ctx, int16_t command, void* state, uint64_t rowOffset);
// The module's window-message hook: dialogs 1017, 1041 and 1013; non-zero when
// it handled the message.
LRESULT CustomSizeModuleHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                             WPARAM wParam, LPARAM lParam, void* state);

// Records 0-9 from the model-list ini (names and texts from strings 109-118).
void FreeSizeLoadDefaults(DriverContext* ctx);
// Every record into its settings-ini section, inside a settings snapshot that
// is restored afterwards. 0 when the save was refused, else 1.
int FreeSizeSaveAllCached(DriverContext* ctx);
// Each free size read from its section and written again.
void FreeSizeResaveAll(DriverContext* ctx);
// The model-list ini's "FreeSizeCount" when it is exactly 10, else 0.
int32_t FreeSizeCheckModelIniCount(DriverContext* ctx);
// "FreeSizeCount" := n in the settings ini's language section.
void UiFreeSizeWriteCount(DriverContext* ctx, int32_t n);
// The free-size items (935-939) from section `section` of the model-list ini;
// name and sizes empty when the section is missing. The import's result.
int FreeSizeLoadFromModelIni(DriverContext* ctx, const WCHAR* section);
int UiFreeSizeLoadByIndex(DriverContext* ctx, int32_t n);

// The display unit is 0.1 mm and the input paper is the custom size.
bool CustomSizeIsMetricEdit(DriverContext* ctx);
// `value` (1/1200 inch) equals the model default of the first shown length
// (flag 1) or width (flag 0) edit of dialog 1041.
bool CustomSizeIsModelDefault(DriverContext* ctx, int32_t value, int flag);
// A size edit's limits in the display unit: its tray limits, else its model
// range rounded inward. 1 when both were set.
int CustomSizeGetDisplayLimits(DriverContext* ctx, int32_t dialog, int32_t control, int32_t* min, int32_t* max);
// The unit dialog's OK: converts the custom size of the input paper when the
// display unit changed.
void CustomSizeUnitChanged(DriverContext* ctx);

// The row's event handler: the unit dialog's OK (event 25) converts the custom
// size; every other event goes to the shared row's handler.
uint32_t CustomSizeModuleEvent(DriverContext* ctx, uint32_t event, void* parameter, void* state);
// Whether the last edit of dialog 1017 changed its setting (process-wide).
int FreeSizeValueChanged();

// Why FreeSizeSetEntry refused.
enum FreeSizeSetResult : int {
  kFreeSizeSet = 0,
  kFreeSizeBadIndex = 1,
  kFreeSizeWidthOutside = 2,
  kFreeSizeLengthOutside = 3,
  kFreeSizeNotWritten = 4,
};
// Free size n (0-9) := name, width and length given in `unit` (kUnitTenthMm or
// kUnitHundredthInch); its tray and orientation stay. A length below the width
// is exchanged with it, as in the dialog. Sizes outside the limits of the
// entry's tray and orientation (else the model's range) are refused; `min` and
// `max` (optional) then hold those limits in `unit`. Written into the entry's
// section of the settings ini and its record.
int FreeSizeSetEntry(DriverContext* ctx, int32_t n, const WCHAR* name, int32_t width, int32_t length, uint8_t unit,
                     int32_t* min = nullptr, int32_t* max = nullptr);

// Closing dialog 1017 with OK (after its dependents were updated): the cached
// records are written, the paper change is raised and the paper-size combos
// re-initialised. Always keeps the close going (true).
bool FreeSizeDialogAccepted(DriverContext* ctx);
