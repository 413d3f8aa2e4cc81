// The default settings lists and the preset refresh (see default-lists.h).
//
// Every file these steps write is confined: a default quality file is
// refreshed only inside the settings, shared or driver folders, its per-user
// copy is made in the settings folder from a file name only, and a file the
// model-list ini lists for upkeep is replaced only inside the Windows, system,
// driver, settings or shared folders.
#include "ui/setup/default-lists.h"

#include <iterator>

#include "core/model/item.h"
#include "core/model/sys-services.h"
#include "core/settings/ini.h"
#include "core/settings/lists.h"
#include "core/settings/paths.h"
#include "core/settings/presets-default.h"
#include "core/settings/setfile.h"
#include "core/settings/store.h"
#include "platform/base.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "tables/build-switches.h"
#include "tables/item-ids.h"
#include "ui/host/message-box.h"
#include "ui/host/sheet-state.h"
#include "ui/host/sub-dialog.h"
#include "ui/host/ui-paths.h"
#include "ui/pages/user-qualities.h"
#include "core/model/context.h"
#include "ui/setup/batch-install.h"
#include "ui/setup/install-defaults.h"
#include "ui/setup/scenario-export.h"
#include "ui/setup/server-sync.h"

// The refresh of a default file is the presets' own, with the same flags.
static_assert(kQualityInstallSetup == kPresetInstallSetup && kQualityInstallKeepCopies == kPresetInstallKeepCopies);

namespace {

constexpr uint32_t kPath = 261;
constexpr int kAbsent = 0xFFFF;
constexpr uint32_t kMaxFiles = 0xFFFE;
constexpr uint16_t kMsgDropPresets = 10017;
constexpr uint16_t kMsgRefreshPresets = 7004;
constexpr uint16_t kDialogOptions = 1011;

bool IsDrivePath(const WCHAR* path) { return path && path[0] && path[1] == u':'; }

// The user is asked before presets are dropped.
bool AskDrop(DriverContext* ctx) { return UiWarnOkCancel(ctx, nullptr, kMsgDropPresets) == IDOK; }

// The printer section of the settings ini.
int ReadSettingsInt(DriverContext* ctx, const WCHAR* key) {
  const WCHAR* ini = IniGetSettingsPath(ctx);
  return ini && ini[0] ? IniReadInt(SysGetPrinterName(ctx), key, 0, ini) : 0;
}

// Marks the refresh done in the settings ini and in printer data.
void MarkRefreshed(DriverContext* ctx) {
  const WCHAR* ini = IniGetSettingsPath(ctx);
  if (ini && ini[0]) IniWriteString(SysGetPrinterName(ctx), u"PresetRefresh", u"1", ini);
  const DWORD one = 1;
  SetPrinterDataW(ctx->printer, u"PresetRefresh", REG_BINARY, reinterpret_cast<const BYTE*>(&one), sizeof one);
}

// A list value "key<n>", expanded; false when missing or not expandable.
bool ReadListFile(const WCHAR* list, const WCHAR* section, const WCHAR* key, uint32_t n, WCHAR* out, uint16_t mode,
                  DriverContext* ctx) {
  WCHAR name[48];
  if (VxFormatW(name, std::size(name), u"%s%u", key, n) <= 0 || !IniReadString260(list, section, name, out)) return false;
  return (mode == 0xFFFF ? PathExpandSettingsFile(out, kPath, ctx) : PathExpandMacros(out, kPath, mode, ctx)) && out[0];
}

bool StartsWithFolder(const WCHAR* path, const WCHAR* folder) {
  if (!folder || !folder[0]) return false;
  std::u16string_view dir = VxView(folder);
  while (!dir.empty() && dir.back() == u'\\') dir.remove_suffix(1);
  const std::u16string_view p = VxView(path);
  return p.size() > dir.size() + 1 && p[dir.size()] == u'\\' && VxWideCompareI(p.substr(0, dir.size()), dir) == 0 &&
         PathIsPlainFileName(p.substr(dir.size() + 1).data());
}

// A file the model-list ini lists may be replaced only directly inside the
// Windows, system or driver folder, or inside the settings folders.
bool InstallTargetAllowed(DriverContext* ctx, const WCHAR* target) {
  if (!IsDrivePath(target) || !PathIsPlainFileName(PathFindFileName(target))) return false;
  if (ListPathIsConfined(ctx, target, true)) return true;
  WCHAR windows[kPath] = {}, system[kPath] = {};
  GetWindowsDirectoryW(windows, kPath);
  GetSystemDirectoryW(system, kPath);
  return StartsWithFolder(target, windows) || StartsWithFolder(target, system) ||
         StartsWithFolder(target, PathGetDriverDir(ctx));
}

// A list file named in the model-list ini brought up to date and resolved:
// a full path is refreshed from the driver folder in place; a plain name is
// the driver folder's file on NT 5 and later, else installed into the system
// folder and taken from there. False when nothing usable results.
bool ResolveListFile(DriverContext* ctx, const WCHAR* name, WCHAR* out) {
  out[0] = 0;
  if (!name || !name[0]) return false;
  if (IsDrivePath(name)) {
    if (ListPathIsConfined(ctx, name, true)) FileRefreshFromDriverDir(name, nullptr, 2, ctx);
    VxWideCopy(out, kPath, VxView(name));
  } else if (!PathIsPlainFileName(name)) {
    return false;
  } else if (SysIsNt5OrLater()) {
    const WCHAR* joined = PathJoinDriverDir(ctx, name);
    VxWideCopy(out, kPath, VxView(joined ? joined : u""));
  } else {
    FileInstallToSystemDir(name, nullptr, 2, ctx);
    PathJoinSystemDir(out, kPath, name);
  }
  return out[0] != 0;
}

}  // namespace

bool UiPresetInstallDefaults(DriverContext* ctx, bool ask) {
  return ctx && PresetInstallDefaultsConfirmed(ctx, ask ? AskDrop : nullptr) != 0;
}

int SetupRunPresetRefresh(DriverContext* ctx, uint32_t mode) {
  if (!ctx || !ctx->work || !BuildHasUiSwitch(1)) return 1;
  if ((BuildVariantFlags & 1) && ItemGetValue(ctx, kItemQdmTSE) && !ItemGetValue(ctx, kItemQdmAdmin)) return 0;
  const bool packed = (ReadSettingsInt(ctx, u"PackInstallDone") & 0xFF) == 1;
  if (mode == kPresetRefreshDeviceSheet && packed) return 1;
  if (mode == kPresetRefreshFirstOpen && (ItemGetValue(ctx, kItemQdmBiDirect) == 1 || packed))
    mode = kPresetRefreshSilent;
  if (ReadSettingsInt(ctx, u"PresetRefresh") != 0) return 1;
  const bool terminal = SysDetectTerminalServer(ctx->printer) != 0;
  if (mode == kPresetRefreshFirstOpen && !terminal) {
    SheetState* sheet = UiGetSheetState(ctx);
    if (!sheet) return 1;
    sheet->firstUseOptionDialog = 1;
    UiMessageBoxStyled(ctx, nullptr, kMsgRefreshPresets, MB_ICONINFORMATION, MB_OK);
    sheet->okFlag = 0;
    DlgOpen(ctx, kDlgOpenModal, kDialogOptions, nullptr);
    sheet->firstUseOptionDialog = 0;
    if (sheet->okFlag != 1) return 1;
    StoreSaveArea(ctx->printer, ctx, 2, 0);
  } else if (mode == kPresetRefreshDeviceSheet && !terminal) {
    UiMessageBoxStyled(ctx, nullptr, kMsgRefreshPresets, MB_ICONINFORMATION, MB_OK);
  } else if (mode != kPresetRefreshSilent) {
    return 1;
  }
  UiPresetInstallDefaults(ctx, false);
  MarkRefreshed(ctx);
  return 1;
}

bool QualityInstallFromList(const WCHAR* listPath, const WCHAR* section, uint32_t flags, DriverContext* ctx) {
  if (!ctx || !listPath || !section) return false;
  if (flags & kQualityInstallAdd) QualityClearList(ctx);
  const int files = IniReadInt(section, u"NumDefqualityfiles", kAbsent, listPath);
  if (files == kAbsent || files <= 0) return true;
  const WCHAR* ini = IniGetSettingsPath(ctx);
  if (!IsDrivePath(ini)) return false;
  bool ok = true;
  WCHAR file[kPath], copy[kPath], name[kQualityTextChars];
  for (uint32_t n = 1; n <= static_cast<uint32_t>(files) && n <= kMaxFiles; ++n) {
    if (!ReadListFile(listPath, section, u"Defqualityfiles", n, file, 0xFFFF, ctx)) continue;
    copy[0] = 0;
    if (!SetFileMakeUserQsrPath(copy, file, kPath, ctx)) continue;
    if (flags & kQualityInstallAdd) {
      QualityFileReadName(file, SetFileGetLanguageSection(ctx), name);
      QualityAppendFromInstall(ini, copy, name, static_cast<int32_t>(n - 1), ctx);
      if (flags & kQualityInstallConvert) SetFileConvertCopy(copy, file, kSetFileQuality, ctx);
    }
    if (flags & kQualityInstallRefresh) ok = PresetRefreshDefaultFile(file, copy, flags, kSetFileQuality, ctx) && ok;
    if (flags & kQualityInstallDeleteCopies) FileDelete(copy);
  }
  if ((flags & kQualityInstallSetup) && ok) IniWriteString(section, u"DrvInstQualityDone", u"1", listPath);
  return ok;
}

int SetupInstallUserDefaults(DriverContext* ctx, uint32_t flags) {
  if (!ctx || !ctx->work) return 1;
  SetupApplyDefaultListSections(ctx);
  const WCHAR* section = IniGetLanguageSection(ctx);
  const DriverConstants* k = ctx->constants;
  WCHAR model[kPath] = {}, list[kPath] = {}, name[kPath] = {};
  if (!section || !k || !ResolveListFile(ctx, k->modelListIniName, model)) return 1;
  SetupInstallFilesFromList(model, section, ctx);
  IniReadString(section, u"DefaultQst", u"", name, kPath, model);
  if (!ResolveListFile(ctx, name, list)) return 1;
  PresetInstallFromList(list, section, flags | kPresetInstallRefresh, ctx, 0, nullptr);
  QualityInstallFromList(list, section, flags | kQualityInstallRefresh, ctx);
  return 1;
}

int SetupInstallFilesFromList(const WCHAR* modelIni, const WCHAR* section, DriverContext* ctx) {
  if (!ctx || !modelIni || !section) return 1;
  const int files = IniReadInt(section, u"NumInstallfiles", kAbsent, modelIni);
  if (files == kAbsent || files <= 0) return 1;
  WCHAR target[kPath];
  for (uint32_t n = 1; n <= static_cast<uint32_t>(files) && n <= kMaxFiles; ++n) {
    if (!ReadListFile(modelIni, section, u"Installfiles", n, target, 0, ctx)) continue;
    // The list names system folders: only a driver-owned name in a known
    // folder is replaced, never a path that climbs out of it.
    if (!InstallTargetAllowed(ctx, target)) continue;
    FileRefreshFromDriverDirEx(target, nullptr, 2, ctx, 1);
  }
  return 1;
}
