// The dialog procedure's commands (closing a dialog, the preset save, routing
// to the controls) and the sheet's apply.
#include <cstdint>
#include <iterator>

#include "core/model/change-flags.h"
#include "core/model/item-find.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/module-events.h"
#include "core/model/res-strings.h"
#include "platform/base.h"
#include "core/model/sys-services.h"
#include "core/settings/helpers.h"
#include "core/settings/lists.h"
#include "core/settings/modules.h"
#include "core/model/context.h"
#include "tables/item-ids.h"
#include "ui/host/binding.h"
#include "ui/host/control-dispatch.h"
#include "ui/host/control-state.h"
#include "ui/host/dialog-proc-internal.h"
#include "ui/host/dialog-proc.h"
#include "ui/host/message-box.h"
#include "ui/host/page-wiring.h"
#include "ui/devmode/ui-devmode.h"
#include "ui/host/sheet-state.h"
#include "ui/host/sub-dialog.h"
#include "ui/host/value-change.h"
#include "ui/setup/printer-data.h"
#include "ui/pages/limitation.h"
#include "ui/pages/preset-list.h"
#include "ui/pages/custom-sizes.h"
#include "ui/pages/preset-pages.h"

namespace dlg {

// Carries out what a dialog's buttons and its sheet's OK ask for. OnCommand sorts a command into
// help, preset save, closing or routing to the controls, while OnApply answers PSN_APPLY. Both a
// save and an apply must first get through PageCheckPasses, and okFlag in the shared sheet state
// holds the outcome. Save and apply chain through posted messages: an apply with
// kChangeSaveOnApply set refuses and posts a save command, a successful save clears the bit and
// posts kDlgMsgPressOk, and that presses the sheet's OK for a second apply.
bool PageCheckPasses(const Call& call) {
  SheetState* s = call.sheet;
  ModelNode* node = call.ctx->model ? ModelGetSymbolNode(call.ctx, static_cast<int16_t>(call.dialog->symbol)) : nullptr;
  const int32_t saved = s->okFlag;
  // The check fails in two ways, by the result of CheckNode or by okFlag being cleared while the
  // rules run. Starting from 1 makes a cleared flag the work of this check, and the saved value
  // goes back afterwards, so callers find okFlag as they left it.
  s->okFlag = 1;
  const int conflict = CheckNode(call, node);
  const bool pass = !conflict && s->okFlag != 0;
  s->okFlag = saved;
  return pass;
}

}  // namespace dlg

using namespace dlg;

namespace {

constexpr uint16_t kControlPresetIconList = 2001;
// Settings a preset applied again on the preset page leaves as they are.
constexpr uint32_t kPresetKeptItems[] = {kItemDmDefaultSource, kItemQdmMediaType, kItemQdmOutputTrayID, kItemDmColor};

void UpdateDependents(const Call& call, const ControlRecord* control) {
  if (control) CtlUpdateDependents(call.ctx, call.dialog, control->node, control->updateCode);
}
constexpr uint16_t kControlStampBitmapFile = 2341;
constexpr uint16_t kControlOverlayFile = 2586;
constexpr uint16_t kMsgNotValidFile = 10043;

// OK of the stamp-bitmap and overlay dialogs: the file their edit names must
// be a bitmap (stamp) or an existing ".qpo" file (overlay); otherwise the
// message, okFlag 0 and the dialog stays open.
bool CloseFileCheck(const Call& call) {
  const bool bitmap = call.dialog->dialogId == kDialogStampBitmap;
  // Starts out empty, so an overlay dialog without its edit control finds no dot below and is
  // refused.
  WCHAR path[MAX_PATH + 1] = {};
  if (HWND edit = GetDlgItem(call.window, bitmap ? kControlStampBitmapFile : kControlOverlayFile))
    GetWindowTextW(edit, path, MAX_PATH + 1);
  bool good = false;
  if (bitmap) {
    HFILE file = HFILE_ERROR;
    good = SysOpenBitmapFile(path, &file) != 0;
    // The file is opened only to test it. The handle is closed whenever one was returned, even if
    // the test itself failed.
    if (file != HFILE_ERROR) _lclose(file);
  } else {
    const WCHAR* dot = nullptr;
    // Finds the last dot of the file name proper, since a separator forgets a dot seen in a folder
    // name. "C:\a.qpo\form" ends with no dot and is refused, while "C:\jobs\form.v2.qpo" ends at
    // ".qpo".
    for (const WCHAR* p = path; *p; ++p) {
      if (*p == u'.') dot = p;
      if (*p == u'\\' || *p == u'/') dot = nullptr;
    }
    // The comparison ignores case, so ".QPO" passes too. The disk is asked only once the extension
    // fits.
    good = dot && lstrcmpiW(dot, u".qpo") == 0 && FileExistsAnsi(path);
  }
  if (good) return true;
  UiWarnOk(call.ctx, call.window, kMsgNotValidFile);
  call.sheet->okFlag = 0;
  return false;
}

// PSM_CHANGED marks the page as changed in its property sheet, which enables Apply. It is held
// back while the dialog has modalOpen set.
void TellSheetChanged(const Call& call) {
  HWND parent = GetParent(call.window);
  if (parent && !call.dialog->modalOpen) SendMessageW(parent, PSM_CHANGED, reinterpret_cast<WPARAM>(call.window), 0);
}

// Commands 11111 and 22222 (and the preset-save buttons of the tabs).
INT_PTR SavePreset(const Call& call, WORD command, WORD realId) {
  if (!PageCheckPasses(call)) {
    // Withdraws the mark that OnCommand set before calling here, so a refused save leaves none
    // pending.
    call.ctx->work->changeFlags &= ~kChangeSaveAsNewPending;
    RefreshPage(call, false);
    return FALSE;
  }
  // The save runs first in either case; realId only decides whether the sheet's OK follows. A
  // tab's own save button arrives as kDlgCmdSavePresetNew but keeps its own realId, so it saves
  // and leaves the sheet open.
  if (PresetSaveFromPage(call.ctx, call.dialog, command == kDlgCmdSavePresetOver) &&
      (realId == kDlgCmdSavePresetNew || realId == kDlgCmdSavePresetOver)) {
    // Must be cleared before OK is pressed: with the bit still set, OnApply would turn that apply
    // into another save and the two would go round forever.
    call.ctx->work->changeFlags &= ~kChangeSaveOnApply;
    PostMessageW(call.window, WM_COMMAND, kDlgMsgPressOk, 0);
  }
  RefreshPage(call, false);
  return FALSE;
}

// The per-dialog steps of closing; false keeps the dialog open.
bool CloseDialogSteps(const Call& call, ControlRecord* control, WORD id, bool biDirect) {
  switch (call.dialog->dialogId) {
    case kDialogFreeSizeInput:
      if (id == IDOK) UpdateDependents(call, control);
      return true;
    case kDialogFreeSize:
      if (id == IDOK) {
        UpdateDependents(call, control);
        return FreeSizeDialogAccepted(call.ctx);
      }
      CtxClearChangeFlags(call.ctx, kChangeFreeSizesCached);
      FreeSizeRefreshCache(call.ctx);
      return true;
    case kDialogOptions:
      // With biDirect any closing command counts as OK here. An IDCANCEL, for which CloseDialog
      // has just set okFlag to 0, ends with okFlag 1 and both tray lists rebuilt.
      if (id == IDOK || biDirect) {
        call.sheet->okFlag = 1;
        PageReinitSourceTrayCombos(call.ctx);
        PageReinitOutputTrayCombos(call.ctx);
      }
      return true;
    case kDialogPresetMaintenance:
      return PresetMaintenanceCloseStep(call.ctx, call.dialog, call.window, id);
    case kDialogStampBitmap:
    case kDialogOverlay:
      // Only IDOK has the file checked; the other commands close the dialog whatever the edit
      // holds.
      return id != IDOK || CloseFileCheck(call);
    default: {
      ModuleSlot slots[3] = {reinterpret_cast<uintptr_t>(call.dialog), reinterpret_cast<uintptr_t>(control), id};
      ModRaiseEvent(call.ctx, kModEventDialogClosed, slots, nullptr);
      return true;
    }
  }
}

// Commands IDOK, IDCANCEL, IDYES, IDNO and IDCLOSE.
INT_PTR CloseDialog(const Call& call, WORD id) {
  // In this state the options dialog looks up its OK control for each closing command, so the node
  // check below runs on OK's node even for a cancel.
  const bool biDirect = call.dialog->dialogId == kDialogOptions && ItemGetValue(call.ctx, kItemQdmBiDirect) == 1;
  ControlRecord* control = FindControl(call.dialog, biDirect ? IDOK : id);
  if (id == IDOK) {
    // Moving the focus to the button makes the control being edited lose it at once, so an alert
    // posted in answer is already queued when the next step looks.
    if (control && control->window) SetFocus(control->window);
    MSG queued{};
    // PM_NOREMOVE leaves the alert in the queue. The dialog stays open, and DlgProc shows the
    // alert when the message arrives.
    if (PeekMessageW(&queued, call.window, kDlgMsgDeferredAlert, kDlgMsgDeferredAlert, PM_NOREMOVE)) return FALSE;
  }
  if (control && control->node && CheckNode(call, control->node)) {
    RefreshPage(call, false);
    return FALSE;
  }
  // IDOK, IDYES and IDCLOSE give 1. It is set before the closing steps because some of them change
  // it again.
  call.sheet->okFlag = id == IDCANCEL || id == IDNO ? 0 : 1;
  if (!CloseDialogSteps(call, control, id, biDirect)) {
    call.sheet->okFlag = 0;
    return FALSE;
  }
  // The records outlive the window. With the handles nulled, RefreshPage does nothing for this
  // dialog and the control loops pass over its controls instead of using dead windows.
  call.dialog->window = nullptr;
  ControlRecord* controls = UiControls(call.dialog);
  for (int i = 0; controls && i < call.dialog->controlCount; ++i) controls[i].window = nullptr;
  // Dialogs of these kinds have their handles forgotten too, but are not ended here.
  if (call.dialog->kind & kDlgKindFileMask) return FALSE;
  EndDialog(call.window, id);
  return TRUE;
}

// Applies preset n again, the page's kept settings and the typed preset name
// left as they were, change marks included: putting a value back is no change
// of the user's, and the page refresh would otherwise take it for one and turn
// the preset into custom settings (clearing the name being typed).
void ReapplyPresetKeeping(DriverContext* ctx, int32_t n) {
  struct Kept {
    ItemRecord* record;
    uint64_t value, marks;
  } kept[std::size(kPresetKeptItems)] = {};
  for (size_t k = 0; k < std::size(kPresetKeptItems); ++k)
    if (ItemRecord* r = ItemFindById(ctx, kPresetKeptItems[k]))
      kept[k] = {r, ItemGetValue(ctx, kPresetKeptItems[k]), r->flags & kItemChangeMask};
  ItemRecord* name = ItemFindById(ctx, kItemWdmPresetName);
  WCHAR typed[kPresetTextChars] = {};
  const uint64_t nameMarks = name ? name->flags & kItemChangeMask : 0;
  // If the name cannot be read, keepName is false and the name stays as the preset leaves it.
  const bool keepName = name && ItemReadText(ctx, name, typed, std::size(typed));
  PresetApplyByIndex(ctx, n);
  for (size_t k = 0; k < std::size(kPresetKeptItems); ++k) {
    if (!kept[k].record) continue;
    ItemSetValue(ctx, kPresetKeptItems[k], kept[k].value);
    // The marks go back after the value, since setting a value may mark the item as changed. Flag
    // bits outside kItemChangeMask keep their current state.
    kept[k].record->flags = (kept[k].record->flags & ~kItemChangeMask) | kept[k].marks;
  }
  if (keepName) {
    ItemWriteText(ctx, name, typed);
    name->flags = (name->flags & ~kItemChangeMask) | nameMarks;
  }
}

// Any other command: the controls in table order until one takes it.
INT_PTR RouteToControls(const Call& call, WPARAM wParam, LPARAM lParam) {
  ControlRecord* controls = UiControls(call.dialog);
  for (int i = 0; controls && i < call.dialog->controlCount; ++i) {
    ControlRecord* c = &controls[i];
    if (!c->window || !CtlRouteCommand(call.ctx, call.dialog, c, wParam, lParam)) continue;
    // Read after the control has taken the command, so it is the choice just made. A value of
    // kPresetSlotFirst + 3 applies the preset of index 3; one outside the slot range applies
    // nothing.
    const uint64_t slot = ItemGetOptionId(call.ctx, kItemQdmPresetNo);
    ControlRecord* icons = FindControl(call.dialog, kControlPresetIconList);
    if (call.dialog->dialogId == kDialogPreset && icons && slot >= kPresetSlotFirst && slot <= kPresetSlotLast) {
      ReapplyPresetKeeping(call.ctx, static_cast<int32_t>(slot - kPresetSlotFirst));
      UpdateDependents(call, icons);
    }
    if (CtxAnySettingChanged(call.ctx)) TellSheetChanged(call);
    RefreshPage(call, false);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

namespace dlg {

INT_PTR OnCommand(const Call& call, WPARAM wParam, LPARAM lParam) {
  const WORD realId = LOWORD(wParam);
  const ControlRecord* control = FindControl(call.dialog, realId);
  // A control flagged as a preset-save button is treated as kDlgCmdSavePresetNew whatever its
  // identifier; realId goes along so that SavePreset can tell the two apart.
  const WORD id = control && (control->flags & kCtlFlagPresetSave) ? kDlgCmdSavePresetNew : realId;
  switch (id) {
    case kDlgCmdHelpMenu:
      // helpMenuTarget is the control window that OnContextMenu stored before it opened the menu.
      if (call.sheet) ShowControlHelp(call, CtxFindControlByHwnd(call.ctx, call.dialog, call.sheet->helpMenuTarget),
                                      WM_CONTEXTMENU);
      return FALSE;
    case kDlgMsgPressOk:
      if (HWND sheet = GetParent(call.window)) PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
      return FALSE;
    case kDlgCmdSavePresetNew:
      call.ctx->work->changeFlags |= kChangeSaveAsNewPending;
      return call.sheet ? SavePreset(call, id, realId) : FALSE;
    case kDlgCmdSavePresetOver:
      return call.sheet ? SavePreset(call, id, realId) : FALSE;
    case IDOK:
    case IDCANCEL:
    case IDYES:
    case IDNO:
    case IDCLOSE:
      // CloseDialog writes okFlag without testing the sheet state, so a call without one stops
      // here.
      return call.sheet ? CloseDialog(call, id) : FALSE;
    case IDHELP:
      ShowDialogHelp(call);
      return FALSE;
    default:
      return RouteToControls(call, wParam, lParam);
  }
}

INT_PTR OnApply(const Call& call) {
  DriverContext* ctx = call.ctx;
  SheetState* s = call.sheet;
  HWND sheetWindow = GetParent(call.window);
  s->applying = 1;
  if (ctx->work->changeFlags & kChangeSaveOnApply) {
    // This result keeps the sheet open on the current page; the save command posted below runs
    // after the apply has been refused.
    SetWindowLongPtrW(call.window, DWLP_MSGRESULT, PSNRET_INVALID_NOCHANGEPAGE);
    // AdaptSheetOk gives the OK button this identifier when overwriting is offered, alone or
    // beside saving as new. Finding it therefore means that OK stands for overwrite.
    const bool over = sheetWindow && GetDlgItem(sheetWindow, kDlgCmdSavePresetOver);
    PostMessageW(call.window, WM_COMMAND, over ? kDlgCmdSavePresetOver : kDlgCmdSavePresetNew, 0);
    s->applying = 0;
    return TRUE;
  }
  s->okFlag = 1;
  if (!PageCheckPasses(call)) {
    // The page being applied need not be the one on view, so the page the user sees is refreshed,
    // with this one as the fallback.
    HWND current =
        sheetWindow ? reinterpret_cast<HWND>(SendMessageW(sheetWindow, PSM_GETCURRENTPAGEHWND, 0, 0)) : nullptr;
    DialogRecord* shown = current ? CtxFindDialogByHwnd(ctx, current) : call.dialog;
    RefreshPage(Call{current ? current : call.window, ctx, shown ? shown : call.dialog, s}, true);
    SetWindowLongPtrW(call.window, DWLP_MSGRESULT, PSNRET_INVALID_NOCHANGEPAGE);
    s->applying = 0;
    return TRUE;
  }
  SetWindowLongPtrW(call.window, DWLP_MSGRESULT, PSNRET_NOERROR);
  s->okFlag = 1;
  const uint16_t kind = call.dialog->kind;
  const bool document = kind & kDlgKindDocumentPage, device = kind & kDlgKindDevicePage;
  const bool detail = (kind & kDlgKindDetailTab) && ItemGetValue(ctx, kItemQdmPresentUIMode) != 1;
  // Pages of a sheet share one context, so only the root dialog, the first one Resolve met,
  // carries out the apply. Other pages merely report success.
  if (call.dialog->dialogId == s->rootDialogId && (document || device || detail)) {
    // Settled before the apply and used again after it; limitationChanged is cleared only once the
    // locks have been dealt with.
    const bool limits = device && !LockIsDriverLocked(ctx) && s->limitationChanged;
    if (document) ModRaiseCommand(ctx, static_cast<uint16_t>(kCommandBuildDocument));
    if (limits) {
      if (ItemGetValue(ctx, kItemQdmLock000InfoBitTray)) {
        BYTE bits = 0;
        PdReadLockInfoBits(ctx->printer, &bits, kItemQdmLock000InfoBitDefault);  // the table of gated options is empty
      } else {
        ItemSetValue(ctx, kItemQdmLockInfoLockSmallPaperTray, 0);
      }
    }
    if (SysIsNt5OrLater()) {
      if (sheetWindow) SendMessageW(sheetWindow, PSM_UNCHANGED, reinterpret_cast<WPARAM>(call.window), 0);
      ItemSetValue(ctx, kItemWdmUIStart, 0);
      UiApplyOnOk(ctx, &s->call);
      ItemSetValue(ctx, kItemWdmUIStart, 1);
    } else {
      ItemSetValue(ctx, kItemWdmUIStart, 0);
    }
    // The marks are cleared before the refresh, which would otherwise treat the applied settings
    // as fresh changes.
    CtxClearAllChanges(ctx);
    RefreshPage(call, true);
    if (document) ModRaiseEvent(ctx, kModEventDocumentApplied, nullptr, nullptr);
    if (limits) {
      ModRaiseEvent(ctx, kModEventLockQualities, nullptr, nullptr);
      ModRaiseEvent(ctx, kModEventLockPresets, nullptr, nullptr);
      if (ItemGetValue(ctx, kItemQdmLock000InfoBitDefault)) {
        StoreLockDefaults(ctx);
        ModRaiseEvent(ctx, kModEventLockDefaultsStored, nullptr, nullptr);
      } else {
        ModRaiseEvent(ctx, kModEventLockDefaultsNone, nullptr, nullptr);
      }
      if (!CtxIsRemotePrinter(ctx)) PdWriteAdminLocks(ctx->printer, ctx);
      s->limitationChanged = 0;
    }
  }
  s->applying = 0;
  // FALSE lets OnNotify pass PSN_APPLY on to the controls; the refusals above return TRUE and stop
  // it there.
  return FALSE;
}

}  // namespace dlg
