// The preset list of the user interface: up to 16 named settings files kept in
// the printer section of the settings ini ("Count", "PresetList<n>",
// "PresetList<n>Name", "PresetList<n>Comment"), and every operation on it that
// works on files: applying a preset to the context, writing the context into a
// preset file, the administrator's lock companions, per-user file names,
// writability and the rewrite of every preset after a driver change.
//
// The rows of the maintenance dialog's list carry an entry's key text
// ("PresetList<n>") as their text; the operations taking a list and a row
// address the entry through that text.
//
// Invariants:
// - Every operation that changes a preset file or the list drops the context's
//   preset snapshots as its last step.
// - A preset file is written only at a path inside the settings folders
//   (ListPathIsConfined): a path in the shared ini never makes the interface
//   write elsewhere.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "platform/types.h"
#include "platform/window.h"

// The text buffers of the list (characters with the terminating zero).
inline constexpr uint32_t kPresetTextChars = 1025;
inline constexpr uint32_t kPresetPathChars = 261;
// The narrow settings of the current preset's name and comment (bytes with the
// terminating zero).
inline constexpr uint32_t kPresetNameBytes = 37;
inline constexpr uint32_t kPresetCommentBytes = 513;
// Message of a preset file that could not be loaded.
inline constexpr uint32_t kUiMsgPresetUnreadable = 10023;
// Posted to a dialog with the index of a duplicate name (WM_APP + 4).
inline constexpr uint32_t kUiMsgPresetDuplicate = 0x8004;
// The name edit of the maintenance dialog.
inline constexpr int kPresetNameEdit = 2145;

// ---- list keys and rows

// Exchanges the values of two keys of the settings ini's section. 1 when both
// were written.
int PresetSwapKeys(DriverContext* ctx, const WCHAR* section, const WCHAR* keyA, const WCHAR* keyB);
// Exchanges path, name and comment of the entries the two rows name; drops the
// snapshots. 1 when every key was written.
int PresetSwapEntries(DriverContext* ctx, HWND list, int rowA, int rowB);
// The same for two entries named by their keys.
int PresetSwapEntryKeys(DriverContext* ctx, const WCHAR* keyA, const WCHAR* keyB);
// Writes the name and comment of the row's entry; drops the snapshots.
int PresetClearEntryText(DriverContext* ctx, HWND list, int row, const WCHAR* name, const WCHAR* comment);
// Removes the last entry, given as its row (its file stays on disk).
int PresetRemoveLastEntry(DriverContext* ctx, HWND list, int row);
// The same for the last entry named by its key.
int PresetRemoveLastEntryKey(DriverContext* ctx, const WCHAR* key);
// The name (type 1), comment (type 2) or path (other types) of the row's entry
// into `out` (kPresetTextChars characters). 1 when the row has a key.
int PresetReadListEntryText(DriverContext* ctx, HWND list, int row, uint32_t type, WCHAR* out);

// ---- names

// The first entry named `name` (case counts), or `preferred` when it matches
// too; -1 when none.
int32_t PresetFindByName(DriverContext* ctx, const WCHAR* name, int32_t preferred);
// index -1: the later entry of the first pair with one name; index >= 0: an
// entry other than `index` named as the dialog's name edit (2145), answered as
// that entry when index is 0 and it is later, else as `index`. -1 when none.
int32_t PresetFindDuplicateName(DriverContext* ctx, HWND dialog, int32_t index);
// PresetFindDuplicateName, posting kUiMsgPresetDuplicate with a match to the
// dialog.
int32_t PresetCheckDuplicateName(DriverContext* ctx, HWND dialog, int32_t index);

// ---- apply

// Applies the preset under `key`: its snapshot when the context has one, else
// its file (entry 0's when it has none or cannot be loaded, with message
// 10023), then name, comment, stamp check, snapshot and event 11. The result of
// event 11, or of the restored snapshot.
int PresetApplyByKey(DriverContext* ctx, const WCHAR* key);
// n 0-15 applies "PresetList<n>"; any other n empties the name and comment.
void PresetApplyByIndex(DriverContext* ctx, int32_t n);
// Applies the administrator's lock companion (".qsd" in the shared settings
// folder) of preset n.
void PresetApplyCompanion(DriverContext* ctx, int32_t n);

// ---- save

// Writes the context into the key's file with its name and comment. 1 when the
// file and the list keys were written.
int PresetSaveByKey(DriverContext* ctx, const WCHAR* key);
// Writes the context into the key's file only.
int PresetSaveFileByKey(DriverContext* ctx, const WCHAR* key);
// The save guard, then the save of "PresetList<n>"; 0 when refused or failed.
int UiPresetSaveByIndex(DriverContext* ctx, int32_t n);
int UiPresetSaveFileByIndex(DriverContext* ctx, int32_t n);
// False only when the file's printer section has "Readonly" = 1.
bool PresetFileIsWritable(DriverContext* ctx, const WCHAR* path);
// n 0-15 and its file writable.
bool PresetIsWritable(DriverContext* ctx, int32_t n);
// The first free per-user file name ("user%04d.qst") into `out`
// (kPresetTextChars characters): no file of that name says which machine
// wrote it, no entry of the list names it, and it is no folder. 0 (and an
// empty name) when every name is taken.
int PresetMakeUserFileName(DriverContext* ctx, WCHAR* out);
// Gives preset n a file of its own (a per-user name for an empty path, an
// installed ".qsr" copy or a file another entry names too). 0 when refused.
int PresetEnsureUserFile(DriverContext* ctx, int32_t n);
// Saves the context as a new preset at the end of the list, named and
// commented as settings 945 and 946 say: a per-user file name no entry names
// is chosen and written, and only then is the entry appended, all under the
// settings mutex, so saves running side by side never share a file or an
// entry. The new entry's index; -1 with the list and the files as they were
// when refused, full, out of names or when the file or the entry could not be
// written.
int32_t PresetSaveNew(DriverContext* ctx);
// Saves the context as preset n in a file of its own (PresetEnsureUserFile
// first), under the settings mutex. When it does not go through, the entry
// keeps the path it had and a file made for it is removed.
inline constexpr int kPresetSaved = 1;
inline constexpr int kPresetSaveFailed = 0;
inline constexpr int kPresetSaveReadOnly = -1;  // the preset's own file says "Readonly"
int PresetSaveOwn(DriverContext* ctx, int32_t n);
// Rewrites every preset file from its own settings; the context's settings
// and each file's "Readonly" are kept.
void PresetResaveAll(DriverContext* ctx);
// The narrow texts of the current preset's name and comment in the DEVMODE.
char* PresetGetNameBuffer(DriverContext* ctx);
char* PresetGetCommentBuffer(DriverContext* ctx);

// ---- the sheets' preset save

// Messages of the preset save: an empty name, the first or a read-only preset,
// overwrite another preset of that name (Yes / No).
inline constexpr uint32_t kUiMsgPresetEmptyName = 10031;
inline constexpr uint32_t kUiMsgPresetNotWritable = 10024;
inline constexpr uint32_t kUiMsgPresetOverwrite = 10032;
// Saves the context's settings as a preset for the save buttons of a page:
// `overwrite` keeps the current preset's name (checked against the list),
// otherwise the save dialog names a new one. The selected preset gets a file
// of its own, a new one is appended to the list, and setting 37 ends on the
// saved preset. False when the user or a check stops it, or the save failed.
bool PresetSaveFromPage(DriverContext* ctx, DialogRecord* dialog, bool overwrite);

// ---- the lists' save guard (user qualities too)

// False when the terminal-server save guard refuses the user's list writes.
bool PresetSaveAllowed(DriverContext* ctx);
