// What the dialog procedure's parts share: the sheet's notification codes and
// messages, the change bits the procedures test, and the page-level helpers
// (refresh, page check, change marks) the message and command handlers call.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "platform/sheet.h"
#include "platform/window.h"

struct SheetState;

namespace dlg {

// Bits of the work area's change word.
inline constexpr uint32_t kChangeSaveNew = 0x80000000u;      // nested edit sheet saves as a new preset
inline constexpr uint32_t kChangeSaveOver = 0x40000000u;     // ... overwrites the chosen preset
inline constexpr uint32_t kChangeSaveAsNewPending = 0x10000000u;
inline constexpr uint32_t kChangeSaveOnApply = 0x800000u;    // the next apply saves the preset first

// The module command that builds the document's settings.
inline constexpr int16_t kCommandBuildDocument = 326;

// Dialogs with their own closing or apply steps.
inline constexpr uint16_t kDialogPreset = 1001;
inline constexpr uint16_t kDialogPresetMaintenance = 1007;
inline constexpr uint16_t kDialogOptions = 1011;
inline constexpr uint16_t kDialogFreeSize = 1017;
inline constexpr uint16_t kDialogStampBitmap = 1023;
inline constexpr uint16_t kDialogSavePreset = 1032;
inline constexpr uint16_t kDialogOverlay = 1037;
inline constexpr uint16_t kDialogFreeSizeInput = 1041;

// One call of the dialog procedure: the window, its context and record (both
// null for a window the engine has not initialised) and the sheet state.
struct Call {
  HWND window;
  DriverContext* ctx;
  DialogRecord* dialog;
  SheetState* sheet;
};

// The context's own dialog row of an identifier; the dialog's control of an
// identifier; null when none.
DialogRecord* FindDialog(DriverContext* ctx, uint32_t dialogId);
ControlRecord* FindControl(DialogRecord* dialog, uint32_t controlId);

// The page refresh (in full or not), when the dialog has a window.
void RefreshPage(const Call& call, bool full);
// Checks the rules of a node as if a control bound to it had changed, without
// setting a value; 1 on a conflict.
int CheckNode(const Call& call, ModelNode* node);
// Hides the tooltip window, if one is shown.
void HideTooltip(const Call& call);
// Help of the dialog, of the page (its sheet's Help button) or of one control.
void ShowDialogHelp(const Call& call);
void ShowControlHelp(const Call& call, ControlRecord* control, UINT message);

// The page check of an apply or a preset save: the rules of the dialog's own
// symbol, with okFlag 1 during the check. True when the page may go on.
bool PageCheckPasses(const Call& call);

// WM_COMMAND and PSN_APPLY.
INT_PTR OnCommand(const Call& call, WPARAM wParam, LPARAM lParam);
INT_PTR OnApply(const Call& call);

}  // namespace dlg
