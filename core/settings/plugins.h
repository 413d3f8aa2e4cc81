// Plug-ins of other components: listed by category from the machine registry
// (HKLM "Software\TAVRO\VoxtPlugins\<category>\<id>") and from "VOXTPLUG.ini" in
// the driver folder; the printer's selected plug-ins from printer data; the
// user-interface-control plug-ins asked whether they take over the copy guard or
// the watermark.
//
// A library path from the registry or the ini names code to load, so it is kept
// only when it lies inside the driver folder (no "..", no other drive or server,
// no stream suffix); any other path leaves the entry without a path.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "platform/types.h"

// One plug-in; every string is its own block (null when absent or refused).
struct PluginEntry {
  char* id;
  char* name;
  char* installPath;
  uint32_t forceRaw;
  uint32_t perPrinter;
};

// The result of PluginEnumCategory, freed with PluginFreeList.
struct PluginList {
  uint32_t count;
  PluginEntry** entries;  // count entries, no empty slots
};

// Ids read from one store, freed with PluginFreeStringList.
struct PluginStringList {
  uint32_t count;
  char** strings;
};

// The table a user-interface-control plug-in hands out; the first two slots are
// the plug-in's own.
struct UiControlPluginInterface {
  void* reserved1;
  void* reserved2;
  int (*Open)(HANDLE printer, void** handle);
  void (*Close)(void* handle);
  int (*Query)(void* handle, uint32_t question, uint32_t* answer);
};

inline constexpr char kPluginCategoryUiControl[] = "UIControl";
inline constexpr char kPluginCategoryTessuUi[] = "TessuUI";
inline constexpr char kPluginCategoryFilter[] = "iVOXTFilter";
// The background-pattern plug-in's identifier.
inline constexpr char kPluginTessuUiId[] = "com.tavro.voxt.tessuui";
inline constexpr uint32_t kPluginInterfaceVersion = 256;
inline constexpr uint32_t kPluginQueryCopyGuard = 1;
inline constexpr uint32_t kPluginQueryWaterMark = 2;
// Longest id, name or ini install path kept (characters).
inline constexpr uint32_t kPluginMaxText = 250;
// Most "PluginID%d" keys read from one ini section.
inline constexpr uint32_t kPluginMaxIniIds = 1024;

// ---- enumeration (plugins.cpp)

// The plug-ins of a category: registry entries first (index order), then ini
// entries ("PluginID" order) whose id the registry does not have. Null when
// neither store names one or memory runs out. baseDir: the driver folder
// without its trailing backslash.
PluginList* PluginEnumCategory(const char* category, const char* baseDir);
// Each frees its argument whole (null is fine) and answers 1.
int PluginFreeList(PluginList* list);
int PluginFreeStringList(PluginStringList* list);
int PluginFreeString(void* block);

// Steps of PluginEnumCategory.
PluginStringList* PluginRegListIds(const char* category);
PluginStringList* PluginIniListIds(const char* category, const char* baseDir, const PluginStringList* registryIds);
int PluginAppendRegEntries(PluginList* list, uint32_t capacity, const char* category, const PluginStringList* ids,
                           const char* baseDir);
int PluginAppendIniEntries(PluginList* list, uint32_t capacity, const PluginStringList* ids, const char* baseDir);
// 1 when ids holds id (without regard to case).
int PluginIdInList(const PluginStringList* ids, const char* id);
// A string value of an open key: a new block, or null (absent, not text, 252
// bytes or more).
char* PluginRegReadString(HKEY key, const char* valueName);
// A value of the plug-in ini: a new block (empty for an empty value), or null
// when longer than 250 characters.
char* PluginIniReadString(const char* section, const char* key, const char* iniPath);
// baseDir + "\" + "InstallPath" of section [id], or null (missing, too long, or
// reaching outside baseDir).
char* PluginIniReadInstallPath(const char* section, const char* iniPath, const char* baseDir);
// Frees the entry's strings and zeroes it.
void PluginEntryClear(PluginEntry* entry);

// 1 when path names a file inside baseDir (or a folder below it): absolute
// local path, baseDir + "\" + a rest without "..", ':' or an empty step.
int PluginPathIsConfined(const char* path, const char* baseDir);
// The context's driver folder as narrow text without its trailing backslash;
// 1 when it fit into capacity bytes.
int PluginGetBaseDir(DriverContext* ctx, char* buffer, uint32_t capacity);

// ---- printer selection and queries (plugins-query.cpp)

// Printer data "PluginIDCount" / "PluginID<index>" (wide, 260 bytes): 1 read.
int PluginReadIdCount(HANDLE printer, DWORD* count);
int PluginReadPrinterId(HANDLE printer, DWORD index, WCHAR* id /* 130 characters */);
// 1 when the printer's selected plug-ins include the background-pattern plug-in.
int PluginIsTessuUiRegistered(DriverContext* ctx);
// 1 when the background-pattern plug-in is listed with a library path; the path
// goes to buffer (260 bytes, terminated) when one is given.
int PluginFindTessuUi(DriverContext* ctx, char* buffer);
// Asks every user-interface-control plug-in; sets items 541 and 542 and clears
// 79 and 60 for a function taken over.
void PluginQueryUiControls(DriverContext* ctx);
