// One road for every change a control makes to its setting: the value is
// stored, the model's alerts for the control's node are checked, a conflicting
// change is shown and taken back, an accepted one runs the node's conditional
// settings and the control's update code, and the preset slot follows. Then
// the page refresh brings every control back in line with the settings: the
// rules decide what is hidden and greyed, greyed and locked controls get an
// information icon, lists whose options changed are rebuilt, and every shown
// control shows its setting again.
//
// UI thread only. Message boxes inside the check pump messages: the sheet
// state's refreshBusy, refreshOff and rule-dialog guard keep re-entered
// refreshes and rule dialogs out.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "platform/window.h"

// Preset slots of setting 37: 119 + n for preset n (0 to 15), 118 for settings
// that are no preset.
inline constexpr uint16_t kPresetSlotNone = 118;
inline constexpr uint16_t kPresetSlotFirst = 119;
inline constexpr uint16_t kPresetSlotLast = 134;

// Update codes a control raises after its change (besides module commands).
inline constexpr int32_t kUpdatePaperSync = 1;  // 1, 3 and 4: paper synchronisation in that mode
inline constexpr int32_t kUpdateChangeBit = 2;  // raises 0x10000000 in the change word
inline constexpr uint32_t kChangeBitUpdate = 0x10000000u;

// The control's change: with `set` the value (an option id) is stored first and
// stored back when the change is refused; without it only the check runs on the
// current values. 1 when the change was refused, else 0.
int CtlApplyValue(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, uint16_t value, int set);
// CtlApplyValue with set = 1: the form the control types use.
int CtlApplyNewValue(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, uint16_t value);
// The node's conditional settings and the update code; a dialog a rule names
// is opened modally over `dialog` (none without one). 1 when it was opened.
int CtlUpdateDependents(DriverContext* ctx, DialogRecord* dialog, const ModelNode* node, int32_t updateCode);
// Shows the node's alert that holds and applies the response to the answer;
// opens a dialog the response names. The message-box result, 0 when no alert
// holds.
int32_t CtlResolveNodeConflict(DriverContext* ctx, DialogRecord* dialog, const ModelNode* node);
// 1, 3, 4: paper synchronisation; 2: change bit 0x10000000; any other code: the
// feature modules' command of that number. Nothing without a context.
void UiRaiseUpdate(DriverContext* ctx, int32_t code);

// Refreshes a page or dialog from the settings; `full` marks every setting as
// changed first. Nothing while the refresh is off or already running.
void PageRefreshControls(DriverContext* ctx, DialogRecord* dialog, int full);
// 1 when any setting carries change bits.
int CtxAnySettingChanged(DriverContext* ctx);
// Clears the change bits of every setting.
void CtxClearAllChanges(DriverContext* ctx);

// The information icon of a control: a child of the dialog whose user data is
// the control's record and whose identifier differs from the control's; null
// when it has none.
HWND CtlFindInfoIcon(const DialogRecord* dialog, const ControlRecord* control);
