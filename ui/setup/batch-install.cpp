// Batch install from the control ini (batch-install.h).
//
// Every request key is deleted once it was looked at, applied or not. Values
// that are secrets (user code, authentication user name and network key) are
// overwritten with blanks as long as the value before the key goes, reach the
// job-information store, and are never copied to printer data in the clear.
// File names taken from an ini are confined: a relative name stays below the
// driver folder, an absolute one must be a local drive path without ".."
// steps or ':' streams, and a default settings file named by the settings ini
// (which every user of a terminal server may write) is used only from the
// driver folder.
#include "ui/setup/batch-install.h"

#include <cstring>
#include <iterator>
#include <string_view>

#include "core/model/devmode-private.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/sys-services.h"
#include "core/settings/devmode.h"
#include "core/settings/ini.h"
#include "core/settings/lists.h"
#include "core/settings/paths.h"
#include "core/settings/presets-default.h"
#include "core/settings/section-loan.h"
#include "core/settings/setfile.h"
#include "core/settings/store.h"
#include "platform/base.h"
#include "platform/files.h"
#include "platform/heap.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "tables/build-switches.h"
#include "tables/item-ids.h"
#include "ui/jobinfo/job-info.h"
#include "ui/pages/stamps.h"
#include "ui/setup/ini-upkeep.h"
#include "ui/setup/install-defaults.h"
#include "ui/setup/printer-data.h"
#include "core/model/context.h"
#include "ui/setup/default-lists.h"
#include "ui/setup/scenario-export.h"
#include "ui/setup/server-sync.h"
#include "ui/setup/shared-dir.h"
#include "ui/setup/ui-setfile.h"

namespace {

constexpr WCHAR kControlIni[] = u"VOXT.ini";
constexpr WCHAR kAbsent[] = u"*";
constexpr uint32_t kValueChars = 300;  // every request read whole, then checked

// Authentication requests of this run (RunState::authFlags).
constexpr uint8_t kAuthMode = 0x01;
constexpr uint8_t kAuthSecureMode = 0x02;
constexpr uint8_t kAuthNetworkKey = 0x04;
constexpr uint8_t kAuthNetworkKeyCleared = 0x08;
constexpr uint8_t kAuthUserName = 0x10;
constexpr uint8_t kAuthUserNameCleared = 0x20;

// Job-information codes and masks of the requests.
constexpr uint32_t kCodeUserCode = 1;
constexpr uint32_t kCodeAuthUserName = 9;
constexpr uint32_t kCodeNetworkKey = 11;
constexpr uint32_t kMaskOwner = 0x2;
constexpr uint32_t kMaskUserId = 0x8;
constexpr uint32_t kMaskIdentity = kJobInfoMaskDocumentAndKey;  // 14494
// Codes whose values are secrets here: they go to the store, never to printer data.
constexpr uint32_t kMaskSecretCodes = kJobInfoMaskUserCode | kJobInfoMaskAuthUser | kJobInfoMaskAuthPassword |
                                      kJobInfoMaskNetworkKey;

constexpr uint32_t kUserCodeMax = 8;
constexpr uint32_t kUserIdMax = 8;
constexpr uint32_t kOwnerMax = 16;
constexpr uint32_t kNetworkKeyMax = 32;
constexpr uint32_t kUserNameMax = 128;
constexpr uint32_t kSpoolDirRoom = 21;     // the spooler's own names below the folder
constexpr uint32_t kSharedDirRoom = 46;    // "_voxt" and the names below it
constexpr uint32_t kPendingProbeChars = 16;

// A request value read whole; wiped when it goes (it may be a secret).
struct Value {
  WCHAR text[kValueChars] = {};
  uint32_t length = 0;
  ~Value() { std::memset(text, 0, sizeof text); }
  bool Absent() const { return std::u16string_view(text) == kAbsent; }
  bool Empty() const { return text[0] == 0; }
};

void Read(const WCHAR* ini, const WCHAR* section, const WCHAR* key, const WCHAR* def, Value* v) {
  v->length = IniReadString(section, key, def, v->text, kValueChars, ini);
}

void DeleteKey(const WCHAR* ini, const WCHAR* section, const WCHAR* key) { IniWriteString(section, key, nullptr, ini); }

// A secret's key: its value overwritten with as many blanks (one at least),
// then deleted.
void ScrubKey(const WCHAR* ini, const WCHAR* section, const WCHAR* key, uint32_t length) {
  WCHAR blanks[kValueChars] = {};
  const uint32_t n = length ? (length < kValueChars - 1 ? length : kValueChars - 1) : 1;
  for (uint32_t i = 0; i < n; ++i) blanks[i] = u' ';
  IniWriteString(section, key, blanks, ini);
  DeleteKey(ini, section, key);
}

bool IsAsciiAlnum(WCHAR c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool AllDigits(const Value& v) {
  if (v.Empty()) return false;
  for (uint32_t i = 0; v.text[i]; ++i)
    if (v.text[i] < u'0' || v.text[i] > u'9') return false;
  return true;
}
bool AllAlnum(const Value& v) {
  for (uint32_t i = 0; v.text[i]; ++i)
    if (!IsAsciiAlnum(v.text[i])) return false;
  return true;
}
// Bytes of the value in the system code page (without the terminator).
uint32_t AnsiBytes(const Value& v) {
  char narrow[kValueChars * 2 + 1] = {};
  SysWideToAnsi(narrow, v.text, static_cast<int>(sizeof narrow - 1));
  return static_cast<uint32_t>(std::strlen(narrow));
}

// What one set-up's requests changed, read by the default settings file that
// follows on the same context and thread: whether the user code was set or
// cleared, and which authentication requests were applied.
struct RunState {
  const DriverContext* ctx = nullptr;
  uint32_t userCodeChanged = 0;
  uint8_t authFlags = 0;
};
thread_local RunState tRun;
RunState& Run(const DriverContext* ctx) {
  if (tRun.ctx != ctx) tRun = RunState{ctx, 0, 0};
  return tRun;
}
// The control ini's path as SetupGetControlIniPath hands it out.
thread_local WCHAR tControlIni[kPathMax + 1];

const WCHAR* PrinterName(DriverContext* ctx) { return ctx && ctx->work ? ctx->work->printerName : u""; }

void SetText(DriverContext* ctx, uint32_t item, const WCHAR* text) {
  if (ItemRecord* r = ItemFindById(ctx, item)) ItemWriteText(ctx, r, text);
}
void ReadText(DriverContext* ctx, uint32_t item, WCHAR* out, size_t capacity) {
  out[0] = 0;
  if (ItemRecord* r = ItemFindById(ctx, item)) ItemReadText(ctx, r, out, capacity);
}
void WriteItemToPrinterData(DriverContext* ctx, uint32_t item) {
  if (ItemRecord* r = ItemFindById(ctx, item)) StoreWriteItemPrinterData(ctx->printer, ctx, r);
}

void SetBatchDoneData(HANDLE printer, uint32_t n) {
  const DWORD v = n;
  SysSetPrinterDataTyped(printer, &v, sizeof v, REG_BINARY, u"BatchInstallDone");
}

// The masked codes into the open store; the settings of those that are no
// secret into printer data (secrets travel through the store alone).
void PutCodes(DriverContext* ctx, uint32_t mask) {
  if (!mask) return;
  JobInfoTryPutInSession(ctx, mask);
  if (mask & ~kMaskSecretCodes) JobInfoItemsToPrinterData(ctx, mask & ~kMaskSecretCodes);
}

// The settings ini's printer section: "BatchInstallDone" = n.
void WriteSettingsBatchDone(DriverContext* ctx, uint32_t n) {
  const WCHAR* ini = IniGetSettingsPath(ctx);
  if (ini && ini[0]) SetupWriteBatchInstallDone(ini, PrinterName(ctx), n);
}

// Control ini, settings ini and printer data: the request was handled.
void MarkBatchDone(DriverContext* ctx) {
  const WCHAR* ini = SetupGetControlIniPath(ctx);
  FileClearReadOnly(ini);
  SetupWriteBatchInstallDone(ini, PrinterName(ctx), 1);
  WriteSettingsBatchDone(ctx, 1);
  SetBatchDoneData(ctx->printer, 1);
}

// A leading macro (any case) replaced by `with`; false when it does not fit.
bool ExpandLeading(WCHAR* path, uint32_t capacity, std::u16string_view macro, std::u16string_view with) {
  std::u16string_view p(path);
  if (p.size() < macro.size() || VxWideCompareI(p.substr(0, macro.size()), macro) != 0) return true;
  WCHAR out[kPathMax + 1] = {};
  if (with.size() + p.size() - macro.size() >= kPathMax + 1) return false;
  std::memcpy(out, with.data(), with.size() * sizeof(WCHAR));
  std::memcpy(out + with.size(), path + macro.size(), (p.size() - macro.size()) * sizeof(WCHAR));
  VxWideCopy(path, capacity, VxView(out));
  return true;
}

// "%SYSTEMDRIVE%" (and with `root` also "%SYSTEMROOT%") at the start of a
// folder request replaced from the Windows folder. False when it does not fit.
bool ExpandSystemMacros(WCHAR* path, uint32_t capacity, bool root) {
  WCHAR windows[kPathMax + 1] = {};
  const UINT n = GetWindowsDirectoryW(windows, kPathMax + 1);
  if (n < 2 || n > kPathMax) return false;
  if (!ExpandLeading(path, capacity, u"%SYSTEMDRIVE%", std::u16string_view(windows, 2))) return false;
  return !root || ExpandLeading(path, capacity, u"%SYSTEMROOT%", std::u16string_view(windows, n));
}

// A folder named by a request: a safe local path that exists as a folder.
bool FolderExists(const WCHAR* path) {
  if (!PathIsSafeFolder(path)) return false;
  const DWORD a = GetFileAttributesW(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// True when `path` lies below the driver folder.
bool IsInDriverDir(const WCHAR* path, DriverContext* ctx) {
  const WCHAR* dir = PathGetDriverDir(ctx);
  if (!dir || !dir[0] || !path) return false;
  std::u16string_view d(dir), p(path);
  return p.size() > d.size() && VxWideCompareI(p.substr(0, d.size()), d) == 0 && PathStaysBelow(path + d.size());
}

// The language section is known: the settings files keep their keys there.
const WCHAR* LanguageSection(DriverContext* ctx) {
  return ctx->work->languageSection[0] ? ctx->work->languageSection : nullptr;
}

// The section's request keys. `spool` counts only for nothing here; the spool
// keys never make a section non-empty.
bool SectionEmpty(const WCHAR* ini, const WCHAR* section) {
  Value v;
  Read(ini, section, u"DefaultQst", u"", &v);
  if (!v.Empty()) return false;
  Read(ini, section, u"SetUserCode", kAbsent, &v);
  if (!v.Absent()) return false;
  for (const WCHAR* key : {u"SetUserID", u"SetOwnerID"}) {
    Read(ini, section, key, u"", &v);
    if (!v.Empty()) return false;
  }
  if (BuildHasFeature(nullptr, 0)) {
    for (const WCHAR* key : {u"SetAuthenticationNetworkKey", u"SetAuthenticationSecureMode",
                             u"SetAuthenticationUserName", u"SetAuthenticationMode"}) {
      Read(ini, section, key, kAbsent, &v);
      if (!v.Absent()) return false;
    }
  }
  for (const WCHAR* key : {u"VOXTDirectory", u"VOXTDirectoryClient"}) {
    Read(ini, section, key, kAbsent, &v);
    if (!v.Absent()) return false;
  }
  return true;
}

// The model-list ini of a printer's driver folder into `buffer` (261).
bool ModelListIniOf(HANDLE printer, WCHAR* buffer) {
  buffer[0] = 0;
  const DriverConstants* k = CtxGetTemplate() ? CtxGetTemplate()->constants : nullptr;
  if (!k || !PathIsPlainFileName(k->modelListIniName)) return false;
  PathJoinPrinterDriverDir(buffer, kPathMax + 1, k->modelListIniName, printer);
  return buffer[0] != 0;
}

// An authentication mode request: "" -> option 0, "0"/"1" -> that option.
// True when the value was one of those three; *changed for "0" or "1".
bool ModeOption(const Value& v, uint32_t* option, bool* changed) {
  if (v.Empty()) {
    *option = 0;
    return true;
  }
  if ((v.text[0] == u'0' || v.text[0] == u'1') && !v.text[1]) {
    *option = v.text[0] - u'0';
    *changed = true;
    return true;
  }
  return false;
}

// The saved state an import of the default settings file may not take away.
struct SavedIdentity {
  WCHAR userId[kValueChars] = {};
  WCHAR owner[kValueChars] = {};
  WCHAR networkKey[kValueChars] = {};
  WCHAR userName[kValueChars] = {};
  uint64_t mode = 0;
  uint64_t secureMode = 0;
  ~SavedIdentity() {
    std::memset(networkKey, 0, sizeof networkKey);
    std::memset(userName, 0, sizeof userName);
  }
};

// A DEVMODE copy held for one step.
struct DevmodeCopy {
  DriverDevmode* copy = nullptr;
  ~DevmodeCopy() { SysFree(copy); }
};

// Free sizes of a default settings file: "FreeSizeCount" of its language
// section, each "FreeSize<i><lang>" section saved as user free size i.
void ImportDefaultFreeSizes(const WCHAR* file, const WCHAR* lang, DriverContext* ctx) {
  const int count = IniReadInt(lang, u"FreeSizeCount", 0, file);
  for (int i = 0; i < count && i < kFreeSizeCount; ++i) {
    WCHAR section[kPathMax + 1] = {};
    if (!FreeSizeFormatSection(section, kPathMax + 1, i, ctx)) continue;
    for (uint32_t item = kItemWdmFreeSizeName; item <= kItemWdmFreeSizeOrient; ++item) {
      ItemRecord* r = ItemFindById(ctx, item);
      if (r) ItemWriteValue(ctx, r, 0);
    }
    {
      const PrinterNameLoan loan(ctx, section);
      SetFileImport(ctx->printer, file, kSetFileFreeSize, ctx);
    }
    FreeSizeSaveByIndex(ctx, i);
  }
}

// Stamps of a default settings file: the settings ini's count raised to the
// file's, each "Stamp<i><lang>" section saved as stamp i; the stamp choice kept.
void ImportDefaultStamps(const WCHAR* file, const WCHAR* lang, DriverContext* ctx) {
  const int count = StampReadCountFromFile(file, lang);
  if (count <= 0) return;
  if (StampReadCount(ctx) < count) StampWriteCount(ctx, count);
  const uint64_t choice = ItemGetOptionId(ctx, kItemQdmWmID);
  for (int i = 0; i < count && i < kStampScratch; ++i) {
    StampLoadIndexFromFile(ctx, file, i);
    StampSaveByIndex(ctx, i);
  }
  ItemSetOptionId(ctx, kItemQdmWmID, choice);
}

// A default settings file's path confined and made absolute; `fromSettingsIni`
// accepts only files of the driver folder. False (empty) when refused.
bool ResolveSettingsFile(WCHAR* path, DriverContext* ctx, bool fromSettingsIni) {
  SetupResolveDriverPath(path, kPathMax + 1, ctx);
  if (!path[0]) return false;
  if (fromSettingsIni && !IsInDriverDir(path, ctx)) path[0] = 0;
  return path[0] != 0;
}

}  // namespace

// ---- the control ini and its questions

const WCHAR* SetupGetControlIniName() { return kControlIni; }

const WCHAR* SetupGetControlIniPath(DriverContext* ctx) {
  if (!ctx || !ctx->work || !SetupGetControlIniPathInto(tControlIni, kPathMax + 1)) tControlIni[0] = 0;
  return tControlIni;
}

int SetupGetControlIniPathInto(WCHAR* buffer, uint32_t size) {
  if (!buffer || size < kPathMax) return 0;
  buffer[0] = 0;
  PathJoinSystemDir(buffer, size, kControlIni);
  return buffer[0] ? 1 : 0;
}

int SetupIsControlSectionEmpty(const WCHAR* ini, const WCHAR* section) {
  if (!ini || !section) return 1;
  return SectionEmpty(ini, section) ? 1 : 0;
}

int SetupHasPendingControlIni(const WCHAR* printerName) {
  WCHAR ini[kPathMax + 1] = {};
  if (!printerName || !printerName[0] || !SetupGetControlIniPathInto(ini, kPathMax + 1)) return 0;
  return FileExists(ini) && !SectionEmpty(ini, printerName) ? 1 : 0;
}

int SetupHasPendingControlIniForCtx(DriverContext* ctx) {
  if (!ctx || !ctx->work) return 0;
  return SetupHasPendingControlIni(SysGetPrinterName(ctx));
}

int SetupHasPendingControlIniForPrinter(HANDLE printer) {
  WCHAR ini[kPathMax + 1] = {};
  if (!printer || !SetupGetControlIniPathInto(ini, kPathMax + 1) || !FileExists(ini)) return 0;
  WCHAR* name = SysGetPrinterNameAlloc(printer);
  if (!name) return 0;
  WCHAR probe[kPendingProbeChars] = {};
  const bool pending = GetPrivateProfileSectionW(name, probe, kPendingProbeChars, ini) > 0 && !SectionEmpty(ini, name);
  SysFree(name);
  return pending ? 1 : 0;
}

int SetupHasPendingModelIni(const WCHAR* section, HANDLE printer) {
  WCHAR ini[kPathMax + 1] = {};
  if (!section || !section[0] || !ModelListIniOf(printer, ini)) return 0;
  return FileExists(ini) && !SectionEmpty(ini, section) ? 1 : 0;
}

int SetupIsBatchInstallDone(HANDLE printer) {
  DWORD type = 0, value = 0, needed = 0;
  if (GetPrinterDataW(printer, u"BatchInstallDone", &type, reinterpret_cast<BYTE*>(&value), sizeof value,
                      &needed) != ERROR_SUCCESS ||
      needed != sizeof value)
    return 0;
  return value != 0;
}

int SetupIsDrvInstSet(const WCHAR* ini, const WCHAR* section) {
  const int v = IniReadInt(section, u"DrvInstSet", 0x7FFF, ini);
  return v != 0 && v != 0x7FFF ? 1 : 0;
}

// Only codes whose settings printer data actually held are put: the secrets
// of the mask went to the store directly at the set-up and are never in
// printer data, so putting the whole mask would overwrite them with the
// empty settings of a fresh context.
void SetupTakeDrvInstSet(DriverContext* ctx) {
  if (!ctx || !ctx->work) return;
  const WCHAR* name = SysGetPrinterName(ctx);
  WCHAR ini[kPathMax + 1] = {};
  VxWideCopy(ini, kPathMax + 1, VxView(SetupGetControlIniPath(ctx)));
  if (!ini[0] || !name || !name[0] || !SetupIsDrvInstSet(ini, name)) return;
  uint32_t mask = 0;
  for (const JobInfoCode& c : JobInfoCodeTable) {
    if (!(c.mask & kMaskIdentity) || JobInfoIsSecretCode(c.code) || !c.item) continue;
    if (StoreReadItemPrinterDataAlt(ctx->printer, ctx, c.item) == 1) mask |= c.mask;
  }
  if (mask) JobInfoTryPutValues(ctx, mask);
  if (StoreReadItemPrinterDataAlt(ctx->printer, ctx, kItemQdmUserCode) == 1)
    JobInfoTryPutValues(ctx, kJobInfoMaskUserCode);
  FileClearReadOnly(ini);
  SetupWriteDrvInstSet(ini, name, 0);
}

// ---- writers

int SetupWriteBatchInstallDone(const WCHAR* ini, const WCHAR* section, uint32_t n) {
  IniWriteInt(ini, section, static_cast<int32_t>(n), u"BatchInstallDone");
  return 1;
}

int SetupWriteDrvInstSet(const WCHAR* ini, const WCHAR* section, uint32_t n) {
  IniWriteInt(ini, section, static_cast<int32_t>(n), u"DrvInstSet");
  return 1;
}

int SetupWriteBatchInstallDoneEx(const WCHAR* ini, const WCHAR* section, uint32_t n, int alsoPrinterData,
                                 DriverContext* ctx) {
  SetupWriteBatchInstallDone(ini, section, n);
  if (alsoPrinterData && ctx) SetBatchDoneData(ctx->printer, n);
  return 1;
}

// ---- appliers

int SetupApplyUserCodeRequest(const WCHAR* ini, const WCHAR* section, uint32_t* changed, DriverContext* ctx) {
  if (changed) *changed = 0;
  if (!ctx || !ctx->work) return 0;
  RunState& run = Run(ctx);
  run.userCodeChanged = 0;
  Value v;
  Read(ini, section, u"SetUserCode", kAbsent, &v);
  if (v.Absent()) {
    CtxSetDmPrintLog(ctx, 0);
    return 1;
  }
  const bool clear = v.Empty();
  // A code longer than eight digits is refused rather than cut to its first
  // eight: the cut code would be another one, and jobs would be charged to it.
  const bool valid = clear || (AllDigits(v) && v.length <= kUserCodeMax);
  if (valid) {
    if (clear) {
      SetupWriteUserCodeKeys(section, 2, ctx);
      CtxSetDmUserCodeFIX(ctx, 0);
    }
    ItemSetValue(ctx, kItemQdmLogCodeUse, clear ? 0 : 1);
    SetText(ctx, kItemQdmLogCode, v.text);
    SetText(ctx, kItemQdmUserCode, v.text);
    PutCodes(ctx, kJobInfoMaskUserCode);
    WriteItemToPrinterData(ctx, kItemQdmLogCodeUse);
    WriteItemToPrinterData(ctx, kItemQdmLogCode);  // sealed by the store
    run.userCodeChanged = 1;
  }
  CtxSetDmPrintLog(ctx, valid && !clear ? 1 : 0);
  if (changed) *changed = 1;
  ScrubKey(ini, section, u"SetUserCode", v.length);
  return 1;
}

int SetupApplyIdentityRequests(const WCHAR* ini, const WCHAR* section, DriverContext* ctx) {
  if (!ctx || !ctx->work) return 0;
  uint8_t& flags = Run(ctx).authFlags;
  flags = 0;
  uint32_t mask = 0;
  bool valueChanged = false, any = false;
  Value v;

  Read(ini, section, u"SetUserID", u"", &v);
  if (v.length) {
    any = true;
    if (AllAlnum(v) && AnsiBytes(v) <= kUserIdMax) {
      SetText(ctx, kItemQdmUserID, v.text);
      mask |= kMaskUserId;
    }
    DeleteKey(ini, section, u"SetUserID");
  }
  Read(ini, section, u"SetOwnerID", u"", &v);
  if (v.length) {
    any = true;
    if (AnsiBytes(v) <= kOwnerMax) {
      SetText(ctx, kItemQdmOwnerName, v.text);
      mask |= kMaskOwner;
    }
    DeleteKey(ini, section, u"SetOwnerID");
  }

  if (BuildHasFeature(ctx, 0)) {
    // Any of the first three requests switches authentication on, and the
    // mode request then no longer counts.
    auto switchOn = [&](bool secure) {
      if (secure) {
        ItemSetOptionId(ctx, kItemQdmPrnFuncAuthenticationSecureMode, 1);
        DeleteKey(ini, section, u"SetAuthenticationSecureMode");
      }
      ItemSetOptionId(ctx, kItemQdmPrnFuncAuthenticationMode, 1);
      DeleteKey(ini, section, u"SetAuthenticationMode");
    };
    Read(ini, section, u"SetAuthenticationNetworkKey", kAbsent, &v);
    if (!v.Absent()) {
      any = true;
      if (v.Empty() || (AllAlnum(v) && v.length <= kNetworkKeyMax)) {
        SetText(ctx, kItemWdmAuthenticationNetworkKey, v.text);
        flags |= v.Empty() ? (kAuthMode | kAuthSecureMode | kAuthNetworkKey | kAuthNetworkKeyCleared)
                           : (kAuthMode | kAuthSecureMode | kAuthNetworkKey);
        mask |= kJobInfoMaskNetworkKey;
      }
      switchOn(true);
      ScrubKey(ini, section, u"SetAuthenticationNetworkKey", v.length);
    }
    Read(ini, section, u"SetAuthenticationSecureMode", kAbsent, &v);
    if (!v.Absent()) {
      any = true;
      uint32_t option = 0;
      if (ModeOption(v, &option, &valueChanged)) {
        ItemSetOptionId(ctx, kItemQdmPrnFuncAuthenticationSecureMode, option);
        flags |= kAuthMode | kAuthSecureMode;
      }
      switchOn(false);
      DeleteKey(ini, section, u"SetAuthenticationSecureMode");
    }
    Read(ini, section, u"SetAuthenticationUserName", kAbsent, &v);
    if (!v.Absent()) {
      any = true;
      if (v.Empty() || (AllAlnum(v) && v.length <= kUserNameMax)) {
        SetText(ctx, kItemWdmAuthenticationUserName, v.text);
        flags |= v.Empty() ? (kAuthMode | kAuthUserName | kAuthUserNameCleared) : (kAuthMode | kAuthUserName);
        mask |= kJobInfoMaskAuthUser;
      }
      switchOn(false);
      ScrubKey(ini, section, u"SetAuthenticationUserName", v.length);
    }
    Read(ini, section, u"SetAuthenticationMode", kAbsent, &v);
    if (!v.Absent()) {
      any = true;
      uint32_t option = 0;
      if (ModeOption(v, &option, &valueChanged)) {
        ItemSetOptionId(ctx, kItemQdmPrnFuncAuthenticationMode, option);
        flags |= kAuthMode;
      }
      DeleteKey(ini, section, u"SetAuthenticationMode");
    }
  }

  if (mask || valueChanged) {
    // A cleared secret is removed from the store, never kept as a value.
    if (flags & kAuthNetworkKeyCleared) {
      JobInfoDeleteValue(ctx, kCodeNetworkKey);
      mask &= ~kJobInfoMaskNetworkKey;
    }
    if (flags & kAuthUserNameCleared) {
      JobInfoDeleteValue(ctx, kCodeAuthUserName);
      mask &= ~kJobInfoMaskAuthUser;
    }
    PutCodes(ctx, mask);
    FileClearReadOnly(ini);
    SetupWriteDrvInstSet(ini, section, 1);
  }
  return any ? 1 : 0;
}

int SetupApplySpoolDirectory(const WCHAR* ini, const WCHAR* section, DriverContext* ctx) {
  if (!ini || !section || !ctx) return 1;
  Value dir, all;
  Read(ini, section, u"SpoolDirectory", kAbsent, &dir);
  Read(ini, section, u"SpoolDirectoryAll", u"OFF", &all);
  const bool machineWide = std::u16string_view(all.text) == u"ON";
  if (dir.length && !dir.Absent()) {
    if (ExpandSystemMacros(dir.text, kValueChars, false) && FolderExists(dir.text) &&
        std::u16string_view(dir.text).size() + kSpoolDirRoom < kPathMax) {
      const DWORD bytes = static_cast<DWORD>((std::u16string_view(dir.text).size() + 1) * sizeof(WCHAR));
      if (machineWide) {
        RegWriteDriverString(u"SpoolDirectory", dir.text, bytes);
      } else {
        PdWriteString(ctx->printer, dir.text, bytes, u"SpoolDirectory");
      }
    }
  } else if (!dir.length && machineWide) {
    RegWriteDriverString(u"SpoolDirectory", u"", sizeof(WCHAR));
  }
  IniWriteStringKeepTime(section, u"SpoolDirectory", nullptr, ini);
  IniWriteStringKeepTime(section, u"SpoolDirectoryAll", nullptr, ini);
  return 1;
}

int SetupApplyDirectoryRequests(HANDLE printer, const WCHAR* section, const WCHAR* ini) {
  if (!ini || !ini[0] || !section || !FileExists(ini)) return 1;
  Value v;
  Read(ini, section, u"VOXTDirectory", kAbsent, &v);
  if (!v.Absent()) {
    if (v.Empty()) {
      RegWriteDriverString(u"_VOXTDirectory", u"", sizeof(WCHAR));
    } else if (ExpandSystemMacros(v.text, kValueChars, true) && FolderExists(v.text)) {
      size_t n = std::u16string_view(v.text).size();
      if (v.text[n - 1] != u'\\' && n < kPathMax - 1) v.text[n++] = u'\\';
      if (n + kSharedDirRoom < kPathMax) {
        std::memcpy(v.text + n, u"_voxt", 6 * sizeof(WCHAR));
        RegWriteDriverString(u"_VOXTDirectory", v.text, static_cast<DWORD>((n + 6) * sizeof(WCHAR)));
      }
    }
  }
  IniWriteStringKeepTime(section, u"VOXTDirectory", nullptr, ini);
  Read(ini, section, u"VOXTDirectoryClient", kAbsent, &v);
  if (!SysIsRemotePrinter(printer) && !v.Absent() && PathIsSafeFolder(v.text))
    PdWriteString(printer, v.text, static_cast<DWORD>((v.length + 1) * sizeof(WCHAR)), u"_VOXTDirectoryClient");
  IniWriteStringKeepTime(section, u"VOXTDirectoryClient", nullptr, ini);
  return 1;
}

void SetupApplyDirectoryRequests(DriverContext* ctx) {
  if (!ctx || !ctx->work) return;
  const WCHAR* name = SysGetPrinterName(ctx);
  WCHAR modelList[kPathMax + 1] = {};
  if (ModelListIniOf(ctx->printer, modelList)) SetupApplyDirectoryRequests(ctx->printer, name, modelList);
  SetupApplyDirectoryRequests(ctx->printer, name, SetupGetControlIniPath(ctx));
}

int SetupApplyControlIni(DriverContext* ctx) {
  if (!ctx || !ctx->work) return 0;
  Run(ctx) = RunState{ctx, 0, 0};
  const WCHAR* name = SysGetPrinterName(ctx);
  WCHAR ini[kPathMax + 1] = {};
  VxWideCopy(ini, kPathMax + 1, VxView(SetupGetControlIniPath(ctx)));
  if (!ini[0] || !FileExists(ini)) return 0;
  bool result = true;
  if (!SectionEmpty(ini, name)) {
    Value v;
    Read(ini, name, u"DefaultQst", u"", &v);
    if (!v.Empty()) {
      WCHAR file[kPathMax + 1] = {};
      VxWideCopy(file, kPathMax + 1, VxView(v.text));
      const WCHAR* lang = LanguageSection(ctx);
      if (ResolveSettingsFile(file, ctx, false) && lang) {
        PresetInstallFromList(file, lang, kPresetInstallRefresh | kPresetInstallSetup, ctx, 0, nullptr);
        QualityInstallFromList(file, lang, kPresetInstallRefresh | kPresetInstallSetup, ctx);
      }
    } else {
      MarkBatchDone(ctx);
      result = false;
    }
  }
  uint32_t changed = 0;
  SetupApplyUserCodeRequest(ini, name, &changed, ctx);
  SetupApplyIdentityRequests(ini, name, ctx);
  WCHAR modelList[kPathMax + 1] = {};
  if (ModelListIniOf(ctx->printer, modelList)) SetupApplySpoolDirectory(modelList, name, ctx);
  SetupApplySpoolDirectory(ini, name, ctx);
  return result ? 1 : 0;
}

int SetupReadControlDefaultQst(WCHAR* buffer, DriverContext* ctx) {
  if (!buffer || !ctx || !ctx->work) return 0;
  buffer[0] = 0;
  const WCHAR* ini = SetupGetControlIniPath(ctx);
  if (!PathIsAbsolute(ini)) return 0;
  return IniReadString(SysGetPrinterName(ctx), u"DefaultQst", u"", buffer, kPathMax + 1, ini) ? 1 : 0;
}

int SetupReadModelDefaultQst(WCHAR* buffer, DriverContext* ctx) {
  if (!buffer || !ctx || !ctx->work) return 0;
  buffer[0] = 0;
  const WCHAR* ini = IniGetModelListPath(ctx);
  const WCHAR* lang = LanguageSection(ctx);
  if (!lang || !PathIsAbsolute(ini)) return 0;
  return IniReadString(lang, u"DefaultQst", u"", buffer, kPathMax + 1, ini) ? 1 : 0;
}

int SetupInstallFromList(const WCHAR* file, const WCHAR* languageSection, uint32_t flags, DriverContext* ctx) {
  if (!file || !languageSection || !ctx) return 0;
  SetFileRwPrinterOptions(file, kSetFileDeviceDefaults | kSetFileRead, ctx);
  const int presets = PresetInstallFromList(file, languageSection, flags | kPresetInstallAdd, ctx, 0, nullptr);
  const int qualities = QualityInstallFromList(file, languageSection, flags | kPresetInstallAdd, ctx);
  return presets && qualities ? 1 : 0;
}

int SetupApplyDefaultQst(DriverContext* ctx, bool batch, uint32_t flags) {
  if (!ctx || !ctx->work || !ctx->devmode) return 0;
  const WCHAR* name = SysGetPrinterName(ctx);
  WCHAR ini[kPathMax + 1] = {};
  VxWideCopy(ini, kPathMax + 1, VxView(SetupGetControlIniPath(ctx)));
  const bool requests = ini[0] && FileExists(ini) && !SectionEmpty(ini, name);
  const bool terminal = SysIsTerminalServer(ctx->printer) != 0;
  if (!requests && !(batch && terminal && ini[0] && IniReadInt(name, u"BatchInstallDone", 0, ini) != 0)) return 0;

  // The file's name as read, and its confined full path.
  WCHAR named[kPathMax + 1] = {};
  const bool fromSettingsIni = !requests && terminal;
  if (fromSettingsIni ? !PresetGetDefaultQstPath(named, ctx) : !SetupReadControlDefaultQst(named, ctx)) return 0;
  if (!named[0]) return 0;
  WCHAR file[kPathMax + 1] = {};
  VxWideCopy(file, kPathMax + 1, VxView(named));
  const bool confined = ResolveSettingsFile(file, ctx, fromSettingsIni);
  const WCHAR* lang = LanguageSection(ctx);
  bool result = false;
  if (confined && lang && PathHasShortExtension(file) && FileExists(file)) {
    DevmodeCopy saved;
    saved.copy = static_cast<DriverDevmode*>(SysAllocZero(sizeof(DriverDevmode)));
    if (!saved.copy) return 0;
    std::memcpy(saved.copy, ctx->devmode, sizeof(DriverDevmode));
    SavedIdentity keep;
    ReadText(ctx, kItemQdmUserID, keep.userId, kValueChars);
    ReadText(ctx, kItemQdmOwnerName, keep.owner, kValueChars);
    const bool auth = BuildHasFeature(ctx, 0);
    if (auth) {
      keep.mode = ItemGetOptionId(ctx, kItemQdmPrnFuncAuthenticationMode);
      keep.secureMode = ItemGetOptionId(ctx, kItemQdmPrnFuncAuthenticationSecureMode);
      ReadText(ctx, kItemWdmAuthenticationNetworkKey, keep.networkKey, kValueChars);
      ReadText(ctx, kItemWdmAuthenticationUserName, keep.userName, kValueChars);
    }
    UiSetFileImport(ctx->printer, file, kSetFileDeviceDefaults, ctx);
    SetFileRwPrinterOptions(file, kSetFileDeviceDefaults | kSetFileRead, ctx);
    CtxSetDmPresentUIMode(ctx, ItemGetValue(ctx, kItemQdmUIModeChange) ? 1 : 0);
    if (keep.userId[0]) SetText(ctx, kItemQdmUserID, keep.userId);
    if (keep.owner[0]) SetText(ctx, kItemQdmOwnerName, keep.owner);
    const uint8_t requested = Run(ctx).authFlags;
    if (auth && (requested & (kAuthNetworkKey | kAuthUserName))) {
      SetText(ctx, kItemWdmAuthenticationNetworkKey, keep.networkKey);
      SetText(ctx, kItemWdmAuthenticationUserName, keep.userName);
    }
    result = SetupInstallFromList(file, lang, flags | kPresetInstallSetup, ctx) != 0;
    if (!result) std::memcpy(ctx->devmode, saved.copy, sizeof(DriverDevmode));
    if (auth && (requested & (kAuthMode | kAuthSecureMode))) {
      ItemSetOptionId(ctx, kItemQdmPrnFuncAuthenticationMode, keep.mode);
      ItemSetOptionId(ctx, kItemQdmPrnFuncAuthenticationSecureMode, keep.secureMode);
    }
    SetupCopySettingsIniKeys(ctx, kCopyKeysDefaultList, file);
  }
  if (result) {
    ImportDefaultFreeSizes(file, lang, ctx);
    ImportDefaultStamps(file, lang, ctx);
    uint32_t mask = kMaskIdentity;
    // The file's own user code counts only while the control ini names the
    // file; one taken from the settings ini (a terminal server without
    // requests) brings none.
    WCHAR stillNamed[kPathMax + 1] = {};
    if (!Run(ctx).userCodeChanged && SetupReadControlDefaultQst(stillNamed, ctx) && stillNamed[0]) {
      // Read from the confined path (never from a name resolved against the
      // current folder).
      Value code;
      Read(file, lang, u"qdmUserCode", u"", &code);
      if (AllDigits(code)) {
        CtxSetDmPrintLog(ctx, 0);
        mask |= kJobInfoMaskUserCode;
      }
    }
    PutCodes(ctx, mask);
    FileClearReadOnly(ini);
    SetupWriteDrvInstSet(ini, name, 1);
    if (mask & kJobInfoMaskUserCode) {
      WriteItemToPrinterData(ctx, kItemQdmLogCodeUse);
      WriteItemToPrinterData(ctx, kItemQdmLogCode);
    }
  }
  MarkBatchDone(ctx);
  IniWriteString(name, u"DefaultQstName", named, ini);
  DeleteKey(ini, name, u"DefaultQst");
  return result ? 1 : 0;
}

int SetupApplyModelDefaultList(DriverContext* ctx, uint32_t flags, int32_t type) {
  if (!ctx || !ctx->work) return 0;
  const WCHAR* name = SysGetPrinterName(ctx);
  WCHAR file[kPathMax + 1] = {};
  const WCHAR* lang = LanguageSection(ctx);
  if (SetupReadModelDefaultQst(file, ctx) && ResolveSettingsFile(file, ctx, false) && lang) {
    uint32_t extLength = 0;
    const WCHAR* ext = PathFindExtension(file, &extLength);
    if (extLength == 3 && VxWideCompareI(std::u16string_view(ext, 3), u"qsb") == 0 && FileExists(file)) {
      const uint32_t done = SetupInstallFromList(file, lang, flags, ctx) ? 1 : 0;
      WriteSettingsBatchDone(ctx, done);
      CtxSetDmBatchInst(ctx, done);
      if (type != 2) SetBatchDoneData(ctx->printer, done);
      const WCHAR* settings = IniGetSettingsPath(ctx);
      if (settings && settings[0]) IniWriteString(name, u"DefaultQst", file, settings);
    }
  }
  const WCHAR* ini = SetupGetControlIniPath(ctx);
  if (ini[0] && FileExists(ini)) {
    DeleteKey(ini, name, u"DefaultQstName");
    DeleteKey(ini, name, u"BatchInstallDone");
  }
  return 1;
}
