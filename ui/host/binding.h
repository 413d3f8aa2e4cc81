// Binding the context's dialog and control rows to its settings and model
// nodes, once per context, at the first initialisation of any page or dialog.
#pragma once

#include "core/model/context.h"

// Binds every control of every dialog (setting, model node, first identifier)
// and readies the session: the start flag, the chapter buffer, the preset
// name and comment, the stamp and user quality choices, cleared change marks,
// a snapshot. Returns the snapshot push's result, or the checked dialog's
// control count when it was bound already (`dialog` or, when null, the first
// dialog). 0 for a context without its own dialog rows.
int DlgBindAll(DriverContext* ctx, DialogRecord* dialog);

// The context's own dialog rows, which the engine may write; null (count 0)
// when the context shares the static table.
DialogRecord* UiDialogRows(DriverContext* ctx, int* count);
// A dialog's control rows in the context's own copy.
inline ControlRecord* UiControls(DialogRecord* dialog) {
  return dialog ? const_cast<ControlRecord*>(dialog->controls) : nullptr;
}
