// User qualities of the interface: the list's upkeep in the settings ini, the
// saves with their names, the names from the lock companions, the slot list of
// the print-quality page and the module's quality commands.
#include "ui/pages/user-qualities.h"

#include <iterator>

#include "core/model/context-modules.h"
#include "core/model/item-option.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/module-events.h"
#include "core/model/snapshot.h"
#include "core/model/sys-services.h"
#include "core/settings/ini.h"
#include "core/settings/lists.h"
#include "core/settings/paths.h"
#include "core/settings/public-fields.h"
#include "core/settings/setfile.h"
#include "platform/base.h"
#include "platform/format.h"
#include "platform/gdi.h"
#include "platform/sheet.h"
#include "tables/item-ids.h"
#include "ui/host/control-dispatch.h"
#include "ui/host/control-handlers.h"
#include "ui/host/pictures.h"
#include "ui/host/control-state.h"
#include "ui/host/dialog-proc-internal.h"
#include "ui/host/sheet-state.h"
#include "ui/host/value-change.h"
#include "ui/pages/preset-list.h"

namespace {

using dlg::FindControl;
using dlg::FindDialog;

// Holds the longest key QualityFormatEntryKey can form, 26 characters and the terminator for the
// lowest 32-bit number with the Name ending; a key that does not fit makes the caller give up.
constexpr uint32_t kKeyChars = 48;

// Page 1006 and the dialogs that edit and store a quality.
constexpr uint16_t kDlgPrintQuality = 1006;
constexpr uint16_t kDlgUserQualityColour = 1021;
constexpr uint16_t kDlgSaveUser = 1033;
constexpr uint16_t kCtlUseQuality = 2133;
constexpr uint16_t kCtlSlotList = 2134;
constexpr uint16_t kCtlStore = 2136;
constexpr uint16_t kCtlPrintModes = 2122;
constexpr uint16_t kCtlQualityName = 2281;
constexpr uint16_t kCtlSaveName = 2455;
// These ids also serve as values: UseQualityCommand compares the value of control 2122 with them
// to find the control of the mode in force.
constexpr uint16_t kPrintModeControls[] = {2126, 2127, 2128};

// The pseudo-message that puts the focus on a quality's name.
constexpr UINT kMsgFocusName = 32775;
// The update the store button raises after its dialogs ended with OK.
constexpr int32_t kUpdateAfterStore = 1;

// Slot n as the values of setting 179 (stored 32 + n, option 135 + n) and as
// the icon of setting 948 (option 6137 + n); the list's pictures.
constexpr uint64_t kSlotStoredFirst = 32;
// Slot 2, for example, is stored as 34, is option 137 of setting 179 and has icon option 6139.
constexpr uint64_t kSlotOptionFirst = 135;
constexpr uint64_t kSlotIconFirst = 6137;
constexpr uint16_t kSlotPicture = 6137;
constexpr uint16_t kSlotPictureGreyed = 6152;

// Null context, missing path and empty path all come back as null, so callers have one case to
// test.
const WCHAR* Ini(DriverContext* ctx) {
  const WCHAR* ini = ctx ? IniGetSettingsPath(ctx) : nullptr;
  return ini && ini[0] ? ini : nullptr;
}

// The slot of setting 179, or -1 when it holds none.
int32_t SelectedSlot(DriverContext* ctx) {
  // The range is tested before the subtraction because the value is unsigned: a stored 34 gives
  // slot 2, while a value below 32 gives -1 instead of wrapping to a huge number.
  const uint64_t v = ItemGetValue(ctx, kItemQdmUserPrintMacro);
  return v >= kSlotStoredFirst && v < kSlotStoredFirst + kQualitySlotCount ? static_cast<int32_t>(v - kSlotStoredFirst)
                                                                           : -1;
}

bool IsSlot(int32_t n) { return n >= 0 && n < kQualitySlotCount; }

// The path under a key of the printer section (empty when there is none).
void ReadPath(DriverContext* ctx, const WCHAR* key, WCHAR* path) {
  // Callers pass uninitialised buffers of kQualityTextChars characters, so the path is terminated
  // first in case there is no ini to read.
  path[0] = 0;
  if (const WCHAR* ini = Ini(ctx)) IniReadString(SysGetPrinterName(ctx), key, u"", path, kQualityTextChars, ini);
}

// ---- the slot list of page 1006

HWND SlotList(DialogRecord* dialog) {
  const ControlRecord* c = FindControl(dialog, kCtlSlotList);
  return c ? c->window : nullptr;
}

// LB_ERR stands both for a missing list and for a list without a selection, so callers need only
// test for a negative row.
LRESULT SelectedRow(DialogRecord* dialog) {
  HWND list = SlotList(dialog);
  return list ? SendMessageW(list, LB_GETCURSEL, 0, 0) : LB_ERR;
}

// The box 2133 changed: on, the selected row's quality comes in; off, the
// rule actions of the print mode in force apply again.
LRESULT UseQualityCommand(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, WPARAM wParam,
                          LPARAM lParam) {
  const bool checked = IsDlgButtonChecked(dialog->window, kCtlUseQuality) == BST_CHECKED;
  const bool on = ItemGetValue(ctx, kItemQdmUseUserMacro) == 1;
  // The box already shows its new state while the setting may still hold the old one; when both
  // agree there is no change to carry out and the command is answered with 0.
  if (checked == on) return 0;
  if (checked) {
    const LRESULT row = SelectedRow(dialog);
    if (row >= 0) QualityLoadByIndex(ctx, static_cast<int32_t>(row));
  } else {
    ControlRecord* modes = FindControl(dialog, kCtlPrintModes);
    // The group control itself is the fallback: its own rule actions run when its value is none of
    // the three mode ids. When the value matches an id but the dialog lacks that control, nothing
    // is updated.
    ControlRecord* mode = modes;
    if (modes) {
      const uint16_t value = CtlGetValue(ctx, modes);
      for (uint16_t id : kPrintModeControls)
        if (value == id) mode = FindControl(dialog, id);
    }
    if (mode) CtlUpdateDependents(ctx, dialog, mode->node, mode->updateCode);
  }
  CtlDispatchCommand(ctx, dialog, control, wParam, lParam);
  // Sent after the dispatch, so listeners look at the settings as the whole change left them.
  CtxBroadcastEvent(ctx, kModEventCmmRecheck, nullptr);
  return 1;
}

// A row of the list: the slot's picture and the name its file gives, read in
// a snapshot that is put back, so drawing changes no setting.
LRESULT DrawSlot(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, const DRAWITEMSTRUCT* draw) {
  HDC dc = draw->hDC;
  const int32_t row = static_cast<int32_t>(draw->itemID);
  // An empty list is drawn with item number -1, which the cast keeps negative, and a row without
  // data has no slot to show. An action that only moves the focus skips this block and reaches the
  // focus frame alone.
  if ((draw->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) && row >= 0 && draw->itemData) {
    const bool greyed = CtlIsGreyed(control);
    const bool selected = (draw->itemState & ODS_SELECTED) != 0;
    const int background = greyed ? COLOR_BTNFACE : selected ? COLOR_HIGHLIGHT : COLOR_WINDOW;
    FillRect(dc, &draw->rcItem, GetSysColorBrush(background));
    const int height = draw->rcItem.bottom - draw->rcItem.top;
    // The picture's box is a square 10 units larger than the row is high, and its right edge is
    // where the text starts: a row 32 high at left 0 puts the name at 42.
    RECT icon{draw->rcItem.left, draw->rcItem.top, draw->rcItem.left + height + 10, draw->rcItem.top + height + 10};
    PicDrawPicture(ctx, dialog, control, dc, &icon, static_cast<uint16_t>((greyed ? kSlotPictureGreyed : kSlotPicture) + row),
                   0, 1);
    WCHAR name[kQualityTextChars] = {};
    // The item data is the slot's option number, so 137 gives slot 2. Data below 135 turns
    // negative here and is refused by IsSlot, which leaves the name empty.
    const int32_t slot = static_cast<int32_t>(draw->itemData - kSlotOptionFirst);
    WCHAR key[kKeyChars];
    // The snapshot is pushed last in the chain, so the block is entered only with a snapshot in
    // place and the pop below has its match. The name must be copied out before that pop, since
    // the load put it into the live settings.
    if (IsSlot(slot) && QualityFormatEntryKey(key, kKeyChars, slot, 0) && CtxPushDevmodeSnapshot(ctx)) {
      QualityLoadByKey(ctx, key);
      ItemReadText(ctx, ItemFindById(ctx, kItemWdmUserSetName), name, kQualityTextChars);
      CtxPopDevmodeSnapshot(ctx, 1);
    }
    RECT text = draw->rcItem;
    text.left = icon.right;
    const COLORREF oldText = SetTextColor(
        dc, GetSysColor(greyed ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, name, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    // The device context belongs to the sender of the message, so its mode and text colour go back
    // to what they were.
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldText);
  }
  // DrawFocusRect inverts, so a second call on the same rectangle removes the frame. A pure focus
  // action thus toggles the frame on the untouched row, while after a full draw the fresh
  // background needs it once, if the row has the focus.
  if ((draw->itemAction & ODA_FOCUS) || (draw->itemState & ODS_FOCUS)) DrawFocusRect(dc, &draw->rcItem);
  return 1;
}

// A row chosen: its quality comes in and the list's setting names it.
LRESULT SlotChosen(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control) {
  const LRESULT row = control->window ? SendMessageW(control->window, LB_GETCURSEL, 0, 0) : LB_ERR;
  if (row < 0 || row >= kQualitySlotCount) return 0;
  // Loading comes before the list's own value is set, so the chosen row has the last word even if
  // the loaded quality carries a value for the same setting.
  QualityLoadByIndex(ctx, static_cast<int32_t>(row));
  // The item data is the option number that DrawSlot also reads, so row data 137 selects slot 2
  // whatever the row's position.
  const auto data = static_cast<uint16_t>(SendMessageW(control->window, LB_GETITEMDATA, static_cast<WPARAM>(row), 0));
  CtlSetValue(ctx, control, data);
  CtlApplyValue(ctx, dialog, control, data, 0);
  CtlUpdateDependents(ctx, dialog, control->node, control->updateCode);
  CtxBroadcastEvent(ctx, kModEventCmmRecheck, nullptr);
  return 1;
}

// The store button: the dialogs edit the selected row's quality; accepted, it
// is stored into the slot whose icon the save dialog chose.
LRESULT StoreCommand(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, WPARAM wParam, LPARAM lParam) {
  const LRESULT row = SelectedRow(dialog);
  if (row < 0) return 0;
  // The dialogs work on the current settings, so the selected quality has to be loaded before they
  // open.
  QualityLoadByIndex(ctx, static_cast<int32_t>(row));
  CtlDispatchCommand(ctx, dialog, control, wParam, lParam);
  const SheetState* sheet = UiGetSheetState(ctx);
  // The flag is read only after the dispatch has returned, when it tells how the dialogs ended.
  // Without OK the command still counts as handled, nothing is stored, and the loaded quality
  // stays in the settings.
  if (!sheet || !sheet->okFlag) return 1;
  UiRaiseUpdate(ctx, kUpdateAfterStore);
  QualityStoreChosenSlot(ctx);
  // DrawSlot reads the names from the files at each draw, so a repaint is enough to show the
  // stored quality's new name.
  if (HWND list = SlotList(dialog)) InvalidateRect(list, nullptr, TRUE);
  return 1;
}

}  // namespace

// Type 1 gives the key of the name, any other type the key of the path: n = 3 gives
// QualityList3Name or QualityList3. The number is not checked against the slot range; callers do
// that where it matters.
int QualityFormatEntryKey(WCHAR* buffer, uint32_t capacity, int32_t n, uint32_t type) {
  if (!buffer) return 0;
  return VxFormatW(buffer, capacity, type == 1 ? u"QualityList%dName" : u"QualityList%d", n) >= 0 ? 1 : 0;
}

// QualityAppendEntry: the list holds at most its eight slots; an entry past
// them could never be shown or chosen, so none is written.
int QualityAppendEntry(DriverContext* ctx, const WCHAR* path, const WCHAR* name) {
  const WCHAR* ini = Ini(ctx);
  if (!ini || !path || !name) return 0;
  int32_t n = QualityReadCount(ctx);
  // A negative count is taken as an empty list, so the first entry gets number 0.
  if (n < 0) n = 0;
  if (n >= kQualitySlotCount) return 0;
  WCHAR key[kKeyChars], nameKey[kKeyChars], count[16];
  // All three strings are formed before the first write, so a formatting failure leaves the list
  // untouched.
  if (!QualityFormatEntryKey(key, kKeyChars, n, 0) || !QualityFormatEntryKey(nameKey, kKeyChars, n, 1) ||
      VxFormatW(count, 16, u"%d", n + 1) < 0)
    return 0;
  const WCHAR* section = SysGetPrinterName(ctx);
  // The count goes last and only after both other writes succeeded. With three entries,
  // QualityList3 and QualityList3Name are written, then the count 4; if either fails, the count
  // stays 3 and the half-written entry remains outside the list.
  return IniWriteString(section, key, path, ini) && IniWriteString(section, nameKey, name, ini) &&
                 IniWriteString(section, u"QualityCount", count, ini)
             ? 1
             : 0;
}

int QualityAppendFromInstall(const WCHAR*, const WCHAR* path, const WCHAR* name, int32_t, DriverContext* ctx) {
  // QualityAppendEntry refuses a null name, so a placeholder stands in for it; an empty name is
  // passed on as it is.
  return QualityAppendEntry(ctx, path, name ? name : u"NoName");
}

// The result is in out, which must hold kQualityTextChars characters and is empty when nothing
// could be read; the return value is 0 in every case and says nothing about success.
int QualityFileReadName(const WCHAR* path, const WCHAR* section, WCHAR* out) {
  if (!out) return 0;
  out[0] = 0;
  if (path && path[0] && section) IniReadString(section, u"qualityname", u"", out, kQualityTextChars, path);
  return 0;
}

// Only the count is reset. The old path and name keys stay in the ini until QualityAppendEntry,
// starting again at number 0, overwrites them.
void QualityClearList(DriverContext* ctx) {
  if (const WCHAR* ini = Ini(ctx)) IniWriteString(SysGetPrinterName(ctx), u"QualityCount", u"0", ini);
}

int QualitySaveFileByKey(DriverContext* ctx, const WCHAR* key) { return ctx && key ? QualitySaveByKey(ctx, key) : 0; }

// UiQualitySaveByKey: the name goes into the list only with its file, so a
// refused save leaves the entry as it was.
int UiQualitySaveByKey(DriverContext* ctx, const WCHAR* key) {
  if (QualitySaveFileByKey(ctx, key) != 1) return 0;
  WCHAR nameKey[kKeyChars], name[kQualityTextChars] = {};
  // The ending turns QualityList2 into QualityList2Name, the same key QualityFormatEntryKey gives
  // for type 1. The file is already saved at this point, so a key too long for the buffer still
  // answers 1.
  if (VxFormatW(nameKey, kKeyChars, u"%sName", key) < 0) return 1;
  ItemReadText(ctx, ItemFindById(ctx, kItemWdmUserSetName), name, kQualityTextChars);
  IniWriteString(SysGetPrinterName(ctx), nameKey, name, Ini(ctx));
  return 1;
}

int UiQualitySaveByIndex(DriverContext* ctx, int32_t n) {
  WCHAR key[kKeyChars];
  if (!IsSlot(n) || !PresetSaveAllowed(ctx) || !QualityFormatEntryKey(key, kKeyChars, n, 0)) return 0;
  return UiQualitySaveByKey(ctx, key);
}

// Unlike UiQualitySaveByIndex, this leaves the name in the ini as it is and writes only the
// quality's file.
int UiQualitySaveToFileByIndex(DriverContext* ctx, int32_t n) {
  WCHAR key[kKeyChars];
  if (!IsSlot(n) || !PresetSaveAllowed(ctx) || !QualityFormatEntryKey(key, kKeyChars, n, 0)) return 0;
  return QualitySaveFileByKey(ctx, key);
}

void QualityResaveAll(DriverContext* ctx) {
  // Each pass of the loop overwrites the current settings, so nothing is touched unless a snapshot
  // could be taken to restore them afterwards.
  if (!ctx || !CtxPushDevmodeSnapshot(ctx)) return;
  const int32_t count = QualityReadCount(ctx);
  // The count comes from the ini and may be larger than the number of slots, hence the second
  // bound; a negative count runs no pass.
  for (int32_t n = 0; n < count && n < kQualitySlotCount; ++n) {
    QualityLoadQsqByIndex(ctx, n);
    QualityLoadByIndex(ctx, n);
    // The save writes the current settings, so both loads of slot n must come before it, or the
    // slot would receive its predecessor's values.
    UiQualitySaveByIndex(ctx, n);
  }
  CtxPopDevmodeSnapshot(ctx, 1);
}

void QualityLoadNameByKey(DriverContext* ctx, const WCHAR* key) {
  if (!ctx || !key) return;
  WCHAR path[kQualityTextChars], qsr[kQualityTextChars] = {}, qsq[kQualityTextChars] = {};
  WCHAR name[kQualityTextChars] = {};
  ReadPath(ctx, key, path);
  const WCHAR* language = SetFileGetLanguageSection(ctx);
  // The path is turned into the qsr path and that into the qsq path, whose language section holds
  // the name. Any step that fails ends the chain with the name still empty.
  if (path[0] && language && SetFileMakeUserQsrPath(qsr, path, kQualityTextChars, ctx) &&
      SetFileSetQsqExtension(qsq, qsr, kQualityTextChars, ctx))
    QualityFileReadName(qsq, language, name);
  // The name is written even when empty, so a slot without a readable file clears the setting
  // instead of keeping the name of the slot shown before.
  if (ItemRecord* r = ItemFindById(ctx, kItemWdmUserSetName)) ItemWriteText(ctx, r, name);
}

void QualityLoadNameByIndex(DriverContext* ctx, int32_t n) {
  WCHAR key[kKeyChars];
  if (QualityFormatEntryKey(key, kKeyChars, n, 0)) QualityLoadNameByKey(ctx, key);
}

// QualityStoreChosenSlot: the icon outside the eight slots stores nothing.
int QualityStoreChosenSlot(DriverContext* ctx) {
  const uint64_t icon = ItemGetOptionId(ctx, kItemWdmUserSetType);
  // Icon 6139 gives slot 2, which selects option 137 and saves under QualityList2. The test
  // precedes the unsigned subtraction, so a lower icon cannot wrap into the range.
  if (icon < kSlotIconFirst || icon >= kSlotIconFirst + kQualitySlotCount) return 0;
  const auto n = static_cast<int32_t>(icon - kSlotIconFirst);
  // The slot is selected before the save, and stays selected when the save is refused and 0 comes
  // back.
  ItemSetOptionId(ctx, kItemQdmUserPrintMacro, kSlotOptionFirst + static_cast<uint64_t>(n));
  return UiQualitySaveByIndex(ctx, n);
}

int QualityRunCommand(DriverContext* ctx, int16_t command) {
  switch (command) {
    case 310: {
      DialogRecord* page = FindDialog(ctx, kDlgPrintQuality);
      const int32_t w = SelectedSlot(ctx);
      if (w >= 0) {
        HWND list = SlotList(page);
        // LB_SETCURSEL sends no LBN_SELCHANGE, so SlotChosen does not run; the quality is loaded
        // below, and only while user qualities are in use.
        if (list && SendMessageW(list, LB_GETCURSEL, 0, 0) != w) SendMessageW(list, LB_SETCURSEL, w, 0);
        if (ItemGetValue(ctx, kItemQdmUseUserMacro) == 1) QualityLoadByIndex(ctx, w);
      }
      // Refreshing comes after the load so that the page shows the loaded values.
      if (page) PageRefreshControls(ctx, page, 0);
      return 1;
    }
    case 311: {
      const int32_t n = DmGetSelectedUserQuality(ctx);
      // Only the name is brought in here; the other settings of the quality are not loaded.
      if (n != -1) QualityLoadNameByIndex(ctx, n);
      return 1;
    }
    case 325: {
      const int32_t n = SelectedSlot(ctx);
      // The current settings are written back into the selected slot, but only while user
      // qualities are in use; otherwise they do not belong to that slot. The command answers 1
      // either way.
      if (ItemGetValue(ctx, kItemQdmUseUserMacro) == 1 && n >= 0) UiQualitySaveByIndex(ctx, n);
      return 1;
    }
    default:
      return 0;
  }
}

LRESULT QualityListHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                        WPARAM wParam, LPARAM lParam) {
  if (!ctx || !dialog || !control) return 0;
  // The low word of a command names the control that sent it; a command from another control must
  // not act on this one.
  if (message == WM_COMMAND && LOWORD(wParam) != control->controlId) return 0;
  switch (control->controlId) {
    case kCtlUseQuality:
      return message == WM_COMMAND ? UseQualityCommand(ctx, dialog, control, wParam, lParam) : 0;
    case kCtlSlotList:
      if (message == WM_DRAWITEM && lParam)
        return DrawSlot(ctx, dialog, control, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      // A list box reports focus changes and double clicks through the same message, so the
      // notification code in the high word is tested too.
      if (message == WM_COMMAND && HIWORD(wParam) == LBN_SELCHANGE) return SlotChosen(ctx, dialog, control);
      return 0;
    case kCtlStore:
      return message == WM_COMMAND ? StoreCommand(ctx, dialog, control, wParam, lParam) : 0;
    default:
      return 0;
  }
}

LRESULT QualityModuleHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                          WPARAM wParam, LPARAM lParam) {
  if (message == kMsgFocusName && dialog) {
    const uint16_t id = dialog->dialogId == kDlgUserQualityColour ? kCtlQualityName
                        : dialog->dialogId == kDlgSaveUser        ? kCtlSaveName
                                                                  : 0;
    if (!id) return 0;
    if (dialog->window) SetFocus(GetDlgItem(dialog->window, id));
    return 1;
  }
  // The measure message can arrive without a control record; the control's id is then taken from
  // wParam.
  if (message == WM_MEASUREITEM && lParam &&
      ((control && control->controlId == kCtlSlotList) || (!control && wParam == kCtlSlotList))) {
    auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (measure->CtlID != kCtlSlotList) return 0;
    // The height already in the structure is doubled, 16 becoming 32 for example, so this must run
    // once per message.
    measure->itemHeight *= 2;
    return 1;
  }
  if (dialog && dialog->dialogId == kDlgPrintQuality) return QualityListHook(ctx, dialog, control, message, wParam, lParam);
  return 0;
}
