// The hook of the file dialogs: name and extension checks, the multiple open
// of settings files, the spool-folder choice, and the New, Read and Delete
// buttons of the settings-file manager.
#include <iterator>
#include <string>

#include "core/model/change-flags.h"
#include "core/model/dialog-find.h"
#include "core/model/item.h"
#include "core/model/res-strings.h"
#include "core/model/snapshot.h"
#include "core/model/sys-services.h"
#include "core/settings/lists.h"
#include "core/settings/paths.h"
#include "core/settings/setfile.h"
#include "platform/base.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "tables/item-ids.h"
#include "ui/host/dialog-proc.h"
#include "ui/host/message-box.h"
#include "ui/host/sheet-state.h"
#include "ui/host/sub-dialog-internal.h"
#include "ui/pages/preset-list.h"
#include "ui/setup/printer-data.h"
#include "ui/setup/ui-setfile.h"

namespace {

using Text = std::u16string;

// Messages of the hook.
constexpr uint16_t kMsgMissingForRead = 10023;
constexpr uint16_t kMsgBadName = 10024;
constexpr uint16_t kMsgWrongExtension = 10025;
constexpr uint16_t kMsgOverwrite = 10026;
constexpr uint16_t kMsgMissingForDelete = 10027;
constexpr uint16_t kMsgConfirmDelete = 10028;
constexpr uint16_t kMsgNotValidFile = 10043;
constexpr uint16_t kMsgTooManyPresets = 10049;
constexpr uint16_t kMsgWrongOverlayExtension = 10060;
constexpr uint16_t kMsgReadOnlySettings = 374;
constexpr uint16_t kMsgFileInUse = 375;

constexpr uint16_t kDlgOpenMany = 4001;
constexpr uint16_t kDlgSpoolFolder = 4015;
// The limit on stored presets plus newly chosen files: with 14 stored, OpenMany takes two more
// names and refuses three.
constexpr int32_t kMaxPresets = 16;
constexpr size_t kMaxFullPath = 258;  // longest full path of a settings file
// Import flags of the test imports: the preset class, and the file check.
constexpr uint32_t kImportPreset = 4;
// Includes the kImportPreset bit (4) as well as 0x20000; TestImport also passes it to
// SetFileExport.
constexpr uint32_t kImportCheck = 0x20004;

constexpr WCHAR kSpoolValue[] = u"SpoolDirectory";

// The folder for every printer may be written by an administrator only.
DWORD WriteSpoolForAll(DriverContext* ctx, const WCHAR* value) {
  // Fails before the registry is touched, so DlgPrepareSpoolFolder can simply try the write and
  // ignore the refusal.
  if (!CtxIsAdministrator(ctx)) return ERROR_ACCESS_DENIED;
  // Counts the terminating null too: "C:\tmp" has six characters, so (6 + 1) * 2 = 14 bytes are
  // written, and an empty value still takes 2.
  const auto bytes = static_cast<DWORD>((VxView(value).size() + 1) * sizeof(WCHAR));
  return RegWriteDriverString(kSpoolValue, value, bytes) == 1 ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

DWORD WriteSpoolForPrinter(DriverContext* ctx, const WCHAR* value) {
  const auto bytes = static_cast<DWORD>((VxView(value).size() + 1) * sizeof(WCHAR));
  return SetPrinterDataW(ctx->printer, kSpoolValue, REG_SZ, reinterpret_cast<const BYTE*>(value), bytes);
}

bool HasWildcard(const Text& s) { return s.find_first_of(u"*?") != Text::npos; }
// The last four characters, enough for a dot and three letters: "job.qst" gives ".qst". A shorter
// name comes back whole.
Text Tail(const Text& s) { return s.size() >= 4 ? s.substr(s.size() - 4) : s; }
// A name whose last part (after its last backslash) has a ".".
bool HasExtension(const Text& s) {
  const size_t slash = s.rfind(u'\\');
  // Searching from past the last backslash keeps a dot in a folder name from counting:
  // "C:\v1.2\abc" has no extension, "C:\v1.2\abc.qst" has one.
  return s.find(u'.', slash == Text::npos ? 0 : slash + 1) != Text::npos;
}
// The name with its extension replaced by (or given) `ext` ("qst").
Text WithExtension(const Text& s, std::u16string_view ext) {
  const size_t slash = s.rfind(u'\\');
  const size_t dot = s.rfind(u'.');
  // Cuts at the last dot only when it lies after the last backslash: "abc.bmp" becomes "abc.qst",
  // while "C:\v1.2\abc" keeps its folder and becomes "C:\v1.2\abc.qst".
  const Text base = dot != Text::npos && (slash == Text::npos || dot > slash) ? s.substr(0, dot) : s;
  return base + u"." + Text(ext);
}

// Built afresh for one command message; it owns none of its pointers, and what must outlast the
// message goes into the sheet's okFlag and fileDialogButton. The methods returning UINT_PTR give
// the hook's answer: FALSE lets the common dialog process the message as usual, TRUE swallows it,
// so the dialog stays open unless the method has ended it itself.
struct Hook {
  HWND window;
  DriverContext* ctx;
  SheetState* sheet;
  const DialogRecord* record;

  int Warn(uint16_t text) const { return UiWarnOk(ctx, window, text); }
  bool Ask(uint16_t text) const { return UiWarnOkCancel(ctx, window, text) == IDOK; }
  Text Name() const {
    WCHAR buffer[kFileDialogChars] = {};
    GetDlgItemTextW(window, kFileCtlName, buffer, kFileDialogChars);
    return buffer;
  }
  void SetName(const Text& s) const { SetDlgItemTextW(window, kFileCtlName, s.c_str()); }
  // Sent, not posted: DlgFileHook handles this IDOK before the call returns, so the name field and
  // fileDialogButton must be set beforehand.
  void SendOk() const { SendMessageW(window, WM_COMMAND, IDOK, 0); }
  std::u16string_view Pattern() const { return DlgGetFileDialogPattern(record, window); }
  // Drops the leading "*.", so "*.qst" gives "qst"; the pattern must have at least two characters,
  // or substr throws.
  std::u16string_view Extension() const { return Pattern().substr(2); }
  bool RightExtension(const Text& name) const {
    // A string_view need not end in a null, so the pattern is copied to get a C string.
    const Text pattern(Pattern());
    return DlgHasPatternExtension(pattern.c_str(), Tail(name).c_str()) == 1;
  }

  // The folder the list shows: its rows from the first to the selected one.
  Text Folder() const {
    const LRESULT count = SendDlgItemMessageW(window, kFileCtlFolders, LB_GETCOUNT, 0, 0);
    LRESULT last = SendDlgItemMessageW(window, kFileCtlFolders, LB_GETCURSEL, 0, 0);
    // Without a selection LB_GETCURSEL gives -1 and the last row is used. An empty list leaves
    // last at -1, so the loop adds nothing and the folder is empty.
    if (last < 0 || last >= count) last = count - 1;
    Text folder;
    for (LRESULT i = 0; i <= last; ++i) {
      WCHAR row[MAX_PATH + 1] = {};
      if (SendDlgItemMessageW(window, kFileCtlFolders, LB_GETTEXTLEN, i, 0) > MAX_PATH) continue;
      SendDlgItemMessageW(window, kFileCtlFolders, LB_GETTEXT, i, reinterpret_cast<LPARAM>(row));
      // The rows "C:\", "Users" and "Public" join to "C:\Users\Public": the root brings its own
      // backslash, the later rows need one.
      if (!folder.empty() && folder.back() != u'\\') folder += u'\\';
      folder += row;
    }
    while (folder.size() > 3 && folder.back() == u'\\') folder.pop_back();
    return folder;
  }
  // The name's full path: as it stands when absolute, else under the folder.
  Text FullPath(const Text& name, bool driveForRoot = false) const {
    Text path;
    if (name.size() >= 2 && name[1] == u':') {
      path = name;
    } else if (!name.empty() && name[0] == u'\\') {
      const Text folder = Folder();
      // With driveForRoot, "\a.qst" under the folder "D:\sets" becomes "D:\a.qst"; otherwise the
      // name stays relative to the current drive.
      path = driveForRoot && folder.size() >= 2 && folder[1] == u':' ? folder.substr(0, 2) + name : name;
    } else {
      const Text folder = Folder();
      path = folder.empty() || folder.back() == u'\\' ? folder + name : folder + u"\\" + name;
    }
    // With the pattern "*.qst", "abc" in "C:\sets" becomes "C:\sets\abc.qst"; a name that already
    // has an extension keeps it, right or wrong.
    return HasExtension(path) ? path : path + u"." + Text(Extension());
  }

  // Imports the file for a test inside a snapshot that is restored; the status.
  uint32_t TestImport(const Text& path, uint32_t flags, bool exportAgain) const {
    // No snapshot means no import: the nonzero result makes callers refuse the file, and nothing
    // is left to pop.
    if (!CtxPushDevmodeSnapshot(ctx)) return 1;
    // The verdict is read from this status and not from the import's return value, so a value left
    // by an earlier file must be cleared first.
    CtxSetLastFileStatus(ctx, 0);
    DlgImportSettingsFile(ctx, path.c_str(), flags);
    uint32_t status = CtxGetLastFileStatus(ctx);
    // Runs before the pop, while the imported settings are still in place. It is skipped when the
    // printer's name equals the driver's, ignoring case.
    if (exportAgain && status == 0 && lstrcmpiW(SysGetPrinterName(ctx), SysGetDriverName(ctx)) != 0)
      SetFileExport(ctx->printer, path.c_str(), kImportCheck, ctx);
    CtxPopDevmodeSnapshot(ctx, 1);
    return status;
  }

  UINT_PTR OpenMany(const Text& names) const {
    std::vector<Text> list;
    for (size_t at = 0; at < names.size();) {
      size_t end = names.find(u' ', at);
      if (end == Text::npos) end = names.size();
      // Runs of blanks give empty pieces, which are skipped: "a  b" yields "a" and "b".
      if (end > at) list.push_back(names.substr(at, end - at));
      at = end + 1;
    }
    if (PresetReadCount(ctx) + static_cast<int32_t>(list.size()) > kMaxPresets) {
      Warn(kMsgTooManyPresets);
      return TRUE;
    }
    for (const Text& name : list) {
      if (HasWildcard(name)) return FALSE;
      if (!HasExtension(name)) SetName(name + u".qst");
      if (TestImport(FullPath(name), kImportPreset, false) != 0) return TRUE;
    }
    // Reached once the whole list has passed its test import; one failing file keeps the dialog
    // open with okFlag untouched.
    sheet->okFlag = 1;
    return FALSE;
  }

  UINT_PTR SpoolOk(Text name) const {
    // "*.*" counts as no name. Any other name goes back to the dialog; an empty one means that the
    // folder shown is the choice.
    if (name == u"*.*") name.clear();
    if (!name.empty()) return FALSE;
    const Text folder = Folder();
    WCHAR fallback[MAX_PATH + 1] = {};
    DlgDefaultSpoolFolder(fallback, std::size(fallback));
    // The default folder is stored as an empty value, which DlgPrepareSpoolFolder turns back into
    // the default when it next fills the dialog.
    const WCHAR* value = lstrcmpiW(folder.c_str(), fallback) == 0 ? u"" : folder.c_str();
    const bool all = ItemGetValue(ctx, kItemWdmSpoolDirectoryAll) == 1;
    const DWORD error = all ? WriteSpoolForAll(ctx, value) : WriteSpoolForPrinter(ctx, value);
    if (error != ERROR_SUCCESS) {
      UiShowSystemError(ctx, error, window);  // the dialog stays for another choice
      return TRUE;
    }
    // The folder is already stored, so the dialog is closed through IDCANCEL, whose case in
    // DlgFileHook leaves okFlag at 0.
    SendMessageW(window, WM_COMMAND, IDCANCEL, 0);
    return TRUE;
  }

  UINT_PTR OneName(Text name) const {
    // A wildcard is a request to list files, which the common dialog does itself when it gets the
    // message.
    if (HasWildcard(name)) return FALSE;
    if (!name.empty() && !HasExtension(name)) {
      name += u"." + Text(Extension());
      SetName(name);
    }
    // The kind is a set of bits tested in the order below, so the first branch that matches
    // decides.
    const uint16_t kind = record->kind;
    if (kind & kDlgKindBitmapFile) {
      HFILE file = HFILE_ERROR;
      if (SysOpenBitmapFile(FullPath(name).c_str(), &file) && file != HFILE_ERROR) {
        // The file is opened just to prove that it can be used; the handle must be closed here, as
        // the path is what the dialog passes on.
        _lclose(file);
        sheet->okFlag = 1;
        return FALSE;
      }
      Warn(kMsgNotValidFile);
      return TRUE;
    }
    if (kind & kDlgKindOverlaySave) {
      if (name.empty()) return Warn(kMsgBadName), TRUE;
      if (!RightExtension(name)) {
        if (!Ask(kMsgWrongOverlayExtension)) return TRUE;
        // The name is corrected before the test for an existing file, so the overwrite question
        // concerns the file that will be named in the field.
        name = WithExtension(name, Extension());
        SetName(name);
      }
      if (GetFileAttributesW(FullPath(name).c_str()) != INVALID_FILE_ATTRIBUTES && !Ask(kMsgOverwrite)) return TRUE;
      sheet->okFlag = 1;
      return FALSE;
    }
    if (kind & kDlgKindOverlayFile) {
      const bool exists = GetFileAttributesW(FullPath(name).c_str()) != INVALID_FILE_ATTRIBUTES;
      if (exists && RightExtension(name)) {
        sheet->okFlag = 1;
        return FALSE;
      }
      Warn(exists ? kMsgBadName : kMsgNotValidFile);
      return TRUE;
    }
    if (kind & kDlgKindFileSave) {
      // The drive is added to a root-relative name here, so the length limit and the existence
      // test see the full path.
      Text path = FullPath(name, true);
      if (path.size() > kMaxFullPath) return Warn(kMsgBadName), TRUE;
      if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
        if (!Ask(kMsgOverwrite)) return TRUE;
      } else if (!RightExtension(path)) {
        if (!Ask(kMsgWrongExtension)) return TRUE;
        SetName(WithExtension(name, Extension()));
      }
      sheet->fileDialogButton = kFileButtonNew;
      return FALSE;
    }
    // A plain OK in the manager arrives with no button recorded. It is turned into a New command:
    // Button runs its checks, records kFileButtonNew and sends IDOK again, which then ends in the
    // next branch.
    if ((kind & kDlgKindFileManager) && sheet->fileDialogButton == 0) {
      // The New button's checks decide; it sets the button only when they pass.
      SendMessageW(window, WM_COMMAND, kFileButtonNew, 0);
      return TRUE;
    }
    if ((kind & kDlgKindFileManager) && sheet->fileDialogButton == kFileButtonNew) {
      sheet->okFlag = 1;
      return FALSE;
    }
    if (kind & (kDlgKindFileOpenMany | kDlgKindFileManager)) {
      const bool open = (kind & kDlgKindFileOpenMany) != 0;
      // For the manager, Read and Delete both arrive here, so a settings file must pass the test
      // import before either is accepted. The export step is asked for in the multiple-open dialog
      // alone.
      if (TestImport(FullPath(name), kImportCheck, open) != 0) return TRUE;
      sheet->okFlag = 1;
      return FALSE;
    }
    sheet->okFlag = 1;
    return FALSE;
  }

  UINT_PTR Ok() const {
    const Text name = Name();
    DlgResetRuleDialogGuard(ctx, 0, 0, 0, 1);
    // A blank separates names in the multiple-open dialog; a single name without one takes the
    // ordinary path through OneName.
    if (record->dialogId == kDlgOpenMany && name.find(u' ') != Text::npos) return OpenMany(name);
    if (record->dialogId == kDlgSpoolFolder || (record->kind & kDlgKindSpoolFolder)) return SpoolOk(name);
    return OneName(name);
  }

  // A name that may be a settings file: not empty, and its last "." or "\" is
  // a "." that neither starts it nor follows a "\".
  static bool FileNameShape(const Text& name) {
    if (name.empty()) return false;
    const size_t at = name.find_last_of(u".\\");
    if (at == Text::npos) return true;
    // "a.qst" passes; ".qst", "dir\" and "dir\.qst" fail, and so does "dir\abc", whose last
    // separator is the backslash.
    return name[at] == u'.' && at != 0 && name[at - 1] != u'\\';
  }

  UINT_PTR Button(int button) const {
    Text name = Name();
    if (HasWildcard(name)) {
      // The nested IDOK reaches OneName, which lets the dialog list the matching files; no button
      // is recorded.
      SendOk();
      return FALSE;
    }
    if (!FileNameShape(name)) {
      if (button == kFileButtonNew) Warn(kMsgBadName);
      return TRUE;
    }
    const Text path = FullPath(name);
    if (path.size() > kMaxFullPath) return Warn(kMsgBadName), TRUE;
    const bool overlay = (record->kind & kDlgKindOverlaySave) != 0;
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
      if (button == kFileButtonRead) return Warn(kMsgMissingForRead), TRUE;
      if (button == kFileButtonDelete) return Warn(kMsgMissingForDelete), TRUE;
      if (!RightExtension(path)) {
        if (!Ask(kMsgWrongExtension)) return TRUE;
        SetName(WithExtension(name, Extension()));
      }
    } else {
      if (!RightExtension(path)) {
        if (!Ask(kMsgWrongExtension)) return TRUE;
        SetName(WithExtension(name, Extension()));
      }
      if (!overlay) {
        if (!PresetFileIsWritable(ctx, path.c_str())) return Warn(kMsgReadOnlySettings), TRUE;
        // Overlay files skip this question because OneName asks it for them when the IDOK comes
        // round; asking here too would ask twice.
        if (button == kFileButtonNew && !Ask(kMsgOverwrite)) return TRUE;
        if (button == kFileButtonDelete && PresetIsFileInUse(ctx, path.c_str())) return Warn(kMsgFileInUse), TRUE;
      }
    }
    if (button == kFileButtonDelete) {
      if (!Ask(kMsgConfirmDelete)) return TRUE;
      if (overlay) {
        DeleteFileW(path.c_str());
        // With the pattern as the name, the IDOK makes the dialog list its files again, now
        // without the deleted one, and the dialog stays open.
        SetName(Text(Pattern()));
        SendOk();
        return TRUE;
      }
    }
    // A settings file is not deleted here: the button is recorded for whoever reads the sheet
    // after the dialog closes, and must be set before SendOk because OneName branches on it.
    sheet->fileDialogButton = button;
    SendOk();
    return TRUE;
  }
};

}  // namespace

int DlgImportSettingsFile(DriverContext* ctx, const WCHAR* path, uint32_t flags) {
  // Any result other than 1 from the import, and a null context or path, comes back as 0.
  return ctx && path && UiSetFileImport(ctx->printer, path, flags, ctx) == 1 ? 1 : 0;
}

void DlgDefaultSpoolFolder(WCHAR* out, size_t size) {
  // Stays empty if the Windows folder cannot be read; out needs room for at least one character.
  out[0] = 0;
  WCHAR windows[MAX_PATH + 1] = {};
  if (!GetWindowsDirectoryW(windows, MAX_PATH)) return;
  WCHAR temp[MAX_PATH + 8] = {};
  VxFormatW(temp, std::size(temp), u"%s\\temp", windows);
  const DWORD a = GetFileAttributesW(temp);
  // A plain file named "temp" does not count: without the directory attribute the Windows folder
  // itself is used.
  VxWideCopy(out, size, a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) ? temp : windows);
}

void DlgPrepareSpoolFolder(DriverContext* ctx, FileDialogBlock* block) {
  // Starts from "this printer"; the item turns to 1 below only if a folder for all printers is
  // found, which then takes precedence over the printer's own.
  ItemSetValue(ctx, kItemWdmSpoolDirectoryAll, 0);
  // One character short of the buffer, so stored data without a terminator still leaves room for
  // the null set further down.
  const DWORD bytes = (kFileDialogChars - 1) * sizeof(WCHAR);
  block->folder[0] = 0;
  if (!SysReadDriverRegValue(kSpoolValue, block->folder, bytes)) {
    block->folder[0] = 0;
    WriteSpoolForAll(ctx, u"");  // made empty, where the user may
  }
  if (block->folder[0]) {
    ItemSetValue(ctx, kItemWdmSpoolDirectoryAll, 1);
  } else {
    DWORD type = 0, needed = 0;
    const DWORD rc = GetPrinterDataW(ctx->printer, kSpoolValue, &type, reinterpret_cast<LPBYTE>(block->folder), bytes,
                                     &needed);
    if (rc != ERROR_SUCCESS || type != REG_SZ) block->folder[0] = 0;
    // Creates the missing value as empty; other errors leave the printer's data alone.
    if (rc == ERROR_FILE_NOT_FOUND) WriteSpoolForPrinter(ctx, u"");
  }
  block->folder[kFileDialogChars - 1] = 0;
  if (!block->folder[0]) DlgDefaultSpoolFolder(block->folder, kFileDialogChars);
  block->file[0] = 0;
  block->ofn.lpstrDefExt = nullptr;
  block->ofn.lpstrFilter = nullptr;
  block->ofn.nFilterIndex = 0;
}

UINT_PTR CALLBACK DlgFileHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    const auto* ofn = reinterpret_cast<const OPENFILENAMEW*>(lParam);
    auto* ctx = ofn ? reinterpret_cast<DriverContext*>(ofn->lCustData) : nullptr;
    // The context arrives in lCustData with this one message; it is kept in DWLP_USER, where the
    // later commands read it back.
    SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LONG_PTR>(ctx));
    if (SysIsVistaOrLater())
      SetWindowLongPtrW(window, GWL_EXSTYLE, GetWindowLongPtrW(window, GWL_EXSTYLE) & ~LONG_PTR{WS_EX_CONTEXTHELP});
    DlgUndoHostSubclassing(window);
    if (ctx && ctx->dialogId == kDlgSpoolFolder)
      CheckDlgButton(window, kFileCtlAllPrinters,
                     ItemGetValue(ctx, kItemWdmSpoolDirectoryAll) == 1 ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
  }
  if (message == WM_HELP || message == WM_CONTEXTMENU) return TRUE;
  if (message != WM_COMMAND) return FALSE;
  auto* ctx = reinterpret_cast<DriverContext*>(GetWindowLongPtrW(window, DWLP_USER));
  SheetState* sheet = ctx ? UiGetSheetState(ctx) : nullptr;
  const DialogRecord* record = ctx ? CtxFindDialog(ctx, ctx->dialogId) : nullptr;
  // Commands that arrive before the context is stored, or for a dialog without a record, go to the
  // common dialog untouched.
  if (!sheet || !record) return FALSE;
  const Hook hook{window, ctx, sheet, record};
  const WORD id = LOWORD(wParam);
  switch (id) {
    case IDCANCEL:
      DlgResetRuleDialogGuard(ctx, 0, 0, 0, 1);
      sheet->okFlag = 0;
      return FALSE;
    case IDOK:
      return hook.Ok();
    case kFileCtlTypes:
      if (HIWORD(wParam) != CBN_SELCHANGE) return FALSE;
      // Putting the new type's pattern in the name field and sending IDOK makes the dialog relist
      // its files by that type.
      hook.SetName(Text(hook.Pattern()));
      hook.SendOk();
      return TRUE;
    case kFileCtlDefaultFolder: {
      WCHAR folder[MAX_PATH + 1] = {};
      DlgDefaultSpoolFolder(folder, std::size(folder));
      // The folder is entered as a name, so SpoolOk hands it to the common dialog, which changes
      // to it; storing it takes a further OK with no name.
      hook.SetName(folder);
      sheet->okFlag = 0;
      hook.SendOk();
      return TRUE;
    }
    case kFileCtlAllPrinters:
      // Kept in the item at once, because SpoolOk reads the item and not the check box to choose
      // where to write.
      ItemSetValue(ctx, kItemWdmSpoolDirectoryAll, IsDlgButtonChecked(window, kFileCtlAllPrinters) == BST_CHECKED);
      return FALSE;
    case kFileButtonNew:
    case kFileButtonRead:
    case kFileButtonDelete:
      return hook.Button(id);
  }
  return FALSE;
}
