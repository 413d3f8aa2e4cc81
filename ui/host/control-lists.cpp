// The list and combo types: list boxes, combo boxes, owner-drawn lists and
// combos, the check list and the preset icon list. Every row carries its
// option id as item data; options the rules hide are never inserted, greyed
// ones are inserted and, where the control asks for it, refused when chosen.
#include <iterator>

#include "core/model/context-modules.h"
#include "core/model/item-option.h"
#include "core/model/item.h"
#include "core/model/module-events.h"
#include "core/model/snapshot.h"
#include "core/settings/lists.h"
#include "core/settings/modules.h"
#include "platform/format.h"
#include "platform/sheet.h"
#include "ui/host/control-dispatch.h"
#include "ui/host/control-extra.h"
#include "ui/host/control-handlers.h"
#include "ui/pages/preset-list.h"
#include "ui/host/control-state.h"
#include "ui/host/control-types.h"
#include "ui/host/sheet-state.h"
#include "ui/host/value-change.h"

namespace {

// Settings that make a refused preset update the list's dependents.
constexpr uint32_t kItemHiddenFunc13 = 362;
constexpr uint32_t kItemHiddenFunc14 = 363;

struct ComboPictureRow {
  uint16_t controlId;
  uint16_t option;
  uint16_t picture;
  uint16_t greyedPicture;
  uint16_t tooltip;
};
constexpr ComboPictureRow kComboPictures[] = {
    {2937, 13137, 7447, 7451, 0},
    {2937, 13138, 7446, 7450, 0},
    {2937, 13139, 7445, 7449, 0},
    {2937, 13140, 7448, 7452, 0},
    {0, 0, 0, 0, 0},
};

// The messages of the two row-holding classes.
struct RowMessages {
  UINT reset, add, setData, getCount, getData, getCur, setCur;
};
constexpr RowMessages kListRows{LB_RESETCONTENT, LB_ADDSTRING, LB_SETITEMDATA, LB_GETCOUNT,
                                LB_GETITEMDATA,  LB_GETCURSEL, LB_SETCURSEL};
constexpr RowMessages kComboRows{CB_RESETCONTENT, CB_ADDSTRING, CB_SETITEMDATA, CB_GETCOUNT,
                                 CB_GETITEMDATA,  CB_GETCURSEL, CB_SETCURSEL};

// Empties the control and adds a row per option not hidden, up to `maxRows`:
// the option's text (or an empty text for an owner-drawn list), the option id
// as item data.
void FillRows(DriverContext* ctx, ControlRecord* control, const RowMessages& m, bool withText,
              int32_t maxRows = INT32_MAX) {
  HWND window = control->window;
  SendMessageW(window, m.reset, 0, 0);
  WCHAR text[kCtlTextChars] = {};
  int32_t rows = 0;
  CtlForEachOption(ctx, control->node, [&](const CtlOption& o) {
    if (rows >= maxRows) return false;
    if (o.hidden) return true;
    if (withText) CtlLoadText(ctx, o.id, text, kCtlTextChars);
    const LRESULT row = SendMessageW(window, m.add, 0, reinterpret_cast<LPARAM>(text));
    if (row < 0) return false;  // the control is out of room
    SendMessageW(window, m.setData, static_cast<WPARAM>(row), o.id);
    ++rows;
    return true;
  });
}

// The first row whose item data is `value`, or -1.
LRESULT FindRow(HWND window, const RowMessages& m, uint64_t value) {
  const LRESULT count = SendMessageW(window, m.getCount, 0, 0);
  for (LRESULT i = 0; i < count; ++i)
    if (static_cast<uint64_t>(SendMessageW(window, m.getData, static_cast<WPARAM>(i), 0)) == value) return i;
  return -1;
}

// Selects the row of `value` unless it is selected already; without one, the
// selection is cleared (`clear`) or kept.
void SelectRow(HWND window, const RowMessages& m, uint64_t value, bool clear) {
  const LRESULT row = FindRow(window, m, value);
  if (row < 0 && !clear) return;
  if (SendMessageW(window, m.getCur, 0, 0) != row) SendMessageW(window, m.setCur, static_cast<WPARAM>(row), 0);
}

// The setting's option id as the combos compare it: a 16-bit setting as an
// unsigned 16-bit number, so -1 finds option 65535.
uint64_t ComboValue(DriverContext* ctx, const ControlRecord* control) {
  const uint64_t value = ItemReadOptionId(ctx, control->item);
  const uint32_t type = ItemGetType(control->item);
  return type == kItemS16 || type == kItemU16 ? value & 0xFFFF : value;
}

// A greyed option the control refuses at once: the information box on the
// control, then the row of the old value selected again. False when the
// control leaves the option to the rule check.
bool RefuseGreyed(DriverContext* ctx, ControlRecord* control, const RowMessages& m, uint16_t option,
                  uint64_t oldValue) {
  const auto* limits = CtlGetExtraAs<ExtraLimits>(control, kExtraLimits);
  if (!limits || !limits->refuseGreyed || !control->infoStringId) return false;
  if (!CtlIsOptionGreyed(ctx, control->node, option)) return false;
  WCHAR text[kCtlTextChars];
  CtlLoadText(ctx, control->infoStringId, text, kCtlTextChars);
  MessageBoxW(control->window, text, u"Information", MB_ICONINFORMATION);
  SelectRow(control->window, m, oldValue, true);
  return true;
}

// The selected row's option, or false without a selection.
bool SelectedOption(HWND window, const RowMessages& m, LRESULT* row, uint16_t* option) {
  *row = SendMessageW(window, m.getCur, 0, 0);
  if (*row < 0) return false;
  *option = static_cast<uint16_t>(SendMessageW(window, m.getData, static_cast<WPARAM>(*row), 0));
  return true;
}

// Applies the preset of a row (its text is the preset's key) and stores the
// row's option without rule check.
void ApplyPresetRow(DriverContext* ctx, ControlRecord* control, LRESULT row) {
  WCHAR key[kCtlTextChars];
  CtlRowText(control->window, false, row, key);
  PresetApplyByKey(ctx, key);
  CtlSetValue(ctx, control,
              static_cast<uint16_t>(SendMessageW(control->window, LB_GETITEMDATA, static_cast<WPARAM>(row), 0)));
}

}  // namespace

// ---- filling

LRESULT CtlListInit(DriverContext* ctx, DialogRecord*, ControlRecord* control) {
  if (!control || !control->item || !control->window) return 0;
  FillRows(ctx, control, kListRows, true);
  return 0;
}

LRESULT CtlComboInit(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control) {
  if (!control || !control->item || !control->window) return 0;
  FillRows(ctx, control, kComboRows, true);
  CtlSelectComboValue(ctx, dialog, control);
  return 0;
}

LRESULT CtlOdListInit(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control) {
  if (!control || !control->item || !control->window) return 0;
  FillRows(ctx, control, kListRows, false);
  CtlListSelectValue(ctx, dialog, control);
  return 0;
}

LRESULT CtlPresetListInit(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control) {
  if (!control || !control->item || !control->window) return 0;
  FillRows(ctx, control, kListRows, true, PresetReadCount(ctx));
  CtlListSelectValue(ctx, dialog, control);
  return 0;
}

// ---- showing the value

LRESULT CtlSelectComboValue(DriverContext* ctx, DialogRecord*, ControlRecord* control) {
  if (!control || !control->item || !control->window) return 0;
  SelectRow(control->window, kComboRows, ComboValue(ctx, control), true);
  return 0;
}

LRESULT CtlListSelectValue(DriverContext* ctx, DialogRecord*, ControlRecord* control) {
  if (!control || !control->item || !control->window) return 0;
  SelectRow(control->window, kListRows, ItemReadOptionId(ctx, control->item), true);
  return 0;
}

LRESULT CtlOdComboRefresh(DriverContext* ctx, DialogRecord*, ControlRecord* control) {
  if (!control || !control->item || !control->window) return 0;
  if ((control->item->flags & kItemChangeMask) == 0) return 0;
  SelectRow(control->window, kComboRows, ComboValue(ctx, control), false);
  return 0;
}

// ---- choosing

LRESULT CtlComboCommand(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT, WPARAM wParam,
                        LPARAM) {
  if (!ctx || !dialog || !control || !control->item || !control->window) return 0;
  if (CtlGetNotifyCode(wParam) != CBN_SELCHANGE || ctx->dialogId != dialog->dialogId) return 0;
  const uint16_t old = CtlGetValue(ctx, control);
  LRESULT row = -1;
  uint16_t option = 0;
  if (!SelectedOption(control->window, kComboRows, &row, &option)) return 0;
  if (RefuseGreyed(ctx, control, kComboRows, option, ComboValue(ctx, control))) return 1;
  if (option == old) {
    CtlApplyValue(ctx, dialog, control, old, 0);
  } else {
    CtlApplyNewValue(ctx, dialog, control, option);
    if (CtlGetValue(ctx, control) != old) {
      ModuleSlot record[1] = {reinterpret_cast<uintptr_t>(control)};
      CtxBroadcastEvent(ctx, kModEventListChoice, record);
    }
  }
  return 1;
}

LRESULT CtlListCommand(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT, WPARAM wParam,
                       LPARAM) {
  if (!control || !control->item || !control->window || CtlGetNotifyCode(wParam) != LBN_SELCHANGE) return 0;
  LRESULT row = -1;
  uint16_t option = 0;
  if (!SelectedOption(control->window, kListRows, &row, &option)) return 0;
  const uint64_t old = ItemReadOptionId(ctx, control->item);
  if (option == old) return 0;
  if (!RefuseGreyed(ctx, control, kListRows, option, old)) CtlApplyNewValue(ctx, dialog, control, option);
  return 1;
}

LRESULT CtlPresetListCommand(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT, WPARAM wParam,
                             LPARAM) {
  if (!control || !control->item || !control->window || CtlGetNotifyCode(wParam) != LBN_SELCHANGE) return 0;
  const LRESULT row = SendMessageW(control->window, LB_GETCURSEL, 0, 0);
  if (row < 0) return 0;
  PresetSnapshot(ctx, nullptr, kSnapshotFree);
  CtxPushDevmodeSnapshot(ctx);
  ApplyPresetRow(ctx, control, row);
  if (CtlApplyValue(ctx, dialog, control, CtlGetValue(ctx, control), 0) != 0) {
    // Refused: the settings go back, preset 0 is applied in its place and
    // announced with a beep only.
    CtxPopDevmodeSnapshot(ctx, 1);
    MessageBeep(0xFFFFFFFF);
    if (SendMessageW(control->window, LB_GETCOUNT, 0, 0) > 0) ApplyPresetRow(ctx, control, 0);
    if (ItemGetValue(ctx, kItemHiddenFunc13) || ItemGetValue(ctx, kItemHiddenFunc14))
      CtlUpdateDependents(ctx, dialog, control->node, control->updateCode);
    CtlListSelectValue(ctx, dialog, control);
  } else {
    CtxPopDevmodeSnapshot(ctx, 0);
  }
  PageRefreshControls(ctx, dialog, 1);
  return 1;
}

void CtlRowText(HWND window, bool combo, LRESULT row, WCHAR* buffer) {
  if (!buffer) return;
  buffer[0] = 0;
  if (row < 0) return;
  const LRESULT length = SendMessageW(window, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
  if (length >= 0 && length < static_cast<LRESULT>(kCtlTextChars))
    SendMessageW(window, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(buffer));
}

// ---- pictures and tooltips of combo entries

uint16_t CtlGetOptionPicture(const ControlRecord* control, uint16_t option) {
  if (!control) return 0;
  for (const ComboPictureRow* r = kComboPictures; r->option; ++r)
    if (r->controlId == control->controlId && r->option == option)
      return r->greyedPicture && CtlIsGreyed(control) ? r->greyedPicture : r->picture;
  return 0;
}

uint16_t CtlGetOptionTooltip(const ControlRecord* control, uint16_t option) {
  if (!control) return 0;
  for (const ComboPictureRow* r = kComboPictures; r->option; ++r)
    if (r->controlId == control->controlId && r->option == option) return r->tooltip;
  return 0;
}
