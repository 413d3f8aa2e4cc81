// The preset controls of every page (see preset-pages.h): the feature module's
// window-message hook and event handler, the maintenance and save-preset
// dialogs, and the last file-dialog result they read.
#include "ui/pages/preset-pages.h"

#include <iterator>
#include <string>
#include <vector>

#include "core/model/context-modules.h"
#include "core/model/dialog-find.h"
#include "core/model/item-option.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/module-events.h"
#include "core/model/no-throw.h"
#include "core/model/res-strings.h"
#include "core/model/sys-services.h"
#include "core/settings/bidi-link.h"
#include "core/settings/helpers.h"
#include "core/settings/ini.h"
#include "core/settings/lists.h"
#include "core/settings/modules.h"
#include "core/settings/paths.h"
#include "core/settings/setfile.h"
#include "platform/base.h"
#include "platform/files.h"
#include "platform/sheet.h"
#include "tables/item-ids.h"
#include "ui/host/binding.h"
#include "ui/host/control-dispatch.h"
#include "ui/host/dialog-proc.h"
#include "ui/host/help-tooltip.h"
#include "ui/host/message-box.h"
#include "ui/host/page-wiring.h"
#include "ui/host/sheet-state.h"
#include "ui/host/sub-dialog.h"
#include "ui/host/ui-resources.h"
#include "ui/host/value-change.h"
#include "ui/pages/preset-list.h"
#include "ui/pages/summary.h"
#include "ui/setup/default-lists.h"

namespace {

using Text = std::u16string;

// Dialogs and controls.
constexpr uint16_t kPage = 1001, kMaintenance = 1007, kSaveDialog = 1032, kDetailSheet = 1003;
constexpr uint16_t kIconList = 2001, kButtonMaintenance = 2002, kButtonChange = 2003, kButtonDefault = 2034;
constexpr uint16_t kButtonUtility = 3010;
constexpr uint16_t kList = 2139, kDelete = 2140, kRefresh = 2141, kLoad = 2142, kMoveUp = 2143, kMoveDown = 2144;
constexpr uint16_t kCommentEdit = 2146, kStore = 2705, kStatus = 2148;
constexpr uint16_t kSaveNameEdit = 2452;
// The settings-file open dialog of the load button.
constexpr uint16_t kFileOpenDialog = 4001;
// The nested sheet of the detail tabs (a page group of DlgOpen).
constexpr uint32_t kDetailGroup = 0x10;
// Combos listing the stored presets by name: ComboInit fills them and ComboCommand applies the
// chosen row.
constexpr uint16_t kNameCombos[] = {2036, 2078, 2095, 2921, 3112, 2109, 2713};
// Leaving one of these edits reinitialises the preset controls, so a changed name shows up in the
// combos too.
constexpr uint16_t kNameEdits[] = {2388, 2389, 2390, 2924, 3113, 2391, 2733};
constexpr uint16_t kMaintenanceButtons[] = {2002, 2037, 2079, 2096, 2922, 3114, 2114, 2714};
// The icon list's context menu and its commands.
constexpr UINT kIconListMenu = 20001;
// The two menu commands never act themselves; IconListMessage turns each into a click on the
// button it stands for.
constexpr WORD kMenuChange = 20002, kMenuMaintenance = 20003;
// The control that takes the focus back after a failed check.
struct FocusRow {
  // Hook takes the first row whose dialog matches, so a second row for the same dialog would have
  // no effect.
  uint16_t dialog, control;
};
constexpr FocusRow kFocusRows[] = {{1032, 2452}, {1002, 2388}, {1003, 2389}, {1004, 2390},
                                   {1005, 2391}, {1042, 2733}, {4016, 2924}, {4030, 3113}};

// Messages and strings.
constexpr uint16_t kMsgDuplicateName = 10052, kMsgListFull = 10049;
// The text PresetSaveDialogInit puts in front of a name that is already taken.
constexpr uint16_t kStringCopyOf = 564;

// Change-word bits.
constexpr uint32_t kChangeOpenSaveNew = 0x80000000u, kChangeOpenSaveOver = 0x40000000u;
constexpr uint32_t kChangeUpdateControl = 0x20000000u, kChangeSaveDialogReset = 0x10000000u;
// With kChangeUpdateControl set, the low 16 bits of the change word carry a control id: 0x200007D1
// asks for an update of control 2001.
constexpr uint32_t kChangeControlMask = 0xFFFFu;

// A slot is the value a preset setting holds: kSlotFirst + n stands for list index n, kSlotNone
// for no stored preset. Convert with kSlotFirst at each border between settings and list
// functions.
constexpr int32_t kSlotNone = kPresetSlotNone, kSlotFirst = kPresetSlotFirst;

// The last file-dialog result's name offset: one value for the process.
uint16_t g_lastFileOffset = 0;

template <size_t N>
bool OneOf(const uint16_t (&ids)[N], uint16_t id) {
  for (uint16_t x : ids)
    if (x == id) return true;
  return false;
}

DialogRecord* Dialog(DriverContext* ctx, uint16_t id) { return const_cast<DialogRecord*>(CtxFindDialog(ctx, id)); }
// A null dialog gives a null control, so lookups can be chained and tested once at the end.
ControlRecord* Control(DriverContext* ctx, DialogRecord* dialog, uint16_t id) {
  return dialog ? const_cast<ControlRecord*>(CtxFindControlById(ctx, dialog, id)) : nullptr;
}
HWND Item(DialogRecord* dialog, int id) { return dialog && dialog->window ? GetDlgItem(dialog->window, id) : nullptr; }

int32_t CurrentSlot(DriverContext* ctx) { return static_cast<int32_t>(ItemGetOptionId(ctx, kItemQdmPresetNo)); }
void SetSlot(DriverContext* ctx, int32_t slot) { ItemSetOptionId(ctx, kItemQdmPresetNo, static_cast<uint64_t>(slot)); }
// The count comes from an ini that may hold any number, so it is clamped to 0..kPresetMax before
// it bounds loops or indexes.
int32_t Count(DriverContext* ctx) {
  const int32_t n = PresetReadCount(ctx);
  return n < 0 ? 0 : n > kPresetMax ? kPresetMax : n;
}

// The control's setting as an option number, and the check of that value.
int32_t ControlSlot(DriverContext* ctx, const ControlRecord* c) {
  // A control without a model item reads as kSlotNone, the same as a list with nothing chosen.
  return c && c->item ? static_cast<int32_t>(ItemReadOptionId(ctx, c->item)) : kSlotNone;
}
void SetControlSlot(DriverContext* ctx, ControlRecord* c, int32_t slot) {
  if (c && c->item) ItemWriteOptionId(ctx, c->item, static_cast<uint64_t>(slot));
}
void CheckControl(DriverContext* ctx, DialogRecord* dialog, ControlRecord* c) {
  // Passes the control's own setting back to the engine as if it had been chosen, so the setting
  // must be written before this call.
  if (c && c->item) CtlApplyValue(ctx, dialog, c, static_cast<uint16_t>(ControlSlot(ctx, c)), 0);
}
// The preset page's icon list is checked against the current settings.
void CheckIconList(DriverContext* ctx) {
  DialogRecord* page = Dialog(ctx, kPage);
  CheckControl(ctx, page, Control(ctx, page, kIconList));
}

// Bits 2 and 3 of the state hold the enable state, and the value 1 means greyed: state 0x4 gives
// 1, state 0x8 gives 2 and does not count. PresetModuleEvent writes the same field.
bool IsGreyed(const ControlRecord* c) { return c && ((c->state >> 2) & 3u) == 1u; }

// Applies preset n and makes it current everywhere.
void ApplyAndShow(DriverContext* ctx, DialogRecord* dialog, int32_t n) {
  PresetApplyByIndex(ctx, n);
  // The slot is written after the apply, so it names preset n whatever the applied settings did to
  // it, and the list check and refresh below read the final value.
  SetSlot(ctx, kSlotFirst + n);
  CheckIconList(ctx);
  PageReinitPresetControls(ctx);
  PageRefreshControls(ctx, dialog, 1);
}

int Warn(DriverContext* ctx, DialogRecord* dialog, uint16_t message, UINT buttons = MB_OK) {
  return UiWarnBox(ctx, dialog ? dialog->window : nullptr, message, static_cast<uint16_t>(buttons));
}

// ---- the maintenance dialog's list

int SelectedRow(HWND list) { return list ? static_cast<int>(SendMessageW(list, LB_GETCURSEL, 0, 0)) : -1; }
int RowCount(HWND list) { return list ? static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0)) : 0; }
void SelectRow(HWND list, int row) {
  // LB_SETCURSEL sends no selection-change notification, so callers must bring the setting and the
  // applied preset into line themselves.
  if (list) SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
}

// Name and comment of the row's entry into the edits and their settings.
void ShowRowText(DriverContext* ctx, DialogRecord* dialog, HWND list, int row) {
  // Types 1 and 2 of PresetReadListEntryText are name and comment, which is why both arrays are
  // indexed with type - 1.
  WCHAR text[kPresetTextChars];
  const uint16_t edits[2] = {kPresetNameEdit, kCommentEdit};
  const uint32_t items[2] = {kItemWdmPresetName, kItemWdmPresetComment};
  for (uint32_t type = 1; type <= 2; ++type) {
    PresetReadListEntryText(ctx, list, row, type, text);
    ItemWriteText(ctx, ItemFindById(ctx, items[type - 1]), text);
    if (HWND edit = Item(dialog, edits[type - 1])) SetWindowTextW(edit, text);
  }
}

// The list shows preset n as chosen: row, setting and check.
void ChooseRow(DriverContext* ctx, DialogRecord* dialog, ControlRecord* list, int32_t n) {
  // The order matters: the preset is applied first, then the list's setting is written, and the
  // check reads that setting last.
  SelectRow(list->window, n);
  PresetApplyByIndex(ctx, n);
  SetControlSlot(ctx, list, kSlotFirst + n);
  CheckControl(ctx, dialog, list);
}

void FocusAll(HWND edit) {
  if (!edit) return;
  SetFocus(edit);
  // The range 0 to -1 selects the whole text, so typing replaces it.
  SendMessageW(edit, EM_SETSEL, 0, -1);
}

// ---- device values a refresh recorded

uint32_t*& DeviceValues(DriverContext* ctx) {
  // Gives callers a slot to read and assign when the context has no sheet state, so the function
  // can return a reference in both cases.
  static uint32_t* none = nullptr;
  SheetState* s = UiGetSheetState(ctx);
  return s ? s->presetDeviceValues : none;
}

void FreeDeviceValues(DriverContext* ctx) {
  uint32_t*& values = DeviceValues(ctx);
  SysFree(values);
  // Cleared so that neither a later free nor RestoreDeviceValues touches the released block.
  values = nullptr;
}

// Records {table index, option} of every device-option and custom-media
// setting, ended by {0, 0}.
void RecordDeviceValues(DriverContext* ctx) {
  FreeDeviceValues(ctx);
  const int32_t rows = ctx->items.rows ? ctx->items.count : 0;
  int32_t count = 0;
  // One predicate serves the counting and the filling pass, so the block allocated from the count
  // fits exactly what is written.
  auto wanted = [ctx](const ItemRecord* r) { return SetFileIsPrinterOptionItem(r) || SetFileIsCustomMediaItem(ctx, r); };
  for (int32_t i = 0; i < rows; ++i) count += wanted(&ctx->items.rows[i]) ? 1 : 0;
  // With nothing to record the slot stays null, and RestoreDeviceValues then does nothing.
  if (count == 0) return;
  // One pair more than counted is allocated, and the zeroed memory makes it the end mark: three
  // settings take 4 pairs, 8 values, 32 bytes.
  auto* pairs = static_cast<uint32_t*>(SysAllocZero((static_cast<size_t>(count) + 1) * 2 * sizeof(uint32_t)));
  if (!pairs) return;
  size_t at = 0;
  for (int32_t i = 0; i < rows; ++i) {
    const ItemRecord* r = &ctx->items.rows[i];
    if (!wanted(r)) continue;
    pairs[at++] = static_cast<uint32_t>(i);
    pairs[at++] = static_cast<uint32_t>(ItemReadOptionId(ctx, r));
  }
  // Published only once filled, and the earlier record was freed at the top, so the slot owns one
  // complete block at a time.
  DeviceValues(ctx) = pairs;
}

// Writes the recorded values back after the dialog closed, so the printer's
// answers stay in force whichever way it closed.
void RestoreDeviceValues(DriverContext* ctx) {
  uint32_t* pairs = DeviceValues(ctx);
  if (!pairs) return;
  // The row count is read afresh, so a recorded index beyond the present table is skipped.
  const int32_t rows = ctx->items.rows ? ctx->items.count : 0;
  for (size_t at = 0; pairs[at] || pairs[at + 1]; at += 2)
    if (static_cast<int32_t>(pairs[at]) < rows) ItemWriteOptionId(ctx, &ctx->items.rows[pairs[at]], pairs[at + 1]);
  // Freed after one use; otherwise closing the dialog again without a refresh would bring back old
  // printer values.
  FreeDeviceValues(ctx);
  PageReinitSourceTrayCombos(ctx);
  PageReinitOutputTrayCombos(ctx);
  PageReinitPaperSizeCombos(ctx);
}

// ---- adding files

// The name a preset file gives itself, else its file name without folder and
// extension.
void ReadFileNames(DriverContext* ctx, const WCHAR* path, WCHAR* name, WCHAR* comment) {
  const WCHAR* section = SysGetPrinterName(ctx);
  IniReadString(section, u"wdmPresetName", u"", name, kPresetTextChars, path);
  IniReadString(section, u"wdmPresetComment", u"", comment, kPresetTextChars, path);
  // The file's own name wins. The comment has been read by now and is kept even when the name has
  // to come from the path.
  if (name[0]) return;
  Text file = PathFindFileName(path) ? PathFindFileName(path) : u"";
  // Only the last extension goes: "office.a4.qst" becomes "office.a4".
  const size_t dot = file.rfind(u'.');
  if (dot != Text::npos) file.resize(dot);
  VxWideCopy(name, kPresetTextChars, file);
}

// Steps 2 to 4 of a load for one file; false when the list is full.
bool AddFile(DriverContext* ctx, DialogRecord* dialog, ControlRecord* list, const WCHAR* path) {
  // Checked before the file is read, so a full list costs no file access and leaves the context
  // alone.
  if (Count(ctx) >= kPresetMax) return false;
  WCHAR name[kPresetTextChars] = {}, comment[kPresetTextChars] = {};
  ReadFileNames(ctx, path, name, comment);
  if (!PresetAppendEntry(ctx, path, name, comment)) return false;
  // PresetAppendEntry adds at the end, so the new entry's index is the new count less one.
  const int32_t n = Count(ctx) - 1;
  PresetApplyByIndex(ctx, n);
  SetControlSlot(ctx, list, kSlotFirst + n);
  CheckControl(ctx, dialog, list);
  PageReinitPresetControls(ctx);
  // Written a second time so the list ends on the new entry whatever the reinitialisation did to
  // its setting.
  SetControlSlot(ctx, list, kSlotFirst + n);
  return true;
}

bool IsFolder(const Text& path) {
  const DWORD a = GetFileAttributesW(path.c_str());
  // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing path would pass
  // as a folder.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

Text Join(const Text& folder, const Text& name) {
  // A root such as "C:\" already ends in a backslash and gets no second one.
  return folder + (!folder.empty() && folder.back() == u'\\' ? u"" : u"\\") + name;
}

// Splits a multiple selection ("folder name name ..."): the folder is the
// longest blank-ended prefix that is a folder; a quoted name is one name, and
// blank-separated words are joined until they name a file of the folder, so a
// name with blanks stays whole. Only plain names are kept: none leaves the
// folder (and only names of files that exist there are added).
void SplitSelection(const Text& text, size_t firstName, Text* folder, std::vector<Text>* names) {
  // Each longer prefix that is a folder overwrites the shorter match. For "C:\My Sets a.qst b.qst"
  // and firstName 3 the blanks are at 5, 10 and 16; "C:\My Sets" is the last prefix that is a
  // folder, so the split is at 10.
  size_t split = text.find(u' ', firstName);
  for (size_t at = text.find(u' ', firstName); at != Text::npos; at = text.find(u' ', at + 1))
    if (IsFolder(text.substr(0, at))) split = at;
  // No blank means there is nothing to split; folder and names stay empty and the caller adds
  // nothing.
  if (split == Text::npos) return;
  *folder = text.substr(0, split);
  // First pass: cut the rest into words. A quoted name keeps its opening quote as a mark that it
  // is complete, which the second pass strips.
  std::vector<Text> words;
  for (size_t at = split; at < text.size();) {
    while (at < text.size() && text[at] == u' ') ++at;
    if (at >= text.size()) break;
    size_t end;
    if (text[at] == u'"') {
      end = text.find(u'"', at + 1);
      // An unclosed quote runs to the end of the text; the position set from it then lies past the
      // end and stops the loop.
      if (end == Text::npos) end = text.size();
      words.push_back(u"\"" + text.substr(at + 1, end - at - 1));
      at = end + 1;
      continue;
    }
    end = text.find(u' ', at);
    if (end == Text::npos) end = text.size();
    words.push_back(text.substr(at, end - at));
    at = end;
  }
  // Second pass: turn words into names. Each round consumes `used` words, at least one, so the
  // loop always advances.
  for (size_t i = 0; i < words.size();) {
    Text name = words[i];
    size_t used = 1;
    if (name[0] == u'"') {
      name.erase(0, 1);
    } else {
      // Joins one more word per round until the result is an existing file. With the words "my",
      // "set.qst", "b.qst", "my" is no file but "my set.qst" is, so two words are used and the
      // next round starts at "b.qst". A quoted word ends the joining.
      for (size_t j = i + 1; !FileExists(Join(*folder, name).c_str()) && j < words.size() && words[j][0] != u'"'; ++j) {
        Text longer = name;
        for (size_t k = i + 1; k <= j; ++k) longer += u" " + words[k];
        if (FileExists(Join(*folder, longer).c_str())) {
          name = longer;
          used = j - i + 1;
          break;
        }
      }
    }
    if (PathIsPlainFileName(name.c_str())) names->push_back(name);
    // Advances past rejected names as well; a word that never joined to a file is passed on alone
    // and PresetAddFiles drops it if no such file exists.
    i += used;
  }
}

// ---- the maintenance dialog's commands

LRESULT Move(DriverContext* ctx, DialogRecord* dialog, ControlRecord* list, bool up) {
  // Moves the selected preset one place by exchanging stored entries. The result 1 marks the
  // command as handled even when nothing moved.
  const int s = SelectedRow(list->window), k = RowCount(list->window);
  const int t = up && s > 0 ? s - 1 : !up && s < k - 1 ? s + 1 : s;
  // Row 0 stays where it is: it can neither be moved nor be displaced. Of 4 rows, row 1 up gives t
  // = 0 and is refused, row 3 down gives t = s and is refused, row 2 down goes to 3.
  if (t == s || s <= 0 || t <= 0) return 1;
  // The swap exchanges path, name and comment while the key texts keep their order, so the moved
  // preset is now found under row t and the selection has to follow it.
  PresetSwapEntries(ctx, list->window, s, t);
  PageReinitPresetControls(ctx);
  SelectRow(list->window, t);
  SetControlSlot(ctx, list, kSlotFirst + t);
  ShowRowText(ctx, dialog, list->window, t);
  PageRefreshControls(ctx, dialog, 0);
  return 1;
}

LRESULT Delete(DriverContext* ctx, DialogRecord* dialog, ControlRecord* list, ControlRecord* button) {
  int s = SelectedRow(list->window);
  // Covers both no selection (-1) and the first preset, which cannot be deleted.
  if (s <= 0) return 0;
  // A nonzero answer ends the command here, before any entry is changed.
  if (button && button->node && CtlResolveNodeConflict(ctx, dialog, button->node)) return 1;
  const int k = RowCount(list->window);
  if (s >= k) return 1;
  // Only the last entry can be removed, so the deleted one is swapped down to the end first.
  // Deleting row 2 of 5 swaps 2 with 3 and 3 with 4, then entry 4 goes; the others keep their
  // order.
  for (int j = s; j <= k - 2; ++j) PresetSwapEntries(ctx, list->window, j, j + 1);
  PresetRemoveLastEntry(ctx, list->window, k - 1);
  PageReinitPresetControls(ctx);
  // k is still the count before the removal, so the last valid row is now k - 2. Deleting row 4 of
  // 5 selects row 3; since s is at least 1, k - 2 is never negative.
  if (s >= k - 1) s = k - 2;
  // The context still held the deleted preset's settings, so the entry that took its place, or the
  // new last one, is applied.
  ChooseRow(ctx, dialog, list, s);
  ShowRowText(ctx, dialog, list->window, s);
  PageRefreshControls(ctx, dialog, 1);
  return 1;
}

LRESULT Load(DriverContext* ctx, DialogRecord* dialog, ControlRecord* list, ControlRecord* button, WPARAM wParam,
             LPARAM lParam) {
  if (RowCount(list->window) >= kPresetMax) return 1;
  SheetState* sheet = UiGetSheetState(ctx);
  // Cleared first, so that a 1 found after the dialog comes from this opening and not from an
  // earlier one.
  if (sheet) sheet->okFlag = 0;
  CtlDispatchCommand(ctx, dialog, button, wParam, lParam);
  // The button opens the open dialog through a rule of its model node; a
  // model without that node has no such rule, so the dialog is opened here,
  // as the rule would open it.
  if (!button->node) DlgOpen(ctx, kDlgOpenModal, kFileOpenDialog, dialog->window);
  const WCHAR* last = UiGetLastFilePath(ctx);
  // Without sheet state there is neither a confirmation nor a path to read, so the command ends
  // with nothing added.
  if (!sheet || sheet->okFlag != 1 || !last || !last[0]) return 1;
  WCHAR path[kLastFilePathChars] = {};
  // Works on a copy, because the original is the sheet state's shared buffer that UiKeepLastFile
  // overwrites.
  VxWideCopy(path, kLastFilePathChars, VxView(last));
  const size_t offset = UiGetLastFileOffset();
  if (offset < VxView(path).size() && VxView(path).find(u' ', offset) != std::u16string_view::npos)
    PresetAddFiles(ctx, dialog, list->window, path, offset);
  else
    AddFile(ctx, dialog, list, path);
  PageRefreshControls(ctx, dialog, 1);
  return 1;
}

LRESULT Refresh(DriverContext* ctx, DialogRecord* dialog, ControlRecord* list) {
  BidiQueryDeviceForUi(ctx, reinterpret_cast<uintptr_t>(dialog->window));
  UiHideTooltip(ctx, dialog->window);
  // Recorded straight after the device query and before any preset is applied, since applying one
  // can replace the values the printer just reported.
  RecordDeviceValues(ctx);
  UiPresetInstallDefaults(ctx, true);
  // Index -1 checks the whole list. A duplicate becomes the chosen row so the user can rename it;
  // without one the first row is chosen.
  int32_t r = PresetCheckDuplicateName(ctx, dialog->window, -1);
  if (r < 0) r = 0;
  PageReinitPresetControls(ctx);
  SelectRow(list->window, r);
  FocusAll(Item(dialog, kPresetNameEdit));
  ChooseRow(ctx, dialog, list, r);
  PageRefreshControls(ctx, dialog, 1);
  return 1;
}

// Name and comment edits: typing goes to the setting; leaving stores the
// preset (not the first).
LRESULT EditCommand(DriverContext* ctx, DialogRecord* dialog, ControlRecord* list, ControlRecord* edit, WPARAM wParam,
                    LPARAM lParam) {
  const UINT code = HIWORD(wParam);
  if (code != EN_CHANGE && code != EN_KILLFOCUS) return 0;
  // The dispatch brings the edit's text into the setting first; the save below takes name and
  // comment from the context.
  CtlDispatchCommand(ctx, dialog, edit, wParam, lParam);
  if (code == EN_CHANGE) return 1;
  const int s = SelectedRow(list->window);
  // An empty name is not stored: the check warns, returns to the edit and keeps the row selected.
  if (s > 0 && !PresetCheckEmptyName(ctx, dialog, list->window, s)) UiPresetSaveByIndex(ctx, s);
  return 1;
}

// ---- the save-preset dialog's OK

LRESULT SaveDialogOk(DriverContext* ctx, DialogRecord* dialog) {
  WCHAR name[kPresetTextChars] = {};
  if (HWND edit = Item(dialog, kSaveNameEdit)) GetWindowTextW(edit, name, kPresetTextChars);
  const int32_t slot = CurrentSlot(ctx);
  // The current preset is the preferred match, so a name it shares with another entry is found as
  // its own and not reported as a duplicate.
  int32_t i = PresetFindByName(ctx, name, slot - kSlotFirst);
  // Ends each refusal: shows the message unless it is 0, puts the focus back into the name edit
  // and returns the button pressed.
  auto stop = [&](uint16_t message, UINT buttons = MB_OK) {
    const int answer = message ? Warn(ctx, dialog, message, buttons) : 0;
    if (HWND edit = Item(dialog, kSaveNameEdit)) SetFocus(edit);
    return answer;
  };
  // With a preset current, an unknown name is a rename of that preset. With preset 3 current, a
  // new name gives i = 3, while the name of preset 5 is refused as a duplicate.
  if (slot >= kSlotFirst) {
    if (i < 0) {
      i = slot - kSlotFirst;
    } else if (i != slot - kSlotFirst) {
      stop(kMsgDuplicateName);
      return 1;
    }
  }
  // Only a new entry needs room; overwriting is still possible in a full list.
  if (Count(ctx) >= kPresetMax && i < 0) {
    stop(kMsgListFull);
    return 1;
  }
  if (i >= 0 && !PresetIsWritable(ctx, i)) {
    stop(kUiMsgPresetNotWritable);
    return 1;
  }
  // The question comes only when no preset was current, as the user may not know the name is in
  // use. With one current, i is that preset and overwriting it is what was asked for.
  if (i >= 1 && slot == kSlotNone && Warn(ctx, dialog, kUiMsgPresetOverwrite, MB_YESNO) != IDYES) {
    stop(0);
    return 1;
  }
  // Setting and slot are written only after every check has passed, so a refused OK leaves both as
  // they were.
  ItemWriteText(ctx, ItemFindById(ctx, kItemWdmPresetName), name);
  // The slot carries the decision out of the dialog: kSlotNone means a new preset, any other value
  // the entry to overwrite.
  SetSlot(ctx, i < 0 ? kSlotNone : kSlotFirst + i);
  return 0;
}

// ---- the hook's parts

// Messages of the preset page without a control.
void PageMessage(DriverContext* ctx, DialogRecord* dialog) {
  const uint32_t word = ctx->work->changeFlags;
  if (!(word & kChangeUpdateControl)) return;
  if (ControlRecord* c = Control(ctx, dialog, static_cast<uint16_t>(word & kChangeControlMask)))
    CtlUpdateDependents(ctx, dialog, c->node, c->updateCode);
  // Clears the bit in the field itself instead of storing `word` back, so bits raised during the
  // update survive and the request runs once.
  ctx->work->changeFlags &= ~kChangeUpdateControl;
}

LRESULT ChangeButton(DriverContext* ctx, DialogRecord* dialog, ControlRecord* button) {
  // Kept for the comparison after the sheet closes, which is how a newly saved preset is noticed.
  const int32_t c = Count(ctx);
  const int32_t slot = CurrentSlot(ctx);
  // Selects the save bits for the detail sheet: a writable preset allows overwriting, plus a new
  // one while the list has room; otherwise only a new one. With no preset current the index lies
  // outside the list, so the writable test fails.
  if (PresetIsWritable(ctx, slot - kSlotFirst))
    CtxRaiseChangeFlags(ctx, c == kPresetMax ? kChangeOpenSaveOver : kChangeOpenSaveNew | kChangeOpenSaveOver);
  else
    CtxRaiseChangeFlags(ctx, kChangeOpenSaveNew);
  if (slot == kSlotNone)
    if (ControlRecord* list = Control(ctx, dialog, kIconList)) CtlUpdateDependents(ctx, dialog, list->node, list->updateCode);
  DlgOpen(ctx, kDetailGroup, kDetailSheet, dialog->window);
  SheetState* sheet = UiGetSheetState(ctx);
  if (sheet && sheet->okFlag == 0) PresetSyncStamp(ctx);
  const int32_t now = Count(ctx);
  // A growth by exactly one means the sheet appended a preset, which sits at index now - 1.
  if (now == c + 1) {
    PresetApplyByIndex(ctx, now - 1);
    // Relies on kSlotFirst being kSlotNone + 1: with 5 presets the new one has index 4 and slot
    // kSlotNone + 5, the same as kSlotFirst + 4.
    SetSlot(ctx, kSlotNone + now);
    CheckIconList(ctx);
  }
  if (button && button->window) InvalidateRect(button->window, nullptr, TRUE);
  return 1;
}

LRESULT MaintenanceButton(DriverContext* ctx, DialogRecord* dialog, ControlRecord* button, WPARAM wParam,
                          LPARAM lParam) {
  DialogRecord* maintenance = Dialog(ctx, kMaintenance);
  ControlRecord* list = Control(ctx, maintenance, kList);
  // The list's setting is seeded before the dialog opens and read again after it closes; it
  // carries the choice in both directions.
  SetControlSlot(ctx, list, CurrentSlot(ctx));
  PresetApplyByIndex(ctx, CurrentSlot(ctx) - kSlotFirst);
  CheckIconList(ctx);
  CtlDispatchCommand(ctx, dialog, button, wParam, lParam);
  RestoreDeviceValues(ctx);
  int32_t s = ControlSlot(ctx, list) - kSlotFirst;
  // Entries may have been deleted in the dialog, so a choice beyond the present end falls back to
  // the first preset.
  if (s >= Count(ctx)) s = 0;
  ApplyAndShow(ctx, dialog, s);
  return 1;
}

// A preset icon list whose model has no node for it lists the stored presets
// itself: the key as the row text, the option number as the row data. The
// engine's own initialisation of the list runs first all the same: it
// subclasses the list, through which the list's mouse messages (the context
// menu, the double-click) come to this hook.
LRESULT IconListInit(DriverContext* ctx, DialogRecord* dialog, ControlRecord* list) {
  // Marks the list whose engine initialisation is running, so a nested WM_INITDIALOG for it
  // returns 0 and lets the engine do its own work instead of recursing.
  static thread_local const ControlRecord* initialising = nullptr;
  if (list->node || !list->window || list == initialising) return 0;
  initialising = list;
  CtlInitControl(ctx, dialog, list);
  initialising = nullptr;
  // Drops rows the engine's initialisation may have added, so row numbers match preset indexes.
  SendMessageW(list->window, LB_RESETCONTENT, 0, 0);
  WCHAR key[48];
  for (int32_t n = 0; n < Count(ctx) && PresetFormatKey(key, std::size(key), n, 0); ++n) {
    const LRESULT row = SendMessageW(list->window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(key));
    if (row >= 0) SendMessageW(list->window, LB_SETITEMDATA, static_cast<WPARAM>(row), kSlotFirst + n);
  }
  const int32_t selected = ControlSlot(ctx, list) - kSlotFirst;
  // LB_SETCURSEL with -1 removes the selection, which is what a missing preset should show.
  SendMessageW(list->window, LB_SETCURSEL, static_cast<WPARAM>(selected >= 0 ? selected : -1), 0);
  return 1;
}

LRESULT ComboInit(DriverContext* ctx, ControlRecord* combo) {
  if (!combo->item || !combo->window) return 0;
  SendMessageW(combo->window, CB_RESETCONTENT, 0, 0);
  WCHAR name[kListPathMax + 1];
  for (int32_t n = 0; n < Count(ctx); ++n) {
    // Emptied each round so an entry that gives no name cannot repeat the one before. It still
    // gets a row, since ComboCommand takes the row number as the preset index.
    name[0] = 0;
    PresetReadEntry(ctx, n, nullptr, name, nullptr);
    const LRESULT row = SendMessageW(combo->window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    if (row >= 0) SendMessageW(combo->window, CB_SETITEMDATA, static_cast<WPARAM>(row), kSlotFirst + n);
  }
  const int32_t selected = CurrentSlot(ctx) - kSlotFirst;
  if (selected >= 0) SendMessageW(combo->window, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  return 1;
}

LRESULT ComboCommand(DriverContext* ctx, DialogRecord* dialog, ControlRecord* combo) {
  const LRESULT s = combo->window ? SendMessageW(combo->window, CB_GETCURSEL, 0, 0) : -1;
  if (s < 0 || s >= kPresetMax) return 1;
  const LRESULT data = SendMessageW(combo->window, CB_GETITEMDATA, static_cast<WPARAM>(s), 0);
  // Choosing the preset that is already current does nothing, so changes made since it was applied
  // are not lost.
  if (data == CurrentSlot(ctx)) return 1;
  // Dropped before the apply: PresetApplyByKey prefers a snapshot, and without one the preset is
  // read from its file.
  PresetSnapshot(ctx, nullptr, kSnapshotFree);
  PresetApplyByIndex(ctx, static_cast<int32_t>(s));
  SetControlSlot(ctx, combo, static_cast<int32_t>(data));
  CheckIconList(ctx);
  PageReinitPresetControls(ctx);
  PageRefreshControls(ctx, dialog, 1);
  if (dialog->window)
    if (HWND parent = GetParent(dialog->window))
      SendMessageW(parent, PSM_CHANGED, reinterpret_cast<WPARAM>(dialog->window), 0);
  return 1;
}

// The icon list's context menu at the pointer: its first item stands for the
// maintenance button, its second for the change button, each greyed with it.
// The chosen command comes back to the page as a WM_COMMAND.
void IconListMenu(DriverContext* ctx, DialogRecord* dialog, ControlRecord* list, LPARAM lParam) {
  // Disabling goes by position, so the array's order must match the order of items in the menu
  // resource.
  HMENU menu = LoadMenuW(reinterpret_cast<HINSTANCE>(ResLoadLanguageDll(ctx)), MAKEINTRESOURCEW(kIconListMenu));
  if (!menu) return;
  // LoadMenuW returns the menu bar; TrackPopupMenu needs the popup below it.
  if (HMENU popup = GetSubMenu(menu, 0)) {
    const uint16_t buttons[] = {kButtonMaintenance, kButtonChange};
    for (UINT at = 0; at < std::size(buttons); ++at)
      EnableMenuItem(popup, at, MF_BYPOSITION | (IsGreyed(Control(ctx, dialog, buttons[at])) ? MF_GRAYED : MF_ENABLED));
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // The mouse message gives client coordinates of the list, while TrackPopupMenu expects screen
    // coordinates.
    ClientToScreen(list->window, &p);
    TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, p.x, p.y, 0, dialog->window, nullptr);
  }
  // The menu is attached to no window, so it must be destroyed here; its popup goes with it.
  DestroyMenu(menu);
}

LRESULT IconListMessage(DriverContext* ctx, DialogRecord* dialog, ControlRecord* list, UINT message, WPARAM wParam,
                        LPARAM lParam) {
  if (!dialog->window) return 0;
  if (message == WM_COMMAND) {
    // Posted, so the list finishes this message before the page acts. The high word of 0 equals
    // BN_CLICKED, which makes it look like a click on the button.
    if (LOWORD(wParam) == kMenuChange) PostMessageW(dialog->window, WM_COMMAND, kButtonChange, 0);
    if (LOWORD(wParam) == kMenuMaintenance) PostMessageW(dialog->window, WM_COMMAND, kButtonMaintenance, 0);
  } else if (message == WM_LBUTTONDBLCLK) {
    ControlRecord* change = Control(ctx, dialog, kButtonChange);
    // A double-click bypasses the button's own disabled state, so that state is checked here.
    if (change && !IsGreyed(change)) PostMessageW(dialog->window, WM_COMMAND, kButtonChange, 0);
  } else if (message == WM_RBUTTONDOWN && !IsGreyed(list) && list->window) {
    // The click selects the row under the pointer.
    SendMessageW(list->window, WM_LBUTTONDOWN, wParam, lParam);
    // The matching button-up ends the mouse tracking begun by the button-down before the menu
    // takes over the pointer.
    SendMessageW(list->window, WM_LBUTTONUP, wParam, lParam);
    IconListMenu(ctx, dialog, list, lParam);
  }
  return 0;
}

LRESULT SaveDialogMessage(DriverContext* ctx, DialogRecord* dialog, UINT message, WPARAM wParam) {
  if (ctx->work->changeFlags & kChangeSaveDialogReset) {
    // Done before the initialisation and the OK handling below, both of which read the slot; the
    // bit is then cleared so the reset happens once.
    SetSlot(ctx, kSlotNone);
    ctx->work->changeFlags &= ~kChangeSaveDialogReset;
  }
  if (message == WM_INITDIALOG) PresetSaveDialogInit(ctx, dialog);
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK) return SaveDialogOk(ctx, dialog);
  return 0;
}

LRESULT ControlCommand(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, WPARAM wParam,
                       LPARAM lParam) {
  const uint16_t id = control->controlId;
  if (OneOf(kNameCombos, id)) return ComboCommand(ctx, dialog, control);
  if (OneOf(kNameEdits, id)) {
    if (HIWORD(wParam) != EN_KILLFOCUS) return 0;
    // The engine stores the new name first; the reinitialisation after it then shows that name.
    CtlDispatchCommand(ctx, dialog, control, wParam, lParam);
    PageReinitPresetControls(ctx);
    return 1;
  }
  // Name combos, name edits and maintenance buttons occur on several pages and are handled before
  // the test that limits the rest to the preset page.
  if (OneOf(kMaintenanceButtons, id)) return MaintenanceButton(ctx, dialog, control, wParam, lParam);
  if (dialog->dialogId != kPage) return 0;
  switch (id) {
    case kButtonDefault:
      ApplyAndShow(ctx, dialog, 0);
      return 1;
    case kButtonUtility:
      NotifyLoadSettings(ctx, 1);
      CtlDispatchCommand(ctx, dialog, control, wParam, lParam);
      return 1;
    case kButtonChange:
      return ChangeButton(ctx, dialog, control);
    default:
      return 0;
  }
}

LRESULT Hook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message, WPARAM wParam,
             LPARAM lParam) {
  if (message == kDlgMsgRestoreFocus) {
    for (const FocusRow& r : kFocusRows)
      if (r.dialog == dialog->dialogId) {
        // The first matching row settles the message, even when its control has no window at the
        // moment.
        if (HWND edit = Item(dialog, r.control)) SetFocus(edit);
        return 1;
      }
    return 0;
  }
  // Must come before the maintenance hook, which returns at once for messages of its own list and
  // would leave it unfilled.
  if (message == WM_INITDIALOG && control && (control->controlId == kList || control->controlId == kIconList))
    return IconListInit(ctx, dialog, control);
  if (dialog->dialogId == kMaintenance) return PresetMaintenanceHook(ctx, dialog, control, message, wParam, lParam);
  if (!control) {
    if (dialog->dialogId == kSaveDialog) return SaveDialogMessage(ctx, dialog, message, wParam);
    // The menu's commands come to the icon list through the page's routing of
    // commands to its controls.
    if (dialog->dialogId == kPage) PageMessage(ctx, dialog);
    return 0;
  }
  if (dialog->dialogId == kPage && control->controlId == kIconList && message != WM_INITDIALOG)
    return IconListMessage(ctx, dialog, control, message, wParam, lParam);
  if (message == WM_INITDIALOG && OneOf(kNameCombos, control->controlId)) return ComboInit(ctx, control);
  // Lets only the control a command is addressed to act on it.
  if (message != WM_COMMAND || LOWORD(wParam) != control->controlId) return 0;
  return ControlCommand(ctx, dialog, control, wParam, lParam);
}

}  // namespace

// ---- the feature module

LRESULT PresetModuleHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                         WPARAM wParam, LPARAM lParam, void*) {
  // The handlers below use the work area and the dialog without further tests, so both are checked
  // once here.
  if (!ctx || !ctx->work || !ctx->devmode || !dialog) return 0;
  return Hook(ctx, dialog, control, message, wParam, lParam);
}

uint32_t PresetModuleEvent(DriverContext* ctx, uint32_t event, void* parameter, void*) {
  // Slot 0 brings the control's address as an integer; slot 2 takes a 1 when the enable state was
  // decided here.
  auto* slots = static_cast<ModuleSlot*>(parameter);
  if (!ctx || event != kModEventCtlEnable || !slots) return 0;
  auto* control = reinterpret_cast<ControlRecord*>(static_cast<uintptr_t>(slots[0]));
  if (!control) return 0;
  const uint16_t id = control->controlId;
  if (id != kMoveUp && id != kMoveDown && id != kDelete && id != kLoad && id != kStore) return 0;
  DialogRecord* maintenance = Dialog(ctx, kMaintenance);
  ControlRecord* list = Control(ctx, maintenance, kList);
  if (!list) return 0;
  const int32_t v = ControlSlot(ctx, list) - kSlotFirst, c = Count(ctx);
  bool enabled = false;
  switch (id) {
    // With 5 presets, up is enabled for 2 to 4, down for 1 to 3 and delete for 1 to 4. These
    // ranges mirror the limits in Move and Delete, so the first preset keeps its place.
    case kMoveUp: enabled = v >= 2 && v < c; break;
    case kMoveDown: enabled = v >= 1 && v < c - 1; break;
    case kDelete: enabled = v >= 1 && v < c; break;
    // An open dialog is judged by its rows, as Load does; without a window the stored count
    // decides.
    case kLoad: enabled = (list->window ? RowCount(list->window) : c) < kPresetMax; break;
    default: enabled = v >= 0; break;
  }
  // Replaces only bits 2 and 3 and keeps the rest: 0 is enabled, 1 is greyed, as IsGreyed reads
  // it.
  control->state = static_cast<uint16_t>((control->state & ~0xCu) | (enabled ? 0u : 1u << 2));
  slots[2] = 1;
  return 1;
}

// ---- the maintenance dialog

LRESULT PresetMaintenanceHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                              WPARAM wParam, LPARAM lParam) {
  if (!ctx || !ctx->work || !dialog) return 0;
  ControlRecord* list = Control(ctx, dialog, kList);
  // The list's own messages are left to the engine.
  if (!list || control == list) return 0;
  // The status field paints the summary of the settings.
  if (control && control->controlId == kStatus) {
    if (message == WM_PAINT) SummaryBuildText(ctx, dialog, control);
    return 0;
  }
  if (!control) {
    // Discards values left from an earlier opening, so closing restores only what a refresh in
    // this session recorded.
    if (message == WM_INITDIALOG) FreeDeviceValues(ctx);
    // The index arrives as an unsigned WPARAM, so the one comparison also rejects a negative
    // number.
    if (message != kUiMsgPresetDuplicate || !list->window || wParam >= static_cast<WPARAM>(kPresetMax)) return 0;
    const int32_t n = static_cast<int32_t>(wParam);
    Warn(ctx, dialog, kMsgDuplicateName);
    if (HWND edit = Item(dialog, kPresetNameEdit)) SetFocus(edit);
    ChooseRow(ctx, dialog, list, n);
    PageRefreshControls(ctx, dialog, 1);
    return 1;
  }
  if (message != WM_COMMAND || LOWORD(wParam) != control->controlId || !list->window) return 0;
  switch (control->controlId) {
    case kMoveUp:
    case kMoveDown:
      return Move(ctx, dialog, list, control->controlId == kMoveUp);
    case kDelete:
      return Delete(ctx, dialog, list, control);
    case kLoad:
      return Load(ctx, dialog, list, control, wParam, lParam);
    case kRefresh:
      return Refresh(ctx, dialog, list);
    case kPresetNameEdit:
    case kCommentEdit:
      return EditCommand(ctx, dialog, list, control, wParam, lParam);
    default:
      return 0;
  }
}

int PresetCheckEmptyName(DriverContext* ctx, DialogRecord* dialog, HWND list, int row) {
  HWND edit = Item(dialog, kPresetNameEdit);
  // A missing edit counts as not empty, since there is nothing the user could correct.
  if (!edit || GetWindowTextLengthW(edit) > 0) return 0;
  Warn(ctx, dialog, kUiMsgPresetEmptyName);
  SetFocus(edit);
  SelectRow(list, row);
  return 1;
}

void PresetAddFiles(DriverContext* ctx, DialogRecord* dialog, HWND, const WCHAR* paths, size_t firstName) {
  ControlRecord* list = Control(ctx, dialog, kList);
  if (!ctx || !list || !paths) return;
  // Building the names allocates and can throw, so the whole loop runs inside NoThrowRan.
  NoThrowRan([&] {
    Text folder;
    std::vector<Text> names;
    SplitSelection(paths, firstName, &folder, &names);
    for (const Text& name : names) {
      const Text path = Join(folder, name);
      // The limit counts the terminating zero, so at most 260 characters pass. A path too long or
      // without a file is skipped and the next one is tried.
      if (path.size() >= kPresetPathChars || !FileExists(path.c_str())) continue;
      // A full list or a failed append ends the whole selection; files added before it stay.
      if (!AddFile(ctx, dialog, list, path.c_str())) break;
    }
  });
}

bool PresetMaintenanceCloseStep(DriverContext* ctx, DialogRecord* dialog, HWND window, WORD id) {
  if (!ctx || !dialog) return true;
  if (id == IDCLOSE) {
    HWND close = window ? GetDlgItem(window, IDCLOSE) : nullptr;
    // Moving the focus makes a name or comment edit lose it, and EditCommand then stores the text.
    // If the name is empty it takes the focus back, so a focus that is not on the button means
    // closing must be refused.
    if (close) SetFocus(close);
    if (close && GetFocus() != close) return false;
  }
  ControlRecord* list = Control(ctx, dialog, kList);
  const int32_t n = PresetCheckDuplicateName(ctx, window, -1);
  // True lets the dialog close; false keeps it open on the duplicate chosen below.
  if (n < 0 || !list) return true;
  SelectRow(list->window, n);
  FocusAll(Item(dialog, kPresetNameEdit));
  PresetApplyByIndex(ctx, n);
  SetControlSlot(ctx, list, kSlotFirst + n);
  CheckControl(ctx, dialog, list);
  PageRefreshControls(ctx, dialog, 1);
  return false;
}

// ---- the save-preset dialog

void PresetSaveDialogInit(DriverContext* ctx, DialogRecord*) {
  if (!ctx || !ctx->devmode) return;
  ItemRecord* nameItem = ItemFindById(ctx, kItemWdmPresetName);
  WCHAR name[kPresetTextChars] = {}, text[kPresetTextChars] = {};
  ItemReadText(ctx, nameItem, name, kPresetTextChars);
  // A name no entry uses is offered unchanged.
  if (PresetFindByName(ctx, name, CurrentSlot(ctx) - kSlotFirst) < 0) return;
  UiResLoadString(ctx, kStringCopyOf, text, kPresetTextChars, 0);
  const size_t at = VxView(text).size();
  // The name is appended behind the prefix and cut to the room left in the buffer.
  VxWideCopy(text + at, kPresetTextChars - at, VxView(name));
  ItemWriteText(ctx, nameItem, text);
}

int PresetOpenSaveDialog(DriverContext* ctx, DialogRecord* caller) {
  const INT_PTR r = DlgOpen(ctx, kDlgOpenModal, kSaveDialog, caller ? caller->window : nullptr);
  // Any result other than IDOK, a failed opening included, counts as cancel.
  return r == IDOK ? IDOK : IDCANCEL;
}

// ---- the last file-dialog result

WCHAR* UiGetLastFilePath(DriverContext* ctx) {
  SheetState* s = UiGetSheetState(ctx);
  // The buffer belongs to the sheet state, so the pointer must not be freed or kept beyond it.
  return s ? s->lastFilePath : nullptr;
}

uint16_t UiGetLastFileOffset() { return g_lastFileOffset; }
void UiSetLastFileOffset(uint16_t offset) { g_lastFileOffset = offset; }

void UiKeepLastFile(DriverContext* ctx, const WCHAR* path, uint16_t offset) {
  WCHAR* last = UiGetLastFilePath(ctx);
  // Without a buffer or a path nothing is stored, so path and offset do not get out of step.
  if (!last || !path) return;
  VxWideCopy(last, kLastFilePathChars, VxView(path));
  UiSetLastFileOffset(offset);
}
