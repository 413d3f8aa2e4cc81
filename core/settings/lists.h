// The user lists of a printer, kept in its settings ini: presets (named
// settings files), user qualities (settings files of the quality class), stamps
// (one section of stamp settings each) and the ten free paper sizes (one
// section each), with the per-preset snapshots and the work area's cache of
// free-size records.
//
// Layout in the settings ini (n counts from 0; numbers as decimal text):
//   printer section   "Count", "PresetList<n>", "PresetList<n>Name",
//                     "PresetList<n>Comment" (at most 16 presets);
//                     "QualityCount", "QualityList<n>", "QualityList<n>Name"
//   language section  "StampCount"; sections "Stamp<n><lang>"
//                     (stamp 256 is a scratch entry outside the count)
//   sections          "FreeSize<n><lang>" for n = 0-9
//
// Invariants:
// - A list section is read or written by lending its name to the printer name
//   for the one import or export; the printer name is given back on every path.
// - A file that a list names is written only when it is an existing file in
//   the settings ini's folder or the user's settings folder (ListFileIsWritable):
//   a list value never makes the driver create or overwrite a file elsewhere.
#pragma once

#include <cstdint>

#include "core/model/context.h"

inline constexpr int32_t kPresetMax = 16;
inline constexpr int32_t kQualityMax = 8;  // the user-quality list's slots
inline constexpr int32_t kStampScratch = 256;
inline constexpr int32_t kFreeSizeCount = 10;
inline constexpr uint32_t kListPathMax = 260;
// Change-word bit that marks the free-size records fresh.
inline constexpr uint32_t kChangeFreeSizesCached = 0x4000000;

// Preset snapshot operations.
enum PresetSnapshotType : uint32_t {
  kSnapshotForget = 0,  // pointers cleared without freeing (a fresh table)
  kSnapshotRestore = 1,
  kSnapshotStore = 2,
  kSnapshotFree = 3,
};

// ---- presets (lists-presets.cpp)

int32_t PresetReadCount(DriverContext* ctx);
// "PresetList<n>", with "Name" appended for type 1 and "Comment" for type 2;
// 0 when it does not fit.
int PresetFormatKey(WCHAR* buffer, uint32_t capacity, int32_t n, uint32_t type);
// Writes entry n = the count (path, name, comment), then the count n + 1, then
// frees every snapshot. 1 written; 0 when the list is full or a write failed.
int PresetAppendEntry(DriverContext* ctx, const WCHAR* path, const WCHAR* name, const WCHAR* comment);
// "Count" = 0 and every snapshot freed; the old keys stay.
int PresetClearList(DriverContext* ctx);
// Entry n's path, name and comment (each kListPathMax + 1 characters, any may
// be null). 1 when n is below the count.
int PresetReadEntry(DriverContext* ctx, int32_t n, WCHAR* path, WCHAR* name, WCHAR* comment);
// n outside 0-15 does nothing.
void PresetLoadByIndex(DriverContext* ctx, int32_t n);
// Imports the preset under `key` (entry 0's when its path is empty), brings
// the stamp choice in line, stores the snapshot and raises event 11.
void PresetLoadByKey(DriverContext* ctx, const WCHAR* key);
// The stamp a loaded preset names (items 60, 117, 118) is loaded while it
// exists; otherwise the stamp function is turned off.
void PresetSyncStamp(DriverContext* ctx);
// Type 0 forget, 1 restore (1 when a snapshot was put back), 2 store, 3 free.
// `key` names the preset ("PresetList<n>", n 0-15) for types 1 and 2.
int PresetSnapshot(DriverContext* ctx, const WCHAR* key, uint32_t type);

// ---- user qualities and stamps (lists-qualities.cpp)

int32_t QualityReadCount(DriverContext* ctx);
int QualityFormatKey(WCHAR* buffer, uint32_t capacity, int32_t n);
// Entry n's path and name (kListPathMax + 1 characters each, may be null).
int QualityReadEntry(DriverContext* ctx, int32_t n, WCHAR* path, WCHAR* name);
// Imports the file under the key with the quality class, then its name into
// item 947. The import's result (0 for a missing key or file).
int QualityLoadByIndex(DriverContext* ctx, int32_t n);
int QualityLoadByKey(DriverContext* ctx, const WCHAR* key);
// "<key>Name" into item 947.
void QualityLoadName(DriverContext* ctx, const WCHAR* key);
// Exports the context into the file under the key with the quality class.
// 0 when the path is refused (ListFileIsWritable) or the export failed.
int QualitySaveByIndex(DriverContext* ctx, int32_t n);
int QualitySaveByKey(DriverContext* ctx, const WCHAR* key);
// The per-user companion (".qsq") of the file under the key, imported with
// the companion class, then the name.
int QualityLoadQsqByIndex(DriverContext* ctx, int32_t n);
int QualityLoadQsqByKey(DriverContext* ctx, const WCHAR* key);

int32_t StampReadCount(DriverContext* ctx);
void StampWriteCount(DriverContext* ctx, int32_t n);
// "Stamp<n><lang>"; 0 when there is no language code or it does not fit.
int StampFormatSection(WCHAR* buffer, uint32_t capacity, int32_t n, DriverContext* ctx);
// Imports stamp n's section and sets item 118 to option n. The import's result.
int StampLoadByIndex(DriverContext* ctx, int32_t n);
// Raises the count past n (not for 256), sets item 118 to option n, exports
// into stamp n's section, frees the preset snapshots. The export's result.
int StampSaveByIndex(DriverContext* ctx, int32_t n);
// Loads the stamp item 118 names while the stamp function is on.
void StampReloadCurrent(DriverContext* ctx);

// ---- free sizes (lists-freesize.cpp)

inline int32_t FreeSizeGetCount(DriverContext*) { return kFreeSizeCount; }
inline int32_t FreeSizeGetSlotCount(DriverContext*) { return kFreeSizeSlots; }
int FreeSizeFormatSection(WCHAR* buffer, uint32_t capacity, int32_t n, DriverContext* ctx);
// Rows of four slot items (width, length, tray, orientation) for free sizes
// 0-9, ended by a zero row.
const uint16_t (*FreeSizeGetSlotItemTable())[4];
// Items 935-939 cleared, then entry n's section imported; the slot items of
// its row follow.
void FreeSizeLoadByIndex(DriverContext* ctx, int n);
// Items 940-944 cleared, then entry n's section imported as the source size.
void FreeSizeLoadSourceByIndex(DriverContext* ctx, int32_t n);
// Items 935-939 exported into entry n's section; the slot items follow.
int FreeSizeSaveByIndex(DriverContext* ctx, int32_t n);
// Reloads records 0-9 from the ini unless change bit 0x4000000 says they are
// fresh; the settings are left as they were.
void FreeSizeRefreshCache(DriverContext* ctx);
void FreeSizeItemsToCache(DriverContext* ctx, int32_t n);
void FreeSizeSourceItemsToCache(DriverContext* ctx, int32_t n);
void FreeSizeCacheToItems(DriverContext* ctx, int32_t n);
void FreeSizeCacheToSourceItems(DriverContext* ctx, int n);
void FreeSizeCacheToSlotItems(DriverContext* ctx, int32_t n);
// Record `slot` from custom size 256 (items 340-343) or 448 (344-347).
void FreeSizeCacheCustomSize(DriverContext* ctx, uint16_t code, int slot);
// The record of a slot (0-11), or null.
const FreeSizeRecord* FreeSizeGetRecord(DriverContext* ctx, int slot);
bool FreeSizeIsUserPaper(uint32_t code);
// 384-393 -> 0-9, 256 -> 10, 448 -> 11; 0 for other codes.
int FreeSizeSlotFromPaper(uint16_t code, DriverContext* ctx);
// The paper code of a slot among the first `count` rows; 0 when count is below
// the slot or the slot is not there.
uint16_t FreeSizePaperFromSlot(int32_t slot, int32_t count, DriverContext* ctx);

// ---- shared (lists-files.cpp)

// 1 when a path from a list or an ini value may be written: a local absolute
// path without ".." steps or stream suffix inside the settings ini's folder or
// the user's settings folder; with `shared`, also inside the shared settings
// folder or the driver folder (where default settings files live).
int ListPathIsConfined(DriverContext* ctx, const WCHAR* path, bool shared);
// ListPathIsConfined without `shared`, and the file exists (a list never makes
// the driver create a file).
int ListFileIsWritable(DriverContext* ctx, const WCHAR* path);
// Imports (read) or exports (write) the settings ini's section `section` with
// the class flags, lending the section name to the printer name meanwhile.
int ListRwSection(DriverContext* ctx, const WCHAR* section, uint32_t flags, bool write);
