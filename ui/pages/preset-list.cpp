// The preset list of the user interface: the core's list keys and snapshots
// with the interface's settings-file import and export, messages, and the
// per-user files of new presets.
#include "ui/pages/preset-list.h"

#include <cstring>

#include "core/model/change-flags.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/snapshot.h"
#include "core/model/sys-services.h"
#include "core/settings/ini.h"
#include "core/settings/lists.h"
#include "core/settings/paths.h"
#include "core/settings/public-fields.h"
#include "core/settings/section-loan.h"
#include "core/settings/setfile.h"
#include "platform/base.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/sheet.h"
#include "platform/window.h"
#include "tables/build-switches.h"
#include "tables/item-ids.h"
#include "ui/host/message-box.h"
#include "ui/setup/ui-setfile.h"

namespace {

constexpr uint32_t kKeyChars = 48;
constexpr uint32_t kReadonlyChars = 16;
constexpr uint32_t kUserFileCount = 10000;
constexpr const WCHAR* kFirstPresetKey = u"PresetList0";

// Where the list lives: the settings ini and its printer section.
struct ListIni {
  const WCHAR* path = nullptr;
  const WCHAR* section = nullptr;
  explicit ListIni(DriverContext* ctx) {
    const WCHAR* ini = ctx && ctx->work ? IniGetSettingsPath(ctx) : nullptr;
    if (!ini || !ini[0]) return;
    path = ini;
    section = SysGetPrinterName(ctx);
  }
  bool ok() const { return path && section && section[0]; }
  void Read(const WCHAR* key, WCHAR* out, uint32_t capacity) const {
    out[0] = 0;
    if (ok() && key) IniReadString(section, key, u"", out, capacity, path);
  }
  bool Write(const WCHAR* key, const WCHAR* value) const { return ok() && key && IniWriteString(section, key, value, path); }
};

// "<key>Name" (type 1) or "<key>Comment" (type 2); the key itself for other
// types. False when it does not fit.
bool EntryKey(const WCHAR* key, uint32_t type, WCHAR* out) {
  const WCHAR* suffix = type == 1 ? u"Name" : type == 2 ? u"Comment" : u"";
  return key && VxFormatW(out, kKeyChars, u"%s%s", key, suffix) > 0;
}

bool IndexKey(int32_t n, WCHAR* out) { return n >= 0 && n < kPresetMax && PresetFormatKey(out, kKeyChars, n, 0); }

// The list count, kept within the sixteen entries a list can hold whatever the
// ini says.
int32_t EntryCount(DriverContext* ctx) {
  const int32_t count = PresetReadCount(ctx);
  return count < 0 ? 0 : count > kPresetMax ? kPresetMax : count;
}

// The key a list row carries as its text.
bool RowKey(HWND list, int row, WCHAR* out) {
  out[0] = 0;
  if (!list || row < 0) return false;
  const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
  if (length <= 0 || length >= static_cast<LRESULT>(kKeyChars)) return false;
  return SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(out)) > 0;
}

void DropSnapshots(DriverContext* ctx) { PresetSnapshot(ctx, nullptr, kSnapshotFree); }

// The save guard: on a terminal-server build switch, only an administrator
// saves lists of a terminal-server session.
bool SaveAllowed(DriverContext* ctx) {
  if (!(BuildVariantFlags & kBuildFlagTerminalServerShortcut)) return true;
  return !ItemGetValue(ctx, kItemQdmTSE) || ItemGetValue(ctx, kItemQdmAdmin);
}

// Name and comment of the entry under `key` into settings 945 and 946 (cut to
// their fields, always terminated).
void LoadEntryText(DriverContext* ctx, const ListIni& list, const WCHAR* key) {
  WCHAR entryKey[kKeyChars];
  WCHAR text[kPresetTextChars];
  const uint32_t items[2] = {kItemWdmPresetName, kItemWdmPresetComment};
  for (uint32_t type = 1; type <= 2; ++type) {
    text[0] = 0;
    if (EntryKey(key, type, entryKey)) list.Read(entryKey, text, kPresetTextChars);
    ItemWriteText(ctx, ItemFindById(ctx, items[type - 1]), text);
  }
}

// The end of an apply: stamp check, snapshot, the message of a file that
// could not be read, then the chapters re-check (which may tell of trays of
// their own, after it).
void FinishApply(DriverContext* ctx, const WCHAR* key, bool unreadable) {
  PresetSyncStamp(ctx);
  PresetSnapshot(ctx, key, kSnapshotStore);
  if (unreadable) UiWarnBox(ctx, nullptr, kUiMsgPresetUnreadable, MB_OK);
  ModRaiseChapterRecheck(ctx);
}

// A preset file imported with the preset class; false when it could not be
// read whole (the context is then as it was).
bool ImportPreset(DriverContext* ctx, const WCHAR* path, uint32_t flags) {
  const int result = UiSetFileImport(ctx->printer, path, flags, ctx);
  return result && CtxGetLastFileStatus(ctx) == kSetFileStatusDone;
}

// The companion name: the file-name part with the extension "qsd", in the
// shared settings folder.
bool CompanionPath(DriverContext* ctx, const WCHAR* path, WCHAR* out) {
  WCHAR name[kPresetPathChars] = {};
  if (!VxWideCopy(name, kPresetPathChars, VxView(PathFindFileName(path)))) return false;
  WCHAR* dot = nullptr;
  for (WCHAR* p = name; *p; ++p)
    if (*p == u'.') dot = p;
  const size_t stem = dot ? static_cast<size_t>(dot - name) : VxView(name).size();
  if (stem + 5 > kPresetPathChars) return false;
  VxWideCopy(name + stem, kPresetPathChars - stem, VxView(u".qsd"));
  if (!PathIsPlainFileName(name)) return false;
  out[0] = 0;
  PathJoinSharedDir(out, kPresetTextChars, name, ctx);
  return out[0] != 0;
}

// The folder of per-user preset files.
bool UserFileFolder(DriverContext* ctx, WCHAR* out) {
  const bool perUser = SysIsTerminalServer(ctx->printer) && !(ctx->work->kind & kKindInstalling);
  return (perUser ? PathGetUserDir(out, kPresetPathChars, ctx) : PathGetSharedDir(out, kPresetPathChars, ctx)) > 0;
}

// An installed default's copy ("qsr") is not the preset's own file.
bool IsInstalledCopy(std::u16string_view path) { return !path.empty() && (path.back() == u'r' || path.back() == u'R'); }

// The paths the entries of the list name, read once.
struct EntryPaths {
  WCHAR paths[kPresetMax][kPresetPathChars] = {};
  int32_t count = 0;
  EntryPaths(DriverContext* ctx, const ListIni& ini) {
    WCHAR key[kKeyChars];
    count = EntryCount(ctx);
    for (int32_t n = 0; n < count; ++n)
      if (IndexKey(n, key)) ini.Read(key, paths[n], kPresetPathChars);
  }
  // Whether an entry other than `except` names the file (paths compare
  // without regard to case, as the file system does).
  bool Name(const WCHAR* path, int32_t except) const {
    for (int32_t n = 0; n < count; ++n)
      if (n != except && paths[n][0] && lstrcmpiW(paths[n], path) == 0) return true;
    return false;
  }
};

bool IsFolder(const WCHAR* path) {
  const DWORD a = GetFileAttributesW(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}
bool IsThere(const WCHAR* path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

// Takes back a file a failed save made: a file that was not there before goes.
void RemoveMadeFile(const WCHAR* path, bool existed) {
  if (!existed && IsThere(path) && !IsFolder(path)) DeleteFileW(path);
}

}  // namespace

// ---- list keys and rows

int PresetSwapKeys(DriverContext* ctx, const WCHAR* section, const WCHAR* keyA, const WCHAR* keyB) {
  const ListIni list(ctx);
  if (!list.ok() || !section || !keyA || !keyB) return 0;
  WCHAR a[kPresetTextChars] = {}, b[kPresetTextChars] = {};
  IniReadString(section, keyA, u"", a, kPresetTextChars, list.path);
  IniReadString(section, keyB, u"", b, kPresetTextChars, list.path);
  const int first = IniWriteString(section, keyA, b, list.path);
  const int second = IniWriteString(section, keyB, a, list.path);
  return first && second ? 1 : 0;
}

int PresetSwapEntries(DriverContext* ctx, HWND list, int rowA, int rowB) {
  WCHAR a[kKeyChars], b[kKeyChars];
  return RowKey(list, rowA, a) && RowKey(list, rowB, b) ? PresetSwapEntryKeys(ctx, a, b) : 0;
}

int PresetSwapEntryKeys(DriverContext* ctx, const WCHAR* a, const WCHAR* b) {
  WCHAR keyA[kKeyChars], keyB[kKeyChars];
  const ListIni ini(ctx);
  if (!ini.ok() || !a || !b) return 0;
  int ok = 1;
  for (uint32_t type = 0; type <= 2; ++type)
    ok &= EntryKey(a, type, keyA) && EntryKey(b, type, keyB) && PresetSwapKeys(ctx, ini.section, keyA, keyB);
  DropSnapshots(ctx);
  return ok;
}

namespace {

// The name and comment of the entry under `key`.
int WriteEntryText(DriverContext* ctx, const WCHAR* key, const WCHAR* name, const WCHAR* comment) {
  WCHAR entryKey[kKeyChars];
  const ListIni ini(ctx);
  if (!ini.ok() || !key) return 0;
  int ok = EntryKey(key, 1, entryKey) && ini.Write(entryKey, name ? name : u"");
  ok = EntryKey(key, 2, entryKey) && ini.Write(entryKey, comment ? comment : u"") && ok;
  DropSnapshots(ctx);
  return ok ? 1 : 0;
}

}  // namespace

int PresetClearEntryText(DriverContext* ctx, HWND list, int row, const WCHAR* name, const WCHAR* comment) {
  WCHAR key[kKeyChars];
  return RowKey(list, row, key) ? WriteEntryText(ctx, key, name, comment) : 0;
}

int PresetRemoveLastEntry(DriverContext* ctx, HWND list, int row) {
  WCHAR key[kKeyChars];
  return RowKey(list, row, key) ? PresetRemoveLastEntryKey(ctx, key) : 0;
}

int PresetRemoveLastEntryKey(DriverContext* ctx, const WCHAR* key) {
  WCHAR count[16];
  const ListIni ini(ctx);
  if (!ini.ok() || !key) return 0;
  int ok = ini.Write(key, u"");
  ok = WriteEntryText(ctx, key, u"", u"") && ok;
  const int32_t n = PresetReadCount(ctx);
  if (n > 0) ok = VxFormatW(count, 16, u"%d", n - 1) > 0 && ini.Write(u"Count", count) && ok;
  DropSnapshots(ctx);
  return ok ? 1 : 0;
}

int PresetReadListEntryText(DriverContext* ctx, HWND list, int row, uint32_t type, WCHAR* out) {
  if (!out) return 0;
  out[0] = 0;
  WCHAR key[kKeyChars], entryKey[kKeyChars];
  const ListIni ini(ctx);
  if (!ini.ok() || !RowKey(list, row, key) || !EntryKey(key, type == 1 || type == 2 ? type : 0, entryKey)) return 0;
  ini.Read(entryKey, out, kPresetTextChars);
  return 1;
}

// ---- names

int32_t PresetFindByName(DriverContext* ctx, const WCHAR* name, int32_t preferred) {
  const ListIni ini(ctx);
  if (!ini.ok() || !name) return -1;
  int32_t found = -1;
  WCHAR key[kKeyChars], text[kPresetPathChars];
  for (int32_t n = 0; n < EntryCount(ctx); ++n) {
    if (!PresetFormatKey(key, kKeyChars, n, 1)) continue;
    ini.Read(key, text, kPresetPathChars);
    if (VxView(text) != VxView(name)) continue;
    if (n == preferred) return n;
    if (found < 0) found = n;
  }
  return found;
}

int32_t PresetFindDuplicateName(DriverContext* ctx, HWND dialog, int32_t index) {
  const ListIni ini(ctx);
  if (!ini.ok()) return -1;
  const int32_t count = EntryCount(ctx);
  WCHAR names[kPresetMax][kPresetPathChars] = {};
  WCHAR key[kKeyChars];
  for (int32_t n = 0; n < count; ++n)
    if (PresetFormatKey(key, kKeyChars, n, 1)) ini.Read(key, names[n], kPresetPathChars);
  if (index < 0) {
    for (int32_t i = 0; i < count; ++i)
      for (int32_t j = i + 1; j < count; ++j)
        if (VxView(names[i]) == VxView(names[j])) return j;
    return -1;
  }
  WCHAR edited[kPresetPathChars] = {};
  if (!dialog || !GetDlgItemTextW(dialog, kPresetNameEdit, edited, static_cast<int>(kPresetPathChars) - 1)) edited[0] = 0;
  for (int32_t j = 0; j < count; ++j)
    if (j != index && VxView(names[j]) == VxView(edited)) return index == 0 && j > 0 ? j : index;
  return -1;
}

int32_t PresetCheckDuplicateName(DriverContext* ctx, HWND dialog, int32_t index) {
  const int32_t found = PresetFindDuplicateName(ctx, dialog, index);
  if (found >= 0 && dialog) PostMessageW(dialog, kUiMsgPresetDuplicate, static_cast<WPARAM>(found), 0);
  return found;
}

// ---- apply

// PresetApplyByKey: a file that cannot be read whole leaves the entry without
// a file, and the first preset's settings come in its place.
int PresetApplyByKey(DriverContext* ctx, const WCHAR* key) {
  if (!ctx || !ctx->work || !ctx->devmode || !key) return 0;
  if (PresetSnapshot(ctx, key, kSnapshotRestore)) return 1;
  const ListIni ini(ctx);
  bool failed = false;
  if (ini.ok()) {
    WCHAR path[kPresetPathChars];
    ini.Read(key, path, kPresetPathChars);
    CtxSetLastFileStatus(ctx, kSetFileStatusDone);
    if (!path[0]) ini.Read(kFirstPresetKey, path, kPresetPathChars);
    if (path[0] && !ImportPreset(ctx, path, kSetFileUnfiltered | kSetFilePreset)) {
      failed = true;
      ini.Write(key, u"");
      CtxSetLastFileStatus(ctx, kSetFileStatusDone);
      ini.Read(kFirstPresetKey, path, kPresetPathChars);
      UiSetFileImport(ctx->printer, path, kSetFilePreset, ctx);
    }
    LoadEntryText(ctx, ini, key);
  }
  FinishApply(ctx, key, failed);
  return 1;
}

void PresetApplyByIndex(DriverContext* ctx, int32_t n) {
  WCHAR key[kKeyChars];
  if (IndexKey(n, key)) {
    PresetApplyByKey(ctx, key);
    return;
  }
  if (!ctx || !ctx->devmode) return;
  ItemWriteText(ctx, ItemFindById(ctx, kItemWdmPresetName), u"");
  ItemWriteText(ctx, ItemFindById(ctx, kItemWdmPresetComment), u"");
}

// PresetApplyCompanion: the companion's settings lie in the language section.
void PresetApplyCompanion(DriverContext* ctx, int32_t n) {
  WCHAR key[kKeyChars], path[kPresetPathChars], companion[kPresetTextChars];
  const ListIni ini(ctx);
  if (!ctx || !ctx->devmode || !ini.ok() || !IndexKey(n, key)) return;
  ini.Read(key, path, kPresetPathChars);
  CtxSetLastFileStatus(ctx, kSetFileStatusDone);
  if (!path[0] || !CompanionPath(ctx, path, companion) || !FileExists(companion)) return;
  if (PresetSnapshot(ctx, key, kSnapshotRestore)) return;
  {
    PrinterNameLoan name(ctx);
    name.Lend(IniSetLanguageSectionFromItem(ctx));
    UiSetFileImport(ctx->printer, companion, kSetFileUnfiltered | kSetFilePreset, ctx);
  }
  LoadEntryText(ctx, ini, key);
  FinishApply(ctx, key, false);
}

// ---- save

int PresetSaveFileByKey(DriverContext* ctx, const WCHAR* key) {
  const ListIni ini(ctx);
  if (!ctx || !ctx->devmode || !ini.ok() || !key) return 0;
  WCHAR path[kPresetPathChars];
  ini.Read(key, path, kPresetPathChars);
  // The list sits in a file other users may write: its paths are written only
  // inside the settings folders.
  const int ok = ListPathIsConfined(ctx, path, false) && SetFileExport(ctx->printer, path, kSetFilePreset, ctx);
  DropSnapshots(ctx);
  return ok ? 1 : 0;
}

int PresetSaveByKey(DriverContext* ctx, const WCHAR* key) {
  if (!PresetSaveFileByKey(ctx, key)) return 0;
  const ListIni ini(ctx);
  WCHAR entryKey[kKeyChars], text[kPresetCommentBytes];
  int ok = 1;
  const uint32_t items[2] = {kItemWdmPresetName, kItemWdmPresetComment};
  for (uint32_t type = 1; type <= 2; ++type) {
    text[0] = 0;
    ItemReadText(ctx, ItemFindById(ctx, items[type - 1]), text, kPresetCommentBytes);
    ok = EntryKey(key, type, entryKey) && ini.Write(entryKey, text) && ok;
  }
  DropSnapshots(ctx);
  return ok ? 1 : 0;
}

int UiPresetSaveByIndex(DriverContext* ctx, int32_t n) {
  WCHAR key[kKeyChars];
  return ctx && SaveAllowed(ctx) && IndexKey(n, key) ? PresetSaveByKey(ctx, key) : 0;
}

int UiPresetSaveFileByIndex(DriverContext* ctx, int32_t n) {
  WCHAR key[kKeyChars];
  return ctx && SaveAllowed(ctx) && IndexKey(n, key) ? PresetSaveFileByKey(ctx, key) : 0;
}

bool PresetFileIsWritable(DriverContext* ctx, const WCHAR* path) {
  if (!ctx || !ctx->work || !path) return true;
  return IniReadInt(SysGetPrinterName(ctx), u"Readonly", 0, path) != 1;
}

bool PresetIsWritable(DriverContext* ctx, int32_t n) {
  WCHAR key[kKeyChars], path[kPresetPathChars];
  const ListIni ini(ctx);
  if (!ini.ok() || !IndexKey(n, key)) return false;
  ini.Read(key, path, kPresetPathChars);
  return PresetFileIsWritable(ctx, path);
}

// PresetMakeUserFileName: a name is taken while its file says which machine
// wrote it, while an entry of the list names it (a file of a preset never
// written yet says nothing), and while a folder has it.
int PresetMakeUserFileName(DriverContext* ctx, WCHAR* out) {
  if (!out) return 0;
  out[0] = 0;
  WCHAR folder[kPresetPathChars] = {};
  const ListIni ini(ctx);
  if (!ctx || !ctx->work || !ini.ok() || !UserFileFolder(ctx, folder)) return 0;
  const WCHAR* section = SysGetPrinterName(ctx);
  const EntryPaths named(ctx, ini);
  for (uint32_t i = 0; i < kUserFileCount; ++i) {
    if (VxFormatW(out, kPresetTextChars, u"%s\\user%04u.qst", folder, i) <= 0) break;
    if (!named.Name(out, -1) && IniReadInt(section, u"QstMachine", 0, out) == 0 && !IsFolder(out)) return 1;
  }
  // Every name taken: no name at all rather than the last one, whose file
  // belongs to another preset and would be written over.
  out[0] = 0;
  return 0;
}

int PresetEnsureUserFile(DriverContext* ctx, int32_t n) {
  WCHAR key[kKeyChars], path[kPresetPathChars], made[kPresetTextChars];
  const ListIni ini(ctx);
  if (!ctx || !SaveAllowed(ctx) || !ini.ok() || !IndexKey(n, key)) return 0;
  ini.Read(key, path, kPresetPathChars);
  if (!path[0]) {
    if (!PresetMakeUserFileName(ctx, made) || !ini.Write(key, made)) return 0;
    VxWideCopy(path, kPresetPathChars, VxView(made));
  }
  if (VxView(path).size() < 3) return 1;
  // A file another entry names too is not this preset's own either: a save
  // into it would change the other preset.
  if (!IsInstalledCopy(VxView(path)) && !EntryPaths(ctx, ini).Name(path, n)) return 1;
  return PresetMakeUserFileName(ctx, made) && ini.Write(key, made) ? 1 : 0;
}

// PresetSaveNew: under the settings mutex from the choice of the name to the
// new count, so two saves never take one name or one entry.
int32_t PresetSaveNew(DriverContext* ctx) {
  const ListIni ini(ctx);
  if (!ctx || !ctx->devmode || !ini.ok() || !SaveAllowed(ctx)) return -1;
  const SettingsMutexHold hold(ctx);
  const int32_t n = PresetReadCount(ctx);
  WCHAR path[kPresetTextChars];
  if (n < 0 || n >= kPresetMax || !PresetMakeUserFileName(ctx, path)) return -1;
  const bool existed = IsThere(path);
  WCHAR name[kPresetNameBytes] = {}, comment[kPresetCommentBytes] = {};
  ItemReadText(ctx, ItemFindById(ctx, kItemWdmPresetName), name, kPresetNameBytes);
  ItemReadText(ctx, ItemFindById(ctx, kItemWdmPresetComment), comment, kPresetCommentBytes);
  // The entry's count is written last: an entry not appended whole lies past
  // the count, outside the list.
  const bool saved = ListPathIsConfined(ctx, path, false) && SetFileExport(ctx->printer, path, kSetFilePreset, ctx) &&
                     PresetAppendEntry(ctx, path, name, comment);
  if (!saved) RemoveMadeFile(path, existed);
  DropSnapshots(ctx);
  return saved ? n : -1;
}

// PresetSaveOwn: the entry's path is put back and a file made for it removed
// when the save does not go through.
int PresetSaveOwn(DriverContext* ctx, int32_t n) {
  WCHAR key[kKeyChars], before[kPresetPathChars], path[kPresetPathChars];
  const ListIni ini(ctx);
  if (!ctx || !ctx->devmode || !ini.ok() || !IndexKey(n, key) || n >= EntryCount(ctx) || !SaveAllowed(ctx))
    return kPresetSaveFailed;
  const SettingsMutexHold hold(ctx);
  ini.Read(key, before, kPresetPathChars);
  if (!PresetEnsureUserFile(ctx, n)) return kPresetSaveFailed;
  ini.Read(key, path, kPresetPathChars);
  const bool existed = IsThere(path);
  int result = kPresetSaveFailed;
  if (!PresetFileIsWritable(ctx, path))
    result = kPresetSaveReadOnly;
  else if (PresetSaveByKey(ctx, key))
    result = kPresetSaved;
  if (result != kPresetSaved && VxView(path) != VxView(before)) {
    ini.Write(key, before);
    RemoveMadeFile(path, existed);
  }
  DropSnapshots(ctx);
  return result;
}

// PresetResaveAll: each preset is applied and saved again; the export
// rewrites a file's section, so its "Readonly" is put back after.
void PresetResaveAll(DriverContext* ctx) {
  const ListIni ini(ctx);
  if (!ctx || !ctx->devmode || !ini.ok() || !CtxPushDevmodeSnapshot(ctx)) return;
  WCHAR key[kKeyChars], path[kPresetPathChars], readonly[kReadonlyChars];
  for (int32_t n = 0; n < EntryCount(ctx); ++n) {
    if (!IndexKey(n, key)) continue;
    ini.Read(key, path, kPresetPathChars);
    readonly[0] = 0;
    if (path[0]) IniReadString(SysGetPrinterName(ctx), u"Readonly", u"", readonly, kReadonlyChars, path);
    PresetApplyCompanion(ctx, n);
    PresetApplyByIndex(ctx, n);
    UiPresetSaveByIndex(ctx, n);
    ini.Read(key, path, kPresetPathChars);
    if (readonly[0] && ListFileIsWritable(ctx, path)) IniWriteString(SysGetPrinterName(ctx), u"Readonly", readonly, path);
  }
  CtxPopDevmodeSnapshot(ctx, 1);
}

char* PresetGetNameBuffer(DriverContext* ctx) {
  return ctx ? reinterpret_cast<char*>(ItemGetFieldPtr(ctx, ItemFindById(ctx, kItemWdmPresetName))) : nullptr;
}

char* PresetGetCommentBuffer(DriverContext* ctx) {
  return ctx ? reinterpret_cast<char*>(ItemGetFieldPtr(ctx, ItemFindById(ctx, kItemWdmPresetComment))) : nullptr;
}

bool PresetSaveAllowed(DriverContext* ctx) { return ctx && SaveAllowed(ctx); }
