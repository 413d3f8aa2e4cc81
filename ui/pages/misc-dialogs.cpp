// The miscellaneous module's commands and its message hook: which dialog's
// rules a message meets, the version dialogs, the user-code confirmation, the
// document and finishing pages' combos and defaults, the printer-configuration
// and print-post dialogs, the disk-limit and hidden-function dialogs and the
// perfect-binding dialog (whose controls are the margin dialog's).
#include "ui/pages/misc-dialogs.h"

#include <iterator>

#include "core/model/dialog-find.h"
#include "core/model/item-option.h"
#include "core/model/item.h"
#include "core/model/predicates.h"
#include "core/model/res-strings.h"
#include "core/model/rule-engine.h"
#include "core/settings/bidi-link.h"
#include "core/settings/jobinfo.h"
#include "core/settings/modules.h"
#include "platform/base.h"
#include "platform/sheet.h"
#include "tables/build-switches.h"
#include "tables/driver-constants.h"
#include "tables/item-ids.h"
#include "ui/host/control-dispatch.h"
#include "ui/host/dialog-proc-internal.h"
#include "ui/host/dialog-proc.h"
#include "ui/host/message-box.h"
#include "ui/host/page-wiring.h"
#include "ui/host/sheet-state.h"
#include "ui/host/sub-dialog.h"
#include "ui/host/value-change.h"
#include "ui/jobinfo/job-info.h"
#include "ui/pages/misc-internal.h"
#include "ui/pages/stamps.h"
#include "ui/pages/summary.h"
#include "ui/setup/device-info.h"

namespace {

using dlg::FindControl;
using dlg::FindDialog;

constexpr uint16_t kDlgPreset = 1001;
constexpr uint16_t kDlgBasic = 1002;
constexpr uint16_t kDlgFinishing = 1004;
constexpr uint16_t kDlgInit = 1010;
constexpr uint16_t kDlgPrintPost = 1015;
constexpr uint16_t kDlgJobType = 1019;
constexpr uint16_t kDlgVersion = 1025;
constexpr uint16_t kDlgUserCode = 1027;
constexpr uint16_t kDlgUserCodeConfirm = 1028;
constexpr uint16_t kDlgHiddenFunc = 1065;
constexpr uint16_t kDlgAdvanced = 4019;
constexpr uint16_t kDlgAuthPasswordInput = 4020;
constexpr uint16_t kDlgNetworkKeyInput = 4021;
constexpr uint16_t kDlgAuthentication = 4022;
constexpr uint16_t kDlgVersion2 = 4027;
constexpr uint16_t kDlgDiskLimit = 4029;
constexpr uint16_t kDlgPerfectBind = 4035;

// Combos of the document pages whose choice refreshes the page at once.
constexpr uint16_t kImmediateCombos[] = {2007, 2017, 2023, 2053, 2070};
// Finishing page: the defaults button and the staple and punch type lists.
constexpr uint16_t kCtlFinishDefaults = 2107;
constexpr uint16_t kCtlStapleType = 2100;
constexpr uint16_t kCtlPunchType = 2102;
constexpr uint32_t kFeatureFinishing = 2;

// Printer-configuration dialog.
constexpr uint16_t kCtlInitOption = 2160;
constexpr uint16_t kCtlInitVersion = 2112;
constexpr uint16_t kCtlInitPrintArea = 2152;
constexpr uint16_t kCtlInitFitA4 = 2877;
constexpr uint16_t kCtlInitUserCode = 2570;
constexpr uint16_t kCtlUserId = 2241;
constexpr uint16_t kCtlInitTrayCaptions = 2159;
constexpr uint16_t kInitCaptions[] = {2410, 2411, 2412, 2413, 2538, 2566, 2770, 2539, 2540};
constexpr uint16_t kCtlInitMoved = 2411;
constexpr uint16_t kCtlInitMovedOnto = 2540;
constexpr uint32_t kMachineMovedCaption = 140;
// Controls that InitDialogHook treats by themselves. The list keeps them away from the
// tray-caption painting at the end of that hook, which takes any control not named here or in
// kInitCaptions.
constexpr uint16_t kInitOwnControls[] = {kCtlInitOption, kCtlInitVersion, kCtlInitPrintArea, kCtlInitFitA4,
                                         kCtlInitUserCode, kCtlUserId, kCtlInitTrayCaptions};

// Print-post dialog: the tray-name edits 2193, 2195 ... 2209.
constexpr uint16_t kCtlTrayNameFirst = 2193;
constexpr uint16_t kTrayNames = 9;

constexpr uint16_t kCtlVersionStatus = 3086;
constexpr uint16_t kCtlDiskLimit = 3110;

// Alerts after which the job type dialog focuses the user ID, and the
// authentication dialog's own two.
constexpr uint16_t kUserIdAlerts[] = {10003, 10004, 12025, 12026, 12031};
constexpr uint16_t kAlertAuthUser = 12015;
constexpr uint16_t kAlertAuthPassword = 12016;
constexpr uint16_t kCtlAuthUser = 3003;
constexpr uint16_t kCtlAuthPassword = 3006;

constexpr int16_t kCmdVersions = 250;
constexpr int16_t kCmdResolveConflict = 324;

constexpr size_t kTextChars = 256;

template <size_t N>
bool OneOf(const uint16_t (&ids)[N], uint16_t id) {
  for (uint16_t x : ids)
    if (x == id) return true;
  return false;
}

// The low word of wParam carries the control's id for WM_COMMAND. The notification code in the
// high word is left unchecked, so callers that care about it test it themselves.
bool IsCommandOf(const ControlRecord* control, UINT message, WPARAM wParam) {
  return control && message == WM_COMMAND && LOWORD(wParam) == control->controlId;
}
// Holds only when the message comes without a control record, so an OK command that arrives with a
// record for the button does not match.
bool IsOk(const ControlRecord* control, UINT message, WPARAM wParam) {
  return !control && message == WM_COMMAND && LOWORD(wParam) == IDOK;
}

// The version query and the job-information values that go with it.
void QueryVersions(DriverContext* ctx, HWND owner) {
  // Serves both the version button of the printer-configuration dialog and command 250. The latter
  // passes a null owner when no current dialog is found.
  UiBidiQueryVersions(ctx, owner);
  JobInfoTryGetValues(ctx, kJobInfoMaskUserCode);
}

// A failed printer-data write: the system's reason shown; the dialog stays.
LRESULT WriteFailed(DriverContext* ctx, DialogRecord* dialog) {
  // The error is fetched before any other call can replace it. The write helpers return 0 without
  // setting an error when there is no printer handle, so a code of 0 is shown as access denied.
  const DWORD error = GetLastError();
  UiShowSystemError(ctx, error ? error : ERROR_ACCESS_DENIED, dialog->window);
  return 1;
}

// ---- dialogs

LRESULT VersionHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message, WPARAM wParam) {
  // The substitute goes into the version setting as the dialog starts, and the real text returns
  // on OK. Both happen inside the hook, which then returns 0, so the dialog engine goes on with
  // the setting already swapped.
  if (!control && message == WM_INITDIALOG) MiscVersionShowSubstitute(ctx);
  if (IsOk(control, message, wParam)) MiscVersionRestore(ctx);
  if (control && message == WM_PAINT && dialog->dialogId == kDlgVersion2 && control->controlId == kCtlVersionStatus)
    SummaryBuildText(ctx, dialog, control);
  return 0;
}

LRESULT UserCodeHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message, WPARAM wParam) {
  // The confirmation runs as a nested modal dialog while OK is still being handled. IDNO keeps
  // this dialog open; any other result lets OK proceed.
  if (!IsOk(control, message, wParam)) return 0;
  return DlgOpen(ctx, kDlgOpenModal, kDlgUserCodeConfirm, dialog->window) == IDNO ? 1 : 0;
}

LRESULT DocumentPageHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                         WPARAM wParam, LPARAM lParam) {
  if (!IsCommandOf(control, message, wParam) || HIWORD(wParam) != CBN_SELCHANGE ||
      !OneOf(kImmediateCombos, control->controlId))
    return 0;
  // The dispatch comes first so that the refresh works with the new choice. PSM_CHANGED, with the
  // page's window in wParam, tells the sheet that the page has changes and enables Apply.
  // Returning 1 keeps the engine from handling the same command again.
  CtlDispatchCommand(ctx, dialog, control, wParam, lParam);
  if (HWND sheet = dialog->window ? GetParent(dialog->window) : nullptr)
    SendMessageW(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(dialog->window), 0);
  PageRefreshControls(ctx, dialog, 1);
  return 1;
}

// The rule actions of a list's model entry run again.
void RerunListActions(DriverContext* ctx, DialogRecord* dialog, uint16_t controlId) {
  const ControlRecord* c = FindControl(dialog, controlId);
  if (c && c->node) RuleApplyNodeActions(c->node, ctx);
}

LRESULT FinishingHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                      WPARAM wParam, LPARAM lParam) {
  if (!BuildHasFeature(ctx, kFeatureFinishing) || !IsCommandOf(control, message, wParam) ||
      control->controlId != kCtlFinishDefaults)
    return 0;
  // The defaults are applied before the lock-default test, so the staple and punch values read
  // below are those left by the button's own command. A list's actions run again only if its
  // function value is non-zero.
  CtlDispatchCommand(ctx, dialog, control, wParam, lParam);
  if (ItemIsLockDefaultOn(ctx)) {
    if (ItemGetValue(ctx, kItemQdmFuncSelectStaple)) RerunListActions(ctx, dialog, kCtlStapleType);
    if (ItemGetValue(ctx, kItemQdmFuncSelectPunch)) RerunListActions(ctx, dialog, kCtlPunchType);
  }
  return 1;
}

// The selected entry of a combo differs from its setting's current option.
bool ComboChangesValue(DriverContext* ctx, DialogRecord* dialog, const ControlRecord* control) {
  // Compares the option id kept as the entry's item data, not its position in the list.
  // CB_GETCURSEL answers -1 when nothing is selected, which counts as no change. The comparison
  // means something only before the command is dispatched, while the setting still holds the old
  // option.
  if (!dialog->window || !control->item) return false;
  const LRESULT index = SendDlgItemMessageW(dialog->window, control->controlId, CB_GETCURSEL, 0, 0);
  if (index < 0) return false;
  const LRESULT data = SendDlgItemMessageW(dialog->window, control->controlId, CB_GETITEMDATA,
                                           static_cast<WPARAM>(index), 0);
  return static_cast<uint64_t>(data) != ItemReadOptionId(ctx, control->item);
}

// Control 2411 takes the place of 2540 on the machine that shows it there.
void MoveCaption(DialogRecord* dialog) {
  HWND moved = GetDlgItem(dialog->window, kCtlInitMoved), onto = GetDlgItem(dialog->window, kCtlInitMovedOnto);
  RECT r{};
  if (!moved || !onto || !GetWindowRect(onto, &r)) return;
  // GetWindowRect gives screen coordinates, while MoveWindow places a child relative to its
  // parent's client area. The RECT is converted in place as two points, its top left and bottom
  // right corners.
  MapWindowPoints(nullptr, dialog->window, reinterpret_cast<POINT*>(&r), 2);
  MoveWindow(moved, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

LRESULT InitDialogHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                       WPARAM wParam) {
  if (!control) {
    if (message == WM_INITDIALOG && kDriverConstants.machineNumber == kMachineMovedCaption && dialog->window)
      MoveCaption(dialog);
    return 0;
  }
  const uint16_t id = control->controlId;
  if (IsCommandOf(control, message, wParam)) {
    switch (id) {
      case kCtlInitOption:
        // A successful query returns 0 and the click goes on to the engine. A failed one sets
        // kItemQdmBiDirect to 1 before the failure is reported, and the click is consumed.
        if (BidiQueryDeviceForUi(ctx, reinterpret_cast<uintptr_t>(dialog->window))) return 0;
        ItemSetValue(ctx, kItemQdmBiDirect, 1);
        UiBidiReportFailure(ctx, dialog->window);
        return 1;
      case kCtlInitVersion:
        QueryVersions(ctx, dialog->window);
        return 0;
      case kCtlInitPrintArea:
        // Picking the entry that is already set also sends CBN_SELCHANGE, so the values are
        // compared to avoid a needless warning. The 0 lets the engine carry out the choice after
        // the warning.
        if (HIWORD(wParam) == CBN_SELCHANGE && ComboChangesValue(ctx, dialog, control))
          UiWarnOk(ctx, dialog->window, kMiscMsgPrintAreaChanged);
        return 0;
      case kCtlInitUserCode:
        JobInfoTryBegin(ctx);
        JobInfoTrySetLanguage(ctx);
        JobInfoTryEnd(ctx);
        return 0;
      default:
        break;
    }
  }
  if (id == kCtlInitFitA4 && message == WM_PAINT && control->window && IsWindowVisible(control->window)) {
    // The wording depends on the paper preference, so it is loaded at each paint while the control
    // is visible. Returning 0 leaves the painting itself to the control.
    WCHAR text[kTextChars] = {};
    ResLoadString(ctx, PaperPrefersLetter(ctx) ? kMiscStringFitLetter : kMiscStringFitA4, text, kTextChars, 0);
    SetWindowTextW(control->window, text);
    return 0;
  }
  if (id == kCtlUserId && message == WM_PASTE)
    return MiscPasteAllowed(dialog->window, kMiscPasteUserId, 8) ? 0 : 1;
  if (message != WM_PAINT && message != WM_ERASEBKGND) return 0;
  if (id == kCtlInitTrayCaptions) {
    // One paint of control 2159 draws the whole caption table. The results are joined with |= so
    // that each caption found is painted even after an earlier one succeeded, and one success is
    // enough to consume the message.
    LRESULT painted = 0;
    for (uint16_t caption : kInitCaptions)
      if (ControlRecord* c = FindControl(dialog, caption))
        painted |= CtlPaintTrayCaptionByTable(ctx, dialog, c, message);
    return painted ? 1 : 0;
  }
  // The captions drawn through 2159 are skipped when their own paint messages arrive, as are the
  // controls with rules above. The remaining controls are offered to the caption painter one by
  // one.
  if (OneOf(kInitOwnControls, id) || OneOf(kInitCaptions, id)) return 0;
  return CtlPaintTrayCaptionByTable(ctx, dialog, control, message) ? 1 : 0;
}

LRESULT PrintPostHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                      WPARAM wParam, LPARAM lParam) {
  // The name edits have every second id: 2197 gives (2197 - 2193) / 2 + 1 = 3, while 2194 has an
  // odd distance and is skipped. The lower bound is needed because 2191 would pass the even test
  // and give tray 0; 2211 gives 10 and fails the upper bound.
  if (!control || control->controlId < kCtlTrayNameFirst || (control->controlId - kCtlTrayNameFirst) % 2 != 0)
    return 0;
  const int n = (control->controlId - kCtlTrayNameFirst) / 2 + 1;
  if (n > kTrayNames) return 0;
  if (message == WM_SETFOCUS || message == WM_KILLFOCUS) {
    // The setting names the tray whose edit has the focus, 0 for none. When the focus moves
    // between two edits, Windows sends WM_KILLFOCUS to the old one before WM_SETFOCUS to the new
    // one, so the new number is what remains.
    ItemSetValue(ctx, kItemWdmPrintPostTrayNo, message == WM_SETFOCUS ? static_cast<uint64_t>(n) : 0);
    PageRefreshControls(ctx, dialog, 0);
    return 0;  // the edit still takes or gives up the focus
  }
  if (!IsCommandOf(control, message, wParam) || HIWORD(wParam) != misc::kEnChange) return 0;
  // The new name has to reach its setting before the output-tray combos are set up again, or they
  // would still work from the old one.
  CtlDispatchCommand(ctx, dialog, control, wParam, lParam);
  PageReinitOutputTrayCombos(ctx);
  return 1;
}

LRESULT DiskLimitHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                      WPARAM wParam) {
  if (control) return control->controlId == kCtlDiskLimit && message == WM_PASTE ? 1 : 0;
  if (!IsOk(control, message, wParam)) return 0;
  // The value is cut to 32 bits before the test, so 0xFFFFFFFF counts as -1. It is not written: OK
  // is refused and the focus goes back to the edit.
  if (static_cast<int32_t>(ItemGetValue(ctx, kItemQdmDiskSpace)) == -1) {
    misc::Focus(dialog, kCtlDiskLimit);
    return 1;
  }
  return MiscWriteDiskLimit(ctx) ? 0 : WriteFailed(ctx, dialog);
}

LRESULT HiddenFuncHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                       WPARAM wParam) {
  if (!IsOk(control, message, wParam)) return 0;
  // The save values are written before the disk-limit dialog can open, and leaving that dialog
  // without OK does not undo them. In that case this dialog is refreshed and stays open.
  if (!MiscWriteHiddenSaves(ctx)) return WriteFailed(ctx, dialog);
  if (!ItemGetValue(ctx, kItemQdmHidden2Func5)) return 0;
  if (DlgOpen(ctx, kDlgOpenModal, kDlgDiskLimit, dialog->window) == IDOK) return 0;
  PageRefreshControls(ctx, dialog, 1);
  return 1;
}

}  // namespace

namespace misc {

bool IsEditChange(const ControlRecord* control, UINT message, WPARAM wParam) {
  return control && message == WM_COMMAND && LOWORD(wParam) == control->controlId &&
         (HIWORD(wParam) == kEnChange || HIWORD(wParam) == kEnUpdate);
}

void ReadControlText(DialogRecord* dialog, uint16_t controlId, WCHAR* out, int capacity) {
  // The buffer is emptied before the read and its last element set to 0 afterwards, so with a
  // capacity above 0 the caller gets a terminated string even if there is no window.
  if (!out || capacity <= 0) return;
  out[0] = 0;
  if (dialog && dialog->window) GetDlgItemTextW(dialog->window, controlId, out, capacity);
  out[capacity - 1] = 0;
}

void Focus(DialogRecord* dialog, uint16_t controlId) {
  if (HWND w = dialog && dialog->window ? GetDlgItem(dialog->window, controlId) : nullptr) SetFocus(w);
}

void EmptyAndFocus(DriverContext* ctx, DialogRecord* dialog, uint16_t controlId, uint32_t item) {
  // Setting the text makes the edit send its change notifications, which may be dispatched to the
  // setting. The wipe follows, so the setting ends up empty in any case.
  if (dialog && dialog->window) SetDlgItemTextW(dialog->window, controlId, u"");
  MiscWipeItem(ctx, item);
  Focus(dialog, controlId);
}

void FocusAfterAlert(DriverContext* ctx, DialogRecord* dialog, WPARAM messageKey) {
  // The key is turned into the id of the message's text, which the alert tables use. An unknown
  // key gives 0, which is in none of them.
  const MessageEntry* m = ResFindMessage(ctx, static_cast<uint32_t>(messageKey));
  const uint16_t text = m ? m->stringId : 0;
  if (dialog->dialogId == kDlgJobType) {
    if (OneOf(kUserIdAlerts, text)) {
      Focus(dialog, kCtlUserId);
      return;
    }
    // In the job type dialog an alert outside the user-ID list, an unknown one included, empties
    // the password edit of the current job type and its setting, then focuses that edit.
    const uint64_t type = ItemGetValue(ctx, kItemQdmPrnMethod);
    EmptyAndFocus(ctx, dialog, MiscJobPasswordControl(type), MiscJobPasswordItem(type));
  } else if (dialog->dialogId == kDlgAuthentication) {
    if (text == kAlertAuthUser) Focus(dialog, kCtlAuthUser);
    if (text == kAlertAuthPassword) Focus(dialog, kCtlAuthPassword);
  }
}

}  // namespace misc

uint32_t MiscUiRunCommand(DriverContext* ctx, int16_t command, void* state, uint64_t rowOffset) {
  if (!ctx) return 0;
  if (command == kCmdVersions) {
    const DialogRecord* current = FindDialog(ctx, static_cast<uint32_t>(ctx->dialogId));
    QueryVersions(ctx, current ? current->window : nullptr);
    return 1;
  }
  // The control is found through the id of the sheet's last command, so the check applies to
  // whatever the user operated last in the current dialog. The answer is 1 even if no such control
  // or model entry exists.
  if (command == kCmdResolveConflict) {
    DialogRecord* current = FindDialog(ctx, static_cast<uint32_t>(ctx->dialogId));
    const SheetState* sheet = UiGetSheetState(ctx);
    const ControlRecord* c = current && sheet ? FindControl(current, sheet->lastCommandId) : nullptr;
    if (c && c->node) CtlResolveNodeConflict(ctx, current, c->node);
    return 1;
  }
  return ModMiscCommand(ctx, command, state, rowOffset);
}

LRESULT MiscUiHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message, WPARAM wParam,
                   LPARAM lParam, void*) {
  return MiscDialogHook(ctx, dialog, control, message, wParam, lParam);
}

LRESULT MiscDialogHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                       WPARAM wParam, LPARAM lParam) {
  // The hooks below use ctx, its work area and the dialog without testing them again;
  // AdvancedHook, for one, changes work->changeFlags directly. This check has to stay ahead of
  // every branch.
  if (!ctx || !ctx->work || !dialog) return 0;
  // Handled before the dialogs are told apart, with the message key in wParam. The message counts
  // as consumed even for a dialog in which FocusAfterAlert moves nothing.
  if (message == kDlgMsgRestoreFocus) {
    misc::FocusAfterAlert(ctx, dialog, wParam);
    return 1;
  }
  switch (dialog->dialogId) {
    case kDlgJobType:
      return misc::JobTypeHook(ctx, dialog, control, message, wParam, lParam);
    case kDlgAdvanced:
      return misc::AdvancedHook(ctx, dialog, control, message, wParam, lParam);
    case kDlgNetworkKeyInput:
      return misc::NetworkKeyHook(control, message, wParam);
    case kDlgAuthentication:
      return misc::AuthenticationHook(ctx, dialog, control, message, wParam, lParam);
    case kDlgAuthPasswordInput:
      return misc::AuthPasswordHook(control, message, wParam);
    case kDlgVersion:
    case kDlgVersion2:
      return VersionHook(ctx, dialog, control, message, wParam);
    case kDlgUserCode:
      return UserCodeHook(ctx, dialog, control, message, wParam);
    case kDlgPreset:
    case kDlgBasic:
      return DocumentPageHook(ctx, dialog, control, message, wParam, lParam);
    case kDlgFinishing:
      return FinishingHook(ctx, dialog, control, message, wParam, lParam);
    case kDlgInit:
      return InitDialogHook(ctx, dialog, control, message, wParam);
    case kDlgPrintPost:
      return PrintPostHook(ctx, dialog, control, message, wParam, lParam);
    case kDlgDiskLimit:
      return DiskLimitHook(ctx, dialog, control, message, wParam);
    case kDlgHiddenFunc:
      return HiddenFuncHook(ctx, dialog, control, message, wParam);
    case kDlgPerfectBind:
      // Messages without a control are not passed to the margin dialog's hook. Of its answers only
      // exactly 1 consumes the message; any other becomes 0.
      return control && MarginDialogHook(ctx, dialog, control, message, wParam, lParam) == 1 ? 1 : 0;
    default:
      return 0;
  }
}
