// What the handlers of the text, picture, button, check-box, radio, list and
// combo types share with the rest of the dialog engine: button captions, the
// auto-repeat step, option pictures and tooltips of combo entries, and the walk
// over a setting's options that every filling and painting handler makes.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "platform/window.h"

// Texts the handlers build hold at most this many characters, terminator
// included.
inline constexpr uint32_t kCtlTextChars = 1025;

// ---- button captions

// Caption string of a button row; kCaptionEmpty is an empty caption, and a
// button without a row gets "...".
inline constexpr uint16_t kCaptionEmpty = 0xFFFF;
struct ButtonCaptionRow {
  uint16_t controlId;
  uint16_t stringId;
};
// The rows in table order, ended by a zero control id; `count` (optional)
// receives the rows before it.
const ButtonCaptionRow* BtnCaptionRows(int* count);
// The sheet state's caption id: cleared, then set from the first row of the
// control's identifier (0 when it has none). Nothing without sheet state.
void BtnSetCaptionId(DriverContext* ctx, const ControlRecord* control);
void BtnClearCaptionId(DriverContext* ctx);
// The caption an owner-drawn button paints for a caption id: the string, empty
// for kCaptionEmpty, "..." for 0. Always terminated within `capacity`.
void BtnCaptionText(DriverContext* ctx, uint16_t captionId, WCHAR* buffer, uint32_t capacity);

// ---- auto-repeat

// One step of a repeating button: every control its kind-5 block lists that
// has a setting, a node and a range moves by the row's step, kept within the
// node's range, and is stored without rule check. Returns 1.
LRESULT CtlAutoRepeatStep(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control);

// ---- options of a setting

// One option as the handlers see it: its id (also the string id of its text)
// and whether the node's option rules hide or grey it.
struct CtlOption {
  uint16_t id;
  bool hidden;
  bool greyed;
};
// Calls `visit(const CtlOption&)` for each option of the node in order, up to
// the first option id 0, until it answers false. Options are tested for hiding
// and greying only when the node has option rules.
template <class Visit>
void CtlForEachOption(DriverContext* ctx, const ModelNode* node, Visit&& visit);

// Whether the node's rules grey option `id` (0 without option rules).
bool CtlIsOptionGreyed(DriverContext* ctx, const ModelNode* node, uint16_t id);
// The option's text (the string of its id, decorated) into `buffer`; empty when
// the string is missing.
void CtlLoadText(DriverContext* ctx, uint16_t id, WCHAR* buffer, uint32_t capacity);

// The text of row `row` of a list box (or, with `combo`, a combo box) into
// `buffer` of kCtlTextChars; empty for a missing row or a text that does not
// fit.
void CtlRowText(HWND window, bool combo, LRESULT row, WCHAR* buffer);

// A static text's option string formatted with the setting's value: `format`
// with `value` when it asks for exactly one integer conversion (flags, width,
// precision and the h or l size allowed); any other (a text, a pointer, a
// 64-bit or starred conversion, two conversions) is shown as it stands, so a
// string can never make the formatter read what is not there.
void CtlFormatWithValue(const WCHAR* format, int value, WCHAR* out, uint32_t capacity);

// ---- combo entries with pictures

// The picture of the control's option from the combo picture table: its greyed
// picture instead while the control is greyed (when the row has one); 0 when
// no row matches.
uint16_t CtlGetOptionPicture(const ControlRecord* control, uint16_t option);
// The tooltip string of the matching row, 0 when none.
uint16_t CtlGetOptionTooltip(const ControlRecord* control, uint16_t option);

// Whether the node's data is a range; its minimum and maximum into `range`.
struct ModelRangeRecord;
bool CtlReadRange(const ModelNode* node, ModelRangeRecord* range);

// Grey state of a control's state word (bits 2-3): non-zero is greyed.
inline bool CtlIsGreyed(const ControlRecord* control) { return control && (control->state & 0xCu) != 0; }

// ---- implementation of the option walk

// First option entry of the node and the next of an entry (null at the end).
const void* CtlFirstOptionEntry(const ModelNode* node);
const void* CtlNextOptionEntry(const ModelNode* node, const void* entry);
// The option of an entry; id 0 ends the walk.
CtlOption CtlReadOption(DriverContext* ctx, const ModelNode* node, const void* entry);

template <class Visit>
void CtlForEachOption(DriverContext* ctx, const ModelNode* node, Visit&& visit) {
  for (const void* e = CtlFirstOptionEntry(node); e; e = CtlNextOptionEntry(node, e)) {
    const CtlOption option = CtlReadOption(ctx, node, e);
    if (option.id == 0 || !visit(option)) return;
  }
}
