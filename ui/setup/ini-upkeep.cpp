// Upkeep of the settings inis from the model-list ini, "tavdb.ini" and the
// install programs.
#include "ui/setup/ini-upkeep.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <string_view>

#include "core/model/context-modules.h"
#include "core/model/item-find.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/module-events.h"
#include "core/model/snapshot.h"
#include "core/model/sys-services.h"
#include "core/settings/helpers.h"
#include "core/settings/ini.h"
#include "core/settings/lists.h"
#include "core/settings/paths.h"
#include "core/settings/setfile.h"
#include "core/settings/store.h"
#include "platform/base.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/process.h"
#include "platform/window.h"
#include "tables/build-switches.h"
#include "tables/driver-constants.h"
#include "tables/item-ids.h"
#include "ui/host/ui-paths.h"
#include "ui/pages/custom-sizes.h"
#include "ui/pages/stamps.h"
#include "ui/setup/install-defaults.h"
#include "ui/setup/scenario-export.h"

namespace {

// Keeps the settings inis in step with the model-list ini, writes the driver's entries in
// "tavdb.ini" and runs the install programs the model-list ini names. Values mostly travel key by
// key as text: read from the model-list ini, written to the shared ini or to the printer's own
// section, with item names serving as the keys of the list sections. The copy routines fill the
// target when it is absent or of another version, while the repair routines rewrite lists in which
// keys are missing, using the context as a work space under a DEVMODE snapshot. Routines without
// their paths or language section return early.
constexpr uint32_t kValueMax = 261;  // 260 characters and the terminator
constexpr uint32_t kDefaultProgramWait = 10 * 60 * 1000;  // ten minutes

// Each row gives the key, where its value comes from, and whether the model-list key carries a
// system suffix. The loops stop at the null key, so that row must stay last.
const SettingsIniKey kSettingsIniKeys[] = {
    {u"MergeKey", kSettingsKeyFromModel, false},
    {u"MergeSubKey", kSettingsKeyFromModel, false},
    {u"MergeFilePath", kSettingsKeyFromModel, false},
    {u"MergeFileName", kSettingsKeyFromModel, false},
    {u"DrvDefJobMergeFileName", kSettingsKeyFromModel, false},
    {u"DrvDefJobMergeFileExt", kSettingsKeyFromModel, false},
    {u"DrvDefJobMergePath", kSettingsKeyFromModel, true},
    {u"APIJobMergeFileName", kSettingsKeyFromModel, false},
    {u"APIJobMergePath", kSettingsKeyFromModel, false},
    {u"APIUseFlag", kSettingsKeyFromModel, false},
    {u"DriverJobMergeFileName", kSettingsKeyFromModel, false},
    {u"DriverJobMergePath", kSettingsKeyFromModel, false},
    {u"SAVEPrnMethod", kSettingsKeyFromModel, false},
    {u"SAVEACT_FILEMERGEPRINT", kSettingsKeyFromModel, false},
    {u"APIAPLName", kSettingsKeyFromModel, false},
    {u"APIAPLInfo", kSettingsKeyFromModel, false},
    {u"DefaultQst", kSettingsKeyDefaultList, false},
    {u"PresetRefresh", kSettingsKeyPresetRefresh, false},
    {u"DrvDefPreviewPath", kSettingsKeyFromModel, true},
    {nullptr, 0, false},
};

// The settings of one free size and of one stamp, by item (their names are the
// keys of the list sections).
constexpr uint32_t kFreeSizeItems[] = {kItemWdmFreeSizeName, kItemWdmFreeSizeWidth, kItemWdmFreeSizeLength,
                                       kItemWdmFreeSizeTray, kItemWdmFreeSizeOrient};
constexpr uint32_t kStampItems[] = {
    kItemQdmWmKind,        kItemWdmWmOpaque,     kItemWdmWmUnit,       kItemWdmWmDensity,
    kItemWdmWmEffect,      kItemWdmWmPosi,       kItemWdmWmPosiTile,   kItemWdmWmPage,
    kItemWdmWmStartPage,   kItemWdmWmEndPage,    kItemWdmWmAngle,      kItemQdmWmID,
    kItemWdmWmFontName,    kItemWdmWmFontPoint,  kItemWdmWmColor,      kItemWdmWmColorR,
    kItemWdmWmColorG,      kItemWdmWmColorB,     kItemWdmWmFontStyle,  kItemWdmWmFontScale,
    kItemWdmWmChar,        kItemWdmWmImage,      kItemWdmWmCharName,   kItemWdmWmImageName,
    kItemWdmWmFont,        kItemWdmWMPrinterStamp2PlanePrint,          kItemWdmWMFuncSelectOrder};
// Language-section keys that travel with the lists.
constexpr const WCHAR* kListLanguageKeys[] = {u"QstVersion", u"bIsBIDISupportForVOXTModel",
                                              u"bIsBIDISupportForVOXTFont", u"bIsBIDISupportForVOXT"};

// Atomic because the wait can be changed while a set-up on another thread reads it.
std::atomic<uint32_t> g_programWait{kDefaultProgramWait};

bool Empty(const WCHAR* s) { return !s || !s[0]; }

const WCHAR* PrinterName(DriverContext* ctx) { return ctx && ctx->work ? ctx->work->printerName : nullptr; }

// Copies one key from source to target; with `skipEmpty` an empty source
// value writes nothing.
void CopyKey(const WCHAR* section, const WCHAR* key, const WCHAR* source, const WCHAR* target, bool skipEmpty) {
  WCHAR value[kValueMax] = {};
  IniReadString(section, key, u"", value, kValueMax, source);
  if (skipEmpty && !value[0]) return;
  // Without skipEmpty a key absent from the source is written as empty text and so replaces what
  // the target had.
  IniWriteString(section, key, value, target);
}

// Copies an integer key (default 0) and answers it.
// A list's count copied, within the most entries the list holds (0 to most).
int CopyCount(const WCHAR* section, const WCHAR* key, const WCHAR* source, const WCHAR* target, int most) {
  // With most 20, a stored 35 becomes 20 and a stored -3 becomes 0. The limited number is both
  // written and returned, so the target's count matches the sections the caller goes on to copy.
  const int n = std::clamp(IniReadInt(section, key, 0, source), 0, most);
  WCHAR text[16];
  VxFormatW(text, std::size(text), u"%d", n);
  IniWriteString(section, key, text, target);
  return n;
}

// The section name is list, index and language run together: "FreeSize", 2 and a language section
// "X" give "FreeSize2X". Indexes start at 0.
bool FormatListSection(WCHAR* out, uint32_t capacity, const WCHAR* list, int32_t n, const WCHAR* language) {
  return VxFormatW(out, capacity, u"%s%d%s", list, n, language) > 0;
}

// ---- the model aliases

// The alias the driver has in a section of the model-list ini, blanks skipped.
bool ReadAlias(DriverContext* ctx, const WCHAR* section, const WCHAR* modelIni, WCHAR* out, uint32_t capacity) {
  // The driver's name is the key and the alias is its value, so a driver not listed in the section
  // gets an empty alias and false.
  const WCHAR* driver = SysGetDriverName(ctx);
  out[0] = 0;
  if (Empty(driver)) return false;
  WCHAR value[kValueMax] = {};
  IniReadString(section, driver, u"", value, kValueMax, modelIni);
  const WCHAR* p = value;
  while (*p == u' ' || *p == u'\t') ++p;
  VxWideCopy(out, capacity, p);
  return out[0] != 0;
}

bool NumberedAlias(DriverContext* ctx, int n, const WCHAR* modelIni, WCHAR* out, uint32_t capacity) {
  WCHAR section[32];
  VxFormatW(section, std::size(section), u"Models%d", n);
  return ReadAlias(ctx, section, modelIni, out, capacity);
}

// What one alias's section of "tavdb.ini" should say.
struct TavdbEntry {
  WCHAR loadDll[kValueMax] = {};
  WCHAR resDll[kValueMax] = {};
  WCHAR version[kValueMax] = {};
};

// The library and its version come from the install ini under keys ending in 32. The resource
// library comes from the model-list ini for a numbered alias, and is the fixed sibling library for
// the single one.
void ReadEntry(const WCHAR* alias, bool numbered, const WCHAR* modelIni, const WCHAR* installIni, TavdbEntry* e) {
  IniReadString(alias, u"LoadDll32", u"", e->loadDll, kValueMax, installIni);
  IniReadString(alias, u"Version32", u"", e->version, kValueMax, installIni);
  if (numbered)
    IniReadString(alias, u"ResDll", u"", e->resDll, kValueMax, modelIni);
  else
    VxWideCopy(e->resDll, kValueMax, kDriverConstants.siblingLibraryName);
}

// An empty value is not written, so the key in tavdb.ini keeps what it had.
void WriteEntry(const WCHAR* alias, const TavdbEntry& e, const WCHAR* tavdb) {
  if (e.loadDll[0]) IniWriteString(alias, u"LoadDll", e.loadDll, tavdb);
  if (e.resDll[0]) IniWriteString(alias, u"ResDll", e.resDll, tavdb);
  if (e.version[0]) IniWriteString(alias, u"Version", e.version, tavdb);
}

bool SameText(const WCHAR* a, const WCHAR* b) { return VxWideCompareI(std::u16string_view(a), std::u16string_view(b)) == 0; }

// The comparison ignores case, and an absent key reads as empty: two absent values are equal, an
// absent and a filled one are not.
bool EntryDiffers(const WCHAR* alias, const TavdbEntry& e, const WCHAR* tavdb) {
  WCHAR loadDll[kValueMax] = {}, resDll[kValueMax] = {}, version[kValueMax] = {};
  IniReadString(alias, u"LoadDll", u"", loadDll, kValueMax, tavdb);
  IniReadString(alias, u"ResDll", u"", resDll, kValueMax, tavdb);
  IniReadString(alias, u"Version", u"", version, kValueMax, tavdb);
  return !SameText(e.loadDll, loadDll) || !SameText(e.resDll, resDll) || !SameText(e.version, version);
}

struct TavdbPaths {
  const WCHAR* modelIni = nullptr;
  const WCHAR* installIni = nullptr;
  WCHAR tavdb[kValueMax] = {};
};

bool GetTavdbPaths(DriverContext* ctx, TavdbPaths* p) {
  // The sibling library's name is required for numbered aliases too, although only the single
  // alias uses it.
  if (!ctx || !ctx->work || Empty(kDriverConstants.siblingLibraryName)) return false;
  p->modelIni = IniGetModelListPath(ctx);
  p->installIni = PathGetInstallIni(ctx);
  PathJoinSystemDir(p->tavdb, kValueMax, u"tavdb.ini");
  return !Empty(p->modelIni) && !Empty(p->installIni) && p->tavdb[0];
}

// Calls fn(alias, numbered) for every numbered alias, or for the single alias
// of "Models" when there is no numbered one (fn answers false to stop). The
// number of aliases visited.
template <class Fn>
int ForEachAlias(DriverContext* ctx, const WCHAR* modelIni, Fn&& fn) {
  WCHAR alias[kValueMax];
  int count = 0;
  // The numbering must have no gap. With aliases in Models1, Models2 and Models4 only the first
  // two are visited, as the missing Models3 ends the loop.
  for (int n = 1; NumberedAlias(ctx, n, modelIni, alias, kValueMax); ++n) {
    ++count;
    // The alias on which fn stops is counted too, so a stop at the first one still answers 1 and
    // not "no alias".
    if (!fn(alias, true)) return count;
  }
  if (count) return count;
  if (!ReadAlias(ctx, u"Models", modelIni, alias, kValueMax)) return 0;
  fn(alias, false);
  return 1;
}

// ---- install programs

// Starts one program of the driver folder and waits for it.
void RunProgram(DriverContext* ctx, const WCHAR* name, const WCHAR* workDir) {
  if (!PathIsPlainFileName(name)) return;  // nothing outside the driver folder runs
  const WCHAR* driverDir = PathGetDriverDir(ctx);
  WCHAR program[kValueMax];
  // Folder and name are joined without a separator, so the driver folder must already end in one.
  if (Empty(driverDir) || VxFormatW(program, kValueMax, u"%s%s", driverDir, name) <= 0) return;
  STARTUPINFOW start{};
  start.cb = sizeof(start);
  start.dwFlags = STARTF_USESHOWWINDOW;
  start.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION info{};
  // CreateProcessW may write to its command line, so it gets a writable buffer and not a literal.
  // The program itself is named by the first argument.
  WCHAR commandLine[1] = {0};
  if (!CreateProcessW(program, commandLine, nullptr, nullptr, FALSE, 0, nullptr, workDir, &start, &info)) return;
  // A program that does not end is left running: the set-up holds the
  // machine-wide mutex and must not wait for ever.
  WaitForSingleObject(info.hProcess, SetupGetInstallProgramWait());
  // Closing the handles does not end the process, so a program that outlasted the wait runs on.
  CloseHandle(info.hProcess);
  CloseHandle(info.hThread);
}

void RunProgramList(DriverContext* ctx, const WCHAR* modelIni, const WCHAR* countKey, const WCHAR* keyFormat,
                    const WCHAR* workDir) {
  // The count key says how many numbered keys to read, from 1: a count of 2 with "SystemDir%d"
  // reads SystemDir1 and SystemDir2. An empty name is passed over without ending the list, and a
  // count of 0 or less runs nothing.
  const int count = IniReadInt(u"Expand File", countKey, 0, modelIni);
  for (int n = 1; n <= count; ++n) {
    WCHAR key[32], name[kValueMax] = {};
    VxFormatW(key, std::size(key), keyFormat, n);
    IniReadString(u"Expand File", key, u"", name, kValueMax, modelIni);
    if (name[0]) RunProgram(ctx, name, workDir);
  }
}

// ---- the user lists

bool FreeSizeListBroken(const WCHAR* settingsIni, const WCHAR* language, DriverContext* ctx) {
  // One key without a value makes the whole list broken. The size's name is left out of the test,
  // so a size without a name is accepted. An empty list is not broken, unlike the stamp list
  // below.
  for (int32_t n = 0; n < FreeSizeGetCount(ctx); ++n) {
    WCHAR section[kValueMax];
    if (!FormatListSection(section, kValueMax, u"FreeSize", n, language)) continue;
    for (uint32_t item : kFreeSizeItems) {
      if (item == kItemWdmFreeSizeName) continue;
      WCHAR value[kValueMax] = {};
      const WCHAR* key = ItemGetName(ctx, item);
      if (key && IniReadString(section, key, u"", value, kValueMax, settingsIni) == 0) return true;
    }
  }
  return false;
}

// Text stamps need their text keys, image stamps their picture keys.
bool StampKeyNeeded(uint32_t item, int kind) {
  if (item == kItemWdmWmChar || item == kItemWdmWmCharName) return kind == static_cast<int>(kStampKindText);
  if (item == kItemWdmWmImage || item == kItemWdmWmImageName) return kind == static_cast<int>(kStampKindImage);
  return true;
}

bool StampListBroken(const WCHAR* settingsIni, const WCHAR* language, int32_t count, DriverContext* ctx) {
  // An empty stamp list counts as broken, so that RepairStamps can fill it up to the model's
  // count.
  if (count <= 0) return true;
  for (int32_t n = 0; n < count; ++n) {
    WCHAR section[kValueMax];
    if (!FormatListSection(section, kValueMax, u"Stamp", n, language)) continue;
    const WCHAR* kindKey = ItemGetName(ctx, kItemQdmWmKind);
    // A stamp whose kind cannot be read gets 0 here; the kind is itself among the items tested
    // below, so the missing key still marks the list as broken.
    const int kind = kindKey ? IniReadInt(section, kindKey, 0, settingsIni) : 0;
    for (uint32_t item : kStampItems) {
      const WCHAR* key = ItemGetName(ctx, item);
      WCHAR value[kValueMax] = {};
      if (key && StampKeyNeeded(item, kind) && IniReadString(section, key, u"", value, kValueMax, settingsIni) == 0)
        return true;
    }
  }
  return false;
}

void RepairFreeSizes(DriverContext* ctx, const WCHAR* settingsIni, const WCHAR* language) {
  // The check comes first, so a snapshot is taken only when there is something to repair. The
  // loads below go through the context's settings, and without the snapshot the printer's current
  // values would be lost to the last size loaded.
  if (!FreeSizeListBroken(settingsIni, language, ctx) || !CtxPushDevmodeSnapshot(ctx)) return;
  const int32_t count = FreeSizeCheckModelIniCount(ctx);
  // The count is rewritten along with all entries, not just the broken one, so sections and count
  // agree again.
  UiFreeSizeWriteCount(ctx, count);
  for (int32_t n = 0; n < count; ++n) {
    UiFreeSizeLoadByIndex(ctx, n);
    FreeSizeSaveByIndex(ctx, n);
  }
  CtxPopDevmodeSnapshot(ctx, 1);
}

void RepairStamps(DriverContext* ctx, const WCHAR* modelIni, const WCHAR* settingsIni, const WCHAR* language) {
  const int32_t have = IniReadInt(language, u"StampCount", 0, settingsIni);
  const int32_t model = IniReadInt(language, u"StampCount", 0, modelIni);
  if (!StampListBroken(settingsIni, language, have, ctx) || !CtxPushDevmodeSnapshot(ctx)) return;
  int32_t count = have;
  // The count only ever grows: with 3 stamps stored and 5 in the model it becomes 5, while 7
  // stored stay 7 so that stamps added by the user are kept.
  if (have < model) {
    WCHAR text[16];
    VxFormatW(text, std::size(text), u"%d", model);
    IniWriteString(language, u"StampCount", text, settingsIni);
    count = model;
  }
  for (int32_t n = 0; n < count; ++n) {
    // Stamps beyond the model's count start from entry 0. With 7 stamps and 5 in the model,
    // entries 0 to 4 start from their own number, 5 and 6 from entry 0. The stored stamp is loaded
    // second, over that base, before the result is saved.
    UiStampLoadByIndex(ctx, n < model ? n : 0);
    StampLoadByIndex(ctx, n);
    StampSaveByIndex(ctx, n);
  }
  CtxPopDevmodeSnapshot(ctx, 1);
}

}  // namespace

const SettingsIniKey* SetupGetSettingsIniKeyTable() { return kSettingsIniKeys; }

int SetupCopySettingsIniKeys(DriverContext* ctx, uint32_t mode, const WCHAR* text) {
  const WCHAR* settingsIni = ctx ? IniGetSettingsPath(ctx) : nullptr;
  const WCHAR* printerName = PrinterName(ctx);
  if (Empty(settingsIni) || Empty(printerName)) return 0;
  // This mode writes the given text to the default-list row and nothing else; the other modes
  // leave that row alone.
  if (mode == kCopyKeysDefaultList) {
    if (Empty(text)) return 0;
    for (const SettingsIniKey* row = kSettingsIniKeys; row->key; ++row)
      if (row->kind == kSettingsKeyDefaultList) IniWriteString(printerName, row->key, text, settingsIni);
    return 1;
  }
  const WCHAR* language = IniGetLanguageSection(ctx);
  if (Empty(language)) return 0;
  const WCHAR* modelIni = IniGetModelListPath(ctx);
  const WCHAR* suffix = SysIsNt5OrLater() ? u"2k" : u"nt";
  for (const SettingsIniKey* row = kSettingsIniKeys; row->key; ++row) {
    if (row->kind == kSettingsKeyFromModel) {
      WCHAR key[64], value[kValueMax] = {};
      // The suffix belongs to the name in the model-list ini only. "DrvDefJobMergePath" is read as
      // "DrvDefJobMergePath2k" on the newer systems but written without the suffix.
      VxFormatW(key, std::size(key), u"%s%s", row->key, row->osSuffix ? suffix : u"");
      if (!Empty(modelIni)) IniReadString(language, key, u"", value, kValueMax, modelIni);
      // On a version change an empty model value keeps what the printer has. In the other modes it
      // is written and clears the key, also when there is no model-list ini at all.
      if (mode != kCopyKeysVersionChange || !value[0]) IniWriteString(printerName, row->key, value, settingsIni);
    } else if (row->kind == kSettingsKeyPresetRefresh) {
      // A version change always switches the refresh on; otherwise the printer data decides, and a
      // value that cannot be read means off.
      bool on = mode == kCopyKeysVersionChange;
      if (!on) {
        uint32_t flag = 0;
        on = SysGetPrinterData(ctx->printer, &flag, sizeof(flag), u"PresetRefresh") && flag != 0;
      }
      IniWriteString(printerName, row->key, on ? u"1" : u"0", settingsIni);
    }
  }
  // The work area (chapters and their limits) is read lazily: read it first,
  // so the save keeps what is stored instead of writing the defaults over it.
  StoreEnsureWorkItems(ctx);
  StoreSaveDocumentItems(ctx->printer, ctx);
  return 1;
}

bool SetupSharedIniVersionDiffers(const WCHAR* sharedIni, const WCHAR*, int* missing, DriverContext* ctx) {
  // `missing` may be null. It becomes 1 only if the ini was looked at and has no version; a
  // missing path or language answers true but leaves it 0.
  if (missing) *missing = 0;
  const WCHAR* language = ctx ? IniGetLanguageSection(ctx) : nullptr;
  if (Empty(language) || Empty(sharedIni)) return true;
  WCHAR value[kValueMax] = {};
  if (IniReadString(language, u"QstVersion", u"", value, kValueMax, sharedIni) == 0) {
    if (missing) *missing = 1;
    return true;
  }
  const int version = IniReadInt(language, u"QstVersion", 0, sharedIni);
  // The last two digits do not count: 1203 and 1251 are both 12 and pass as the same version, 1203
  // and 1301 differ.
  return version / 100 != static_cast<int>(kDriverConstants.settingsFileVersion / 100);
}

void SetupCopyModelIniLists(const WCHAR* target, const WCHAR* source, DriverContext* ctx) {
  const WCHAR* language = ctx ? IniGetLanguageSection(ctx) : nullptr;
  if (Empty(target) || Empty(source) || Empty(language)) return;
  int missing = 0;
  // The lists are copied only into an ini that is absent or of another version, so the user's own
  // sizes and stamps survive a repeated set-up.
  const bool copy = !FileExists(target) || SetupSharedIniVersionDiffers(target, source, &missing, ctx);
  struct {
    // The modules get both paths as integers, and flag 0 when the lists were copied or 1 when they
    // were not. The strings belong to the caller and are valid during the broadcast only.
    uint64_t source, target, flag;
  } event{reinterpret_cast<uintptr_t>(source), reinterpret_cast<uintptr_t>(target), copy ? 0u : 1u};
  if (copy) SetupCopyListSections(target, source, ctx);
  CtxBroadcastEvent(ctx, kModEventCopyLists, &event);
  // The version key is among these and comes after the lists. If the copy is cut short before it,
  // the target still looks out of date and the next run copies again.
  if (copy)
    for (const WCHAR* key : kListLanguageKeys) CopyKey(language, key, source, target, false);
}

// SetupCopyListSections: "QstVersion" only when it has a value; the settings
// keys also when empty.
void SetupCopyListSections(const WCHAR* target, const WCHAR* source, DriverContext* ctx) {
  const WCHAR* language = ctx ? IniGetLanguageSection(ctx) : nullptr;
  if (Empty(target) || Empty(source) || Empty(language)) return;
  const struct {
    const WCHAR* list;
    const WCHAR* countKey;
    const uint32_t* items;
    size_t itemCount;
    int most;
  } lists[] = {{u"FreeSize", u"FreeSizeCount", kFreeSizeItems, std::size(kFreeSizeItems), kFreeSizeCount},
               {u"Stamp", u"StampCount", kStampItems, std::size(kStampItems), kStampMax}};
  for (const auto& list : lists) {
    // The language section holds the count, while each entry has a section of its own.
    const int count = CopyCount(language, list.countKey, source, target, list.most);
    for (int n = 0; n < count; ++n) {
      WCHAR section[kValueMax];
      if (!FormatListSection(section, kValueMax, list.list, n, language)) continue;
      CopyKey(section, u"QstVersion", source, target, true);
      for (size_t k = 0; k < list.itemCount; ++k)
        if (const WCHAR* key = ItemGetName(ctx, list.items[k])) CopyKey(section, key, source, target, false);
    }
  }
}

int SetupCopyDefaultFreeSizes(const WCHAR* target, const WCHAR* source, DriverContext* ctx) {
  const WCHAR* language = ctx ? IniGetLanguageSection(ctx) : nullptr;
  // A relative path is refused because CreateFileW below would look for it in the current
  // directory.
  if (Empty(target) || Empty(source) || Empty(language) || !PathIsAbsolute(source)) return 0;
  WCHAR defaults[kValueMax] = {};
  IniReadString(language, u"DefaultQst", u"", defaults, kValueMax, source);
  if (!defaults[0]) return 0;
  SetupResolveDriverPath(defaults, kValueMax, ctx);
  const int count = std::min(IniReadInt(language, u"FreeSizeCount", 0, source), kFreeSizeCount);
  for (int n = 0; n < count; ++n) {
    WCHAR section[kValueMax];
    if (!FormatListSection(section, kValueMax, u"FreeSize", n, language)) continue;
    for (uint32_t item : kFreeSizeItems) {
      const WCHAR* key = ItemGetName(ctx, item);
      WCHAR value[kValueMax] = {};
      // Only values that are present replace the target's, so sizes the defaults file leaves out
      // keep what the list copy gave them.
      if (key && IniReadString(section, key, u"", value, kValueMax, defaults) > 0)
        IniWriteString(section, key, value, target);
    }
  }
  // The mark goes into the model-list ini without changing its time, so a
  // later comparison of times still sees the file as shipped.
  FILETIME written{};
  // The file is opened without sharing, so the handle must be closed before the ini write opens
  // the same file. If this open fails the answer is 0 and no mark is set, though the sizes are
  // already copied.
  HANDLE file = CreateFileW(source, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  const bool haveTime = GetFileTime(file, nullptr, nullptr, &written) != 0;
  CloseHandle(file);
  IniWriteString(u"BatchInstallDone", u"BatchInstallDone", u"1", source);
  if (haveTime) {
    // A new handle is needed because the write of the mark has just changed the time. If it cannot
    // be had, the mark stays and so does the new time.
    file = CreateFileW(source, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      SetFileTime(file, nullptr, nullptr, &written);
      CloseHandle(file);
    }
  }
  return 1;
}

int SetupCopyModelIniDefaults(HANDLE printer, uint32_t, uint32_t versionOnly, DriverContext* ctx) {
  if (!ctx || !ctx->work) return 0;
  WCHAR source[kValueMax] = {}, target[kValueMax] = {};
  PathGetModelListIni(printer, source, kValueMax);
  PathJoinSharedDir(target, kValueMax, kDriverConstants.settingsIniName, ctx);
  // Missing paths are not treated as a failure: there is nothing to copy and the answer is 1.
  if (!source[0] || !target[0]) return 1;
  const WCHAR* language = IniGetLanguageSection(ctx);
  if (versionOnly) {
    if (!Empty(language)) CopyKey(language, u"QstVersion", source, target, true);
  } else {
    SetupCopyModelIniLists(target, source, ctx);
    // The colour-matching profiles of the default settings list join the
    // shared ini only in builds whose variant flags ask for it (not this one).
  }
  SetupCopyPrinterInfoKey(nullptr, target, source);
  // Must follow the list copy, since it lays the values of the default settings file over the
  // sizes written there.
  SetupCopyDefaultFreeSizes(target, source, ctx);
  return 1;
}

int SetupRepairUserLists(DriverContext* ctx) {
  if (!ctx || !ctx->work) return 0;
  const WCHAR* modelIni = IniGetModelListPath(ctx);
  const WCHAR* settingsIni = IniGetSettingsPath(ctx);
  const WCHAR* language = IniGetLanguageSection(ctx);
  // All four texts are needed: the repairs read both inis and build section names from the
  // language.
  if (Empty(modelIni) || Empty(settingsIni) || Empty(PrinterName(ctx)) || Empty(language)) return 0;
  // The paths live in the work area, which the loads below may rewrite.
  WCHAR model[kValueMax], settings[kValueMax], lang[32];
  VxWideCopy(model, kValueMax, modelIni);
  VxWideCopy(settings, kValueMax, settingsIni);
  VxWideCopy(lang, std::size(lang), language);
  RepairFreeSizes(ctx, settings, lang);
  RepairStamps(ctx, model, settings, lang);
  return 1;
}

int SetupWriteTavdbIni(DriverContext* ctx) {
  TavdbPaths p;
  if (!GetTavdbPaths(ctx, &p)) return 0;
  // WriteEntry reports nothing back, so the answer says only whether the driver has an alias, not
  // whether tavdb.ini was written.
  const int aliases = ForEachAlias(ctx, p.modelIni, [&](const WCHAR* alias, bool numbered) {
    TavdbEntry e;
    ReadEntry(alias, numbered, p.modelIni, p.installIni, &e);
    WriteEntry(alias, e, p.tavdb);
    return true;
  });
  return aliases ? 1 : 0;
}

int SetupSyncTavdbIni(DriverContext* ctx) {
  TavdbPaths p;
  if (!GetTavdbPaths(ctx, &p)) return 0;
  bool differs = false;
  const int aliases = ForEachAlias(ctx, p.modelIni, [&](const WCHAR* alias, bool numbered) {
    TavdbEntry e;
    ReadEntry(alias, numbered, p.modelIni, p.installIni, &e);
    // Plain assignment is enough because the visit stops at the first difference, so the last
    // value is the one that counts. A single differing alias then has all of them rewritten.
    differs = EntryDiffers(alias, e, p.tavdb);
    return !differs;
  });
  if (!aliases) return 0;
  if (differs) SetupWriteTavdbIni(ctx);
  return 1;
}

void SetupRunExpandFilePrograms(DriverContext* ctx) {
  if (!ctx || !ctx->work) return;
  const WCHAR* modelIniPath = IniGetModelListPath(ctx);
  if (Empty(modelIniPath)) return;
  WCHAR modelIni[kValueMax], driverDir[kValueMax] = {}, systemDir[kValueMax] = {};
  VxWideCopy(modelIni, kValueMax, modelIniPath);
  if (IniReadInt(u"Expand File", u"SystemDirfiles", 0, modelIni) == 0 &&
      IniReadInt(u"Expand File", u"DriverDirfiles", 0, modelIni) == 0)
    return;
  if (const WCHAR* dir = PathGetDriverDir(ctx)) VxWideCopy(driverDir, kValueMax, dir);
  PathGetSystemDir(systemDir, kValueMax, ctx);
  // The two lists differ in the folder the programs start in; the programs themselves are taken
  // from the driver folder in both. A null folder makes CreateProcessW use the caller's current
  // directory.
  RunProgramList(ctx, modelIni, u"SystemDirfiles", u"SystemDir%d", systemDir[0] ? systemDir : nullptr);
  RunProgramList(ctx, modelIni, u"DriverDirfiles", u"DriverDir%d", driverDir[0] ? driverDir : nullptr);
}

uint32_t SetupGetInstallProgramWait() { return g_programWait.load(); }

// Zero brings back the ten minutes (600000 ms) and does not mean "no wait".
void SetupSetInstallProgramWait(uint32_t ms) { g_programWait.store(ms ? ms : kDefaultProgramWait); }
