// The sub-dialog launcher and the file dialogs' preparation, run and folders.
// The file dialogs' hook is in file-hook.cpp.
#include "ui/host/sub-dialog.h"

#include <algorithm>
#include <iterator>

#include "core/model/change-flags.h"
#include "core/model/context-modules.h"
#include "core/model/dialog-find.h"
#include "core/model/item-find.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/module-events.h"
#include "core/model/res-strings.h"
#include "core/model/snapshot.h"
#include "core/model/sys-services.h"
#include "core/settings/helpers.h"
#include "core/settings/ini.h"
#include "core/settings/lists.h"
#include "core/settings/modules.h"
#include "core/settings/paths.h"
#include "core/settings/setfile.h"
#include "platform/base.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/heap.h"
#include "platform/lfile.h"
#include "platform/sysinfo.h"
#include "tables/item-ids.h"
#include "ui/host/binding.h"
#include "ui/host/control-state.h"
#include "ui/host/dialog-proc.h"
#include "ui/host/message-box.h"
#include "ui/host/sheet-state.h"
#include "ui/host/sub-dialog-internal.h"
#include "ui/host/value-change.h"
#include "ui/host/page-wiring.h"
#include "ui/pages/colour-profiles.h"
#include "ui/pages/preset-pages.h"
#include "ui/setup/scenario-export.h"
#include "ui/setup/ui-setfile.h"

namespace {

// Dialogs that accept without telling their sheet of a change.
constexpr uint16_t kDlgStatus = 1020;
constexpr uint16_t kDlgVersion = 1025;
// The settings-save dialog, whose failed save is reported with the system's text.
constexpr uint16_t kDlgFileSave = 4009;
// The caption of the nested user-quality sheet.
constexpr uint32_t kStringUserQualityCaption = 5001;

constexpr DWORD kFlagsFile = OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;  // 0x64

// The file kinds in the order they are matched; the profile variant's row
// stands third and matches only beside another file bit.
constexpr FileDialogKind kFileKinds[] = {
    {kDlgKindFileOpenMany, false, kFlagsFile | OFN_ALLOWMULTISELECT | OFN_NOLONGNAMES, 5002, 376, u"*.qst", 0, 0,
     u"OpenFilePath"},
    {kDlgKindFileManager, true, kFlagsFile | OFN_PATHMUSTEXIST, 5003, 376, u"*.qst", 0, 0, u"SaveFilePath"},
    {kDlgKindProfileFile, false, kFlagsFile, 917, 918, u"*.qcm", 2825, 0, u"RefFile2Path"},
    {kDlgKindBitmapFile, false, kFlagsFile, 5004, 377, u"*.bmp", 2341, 0, u"RefFilePath"},
    {kDlgKindOverlaySave, false, kFlagsFile, 5008, 433, u"*.qpo", 0, kItemWdmOvlPath, nullptr},
    {kDlgKindOverlayFile, false, kFlagsFile, 5009, 433, u"*.qpo", 2586, 0, u"QporefPath"},
    {kDlgKindFileSave, true, kFlagsFile, 5010, 376, u"*.qst", 0, 0, u"QstSavePath"},
    {kDlgKindSpoolFolder, false, kFlagsFile, 0, 0, nullptr, 0, 0, nullptr},
};
// The profile variant's second filter: every file.
constexpr uint16_t kProfileAllFilesString = 920;
// The overlay dialog that takes "*.qpo" without an overlay kind.
constexpr uint16_t kDlgOverlay = 1037;

template <size_t N>
void Copy(WCHAR (&to)[N], const WCHAR* from) {
  VxWideCopy(to, N, from ? from : u"");
}

size_t Length(const WCHAR* s) { return s ? VxView(s).size() : 0; }

// After a Read: the controls that depend on the loaded settings on every page
// (the stamp type, the orientation-dependent lists, the source trays, the
// presets, the output trays, the paper sizes) and the chapter lists, so they
// show the loaded chapter table.
void ReinitAfterRead(DriverContext* ctx) {
  static constexpr PageControlPair kChapterLists[] = {{1042, 2813}, {1044, 2800}, {0, 0}};
  PageReinitStampTypeCombo(ctx);
  PageReinitLayoutLists(ctx);
  PageReinitSourceTrayCombos(ctx);
  PageReinitPresetControls(ctx);
  PageReinitOutputTrayCombos(ctx);
  PageReinitPaperSizeCombos(ctx);
  PageReinitControlList(ctx, kChapterLists);
}

// The folder shown first when nothing is remembered: the user's documents (the
// system directory before that folder existed).
void DefaultFolder(WCHAR* out, size_t size) {
  out[0] = 0;
  if (SysIsVistaOrLater()) {
    LPWSTR path = nullptr;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &path)) && path) VxWideCopy(out, size, path);
    CoTaskMemFree(path);
    if (out[0]) return;
  }
  GetSystemDirectoryW(out, static_cast<UINT>(size));
}

// Runs the settings-file work of the New, Read or Delete button on `path`;
// the launcher's result.
INT_PTR FileButtonWork(DriverContext* ctx, SheetState* sheet, const DialogRecord* record, const WCHAR* path,
                       HWND parent) {
  switch (sheet->fileDialogButton) {
    case kFileButtonNew: {
      ScnExportBundle(path, ctx);  // a failed bundle leaves the settings file to be saved all the same
      const int result = SetFileExport(ctx->printer, path, 0, ctx);
      CtxClearAllChanges(ctx);
      if (result == 1) {
        UiSetFileSaveSettingsText(ctx->printer, path, 0, ctx);
        CtxClearAllChanges(ctx);
        sheet->okFlag = 1;  // the saved settings stay as they are
      } else if (record->dialogId == kDlgFileSave) {
        UiShowSystemError(ctx, CtxGetLastFileStatus(ctx), parent);
      }
      return result;
    }
    case kFileButtonRead:
      DlgImportSettingsFile(ctx, path, 0);
      ReinitAfterRead(ctx);
      return 1;
    case kFileButtonDelete:
      if (DeleteFileW(path)) ScnDeleteExport(path, ctx);
      return 1;
  }
  return 1;
}

INT_PTR RunFileDialog(DriverContext* ctx, SheetState* sheet, const DialogRecord* record, HWND parent) {
  auto* block = static_cast<FileDialogBlock*>(SysAllocZero(sizeof(FileDialogBlock)));
  if (!block) return 0;
  block->ofn.hwndOwner = parent;
  INT_PTR result = 0;
  if (DlgPrepareFileDialog(ctx, record, block)) {
    sheet->fileDialogButton = 0;
    sheet->okFlag = 0;  // only the hook's acceptance keeps the changes
    result = DlgRunFileDialog(ctx, record, block);
    if (!result) sheet->okFlag = 0;  // accepted by the hook but refused by the dialog (a name too long)
    if (result && sheet->fileDialogButton) result = FileButtonWork(ctx, sheet, record, block->file, parent);
    sheet->fileDialogButton = 0;
  }
  SysFree(block);
  return result;
}

// The pages of a nested sheet of `group`, the requested one shown first.
INT_PTR RunNestedSheet(DriverContext* ctx, uint32_t group, uint16_t id, HWND parent, HINSTANCE language) {
  int count = 0;
  DialogRecord* rows = UiDialogRows(ctx, &count);
  if (!rows || count <= 0) return 0;
  auto* pages = static_cast<PROPSHEETPAGEW*>(SysAllocZero(static_cast<int64_t>(count) * sizeof(PROPSHEETPAGEW)));
  if (!pages) return 0;
  UINT n = 0, start = 0;
  for (int i = 0; i < count; ++i) {
    DialogRecord& r = rows[i];
    if (!(r.kind & group)) continue;
    if ((r.kind & kDlgKindUserQuality) && RuleIsSymbolHidden(ctx, static_cast<int16_t>(r.symbol))) continue;
    r.window = nullptr;
    if (r.dialogId == id) start = n;
    PROPSHEETPAGEW& p = pages[n++];
    p.dwSize = sizeof(PROPSHEETPAGEW);
    p.dwFlags = PSP_HASHELP;
    p.hInstance = language;
    p.pszTemplate = MAKEINTRESOURCEW(r.dialogId);
    p.pfnDlgProc = PageDlgProc;
    p.lParam = reinterpret_cast<LPARAM>(ctx);
  }
  WCHAR caption[261] = {};
  if (group == kDlgKindUserQuality)
    ResLoadString(ctx, kStringUserQualityCaption, caption, std::size(caption), 0);
  else
    Copy(caption, SysGetPrinterName(ctx));
  PROPSHEETHEADERW h{};
  h.dwSize = sizeof h;
  h.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW | PSH_HASHELP | (SysIsVistaOrLater() ? PSH_NOCONTEXTHELP : 0);
  h.hwndParent = parent;
  h.hInstance = language;
  h.pszCaption = caption;
  h.nPages = n;
  h.nStartPage = start;
  h.ppsp = pages;
  const INT_PTR result = n ? PropertySheetW(&h) : 0;
  SysFree(pages);
  return result;
}

}  // namespace

// ---- the launcher

INT_PTR DlgOpen(DriverContext* ctx, uint32_t kind, uint16_t dialogId, HWND parent) {
  HMODULE language = ctx ? ResLoadLanguageDll(ctx) : nullptr;
  if (!language) return kDlgOpenNoLanguage;
  SheetState* sheet = UiGetSheetState(ctx);
  if (!sheet) return kDlgOpenNotFound;
  const int32_t savedDialog = ctx->dialogId;
  // A dialog whose changes could not be taken back is not opened at all.
  const uint32_t depth = ctx->work ? ctx->work->undoDepth : 0;
  if (!CtxPushDevmodeSnapshot(ctx)) return kDlgOpenNotFound;
  ctx->dialogId = dialogId;
  DialogRecord* record = nullptr;
  int count = 0;
  DialogRecord* rows = UiDialogRows(ctx, &count);
  for (int i = 0; rows && i < count && !record; ++i)
    if (rows[i].dialogId == dialogId) record = &rows[i];
  if (!record) {
    CtxPopDevmodeSnapshot(ctx, 1);
    ctx->dialogId = savedDialog;
    return kDlgOpenNotFound;
  }
  auto* instance = reinterpret_cast<HINSTANCE>(language);
  INT_PTR result;
  if (DlgIsFileDialog(record)) {
    result = RunFileDialog(ctx, sheet, record, parent);
  } else if ((kind & kDlgOpenGroupMask) || (record->kind & kDlgKindUserQuality)) {
    const uint32_t group = (record->kind & kDlgKindUserQuality) ? kDlgKindUserQuality : (kind & kDlgOpenGroupMask);
    result = RunNestedSheet(ctx, group, dialogId, parent, instance);
  } else {
    ctx->dialogId = dialogId;
    record->modalOpen = 1;
    result = DialogBoxParamW(instance, MAKEINTRESOURCEW(dialogId), parent, DlgProc, reinterpret_cast<LPARAM>(ctx));
    record->modalOpen = 0;
    if (sheet->rootDialogId == dialogId) sheet->rootDialogId = 0;
  }
  ctx->dialogId = savedDialog;
  DialogRecord* caller = nullptr;
  for (int i = 0; rows && i < count && !caller; ++i)
    if (rows[i].dialogId == savedDialog) caller = &rows[i];
  ModuleSlot slot[1] = {reinterpret_cast<uintptr_t>(caller)};
  // Levels the dialog pushed and left (a first binding leaves one) go first,
  // so the pop below is this open's own.
  while (ctx->work->undoDepth > depth + 1 && CtxPopDevmodeSnapshot(ctx, 0)) {
  }
  if (sheet->okFlag) {
    CtxPopDevmodeSnapshot(ctx, 0);
    if (caller) CtxBroadcastEvent(ctx, kModEventDialogAccepted, slot);
    if (parent && caller && caller->window) {
      if (dialogId != kDlgStatus && dialogId != kDlgVersion)
        SendMessageW(GetParent(caller->window), PSM_CHANGED, reinterpret_cast<WPARAM>(caller->window), 0);
      PageRefreshControls(ctx, caller, 1);
    }
  } else {
    CtxPopDevmodeSnapshot(ctx, 1);
    if (caller) CtxBroadcastEvent(ctx, kModEventDialogCancelled, slot);
  }
  return result;
}

// ---- the file-dialog table

int DlgIsFileDialog(const DialogRecord* record) { return record && (record->kind & kDlgKindFileMask) ? 1 : 0; }

const FileDialogKind* DlgFindFileDialogKind(const DialogRecord* record) {
  if (!DlgIsFileDialog(record)) return nullptr;
  for (const FileDialogKind& k : kFileKinds)
    if (record->kind & k.kind) return &k;
  return nullptr;
}

const WCHAR* DlgGetFileDialogPattern(const DialogRecord* record, HWND fileDialog) {
  const uint16_t kind = record ? record->kind : 0;
  if (kind & kDlgKindProfileFile) {
    const LRESULT type = fileDialog ? SendDlgItemMessageW(fileDialog, kFileCtlTypes, CB_GETCURSEL, 0, 0) : 0;
    return type > 0 ? u"*.*" : u"*.qcm";
  }
  if (kind & kDlgKindBitmapFile) return u"*.bmp";
  if ((kind & (kDlgKindOverlaySave | kDlgKindOverlayFile)) || (record && record->dialogId == kDlgOverlay))
    return u"*.qpo";
  return u"*.qst";
}

int DlgHasPatternExtension(const WCHAR* pattern, const WCHAR* tail) {
  if (!pattern || !tail) return 0;
  const std::u16string_view p = pattern, t = tail;
  if (p == u"*.*") return 1;
  if (p.size() != 5 || p.substr(0, 2) != u"*." || t.size() != 4 || t[0] != u'.') return 0;
  for (size_t i = 0; i < 3; ++i) {
    const WCHAR want = p[i + 2];
    const WCHAR upper = want >= u'a' && want <= u'z' ? static_cast<WCHAR>(want - 32) : want;
    if (t[i + 1] != want && t[i + 1] != upper) return 0;
  }
  return 1;
}

const WCHAR* DlgGetFolderKey(const DialogRecord* record) {
  const FileDialogKind* k = DlgFindFileDialogKind(record);
  return k ? k->folderKey : nullptr;
}

// ---- folders

int DlgCutToFolder(WCHAR* path) {
  if (!path) return 0;
  const size_t n = Length(path);
  size_t cut = n;
  while (cut > 0 && path[cut - 1] != u'\\') --cut;
  if (cut == 0) return 0;  // no folder
  --cut;                   // the backslash
  if (cut == 2 && path[1] == u':') ++cut;  // "X:\" keeps its backslash
  path[cut] = 0;
  return 1;
}

int DlgReadFileFolder(DriverContext* ctx, const DialogRecord* record, WCHAR* buffer, size_t size) {
  if (!buffer || !size) return 0;
  buffer[0] = 0;
  const WCHAR* key = DlgGetFolderKey(record);
  const WCHAR* ini = ctx ? IniGetSettingsPath(ctx) : nullptr;
  if (!key || !ini) return 0;
  IniReadString(SysGetPrinterName(ctx), key, u"", buffer, static_cast<uint32_t>(std::min<size_t>(size, MAX_PATH)), ini);
  return static_cast<int>(Length(buffer));
}

int DlgRememberFileFolder(DriverContext* ctx, const DialogRecord* record, const WCHAR* path) {
  const WCHAR* key = DlgGetFolderKey(record);
  const WCHAR* ini = ctx ? IniGetSettingsPath(ctx) : nullptr;
  if (!key || !ini || !path) return 0;
  WCHAR folder[kFileDialogChars] = {};
  if (!VxWideCopy(folder, std::size(folder), path) || !DlgCutToFolder(folder)) return 0;
  return IniWriteString(SysGetPrinterName(ctx), key, folder, ini) == 1 ? 1 : 0;
}

int FileExistsAnsi(const WCHAR* path) {
  if (!path || !path[0]) return 0;
  char ansi[kFileDialogChars] = {};
  const int n = WideCharToMultiByte(CP_ACP, 0, path, -1, ansi, sizeof ansi, nullptr, nullptr);
  if (n <= 0) return 0;
  const HFILE file = _lopen(ansi, OF_READ);
  if (file == HFILE_ERROR) return 0;
  _lclose(file);
  return 1;
}

// ---- the file dialog's preparation and run

int DlgPrepareFileDialog(DriverContext* ctx, const DialogRecord* record, FileDialogBlock* block) {
  const FileDialogKind* k = DlgFindFileDialogKind(record);
  if (!ctx || !k || !block) return 0;
  OPENFILENAMEW& ofn = block->ofn;
  ofn.lStructSize = sizeof(OPENFILENAMEW);
  ofn.hInstance = reinterpret_cast<HINSTANCE>(ResLoadLanguageDll(ctx));
  ofn.lpstrFile = block->file;
  ofn.nMaxFile = kFileDialogChars;
  ofn.lpstrInitialDir = block->folder;
  ofn.lpstrTitle = block->title;
  ofn.lpstrFilter = block->filter;
  ofn.nFilterIndex = 1;
  ofn.lpTemplateName = MAKEINTRESOURCEW(record->dialogId);
  ofn.lpfnHook = (record->kind & kDlgKindProfileFile) ? CmmProfileOpenHookProc : DlgFileHook;
  ofn.lCustData = reinterpret_cast<LPARAM>(ctx);
  ofn.Flags = k->flags;
  block->title[0] = 0;
  if (k->titleString) ResLoadString(ctx, k->titleString, block->title, kFileDialogChars, 0);
  ofn.lpstrDefExt = k->pattern ? k->pattern + 2 : nullptr;
  // The filter: name, pattern, and for the profile variant every file; then the
  // closing empty string (the block is zero-filled).
  if (k->filterString) {
    size_t at = 0;
    auto add = [&](uint16_t nameString, const WCHAR* pattern) {
      WCHAR name[256] = {};
      ResLoadString(ctx, nameString, name, std::size(name), 0);
      for (const WCHAR* part : {static_cast<const WCHAR*>(name), pattern}) {
        const size_t n = Length(part);
        if (at + n + 2 >= kFileDialogChars) return;
        std::copy(part, part + n, block->filter + at);
        at += n + 1;
      }
    };
    add(k->filterString, k->pattern);
    if (record->kind & kDlgKindProfileFile) add(kProfileAllFilesString, u"*.*");
  }

  if (k->kind == kDlgKindSpoolFolder) {
    DlgPrepareSpoolFolder(ctx, block);
    return 1;
  }
  // The initial name: the pattern, or the file the target setting names.
  bool fromSetting = false;
  if (k->targetControl) {
    CtlGetTextById(ctx, k->targetControl, block->file, kFileDialogChars);
    fromSetting = block->file[0] != 0;
  } else if (k->targetItem) {
    ItemReadText(ctx, ItemFindById(ctx, k->targetItem), block->file, kFileDialogChars);
    fromSetting = block->file[0] != 0;
  }
  if (!fromSetting) Copy(block->file, k->pattern);
  // The initial folder.
  if (!fromSetting) {
    if (!DlgReadFileFolder(ctx, record, block->folder, kFileDialogChars))
      DefaultFolder(block->folder, kFileDialogChars);
  } else if (k->kind == kDlgKindOverlaySave || FileExistsAnsi(block->file)) {
    Copy(block->folder, block->file);
    if (!DlgCutToFolder(block->folder)) block->folder[0] = 0;
  } else {
    DefaultFolder(block->folder, kFileDialogChars);
  }
  return 1;
}

BOOL DlgRunFileDialog(DriverContext* ctx, const DialogRecord* record, FileDialogBlock* block) {
  const FileDialogKind* k = DlgFindFileDialogKind(record);
  if (!ctx || !k || !block) return FALSE;
  const BOOL accepted = k->save ? GetSaveFileNameW(&block->ofn) : GetOpenFileNameW(&block->ofn);
  const DWORD error = CommDlgExtendedError();
  if (!accepted) {
    if (error) DlgResetRuleDialogGuard(ctx, 0, 0, 0, 1);
    return FALSE;
  }
  if (k->targetControl) CtlSetTextById(ctx, k->targetControl, block->file);
  if (k->targetItem) ItemWriteText(ctx, ItemFindById(ctx, k->targetItem), block->file);
  if (k->kind == kDlgKindSpoolFolder) return accepted;
  DlgRememberFileFolder(ctx, record, block->file);
  UiKeepLastFile(ctx, block->file, block->ofn.nFileOffset);
  return accepted;
}

// ---- files in use

namespace {

// A path in one form for comparison: forward slashes as backslashes, repeated
// backslashes as one, "." and ".." segments resolved. False when it does not fit.
bool Canonical(const WCHAR* path, WCHAR* out, size_t size) {
  std::u16string_view p = path ? path : u"";
  size_t n = 0;
  size_t root = 0;  // segments before this stay ("X:\" or "\")
  for (size_t i = 0; i < p.size();) {
    size_t end = i;
    while (end < p.size() && p[end] != u'\\' && p[end] != u'/') ++end;
    const std::u16string_view seg = p.substr(i, end - i);
    const bool sep = end < p.size();
    if (seg == u".") {
    } else if (seg == u"..") {
      while (n > root && out[n - 1] == u'\\') --n;
      while (n > root && out[n - 1] != u'\\') --n;
    } else if (!seg.empty() || i == 0) {
      if (n + seg.size() + 2 > size) return false;
      std::copy(seg.begin(), seg.end(), out + n);
      n += seg.size();
      if (sep) out[n++] = u'\\';
      if (i == 0) root = n;
    }
    i = sep ? end + 1 : end;
  }
  out[n] = 0;
  return true;
}

bool SameFile(const WCHAR* a, const WCHAR* b) {
  WCHAR ca[kFileDialogChars], cb[kFileDialogChars];
  return a && b && a[0] && b[0] && Canonical(a, ca, std::size(ca)) && Canonical(b, cb, std::size(cb)) &&
         lstrcmpiW(ca, cb) == 0;
}

}  // namespace

int PresetIsFileInUse(DriverContext* ctx, const WCHAR* path) {
  if (!ctx || !path || !path[0]) return 0;
  WCHAR entry[kListPathMax + 1];
  for (int32_t n = 0, count = PresetReadCount(ctx); n < count; ++n) {
    entry[0] = 0;
    if (PresetReadEntry(ctx, n, entry, nullptr, nullptr) && SameFile(entry, path)) return 1;
  }
  for (int32_t n = 0, count = QualityReadCount(ctx); n < count; ++n) {
    entry[0] = 0;
    if (QualityReadEntry(ctx, n, entry, nullptr) && SameFile(entry, path)) return 1;
  }
  return 0;
}
