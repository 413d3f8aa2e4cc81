// SetFileImport and SetFileExport: a settings file into a context or a
// context into a file, under the settings mutex, with the section chosen by
// lending the printer name for the length of the call.
#include <cstring>

#include "core/model/change-flags.h"
#include "core/model/core-variant.h"
#include "core/model/model-query.h"
#include "core/model/sys-services.h"
#include "core/settings/bidi-state.h"
#include "core/settings/devmode-merge.h"
#include "core/settings/helpers.h"
#include "core/settings/ini.h"
#include "core/settings/lists.h"
#include "core/settings/modules.h"
#include "core/settings/paper-geometry.h"
#include "core/settings/paths.h"
#include "core/settings/public-fields.h"
#include "core/model/context.h"
#include "core/settings/section-loan.h"
#include "core/settings/setfile.h"
#include "core/settings/settings-undo.h"
#include "core/settings/value-check.h"
#include "platform/base.h"
#include "tables/build-switches.h"
#include "tables/item-ids.h"

namespace {

constexpr uint32_t kUserInfoFirst = kItemWdmSpecial1;  // 1200-1215: user-information flags
constexpr uint32_t kUserInfoCount = 16;
constexpr uint32_t kDmFieldsIcm = 0x01800000;          // colour-matching method and intent
constexpr uint32_t kDmFieldsMediaType = 0x02000000;

bool IsPlain(uint32_t flags) { return (flags & ~kSetFileUnfiltered) == 0; }

// The settings mutex held for a scope.
struct SettingsLock {
  const DriverContext* ctx;
  explicit SettingsLock(const DriverContext* c) : ctx(c) { SysWaitSettingsMutex(ctx); }
  ~SettingsLock() { SysReleaseSettingsMutex(ctx); }
  SettingsLock(const SettingsLock&) = delete;
  SettingsLock& operator=(const SettingsLock&) = delete;
};

// The free-size, stamp and quality lists follow the settings just imported.
void SyncUserLists(DriverContext* ctx) {
  const int out = DmGetOutputFreeSizeIndex(ctx);
  if (out >= 0) {
    FreeSizeSaveByIndex(ctx, out);
    FreeSizeItemsToCache(ctx, out);
  }
  const int in = DmGetInputFreeSizeIndex(ctx);
  if (in >= 0) {
    FreeSizeSourceItemsToCache(ctx, in);
    FreeSizeCacheToItems(ctx, in);
    FreeSizeSaveByIndex(ctx, in);
  }
  int32_t stamp = DmGetSelectedStampId(ctx);
  if (stamp >= 0) {
    const int32_t count = StampReadCount(ctx);
    if (stamp >= count) {
      stamp = count;
      ItemSetValue(ctx, kItemQdmWmID, static_cast<uint32_t>(stamp));
    }
    StampSaveByIndex(ctx, stamp);
  }
}

// The settings of an older system's file made fit for this one.
void FixForOsKind(DriverContext* ctx, uint64_t osKind) {
  if (osKind == 0 || osKind == 1) {
    ItemSetValue(ctx, kItemDmICMMethod, 1);
    ItemSetValue(ctx, kItemDmICMIntent, 1);
    ItemSetValue(ctx, kItemDmFields, ItemGetValue(ctx, kItemDmFields) & ~static_cast<uint64_t>(kDmFieldsIcm));
    ItemSetValue(ctx, kItemQdmColorMatching, 0);
    ItemSetOptionId(ctx, kItemQdmICMType, ModelGetDefault(kItemQdmICMType, ctx));
    ItemSetOptionId(ctx, kItemQdmICMIntent, ModelGetDefault(kItemQdmICMIntent, ctx));
  }
  const uint64_t fields = ItemGetValue(ctx, kItemDmFields);
  ItemSetValue(ctx, kItemDmFields, (osKind == 0 || osKind == 3) ? (fields | kDmFieldsMediaType)
                                                                  : (fields & ~static_cast<uint64_t>(kDmFieldsMediaType)));
}

// The follow-up of a plain import: lists, derived settings and the merge.
void FollowUpPlainImport(DriverContext* ctx, const uint64_t* userInfo, uint64_t osKind, const SetFileImportForm& form) {
  for (uint32_t i = 0; i < kUserInfoCount; ++i) ItemSetValue(ctx, kUserInfoFirst + i, userInfo[i]);
  SyncUserLists(ctx);
  FixForOsKind(ctx, osKind);
  ItemSetValue(ctx, kItemQdmOSKind, osKind);
  const int32_t quality = DmGetSelectedUserQuality(ctx);
  if (quality >= 0) QualitySaveByIndex(ctx, quality);
  ItemSetValue(ctx, kItemQdmPresetNo, 255);
  const bool uiMode = ItemGetValue(ctx, kItemQdmUIModeChange) == 1;
  if (uiMode) ItemSetValue(ctx, kItemQdmUIModeChange, 0);
  LocaleApplyDefaults(ctx);
  if (form.exchangeJobInfo) form.exchangeJobInfo(ctx);
  const bool adjust = !form.keepAdjustMode && ItemGetValue(ctx, kItemQdmAdjustMode) == 1;
  if (adjust) ItemSetValue(ctx, kItemQdmAdjustMode, 0);
  DmMergeIntoContext(ctx, nullptr, 0, kMergeSettingsFile);
  if (adjust) ItemSetValue(ctx, kItemQdmAdjustMode, 1);
  ModRaiseChapterRecheck(ctx);
  if (uiMode) ItemSetValue(ctx, kItemQdmUIModeChange, 1);
}

// A plain import marks the settings as no preset's (255), since a file's
// settings need not be any preset of this user's list. A file that changed no
// setting at all leaves the preset chosen before: the settings are still that
// preset's, so an export read straight back changes nothing.
void KeepPresetWhenNothingChanged(DriverContext* ctx, const DriverDevmode* before, uint64_t preset) {
  ItemSetValue(ctx, kItemQdmPresetNo, preset);
  if (std::memcmp(ctx->devmode, before, sizeof(DriverDevmode)) != 0) ItemSetValue(ctx, kItemQdmPresetNo, 255);
}

// A quality file of another driver or version is rebuilt from the driver
// folder's file of the same name; without that file it is left as it is.
int RebuildQualityFile(const WCHAR* path, DriverContext* ctx) {
  WCHAR source[261] = {};
  if (!SetFileMakeDriverQsqPath(source, path, 261, ctx) || !FileExists(source)) return 1;
  return SetFileConvertCopy(path, source, kSetFileQuality, ctx) ? 1 : 0;
}

constexpr uint16_t kCustomMediaFirst = 1025;
constexpr uint16_t kCustomMediaLast = 1040;
constexpr uint32_t kMediaItems[kCustomMediaMaskCount] = {
    kItemDmMediaType, 54, kItemQdmCoverMediaType, kItemQdmBackCoverMediaType, kItemQdmMPInputMediaType,
    kItemQdmChapterMediaType, kItemQdmReverseCoverMediaType};

}  // namespace

// SetFileImport: the context is left as it was unless the file's section
// was read whole.
int SetFileImport(HANDLE printer, const WCHAR* path, uint32_t flags, DriverContext* ctx) {
  return CoreGetVariant().setFileImport(printer, path, flags, ctx);
}

int SetFileImportShared(HANDLE printer, const WCHAR* path, uint32_t flags, DriverContext* ctx) {
  return SetFileImportAs(printer, path, flags, ctx, false);
}

int SetFileImportAs(HANDLE printer, const WCHAR* path, uint32_t flags, DriverContext* ctx, bool keepAdjustMode) {
  return SetFileImportWith(printer, path, flags, ctx, SetFileImportForm{SetFileReadWrite, nullptr, keepAdjustMode});
}

int SetFileImportWith(HANDLE printer, const WCHAR* path, uint32_t flags, DriverContext* ctx,
                      const SetFileImportForm& form) {
  if (!ctx || !ctx->work || !ctx->devmode) return 0;
  const SettingsLock lock(ctx);
  PrinterNameLoan name(ctx);
  const bool plain = IsPlain(flags);
  if ((plain || (flags & kSetFileDriverSection)) && SetFileDriverSectionHasHeader(ctx, path)) name.Lend(SysGetDriverName(ctx));
  uint64_t userInfo[kUserInfoCount] = {};
  const uint64_t osKind = ItemGetValue(ctx, kItemQdmOSKind);
  for (uint32_t i = 0; i < kUserInfoCount; ++i) userInfo[i] = ItemGetValue(ctx, kUserInfoFirst + i);
  SettingsUndo undo(ctx);
  if (!undo.ok()) return 0;
  const uint64_t preset = ItemGetValue(ctx, kItemQdmPresetNo);
  int result = form.readWrite(printer, path, flags | kSetFileRead, ctx);
  const uint32_t status = CtxGetLastFileStatus(ctx);
  const bool whole = result && status == kSetFileStatusDone;
  if (!whole) {
    undo.Restore();
    if (status == kSetFileStatusHeader && (flags & kSetFileQuality)) result = RebuildQualityFile(path, ctx);
    CtxSetLastFileStatus(ctx, status);
    return result;
  }
  if (!SetFileRwDeviceItems(printer, path, flags | kSetFileRead, ctx, kItemQdmServerLogCode,
                            kItemQdmLockDstResolutionBoth))
    result = 0;
  // The lists the follow-up saves live under the printer's own section.
  name.Restore();
  if (plain) {
    FollowUpPlainImport(ctx, userInfo, osKind, form);
    KeepPresetWhenNothingChanged(ctx, undo.before(), preset);
  }
  CtxSetLastFileStatus(ctx, status);
  return result;
}

// SetFileMaskCustomMedia
int SetFileMaskCustomMedia(DriverContext* ctx, CustomMediaMask* list) {
  if (!ctx || !list) return 0;
  for (int i = 0; i < kCustomMediaMaskCount; ++i) {
    CustomMediaMask& m = list[i];
    m = CustomMediaMask{static_cast<uint32_t>(ItemGetOptionId(ctx, kMediaItems[i])), 0, kMediaItems[i], 1};
    if (m.saved >= kCustomMediaFirst && m.saved <= kCustomMediaLast) {
      ItemSetOptionId(ctx, m.item, m.option);
      m.replaced = 1;
    }
  }
  return 1;
}

// SetFileRestoreCustomMedia
void SetFileRestoreCustomMedia(DriverContext* ctx, CustomMediaMask* list) {
  if (!ctx || !list) return;
  for (int i = 0; i < kCustomMediaMaskCount; ++i)
    if (list[i].replaced) ItemSetOptionId(ctx, list[i].item, list[i].saved);
}

// SetFileExportSection: the result says whether the file and its device keys
// were written.
int SetFileExportSection(HANDLE printer, const WCHAR* path, uint32_t flags, DriverContext* ctx) {
  if (!ctx || !ctx->work || !ctx->devmode) return 0;
  const SettingsLock lock(ctx);
  const bool tse = (BuildVariantFlags & kBuildFlagTerminalServerShortcut) && ItemGetValue(ctx, kItemQdmTSE);
  if (tse && (flags == 0 || (!(flags & (kSetFileConversion | kSetFileDeviceItems | kSetFileDeviceDefaults)) &&
                             !ItemGetValue(ctx, kItemQdmAdmin))))
    return 1;
  flags |= kSetFileWrite;
  if (flags & ~(kSetFileWrite | kSetFilePreset | kSetFileUnfiltered)) {
    const int section = SetFileReadWrite(printer, path, flags, ctx);
    const int device = SetFileRwDeviceItems(printer, path, flags, ctx, kItemQdmServerLogCode,
                                            kItemQdmLockDstResolutionBoth);
    return section && device;
  }
  auto* kept = static_cast<DriverDevmode*>(SysAllocZero(sizeof(DriverDevmode)));
  if (!kept) return 0;
  std::memcpy(kept, ctx->devmode, sizeof(DriverDevmode));
  const int in = DmGetInputFreeSizeIndex(ctx);
  if (in >= 0) FreeSizeLoadSourceByIndex(ctx, in);
  const int out = DmGetOutputFreeSizeIndex(ctx);
  if (out >= 0) FreeSizeLoadByIndex(ctx, out);
  const int32_t stamp = DmGetSelectedStampId(ctx);
  if (stamp >= 0) StampLoadByIndex(ctx, stamp);
  const int32_t quality = DmGetSelectedUserQuality(ctx);
  if (quality >= 0) QualityLoadByIndex(ctx, quality);
  StoreEnsureWorkItems(ctx);
  const int32_t mediaType = DmReadLong(ctx->devmode->bytes, kDmOffMediaType);
  DmUpdateFromItems(ctx->devmode, ctx, 2);
  // The public media type follows the driver's medium (item 54), but 0 there
  // is no medium (the model offers none) and no media type a DEVMODE holds:
  // the file then carries the context's own, so reading it back changes
  // nothing.
  if (ItemGetValue(ctx, kItemQdmMediaType) == 0) DmWriteLong(ctx->devmode->bytes, kDmOffMediaType, mediaType);
  const int section = SetFileReadWrite(printer, path, flags, ctx);
  const int device = section ? SetFileRwDeviceItems(printer, path, flags, ctx, kItemQdmServerLogCode,
                                                    kItemQdmLockDstResolutionBoth)
                             : 0;
  std::memcpy(ctx->devmode, kept, sizeof(DriverDevmode));
  SysFree(kept);
  return section && device;
}

// SetFileExport
int SetFileExport(HANDLE printer, const WCHAR* path, uint32_t flags, DriverContext* ctx) {
  if (!ctx || !ctx->work || !ctx->devmode) return 0;
  CustomMediaMask media[kCustomMediaMaskCount] = {};
  const bool mask = CustomMediaIsEnabled(ctx) && (flags == 0 || (flags & kSetFileLanguageExport)) &&
                    ItemGetValue(ctx, kItemQdmHidden2Func21) == 0;
  if (mask && !SetFileMaskCustomMedia(ctx, media)) return 0;
  PrinterNameLoan name(ctx);
  if (flags & kSetFileLanguageExport) {
    name.Lend(IniGetLanguageSection(ctx));
    flags &= ~kSetFileLanguageExport;
  } else if (IsPlain(flags & ~kSetFileWrite)) {
    name.Lend(SysGetDriverName(ctx));
  }
  const int result = SetFileExportSection(printer, path, flags, ctx);
  name.Restore();
  if (mask) SetFileRestoreCustomMedia(ctx, media);
  return result;
}

// SetFileStatusText
const char* SetFileStatusText(uint32_t status) {
  switch (status) {
    case kSetFileStatusDone: return "done";
    case kSetFileStatusHeader: return "the header does not match this driver";
    case kSetFileStatusUnreadable: return "the file could not be read";
    case kSetFileStatusLocked: return "a value the administrator locked differs";
    default: return "the file could not be written";
  }
}

// SetFileDriverSectionHasHeader
bool SetFileDriverSectionHasHeader(DriverContext* ctx, const WCHAR* path) {
  const WCHAR* driver = SysGetDriverName(ctx);
  if (!driver || !driver[0]) return false;
  WCHAR value[16] = {};
  IniReadString(driver, u"QstVersion", u"*", value, 16, path);
  return VxView(value) != u"*";
}

// SetFileHoldsEverySetting: the walk of a plain import over the section it
// would read, without taking anything.
bool SetFileHoldsEverySetting(HANDLE printer, const WCHAR* path, DriverContext* ctx) {
  if (!ctx || !ctx->work || !ctx->devmode) return false;
  const SettingsLock lock(ctx);
  PrinterNameLoan name(ctx);
  if (SetFileDriverSectionHasHeader(ctx, path)) name.Lend(SysGetDriverName(ctx));
  return SetFileSectionIsWhole(printer, path, 0, ctx);
}

// SetFileImportRefusal
const char* SetFileImportRefusal(DriverContext* ctx, int result) {
  const uint32_t status = CtxGetLastFileStatus(ctx);
  if (status != kSetFileStatusDone) return SetFileStatusText(status);
  return result ? nullptr : "it does not hold every setting";
}
