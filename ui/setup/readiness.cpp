// Per-user readiness and install stamps.
#include "ui/setup/readiness.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "core/model/context.h"
#include "core/model/core-variant.h"
#include "core/model/predicates.h"
#include "core/model/sys-services.h"
#include "core/settings/admin-defaults.h"
#include "core/settings/devmode-merge.h"
#include "core/settings/helpers.h"
#include "core/settings/ini.h"
#include "core/settings/paths.h"
#include "platform/base.h"
#include "platform/files.h"
#include "platform/heap.h"
#include "platform/time.h"
#include "tables/build-switches.h"
#include "tables/driver-constants.h"
#include "platform/types.h"
#include "ui/setup/batch-install.h"
#include "ui/setup/default-lists.h"
#include "ui/jobinfo/job-info.h"
#include "ui/setup/scenario-export.h"
#include "ui/setup/server-sync.h"
#include "ui/host/control-state.h"
#include "ui/setup/driver-setup.h"
#include "ui/setup/ini-upkeep.h"
#include "ui/setup/setup-common.h"
#include "ui/setup/shared-dir.h"

using voxt_setup::ContextHold;
using voxt_setup::PrinterInfoHold;

namespace {

// Makes a caller's printer settings usable before they are read, and records what was done so that
// a later call can skip the work. SetupCheckUser drives it: it may first set up or reset a server
// connection, then either checks the client directory or, on a terminal server, classifies the
// user's ini and migrates or rebuilds it. The memory between calls is a few keys, mostly in the
// printer's section, of the shared and the per-user ini. SetupWriteInstallStamp leaves the times
// and versions that SetupClassifyInstall compares later, so stamps and versions are written after
// the work they vouch for.
constexpr WCHAR kKeyInstTime[] = u"DrvInstTime";
constexpr WCHAR kKeyFirstInstTime[] = u"DrvFirstInstTime";
constexpr WCHAR kKeyInstType[] = u"DrvInstType";
constexpr WCHAR kKeyInstVersion[] = u"DrvInstVersion";
constexpr WCHAR kKeyBatchDone[] = u"BatchInstallDone";
constexpr WCHAR kKeyQstVersion[] = u"QstVersion";
// Four digits of year and two each for month, day, hour, minute and second. The fixed width makes
// text order equal to time order.
constexpr size_t kStampDigits = 14;
// Passed as the default when a version key is read, so it means the key is absent; a stored 65535
// would read the same way.
constexpr int kNoVersion = 0xFFFF;
// Flags of the contexts this file opens: no settings mutex of their own, no
// administrator test (mode 0).
constexpr uint32_t kReadyContextFlags = kCtxNoMutex | kCtxNoAdminCheck;
constexpr uint32_t kUserDefaultsReset = 0x1000;

const WCHAR* DriverVersion() { return voxt_setup::DriverVersionText(); }

// The settings ini of a stamp mode (per-user in mode 1, shared otherwise).
bool SettingsIni(HANDLE printer, uint16_t mode, WCHAR (&path)[kPathMax + 1]) {
  // Cleared first, so a lookup that leaves the buffer untouched still ends as an empty path and
  // returns false.
  path[0] = 0;
  return IniGetSettingsPathForApi(path, kPathMax + 1, mode, printer) && path[0];
}

// A missing key gives an empty string. The buffer is a std::u16string, so running out of memory
// throws here instead of returning an error.
std::u16string ReadKey(const WCHAR* section, const WCHAR* key, const WCHAR* path, uint32_t capacity = 64) {
  std::u16string out(capacity, u'\0');
  const uint32_t n = IniReadString(section, key, u"", out.data(), capacity, path);
  out.resize(n);
  return out;
}

// "major.minor" split at the last dot, both read as numbers.
void SplitVersion(const std::u16string& v, long* major, long* minor) {
  const size_t dot = v.rfind(u'.');
  // The dot was found in the wide text but cuts the UTF-8 copy; both indexes agree as long as the
  // text before the dot is ASCII.
  const std::string narrow = VxWideToUtf8(v);
  *major = std::strtol(narrow.substr(0, dot == std::string::npos ? narrow.size() : dot).c_str(), nullptr, 10);
  *minor = dot == std::string::npos ? 0 : std::strtol(narrow.substr(dot + 1).c_str(), nullptr, 10);
}

// The parts are compared as numbers: a user's "2.9" is older than a driver's "2.10" because 9 <
// 10, although plain text order says the opposite. An empty version reads as 0.0.
bool OlderThanDriver(const std::u16string& userVersion) {
  long um = 0, un = 0, dm = 0, dn = 0;
  SplitVersion(userVersion, &um, &un);
  SplitVersion(DriverVersion(), &dm, &dn);
  return um < dm || (um == dm && un < dn);
}

// The first 14 characters of a stamp compared as text.
int CompareStamps(const std::u16string& a, const std::u16string& b) {
  // An empty stamp sorts before any written one, so a machine without a stamp never counts as
  // newer than the user.
  return a.substr(0, kStampDigits).compare(b.substr(0, kStampDigits));
}

// The set-up writes the machine's shared files, and its contexts do not take
// the settings mutex: it runs under the mutex, as the printer events run it,
// so two processes setting up at once cannot interleave their writes.
int RunSetupLocked(HANDLE printer, uint32_t type) {
  // The hold outlives the call in the return statement, so the mutex is released only after the
  // whole set-up has finished.
  SettingsMutexHold hold(nullptr);
  return SetupRunDriverSetup(printer, nullptr, type);
}

// The set-up's first use of a connection on this machine, or the upgrade of its
// lists after a driver change (mode bit 0 of SetupCheckUser).
bool CheckConnection(HANDLE printer, const PRINTER_INFO_2W* info) {
  // Without a name there is no ini section to keep the marks in, so the connection passes as
  // ready; the same holds below for an empty name or an unavailable ini path.
  if (!info->pPrinterName) return true;
  WCHAR name[kPathMax + 1] = {};
  VxWideCopy(name, std::size(name), info->pPrinterName);
  WCHAR shared[kPathMax + 1];
  if (!name[0] || !SettingsIni(printer, 0, shared)) return true;
  // An absent key and a stored 0 both mean first use.
  if (IniReadInt(name, kKeyBatchDone, 0, shared) == 0) {
    CoreSetInstallSwitch(1);
    const int ran = RunSetupLocked(printer, kSetupFirstUse);
    // Switched off before the result is tested, so the failure return cannot leave the install
    // switch on.
    CoreSetInstallSwitch(0);
    // A first use that could not set up is tried again at the next entry.
    if (!ran) return false;
    // The stamp call writes nothing off a terminal server, so the version key is also written
    // separately; the next entry needs it to find the connection unchanged.
    SetupWriteInstallStamp(printer, kInstallTypeSetup, kStampShared);
    IniWriteString(name, kKeyInstVersion, DriverVersion(), shared);
    return true;
  }
  // Any difference triggers the reset, so a driver replaced by an older one counts as changed too,
  // as does a missing version key.
  if (VxWideCompareI(ReadKey(name, kKeyInstVersion, shared), std::u16string_view(DriverVersion())) == 0)
    return true;
  ContextHold ctx(printer, kCtxNoAdminCheck);
  if (!ctx) return false;
  SetupInstallUserDefaults(ctx.get(), kUserDefaultsReset);
  SetupResetUserLists(ctx.get());
  SetupSecureSharedDir(ctx.get());
  ctx.reset();
  // Recorded last: a run that stops before this point leaves the old version in place, and the
  // next entry repeats the reset.
  IniWriteString(name, kKeyInstVersion, DriverVersion(), shared);
  return true;
}

// Settings of the model defaults after a QstVersion comparison (1 or 0).
void ResetToModel(DriverContext* ctx, HANDLE printer, int comparison) {
  // Callers pass only 0 or 1 here; other comparison results go through the full set-up. With 0 the
  // user's lists and the lock defaults are left alone.
  SetupInstallUserDefaults(ctx, kUserDefaultsReset);
  if (comparison == 1) SetupResetUserLists(ctx);
  SetupCopyModelIniDefaults(printer, 0, 1, ctx);
  if (comparison == 1 && BuildHasFeature(ctx, 2) && LockIsDriverLocked(ctx) && ItemIsLockDefaultOn(ctx))
    StoreSyncLockDefaults(ctx);
}

// The per-user folder (created): on newer systems the folder of the per-user
// settings ini; before NT 5 three folders under the system folder, secured.
bool MakeUserDir(HANDLE printer, WCHAR (&dir)[kPathMax + 1]) {
  dir[0] = 0;
  if (SysIsNt5OrLater()) {
    WCHAR ini[kPathMax + 1];
    if (!SettingsIni(printer, 1, ini)) return false;
    std::u16string_view p(ini);
    // Dropping the file name gives the folder: "C:\a\b\set.ini" becomes "C:\a\b".
    const size_t slash = p.rfind(u'\\');
    if (slash == std::u16string_view::npos || !VxWideCopy(dir, std::size(dir), p.substr(0, slash))) return false;
    // The folder and any of its parents still missing.
    const std::u16string whole(dir);
    // The search starts at index 3 to step over the root "C:\". For "C:\a\b" the loop makes "C:\a"
    // and the final call makes "C:\a\b". DirCreate has to succeed for folders that already exist,
    // or the first existing parent would end the walk.
    for (size_t at = whole.find(u'\\', 3); at != std::u16string::npos; at = whole.find(u'\\', at + 1))
      if (!DirCreate(whole.substr(0, at).c_str())) return false;
    return DirCreate(dir);
  }
  WCHAR profile[kPathMax + 1] = {};
  if (!PathGetSystemDir(dir, std::size(dir), nullptr) || !SysGetUserProfileDir(profile, kPathMax + 1)) return false;
  std::u16string_view prof(profile);
  while (!prof.empty() && prof.back() == u'\\') prof.remove_suffix(1);
  const size_t slash = prof.rfind(u'\\');
  const std::u16string last(slash == std::u16string_view::npos ? prof : prof.substr(slash + 1));
  // This name becomes a path component below the system folder, so it is tested before any folder
  // is created.
  if (!PathIsPlainFileName(last.c_str())) return false;
  std::u16string path(dir);
  for (const std::u16string& part : {std::u16string(u"tavro"), std::u16string(u"_voxt"), last}) {
    path += u"\\" + part;
    // Each folder keeps the owner; its access list is the shared one only for
    // the two common folders: a user's own folder is not opened to others.
    if (!DirCreate(path.c_str())) return false;
    SecApplyAdminOwner(path.c_str(), kSecApplyPathOnly);
    if (part != last) SecApplySharedDacl(path.c_str(), kSecApplyPathOnly);
  }
  return VxWideCopy(dir, std::size(dir), path);
}

// Points "<key><i>" of the per-user ini at the user's folder and copies the
// file there. File names from the shared ini are taken only as plain names.
void MigrateList(const WCHAR* section, const WCHAR* countKey, const WCHAR* listKey, const WCHAR* shared,
                 const WCHAR* user, const WCHAR* userDir) {
  const int count = IniReadInt(section, countKey, 0, shared);
  // An absent count reads as 0 and copies nothing; the upper bound keeps a damaged count from
  // running the loop almost without end. An entry skipped below keeps whatever value the per-user
  // ini already has.
  for (int i = 0; i < count && i < 10000; ++i) {
    const std::u16string key = std::u16string(listKey) + VxUtf8ToWide(std::to_string(i));
    const std::u16string source = ReadKey(section, key.c_str(), shared, kPathMax + 1);
    const size_t slash = source.rfind(u'\\');
    if (slash == std::u16string::npos) continue;
    const std::u16string name = source.substr(slash + 1);
    const std::u16string folder = source.substr(0, slash);
    if (!PathIsPlainFileName(name.c_str()) || !PathIsSafeFolder(folder.c_str())) continue;
    // Only the folder changes: with i = 0, "PresetList0" holding "D:\share\a.qsd" becomes the
    // user's folder plus "\a.qsd".
    const std::u16string target = std::u16string(userDir) + u"\\" + name;
    // Leaves room for the terminator in the path buffers of kPathMax + 1 used elsewhere in these
    // functions.
    if (target.size() >= kPathMax) continue;
    IniWriteString(section, key.c_str(), target.c_str(), user);
    FileCopyIfDifferent(target.c_str(), source.c_str(), 2);
  }
}

}  // namespace

int SetupWriteInstallStamp(HANDLE printer, uint32_t type, uint32_t mode) {
  if (!SysIsTerminalServer(printer)) return 1;
  SYSTEMTIME t{};
  GetLocalTime(&t);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                t.wSecond);
  // Zero-filled, so the digits copied in are already terminated; the type has at most 10 digits
  // and fits its 16 characters.
  WCHAR stampW[32] = {};
  for (size_t i = 0; stamp[i]; ++i) stampW[i] = static_cast<WCHAR>(stamp[i]);
  WCHAR typeW[16] = {};
  const std::string typeText = std::to_string(type);
  for (size_t i = 0; i < typeText.size(); ++i) typeW[i] = static_cast<WCHAR>(typeText[i]);

  // One hold covers all the keys, so a classification running under the same mutex cannot see a
  // new time beside an old type or version.
  SettingsMutexHold hold(nullptr);
  std::unique_ptr<WCHAR, decltype(&SysFree)> name(SysGetPrinterNameAlloc(printer), &SysFree);
  WCHAR path[kPathMax + 1];
  if (!name || !SettingsIni(printer, mode == kStampPerUser ? 1 : 0, path)) return 0;
  // Every key must land: a stamp half written would misclassify the user.
  bool ok = IniWriteString(name.get(), kKeyInstTime, stampW, path) != 0;
  // The write stands before "&& ok" so that it runs even when an earlier one failed; swapping the
  // operands would skip the remaining keys.
  if (mode == kStampFirstInstall) ok = IniWriteString(name.get(), kKeyFirstInstTime, stampW, path) != 0 && ok;
  ok = IniWriteString(name.get(), kKeyInstType, typeW, path) != 0 && ok;
  ok = IniWriteString(name.get(), kKeyInstVersion, DriverVersion(), path) != 0 && ok;
  return ok ? 1 : 0;
}

// The tests run from the strongest evidence to the weakest: no user ini, no user stamp, a machine
// stamp not newer than the user's, then the reason the machine's is newer. Where the path or the
// printer name is not available the state stays kStampCurrent and the result is 1, so nothing is
// rebuilt.
int SetupClassifyInstall(HANDLE printer, uint16_t* state, const PRINTER_INFO_2W* info) {
  if (!state) return 0;
  *state = kStampCurrent;
  WCHAR user[kPathMax + 1];
  if (!SettingsIni(printer, 1, user)) return 1;
  if (GetFileAttributesW(user) == INVALID_FILE_ATTRIBUTES) {
    *state = kStampMissing;
    return 1;
  }
  if (!info || !info->pPrinterName) return 1;
  try {
    SettingsMutexHold hold(nullptr);
    const WCHAR* section = info->pPrinterName;
    const std::u16string userTime = ReadKey(section, kKeyInstTime, user);
    WCHAR shared[kPathMax + 1];
    if (!SettingsIni(printer, 0, shared)) return 1;
    const std::u16string machineTime = ReadKey(section, kKeyInstTime, shared);
    // With no stamp on either side the state is kStampRebuildUpgrade, which lets
    // SetupReinitUserSettings compare settings versions first; a machine stamp alone leads to the
    // full set-up.
    if (userTime.empty()) {
      *state = machineTime.empty() ? kStampRebuildUpgrade : kStampRebuildNoUser;
      return 1;
    }
    if (CompareStamps(machineTime, userTime) <= 0) return 1;
    // The machine's stamp is newer from here on. An administrator's change, a first install after
    // the user's stamp, or a type other than upgrade forces a rebuild. A plain upgrade rebuilds
    // only for an older user version: type 2 with user 2.9 and driver 2.10 gives
    // kStampRebuildUpgrade, with user 2.10 kStampCurrent.
    DWORD adminChange = 0;
    if (SysGetPrinterData(printer, &adminChange, sizeof adminChange, u"AdminChange") && adminChange) {
      *state = kStampRebuildNewer;
    } else if (CompareStamps(ReadKey(section, kKeyFirstInstTime, shared), userTime) > 0) {
      *state = kStampRebuildNewer;
    } else if (IniReadInt(section, kKeyInstType, 0, shared) != static_cast<int>(kInstallTypeUpgrade)) {
      *state = kStampRebuildNewer;
    } else {
      *state = OlderThanDriver(ReadKey(section, kKeyInstVersion, user)) ? kStampRebuildUpgrade : kStampCurrent;
    }
    return 1;
  } catch (...) {
    *state = kStampCurrent;
    return 0;
  }
}

int SetupClassifyInstallForPrinter(HANDLE printer, uint16_t* state) {
  PrinterInfoHold info(printer, nullptr);
  if (!info) {
    // Set on failure too, so a caller that ignores the result does not act on an uninitialized
    // state.
    if (state) *state = kStampCurrent;
    return 0;
  }
  return SetupClassifyInstall(printer, state, info.get());
}

bool SetupWriteUserWorkPaths(HANDLE printer) {
  WCHAR user[kPathMax + 1], dir[kPathMax + 1] = {};
  std::unique_ptr<WCHAR, decltype(&SysFree)> name(SysGetPrinterNameAlloc(printer), &SysFree);
  if (!name || !SettingsIni(printer, 1, user) || !PathGetUserDirDefault(dir, kPathMax + 1)) return false;
  try {
    const std::u16string merge = std::u16string(dir) + u"\\QMP", preview = std::u16string(dir) + u"\\PREVIEW";
    // The second path is not written when the first fails. These are only names: the folders are
    // not created here.
    return IniWriteString(name.get(), u"DrvDefJobMergePath", merge.c_str(), user) &&
           IniWriteString(name.get(), u"DrvDefPreviewPath", preview.c_str(), user);
  } catch (...) {
    return false;
  }
}

int SetupMigrateUserSettings(HANDLE printer) {
  try {
    WCHAR dir[kPathMax + 1], shared[kPathMax + 1], user[kPathMax + 1];
    std::unique_ptr<WCHAR, decltype(&SysFree)> name(SysGetPrinterNameAlloc(printer), &SysFree);
    // The user's folder has to exist before the shared ini can be copied into it, so it is made
    // first.
    if (!name || !MakeUserDir(printer, dir) || !SettingsIni(printer, 0, shared) || !SettingsIni(printer, 1, user))
      return 0;
    // A failed copy is accepted when the user already has an ini. A fresh copy also brings the
    // machine's stamp along, so the next classification finds both times equal and leaves the user
    // alone.
    if (!FileCopyIfDifferent(user, shared, 2) && GetFileAttributesW(user) == INVALID_FILE_ATTRIBUTES) return 0;
    SettingsMutexHold hold(nullptr);
    // The copied ini still names the machine's preset and quality files; these calls give the user
    // separate ones, and the work paths are replaced after them.
    MigrateList(name.get(), u"Count", u"PresetList", shared, user, dir);
    MigrateList(name.get(), u"QualityCount", u"QualityList", shared, user, dir);
    return SetupWriteUserWorkPaths(printer) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

int SetupReinitUserSettings(HANDLE printer, uint16_t state) {
  ContextHold ctx(printer, kReadyContextFlags);
  if (!ctx) return 0;
  // Stands for "no usable comparison" and selects the full set-up; kStampRebuildNewer and
  // kStampRebuildNoUser keep it.
  int comparison = 2;
  if (state == kStampRebuildUpgrade) {
    // Held only for this block, so it is released before RunSetupLocked takes the mutex itself.
    SettingsMutexHold hold(nullptr);
    WCHAR user[kPathMax + 1], shared[kPathMax + 1];
    // The versions are read from the language section here, while SetupRefreshClientDirectory
    // reads the same key from the printer's section.
    const WCHAR* section = IniGetLanguageSection(ctx.get());
    if (!section || !SettingsIni(printer, 1, user) || !SettingsIni(printer, 0, shared)) return 1;
    const int u = IniReadInt(section, kKeyQstVersion, kNoVersion, user);
    const int s = IniReadInt(section, kKeyQstVersion, kNoVersion, shared);
    // Without both versions there is nothing to compare: the user's settings stay as they are and
    // count as ready.
    if (u == kNoVersion || s == kNoVersion) return 1;
    comparison = DmCompareVersions(static_cast<uint32_t>(u), static_cast<uint32_t>(s));
  }
  JobInfoSyncAtSetup(ctx.get());
  if (BuildHasFeature(ctx.get(), 1)) NotifyLoadSettings(ctx.get(), 1);
  if (comparison == 1 || comparison == 0) {
    ResetToModel(ctx.get(), printer, comparison);
  } else if (!RunSetupLocked(printer, kSetupUserRebuild)) {
    return 0;
  }
  SetupWriteUserWorkPaths(printer);
  // Stamped only after the rebuild; a failed set-up returned above, so the old stamp stays and the
  // next check tries again.
  if (!SetupWriteInstallStamp(printer, kInstallTypeSetup, kStampPerUser)) return 0;
  return SetupSecureSharedDir(ctx.get()) ? 1 : 0;
}

int SetupRefreshClientDirectory(HANDLE printer) {
  WCHAR shared[kPathMax + 1];
  std::unique_ptr<WCHAR, decltype(&SysFree)> name(SysGetPrinterNameAlloc(printer), &SysFree);
  if (!name || !SettingsIni(printer, 0, shared)) return 0;
  const int fileVersion = IniReadInt(name.get(), kKeyQstVersion, kNoVersion, shared);
  const uint32_t driverVersion = kDriverConstants.settingsVersion;
  // A missing version takes 2, which falls outside 0 and 1 and so leads to the whole set-up below.
  const int comparison =
      fileVersion == kNoVersion ? 2 : DmCompareVersions(static_cast<uint32_t>(fileVersion), driverVersion);
  if (comparison == 0) {
    try {
      // An equal settings version is not enough: the driver version text must match as well before
      // the work is skipped.
      if (VxWideCompareI(ReadKey(name.get(), kKeyInstVersion, shared), std::u16string_view(DriverVersion())) == 0)
        return 1;
    } catch (...) {
      return 0;
    }
  }
  if (comparison != 0 && comparison != 1) {
    // Absent, an older hundreds: the connection's whole set-up.
    if (!RunSetupLocked(printer, kSetupConnection)) return 0;
  }
  // Opened only after the set-up, which runs without a context from this function.
  ContextHold ctx(printer, kReadyContextFlags);
  if (!ctx) return 0;
  JobInfoSyncAtSetup(ctx.get());
  if (comparison == 0 || comparison == 1) ResetToModel(ctx.get(), printer, comparison);
  const std::u16string qst = VxUtf8ToWide(std::to_string(kDriverConstants.settingsFileVersion));
  // Both version keys follow the work, so a run that failed earlier is repeated at the next call.
  IniWriteString(name.get(), kKeyQstVersion, qst.c_str(), shared);
  IniWriteString(name.get(), kKeyInstVersion, DriverVersion(), shared);
  return SetupSecureSharedDir(ctx.get()) ? 1 : 0;
}

int SetupCheckClientDirectory(HANDLE printer, const PRINTER_INFO_2W* info) {
  if (!SysIsNt5OrLater() || !info || !info->pServerName || !info->pServerName[0]) return 1;
  WCHAR folder[kPathMax + 1] = {};
  // Only the result code is used, not the folder: a negative one fails the check, 1 starts the
  // refresh, and any other means there is nothing to refresh.
  const int r = SysGetPrinterDataFolder(printer, u"_VOXTDirectoryClient", folder, kPathMax + 1);
  if (r < 0) return 0;
  if (r != 1) return 1;
  return SetupRefreshClientDirectory(printer);
}

int SetupCheckUser(HANDLE printer, uint32_t mode, const PRINTER_INFO_2W* given) {
  PrinterInfoHold info(printer, given);
  if (!info) return 0;
  // A server name is what marks a printer as a connection; local printers skip this check.
  if ((mode & 1) && info->pServerName && info->pServerName[0] && !CheckConnection(printer, info.get())) return 0;
  // Install stamps are written only on a terminal server, so elsewhere the client directory alone
  // decides.
  if (!SysIsTerminalServer(printer)) return SetupCheckClientDirectory(printer, info.get());
  uint16_t state = kStampCurrent;
  if (!SetupClassifyInstall(printer, &state, info.get())) return 0;
  if (state == kStampMissing) return SetupMigrateUserSettings(printer);
  // Relies on the enum order: every rebuild state must stay numbered from kStampRebuildUpgrade
  // upwards, above kStampMissing.
  if (state >= kStampRebuildUpgrade) return SetupReinitUserSettings(printer, state);
  return 1;
}

int SetupCheckUserOnEntry(HANDLE printer) { return SetupCheckUser(printer, 1, nullptr); }
