// Text and numeric edits and the subclass procedure that every control runs:
// what the edit handlers and the procedure offer the rest of the dialog engine
// beside the handler slots of control-types.h (number parsing, the sign mark of
// the adjustment settings, the character filter, picture clicks and the tray
// areas of the printer picture).
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "platform/window.h"

// Type codes of the edits.
inline constexpr uint16_t kCtlTypeTextEdit = 61;
inline constexpr uint16_t kCtlTypeTextEdit2 = 62;
inline constexpr uint16_t kCtlTypeNumEdit = 63;

// ---- numbers typed into an edit

// The number at the start of `text` times `scale` (0, 1, 10, 100 ... 10000; the
// scale's powers of ten are the decimals kept). Blanks and other characters
// before the first digit are skipped, a '-' among them makes it negative; the
// decimal separator is ',' in a decimal-comma language, else '.'; decimals
// beyond the scale are dropped, missing ones count as 0. 0 for a text without
// digits or a number whose magnitude does not fit a signed 32-bit value.
int32_t UiParseDecimal(const WCHAR* text, uint32_t scale, DriverContext* ctx);

// The sign mark: while a numeric edit of one of the adjustment settings (items
// 701, 702, 708) is handled, the context's signed-edit item holds its id, so
// that formatting writes a minus sign and the filter takes '-'. Set does
// nothing for other controls; Clear sets it to 0.
void CtxSetSignedEditItem(DriverContext* ctx, const ControlRecord* control);
void CtxClearSignedEditItem(DriverContext* ctx);

// ---- the subclass procedure's helpers

// 1 when a numeric edit takes `character`: digits and backspace, the language's
// decimal separator, and '-' while the sign mark is set.
int CtlNumericCharAllowed(DriverContext* ctx, WCHAR character);

// One clickable tray area of the printer picture. A row counts only when its
// gate setting is 0 or holds 1 and its condition setting is 0 or holds the
// condition value; each shift whose setting holds 1 moves the rectangle. A
// negative left and right measure from the picture's right edge. Tables end
// with a row of tray option 0.
struct TrayAreaShift {
  uint16_t item;  // 0 ends the list
  int16_t dx;
  int16_t dy;
};
inline constexpr int kTrayAreaShifts = 4;
struct TrayAreaRow {
  RECT rect;
  uint16_t gateItem;
  uint16_t trayOption;
  uint16_t conditionItem;
  int16_t conditionValue;
  TrayAreaShift shifts[kTrayAreaShifts];
};
// The printer picture's source-tray and output-tray areas.
const TrayAreaRow* PicSourceTrayAreas();
const TrayAreaRow* PicOutputTrayAreas();
// The first counting row of `table` whose (shifted) rectangle holds `point`,
// with that rectangle in `rect`; null when none does.
const TrayAreaRow* PicHitTrayArea(DriverContext* ctx, RECT* rect, POINT point, const TrayAreaRow* table);
