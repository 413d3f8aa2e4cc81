// Scenario bundles of saved settings files, and the upkeep of the per-user
// lists and of the driver's default list.
//
// Saving a settings file <dir>\<base>.<ext> from the file dialog also exports
// a bundle that a later installation can take over as its default list:
//   <shared>\voxt\<stamp><base'>\Q<counter>1.qsb      the current settings and
//                                                    the default-list keys
//   <shared>\voxt\<stamp><base'>\Q<counter><d>.qsd   one per preset
//   <shared>\voxt\<stamp><base'>\Q<counter+1><d>.qsq one per user quality
//   <dir>\<base>.lst                                 names every file above
// <stamp> is the local time (14 digits), <counter> six base-36 digits of the
// same moment, <d> the entry's index character ('0'-'9', 'A', ...), <base'>
// the base name cut so the bundle's paths fit 260 characters.
//
// Invariants:
// - A bundle is written once and never updated; a failed one leaves no files.
// - Deleting a settings file deletes only a bundle folder directly under
//   <shared>\voxt whose name is one the export makes, reached without links.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/model/context.h"
#include "platform/types.h"

// Section and keys of the bundle's header, written into the settings file,
// the list file and every bundle file.
inline constexpr WCHAR kScnSection[] = u"ScenarioInstallData";
inline constexpr WCHAR kScnDriverType[] = u"VOXT";
inline constexpr WCHAR kScnOsVersion[] = u"1";
// Paths of the bundle: 260 characters and the terminator.
inline constexpr size_t kScnPathChars = 261;
// Characters a bundle path needs besides the shared folder and the base:
// "\voxt\", the stamp, a backslash, the 12-character file name, the terminator.
inline constexpr int kScnReservedChars = 34;
// Characters of a section text read or written whole.
inline constexpr uint32_t kScnSectionChars = 32767;

// The files of one export.
struct ScenarioFileSet {
  WCHAR settingsFile[kScnPathChars];  // chosen by the user
  WCHAR listFile[kScnPathChars];      // the settings file's name with extension "lst"
  WCHAR bundleFolder[kScnPathChars];  // <shared>\voxt\<stamp><base'>
  WCHAR mainFile[kScnPathChars];      // <bundle folder>\Q<counter>1.qsb
};

// ---- counters (scenario-counter.cpp)

// Seconds since 1970 in a calendar of twelve 31-day months, in unsigned 32-bit
// arithmetic (it wraps rather than turning negative).
uint32_t ScnPseudoSeconds(const SYSTEMTIME& time);
// The six base-36 digits ('0'-'9', 'A'-'Z', most significant first) of the
// value (its low six digits) into `out` (six characters, not terminated).
void ScnFormatBase36(uint32_t value, WCHAR* out);
// Moves six base-36 digits on / back by one in place; "ZZZZZZ" and "000000"
// wrap. 0 (unchanged) when a character is not such a digit.
int ScnIncrementBase36(WCHAR* digits);
int ScnDecrementBase36(WCHAR* digits);
// The index character of companion i: '0'-'9', then 'A', 'B' ...
WCHAR ScnIndexChar(int32_t i);

// ---- paths (scenario-paths.cpp)

// The list file of a settings file into `out` (kScnPathChars): its extension
// replaced by "lst", ".lst" appended when it has none. 0 when the settings
// file is itself a list file or the result does not fit.
int ScnMakeListPath(const WCHAR* settingsFile, WCHAR* out);
// Creates the bundle folder of the settings file (the shared folder and its
// "voxt" folder first) and gives the main file's path in `out` (capacity
// characters, at least kScnPathChars). 1 when the three folders exist; 0 with
// `out` untouched when the shared folder is unknown or too long to leave room.
int ScnMakeExportPath(const WCHAR* settingsFile, WCHAR* out, size_t capacity, DriverContext* ctx);
// A companion's path from the main file's: the index character and the
// extension ("qsd", "qsq") replaced. 0 when the main path is too short.
int ScnCompanionPath(const WCHAR* mainFile, int32_t i, const WCHAR* extension, WCHAR* out);

// ---- the export (scenario-export.cpp)

// Writes the bundle whose main file ScnMakeExportPath gave, after the current
// settings were exported into that file, and the list file. Stops at the
// first failing step: 0.
int ScnExport(const WCHAR* settingsFile, const WCHAR* mainFile, DriverContext* ctx);
// "DriverType", "QstFileOSVersion", "DriverVersion", "DrvInst" in section
// "ScenarioInstallData" of the file. 1 when all four were written.
int ScnWriteHeaderKeys(const WCHAR* file, DriverContext* ctx);
// The main file's default-list keys, device items, free sizes and stamps and
// its header. 0 when a free-size or stamp section is missing or empty.
int ScnWriteBundleMain(const WCHAR* mainFile, WCHAR* buffer, const WCHAR* settingsFile, DriverContext* ctx);
// One companion per preset / user quality. 0 when an entry's file lacks its
// printer section or a write fails.
int ScnWritePresetCompanions(const WCHAR* mainFile, WCHAR* buffer, DriverContext* ctx);
int ScnWriteQualityCompanions(const WCHAR* mainFile, WCHAR* buffer, DriverContext* ctx);
// The list file of the settings file, naming the main file and every
// companion. The header's result.
int ScnWriteListFile(const WCHAR* mainFile, const WCHAR* settingsFile, DriverContext* ctx);
// The bundle of a settings file about to be saved: its folder made, the
// current settings exported into its main file, the bundle and the list file
// written; a bundle that fails part way is removed. 1 written, 0 not.
// `files` (may be null) receives the paths of the export.
int ScnExportBundle(const WCHAR* settingsFile, DriverContext* ctx, ScenarioFileSet* files = nullptr);

// ---- deletion (scenario-delete.cpp)

// Deletes every file of the path's folder (read-only files too; links as
// links), then the folder. The folder's removal result; 0 when no file was
// deleted (an empty folder stays) or the folder is a link.
int ScnDeleteFolderOf(const WCHAR* path);
// After the settings file was deleted: the bundle its list file names (only a
// bundle folder the export could have made), then the list file. 1; 0 only
// without memory.
int ScnDeleteExport(const WCHAR* settingsFile, DriverContext* ctx);
// 1 when a main-file path read from a list file names a bundle of this
// machine: <shared>\voxt\<14 digits><base>\Q<6 base-36 digits>1.qsb, no "..",
// no stream suffix, both folders real folders (not links).
int ScnIsBundleMainPath(const WCHAR* path, DriverContext* ctx);

// ---- list upkeep (scenario-lists.cpp)

// After a driver change: the device area and font lists stored (local
// printers), the settings ini refreshed from the model-list ini, then every
// preset, user quality, stamp and free size written again. 1.
int SetupResetUserLists(DriverContext* ctx);
// The per-file sections of the driver's default list ("condition",
// "disable", the language section) copied into the default preset and
// quality files it names. 0 without memory, else 1.
int SetupApplyDefaultListSections(DriverContext* ctx);
// "TAVROINFO" of section "PrinterInformation" (empty when absent) copied from
// the source ini into the target ini. The write's result.
int SetupCopyPrinterInfoKey(void* unused, const WCHAR* target, const WCHAR* source);
