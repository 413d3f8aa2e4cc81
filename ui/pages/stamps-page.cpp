// The stamp controls of the edit page (1003), the text, image and overlay
// stamp dialogs (1022, 1023, 1037), the margin dialog's edits and font combo
// (1024, and the perfect-binding dialog's edits) and the copy-guard font combo
// (4017): the module row's message hook and events.
//
// Invariants: the stamp choice (2089) holds one row per stamp whose data is
// its index; its setting (118) names the stamp the settings hold; the change
// bits that tell a stamp dialog it adds or edits never outlive its opening.
#include <iterator>

#include "core/model/dialog-find.h"
#include "core/model/item-find.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/module-events.h"
#include "core/model/res-strings.h"
#include "core/model/snapshot.h"
#include "core/settings/lists.h"
#include "core/settings/modules.h"
#include "platform/base.h"
#include "platform/gdi.h"
#include "tables/item-ids.h"
#include "ui/host/control-dispatch.h"
#include "ui/host/control-handlers.h"
#include "ui/host/message-box.h"
#include "ui/host/previews.h"
#include "ui/host/sheet-state.h"
#include "ui/host/sub-dialog.h"
#include "ui/host/value-change.h"
#include "ui/pages/stamps.h"

namespace {

// Hooks the window messages of the edit page and its stamp dialogs, of the margin and
// perfect-binding dialogs and of the copy-guard dialog. StampModuleHook routes by dialog number to
// one of three hooks, which answer 1 for a handled message and 0 otherwise. The stamp combo's
// rows, the stored stamps and the index setting must agree, so a change to one is followed by
// changes to the others: load or save by index, store the index, renumber the rows. An add or edit
// is announced to the opening dialog through bits in the context's change word, which
// StampDialogInit consumes. StampModuleEvent answers separately for previews and greyed buttons.
constexpr int32_t kDialogEditPage = 1003;
constexpr int32_t kDialogTextStamp = 1022;
constexpr int32_t kDialogImageStamp = 1023;
constexpr int32_t kDialogOverlayStamp = 1037;
constexpr int32_t kDialogMargin = 1024;
constexpr int32_t kDialogCopyGuard = 4017;
constexpr int32_t kDialogPerfectBinding = 4035;

// The edit page.
constexpr int32_t kCtlStampsOn = 2088;
constexpr int32_t kCtlStampChoice = 2089;
constexpr int32_t kCtlStampEdit = 2090;
constexpr int32_t kCtlAddText = 2091;
constexpr int32_t kCtlAddImage = 2092;
constexpr int32_t kCtlAddOverlay = 2407;
constexpr int32_t kCtlStampDelete = 2406;
constexpr int32_t kCtlPageDefault = 2093;
// The stamp dialogs: names, texts and files, the font combo, default buttons.
constexpr int32_t kCtlTextName = 2310;
constexpr int32_t kCtlTextChar = 2312;
constexpr int32_t kCtlTextFont = 2314;
constexpr int32_t kCtlTextDefault = 2330;
constexpr int32_t kCtlImageName = 2339;
constexpr int32_t kCtlImageFile = 2341;
constexpr int32_t kCtlImageDefault = 2347;
constexpr int32_t kCtlOverlayName = 2584;
constexpr int32_t kCtlOverlayFile = 2586;
constexpr int32_t kCtlOverlayDefault = 2581;
// One list serves all three stamp dialogs. StampDialogInit looks each number up in the dialog
// being opened and skips those it does not have.
constexpr int32_t kEmptiedOnAdd[] = {kCtlTextName, kCtlImageName, kCtlOverlayName,
                                     kCtlTextChar, kCtlImageFile, kCtlOverlayFile};
// The margin dialog and the copy-guard dialog.
constexpr int32_t kCtlMarginFont = 2647;
constexpr int32_t kCtlMarginDefault = 2357;
constexpr int32_t kCtlCopyGuardFont = 2948;
constexpr int32_t kCtlCopyGuardDefault = 2973;
// Edits whose change or loss of focus makes MarginDialogHook refresh the page; both the margin and
// the perfect-binding dialog are checked against this one list.
constexpr int32_t kMarginEdits[] = {2352, 2355, 2396, 2605, 3273, 3275, 3278, 3280, 3282, 3284, 3287};

// Change bits: a stamp is being added (low word: the dialog's default
// button), or edited (low word: the dialog's title string).
constexpr uint32_t kChangeStampAdd = 0x20000000u;
// The low word shares the change word with these bits. Editing a text stamp raises 0x2000000 |
// 5005 = 0x200138D, and StampDialogInit gets 5005 back with & 0xFFFF.
constexpr uint32_t kChangeStampEdit = 0x2000000u;

// One kind of stamp: its dialog, name control, default button and title.
struct StampKind {
  uint32_t kind;
  // addButton sits on the edit page, while name and defaultButton are controls of the stamp dialog
  // itself.
  int32_t dialog, name, defaultButton, addButton;
  uint32_t title;
};
// The lookups below search this table by kind, add button or dialog. A further kind also needs its
// dialog in StampModuleHook and its add button in StampControl, EditOrAdd's redraw list and
// StampModuleEvent, since those name the numbers themselves.
constexpr StampKind kKinds[] = {
    {kStampKindText, kDialogTextStamp, kCtlTextName, kCtlTextDefault, kCtlAddText, 5005},
    {kStampKindImage, kDialogImageStamp, kCtlImageName, kCtlImageDefault, kCtlAddImage, 5006},
    {kStampKindOverlay, kDialogOverlayStamp, kCtlOverlayName, kCtlOverlayDefault, kCtlAddOverlay, 5007},
};

// Null for a kind that is not in the table, which can happen because callers pass a value read
// from the settings; they have to test the result.
const StampKind* KindOf(uint32_t kind) {
  for (const StampKind& k : kKinds)
    if (k.kind == kind) return &k;
  return nullptr;
}
const StampKind* KindOfAdd(int32_t button) {
  for (const StampKind& k : kKinds)
    if (k.addButton == button) return &k;
  return nullptr;
}
const StampKind* KindOfDialog(int32_t dialog) {
  for (const StampKind& k : kKinds)
    if (k.dialog == dialog) return &k;
  return nullptr;
}

// Takes the array by reference so that its length is deduced and the list can grow without a
// separate count.
template <size_t N>
bool Among(const int32_t (&ids)[N], int32_t id) {
  for (int32_t v : ids)
    if (v == id) return true;
  return false;
}

// Null when either the dialog or the control is not found, so callers test the result before using
// its window or setting. The cast removes the const of the lookup because callers pass the record
// on to functions that take it as mutable.
ControlRecord* Find(DriverContext* ctx, int32_t dialog, int32_t id) {
  const DialogRecord* d = CtxFindDialog(ctx, dialog);
  return const_cast<ControlRecord*>(d ? CtxFindControlById(ctx, d, id) : nullptr);
}
// Null both for a control that is not found and for one that has no window at present;
// StampModuleEvent uses that to tell whether the combo can be asked.
HWND WindowOf(DriverContext* ctx, int32_t dialog, int32_t id) {
  const ControlRecord* c = Find(ctx, dialog, id);
  return c ? c->window : nullptr;
}

// The setting a control of a stamp dialog is bound to (the name of a kind).
ItemRecord* SettingOf(DriverContext* ctx, int32_t dialog, int32_t id) {
  const ControlRecord* c = Find(ctx, dialog, id);
  if (c && c->item) return c->item;
  // The fallback when the control has no record or no bound setting: 2310 has a setting of its
  // own, and any other number, the image and the overlay name alike, falls to the image name.
  return ItemFindById(ctx, id == kCtlTextName ? kItemWdmWmCharName : kItemWdmWmImageName);
}

// The name of the stamp the settings hold, by its kind; "read error" for
// any other kind.
void StampName(DriverContext* ctx, WCHAR* out, size_t capacity) {
  // Emptied first, so a kind whose setting is not found yields an empty name instead of whatever
  // the buffer held. The capacity must be at least 1.
  out[0] = 0;
  const StampKind* k = KindOf(static_cast<uint32_t>(ItemGetValue(ctx, kItemQdmWmKind)));
  if (!k) {
    VxWideCopy(out, capacity, u"read error");
    return;
  }
  if (ItemRecord* r = SettingOf(ctx, k->dialog, k->name)) ItemReadText(ctx, r, out, capacity);
}

// Uses the setting bound to the combo and falls back to the fixed one when there is no binding. A
// negative row is stored as 0, because the option id is unsigned and -1 would turn into a huge
// index.
void StoreChoice(DriverContext* ctx, ControlRecord* choice, int32_t row) {
  const uint32_t item = choice && choice->item ? choice->item->item : kItemQdmWmID;
  ItemSetOptionId(ctx, item, static_cast<uint64_t>(row < 0 ? 0 : row));
}

// Restores the rule that a row's data equals its index. Deleting row 5 of 0-6 moves the old row 6,
// data 6, up to row 5, where its data must become 5. A row put in again by EditOrAdd has no data
// of its own until this runs.
void Renumber(HWND combo) {
  const LRESULT rows = SendMessageW(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT r = 0; r < rows; ++r) SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(r), r);
}

// The test matters: InvalidateRect with a null window invalidates every window on the desktop.
void Invalidate(HWND window) {
  if (window) InvalidateRect(window, nullptr, TRUE);
}

// 2089's initialisation: one row per stamp, each loaded in turn inside a
// snapshot, then the row of the setting chosen.
LRESULT FillStampChoice(DriverContext* ctx, ControlRecord* choice) {
  HWND combo = choice->window;
  // A combo that already has rows is left alone; filling it again would list each stamp twice.
  if (!combo || SendMessageW(combo, CB_GETCOUNT, 0, 0) > 0) return 1;
  // The loop loads every stamp over the live settings and moves the index setting along, so it
  // runs only when the snapshot could be taken; without one the combo stays empty.
  if (!CtxPushDevmodeSnapshot(ctx)) return 1;
  const int32_t count = StampReadCount(ctx);
  for (int32_t n = 0; n < count; ++n) {
    // StampName reads the kind and name from the settings, not from the stored stamp, so the stamp
    // has to be loaded before its name can be fetched.
    StampLoadByIndex(ctx, n);
    StoreChoice(ctx, choice, n);
    WCHAR name[kCtlTextChars];
    StampName(ctx, name, std::size(name));
    const LRESULT row = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    // CB_ADDSTRING returns a negative value on failure; there is no row to give data to then.
    if (row >= 0) SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(row), n);
  }
  CtxPopDevmodeSnapshot(ctx, 1);
  const uint32_t item = choice->item ? choice->item->item : kItemQdmWmID;
  // Read after the pop, because inside the loop the setting names the stamp loaded last rather
  // than the user's choice.
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(ItemGetOptionId(ctx, item)), 0);
  return 1;
}

// Opens a stamp dialog modally; true when it ended with OK. The add and edit
// bits are dropped afterwards: a Cancel restores the change word with them.
bool OpenStampDialog(DriverContext* ctx, DialogRecord* page, int32_t dialog) {
  SheetState* sheet = UiGetSheetState(ctx);
  // Cleared before the dialog opens so that a 1 left by an earlier dialog is not taken for this
  // one's OK. Without a sheet state the dialog still opens, but the result is false and callers
  // treat it as cancelled.
  if (sheet) sheet->okFlag = 0;
  DlgOpen(ctx, kDlgOpenModal, static_cast<uint16_t>(dialog), page->window);
  ctx->work->changeFlags &= ~(kChangeStampAdd | kChangeStampEdit);
  return sheet && sheet->okFlag == 1;
}

// 2090 edits the chosen stamp; 2091, 2092 and 2407 add one of their kind.
LRESULT EditOrAdd(DriverContext* ctx, DialogRecord* page, int32_t button) {
  ControlRecord* choice = Find(ctx, kDialogEditPage, kCtlStampChoice);
  HWND combo = choice ? choice->window : nullptr;
  if (!combo) return 1;
  // From here on s is the row to select and save and k the row count. The shared step at the end
  // runs only when ok is set and k is above 0, so a cancelled dialog leaves combo and stored
  // stamps as they are.
  LRESULT s = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  LRESULT k = SendMessageW(combo, CB_GETCOUNT, 0, 0);
  bool ok = false;
  WCHAR name[kCtlTextChars];
  if (button == kCtlStampEdit) {
    if (k <= 0 || s < 0) return 1;
    ItemSetValue(ctx, kItemWdmWorkFuncValidDefaultStamp, 1);
    const StampKind* kind = KindOf(static_cast<uint32_t>(ItemGetValue(ctx, kItemQdmWmKind)));
    if (!kind) {
      // A kind outside the table has no dialog to open; the flag is cleared as if one had been
      // cancelled.
      if (SheetState* sheet = UiGetSheetState(ctx)) sheet->okFlag = 0;
    } else {
      // Must come before the dialog opens: its initialisation reads the bit and the title number
      // out of the change word.
      CtxRaiseChangeFlags(ctx, kChangeStampEdit | kind->title);
      ok = OpenStampDialog(ctx, page, kind->dialog);
      if (ok) {
        StampName(ctx, name, std::size(name));
        // A combo box has no message that changes a row's text, so the row is deleted and put back
        // at the same index. Deleting the selected row drops the selection; the shared step below
        // sets it again.
        SendMessageW(combo, CB_DELETESTRING, static_cast<WPARAM>(s), 0);
        SendMessageW(combo, CB_INSERTSTRING, static_cast<WPARAM>(s), reinterpret_cast<LPARAM>(name));
      }
    }
  } else if (const StampKind* kind = KindOfAdd(button)) {
    if (kind->kind == kStampKindText) ItemSetValue(ctx, kItemWdmWorkFuncValidDefaultStamp, 0);
    // The low word carries the default button of the dialog about to open. For a text stamp the
    // word is 0x20000000 | 2330 = 0x2000091A, and StampDialogInit finds button 2330 from it.
    CtxRaiseChangeFlags(ctx, kChangeStampAdd | static_cast<uint32_t>(kind->defaultButton));
    ok = OpenStampDialog(ctx, page, kind->dialog);
    if (ok) {
      // Set before StampName, which picks the name setting by this kind.
      ItemSetValue(ctx, kItemQdmWmKind, kind->kind);
      StampName(ctx, name, std::size(name));
      s = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
      // A row that could not be added has no index to save the stamp under, so the shared step is
      // skipped.
      if (s < 0) ok = false;
      k += 1;
    }
  }
  if (k > 0 && ok) {
    // The row number is also the stamp's index: with rows 0-4 present, a stamp appended as row 5
    // is stored as choice 5 and saved by index 5. Renumber comes last because it has to cover the
    // new or replaced row as well.
    StoreChoice(ctx, choice, static_cast<int32_t>(s));
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(s), 0);
    StampSaveByIndex(ctx, static_cast<int32_t>(s));
    Renumber(combo);
  }
  // Redrawn after a cancel too. The add buttons depend on the row count, which StampModuleEvent
  // compares with the limit.
  for (int32_t id : {kCtlStampEdit, kCtlAddText, kCtlAddImage, kCtlAddOverlay})
    Invalidate(WindowOf(ctx, kDialogEditPage, id));
  return 1;
}

// 2406: stamps 0-4 stay; any other is deleted after a confirmation, the
// stamp function switched off.
LRESULT DeleteChosen(DriverContext* ctx, DialogRecord* page) {
  ControlRecord* choice = Find(ctx, kDialogEditPage, kCtlStampChoice);
  HWND combo = choice ? choice->window : nullptr;
  if (!combo) return 1;
  const LRESULT s = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  // Also catches a combo without a selection: CB_ERR is -1, which is below the limit, so the user
  // gets the fixed-stamp message and nothing is deleted.
  if (s < kStampFixed) {
    UiMessageBoxStyled(ctx, page->window, kUiMsgStampFixed, MB_ICONWARNING, MB_OK);
    return 1;
  }
  // The question has two wordings; the one for overlays is used only when the button that adds
  // them is not hidden.
  const bool overlays = !CtlIsHidden(Find(ctx, kDialogEditPage, kCtlAddOverlay));
  const uint16_t ask = overlays ? kUiMsgStampDelete : kUiMsgStampDeleteNoOverlay;
  if (UiMessageBoxStyled(ctx, page->window, ask, 0, MB_OKCANCEL) != IDOK) return 1;
  // Row and stored stamp are removed by the same index s. Doing only one of the two would shift
  // every later row against its stamp.
  SendMessageW(combo, CB_DELETESTRING, static_cast<WPARAM>(s), 0);
  StampDelete(ctx, static_cast<int32_t>(s));
  Renumber(combo);
  const uint32_t item = choice->item ? choice->item->item : kItemQdmWmID;
  auto i = static_cast<int32_t>(ItemGetOptionId(ctx, item));
  // The index is checked against the rows that are left. With the last of seven rows deleted and
  // the setting at 6, six rows remain, 6 is out of range and stamp 0 is taken.
  if (i < 0 || i >= SendMessageW(combo, CB_GETCOUNT, 0, 0)) i = 0;
  // Loaded even when the index number is unchanged, since after a delete the same number can stand
  // for the stamp that followed.
  StampLoadByIndex(ctx, i);
  StoreChoice(ctx, choice, i);
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
  Invalidate(combo);
  ControlRecord* on = Find(ctx, kDialogEditPage, kCtlStampsOn);
  ItemSetValue(ctx, on && on->item ? on->item->item : kItemQdmFuncSelectWaterMark, 0);
  // The box is unticked directly because the setting was changed in code. The two must agree: the
  // handler of 2088 compares them to decide whether a click changed anything.
  if (on && on->window) SendMessageW(on->window, BM_SETCHECK, BST_UNCHECKED, 0);
  return 1;
}

// The stamp dialogs' initialisation: an added stamp starts from the defaults
// with empty names, text and file and the dialog's own font; an edited one
// gets its title; the kind follows the dialog.
void StampDialogInit(DriverContext* ctx, DialogRecord* dialog) {
  const uint32_t word = CtxGetChangeFlags(ctx);
  if (word & kChangeStampAdd) {
    // Dropped at once so the bit serves one initialisation only. The local copy still holds the
    // bit and the low word, which the code below goes on using.
    ctx->work->changeFlags &= ~kChangeStampAdd;
    const ControlRecord* button = CtxFindControlById(ctx, dialog, static_cast<int32_t>(word & 0xFFFF));
    // Applies the default button's own list of dependents, as a press of it would, before the
    // names and files are emptied; in the other order the defaults could fill them again.
    if (button && button->node) CtlUpdateDependents(ctx, dialog, button->node, button->updateCode);
    for (int32_t id : kEmptiedOnAdd) {
      const ControlRecord* c = CtxFindControlById(ctx, dialog, id);
      if (!c) continue;
      // Setting and window are emptied separately, because the record may lack either one and the
      // window does not follow a setting written here.
      if (c->item) ItemWriteText(ctx, c->item, u"");
      if (c->window) SetWindowTextW(c->window, u"");
    }
    LOGFONTW font{};
    // WM_GETFONT returns null when the dialog uses the system font; the font name setting then
    // stays as it is.
    const auto handle = dialog->window ? reinterpret_cast<HANDLE>(SendMessageW(dialog->window, WM_GETFONT, 0, 0)) : nullptr;
    if (handle && GetObjectW(handle, sizeof font, &font) > 0) {
      // Guarantees a terminating zero before the face name is read as a string.
      font.lfFaceName[LF_FACESIZE - 1] = 0;
      if (ItemRecord* r = ItemFindById(ctx, kItemWdmWmFontName)) ItemWriteText(ctx, r, font.lfFaceName);
    }
  }
  if (word & kChangeStampEdit) {
    ctx->work->changeFlags &= ~kChangeStampEdit;
    WCHAR title[kCtlTextChars] = {};
    ResLoadString(ctx, word & 0xFFFF, title, kCtlTextChars, 1);
    if (title[0] && dialog->window) SetWindowTextW(dialog->window, title);
  }
  // Runs for adds, edits and plain openings alike, so that StampName and a later save see the kind
  // that belongs to this dialog.
  if (const StampKind* k = KindOfDialog(dialog->dialogId)) ItemSetValue(ctx, kItemQdmWmKind, k->kind);
}

// A font combo: filled afresh at its initialisation, its choice stored.
LRESULT FontCombo(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message, uint32_t setting) {
  if (message == WM_INITDIALOG) {
    // Emptied first so that a second initialisation does not list the fonts twice.
    if (control->window) SendMessageW(control->window, CB_RESETCONTENT, 0, 0);
    FontComboFill(ctx, dialog, control, setting);
    CtlRefreshControl(ctx, dialog, control);
    return 1;
  }
  if (message == WM_COMMAND) {
    FontComboSelect(ctx, dialog, control, setting);
    return 1;
  }
  return 0;
}

// A default button: the control type's defaults, then the font reset.
LRESULT DefaultButton(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, WPARAM wParam, LPARAM lParam,
                      uint32_t setting, int32_t combo) {
  // The defaults are applied first, so the font reset works on the settings they leave behind.
  CtlDispatchCommand(ctx, dialog, control, wParam, lParam);
  FontComboReset(ctx, dialog, control, setting, combo);
  return 1;
}

// Expects the checks of StampPageHook to have passed: the context, dialog and control are not
// tested again here.
LRESULT StampControl(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message, WPARAM wParam,
                     LPARAM lParam) {
  const int32_t id = control->controlId;
  const bool command = message == WM_COMMAND;
  switch (id) {
    case kCtlStampsOn: {
      if (!command || !control->window) return 0;
      const bool ticked = SendMessageW(control->window, BM_GETCHECK, 0, 0) == BST_CHECKED;
      const bool on = ItemGetValue(ctx, control->item ? control->item->item : kItemQdmFuncSelectWaterMark) != 0;
      // Box and setting already agree, so the message changed nothing and is left unhandled.
      if (ticked == on) return 0;
      if (ticked) {
        // On switching on, the row shown in the combo is loaded first, so that the function starts
        // with the stamp the user sees. Switching off loads nothing, and neither does a combo
        // without a selection.
        ControlRecord* choice = Find(ctx, kDialogEditPage, kCtlStampChoice);
        const LRESULT row = choice && choice->window ? SendMessageW(choice->window, CB_GETCURSEL, 0, 0) : CB_ERR;
        if (row >= 0) {
          StampLoadByIndex(ctx, static_cast<int32_t>(row));
          StoreChoice(ctx, choice, static_cast<int32_t>(row));
        }
      }
      CtlDispatchCommand(ctx, dialog, control, wParam, lParam);
      return 1;
    }
    case kCtlStampChoice:
      if (message == WM_INITDIALOG) return FillStampChoice(ctx, control);
      // Other notifications of the combo, such as opening its list, answer 0 and load no stamp.
      if (command && HIWORD(wParam) == CBN_SELCHANGE && control->window) {
        const LRESULT row = SendMessageW(control->window, CB_GETCURSEL, 0, 0);
        if (row >= 0) {
          StampLoadByIndex(ctx, static_cast<int32_t>(row));
          StoreChoice(ctx, control, static_cast<int32_t>(row));
        }
        CtlDispatchCommand(ctx, dialog, control, wParam, lParam);
        return 1;
      }
      return 0;
    case kCtlStampEdit:
    case kCtlAddText:
    case kCtlAddImage:
    case kCtlAddOverlay:
      return command ? EditOrAdd(ctx, dialog, id) : 0;
    case kCtlStampDelete:
      return command ? DeleteChosen(ctx, dialog) : 0;
    case kCtlPageDefault:
      if (!command) return 0;
      CtlDispatchCommand(ctx, dialog, control, wParam, lParam);
      // The defaults may have changed the index setting, so it is read after the dispatch and its
      // stamp loaded; the stamp settings then match the index.
      StampLoadByIndex(ctx, static_cast<int32_t>(ItemGetOptionId(ctx, kItemQdmWmID)));
      return 1;
    case kCtlTextFont:
      return FontCombo(ctx, dialog, control, message, kItemWdmWmFontName);
    case kCtlTextDefault:
      return command ? DefaultButton(ctx, dialog, control, wParam, lParam, kItemWdmWmFontName, kCtlTextFont) : 0;
    default:
      return 0;
  }
}

}  // namespace

// Called with a null control for the dialog itself. That initialises a stamp dialog but still
// answers 0, so the message does not count as handled.
LRESULT StampPageHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message, WPARAM wParam,
                      LPARAM lParam) {
  if (!ctx || !ctx->work || !ctx->devmode || !dialog) return 0;
  if (!control) {
    if (message == WM_INITDIALOG && KindOfDialog(dialog->dialogId)) StampDialogInit(ctx, dialog);
    return 0;
  }
  // A command names its control in the low word; one meant for another control is passed over.
  if (message == WM_COMMAND && LOWORD(wParam) != control->controlId) return 0;
  return StampControl(ctx, dialog, control, message, wParam, lParam);
}

// MarginDialogHook: this build has feature 6, so dialog 1024 keeps its full
// layout (edge, corner, crop-mark and creep controls) and is never compacted.
LRESULT MarginDialogHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                         WPARAM wParam, LPARAM lParam) {
  if (!ctx || !ctx->work || !ctx->devmode || !dialog || !control) return 0;
  const int32_t id = control->controlId;
  const bool command = message == WM_COMMAND;
  if (command && LOWORD(wParam) != id) return 0;
  if (Among(kMarginEdits, id)) {
    // Acts while the user types (EN_CHANGE) and when the edit is left (EN_KILLFOCUS); other
    // notifications answer 0.
    if (!command || (HIWORD(wParam) != EN_KILLFOCUS && HIWORD(wParam) != EN_CHANGE)) return 0;
    CtlDispatchCommand(ctx, dialog, control, wParam, lParam);
    // After the dispatch, so that the refreshed controls show the value just taken over.
    PageRefreshControls(ctx, dialog, 0);
    return 1;
  }
  if (id == kCtlMarginDefault)
    return command ? DefaultButton(ctx, dialog, control, wParam, lParam, kItemQdmHFFontName, kCtlMarginFont) : 0;
  if (id == kCtlMarginFont) return FontCombo(ctx, dialog, control, message, kItemQdmHFFontName);
  return 0;
}

// Handles two controls only, the font combo and the default button, through the same helpers as
// the stamp and margin dialogs but with the copy-guard font setting.
LRESULT CopyGuardFontHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                          WPARAM wParam, LPARAM lParam) {
  if (!ctx || !ctx->work || !ctx->devmode || !dialog || !control) return 0;
  const int32_t id = control->controlId;
  const bool command = message == WM_COMMAND;
  if (command && LOWORD(wParam) != id) return 0;
  if (id == kCtlCopyGuardFont) return FontCombo(ctx, dialog, control, message, kItemQdmCopyProtectFontName);
  if (id == kCtlCopyGuardDefault && command)
    return DefaultButton(ctx, dialog, control, wParam, lParam, kItemQdmCopyProtectFontName, kCtlCopyGuardFont);
  return 0;
}

// Only the dialog is tested here, because its number selects the hook; the hooks test the context
// and the rest themselves.
LRESULT StampModuleHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message, WPARAM wParam,
                        LPARAM lParam, void*) {
  if (!dialog) return 0;
  switch (dialog->dialogId) {
    case kDialogEditPage:
    case kDialogTextStamp:
    case kDialogImageStamp:
    case kDialogOverlayStamp:
      return StampPageHook(ctx, dialog, control, message, wParam, lParam);
    case kDialogMargin:
    case kDialogPerfectBinding:
      return MarginDialogHook(ctx, dialog, control, message, wParam, lParam);
    case kDialogCopyGuard:
      return CopyGuardFontHook(ctx, dialog, control, message, wParam, lParam);
    default:
      return 0;
  }
}

// StampModuleEvent, event 3: the delete button is greyed for the fixed
// stamps, the add buttons with a full list. The choice's window counts when
// the page is open, else the settings ini and setting 118.
uint32_t StampModuleEvent(DriverContext* ctx, uint32_t event, void* parameter, void*) {
  // The slots differ by event. Drawing passes control, width, height, device context and rectangle
  // in slots 0-4; the greyed question passes the control in slot 0 and takes its answer in slot 2.
  auto* s = static_cast<ModuleSlot*>(parameter);
  if (!ctx || !s) return 0;
  if (event == kModEventDrawOnPage) {
    auto* control = reinterpret_cast<ControlRecord*>(static_cast<uintptr_t>(s[0]));
    const auto w = static_cast<int>(s[1]), h = static_cast<int>(s[2]);
    auto* dc = reinterpret_cast<HDC>(static_cast<uintptr_t>(s[3]));
    const auto* rect = reinterpret_cast<const RECT*>(static_cast<uintptr_t>(s[4]));
    // Both previews are offered every control, and the event counts as answered whatever they
    // draw.
    PreviewDrawStamp(ctx, control, w, h, dc, rect);
    PreviewDrawCopyGuard(ctx, control, w, h, dc, rect);
    return 1;
  }
  if (event != kModEventCtlEnable) return 0;
  auto* control = reinterpret_cast<ControlRecord*>(static_cast<uintptr_t>(s[0]));
  if (!control) return 0;
  const int32_t id = control->controlId;
  if (id != kCtlStampDelete && id != kCtlAddText && id != kCtlAddImage && id != kCtlAddOverlay) return 0;
  HWND combo = WindowOf(ctx, kDialogEditPage, kCtlStampChoice);
  const int32_t rows = combo ? static_cast<int32_t>(SendMessageW(combo, CB_GETCOUNT, 0, 0)) : StampReadCount(ctx);
  const int32_t chosen = combo ? static_cast<int32_t>(SendMessageW(combo, CB_GETCURSEL, 0, 0))
                               : static_cast<int32_t>(ItemGetOptionId(ctx, kItemQdmWmID));
  // With no row selected chosen is -1, so the delete button is greyed then too.
  const bool greyed = id == kCtlStampDelete ? chosen < kStampFixed : rows >= kStampMax;
  if (greyed) {
    // Replaces the two-bit field in bits 2 and 3 with 1 and keeps the other bits: 0x9 becomes 0x1
    // after the mask and then 0x5.
    control->state = static_cast<uint16_t>((control->state & ~0xCu) | (1u << 2));
    s[2] = 1;
  }
  // Also returned when the button is not greyed; state and slot 2 then keep what the caller put
  // there.
  return 1;
}
