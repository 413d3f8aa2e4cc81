// The advanced device page with its network key, and the authentication
// dialog: the characters the key, user name and password take, pastes, the
// key and password confirmed by typing them again, and the user name and
// password handed to the job-information store.
#include <cstring>

#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/predicates.h"
#include "core/settings/helpers.h"
#include "platform/sheet.h"
#include "tables/item-ids.h"
#include "ui/host/control-dispatch.h"
#include "ui/host/control-state.h"
#include "ui/host/dialog-proc-internal.h"
#include "ui/host/help-tooltip.h"
#include "ui/host/ui-paths.h"
#include "ui/host/value-change.h"
#include "ui/jobinfo/job-info.h"
#include "ui/pages/misc-dialogs.h"
#include "ui/pages/misc-internal.h"

namespace {

using dlg::FindControl;

constexpr uint16_t kDlgNetworkKeyInput = 4021;
constexpr uint16_t kDlgAuthPasswordInput = 4020;
constexpr uint16_t kCtlNetworkKey = 2988;
constexpr uint16_t kCtlUserName = 3003;
constexpr uint16_t kCtlPassword = 3006;
// The check-box control type.
constexpr uint16_t kTypeCheckBox = 22;

constexpr uint32_t kKindName = 1;
constexpr uint32_t kKindFreeText = 2;
constexpr size_t kUserNamePasteBytes = 128;
// The network key is 32 characters, the authentication password 192.
constexpr int kKeyChars = 33;
constexpr int kPasswordChars = 193;

constexpr uint32_t kJobInfoCodeUserName = 9;

// PSN_APPLY refused: the sheet stays on its page.
constexpr LONG_PTR kApplyRefused = PSNRET_INVALID_NOCHANGEPAGE;

// The sheet's current page and its record (this page when it cannot be asked).
HWND CurrentPage(DialogRecord* dialog) {
  // The page's parent window is taken as the property sheet, and PSM_GETCURRENTPAGEHWND asks it
  // which page is on show. With no window, no parent or no answer, the result falls back to this
  // page's own window, which may itself be null.
  HWND sheet = dialog->window ? GetParent(dialog->window) : nullptr;
  HWND current = sheet ? reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)) : nullptr;
  return current ? current : dialog->window;
}
// The page that handles the notification need not be the one the user sees, so the refresh goes to
// the record of the shown page. A shown window without a record falls back to `dialog`.
void RefreshCurrentPage(DriverContext* ctx, DialogRecord* dialog) {
  DialogRecord* shown = CtxFindDialogByHwnd(ctx, CurrentPage(dialog));
  PageRefreshControls(ctx, shown ? shown : dialog, 1);
}
// A property sheet reads the answer to PSN_APPLY from DWLP_MSGRESULT, not from the return value.
// The 1 returned here marks the message as consumed, so callers must pass it on unchanged.
LRESULT RefuseApply(DialogRecord* dialog) {
  if (dialog->window) SetWindowLongPtrW(dialog->window, DWLP_MSGRESULT, kApplyRefused);
  return 1;
}

// PSN_APPLY after the key edit was entered: the page's rules, then the key
// typed again when authentication and the key are on and the key is set.
LRESULT OnApply(DriverContext* ctx, DialogRecord* dialog) {
  // The page itself has no control, so a temporary record carrying just the page's model node
  // stands in for one. A non-zero answer from CtlApplyValue refuses the apply before the key is
  // looked at.
  ControlRecord page{};
  page.node = ctx->model ? ModelGetSymbolNode(ctx, static_cast<int16_t>(dialog->symbol)) : nullptr;
  if (CtlApplyValue(ctx, dialog, &page, 0, 0)) {
    RefreshCurrentPage(ctx, dialog);
    return RefuseApply(dialog);
  }
  if (dialog->window) SetWindowLongPtrW(dialog->window, DWLP_MSGRESULT, PSNRET_NOERROR);
  if (AuthGetFilledFields(ctx, kAuthNetworkKey)) {
    WCHAR key[kKeyChars] = {};
    // The first entry comes from the setting, not from the edit. The copy stays on the stack while
    // the confirmation dialog is open and is cleared as soon as that returns, on both outcomes.
    ItemReadText(ctx, ItemFindById(ctx, kItemWdmAuthenticationNetworkKey), key, kKeyChars);
    const int confirmed = MiscConfirmSecret(ctx, dialog->window, kDlgNetworkKeyInput,
                                            kItemWdmChkAuthenticationNetworkKey, key, kMiscMsgNetworkKeyMismatch);
    std::memset(key, 0, sizeof key);
    if (!confirmed) {
      // A key that was not confirmed is dropped from both the edit and the setting, so the two
      // stay in step. The focus moves only if this page is the one shown; otherwise it would go to
      // an edit on a hidden page.
      if (dialog->window) SetDlgItemTextW(dialog->window, kCtlNetworkKey, u"");
      MiscWipeItem(ctx, kItemWdmAuthenticationNetworkKey);
      if (CurrentPage(dialog) == dialog->window) misc::Focus(dialog, kCtlNetworkKey);
      RefreshCurrentPage(ctx, dialog);
      return RefuseApply(dialog);
    }
  }
  // Reached only when nothing was refused. Both refusals return earlier and leave the bit set, so
  // the next PSN_APPLY comes through these checks again.
  ctx->work->changeFlags &= ~kMiscChangeNetworkKeyEntered;
  return 0;
}

// The common check-box rule: the command goes to the box's type only when
// the box and its setting disagree.
LRESULT CheckBoxCommand(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, WPARAM wParam,
                        LPARAM lParam) {
  // The box counts as out of step in two cases: checked with value 0, or unchecked with value 1.
  // Checked with value 1 is already in agreement and returns 0, and a value such as 2 is not
  // dispatched in either state.
  if (!control->item || !dialog->window) return 0;
  const bool checked = IsDlgButtonChecked(dialog->window, control->controlId) == BST_CHECKED;
  const uint64_t value = ItemReadValue(ctx, control->item);
  if (!((checked && value == 0) || (!checked && value == 1))) return 0;
  CtlDispatchCommand(ctx, dialog, control, wParam, lParam);
  return 1;
}

// OK of the authentication dialog. 1 keeps it open.
LRESULT OnAuthenticationOk(DriverContext* ctx, DialogRecord* dialog) {
  // The order matters: first the rules of the OK button's own model entry, then the retyped
  // password, then the store. Either refusal returns 1 before JobInfoTryBegin, so the store is
  // untouched while the dialog stays open.
  ControlRecord* ok = FindControl(dialog, IDOK);
  if (ok && ok->node && CtlApplyValue(ctx, dialog, ok, 0, 0)) return 1;
  if (AuthGetFilledFields(ctx, kAuthPassword)) {
    WCHAR password[kPasswordChars] = {};
    ItemReadText(ctx, ItemFindById(ctx, kItemWdmAuthenticationPassword), password, kPasswordChars);
    const int confirmed = MiscConfirmSecret(ctx, dialog->window, kDlgAuthPasswordInput,
                                            kItemWdmChkAuthenticationPassword, password, kMiscMsgAuthPasswordMismatch);
    std::memset(password, 0, sizeof password);
    if (!confirmed) {
      misc::EmptyAndFocus(ctx, dialog, kCtlPassword, kItemWdmAuthenticationPassword);
      return 1;
    }
  }
  // The fields are asked for again, both in one mask, because each bit picks its own branch below.
  // No path returns between JobInfoTryBegin and JobInfoTryEnd; an early return added there would
  // leave the session open.
  const uint32_t filled = AuthGetFilledFields(ctx, kAuthUserName | kAuthPassword);
  JobInfoTryBegin(ctx);
  if (filled & kAuthUserName) {
    JobInfoTryPutInSession(ctx, kJobInfoMaskAuthUser);
    ItemStoreAuthCharsets(ctx, kAuthUserName);
  } else {
    JobInfoDeleteValue(ctx, kJobInfoCodeUserName);
    MiscWipeItem(ctx, kItemWdmAuthenticationUserName);
  }
  if (filled & kAuthPassword) {
    JobInfoTryPutInSession(ctx, kJobInfoMaskAuthPassword);
    ItemStoreAuthCharsets(ctx, kAuthPassword);
  } else {
    // An empty password is handled unlike an empty user name: the setting is wiped first and the
    // put still follows, where the user name's stored value is deleted instead. Keep the wipe
    // ahead of the put.
    MiscWipeItem(ctx, kItemWdmAuthenticationPassword);
    JobInfoTryPutInSession(ctx, kJobInfoMaskAuthPassword);
  }
  JobInfoTryEnd(ctx);
  return 0;
}

}  // namespace

namespace misc {

LRESULT AdvancedHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message, WPARAM wParam,
                     LPARAM lParam) {
  if (!control) {
    if (message != WM_NOTIFY || !lParam) return 0;
    UiHideTooltip(ctx, dialog->window);
    const UINT code = reinterpret_cast<const NMHDR*>(lParam)->code;
    // The entered bit ties the messages together: focus on the key edit sets it, PSN_RESET clears
    // it, and PSN_APPLY runs the key checks only while it is set. Without it the notification
    // returns 0 and the dialog engine goes on.
    if (code == PSN_RESET) ctx->work->changeFlags &= ~kMiscChangeNetworkKeyEntered;
    if (code == PSN_APPLY && (ctx->work->changeFlags & kMiscChangeNetworkKeyEntered)) return OnApply(ctx, dialog);
    return 0;
  }
  if (control->controlId == kCtlNetworkKey) {
    switch (message) {
      case WM_CHAR: return MiscIsKeyChar(wParam) ? 0 : 1;
      // Pasted text reaches an edit without a WM_CHAR for each character and would miss the
      // character rule above, so the paste is refused whole.
      case WM_PASTE: return 1;
      // Entering the edit is enough to set the bit, even if nothing is typed. The 0 lets the edit
      // take the focus.
      case WM_SETFOCUS: ctx->work->changeFlags |= kMiscChangeNetworkKeyEntered; return 0;
      default: break;
    }
    if (!IsEditChange(control, message, wParam)) return 0;
    CtlDispatchCommand(ctx, dialog, control, wParam, lParam);
    return 1;
  }
  if (message == WM_COMMAND && control->type == kTypeCheckBox && LOWORD(wParam) == control->controlId)
    return CheckBoxCommand(ctx, dialog, control, wParam, lParam);
  return 0;
}

LRESULT NetworkKeyHook(ControlRecord* control, UINT message, WPARAM wParam) {
  return control && message == WM_CHAR && !MiscIsKeyChar(wParam) ? 1 : 0;
}

LRESULT AuthenticationHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                           WPARAM wParam, LPARAM) {
  // Messages without a control concern the dialog itself, and of these only the OK command is
  // handled. For the two edits a 1 swallows the character or paste: the user name admits a paste
  // that passes its rule within 128 bytes, the password admits none.
  if (!control) return message == WM_COMMAND && LOWORD(wParam) == IDOK ? OnAuthenticationOk(ctx, dialog) : 0;
  if (control->controlId == kCtlUserName) {
    if (message == WM_CHAR) return SysIsValidInputChar(static_cast<uint32_t>(wParam), kKindName) ? 0 : 1;
    if (message == WM_PASTE) return MiscPasteAllowed(dialog->window, kMiscPasteName, kUserNamePasteBytes) ? 0 : 1;
  }
  if (control->controlId == kCtlPassword) {
    if (message == WM_CHAR) return SysIsValidInputChar(static_cast<uint32_t>(wParam), kKindFreeText) ? 0 : 1;
    if (message == WM_PASTE) return 1;
  }
  return 0;
}

// The same character kind as the password edit of the authentication dialog, so whatever could be
// typed there can be typed again here.
LRESULT AuthPasswordHook(ControlRecord* control, UINT message, WPARAM wParam) {
  return control && message == WM_CHAR && !SysIsValidInputChar(static_cast<uint32_t>(wParam), kKindFreeText) ? 1 : 0;
}

}  // namespace misc
