// Default presets: installation of the default settings files into the preset
// list, their user copies, and the reconciliation of the list with them.
//
// Every file this step writes, copies or deletes is confined: user copies are
// made in the settings folder from a file name only, and a default file named
// by the list is refreshed only inside the settings, shared or driver folder.
#include "core/settings/presets-default.h"

#include "core/model/change-flags.h"
#include "core/model/dialog-find.h"
#include "core/model/model-query.h"
#include "core/model/rule-engine.h"
#include "core/model/sys-services.h"
#include "core/model/value-list.h"
#include "core/settings/ini.h"
#include "core/settings/lists.h"
#include "core/settings/paths.h"
#include "core/settings/settings-undo.h"
#include "core/settings/setfile.h"
#include "platform/base.h"
#include "platform/format.h"
#include "tables/build-switches.h"
#include "tables/item-ids.h"

namespace {

// Rebuilds a preset list from the default settings files that an ini-style list names.
// PresetInstallDefaultsConfirmed takes a snapshot of the current presets, reads every default
// path, marks the presets that no longer fit, and only then clears the list and appends the
// survivors. PresetInstallFromList next walks the same default files and adds those the snapshot
// lacks. Its flags also let it refresh, rewrite or delete the user copies. Until the clearing step
// any failure leaves the preset list untouched, so everything that can fail belongs before it.
constexpr uint32_t kPath = 261;
// Upper bound of the walk in PresetInstallFromList, whatever count the list states.
constexpr uint32_t kMaxFiles = 65534;

// Accepts "C:\x" but not "\\server\x", since the second character must be a colon. The callers use
// it to refuse a settings ini that is not on a drive letter.
bool IsDrivePath(const WCHAR* path) { return path && path[0] && path[1] == u':'; }

// Default file i of the list, expanded; false when empty or unexpandable.
bool ReadDefaultFile(const WCHAR* list, const WCHAR* section, uint32_t i, WCHAR* out, DriverContext* ctx) {
  WCHAR key[32];
  // Keys count from 1, so callers pass 1 for "Deficonfiles1"; index 0 is not used.
  VxFormatW(key, 32, u"Deficonfiles%u", i);
  out[0] = 0;
  // The buffer is expanded in place, and a path that expands to nothing counts as a failure just
  // like a missing key.
  return IniReadString260(list, section, key, out) && PathExpandSettingsFile(out, kPath, ctx) && out[0];
}

// The extension after the last dot of the file-name part (the whole name
// without a dot), compared exactly with "qsr".
bool IsUserCopy(const WCHAR* path) {
  // For "a.b.qsr" the last dot wins and "qsr" is compared. "a.QSR" is not a user copy because case
  // counts, and a file named just "qsr" is one.
  const WCHAR* name = PathFindFileName(path);
  const WCHAR* dot = nullptr;
  for (const WCHAR* p = name; p && *p; ++p)
    if (*p == u'.') dot = p;
  return VxView(dot ? dot + 1 : name) == u"qsr";
}

// Folders are ignored, so a file in the settings folder matches its namesake in the driver folder.
bool SameFileName(const WCHAR* a, const WCHAR* b) {
  return VxWideCompareI(VxView(PathFindFileName(a)), VxView(PathFindFileName(b))) == 0;
}

// Step 4 of PresetInstallDefaults for one preset: true when it is dropped.
bool Drops(const PresetSnapshotEntry& e, WCHAR (*files)[kPath], uint32_t n, DriverContext* ctx) {
  // A user copy is judged by its file's conditions and stamp, but only when its companion name is
  // among the defaults: "x.qsr" has the companion "x.qsd", which is looked up in the list. The
  // first match decides.
  if (IsUserCopy(e.path)) {
    for (uint32_t i = 0; i < n; ++i)
      if (SameFileName(e.companion, files[i]))
        return !(SetFileCheckConditions(e.path, ctx) && SetFileIsStampFree(e.path, ctx));
    // A user copy that belongs to no listed default is kept without further tests.
    return false;
  }
  // Any other preset has to be imported on trial to learn whether it still fits.
  return !PresetIsApplicable(e.path, ctx);
}

}  // namespace

// Step 4.4: the default file and its user copy brought up to date.
int PresetRefreshDefaultFile(const WCHAR* file, const WCHAR* copy, uint32_t flags, uint32_t fileClass,
                             DriverContext* ctx) {
  const bool setup = flags & kPresetInstallSetup;
  int result = 0;
  // A path outside the permitted folders skips the refresh and leaves result at 0, but the user
  // copy below is still handled.
  if (ListPathIsConfined(ctx, file, true)) {
    result = FileRefreshFromDriverDir(file, nullptr, 2, ctx);
    if (!result && setup) result = FileRefreshFromDriverDir(file, nullptr, 2, ctx);
  }
  // With no user copy present the answer is at least 1, and a larger refresh result is passed on.
  // With a copy present the refresh result is returned as it is.
  if (!FileExists(copy)) {
    // In an installation the copy is first fetched from the driver folder under the default file's
    // name. Conversion from the default file follows only if the copy then has no version.
    if (setup) FileRefreshFromDriverDir(copy, PathFindFileName(file), 1, ctx);
    if (!SetFileHasVersion(copy, ctx)) SetFileConvertCopy(copy, file, fileClass, ctx);
    return result > 1 ? result : 1;
  }
  if (!(flags & kPresetInstallKeepCopies)) SetFileConvertCopy(copy, file, fileClass, ctx);
  return result;
}

bool IniReadString260(const WCHAR* path, const WCHAR* section, const WCHAR* key, WCHAR* destination) {
  if (!path || !section || !key || !destination) return false;
  destination[0] = 0;
  // kPath leaves room for 260 characters and the terminator, which is why destination must hold
  // 261.
  const uint32_t n = IniReadString(section, key, u"", destination, kPath, path);
  return n > 0 && n <= 260 && destination[0];
}

int IniWriteInt(const WCHAR* path, const WCHAR* section, int32_t value, const WCHAR* key) {
  WCHAR text[16];
  VxFormatW(text, 16, u"%d", value);
  IniWriteString(section, key, text, path);
  return 1;
}

bool PresetGetDefaultQstPath(WCHAR* destination, DriverContext* ctx) {
  if (!destination || !ctx) return false;
  // Emptied first, so a caller that ignores the answer finds an empty path and not old content.
  destination[0] = 0;
  const WCHAR* ini = IniGetSettingsPath(ctx);
  if (!IsDrivePath(ini)) return false;
  return IniReadString260(ini, SysGetPrinterName(ctx), u"DefaultQst", destination);
}

int PresetReadDefaultNames(const WCHAR* path, const WCHAR* section, WCHAR* name, WCHAR* comment) {
  if (!name || !comment) return 0;
  name[0] = comment[0] = 0;
  IniReadString(section, u"setname", u"", name, kPath, path);
  return static_cast<int>(IniReadString(section, u"setcomment", u"", comment, kPath, path));
}

// PresetIsApplicable: the import is undone whatever it found.
bool PresetIsApplicable(const WCHAR* path, DriverContext* ctx) {
  if (!ctx || !ctx->devmode) return false;
  // The undo object must exist before the import, because the import overwrites the context's live
  // settings. If it cannot be set up, the preset counts as not applicable and nothing is imported.
  SettingsUndo undo(ctx);
  if (!undo.ok()) return false;
  SetFileImport(ctx->printer, path, kSetFileUnfiltered | kSetFilePreset, ctx);
  bool applicable = true;
  // With bit 0 of the file status set the alert test is skipped and the answer stays true.
  if (!(CtxGetLastFileStatus(ctx) & 1)) {
    // The chain runs from setting to dialog, control and model node. A missing link means there is
    // no alert to ask about, so the preset counts as applicable; only an active alert on the node
    // makes it false.
    const UiLocationRow* where = ItemFindUiLocation(static_cast<int16_t>(kItemQdmPresetNo));
    const DialogRecord* dialog = where ? CtxFindDialog(ctx, where->dialog) : nullptr;
    const ControlRecord* control = dialog ? CtxFindControlById(ctx, dialog, where->control) : nullptr;
    const ModelNode* node = control ? ModelFindNodeBySymbol(control->symbol, ctx) : nullptr;
    applicable = !node || RuleGetActiveAlert(node, ctx) == 0;
  }
  undo.Restore();
  return applicable;
}

// Compares only the start of the file names, without folder or case, and reports the first hit.
// With 8 characters "Default1.qsr" matches "Default1.qsd", because the extension lies beyond the
// compared part. index is written only on a match.
bool PresetListHasDefault(const WCHAR* userCopy, const WCHAR*, uint32_t count, const PresetSnapshotEntry* entries,
                          uint32_t* index) {
  if (!userCopy || !entries) return false;
  const std::u16string_view mine = VxView(PathFindFileName(userCopy));
  for (uint32_t i = 0; i < count; ++i) {
    const std::u16string_view theirs = VxView(PathFindFileName(entries[i].path));
    // With feature bit 16 on, 36 characters must agree instead of 8; a shorter name is compared
    // whole.
    const size_t n = BuildHasFeatureBit(16) ? 36 : 8;
    if (VxWideCompareI(mine.substr(0, n), theirs.substr(0, n)) == 0) {
      if (index) *index = i;
      return true;
    }
  }
  return false;
}

// Without a confirm function presets are dropped without asking; the flag argument has no effect.
int PresetInstallDefaults(DriverContext* ctx, uint32_t) { return PresetInstallDefaultsConfirmed(ctx, nullptr); }

int PresetInstallDefaultsConfirmed(DriverContext* ctx, bool (*confirm)(DriverContext* ctx)) {
  if (!ctx || !ctx->work) return 0;
  const int32_t count = PresetReadCount(ctx);
  const uint32_t n = count > 0 ? static_cast<uint32_t>(count) : 0;
  // One spare element keeps the request above zero bytes when the list is empty.
  auto* entries = static_cast<PresetSnapshotEntry*>(SysAllocZero((n + 1) * sizeof(PresetSnapshotEntry)));
  WCHAR list[kPath] = {};
  if (!entries) return 0;
  for (uint32_t i = 0; i < n; ++i) {
    PresetSnapshotEntry& e = entries[i];
    WCHAR name[kListPathMax + 1] = {}, comment[kListPathMax + 1] = {};
    PresetReadEntry(ctx, static_cast<int32_t>(i), e.path, name, comment);
    VxWideCopy(e.name, std::size(e.name), VxView(name));
    VxWideCopy(e.comment, std::size(e.comment), VxView(comment));
    // The companion name lets Drops match a ".qsr" preset with the ".qsd" file it came from.
    SetFileSetQsdExtension(e.companion, e.path, kPath, ctx);
  }
  int result = 0;
  const WCHAR* section = SetFileGetLanguageSection(ctx);
  const int files = PresetGetDefaultQstPath(list, ctx) && section ? IniReadInt(section, u"NumDeficonfiles", 0, list) : 0;
  auto* defaults = files > 0 ? static_cast<WCHAR(*)[kPath]>(SysAllocZero(int64_t{files} * kPath * sizeof(WCHAR)))
                             : nullptr;
  // No default list, no language section or a count of zero leaves defaults null, which ends in
  // result 0 with the list unchanged.
  bool complete = defaults != nullptr;
  for (int i = 0; complete && i < files; ++i)
    complete = ReadDefaultFile(list, section, static_cast<uint32_t>(i + 1), defaults[i], ctx);
  if (complete) {
    bool dropping = false;
    for (uint32_t i = 0; i < n; ++i) {
      entries[i].drop = Drops(entries[i], defaults, static_cast<uint32_t>(files), ctx);
      dropping = dropping || entries[i].drop;
    }
    // The question is asked once for all drops together, and not at all when nothing would be
    // dropped.
    complete = !dropping || !confirm || confirm(ctx);
  }
  if (complete) {
    // From here on the snapshot is the only source of the old entries, so it must stay allocated
    // until the install call returns.
    PresetClearList(ctx);
    for (uint32_t i = 0; i < n; ++i)
      if (!entries[i].drop) PresetAppendEntry(ctx, entries[i].path, entries[i].name, entries[i].comment);
    // All n snapshot entries are passed, dropped ones included, so a default whose preset was just
    // dropped still counts as present and is not added again.
    result = PresetInstallFromList(list, section, kPresetInstallAdd | kPresetInstallApplicable |
                                                      kPresetInstallReconcile, ctx, n, entries) ? 1 : 0;
  }
  SysFree(defaults);
  SysFree(entries);
  return result;
}

int PresetInstallFromList(const WCHAR* listPath, const WCHAR* section, uint32_t flags, DriverContext* ctx,
                          uint32_t count, const PresetSnapshotEntry* entries) {
  if (!ctx || !listPath || !section) return 0;
  const bool add = flags & kPresetInstallAdd, setup = flags & kPresetInstallSetup;
  const bool applicable = flags & kPresetInstallApplicable;
  // The list is emptied for a plain add (0x1), but not when reconciling (0xC1) or when adding
  // applicable files during setup (0x141).
  if (add && !(flags & kPresetInstallReconcile) && !(applicable && setup)) PresetClearList(ctx);
  const int files = IniReadInt(section, u"NumDeficonfiles", 0, listPath);
  // An empty list is a success, but it returns before the "DrvInstPresetDone" mark is written.
  if (files <= 0) return 1;
  if (!IsDrivePath(IniGetSettingsPath(ctx))) return 0;
  int result = 1;
  WCHAR file[kPath], copy[kPath], name[kPath], comment[kPath];
  for (uint32_t i = 1; i <= static_cast<uint32_t>(files) && i <= kMaxFiles; ++i) {
    // Unlike PresetInstallDefaultsConfirmed, this walk passes over an unreadable entry and goes on
    // with the next.
    if (!ReadDefaultFile(listPath, section, i, file, ctx)) continue;
    copy[0] = 0;
    if (!SetFileMakeUserQsrPath(copy, file, kPath, ctx) || !PresetAcceptDefaultFile(file, ctx)) continue;
    if (add) {
      PresetReadDefaultNames(file, SetFileGetLanguageSection(ctx), name, comment);
      const bool room = PresetReadCount(ctx) + 1 <= kPresetMax;
      if (applicable) {
        if (SetFileIsEnabledForDriver(file, ctx) && SetFileCheckConditions(file, ctx) && SetFileIsStampFree(file, ctx)) {
          // A full list ends the walk, so the remaining files are not refreshed or deleted either.
          if (!room) break;
          if (setup) {
            // Setup adds each suitable file without looking for an existing entry.
            PresetAddDefaultEntry(nullptr, copy, name, comment, flags, ctx);
          } else if ((flags & kPresetInstallReconcile) && i != 1 &&
                     !PresetListHasDefault(copy, name, count, entries, nullptr)) {
            PresetAddDefaultEntry(nullptr, copy, name, comment, flags, ctx);
            // A copy whose header does not pass for this printer is rewritten from the default
            // file, so that the new entry can be loaded.
            if (!SetFileCheckHeader(copy, SysGetPrinterName(ctx), kSetFileRead, nullptr, ctx, nullptr, nullptr,
                                    nullptr, false))
              SetFileConvertCopy(copy, file, kSetFilePreset, ctx);
          }
        }
      } else if (SetFileIsEnabledForDriver(file, ctx)) {
        if (!room) break;
        PresetAddDefaultEntry(nullptr, copy, name, comment, flags, ctx);
      }
      if (flags & kPresetInstallRewriteCopies) SetFileConvertCopy(copy, file, kSetFilePreset, ctx);
    }
    // Each refresh overwrites result, so the walk answers with the outcome of the last file
    // refreshed.
    if (flags & kPresetInstallRefresh) result = PresetRefreshDefaultFile(file, copy, flags, kSetFilePreset, ctx);
    // Deletion comes last because the steps above may have just written the copy.
    if (flags & kPresetInstallDeleteCopies) FileDelete(copy);
  }
  // The mark is written only for a result of exactly 1.
  if (setup && result == 1) IniWriteString(section, u"DrvInstPresetDone", u"1", listPath);
  return result;
}
