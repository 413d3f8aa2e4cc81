// Upkeep of the settings inis from the driver's model-list ini: the per-printer
// keys and their defaults, the user lists (free sizes, stamps) copied into the
// shared settings ini and repaired in the user's, the maker's model registry
// ini "tavdb.ini" in the system folder, and the install programs the model-list
// ini names. All of it runs inside the driver set-up, whose caller holds the
// machine-wide settings mutex.
#pragma once

#include <cstdint>

#include "core/model/context.h"

// One key of the per-printer settings ini the set-up keeps.
struct SettingsIniKey {
  const WCHAR* key;
  uint32_t kind;  // kSettingsKeyFromModel / kSettingsKeyDefaultList / kSettingsKeyPresetRefresh
  bool osSuffix;  // read from the model-list ini with "2k" (NT 5 and later) or "nt" appended
};
inline constexpr uint32_t kSettingsKeyFromModel = 0;      // default from the model-list ini
inline constexpr uint32_t kSettingsKeyDefaultList = 1;    // the default settings list's path
inline constexpr uint32_t kSettingsKeyPresetRefresh = 2;  // the preset-refresh flag
// The 19 keys, ended by a row with a null key.
const SettingsIniKey* SetupGetSettingsIniKeyTable();

// Modes of SetupCopySettingsIniKeys.
inline constexpr uint32_t kCopyKeysSetup = 0;          // every key from the model-list ini
inline constexpr uint32_t kCopyKeysDefaultList = 1;    // "DefaultQst" := text
inline constexpr uint32_t kCopyKeysVersionChange = 2;  // only keys without a model default are emptied
// 1 done; 0 when the settings ini, the printer name (or, for mode 1, the text;
// for the others, the language code) is missing.
int SetupCopySettingsIniKeys(DriverContext* ctx, uint32_t mode, const WCHAR* text = nullptr);

// The model-list ini's defaults into the shared settings ini: with `versionOnly`
// only "QstVersion", else the user lists; then the printer information and the
// default free sizes. 0 when a buffer cannot be had, else 1.
int SetupCopyModelIniDefaults(HANDLE printer, uint32_t reserved, uint32_t versionOnly, DriverContext* ctx);
// The free-size and stamp lists and the language keys from source into target
// when the target is missing or of another settings-file version; module event
// 15 tells the colour-matching module either way.
void SetupCopyModelIniLists(const WCHAR* target, const WCHAR* source, DriverContext* ctx);
// The free-size and stamp lists of the language section ("FreeSizeCount",
// "StampCount" and each entry's section) from source into target.
void SetupCopyListSections(const WCHAR* target, const WCHAR* source, DriverContext* ctx);
// The default settings list's free sizes into target, then the model-list ini
// marked "BatchInstallDone" with its last-write time kept. 1 done.
int SetupCopyDefaultFreeSizes(const WCHAR* target, const WCHAR* source, DriverContext* ctx);
// True when the shared settings ini has no "QstVersion" in the language section
// (*missing 1) or one of other hundreds than this build's settings files.
bool SetupSharedIniVersionDiffers(const WCHAR* sharedIni, const WCHAR* modelIni, int* missing, DriverContext* ctx);

// Rebuilds the user's free-size and stamp lists when an entry lacks a value.
// 0 when a path, the printer name or the language code is missing.
int SetupRepairUserLists(DriverContext* ctx);

// "tavdb.ini" in the system folder: each model alias's section written from the
// installer ini (1), or checked and rewritten when a value differs (0 only when
// the model-list ini names no alias at all).
int SetupWriteTavdbIni(DriverContext* ctx);
int SetupSyncTavdbIni(DriverContext* ctx);

// Starts the programs of the model-list ini's "Expand File" section, one at a
// time. Only plain file names that exist in the driver folder are started, and
// each is waited for at most SetupGetInstallProgramWait() milliseconds.
void SetupRunExpandFilePrograms(DriverContext* ctx);
uint32_t SetupGetInstallProgramWait();
// For tests: the wait of one install program (0 restores the default).
void SetupSetInstallProgramWait(uint32_t ms);
