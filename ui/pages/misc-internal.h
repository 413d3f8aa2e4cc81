// What the files of the miscellaneous module share: the per-dialog hooks the
// module's hook dispatches to, and the small helpers they use.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "platform/window.h"

namespace misc {

// Notification codes of an edit's WM_COMMAND.
inline constexpr UINT kEnChange = 0x300;
inline constexpr UINT kEnUpdate = 0x400;

// The job type dialog 1019.
LRESULT JobTypeHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message, WPARAM wParam,
                    LPARAM lParam);
// The advanced device page 4019 and the network-key dialog 4021.
LRESULT AdvancedHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message, WPARAM wParam,
                     LPARAM lParam);
LRESULT NetworkKeyHook(ControlRecord* control, UINT message, WPARAM wParam);
// The authentication dialog 4022 and its password dialog 4020.
LRESULT AuthenticationHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                           WPARAM wParam, LPARAM lParam);
LRESULT AuthPasswordHook(ControlRecord* control, UINT message, WPARAM wParam);
// The alert's focus (pseudo-message 32775) in dialogs 1019 and 4022.
void FocusAfterAlert(DriverContext* ctx, DialogRecord* dialog, WPARAM messageKey);

// 1 for the control's own EN_CHANGE or EN_UPDATE (a command is offered to
// every control of the dialog in turn, so its identifier is checked).
bool IsEditChange(const ControlRecord* control, UINT message, WPARAM wParam);
// Sets the edit's text and its setting's to empty and gives it the focus.
void EmptyAndFocus(DriverContext* ctx, DialogRecord* dialog, uint16_t controlId, uint32_t item);
// The text of a dialog's control, at most capacity - 1 characters.
void ReadControlText(DialogRecord* dialog, uint16_t controlId, WCHAR* out, int capacity);
// Focus on a dialog's control.
void Focus(DialogRecord* dialog, uint16_t controlId);

}  // namespace misc
