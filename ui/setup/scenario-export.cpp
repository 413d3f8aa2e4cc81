// The scenario export: a saved settings file's bundle of the current settings,
// every preset and user quality of the printer, the free sizes and stamps, in
// the form of a default settings list, and the list file that names it.
#include "ui/setup/scenario-export.h"

#include <cstring>
#include <iterator>
#include <new>
#include <string_view>

#include "core/model/context-modules.h"
#include "core/model/module-events.h"
#include "core/model/predicates.h"
#include "core/settings/ini.h"
#include "core/settings/lists.h"
#include "core/settings/memini.h"
#include "core/settings/paths.h"
#include "core/settings/setfile.h"
#include "platform/base.h"
#include "platform/format.h"
#include "platform/profile.h"
#include "tables/build-switches.h"
#include "tables/driver-constants.h"
#include "tables/item-ids.h"

namespace {

constexpr uint32_t kNameChars = 64;
// Device items written into the main file: flag 8 leaves out the log codes.
constexpr uint32_t kDeviceItemFlags = kSetFileWrite | kSetFileDeviceDefaults;
// Bit of the build's variant flags that adds the colour-matching profiles.
constexpr uint32_t kVariantColourProfiles = 0x4;

// Text copies that a later call may overwrite in the work area.
struct Names {
  WCHAR language[kNameChars] = {};
  WCHAR printerSection[kScnPathChars] = {};
  WCHAR settingsIni[kScnPathChars] = {};
};

bool TakeNames(DriverContext* ctx, Names* names) {
  const WCHAR* language = IniGetLanguageSection(ctx);
  const WCHAR* ini = IniGetSettingsPath(ctx);
  return language && language[0] && ini && ini[0] && VxWideCopy(names->language, kNameChars, VxView(language)) &&
         VxWideCopy(names->settingsIni, kScnPathChars, VxView(ini)) &&
         SetFileChooseSection(kSetFilePreset, ctx, names->printerSection, kScnPathChars);
}

// Copies one section whole; false when it is missing, empty or too long to
// be copied whole (a cut section would lose settings).
bool CopySection(const WCHAR* from, const WCHAR* section, WCHAR* buffer, const WCHAR* to, const WCHAR* toSection) {
  std::memset(buffer, 0, kScnSectionChars * sizeof(WCHAR));
  const DWORD n = GetPrivateProfileSectionW(section, buffer, kScnSectionChars, from);
  if (n == 0 || n >= kScnSectionChars - 2) return false;
  return WritePrivateProfileSectionW(toSection, buffer, to) != FALSE;
}

// An integer key as decimal text.
bool WriteInt(const WCHAR* section, const WCHAR* key, int32_t value, const WCHAR* file) {
  WCHAR text[16];
  return VxFormatW(text, std::size(text), u"%d", value) > 0 && IniWriteString(section, key, text, file) == 1;
}

// "<prefix><n>" as a key.
bool NumberedKey(WCHAR* key, const WCHAR* prefix, int32_t n) {
  return VxFormatW(key, kNameChars, u"%s%d", prefix, n) > 0;
}

// The entries' default-list keys in the main file: the count, then
// "%sysdir%" + each companion's file name.
bool WriteCompanionKeys(const WCHAR* main, const WCHAR* language, const WCHAR* countKey, const WCHAR* fileKey,
                        const WCHAR* namingPath, const WCHAR* extension, int32_t count) {
  if (!WriteInt(language, countKey, count, main)) return false;
  for (int32_t i = 0; i < count; ++i) {
    WCHAR companion[kScnPathChars], value[kScnPathChars], key[kNameChars];
    if (!ScnCompanionPath(namingPath, i, extension, companion) || !NumberedKey(key, fileKey, i + 1) ||
        VxFormatW(value, kScnPathChars, u"%%sysdir%%%s", PathFindFileName(companion)) < 0 ||
        IniWriteString(language, key, value, main) != 1)
      return false;
  }
  return true;
}

// The main file's path with its counter moved on by one: the qualities' name.
bool QualityNamingPath(const WCHAR* main, WCHAR* out) {
  const size_t n = VxWideLen(main);
  if (n < 12 || !VxWideCopy(out, kScnPathChars, VxView(main))) return false;
  return ScnIncrementBase36(out + n - 11) == 1;
}

// The whole section of a list's file (the entry "<prefix><i>" of the settings
// ini) into the companion's language section.
bool CopyEntrySection(const Names& names, const WCHAR* prefix, int32_t i, WCHAR* buffer, const WCHAR* companion,
                      WCHAR* entryFile) {
  WCHAR key[kNameChars];
  if (!NumberedKey(key, prefix, i)) return false;
  IniReadString(names.printerSection, key, u"", entryFile, kScnPathChars, names.settingsIni);
  return entryFile[0] && CopySection(entryFile, names.printerSection, buffer, companion, names.language);
}

// "<prefix><i><suffix>" of the settings ini's printer section written as
// `key` in the companion's language section.
bool CopyEntryText(const Names& names, const WCHAR* prefix, int32_t i, const WCHAR* suffix, const WCHAR* key,
                   const WCHAR* companion) {
  WCHAR name[kNameChars], value[kScnPathChars] = {};
  if (VxFormatW(name, kNameChars, u"%s%d%s", prefix, i, suffix) <= 0) return false;
  IniReadString(names.printerSection, name, u"", value, kScnPathChars, names.settingsIni);
  return IniWriteString(names.language, key, value, companion) == 1;
}

}  // namespace

int ScnWriteHeaderKeys(const WCHAR* file, DriverContext* ctx) {
  if (!file || !file[0] || !ctx) return 0;
  const WCHAR* version = ctx->constants && ctx->constants->dataFileVersion ? ctx->constants->dataFileVersion
                                                                           : kDriverConstants.dataFileVersion;
  const WCHAR* driver = SysGetDriverName(ctx);
  return IniWriteString(kScnSection, u"DriverType", kScnDriverType, file) == 1 &&
                 IniWriteString(kScnSection, u"QstFileOSVersion", kScnOsVersion, file) == 1 &&
                 IniWriteString(kScnSection, u"DriverVersion", version, file) == 1 &&
                 IniWriteString(kScnSection, u"DrvInst", driver ? driver : u"", file) == 1
             ? 1
             : 0;
}

int ScnWriteBundleMain(const WCHAR* main, WCHAR* buffer, const WCHAR* settingsFile, DriverContext* ctx) {
  Names names;
  if (!main || !buffer || !settingsFile || !ctx || !TakeNames(ctx, &names)) return 0;
  const WCHAR* lang = names.language;
  WCHAR qualityNaming[kScnPathChars];
  if (!QualityNamingPath(main, qualityNaming) ||
      !WriteCompanionKeys(main, lang, u"NumDeficonfiles", u"Deficonfiles", main, u"qsd", PresetReadCount(ctx)) ||
      !WriteCompanionKeys(main, lang, u"NumDefqualityfiles", u"Defqualityfiles", qualityNaming, u"qsq",
                          QualityReadCount(ctx)))
    return 0;

  // The settings-file header and the device items.
  IniSectionBuffer header{};
  if (!IniSectionBufferInit(&header)) return 0;
  uint32_t length = 0;
  const int headerOk =
      SetFileWriteHeader(main, &header, ctx, lang, &length, false) && SetFileMergeIntoSection(main, lang, &header, length);
  IniSectionBufferFree(&header);
  if (!headerOk) return 0;
  SetFileRwItemRange(main, kDeviceItemFlags, ctx, lang, kItemQdmServerLogCode, kItemQdmLockDstResolutionBoth);
  SetFileRwItemRange(main, kDeviceItemFlags, ctx, lang, kItemWdmPrintPostTray1Name, kItemWdmMedia16NameCharSet);

  // Free sizes and stamps, each section whole; a missing one fails the bundle.
  const int32_t freeSizes = FreeSizeGetCount(ctx);
  if (!WriteInt(lang, u"FreeSizeCount", freeSizes, main)) return 0;
  for (int32_t i = 0; i < freeSizes; ++i) {
    WCHAR section[kScnPathChars];
    if (!FreeSizeFormatSection(section, kScnPathChars, i, ctx) ||
        !CopySection(names.settingsIni, section, buffer, main, section))
      return 0;
  }
  const int32_t stamps = StampReadCount(ctx);
  if (!WriteInt(lang, u"StampCount", stamps, main)) return 0;
  for (int32_t i = 0; i < stamps; ++i) {
    WCHAR section[kScnPathChars];
    if (!StampFormatSection(section, kScnPathChars, i, ctx) ||
        !CopySection(names.settingsIni, section, buffer, main, section))
      return 0;
  }
  // Colour-matching profiles join the bundle only in builds whose variant
  // flags ask for them; this build's do not.
  static_assert((BuildVariantFlags & kVariantColourProfiles) == 0, "the bundle carries no colour profiles");

  return ScnWriteHeaderKeys(main, ctx) && IniWriteString(kScnSection, u"DefaultQstName", settingsFile, main) == 1
             ? 1
             : 0;
}

int ScnWritePresetCompanions(const WCHAR* main, WCHAR* buffer, DriverContext* ctx) {
  Names names;
  if (!main || !buffer || !ctx || !TakeNames(ctx, &names)) return 0;
  const int32_t count = PresetReadCount(ctx);
  for (int32_t i = 0; i < count; ++i) {
    WCHAR companion[kScnPathChars], file[kScnPathChars] = {};
    if (!ScnCompanionPath(main, i, u"qsd", companion) ||
        !CopyEntrySection(names, u"PresetList", i, buffer, companion, file) ||
        !CopyEntryText(names, u"PresetList", i, u"Name", u"setname", companion) ||
        !CopyEntryText(names, u"PresetList", i, u"Comment", u"setcomment", companion))
      return 0;
    // The preset's conditions and disabled settings go along when it has them.
    for (const WCHAR* section : {u"condition", u"disable"}) {
      std::memset(buffer, 0, kScnSectionChars * sizeof(WCHAR));
      if (GetPrivateProfileSectionW(section, buffer, kScnSectionChars, file) &&
          !WritePrivateProfileSectionW(section, buffer, companion))
        return 0;
    }
    if (!ScnWriteHeaderKeys(companion, ctx)) return 0;
  }
  return 1;
}

int ScnWriteQualityCompanions(const WCHAR* main, WCHAR* buffer, DriverContext* ctx) {
  Names names;
  WCHAR naming[kScnPathChars];
  if (!main || !buffer || !ctx || !TakeNames(ctx, &names) || !QualityNamingPath(main, naming)) return 0;
  const int32_t count = QualityReadCount(ctx);
  for (int32_t i = 0; i < count; ++i) {
    WCHAR companion[kScnPathChars], file[kScnPathChars] = {};
    if (!ScnCompanionPath(naming, i, u"qsq", companion) ||
        !CopyEntrySection(names, u"QualityList", i, buffer, companion, file) ||
        !CopyEntryText(names, u"QualityList", i, u"Name", u"qualityname", companion) ||
        !ScnWriteHeaderKeys(companion, ctx))
      return 0;
  }
  return 1;
}

int ScnWriteListFile(const WCHAR* main, const WCHAR* settingsFile, DriverContext* ctx) {
  WCHAR list[kScnPathChars], naming[kScnPathChars];
  if (!main || !ctx || !ScnMakeListPath(settingsFile, list) || !QualityNamingPath(main, naming)) return 0;
  // A list file of an earlier save of the same name is replaced whole.
  IniWriteString(kScnSection, nullptr, nullptr, list);
  if (IniWriteString(kScnSection, u"TAVROVOXTDriverFileList", u"1", list) != 1 ||
      IniWriteString(kScnSection, u"DefaultQst", main, list) != 1)
    return 0;
  int32_t n = 0;
  auto name = [&](const WCHAR* from, int32_t count, const WCHAR* extension) {
    for (int32_t i = 0; i < count; ++i) {
      WCHAR companion[kScnPathChars], key[kNameChars];
      if (!ScnCompanionPath(from, i, extension, companion) || !NumberedKey(key, u"OtherFiles", ++n) ||
          IniWriteString(kScnSection, key, companion, list) != 1)
        return false;
    }
    return true;
  };
  if (!name(main, PresetReadCount(ctx), u"qsd") || !name(naming, QualityReadCount(ctx), u"qsq")) return 0;
  return ScnWriteHeaderKeys(list, ctx);
}

int ScnExport(const WCHAR* settingsFile, const WCHAR* main, DriverContext* ctx) {
  if (!settingsFile || !main || !ctx) return 0;
  WCHAR* buffer = new (std::nothrow) WCHAR[kScnSectionChars]();
  if (!buffer) return 0;
  // The lock module rewrites the path it is handed (the qualities' counter).
  WCHAR forLocks[kScnPathChars];
  bool ok = VxWideCopy(forLocks, kScnPathChars, VxView(main)) && ScnWriteHeaderKeys(settingsFile, ctx) &&
            ScnWriteBundleMain(main, buffer, settingsFile, ctx) && ScnWritePresetCompanions(main, buffer, ctx);
  const bool locked = ok && ItemIsAnyLockSet(ctx);
  if (locked) CtxBroadcastEvent(ctx, kModEventStripPresets, forLocks);
  ok = ok && ScnWriteQualityCompanions(main, buffer, ctx);
  if (ok && locked && VxWideCopy(forLocks, kScnPathChars, VxView(main)))
    CtxBroadcastEvent(ctx, kModEventStripQualities, forLocks);
  ok = ok && ScnWriteListFile(main, settingsFile, ctx);
  delete[] buffer;
  return ok ? 1 : 0;
}

int ScnExportBundle(const WCHAR* settingsFile, DriverContext* ctx, ScenarioFileSet* files) {
  ScenarioFileSet own{};
  ScenarioFileSet& set = files ? *files : own;
  set = ScenarioFileSet{};
  if (!settingsFile || !ctx || !VxWideCopy(set.settingsFile, kScnPathChars, VxView(settingsFile))) return 0;
  ScnMakeListPath(settingsFile, set.listFile);
  int ok = ScnMakeExportPath(settingsFile, set.mainFile, kScnPathChars, ctx);
  if (ok) {
    SetFileExport(ctx->printer, set.mainFile, kSetFileLanguageExport, ctx);  // its result is not needed
    ok = ScnExport(settingsFile, set.mainFile, ctx);
  }
  if (set.mainFile[0]) {
    const std::u16string_view main = set.mainFile;
    VxWideCopy(set.bundleFolder, kScnPathChars, main.substr(0, main.find_last_of(u'\\')));
  }
  if (!ok && set.mainFile[0]) ScnDeleteFolderOf(set.mainFile);
  return ok;
}
