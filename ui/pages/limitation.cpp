// Administrator limitation of the interface: the limitation dialog, the lock
// module's commands and events on the interface's side, the locked stamp
// copies, the markers stripped from exported bundles and the store of the
// locked defaults.
//
// Every write that changes what the locks hold (the lock markers of presets
// and qualities, the locked stamp copies, the locked defaults, the
// confirmation of the limitation dialog) is made only for an administrator,
// tested on the caller's own token each time.
#include "ui/pages/limitation.h"

#include <cstring>
#include <iterator>

#include "core/model/dialog-find.h"
#include "core/model/item-find.h"
#include "core/model/item-option.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/model-query.h"
#include "core/model/module-events.h"
#include "core/model/predicates.h"
#include "core/model/snapshot.h"
#include "core/model/sys-services.h"
#include "core/settings/admin-defaults.h"
#include "core/settings/ini.h"
#include "core/settings/lists.h"
#include "core/settings/modules-locks.h"
#include "core/settings/paths.h"
#include "core/settings/setfile.h"
#include "core/settings/store.h"
#include "platform/base.h"
#include "platform/format.h"
#include "platform/profile.h"
#include "tables/item-ids.h"
#include "ui/devmode/ui-devmode.h"
#include "ui/host/control-dispatch.h"
#include "ui/host/control-handlers.h"
#include "ui/host/dialog-proc-internal.h"
#include "ui/host/message-box.h"
#include "ui/host/sheet-state.h"
#include "ui/host/value-change.h"
#include "ui/pages/summary.h"

namespace {

using dlg::FindControl;
using dlg::FindDialog;

constexpr uint16_t kDlgLimitation = 4031;
constexpr uint16_t kDlgLimitationStatus = 4032;
constexpr uint16_t kDlgEdit = 1003;
constexpr uint16_t kCtlTrayText = 3142;
constexpr uint16_t kCtlPrintTypeText = 3144;
constexpr uint16_t kCtlMediaText = 3146;
constexpr uint16_t kCtlResolutionLock = 3147;
constexpr uint16_t kCtlNupText = 3150;
constexpr uint16_t kCtlNupAll = 3151;
constexpr uint16_t kCtlColourText = 3154;
constexpr uint16_t kCtlDefaults = 3158;
constexpr uint16_t kCtlStatusList = 3164;
constexpr uint16_t kCtlNupKind = 2083;

// Print types the print-type lock never restores: proof, merge, overlay.
constexpr uint64_t kPrintTypesNotRecorded[] = {2, 5, 7};
// Setting 37's option of preset 0.
constexpr uint64_t kPresetOptionFirst = 119;
constexpr uint32_t kPresetTextChars = 1025;

constexpr uint32_t kSectionChars = 80;
constexpr uint32_t kKeyChars = 80;
constexpr size_t kTextChars = 1025;

// ---- texts of the limitation dialog

void SetText(DialogRecord* dialog, uint16_t control, const WCHAR* text) {
  // A dialog that is null or has no window yet is skipped, so the text builders can run before the
  // window exists.
  if (dialog && dialog->window) SetDlgItemTextW(dialog->window, control, text);
}

// The option string of `value` read through `item`'s option list.
void CapturedText(DriverContext* ctx, uint32_t captured, uint32_t item, WCHAR* out) {
  // Emptied first, so an item that is not found leaves a valid empty string for the caller to
  // show.
  out[0] = 0;
  const ItemRecord* r = ItemFindById(ctx, item);
  if (!r) return;
  // Two items take part: `captured` supplies only the number, while `item` supplies the option
  // list that turns it into an option id. That id then names the string to load.
  CtlLoadText(ctx, static_cast<uint16_t>(ItemValueToOptionId(ctx, r, ItemGetValue(ctx, captured))), out,
              kTextChars);
}

// The N-up kind combo's node (the setting's own before the pages are bound).
ModelNode* NupKindNode(DriverContext* ctx) {
  const ControlRecord* c = FindControl(FindDialog(ctx, kDlgEdit), kCtlNupKind);
  if (c && c->node) return c->node;
  return ctx->model ? ModelFindNode(static_cast<uint16_t>(kItemQdmNUPPOSTKind), ctx) : nullptr;
}

void RefreshNupText(DriverContext* ctx, DialogRecord* dialog) {
  WCHAR text[kTextChars];
  LimitationNupText(ctx, text, kTextChars);
  SetText(dialog, kCtlNupText, text);
}

// A missing window and the indeterminate state both count as not checked.
bool Checked(DialogRecord* dialog, uint16_t control) {
  return dialog && dialog->window && IsDlgButtonChecked(dialog->window, control) == BST_CHECKED;
}

// OK of the limitation dialog: confirmed, and only by an administrator, the
// device page's apply carries the locks out.
LRESULT ConfirmLimitation(DriverContext* ctx, DialogRecord* dialog) {
  // Both refusals answer 1, the hook's answer for a message it has dealt with, and leave the items
  // untouched. Only the confirmed path answers 0, so OK goes on as usual.
  if (UiWarnOkCancel(ctx, dialog->window, kUiMsgLimitationConfirm) != IDOK) return 1;
  if (!SysIsAdministrator()) {
    UiShowSystemError(ctx, ERROR_ACCESS_DENIED, dialog->window);
    return 1;
  }
  // The resolution is captured at confirmation. The flag on the sheet state is what tells the
  // later apply that the limitation changed; without a sheet state only the capture happens.
  ItemSetValue(ctx, kItemWdmLock007Info, ItemGetValue(ctx, kItemQdmLockDstResolutionBoth));
  if (SheetState* sheet = UiGetSheetState(ctx)) sheet->limitationChanged = 1;
  return 0;
}

// Messages without a control concern the dialog itself, the others one of its controls. The
// branches that answer 1 have already called CtlDispatchCommand themselves; 0 means the message
// was not consumed here.
LRESULT LimitationDialogHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                             WPARAM wParam, LPARAM lParam) {
  if (!control) {
    if (message == WM_INITDIALOG) {
      LimitationFillTexts(ctx, dialog);
      LockLoadPresetNameItems(ctx);
      return 0;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) return ConfirmLimitation(ctx, dialog);
    return 0;
  }
  if (message != WM_COMMAND || LOWORD(wParam) != control->controlId) return 0;
  switch (control->controlId) {
    case kCtlResolutionLock:
      // The dispatch runs first, so the 1 or 0 taken from the check box afterwards is the value
      // the item ends up with.
      CtlDispatchCommand(ctx, dialog, control, wParam, lParam);
      ItemSetValue(ctx, kItemQdmLock000InfoBitResolution, Checked(dialog, kCtlResolutionLock) ? 1 : 0);
      return 1;
    case kCtlNupAll: {
      // Read before the dispatch, because the new value is derived from it. If box and item
      // already agree there is nothing to do: with the item at 0, an unchecked box returns here,
      // while a checked one sets the item to 1.
      const uint64_t was = ItemGetValue(ctx, kItemQdmLock000InfoBitNupKindAll);
      if (Checked(dialog, kCtlNupAll) == (was != 0)) return 0;
      CtlDispatchCommand(ctx, dialog, control, wParam, lParam);
      ItemSetValue(ctx, kItemQdmLock000InfoBitNupKindAll, was ? 0 : 1);
      // The text depends on the item just written, so it has to be rebuilt after the write and not
      // before.
      RefreshNupText(ctx, dialog);
      PageRefreshControls(ctx, dialog, 0);
      return 1;
    }
    case kCtlDefaults:
      // The command may change the lock items, so the N-up text and the controls are brought up to
      // date only once it has run.
      CtlDispatchCommand(ctx, dialog, control, wParam, lParam);
      RefreshNupText(ctx, dialog);
      PageRefreshControls(ctx, dialog, 0);
      return 1;
    default:
      return 0;
  }
}

// ---- locked stamp copies

// "Stamp<n><lang>Lock"; false when it does not fit or there is no language.
bool LockedStampSection(DriverContext* ctx, int32_t n, WCHAR* out) {
  WCHAR stamp[kSectionChars];
  return StampFormatSection(stamp, kSectionChars, n, ctx) && VxFormatW(out, kSectionChars, u"%sLock", stamp) >= 0;
}

// ---- markers in bundle companions

// The companion of entry i: the bundle path with its index character (fifth
// from the end) and its extension (the last three) replaced. False past the
// 36 index characters or for a path too short to hold them.
bool CompanionPath(const WCHAR* bundle, int32_t i, const WCHAR* extension, WCHAR* out, size_t capacity) {
  // The dot before the extension stays in place. For "bundle0.qsx" (n = 11), i = 12 and "qsd",
  // position 6 becomes 'A' + 2 = 'C' and positions 8 to 10 the extension, giving "bundleC.qsd".
  // The test n >= capacity keeps room for the terminator, and `extension` must hold at least three
  // characters.
  const size_t n = VxView(bundle).size();
  if (n < 5 || n >= capacity || i < 0 || i >= 36) return false;
  VxWideCopy(out, capacity, VxView(bundle));
  out[n - 5] = static_cast<WCHAR>(i < 10 ? u'0' + i : u'A' + (i - 10));
  for (size_t k = 0; k < 3; ++k) out[n - 3 + k] = extension[k];
  return true;
}

// Deletes the marker key ("<name>Lock") of each setting from the section.
void DeleteMarkers(DriverContext* ctx, const WCHAR* file, const WCHAR* section, const uint16_t* items, size_t count) {
  for (size_t k = 0; k < count; ++k) {
    // A setting without a name, or whose marker key does not fit the buffer, is passed over and
    // the rest are still handled. The null value removes the marker key alone; the setting's own
    // key stays.
    const WCHAR* name = ItemGetName(ctx, items[k]);
    WCHAR marker[kKeyChars];
    if (name && name[0] && VxFormatW(marker, kKeyChars, u"%sLock", name) >= 0)
      IniWriteString(section, marker, nullptr, file);
  }
}

// The items of one lock row, numbers only.
size_t RowItems(const LockRow& row, uint16_t* out, size_t capacity) {
  // Items beyond `capacity` are dropped silently, so a lock row that grows past the caller's array
  // needs a larger array there.
  size_t n = 0;
  for (int k = 0; k < row.count && n < capacity; ++k) out[n++] = row.settings[k].item;
  return n;
}

}  // namespace

void LimitationNupText(DriverContext* ctx, WCHAR* out, size_t capacity) {
  if (!out || capacity == 0) return;
  out[0] = 0;
  if (!ctx) return;
  // With the bit clear only the captured kind applies. It is loaded into a full-size buffer first
  // because `out` may be smaller.
  if (!ItemGetValue(ctx, kItemQdmLock000InfoBitNupKindAll)) {
    WCHAR text[kTextChars];
    CapturedText(ctx, kItemWdmLock003Info, kItemQdmNUPPOSTKind, text);
    VxWideCopy(out, capacity, VxView(text));
    return;
  }
  size_t at = 0;
  bool first = true;
  WCHAR text[kTextChars];
  // The callback answers true to go on to the next option and false to stop. Hidden options are
  // passed over without counting as the first line.
  CtlForEachOption(ctx, NupKindNode(ctx), [&](const CtlOption& o) {
    if (o.hidden) return true;
    CtlLoadText(ctx, o.id, text, kTextChars);
    const size_t n = VxView(text).size();
    const size_t join = first ? 0 : 2;
    first = false;
    // Counts the line break, the text and the terminator before anything is written. With capacity
    // 16, a first text of 6 needs 7 and leaves `at` at 6; a second of 7 needs 6 + 2 + 7 + 1 = 16
    // and just fits. A kind that does not fit ends the list, so no half line or dangling break
    // appears.
    if (at + join + n + 1 > capacity) return false;
    if (join) {
      out[at++] = u'\r';
      out[at++] = u'\n';
    }
    std::memcpy(out + at, text, n * sizeof(WCHAR));
    at += n;
    // Terminated after each kind, so the string is complete wherever the enumeration stops.
    out[at] = 0;
    return true;
  });
}

void LimitationFillTexts(DriverContext* ctx, DialogRecord* dialog) {
  if (!ctx) return;
  // Each row pairs the item holding the captured value with the setting whose options give it a
  // name. N-up is handled apart because its text may list several kinds.
  static constexpr struct {
    uint16_t control;
    uint32_t captured, item;
  } kTexts[] = {{kCtlTrayText, kItemWdmLock001Info, kItemDmDefaultSource},
                {kCtlMediaText, kItemWdmLock002Info, kItemQdmMediaType},
                {kCtlPrintTypeText, kItemWdmLock006Info, kItemQdmPrnMethod},
                {kCtlColourText, kItemWdmLock008Info, kItemDmColor}};
  WCHAR text[kTextChars];
  for (const auto& t : kTexts) {
    CapturedText(ctx, t.captured, t.item, text);
    SetText(dialog, t.control, text);
  }
  RefreshNupText(ctx, dialog);
}

void LockLoadPresetNameItems(DriverContext* ctx) {
  if (!ctx) return;
  const uint64_t option = ItemGetOptionId(ctx, kItemQdmPresetNo);
  // Both start empty and are written to the items in any case, so a selection that is no preset
  // clears the texts of the one before.
  WCHAR name[kPresetTextChars] = {}, comment[kPresetTextChars] = {};
  // The lower bound also keeps the unsigned subtraction from wrapping. Option 121 gives p = 2 and
  // so the keys PresetList2Name and PresetList2Comment, read from the section named after the
  // printer.
  if (option >= kPresetOptionFirst && option < kPresetOptionFirst + kPresetMax) {
    const auto p = static_cast<int32_t>(option - kPresetOptionFirst);
    WCHAR key[kKeyChars];
    const WCHAR* ini = IniGetSettingsPath(ctx);
    const WCHAR* section = SysGetPrinterName(ctx);
    if (ini && VxFormatW(key, kKeyChars, u"PresetList%dName", p) >= 0)
      IniReadString(section, key, u"", name, kPresetTextChars, ini);
    if (ini && VxFormatW(key, kKeyChars, u"PresetList%dComment", p) >= 0)
      IniReadString(section, key, u"", comment, kPresetTextChars, ini);
  }
  if (ItemRecord* r = ItemFindById(ctx, kItemWdmPresetName)) ItemWriteText(ctx, r, name);
  if (ItemRecord* r = ItemFindById(ctx, kItemWdmPresetComment)) ItemWriteText(ctx, r, comment);
}

void LockRestoreStamp(DriverContext* ctx, int32_t n) {
  WCHAR section[kSectionChars];
  if (!ctx || !LockedStampSection(ctx, n, section)) return;
  ListRwSection(ctx, section, kSetFileStamp, false);
  // Set after the section is read, so the selected stamp is n whatever the read left in this item.
  ItemSetOptionId(ctx, kItemQdmWmID, static_cast<uint64_t>(n));
}

void LockTakePrinterDefaults(DriverContext* ctx) {
  if (!ctx || !ctx->devmode) return;
  // These two are kept across the change of DEVMODE: they are read before the printer default is
  // taken and written back right after it, before the stored items are loaded.
  const uint64_t biDirect = ItemGetValue(ctx, kItemQdmBiDirect);
  const uint64_t bidiFunc = ItemGetValue(ctx, kItemQdmBidiFunc);
  DmTakePrinterDefault(ctx);
  ItemSetValue(ctx, kItemQdmBiDirect, biDirect);
  ItemSetValue(ctx, kItemQdmBidiFunc, bidiFunc);
  StoreLoadItems(ctx->printer, 1, ctx);
  ItemSetValue(ctx, kItemQdmPropertyType, 1);
  UiDmMergeIntoContext(ctx, nullptr, 0, kLockMergeFlags);
}

void LockRecordPrintMethod(DriverContext* ctx) {
  if (!ctx) return;
  // An excluded type leaves the earlier record standing: after type 1 and then type 5, the
  // recorded method is still 1.
  const uint64_t method = ItemGetValue(ctx, kItemQdmPrnMethod);
  for (uint64_t excluded : kPrintTypesNotRecorded)
    if (method == excluded) return;
  ItemSetValue(ctx, kItemQdmLockPrnMethod, method);
}

void LockSaveStampCopies(DriverContext* ctx) {
  // The snapshot is needed because each stamp is loaded into the session's own items to be written
  // out. It is pushed last in this condition, so no early return leaves a push without its pop.
  if (!ctx || !SysIsAdministrator() || !CtxPushDevmodeSnapshot(ctx)) return;
  const int32_t count = StampReadCount(ctx);
  for (int32_t n = 0; n < count && n < kStampScratch; ++n) {
    WCHAR section[kSectionChars];
    // Leaves the loop and not the function, since the snapshot below must still be popped.
    if (!LockedStampSection(ctx, n, section)) break;
    StampLoadByIndex(ctx, n);
    // The copy is saved with its own number selected, matching the id LockRestoreStamp sets when
    // it reads the copy back.
    ItemSetOptionId(ctx, kItemQdmWmID, static_cast<uint64_t>(n));
    ListRwSection(ctx, section, kSetFileStamp, true);
  }
  CtxPopDevmodeSnapshot(ctx, 1);
}

void LockDeleteStampCopies(DriverContext* ctx) {
  const WCHAR* ini = ctx ? IniGetSettingsPath(ctx) : nullptr;
  // No snapshot is pushed here, since only sections of the settings ini are touched and the
  // session's items stay as they are.
  if (!ini || !ini[0] || !SysIsAdministrator()) return;
  const int32_t count = StampReadCount(ctx);
  for (int32_t n = 0; n < count && n < kStampScratch; ++n) {
    WCHAR section[kSectionChars];
    if (!LockedStampSection(ctx, n, section)) break;
    WritePrivateProfileSectionW(section, nullptr, ini);
  }
}

int LockStripPresetMarkers(DriverContext* ctx, const WCHAR* bundlePath) {
  const WCHAR* language = ctx ? SetFileGetLanguageSection(ctx) : nullptr;
  // The minimum of 5 is the one CompanionPath needs, so a shorter path is reported as 0 instead of
  // ending the loop with nothing done.
  if (!bundlePath || !language || !language[0] || VxView(bundlePath).size() < 5) return 0;
  int rowCount = 0;
  const LockRow* rows = LockGetRows(&rowCount);
  const int32_t presets = PresetReadCount(ctx);
  for (int32_t i = 0; i < presets; ++i) {
    WCHAR file[kTextChars];
    if (!CompanionPath(bundlePath, i, u"qsd", file, kTextChars)) break;
    for (int r = 0; r < rowCount; ++r) {
      // Rows whose lock is off are passed over. The resolution row is left to
      // LockStripQualityMarkers, which works on the quality companions.
      if (rows[r].bit == kItemQdmLock000InfoBitResolution || !ItemGetValue(ctx, rows[r].bit)) continue;
      uint16_t items[16];
      DeleteMarkers(ctx, file, language, items, RowItems(rows[r], items, std::size(items)));
    }
  }
  return 1;
}

int LockStripQualityMarkers(DriverContext* ctx, WCHAR* bundlePath) {
  const WCHAR* language = ctx ? SetFileGetLanguageSection(ctx) : nullptr;
  const size_t length = bundlePath ? VxView(bundlePath).size() : 0;
  // The serial is stepped in the caller's buffer, starting from the eleventh character from the
  // end, before any companion is named. The files below therefore carry the new serial, and so
  // does the path the caller gets back.
  if (!language || !language[0] || length < 11 || !ScnIncrementBase36(bundlePath + length - 11)) return 0;
  // Tested only after the serial has moved on, so the path changes even when the resolution lock
  // is off and there are no markers to remove.
  if (!ItemGetValue(ctx, kItemQdmLock000InfoBitResolution)) return 1;
  static constexpr uint16_t kResolution[] = {kItemQdmDstResolutionBoth, kItemQdmDstResolutionW,
                                             kItemQdmDstResolutionH};
  const int32_t qualities = QualityReadCount(ctx);
  for (int32_t i = 0; i < qualities; ++i) {
    WCHAR file[kTextChars];
    if (!CompanionPath(bundlePath, i, u"qsq", file, kTextChars)) break;
    DeleteMarkers(ctx, file, language, kResolution, std::size(kResolution));
  }
  return 1;
}

int StoreLockDefaults(DriverContext* ctx) {
  if (!ctx || !ctx->devmode || !ctx->lockDefaultDevmode) return 0;
  if (!SysIsAdministrator()) {
    // Sets the error code so that a caller can tell this refusal from the plain 0 given for a
    // missing DEVMODE.
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  // The locked defaults in memory are replaced before the two stores run, and they stay replaced
  // if a store fails.
  std::memcpy(ctx->lockDefaultDevmode, ctx->devmode, sizeof(DriverDevmode));
  const int data = StoreWriteLockDefaultData(ctx->printer, ctx);
  // Runs even if the printer data could not be written; 1 is answered only when both succeeded.
  const int section = StoreSaveDefaultSection(ctx);
  return data && section ? 1 : 0;
}

uint32_t LockUiCommand(DriverContext* ctx, int16_t command, void*, uint64_t) {
  if (!ctx) return 0;
  // The unsigned view serves the range tests only: a negative command becomes 32768 or more and
  // matches none of them. LockRunCommand still gets the original signed number.
  const auto c = static_cast<uint16_t>(command);
  if (c >= 318 && c <= 322) {
    // With the lock defaults off the command counts as not handled. Otherwise the offset from 318
    // is the stamp number, so 320 restores stamp 2.
    if (!ItemIsLockDefaultOn(ctx)) return 0;
    LockRestoreStamp(ctx, c - 318);
    return 1;
  }
  if (c == 323) {
    LockTakePrinterDefaults(ctx);
    return 1;
  }
  if (c == 326) {
    LockRecordPrintMethod(ctx);
    return 1;
  }
  return LockRunCommand(ctx, command) ? 1 : 0;
}

LRESULT LockUiHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message, WPARAM wParam,
                   LPARAM lParam, void*) {
  if (!ctx || !dialog) return 0;
  if (dialog->dialogId == kDlgLimitation) return LimitationDialogHook(ctx, dialog, control, message, wParam, lParam);
  // The status list's text is built when the list is painted. The answer stays 0, so the message
  // is not consumed here.
  if (dialog->dialogId == kDlgLimitationStatus && control && control->controlId == kCtlStatusList &&
      message == WM_PAINT)
    SummaryBuildText(ctx, dialog, control);
  return 0;
}

// LockUiEvent: markers and stamp copies change what the locks hold, so they
// are written for an administrator only; the events still count as handled.
uint32_t LockUiEvent(DriverContext* ctx, uint32_t event, void* parameter, void*) {
  switch (event) {
    case kModEventLockPresets:
    case kModEventLockQualities:
      // The administrator test stands here for these two events; the stamp copy events below are
      // tested inside the functions they call.
      if (ctx && SysIsAdministrator()) LockRunEvent(ctx, event);
      return 1;
    case kModEventLockDefaultsStored:
      LockSaveStampCopies(ctx);
      return 1;
    case kModEventLockDefaultsNone:
      LockDeleteStampCopies(ctx);
      return 1;
    case kModEventStripPresets:
      // The result is dropped here and for the quality event, so the event answers 1 even if the
      // path was refused.
      LockStripPresetMarkers(ctx, static_cast<const WCHAR*>(parameter));
      return 1;
    case kModEventStripQualities:
      // The parameter must point to a writable path, because the serial in it is changed in place.
      LockStripQualityMarkers(ctx, static_cast<WCHAR*>(parameter));
      return 1;
    default:
      return 0;
  }
}
