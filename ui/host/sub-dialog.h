// Every dialog a page opens goes through one launcher, DlgOpen: a modal
// dialog, a nested property sheet of a page group, or one of the old-style
// file dialogs (settings files, bitmaps, overlays, the spool folder). The
// dialog runs inside a snapshot of the session DEVMODE: accepted, the changes
// stay; otherwise the snapshot is restored and every change made in it goes.
//
// The file dialogs share one hook, DlgFileHook, which checks names and
// extensions, asks before overwriting, refuses read-only and in-use files and
// turns the template's New, Read and Delete buttons into settings-file work
// that the launcher does after the dialog has closed.
//
// UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/model/context.h"
#include "platform/sheet.h"
#include "platform/window.h"

// Requested kinds of DlgOpen besides the file dialogs (found by their record).
inline constexpr uint32_t kDlgOpenModal = 0x4;
inline constexpr uint32_t kDlgOpenGroupMask = 0xF0;  // a nested sheet of that page group

// DlgOpen's answers besides the dialog's own result.
inline constexpr INT_PTR kDlgOpenNoLanguage = -1;  // the language resources cannot be loaded
inline constexpr INT_PTR kDlgOpenNotFound = 0;     // no such dialog, or no room for its snapshot

// Template controls of the file dialogs.
inline constexpr int kFileCtlName = 1152;        // file-name edit
inline constexpr int kFileCtlFolders = 1121;     // folder list
inline constexpr int kFileCtlTypes = 1136;       // file-type combo
inline constexpr int kFileCtlDefaultFolder = 2887;
inline constexpr int kFileCtlAllPrinters = 2897;  // spool folder for every printer
inline constexpr int kFileButtonNew = 5001;
inline constexpr int kFileButtonRead = 5002;
inline constexpr int kFileButtonDelete = 5003;

// One row of the file-dialog table: what a file kind fixes.
struct FileDialogKind {
  uint16_t kind;          // the kind bit of the dialog record
  bool save;              // GetSaveFileNameW, else GetOpenFileNameW
  DWORD flags;            // OPENFILENAMEW flags
  uint16_t titleString;   // 0 = empty title
  uint16_t filterString;  // 0 = no filter
  const WCHAR* pattern;   // "*.qst" ..., null = none
  uint16_t targetControl;  // control whose setting takes the chosen path, 0 = none
  uint32_t targetItem;     // setting that takes the chosen path, 0 = none
  const WCHAR* folderKey;  // per-printer ini key of the remembered folder, null = none
};

// The file dialog's memory: the record and four buffers of 1,025 characters.
inline constexpr int kFileDialogChars = 1025;
struct FileDialogBlock {
  OPENFILENAMEW ofn;
  WCHAR file[kFileDialogChars];
  WCHAR folder[kFileDialogChars];
  WCHAR title[kFileDialogChars];
  WCHAR filter[kFileDialogChars];
};
static_assert(sizeof(FileDialogBlock) == 8352);

// Opens dialog `dialogId` over `parent` inside a DEVMODE snapshot; `kind` is 4
// for a modal dialog or a group bit (0x10 to 0x80) for a nested sheet; file
// dialogs are recognised by their record. -1 without language resources, 0
// for an unknown dialog (or when the snapshot cannot be taken), else the
// dialog's result (for a settings file made with New, the export's).
INT_PTR DlgOpen(DriverContext* ctx, uint32_t kind, uint16_t dialogId, HWND parent);
// The hook of every file dialog but the colour-profile one.
UINT_PTR CALLBACK DlgFileHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// 1 when the record carries a file-dialog bit.
int DlgIsFileDialog(const DialogRecord* record);
// The table row of a file dialog's record (a profile variant's own row for
// kind 0x4000 beside a file bit); null for other dialogs.
const FileDialogKind* DlgFindFileDialogKind(const DialogRecord* record);
// The name pattern of a file dialog: "*.qcm" or "*.*" for the profile variant
// by the file-type combo of `fileDialog` (may be null), "*.bmp", "*.qpo" or
// "*.qst".
const WCHAR* DlgGetFileDialogPattern(const DialogRecord* record, HWND fileDialog);
// 1 when `tail` (a name's last four characters) is "." and the pattern's
// extension, letters in their own or upper case, or the pattern is "*.*".
int DlgHasPatternExtension(const WCHAR* pattern, const WCHAR* tail);
// Fills the block's record, title, filter, file name and initial folder for
// the record's kind. 1 done, 0 for a record without a file kind.
int DlgPrepareFileDialog(DriverContext* ctx, const DialogRecord* record, FileDialogBlock* block);
// Runs the prepared dialog; an accepted path goes to the kind's target and its
// folder is remembered. The common dialog's result.
BOOL DlgRunFileDialog(DriverContext* ctx, const DialogRecord* record, FileDialogBlock* block);
// Writes the folder of `path` under the kind's key of the per-printer ini.
// 1 written, 0 for a kind without a key or a failed write.
int DlgRememberFileFolder(DriverContext* ctx, const DialogRecord* record, const WCHAR* path);
// Reads the remembered folder of the kind into `buffer` (empty when none).
// Its length.
int DlgReadFileFolder(DriverContext* ctx, const DialogRecord* record, WCHAR* buffer, size_t size);
// The ini key of the kind's remembered folder, or null.
const WCHAR* DlgGetFolderKey(const DialogRecord* record);
// 1 when the path, in the ANSI code page, opens for reading.
int FileExistsAnsi(const WCHAR* path);
// 1 when `path` names one of the preset or user-quality files of the printer.
int PresetIsFileInUse(DriverContext* ctx, const WCHAR* path);
