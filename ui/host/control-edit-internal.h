// What the numeric edits and the subclass procedure's arrow stepping share: how
// a numeric edit reads its node, parses and shows its value.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "core/model/model-records.h"
#include "platform/window.h"

// UiParseDecimal that also tells when the number does not fit 32 bits.
int32_t EditParseDecimal(const WCHAR* text, uint32_t scale, DriverContext* ctx, bool* overflow);

// A range node's data, or false.
bool EditReadRange(const ModelNode* node, ModelRangeRecord* out);

// A numeric edit as its node and the display unit make it: the range (when the
// node has one), whether it shows a length in the display unit, the scale of
// the text (10 or 100 for a length), its unit string and, for a length with a
// range, the limits shown in display units.
struct NumEditView {
  ModelRangeRecord range;
  bool hasRange;
  bool length;
  bool metric;
  uint32_t scale;
  WCHAR unit[16];
  int32_t lo, hi;
};
NumEditView NumEditViewOf(DriverContext* ctx, const ControlRecord* control);
// The stored value a text stands for (a length in 1/1200 inch).
int32_t NumEditParse(DriverContext* ctx, const NumEditView& view, const WCHAR* text, bool* overflow);
// A display value as the edit shows it, with the unit string.
void NumEditFormat(DriverContext* ctx, const NumEditView& view, int32_t display, WCHAR* out, uint32_t capacity);
