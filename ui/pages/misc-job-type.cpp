// The job type dialog: names without double quotes, pastes checked against
// the fields' rules, the job password confirmed when it was edited, the merge
// file's name checked against the merge folder, and the character-set class
// of the names entered.
#include <cstring>
#include <iterator>
#include <string_view>

#include "core/model/dialog-find.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/predicates.h"
#include "core/model/sys-services.h"
#include "core/settings/ini.h"
#include "core/settings/paths.h"
#include "platform/base.h"
#include "platform/files.h"
#include "tables/item-ids.h"
#include "ui/host/control-dispatch.h"
#include "ui/host/control-handlers.h"
#include "ui/host/dialog-proc-internal.h"
#include "ui/host/message-box.h"
#include "ui/host/value-change.h"
#include "ui/pages/misc-dialogs.h"
#include "ui/pages/misc-internal.h"

namespace {

using dlg::FindControl;

// The dialog that MiscConfirmSecret opens from OnOk to have an edited job password typed again.
constexpr uint16_t kDlgPasswordInput = 4005;
constexpr uint16_t kCtlUserId = 2241;
constexpr uint16_t kCtlMergeName = 2243;
constexpr uint16_t kCtlOwner = 2423;
constexpr uint16_t kCtlDocument = 2532;
constexpr uint16_t kCtlNameHold = 3058;
constexpr uint16_t kCtlNameSave = 3059;
constexpr uint16_t kCtlNamePrintAndSave = 3107;
// Which of these four password edits applies depends on the job type; MiscJobPasswordControl does
// the mapping.
constexpr uint16_t kCtlPassword = 2245;
constexpr uint16_t kCtlPasswordStored = 2533;
constexpr uint16_t kCtlPasswordSave = 3060;
constexpr uint16_t kCtlPasswordOther = 3108;

// Job types (qdmPrnMethod).
constexpr uint64_t kTypeSecurity = 1;
constexpr uint64_t kTypeStored = 3;
constexpr uint64_t kTypeMerge = 5;
constexpr uint64_t kTypeHold = 8;
constexpr uint64_t kTypeSave = 9;
constexpr uint64_t kTypePrintAndSave = 10;

// Job passwords are eight characters.
constexpr int kPasswordChars = 9;
// 65 characters and the terminator, matching the 65 bytes that the paste rule of kCtlMergeName
// examines.
constexpr int kMergeNameChars = 66;
constexpr uint32_t kFolderChars = 260;  // 259 characters and the terminator
constexpr uint32_t kExtensionChars = 32;

// A typed double quote is swallowed in these edits by OnControl.
constexpr uint16_t kQuoteFreeEdits[] = {kCtlOwner, kCtlDocument, kCtlMergeName, kCtlNameHold, kCtlNameSave,
                                        kCtlNamePrintAndSave};
constexpr uint16_t kPasswordEdits[] = {kCtlPassword, kCtlPasswordStored, kCtlPasswordSave, kCtlPasswordOther};

// What a paste into an edit may hold and how much of it is read.
struct PasteRule {
  uint16_t control;
  int rule;
  // Counted in bytes of narrow text. What lies past it is not examined: with a limit of 16, a
  // quote in byte 17 does not stop the paste.
  size_t limit;
};
constexpr PasteRule kPasteRules[] = {
    {kCtlUserId, kMiscPasteUserId, 8},       {kCtlOwner, kMiscPasteNoQuote, 16},
    {kCtlDocument, kMiscPasteNoQuote, 17},   {kCtlNameHold, kMiscPasteNoQuote, 17},
    {kCtlNameSave, kMiscPasteNoQuote, 17},   {kCtlNamePrintAndSave, kMiscPasteNoQuote, 17},
    {kCtlMergeName, kMiscPasteNoQuote, 65},
};

// Characters a file name cannot hold.
constexpr std::u16string_view kNameForbidden = u"\"\\/:;,*?<>|";

template <size_t N>
bool OneOf(const uint16_t (&ids)[N], uint16_t id) {
  for (uint16_t x : ids)
    if (x == id) return true;
  return false;
}

// The name edits of a job type that carry text to be classed.
bool NamesHoldText(DialogRecord* dialog, uint64_t type) {
  // An unused slot stays 0 and is skipped below. The two-character buffer holds one character and
  // the terminator, which is enough to tell a filled edit from an empty one.
  uint16_t ids[2] = {};
  switch (type) {
    case kTypeStored: ids[0] = kCtlOwner, ids[1] = kCtlDocument; break;
    case kTypeMerge: ids[0] = kCtlMergeName; break;
    case kTypeHold: ids[0] = kCtlNameHold; break;
    case kTypeSave: ids[0] = kCtlNameSave; break;
    case kTypePrintAndSave: ids[0] = kCtlNamePrintAndSave; break;
    default: return false;
  }
  for (uint16_t id : ids) {
    WCHAR text[2] = {};
    if (id) misc::ReadControlText(dialog, id, text, 2);
    if (text[0]) return true;
  }
  return false;
}

// The path of a setting of the printer's section of the settings ini.
void ReadPrinterKey(DriverContext* ctx, const WCHAR* key, const WCHAR* fallback, WCHAR* out, uint32_t capacity) {
  // The printer's name serves as the ini section. Without an ini path or a section name the
  // fallback is copied instead.
  const WCHAR* ini = IniGetSettingsPath(ctx);
  const WCHAR* section = SysGetPrinterName(ctx);
  if (ini && ini[0] && section)
    IniReadString(section, key, fallback, out, capacity, ini);
  else
    VxWideCopy(out, capacity, VxView(fallback));
}

// OK: the edited password confirmed, the merge file checked, the names
// classed. 1 keeps the dialog open.
LRESULT OnOk(DriverContext* ctx, DialogRecord* dialog) {
  const uint64_t type = ItemGetValue(ctx, kItemQdmPrnMethod);
  if (ctx->work->changeFlags & kMiscChangeJobPasswordEdited) {
    ControlRecord* ok = FindControl(dialog, IDOK);
    // A nonzero result here ends the attempt before the password is asked for again. The edited
    // mark stays set, so the next OK takes the same path.
    if (ok && ok->node && CtlApplyValue(ctx, dialog, ok, 0, 0)) return 1;
    const uint16_t edit = MiscJobPasswordControl(type);
    WCHAR password[kPasswordChars] = {};
    misc::ReadControlText(dialog, edit, password, kPasswordChars);
    // An empty password needs no confirmation; the edited mark is just dropped below.
    if (password[0]) {
      const int confirmed = MiscConfirmSecret(ctx, dialog->window, kDlgPasswordInput,
                                              kItemIdcPasswordInputEditPassword, password, kMiscMsgPasswordMismatch);
      std::memset(password, 0, sizeof password);
      if (!confirmed) {
        // The edit and its setting are both emptied, so the refused password does not stay in the
        // setting. The edited mark is left set for the next OK.
        misc::EmptyAndFocus(ctx, dialog, edit, MiscJobPasswordItem(type));
        return 1;
      }
    }
    ctx->work->changeFlags &= ~kMiscChangeJobPasswordEdited;
  }
  if (type == kTypeMerge) {
    WCHAR name[kMergeNameChars] = {};
    misc::ReadControlText(dialog, kCtlMergeName, name, kMergeNameChars);
    if (name[0]) {
      // The longest case fits exactly: folder 259, backslash 1, name 65, dot 1 and extension 31
      // make 357 characters, and the terminator makes 358.
      WCHAR path[kFolderChars + kMergeNameChars + kExtensionChars];
      uint16_t message = 0;
      // The characters are checked before the path is built, because a backslash or colon in the
      // name would change which file is looked up. A folder of the same name also counts as
      // existing.
      if (!MiscMergeNameValid(name))
        message = kMiscMsgMergeNameInvalid;
      else if (MiscMergePath(ctx, name, path, std::size(path)) && GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES)
        message = kMiscMsgMergeFileExists;
      if (message) {
        UiWarnOk(ctx, dialog->window, message);
        misc::Focus(dialog, kCtlMergeName);
        return 1;
      }
    }
  }
  // Placed after the checks, so an OK refused above does not class the names.
  if (NamesHoldText(dialog, type)) ItemStoreCharsetClass(ctx, static_cast<uint16_t>(kItemQdmCharSet));
  return 0;
}

// Returns 1 to swallow the message and 0 to let it go on.
LRESULT OnControl(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message, WPARAM wParam,
                  LPARAM lParam) {
  const uint16_t id = control->controlId;
  if (message == WM_CHAR) return wParam == '"' && OneOf(kQuoteFreeEdits, id) ? 1 : 0;
  if (OneOf(kPasswordEdits, id)) {
    // Pastes into a password edit are refused whatever they hold, so the password edits need no
    // row in kPasteRules.
    if (message == WM_PASTE) return 1;
    if (!misc::IsEditChange(control, message, wParam)) return 0;
    // Edited means the setting's text changed now: a mark left from an
    // earlier write (the edit filled at the dialog's start) does not count.
    WCHAR before[kPasswordChars] = {}, after[kPasswordChars] = {};
    // The setting must be read before CtlDispatchCommand and again after it; the difference
    // between the two texts is what counts as an edit.
    if (control->item) ItemReadText(ctx, control->item, before, kPasswordChars);
    CtlDispatchCommand(ctx, dialog, control, wParam, lParam);
    if (control->item) ItemReadText(ctx, control->item, after, kPasswordChars);
    if (control->item && (control->item->flags & kItemChangeMask) && !CtlIsGreyed(control) &&
        VxView(before) != VxView(after))
      ctx->work->changeFlags |= kMiscChangeJobPasswordEdited;
    std::memset(before, 0, sizeof before);
    std::memset(after, 0, sizeof after);
    // The command has already been dispatched above, so it is reported as handled.
    return 1;
  }
  if (message != WM_PASTE) return 0;
  // The senses are opposite: MiscPasteAllowed gives 1 for an acceptable paste, while this function
  // gives 1 to block it.
  for (const PasteRule& r : kPasteRules)
    if (r.control == id) return MiscPasteAllowed(dialog->window, r.rule, r.limit) ? 0 : 1;
  return 0;
}

}  // namespace

// Types without a case of their own, print-and-save among them, share kCtlPasswordOther. Type 3,
// for example, gives control 2533.
uint16_t MiscJobPasswordControl(uint64_t jobType) {
  switch (jobType) {
    case kTypeSecurity: return kCtlPassword;
    case kTypeStored: return kCtlPasswordStored;
    case kTypeSave: return kCtlPasswordSave;
    default: return kCtlPasswordOther;
  }
}

// The security type has its own setting. The other types share one stored-password setting even
// though their edits differ.
uint32_t MiscJobPasswordItem(uint64_t jobType) {
  return jobType == kTypeSecurity ? kItemQdmJOBPassword : kItemQdmStoredPassword;
}

// An empty name passes, which is why OnOk tests for one itself. A dot is accepted too: "a.b" is
// valid, "a:b" is not.
int MiscMergeNameValid(const WCHAR* name) {
  if (!name) return 0;
  return VxView(name).find_first_of(kNameForbidden) == std::u16string_view::npos ? 1 : 0;
}

// MiscMergeFolder: "<OSDRIVE>" is tested first, as it also starts with "<OS".
int MiscMergeFolder(DriverContext* ctx, WCHAR* out, size_t capacity) {
  // On failure `out` holds an empty string, provided it has room for one.
  if (!out || capacity == 0) return 0;
  out[0] = 0;
  if (!ctx) return 0;
  WCHAR raw[kFolderChars] = {};
  ReadPrinterKey(ctx, u"DrvDefJobMergePath", u"<OS>\\Temp\\Qmp", raw, kFolderChars);
  WCHAR windows[kFolderChars] = {};
  GetWindowsDirectoryW(windows, kFolderChars);
  std::u16string_view rest = raw, prefix;
  constexpr std::u16string_view kDrive = u"<OSDRIVE>", kOs = u"<OS>";
  if (rest.substr(0, kDrive.size()) == kDrive) {
    // Two characters are the drive: with "C:\Windows", "<OSDRIVE>\Temp" becomes "C:\Temp", while
    // "<OS>\Temp" becomes "C:\Windows\Temp". A path with neither mark is taken as it stands.
    prefix = std::u16string_view(windows).substr(0, 2);
    rest.remove_prefix(kDrive.size());
  } else if (rest.substr(0, kOs.size()) == kOs) {
    prefix = windows;
    rest.remove_prefix(kOs.size());
  }
  // The 1 is for the terminator, which the view copies below do not write. Too long a path fails
  // rather than being cut.
  if (prefix.size() + rest.size() + 1 > capacity) return 0;
  prefix.copy(out, prefix.size());
  rest.copy(out + prefix.size(), rest.size());
  out[prefix.size() + rest.size()] = 0;
  return 1;
}

// Joins folder, name and extension, as in "C:\Windows\Temp\Qmp\form.qmp" for "form" under the
// defaults. The name is not validated here, so callers run MiscMergeNameValid first.
int MiscMergePath(DriverContext* ctx, const WCHAR* name, WCHAR* out, size_t capacity) {
  if (!out || capacity == 0) return 0;
  out[0] = 0;
  WCHAR folder[kFolderChars];
  if (!name || !MiscMergeFolder(ctx, folder, kFolderChars)) return 0;
  WCHAR extension[kExtensionChars] = {};
  ReadPrinterKey(ctx, u"DrvDefJobMergeFileExt", u"qmp", extension, kExtensionChars);
  const std::u16string_view parts[] = {folder, u"\\", name, u".", extension};
  size_t at = 0;
  for (std::u16string_view p : parts) {
    // Room is checked before each part is copied; on overflow the half-built path is emptied so
    // that it cannot be used by mistake.
    if (at + p.size() + 1 > capacity) {
      out[0] = 0;
      return 0;
    }
    at += p.copy(out + at, p.size());
  }
  out[at] = 0;
  return 1;
}

namespace misc {

LRESULT JobTypeHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message, WPARAM wParam,
                    LPARAM lParam) {
  if (control) return OnControl(ctx, dialog, control, message, wParam, lParam);
  if (message != WM_COMMAND) return 0;
  if (LOWORD(wParam) == IDOK) return OnOk(ctx, dialog);
  // Cancel drops the edited mark so that it does not carry over to a later OK.
  if (LOWORD(wParam) == IDCANCEL) ctx->work->changeFlags &= ~kMiscChangeJobPasswordEdited;
  return 0;
}

}  // namespace misc
