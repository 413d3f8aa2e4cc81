// Custom paper sizes: the ten user free sizes and their dialog (1017), the
// custom-size input dialog (1041), the unit dialog's conversion (1013), and
// the list operations on the settings ini and the model-list ini.
//
// Invariants: every section read or written lends its name to the printer
// name for that one import or export and gives it back; the free-size slot is
// always 0-9 when it indexes a record; every narrow text is terminated inside
// its 64-byte field.
#include "ui/pages/custom-sizes.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>

#include "core/model/dialog-find.h"
#include "core/model/item-find.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/model-query.h"
#include "core/model/module-events.h"
#include "core/model/res-strings.h"
#include "core/model/snapshot.h"
#include "core/model/sys-services.h"
#include "core/model/units.h"
#include "core/settings/helpers.h"
#include "core/settings/ini.h"
#include "core/settings/lists.h"
#include "core/settings/modules-custom-size.h"
#include "core/settings/modules.h"
#include "core/settings/paths.h"
#include "core/settings/section-loan.h"
#include "core/settings/setfile.h"
#include "platform/format.h"
#include "platform/gdi.h"
#include "tables/item-ids.h"
#include "ui/host/binding.h"
#include "ui/host/control-dispatch.h"
#include "ui/host/control-handlers.h"
#include "ui/host/page-wiring.h"
#include "ui/host/sheet-state.h"
#include "ui/host/ui-accessors.h"
#include "ui/host/value-change.h"

namespace {

constexpr int32_t kDialogUnit = 1013;
// Text id of slot 0; slot n uses 109 + n. The same id is stored as the list row's item data, so
// PaintFreeSizeRow gets the slot back by subtraction.
constexpr uint32_t kFirstFreeSizeText = 109;
constexpr uint32_t kPlainChars = 260;
// The DMPAPER_USER value of the paper-size setting; CustomSizeIsMetricEdit holds only while that
// setting has it.
constexpr uint16_t kPaperCustom = 256;

// Dialog 1017's controls.
constexpr int32_t kCtlFreeSizeList = 2364;
// Also the low end of the id range, 2217 to 2401, that FreeSizeDialogHook accepts.
constexpr int32_t kCtlFreeSizeTray = 2217;
constexpr int32_t kCtlDefaults = 2227;
// An edit listed here stores its value into the slot's record on every accepted notification. Spin
// ids are one above their edit's (2220 and 2221, 2224 and 2225); 2365 has no spin.
constexpr int32_t kFreeSizeEdits[] = {2220, 2224, 2365, 2392, 2394, 2398, 2400};
constexpr int32_t kFreeSizeSpins[] = {2221, 2225, 2393, 2395, 2399, 2401};
// Dialog 1041's controls.
constexpr int32_t kInputEdits[] = {2682, 2683, 2684, 2689, 2690, 2691};
// In this dialog a spin's id is its edit's plus 3, as 2682 and 2685.
constexpr int32_t kInputSpins[] = {2685, 2686, 2687, 2692, 2693, 2694};
// Controls whose command must be followed by a sync of the inch settings while sizes are typed in
// inches.
constexpr int32_t kInputInchCommands[] = {2697, 2701, 2702, 2704};

// Edit notifications that carry a typed value.
constexpr UINT kNotifyChange = 0x300;
// For an edit control 0x200 is EN_KILLFOCUS and 0x300 is EN_CHANGE, so the handlers run while the
// user types and again when the edit loses the focus.
constexpr UINT kNotifyUpdate = 0x200;
constexpr UINT kMsgControlInit = 272;
// 273 is WM_COMMAND and 272 above is WM_INITDIALOG, so the tests naming both this constant and
// WM_COMMAND accept one and the same message.
constexpr UINT kMsgControlCommand = 273;

// The settings the input dialog's controls take for the input paper and for
// the print paper: length, width, tray, orientation, second orientation.
struct InputBinding {
  // Control ids, both ends included.
  int32_t first, last;
  uint32_t input, print;
};
// The ranges do not overlap, so a control matches one row at most. An edit and its spin fall into
// the same row and therefore share one setting; keep it so when adding controls.
constexpr InputBinding kInputBindings[] = {
    {2682, 2687, kItemQdmPaperFreeSizeLength, kItemQdmPrintFreeSizeLength},
    {2689, 2694, kItemQdmPaperFreeSizeWidth, kItemQdmPrintFreeSizeWidth},
    {2697, 2697, kItemQdmPaperFreeSizeTray, kItemQdmPrintFreeSizeTray},
    {2701, 2702, kItemQdmPaperFreeSizeOrient, kItemQdmPrintFreeSizeOrient},
    {3073, 3074, kItemWdmPaperFreeSizeOrient2, kItemWdmPrintFreeSizeOrient2},
};

// Whether the last edit of dialog 1017 changed its setting.
std::atomic<int> g_freeSizeValueChanged{0};

template <size_t N>
bool Among(const int32_t (&ids)[N], int32_t id) {
  return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

// Sizes are held as unsigned option ids; this and SetLength are the one pair of casts between them
// and the signed values the arithmetic uses.
int32_t Length(DriverContext* ctx, uint32_t item) { return static_cast<int32_t>(ItemGetOptionId(ctx, item)); }
void SetLength(DriverContext* ctx, uint32_t item, int32_t v) { ItemSetOptionId(ctx, item, static_cast<uint32_t>(v)); }

// The slot dialog 1017 edits, 0-9.
int32_t& Slot(DriverContext* ctx) {
  // Stands in when there is no sheet state, so callers always get a reference they may assign
  // through. It is shared by every context in that situation.
  static int32_t none = 0;
  SheetState* s = UiGetSheetState(ctx);
  int32_t& slot = s ? s->freeSizeSlot : none;
  // The repair is written back: a stored 12 becomes 0 and stays 0 for later callers, not just for
  // this one.
  if (slot < 0 || slot >= kFreeSizeCount) slot = 0;
  return slot;
}

// A wide text into a 64-byte narrow field, terminated.
void Narrow(char (&out)[64], const WCHAR* text) {
  // At most 63 bytes are converted, and both the fill and the last line guarantee the terminator,
  // whatever length the conversion produces.
  std::memset(out, 0, sizeof out);
  SysWideToAnsi(out, text, sizeof out - 1);
  out[sizeof out - 1] = 0;
}

// Reads a number from the model-list ini under the setting's own name; `literal` is the key only
// when the setting has no name. Without an ini path the fallback is returned.
int ReadModelInt(DriverContext* ctx, const WCHAR* section, uint32_t item, const WCHAR* literal, int fallback) {
  const WCHAR* key = ItemGetName(ctx, item);
  const WCHAR* path = IniGetModelListPath(ctx);
  if (!path || !path[0]) return fallback;
  return IniReadInt(section, key && key[0] ? key : literal, fallback, path);
}

ControlRecord* DialogControl(DialogRecord* dialog, int32_t id) {
  ControlRecord* controls = UiControls(dialog);
  // The null test comes first in the condition, so a dialog without controls is not read for its
  // count.
  for (int i = 0; controls && i < dialog->controlCount; ++i)
    if (controls[i].controlId == id) return &controls[i];
  return nullptr;
}

// Commands 200 and 201: the input dialog's controls on the input or print
// paper's settings.
void BindInputDialog(DriverContext* ctx, bool input) {
  // The lookup returns a const record, but the binding is meant to change the context's own
  // controls, hence the cast.
  auto* dialog = const_cast<DialogRecord*>(CtxFindDialog(ctx, kDialogCustomSizeInput));
  ControlRecord* controls = UiControls(dialog);
  for (int i = 0; controls && i < dialog->controlCount; ++i) {
    ControlRecord& c = controls[i];
    for (const InputBinding& b : kInputBindings) {
      if (c.controlId < b.first || c.controlId > b.last) continue;
      const uint32_t item = input ? b.input : b.print;
      // Setting and model node must change together: the node supplies the range and default that
      // CustomSizeIsModelDefault and the limit functions read for this control.
      c.item = ItemFindById(ctx, item);
      c.node = ModelFindNode(static_cast<uint16_t>(item), ctx);
    }
  }
}

// Command 202: no length below its width.
void KeepLengthAtLeastWidth(DriverContext* ctx) {
  static constexpr uint32_t kPairs[3][2] = {{kItemWdmFreeSizeLength, kItemWdmFreeSizeWidth},
                                           {kItemQdmPaperFreeSizeLength, kItemQdmPaperFreeSizeWidth},
                                           {kItemQdmPrintFreeSizeLength, kItemQdmPrintFreeSizeWidth}};
  // Swaps rather than clamps: length 2000 with width 3000 becomes length 3000 with width 2000.
  // Equal values stay as they are.
  for (size_t k = 0; k < std::size(kPairs); ++k) {
    const int32_t length = Length(ctx, kPairs[k][0]), width = Length(ctx, kPairs[k][1]);
    if (length >= width) continue;
    SetLength(ctx, kPairs[k][0], width);
    SetLength(ctx, kPairs[k][1], length);
    // Only the first pair belongs to a free-size slot, so only its swap has to reach the slot's
    // record; otherwise the record would keep the old order.
    if (k == 0) FreeSizeItemsToCache(ctx, Slot(ctx));
  }
  // The typed inch values are separate settings, so they need their own swap. They count only
  // while the input paper is being entered in inches.
  if (CustomSizeIsInchEdit(ctx) && ItemGetValue(ctx, kItemWdmInputFreeSizeType) == 1) {
    const uint64_t length = ItemGetValue(ctx, kItemQdmPaperINCHLength), width = ItemGetValue(ctx, kItemQdmPaperINCHWidth);
    if (length < width) {
      ItemSetValue(ctx, kItemQdmPaperINCHLength, width);
      ItemSetValue(ctx, kItemQdmPaperINCHWidth, length);
    }
  }
}

// ---- dialog 1017

HWND ListWindow(DialogRecord* dialog) {
  const ControlRecord* list = DialogControl(dialog, kCtlFreeSizeList);
  return list ? list->window : nullptr;
}

void Invalidate(HWND window) {
  // The test matters: InvalidateRect with a null window repaints every window on the desktop.
  if (window) InvalidateRect(window, nullptr, TRUE);
}

WPARAM CommandOf(int32_t id, UINT notification) {
  return MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(notification));
}

// The end of an edit or a spin: the row of the slot selected, the settings
// into its record, the list repainted.
LRESULT CommonEnd(DriverContext* ctx, DialogRecord* dialog) {
  // The selection follows Slot, not the other way round, so the record written next is the one
  // whose row is marked.
  HWND list = ListWindow(dialog);
  if (list) SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(Slot(ctx)), 0);
  FreeSizeItemsToCache(ctx, Slot(ctx));
  Invalidate(list);
  return 1;
}

// Puts every slot back to its defaults. Each record passes through the settings so that the
// button's ordinary command can act on it, and is then stored again. Only records change here;
// FreeSizeDialogAccepted has them saved.
LRESULT ApplyDefaults(DriverContext* ctx, DialogRecord* dialog, ControlRecord* button, WPARAM wParam, LPARAM lParam) {
  FreeSizeLoadDefaults(ctx);
  for (int32_t n = 0; n < kFreeSizeCount; ++n) {
    // The settings must hold slot n before the dispatch, and the store must follow it, or the
    // command's effect would be missing from the record.
    FreeSizeCacheToItems(ctx, n);
    CtlDispatchCommand(ctx, dialog, button, wParam, lParam);
    Slot(ctx) = n;
    FreeSizeItemsToCache(ctx, n);
  }
  HWND list = ListWindow(dialog);
  if (list) SendMessageW(list, LB_SETCURSEL, 0, 0);
  // The loop leaves slot 9 current, so slot, settings and list selection are all brought back to
  // row 0 before the controls are refreshed.
  Slot(ctx) = 0;
  FreeSizeCacheToItems(ctx, 0);
  Invalidate(list);
  PageRefreshControls(ctx, dialog, 0);
  return 1;
}

void FillFreeSizeList(DriverContext* ctx, HWND list) {
  // A complete list is kept when the dialog is initialised again; an empty or partly filled one is
  // emptied and built anew.
  if (SendMessageW(list, LB_GETCOUNT, 0, 0) == kFreeSizeCount) return;
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  WCHAR text[kCtlTextChars];
  for (int32_t n = 0; n < kFreeSizeCount; ++n) {
    text[0] = 0;
    ResLoadString(ctx, kFirstFreeSizeText + static_cast<uint32_t>(n), text, kCtlTextChars, 1);
    const LRESULT row = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    // LB_ERR and LB_ERRSPACE are negative. The list then stays short, and the count test above
    // refills it at the next initialisation.
    if (row < 0) return;
    SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(row), kFirstFreeSizeText + static_cast<uint32_t>(n));
  }
}

// Draws one owner-drawn row. The highlight follows the slot being edited, not the list's own
// selected state, so Slot and the row drawn as current agree even while the selection is moving.
LRESULT PaintFreeSizeRow(DriverContext* ctx, ControlRecord* control, LPARAM lParam) {
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  // An empty list box asks for item -1 when only its focus is to be drawn; there is no row to
  // paint then.
  if (!item || !item->hDC || static_cast<int>(item->itemID) < 0) return 1;
  if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    const auto data = static_cast<uint32_t>(item->itemData);
    if (data >= kFirstFreeSizeText) {
      const bool greyed = CtlIsGreyed(control);
      // Row data 112 gives 112 - 109 = 3, the fourth slot.
      const bool current = static_cast<int32_t>(data - kFirstFreeSizeText) == Slot(ctx);
      // Greyed wins over current, so a disabled list shows no highlight.
      HBRUSH brush = CreateSolidBrush(GetSysColor(greyed ? COLOR_BTNFACE : current ? COLOR_HIGHLIGHT : COLOR_WINDOW));
      RECT r = item->rcItem;
      FillRect(item->hDC, &r, brush);
      DeleteObject(brush);
      WCHAR text[kCtlTextChars] = {};
      ResLoadString(ctx, data, text, kCtlTextChars, 1);
      SetBkMode(item->hDC, TRANSPARENT);
      SetTextColor(item->hDC, GetSysColor(greyed ? COLOR_GRAYTEXT : current ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
      DrawTextW(item->hDC, text, -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
  }
  // DrawFocusRect is an XOR operation: drawing the same rectangle a second time removes it. That
  // is why a focus change alone draws it without repainting the row, for gaining and losing the
  // focus alike.
  if ((item->itemAction & ODA_FOCUS) || (item->itemState & ODS_FOCUS)) DrawFocusRect(item->hDC, &item->rcItem);
  return 1;
}

LRESULT FreeSizeListHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                         WPARAM wParam, LPARAM lParam) {
  HWND list = control->window;
  if (message == kMsgControlInit) {
    if (!list) return 1;
    // The rows must exist before row 0 can be selected. LB_SETCURSEL sends no LBN_SELCHANGE, so
    // the notification is dispatched by hand once the settings hold slot 0.
    FillFreeSizeList(ctx, list);
    Slot(ctx) = 0;
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    FreeSizeCacheToItems(ctx, 0);
    CtlDispatchCommand(ctx, dialog, control, CommandOf(kCtlFreeSizeList, LBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(list));
    return 1;
  }
  if (message == WM_DRAWITEM) return PaintFreeSizeRow(ctx, control, lParam);
  if (message != kMsgControlCommand && message != WM_COMMAND) return 0;
  switch (HIWORD(wParam)) {
    case LBN_SELCHANGE: {
      // The order is essential. The first dispatch and the store still belong to the slot being
      // left; only then does Slot move and the new record replace the settings. Loading first
      // would overwrite the edits of the old slot. The second dispatch runs the same command on
      // the new values.
      CtlDispatchCommand(ctx, dialog, control, wParam, lParam);
      FreeSizeItemsToCache(ctx, Slot(ctx));  // the slot being left
      const LRESULT row = list ? SendMessageW(list, LB_GETCURSEL, 0, 0) : LB_ERR;
      // With nothing selected the current slot stays, and its edits have already been stored.
      if (row >= 0 && row < kFreeSizeCount) {
        Slot(ctx) = static_cast<int32_t>(row);
        FreeSizeCacheToItems(ctx, Slot(ctx));
        CtlDispatchCommand(ctx, dialog, control, wParam, lParam);
        Invalidate(list);
        PageRefreshControls(ctx, dialog, 0);
      }
      return 1;
    }
    case LBN_SETFOCUS:
      // Brings the selection back to the slot being edited when the list gains the focus.
      if (list) SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(Slot(ctx)), 0);
      if (dialog->window) {
        SendMessageW(dialog->window, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        SendMessageW(dialog->window, WM_LBUTTONUP, 0, 0);
      }
      return 1;
    case LBN_KILLFOCUS:
      return 1;
    default:
      return 0;
  }
}

LRESULT FreeSizeDialogHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                           WPARAM wParam, LPARAM lParam) {
  const int32_t id = control->controlId;
  const bool command = message == kMsgControlCommand || message == WM_COMMAND;
  // Drops a command that names another control, so the branches below may rely on the control's id
  // alone.
  if (command && LOWORD(wParam) != id) return 0;
  if (id == kCtlFreeSizeList) return FreeSizeListHook(ctx, dialog, control, message, wParam, lParam);
  // The list was handled just above, so what remains is the tray, the defaults button, the edits
  // and the spins.
  if (id < kCtlFreeSizeTray || id > 2401) return 0;
  if (command && id == kCtlFreeSizeTray) {
    HWND list = ListWindow(dialog);
    const LRESULT row = list ? SendMessageW(list, LB_GETCURSEL, 0, 0) : LB_ERR;
    // Stores the settings into the selected row's record, then returns 0, which leaves the tray
    // command itself to the caller.
    if (row >= 0 && row < kFreeSizeCount) FreeSizeItemsToCache(ctx, static_cast<int32_t>(row));
    return 0;
  }
  if (command && id == kCtlDefaults) return ApplyDefaults(ctx, dialog, control, wParam, lParam);
  if (command && Among(kFreeSizeEdits, id) && (HIWORD(wParam) == kNotifyUpdate || HIWORD(wParam) == kNotifyChange)) {
    // The dispatch writes the edit's value into the setting, so comparing the setting before and
    // after shows whether it took effect. A control without a setting gives 0 both times and
    // counts as unchanged.
    const uint64_t before = control->item ? ItemGetValue(ctx, control->item->item) : 0;
    CtlDispatchCommand(ctx, dialog, control, wParam, lParam);
    const uint64_t after = control->item ? ItemGetValue(ctx, control->item->item) : 0;
    g_freeSizeValueChanged.store(before != after ? 1 : 0);
    return CommonEnd(ctx, dialog);
  }
  // A spin reports to its parent with WM_VSCROLL, so the message must also be matched to this
  // spin's window. The changed flag is left alone on this path.
  if (message == WM_VSCROLL && Among(kFreeSizeSpins, id) && CtlIsMessageFor(wParam, lParam, control->window)) {
    CtlDispatchNotify(ctx, dialog, control, message, wParam, lParam);
    return CommonEnd(ctx, dialog);
  }
  return 0;
}

// ---- dialog 1041

LRESULT CustomSizeInputHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                            WPARAM wParam, LPARAM lParam) {
  const int32_t id = control->controlId;
  const bool command = message == kMsgControlCommand || message == WM_COMMAND;
  if (command && LOWORD(wParam) != id) return 0;
  // Unlike dialog 1017, nothing is copied to a slot record here: the controls write straight to
  // the paper settings chosen by BindInputDialog.
  if (command && Among(kInputEdits, id) && (HIWORD(wParam) == kNotifyUpdate || HIWORD(wParam) == kNotifyChange)) {
    CtlDispatchCommand(ctx, dialog, control, wParam, lParam);
    return 1;
  }
  if (message == WM_VSCROLL && Among(kInputSpins, id) && CtlIsMessageFor(wParam, lParam, control->window)) {
    CtlDispatchNotify(ctx, dialog, control, message, wParam, lParam);
    return 1;
  }
  if (command && Among(kInputInchCommands, id) && CustomSizeIsInchEdit(ctx) &&
      ItemGetValue(ctx, kItemWdmInputFreeSizeType) == 1) {
    // The dispatch comes first so that the sync sees the new tray or orientation. In any other
    // unit or input type the command falls through as unhandled.
    CtlDispatchCommand(ctx, dialog, control, wParam, lParam);
    CustomSizeSyncInchItems(ctx);
    return 1;
  }
  return 0;
}

// ---- the unit change

// Clamps `v` into the limits of the first shown edit of dialog 1041: in the
// display unit, or (`internal`) those limits as 1/1200 inch.
int32_t ClampToEdit(DriverContext* ctx, int flag, int32_t v, bool internal) {
  const int32_t edit = CustomSizeFindEditControl(ctx, kDialogCustomSizeInput, flag);
  int32_t lo = 0, hi = 0;
  // Without a shown edit or known limits the value passes unchanged.
  if (!edit || !CustomSizeGetDisplayLimits(ctx, kDialogCustomSizeInput, edit, &lo, &hi)) return v;
  if (internal) {
    lo = UnitSetItemFromDisplay(ctx, 0, lo);
    hi = UnitSetItemFromDisplay(ctx, 0, hi);
  }
  // std::clamp is undefined when its low bound is above its high one, so the bounds are ordered
  // first: limits 500 and 300 with v = 600 give 500.
  return std::clamp(v, std::min(lo, hi), std::max(lo, hi));
}

}  // namespace

// ---- list operations

void FreeSizeLoadDefaults(DriverContext* ctx) {
  // Fills the ten records from the string resources and the model-list ini. Neither the settings
  // nor the settings ini are written, so edits held in the records are lost but the saved sizes
  // remain until the next save.
  if (!ctx || !ctx->work) return;
  WCHAR plain[kPlainChars + 1], text[kPlainChars + 1], section[64];
  for (int32_t n = 0; n < kFreeSizeCount; ++n) {
    FreeSizeRecord& r = ctx->work->freeSizes[n];
    // Emptied for each slot, so a string that fails to load cannot leave the previous slot's name
    // in the record.
    plain[0] = text[0] = 0;
    ResLoadString(ctx, kFirstFreeSizeText + static_cast<uint32_t>(n), plain, kPlainChars, 0);
    ResLoadString(ctx, kFirstFreeSizeText + static_cast<uint32_t>(n), text, kPlainChars, 1);
    Narrow(r.name, plain);
    Narrow(r.label, plain);
    Narrow(r.text, text);
    const bool named = FreeSizeFormatSection(section, std::size(section), n, ctx) != 0;
    const WCHAR* s = named ? section : u"";
    // Each value falls back by itself, so an ini section may give just some of the four.
    r.width = ReadModelInt(ctx, s, kItemWdmFreeSizeWidth, u"wdmFreeSizeWidth", kFreeSizeDefaultWidth);
    r.length = ReadModelInt(ctx, s, kItemWdmFreeSizeLength, u"wdmFreeSizeLength", kFreeSizeDefaultLength);
    r.tray = static_cast<int16_t>(ReadModelInt(ctx, s, kItemWdmFreeSizeTray, u"wdmFreeSizeTray", kFreeSizeDefaultTray));
    r.orientation = static_cast<int16_t>(
        ReadModelInt(ctx, s, kItemWdmFreeSizeOrient, u"wdmFreeSizeOrient", kFreeSizeDefaultOrientation));
  }
}

// The terminal-server save guard is off in this build: the save always runs.
int FreeSizeSaveAllCached(DriverContext* ctx) {
  if (!ctx || !ctx->work) return 0;
  // Without its snapshot the save would leave the edited settings changed.
  if (!CtxPushDevmodeSnapshot(ctx)) return 0;
  // FreeSizeSaveByIndex takes its values from the settings, so each record is copied there first.
  // The snapshot popped afterwards brings back what the settings held before the loop.
  for (int32_t n = 0; n < kFreeSizeCount; ++n) {
    FreeSizeCacheToItems(ctx, n);
    FreeSizeSaveByIndex(ctx, n);
  }
  CtxPopDevmodeSnapshot(ctx, 1);
  return 1;
}

// Reads each slot back and writes it again, going through the settings; the records are not the
// source, as they are in FreeSizeSaveAllCached. With no snapshot it does nothing, because the
// loads would overwrite the current settings.
void FreeSizeResaveAll(DriverContext* ctx) {
  if (!ctx || !ctx->work) return;
  if (!CtxPushDevmodeSnapshot(ctx)) return;
  for (int32_t n = 0; n < kFreeSizeCount; ++n) {
    FreeSizeLoadByIndex(ctx, n);
    FreeSizeSaveByIndex(ctx, n);
  }
  CtxPopDevmodeSnapshot(ctx, 1);
}

int32_t FreeSizeCheckModelIniCount(DriverContext* ctx) {
  const WCHAR* path = ctx ? IniGetModelListPath(ctx) : nullptr;
  const WCHAR* section = ctx ? SetFileGetLanguageSection(ctx) : nullptr;
  if (!path || !path[0] || !section || !section[0]) return 0;
  // All or nothing: a count of 8 gives 0, just like a missing key.
  return IniReadInt(section, u"FreeSizeCount", 0, path) == kFreeSizeCount ? kFreeSizeCount : 0;
}

// Writes the key that FreeSizeCheckModelIniCount reads, under the same language section, but into
// the settings ini instead of the model-list ini.
void UiFreeSizeWriteCount(DriverContext* ctx, int32_t n) {
  const WCHAR* ini = ctx ? IniGetSettingsPath(ctx) : nullptr;
  const WCHAR* section = ctx ? SetFileGetLanguageSection(ctx) : nullptr;
  if (!ini || !ini[0] || !section || !section[0]) return;
  WCHAR text[16];
  VxFormatW(text, std::size(text), u"%d", n);
  IniWriteString(section, u"FreeSizeCount", text, ini);
}

int FreeSizeLoadFromModelIni(DriverContext* ctx, const WCHAR* section) {
  if (!ctx || !ctx->work || !section || !section[0]) return 0;
  const WCHAR* model = IniGetModelListPath(ctx);
  if (!model || !model[0]) return 0;
  WCHAR path[kListPathMax + 1] = {};
  VxWideCopy(path, std::size(path), VxView(model));
  // Must remain a named local: a temporary would hand the printer name back before the import at
  // the end has used it.
  const PrinterNameLoan loan(ctx, section);
  // Cleared before the import, so values missing from the section end up empty or 0 and not as
  // leftovers of an earlier slot.
  if (ItemRecord* name = ItemFindById(ctx, kItemWdmFreeSizeName)) ItemWriteText(ctx, name, u"");
  SetLength(ctx, kItemWdmFreeSizeWidth, 0);
  SetLength(ctx, kItemWdmFreeSizeLength, 0);
  return SetFileImport(ctx->printer, path, kSetFileFreeSize, ctx);
}

int UiFreeSizeLoadByIndex(DriverContext* ctx, int32_t n) {
  WCHAR section[64];
  if (!ctx || n < 0 || n >= kFreeSizeCount || !FreeSizeFormatSection(section, std::size(section), n, ctx)) return 0;
  return FreeSizeLoadFromModelIni(ctx, section);
}

bool CustomSizeIsMetricEdit(DriverContext* ctx) {
  return UnitIsMetric(ctx) && ItemGetValue(ctx, kItemDmPaperSize) == kPaperCustom;
}

bool CustomSizeIsModelDefault(DriverContext* ctx, int32_t value, int flag) {
  const int32_t edit = CustomSizeFindEditControl(ctx, kDialogCustomSizeInput, flag);
  const DialogRecord* dialog = edit ? CtxFindDialog(ctx, kDialogCustomSizeInput) : nullptr;
  const ControlRecord* control = dialog ? CtxFindControlById(ctx, dialog, edit) : nullptr;
  ModelRangeRecord range{};
  // A missing or greyed edit, or one without a model range, counts as not being at its default, so
  // callers go on to convert and clamp the value.
  return control && !CtlIsGreyed(control) && CtlReadRange(control->node, &range) && range.defaultValue == value;
}

int CustomSizeGetDisplayLimits(DriverContext* ctx, int32_t dialog, int32_t control, int32_t* min, int32_t* max) {
  if (!ctx || !min || !max) return 0;
  int32_t hi = 0, lo = 0;
  // The high limit comes before the low one in this call, the reverse of this function's own
  // parameters. Limits that depend on the dialog's state take precedence over the model's plain
  // range below.
  if (CustomSizeGetDialogControlLimits(ctx, dialog, control, &hi, &lo)) {
    *max = UnitGetItemInDisplay(ctx, 0, hi);
    *min = UnitGetItemInDisplay(ctx, 0, lo);
    return 1;
  }
  const DialogRecord* d = CtxFindDialog(ctx, dialog);
  const ControlRecord* c = d ? CtxFindControlById(ctx, d, control) : nullptr;
  ModelRangeRecord range{};
  if (!c || !CtlReadRange(c->node, &range)) return 0;
  // Rounding inward keeps the displayed bounds inside the model's range, so a value accepted at
  // the edge does not fall outside it once converted back.
  UnitRoundLimitsInward(ctx, range.minimum, range.maximum, min, max);
  return 1;
}

void CustomSizeUnitChanged(DriverContext* ctx) {
  if (!ctx) return;
  const uint64_t unit = ItemGetValue(ctx, kItemQdmDspUnit);
  // The second setting remembers the unit last handled, so a repeated call with the same unit
  // converts nothing. It is updated before the input-type test, so the change is recorded even
  // when there is nothing to convert.
  if (ItemGetValue(ctx, kItemWdmDspUnit) == unit) return;
  ItemSetValue(ctx, kItemWdmDspUnit, unit);
  if (ItemGetValue(ctx, kItemWdmInputFreeSizeType) != 1) return;
  struct Pair {
    uint32_t internal, inch;
    int flag;
  };
  static constexpr Pair kPairs[] = {{kItemQdmPaperFreeSizeLength, kItemQdmPaperINCHLength, 1},
                                    {kItemQdmPaperFreeSizeWidth, kItemQdmPaperINCHWidth, 0}};
  if (CustomSizeIsInchEdit(ctx)) {
    for (const Pair& p : kPairs) {
      const int32_t v = Length(ctx, p.internal);
      int32_t shown;
      // A model default is converted directly, without the detour through millimetres and the
      // clamp, whose rounding could move it off the default.
      if (CustomSizeIsModelDefault(ctx, v, p.flag)) {
        shown = UnitGetItemInDisplay(ctx, 0, v);
      } else {
        // Goes through tenths of a millimetre: 1200 internal units, one inch, give 254. A negative
        // length is taken as 0, as the cast would otherwise make it huge.
        const uint32_t mm = UnitInternalToDisplay(kUnitTenthMm, static_cast<uint32_t>(std::max(v, 0)), kInternalPerInch);
        shown = ClampToEdit(ctx, p.flag, static_cast<int32_t>(UnitMmToInch(mm)), false);
      }
      ItemSetValue(ctx, p.inch, static_cast<uint32_t>(shown));
    }
  } else if (CustomSizeIsMetricEdit(ctx)) {
    for (const Pair& p : kPairs) {
      // A length still at the model's default keeps its exact internal value instead of being
      // rebuilt from the rounded inch figure.
      if (CustomSizeIsModelDefault(ctx, Length(ctx, p.internal), p.flag)) continue;
      const uint32_t mm = UnitInchToMm(static_cast<uint32_t>(ItemGetValue(ctx, p.inch)));
      // The cap keeps a very large result from turning negative in the signed cast; the clamp then
      // brings it into the edit's limits.
      const int32_t internal = UnitSetItemFromDisplay(ctx, 0, static_cast<int32_t>(std::min<uint32_t>(mm, INT32_MAX)));
      SetLength(ctx, p.internal, ClampToEdit(ctx, p.flag, internal, true));
    }
  }
}

// FreeSizeSetEntry: the limits of the entry's tray and orientation (as the
// dialog's edits have them), else the model's range of the setting.
int FreeSizeSetEntry(DriverContext* ctx, int32_t n, const WCHAR* name, int32_t width, int32_t length, uint8_t unit,
                     int32_t* min, int32_t* max) {
  if (!ctx || !ctx->work || n < 0 || n >= kFreeSizeCount) return kFreeSizeBadIndex;
  // Converts from the caller's unit; negative input becomes 0. `shown` is the way back, used for
  // the limits reported on refusal.
  const auto internal = [&](int32_t v) {
    return static_cast<int32_t>(UnitDisplayToInternal(unit, static_cast<uint32_t>(std::max(v, 0)), kInternalPerInch));
  };
  const auto shown = [&](int32_t v) {
    return static_cast<int32_t>(UnitInternalToDisplay(unit, static_cast<uint32_t>(std::max(v, 0)), kInternalPerInch));
  };
  // Loading first keeps the entry's own tray and orientation, which decide the limits below; the
  // caller replaces just the name, width and length.
  FreeSizeLoadByIndex(ctx, n);
  if (Length(ctx, kItemWdmFreeSizeWidth) == 0 && Length(ctx, kItemWdmFreeSizeLength) == 0) {
    // Never written: the tray and orientation of the model-list ini's default.
    WCHAR section[64];
    const WCHAR* s = FreeSizeFormatSection(section, std::size(section), n, ctx) ? section : u"";
    ItemSetValue(ctx, kItemWdmFreeSizeTray, static_cast<uint32_t>(ReadModelInt(
                                                ctx, s, kItemWdmFreeSizeTray, u"wdmFreeSizeTray", kFreeSizeDefaultTray)));
    ItemSetValue(ctx, kItemWdmFreeSizeOrient,
                 static_cast<uint32_t>(ReadModelInt(ctx, s, kItemWdmFreeSizeOrient, u"wdmFreeSizeOrient",
                                                    kFreeSizeDefaultOrientation)));
  }
  int32_t w = internal(width), l = internal(length);
  // Length is the longer side: a request of width 3000 and length 2000 is checked and saved as
  // 2000 by 3000.
  if (l < w) std::swap(w, l);
  const auto tray = static_cast<int32_t>(ItemGetValue(ctx, kItemWdmFreeSizeTray));
  const auto orientation = static_cast<int32_t>(ItemGetValue(ctx, kItemWdmFreeSizeOrient));
  struct Check {
    int32_t value;
    uint32_t item;
    int isLength;
    int refusal;
  };
  // Width is checked first, so when both are outside, the caller gets the width's code and limits.
  for (const Check& c : {Check{w, kItemWdmFreeSizeWidth, 0, kFreeSizeWidthOutside},
                         Check{l, kItemWdmFreeSizeLength, 1, kFreeSizeLengthOutside}}) {
    int32_t lo = 0, hi = 0;
    if (!CustomSizeGetTrayLimits(ctx, tray, orientation, &hi, &lo, c.isLength)) {
      // The fallback limits arrive in display units and are converted to match the internal value.
      // When neither source has limits, the value is accepted unchecked.
      if (!UnitGetFreeSizeLimits(ctx, static_cast<uint16_t>(c.item), &lo, &hi)) continue;
      lo = UnitSetItemFromDisplay(ctx, 0, lo);
      hi = UnitSetItemFromDisplay(ctx, 0, hi);
    }
    if (c.value >= lo && c.value <= hi) continue;
    // Reported in the unit the caller passed, not the one on display. Nothing has been saved at
    // this point.
    if (min) *min = shown(lo);
    if (max) *max = shown(hi);
    return c.refusal;
  }
  if (ItemRecord* r = ItemFindById(ctx, kItemWdmFreeSizeName)) ItemWriteText(ctx, r, name ? name : u"");
  SetLength(ctx, kItemWdmFreeSizeWidth, w);
  SetLength(ctx, kItemWdmFreeSizeLength, l);
  if (FreeSizeSaveByIndex(ctx, n) != 1) return kFreeSizeNotWritten;
  // The record is updated only after the write succeeded, so a failed save does not show up in the
  // dialog's list of sizes.
  FreeSizeItemsToCache(ctx, n);
  return kFreeSizeSet;
}

bool FreeSizeDialogAccepted(DriverContext* ctx) {
  // The save precedes the rebuilding of the paper-size combos, so they are set up after the new
  // sizes have been written.
  FreeSizeSaveAllCached(ctx);
  UiRaiseUpdate(ctx, 1);
  PageReinitPaperSizeCombos(ctx);
  return true;
}

uint32_t CustomSizeModuleCommand(DriverContext* ctx, int16_t command, void*, uint64_t) {
  switch (command) {
    case 200:
    // 200 binds the input paper's settings, 201 the print paper's.
    case 201:
      BindInputDialog(ctx, command == 200);
      return 1;
    case 202:
      KeepLengthAtLeastWidth(ctx);
      return 1;
    case 203:
    case 204:
      // 203 applies the free-size tray for the document's paper size, 204 for the output paper
      // size.
      FreeSizeApplyTray(ctx, static_cast<uint32_t>(ItemGetValue(ctx, command == 203 ? kItemDmPaperSize : kItemQdmOutPaperSize)),
                        1);
      return 1;
    case 205:
      FreeSizeItemsToCache(ctx, Slot(ctx));
      return 1;
    default:
      return 0;
  }
}

LRESULT CustomSizeModuleHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                             WPARAM wParam, LPARAM lParam, void*) {
  // The two dialog hooks use the control without testing it, so messages for the dialog itself
  // must stop here.
  if (!ctx || !dialog || !control) return 0;
  if (dialog->dialogId == kDialogFreeSizeEdit) return FreeSizeDialogHook(ctx, dialog, control, message, wParam, lParam);
  if (dialog->dialogId == kDialogCustomSizeInput)
    return CustomSizeInputHook(ctx, dialog, control, message, wParam, lParam);
  return 0;
}

uint32_t CustomSizeModuleEvent(DriverContext* ctx, uint32_t event, void* parameter, void* state) {
  const auto* s = static_cast<const ModuleSlot*>(parameter);
  if (event == kModEventDialogClosed && s) {
    const auto* dialog = reinterpret_cast<const DialogRecord*>(static_cast<uintptr_t>(s[0]));
    // The event's slot 0 holds the closed dialog's record and slot 2 the button that closed it.
    // Cancelling the unit dialog therefore converts nothing.
    if (dialog && dialog->dialogId == kDialogUnit && s[2] == IDOK) CustomSizeUnitChanged(ctx);
    return 0;
  }
  // Dialog-closed events with a parameter have already returned, whichever dialog they named; the
  // core's handler gets everything else.
  return CustomSizeEvent(ctx, event, parameter, state);
}

// Reports on the last typed edit only; spins, the defaults button and slot changes leave the
// answer as it was.
int FreeSizeValueChanged() { return g_freeSizeValueChanged.load(); }
