// Default presets: the driver's default settings list names default settings
// files; they are installed into the user's preset list, their user copies
// (".qsr" in the settings folder) kept up to date, and the preset list
// reconciled with them when the settings are handed out again.
//
// Default settings list ("DefaultQst" of the settings ini's printer section),
// language section: "NumDeficonfiles", "Deficonfiles<i>" (i = 1..n),
// "DrvInstPresetDone". A default settings file holds "setname" and
// "setcomment" in its language section.
#pragma once

#include <cstdint>

#include "core/model/context.h"

// PresetInstallFlags.
inline constexpr uint32_t kPresetInstallAdd = 0x1;
inline constexpr uint32_t kPresetInstallRefresh = 0x2;
inline constexpr uint32_t kPresetInstallRewriteCopies = 0x10;
inline constexpr uint32_t kPresetInstallDeleteCopies = 0x20;
inline constexpr uint32_t kPresetInstallApplicable = 0x40;
inline constexpr uint32_t kPresetInstallReconcile = 0x80;
inline constexpr uint32_t kPresetInstallSetup = 0x100;
inline constexpr uint32_t kPresetInstallKeepCopies = 0x1000;

// One preset while the list is reconciled.
struct PresetSnapshotEntry {
  WCHAR companion[261];  // the file with extension "qsd"
  WCHAR path[261];
  WCHAR name[513];
  WCHAR comment[513];
  uint16_t drop;
};

// The default list's path (260 characters); true when the settings ini is a
// drive path and "DefaultQst" is not empty.
bool PresetGetDefaultQstPath(WCHAR* destination, DriverContext* ctx);
// Drops the presets that no longer fit the printer, then adds the default
// files that have become applicable (flags 0xC1). 1 when the defaults were
// taken into the list; 0 when there is no default list, an entry is empty or
// cannot be expanded, or memory runs out (the list is then left alone).
int PresetInstallDefaults(DriverContext* ctx, uint32_t flag);
// PresetInstallDefaults that asks `confirm` (when given) before it drops a
// preset; a false answer leaves the list as it was (result 0).
int PresetInstallDefaultsConfirmed(DriverContext* ctx, bool (*confirm)(DriverContext* ctx));
// False when the preset, imported, makes an alert of the preset-number
// setting hold; the context's settings are left as they were.
bool PresetIsApplicable(const WCHAR* path, DriverContext* ctx);
// A default file refreshed from the driver folder (only inside the settings,
// shared or driver folders; once more in an installation, flag 0x100) and its
// user copy made (in an installation) or rewritten from it with the file class
// (not an existing copy with flag 0x1000). 0 when the refresh failed.
int PresetRefreshDefaultFile(const WCHAR* file, const WCHAR* copy, uint32_t flags, uint32_t fileClass,
                             DriverContext* ctx);
// The walk over the default files of a list (see PresetInstallFlags).
int PresetInstallFromList(const WCHAR* listPath, const WCHAR* section, uint32_t flags, DriverContext* ctx,
                          uint32_t count, const PresetSnapshotEntry* entries);
// True (and *index) when a snapshot entry's file name matches the user copy's
// in its first 8 characters, case ignored.
bool PresetListHasDefault(const WCHAR* userCopy, const WCHAR* name, uint32_t count,
                          const PresetSnapshotEntry* entries, uint32_t* index);
// "setname" and "setcomment" of the file's section (261 characters each).
int PresetReadDefaultNames(const WCHAR* path, const WCHAR* section, WCHAR* name, WCHAR* comment);
// True when all are given and a non-empty value of at most 260 characters was
// read into destination (261 characters).
bool IniReadString260(const WCHAR* path, const WCHAR* section, const WCHAR* key, WCHAR* destination);
// The value as decimal text; 1.
int IniWriteInt(const WCHAR* path, const WCHAR* section, int32_t value, const WCHAR* key);
