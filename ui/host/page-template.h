// Dialog templates made from a dialog's control rows, for dialogs whose
// templates (with their geometry) are not at hand: each control in a window
// of the class its type uses, laid out in a simple two-column grid.
#pragma once

#include "core/model/context.h"
#include "platform/window.h"

// The grid's measures: a page is two cells wide; lists, trees and tabs take a
// taller cell.
inline constexpr int kGridCellWidth = 180;
inline constexpr int kGridCellHeight = 22;
inline constexpr int kGridTallHeight = 66;
inline constexpr int kGridMargin = 8;

// Fills `out` with a template of the dialog's controls (style `style`, the
// dialog's name as caption, each control's text its symbol's name). False for
// a null dialog or when memory ran out (`out` is then empty).
bool DlgMakeGridTemplate(const DialogRecord* dialog, DWORD style, VxDialogTemplate* out);
