// Control state from the model's rules: whether a control is hidden, greyed or
// locked, the tests of whether those verdicts may have changed since the last
// page refresh, the alert operations of the value check, value access by
// control and by control identifier, a setting's value as display text, and
// the lookups of dialogs and controls by window.
//
// None of these keep state: the verdicts are computed, and only the page
// refresh stores them into a control's state word. Missing nodes, rule sets,
// programs or items give 0 (shown, not greyed, not locked) and the value
// operations then do nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/model/context.h"
#include "core/model/model-records.h"
#include "platform/window.h"

// The spooling check box: hidden whenever it has a node, whatever its rules say.
inline constexpr uint16_t kCtlIdSpoolCheck = 2478;  // QPD_IDC_OTHERS_CHOICE_EMFSPOOL

// ---- option access
// The option id of a node's option entry: the entry's option number for list
// kinds, the entry's first 16-bit word for string nodes, else 0. `rules`
// (optional) receives null, or the node's option-rule list when the id is not
// 0 and the node has one; options are tested for hiding or greying only then.
uint16_t ModelGetOptionValue(const ModelNode* node, const void* optionEntry, const OptionRule** rules);

// ---- verdicts (UI thread; rule runs use the context's rule stack)
// Non-zero when the control with that id is hidden by the node's rules (the
// setting itself, then, for list kinds, the id taken as an option id).
int32_t CtlEvalHidden(DriverContext* ctx, const ModelNode* node, uint16_t controlId);
// The greyed verdict; the control's state word is not changed. A feature
// module answering event 3, or a control without node, keeps its greyed bits.
int32_t CtlEvalGreyed(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control);
// 1 when the stored hide (grey) bits differ from the verdict, or a hide
// (disable) program of the node or its options reads a setting written since
// the last refresh; 0 without node or rule set.
int CtlHideStateChanged(DriverContext* ctx, ControlRecord* control);
int CtlGreyStateChanged(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control);
// 1 when an item operand of the program names a setting with change state 1.
// The walk ends at a kind word 10 or at the return operator.
int RuleProgramReadsChangedItem(DriverContext* ctx, const uint16_t* program);

// ---- administrator locks
// 1 when the control is locked: only controls with a lock string can be. The
// option rule's lock program of the control id, else the rule set's lock
// program, else the lock item (locked while its value is not 0).
int CtlIsLocked(DriverContext* ctx, const ControlRecord* control);
// Option 0: the rule set's lock program; another option: its rule's lock
// program. 0 when the rule set, the rule or the program is missing.
int32_t RuleIsOptionLocked(const RuleSet* rules, uint16_t option, DriverContext* ctx);
int32_t RuleIsNodeOptionLocked(const ModelNode* node, uint16_t option, DriverContext* ctx);
// Non-zero when the administrator locked the driver's settings.
int32_t LockIsDriverLocked(DriverContext* ctx);

// ---- alerts
// The first alert whose condition holds, or null.
const AlertEntry* RuleFindTrueAlert(const AlertEntry* alerts, DriverContext* ctx);
// The node's alert list, or null.
const AlertEntry* RuleNodeAlerts(const ModelNode* node);
// Applies the response of the alert for a message-box result: its set rules,
// then the focus to the control it names in an open dialog of the context.
// The dialog id a set rule names (0 none); 0 and no effect when no response
// answers the result.
uint16_t RuleRunAlertAnswer(const AlertEntry* alert, int32_t answer, DriverContext* ctx);
uint16_t RuleRunNodeAlertAnswer(const ModelNode* node, const AlertEntry* alert, int32_t answer, DriverContext* ctx);

// ---- value access
// The value, as option id, of the setting bound to the symbol; the setting's
// record through `item` when given (null when there is none). 0 without one.
uint16_t UiItemGetOptionId(DriverContext* ctx, uint16_t symbol, ItemRecord** item);
// The control's setting as option id (0 without one); stored without rule
// check (the setting is marked written). CtlSetValue: 0 when nothing was stored.
uint16_t CtlGetValue(DriverContext* ctx, const ControlRecord* control);
int CtlSetValue(DriverContext* ctx, ControlRecord* control, uint16_t value);
// The text setting of the first control with that id in any dialog. Get: into
// `buffer` of `capacity` characters, always terminated; 0 (buffer untouched)
// without such a control or setting. Set: 0 when nothing was stored.
int CtlGetTextById(DriverContext* ctx, uint16_t controlId, WCHAR* buffer, size_t capacity);
int CtlSetTextById(DriverContext* ctx, uint16_t controlId, const WCHAR* text);

// ---- display text
// The setting of the symbol as display text (option caption, On/Off, a number
// in display units with its unit, a text), always terminated within `capacity`
// characters. Returns the characters written.
size_t UiFormatItemValue(DriverContext* ctx, uint16_t symbol, WCHAR* buffer, size_t capacity);

// ---- finders
// The dialog whose window is `window`, or null.
DialogRecord* CtxFindDialogByHwnd(DriverContext* ctx, HWND window);
// The control with that window in the dialog, or with a null dialog in any
// dialog of the context (first in table order); null when none.
ControlRecord* CtxFindControlByHwnd(DriverContext* ctx, DialogRecord* dialog, HWND window);
